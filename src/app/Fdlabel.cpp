#include "app/Fdlabel.h"

#include "app/Fmain.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "results/DMHv16_32Server.h"

namespace {

constexpr const char* DataLabelGroupCaption = "Показать информацию";
constexpr const char* DataLabelHint = "|Выделите соответствующие поля этих элементов, которые должны находиться на этикетке.";

const TLabelFormatKind DataLabelKind = {
    "F_DLabel",
    "Данные - Формат этикеток на рисунке",
    60303,
    "|Правка слоя рисунка, связанного с активной форматируемой этикеткой.",
    {{{"&Арматура", "CBGr_Armatura", DataLabelGroupCaption, DataLabelHint, {"Символ арматуры", "Диаметр арматуры"},
       ArmDataLabelMask, "Etykiety armatury"},
      {"&Отопит. приборы", "CBGr_Grzejniki", DataLabelGroupCaption,
       "|Выделите соотвествующие поля этих элементов, которые должны находиться на этикетке. |",
       {"Каталожный символ отопительного прибора", "Длина или количество элементов",
        "Часть мощности в %, выделяемая в помещение", "Коэффициент расположения ", "Коэффициент защиты",
        "Максимальная длина"},
       RadiatorDataLabelMask, "Etykiety grzejników"},
      {"&Помещения", "CBGr_Pomieszczenia", DataLabelGroupCaption, DataLabelHint,
       {"Символ помещения", "Описание помещения", "Расчетная температура воздуха tвн", "Расчетные теплопотери ",
        "Теплопоступления"},
       PomDataLabelMask, "Etykiety pomieszczeń"},
      {"&Трубопроводы", "CBGr_Przewody", "Показать информацию ", DataLabelHint,
       {"Номер участка", "Диаметр участка", "Тип трубопровода", "Длина отрезка участка",
        "Исправность изоляции участка"},
       PipeDataLabelMask, "Etykiety przewodów"}}},
};

}  // namespace

TF_DLabel::TF_DLabel(TComponent* AOwner, TDane& Project)
    : TLabelFormatForm(AOwner, Project, Project.CurrentPicture, DataLabelKind)
{
}

void DatFormEtykCommand(TF_MainForm& form)
{
    if (!ProjectDocument) return;
    TF_DLabel dialog(&form, *ProjectDocument);
    if (dialog.ShowModal() != mrOk) return;
    ProjectDocument->Modified = true;
    ProjectDocument->RepaintPictures();
    DM_Hv16_32Server().RepaintPlotPreview();
}

#include "results/Fwlabel.h"

#include <string>
#include <vector>

#include "controls/GroupBtn16.h"
#include "drawing16/LayerDlgs16.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StringList.h"

namespace {

constexpr const char* ResultLabelGroupCaption = "Отображаемая информация";
constexpr const char* ResultLabelGroupHint =
    "|Выдели поля, соотвествующие тем элементам, которые должны находиться на этикетке.";

const TLabelFormatKind ResultLabelKind = {
    "F_WLabel",
    "Итоги - Формат этикеток на схеме",
    60304,
    "|Правка слоя этикетки, связанной с активной форматируемой этикеткой.",
    {{{"&Арматура", "CBGr_Armatura", ResultLabelGroupCaption, ResultLabelGroupHint,
       {"Символ арматуры", "Диаметр арматуры", "Предварительная настройка", "Расход воды через арматуру"},
       ArmResultLabelMask, "Etykiety armatury"},
      {"&Отопит. приборы", "CBGr_Grzejniki", ResultLabelGroupCaption, ResultLabelGroupHint,
       {"Каталожный символ отопительного прибора", "Длина или количество элементов", "Расчетная тепловая мощность"},
       RadiatorResultLabelMask, "Etykiety grzejników"},
      {"&Помещения", "CBGr_Pomieszczenia", ResultLabelGroupCaption, ResultLabelGroupHint,
       {"Символ помещения", "Описание помещения", "Расчетная температура tвн", "Расчетные теплопотери",
        "Теплопоступления"},
       PomResultLabelMask, "Etykiety pomieszczeń"},
      {"&Трубопроводы", "CBGr_Przewody", ResultLabelGroupCaption, ResultLabelGroupHint,
       {"Номер участка", "Диаметр участка", "Тип трубопровода", "Тепловая нагрузка участка",
        "Расход воды через участок"},
       PipeResultLabelMask, "Etykiety przewodów"}}},
};

constexpr int kWidth = 420, kPageTop = 32, kPageHeight = 150;

} // namespace

TLabelFormatForm::TLabelFormatForm(TComponent* AOwner, TDane& Project, THvVectPicture* Picture,
                                   const TLabelFormatKind& Kind)
    : TForm(AOwner), FProject(Project), FPicture(Picture), FKind(Kind)
{
    SetName(Kind.Name);
    SetCaption(Kind.Caption);
    HelpContext = Kind.HelpContext;
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetShowHint(true);

    TabSet = new TTabControl(this);
    TabSet->SetName("TabSet");
    TabSet->SetParent(this);
    TabSet->SetBounds(8, 8, kWidth - 16, kPageTop - 8 + kPageHeight + 8);
    Notebook = new TNotebook(this);
    Notebook->SetName("Notebook");
    Notebook->SetParent(this);
    Notebook->SetBounds(12, kPageTop + 4, kWidth - 24, kPageHeight);
    TCheckBoxGroup16** groups[4] = {&CBGr_Armatura, &CBGr_Grzejniki, &CBGr_Pomieszczenia, &CBGr_Przewody};
    for (int i = 0; i < 4; ++i) {
        const TLabelFormatPage& p = Kind.Pages[static_cast<size_t>(i)];
        TabSet->GetTabs()->Add(p.Tab);
        TPage* page = Notebook->AddPage(p.Tab);
        auto* g = new TCheckBoxGroup16(this);
        g->SetName(p.Group);
        g->SetParent(page);
        g->SetCaption(p.GroupCaption);
        g->Hint = p.GroupHint;
        TStringList items;
        for (const std::string& s : p.Items) items.Add(s);
        g->SetItems(items);
        g->SetAlign(alClient);
        *groups[i] = g;
    }
    TabSet->SetTabIndex(0);
    TabSet->OnChange = [this](TObject*) { Notebook->SetPageIndex(TabSet->GetTabIndex()); };

    const int top = kPageTop + kPageHeight + 16;
    auto button = [this, top](TButton* b, const char* name, const char* caption, int left, int width, int result) {
        b->SetName(name);
        b->SetParent(this);
        b->SetCaption(caption);
        b->SetBounds(left, top, width, 25);
        b->ModalResult = result;
        return b;
    };
    BitBtn1 = static_cast<TBitBtn*>(button(new TBitBtn(this), "BitBtn1", "Правка слоя этикетки", 8, 150, mrNone));
    BitBtn1->Hint = Kind.LayerButtonHint;
    BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
    Btn_Ok = button(new TButton(this), "Btn_Ok", "Ok", kWidth - 3 * 84, 80, mrOk);
    Btn_Ok->SetDefault(true);
    Btn_Ok->OnClick = [this](TObject*) { Btn_OkClick(); };
    Btn_Cancel = button(new TButton(this), "Btn_Cancel", "Отмена", kWidth - 2 * 84, 80, mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Help = button(new TButton(this), "Btn_Help", "&Справка", kWidth - 84, 80, mrNone);
    SetClientSize(kWidth, top + 33);
    FormCreate();
}

TF_WLabel::TF_WLabel(TComponent* AOwner, TDane& Project, THvVectPicture* ResultsPicture)
    : TLabelFormatForm(AOwner, Project, ResultsPicture, ResultLabelKind)
{
}

std::array<TCheckBoxGroup16*, 4> TLabelFormatForm::Groups() const
{
    return {CBGr_Armatura, CBGr_Grzejniki, CBGr_Pomieszczenia, CBGr_Przewody};
}

void TLabelFormatForm::FormCreate()
{
    const auto groups = Groups();
    for (size_t i = 0; i < groups.size(); ++i)
        groups[i]->SetValue(static_cast<uint32_t>(FProject.LabelMasks[static_cast<size_t>(FKind.Pages[i].Mask)]));
}

void TLabelFormatForm::Btn_OkClick()
{
    const auto groups = Groups();
    for (size_t i = 0; i < groups.size(); ++i)
        FProject.LabelMasks[static_cast<size_t>(FKind.Pages[i].Mask)] = static_cast<int32_t>(groups[i]->GetValue());
}

void TLabelFormatForm::BitBtn1Click()
{
    if (!LayerEditor) LayerEditor = new TLayerEditor16(this);
    const int page = Notebook->GetPageIndex();
    LayerEditor->Layer = page >= 0 && page < 4 && FPicture
                             ? FPicture->TypedLayer(FKind.Pages[static_cast<size_t>(page)].Layer)
                             : nullptr;
    LayerEditor->Execute();
}

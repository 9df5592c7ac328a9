#include "printing/PlotLayoutRecord.h"

#include <string>

#include "catalog/RecordFields.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "graph/DMGraph.h"
#include "printing/DMPrinting.h"
#include "printing/PicturePlotData.h"

namespace {

// What the results drawings would show on paper: flow direction, insulation, critical branches
// and circuits. Kept with the stored plot layout; no plot reads them yet.
bool PlotPipeFlowDir = false, PlotPipeInsul = false, PlotCritItems = false;

constexpr int32_t PlotUserScale = -1;

TPictureLayOut* LinkedPlotLayOut(const TCustomJwDBRecord* Record)
{
    return Record ? dynamic_cast<TPictureLayOut*>(Record->GetLinkedObject()) : nullptr;
}

// The plot scale is edited only for the user's own standard scale.
void ShowPlotScaleOf(TCustomJwDBRecord* Record)
{
    const TPictureLayOut* layout = LinkedPlotLayOut(Record);
    Record->FieldByName("PF_PlotScale")->SetVisible(layout && layout->StandardScale == PlotUserScale);
}

// An integer field over a value of the linked layout.
template <class F>
void BindLayOut(F* Field, int32_t (*Get)(const TPictureLayOut&), void (*Set)(TPictureLayOut&, int32_t))
{
    Field->OnGetValue = [Get](TCustomJwField* Sender, int32_t& v) {
        if (const TPictureLayOut* l = LinkedPlotLayOut(Sender->GetRecord())) v = Get(*l);
    };
    Field->OnSetValue = [Set](TCustomJwField* Sender, int32_t v) {
        if (TPictureLayOut* l = LinkedPlotLayOut(Sender->GetRecord())) Set(*l, v);
    };
}

void MakePlotLayoutRecord(TDM_Graph* Module)
{
    auto* r = new TJwDBRecord(Module);
    r->SetName("R_PLO_Plot");
    const TPageSetUpFieldTexts texts{
        "&Плоттер", "Кн&ижная", "Альб&омная", "cm",
        {"&Левое поле", "&Правое поле", "&Верхнее поле", "&Нижнее поле", "&Переплет"},
        {nullptr, nullptr, nullptr, nullptr, nullptr}};
    AddPageSetUpFields(*r, texts, nullptr, nullptr, DM_Printing->LUp_Orientation.get());
    r->FieldByName("PF_PaperSource")->SetRequired(false);
    TCustomJwField* printer = r->FieldByName("PF_PrinterIndex");
    printer->OnChange = [r](TCustomJwField*) { RefreshPaperLookUps(*r); };
    // Shown by the printer's name while the look-ups are bound.
    printer->SetAlignment(taLeftJustify);

    auto* scale = NewRecordField<TEventIntegerField>(r, "PF_PlotScale", "Масштаб вывода на плоттер");
    scale->SetMinValue(10);
    scale->SetMaxValue(1000);
    scale->Increment = 5;
    // A stored scale no plot can use keeps the one held.
    BindLayOut<TEventIntegerField>(
        scale, [](const TPictureLayOut& l) { return l.Scale; },
        [](TPictureLayOut& l, int32_t v) {
            if (v > 0) l.Scale = v;
        });
    auto* standard = NewRecordField<TEventLookUpField>(r, "PF_StandardScale", "Масштаб вывода на плоттер");
    standard->SetLookUp(Module->LUp_PlotScale.get());
    BindLayOut<TEventLookUpField>(
        standard, [](const TPictureLayOut& l) { return l.StandardScale; },
        [](TPictureLayOut& l, int32_t v) {
            if (DM_Graph && DM_Graph->LUp_PlotScale->IndexOfId(v) >= 0) l.StandardScale = v;
        });
    standard->OnChange = [](TCustomJwField* Sender) { ShowPlotScaleOf(Sender->GetRecord()); };

    // The whole drawing or the fragment the window shows: one choice of two.
    for (bool fragment : {false, true}) {
        auto* f = NewRecordField<TEventBooleanField>(r, fragment ? "PF_PlotWindow" : "PF_PlotAll",
                                                     fragment ? "Фрагмент, видимый в окне" : "Весь рисунок");
        f->GroupIndex = 2;
        f->OnGetValue = [fragment](TCustomJwField* Sender, bool& v) {
            if (const TPictureLayOut* l = LinkedPlotLayOut(Sender->GetRecord())) v = fragment ? l->PlotWindow : l->PlotAll;
        };
        f->OnSetValue = [fragment](TCustomJwField* Sender, bool v) {
            if (TPictureLayOut* l = LinkedPlotLayOut(Sender->GetRecord())) {
                l->PlotWindow = fragment == v;
                l->PlotAll = !l->PlotWindow;
            }
        };
    }

    // The dialog offers the colour, grey, black-and-white and both monochrome modes.
    auto* colorMode = NewRecordField<TEventLookUpField>(r, "PF_PlotColorMode", "Представление цветов");
    colorMode->SetLookUp(Module->SLUp_ColorMode);
    BindLayOut<TEventLookUpField>(
        colorMode, [](const TPictureLayOut& l) { return int32_t(l.GetColorMode()); },
        [](TPictureLayOut& l, int32_t v) { l.SetColorMode(v); });
    const struct {
        const char* Name;
        const char* Caption;
        bool TPictureLayOut::*Member;
    } shows[] = {{"PF_ShowPageNumbers", "Отобразить номер страницы", &TPictureLayOut::ShowPageNumbers},
                 {"PF_ShowPagenation", "Отобразить разрыв на страницы", &TPictureLayOut::ShowPagenation}};
    for (const auto& show : shows) {
        auto* f = NewRecordField<TEventBooleanField>(r, show.Name, show.Caption);
        bool TPictureLayOut::*member = show.Member;
        f->OnGetValue = [member](TCustomJwField* Sender, bool& v) {
            if (const TPictureLayOut* l = LinkedPlotLayOut(Sender->GetRecord())) v = l->*member;
        };
        f->OnSetValue = [member](TCustomJwField* Sender, bool v) {
            if (TPictureLayOut* l = LinkedPlotLayOut(Sender->GetRecord())) l->*member = v;
        };
    }

    // The plot file and the three flags are kept with the layout like its other fields.
    AddOutputFileField(*r, "PF_PlotToFileName", "Файл для вывода для плоттер", &TCustomPicturePlotData::PlotFileName,
                       &TCustomPicturePlotData::ExecutePlotFileDialog);
    const struct {
        const char* Name;
        const char* Caption;
        bool* Value;
    } flags[] = {{"PF_PlotPipeFlowDir", "Отображать направление потока в трубах", &PlotPipeFlowDir},
                 {"PF_PlotPipeInsul", "Отображать изоляцию труб", &PlotPipeInsul},
                 {"PF_PlotCritItems", "Отображать ветви и крит. цирк. кольца", &PlotCritItems}};
    for (const auto& flag : flags) {
        auto* f = NewRecordField<TEventBooleanField>(r, flag.Name, flag.Caption);
        bool* value = flag.Value;
        f->OnGetValue = [value](TCustomJwField*, bool& v) { v = *value; };
        f->OnSetValue = [value](TCustomJwField*, bool v) { *value = v; };
        f->SetVisible(false);
    }
    r->OnLinkObject = [](TCustomJwDBRecord* Sender) { ShowPlotScaleOf(Sender); };
    ShowPlotScaleOf(r);
}

}  // namespace

TJwDBRecord* PlotLayoutRecord()
{
    if (!DM_Graph || !DM_Printing) return nullptr;
    if (auto* r = dynamic_cast<TJwDBRecord*>(DM_Graph->FindComponent("R_PLO_Plot"))) return r;
    MakePlotLayoutRecord(DM_Graph);
    return dynamic_cast<TJwDBRecord*>(DM_Graph->FindComponent("R_PLO_Plot"));
}

void BindPrinterLookUps()
{
    TJwDBRecord* r = PlotLayoutRecord();
    if (!r) return;
    TCustomJwField* printer = r->FieldByName("PF_PrinterIndex");
    printer->SetLookUp(DM_Printing->LUp_Printer.get());
    printer->SetValueMode(vmItemId);
    r->FieldByName("PF_PaperSize")->SetLookUp(DM_Printing->LUp_PaperSize.get());
    r->FieldByName("PF_PaperSource")->SetLookUp(DM_Printing->LUp_PaperSource.get());
}

void UnbindPrinterLookUps()
{
    TJwDBRecord* r = PlotLayoutRecord();
    if (!r) return;
    for (const char* name : {"PF_PrinterIndex", "PF_PaperSize", "PF_PaperSource"})
        r->FieldByName(name)->SetLookUp(nullptr);
}

void RefreshPlotPaperLookUps()
{
    if (TJwDBRecord* r = PlotLayoutRecord()) RefreshPaperLookUps(*r);
}

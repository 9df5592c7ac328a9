#include "printing/DMPrinting.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "datafw/DMSystem.h"
#include "catalog/RecordFields.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBInteger.h"
#include "graph/VectPicture.h"
#include "printing/FPlotPrev.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpKinds.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "printing/PrintData.h"
#include "printing/PrintForms.h"
#include "foundation/SharedUtils.h"
#include "foundation/Tools.h"
#include "tables/TabData.h"
#include "printing/PrintingServices.h"
#include "platform/gui/Printers.h"

TDM_Printing* DM_Printing = nullptr;

TDM_Printing::TDM_Printing()
    : LUp_DefPaperSize(new TLookUp(nullptr)), PLO_Print(std::make_unique<TPageLayOut>()),
      LUp_PaperSize(std::make_unique<TCustomLookUp>()), LUp_PaperSource(std::make_unique<TCustomLookUp>()),
      LUp_Orientation(std::make_unique<TCustomLookUp>()), LUp_Printer(std::make_unique<TCustomLookUp>()),
      LUp_PenWidth(std::make_unique<TPenWidthLookUp>())
{
    LUp_DefPaperSize->SetName("LUp_DefPaperSize");
    LUp_DefPaperSize->Add("A5", {}, 11);
    LUp_DefPaperSize->Add("A4", {}, 9);
    LUp_DefPaperSize->Add("A3", {}, 8);
    LUp_PaperSize->SetName("LUp_PaperSize");
    LUp_PaperSource->SetName("LUp_PaperSource");
    LUp_Orientation->SetName("LUp_Orientation");
    LUp_Orientation->Add(std::make_unique<TCustomLookUpItem>("W pionie", 1, "Orientacja w pionie."));
    LUp_Orientation->Add(std::make_unique<TCustomLookUpItem>("W poziomie", 2, "Orientacja w poziomie."));
    LUp_Printer->SetName("LUp_Printer");
    LUp_PenWidth->SetName("LUp_PenWidth");
    PLO_Print->Reset();
    MakeRecord();
    RefreshPrinters();
}

namespace {

// The printers installed now; none when the print system fails to tell.
std::vector<std::string> PrinterNamesOrNone()
{
    try {
        return PrinterSystem().PrinterNames();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

void TDM_Printing::RefreshPrinters()
{
    LUp_Printer->Clear();
    const std::vector<std::string> names = PrinterNamesOrNone();
    for (size_t i = 0; i < names.size(); ++i)
        LUp_Printer->Add(std::make_unique<TCustomLookUpItem>(names[i], static_cast<int32_t>(i)));
}

void AddPageSetUpFields(TJwDBRecord& Record, const TPageSetUpFieldTexts& Texts, TCustomLookUp* PaperSizes,
                        TCustomLookUp* PaperSources, TCustomLookUp* Orientations)
{
    TJwDBRecord* r = &Record;
    auto layout = [r]() { return dynamic_cast<TPageLayOut*>(r->GetLinkedObject()); };
    auto integer = [&](TEventLookUpField* f, int32_t TPageLayOut::*member) {
        f->OnGetValue = [layout, member](TCustomJwField*, int32_t& v) {
            if (TPageLayOut* lp = layout()) v = lp->*member;
        };
        f->OnSetValue = [layout, member](TCustomJwField*, int32_t v) {
            if (TPageLayOut* lp = layout()) lp->*member = v;
        };
    };
    auto* printer = NewRecordField<TEventIntegerField>(r, "PF_PrinterIndex", Texts.Printer);
    printer->OnGetValue = [layout](TCustomJwField*, int32_t& v) {
        if (TPageLayOut* lp = layout()) v = lp->PrinterIndex;
    };
    printer->OnSetValue = [layout](TCustomJwField*, int32_t v) {
        if (TPageLayOut* lp = layout()) lp->SetPrinterIndex(v);
    };
    auto* size = NewRecordField<TEventLookUpField>(r, "PF_PaperSize", "&Размер бумаги");
    size->SetLookUp(PaperSizes);
    integer(size, &TPageLayOut::PaperSize);
    auto* source = NewRecordField<TEventLookUpField>(r, "PF_PaperSource", "Исто&чник бумаги");
    source->SetLookUp(PaperSources);
    integer(source, &TPageLayOut::PaperSource);
    auto* orientation = NewRecordField<TEventLookUpField>(r, "PF_Orientation", "Ориентация страницы");
    orientation->SetLookUp(Orientations);
    integer(orientation, &TPageLayOut::Orientation);
    const struct {
        const char* Name;
        const char* Caption;
        int32_t Mine;
    } sides[] = {{"PF_Portrait", Texts.Portrait, 1}, {"PF_Landscape", Texts.Landscape, 2}};
    for (const auto& side : sides) {
        auto* f = NewRecordField<TEventBooleanField>(r, side.Name, side.Caption);
        // The orientation field keeps the choice; the two switches only show it.
        f->SetStoreEnabled(false);
        const int32_t mine = side.Mine, other = 3 - side.Mine;
        f->OnGetValue = [layout, mine](TCustomJwField*, bool& v) {
            if (TPageLayOut* lp = layout()) v = lp->Orientation == mine;
        };
        f->OnSetValue = [layout, mine, other](TCustomJwField*, bool v) {
            if (TPageLayOut* lp = layout()) lp->Orientation = v ? mine : other;
        };
    }
    orientation->OnChange = [r](TCustomJwField*) {
        r->FieldByName("PF_Portrait")->UpdateControls(false, false, false);
        r->FieldByName("PF_Landscape")->UpdateControls(false, false, false);
    };
    const struct {
        const char* Name;
        double TPageLayOut::*Member;
        void (TPageLayOut::*Set)(double);
    } margins[] = {
        {"PF_MargL", &TPageLayOut::MargL, &TPageLayOut::SetMargL},
        {"PF_MargR", &TPageLayOut::MargR, &TPageLayOut::SetMargR},
        {"PF_MargT", &TPageLayOut::MargT, &TPageLayOut::SetMargT},
        {"PF_MargB", &TPageLayOut::MargB, &TPageLayOut::SetMargB},
        {"PF_Gutter", &TPageLayOut::Gutter, &TPageLayOut::SetGutter},
    };
    for (size_t i = 0; i < std::size(margins); ++i) {
        const auto& m = margins[i];
        auto* f = NewRecordField<TEventFloatField>(r, m.Name, Texts.Margins[i]);
        f->SetUnits(Texts.Units);
        if (Texts.MarginHints[i]) f->SetHint(Texts.MarginHints[i]);
        f->SetNumFp(2);
        f->Increment = 0.1;
        f->SetMinValue(0);
        f->SetMaxValue(100);
        double TPageLayOut::*member = m.Member;
        void (TPageLayOut::*set)(double) = m.Set;
        f->OnGetValue = [layout, member](TCustomJwField*, double& v) {
            if (TPageLayOut* lp = layout()) v = lp->*member;
        };
        f->OnSetValue = [layout, set](TCustomJwField*, double v) {
            if (TPageLayOut* lp = layout()) (lp->*set)(v);
        };
    }
}

TEventStringField* AddOutputFileField(TJwDBRecord& Record, const char* Name, const char* Caption,
                                      std::string& (*FileName)(), bool (*Dialog)(std::string& Name))
{
    auto* file = NewRecordField<TEventStringField>(&Record, Name, Caption);
    file->OnGetText = [FileName](TCustomJwField*, std::string& Text, bool, bool& UseDefault) {
        Text = FileName();
        UseDefault = false;
    };
    file->OnSetText = [FileName](TCustomJwField*, const std::string& Text, bool& UseDefault) {
        FileName() = Text;
        UseDefault = false;
    };
    file->OnPullDown = [Dialog](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text, int, int,
                                int, int) {
        std::string name = Text;
        if (Dialog(name) && OnSetText) OnSetText(Sender, name, std::string());
    };
    return file;
}

TCustomJwField* TDM_Printing::Field(const char* Name) const { return R_PLO_Print->FindField(Name); }

void TDM_Printing::MakeRecord()
{
    R_PLO_Print = std::make_unique<TJwDBRecord>(nullptr);
    TJwDBRecord* r = R_PLO_Print.get();
    r->SetName("R_PLO_Print");
    r->SetLinkedObject(PLO_Print.get());
    // The fields edit the layout the record is linked to (PLO_Print unless a dialog links
    // another one).
    auto layout = [r]() { return dynamic_cast<TPageLayOut*>(r->GetLinkedObject()); };
    auto integer = [&](TCustomJwField* f, int32_t TPageLayOut::*member) {
        auto* e = static_cast<TEventLookUpField*>(f);
        e->OnGetValue = [layout, member](TCustomJwField*, int32_t& v) {
            if (TPageLayOut* lp = layout()) v = lp->*member;
        };
        e->OnSetValue = [layout, member](TCustomJwField*, int32_t v) {
            if (TPageLayOut* lp = layout()) lp->*member = v;
        };
    };
    const TPageSetUpFieldTexts texts{
        "П&ринтер", "Кни&жная", "&Альбомная", "см",
        {"&Левое", "&Правое", "&Верхнее", "&Нижнее", "Перепле&т"},
        {"¤SYSPIC.PageMargL¤Левое поле страницы, [%u].", "¤SYSPIC.PageMargR¤Правое поле страницы, [%u].",
         "¤SYSPIC.PageMargT¤Верхнее поле страницы, [%u].", "¤SYSPIC.PageMargB¤Нижнее поле страницы, [%u].",
         "¤SYSPIC.PageGutter¤Дополнительное поле для переплета, [%U]."}};
    AddPageSetUpFields(*r, texts, LUp_PaperSize.get(), LUp_PaperSource.get(), LUp_Orientation.get());
    Field("PF_PrinterIndex")->OnChange = [this](TCustomJwField*) { PrinterChanged(); };
    struct {
        const char* Name;
        const char* Caption;
        bool TPageLayOut::*Member;
    } switches[] = {{"PF_PrintPageNumber", "Номера страниц", &TPageLayOut::PrintPageNumber},
                    {"PF_PrintHeader", "Колонтитул верхний", &TPageLayOut::PrintHeader},
                    {"PF_PrintFooter", "Колонтитул нижний", &TPageLayOut::PrintFooter}};
    for (const auto& sw : switches) {
        auto* f = NewRecordField<TEventBooleanField>(r, sw.Name, sw.Caption);
        bool TPageLayOut::*member = sw.Member;
        f->OnGetValue = [layout, member](TCustomJwField*, bool& v) {
            if (TPageLayOut* lp = layout()) v = lp->*member;
        };
        f->OnSetValue = [layout, member](TCustomJwField*, bool v) {
            if (TPageLayOut* lp = layout()) lp->*member = v;
        };
    }
    auto* pen = NewRecordField<TEventLookUpField>(r, "PF_PenWidth", "Толщина рамки таблицы");
    pen->SetLookUp(LUp_PenWidth.get());
    integer(pen, &TPageLayOut::PenWidth);
    // The name the print code offers when it prints into a file.
    AddOutputFileField(*r, "PF_PrintToFileName", "Plik wydruku", &TPrintData::PrintFileName,
                       &TPrintData::ExecutePrintFileDialog);
    auto* first = NewRecordField<TEventIntegerField>(r, "PF_StartPageNo", "Номер первой");
    first->SetMinValue(0);
    first->SetMaxValue(1000000);
    first->Increment = 1;
    first->OnGetValue = [layout](TCustomJwField*, int32_t& v) {
        if (TPageLayOut* lp = layout()) v = lp->StartPageNo;
    };
    first->OnSetValue = [layout](TCustomJwField*, int32_t v) {
        if (TPageLayOut* lp = layout()) lp->StartPageNo = v;
    };
    Field("PF_PrintFooter")->OnChange = [this](TCustomJwField*) { FooterChanged(); };
}

void TDM_Printing::FooterChanged()
{
    const bool on = Field("PF_PrintFooter")->GetAsBoolean();
    Field("PF_PrintPageNumber")->SetEnabled(on);
    Field("PF_StartPageNo")->SetEnabled(on);
}

namespace {

void FillPapers(TCustomLookUp& lookUp, const std::vector<TPrinterPaper>& papers)
{
    lookUp.Clear();
    for (const TPrinterPaper& paper : papers)
        lookUp.Add(std::make_unique<TCustomLookUpItem>(paper.Name, paper.Number));
}

} // namespace

void TDM_Printing::PrinterChanged() { RefreshPaperLookUps(*R_PLO_Print); }

void RefreshPaperLookUps(TJwDBRecord& Record)
{
    const auto* layout = dynamic_cast<const TPageLayOut*>(Record.GetLinkedObject());
    TCustomJwField* sizeField = Record.FindField("PF_PaperSize");
    TCustomJwField* sourceField = Record.FindField("PF_PaperSource");
    if (!layout || !sizeField || !sourceField) return;
    const int32_t printer = layout->PrinterIndex;
    const int32_t size = layout->PaperSize;
    if (printer < -1) return;
    // Fields without the printing module's look-ups (a plot record outside its dialog) keep
    // what they hold.
    TCustomLookUp* sizes = sizeField->GetLookUp();
    TCustomLookUp* sources = sourceField->GetLookUp();
    if (!sizes || !sources) return;
    FillPapers(*sizes, PrinterSystem().Papers(printer));
    sizeField->SetAsInteger(EmptyInt);
    sizeField->SetAsInteger(size);

    int32_t source = layout->PaperSource;
    const std::vector<TPrinterPaper> bins = PrinterSystem().Bins(printer);
    FillPapers(*sources, bins);
    if (sources->IndexOfId(source) < 0) source = sources->Count() ? sources->GetItem(0)->GetId() : EmptyInt;
    sourceField->SetAsInteger(EmptyInt);
    sourceField->SetAsInteger(source);
    const bool trays = !bins.empty();
    if (!trays) sourceField->SetAsInteger(1);
    sourceField->SetVisible(trays);
    sourceField->SetRequired(trays);
}

TDM_Printing::~TDM_Printing()
{
    R_PLO_Print.reset();
    delete LUp_DefPaperSize;
}

void TDM_Printing::ResetPrintFont()
{
    if (PrintFont) AssignDefaultFont(*PrintFont);
}

namespace {

// The record of the spreadsheet export file name.
void MakeStandardFiles(TDM_System& System)
{
    System.R_StandardFiles = std::make_unique<TJwDBRecord>(nullptr);
    System.R_StandardFiles->SetName("R_StandardFiles");
    auto* name = NewRecordField<TEventStringField>(System.R_StandardFiles.get(), "PF_ExcellFileName", "Имя файла");
    name->SetBtnStyle(btnsDots);
    name->OnGetText = [](TCustomJwField*, std::string& Text, bool, bool&) { Text = ExcelFileName; };
    name->OnSetText = [](TCustomJwField*, const std::string& Text, bool&) { ExcelFileName = Text; };
    // The button and the help both pick the name in the save dialog.
    auto pick = [name](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text) {
        std::string chosen = Text;
        if (!ExecuteExcelFileDialog(chosen)) return;
        name->SetAsString(chosen);
        if (OnSetText) OnSetText(Sender, chosen, {});
    };
    name->OnPullDown = [pick](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text, int, int,
                              int, int) { pick(Sender, OnSetText, Text); };
    name->OnHelp = pick;
}

// A table's lines in a print preview or an export form, under the table's title.
template <class TTableForm>
void ShowTableForm(TCustomTabData& Data, uint8_t Mode, const std::string& SettingsName)
{
    TTableForm form(nullptr, SettingsName);
    form.GetPrintData().SetHeader(StripTextMarkup(Data.TabTitle));
    form.GetPrintData().TabSource = &Data;
    form.GetPrintData().Mode = Mode;
    form.ShowModal();
}

}  // namespace

void MakePrintingSystemPart(TDM_System& System) { MakeStandardFiles(System); }

void CreatePrintingDataModule()
{
    if (!DM_Printing) DM_Printing = new TDM_Printing();
}

void FreePrintingDataModule()
{
    delete DM_Printing;
    DM_Printing = nullptr;
}

// The module's answers go to it while it lives.
const TCustomLookUp* TPrintingServices::DefaultPaperSizes() { return DM_Printing ? DM_Printing->LUp_DefPaperSize : nullptr; }

void TPrintingServices::PreviewTable(TCustomTabData& Data, uint8_t Mode, const std::string& SettingsName)
{
    if (DM_Printing) ShowTableForm<TF_PrintPrev>(Data, Mode, SettingsName);
}

void TPrintingServices::ExportTable(TCustomTabData& Data, uint8_t Mode, const std::string& SettingsName)
{
    if (DM_Printing) ShowTableForm<TF_ExcelExport>(Data, Mode, SettingsName);
}

void TPrintingServices::ShowPlotPreview(TVectPicture& Picture)
{
    if (DM_Printing) ShowVectPicturePlotPreview(Picture);
}

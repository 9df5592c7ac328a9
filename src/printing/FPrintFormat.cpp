/*
 * Builds the print format dialog and carries its choices from the controls to the layout of the
 * print data. Margins and output switches are edited through the printing module's record in
 * FWork, a copy of the layout, while orientation, paper, source and font are read straight from
 * their controls. TakeChoices brings both kinds together in the layout. In the preview, Apply
 * reaches it through Validate and then lays the pages out again; in the modal dialog, Finish calls
 * it for OK and otherwise restores the printer, paper and source.
 */
#include "printing/FPrintFormat.h"

#include <algorithm>
#include <exception>

#include "datafw/JwDB.h"
#include "datafw/LookUpKinds.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/ViewFormat.h"
#include "foundation/Settings.h"
#include "foundation/Tools.h"
#include "platform/gui/Bars.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/Printers.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "printing/DMPrinting.h"
#include "printing/PrintData.h"
#include "printing/PrintPrev.h"
#include "tables/FVisibilityFormat.h"

// The font page of the format dialog: name, style and size of the layout's font and a text in
// the chosen font; the choice goes into a font on OK.
class TPrintFormatFontPage {
public:
    TPrintFormatFontPage();
    // Must run before the choice can be taken: it creates the controls that Take reads. The
    // controls belong to Dialog, not to this object.
    void Build(TForm& Dialog, TWinControl& Page, const TFont& Font);
    // Name, bold and italic, and size (10 for none or less than 1) into Font.
    void Take(TFont& Font) const;

    // Null until Build has run, which is how Take knows that there is nothing to read.
    TComboBox* Name = nullptr;
    // The item index encodes the style: 0 regular, 1 italic, 2 bold, 3 bold italic. Build and Take
    // both depend on this order.
    TComboBox* Style = nullptr;
    TEdit* Size = nullptr;
    TMemo* Sample = nullptr;

private:
    // The font shown in the sample, kept apart from the layout's font so that trying out fonts
    // changes nothing in the layout.
    TFont FFont;
};

namespace {

// The page set-up controls of the format dialog, bound to the printing module's record: the
// margins with their units, and the output options.
void AddPrintFormatLayoutControls(TForm& Dialog, TWinControl& Page, TJwDBRecord& Record)
{
    // The bounds are left, top, right and bottom, not width and height: {196, 8, 404, 170} gives a
    // group 208 wide and 162 high.
    auto group = [&](const char* name, const char* caption, TRect bounds) {
        auto* g = new TGroupBox(&Dialog);
        g->SetName(name);
        g->SetParent(&Page);
        g->SetCaption(caption);
        g->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        return g;
    };
    // The text is set 3 lower than the row so that it lines up with the text of the 22 high edit
    // beside it.
    auto label = [&](TWinControl* parent, const std::string& caption, int x, int y, int w) {
        auto* l = new TLabel(&Dialog);
        l->SetParent(parent);
        l->SetCaption(caption);
        l->SetBounds(x, y + 3, w, 16);
        return l;
    };
    // Caption and units come from the record's field, so the field must exist under the given
    // name. With x 8 and w 50 the caption starts at 8, the edit at 120 and the units at 174; a
    // field without units gets no third part.
    auto edit = [&](TWinControl* parent, const std::string& name, const char* field, int x, int y, int w) {
        TCustomJwField* f = Record.FieldByName(field);
        label(parent, f->GetCaption(), x, y, 110);
        auto* e = new TJwDBEdit(&Dialog);
        e->SetName(name);
        e->SetParent(parent);
        e->SetBounds(x + 112, y, w, 22);
        e->SetJwField(f);
        if (!f->GetUnits().empty()) label(parent, f->GetUnits(), x + 116 + w, y, 30);
        return e;
    };
    TGroupBox* margins = group("GB_Margins", "Поля", TRect{196, 8, 404, 170});
    const struct {
        const char* Name;
        const char* Field;
    } sides[] = {{"ED_MargT", "PF_MargT"}, {"ED_MargB", "PF_MargB"}, {"ED_MargL", "PF_MargL"},
                 {"ED_MargR", "PF_MargR"}, {"ED_Gutter", "PF_Gutter"}};
    int y = 20;
    // The five rows start at 20, 48, 76, 104 and 132. The last edit ends at 154, just inside the
    // 162 high group, so a further row needs a higher group.
    for (const auto& side : sides) {
        edit(margins, side.Name, side.Field, 8, y, 50);
        y += 28;
    }
    TGroupBox* output = group("GB_Output", "Параметры вывода на печать", TRect{8, 178, 404, 370});
    TCustomJwField* pen = Record.FieldByName("PF_PenWidth");
    label(output, pen->GetCaption(), 8, 20, 180);
    // The pen width is picked from a look-up instead of typed, so it does not go through the edit
    // helper.
    auto* penBox = new TJwDBLookUpComboBox(&Dialog);
    penBox->SetName("CB_PenWidth");
    penBox->SetParent(output);
    penBox->SetBounds(196, 20, 180, 22);
    penBox->SetJwField(pen);
    edit(output, "ED_StartPageNo", "PF_StartPageNo", 8, 48, 60);
    const struct {
        const char* Name;
        const char* Field;
    } switches[] = {{"CB_PrintPageNumber", "PF_PrintPageNumber"},
                    {"CB_PrintHeader", "PF_PrintHeader"},
                    {"CB_PrintFooter", "PF_PrintFooter"}};
    y = 80;
    // Rows at 80, 104 and 128, below the start page number, which ends at 70.
    for (const auto& sw : switches) {
        auto* box = new TJwDBCheckBox(&Dialog);
        box->SetName(sw.Name);
        box->SetParent(output);
        box->SetBounds(8, y, 360, 20);
        box->SetJwField(Record.FieldByName(sw.Field));
        y += 24;
    }
}

}  // namespace

TPrintFormatFontPage::TPrintFormatFontPage() = default;

void TPrintFormatFontPage::Build(TForm& Dialog, TWinControl& Page, const TFont& Font)
{
    auto label = [&](const char* caption, int x, int y) {
        auto* l = new TLabel(&Dialog);
        l->SetParent(&Page);
        l->SetCaption(caption);
        l->SetBounds(x, y, 180, 16);
    };
    label("Шри&фт", 8, 8);
    Name = new TComboBox(&Dialog);
    Name->SetName("CB_FontName");
    Name->SetParent(&Page);
    Name->SetBounds(8, 26, 220, 24);
    // Without a Screen the list stays empty, and the box holds just the name of the current font.
    if (Screen)
        for (const std::string& name : Screen->Fonts()) Name->Items->Add(name);
    Name->SetText(Font.GetName());
    label("&Стиль шрифта", 240, 8);
    Style = new TComboBox(&Dialog);
    Style->SetName("CB_FontStyle");
    Style->SetParent(&Page);
    Style->SetBounds(240, 26, 160, 24);
    Style->SetStyle(csDropDownList);
    for (const char* style : {"Обычный", "Курсив", "Жирный", "Жирный курсив"}) Style->Items->Add(style);
    // Bold counts 2 and italic 1, so a bold italic font gives 3, the last item. The items added
    // above must keep that order.
    Style->SetItemIndex(((Font.GetStyle() & fsBold) ? 2 : 0) + ((Font.GetStyle() & fsItalic) ? 1 : 0));
    label("&Размер", 412, 8);
    Size = new TEdit(&Dialog);
    Size->SetName("ED_FontSize");
    Size->SetParent(&Page);
    Size->SetBounds(412, 26, 60, 22);
    Size->SetText(IntToStr(Font.GetSize()));
    Sample = new TMemo(&Dialog);
    Sample->SetName("M_Sample");
    Sample->SetParent(&Page);
    Sample->SetBounds(8, 64, 580, 200);
    Sample->SetReadOnly(true);
    Sample->SetText("AĄaąBbĆcćDdEĘeęFfGgHhIiJjKkLŁ\nłlMmNŃnń\nOÓoóPpQqRr");
    // The working font starts as a full copy, so attributes that this page has no control for are
    // also kept in the sample.
    FFont.Assign(Font);
    Sample->SetFont(Font);
    // Each change reads all three controls again. An empty name leaves FFont with the last name it
    // had, so the sample does not lose its font while a name is being retyped.
    auto changed = [this](TObject*) {
        Take(FFont);
        Sample->SetFont(FFont);
    };
    // The handlers are attached last: filling the boxes above must not run Take while Style or
    // Size is still null.
    Name->OnChange = changed;
    Style->OnChange = changed;
    Size->OnChange = changed;
}

// Changes just the name, bold, italic, size and charset of Font; everything else in it stays. It
// serves both the sample's font and, from TakeChoices, the layout's font.
void TPrintFormatFontPage::Take(TFont& Font) const
{
    if (!Name) return;
    const std::string name = Trim(Name->GetText());
    if (!name.empty()) Font.SetName(name);
    // Bold and italic are cleared first, so choosing the regular style removes them, while other
    // style bits such as underline survive. No chosen item (-1) also counts as regular.
    TFontStyles style = Font.GetStyle() & ~(fsBold | fsItalic);
    const int chosen = Style->GetItemIndex();
    if (chosen == 1 || chosen == 3) style |= fsItalic;
    if (chosen == 2 || chosen == 3) style |= fsBold;
    Font.SetStyle(style);
    int size = 0;
    // "12" gives 12, while "abc", "0", "-3" and an empty box all give 10. The sample therefore
    // jumps to size 10 while the box is empty.
    if (!TryStrToInt(Trim(Size->GetText()), size) || size <= 0) size = 10;
    Font.SetSize(size);
    // Replaces whatever charset the font had, so one that belonged to the former font name does
    // not stay with the new one.
    Font.SetCharset(DEFAULT_CHARSET);
}


namespace {

constexpr uint32_t PrintFormatCaptionMsg = 83001;
// Where the dialog keeps the tab it was left on.
const char* const PrintFormatSection = "F_PrintFormat";
const char* const TabIndexName = "TabIndex";
// These are page positions and must match the order of the AddPage calls in the constructor; the
// font page is 2.
constexpr int FormatTab = 0, PageSetUpTab = 1;

// An empty caption is left unset: OK and Cancel pass none and are given their kind by the caller
// instead.
TBitBtn* DialogButton(TComponent* Owner, TWinControl* Parent, const char* Name, int X, const std::string& Caption)
{
    auto* b = new TBitBtn(Owner);
    b->SetName(Name);
    b->SetParent(Parent);
    b->SetBounds(X, 8, 84, 25);
    if (!Caption.empty()) b->SetCaption(Caption);
    return b;
}

}  // namespace

// Here the layout, data, preview and record all stay null. Apply then returns at once, Finish just
// compares the result with mrOk, and no tab index is saved because there is no tab control.
TF_PrintFormat::TF_PrintFormat(TComponent* AOwner, TCustomItemViewFormat* Format) : TdxBar_Form(AOwner), FFormat(Format)
{
    SetName("F_PrintFormat");
    SetBounds(0, 0, 560, 420);
    Notebook = new TNotebook(this);
    Notebook->SetName("Notebook");
    Notebook->SetParent(this);
    Notebook->SetAlign(alClient);
    BuildFormatPage(Notebook->AddPage("Format"), Format);
}

void TF_PrintFormat::BuildFormatPage(TWinControl* Page, TCustomItemViewFormat* Format)
{
    // The mode becomes one bit of a mask: mode 3 gives 8, and no format counts as mode 0, giving
    // 1. The cast to eight bits holds modes 0 to 7.
    SetVisibilityPlaceColumns(static_cast<uint8_t>(1u << (Format ? Format->GetActualMode() : 0)), false);
    F_VisibilityFormat = new TF_VisibilityFormat(this);
    F_VisibilityFormat->ViewFormat = Format;
    F_VisibilityFormat->SetParent(Page);
    // Another selection in the editor reloads its links, so that they follow what is selected.
    F_VisibilityFormat->SetSelectHandler([this](TObject*) { F_VisibilityFormat->LoadLinks(); });
    F_VisibilityFormat->SetItemHandler([this](TObject*, TCustomItemViewFormat* Item) {
        FCurrentItem = Item;
        // In the preview the member's first page is shown.
        if (FPreview) FPreview->ShowMemberPage(Item);
    });
    // The embedded editor applies nothing by itself: the dialog's own buttons do.
    delete F_VisibilityFormat->M_applyFormat;
    // The button is gone, so the pointer is cleared to keep it from dangling.
    F_VisibilityFormat->M_applyFormat = nullptr;
    // An apply asked for by the editor runs the dialog's Apply, which does nothing outside the
    // preview.
    F_VisibilityFormat->ApplyHandler = [this](TObject*) { Apply(); };
    F_VisibilityFormat->Show();
    F_VisibilityFormat->LoadLinks();
}

// FLayout is null without Data, and then the page set-up and font pages stay empty. The order of
// the body matters: FWork is filled before the record is linked to it, and FControl is settled
// before the first tab is selected.
TF_PrintFormat::TF_PrintFormat(TComponent* AOwner, TPrintData* Data, TPrintPrev* Preview)
    : TdxBar_Form(AOwner), FData(Data), FPreview(Preview), FLayout(Data ? Data->GetPageLayOut() : nullptr),
      FWork(std::make_unique<TPageLayOut>(nullptr)), FFonts(std::make_unique<TPrintFormatFontPage>())
{
    SetName("F_PrintFormat");
    SetCaption(LoadStr(PrintFormatCaptionMsg));
    if (Preview) {
        SetBorderStyle(bsNone);
    } else {
        SetBorderStyle(bsDialog);
        SetPosition(poScreenCenter);
    }
    SetClientSize(600, 440);
    // Printer, paper and tray as they were: a cancelled dialog puts them back.
    if (FLayout) {
        // These are read from the layout before any page is built, because building the page
        // set-up already makes a printer current.
        FOpenedPrinter = FLayout->PrinterIndex;
        FOpenedPaperSize = FLayout->PaperSize;
        FOpenedPaperSource = FLayout->PaperSource;
        FWork->Assign(*FLayout);
    }
    auto* buttons = new TPanel(this);
    buttons->SetParent(this);
    buttons->SetAlign(alBottom);
    buttons->SetHeight(40);
    // Modal: OK and Cancel. In the preview: Apply and Close, and every change shows at once.
    Btn_Apply = DialogButton(this, buttons, "Btn_Apply", 230, "Примен&ить");
    // OK and Cancel share their places with the embedded pair's Close; the visibility set further
    // down decides which pair is seen.
    Btn_OK = DialogButton(this, buttons, "Btn_OK", 420, "");
    Btn_OK->SetKind(bkOK);
    Btn_Cancel = DialogButton(this, buttons, "Btn_Cancel", 510, "");
    Btn_Cancel->SetKind(bkCancel);
    Btn_Close = DialogButton(this, buttons, "Btn_Close", 510, "Закрыть");
    // In the panel the buttons stand at the left, where a narrow panel still shows them.
    if (Preview) {
        Btn_Apply->SetLeft(8);
        Btn_Close->SetLeft(100);
    }
    Btn_Apply->SetVisible(Preview != nullptr);
    Btn_Close->SetVisible(Preview != nullptr);
    Btn_OK->SetVisible(!Preview);
    Btn_Cancel->SetVisible(!Preview);
    Btn_Apply->OnClick = [this](TObject*) { Apply(); };
    Btn_Close->OnClick = [this](TObject*) { Close(); };
    // The pages, chosen by their tabs: the format, the page set-up and the font.
    TC_Pages = new TTabControl(this);
    TC_Pages->SetName("TC_Pages");
    TC_Pages->SetParent(this);
    TC_Pages->SetAlign(alTop);
    TC_Pages->SetHeight(26);
    Notebook = new TNotebook(this);
    Notebook->SetName("NB_Pages");
    Notebook->SetParent(this);
    Notebook->SetAlign(alClient);
    TPage* formatPage = Notebook->AddPage("Формат");
    TPage* layoutPage = Notebook->AddPage("Параметры страницы");
    TPage* fontPage = Notebook->AddPage("Шрифт");
    // The tabs take their captions from the notebook pages in the same order, so a tab index is
    // also a page index, as SelectTab needs.
    for (int i = 0; i < Notebook->PageCount(); ++i) TC_Pages->GetTabs()->Add(Notebook->Pages(i)->GetCaption());
    // The margins and the output switches are edited through the printing module's record,
    // linked while the form lives to a copy of the layout that OK and Apply take over.
    FRecord = FLayout && DM_Printing ? DM_Printing->R_PLO_Print.get() : nullptr;
    // Remembered before BuildPageSetUp links the record to FWork, so that the destructor can give
    // the record back its former object.
    if (FRecord) FRecordBefore = FRecord->GetLinkedObject();
    if (FLayout) {
        BuildPageSetUp(layoutPage);
        FFonts->Build(*this, *fontPage, *FLayout->Font);
    }
    // The page its caller gives, or else the data's own view format.
    if (Data && Data->OnPrintFormat) {
        // The caller's page gets a panel of its own to fill. If the caller sets no control the
        // panel is deleted, which leaves the format page free for the view format below.
        auto* host = new TPanel(this);
        host->SetParent(formatPage);
        host->SetAlign(alClient);
        host->SetBevelOuter(bvNone);
        Data->OnPrintFormat(Data, host, FControl);
        if (!FControl) delete host;
    }
    if (!FControl && Data && Data->GetViewFormat()) {
        BuildFormatPage(formatPage, Data->GetViewFormat());
        FControl = F_VisibilityFormat;
    }
    // With neither a format nor a layout there is nothing to show; without tabs SelectTab returns
    // before it touches the notebook.
    if (!FControl && !FLayout) TC_Pages->GetTabs()->Clear();
    TC_Pages->OnChange = [this](TObject*) { SelectTab(TC_Pages->GetTabIndex()); };
    // The index kept from the last dialog may not suit this one; SelectTab brings it into range.
    SelectTab(SettingsReadInteger(PrintFormatSection, TabIndexName, ssUserVersion, FormatTab));
    OnCloseQuery = [this](TObject*, bool& CanClose) {
        // Modal: the margins and numbers must hold for OK; the dialog stays open on the one
        // that does not. The embedded panel applies what it holds as it closes.
        if (FPreview) {
            // Checked first with messages, so the panel stays open on a wrong value. Apply then
            // validates once more and takes the choices.
            CanClose = !FRecord || FRecord->CheckControls(true);
            if (CanClose) Apply();
        } else if (GetModalResult() == mrOk && FRecord && !FRecord->CheckControls(true)) {
            CanClose = false;
        }
    };
}

TF_PrintFormat::~TF_PrintFormat()
{
    // The dialog made for a view format alone has no tab control and leaves the stored index as it
    // is.
    if (TC_Pages) SettingsWriteInteger(TC_Pages->GetTabIndex(), PrintFormatSection, TabIndexName, ssUserVersion);
    if (FRecord) {
        // FWork is freed after this body ends, so the record must be taken off it here or it would
        // point to a deleted layout. FooterChanged follows the relinking, as it does in
        // BuildPageSetUp.
        FRecord->SetLinkedObject(FRecordBefore);
        DM_Printing->FooterChanged();
    }
}

void TF_PrintFormat::SelectTab(int Index)
{
    const int count = TC_Pages->GetTabs()->Count();
    if (count == 0) return;
    // A stored index of 5 with three tabs becomes 2, and a negative one becomes 0.
    Index = std::clamp(Index, 0, count - 1);
    // Without a format the format tab has nothing to show: the next one opens.
    if (Index == FormatTab && !FControl && count > 1) Index = PageSetUpTab;
    TC_Pages->SetTabIndex(Index);
    Notebook->SetPageIndex(Index);
}

// Needs FLayout and a filled FWork. The printer is made current first, then its papers and sources
// are listed and the margins adjusted, and the record is linked last, so that its controls start
// from the adjusted values.
void TF_PrintFormat::BuildPageSetUp(TWinControl* Page)
{
    auto* orientation = new TGroupBox(this);
    orientation->SetName("GB_Page");
    orientation->SetParent(Page);
    orientation->SetBounds(8, 8, 180, 80);
    orientation->SetCaption("Ориентация страницы");
    RB_Portrait = new TRadioButton(this);
    RB_Portrait->SetName("RB_Portrait");
    RB_Portrait->SetParent(orientation);
    RB_Portrait->SetBounds(10, 22, 160, 20);
    RB_Portrait->SetCaption("Кни&жная");
    RB_Landscape = new TRadioButton(this);
    RB_Landscape->SetName("RB_Landscape");
    RB_Landscape->SetParent(orientation);
    RB_Landscape->SetBounds(10, 46, 160, 20);
    RB_Landscape->SetCaption("&Альбомная");
    (FLayout->Orientation == 2 ? RB_Landscape : RB_Portrait)->SetChecked(true);
    // The printer with its papers and sources.
    auto* printer = new TGroupBox(this);
    printer->SetName("GB_Printer");
    printer->SetParent(Page);
    printer->SetBounds(412, 8, 180, 170);
    printer->SetCaption("Принтер");
    auto lookUp = [&](const char* name, const char* caption, int y) {
        auto* l = new TLabel(this);
        l->SetParent(printer);
        l->SetBounds(8, y, 164, 16);
        l->SetCaption(caption);
        auto* box = new TComboBox(this);
        box->SetName(name);
        box->SetParent(printer);
        box->SetBounds(8, y + 18, 164, 24);
        box->SetStyle(csDropDownList);
        return box;
    };
    CB_Printer = lookUp("CB_Printer", "&Принтер", 18);
    CB_PaperSize = lookUp("CB_PaperSize", "&Размер бумаги", 68);
    CB_PaperSource = lookUp("CB_PaperSource", "&Подача бумаги", 118);
    // If the printers cannot be listed the box stays empty and the rest of the page is still
    // built.
    try {
        for (const std::string& name : PrinterSystem().PrinterNames()) CB_Printer->Items->Add(name);
    } catch (const std::exception&) {
    }
    // The layout's printer is made current; one that cannot be leaves the default printer.
    try {
        SelectPrinterIndex(FWork->PrinterIndex);
    } catch (const std::exception&) {
        FWork->PrinterIndex = -1;
        FWork->PaperSource = 1;
        FWork->PaperSize = 9;
        FWork->Orientation = 1;
    }
    // An index past the end of the list, such as 4 with three printers, selects nothing.
    CB_Printer->SetItemIndex(FWork->PrinterIndex < CB_Printer->Items->Count() ? FWork->PrinterIndex : -1);
    FillPrinterLookUps();
    // The margins start at least where the printer can reach.
    FWork->UpdateFromPrinter();
    // FWork takes the new printer only after it could be made current. If that fails the box
    // returns to the former one. FLayout keeps its printer until TakeChoices.
    CB_Printer->OnChange = [this](TObject*) {
        const int chosen = CB_Printer->GetItemIndex();
        try {
            SelectPrinterIndex(chosen);
            FWork->PrinterIndex = chosen;
        } catch (const std::exception&) {
            CB_Printer->SetItemIndex(FWork->PrinterIndex);
        }
        FillPrinterLookUps();
    };
    if (FRecord) {
        // The record is linked to the copy before its controls are made, and they are refreshed
        // once all are bound. From here on, edits go to FWork and leave the layout alone.
        FRecord->SetLinkedObject(FWork.get());
        DM_Printing->FooterChanged();
        AddPrintFormatLayoutControls(*this, *Page, *FRecord);
        FRecord->UpdateControls(-1, true);
    }
}

void TF_PrintFormat::FillPrinterLookUps()
{
    // The chosen paper and source stay where the printer has them.
    auto fill = [](TComboBox* box, std::vector<int16_t>& numbers, const std::vector<TPrinterPaper>& items,
                   int32_t keep) {
        // The numbers run parallel to the items, so a box index finds its number. With numbers 1,
        // 5, 9 and 9 to keep, index 2 is selected; if the new printer lists 9 first it is index 0,
        // and if it lacks 9 nothing is selected.
        box->Items->Clear();
        numbers.clear();
        for (const TPrinterPaper& item : items) {
            box->Items->Add(item.Name);
            numbers.push_back(item.Number);
        }
        const auto at = std::find(numbers.begin(), numbers.end(), keep);
        box->SetItemIndex(at == numbers.end() ? -1 : static_cast<int>(at - numbers.begin()));
    };
    // The choices are read as numbers before the lists are refilled, since an index means
    // something else for another printer. On the first call nothing is chosen yet, so the numbers
    // come from FWork.
    const int chosenPaper = CB_PaperSize->GetItemIndex();
    const int chosenSource = CB_PaperSource->GetItemIndex();
    const int32_t paper = chosenPaper >= 0 && chosenPaper < static_cast<int>(FPaperNumbers.size())
                              ? FPaperNumbers[static_cast<size_t>(chosenPaper)]
                              : FWork->PaperSize;
    const int32_t source = chosenSource >= 0 && chosenSource < static_cast<int>(FSourceNumbers.size())
                               ? FSourceNumbers[static_cast<size_t>(chosenSource)]
                               : FWork->PaperSource;
    std::vector<TPrinterPaper> papers, bins;
    // If the papers cannot be read both lists end up empty; if just the sources fail, the papers
    // are still listed.
    try {
        papers = PrinterSystem().Papers(FWork->PrinterIndex);
        bins = PrinterSystem().Bins(FWork->PrinterIndex);
    } catch (const std::exception&) {
    }
    fill(CB_PaperSize, FPaperNumbers, papers, paper);
    fill(CB_PaperSource, FSourceNumbers, bins, source);
    CB_PaperSource->SetEnabled(!bins.empty());
}

bool TF_PrintFormat::Validate()
{
    // Stops before anything is written, so a value out of range leaves the whole layout unchanged.
    if (FRecord && !FRecord->CheckControls(true)) return false;
    TakeChoices();
    return true;
}

void TF_PrintFormat::TakeChoices()
{
    if (!FLayout) return;
    FLayout->Orientation = RB_Landscape->GetChecked() ? 2 : 1;
    FLayout->PrinterIndex = FWork->PrinterIndex;
    // With no paper chosen the layout keeps the size it had.
    const int paper = CB_PaperSize->GetItemIndex();
    if (paper >= 0 && paper < static_cast<int>(FPaperNumbers.size()))
        FLayout->PaperSize = FPaperNumbers[static_cast<size_t>(paper)];
    // A printer that names no sources gets 0; no source chosen means the first one.
    const int source = CB_PaperSource->GetItemIndex();
    if (FSourceNumbers.empty())
        FLayout->PaperSource = 0;
    else
        FLayout->PaperSource = FSourceNumbers[source >= 0 && source < static_cast<int>(FSourceNumbers.size())
                                                  ? static_cast<size_t>(source)
                                                  : 0];
    // Checked again without messages, because Finish comes here without Validate. If the check
    // fails the margins and switches stay as they were, though printer, paper and font are still
    // taken. PostControls must come before the copying, so that FWork holds what was typed last.
    if (FRecord && FRecord->CheckControls(false)) {
        FRecord->PostControls();
        FLayout->SetMargL(FWork->MargL);
        FLayout->SetMargR(FWork->MargR);
        FLayout->SetMargT(FWork->MargT);
        FLayout->SetMargB(FWork->MargB);
        FLayout->SetGutter(FWork->Gutter);
        FLayout->PenWidth = FWork->PenWidth;
        FLayout->StartPageNo = FWork->StartPageNo;
        FLayout->PrintPageNumber = FWork->PrintPageNumber;
        FLayout->PrintHeader = FWork->PrintHeader;
        FLayout->PrintFooter = FWork->PrintFooter;
    }
    FFonts->Take(*FLayout->Font);
}

void TF_PrintFormat::Apply()
{
    // Validate also writes the choices into the layout, so the steps below already work with the
    // new values.
    if (!FPreview || !FData || !Validate()) return;
    // The format change and the group's visible members are brought up to date before the preview
    // is laid out, since the pages are built from them. The editor's links and the data's own
    // handler follow after that.
    if (TCustomItemViewFormat* format = FData->GetViewFormat()) format->PropagateChange();
    if (auto* group = dynamic_cast<TGroupPrintData*>(FData)) group->UpdateVisibleMembers();
    FPreview->ApplyFormat();
    if (F_VisibilityFormat) F_VisibilityFormat->LoadLinks();
    if (FData->OnFormatChanged) FData->OnFormatChanged(FData);
}

bool TF_PrintFormat::Finish(int ModalResult)
{
    // Keeps DoClose from closing the hosted page a second time.
    FFinished = true;
    // A page hosted in the dialog has its say on closing, whatever button ended it.
    if (auto* page = dynamic_cast<TCustomForm*>(FControl); page && page != F_VisibilityFormat) {
        // The hosted page is given the dialog's own result before it closes, so it can tell OK
        // from Cancel. The built-in format editor is left out.
        page->SetModalResult(ModalResult);
        page->Close();
    }
    if (!FLayout) return ModalResult == mrOk;
    if (ModalResult == mrOk) {
        TakeChoices();
        return true;
    }
    // Choosing a printer makes it current without changing the layout, so both are compared. If
    // the dialog opened on printer 0 and 2 was chosen, the layout still says 0 but the current
    // printer is 2, and 0 is selected again.
    if (FLayout->PrinterIndex != FOpenedPrinter || CurrentPrinterIndex() != FOpenedPrinter) {
        FLayout->PrinterIndex = FOpenedPrinter;
        try {
            // A printer that can no longer be selected does not stop the paper and source from
            // being restored.
            SelectPrinterIndex(FOpenedPrinter);
        } catch (const std::exception&) {
        }
    }
    FLayout->PaperSize = FOpenedPaperSize;
    FLayout->PaperSource = FOpenedPaperSource;
    return false;
}

void TF_PrintFormat::DoClose(TCloseAction& Action)
{
    TdxBar_Form::DoClose(Action);
    // The embedded panel closes with its form; the page hosted in it has its say.
    if (FPreview && !FFinished) {
        if (auto* page = dynamic_cast<TCustomForm*>(FControl); page && page != F_VisibilityFormat) {
            // The panel has no Cancel, so the hosted page closes as accepted.
            page->SetModalResult(mrOk);
            page->Close();
        }
    }
}

/*
 * Builds two forms entirely in code: a print preview with a tool bar and a side panel for the
 * print format, and a form that writes a table to a workbook file. Each form owns a page layout
 * and a line print data, and works through FShown, which points to that own data until a caller
 * sets another. The preview binds the data when it is first shown; from then on page changes come
 * back from PrintPrev as events that refresh the tool bar. Button, splitter and embedded format
 * form can each open or close the side panel, and FFormatOpen and FFormatClosing keep their
 * reports from starting one another. The export form reads its choices in the constructor, takes
 * the font and file name in Export, and stores the choices when it is destroyed.
 */
#include "printing/PrintForms.h"

#include <algorithm>
#include <iterator>

#include "foundation/DrawRoutines.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "foundation/Tools.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/Shell.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "catalog/FCatSplitForm.h"
#include "platform/gui/Buttons.h"
#include "printing/ExcelExport.h"
#include "printing/FPrintFormat.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "printing/PrintPrev.h"
#include "tables/TabData.h"

// ---------------------------------------------------------------- print preview form

namespace {

// A control of the forms' own layout: named (when a name is given), placed and captioned.
template <class T>
T* FormControl(TComponent* owner, TWinControl* parent, const char* name, TRect r, const std::string& caption = {})
{
    auto* c = new T(owner);
    // The name is dereferenced, so it must be a string and not null; an empty one, as
    // PreviewControl passes, leaves the control unnamed.
    if (*name) c->SetName(name);
    c->SetParent(parent);
    // Right and Bottom of r carry the width and the height here, not the far edges: {250, 8, 110,
    // 25} makes a control 110 wide that ends at x = 360.
    c->SetBounds(r.Left, r.Top, r.Right, r.Bottom);
    if (!caption.empty()) c->SetCaption(caption);
    return c;
}

// The settings name of the previews' place on the screen.
const char* const PreviewPlacementName = "F_PrintPrev";
// The format panel's width and whether it was open, kept beside the place.
const char* const FormatWidthName = "SpliterPositionBeforeClose";
// The spelling is the key in the stored settings, so a changed one would leave the values already
// kept unread.
const char* const FormatOpenedName = "SpliterOpened";
constexpr int SplitterWidth = 4;
// The least widths of the pages and of the format panel beside them.
constexpr int MinPagesWidth = 200;
constexpr int MinFormatWidth = 120;

// A control of the preview's tool bar: from x, w wide.
template <class T>
T* PreviewControl(TComponent* owner, TWinControl* parent, int x, int w, const std::string& caption)
{
    // Top 6 and height 24 leave 6 pixels above and below in the 36 high tool bar.
    return FormControl<T>(owner, parent, "", {x, 6, w, 24}, caption);
}

}  // namespace

// FShown can take the pointer of FOwnData because members are initialised in the order of their
// declaration. The layout is also declared before the data that points to it, so it is destroyed
// after it.
TF_PrintPrev::TF_PrintPrev(TComponent* AOwner, const std::string& ASettingsName)
    : TForm(AOwner), FDefPageLayOut(std::make_unique<TPageLayOut>(nullptr)),
      FOwnData(std::make_unique<TLinesPrintData>(nullptr)), FShown(FOwnData.get()),
      FSettingsName(ASettingsName.empty() ? "SysPrint" : ASettingsName)
{
    // The print font, then the font and page set-up this preview kept last time.
    if (PrintFont) FDefPageLayOut->Font->Assign(*PrintFont);
    // Read after the print font is assigned, so that a kept font wins over it. DoClose saves under
    // the same name.
    FDefPageLayOut->LoadFromSettings(FSettingsName);
    FOwnData->SetPageLayOut(FDefPageLayOut.get());
    FOwnData->JobTitle = "Печать таблицы";
    FOwnData->OnPrint = [](TObject*, bool& UseDefaultProc) { UseDefaultProc = true; };
    SetCaption("Просмотр печати");
    SetClientSize(760, 560);
    P_Tools = new TPanel(this);
    P_Tools->SetParent(this);
    P_Tools->SetAlign(alTop);
    P_Tools->SetHeight(36);
    P_Tools->SetBevelOuter(bvNone);
    Btn_Print = PreviewControl<TButton>(this, P_Tools, 4, 80, "&Печать ...");
    Btn_Format = PreviewControl<TSpeedButton>(this, P_Tools, 88, 120, "&Формат печати ...");
    // A group index makes the speed button stay down after a click; as it is alone in its group,
    // AllowAllUp is needed to let it come up again.
    Btn_Format->SetGroupIndex(1);
    Btn_Format->SetAllowAllUp(true);
    Btn_First = PreviewControl<TButton>(this, P_Tools, 212, 30, "|<");
    Btn_Prior = PreviewControl<TButton>(this, P_Tools, 244, 30, "<");
    L_Page = PreviewControl<TLabel>(this, P_Tools, 280, 60, "Страница");
    ED_Page = PreviewControl<TEdit>(this, P_Tools, 342, 80, "");
    L_Count = PreviewControl<TLabel>(this, P_Tools, 426, 90, "");
    Btn_Next = PreviewControl<TButton>(this, P_Tools, 520, 30, ">");
    Btn_Last = PreviewControl<TButton>(this, P_Tools, 552, 30, ">|");
    Btn_Close = PreviewControl<TButton>(this, P_Tools, 600, 80, "Закрыть ");
    Btn_First->Hint = "Первая страница";
    Btn_Prior->Hint = "Предыдущая страница";
    Btn_Next->Hint = "Следующая страница";
    Btn_Last->Hint = "Последняя страница";
    PrintPrev = new TPrintPrev(this);
    PrintPrev->SetParent(this);
    P_Format = new TPanel(this);
    P_Format->SetName("P_Format");
    P_Format->SetParent(this);
    P_Format->SetBevelOuter(bvNone);
    Splitter = new TCatFormSplitter(this, true);
    Splitter->SetName("Splitter");
    Splitter->SetParent(this);
    Splitter->ResizeControl = P_Format;
    Splitter->MinSize = MinFormatWidth;
    Splitter->OnCanResize = [this](int Size) {
        // In a client 760 wide a panel of 556 is still allowed (760 - 556 - 4 = 200), one of 557
        // is refused.
        return ClientWidth() - Size - SplitterWidth >= MinPagesWidth;
    };
    Splitter->OnMoved = [this](int Size) {
        // Size 0 stands for a closed bar and is not remembered, so that the next opening gets the
        // last real width.
        if (Size > 0) FFormatWidth = Size;
        // A double click on the bar opens and closes the panel as the button does.
        if (Size == 0 && FFormatOpen && !FFormatClosing) {
            // When the format form refuses to close, the bar is opened again to agree with
            // FFormatOpen, which is still true. A report from that opening matches neither branch
            // and just lays out the body.
            if (!CloseFormatPanel()) Splitter->OpenSplitter();
        } else if (Size > 0 && !FFormatOpen && !FFormatClosing) {
            OpenFormatPanel();
        }
        // Needed for a plain drag too, where neither branch applies.
        LayoutBody();
    };
    // The panel starts closed.
    Splitter->PositionAfterOpen = FFormatWidth;
    // FFormatOpen is still false, so a report of size 0 from this call starts nothing. The panel
    // and the pages must exist by now, since the report leads to LayoutBody.
    Splitter->CloseSplitter();
    // With this handler set, the preview's format command toggles the panel instead of running the
    // data's own format dialog.
    PrintPrev->OnFormatCommand = [this] { ToggleFormatPanel(); };
    PrintPrev->OnPageChange = [this](TObject*) { RefreshPageControls(); };

    Btn_Print->OnClick = [this](TObject*) {
        FShown->ExecutePrint();
        // The focus goes back to the pages so that the paging keys work again at once.
        PrintPrev->SetFocus();
    };
    Btn_Format->OnClick = [this](TObject*) { ToggleFormatPanel(); };
    Btn_First->OnClick = [this](TObject*) { SendPageKey(VK_HOME); };
    Btn_Prior->OnClick = [this](TObject*) { SendPageKey(VK_PRIOR); };
    Btn_Next->OnClick = [this](TObject*) { SendPageKey(VK_NEXT); };
    Btn_Last->OnClick = [this](TObject*) { SendPageKey(VK_END); };
    Btn_Close->OnClick = [this](TObject*) { Close(); };
    ED_Page->OnEnter = [this](TObject*) {
        // While the flag is set RefreshPageControls leaves the text alone, so a page change cannot
        // overwrite what is being typed.
        FEditing = true;
        // Replaces a text such as "3 (12)" by the bare number 3 for editing.
        ED_Page->SetText(IntToStr(PrintPrev->GetPage() + 1));
    };
    ED_Page->OnExit = [this](TObject*) {
        // The typed page is taken before the flag falls, as a refresh would replace the text. The
        // refresh at the end is needed even when the page stays the same, because SetPage raises
        // no event then and the bare number would remain.
        GoToTypedPage();
        FEditing = false;
        RefreshPageControls();
    };
    ED_Page->OnKeyPress = [](TObject*, char32_t& Key) {
        // Control characters pass, so Backspace (8) still edits; another key is dropped by setting
        // it to 0.
        if ((Key >= U'0' && Key <= U'9') || Key < 32 || Key == 127) return;
        MessageBeep(0);
        Key = 0;
    };
    ED_Page->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
        if (Key == VK_RETURN) {
            GoToTypedPage();
            ED_Page->SelectAll();
            Key = 0;
        } else if (Key == VK_UP || Key == VK_DOWN) {
            // Up raises the number and Down lowers it, hence the crossed keys: Up on page 3 leads
            // to page 4.
            SendPageKey(Key == VK_UP ? VK_NEXT : VK_PRIOR);
            ED_Page->SetText(IntToStr(PrintPrev->GetPage() + 1));
            Key = 0;
        }
    };
    // Where and how large the preview was last closed.
    RestoreFormSizeByName(this, PreviewPlacementName, true, ssUserVersion);
}

TF_PrintPrev::~TF_PrintPrev()
{
    // The format form edits the shown data: it goes first, then the preview lets go of the data.
    delete F_PrintFormat;
    F_PrintFormat = nullptr;
    // The members that own the data are destroyed before the TForm base frees the child controls,
    // so the preview has to release the data here, while it still exists.
    PrintPrev->SetPrintData(nullptr);
}

void TF_PrintPrev::DoClose(TCloseAction& Action)
{
    TForm::DoClose(Action);
    FDefPageLayOut->SaveToSettings(FSettingsName);
    SaveFormSizeByName(this, PreviewPlacementName, ssUserVersion);
    // An open panel keeps the width it really has, which LayoutBody may have cut below
    // FFormatWidth; a closed one has no width of its own, so the remembered one is kept. DoShow
    // raises a value that is too small to MinFormatWidth.
    SettingsWriteInteger(FFormatOpen ? P_Format->GetWidth() : FFormatWidth, PreviewPlacementName, FormatWidthName,
                         ssUserVersion);
    SettingsWriteBool(FFormatOpen, PreviewPlacementName, FormatOpenedName, ssUserVersion);
}

void TF_PrintPrev::Resize()
{
    TForm::Resize();
    LayoutBody();
}

void TF_PrintPrev::LayoutBody()
{
    // SetClientSize in the constructor can lead here before the controls are made. Splitter is the
    // one to test: it starts as null, while P_Tools, P_Format and PrintPrev have no initial value,
    // and it is assigned after them.
    if (!Splitter) return;
    const int top = P_Tools->GetHeight();
    const int w = ClientWidth();
    const int h = std::max(ClientHeight() - top, 0);
    // The panel gives way to the pages' least width.
    const int format = FFormatOpen ? std::max(std::min(FFormatWidth, w - SplitterWidth - MinPagesWidth), 0) : 0;
    // In a 760 wide client a remembered width of 600 is cut to 760 - 4 - 200 = 556. At 204 or less
    // the panel gets 0 and is hidden although it counts as open; FFormatWidth is left as it is, so
    // a wider window gives the width back.
    P_Format->SetVisible(format > 0);
    P_Format->SetBounds(0, top, format, h);
    // With the panel closed the bar stands at the left edge, still 4 wide, where it can be
    // double-clicked to open the panel.
    Splitter->SetBounds(format, top, SplitterWidth, h);
    PrintPrev->SetBounds(format + SplitterWidth, top, std::max(w - format - SplitterWidth, 0), h);
}

void TF_PrintPrev::ToggleFormatPanel()
{
    if (FFormatOpen)
        CloseFormatPanel();
    else
        OpenFormatPanel();
}

void TF_PrintPrev::OpenFormatPanel()
{
    // The flag is raised below around OpenSplitter and in FormatPanelClosed around CloseSplitter,
    // so in spite of its name it guards both directions against the bar's own report.
    if (FFormatClosing) return;
    if (!F_PrintFormat) {
        // The form is tied to the data shown at this moment and is reused by later openings;
        // SetPrintData deletes it when the data changes.
        F_PrintFormat = new TF_PrintFormat(this, FShown, PrintPrev);
        F_PrintFormat->SetParent(P_Format);
        F_PrintFormat->SetAlign(alClient);
        // Its own Close closes the panel.
        F_PrintFormat->OnClose = [this](TObject*, TCloseAction&) { FormatPanelClosed(); };
    }
    // Has to be set before LayoutBody, which gives the panel a width just when it counts as open.
    FFormatOpen = true;
    Splitter->PositionAfterOpen = FFormatWidth;
    FFormatClosing = true;  // the splitter's own report is no command here
    Splitter->OpenSplitter();
    FFormatClosing = false;
    LayoutBody();
    F_PrintFormat->Show();
    // The opening may come from the splitter, the preview's command or the stored settings, where
    // no click has put the button down.
    Btn_Format->SetDown(true);
}

bool TF_PrintPrev::CloseFormatPanel()
{
    // An already closed panel counts as success.
    if (!FFormatOpen) return true;
    if (F_PrintFormat) {
        // The form may refuse (a value that does not hold): the panel stays open.
        F_PrintFormat->Close();
        if (F_PrintFormat->GetVisible()) {
            // The click that asked for the closing has let the button up, so it is put down again
            // to match the open panel.
            Btn_Format->SetDown(true);
            return false;
        }
    }
    // Close has normally come through the form's OnClose to this method already; the second call
    // then returns at its first test.
    FormatPanelClosed();
    return true;
}

void TF_PrintPrev::FormatPanelClosed()
{
    if (!FFormatOpen) return;
    // Cleared before the splitter and the layout are touched, since OnMoved and LayoutBody both
    // decide by it.
    FFormatOpen = false;
    FFormatClosing = true;
    Splitter->CloseSplitter();
    FFormatClosing = false;
    Btn_Format->SetDown(false);
    LayoutBody();
}

void TF_PrintPrev::SetPrintData(TPrintData* Data)
{
    // Data from outside is borrowed, not owned. Null leads back to the form's own data.
    FShown = Data ? Data : FOwnData.get();
    // A format form made for the data shown before goes.
    if (F_PrintFormat) {
        // The panel is closed without asking the form, so a refusal cannot keep the old data's
        // form alive.
        FormatPanelClosed();
        delete F_PrintFormat;
        F_PrintFormat = nullptr;
    }
    // Before the first showing just the pointer changes; the pages are laid out once, in DoShow.
    // Afterwards the preview is bound at once, and the controls are refreshed by hand because
    // binding raises no page event.
    if (FBound) {
        PrintPrev->SetPrintData(FShown);
        RefreshPageControls();
    }
}

void TF_PrintPrev::DoShow()
{
    TForm::DoShow();
    // Binding and restoring the panel happen at the first showing; later showings just lay out and
    // refresh.
    if (!FBound) {
        FBound = true;
        // The caller may set the table after construction, so its lines are taken here, unless
        // other lines were given already.
        if (FShown == FOwnData.get() && FOwnData->TabSource && !FOwnData->GetLinesData())
            FOwnData->SetLinesData(FOwnData->TabSource);
        PrintPrev->SetPrintData(FShown);
        // The format panel as it was left.
        FFormatWidth = std::max(
            SettingsReadInteger(PreviewPlacementName, FormatWidthName, ssUserVersion, FFormatWidth), MinFormatWidth);
        // Comes after the width is read, which the opening hands to the splitter, and after the
        // binding, since the format form works on the shown data and its preview.
        if (SettingsReadBool(PreviewPlacementName, FormatOpenedName, ssUserVersion, false)) OpenFormatPanel();
    }
    LayoutBody();
    RefreshPageControls();
}

int32_t TF_PrintPrev::StartPageNo() const
{
    const TPageLayOut* layout = FShown->GetPageLayOut();
    // Without a layout the start is 1, which RefreshPageControls treats as no separate numbering.
    return layout ? layout->StartPageNo : 1;
}

void TF_PrintPrev::RefreshPageControls()
{
    const int32_t count = PrintPrev->PageCount();
    const int32_t page = PrintPrev->GetPage();
    const int32_t start = StartPageNo();
    // With 5 pages starting at number 10, the third page (index 2) reads "3 (12)" and the count "/
    // 5 (14)". A start of 1 would repeat the same number, so no brackets are added.
    const bool numbered = count > 0 && start > 1;
    if (!FEditing) {
        std::string text = count > 0 ? IntToStr(page + 1) : std::string();
        if (numbered) text += " (" + IntToStr(page + start) + ")";
        ED_Page->SetText(text);
    }
    std::string total = "/ " + IntToStr(count);
    if (numbered) total += " (" + IntToStr(count + start - 1) + ")";
    L_Count->SetCaption(total);
    Btn_Print->SetEnabled(count > 0);
    Btn_First->SetEnabled(page > 0);
    Btn_Prior->SetEnabled(page > 0);
    // With no pages this compares 0 with -1, so both forward buttons are disabled, as the others
    // are.
    Btn_Next->SetEnabled(page < count - 1);
    Btn_Last->SetEnabled(page < count - 1);
}

void TF_PrintPrev::GoToTypedPage()
{
    // Only the leading digits count; a box without them keeps the page.
    const std::string text = ED_Page->GetText();
    // Stopping at 9 digits keeps the number within 32 bits. A text such as "3 (12)" yields 3,
    // since the scan ends at the blank.
    size_t digits = 0;
    while (digits < text.size() && digits < 9 && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0) return;
    const int32_t typed = static_cast<int32_t>(StrToIntDef(text.substr(0, digits), 1));
    // The upper bound is at least 1 because std::clamp needs its bounds in order. With 5 pages 0
    // leads to the first page and 99 to index 4.
    PrintPrev->SetPage(std::clamp(typed, 1, std::max(PrintPrev->PageCount(), 1)) - 1);
}

void TF_PrintPrev::SendPageKey(uint16_t Key)
{
    // Tool bar buttons and keyboard share one path: the key goes to the preview, whose KeyDown
    // turns the page and limits it to the existing ones.
    PrintPrev->SetFocus();
    KeyboardKeyDown(PrintPrev, Key, 0);
}

// ---------------------------------------------------------------- spreadsheet export form

namespace {

// Numbers of texts looked up in the string table at run time; they have to match its entries.
constexpr uint32_t XlsFileExistsMsg = 2701;
constexpr uint32_t XlsOpenFailedMsg = 2714;
constexpr uint32_t XlsSaveTitleMsg = 2874;
constexpr uint32_t XlsFilesMsg = 2875;
constexpr uint32_t TxtFilesMsg = 2876;
constexpr uint32_t AnyFilesMsg = 2854;
constexpr uint32_t SecondsMsg = 3105;
constexpr uint32_t XlsExportCaptionMsg = 83042;
const char* const XlsExportSection = "ExcelExport";
// Regular, italic, bold, bold italic: the style bits of the list's items.
const char* const FontStyleNames[4] = {"Обычный", "Курсив", "Жирный", "Жирный курсив"};
// Runs parallel to FontStyleNames: ShowFont turns bits into a list index and TakeFont the index
// into bits, so both arrays must change together.
constexpr TFontStyles FontStyleBits[4] = {0, fsItalic, fsBold, fsBold | fsItalic};

}  // namespace

// The choices come from two places: the file name and the two ticks from one section common to
// these forms, the font and layout from the form's own settings name.
TF_ExcelExport::TF_ExcelExport(TComponent* AOwner, const std::string& ASettingsName)
    : TForm(AOwner), FPageLayOut(std::make_unique<TPageLayOut>(nullptr)),
      FOwnData(std::make_unique<TLinesPrintData>(nullptr)), FShown(FOwnData.get()),
      FSettingsName(ASettingsName.empty() ? "SysExcelExport" : ASettingsName)
{
    SetName("F_ExcelExport");
    SetCaption(LoadStr(XlsExportCaptionMsg));
    SetClientSize(460, 260);
    // The workbook needs no printer: none is asked.
    FPageLayOut->PrinterIndex = static_cast<int32_t>(0x80000002u);
    if (PrintFont) FPageLayOut->Font->Assign(*PrintFont);
    FPageLayOut->LoadFromSettings(FSettingsName);
    FOwnData->SetPageLayOut(FPageLayOut.get());
    FOwnData->OnPrint = [](TObject*, bool& UseDefaultProc) { UseDefaultProc = true; };

    auto* buttons = new TPanel(this);
    buttons->SetParent(this);
    buttons->SetAlign(alBottom);
    buttons->SetHeight(40);
    buttons->SetBevelOuter(bvNone);
    Btn_Export = FormControl<TButton>(this, buttons, "Btn_Export", {250, 8, 110, 25}, "Экспортировать");
    Btn_Close = FormControl<TButton>(this, buttons, "Btn_Close", {370, 8, 80, 25}, "Закрыть");
    Btn_FormatTable = FormControl<TButton>(this, buttons, "Btn_FormatTable", {8, 8, 115, 25}, "Formatuj tabelę");
    Btn_SortTable = FormControl<TButton>(this, buttons, "Btn_SortTable", {128, 8, 115, 25}, "Sortuj tabelę");
    Notebook = new TNotebook(this);
    Notebook->SetName("Notebook");
    Notebook->SetParent(this);
    Notebook->SetAlign(alClient);
    // Export switches pages by number, so the settings must stay the first page added and the
    // progress the second.
    TPage* settings = Notebook->AddPage("Settings");
    TPage* progress = Notebook->AddPage("Progress");

    L_FileName = FormControl<TLabel>(this, settings, "L_FileName", {8, 10, 100, 18}, "Имя файла");
    ED_FileName = FormControl<TEdit>(this, settings, "ED_FileName", {8, 30, 410, 24});
    Btn_FileName = FormControl<TButton>(this, settings, "Btn_FileName", {422, 30, 28, 24}, "...");
    CB_CloseOnExportEnd = FormControl<TCheckBox>(this, settings, "CB_CloseOnExportEnd", {8, 62, 440, 20},
                                                   "Закрыть окно после окончания экспорта");
    CB_StartExcelOnExportEnd = FormControl<TCheckBox>(this, settings, "CB_StartExcelOnExportEnd",
                                                        {8, 86, 440, 20},
                                                        "Открыть файл в Excelu после окончания экспорта");
    GB_Fonts = FormControl<TGroupBox>(this, settings, "GB_Fonts", {8, 112, 442, 90}, "Шрифты");
    FormControl<TLabel>(this, GB_Fonts, "L_FontName", {10, 20, 200, 18}, "Шри&фт");
    ED_FontName = FormControl<TEdit>(this, GB_Fonts, "ED_FontName", {10, 40, 200, 24});
    FormControl<TLabel>(this, GB_Fonts, "L_FontStyle", {218, 20, 140, 18}, "&Стиль шрифта");
    CB_FontStyle = FormControl<TComboBox>(this, GB_Fonts, "CB_FontStyle", {218, 40, 140, 24});
    // The list style allows no free typing, so the choice is an index into the style arrays or
    // none.
    CB_FontStyle->SetStyle(csDropDownList);
    for (const char* style : FontStyleNames) CB_FontStyle->Items->Add(style);
    FormControl<TLabel>(this, GB_Fonts, "L_FontSize", {366, 20, 66, 18}, "&Размер");
    ED_FontSize = FormControl<TEdit>(this, GB_Fonts, "ED_FontSize", {366, 40, 66, 24});

    L_ExportName = FormControl<TLabel>(this, progress, "L_ExportName", {8, 16, 440, 18});
    ProgressBar = FormControl<TProgressBar>(this, progress, "ProgressBar", {8, 44, 380, 20});
    L_Progress = FormControl<TLabel>(this, progress, "L_Progress", {396, 44, 56, 18});
    FormControl<TLabel>(this, progress, "L_ElapsedCaption", {8, 80, 120, 18}, "Прошло:");
    L_Elapsed = FormControl<TLabel>(this, progress, "L_Elapsed", {130, 80, 120, 18});
    FormControl<TLabel>(this, progress, "L_RemainigCaption", {8, 104, 120, 18}, "Осталось:");
    L_Remainig = FormControl<TLabel>(this, progress, "L_Remainig", {130, 104, 120, 18});
    Notebook->SetPageIndex(0);

    // The file name is the program's one: the stored name replaces it, edits change it.
    ED_FileName->SetText(SettingsReadString(XlsExportSection, "FileName", ssUserVersion, ExcelFileName));
    // The change handler is attached after this, so the stored name has to be copied to the global
    // by hand once.
    ExcelFileName = ED_FileName->GetText();
    ED_FileName->OnChange = [this](TObject*) { ExcelFileName = ED_FileName->GetText(); };
    CB_CloseOnExportEnd->SetChecked(SettingsReadBool(XlsExportSection, "CloseOnExportEnd", ssUserVersion, false));
    CB_StartExcelOnExportEnd->SetChecked(
        SettingsReadBool(XlsExportSection, "StartExcelOnExportEnd", ssUserVersion, false));
    ShowFont();

    Btn_FileName->OnClick = [this](TObject*) { PickFileName(); };
    Btn_Export->OnClick = [this](TObject*) { Export(); };
    Btn_Close->OnClick = [this](TObject*) { Close(); };
    Btn_FormatTable->OnClick = [this](TObject*) {
        // The permission is checked again at the click, as it may have changed since the button
        // was last updated.
        if (TCustomTabData* table = ShownTable(); table && table->FormatEnabled) table->EditFormat();
    };
    Btn_SortTable->OnClick = [this](TObject*) {
        if (TCustomTabData* table = ShownTable(); table && table->SortEnabled) table->EditCompareKey();
    };
    UpdateTableButtons();
    ED_FontSize->OnKeyPress = [](TObject*, char32_t& Key) {
        if ((Key >= U'0' && Key <= U'9') || Key < 32 || Key == 127) return;
        MessageBeep(0);
        Key = 0;
    };
}

void TF_ExcelExport::SetPrintData(TLinesPrintData* Data)
{
    // The data is borrowed, as in the preview; null leads back to the own data.
    FShown = Data ? Data : FOwnData.get();
    UpdateTableButtons();
}

TCustomTabData* TF_ExcelExport::ShownTable() const
{
    // The cast of null lines gives null, so before the lines are bound the answer is TabSource,
    // which may be null as well; callers test for it.
    if (auto* table = dynamic_cast<TCustomTabData*>(FShown->GetLinesData())) return table;
    return FShown->TabSource;
}

void TF_ExcelExport::DoShow()
{
    TForm::DoShow();
    // The table can be set between construction and showing, after the constructor's update.
    UpdateTableButtons();
}

void TF_ExcelExport::UpdateTableButtons()
{
    const TCustomTabData* table = ShownTable();
    Btn_FormatTable->SetEnabled(table && table->FormatEnabled);
    Btn_SortTable->SetEnabled(table && table->SortEnabled);
}

TF_ExcelExport::~TF_ExcelExport()
{
    // Saved on destruction, so the choices are kept whether or not anything was exported. The
    // controls still exist, as the base frees them later.
    SettingsWriteString(ED_FileName->GetText(), XlsExportSection, "FileName", ssUserVersion);
    SettingsWriteBool(CB_CloseOnExportEnd->GetChecked(), XlsExportSection, "CloseOnExportEnd", ssUserVersion);
    SettingsWriteBool(CB_StartExcelOnExportEnd->GetChecked(), XlsExportSection, "StartExcelOnExportEnd",
                      ssUserVersion);
    // Font fields reach the layout in TakeFont, so a font typed without an export is not kept.
    FPageLayOut->SaveToSettings(FSettingsName);
}

void TF_ExcelExport::ShowFont()
{
    const TFont& font = *FPageLayOut->Font;
    ED_FontName->SetText(font.GetName());
    ED_FontSize->SetText(IntToStr(font.GetSize()));
    // Other style bits are masked out, which leaves one of the four listed combinations: the
    // search succeeds, and bold with italic gives index 3.
    const TFontStyles style = font.GetStyle() & (fsBold | fsItalic);
    const auto at = std::find(std::begin(FontStyleBits), std::end(FontStyleBits), style);
    CB_FontStyle->SetItemIndex(static_cast<int>(at - std::begin(FontStyleBits)));
}

void TF_ExcelExport::TakeFont()
{
    TFont& font = *FPageLayOut->Font;
    const std::string name = Trim(ED_FontName->GetText());
    // A blank name keeps the current font.
    if (!name.empty()) font.SetName(name);
    const int style = CB_FontStyle->GetItemIndex();
    if (style >= 0 && style < 4) font.SetStyle(FontStyleBits[style]);
    const int64_t size = StrToIntDef(Trim(ED_FontSize->GetText()), 0);
    // Blank or unreadable text counts as 0 and becomes 10, as does a size above 409; 409 itself is
    // kept.
    font.SetSize(size <= 0 || size > 409 ? 10 : static_cast<int>(size));
    // The accepted values are written back, so the fields show what the export will use.
    ShowFont();
}

bool ExecuteExcelFileDialog(std::string& FileName)
{
    TSaveDialog dialog(nullptr);
    const std::string filter = LoadStr(XlsFilesMsg) + " (*.xls)|*.xls|" + LoadStr(TxtFilesMsg) +
                               " (*.txt)|*.txt|" + LoadStr(AnyFilesMsg) + " (*.*)|*.xls;*.htm;*.html;*.txt";
    return ExecuteFileDialog(FileName, dialog, 0, dialog.Options, filter, "xls", LoadStr(XlsSaveTitleMsg));
}

bool TF_ExcelExport::PickFileName()
{
    std::string name = ED_FileName->GetText();
    if (!ExecuteExcelFileDialog(name)) return false;
    // Setting the text runs the change handler, which passes the name on to ExcelFileName.
    ED_FileName->SetText(name);
    return true;
}

void TF_ExcelExport::ExportProgress(const TExcelExportProgress& Progress)
{
    ProgressBar->SetPosition(Progress.Value);
    L_ExportName->SetCaption(Progress.Name);
    L_Progress->SetCaption(IntToStr(Progress.Value) + "%");
    L_Elapsed->SetCaption(IntToStr(Progress.ElapsedTime) + " " + LoadStr(SecondsMsg));
    L_Remainig->SetCaption(IntToStr(Progress.RemainingTime) + " " + LoadStr(SecondsMsg));
    // The export runs in this thread, so messages are handled here to repaint the page between
    // steps.
    Application->ProcessMessages();
}

bool TF_ExcelExport::Export()
{
    TakeFont();
    // The dialog comes up just for a blank name, and cancelling it ends the export before anything
    // is written.
    if (Trim(ED_FileName->GetText()).empty() && !PickFileName()) return false;
    std::string fileName = Trim(ED_FileName->GetText());
    if (fileName.empty()) return false;
    // "report" becomes "report.xls", while "report.txt" keeps its extension. This precedes the
    // existence check, which must see the final name.
    if (ExtractFileExt(fileName).empty()) fileName += ".xls";
    ED_FileName->SetText(fileName);
    if (FileExists(fileName) && ConfirmFmtById(XlsFileExistsMsg, {fileName}) != mbrYes) return false;

    // The own data takes the table's lines at the last moment, as the preview does in DoShow; data
    // from outside is exported as it is.
    if (FShown == FOwnData.get() && FOwnData->TabSource && !FOwnData->GetLinesData())
        FOwnData->SetLinesData(FOwnData->TabSource);
    L_FileName->Hide();
    ED_FileName->Hide();
    Btn_FileName->Hide();
    // ExportProgress handles messages during the writing, so a click could otherwise start a
    // second export inside the first.
    Btn_Export->SetEnabled(false);
    Notebook->SetPageIndex(1);
    TExcelExport exporter;
    exporter.PrintData = FShown;
    exporter.Font = FPageLayOut->Font;
    exporter.NotAvailableColor = clSilver;
    exporter.OnProgress = [this](const TExcelExportProgress& p) { ExportProgress(p); };
    const bool written = exporter.ExportToFile(fileName);
    Notebook->SetPageIndex(0);
    L_FileName->Show();
    ED_FileName->Show();
    Btn_FileName->Show();
    Btn_Export->SetEnabled(true);
    // A failed export leaves the form open on its settings page, ready for another try.
    if (!written) return false;
    // The file goes to the desktop's program for it as a link, never through a command line.
    if (CB_StartExcelOnExportEnd->GetChecked() && !ShellOpenUrl(LocalFileUrl(fileName))) {
        // The form stays open with the message, so that the file can be opened another way.
        ShowErrorFmtById(XlsOpenFailedMsg, {fileName});
        // True although opening failed, since the answer tells about the workbook, which was
        // written.
        return true;
    }
    if (CB_CloseOnExportEnd->GetChecked()) Close();
    return true;
}

#pragma once
// The forms that preview a table's print data and export it to a spreadsheet workbook.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"

#include "printing/PrintData.h"

class TButton;
class TCatFormSplitter;
class TEdit;
class TF_PrintFormat;
class TSpeedButton;
class TLabel;
class TPanel;
class TPrintPrev;

// The print preview form: a print data's pages with the page box, the page count and the
// buttons that print, format, turn the pages and close.
class TF_PrintPrev : public TForm {
public:
    // Settings are kept under SettingsName, "SysPrint" when it is empty.
    TF_PrintPrev(TComponent* AOwner, const std::string& ASettingsName);
    ~TF_PrintPrev() override;

    // The data shown: the form's own until another is given (bound when the form shows). The
    // own data prints the lines of the table set as its TabSource.
    TPrintData& GetPrintData() { return *FShown; }
    void SetPrintData(TPrintData* Data);
    const std::string& GetSettingsName() const { return FSettingsName; }

    TPanel* P_Tools;
    TButton* Btn_Print;
    // Down while the format panel is open.
    TSpeedButton* Btn_Format;
    TButton* Btn_First;
    TButton* Btn_Prior;
    TButton* Btn_Next;
    TButton* Btn_Last;
    TButton* Btn_Close;
    TLabel* L_Page;
    // "Страница": the page number, with the printed number in brackets when the pages are
    // numbered from above 1; digits only.
    TEdit* ED_Page;
    TLabel* L_Count;
    TPrintPrev* PrintPrev;
    // The format panel beside the pages, its splitter and the format form embedded in it
    // (made on first use).
    TPanel* P_Format;
    TCatFormSplitter* Splitter = nullptr;
    TF_PrintFormat* F_PrintFormat = nullptr;

    // Opens the format panel, or closes it when its form agrees (else it stays open).
    void ToggleFormatPanel();
    void OpenFormatPanel();
    bool CloseFormatPanel();
    bool FormatPanelOpen() const { return FFormatOpen; }

    // The page box, the count and the buttons as the shown page is.
    void RefreshPageControls();

    // The form's own layout: the print font, then what was kept under the settings name.
    TPageLayOut& GetDefPageLayOut() { return *FDefPageLayOut; }

protected:
    void DoShow() override;
    // Keeps the own layout's font and page set-up under the settings name.
    void DoClose(TCloseAction& Action) override;
    void Resize() override;

private:
    // Places the format panel, its splitter and the pages below the tool bar; the pages keep
    // their least width.
    void LayoutBody();
    // The panel's form closed: the button comes up and the splitter closes.
    void FormatPanelClosed();
    void GoToTypedPage();
    void SendPageKey(uint16_t Key);
    int32_t StartPageNo() const;
    // A table's lines on A4 with the print font unless another data is given.
    std::unique_ptr<TPageLayOut> FDefPageLayOut;
    std::unique_ptr<TLinesPrintData> FOwnData;
    TPrintData* FShown;
    std::string FSettingsName;
    bool FBound = false;
    bool FEditing = false;
    bool FFormatOpen = false;
    bool FFormatClosing = false;
    int FFormatWidth = 600;
};

class TCheckBox;
class TComboBox;
class TGroupBox;
class TNotebook;
class TProgressBar;
struct TExcelExportProgress;

// The spreadsheet export: the file, the cells' font, whether to close and to open the file in
// the spreadsheet program afterwards; a progress page while the workbook is written. Its choices
// are kept in the settings ("ExcelExport", and the font and layout under the settings name).
class TF_ExcelExport : public TForm {
public:
    // Settings are kept under SettingsName, "SysExcelExport" when it is empty.
    TF_ExcelExport(TComponent* AOwner, const std::string& ASettingsName);
    ~TF_ExcelExport() override;

    // The data exported: the form's own (the lines of the table set as its TabSource) until
    // another is given.
    TLinesPrintData& GetPrintData() { return *FShown; }
    void SetPrintData(TLinesPrintData* Data);
    TPageLayOut& GetPageLayOut() { return *FPageLayOut; }
    const std::string& GetSettingsName() const { return FSettingsName; }

    // Takes the font, asks for a file when none is named, writes the workbook, then opens it
    // and closes the form as ticked. Answers whether the workbook was written.
    bool Export();

    TNotebook* Notebook;
    TLabel* L_FileName;
    TEdit* ED_FileName;
    TButton* Btn_FileName;
    TCheckBox* CB_CloseOnExportEnd;
    TCheckBox* CB_StartExcelOnExportEnd;
    TGroupBox* GB_Fonts;
    TEdit* ED_FontName;
    TComboBox* CB_FontStyle;
    TEdit* ED_FontSize;
    TButton* Btn_Export;
    TButton* Btn_Close;
    // The table's format and sort edits, enabled as the table allows them.
    TButton* Btn_FormatTable;
    TButton* Btn_SortTable;
    TLabel* L_ExportName;
    TProgressBar* ProgressBar;
    TLabel* L_Progress;
    TLabel* L_Elapsed;
    TLabel* L_Remainig;

protected:
    void DoShow() override;

private:
    void ShowFont();
    void TakeFont();
    // The table under the exported lines; none when they come from elsewhere.
    TCustomTabData* ShownTable() const;
    void UpdateTableButtons();
    // The save dialog of the file name; false when cancelled.
    bool PickFileName();
    void ExportProgress(const TExcelExportProgress& Progress);
    std::unique_ptr<TPageLayOut> FPageLayOut;
    std::unique_ptr<TLinesPrintData> FOwnData;
    TLinesPrintData* FShown;
    std::string FSettingsName;
};

// The save dialog of a spreadsheet export file (xls, txt or any), starting at FileName; the
// confirmed name goes back in FileName. False when cancelled.
bool ExecuteExcelFileDialog(std::string& FileName);

#pragma once
// The print data of a table and the forms that preview, print and export it; the least the
// tables use: the forms keep what they are given and show nothing yet.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"

#include "printing/PrintData.h"

class TPrintForm : public TObject {
public:
    // Settings are kept under SettingsName, "SysPrint" when it is empty.
    TPrintForm(TComponent* AOwner, const std::string& ASettingsName);
    ~TPrintForm() override;
    TPrintForm(const TPrintForm&) = delete;
    TPrintForm& operator=(const TPrintForm&) = delete;

    TPrintData& GetPrintData() { return *FPrintData; }
    const std::string& GetSettingsName() const { return FSettingsName; }
    // Answers the modal result: 2 (cancelled), since nothing is shown yet.
    int ShowModal() { return 2; }

private:
    std::unique_ptr<TPrintData> FPrintData;
    std::string FSettingsName;
};

class TButton;
class TEdit;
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
    TButton* Btn_Format;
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

    // The page box, the count and the buttons as the shown page is.
    void RefreshPageControls();

    // The form's own layout: the print font, then what was kept under the settings name.
    TPageLayOut& GetDefPageLayOut() { return *FDefPageLayOut; }

protected:
    void DoShow() override;
    // Keeps the own layout's font and page set-up under the settings name.
    void DoClose(TCloseAction& Action) override;

private:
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
};

// The spreadsheet export.
class TF_ExcelExport : public TPrintForm {
public:
    using TPrintForm::TPrintForm;
};

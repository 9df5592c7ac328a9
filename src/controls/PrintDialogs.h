#pragma once
// The small dialogs of printing: the print dialog (printer, page range, even or odd pages,
// copies, printing to a file), the window of a running job with its abort button, and the
// print preview's question for a page number. The print code fills and reads their controls.
#include <cstdint>
#include <string>

#include "controls/dxBarForm.h"
#include "platform/gui/Printers.h"

class TButton;
class TComponent;
class TWinControl;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;

// A number edit of the printing dialogs, holding "1".
TEdit* MakeNumberEdit(TComponent* owner, TWinControl* parent, int x, int y, int w, int maxLength);
// The value of a number edit's text; false when it holds no number.
bool EditNumber(const TEdit* edit, double& value);
// Whether the edit holds a whole number Min..Max; else the message with the value and the range
// (as reals or as integers) and the edit focused.
bool CheckEditNumber(TEdit* Edit, int Min, int Max, uint32_t MessageId, bool Real);

class TF_Print : public TdxBar_Form {
public:
    explicit TF_Print(TComponent* AOwner);
    ~TF_Print() override;

    TLabel* L_Printer;
    TLabel* PrinterName;
    TGroupBox* GB_Range;
    TRadioButton* PrintAll;
    TRadioButton* PrintPages;
    TLabel* L_From;
    TLabel* L_To;
    TEdit* FirstPage;
    TEdit* LastPage;
    TGroupBox* GB_Copies;
    TLabel* L_Copies;
    TEdit* Copies;
    TCheckBox* SortCopies;
    TGroupBox* GB_Print;
    TCheckBox* PrintToFile;
    // All pages of the range (0), the even ones (1) or the odd ones (2).
    TComboBox* Print;
    TButton* Btn_OK;
    TButton* Btn_Cancel;
    TButton* Btn_Help;
    TButton* Btn_Setup;

    // The number the first printed page carries: 1 or empty when the pages are numbered from 1.
    int32_t FirstPageNo = 1;
    // The paper the set-up button offers and the user left there; the caller fills and takes it.
    TPageSetup PageSetup;

    // The page number an edit holds, without its numbering note; 0 when it holds none.
    static int PageOf(const TEdit* Edit);
    bool CloseQuery() override;

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;

private:
    void AnnotatePages();
    void Annotate(TEdit* Edit);
    void StripNote(TEdit* Edit);
    void SelectPages();
    void UpdateRangeLabels(bool Pages);
};

class TF_PrintAbort : public TdxBar_Form {
public:
    explicit TF_PrintAbort(TComponent* AOwner);

    TLabel* Page;
    TLabel* L_Printer;
    TLabel* PrinterName;
    TLabel* L_Port;
    TLabel* Port;
    TButton* Btn_Abort;
    bool Aborted = false;
};

class TF_GoToPage : public TdxBar_Form {
public:
    explicit TF_GoToPage(TComponent* AOwner);

    TLabel* L_PageNo;
    TEdit* ED_pageNo;
    TButton* Btn_Cancel;
    TButton* Btn_OK;
    // The page asked for (valid after OK).
    int PageNo() const { return TF_Print::PageOf(ED_pageNo); }
    bool CloseQuery() override;
};

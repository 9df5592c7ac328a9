#pragma once
// The print format dialog: the printed view format, the page set-up and the font of a print
// data's layout. It runs modally (OK and Cancel) or without border inside the print preview's
// format panel, where every change is applied to the preview at once.
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/dxBarForm.h"

class TBitBtn;
class TComboBox;
class TCustomItemViewFormat;
class TF_VisibilityFormat;
class TJwDBRecord;
class TNotebook;
class TPageLayOut;
class TPrintData;
class TPrintPrev;
class TRadioButton;
class TTabControl;
class TPrintFormatFontPage;

class TF_PrintFormat : public TdxBar_Form {
public:
    // Only the page of the view format, as the tables' format edits show it.
    TF_PrintFormat(TComponent* AOwner, TCustomItemViewFormat* Format);
    // The whole dialog of Data's layout. With a Preview it is the preview's embedded panel: no
    // border, Apply and Close instead of OK and Cancel.
    TF_PrintFormat(TComponent* AOwner, TPrintData* Data, TPrintPrev* Preview);
    ~TF_PrintFormat() override;

    TNotebook* Notebook;
    TF_VisibilityFormat* F_VisibilityFormat = nullptr;
    TTabControl* TC_Pages = nullptr;
    TBitBtn* Btn_OK = nullptr;
    TBitBtn* Btn_Cancel = nullptr;
    TBitBtn* Btn_Apply = nullptr;
    TBitBtn* Btn_Close = nullptr;
    TComboBox* CB_Printer = nullptr;
    TComboBox* CB_PaperSize = nullptr;
    TComboBox* CB_PaperSource = nullptr;
    TRadioButton* RB_Portrait = nullptr;
    TRadioButton* RB_Landscape = nullptr;
    // The item of a new data type that the editor last reported.
    TCustomItemViewFormat* CurrentItem() const { return FCurrentItem; }

    // The controls hold (a margin out of range shows its message and answers false), then the
    // choices go into the layout.
    bool Validate();
    // With a preview: validates and lays the preview's pages out anew under the new format.
    void Apply();
    // What ends the modal dialog: OK takes the choices, anything else puts the printer, paper
    // and source back as they were when the dialog opened. Answers whether it was OK.
    bool Finish(int ModalResult);

protected:
    void DoClose(TCloseAction& Action) override;

private:
    void BuildFormatPage(TWinControl* Page, TCustomItemViewFormat* Format);
    void BuildPageSetUp(TWinControl* Page);
    void FillPrinterLookUps();
    void SelectTab(int Index);
    void TakeChoices();
    TCustomItemViewFormat* FFormat = nullptr;
    TCustomItemViewFormat* FCurrentItem = nullptr;
    TPrintData* FData = nullptr;
    TPrintPrev* FPreview = nullptr;
    TPageLayOut* FLayout = nullptr;
    // The copy of the layout that the printing module's record edits while the form lives.
    std::unique_ptr<TPageLayOut> FWork;
    std::unique_ptr<TPrintFormatFontPage> FFonts;
    TJwDBRecord* FRecord = nullptr;
    TObject* FRecordBefore = nullptr;
    TWinControl* FControl = nullptr;
    int32_t FOpenedPrinter = -1, FOpenedPaperSize = 9, FOpenedPaperSource = 1;
    std::vector<int16_t> FPaperNumbers, FSourceNumbers;
    bool FFinished = false;
};

#pragma once
// The form of the catalog items menu dialog: the catalog's items on the left, the chosen ones on
// the right; symbols go across by the buttons, by double clicks and by dragging.
#include "platform/gui/Forms.h"
#include "tables/DKMenItemsDlg16.h"

class TBitBtn;
class TButton;
class TDragDropLink;
class TEdit;
class TKat0;
class TKatItem;
class TKatItemsLB16;
class TLabel;
class TMemo;
class TProducCB16;
class TTypyUrzCB16;

class TFDKMenItems : public TForm {
public:
    TFDKMenItems(TComponent* AOwner, TDKMenItemsDlg16* Dialog);

    TLabel* L_Source = nullptr;
    TKatItemsLB16* LB_Source = nullptr;
    TLabel* L_AvEl = nullptr;
    TLabel* L_Dest = nullptr;
    TKatItemsLB16* LB_Dest = nullptr;
    TLabel* L_SelEl = nullptr;
    TButton* Btn_Copy = nullptr;
    TButton* Btn_Del = nullptr;
    TLabel* L_Producers = nullptr;
    TProducCB16* CB_Producers = nullptr;
    TLabel* L_Typ = nullptr;
    TTypyUrzCB16* CB_Typ = nullptr;
    TMemo* Mem_Opis = nullptr;
    TLabel* L_Producent = nullptr;
    TEdit* ED_Producent = nullptr;
    TButton* Btn_Info = nullptr;
    TButton* Btn_ProdInfo = nullptr;
    TButton* Btn_Open = nullptr;
    TBitBtn* Btn_OK = nullptr;
    TBitBtn* Btn_Cancel = nullptr;
    TBitBtn* Btn_Help = nullptr;
    TDragDropLink* SourceDrag = nullptr;
    TDragDropLink* DestDrag = nullptr;

    // The catalog item of the symbol last selected in either list.
    TKatItem* GetCurrentItem() const { return FCurrent; }
    void Btn_CopyClick();
    void Btn_DelClick();
    void Btn_InfoClick();
    void Btn_ProdInfoClick();
    void Btn_OpenClick();
    void Btn_OKClick();
    void UpdateControls();

protected:
    void Activate() override;
    void Resize() override;

private:
    void FormActivate();
    void ListClick(TKatItemsLB16* List);
    void MakeCurrent(const std::string& Symbol);

    TDKMenItemsDlg16* FDialog;
    TKatItem* FCurrent = nullptr;
    bool FActivated = false;
};

// The catalog items menu dialog with its form: Execute shows the form above.
class TDKMenItemsFormDlg16 : public TDKMenItemsDlg16 {
public:
    using TDKMenItemsDlg16::TDKMenItemsDlg16;
    bool Execute() override;
};

#pragma once
// The manager window: the catalog's available items on the left, filtered by producer and type,
// the chosen symbols on the right. Items move by commands, double clicks and dragging; the
// number of chosen items may be limited. OK hands the chosen list back to the dialog.
#include <string>

#include "datafw/CatDlg.h"

class TAction;
class TButton;
class TCatItem;
class TCatListBox;
class TCatManagerDlg;
class TCatPictureWnd;
class TDragDropLink;
class TEdit;
class TLabel;
class TMemo;
class TProdComboBox;
class TSpeedButton;
class TTypesComboBox;

class TF_CatManager : public TCustomCatDlgForm {
public:
    TF_CatManager(TComponent* AOwner, TCatManagerDlg* ManagerDlg);
    ~TF_CatManager() override;

    TCatManagerDlg* ManagerDlg;
    // The item of the row clicked last in either list.
    TCatItem* CurrentItem = nullptr;
    TCatListBox* ActiveList = nullptr;

    TLabel* L_Source = nullptr;
    TLabel* L_AvEl = nullptr;
    TCatListBox* LB_Source = nullptr;
    TLabel* L_Dest = nullptr;
    TLabel* L_SelEl = nullptr;
    TCatListBox* LB_Dest = nullptr;
    TLabel* L_SelProd = nullptr;
    TProdComboBox* CB_Producers = nullptr;
    TSpeedButton* Sbtn_AllProd = nullptr;
    TLabel* L_SelTyp = nullptr;
    TTypesComboBox* CB_Typ = nullptr;
    TSpeedButton* Sbtn_AllTypes = nullptr;
    TLabel* Label1 = nullptr;
    TMemo* Mem_Opis = nullptr;
    TMemo* Mem_AddDescription = nullptr;
    TLabel* L_Producer = nullptr;
    TEdit* ED_Producer = nullptr;
    TSpeedButton* SB_ProdInfo = nullptr;
    TLabel* L_NotUpdated = nullptr;
    TSpeedButton* Sbtn_NotUpdated = nullptr;
    TCatPictureWnd* PicWnd = nullptr;
    TButton* Btn_Copy = nullptr;
    TButton* Btn_Del = nullptr;
    TButton* Btn_Info = nullptr;
    TButton* Btn_Open = nullptr;
    TButton* Btn_OK = nullptr;
    TButton* Btn_Cancel = nullptr;
    TButton* Btn_Help = nullptr;
    TButton* Btn_Select = nullptr;
    TAction* act_Copy = nullptr;
    TAction* act_Delete = nullptr;
    TAction* act_Info = nullptr;
    TAction* act_ProdInfo = nullptr;
    TAction* act_SelectAll = nullptr;
    TAction* act_Select = nullptr;
    // Each list takes drags from the other one only.
    TDragDropLink* SourceDrag = nullptr;
    TDragDropLink* DestDrag = nullptr;

    void UpdateState();
    void Copy();
    void Delete();
    void Select();
    void Btn_OKClick();
    void Btn_OpenClick();
    void LB_SourceClick();
    void LB_DestClick();

protected:
    void Activate() override;
    void DoClose(TCloseAction& Action) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void Resize() override;

private:
    void FormActivate();
    void ListEnter(TCatListBox* List);
    void LB_SourceChangeItem(TCatItem* NewCatItem);
    void ED_ProducerChange();
    void ProdInfo();
    // The dialog's chosen list becomes the rows of LB_Dest with the items found for them.
    void StoreResult();
    bool LimitReached() const;
    void RunAction(TAction* Action);
    bool FActivated = false;
};

// Adds the manager window to the dialogs' window factory (the other kinds stay as registered).
void RegisterCatManagerWindow();

#pragma once
// The simple catalog window: a list of a catalog's item symbols with producer and type filters,
// the chosen item's descriptions, producer and block picture, and the select, characteristics
// and catalog-data commands. A chain of linked catalogs shows as tabs. The characteristics
// command closes the window with the switch result, so that the dialog opens the extended window.
#include <memory>
#include <string>

#include "catalog/CatDlg.h"

class TCatListBox;
class TProdComboBox;
class TTypesComboBox;
class TJwTabSetExt;
class TImageList;
class TPanel;
class TLabel;
class TMemo;
class TEdit;
class TSpeedButton;
class TBitBtn;
class TButton;
class TMenuItem;
class TPopupMenu;
class TCatPictureWnd;
class TCatItem;

class TF_Cat : public TCustomCatDlgForm {
public:
    explicit TF_Cat(TCatDlg* Dialog);
    ~TF_Cat() override;

    TCatDlg* GetCatDlg() const { return FCatDlg; }

    TJwTabSetExt* JwTabControl;
    TPanel* Panel;
    TLabel* SymboleItems;
    TCatListBox* LB_Items;
    TLabel* Label5;
    TLabel* L_ElNo;
    TLabel* Label1;
    TMemo* Mem_Opis;
    TMemo* Mem_AddDescription;
    TLabel* Label2;
    TLabel* L_Prod;
    TEdit* ED_Producer;
    TSpeedButton* SB_ProdInfo;
    TLabel* L_NotUpdated;
    TSpeedButton* Sbtn_NotUpdated;
    TLabel* L_SelProducer;
    TProdComboBox* CB_SelProducer;
    TSpeedButton* Sbtn_AllProd;
    TLabel* L_SelTyp;
    TTypesComboBox* CB_SelTyp;
    TSpeedButton* Sbtn_AllTypes;
    TCatPictureWnd* PicWnd;
    TBitBtn* Btn_Select;
    TBitBtn* Btn_Cancel;
    TBitBtn* Btn_Help;
    TButton* Btn_Info;
    TButton* Btn_DKman;
    TPopupMenu* PopupMenu;
    TMenuItem* M_Characteristics;
    TMenuItem* M_ProducerInfo;
    TMenuItem* M_Select;
    TMenuItem* M_Characteristics2;

    void LoadCat();
    void UpdateInfo();
    void Btn_SelectClick();
    void Btn_InfoClick();
    void Btn_ProdInfoClick();
    void Btn_DKManClick();

protected:
    void Activate() override;
    void Resize() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;

private:
    void FormActivate();
    void JwTabControlChange(int Tab);
    void LB_ItemsChangeItem(TCatItem* NewCatItem);
    void ED_ProducerChange();
    void ShowNotUpdated(bool Value);
    TCustomCat* ChainCat(int Index) const;
    std::string SettingsKey() const;
    void BuildTabs();

    TCatDlg* FCatDlg;
    std::unique_ptr<TImageList> FCatImageList;
    bool FActivated = false;
};

// The simple window for the dialogs' window factory; the other kinds stay with their own units.
void RegisterCatSimpleWindow();

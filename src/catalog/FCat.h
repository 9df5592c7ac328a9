#pragma once
// The simple catalog window: a list of a catalog's item symbols with producer and type filters,
// the chosen item's descriptions, producer and block picture, and the select, characteristics
// and catalog-data commands. A chain of linked catalogs shows as tabs. The characteristics
// command closes the window with the switch result, so that the dialog opens the extended window.
#include <functional>
#include <memory>
#include <string>

#include "datafw/CatDlg.h"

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

    TJwTabSetExt* JwTabControl = nullptr;
    TPanel* Panel = nullptr;
    TLabel* SymboleItems = nullptr;
    TCatListBox* LB_Items = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* L_ElNo = nullptr;
    TLabel* Label1 = nullptr;
    TMemo* Mem_Opis = nullptr;
    TMemo* Mem_AddDescription = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* L_Prod = nullptr;
    TEdit* ED_Producer = nullptr;
    TSpeedButton* SB_ProdInfo = nullptr;
    TLabel* L_NotUpdated = nullptr;
    TSpeedButton* Sbtn_NotUpdated = nullptr;
    TLabel* L_SelProducer = nullptr;
    TProdComboBox* CB_SelProducer = nullptr;
    TSpeedButton* Sbtn_AllProd = nullptr;
    TLabel* L_SelTyp = nullptr;
    TTypesComboBox* CB_SelTyp = nullptr;
    TSpeedButton* Sbtn_AllTypes = nullptr;
    TCatPictureWnd* PicWnd = nullptr;
    TBitBtn* Btn_Select = nullptr;
    TBitBtn* Btn_Cancel = nullptr;
    TBitBtn* Btn_Help = nullptr;
    TButton* Btn_Info = nullptr;
    TButton* Btn_DKman = nullptr;
    TPopupMenu* PopupMenu = nullptr;
    TMenuItem* M_Characteristics = nullptr;
    TMenuItem* M_ProducerInfo = nullptr;
    TMenuItem* M_Select = nullptr;
    TMenuItem* M_Characteristics2 = nullptr;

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

    TCatDlg* FCatDlg = nullptr;
    std::unique_ptr<TImageList> FCatImageList;
    bool FActivated = false;
};

// The simple window for the dialogs' window factory; the other kinds stay with their own units.
void RegisterCatSimpleWindow();
// One tab per catalog of the chain from Head, numbered by its place in the chain.
void FCatAddChainTabs(TJwTabSetExt* Tabs, TImageList* Glyphs, TCustomCat* Head);
// The chain's first catalog for which Find answers an item (Index: its place), each asked
// without the catalogs after it; nullptr (Index -1) when none.
TCustomCat* FCatFindInChain(TCustomCat* Head, const std::function<TCatItem*(TCustomCat*)>& Find, int& Index);

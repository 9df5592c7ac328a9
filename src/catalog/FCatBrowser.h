#pragma once
// The extended catalog window: the item list with producer and type filters, a tool bar of edit
// buttons and an embedded search panel on the left, the current item's form on the right. A
// chain of linked catalogs shows as tabs. Shown modally, or beside a control without waiting
// (then it frees itself when closed).
#include <cstdint>
#include <memory>
#include <string>

#include "datafw/CatDlg.h"

class TBitBtn;
class TButton;
class TCatItem;
class TCheckBox;
class TCustomCatItemForm0;
class TEditCatListBox;
class TF_CatSearch;
class TImageList;
class TJwTabSetExt;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TProdComboBox;
class TSpeedButton;
class TTimer;
class TTypesComboBox;

class TF_CatEx : public TCustomCatDlgForm {
public:
    explicit TF_CatEx(TCatDlg* ACatDlg);
    ~TF_CatEx() override;

    TCatDlg* CatDlg = nullptr;
    // Cat (of the base) is the catalog shown, one of the chain.
    std::string SelSymbol;
    bool StartWithSearch = false;
    bool ShownModeless = false;
    TF_CatSearch* SearchPanel = nullptr;
    // The list's normal width.
    int ListWidth = 0;
    int DragTopIndex = 0;
    bool FirstActivation = true;
    bool WasShown = false;
    // Where the splitter stands: the left pane's width.
    int SplitPosition = 219;

    TJwTabSetExt* JwTabControl = nullptr;
    TPanel* oxPane1 = nullptr;
    TPanel* oxPane2 = nullptr;
    TLabel* SymboleItems = nullptr;
    TEditCatListBox* LB_Items = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* L_ElNo = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* L_SelProducer = nullptr;
    TProdComboBox* CB_SelProducer = nullptr;
    TSpeedButton* Sbtn_AllProd = nullptr;
    TPanel* P_ToolBar = nullptr;
    TPanel* P_SelTyp = nullptr;
    TLabel* L_SelTyp = nullptr;
    TTypesComboBox* CB_SelTyp = nullptr;
    TSpeedButton* Sbtn_AllTypes = nullptr;
    TButton* Btn_CloseInfo = nullptr;
    TBitBtn* Btn_Select = nullptr;
    TBitBtn* Btn_Cancel = nullptr;
    TBitBtn* Btn_Help = nullptr;
    TTimer* Timer = nullptr;

    TSpeedButton* SB_Insert = nullptr;
    TSpeedButton* SB_Delete = nullptr;
    TSpeedButton* SB_Ok = nullptr;
    TSpeedButton* SB_Cancel = nullptr;
    TSpeedButton* SB_OpenFile = nullptr;
    TSpeedButton* SB_SaveFile = nullptr;
    TSpeedButton* SB_SelectAll = nullptr;
    TSpeedButton* SB_Search = nullptr;
    // Laid out and without action: room for catalog maintenance tools.
    TSpeedButton* SB_ApplSearch = nullptr;
    TSpeedButton* Sbtn_Errors = nullptr;
    TSpeedButton* Sbtn_RemoveSimilar = nullptr;
    TSpeedButton* SBtn_ClearAllAddData = nullptr;
    TSpeedButton* Sbtn_SortByProducer = nullptr;
    TSpeedButton* SBtn_CompareWithCat = nullptr;
    TSpeedButton* SB_ApplLangEdit = nullptr;
    TSpeedButton* SB_TabEdit = nullptr;
    TSpeedButton* Btn_ShowCatEditData = nullptr;
    TSpeedButton* SBtn_Remarks = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* Btn_ImportTranslation = nullptr;
    TSpeedButton* Btn_ExportTranslation = nullptr;
    TCheckBox* CB_ShowAnalysedDescription = nullptr;
    TCheckBox* CB_AnaliseNotPolishDescriptions = nullptr;

    TPopupMenu* PopupMenu = nullptr;
    TMenuItem* M_Characteristics = nullptr;
    TMenuItem* M_ProducerInfo = nullptr;
    TMenuItem* M_Select = nullptr;
    TMenuItem* M_Insert = nullptr;
    TMenuItem* M_Delete = nullptr;
    TMenuItem* M_SelectAll = nullptr;
    TMenuItem* M_OpenFile = nullptr;
    TMenuItem* M_SaveFile = nullptr;
    TMenuItem* M_Search = nullptr;
    TMenuItem* M_Ok = nullptr;
    TMenuItem* M_Cancel = nullptr;
    TMenuItem* M_ApplLangEdit = nullptr;
    TMenuItem* M_TabEdit = nullptr;
    TMenuItem* M_AnalyseDescriptuions = nullptr;
    TMenuItem* M_SpellCeckDescriptions = nullptr;
    TMenuItem* M_SpellCeckDoc = nullptr;
    TMenuItem* M_SpellCeckDescriptionsanDoc = nullptr;

    void SetCatDlg(TCatDlg* Dlg);
    void LoadCat();
    void UpdateButtons();
    void Apply();
    void Btn_SelectClick();
    void Btn_CloseInfoClick();
    // The embedded item form's notice: 1 narrows the list in the PDF form mode, 0 restores it.
    void NotifyOwnerForm(uint8_t Code);
    // One tick of the drag timer with the cursor at Y in the list's client coordinates.
    void DragScroll(int Y);
    void SB_SearchClick();
    void RunSearch();
    void CloseSearch();
    TCatDisplayMode DisplayMode() const;
    TCustomCatItemForm0* GetItemForm() const { return FItemForm; }

protected:
    void Activate() override;
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    void Resize() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void FormActivate();
    void JwTabControlChange(int Tab);
    void LB_ItemsChangeItem(TCatItem* NewCatItem);
    void PlaceLeftPane();
    void SetListWidth(int Width);
    void FiltersChanged();
    TCustomCat* ChainCat(int Index) const;
    std::string SettingsKey() const;
    bool TabsShown() const;

    std::unique_ptr<TImageList> FCatImageList;
    TCustomCatItemForm0* FItemForm = nullptr;
    bool FInLayout = false;
};

// Registers the simple and the extended catalog windows in the dialogs' window factory.
void RegisterCatWindows();

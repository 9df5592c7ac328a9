#pragma once
// The editable catalog tree window: the tree's edit commands as actions with bar buttons and keys,
// the item form of the focused item in the details area, the insert mode kept in the settings,
// the kinds of new items under the insert button and the search window; and the window that the
// tree dialog opens for viewing and editing, with producer and type filters and its buttons.
#include <vector>

#include "catalog/FCatTree.h"

class TCatEditTreeList;
class TCustomCatItemForm0;
class TdxBarPopupMenu;

class TF_CatEditTreeForm : public TF_CustomCatTreeForm {
public:
    TF_CatEditTreeForm(TComponent* AOwner, TCustomCat* ACat, TCatDlg* ACatDlg);
    ~TF_CatEditTreeForm() override;

    TCatEditTreeList* TL_Items = nullptr;
    TPanel* P_Error = nullptr;
    TSpeedButton* JwSpeedButton1 = nullptr;
    TPanel* P_Help = nullptr;
    TSpeedButton* SB_Help = nullptr;
    TSpeedButton* Sbtn_ErrList = nullptr;
    TdxBarPopupMenu* dxBarPM_Insert = nullptr;
    TdxBarPopupMenu* PopupMenu = nullptr;
    TTimer* RepaintTimer = nullptr;

    TAction* act_Edit = nullptr;
    TAction* act_Ok = nullptr;
    TAction* act_Cancel = nullptr;
    TAction* act_Delete = nullptr;
    TAction* act_Insert = nullptr;
    TAction* act_SelectAll = nullptr;
    TAction* act_Save = nullptr;
    TAction* act_Open = nullptr;
    TAction* act_Copy = nullptr;
    TAction* act_Paste = nullptr;
    TAction* act_Cut = nullptr;
    TAction* act_Search = nullptr;

    TdxBarButton* M_Cancel = nullptr;
    TdxBarButton* M_Edit = nullptr;
    TdxBarButton* M_Insert = nullptr;
    TdxBarButton* M_InsertMode = nullptr;
    TdxBarButton* M_InsertBefore = nullptr;
    TdxBarButton* M_InsertAfter = nullptr;
    TdxBarButton* M_Copy = nullptr;
    TdxBarButton* M_Paste = nullptr;
    TdxBarButton* M_Cut = nullptr;
    TdxBarButton* M_Delete = nullptr;
    TdxBarButton* M_SelectAll = nullptr;
    TdxBarButton* M_Open = nullptr;
    TdxBarButton* M_Save = nullptr;
    TdxBarButton* M_Search = nullptr;
    TdxBarButton* M_CopyOldShortCut = nullptr;
    TdxBarButton* M_PasteOldShortCut = nullptr;
    TdxBarButton* M_CutOldShortCut = nullptr;
    // The kind buttons made from the catalog's item-kind look-up.
    std::vector<TdxBarButton*> KindButtons;

    virtual void InsertItem();
    virtual void DeleteItems();
    void SelectInsertKind(TdxBarButton* Button);
    void M_InsertModeClick();
    void UpdateBarGroups();
    void UpdateCommands() override;
    void ListDblClick() override;
    // Opens the search window over the tree (modal).
    void Search();
    void ShowItemForm(TCustomCatItemForm0* Form);
    TCustomCatItemForm0* GetItemForm() const { return FItemForm; }
    bool CloseQuery() override;
    // Whether a bar item shows in some bar or menu.
    static bool BarItemShown(TdxBarItem* Item);

protected:
    void DoShow() override;
    void Resize() override;
    void ApplyTreeDisplayMode() override;
    void FocusedItemChanged() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void ApplyDlgSettings();

private:
    TAction* NewAction(const char* Name, const std::string& Caption, const std::string& Hint);
    void BuildKindButtons();
    void TabBeforeChange(int NewTab, bool& AllowChange);
    bool FPanelsFreed = false;
    TCustomCatItemForm0* FItemForm = nullptr;
};

// The window the tree dialog opens for viewing and editing.
class TF_CatTreeEx : public TF_CatEditTreeForm {
public:
    TF_CatTreeEx(TComponent* AOwner, TCustomCat* ACat, TCatDlg* ACatDlg);

    TProdComboBox* CB_SelProducer = nullptr;
    TSpeedButton* Sbtn_AllProd = nullptr;
    TTypesComboBox* CB_SelTyp = nullptr;
    TPanel* P_Sbtn_AllTypes = nullptr;
    TSpeedButton* Sbtn_AllTypes = nullptr;
    TButton* Btn_CloseInfo = nullptr;
    TBitBtn* Btn_Select = nullptr;
    TBitBtn* Btn_Cancel = nullptr;
    TBitBtn* Btn_Help = nullptr;
    // Shown without a control (a window of its own).
    bool WithoutControl = true;
    // Shown without waiting: the window frees itself when closed.
    bool ShownModeless = false;

    void UpdateFilterControls() override;
    // Put into another window (or standing in an MDI child), the window leaves the closing
    // buttons to its host: they are hidden, and without the type filter nothing is kept free
    // under the list.
    void SetParent(TWinControl* AParent) override;
    // Inside another window, or an MDI child form.
    bool IsEmbedded() const;

protected:
    void ApplyDlgSettings() override;
    void PlaceTreeList() override;
    void Resize() override;
    void DoClose(TCloseAction& Action) override;

private:
    void HideHostButtons();
};

#pragma once
// The pull-down catalog tree (a dockable tree form hosted by a pull-down frame under a control,
// from which the user picks one item) and the window in which the catalog asks for a new symbol
// of an item.
#include <string>
#include <vector>

#include "datafw/PullDownForm.h"

class TAction;
class TBitBtn;
class TCatItem;
class TCatTreeList;
class TCustomCat;
class TEdit;
class TIntSet;
class TJwCustomcxTreeList;
class TLabel;
class TTimer;
class TcxTreeListNode;

class TF_DockableCustomTree : public TDockableForm {
public:
    TF_DockableCustomTree(TComponent* AOwner, TDockableSelectEvent OnSelect);

    TJwCustomcxTreeList* List = nullptr;
    bool TextGiven = false;
    bool HotTrackSelect = false;
    bool SelectOnClick = false;
    bool CloseOnSelect = false;
    // Several rows may be selected; hot tracking and single-click picking are then off for good.
    bool MultiSelectMode = false;
    // The last press hit a row's expand button.
    bool PressOnGlyph = false;
    // Running for 500 ms after creation: a release then does not pick.
    TTimer* StartTimer = nullptr;
    TAction* act_FullExpand = nullptr;
    TAction* act_FullCollapse = nullptr;
    TAction* act_FullExpandNode = nullptr;
    TAction* act_FullCollapseNode = nullptr;
    TAction* act_Select = nullptr;

    void DockStateChanged(uint8_t State) override;
    void SetMultiSelect(bool Value) override;
    bool GetMultiSelect() override;
    void SetLocateText(const std::string& Text) override { SetSelectedText(Text); }
    bool GetHasLocateText() override { return TextGiven; }
    void SetHotTrack(bool Value) override;
    bool GetHotTrack() override { return HotTrackSelect; }
    void SetSelectOnClick(bool Value) override;
    bool GetSelectOnClick() override { return SelectOnClick; }
    void SetCloseOnSelect(bool Value) override { CloseOnSelect = Value; }
    bool GetCloseOnSelect() override { return CloseOnSelect; }

    // The row whose first column shows the text (mark-up removed) becomes the focused row.
    void SetSelectedText(const std::string& Text);
    void SetTreeList(TJwCustomcxTreeList* AList);
    // Hands the focused row's text to the pick callback; a leaf row then closes the host.
    void Pick();
    void LoadTreeState(const std::string& Key, uint8_t Store);
    void SaveTreeState(const std::string& Key, uint8_t Store);

private:
    void ListMouseDown(int X, int Y);
    void ListMouseMove(int X, int Y);
    void ListMouseUp(int X, int Y);
    void UpdateActions();
    std::string FirstColumnText(TcxTreeListNode* Node);
};

class TF_DocableCatTree : public TF_DockableCustomTree {
public:
    TF_DocableCatTree(TComponent* AOwner, TDockableSelectEvent OnSelect);

    TCatTreeList* TL_CatItems = nullptr;
    TLabel* L_ItemsNo = nullptr;

    void TL_CatItemsChange();
};

// The pull-down frame under Control holding a catalog tree; its tree state is kept under Key.
class TF_TreeCatPopUp : public TPullDownDockPlaceForm {
public:
    TF_TreeCatPopUp(TControl* Control, const std::string& Key, const TIntSet* TypeSet, TCustomCat* Cat,
                    TDockableSelectEvent OnPick);
    // The tree shows only the items with these display symbols.
    TF_TreeCatPopUp(TControl* Control, const std::string& Key, const std::vector<std::string>& Symbols,
                    TCustomCat* Cat, TDockableSelectEvent OnPick);
    ~TF_TreeCatPopUp() override;

    std::string StateKey;
    TF_DocableCatTree* GetTree() const;

private:
    void Setup(TCustomCat* Cat);
};

class TF_RenameCatItem : public TdxBar_Form {
public:
    explicit TF_RenameCatItem(TComponent* AOwner);

    TLabel* Label1 = nullptr;
    TEdit* ED_OldSymbol = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* ED_NewSymbol = nullptr;
    TBitBtn* Btn_Ok = nullptr;
    TBitBtn* Btn_Cancel = nullptr;

    // OK only while the new symbol has more than blanks; the symbol is kept in upper case.
    void ED_NewSymbolChange();

private:
    bool FChanging = false;
};

// Makes the catalogs ask for a new symbol in this window: the item's symbol is shown and the
// proposal offered; OK gives the symbol typed.
void RegisterRenameCatItemDialog();

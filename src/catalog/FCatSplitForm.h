#pragma once
// The base of the catalog tree windows: one tab per catalog of a chain of linked catalogs, the
// item-information, producer and select commands, and the settings kept per dialog; and the
// split form that shows the list on the left, on top or alone beside a details area.
#include <cstdint>
#include <functional>
#include <string>

#include "catalog/CatItemContainers.h"
#include "catalog/CatTreeLists.h"

class TAction;
class TActionList;
class TErrorItem;
class TImageList;
class TJwTabSetExt;
class TPanel;
class TdxBar;
class TdxBarButton;
class TdxBarControl;
class TdxBarGroup;
class TdxBarManager;
class TdxBarPopupMenu;

class TF_CustomCatForm : public TMDIChildDataForm {
public:
    TF_CustomCatForm(TComponent* AOwner, TCustomCat* ACat, TCatDlg* ACatDlg);
    ~TF_CustomCatForm() override;

    TCustomCat* Cat = nullptr;
    TCatDlg* CatDlg = nullptr;
    TCatDlg* GetCurrentCatDlg() const { return FCurrentCatDlg; }
    virtual void SetCurrentCatDlg(TCatDlg* Dlg);
    int PreferredTab = -1;
    std::string SelSymbol;
    // With SelSymbol: only an item this test accepts is shown (unset: any item).
    std::function<bool(const TCatItem*)> SelItemClass;
    int BottomReserve = 0;
    bool Activated = false;
    // Leaves the catalogs' current items alone when the window goes.
    bool KeepCurrentItem = false;

    TJwTabSetExt* JwTabControl = nullptr;
    TPanel* P_All = nullptr;
    TPanel* PAll_Left = nullptr;
    TActionList* ActionList = nullptr;
    TAction* act_ItemProducerInfo = nullptr;
    TAction* act_CatItemProducerInfo = nullptr;
    TAction* act_ItemInfo = nullptr;
    TAction* act_CatItemInfo = nullptr;
    TAction* act_CloseInfo = nullptr;
    TAction* act_Select = nullptr;
    TAction* act_DKMan = nullptr;

    // An error-list entry whose catalog item the window shows, or nothing.
    TErrorItem* ErrorItem = nullptr;
    TdxBarManager* dxBarManager = nullptr;
    TdxBarGroup* G_OnlySelectMode = nullptr;
    TdxBarGroup* G_OnlyEditMode = nullptr;
    TdxBarGroup* G_OnlyViewMode = nullptr;
    TdxBarGroup* G_OnlyListAll = nullptr;
    TdxBarGroup* G_OnlyListLeft = nullptr;
    TdxBarGroup* G_OnlyListTop = nullptr;
    TdxBarGroup* G_HideCaptionOnListLeft = nullptr;
    TdxBarGroup* G_HideOnListAll = nullptr;
    TdxBarGroup* G_OnlyFormatVisible = nullptr;
    TdxBarGroup* G_OnlySortVisible = nullptr;
    TdxBarGroup* G_OnlyOpenVisible = nullptr;
    TdxBarGroup* G_OnlySaveVisible = nullptr;
    TdxBarGroup* G_OnlyProdVisible = nullptr;
    TdxBarButton* M_CatItemProducerInfo = nullptr;
    TdxBarButton* M_Select = nullptr;

    void SetSelSymbol(const std::string& Symbol);
    // Takes an error-list entry (anything else clears it) and, once activated, shows its item.
    void ShowObject(TObject* Object);
    void SetErrorItem(TObject* Item) override { ShowObject(Item); }
    virtual void UpdateBarGroups();
    TCatDisplayMode GetCatDisplayMode() const;
    // The chain's catalog at that number (0: the dialog's own).
    TCustomCat* ChainCat(int Index) const;
    // "<dialog owner>_<dialog>".
    std::string SettingsKey() const;
    bool TabsShown() const;
    virtual void CatChanged();
    virtual void UpdateCommands();
    virtual void ShowSelSymbolItem();
    virtual TCatItem* GetFocusedObject() { return nullptr; }
    virtual TCatItem* GetFocusedCatItem() { return nullptr; }

protected:
    void Activate() override;
    void Resize() override;
    virtual void ApplyListWidth() {}
    virtual void LoadListLayout() {}
    virtual void SaveListLayout() {}
    void JwTabControlChange(int Tab);

private:
    void BuildTabs();
    TCatDlg* FCurrentCatDlg = nullptr;
    std::unique_ptr<TImageList> FCatImageList;
};

// The bar between the list and the details: dragging it sizes the list's panel (its width, or its
// height for a horizontal bar) while the window accepts the new size.
class TCatFormSplitter : public TCustomControl {
public:
    TCatFormSplitter(TComponent* AOwner, bool AVertical);
    const bool Vertical;
    int MinSize = 0;
    // The size the panel gets when the splitter is opened again.
    int PositionAfterOpen = 100;
    // Asked before each move; a refused size leaves the panel as it is.
    std::function<bool(int NewSize)> OnCanResize;
    // The panel took the new size (0 when the splitter closed).
    std::function<void(int NewSize)> OnMoved;
    TControl* ResizeControl = nullptr;

    // A closed splitter folds its panel away, keeping the panel's size as its reopening size;
    // opening gives the panel that size back. A double click on the bar switches.
    bool GetOpened() const { return FOpened; }
    void OpenSplitter();
    void CloseSplitter();

protected:
    void DblClick() override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    bool FOpened = true;
    bool FDragging = false;
    int FStart = 0;
    int FStartSize = 0;
};

class TF_CustomCatSplitForm : public TF_CustomCatForm {
public:
    TF_CustomCatSplitForm(TComponent* AOwner, TCustomCat* ACat, TCatDlg* ACatDlg);
    ~TF_CustomCatSplitForm() override;

    TCatFormDisplayMode GetDisplayMode() const { return FDisplayMode; }
    // Ignored when fixed or unchanged.
    virtual void SetDisplayMode(TCatFormDisplayMode Mode);
    bool FixedDisplayMode = false;
    int MinDetailWidth = 0;
    int MinDetailHeight = 0;
    int ListBottomReserve = 0;
    // The least size of the left list the splitter allows.
    int LeftMinSize = 200;
    int TopMinSize = 120;
    static constexpr int SplitterSize = 4;

    TPanel* P_Left = nullptr;
    TPanel* P_Right = nullptr;
    TPanel* P_Top = nullptr;
    TPanel* P_Bottom = nullptr;
    TCatFormSplitter* cxS_Left = nullptr;
    TCatFormSplitter* cxS_Top = nullptr;
    // Holds the "Menu" bar under the list; it moves with the list.
    TPanel* P_MenuDown = nullptr;
    TdxBar* dxBarManagerBar1 = nullptr;
    TdxBar* dxBarManagerBar2 = nullptr;
    TdxBarControl* dxBarDockControl1 = nullptr;
    TdxBarControl* dxBarDockControl2 = nullptr;
    TdxBarButton* M_ListLeft = nullptr;
    TdxBarButton* M_ListTop = nullptr;
    TdxBarButton* M_ListAll = nullptr;
    // Steps through the modes; shows the mode its next click selects.
    TdxBarButton* M_ListPos = nullptr;
    TdxBarPopupMenu* PM_ListPos = nullptr;
    TdxBarGroup* G_DisplayMode = nullptr;
    // The panel the list stands in now (P_Left or P_Top).
    TPanel* ListPanel() const;
    void UpdateBarGroups() override;
    void UpdateConstraints() override;
    // Raises the least details size by the least sizes of the forms in P_Bottom, which lose theirs.
    void CollectChildConstraints();

    // The splitters' moves: accepted while the details area keeps its least size.
    bool CanResizeLeft(int NewSize) const;
    bool CanResizeTop(int NewSize) const;
    void UpdateCommands() override;

protected:
    void ApplyListWidth() override;
    void ApplyDisplayMode();
    virtual void PlaceList(TPanel* Panel);
    void UpdateListPosButton();
    void Resize() override;

private:
    void CreateBars();
    TCatFormDisplayMode FDisplayMode = cfdm_ListLeft;
};

#pragma once
// The catalog tree windows: the tree form that puts a catalog tree list into the list area of the
// split form (layout per catalog and mode, row counter, the list's typed-letter search, the item
// commands on the focused row), the selection window that the tree dialog opens for choosing an
// item, and the search window of the editable tree.
#include <cstdint>
#include <memory>
#include <string>

#include "catalog/FCatSplitForm.h"

class TBitBtn;
class TButton;
class TCat;
class TCatPictureWnd;
class TCatTreeList;
class TdxBar;
class TdxBarButton;
class TdxBarItem;
class TdxBarManager;
class TEdit;
class TIncSearchEngine;
class TLabel;
class TMemo;
class TProdComboBox;
class TSpeedButton;
class TTimer;
class TTypesComboBox;

// Links every item of the list's rows to its row again (another list showed the items).
void CatTreeLinkItems(TcxTreeList* List);

class TF_CustomCatTreeForm : public TF_CustomCatSplitForm {
public:
    TF_CustomCatTreeForm(TComponent* AOwner, TCustomCat* ACat, TCatDlg* ACatDlg);
    ~TF_CustomCatTreeForm() override;

    TCustomCatTreeList* List = nullptr;
    int ToolbarDockHeight = 0;
    // The letters typed into the list since the last pause.
    std::string IncSearchText;

    TLabel* L_LoadingCat = nullptr;
    // The row counter, the last item of the "Options" bar.
    TdxBarItem* L_ItemsNo = nullptr;
    TTimer* IncSerchResetTimer = nullptr;
    TdxBarButton* M_Format = nullptr;
    TdxBarButton* M_Sort = nullptr;
    TdxBarButton* M_MultiLine = nullptr;
    TdxBarButton* M_AutoColWidth = nullptr;

    virtual void SetTreeList(TCustomCatTreeList* AList);
    virtual void ListPositionChanged();
    virtual void ListDblClick();
    virtual void UpdateFilterControls() {}
    void DoDefaultAction();
    void SetDisplayMode(TCatFormDisplayMode Mode) override;

    TCatItem* GetFocusedObject() override;
    TCatItem* GetFocusedCatItem() override;
    void CatChanged() override;
    void UpdateCommands() override;
    void ShowSelSymbolItem() override;
    virtual void SelectCurrentItem();
    void SwitchToExtendedView();
    void SwitchToSimpleView();
    // Writes the tree's order back into the catalog (edit modes); Closing drops the row links.
    virtual void SaveState(bool Closing);
    // With fitted columns the first column joins the second band and the first band hides;
    // otherwise the first column stands in the first band, shown while that column is.
    void UpdateBands();
    // "<catalog owner>_<catalog>" (file name for an owner-less catalog) with "_Left" or "_Top".
    std::string ListLayoutKey() const;
    // The bar item with that shortcut (hidden ones too), clicked when enabled; whether found.
    bool RunShortCut(uint16_t Key, TShiftState Shift);

protected:
    void LoadListLayout() override;
    void SaveListLayout() override;
    void Resize() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    virtual void PlaceTreeList();
    virtual void ApplyTreeDisplayMode() {}
    // The focused row changed: the details follow.
    virtual void FocusedItemChanged() {}
    TdxBarButton* NewBarButton(const char* Name, const std::string& Caption, const std::string& Hint,
                               TdxBar* Bar);
    void ShowBars();
    // A typed letter goes to the list's own search (and no further).
    void TL_ItemsKeyPress(char32_t& Key);
    // Focuses the row and takes the list's remembered row with it.
    void FocusRow(int AbsoluteIndex);

private:
    void IncSearchFind();
    bool FInLayoutChange = false;
};

class TF_CatTreeForm : public TF_CustomCatTreeForm {
public:
    TF_CatTreeForm(TComponent* AOwner, TCustomCat* ACat, TCatDlg* ACatDlg);
    ~TF_CatTreeForm() override;
    TCatTreeList* TL_Items = nullptr;
};

// The modal selection window of the tree dialog.
class TF_CatTree : public TF_CatTreeForm {
public:
    TF_CatTree(TComponent* AOwner, TCustomCat* ACat, TCatDlg* ACatDlg);

    TCatPictureWnd* PictureWnd = nullptr;
    TLabel* Label1 = nullptr;
    TMemo* Mem_Opis = nullptr;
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
    TBitBtn* Btn_Select = nullptr;
    TBitBtn* Btn_Cancel = nullptr;
    TBitBtn* Btn_Help = nullptr;
    TButton* Btn_Info = nullptr;
    TButton* Btn_DKman = nullptr;

    void ApplyDlgSettings();
    void UpdateFilterControls() override;

protected:
    void ApplyTreeDisplayMode() override;
    void PlaceTreeList() override;
    void FocusedItemChanged() override;

private:
    void TL_ItemsChangeItem(TCatItem* NewCatItem);
    void ED_ProducerChange();
    void LayoutDetails();
    void LayoutButtonsUnderList();
};

// The search window of the editable tree: a text and the rows that the opener's engine finds.
class TF_CatIncSearch : public TForm {
public:
    explicit TF_CatIncSearch(TComponent* AOwner);
    ~TF_CatIncSearch() override;

    TEdit* ED_Search = nullptr;
    TLabel* CountCaption_Label = nullptr;
    TLabel* Count_Label = nullptr;
    TCatTreeList* TL_Items = nullptr;
    TButton* B_Choose = nullptr;
    TButton* B_Cancel = nullptr;
    TTimer* TimerSearch = nullptr;
    TCatDlgTreeList* CatDlg = nullptr;
    TCat* Cat_FoundItems = nullptr;
    // Given by the opener (not owned).
    TIncSearchEngine* Engine = nullptr;

    void ED_SearchChange();
    void TimerSearchTimer();
    // The engine's found event: the row's catalog item joins the results.
    void ItemFound(TObject* Entry);
    // The catalog item of the focused result row.
    TCatItem* FocusedResult() const;
    void B_ChooseClick();
    void B_CancelClick();

protected:
    void Resize() override;
    void DoClose(TCloseAction& Action) override;

private:
    void ClearResults();
};

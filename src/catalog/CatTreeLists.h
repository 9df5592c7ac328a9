#pragma once
// A catalog as a tree list: one row per item, nested by the items' tree levels, narrowed by the
// same type and producer filters as the catalog lists, and the dialog component that shows a
// catalog in tree windows with its tree settings.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datafw/CatDlg.h"
#include "catalog/CatListBoxes.h"
#include "catalog/IncSearch.h"
#include "datafw/JwcxTreeList.h"

class TCustomCatTreeList;
class TF_CustomCatForm;

// Where a split catalog window shows its list.
enum TCatFormDisplayMode : uint8_t { cfdm_ListLeft, cfdm_ListTop, cfdm_ListAll };

class TCatDlgTreeList : public TCatDlg {
public:
    explicit TCatDlgTreeList(TComponent* AOwner);

    int32_t GetExpandLevel() const { return FExpandLevel; }
    // -1 expands every node, 0 none, n the nodes above level n; negative values are kept as -1.
    void SetExpandLevel(int32_t Value);
    // Bit n: items of tree level n may be chosen (none set: every level).
    uint32_t SelectableMaxLevelItems = 0;
    TCatFormDisplayMode DefaultCatFormDisplayMode = cfdm_ListLeft;
    TTreeListDisplayOptions TreeListDisplayOptions = (1u << tlAutosize) | (1u << tlStoreColumsWidth);
    int32_t MaxDisplayTreeLevel = 2147483647;
    TCustomJwDBRecord* JwDBColumnsRecord = nullptr;  // not owned
    bool ShowUnits = false;
    bool DragEnabled = false;
    TTreeListGraphPaintStyle GraphPaintStyle = tlgp_Glyph;
    // The tree window this dialog shows now (not owned).
    TF_CustomCatForm* OpenWindow = nullptr;

    // The selection tree window; the retry answer goes on to the extended window.
    void ShowSimple(const std::string& Symbol, std::string& Result) override;
    // The editable tree window, modal or beside the control.
    void ShowExtended(const std::string& Symbol, bool Modal, std::string& Result, TCustomCat* CatToShow,
                      TObject* ErrorItem, TControl* Control, int32_t ExtraValue) override;
    // The open tree window's list expands to the expand level.
    void ExpandWindowTree();
    void FocusWindowList() override;
    void ShowWindowItem(const std::string& Symbol) override;
    void ShowWindowItem(const std::string& Symbol, const std::function<bool(const TCatItem*)>& ItemClass) override;

private:
    int32_t FExpandLevel = 0;
};

// The nodes of a catalog tree list: its catalog's items through the tree's filters.
class TJwCatTreeListData : public TJwCustomTreeListData {
public:
    explicit TJwCatTreeListData(TComponent* AOwner);
    TCustomCat* GetCat() const { return FCat; }
    void SetCat(TCustomCat* Value);
    // The catalog's caption, else the inherited one.
    std::string GetCaption() const override;
    void FillNodes(TJwCustomcxTreeList* TreeList) override;
    // One column per field; the symbol column stands alone in a band fixed at the left, in
    // the symbol column's style, the others in a band of their own, sortable as the catalog
    // allows.
    void BuildColumns(TJwCustomcxTreeList* TreeList) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomCat* FCat = nullptr;
};

class TCustomCatTreeList : public TJwCustomcxTreeList, public ICatIncSearchList {
public:
    explicit TCustomCatTreeList(TComponent* AOwner);
    ~TCustomCatTreeList() override;

    TCustomCat* GetCat() const { return FCat; }
    void SetCat(TCustomCat* Value);
    // Copied; nullptr or an empty set: every type. Refills.
    void SetTypesFilter(const TIntSet* Value);
    // Only stores the set.
    void SetTypesSetNoRefresh(const TIntSet* Value);
    void SetProducerFilter(const std::string& Text);
    // Display symbols; when not empty only these items show. Refills.
    void SetSymbolsFilter(const std::vector<std::string>& Symbols);
    // Displayed producers and the flag masks of the masked build.
    std::vector<std::string> ProducersFilter;
    uint32_t RequiredFlags = 0;
    uint32_t ExcludedFlags = 0;

    virtual void Refill();
    void ExpandToLevel();
    // Puts the catalog's items into the tree's order (edit modes only); items not shown follow.
    void StoreTreeOrder(bool ClearNodeLinks);
    // The item of the focused node, or of its nearest ancestor that holds one.
    TCatItem* GetFocusedItem() const;
    int FindNodeBySymbol(const std::string& Symbol) const;
    int FindNodeByItem(const TCatItem* Item) const;
    // The row of the item with that number; -1 when none.
    int FindNodeByObjectNumber(int32_t Number) const;
    // Whether an item passes the tree's filters (the builds ask it).
    bool ItemPasses(TCatItem* Item) const;
    // The items left out as not visible by the last build (not owned).
    const std::vector<TCatItem*>& NotVisibleItems() const { return FNotVisible; }
    void AddNotVisible(TCatItem* Item) { FNotVisible.push_back(Item); }
    TCatDlgTreeList* TreeDialog() const;

    bool GetNextSearchText(int32_t Index, int32_t& NextIndex, std::string& Text, TObject*& Entry) override;

    TChangeCatItemEvent OnChangeItem;
    TNotifyEvent OnListUpdateEnd;
    TNotifyEvent OnChange;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DrawCell(TCanvas& Canvas, TcxTreeListCellDraw& Cell) override;

private:
    TCustomCat* FCat = nullptr;
    std::unique_ptr<TJwCatTreeListData> FData;
    std::unique_ptr<TIntSet> FTypesFilter;
    std::string FProducerFilter;
    TCatProducerFilterMode FProducerMode = pfmAll;
    std::vector<std::string> FSymbols;
    std::vector<TCatItem*> FNotVisible;
};

class TCatTreeList : public TCustomCatTreeList {
public:
    using TCustomCatTreeList::TCustomCatTreeList;
};

// The row colour of a catalog tree's item: recommended, removed, on order, no display symbol,
// hidden (first match wins); clNoColor for none.
int32_t CatTreeRowColor(TCatItem* Item);

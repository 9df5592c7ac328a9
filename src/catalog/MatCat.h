#pragma once
// The material catalog: its items stand for items of a source catalog. A material item is found
// by its symbol (and second text), or made from the source item of that symbol.
#include <functional>
#include <string>

#include "catalog/CatExtraItems.h"
#include "datafw/CustomCat.h"

class TLinesItem;

// The item kind of the material catalogs.
class TMatCatItem : public TCustomMatCatItem {
public:
    using TCustomMatCatItem::TCustomMatCatItem;
};

class TMatCat : public TCat {
public:
    using TCat::TCat;
    // The catalog whose items the material items stand for (not owned).
    TCustomCat* SourceCat = nullptr;
    // The catalog of the item headers a second text names (not owned).
    TCustomCat* MatItemsHeaderMatCat = nullptr;
    // The type of a new item that has no source item.
    std::function<void(TObject* Sender, TLinesItem* InstItem, int32_t& Typ)> OnGetItemType;
    // Finds the item itself: clearing CreateNewMatCatItem makes CatItem the answer; leaving it
    // set makes a new item with CatItem (if any) as its source.
    std::function<void(const std::string& DisplaySymbol, TLinesItem* InstItem, TCatItem*& CatItem,
                       bool& CreateNewMatCatItem)>
        OnFindCatItem;

    // The material item of Symbol (and Second, when not blank): found, or made and added.
    TCatItem* FindOrCreateMatItem(const std::string& Symbol, const std::string& Second, TLinesItem* InstItem);
    // After loading: every item finds its source item again; those whose source item has type
    // 255 are freed.
    void BindLoadedItems();
};

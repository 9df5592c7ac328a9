#include "catalog/MatCat.h"

#include <memory>

#include "datafw/CatCollection.h"
#include "foundation/EmptyValues.h"
#include "foundation/Utils16.h"

TCatItem* TMatCat::FindOrCreateMatItem(const std::string& Symbol, const std::string& Second, TLinesItem* InstItem)
{
    TCatItem* source = nullptr;
    if (OnFindCatItem) {
        bool createNew = true;
        OnFindCatItem(Symbol, InstItem, source, createNew);
        if (!createNew) return source;
    } else {
        TCatItem* hit = IsBlankStr(Second) ? FindBySymbol(Symbol, true) : FindBySymbolAndPipeSymbol(Symbol, Second);
        if (hit) return hit;
    }
    if (!source && SourceCat) source = SourceCat->FindBySymbol(Symbol, true);
    if (!source && SourceCat && MatItemsHeaderMatCat && !IsBlankStr(Second))
        if (TCatItem* header = MatItemsHeaderMatCat->FindBySymbol(Second, true);
            header && header->GetProdSymbol() == Symbol)
            source = header;

    auto item = std::make_unique<TMatCatItem>();
    item->SetSymbol(source ? source->GetProdSymbol() : Symbol);
    item->SetPipeSymbol(Second);
    if (source) {
        item->SetCatSymbol(source->GetCatSymbol());
        item->SetDescription(source->GetD_Description());
        item->SetTyp(source->GetTyp());
        item->SetTypExt(source->GetTypExt());
    } else if (OnGetItemType) {
        int32_t typ = EmptyInt;
        OnGetItemType(this, InstItem, typ);
        item->SetTyp(typ);
    }
    TMatCatItem* made = item.release();
    AddItem(made, true);
    // A catalog that refuses the item (a duplicate) leaves it to us.
    if (GetCollection()->IndexOf(made) < 0) {
        delete made;
        return IsBlankStr(Second) ? FindBySymbol(Symbol, true) : FindBySymbolAndPipeSymbol(Symbol, Second);
    }
    return made;
}

void TMatCat::BindLoadedItems()
{
    TCatCollection& items = *GetCollection();
    for (int32_t i = items.Count() - 1; i >= 0; --i) {
        auto* item = dynamic_cast<TCustomMatCatItem*>(items.Get(i));
        if (!item) continue;
        // A linked item no longer holds the symbol it was found by.
        if (!item->GetMatItem()) item->SetCat(this);
        TCatItem* source = item->GetMatItem();
        if (source && source->GetTyp() == 255) {
            AtDelete(i);
            delete item;
        }
    }
}

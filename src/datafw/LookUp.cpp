#include "datafw/LookUp.h"

#include "platform/rtl/Exceptions.h"

TCustomLookUpItem::TCustomLookUpItem(std::string caption, int32_t id, std::string hint, std::string idStr)
    : Caption(std::move(caption)), Hint(std::move(hint)), FId(id), FIdStr(std::move(idStr))
{
}

TCustomLookUpItem* TCustomLookUp::GetItem(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[static_cast<size_t>(Index)].get();
}

TCustomLookUpItem* TCustomLookUp::FindItemById(int32_t Id) const
{
    for (const auto& item : FItems)
        if (item->GetId() == Id) return item.get();
    return nullptr;
}

TCustomLookUpItem& TCustomLookUp::Add(std::unique_ptr<TCustomLookUpItem> Item)
{
    FItems.push_back(std::move(Item));
    return *FItems.back();
}

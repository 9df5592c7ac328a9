#pragma once
// Look-up lists: items with a caption, a hint, an id and an id text.
// The least the foundation needs; the record framework completes them later.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/System.h"

class TCustomLookUpItem : public TObject {
public:
    TCustomLookUpItem(std::string caption, int32_t id, std::string hint = {}, std::string idStr = {});

    std::string Caption;
    std::string Hint;

    // The empty integer when the item has no id.
    int32_t GetId() const { return FId; }
    // Empty when the item has no id text.
    const std::string& GetIdStr() const { return FIdStr; }

private:
    int32_t FId;
    std::string FIdStr;
};

class TCustomLookUp : public TObject {
public:
    TCustomLookUp() = default;
    TCustomLookUp(const TCustomLookUp&) = delete;
    TCustomLookUp& operator=(const TCustomLookUp&) = delete;

    std::string Name;

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // Index from 0 to Count() - 1; raises EListError outside.
    TCustomLookUpItem* GetItem(int32_t Index) const;
    // The item whose id equals Id (the first, should two share it); nullptr when none.
    TCustomLookUpItem* FindItemById(int32_t Id) const;

    TCustomLookUpItem& Add(std::unique_ptr<TCustomLookUpItem> Item);

private:
    std::vector<std::unique_ptr<TCustomLookUpItem>> FItems;
};

#pragma once
// Registered item classes of the catalog tests and of the catalog fuzz target: the item kinds
// have no codes of their own, the product catalogs register theirs.
#include <string>
#include <vector>

#include "datafw/CatItemKinds.h"
#include "foundation/ObjStream.h"

class TCatTestItem : public TSDPCatItem {
public:
    using TSDPCatItem::TSDPCatItem;
    static int32_t GetRegistrationCode() { return 30001; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void GetCopy(TStreamableObject*& Target) const override
    {
        if (!Target) Target = new TCatTestItem;
        TSDPCatItem::GetCopy(Target);
    }
};

class TCatTestPicBloItem : public TSDPPicBloCatItem {
public:
    using TSDPPicBloCatItem::TSDPPicBloCatItem;
    static int32_t GetRegistrationCode() { return 30002; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
};

inline void RegisterCatTestItems()
{
    RegisterStreamClass<TCatTestItem>();
    RegisterStreamClass<TCatTestPicBloItem>();
}

// A user of catalog items that records the notices it hears.
class TCatTestUser : public TLinesItem {
public:
    std::vector<int32_t> Notices;
    void CatItemNotify(TLinesItem*, int32_t Code) override { Notices.push_back(Code); }
};

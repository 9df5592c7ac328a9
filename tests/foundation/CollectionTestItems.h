#pragma once
// Streamable items and a sorted collection keyed by an integer, for the collection tests.
#include <string>
#include <vector>

#include "foundation/ObjXmlStream.h"
#include "foundation/SortedColl.h"
#include "platform/rtl/SysUtils.h"

// A line item with an integer key and a symbol; counts its live instances so tests see leaks
// and double frees as wrong counts.
class TKeyItem : public TLinesItem {
public:
    static int32_t GetRegistrationCode() { return 0x7D01; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    static inline int Live = 0;

    explicit TKeyItem(int32_t key = 0, std::string sym = {}) : Key(key), Sym(std::move(sym)) { ++Live; }
    // The record starts with the symbol, the key by which indexed stores are read again.
    explicit TKeyItem(TObjectStream& s) : TLinesItem(s)
    {
        ReadOwnFields(s);
        ++Live;  // counted once fully read: a constructor that raises leaves no object
    }
    TKeyItem(TObjectStream& s, TLoad16 t) : TLinesItem(s, t)
    {
        Key = s.ReadSmallIntEx();
        ++Live;
    }
    TKeyItem(TObjectStream& s, TLoadVersioned t) : TLinesItem(s, t)
    {
        Sym = s.ReadStr();
        Key = s.ReadInteger();
        ++Live;
    }
    explicit TKeyItem(TObjectXMLStream& s) : TLinesItem(s)
    {
        Key = StrToInt(s.ReadString("Key"));
        Sym = s.ReadString("Sym");
        ++Live;
    }
    ~TKeyItem() override { --Live; }

    void LoadFields(TObjectStream& s) override
    {
        TLinesItem::LoadFields(s);
        ReadOwnFields(s);
    }

    // Versioned records resolve only for classes with offset 0.
    uint32_t GetVersionOffset() const override { return 0; }

    void Store(TObjectStream& s) override
    {
        TLinesItem::Store(s);
        s.WriteStr(Sym);
        s.WriteInteger(Key);
    }
    void Store16(TObjectStream& s) override
    {
        TLinesItem::Store16(s);
        s.WriteSmallIntEx(Key);
    }
    void StoreVersioned(TObjectStream& s) override { Store(s); }
    void StoreXML(TObjectXMLStream& s) override
    {
        TLinesItem::StoreXML(s);
        s.WriteInteger("Key", Key);
        s.WriteString("Sym", Sym);
    }
    bool IsEmpty() const override { return Key == 0; }
    std::string GetProdSymbol() override { return Sym; }
    void GetCopy(TStreamableObject*& Target) const override
    {
        if (!Target) Target = new TKeyItem;
        TLinesItem::GetCopy(Target);
        auto& t = static_cast<TKeyItem&>(*Target);
        t.Key = Key;
        t.Sym = Sym;
    }

    int32_t Key;
    std::string Sym;

private:
    void ReadOwnFields(TObjectStream& s)
    {
        Sym = s.ReadStr();
        Key = s.ReadInteger();
    }
};

// Sorted by the items' keys; sorts again once loaded, when its comparison is in place.
class TKeySorted : public TCustomSortedCollection {
public:
    static int32_t GetRegistrationCode() { return 0x7D02; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    explicit TKeySorted(int32_t capacity = 0) : TCustomSortedCollection(capacity) {}
    explicit TKeySorted(TObjectStream& s) : TCustomSortedCollection(s) { Loaded(); }
    TKeySorted(TObjectStream& s, TLoad16 t) : TCustomSortedCollection(s, t) { Loaded(); }
    TKeySorted(TObjectStream& s, TLoadVersioned t) : TCustomSortedCollection(s, t) { Loaded(); }
    explicit TKeySorted(TObjectXMLStream& s) : TCustomSortedCollection(s) { Loaded(); }

    int32_t Compare(const void* k1, const void* k2) override
    {
        const int32_t a = static_cast<const TKeyItem*>(k1)->Key, b = static_cast<const TKeyItem*>(k2)->Key;
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    void GetCopy(TStreamableObject*& Target) const override
    {
        CopySortedTo(Target, [this] { return new TKeySorted(Capacity()); });
    }

private:
    void Loaded()
    {
        Sort();
        Modified = 0;
    }
};

inline void RegisterCollectionTestClasses()
{
    RegisterStreamClass<TKeyItem>();
    RegisterStreamClass<TKeySorted>();
}

inline std::vector<int32_t> KeysOf(const TObjectCollection& c)
{
    std::vector<int32_t> keys;
    for (int32_t i = 0; i < c.Count(); ++i) {
        auto* item = dynamic_cast<TKeyItem*>(c.Get(i));
        keys.push_back(item ? item->Key : -999);
    }
    return keys;
}

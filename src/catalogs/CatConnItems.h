#pragma once
// Item kinds of the equipment catalogs: an item that lists the connection types of its
// connections, an item with a catalog symbol and a price, and the connection codes an
// equipment data object keeps. Their own fields are in the 32-bit records only.
#include <cstdint>
#include <string>
#include <vector>

#include "datafw/CatItemKinds.h"
#include "foundation/EmptyValues.h"

class TObjectStream;

// A list of up to 255 entries numbered from 1; a stored count of 255 means 255 entries.
template <class T>
class TConnEntries {
public:
    explicit TConnEntries(T Empty) : FEmpty(Empty) {}
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // The entry, or the empty value for a number outside the list.
    T Get(int32_t Index) const;
    // Grows the list to the number first; a number outside 1..255 raises EListError.
    void Set(int32_t Index, T Value);
    // Keeps the entries below the count; new ones are empty. Outside 0..255 raises EListError.
    void Resize(int32_t Count);
    void Read(TObjectStream& S);
    void Write(TObjectStream& S) const;
    bool operator==(const TConnEntries&) const = default;

private:
    std::vector<T> FItems;
    T FEmpty;
};

class TConnTypesSDPPicBloCatItem : public TSDPPicBloCatItem {
public:
    TConnTypesSDPPicBloCatItem() = default;
    explicit TConnTypesSDPPicBloCatItem(TObjectStream& S);
    TConnTypesSDPPicBloCatItem(TObjectStream& S, TLoad16 t) : TSDPPicBloCatItem(S, t) {}
    TConnTypesSDPPicBloCatItem(TObjectStream& S, TLoadVersioned t) : TSDPPicBloCatItem(S, t) {}
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    int32_t GetConnCount() const { return FConnTypes.Count(); }
    // The empty integer for the empty type 255 or a number above the count.
    int32_t GetConnType(int32_t Index) const;
    // A type outside 0..254 (or empty) is stored as 255.
    void SetConnType(int32_t Index, int32_t Value);
    void Resize(int32_t Count) { FConnTypes.Resize(Count); }

private:
    TConnEntries<uint8_t> FConnTypes{255};
};

class TSDPPicBloCatSymbolCatItem : public TSDPPicBloCatItem {
public:
    TSDPPicBloCatSymbolCatItem() = default;
    explicit TSDPPicBloCatSymbolCatItem(TObjectStream& S);
    TSDPPicBloCatSymbolCatItem(TObjectStream& S, TLoad16 t) : TSDPPicBloCatItem(S, t) {}
    TSDPPicBloCatSymbolCatItem(TObjectStream& S, TLoadVersioned t) : TSDPPicBloCatItem(S, t) {}
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    std::string GetCatSymbol() override { return FCatSymbol; }
    // Trimmed.
    void SetCatSymbol(const std::string& Value) override;
    double GetItemPrice() override { return FItemPrice; }
    void SetItemPrice(double Value) override { FItemPrice = Value; }
    // The catalog number text is the catalog symbol.
    void GetCatNumber(int32_t Index, std::string& Text) override { Text = FCatSymbol; }
    // The item is its one member or size.
    int32_t GetSubItemCount() override { return 1; }
    TCatItem* GetSubItem(int32_t) override { return this; }

private:
    std::string FCatSymbol;
    double FItemPrice = EmptyReal;
};

// The connection codes of an equipment data object: type in the high word, size in the low word.
class TConnDataItemCommon : public TDatOrResObject {
public:
    TConnDataItemCommon() = default;
    explicit TConnDataItemCommon(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    // Every entry has an empty type and DN index.
    bool IsEmpty() const override;

    int32_t GetConnCount() const { return FCodes.Count(); }
    int32_t GetCode(int32_t Index) const { return FCodes.Get(Index); }
    void SetCode(int32_t Index, int32_t Code) { FCodes.Set(Index, Code); }
    void SetCodeText(int32_t Index, const std::string& Text);
    void Resize(int32_t Count) { FCodes.Resize(Count); }
    // The low or the high word; the empty integer for 0xFFFF or an empty entry.
    int32_t GetSize(int32_t Index) const;
    int32_t GetType(int32_t Index) const;
    int32_t GetDnIndex(int32_t Index) const;
    // Replace one half (empty or negative: 0xFFFF), keeping the other; the list grows.
    void SetSize(int32_t Index, int32_t Value);
    void SetType(int32_t Index, int32_t Value);
    // The pipe item that interprets the codes; none in this class.
    virtual TCatItem* GetPipeItem() const { return nullptr; }

private:
    // The code of an entry as it is kept (0xFFFF in both halves for an empty entry).
    uint32_t Halves(int32_t Index) const;
    TConnEntries<int32_t> FCodes{static_cast<int32_t>(0x80000001u)};
};

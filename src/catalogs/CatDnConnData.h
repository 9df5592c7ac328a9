#pragma once
// Equipment between a heat source and the installation: items with one boiler-side and one
// installation-side connection, and items made in several sizes whose size rows carry their own
// connections, Kv values and catalog numbers. Connections are connection codes read and written
// without a pipe series.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogs/CatConnItems.h"

class TBitmap;

// The two sides of an equipment item, numbered as the connection entries.
enum : int32_t { csBoilerSide = 1, csInstallationSide = 2 };

// The size word of a code; the empty integer for an empty code or a type without a size.
int32_t ConnCodeDn(int32_t Code);
// The size index of a code without a pipe; the empty integer for an empty code or no index.
int32_t ConnCodeDnIndex(int32_t Code);
// A typed connection text that starts with a digit gets the type's name in front.
std::string ConnTextWithType(int32_t Type, const std::string& Text);

class TCatDnConnDataItemCommon : public TSDPPicBloCatSymbolCatItem {
public:
    TCatDnConnDataItemCommon() = default;
    explicit TCatDnConnDataItemCommon(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    // Side: csBoilerSide or csInstallationSide.
    int32_t GetConnCode(int32_t Side) const;
    void SetConnCode(int32_t Side, int32_t Code);
    // Formatted with sizes; written through the parser.
    std::string GetConnText(int32_t Side) const;
    void SetConnText(int32_t Side, const std::string& Text);
    // A typed text, completed with the side's type, as the parser takes it.
    bool CheckConnText(int32_t Side, const std::string& Text, bool ShowMessages) const;
    int32_t GetConnType(int32_t Side) const;
    int32_t GetDn(int32_t Side) const { return ConnCodeDn(GetConnCode(Side)); }
    int32_t GetDnIndex(int32_t Side) const { return ConnCodeDnIndex(GetConnCode(Side)); }
    TBitmap* GetConnTypeGlyph(int32_t Side) const;

    std::string GetBoilerSideConnText() const { return GetConnText(csBoilerSide); }
    void SetBoilerSideConnText(const std::string& Text) { SetConnText(csBoilerSide, Text); }
    int32_t GetBoilerSideConnType() const { return GetConnType(csBoilerSide); }
    int32_t GetBoilerSideDn() const { return GetDn(csBoilerSide); }
    int32_t GetBoilerSideDnIndex() const { return GetDnIndex(csBoilerSide); }
    std::string GetInstallationSideConnText() const { return GetConnText(csInstallationSide); }
    void SetInstallationSideConnText(const std::string& Text) { SetConnText(csInstallationSide, Text); }
    int32_t GetInstallationSideConnType() const { return GetConnType(csInstallationSide); }
    int32_t GetInstallationSideDn() const { return GetDn(csInstallationSide); }
    int32_t GetInstallationSideDnIndex() const { return GetDnIndex(csInstallationSide); }

private:
    int32_t FBoilerSideCode = EmptyInt;
    int32_t FInstallationSideCode = EmptyInt;
};

class TItemSize2DnConnDataCommon;
using TItemSizeReader = std::unique_ptr<TItemSize2DnConnDataCommon> (*)(TObjectStream& S);

class TCatMultiSize2ConnItemCommon : public TConnTypesSDPPicBloCatItem {
public:
    TCatMultiSize2ConnItemCommon() = default;
    // The rows are read with the reader of the kind's row class.
    TCatMultiSize2ConnItemCommon(TObjectStream& S, TItemSizeReader ReadSize);
    ~TCatMultiSize2ConnItemCommon() override;
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    void Pack() override;

    // Types 1 and 2 of the item's type list.
    int32_t GetBoilerSideConnType() const { return GetConnType(csBoilerSide); }
    void SetBoilerSideConnType(int32_t Value) { SetConnType(csBoilerSide, Value); }
    int32_t GetInstallationSideConnType() const { return GetConnType(csInstallationSide); }
    void SetInstallationSideConnType(int32_t Value) { SetConnType(csInstallationSide, Value); }

    // --- size rows, in the order they were inserted
    int32_t GetItemSizesCount() const { return static_cast<int32_t>(FSizes.size()); }
    TItemSize2DnConnDataCommon* GetItemSize(int32_t Index) const;
    // A new row of the kind's class inserted at Index (appended at or past the end).
    TItemSize2DnConnDataCommon* InsertItemSize(int32_t Index);
    void InsertItemSize(int32_t Index, std::unique_ptr<TItemSize2DnConnDataCommon> Row);
    void DeleteItemSize(int32_t Index);
    // The first row whose size equals the text, case ignored; none when there is none.
    TItemSize2DnConnDataCommon* FindSize(const std::string& Text) const;
    // A new empty row of the kind's class.
    virtual std::unique_ptr<TItemSize2DnConnDataCommon> NewItemSize() const = 0;

private:
    std::vector<std::unique_ptr<TItemSize2DnConnDataCommon>> FSizes;
};

// One size of a multi-size item: entry 1 of its connections is the boiler side, entry 2 the
// installation side. A side without its own type takes the item's.
class TItemSize2DnConnDataCommon : public TConnDataItemCommon {
public:
    TItemSize2DnConnDataCommon() = default;
    explicit TItemSize2DnConnDataCommon(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    using TConnDataItemCommon::GetSize;
    // The size's name is its size text.
    std::string GetSize() override { return Size; }
    std::string GetCatSymbol() override { return CatSymbol; }
    void SetCatSymbol(const std::string& Value) override { CatSymbol = Value; }
    TCatMultiSize2ConnItemCommon* GetItem() const { return dynamic_cast<TCatMultiSize2ConnItemCommon*>(Owner); }

    // --- the sides (csBoilerSide, csInstallationSide)
    int32_t GetD_ConnType(int32_t Side) const { return GetType(Side); }
    // An empty or negative value clears that half; 0x10000 or more raises ERangeError.
    void SetD_ConnType(int32_t Side, int32_t Value);
    // The row's own type, else the item's.
    int32_t GetEffConnType(int32_t Side) const;
    int32_t GetD_Dn(int32_t Side) const { return GetSize(Side); }
    void SetD_Dn(int32_t Side, int32_t Value);
    // The row's own code formatted.
    std::string GetD_ConnText(int32_t Side) const;
    // A text starting with a digit takes the side's effective type name in front.
    void SetD_ConnText(int32_t Side, const std::string& Text);
    // The row's code, its missing type taken from the item.
    int32_t GetEffConnCode(int32_t Side) const;
    std::string GetConnText(int32_t Side) const;
    // The check of a typed text for the side, completed as SetD_ConnText completes it.
    bool CheckConnText(int32_t Side, const std::string& Text, bool ShowMessages) const;
    TBitmap* GetConnTypeGlyph(int32_t Side) const;

    std::string Size;
    double KvBoiler = EmptyReal;        // m3/h
    double KvInstallation = EmptyReal;  // m3/h
    std::string CatSymbol;
};

#pragma once
// Series: an item that groups members naming items of other catalogs by symbol.
#include <memory>
#include <string>

#include "datafw/CatItemKinds.h"

class TCatSeriesItem;
class TObjectCollection;

// A member of a series: a symbol, the item it names and its series (not owned).
class TSeriesItem : public TSymbolAnd_CatItem {
public:
    explicit TSeriesItem(TCatSeriesItem* AOwner = nullptr) : Series(AOwner) {}
    explicit TSeriesItem(TObjectStream& S) : TSymbolAnd_CatItem(S) {}
    TSeriesItem(TObjectStream& S, TLoad16 t) : TSymbolAnd_CatItem(S, t) {}
    static int32_t GetRegistrationCode() { return 304; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void GetCopy(TStreamableObject*& Target) const override;
    // Trimmed; the item is looked up at once in the series' catalog (none without one).
    void SetSymbol(const std::string& Value) override;
    // "%P" and the symbol in a column of 6 characters and a blank, for printed listings.
    std::string GetLineText(int32_t Line, int32_t Column) override;
    TCatSeriesItem* Series = nullptr;
};

class TCatSeriesItem : public TSDPPicBloCatItem {
public:
    TCatSeriesItem();
    // The members are bounded by the stream: a count past its end raises.
    explicit TCatSeriesItem(TObjectStream& S);
    TCatSeriesItem(TObjectStream& S, TLoad16 t);
    TCatSeriesItem(TObjectStream& S, TLoadVersioned t);
    ~TCatSeriesItem() override;
    static int32_t GetRegistrationCode() { return 396; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    // A series has no 16-bit record: the error is shown and nothing is written.
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    bool GetIsSeries() override { return true; }
    int32_t GetSubItemCount() override;
    TCatItem* GetSubItem(int32_t Index) override;
    TSeriesItem* GetMember(int32_t Index) const;
    // At the index, or appended at or past the end; the series owns the member.
    void InsertMember(int32_t Index, TSeriesItem* Member);
    void DeleteMember(int32_t Index);
    // Drops the empty members, clears the type and resolves the members again.
    void Pack() override;
    // Resolves the members through the series' catalog, then Cat; members naming nothing go.
    void SetCat(TCustomCat* Cat) override;

private:
    std::unique_ptr<TObjectCollection> FMembers;
};

class TCustomCat;
// The item a member symbol names: looked up in the series' own catalog, then in Cat; an index
// entry of a published catalog is read in full and joins the own catalog, a replacer gives way
// to the item it names. Nil when nothing suits.
TCatItem* ResolveSeriesMember(TCustomCat* Own, TCustomCat* Cat, const std::string& Symbol);

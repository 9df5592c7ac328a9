#pragma once
// The replacer catalog: entries that rewrite what a user types into a record field.
#include <string>

#include "datafw/CatItemKinds.h"
#include "datafw/CustomCat.h"

// One entry: its symbol stands for NewSymbol. A whole-words entry replaces only a text that is
// the symbol alone; the others replace every occurrence, in any letter case.
class TReplacerItem : public TSDCatItem {
public:
    TReplacerItem() = default;
    explicit TReplacerItem(TObjectStream& S);
    TReplacerItem(TObjectStream& S, TLoad16 t);
    TReplacerItem(TObjectStream& S, TLoadVersioned t) : TSDCatItem(S, t) {}
    static int32_t GetRegistrationCode() { return 378; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    // An entry with a new symbol is not empty even without a symbol.
    bool IsEmpty() const override;
    std::string GetNewSymbol() override { return NewSymbol; }
    // Blanks count in what an entry replaces: the symbol is kept as given.
    void SetProdSymbol(const std::string& Value) override { FSymbol = Value; }

    std::string NewSymbol;
};

class TReplacerCat : public TCustomCat {
public:
    // Entries stay in the order they were added.
    explicit TReplacerCat(TComponent* AOwner);
    TCustomCat* CreateEmpty(TComponent* AOwner, int32_t Capacity) const override;
    using TCustomCat::AddItem;
    // Appends an entry (the catalog owns it).
    TReplacerItem& AddItem(const std::string& Symbol, const std::string& NewSymbol, bool WholeWords = false);
};

// The text with the catalog's entries applied in one pass; every "|" then becomes a tab, and a
// text of several tab-separated parts gets one more pass per part. A blank text, or no
// catalog, leaves the text as it is.
void ReplaceByCat(TCustomCat* Cat, const std::string& Text, std::string& Result);

#pragma once
// The replacer catalog: entries that rewrite what a user types into a record field.
#include <memory>
#include <string>
#include <vector>

#include "catalog/CatItems.h"
#include "catalog/CustomCat.h"

// One entry: its symbol stands for NewSymbol. A whole-words entry replaces only a text that is
// the symbol alone; the others replace every occurrence, in any letter case.
class TReplacerItem : public TCatItem {
public:
    std::string Symbol;
    std::string NewSymbol;
    bool WholeWords = false;
    bool Disabled = false;
    std::string GetSymbol() const override { return Symbol; }
};

class TReplacerCat : public TCustomCat {
public:
    using TCustomCat::TCustomCat;
    // Appends an entry (the catalog owns it).
    TReplacerItem& AddItem(const std::string& Symbol, const std::string& NewSymbol, bool WholeWords = false);
    int GetCount() const { return static_cast<int>(FItems.size()); }
    TReplacerItem* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
    // The text with the catalog's entries applied in one pass; every "|" then becomes a tab, and
    // a text of several tab-separated parts gets one more pass per part. A blank text, or no
    // catalog, leaves the text as it is.
    static void ReplaceText(const TReplacerCat* Cat, const std::string& Text, std::string& Result);

private:
    std::vector<std::unique_ptr<TReplacerItem>> FItems;
};

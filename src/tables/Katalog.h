#pragma once
// The concrete older catalogs: a catalog read whole from its file, an indexed catalog that reads
// only an index entry per item (the full item is read from the file when asked for), and a short
// user-chosen list of items of one catalog (a pull-down list of favourites).
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Collections16.h"
#include "tables/Kat0.h"

class TDKMenItemsDlg16;
class TIntSet;

class TKatalog : public TKat0 {
public:
    using TKat0::TKat0;
    // Writes the items whose flags hold every bit of the mask (mask 0: every item). The file is
    // replaced only by a complete new one (the old one kept as its backup); a failure leaves it
    // and is shown captioned by message 50576. False when nothing was written.
    bool StoreFlagged(const std::string& fileName, FileSignatureTable16& table, uint32_t mask);
    std::unique_ptr<TKatItem> NewItem() override { return nullptr; }
};

class TIndKatalog : public TKatalog {
public:
    // Builds the index of the file; a blank name gives an empty catalog of capacity 20. A file
    // that cannot be read, or is cut short or damaged, gives an empty catalog with LoadFailed
    // set and, when reportErrors, the 50575 error box naming the file.
    TIndKatalog(const std::string& fileName, bool reportErrors, uint8_t itemType, TCompare16* tableData,
                FileSignatureTable16* table);
    // Makes this catalog the owner of every entry's file reads.
    void AttachItems();
    TIndKatItem* Entry(int32_t index) const { return static_cast<TIndKatItem*>(Item(index)); }

private:
    void BuildIndex(TObjectStream16& s);
};

class TPullDownKatalog : public TSortedCollection16 {
public:
    // An empty list; a given type set is used as it is and not owned.
    TPullDownKatalog(TKat0* catalog, TIntSet* typeSet, TDKMenItemsDlg16* dialog);
    // A list with an owned set of the 256 type bits.
    static std::unique_ptr<TPullDownKatalog> CreateIndexed(TKat0* catalog, const uint8_t bits[32],
                                                           TDKMenItemsDlg16* dialog);
    // Reads the stored symbols and keeps those the catalog knows (none without a catalog).
    static std::unique_ptr<TPullDownKatalog> LoadFrom(TObjectStream16& s, TDKMenItemsDlg16* dialog, TKat0* catalog);
    ~TPullDownKatalog() override;

    void Store(TObjectStream16& s) override;
    void Load(TObjectStream16& s) override;
    // The set of allowed types, made (owned and empty) when there is none.
    TIntSet& TypeSet();
    // Runs the dialog over the list; on OK the list becomes the dialog's chosen items.
    void EditItems();
    std::string SelectedSymbol() const;
    TKatItem* Item(int32_t index) const { return static_cast<TKatItem*>(At(index)); }
    int Compare(const void* key1, const void* key2) const override;

    TKat0* Catalog = nullptr;
    TKatItem* Selected = nullptr;
    // The chosen symbol as read, for a symbol the catalog no longer has (Selected nil).
    std::string SelectedText;
    TDKMenItemsDlg16* Dialog = nullptr;
    int32_t ShowAll = 0;

private:
    TIntSet* FTypeSet = nullptr;
    std::unique_ptr<TIntSet> FOwnedTypeSet;
};

// The variables pull-down's list, shared by the program; FreeSharedPullDownKatalog empties and
// frees it.
extern std::unique_ptr<TPullDownKatalog> SharedPullDownKatalog;
void FreeSharedPullDownKatalog();

#pragma once
// Catalog items beyond the product kinds: the hidden replacement record, the items of the documentation
// catalog and of document viewers with their entries, and the material item that stands for
// an item of a source catalog; and the recently-used catalog of items taken from an index.
#include <memory>
#include <string>

#include "catalog/CatDocItems.h"
#include "datafw/CatItemKinds.h"

class TCustomCat;
class TIndCat;
class TObjectCollection;

// A record telling that a product was replaced: the producer field names the new symbol.
// Always of type 255, hidden and predefined; its symbol starts with "~".
class TCatReplaceItem : public TSDPCatItem {
public:
    TCatReplaceItem();
    explicit TCatReplaceItem(TObjectStream& S);
    // The older record: the symbol (given its "~"), description, new symbol and a 16-bit
    // replace type.
    TCatReplaceItem(TObjectStream& S, TLoad16 t);
    TCatReplaceItem(TObjectStream& S, TLoadVersioned t);
    static int32_t GetRegistrationCode() { return 387; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    // Writes the replace type too, so that the record reads back as it was.
    void Store(TObjectStream& S) override;
    // The older record as it is read, its symbol without the "~" the older catalogs never had.
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    void SetTyp(int32_t) override {}
    bool GetPredefinied() override { return true; }
    std::string GetNewSymbol() override { return GetProducer(); }
    // A symbol not empty and without a leading "~" gets one.
    void SetProdSymbol(const std::string& Value) override;
    int32_t GetBackgroundColor() override;
    void ShowInfo(TComponent* Owner) override;
    int32_t ReplaceType;
};

// A document entry as catalogs store it; "<symbol>" names a documentation catalog item.
class TDocItem : public TDocItem0 {
public:
    using TDocItem0::TDocItem0;
    void GetCopy(TStreamableObject*& Target) const override;
    // The symbol between "<" and ">", empty when the caption names no item.
    std::string GetCatDocSymbol() const;
    // The documentation catalog's item the caption names; nil when it names none.
    TCatItem* GetCatDocItem() const;
};

// The documentation catalog that document entries refer to (not owned; nil while none is open).
// The documentation catalog's data module sets it.
TCustomCat* GetDocumentationCat();
void SetDocumentationCat(TCustomCat* Cat);

// An item of the documentation catalog, at its level of the documentation tree.
class TCatDocItem : public TSDPCatItem {
public:
    TCatDocItem() = default;
    explicit TCatDocItem(TObjectStream& S);
    TCatDocItem(TObjectStream& S, TLoad16 t) : TSDPCatItem(S, t) {}
    TCatDocItem(TObjectStream& S, TLoadVersioned t) : TSDPCatItem(S, t) {}
    static int32_t GetRegistrationCode() { return 355; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    uint16_t GetTreeLevel() override { return TreeLevel; }
    void SetTreeLevel(uint16_t Value) override { TreeLevel = Value; }
    uint16_t TreeLevel = 0;
};

// An item with its own document entries.
class TCatDocViewerItem : public TSDPCatItem {
public:
    TCatDocViewerItem();
    // The entries are bounded by the stream: a count past its end raises.
    explicit TCatDocViewerItem(TObjectStream& S);
    TCatDocViewerItem(TObjectStream& S, TLoad16 t);
    TCatDocViewerItem(TObjectStream& S, TLoadVersioned t);
    ~TCatDocViewerItem() override;
    static int32_t GetRegistrationCode() { return 358; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    // Only the visible entries with a caption are written.
    void Store(TObjectStream& S) override;
    TObjectCollection* GetDocItems() override { return FDocItems.get(); }

private:
    std::unique_ptr<TObjectCollection> FDocItems;
};

// A material item: while it stands for an item of the source catalog, that item's symbols,
// description, producer, pipe symbol and block answer.
class TCustomMatCatItem : public TSDPCatItem {
public:
    TCustomMatCatItem() = default;
    // A "|" in the symbol (else in the second symbol) separates the pipe symbol.
    explicit TCustomMatCatItem(TObjectStream& S);
    TCustomMatCatItem(TObjectStream& S, TLoad16 t) : TSDPCatItem(S, t) {}
    TCustomMatCatItem(TObjectStream& S, TLoadVersioned t) : TSDPCatItem(S, t) {}
    ~TCustomMatCatItem() override;
    static int32_t GetRegistrationCode() { return 338; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    // The symbol line carries the display symbol after a tab when it differs and the pipe
    // symbol after "|".
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    TCatItem* GetMatItem() const { return FMatItem; }
    std::string GetProdSymbol() override;
    std::string_view ProdSymbolView(std::string& Scratch) override;
    std::string GetD_DisplaySymbol() override;
    std::string_view DisplaySymbolView(std::string& Scratch) override;
    std::string GetD_Description() override;
    std::string GetProducer() override;
    std::string GetPipeSymbol() override;
    void SetPipeSymbol(const std::string& Value) { FPipeSymbol = Value; }
    // The cleaned text, without comparing.
    void SetDescription(const std::string& Value) override;
    TCatItem* GetBlockItem() override;
    // Finds the item it stands for by symbol and pipe symbol (in the source catalog of a
    // material catalog, else in the catalog); never itself.
    void SetCat(TCustomCat* Cat) override;
    void CatItemNotify(TLinesItem* Item, int32_t Code) override;

private:
    void SetMatItem(TCatItem* Item);
    TCatItem* FMatItem = nullptr;  // not owned; this item is its user
    std::string FPipeSymbol;
};

// The catalog keeps up to Keep (by default 20; 0: every one) full items taken from the index
// catalog, the least recently used first: a held item moves to the end, a new one is read in full
// and appended. False (and no item) when neither holds the symbol.
bool FindOrTakeIndCatItem(const std::string& Symbol, TCustomCat* Cat, TIndCat* IndCat, TCatItem*& Item,
                          int32_t Keep = 20);

#pragma once
// The base classes of the older catalogs: their items, the symbol item and the catalog with
// its stream body (a header of three 16-bit numbers, then per item the position of its end and
// its record, so that a reader can skip an item it cannot read).
#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Lines16.h"

struct FileSignatureTable16;
class TBitmap;
class TCatItem;
class TKat0;

namespace v16 {
// A symbol alone, for the symbol columns of the older tables.
class TSymbol : public TLinesItem16 {
public:
    static constexpr uint16_t ClassCode = 304;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // "%P", the symbol in 6 characters and a blank; empty for a blank symbol.
    void GetText(int32_t line, int32_t column, std::string& text) override;

    std::string Text;
};
}  // namespace v16

// The flags bit that marks an item used by the project being written.
constexpr uint32_t KatItemUsedFlag = 0x200;
// The type code of a replacement entry.
constexpr uint16_t KatReplacementType = 255;

// A symbol of an item record. The current catalogs write their records of the older form with
// a symbol line: the symbol, a tab and a second symbol; the symbol is the part before the tab.
std::string ReadKatSymbol16(TObjectStream16& s);

class TKatItem : public TLinesItem16 {
public:
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The symbol, for the lines of the older tables.
    void GetText(int32_t line, int32_t column, std::string& text) override;

    virtual bool IsReplaceable() const { return true; }
    // False for a predefined item, which the user may neither edit nor delete.
    virtual bool IsEditable() const { return true; }
    virtual std::string GetSymbol() const { return {}; }
    virtual std::string GetDisplaySymbol() const { return GetSymbol(); }
    // GetSymbol's text without a copy: the item's own text where it keeps the symbol as one,
    // otherwise GetSymbol's answer put in spare. A class whose GetSymbol answers a kept text
    // overrides KeptSymbol beside it; one that builds its symbol leaves KeptSymbol alone.
    const std::string& SymbolText(std::string& spare) const
    {
        if (const std::string* kept = KeptSymbol()) {
            assert(*kept == GetSymbol());
            return *kept;
        }
        spare = GetSymbol();
        return spare;
    }
    // The text GetSymbol answers, where the item keeps it; nil where GetSymbol builds it.
    virtual const std::string* KeptSymbol() const { return nullptr; }
    virtual std::string GetDescription() { return {}; }
    virtual std::string GetProducer() const { return {}; }
    virtual std::string GetTypeName() const { return {}; }
    virtual uint16_t GetTypeCode() const { return TypeCode; }
    // The glyph the catalog lists draw beside the item; nil for none.
    virtual const TBitmap* GetBitmap() const { return nullptr; }
    virtual std::string GetDisplayDescription() { return GetDescription(); }
    virtual void SetSymbol(const std::string&) {}
    virtual void SetDescription(const std::string&) {}
    // Items without a producer field refuse (run-time error 211).
    virtual void SetProducer(const std::string& producer);
    virtual void AttachToCatalog(TKat0*) {}
    // Error box 53001 with the symbol; items with more to say override it.
    virtual void ShowInfo();
    // The producer's information from the producers catalog, or error box 53000 with the
    // producer text when it has no item there.
    virtual void ShowProducerInfo();
    // The producers catalog's item named by the producer; nil when there is none.
    TCatItem* ProducerItem() const;
    // The producer item's not-updated mark; false without an item.
    bool ProducerNotUpdated() const;

    // The stored type code of 1000 or more (not 65535) when there was one, else the type code.
    int32_t FullTypeCode() const;
    // Sets the type code as read from a record and derives the full type code.
    void SetStoredTypeCode(uint16_t stored);
    // Takes a marker character off the producer text read and answers the rest, at most
    // maxLength characters after it.
    std::string ApplyProducerMarker(const std::string& producer, size_t maxLength);

    uint32_t Flags = 0;
    int32_t FilePosition = -1;
    uint16_t TypeCode = 0;
    int32_t FullType = static_cast<int32_t>(0x80000001);
    bool Visible = true;
    bool Marker1 = false;
    bool Marker2 = false;
    bool Marker3 = false;
};

class TSKatItem : public TKatItem {
public:
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    std::string GetSymbol() const override { return FSymbol; }
    const std::string* KeptSymbol() const override { return &FSymbol; }
    // At most 40 characters, trimmed.
    void SetSymbol(const std::string& symbol) override;

protected:
    std::string FSymbol;
};

class TSOKatItem : public TSKatItem {
public:
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    std::string GetDescription() override { return FDescription; }
    void SetDescription(const std::string& description) override { FDescription = description; }

protected:
    std::string FDescription;
};

class TSOPKatItem : public TSOKatItem {
public:
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    std::string GetProducer() const override { return FProducer; }
    // At most 20 characters, trimmed.
    void SetProducer(const std::string& producer) override;

protected:
    std::string FProducer;
};

namespace v16 {

// Sends a search for its symbol on to the item named in its producer field.
class TCatReplaceItem : public TSOPKatItem {
public:
    static constexpr uint16_t ClassCode = 387;
    TCatReplaceItem() { Visible = false; }
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;

    uint16_t Value = 0;
};

}  // namespace v16

// An entry of an indexed catalog: the symbol and producer of a record in the catalog file,
// whose description and full item are read from the file when asked for.
class TIndKatItem : public TKatItem {
public:
    // Reads the entry from the catalog's stream, positioned at a record.
    TIndKatItem(TKat0* catalog, TObjectStream16& s);
    uint16_t GetRegistrationCode() const override { return 0; }
    std::string GetSymbol() const override { return FSymbol; }
    const std::string* KeptSymbol() const override { return &FSymbol; }
    std::string GetProducer() const override { return FProducer; }
    std::string GetTypeName() const override;
    const TBitmap* GetBitmap() const override;
    // Read from the catalog file, as long as it was stored.
    std::string GetDescription() override;
    void ShowInfo() override;
    // The full item of the record, read from the catalog file.
    std::unique_ptr<TStreamableObject16> ReadFullItem();
    void SetCatalog(TKat0* catalog) { FCatalog = catalog; }
    TKat0* GetCatalog() const { return FCatalog; }

private:
    TKat0* FCatalog;
    std::string FSymbol;
    std::string FProducer;
};

class TKat0 : public TLinesColl16 {
public:
    // An empty catalog; tableData orders its items (nil keeps the order of insertion).
    TKat0(int32_t capacity, uint8_t itemType, TCompare16* tableData);
    ~TKat0() override;

    // Reads the catalog file; a blank name gives an empty catalog of capacity 20. Bad items are
    // skipped; an unreadable file or header, or a file cut short (a record past its end), gives
    // an empty catalog with LoadFailed set and, when reportErrors, an error box captioned by
    // message 50575 that names the file.
    void LoadFromFile(const std::string& fileName, bool reportErrors, FileSignatureTable16* table);
    // Writes the catalog file under a temporary name that only a complete write moves over the
    // file (the old one kept as its backup). Read-only files are reported (2953) and not written.
    static bool SaveToFile(TKat0& catalog, const std::string& fileName, FileSignatureTable16& table);
    // The same for any writer of the file's body; errors are shown captioned by message 50576.
    static bool WriteFileSafely(const std::string& fileName, FileSignatureTable16& table,
                                const std::function<void(TObjectStream16&)>& write);

    // The body inside another file: an item that cannot be read stops the read and raises.
    void Load(TObjectStream16& s) override;
    // Reads the header and skips every item.
    void LoadSkipping(TObjectStream16& s);
    void Store(TObjectStream16& s) override;
    void StoreResults(TObjectStream16& s) override;
    // Only the items whose flags hold every bit of the mask.
    void StoreMarked(TObjectStream16& s, uint32_t mask);
    // As StoreMarked, with the count of the items written as the capacity.
    void StoreFlaggedBody(TObjectStream16& s, uint32_t mask);
    void ClearFlags(uint32_t mask);

    // The first item in list order whose symbol is the trimmed symbol (40 characters at most),
    // then the chained catalog's; a replacement entry is followed to the item it names. Nil for
    // none, for a chain ending in a replacement entry and for a chain that comes back on itself.
    TKatItem* FindBySymbol(const std::string& symbol);
    int32_t IndexOf(TObject* item) const override;
    // An index beyond this catalog's items continues in the chained catalog.
    TKatItem* ItemAt(int32_t index) const;
    TKatItem* Item(int32_t index) const { return static_cast<TKatItem*>(At(index)); }
    void Unchain();
    void ForEachAttach(TKat0* catalog);

    // Each concrete catalog makes its own item kind.
    virtual std::unique_ptr<TKatItem> NewItem();
    // Opens the catalog file for the on-demand reads of index entries.
    TObjectStream16& GetStream();
    void CloseStream();

    std::function<std::string(int32_t)> OnTypeName;
    // The glyph of an index entry's type (nil for none).
    std::function<const TBitmap*(int32_t)> OnTypeGlyph;
    std::string FileName;
    FileSignatureTable16* Signatures = nullptr;
    uint8_t ItemType = 0;
    TKat0* Chained = nullptr;
    bool Modified = false;
    // Set when the last LoadFromFile could not read the file (also a missing one).
    bool LoadFailed = false;

protected:
    // The next item of a catalog file or body; by default the object the stream holds.
    virtual std::unique_ptr<TStreamableObject16> ReadItem(TObjectStream16& s);

private:
    void ReadHeader(TObjectStream16& s, int32_t& count, int32_t& capacity);
    // Reads one item and files it. A damaged item is passed over when skipBad is set; a file
    // that cannot tell where the next item starts raises (the catalog's damaged-file error
    // when skipBad is set).
    bool ReadOneItem(TObjectStream16& s, bool skipBad);
    void StoreBody(TObjectStream16& s, uint32_t mask, bool results, bool countAsCapacity = false);
    TKatItem* FindOwn(const std::string& symbol) const;

    std::unique_ptr<TObjectStream16> FStream;
};

// Raises the error of a catalog file that is cut short or damaged: "the data in the file are
// damaged", which the readers show with the file's name.
[[noreturn]] void RaiseCatalogDamaged();

// The texts of a stored collection of symbol items, and such a collection written from texts.
std::vector<std::string> ReadSymbolTexts(TObjectStream16& s);
void WriteSymbolTexts(TObjectStream16& s, const std::vector<std::string>& texts);

void RegisterKat0Classes();

#pragma once
// The collection that holds a catalog's items and reads and writes the catalog file body in its
// 32-bit, 16-bit and versioned record forms; and the index collection with its light index
// items, which read the rest of their record from the file when asked.
//
// Body: item count, limit (the capacity when written) and delta (10), then per item the
// absolute file position after its entry and the item's object record. The 16-bit form keeps
// the three header values as 16-bit small integers.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "datafw/CatItems.h"
#include "foundation/SortedColl.h"

class TCustomCat;
class TFileVerInfo;
class TObjectStreamExt;

// Catalog file messages.
enum : uint32_t { msgCatLoading = 2704, msgCatLoadFailed = 2705, msgCatSaveFailed = 2706, msgFileReadOnly = 2953 };

// The catalogs' one order of symbols: the user's linguistic order, case and accents counting.
int32_t CompareCatSymbols(std::string_view A, std::string_view B);

class TCatCollection : public TCompareObjectSortedCollection {
public:
    explicit TCatCollection(int32_t ACapacity = 0);
    // A 32-bit form body read from the stream's position (a collection inside another record);
    // damaged entries are skipped.
    explicit TCatCollection(TObjectStream& S);
    ~TCatCollection() override;

    // The file the items were read from or last written to, and its accepted signatures.
    std::string FileName;
    TFileVerInfo* Signatures = nullptr;  // not owned
    // Keeps the file open after a read, for later reads of full index items.
    bool KeepStreamOpen = false;
    // The catalog that holds the collection (not owned): told when its current item goes.
    TCustomCat* Cat = nullptr;

    // Reads the file (32-bit or 16-bit form) into the emptied collection. A missing file, a
    // foreign signature, a short header, a file cut short or an entry that cannot be placed in
    // the file leave it empty with capacity 20 and ReadFailed set, reported with message 2705
    // when ShowMessages is set; answers whether the file was read whole.
    bool ReadFile(const std::string& AFileName, bool Form16, bool ShowMessages, TFileVerInfo* ASignatures);
    // The last ReadFile refused its file.
    bool ReadFailed = false;
    // Frees the items, then reads a body from the stream's position (damaged entries skipped).
    void ReadFrom(TObjectStream& S);
    // A 16-bit form body; a damaged entry raises to the caller.
    void ReadFrom16(TObjectStream& S);
    // A versioned body; a damaged entry raises to the caller.
    void ReadVersionedFrom(TObjectStream& S);

    // The bodies; the file header is the caller's. Store and Store16 clear the modified flag.
    // A 16-bit body of more than 32767 items is refused (EObjectStream, nothing written).
    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void StoreVersioned(TObjectStream& S) override;
    static void WriteEmpty16(TObjectStream& S);

    // The open file stream, opened again (read mode) when closed.
    TObjectStreamExt& GetStream();
    // Whether the open file has two bytes per character in its strings.
    bool WideStrings() const { return FWideStrings; }
    void CloseStream();

    TCatItem* Items(int32_t Index) const { return static_cast<TCatItem*>(Get(Index)); }
    // By the compare object when one is attached, else by the display symbols.
    int32_t Compare(const void* Key1, const void* Key2) override;
    void Notify(TObject* Item, uint8_t Action) override;
    // Each item's Prepare with the arguments, with progress; a stop request ends the pass.
    void PrepareItems(int32_t A, int32_t B, int32_t C, int32_t D);
    // The first item whose product symbol AnsiSameText finds equal to Symbol; nullptr when none.
    // With IndexSymbols set, through an index by symbol built on first use and built again once
    // items came, went or moved or a catalog item's symbol changed; else by walking the items.
    TCatItem* FindByProdSymbol(std::string_view Symbol);
    bool IndexSymbols = false;

protected:
    // The body's entries in the file's form; Skip: an entry that fails is passed over.
    enum class TBody { Form32, Form16, Versioned };
    void ReadBody(TObjectStream& S, TBody Form, bool Skip);
    // Count, limit and delta; answers the count, the capacity taken from the limit.
    int32_t ReadBodyHeader(TObjectStream& S, TBody Form);
    void ReadEntries(TObjectStream& S, TBody Form, int32_t Count, bool Skip);
    // One entry's item from the record at the stream's position.
    virtual TCatItem* ReadEntry(TObjectStream& S, TBody Form);
    // Whether a failing entry of the file reader is passed over (the index reader gives up).
    virtual bool SkipsDamagedEntries() const { return true; }

private:
    // Whole: the file read into memory at once, for reading it through.
    void OpenStream(uint8_t& HeaderFlag, bool Whole);
    void StoreEntries(TObjectStream& S, void (TObjectStream::*Put)(TStreamableObject&));
    std::unique_ptr<TObjectStreamExt> FStream;
    bool FWideStrings = false;
    // Each key's first position; valid while both stamps are those it was built with.
    std::unordered_map<std::string, int32_t> FSymbolIndex;
    uint64_t FItemsStamp = 0;
    uint64_t FIndexItemsStamp = ~uint64_t{0};
    uint64_t FIndexSymbolStamp = 0;
};

class TIndCatCollection : public TCatCollection {
public:
    using TCatCollection::TCatCollection;

protected:
    TCatItem* ReadEntry(TObjectStream& S, TBody Form) override;
    bool SkipsDamagedEntries() const override { return false; }
};

// The item of an index catalog: the record's header, symbol and producer; the rest stays in
// the file and is read when asked.
class TIndCatItem : public TCatItem {
public:
    // The light item of the record at the stream's position (its registration code).
    TIndCatItem(TObjectStream& S, bool Form16, bool WideStrings);

    std::string GetProdSymbol() override { return FSymbol.empty() ? GetSecondSymbol() : FSymbol; }
    std::string_view ProdSymbolView(std::string& Scratch) override
    {
        if (!FSymbol.empty()) return FSymbol;
        Scratch = GetSecondSymbol();
        return Scratch;
    }
    void SetProdSymbol(const std::string& Value) override;
    std::string GetProducer() override { return FProducer; }
    void SetProducer(const std::string& Value) override;
    // Read from the catalog file each time; empty without a catalog.
    std::string GetD_Description() override;
    // The record's own item, read in full from the catalog file; the caller owns it.
    std::unique_ptr<TCatItem> ReadFullItem();
    TCatItem* GetBlockItem() override;
    void ShowInfo(TComponent* Owner) override;
    // The registration code of the record's class (the older code in a 16-bit form file).
    int32_t GetClassCode() const { return FClassCode; }

private:
    int32_t FClassCode = 0;
    std::string FSymbol;
    std::string FProducer;
};

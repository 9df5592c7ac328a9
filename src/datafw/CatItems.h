#pragma once
// Catalog items: the base item of every product catalog with its type codes, flag word, date,
// record position and users, the header it writes into catalog files, and the small classes
// that name catalog items by symbol.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DatObjects.h"

class TComponent;
class TCustomCat;
class TObjectCollection;

// Flag word of a catalog item.
enum : uint32_t {
    cifVisible = 0x1,
    cifNeedOrder = 0x2,
    cifRemoved = 0x4,
    cifPredefinied = 0x8,
    cifDisabled = 0x10,
    cifDocHidden = 0x20,
    cifIn16BitCat2 = 0x40,
    cifWholeWords = 0x80,
    cifRecommended = 0x100,
    cifIsDefault = 0x200,
    cifSelected = 0x400,
    cifUFRadSuitable = 0x800,
    cifExisting = 0x1000,
    cifDataEnterSource = 0x0F000000,
    cifDontShowInDEzu = 0x40000000,
};

// Codes of the notices a catalog item sends its users.
enum : int32_t { cinGoing = 1, cinChanged = 2 };

// The catalog colours, set once at start-up (see InitCatalogColors).
enum TCatColor { ccOnOrder, ccRemoved, ccNotRecommended, ccEmptyEntry, ccHidden, ccReplacement, ccRecommended };
constexpr int32_t clNoColor = 0x1FFFFFFF;
extern int32_t CatalogColors[7];
void InitCatalogColors();

// Counts the changes of catalog items' product symbols: the symbol setters call
// CatSymbolChanged, and an index by symbol built before the count last moved is stale.
uint64_t CatSymbolStamp();
void CatSymbolChanged();

class TDatObjectWithCatItemsReferences : public TDatObject {
public:
    using TDatObject::TDatObject;
};

class TCatItem : public TDatObjectWithCatItemsReferences {
public:
    TCatItem();
    explicit TCatItem(TObjectStream& S);
    TCatItem(TObjectStream& S, TLoad16 t);
    TCatItem(TObjectStream& S, TLoadVersioned t);
    // Every user hears that the item goes before it is gone.
    ~TCatItem() override;
    TCatItem(const TCatItem&) = delete;
    TCatItem& operator=(const TCatItem&) = delete;

    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void StoreVersioned(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    // Versioned records carry the plain code, so that the versioned readers find the class.
    uint32_t GetVersionOffset() const override { return 0; }

    // The key this item gives the labels of its graphics; 0 here.
    virtual int32_t GetLabelKey() { return 0; }

    // --- flags, types and date
    uint32_t GetFlags() const { return FFlags; }
    void SetFlags(uint32_t Value) { FFlags = Value; }
    bool Flag(uint32_t Mask) const { return (FFlags & Mask) != 0; }
    void SetFlag(uint32_t Mask, bool On) { FFlags = On ? FFlags | Mask : FFlags & ~Mask; }
    // Bit 0, but never for an item of type 255.
    bool GetVisible() const { return Flag(cifVisible) && FTyp != 255; }
    void SetVisible(bool On) override { SetFlag(cifVisible, On); }
    bool GetFVisible() override { return GetVisible(); }
    void SetFVisible(bool On) override { SetFlag(cifVisible, On); }
    bool GetNeedOrder() override { return Flag(cifNeedOrder); }
    void SetNeedOrder(bool On) override { SetFlag(cifNeedOrder, On); }
    bool GetRemoved() override { return Flag(cifRemoved); }
    // Removed and recommended exclude each other.
    void SetRemoved(bool On);
    bool GetRecommended() override { return Flag(cifRecommended); }
    void SetRecommended(bool On) override;
    bool GetPredefinied() override { return Flag(cifPredefinied); }
    void SetPredefinied(bool On) override { SetFlag(cifPredefinied, On); }
    bool GetDisabled() override { return Flag(cifDisabled); }
    void SetDisabled(bool On) override { SetFlag(cifDisabled, On); }
    bool GetDocVisible() const { return !Flag(cifDocHidden); }
    void SetDocVisible(bool On) { SetFlag(cifDocHidden, !On); }
    bool GetIn16BitCat2() const { return Flag(cifIn16BitCat2); }
    void SetIn16BitCat2(bool On) { SetFlag(cifIn16BitCat2, On); }
    bool GetWholeWords() const { return Flag(cifWholeWords); }
    void SetWholeWords(bool On) { SetFlag(cifWholeWords, On); }
    bool GetIsDefault() override { return Flag(cifIsDefault); }
    void SetIsDefault(bool On) override { SetFlag(cifIsDefault, On); }
    bool GetSelected() override { return Flag(cifSelected); }
    void SetSelected(bool On) override { SetFlag(cifSelected, On); }
    bool GetUFRadSuitable() override { return Flag(cifUFRadSuitable); }
    void SetUFRadSuitable(bool On) override { SetFlag(cifUFRadSuitable, On); }
    bool GetExisting() const { return Flag(cifExisting); }
    void SetExisting(bool On) { SetFlag(cifExisting, On); }
    bool GetDontShowInDEzu() override { return Flag(cifDontShowInDEzu); }
    void SetDontShowInDEzu(bool On) override { SetFlag(cifDontShowInDEzu, On); }
    bool GetShowInDEzu() override { return !Flag(cifDontShowInDEzu); }
    void SetShowInDEzu(bool On) override { SetFlag(cifDontShowInDEzu, !On); }
    // Bits 24-27; a value outside 0..15 raises "Index out of range".
    int32_t GetDataEnterSource() override { return static_cast<int32_t>((FFlags & cifDataEnterSource) >> 24); }
    void SetDataEnterSource(int32_t Value) override;
    // 1 for an existing item; writing 0 or 1 sets Existing, more raises "Out for range".
    int32_t GetState() override { return GetExisting() ? 1 : 0; }
    void SetState(int32_t Value) override;

    // The type word; 0xFFFF reads as the empty integer; a value outside 0..65534 stores 0xFFFF.
    int32_t GetTyp() override;
    void SetTyp(int32_t Value) override;
    // The extended type when set, else Typ. Writing: see the source.
    int32_t GetTypExt() override;
    void SetTypExt(int32_t Value) override;
    int32_t GetD_TypExt() const { return FTypExt; }
    void SetD_TypExt(int32_t Value);
    // The index of the item's type in the catalog's type look-up.
    int32_t GetTypeIndex() { return GetTypExt(); }
    double LastUpdateDate = 0;
    std::string GetLastUpdateDateStr() const;
    void SetLastUpdateDateStr(const std::string& Text);
    // Stream position of the item's record (its registration code); -1 when not read from one.
    int32_t GetRecordPos() const { return FRecordPos; }

    // --- symbols and texts
    std::string GetProdSymbol() override { return {}; }
    // Symbol is the product symbol; the base has none and ignores writes.
    virtual std::string GetSymbol() { return GetProdSymbol(); }
    void SetSymbol(const std::string& Value) override { SetProdSymbol(Value); }
    virtual void SetProdSymbol(const std::string& Value) {}
    // The second symbol, or the product symbol when that is empty.
    std::string GetD_DisplaySymbol() override;
    // The same text as GetDisplaySymbol: a kind that overrides GetD_DisplaySymbol overrides
    // this too.
    std::string_view DisplaySymbolView(std::string& Scratch) override;
    void SetD_DisplaySymbol(const std::string& Value) override;
    virtual std::string GetSecondSymbol() { return FSecondSymbol; }
    virtual void SetSecondSymbol(const std::string& Value)
    {
        FSecondSymbol = Value;
        CatSymbolChanged();
    }
    virtual std::string GetD_Description() { return {}; }
    virtual void SetDescription(const std::string&) {}
    virtual std::string GetD_AddDescription() { return {}; }
    virtual void SetD_AddDescription(const std::string&) {}
    virtual std::string GetDescription() { return GetD_Description(); }
    virtual std::string GetAddDescription() { return GetD_AddDescription(); }
    virtual std::string GetListDescription() { return GetDescription(); }
    virtual std::string GetProducer() { return {}; }
    virtual void SetProducer(const std::string&) {}
    // The producer's display symbol from the producers catalog, else the producer text.
    virtual std::string GetDisplayProducer();
    void SetDisplayProducer(const std::string& Value);
    // The producers catalog's item named by the producer; nullptr when none.
    TCatItem* GetProducerCatItem();
    // The producers catalog shows the producer named by the display producer; message 1934
    // when it cannot.
    virtual void ShowProducerInfo(TComponent* Form);
    virtual std::string GetPictureSymbol() { return {}; }
    virtual void SetPictureSymbol(const std::string&) {}
    virtual std::string GetBlockForDiagramSymbol() { return {}; }
    virtual void SetBlockForDiagramSymbol(const std::string&) {}
    virtual std::string GetBlockForPlanSymbol() { return {}; }
    virtual void SetBlockForPlanSymbol(const std::string&) {}
    virtual std::string GetPipeSymbol() { return {}; }
    std::string GetTranslationCatSymbol() { return GetProdSymbol(); }
    std::string GetTranslationHandle();
    // The caption: the description, or the display symbol when that is empty.
    std::string GetCaption() override;
    // Whether the item's producer no longer updates its data.
    bool GetNotUpdated() override;
    std::string GetUniqueSymbol() override;
    // "NUM KAT 0" .. "NUM KAT 2" for the indexes 0..2; other indexes leave Text alone.
    virtual void GetCatNumber(int32_t Index, std::string& Text);
    // The background colour of lists and trees; clNoColor when none.
    virtual int32_t GetBackgroundColor();

    // --- catalog, tree and operations
    TCustomCat* GetCat() const { return FCat; }
    virtual void SetCat(TCustomCat* Cat) { FCat = Cat; }
    virtual void AfterAddToCat(TCustomCat* Cat) {}
    TObject* GetTreeNode() override { return FTreeNode; }
    void SetTreeNode(TObject* Node) override { FTreeNode = Node; }
    // Neighbours in the order of the item's tree when a tree shows it, else in the catalog's
    // order: the nearest earlier item of a lower level, the nearest earlier and later items of
    // the same level, and the items right before and after. nullptr when there is none.
    TLinesItem* GetParentItem() override;
    TLinesItem* GetPrevSibling() override;
    TLinesItem* GetNextSibling() override;
    TLinesItem* GetPrevItem() override;
    TLinesItem* GetNextItem() override;
    virtual bool CanEdit() { return !GetPredefinied(); }
    virtual int32_t GetSubItemCount() { return 0; }
    virtual TCatItem* GetSubItem(int32_t) { return nullptr; }
    virtual TCatItem* GetSizeItem(int32_t, int32_t) { return this; }
    // The block item that draws the item: itself when it is one, else the pictures catalog's
    // block item named by the picture symbol; nullptr when none.
    TCatItem* GetBlockItem() override;
    // The block item of the blocks catalog named by the diagram (plan) block symbol with Suffix
    // appended; nullptr without a blocks catalog, without a symbol or when it is no block item.
    virtual TCatItem* GetDiagramBlockItem(const std::string& Suffix = {});
    virtual TCatItem* GetPlanBlockItem(const std::string& Suffix = {});
    // The glyph of the item's type in the catalog's type look-up, else the system module's
    // default item picture.
    TObject* GetBitmap() override;
    // The block item that draws the item; nullptr when none.
    TObject* GetSecondBitmap() override;
    // Opens the item's information window (the catalog's item form, modally).
    virtual void ShowInfo(TComponent* Owner);
    // The item's document entries as the catalog's OnGetDocItems gives them; nil without.
    virtual TObjectCollection* GetDocItems();
    virtual bool GetIsSeries() { return false; }
    // The symbol a replacement entry (type 255) names; empty for other items.
    virtual std::string GetNewSymbol() { return {}; }
    // An item of the catalog was renamed from Old to New (block items tell their pictures).
    virtual void RenameSymbol(const std::string& Old, const std::string& New) {}
    // Options bit 0: case counts; bit 1: whole words; bit 2: blanks ignored (the text comes
    // upper-cased without bit 0). Fields bit 0: product symbol; bit 1: description; bit 2:
    // producer.
    bool MatchesText(const std::string& Text, uint32_t Options, uint64_t Data) override;
    virtual void ApplyToSubItems(int32_t) {}

    // --- users
    virtual int32_t GetUsageCount() { return FUsageCount; }
    virtual void IncUsage() { ++FUsageCount; }
    virtual void DecUsage()
    {
        if (FUsageCount > 0) --FUsageCount;
    }
    // A predefined item takes no users; a user counts once.
    void AddUser(TLinesItem* User);
    virtual void RemoveUser(TLinesItem* User);
    void ReleaseAllUsers();
    int32_t UserCount() const { return FUsers ? static_cast<int32_t>(FUsers->size()) : 0; }
    bool HasUser(const TLinesItem* User) const;
    void NotifyUsersChanged();

    // --- field writers and readers of the item kinds
    // Product symbol up to its first tab, a tab, and the rest after that tab.
    void WriteSymbolLine(TObjectStream& S);
    void WriteDisplaySymbolLine(TObjectStream& S);
    // Before the first tab to SetProdSymbol, after it to the second symbol.
    void ReadSymbolLine(TObjectStream& S);
    // The description, character 1 and the additional description (this one only when set).
    void WriteDescriptions(TObjectStream& S);
    void ReadDescriptions(TObjectStream& S, std::string& Description, std::string& AddDescription);
    void WriteProducer(TObjectStream& S);
    // The first line of a text, trimmed.
    static std::string CleanDescription(const std::string& Text);
    // The marks of the older records at the start of the producer: ">" hidden, "~" on order,
    // "-" removed, "^" recommended.
    void DecodeProducerMarks();

protected:
    // The header of the 32-bit and versioned records (type, flags, date) and of the 16-bit
    // records (type), the stored type split into Typ and TypExt.
    void ReadHeader(TObjectStream& S, bool Form16);
    int32_t FRecordPos = -1;
    int32_t FTypExt;
    // The stored type word split into Typ and TypExt, and made again from them.
    void SplitStoredType(uint16_t Stored);
    uint16_t StoredType();

private:

    std::unique_ptr<std::vector<TLinesItem*>> FUsers;  // sorted by address, members not owned
    std::string FSecondSymbol;
    int32_t FUsageCount = 0;
    uint32_t FFlags = cifVisible;
    TCustomCat* FCat = nullptr;
    TObject* FTreeNode = nullptr;
    uint16_t FTyp = 0xFFFF;
};

// Maps the old item type codes 10014 .. 15014 to 10117 .. 15117.
int32_t ConvertOldItemType(int32_t Code);
// A symbol longer than 20 characters loses its blanks, "-", "/" and "\" and is cut to 20.
std::string MakeShortSymbol(const std::string& Symbol);
// A stored symbol line (product symbol, a tab, second symbol) as a display symbol: the display
// symbol of the item the part before the tab names in Cat; else the part after the tab, or the
// whole text without a tab. An empty text or a lone tab gives an empty text.
std::string SymbolTextToDisplay(const std::string& Text, TCustomCat* Cat);
// 255 for the empty integer, else the code's remainder by 1000.
uint8_t TypFromExtType(int32_t Code);
// The part of a stored symbol text before its first tab.
std::string SymbolTextSymbol(const std::string& Text);

// A symbol text of its own (registration code 356).
class TSymbol : public TLinesItem {
public:
    TSymbol() = default;
    explicit TSymbol(const std::string& Value) { SetSymbol(Value); }
    explicit TSymbol(TObjectStream& S);
    TSymbol(TObjectStream& S, TLoad16 t);
    static int32_t GetRegistrationCode() { return 356; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override { Store(S); }
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    std::string GetProdSymbol() override { return FSymbol; }
    void SetSymbol(const std::string& Value) override;

protected:
    std::string FSymbol;
};

// A symbol and the catalog item it names (not owned).
class TSymbolAnd_CatItem : public TSymbol {
public:
    using TSymbol::TSymbol;
    TCatItem* GetCatItem() const { return FCatItem; }
    void SetCatItem(TCatItem* Item) { FCatItem = Item; }
    std::string GetDisplaySymbol() override;
    // A new symbol drops the reference; the same symbol keeps it.
    void SetSymbol(const std::string& Value) override;
    // With a reference, the item's symbol line stands for the symbol.
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

protected:
    TCatItem* FCatItem = nullptr;
};

// Whether the producer of that symbol is known and no longer updates its data.
bool CatProducerNotUpdated(const std::string& Producer);

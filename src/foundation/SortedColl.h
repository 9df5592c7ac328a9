#pragma once
// Collections kept in the order of a key that descendants compare, searched by bisection,
// optionally refusing an item whose key is already present.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/ObjCollection.h"

class TCompare;

class TCustomSortedCollection : public TNotifyObjectCollection {
public:
    // Duplicates on, sorting on.
    explicit TCustomSortedCollection(int32_t ACapacity = 0, const TStreamClass* AItemClass = nullptr);
    // The loading constructors read the items in stored order, then the two settings, and sort
    // the items under those settings. The comparison of a descendant is not in place while this
    // class is constructed: a descendant whose order matters calls Sort at the end of its own
    // loading constructor.
    explicit TCustomSortedCollection(TObjectStream& S);
    TCustomSortedCollection(TObjectStream& S, TLoad16 t);
    TCustomSortedCollection(TObjectStream& S, TLoadVersioned t);
    explicit TCustomSortedCollection(TObjectXMLStream& S);

    uint8_t Duplicates = 1;
    uint8_t Unsorted = 0;

    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void StoreVersioned(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    // Answers the index used, or -1 when the key is present and duplicates are off: the item
    // then stays the caller's.
    int32_t Insert(TObject* Item) override;
    bool Search(const void* Key, int32_t& Index) override;

    virtual const void* KeyOf(TObject* Item) const { return Item; }
    // Insertion order of the items, placing each at the first of its equal keys; without
    // duplicates the later items of a group of equal keys are freed.
    virtual void Sort();
    virtual int32_t Compare(const void* Key1, const void* Key2) { return -1; }

    int32_t IndexOfKey(TObject* Item);
    int32_t LastIndexOfKey(TObject* Item);
    bool HasDuplicateKeys();
    TObject* FirstWithDuplicateKey();
    void SetDuplicates(bool On);
    void SetSorted(bool On);
    void Resort();

protected:
    // Whether the items stand in the order of Compare as it is now, so a search may skip to the
    // block of its key; otherwise it probes exactly as a bisection over the whole array would.
    virtual bool CompareFollowsOrder() const { return true; }
    // The target of GetCopy of a descendant: made by Create when none is given, marked unsorted
    // while the items are copied, then given this one's settings.
    void CopySortedTo(TStreamableObject*& Target, const std::function<TObjectCollection*()>& Create) const;
    void StoreXMLAttributes(TXmlNode& Element) const override;
    void ReadSettings(TObjectStream& S);
    // For a collection whose KeyOf answers the item itself and whose Compare answers as
    // Number of the two keys compare unsigned: the numbers are kept beside the items, so a
    // search reads no item.
    void OrderByNumber(TSlotArray::TKeyOf Number);

private:
    TSlotArray::TKeyOf FNumber = nullptr;
};

// Ordered by a compare component; without one every pair compares as -1.
class TCompareObjectSortedCollection : public TCustomSortedCollection {
public:
    using TCustomSortedCollection::TCustomSortedCollection;

    static int32_t GetRegistrationCode() { return 250; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    TCompare* CompareObject = nullptr;  // not owned

    int32_t Compare(const void* Key1, const void* Key2) override;
    void SetCompareObject(TCompare* Value);
    void GetCopy(TStreamableObject*& Target) const override;
};

using TItemCompareEvent = std::function<int32_t(const void* Item1, const void* Item2)>;

// Ordered by an event; without one every pair compares as -1.
class TCompareEventSortedCollection : public TCustomSortedCollection {
public:
    using TCustomSortedCollection::TCustomSortedCollection;

    static int32_t GetRegistrationCode() { return 251; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    TItemCompareEvent OnCompare;

    int32_t Compare(const void* Key1, const void* Key2) override;
    void GetCopy(TStreamableObject*& Target) const override;
};

// Line items ordered by their symbol text, or by their symbol hash.
class TCustomSortedBySymbolCollection : public TCustomSortedCollection {
public:
    TCustomSortedBySymbolCollection(int32_t ACapacity = 0, const TStreamClass* AItemClass = nullptr,
                                    bool AByNumber = false);
    explicit TCustomSortedBySymbolCollection(TObjectStream& S);
    TCustomSortedBySymbolCollection(TObjectStream& S, TLoad16 t);
    TCustomSortedBySymbolCollection(TObjectStream& S, TLoadVersioned t);
    explicit TCustomSortedBySymbolCollection(TObjectXMLStream& S);

    uint8_t ByNumber = 0;

    // By number the hashes decide; two items of equal hash are told apart by their symbol texts
    // when both have one (hashes over code page 1250 collide for texts it cannot show). By
    // symbol the texts compare in the user's order, case-sensitively.
    int32_t Compare(const void* Key1, const void* Key2) override;
    void GetCopy(TStreamableObject*& Target) const override;
    int32_t Insert(TObject* Item) override;
    void Sort() override;

    // The item of that symbol (upper-cased first); switches ByNumber off.
    TLinesItem* FindBySymbol(const std::string& Text);
    bool FindBySymbol(const std::string& Text, TLinesItem*& Item);
    // The first item of that hash; switches ByNumber on.
    TLinesItem* FindByNumber(uint32_t Number);
    bool FindByNumber(uint32_t Number, TLinesItem*& Item);
    // The item of that hash whose symbol is Text, so a colliding hash never finds another item.
    TLinesItem* FindByNumber(uint32_t Number, const std::string& Text);

    // Reads an indexed store into the items already present: each record whose key is held by
    // an item of the record's class is read again into that item; the others are skipped.
    void ReloadItems(TObjectStream& S, bool AByNumber);

protected:
    bool CompareFollowsOrder() const override { return !FOrderMixed && ByNumber == FOrderByNumber; }

private:
    TLinesItem* FindKey(TSymbolLinesItem& Key);

    // The comparison the items were placed by; mixed once items were placed by both.
    uint8_t FOrderByNumber = 0;
    bool FOrderMixed = false;
};

// Ordered by object identity, a greater reference first.
class TSortPtrCollection : public TCustomSortedCollection {
public:
    using TCustomSortedCollection::TCustomSortedCollection;
    int32_t Compare(const void* Key1, const void* Key2) override;
    void GetCopy(TStreamableObject*& Target) const override;
};

// Unordered: every pair compares equal, so without duplicates it holds at most one item.
class TFileFormatsColl : public TCustomSortedCollection {
public:
    using TCustomSortedCollection::TCustomSortedCollection;
    int32_t Compare(const void* Key1, const void* Key2) override { return 0; }
    void GetCopy(TStreamableObject*& Target) const override;
};

// The class registry: stream records sorted by code as unsigned numbers, without duplicates,
// with a memo of the last look-up and a small cache of recently found records.
class TStreamRecordsColl : public TCustomSortedCollection {
public:
    // ownsItems: the registry frees its records; the cache only refers to them.
    TStreamRecordsColl(bool ownsItems, bool withCache);
    ~TStreamRecordsColl() override;

    int32_t LastCode = -2;
    TStreamRec* LastRec = nullptr;
    int32_t LastIndex = -1;
    std::unique_ptr<TStreamRecordsColl> Cache;

    TStreamRec* At(int32_t Index) const { return static_cast<TStreamRec*>(Get(Index)); }
    int32_t Compare(const void* Key1, const void* Key2) override;
    void FreeItem(TObject* Item) override;
    // Bisection by code; Index is where the code stands or would be inserted.
    bool Search(int32_t Code, int32_t& Index);
    using TCustomSortedCollection::Search;
    // Empties the collection, freeing the records only when it owns them.
    void Clear() override;

    bool Find(int32_t Code, TStreamRec*& Rec);
    bool FindByOldCode(int32_t OldCode, int32_t& Index) const;

private:
    bool FOwnsItems;
};

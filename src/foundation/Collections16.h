#pragma once
// Growable, streamable, owning lists of the older framework and their sorted form.
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/ObjStream16.h"

class TCollection16 : public TStreamableObject16 {
public:
    static constexpr uint16_t ClassCode = 150;
    // The most items the 16-bit count of the stream form can hold.
    static constexpr int32_t MaxStoredCount = 32767;

    TCollection16() = default;
    explicit TCollection16(int32_t capacity);
    // Frees every item through the base FreeItem: a descendant whose FreeItem differs
    // empties the collection in its own destructor.
    ~TCollection16() override;
    TCollection16(const TCollection16&) = delete;
    TCollection16& operator=(const TCollection16&) = delete;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    // Refuses (EListError) a collection of more items than MaxStoredCount.
    void Store(TObjectStream16& s) override;
    void StoreResults(TObjectStream16& s) override;

    // The item; an index out of range raises EListError.
    TObject* At(int32_t index) const
    {
        // The count is never negative: one unsigned comparison also turns away a negative index.
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(FCount)) [[unlikely]]
            IndexError(index);
        return FItems[static_cast<size_t>(index)];
    }
    // Takes ownership of the item; nil raises ECollectionError16 -1.
    void AtInsert(int32_t index, TObject* item);
    // Appends. Answers whether the collection holds the item afterwards; an item it
    // refuses stays the caller's.
    virtual bool Insert(TObject* item);
    void AtDelete(int32_t index);
    void AtFree(int32_t index);
    // Removes the item without freeing it; its former index, or -1.
    int32_t Delete(TObject* item);
    // Removes and frees the item, also when it is not in the collection.
    void Free(TObject* item);
    void DeleteAll();
    void FreeAll();
    virtual int32_t IndexOf(TObject* item) const;

    void ForEach(const std::function<void(TObject*)>& action) const;
    TObject* FirstThat(const std::function<bool(TObject*)>& test) const;
    TObject* LastThat(const std::function<bool(TObject*)>& test) const;

    void SetCapacity(int32_t n);
    void SetCount(int32_t n);
    int32_t GetCount() const { return FCount; }
    int32_t GetCapacity() const { return static_cast<int32_t>(FItems.size()); }
    // Set by every change; cleared by a load.
    bool GetChangedFlag() const { return FChanged; }

    // Raises EListError with the message formatted with one integer.
    [[noreturn]] static void Error(const char* msg, int32_t value);
    // Raises EListError for an index out of range.
    [[noreturn, gnu::cold]] static void IndexError(int32_t index);

protected:
    virtual void Grow();
    virtual std::unique_ptr<TStreamableObject16> GetItem(TObjectStream16& s);
    virtual void PutItem(TObjectStream16& s, TObject* item);
    virtual void PutItemResults(TObjectStream16& s, TObject* item);
    virtual void FreeItem(TObject* item);
    // Called after every change.
    virtual void Changed() {}

    void MarkChanged();
    // Reads count, capacity and the items, filing each through Insert.
    void LoadItems(TObjectStream16& s);
    void StoreItems(TObjectStream16& s, bool results);

    std::vector<TObject*> FItems;  // size() is the capacity
    int32_t FCount = 0;
    // The capacity a read header gave when less room was reserved (the stream could not fill
    // it); written back as read until the capacity changes, so that what is stored does not
    // depend on how much was left of the stream it came from. -1: the capacity itself.
    int32_t FStoredCapacity = -1;
    bool FChanged = false;
};

// Reads the header of an older collection (count, capacity, growth step: 16 bits each) and answers
// the count; a negative count is a stream error.
int ReadCollectionHeader16(TObjectStream16& s);

class TSortedCollection16 : public TCollection16 {
public:
    static constexpr uint16_t ClassCode = 250;

    TSortedCollection16() = default;
    explicit TSortedCollection16(int32_t capacity) : TCollection16(capacity) {}

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void StoreResults(TObjectStream16& s) override;
    bool Insert(TObject* item) override;

    // Below 0, 0 or above 0.
    virtual int Compare(const void* key1, const void* key2) const = 0;
    virtual const void* KeyOf(TObject* item) const { return item; }
    // Found or not; index is where the key is or belongs (-1 when unsorted and absent).
    virtual bool Search(const void* key, int32_t& index) const;

    bool GetDuplicates() const { return FDuplicates; }
    void SetDuplicates(bool flag);
    bool GetSorted() const { return !FUnsorted; }
    void SetSorted(bool flag);
    void Sort();

protected:
    bool FDuplicates = false;
    bool FUnsorted = false;
};

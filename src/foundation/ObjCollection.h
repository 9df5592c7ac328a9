#pragma once
// The ordered, growable, owning array of objects on which every list of the program stands.
// A collection is itself a line item and a streamable object, so it nests in other collections
// and is stored with its items in every stored form.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/LinesItem.h"
#include "foundation/SlotArray.h"

class TObjectXMLStream;
class TXmlNode;

// Largest capacity and count of a collection.
constexpr int32_t MaxCollectionSize = 0x7FFFFFF;

// Actions passed to Notify.
enum : uint8_t {
    cnBeforeInsert = 0,
    cnBeforeRemove = 1,
    cnBeforeFree = 2,
    cnInserted = 3,
    cnRemoved = 4,
    cnFreed = 5,
};

// A collection error with its code: -1 a nil item, -2 stack overflow, -3 too many items.
class ECollectionError : public EListError {
public:
    ECollectionError(int32_t code, const std::string& arg = {});
    int32_t ErrorCode;
};

// Counts the objects being loaded inside one another; a source nested deeper than MaxDepth
// raises ECollectionError -2 (stack overflow) instead of exhausting the stack.
class TLoadNesting {
public:
    static constexpr int MaxDepth = 256;
    TLoadNesting();
    ~TLoadNesting() { --FDepth; }
    TLoadNesting(const TLoadNesting&) = delete;
    TLoadNesting& operator=(const TLoadNesting&) = delete;

private:
    static thread_local int FDepth;
};

using TCollectionProgressEvent = std::function<void(TObject* Sender, bool& Stop, double Percent)>;
using TCollectionChangeEvent = std::function<void()>;
using TItemRoutine = std::function<void(TObject* Item)>;
using TItemTest = std::function<bool(TObject* Item)>;

class TObjectCollection : public TLinesItem {
public:
    explicit TObjectCollection(int32_t ACapacity = 0, const TStreamClass* AItemClass = nullptr);
    // Loading constructors: the header, then the records in stored order. A count beyond what
    // the source can hold, or a broken record, raises; nothing read so far is kept.
    explicit TObjectCollection(TObjectStream& S);
    TObjectCollection(TObjectStream& S, TLoad16);
    TObjectCollection(TObjectStream& S, TLoadVersioned);
    explicit TObjectCollection(TObjectXMLStream& S);
    ~TObjectCollection() override;
    TObjectCollection(const TObjectCollection&) = delete;
    TObjectCollection& operator=(const TObjectCollection&) = delete;

    static int32_t GetRegistrationCode() { return 150; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    uint8_t Modified = 0;
    TCollectionProgressEvent OnProgress;
    const TStreamClass* ItemClass = nullptr;
    TCollectionChangeEvent OnChange;

    int32_t Count() const { return FSlots.Count(); }
    int32_t Capacity() const { return FCapacity; }

    // Stored forms.
    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void StoreVersioned(TObjectStream& S) override;
    void StoreXML(TObjectXMLStream& S) override;
    // Per item the end position of its record, then the record.
    void StoreIndexed(TObjectStream& S);

    // Streamable object operations.
    void DeleteEmptyItems() override;
    void DeleteTrailingEmptyItems() override;
    bool IsEmpty() const override;
    TStreamableObject* Refresh() override;
    void Pack() override;
    void GetCopy(TStreamableObject*& Target) const override;

    // Line-item operations passed on to every item.
    void Clear() override;
    void NotifyRootChanged() override;
    void Changed() override;
    void Recalc() override;
    void Update() override;
    void Reset149() override;
    void AssignNumberId(int32_t& Counter) override;
    void AssignObjectNumber(int32_t& Counter) override;
    void ItemsChanged() override;
    int32_t GetLineCount() override;
    std::string GetLineText(int32_t Line, int32_t Column) override;
    int32_t GetLineKind(int32_t Line) override;
    void PrepareAll(int32_t A, int32_t B, int32_t C, int32_t D) override;

    // The collection's own virtual operations.
    virtual void FreeItem(TObject* Item);
    virtual void Grow();
    virtual void Notify(TObject* Item, uint8_t Action) {}
    virtual TObject* PrepareItem(TObject* Item) { return Item; }
    virtual TObject* GetItemFromStream(TObjectStream& S);
    virtual TObject* GetItemFromXML(TObjectXMLStream& S);
    virtual TObject* GetItemVersioned(TObjectStream& S);
    virtual TObject* GetItem16(TObjectStream& S);
    virtual void PutItem(TObjectStream& S, TObject* Item);
    virtual void PutItemXML(TObjectXMLStream& S, TObject* Item);
    virtual void PutItem16(TObjectStream& S, TObject* Item);
    virtual void PutItemVersioned(TObjectStream& S, TObject* Item);
    // Called after every change (the collection's own change hook; the line item's Changed is
    // passed on to the items).
    virtual void CollectionChanged() {}
    virtual bool Progress(double Percent);
    [[noreturn]] virtual void Error(const std::string& Message, int32_t Value);
    virtual void LoadItemsOfClass(const TStreamClass* AItemClass, TObjectStream& S);
    virtual void StoreItemsNoCode(TObjectStream& S);
    virtual void StoreItemsNoCodeVersioned(TObjectStream& S);
    virtual int32_t IndexOf(const TObject* Item) const;
    virtual int32_t Insert(TObject* Item);
    virtual int32_t Delete(TObject* Item);
    virtual void AtDelete(int32_t Index);
    virtual void AssignMissingIds(int32_t& Counter);

    // Access; an index outside 0..Count-1 raises EListError.
    TObject* Get(int32_t Index) const;
    TObject* At(int32_t Index) const { return Get(Index); }
    TObject* GetItem(int32_t Index) const { return Get(Index); }
    void SetItem(int32_t Index, TObject* Item);
    void AtPut(int32_t Index, TObject* Item, bool AllowNil = false);
    void SetCapacity(int32_t NewCapacity);
    void SetCount(int32_t NewCount);

    // Adding.
    TObject* Add(TObject* Item);
    void AtInsert(int32_t Index, TObject* Item);
    int32_t AddChecked(TObject* Item);
    void AddAllTo(TObjectCollection& Other) const;

    // Removing: Delete and AtDelete leave the item alive, the Free forms free it.
    void AtFree(int32_t Index);
    int32_t Free(TObject* Item);
    void DeleteAll();
    void FreeAll();
    void FreeAllSafe();
    void ClearItems();
    void DropNils();
    void PackBackward();

    void Move(int32_t FromIndex, int32_t ToIndex);

    void ForEach(const TItemRoutine& Routine) const;
    TObject* FirstThat(const TItemTest& Test) const;
    TObject* LastThat(const TItemTest& Test) const;

    // The item that holds a display line, and the number of lines before it.
    TObject* ItemAtLine(int32_t Line, int32_t& FirstLine);

protected:
    // The stored forms of the records.
    enum class TForm { Binary, Code16, Versioned };
    // Reads the header and count records of the form, appended in stored order. Descendants
    // that read their items their own way call it from their loading constructors after
    // constructing this class empty.
    void ReadStoredItems(TObjectStream& S, TForm Form, const std::function<TObject*()>& ReadItem);
    void ReadXMLItems(TObjectXMLStream& S);
    // The element that holds the item records of a collection written at the stream's current
    // element; none when there is none.
    static TXmlNode* XMLItemsElement(TObjectXMLStream& S);
    // Extra attributes of the items element (sorted collections add "Duplicates").
    virtual void StoreXMLAttributes(TXmlNode& Element) const {}

    // Modified, the collection's change hook and OnChange.
    void ChangeSteps();
    // Appends with notifications and growth but without the change steps.
    int32_t AppendItem(TObject* Item);
    void WriteHeader(TObjectStream& S, bool Short);
    // The target of GetCopy, created when none is given; its old items are freed.
    void PrepareCopyTarget(TStreamableObject*& Target, const std::function<TObjectCollection*()>& Create) const;
    void CopyItemsTo(TObjectCollection& Target) const;
    // Frees the items, announcing each (a failed load, a destructor).
    void DiscardItems();
    // Cuts the count without freeing or announcing anything.
    void TruncateTo(int32_t NewCount);
    // Empties the slots and answers what they held, without freeing or announcing anything.
    std::vector<TObject*> TakeAll();
    void FitCapacity();
    [[noreturn]] void IndexError(int32_t Index) const;
    const TSlotArray& Slots() const { return FSlots; }
    void KeepSlotKeys(TSlotArray::TKeyOf KeyOf) { FSlots.KeepKeys(KeyOf); }

private:
    // The slots in use; the capacity is the count the collection has grown to, which the slots
    // do not need in advance.
    TSlotArray FSlots;
    int32_t FCapacity = 0;
};

// A collection that announces every insertion, removal and freeing through an event.
using TNotifyEvent3 = std::function<void(TObjectCollection* Sender, TObject* Item, uint8_t Action)>;

class TNotifyObjectCollection : public TObjectCollection {
public:
    explicit TNotifyObjectCollection(int32_t ACapacity = 0, const TStreamClass* AItemClass = nullptr)
        : TObjectCollection(ACapacity, AItemClass) {}
    explicit TNotifyObjectCollection(TObjectStream& S) : TObjectCollection(S) {}
    TNotifyObjectCollection(TObjectStream& S, TLoad16 t) : TObjectCollection(S, t) {}
    TNotifyObjectCollection(TObjectStream& S, TLoadVersioned t) : TObjectCollection(S, t) {}
    explicit TNotifyObjectCollection(TObjectXMLStream& S) : TObjectCollection(S) {}
    // Frees the items here, while OnNotify still hears of it.
    ~TNotifyObjectCollection() override;

    TNotifyEvent3 OnNotify;
    void Notify(TObject* Item, uint8_t Action) override;
};

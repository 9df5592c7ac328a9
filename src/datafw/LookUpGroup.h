#pragma once
// Groups of look-ups, whose remembered choices are stored and read back as one block of an
// object stream, and sub-look-ups, which show the items of another look-up chosen by id or by
// position.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datafw/LookUp.h"

class TIntSet;
class TObjectStream;

class TCustomLookUpGroup : public TComponent {
public:
    explicit TCustomLookUpGroup(TComponent* AOwner = nullptr);
    ~TCustomLookUpGroup() override;

    // The group does not own its look-ups; adding one takes it from its former group.
    void AddLookUp(TCustomLookUp* LookUp);
    void RemoveLookUp(TCustomLookUp* LookUp);
    int Count() const { return static_cast<int>(FLookUps.size()); }
    TCustomLookUp* GetLookUp(int Index) const { return FLookUps.at(static_cast<size_t>(Index)); }
    // Clears every look-up of the group.
    void RefreshLookUps();
    // The "LOOKUP_4.00" block: the tag, the number of look-ups and one record each (its end
    // position, its selection kind, its name and its own data).
    void StoreSelections(TObjectStream& S);
    // Reads the block back into the look-ups of the same name and kind. A record of a look-up
    // the group lacks, or one that fails to read, is skipped by its end position; a stream
    // without the tag, or whose count or a record's header cannot be read, is put back where
    // the block began.
    void LoadSelections(TObjectStream& S);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::vector<TCustomLookUp*> FLookUps;
};

class TLookUpGroup : public TCustomLookUpGroup {
public:
    using TCustomLookUpGroup::TCustomLookUpGroup;
};

enum TSubSetType { ss_IdSubset, ss_OrdSubset };

// The set of ids or positions a sub-look-up shows.
class TSubSetItems : public TPersistent {
public:
    TSubSetItems();
    ~TSubSetItems() override;
    TIntSet& GetSet() const { return *FSet; }

private:
    std::unique_ptr<TIntSet> FSet;
};

using TGetItemEvent = std::function<void(TObject* Sender, int32_t Index, TCustomLookUpItem*& CustomLookUpItem)>;

class TSubLookUp : public TCustomLookUp {
public:
    explicit TSubLookUp(TComponent* AOwner = nullptr);
    ~TSubLookUp() override;

    TGetItemEvent OnGetItemFromLookUp;

    TCustomLookUp* GetLookUp() const { return FLookUp; }
    // Leaves the old base's linked controls and joins the new base's (itself means none).
    void SetLookUp(TCustomLookUp* Value);
    TSubSetType GetSubSetType() const { return FSubSetType; }
    // Converts the set between positions and ids of the base.
    void SetSubSetType(TSubSetType Value);
    TSubSetItems& GetItemsSubSet() { return FItemsSubSet; }
    // Copies the items' set.
    void SetItemsSubSet(const TSubSetItems& Value);
    // Copies the set.
    void SetSubSet(const TIntSet& Set);
    void AddId(int32_t Id);
    void RemoveItemById(int32_t Id) override;
    bool HasId(int32_t Id) const override;
    // Empties the set.
    void Clear() override;

    int Count() const override { return static_cast<int>(FChosen.size()); }
    TCustomLookUpItem* GetItem(int Index) const override;
    // Attaching objects is the base's business.
    void SetItemObject(int, TObject*) override {}
    void UpdateItems() override;
    int GetPictureWidth() const override;
    int GetItemHeight() const override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    const TCustomLookUp* BaseLookUp() const override { return FLookUp; }

private:
    TCustomLookUp* FLookUp = nullptr;
    TSubSetType FSubSetType = ss_IdSubset;
    TSubSetItems FItemsSubSet;
    // The base's items, in the order of their places there (not owned).
    std::vector<TCustomLookUpItem*> FChosen;
};

#pragma once
// The look-up over a catalog's items: it remembers the choice made in its pull-downs (the text,
// id, hint and item type), stores that choice as its part of a look-up group's selections, and
// may show its items through a sub-look-up. The least the record framework uses; the catalog
// framework completes it.
#include <cstdint>
#include <string>

#include "datafw/LookUp.h"

class TCustomCat;
class TSubLookUp;

class TCatLookUp : public TCustomLookUp {
public:
    using TCustomLookUp::TCustomLookUp;
    ~TCatLookUp() override;

    TCustomCat* Cat = nullptr;
    TCustomCat* GetCat() const { return Cat; }
    void SetCat(TCustomCat* Value) { Cat = Value; }

    // The remembered choice, written by the look-up list.
    std::string RememberedText;
    int32_t RememberedId = EmptyInt;
    std::string RememberedHint;
    int32_t ItemType = 0;
    // The stored item type (the catalog's items do not tell theirs yet).
    int32_t GetRememberedItemType() const { return ItemType; }

    TCustomLookUp* GetSubLookUp() const override;
    // Only a sub-look-up is taken.
    void SetSubLookUp(TCustomLookUp* Value) override;
    uint32_t GetSelectionKind() const override { return 1; }
    // The text as a stream string, then a 32-bit count and that many strings: the id, the hint
    // and the item type.
    void StoreSelection(TObjectStream& S) override;
    // Reads what StoreSelection wrote; strings beyond the three it knows are read and dropped.
    void LoadSelection(TObjectStream& S) override;
    // Forgets the remembered choice.
    void Clear() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TSubLookUp* FSubLookUp = nullptr;
};

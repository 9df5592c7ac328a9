#pragma once
// The look-up over a catalog's items: it hands out the catalog's items (or a short list of
// chosen ones) as look-up items, prepends default entries of item types, hands long choices
// over to the catalog's dialogs and stores its chosen list with a look-up group's selections.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "datafw/CustomCat.h"
#include "datafw/LookUp.h"

class TCatItem;
class TSubLookUp;
class TCatLookUp;

// A catalog item as a look-up item.
class TCatItemLookUpItem : public TCustomLookUpItem {
public:
    TCatItemLookUpItem() : TCustomLookUpItem({}, EmptyInt) {}
    TCatLookUp* GetLookUp() const { return FLookUp; }
    TCatItem* GetCatItem() const { return FItem; }
    // Takes the item and fills the caption and hint from it.
    virtual void Assign(TCatLookUp* LookUp, TCatItem* Item);
    // The symbol's checksum when the catalog searches by it, else the item's type index.
    int32_t GetId() const override;
    // The type's id text when the catalog has a type look-up, else the display symbol.
    std::string GetIdStr() const override;
    TBitmap* GetGlyph() const override;
    TObject* GetPicture() const override;
    virtual bool IsDefault() const { return false; }
    // Shows the item's information window; false without an item.
    virtual bool ActionOnWindow(TComponent* Owner);

protected:
    TCatLookUp* FLookUp = nullptr;
    TCatItem* FItem = nullptr;
};

// A default entry of an item type, shown before the catalog's items.
class TDefTypCatItemLookUpItem : public TCatItemLookUpItem {
public:
    TDefTypCatItemLookUpItem(std::string Text, int32_t Id) : FText(std::move(Text)), FOwnId(Id) {}
    void Assign(TCatLookUp* LookUp, TCatItem* Item) override;
    int32_t GetId() const override { return FOwnId; }
    std::string GetIdStr() const override;
    TBitmap* GetGlyph() const override;
    TObject* GetPicture() const override;
    bool IsDefault() const override { return true; }

private:
    std::string FText;
    int32_t FOwnId;
};

// A whole catalog as a look-up item.
class TCatLookUpItem : public TCustomLookUpItem {
public:
    explicit TCatLookUpItem(TCustomCat* Cat);
    TCustomCat* GetCat() const { return FCat; }
    int32_t GetId() const override { return FCat ? FCat->Id : EmptyInt; }

private:
    TCustomCat* FCat;
};

// The mark-up put before a default entry's caption; the styles module sets it.
extern std::string CatDefaultEntryPrefix;

class TCatLookUp : public TCustomLookUp {
public:
    explicit TCatLookUp(TComponent* AOwner = nullptr);
    ~TCatLookUp() override;

    TCustomCat* GetCat() const { return FCat; }
    // Another catalog empties the chosen list.
    void SetCat(TCustomCat* Value);
    TCatDisplayMode CatDisplayMode = cdmSelectItem;
    bool AddItemsFomCat = true;
    // Producer symbols, kept sorted.
    const std::vector<std::string>& GetOnlyProducers() const { return FOnlyProducers; }
    void SetOnlyProducers(std::vector<std::string> Value);

    // The current symbol, stored with the chosen list.
    std::string RememberedText;
    // What the look-up list last handed back (not stored).
    int32_t RememberedId = EmptyInt;
    std::string RememberedHint;
    // The type answered when the current symbol names no item.
    int32_t ItemType = EmptyInt;
    // The type of the item the current symbol names, else the stored type.
    int32_t GetRememberedItemType() const;
    int32_t GetValue() const { return GetRememberedItemType(); }

    TCustomLookUp* GetSubLookUp() const override;
    // Only a sub-look-up is taken.
    void SetSubLookUp(TCustomLookUp* Value) override;
    uint32_t GetSelectionKind() const override { return 1; }

    // The extra items, then the chosen list's items when it holds any, else the catalog's and
    // its linked catalogs' items.
    int Count() const override;
    // One look-up item serves every catalog item handed out; nullptr past the last catalog.
    TCustomLookUpItem* GetItem(int Index) const override;

    // The chosen list, in case-insensitive display-symbol order.
    int ChosenCount() const { return static_cast<int>(FChosen.size()); }
    const std::string& ChosenText(int Index) const { return FChosen.at(static_cast<size_t>(Index)).first; }
    TCatItem* ChosenItem(int Index) const { return FChosen.at(static_cast<size_t>(Index)).second; }
    void AddChosenItem(TCatItem* Item);
    void AddChosenSymbol(const std::string& Symbol);
    void AddSymbols(const std::vector<std::string>& Symbols);
    // Looks every chosen entry up again; entries no longer found (all, without a catalog) drop out.
    void Revalidate();
    // Fills the chosen list from the catalog chain (with a sub-look-up: its visible items of the
    // admitted types).
    void RefillFromCat();

    // The default entries are built from these items' types (not owned).
    void SetTypeItems(std::vector<TCatItem*> Items) { FTypeItems = std::move(Items); }
    int ExtraCount() const { return static_cast<int>(FExtra.size()); }
    void BuildDefaultItems();

    // The current symbol as a stream string, the chosen list's 32-bit count and its texts.
    void StoreSelection(TObjectStream& S) override;
    // Reads what StoreSelection wrote; texts that name no item any more drop out.
    void LoadSelection(TObjectStream& S) override;
    // Forgets the chosen list, the producers and the remembered choice.
    void Clear() override;
    void Changed() override;

    // Up to 60 chosen entries a pop-up list, more the catalog's dialog.
    void PullDown(TWinControl* Control, TReturnStr ReturnStr, const TSetTextEvent& OnSetText,
                  const std::string& Text, int Extra = 0) override;
    void PullDownAt(int X, int Y, int Width, int Height, TReturnStr ReturnStr, const TSetTextEvent& OnSetText,
                    const std::string& Text, int Extra = 0) override;
    bool HasOwnChooser() const;
    // The catalog's chooser: the variables form, else its select or edit dialog.
    void Choose(TControl* Control, const std::string& Text, const std::string& ValueText,
                const TSetTextEvent& OnSetText);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Past 60 chosen entries (or with nothing to list) the dialog chooses.
    bool ChoosesByDialog() const;
    void ChooseLong(TControl* Control, const std::string& Text, const TSetTextEvent& OnSetText);

    TCustomCat* FCat = nullptr;
    TSubLookUp* FSubLookUp = nullptr;
    std::vector<std::string> FOnlyProducers;
    std::vector<std::pair<std::string, TCatItem*>> FChosen;
    std::vector<std::unique_ptr<TCatItemLookUpItem>> FExtra;
    std::vector<TCatItem*> FTypeItems;
    mutable TCatItemLookUpItem FCursor;
};

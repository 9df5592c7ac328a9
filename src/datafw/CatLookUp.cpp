/*
 * Offers the items of a catalog for picking, as rows of a pop-up list or through a dialog, and
 * hands the picked text to the caller's callback. A look-up's rows are the default entries of
 * FExtra followed by the chosen items, or by the catalog's own items while nothing is chosen.
 * PullDown and PullDownAt first call Changed, which finds the chosen items again by their texts
 * and rebuilds the default entries, and then decide between list and dialog by the counts. The
 * look-up owns neither its catalog nor its sub look-up; free notifications clear both pointers
 * when those components go.
 */
#include "datafw/CatLookUp.h"

#include <algorithm>

#include "datafw/CatItems.h"
#include "datafw/LookUpGroup.h"
#include "datafw/LookUpList.h"
#include "foundation/Formatting.h"
#include "foundation/ObjStream.h"
#include "foundation/SharedUtils.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/SysUtils.h"

// Read each time BuildDefaultItems runs, so a new value shows only after the next rebuild.
std::string CatDefaultEntryPrefix;

namespace {

// Compared with the chosen items alone: 60 of them still open as a list, 61 go to the dialog.
constexpr int kCatLookUpMaxPopUpEntries = 60;

std::string CatLookUpDisplaySymbol(TCatItem* Item)
{
    std::string scratch;
    // The view may point into scratch, so the text is copied before scratch goes out of scope.
    return std::string(Item->DisplaySymbolView(scratch));
}

// Gives nullptr for a null item, an item without a catalog, a catalog without a type look-up, or a
// type that look-up does not hold.
const TCustomLookUpItem* CatLookUpTypeEntry(TCatItem* Item)
{
    TCustomCat* cat = Item ? Item->GetCat() : nullptr;
    return cat && cat->ItemsTypeLookUp ? cat->ItemsTypeLookUp->FindItemById(Item->GetTypeIndex()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- look-up items

void TCatItemLookUpItem::Assign(TCatLookUp* LookUp, TCatItem* Item)
{
    FLookUp = LookUp;
    FItem = Item;
    if (!Item) {
        Caption.clear();
        SetHint({});
        return;
    }
    // Set before the hint, which repeats it. Product symbol P1, display symbol P-1 and description
    // Valve give "¤@N.P1¤!BP-1!b", a line break and "Valve", where N is the catalog's live id;
    // without a catalog N is missing but the point stays.
    Caption = CatLookUpDisplaySymbol(Item);
    // The catalog is named by its number in the registry of live objects, never by its address.
    std::string hint = "¤@";
    if (TCustomCat* cat = Item->GetCat()) hint += UIntToText(cat->GetLiveId());
    hint += "." + Item->GetProdSymbol() + "¤!B" + Caption + "!b\r\n" + Item->GetDescription();
    SetHint(hint);
}

// With CRC32Search the id stands for the symbol, otherwise for the type, so there items of one
// type share an id. The checksum is unsigned and its upper half comes out negative: 0xFFFFFFFE
// becomes -2.
int32_t TCatItemLookUpItem::GetId() const
{
    if (!FItem) return EmptyInt;
    TCustomCat* cat = FItem->GetCat();
    if (cat && cat->CRC32Search) return static_cast<int32_t>(StrCrc32(FItem->GetSymbol()));
    return FItem->GetTypeIndex();
}

// In a catalog with a type look-up, an item whose type has no entry gives an empty text; it does
// not fall back to the display symbol.
std::string TCatItemLookUpItem::GetIdStr() const
{
    if (!FItem) return {};
    if (FItem->GetCat() && FItem->GetCat()->ItemsTypeLookUp) {
        const TCustomLookUpItem* entry = CatLookUpTypeEntry(FItem);
        return entry ? entry->GetIdStr() : std::string();
    }
    return CatLookUpDisplaySymbol(FItem);
}

TBitmap* TCatItemLookUpItem::GetGlyph() const { return FItem ? dynamic_cast<TBitmap*>(FItem->GetBitmap()) : nullptr; }

TObject* TCatItemLookUpItem::GetPicture() const { return FItem ? FItem->GetBlockItem() : nullptr; }

bool TCatItemLookUpItem::ActionOnWindow(TComponent* Owner)
{
    if (!FItem) return false;
    FItem->ShowInfo(Owner);
    return true;
}

// The caption stays the entry's own text even when an item is found; only the hint comes from the
// item, borrowed from a temporary ordinary entry. Without an item the hint is that of the type
// FOwnId.
void TDefTypCatItemLookUpItem::Assign(TCatLookUp* LookUp, TCatItem* Item)
{
    FLookUp = LookUp;
    FItem = Item;
    Caption = FText;
    if (Item) {
        TCatItemLookUpItem probe;
        probe.Assign(LookUp, Item);
        SetHint(probe.GetHint());
        return;
    }
    TCustomCat* cat = LookUp ? LookUp->GetCat() : nullptr;
    const TCustomLookUpItem* entry =
        cat && cat->ItemsTypeLookUp ? cat->ItemsTypeLookUp->FindItemById(FOwnId) : nullptr;
    // Type pictures are not registered live objects, so the hint names none.
    SetHint(entry ? entry->GetHint() : std::string());
}

std::string TDefTypCatItemLookUpItem::GetIdStr() const { return FItem ? TCatItemLookUpItem::GetIdStr() : std::string(); }

// FItem is null when the catalog has no item of the default's symbol; the picture of the type then
// stands in, reached through FLookUp.
TBitmap* TDefTypCatItemLookUpItem::GetGlyph() const
{
    if (FItem) return TCatItemLookUpItem::GetGlyph();
    TCustomCat* cat = FLookUp ? FLookUp->GetCat() : nullptr;
    return cat ? cat->GetItemTypeGlyph(FOwnId) : nullptr;
}

TObject* TDefTypCatItemLookUpItem::GetPicture() const
{
    if (FItem) return TCatItemLookUpItem::GetPicture();
    TCustomCat* cat = FLookUp ? FLookUp->GetCat() : nullptr;
    const TCustomLookUpItem* entry =
        cat && cat->ItemsTypeLookUp ? cat->ItemsTypeLookUp->FindItemById(FOwnId) : nullptr;
    return entry ? entry->GetPicture() : nullptr;
}

TCatLookUpItem::TCatLookUpItem(TCustomCat* Cat)
    : TCustomLookUpItem(Cat ? Cat->Caption : std::string(), EmptyInt, Cat ? Cat->Hint : std::string()), FCat(Cat)
{
}

// ---------------------------------------------------------------- the look-up

TCatLookUp::TCatLookUp(TComponent* AOwner) : TCustomLookUp(AOwner) {}

// Going through the setters withdraws the free notifications, so neither component calls back into
// a destroyed look-up.
TCatLookUp::~TCatLookUp()
{
    SetSubLookUp(nullptr);
    SetCat(nullptr);
}

void TCatLookUp::SetCat(TCustomCat* Value)
{
    if (Value == FCat) return;
    if (FCat) FCat->RemoveFreeNotification(this);
    FCat = Value;
    if (FCat) FCat->FreeNotification(this);
    // The chosen entries point to items of the previous catalog and must not outlive the change.
    FChosen.clear();
}

void TCatLookUp::SetOnlyProducers(std::vector<std::string> Value)
{
    std::sort(Value.begin(), Value.end());
    FOnlyProducers = std::move(Value);
}

TCustomLookUp* TCatLookUp::GetSubLookUp() const { return FSubLookUp; }

// Anything that is not a TSubLookUp becomes nullptr in the cast and so removes the current sub
// look-up.
void TCatLookUp::SetSubLookUp(TCustomLookUp* Value)
{
    auto* sub = dynamic_cast<TSubLookUp*>(Value);
    if (sub == FSubLookUp) return;
    if (FSubLookUp) FSubLookUp->RemoveFreeNotification(this);
    FSubLookUp = sub;
    if (FSubLookUp) FSubLookUp->FreeNotification(this);
}

// The pointers are only cleared here, as the component is already on its way out. The chosen items
// go together with their catalog.
void TCatLookUp::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomLookUp::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FSubLookUp) FSubLookUp = nullptr;
    if (AComponent == FCat) {
        FCat = nullptr;
        FChosen.clear();
    }
}

// An empty or unknown remembered symbol gives ItemType. The result is the plain type, not the
// extended one that GetTypeIndex returns.
int32_t TCatLookUp::GetRememberedItemType() const
{
    if (!RememberedText.empty() && FCat)
        if (TCatItem* item = FCat->FindBySymbol(RememberedText, false)) return item->GetTyp();
    return ItemType;
}

int TCatLookUp::Count() const
{
    const int own = !FChosen.empty() ? ChosenCount() : (FCat ? FCat->GetCount() : 0);
    return own + ExtraCount();
}

// Every chosen or catalog row is returned through the one FCursor, so the next such call
// overwrites the previous result; copy what must last. With 2 default entries, Index 3 means row 1
// of the chosen items or of the catalog chain. An index out of range gives nullptr.
TCustomLookUpItem* TCatLookUp::GetItem(int Index) const
{
    if (Index >= 0 && Index < ExtraCount()) return FExtra[static_cast<size_t>(Index)].get();
    const int i = Index - ExtraCount();
    TCatItem* item = nullptr;
    if (!FChosen.empty()) {
        if (i >= 0 && i < ChosenCount()) item = FChosen[static_cast<size_t>(i)].second;
    } else if (FCat && i >= 0) {
        item = FCat->GetChainItem(i);
    }
    if (!item) return nullptr;
    FCursor.Assign(const_cast<TCatLookUp*>(this), item);
    return &FCursor;
}

void TCatLookUp::AddChosenItem(TCatItem* Item)
{
    // Must come first: the search below dereferences the stored items, and this renews those
    // pointers or drops their entries.
    Revalidate();
    if (!Item) return;
    for (const auto& entry : FChosen)
        if (entry.second == Item) return;
    std::string text = CatLookUpDisplaySymbol(Item);
    // Inserts before the first entry that sorts after the new text, ignoring case: B goes between
    // A and C, and an equal text goes behind the existing one.
    const auto at = std::find_if(FChosen.begin(), FChosen.end(),
                                 [&](const auto& e) { return AnsiCompareText(CatLookUpDisplaySymbol(e.second), text) > 0; });
    FChosen.emplace(at, std::move(text), Item);
}

void TCatLookUp::AddChosenSymbol(const std::string& Symbol)
{
    // An unknown symbol passes nullptr, which adds nothing but still revalidates the list.
    AddChosenItem(FCat ? FCat->FindByDisplaySymbol(Symbol, true) : nullptr);
}

void TCatLookUp::AddSymbols(const std::vector<std::string>& Symbols)
{
    for (const std::string& s : Symbols) AddChosenSymbol(s);
}

// Looks up each entry by its stored text and never touches the old item pointer, which may be null
// or stale. Entries that are no longer found are dropped; the order of the rest is kept.
void TCatLookUp::Revalidate()
{
    std::vector<std::pair<std::string, TCatItem*>> kept;
    // Without a catalog nothing is found; the current symbol stays.
    for (auto& entry : FChosen)
        if (TCatItem* item = FCat ? FCat->FindByDisplaySymbol(entry.first, true) : nullptr; item)
            kept.emplace_back(std::move(entry.first), item);
    FChosen = std::move(kept);
    RefreshControls();
}

// Walks the catalog and its linked catalogs and keeps their order, unlike AddChosenItem, which
// sorts. Visibility and type are tested only when a sub look-up is set; without one hidden items
// are taken too.
void TCatLookUp::RefillFromCat()
{
    FChosen.clear();
    for (TCustomCat* cat = FCat; cat; cat = cat->GetLinkedCat())
        for (int32_t i = 0; i < cat->GetCount(); ++i) {
            TCatItem* item = cat->GetItem(i);
            if (FSubLookUp && (!item->GetVisible() || !FSubLookUp->HasId(item->GetTypeIndex()))) continue;
            FChosen.emplace_back(CatLookUpDisplaySymbol(item), item);
        }
}

void TCatLookUp::BuildDefaultItems()
{
    // Without type items the existing default entries stay as they are.
    if (FTypeItems.empty()) return;
    // Destroys the old entries, so a pointer GetItem gave for a default row is invalid from here
    // on.
    FExtra.clear();
    for (TCatItem* typeItem : FTypeItems) {
        const int32_t type = typeItem->GetTypeIndex();
        if (FSubLookUp && !FSubLookUp->HasId(type)) continue;
        const std::string symbol = CatLookUpDisplaySymbol(typeItem);
        auto entry = std::make_unique<TDefTypCatItemLookUpItem>(CatDefaultEntryPrefix + symbol + "!c", type);
        entry->Assign(this, FCat ? FCat->FindByDisplaySymbol(symbol, true) : nullptr);
        FExtra.push_back(std::move(entry));
    }
}

// Only texts are written, in the order LoadSelection reads them: remembered text, count, chosen
// symbols.
void TCatLookUp::StoreSelection(TObjectStream& S)
{
    S.WriteStr(RememberedText);
    S.WriteInteger(ChosenCount());
    for (const auto& entry : FChosen) S.WriteStr(entry.first);
}

void TCatLookUp::LoadSelection(TObjectStream& S)
{
    std::string text = S.ReadStr();
    const int32_t count = S.ReadInteger();
    std::vector<std::pair<std::string, TCatItem*>> chosen;
    // Each text takes at least its length word, so a count beyond the stream ends with it.
    for (int32_t i = 0; i < count; ++i) chosen.emplace_back(S.ReadStr(), nullptr);
    // The members change only after everything has been read, so a read that throws leaves the old
    // selection intact. Revalidate then fills in the null item pointers.
    RememberedText = std::move(text);
    FChosen = std::move(chosen);
    Revalidate();
}

// Catalog, sub look-up and default entries stay. With nothing chosen, Count and GetItem turn to
// the whole catalog, so the list need not be empty afterwards.
void TCatLookUp::Clear()
{
    FChosen.clear();
    FOnlyProducers.clear();
    RememberedText.clear();
    RememberedId = EmptyInt;
    RememberedHint.clear();
    RefreshControls();
}

void TCatLookUp::Changed()
{
    TCustomLookUp::Changed();
    Revalidate();
    BuildDefaultItems();
}

bool TCatLookUp::HasOwnChooser() const { return dynamic_cast<TVarCat*>(FCat) != nullptr; }

bool TCatLookUp::ChoosesByDialog() const { return ChosenCount() > kCatLookUpMaxPopUpEntries; }

// Takes the mode from the look-up's CatDisplayMode, whereas Choose takes it from the catalog's
// DisplayMode. An empty answer from the catalog leaves the caller's text alone.
void TCatLookUp::ChooseLong(TControl* Control, const std::string& Text, const TSetTextEvent& OnSetText)
{
    if (auto* vars = dynamic_cast<TVarCat*>(FCat)) {
        std::string result;
        ShowVarCatDialog(vars, Control, 0, result, Text, OnSetText);
        return;
    }
    if (!FCat) return;
    const bool edit = CatDisplayMode == cdmEditItems || CatDisplayMode == cdmEditandSelectItems;
    const std::string chosen = edit ? FCat->EditItem(Text) : FCat->SelectItem(Text);
    if (!chosen.empty() && OnSetText) OnSetText(this, chosen, {});
}

void TCatLookUp::PullDown(TWinControl* Control, TReturnStr ReturnStr, const TSetTextEvent& OnSetText,
                          const std::string& Text, int Extra)
{
    // Brings both counts up to date before they are tested. More than 60 chosen items open the
    // dialog, any smaller number of rows the list, and no rows at all the catalog's own chooser.
    Changed();
    if (ChoosesByDialog())
        ChooseLong(Control, Text, OnSetText);
    else if (ChosenCount() + ExtraCount() > 0)
        TCustomLookUp::PullDown(Control, ReturnStr, OnSetText, Text, Extra);
    else
        Choose(Control, Text, Text, OnSetText);
}

void TCatLookUp::PullDownAt(int X, int Y, int Width, int Height, TReturnStr ReturnStr,
                            const TSetTextEvent& OnSetText, const std::string& Text, int Extra)
{
    Changed();
    if (ChoosesByDialog())
        ChooseLong(nullptr, Text, OnSetText);
    else if (ChosenCount() + ExtraCount() > 0)
        TCustomLookUp::PullDownAt(X, Y, Width, Height, ReturnStr, OnSetText, Text, Extra);
    else
        Choose(nullptr, Text, Text, OnSetText);
}

// ValueText serves only the dialog of a TVarCat; other catalogs start from Text.
void TCatLookUp::Choose(TControl* Control, const std::string& Text, const std::string& ValueText,
                        const TSetTextEvent& OnSetText)
{
    if (auto* vars = dynamic_cast<TVarCat*>(FCat)) {
        std::string result;
        ShowVarCatDialog(vars, Control, 0, result, ValueText, OnSetText);
    } else if (FCat) {
        const bool edit = FCat->DisplayMode == cdmEditItems || FCat->DisplayMode == cdmEditandSelectItems;
        const std::string chosen = edit ? FCat->EditItem(Text) : FCat->SelectItem(Text);
        if (!chosen.empty() && OnSetText) OnSetText(this, chosen, {});
    }
    if (!IsUpdating()) RefreshControls();
}

namespace {

// The private message that ends another window's mouse mode before a list opens.
constexpr uint32_t CatItemFormCancelMouseMode = 45060;

}  // namespace

void PullDownCatList(TWinControl* Control, TCustomCat* Cat, TCatDisplayMode Mode, const std::string& Text,
                     const std::string& CurrentText, const TSetTextEvent& OnSetText)
{
    if (!Control || !Cat) return;
    if (dynamic_cast<TCustomForm*>(Control)) Control->Perform(CM_CANCELMODE, 0, 0);
    // Another control may still hold the mouse; it is told to end its mode first and then loses
    // the capture, before the list opens.
    if (TControl* cap = GetCaptureControl()) {
        cap->Perform(CatItemFormCancelMouseMode, 0, 0);
        SetCaptureControl(nullptr);
    }
    auto* list = new TLookUpList(Control);
    list->OnSetText = OnSetText;
    // Owned by the list, so it is freed with it. Nothing is chosen in it, hence its rows come
    // straight from the catalog.
    auto* lookUp = new TCatLookUp(list);
    lookUp->SetAddEditItem(true);
    lookUp->SetCat(Cat);
    lookUp->CatDisplayMode = Mode;
    // Set before the look-up is handed to the list; Text is used when there is no current text.
    lookUp->RememberedText = CurrentText.empty() ? Text : CurrentText;
    list->SetLookUp(lookUp);
    list->Popup();
}

void PullDownCatList(TWinControl* Control, TCustomCat* Cat, const std::string& Text, const TSetTextEvent& OnSetText)
{
    PullDownCatList(Control, Cat, cdmSelectItem, Text, Text, OnSetText);
}

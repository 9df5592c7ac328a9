/*
 * Implements special kinds of catalog items and a lookup for recently used ones. Replacement
 * records carry a symbol marked with "~", documentation items hold or resolve document entries,
 * and material items can stand for an item of another catalog, whose values their getters then
 * return. The stream constructors read fields in the order in which Store writes them, so the two
 * have to change together. A material item finds the item it stands for in SetCat and registers as
 * its user until it lets go. FindOrTakeIndCatItem keeps a catalog in order of use and loads full
 * items through the index catalog on demand.
 */
#include "catalog/CatExtraItems.h"

#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "catalog/MatCat.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {
enum : uint32_t { msgItemReplaced = 1970 };
constexpr int32_t CatExtraReplacementTyp = 255;
}  // namespace

// --- replacement records

TCatReplaceItem::TCatReplaceItem() : ReplaceType(EmptyInt) { TCatItem::SetTyp(CatExtraReplacementTyp); }

TCatReplaceItem::TCatReplaceItem(TObjectStream& S) : TSDPCatItem(S), ReplaceType(S.ReadInteger())
{
    // Set after the base class has read its part, so the kind holds whatever the record contained.
    TCatItem::SetTyp(CatExtraReplacementTyp);
}

TCatReplaceItem::TCatReplaceItem(TObjectStream& S, TLoad16 t) : TSDPCatItem(S, t), ReplaceType(S.ReadSmallIntEx())
{
    TCatItem::SetTyp(CatExtraReplacementTyp);
    // Store16 writes the symbol without its mark, and this puts it back: "~A12" is stored as "A12"
    // and becomes "~A12" again.
    SetProdSymbol(FSymbol);
}

// No replace type is read from these records, so it starts as empty.
TCatReplaceItem::TCatReplaceItem(TObjectStream& S, TLoadVersioned t) : TSDPCatItem(S, t), ReplaceType(EmptyInt)
{
    TCatItem::SetTyp(CatExtraReplacementTyp);
}

void TCatReplaceItem::Store(TObjectStream& S)
{
    TSDPCatItem::Store(S);
    S.WriteInteger(ReplaceType);
}

void TCatReplaceItem::Store16(TObjectStream& S)
{
    // Calls TCatItem directly and writes the symbol, description and producer itself, because the
    // symbol has to go out without the leading "~".
    TCatItem::Store16(S);
    S.WriteStr(!FSymbol.empty() && FSymbol[0] == '~' ? FSymbol.substr(1) : FSymbol);
    S.WriteStr(FDescription);
    WriteProducer(S);
    S.WriteSmallIntEx(ReplaceType);
}

// Creates the target only when none is given; otherwise it overwrites the existing object, which
// must be a TCatReplaceItem for the cast below to hold.
void TCatReplaceItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatReplaceItem;
    TSDPCatItem::GetCopy(Target);
    static_cast<TCatReplaceItem&>(*Target).ReplaceType = ReplaceType;
}

bool TCatReplaceItem::IsEmpty() const { return TSDPCatItem::IsEmpty() && ReplaceType == EmptyInt; }

void TCatReplaceItem::SetProdSymbol(const std::string& Value)
{
    const std::string v = Trim(Value);
    // "A1" and " A1" both become "~A1". A blank value, or one already marked, is passed on as
    // given, so the mark is not doubled and an empty symbol stays empty.
    TSDPCatItem::SetProdSymbol(!v.empty() && v[0] != '~' ? "~" + v : Value);
}

int32_t TCatReplaceItem::GetBackgroundColor() { return CatalogColors[ccReplacement]; }

void TCatReplaceItem::ShowInfo(TComponent*) { ShowInfoFmtById(msgItemReplaced, {GetDisplaySymbol(), GetNewSymbol()}); }

// --- document entries and documentation items

void TDocItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TDocItem;
    TDocItem0::GetCopy(Target);
}

// Drops the first and last character of the caption: "xD42x" gives "D42". It relies on IsDocItem
// to rule out an empty caption, for which substr would throw.
std::string TDocItem::GetCatDocSymbol() const { return IsDocItem() ? FCaption.substr(1, FCaption.size() - 2) : ""; }

namespace {
TCustomCat*& CatExtraDocumentationCat()
{
    // A static inside the function is set up on first use, so the access does not depend on the
    // order in which other globals are initialized.
    static TCustomCat* cat = nullptr;
    return cat;
}
}  // namespace

TCustomCat* GetDocumentationCat() { return CatExtraDocumentationCat(); }
void SetDocumentationCat(TCustomCat* Cat) { CatExtraDocumentationCat() = Cat; }

TCatItem* TDocItem::GetCatDocItem() const
{
    const std::string symbol = GetCatDocSymbol();
    TCustomCat* cat = GetDocumentationCat();
    return cat && !symbol.empty() ? cat->FindBySymbol(symbol, true) : nullptr;
}

TCatDocItem::TCatDocItem(TObjectStream& S) : TSDPCatItem(S), TreeLevel(S.ReadWord()) {}

void TCatDocItem::Store(TObjectStream& S)
{
    TSDPCatItem::Store(S);
    S.WriteWord(TreeLevel);
}

void TCatDocItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDocItem;
    TSDPCatItem::GetCopy(Target);
    static_cast<TCatDocItem&>(*Target).TreeLevel = TreeLevel;
}

TCatDocViewerItem::TCatDocViewerItem() : FDocItems(std::make_unique<TObjectCollection>()) {}

TCatDocViewerItem::TCatDocViewerItem(TObjectStream& S)
    : TSDPCatItem(S), FDocItems(std::make_unique<TObjectCollection>())
{
    const int32_t count = S.ReadInteger();
    // Each entry takes up at least a byte, so a count above the bytes left proves damage. With 12
    // bytes left, a count of 500 throws before an entry is created.
    if (count < 0 || count > S.GetSize() - S.GetPosition()) throw EReadError(LoadStr(SDataDamaged));
    for (int32_t i = 0; i < count; ++i) FDocItems->Insert(new TDocItem(S));
}

// No entries are read here, nor in the versioned constructor; the collection exists but is empty,
// so Store can walk it without a null check.
TCatDocViewerItem::TCatDocViewerItem(TObjectStream& S, TLoad16 t)
    : TSDPCatItem(S, t), FDocItems(std::make_unique<TObjectCollection>())
{
}

TCatDocViewerItem::TCatDocViewerItem(TObjectStream& S, TLoadVersioned t)
    : TSDPCatItem(S, t), FDocItems(std::make_unique<TObjectCollection>())
{
}

TCatDocViewerItem::~TCatDocViewerItem() = default;

void TCatDocViewerItem::Store(TObjectStream& S)
{
    TSDPCatItem::Store(S);
    // The count precedes the entries in the stream, so the shown ones are gathered first. The
    // others are not written and are gone after reloading.
    std::vector<TDocItem*> shown;
    for (int32_t i = 0; i < FDocItems->Count(); ++i)
        if (auto* e = dynamic_cast<TDocItem*>(FDocItems->At(i)); e && e->IsShownEntry()) shown.push_back(e);
    S.WriteInteger(static_cast<int32_t>(shown.size()));
    for (TDocItem* e : shown) e->Store(S);
}

// --- material items

TCustomMatCatItem::TCustomMatCatItem(TObjectStream& S) : TSDPCatItem(S)
{
    // Undoes the combined text made by Store: "M8|P20" gives the symbol "M8" and the pipe symbol
    // "P20".
    const size_t bar = FSymbol.find('|');
    if (bar != std::string::npos) {
        FPipeSymbol = FSymbol.substr(bar + 1);
        SetSymbol(FSymbol.substr(0, bar));
        return;
    }
    // Store puts the bar behind the display symbol, so in a record with two symbols it can turn up
    // in the second one.
    const std::string second = GetSecondSymbol();
    if (const size_t at = second.find('|'); at != std::string::npos) {
        SetSecondSymbol(second.substr(0, at));
        FPipeSymbol = second.substr(at + 1);
    }
}

// Signs off as a user, so the item stood for does not notify a destroyed object.
TCustomMatCatItem::~TCustomMatCatItem() { SetMatItem(nullptr); }

void TCustomMatCatItem::Store(TObjectStream& S)
{
    // Read while the reference is still set, because these getters answer from the item stood for.
    // Product "M8", display "M-8" and pipe "P20" give "M8", a tab, then "M-8|P20".
    const std::string product = GetProdSymbol();
    const std::string display = GetDisplaySymbol();
    const std::string pipe = GetPipeSymbol();
    std::string line = product;
    if (product != display) line += "\t" + display;
    if (!pipe.empty()) line += "|" + pipe;
    // The record is written without the reference, its symbol the combined text.
    TCatItem* matItem = FMatItem;
    std::string symbol = std::move(FSymbol);
    const std::string second = GetSecondSymbol();
    // Cleared directly and not through SetMatItem, so the registration as a user stays in place
    // for the restored pointer.
    FMatItem = nullptr;
    FSymbol = line;
    SetSecondSymbol({});
    // Puts the fields back on leaving, even when writing throws. The saved strings are declared
    // before it and so outlive it, which its references need.
    struct TRestore {
        TCustomMatCatItem& Self;
        TCatItem* MatItem;
        std::string& Symbol;
        const std::string& Second;
        ~TRestore()
        {
            Self.FMatItem = MatItem;
            Self.FSymbol = std::move(Symbol);
            Self.SetSecondSymbol(Second);
        }
    } restore{*this, matItem, symbol, second};
    TSDPCatItem::Store(S);
}

// The reference is not copied here; a copy looks up its own when it is given a catalog.
void TCustomMatCatItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCustomMatCatItem;
    TSDPCatItem::GetCopy(Target);
    static_cast<TCustomMatCatItem&>(*Target).FPipeSymbol = FPipeSymbol;
}

std::string TCustomMatCatItem::GetProdSymbol() { return FMatItem ? FMatItem->GetProdSymbol() : TSDPCatItem::GetProdSymbol(); }

std::string_view TCustomMatCatItem::ProdSymbolView(std::string& Scratch)
{
    // The view points into Scratch, so it is valid only while the caller keeps that string alive
    // and unchanged.
    Scratch = GetProdSymbol();
    return Scratch;
}

std::string TCustomMatCatItem::GetD_DisplaySymbol()
{
    return FMatItem ? FMatItem->GetDisplaySymbol() : TSDPCatItem::GetD_DisplaySymbol();
}

std::string_view TCustomMatCatItem::DisplaySymbolView(std::string& Scratch)
{
    Scratch = GetDisplaySymbol();
    return Scratch;
}

std::string TCustomMatCatItem::GetD_Description()
{
    return FMatItem ? FMatItem->GetDescription() : TSDPCatItem::GetD_Description();
}

std::string TCustomMatCatItem::GetProducer() { return FMatItem ? FMatItem->GetProducer() : TSDPCatItem::GetProducer(); }

std::string TCustomMatCatItem::GetPipeSymbol() { return FMatItem ? FMatItem->GetPipeSymbol() : FPipeSymbol; }

void TCustomMatCatItem::SetDescription(const std::string& Value) { FDescription = CleanDescription(Value); }

TCatItem* TCustomMatCatItem::GetBlockItem() { return FMatItem ? FMatItem->GetBlockItem() : nullptr; }

// Keeps the registration in step with the pointer: the old item loses this user before the new one
// gains it. Setting the same item again changes nothing.
void TCustomMatCatItem::SetMatItem(TCatItem* Item)
{
    if (Item == FMatItem) return;
    if (FMatItem) FMatItem->RemoveUser(this);
    FMatItem = Item;
    if (FMatItem) FMatItem->AddUser(this);
}

void TCustomMatCatItem::CatItemNotify(TLinesItem* Item, int32_t Code)
{
    // The item stood for goes: keep its values as the item's own from now on.
    if (Code == cinGoing && Item == FMatItem) FMatItem = nullptr;
}

void TCustomMatCatItem::SetCat(TCustomCat* Cat)
{
    TSDPCatItem::SetCat(Cat);
    if (!Cat) return;
    auto* matCat = dynamic_cast<TMatCat*>(Cat);
    // A material catalog with a source catalog looks its items up there; otherwise the item's own
    // catalog is searched.
    TCustomCat* source = matCat && matCat->SourceCat ? matCat->SourceCat : Cat;
    SetMatItem(nullptr);
    // Searches by the item's own stored symbol, through the base class, and not by one borrowed
    // from another item.
    TCatItem* found = source->FindBySymbolAndPipeSymbol(TSDPCatItem::GetProdSymbol(), FPipeSymbol);
    // When the catalog searches itself it may find this very item. Referring to itself would make
    // the getters call themselves without end.
    SetMatItem(found == this ? nullptr : found);
    if (FMatItem) {
        // The display symbol now comes from the item stood for, so a second symbol of its own is
        // not kept.
        SetSecondSymbol({});
    } else if (Cat->ItemsTypeLookUp && TSDPCatItem::GetD_Description().empty()) {
        // Without an item to stand for, an empty description is filled from the hint of the item's
        // type, provided the type index is within the lookup.
        const int32_t index = GetTypeIndex();
        if (index >= 0 && index < Cat->ItemsTypeLookUp->Count())
            SetDescription(Cat->ItemsTypeLookUp->GetItem(index)->GetHint());
    }
}

// --- the recently-used catalog

bool FindOrTakeIndCatItem(const std::string& Symbol, TCustomCat* Cat, TIndCat* IndCat, TCatItem*& Item,
                          int32_t Keep)
{
    Item = nullptr;
    if (!Cat) return false;
    {
        // The index catalog is detached during the search, so that only the catalog itself
        // answers. The guard attaches it again even if the search throws.
        TIndCat* own = Cat->IndCat;
        Cat->IndCat = nullptr;
        struct TAttach {
            TCustomCat* Cat;
            TIndCat* Own;
            ~TAttach() { Cat->IndCat = Own; }
        } attach{Cat, own};
        Item = Cat->FindBySymbol(Symbol, true);
    }
    TCatCollection& items = *Cat->GetCollection();
    if (Item) {
        const int32_t at = items.IndexOf(Item);
        // The collection runs from least to most recently used, so an item that is found moves to
        // the end.
        if (at >= 0 && at != items.Count() - 1) {
            items.AtDelete(at);
            items.AtInsert(items.Count(), Item);
        }
        return true;
    }
    auto* found = IndCat ? dynamic_cast<TIndCatItem*>(IndCat->FindBySymbol(Symbol, true)) : nullptr;
    if (!found) return false;
    std::unique_ptr<TCatItem> full = found->ReadFullItem();
    if (!full) return false;
    // Sorting would break the order of use, on which dropping the oldest item below depends.
    Cat->SetSortMode(0);
    // The pointer is kept before release hands the item over to the catalog.
    Item = full.get();
    Cat->AddItem(full.release(), false);
    Item->SetCat(IndCat);
    Item->AfterAddToCat(IndCat);
    // Drops the longest unused item, at index 0, once the limit is passed: with Keep 50, the 51st
    // item pushes out the first. The new item is last and stays. A Keep of 0 or less sets no
    // limit.
    if (Keep > 0 && Cat->GetCount() > Keep) Cat->AtFree(0);
    return true;
}

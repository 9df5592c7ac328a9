// Finding catalog items by symbol, display symbol, checksum and number through the chain of
// linked and index catalogs, and the symbol services built on the searches.
#include <memory>

#include "datafw/DMSystem.h"
#include "datafw/CatCollection.h"
#include "datafw/CatItemKinds.h"
#include "datafw/CustomCat.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/MsgBox.h"
#include "foundation/TextToValue.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

enum : uint32_t { msgReplaceItem = 1950, msgSymbolNotUnique = 1951, msgPredefinedItem = 1956 };
// An item of this type is no result itself; ResolveReplacement follows its new symbol to another
// item.
constexpr int32_t ReplacementTyp = 255;
// Set by RenameItem and read by CheckReplace, which then skips its search for a clash.
constexpr uint64_t StateSymbolChanged = 4;
constexpr uint64_t StateMatched = 8;
// Replacement entries that name each other would otherwise be followed without end.
constexpr int MaxReplacementDepth = 8;
// One counter for all catalogs, because following a replacement can lead from one catalog into its
// linked one. It is back at 0 once the outermost search returns.
int CatSearchReplacementDepth = 0;

TRenameItemDialog& CatSearchRenameDialog()
{
    // Created on first use, so a handler can be set even while other static objects are still
    // being built.
    static TRenameItemDialog h;
    return h;
}

template <class Match>
TCatItem* CatSearchWalk(TCustomCat& Cat, const Match& Matches)
{
    // With duplicates the first item in catalog order wins.
    for (int32_t i = 0; i < Cat.GetCount(); ++i)
        if (TCatItem* item = Cat.GetItem(i); Matches(item)) return item;
    return nullptr;
}

// The first item of the catalog itself whose product symbol equals the symbol, ignoring case.
TCatItem* CatSearchBySymbol(TCustomCat& Cat, const std::string& Symbol)
{
    if (Cat.GetCount() == 0) return nullptr;
    TCatCollection& items = *Cat.GetCollection();
    // Handed over before each search, so that the collection follows the catalog's current
    // setting.
    items.IndexSymbols = Cat.IndexSymbols;
    return items.FindByProdSymbol(Symbol);
}

// The checksum of an item's symbol; the empty integer for an item without a type.
uint32_t CatSearchChecksum(TCatItem* Item)
{
    // FindByCRC32 refuses the empty integer as a search value, so items without a type cannot be
    // found by checksum.
    return Item->GetTyp() == EmptyInt ? static_cast<uint32_t>(EmptyInt) : Item->GetSymbolHash();
}

// The search text as MarkMatches and AnyMatches test it.
std::string CatSearchText(const std::string& Text, uint32_t Flags)
{
    // Bit 1 keeps the case and bit 4 drops blanks: "Ab 1" becomes "AB 1" with flags 0, "AB1" with
    // 4 and "Ab1" with 5.
    std::string t = (Flags & 1) ? Text : AnsiUpperCase(Text);
    if (Flags & 4) {
        std::string compact;
        RemoveBlanks(t, compact);
        t = compact;
    }
    return t;
}

// An index item is tested on its full item, read for the test.
bool CatSearchItemMatches(TCatItem* Item, const std::string& Text, uint32_t Flags, uint32_t Fields)
{
    if (auto* ind = dynamic_cast<TIndCatItem*>(Item)) {
        // The full item lives only for this test and is not added to a catalog; one that cannot be
        // read counts as no match.
        std::unique_ptr<TCatItem> full = ind->ReadFullItem();
        return full && full->MatchesText(Text, Flags, Fields);
    }
    return Item->MatchesText(Text, Flags, Fields);
}

}  // namespace

// --- the searches

TCatItem* TCustomCat::KeyedSearch(const std::string& Symbol)
{
    // Looks the symbol up by the collection's ordered search, sorting first when the sort state
    // asks for it. A miss is not final: the callers walk the catalog item by item afterwards.
    TCatCollection& items = *GetCollection();
    if (FSortState != 2) {
        FSortState = 2;
        items.Resort();
    }
    // Without a compare object the collection orders by display symbols: the key is compared
    // so while the catalog's own compare object is put aside.
    struct TRestore {
        TCatCollection& Items;
        TCompare* Saved;
        ~TRestore() { Items.CompareObject = Saved; }
    } restore{items, items.CompareObject};
    // Cleared only after the guard has saved the old pointer, which it puts back on a hit, on a
    // miss and on an exception.
    items.CompareObject = nullptr;
    TSCatItem key;
    key.SetProdSymbol(Symbol);
    int32_t at = -1;
    return items.Search(&key, at) ? items.Items(at) : nullptr;
}

TCatItem* TCustomCat::TakeOver(TCatItem* Found)
{
    // Turns an index item into a full item owned by this catalog, so that the next search finds it
    // among the catalog's own items. Null and items of other kinds are returned unchanged.
    auto* ind = dynamic_cast<TIndCatItem*>(Found);
    if (!ind) return Found;
    std::unique_ptr<TCatItem> full = ind->ReadFullItem();
    if (!full) return nullptr;
    TCatItem* item = full.get();
    AddItem(full.release(), false);
    // Ownership was given up before the call, so the lookup shows whether the collection took the
    // item. If it did not, the item is deleted here; AddItem must therefore not free an item it
    // refuses.
    if (GetCollection()->IndexOf(item) < 0) {
        delete item;
        return nullptr;
    }
    item->SetCat(this);
    item->AfterAddToCat(this);
    return item;
}

TCatItem* TCustomCat::ResolveReplacement(TCatItem* Item, bool Flag)
{
    // Follows a replacement entry to the item it names. The searches called here resolve their own
    // hit again, so a chain A to B to C is followed by recursion, one level for each entry.
    // Callers get either a real item or nullptr.
    if (!Item) return nullptr;
    if (Item->GetTyp() == ReplacementTyp) {
        const std::string target = Item->GetNewSymbol();
        // An entry naming itself ends at once. A ring such as A to B to A ends when eight levels
        // are open, and the result is nullptr.
        if (target == Item->GetProdSymbol() || CatSearchReplacementDepth >= MaxReplacementDepth) return nullptr;
        ++CatSearchReplacementDepth;
        // The guard lowers the counter even when a search throws; a level left behind would
        // shorten all later chains.
        struct TLeave {
            ~TLeave() { --CatSearchReplacementDepth; }
        } leave;
        // The target is taken as a product symbol first and as a display symbol second. The second
        // try is skipped when it equals the entry's own display symbol, as it could find this
        // entry again.
        TCatItem* found = FindBySymbol(target, Flag);
        if (!found && target != Item->GetDisplaySymbol()) found = FindByDisplaySymbol(target, Flag);
        Item = found;
    }
    return Item && Item->GetTyp() == ReplacementTyp ? nullptr : Item;
}

TCatItem* TCustomCat::FindItem(const std::string& Symbol, bool Deep)
{
    const std::string s = Trim(Symbol);
    if (s.empty()) return nullptr;
    // Without Deep only the catalog's own items are searched, yet a replacement entry found there
    // is still followed through the linked and index catalogs.
    if (Deep) return FindByDisplaySymbol(s, true);
    TCatItem* found = FSortMode == 1 ? KeyedSearch(s) : nullptr;
    if (!found) found = CatSearchWalk(*this, [&](TCatItem* i) { return AnsiSameText(i->GetDisplaySymbol(), s); });
    return ResolveReplacement(found, true);
}

TCatItem* TCustomCat::FindByDisplaySymbol(const std::string& Symbol, bool Keyed)
{
    const std::string s = Trim(Symbol);
    if (s.empty()) return nullptr;
    const auto matches = [&](TCatItem* i) { return AnsiSameText(i->GetDisplaySymbol(), s); };
    TCatItem* found = Keyed && FSortMode == 1 ? KeyedSearch(s) : nullptr;
    if (!found) found = CatSearchWalk(*this, matches);
    if (!found && FLinkedCat) found = FLinkedCat->FindByDisplaySymbol(s, Keyed);
    // The index catalog comes last because a hit there is read in full and added to this catalog,
    // so the search changes the catalog. Only the index's own items are walked, not its linked
    // catalog.
    if (!found && IndCat) found = TakeOver(CatSearchWalk(*IndCat, matches));
    return ResolveReplacement(found, Keyed);
}

TCatItem* TCustomCat::FindOtherByDisplaySymbol(const std::string& Symbol, TCatItem* Excluded, bool Flag)
{
    const std::string s = Trim(Symbol);
    if (s.empty()) return nullptr;
    // The excluded item is told apart by its address, so another item with the same symbol still
    // counts. A keyed search could stop at the excluded item, hence the walk.
    const auto matches = [&](TCatItem* i) { return i != Excluded && AnsiSameText(i->GetDisplaySymbol(), s); };
    TCatItem* found = CatSearchWalk(*this, matches);
    if (!found && FLinkedCat) found = FLinkedCat->FindOtherByDisplaySymbol(s, Excluded, Flag);
    if (!found && IndCat) found = TakeOver(CatSearchWalk(*IndCat, matches));
    return ResolveReplacement(found, Flag);
}

TCatItem* TCustomCat::FindByDisplaySymbolExact(const std::string& Symbol, bool Keyed)
{
    const std::string s = Trim(Symbol);
    if (s.empty()) return nullptr;
    const auto matches = [&](TCatItem* i) { return i->GetDisplaySymbol() == s; };
    TCatItem* found = Keyed && FSortMode == 1 ? KeyedSearch(s) : nullptr;
    // A keyed hit with another spelling is dropped and the walk decides: with "ab" and "AB" both
    // present, the key may land on the wrong one.
    if (found && !matches(found)) found = nullptr;
    if (!found) found = CatSearchWalk(*this, matches);
    if (!found && FLinkedCat) found = FLinkedCat->FindBySymbol(s, true);
    if (!found && IndCat) found = TakeOver(CatSearchWalk(*IndCat, matches));
    return ResolveReplacement(found, Keyed);
}

TCatItem* TCustomCat::FindByCRC32(uint32_t Value)
{
    // CatSearchChecksum gives this value for every item without a type, so searching for it would
    // return an arbitrary one of them.
    if (Value == static_cast<uint32_t>(EmptyInt)) return nullptr;
    const auto matches = [&](TCatItem* i) { return CatSearchChecksum(i) == Value; };
    TCatItem* found = CatSearchWalk(*this, matches);
    if (!found && FLinkedCat) found = FLinkedCat->FindByCRC32(Value);
    if (!found && IndCat) found = TakeOver(CatSearchWalk(*IndCat, matches));
    return ResolveReplacement(found, true);
}

TCatItem* TCustomCat::FindByNumber(int32_t Value)
{
    const auto matches = [&](TCatItem* i) { return i->GetIdentity() == Value; };
    // Walks the items, as there is no ordering by number to use; the linked and index catalogs
    // follow as in the symbol searches.
    TCatItem* found = CatSearchWalk(*this, matches);
    if (!found && FLinkedCat) found = FLinkedCat->FindByNumber(Value);
    if (!found && IndCat) found = TakeOver(CatSearchWalk(*IndCat, matches));
    return ResolveReplacement(found, true);
}

TCatItem* TCustomCat::FindBySymbol(const std::string& Symbol, bool Flag)
{
    const std::string s = Trim(Symbol);
    if (s.empty()) return nullptr;
    // Compares product symbols, not display symbols. Flag has no effect on this catalog's own
    // lookup; it is passed to the linked catalog and to the replacement step.
    TCatItem* found = CatSearchBySymbol(*this, s);
    if (!found && FLinkedCat) found = FLinkedCat->FindBySymbol(s, Flag);
    if (!found && IndCat) found = TakeOver(CatSearchBySymbol(*IndCat, s));
    return ResolveReplacement(found, Flag);
}

TCatItem* TCustomCat::FindBySymbolExact(const std::string& Symbol, bool Flag)
{
    const std::string s = Trim(Symbol);
    if (s.empty()) return nullptr;
    // The collection's lookup ignores case, so an exact match needs the walk.
    const auto matches = [&](TCatItem* i) { return i->GetProdSymbol() == s; };
    TCatItem* found = CatSearchWalk(*this, matches);
    if (!found && FLinkedCat) found = FLinkedCat->FindBySymbol(s, true);
    if (!found && IndCat) found = TakeOver(CatSearchWalk(*IndCat, matches));
    return ResolveReplacement(found, Flag);
}

namespace {
// The search by a symbol (as SymbolOf reads it from an item) and a pipe symbol; the linked
// catalog is asked through Linked.
template <class SymbolOf, class Linked>
TCatItem* CatSearchWithPipe(TCustomCat& Cat, const std::string& Symbol, const std::string& PipeSymbol,
                            const SymbolOf& SymbolOfItem, const Linked& LinkedSearch)
{
    const std::string s = Trim(Symbol), pipe = Trim(PipeSymbol);
    if (s.empty()) return nullptr;
    TCatItem* found = nullptr;
    // A handler replaces the whole search, linked and index catalogs included. What it leaves null
    // stays not found, and a replacement entry it returns is still followed.
    if (Cat.OnFindCatItemEx) {
        Cat.OnFindCatItemEx(s, pipe, found);
    } else {
        const auto matches = [&](TCatItem* i) {
            // Both symbols have to agree, so an empty pipe symbol finds only items whose pipe
            // symbol is empty too.
            return AnsiSameText(SymbolOfItem(i), s) && AnsiSameText(i->GetPipeSymbol(), pipe);
        };
        found = CatSearchWalk(Cat, matches);
        if (!found && Cat.GetLinkedCat()) found = LinkedSearch(*Cat.GetLinkedCat(), s, pipe);
        if (!found && Cat.IndCat) found = Cat.TakeOver(CatSearchWalk(*Cat.IndCat, matches));
    }
    return Cat.ResolveReplacement(found, true);
}
}  // namespace

TCatItem* TCustomCat::FindBySymbolAndPipeSymbol(const std::string& Symbol, const std::string& PipeSymbol)
{
    // The second function calls this same method on the linked catalog, so that catalog's own
    // handler, links and index take part as well.
    return CatSearchWithPipe(
        *this, Symbol, PipeSymbol, [](TCatItem* i) { return i->GetProdSymbol(); },
        [](TCustomCat& c, const std::string& s, const std::string& p) { return c.FindBySymbolAndPipeSymbol(s, p); });
}

TCatItem* TCustomCat::FindByDisplaySymbolAndPipeSymbol(const std::string& Symbol, const std::string& PipeSymbol)
{
    return CatSearchWithPipe(
        *this, Symbol, PipeSymbol, [](TCatItem* i) { return i->GetDisplaySymbol(); },
        [](TCustomCat& c, const std::string& s, const std::string& p) {
            return c.FindByDisplaySymbolAndPipeSymbol(s, p);
        });
}

TCustomCat* TCustomCat::GetRootCat()
{
    // Climbs the owner links until a catalog has none; a catalog without an owner is its own root.
    // The links must not form a ring, or the loop would not end.
    TCustomCat* root = this;
    while (root->FLinkOwner) root = root->FLinkOwner;
    return root;
}

// --- the index catalog: its own index items, then the linked catalog

TCatItem* TIndCat::FindByDisplaySymbol(const std::string& Symbol, bool Keyed)
{
    const std::string s = Trim(Symbol);
    if (s.empty()) return nullptr;
    // A hit is returned as the index item itself: unlike the TCustomCat searches, this one neither
    // reads the full item nor follows a replacement entry of its own.
    TCatItem* found = CatSearchWalk(*this, [&](TCatItem* i) { return AnsiSameText(i->GetDisplaySymbol(), s); });
    return found || !GetLinkedCat() ? found : GetLinkedCat()->FindByDisplaySymbol(s, Keyed);
}

TCatItem* TIndCat::FindOtherByDisplaySymbol(const std::string& Symbol, TCatItem* Excluded, bool Flag)
{
    const std::string s = Trim(Symbol);
    if (s.empty()) return nullptr;
    TCatItem* found = CatSearchWalk(
        *this, [&](TCatItem* i) { return i != Excluded && AnsiSameText(i->GetDisplaySymbol(), s); });
    return found || !GetLinkedCat() ? found : GetLinkedCat()->FindByDisplaySymbol(s, Flag);
}

TCatItem* TIndCat::FindByDisplaySymbolExact(const std::string& Symbol, bool Keyed)
{
    const std::string s = Trim(Symbol);
    if (s.empty()) return nullptr;
    TCatItem* found = CatSearchWalk(*this, [&](TCatItem* i) { return i->GetDisplaySymbol() == s; });
    return found || !GetLinkedCat() ? found : GetLinkedCat()->FindBySymbolExact(s, Keyed);
}

TCatItem* TIndCat::FindByCRC32(uint32_t Value)
{
    // Index items without a type share this value too, so it is refused here before either catalog
    // is searched.
    if (Value == static_cast<uint32_t>(EmptyInt)) return nullptr;
    TCatItem* found = CatSearchWalk(*this, [&](TCatItem* i) { return CatSearchChecksum(i) == Value; });
    return found || !GetLinkedCat() ? found : GetLinkedCat()->FindByCRC32(Value);
}

TCatItem* TIndCat::FindByNumber(int32_t Value)
{
    TCatItem* found = CatSearchWalk(*this, [&](TCatItem* i) { return i->GetIdentity() == Value; });
    return found || !GetLinkedCat() ? found : GetLinkedCat()->FindByNumber(Value);
}

TCatItem* TIndCat::FindBySymbol(const std::string& Symbol, bool Flag)
{
    const std::string s = Trim(Symbol);
    if (s.empty()) return nullptr;
    // Goes through the collection's lookup like the TCustomCat version, so case is ignored; the
    // linked catalog is asked only after a miss.
    TCatItem* found = CatSearchBySymbol(*this, s);
    return found || !GetLinkedCat() ? found : GetLinkedCat()->FindBySymbol(s, Flag);
}

TCatItem* TIndCat::FindBySymbolExact(const std::string& Symbol, bool Flag)
{
    const std::string s = Trim(Symbol);
    if (s.empty()) return nullptr;
    TCatItem* found = CatSearchWalk(*this, [&](TCatItem* i) { return i->GetProdSymbol() == s; });
    return found || !GetLinkedCat() ? found : GetLinkedCat()->FindBySymbolExact(s, Flag);
}

// --- results from symbols

TBitmap* TCustomCat::GetItemTypeGlyph(int32_t TypeIndex)
{
    // Null when there is no type look-up or when it does not know the type.
    const TCustomLookUpItem* entry = ItemsTypeLookUp ? ItemsTypeLookUp->FindItemById(TypeIndex) : nullptr;
    return entry ? entry->GetGlyph() : nullptr;
}

std::string TCustomCat::GetItemTypeCaption(int32_t TypeIndex)
{
    const TCustomLookUpItem* entry = ItemsTypeLookUp ? ItemsTypeLookUp->FindItemById(TypeIndex) : nullptr;
    return entry ? entry->Caption : std::string();
}

TBitmap* TCustomCat::GetItemBitmap(const std::string& Symbol)
{
    TCatItem* item = FindByDisplaySymbol(Symbol, true);
    if (!item) return nullptr;
    TObject* picture = item->GetBitmap();
    // An item that shows the shared default glyph, recognised by its address, gets the picture of
    // its type instead. That result can be null as well.
    if (DM_System && picture == DM_System->DefaultCatalogGlyph.get()) return GetItemTypeGlyph(item->GetTypeIndex());
    // A picture of another class than TBitmap gives null rather than a wrong cast.
    return dynamic_cast<TBitmap*>(picture);
}

TObject* TCustomCat::FindBlockItem(const std::string& Symbol)
{
    TCatItem* item = FindByDisplaySymbol(Symbol, true);
    return item ? item->GetBlockItem() : nullptr;
}

int64_t TCustomCat::FindBlockItemHandle(const std::string& Symbol)
{
    TObject* block = FindBlockItem(Symbol);
    // The handle is the object's address as a number, with -1 for none. It keeps nothing alive, so
    // it is valid only as long as the object exists.
    return block ? static_cast<int64_t>(reinterpret_cast<intptr_t>(block)) : -1;
}

int64_t TCustomCat::FindItemHandle(const std::string& Symbol)
{
    TCatItem* item = FindByDisplaySymbol(Symbol, true);
    if (!item) return -1;
    TObject* block = item->GetBlockItem();
    // The block item is preferred and the catalog item stands in for it. Both are converted to
    // TObject* first, so a handle must be turned back into that type whichever object it names.
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(block ? block : item));
}

// --- symbol services

void MakeUniqueSymbol(TCustomCat* Cat, const std::string& Base, std::string& Symbol)
{
    // The numbered forms keep the base as given: "Формат " gives "Формат 1".
    Symbol = Trim(Base);
    // With "A" and "A1" taken the result is "A2"; without a catalog it is the trimmed base. Base
    // and Symbol must be different strings, or each round would build on the last one: "A1", then
    // "A12".
    for (int32_t n = 1; Cat && Cat->FindByDisplaySymbol(Symbol, true); ++n) Symbol = Base + std::to_string(n);
}

void MakeNumberedSymbol(TCustomCat* Cat, const std::string& Symbol, bool TryPlain, std::string& Result,
                        TCatCollection* Collection)
{
    // The catalog is searched through its whole chain without regard to case, while the extra
    // collection is compared exactly.
    const auto held = [&](const std::string& s) {
        if (Cat && Cat->FindByDisplaySymbol(s, true)) return true;
        if (!Collection) return false;
        for (int32_t i = 0; i < Collection->Count(); ++i)
            if (Collection->Items(i)->GetDisplaySymbol() == s) return true;
        return false;
    };
    Result = Symbol;
    if (TryPlain && !held(Symbol)) return;
    // Zero means no limit; the loop below then ends only at a free candidate.
    const size_t max = Cat && Cat->MaxSymbolLength > 0 ? static_cast<size_t>(Cat->MaxSymbolLength) : 0;
    for (uint32_t n = 1;; ++n) {
        const std::string number = std::to_string(n);
        // Past this point every cut candidate repeats one already tried: there is no free one.
        if (max > 0 && number.size() > max) break;
        // The number stands in front so that cutting shortens the symbol and not the number. With
        // a limit of 5, "Pipe" gives "1_Pip", "2_Pip" and later "10_Pi"; with a limit of 1 only
        // "1" to "9" are tried.
        std::string candidate = number + "_" + Symbol;
        if (max > 0) candidate = Utf8Left(candidate, max);
        if (!held(candidate)) {
            Result = candidate;
            return;
        }
    }
    // An empty result tells the caller that no free symbol fits the limit.
    Result.clear();
}

int32_t CheckSymbolUnique(TCustomCat* Cat, const std::string& Symbol, TCatItem* Item)
{
    // The item itself is left out, so an unchanged symbol is no clash with itself. Without a
    // catalog nothing is checked and 0 is returned.
    TCatItem* other = Cat ? Cat->FindOtherByDisplaySymbol(Symbol, Item, true) : nullptr;
    if (!other) return 0;
    // The clash may sit in a linked catalog, so the message names the catalog that holds it.
    const std::string caption = other->GetCat() ? other->GetCat()->Caption : Cat->Caption;
    CheckResult->SetMessage(CheckResult->ValueType, msgSymbolNotUnique, {caption, Symbol});
    return ckMessage;
}

// Setting an empty handler makes RenameItem accept requests unasked again.
void SetRenameItemDialog(TRenameItemDialog Handler) { CatSearchRenameDialog() = std::move(Handler); }

bool TCustomCat::RenameItem(TCatItem* Item, const std::string& NewSymbol)
{
    if (!Item) return false;
    std::string symbol = NewSymbol;
    // Until the rename window is built the request is accepted as it is asked.
    if (CatSearchRenameDialog() && !CatSearchRenameDialog()(Item, symbol)) return false;
    // Read before SetSymbol overwrites it, since the loop below needs the old symbol.
    const std::string old = Item->GetProdSymbol();
    Item->Flags |= StateSymbolChanged;
    Item->SetSymbol(symbol);
    // Each item of this catalog is told of the change so that it can adjust what refers to the old
    // symbol. Linked catalogs are not visited.
    for (int32_t i = 0; i < GetCount(); ++i) GetItem(i)->RenameSymbol(old, symbol);
    return true;
}

void TCustomCat::MarkMatches(const std::string& Text, uint32_t Flags, uint32_t SearchFields)
{
    TWaitCursor wait;
    if (OnBeforeSearch) OnBeforeSearch(this, Flags);
    // Prepared once for all items, after the handler has run.
    const std::string text = CatSearchText(Text, Flags);
    for (int32_t i = 0; i < GetCount(); ++i) {
        TCatItem* item = GetItem(i);
        // The mark of an earlier search is removed first, or old hits would remain among the new
        // ones. For an index item the mark goes on the index item, not on the full item read for
        // the test.
        item->Flags &= ~StateMatched;
        if (CatSearchItemMatches(item, text, Flags, SearchFields)) item->Flags |= StateMatched;
    }
    if (OnAfterSeach) OnAfterSeach(this, Flags);
}

bool TCustomCat::AnyMatches(const std::string& Text, uint32_t Flags, uint32_t SearchFields)
{
    TWaitCursor wait;
    // Prepares the text as MarkMatches does, but stops at the first hit, leaves the marks alone
    // and calls no search handlers.
    const std::string text = CatSearchText(Text, Flags);
    for (int32_t i = 0; i < GetCount(); ++i)
        if (CatSearchItemMatches(GetItem(i), text, Flags, SearchFields)) return true;
    return false;
}

int32_t TCustomCat::CheckReplace(TCatItem*& Existing, TCatItem* Edited, bool Ask)
{
    // Returns 0 for refused, 1 for no clash, 2 when the symbol is unchanged, the item is flagged
    // as renamed or the given item had a blank symbol, 3 for a clash within this catalog and 4 for
    // a clash removed from another one. Existing is both input and output.
    const std::string symbol = Edited->GetProdSymbol();
    if (Existing && Existing->GetProdSymbol() == symbol) return 2;
    if (Edited->Flags & StateSymbolChanged) return 2;
    TCatItem* given = Existing;
    // Searched from the root, so a clash anywhere along the chain from there is seen and not only
    // one in this catalog.
    TCatItem* found = GetRootCat()->FindByDisplaySymbol(symbol, false);
    if (AllowDuplicates || !found) return given && Trim(given->GetProdSymbol()).empty() ? 2 : 1;
    Existing = found;
    if (found->GetPredefinied()) {
        // The refusal holds with or without Ask, which decides only whether the user is told.
        // Existing then points to the predefined item.
        if (Ask) ShowErrorFmtById(msgPredefinedItem, {symbol});
        return 0;
    }
    // Without Ask the replacement counts as confirmed. A refusal by the user puts the given item
    // back into Existing.
    if (Ask && ConfirmFmtById(msgReplaceItem, {symbol}) != mbrYes) {
        Existing = given;
        return 0;
    }
    // Nothing is freed in this case: Existing now names the clashing item, and replacing it is
    // left to the caller.
    if (found->GetCat() == this) return 3;
    if (TCustomCat* owner = found->GetCat()) owner->FreeItem(found);
    // The found item may just have been freed by its owner, so Existing must not go on pointing to
    // it.
    Existing = given;
    return 4;
}

// --- matching a search text

bool TCatItem::MatchesText(const std::string& Text, uint32_t Options, uint64_t Data)
{
    if (TLinesItem::MatchesText(Text, Options, Data)) return true;
    // Only the low three option bits reach the comparison. Text is expected as CatSearchText
    // prepares it, with case and blanks already treated according to the same bits.
    const int flags = static_cast<int>(Options & 7);
    // Data chooses the fields by bits: 1 the product symbol, 2 the description, 4 the producer.
    // With 5 the symbol and the producer are tested and the description is skipped.
    if ((Data & 1) && TextMatches(Text, GetProdSymbol(), flags)) return true;
    if ((Data & 2) && TextMatches(Text, GetDescription(), flags)) return true;
    return (Data & 4) && TextMatches(Text, GetProducer(), flags);
}

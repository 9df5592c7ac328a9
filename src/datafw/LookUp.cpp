/*
 * Keeps an ordered list of items and serves it to searches, drawing, measuring and pop-up lists.
 * The look-up owns its items, and each item points back to it, so a changed item can have the
 * linked controls refreshed through its owner. Changes made between BeginUpdate and EndUpdate are
 * held back, and the last EndUpdate runs Changed, which updates the items and then refreshes the
 * controls. Searches read the items through the virtual Count and GetItem, and go by halves when
 * the runtime sort method matches the key. Linked components are not owned: free notifications
 * drop them from the list when they go.
 */
#include "datafw/LookUp.h"

#include <algorithm>

#include "datafw/CatItems.h"
#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "datafw/JwdxBar.h"
#include "datafw/LookUpCtrls.h"
#include "datafw/LookUpGroup.h"
#include "datafw/LookUpList.h"
#include "foundation/DrawRoutines.h"
#include "foundation/Formatting.h"
#include "foundation/MarkedText.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "foundation/TextToValue.h"
#include "foundation/PictureDrawing.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

// ---------------------------------------------------------------------------------- items

TCustomLookUpItem::TCustomLookUpItem(std::string caption, int32_t id, std::string hint, std::string idStr)
    : Caption(std::move(caption)), FId(id), FIdStr(std::move(idStr))
{
    // Runs in the body, after Caption has its value, because StoreHint compares the hint with
    // Caption.
    StoreHint(hint);
}

TCustomLookUpItem::~TCustomLookUpItem() = default;

// A hint equal to the caption is stored as empty, and GetHint then answers the caption. With
// caption "Oak", the hint "Oak" is stored as "" while "A tree" is stored as it is.
void TCustomLookUpItem::StoreHint(const std::string& Value) { FHint = Value == Caption ? std::string() : Value; }

// Does nothing for an item without an owner or while the owner is updating; in the second case the
// closing EndUpdate refreshes the controls through Changed.
void TCustomLookUpItem::Refresh()
{
    if (FOwner && !FOwner->IsUpdating()) FOwner->RefreshControls();
}

void TCustomLookUpItem::SetCaption(const std::string& Value)
{
    if (Value == Caption) return;
    // Read before Caption changes, because GetHint may answer the caption. An item "Oak" without a
    // hint that is renamed to "Elm" goes on answering "Oak" as its hint; if the new caption equals
    // the old hint, StoreHint empties the stored one.
    const std::string hint = GetHint();
    Caption = Value;
    StoreHint(hint);
    Refresh();
}

void TCustomLookUpItem::SetHint(const std::string& Value)
{
    if (Value == GetHint()) return;
    StoreHint(Value);
    Refresh();
}

void TCustomLookUpItem::SetId(int32_t Value)
{
    if (Value == FId) return;
    FId = Value;
    Refresh();
}

void TCustomLookUpItem::SetIdStr(const std::string& Value)
{
    if (Value == FIdStr) return;
    FIdStr = Value;
    // The remembered picture was found by the old id text, so it has to be looked up again.
    FCachedPicture = nullptr;
    Refresh();
}

void TCustomLookUpItem::SetEnabled(bool Value)
{
    if (Value == Enabled) return;
    Enabled = Value;
    Refresh();
}

void TCustomLookUpItem::SetVisible(bool Value)
{
    if (Value == Visible) return;
    Visible = Value;
    Refresh();
}

void TCustomLookUpItem::SetImageIndex(int Value)
{
    if (Value == FImageIndex) return;
    FImageIndex = Value;
    // GetGlyph prefers the own glyph to the image index, so an own glyph left here would hide the
    // new image.
    FOwnGlyph.reset();
    Refresh();
}

// The bitmap is copied, so the caller keeps its own. With nullptr the image index stays as it is,
// and the refresh runs in both cases.
void TCustomLookUpItem::SetGlyph(const TBitmap* Value)
{
    FOwnGlyph.reset();
    if (Value) {
        FOwnGlyph = std::make_unique<TBitmap>();
        FOwnGlyph->Assign(*Value);
        FImageIndex = -1;
    }
    Refresh();
}

void TCustomLookUpItem::CutIdStrAtBar()
{
    // "A1|red|5" becomes "A1"; a text without a bar is left alone.
    const size_t bar = FIdStr.find('|');
    if (bar != std::string::npos) FIdStr.resize(bar);
}

TBitmap* TCustomLookUpItem::GetGlyph() const
{
    if (FOwner && FOwner->OnGetGlyph) {
        TBitmap* glyph = nullptr;
        int64_t id = -1;
        bool useDefault = false;
        FOwner->OnGetGlyph(FOwner, false, const_cast<TCustomLookUpItem*>(this), glyph, id, useDefault);
        // A null glyph from the handler falls through to the item's own sources; useDefault is not
        // looked at here, unlike in GetPicture.
        if (glyph) return glyph;
    }
    if (FOwnGlyph) return FOwnGlyph.get();
    if (Glyph) return Glyph;
    if (FImageIndex >= 0 && FOwner && FOwner->GetImages()) return ImageListBitmap(FOwner->GetImages(), FImageIndex);
    return nullptr;
}

TObject* TCustomLookUpItem::GetPicture() const
{
    if (FOwner && FOwner->OnGetPicture) {
        TObject* picture = nullptr;
        int64_t id = -1;
        // Starts false, so a handler that sets nothing ends the search with a null picture. It
        // must set this to true to let the borrowed, catalog and glyph sources be tried.
        bool useDefault = false;
        FOwner->OnGetPicture(FOwner, false, const_cast<TCustomLookUpItem*>(this), picture, id, useDefault);
        if (!useDefault) return picture;
    }
    if (Picture) return Picture;
    if (FCachedPicture) return FCachedPicture;
    const std::string idStr = GetIdStr();
    if (auto* cat = FOwner ? dynamic_cast<TCustomCat*>(FOwner->GetPicturesCat()) : nullptr; cat && !idStr.empty()) {
        if (TCatItem* item = cat->FindByDisplaySymbol(idStr, true)) {
            TObject* picture = item->GetBlockItem();
            // Only an item the catalog keeps for good may be remembered.
            if (picture && item->GetPredefinied()) FCachedPicture = picture;
            if (picture) return picture;
        }
    }
    return GetGlyph();
}

// Skips N bars and copies the text up to the next one. For "a|b|c", N = 1 gives "b", N = 2 gives
// "c" since no further bar is found, and N = 3 gives an empty text. A null item gives an empty
// text too.
std::string GetLookUpItemTextPart(const TCustomLookUpItem* Item, int N)
{
    if (!Item) return {};
    const std::string idStr = Item->GetIdStr();
    std::string_view rest = idStr;
    for (int i = 0; i < N; ++i) {
        const size_t bar = rest.find('|');
        if (bar == std::string_view::npos) return {};
        rest.remove_prefix(bar + 1);
    }
    // Copied into a string because rest is a view into the local idStr, which ends with this call.
    return std::string(rest.substr(0, rest.find('|')));
}

double GetLookUpItemTextPartReal(const TCustomLookUpItem* Item, int N)
{
    double v = EmptyReal;
    // Set again on failure, so the answer does not depend on what the conversion left in v.
    if (!TextToRealEx(GetLookUpItemTextPart(Item, N), false, v)) v = EmptyReal;
    return v;
}

// ------------------------------------------------------------------------------- look-ups

namespace {

// The compare of a sort method: ids as numbers, texts by the locale's case-sensitive order.
int CompareBySortMethod(TLookUpSortMethod Method, const TCustomLookUpItem& A, const TCustomLookUpItem& B)
{
    switch (Method) {
    // Compared rather than subtracted, since the difference of two distant 32-bit ids can
    // overflow.
    case lsSortById: return A.GetId() < B.GetId() ? -1 : A.GetId() > B.GetId() ? 1 : 0;
    case lsSortByIdStr: return AnsiCompareStr(A.GetIdStr(), B.GetIdStr());
    case lsSortByCaption: return AnsiCompareStr(A.Caption, B.Caption);
    case lsSortByHint: return AnsiCompareStr(A.GetHint(), B.GetHint());
    default: return 0;
    }
}

// Whether a caption is worth comparing a second time without mark-up.
bool LookUpHasMarkup(const std::string& Text) { return Text.find('!') != std::string::npos; }

} // namespace

TCustomLookUp::TCustomLookUp(TComponent* AOwner) : TComponent(AOwner) {}

TCustomLookUp::~TCustomLookUp()
{
    // Leaves the group first, while the look-up is still whole for the group's RemoveLookUp.
    SetLookUpGroup(nullptr);
    // The list is moved out and emptied before the loop, so a component that unlinks itself while
    // its look-up is set to null cannot change the vector being walked.
    const std::vector<TComponent*> linked = std::move(FLinked);
    FLinked.clear();
    for (TComponent* c : linked) {
        c->RemoveFreeNotification(this);
        if (auto* sub = dynamic_cast<TSubLookUp*>(c)) sub->SetLookUp(nullptr);
        else if (auto* combo = dynamic_cast<TJwdxBarLookupCombo*>(c)) combo->SetLookUp(nullptr);
        // A pop-up list still open (or waiting to be freed) must not keep the look-up.
        else if (auto* list = dynamic_cast<TLookUpList*>(c)) list->SetLookUp(nullptr);
    }
    // The items are freed after this body, as members; with no owner set they cannot reach back
    // into a look-up that is being destroyed.
    for (auto& item : FItems) item->FOwner = nullptr;
}

TCustomLookUpItem* TCustomLookUp::GetItem(int Index) const
{
    if (Index < 0 || Index >= static_cast<int>(FItems.size()))
        throw EListError(FmtLoadStr(SListIndexError, {Index}));
    return FItems[static_cast<size_t>(Index)].get();
}

// The place comes from a search by halves, which relies on FItems being in the order of
// FSortMethod. With captions A, B, B, C a new B goes to place 3, after both equal ones.
int TCustomLookUp::SortedInsertPlace(const TCustomLookUpItem& Item) const
{
    if (FSortMethod == lsNoSort) return static_cast<int>(FItems.size());
    // After the equal ones, so that equal keys keep the order they came in.
    const auto it = std::upper_bound(FItems.begin(), FItems.end(), &Item, [this](const TCustomLookUpItem* a, const auto& b) {
        return CompareBySortMethod(FSortMethod, *a, *b) < 0;
    });
    return static_cast<int>(it - FItems.begin());
}

TCustomLookUpItem& TCustomLookUp::Add(std::unique_ptr<TCustomLookUpItem> Item)
{
    // Set before the place is looked for, because the compare calls the item's virtual getters,
    // which may ask for the owner.
    Item->FOwner = this;
    const int at = SortedInsertPlace(*Item);
    // The vector holds pointers, so the returned reference stays good when later inserts move the
    // elements; it ends when the item is deleted.
    TCustomLookUpItem& added = **FItems.insert(FItems.begin() + at, std::move(Item));
    if (!IsUpdating()) RefreshControls();
    return added;
}

TCustomLookUpItem& TCustomLookUp::Add(const std::string& Caption, const std::string& Hint, int32_t Id,
                                      const std::string& IdStr)
{
    return Add(std::make_unique<TLookUpItem>(Caption, Id, Hint, IdStr));
}

// Each Add refreshes the linked controls, so put long lists between BeginUpdate and EndUpdate. The
// items get no hint of their own and the empty integer as id.
void TCustomLookUp::AddStrings(const TStrings& Strings, bool AsIdStr)
{
    for (int i = 0; i < Strings.Count(); ++i) {
        const std::string s = Strings.Get(i);
        Add(s, {}, EmptyInt, AsIdStr ? s : std::string());
    }
}

void TCustomLookUp::AddItemsOf(const TCustomLookUp& LookUp)
{
    for (int i = 0; i < LookUp.Count(); ++i) {
        const TCustomLookUpItem* item = LookUp.GetItem(i);
        // Makes fresh items from the four values; glyph, picture, attached object and the enabled
        // and visible flags are not carried over. A hint that was just the caption is stored as
        // empty again by StoreHint.
        Add(item->Caption, item->GetHint(), item->GetId(), item->GetIdStr());
    }
}

void TCustomLookUp::DeleteItem(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(FItems.size())) return;
    FItems.erase(FItems.begin() + Index);
    if (!IsUpdating()) RefreshControls();
}

// An unknown id gives -1 from IndexOfId, which DeleteItem ignores.
void TCustomLookUp::DeleteItemById(int32_t Id) { DeleteItem(IndexOfId(Id)); }

std::unique_ptr<TCustomLookUpItem> TCustomLookUp::RemoveItem(TCustomLookUpItem* Item)
{
    auto it = std::find_if(FItems.begin(), FItems.end(), [Item](const auto& p) { return p.get() == Item; });
    if (it == FItems.end()) return nullptr;
    // The pointer is moved out before the erase, which would otherwise free the item. An item that
    // is not in FItems gives nullptr and refreshes nothing.
    std::unique_ptr<TCustomLookUpItem> taken = std::move(*it);
    FItems.erase(it);
    taken->FOwner = nullptr;
    if (!IsUpdating()) RefreshControls();
    return taken;
}

void TCustomLookUp::RemoveItemById(int32_t Id)
{
    // The returned owner pointer is dropped at once, so the item is freed here, unlike with
    // RemoveItem.
    if (TCustomLookUpItem* item = FindItemById(Id)) RemoveItem(item);
}

void TCustomLookUp::Clear()
{
    FItems.clear();
    if (!IsUpdating()) RefreshControls();
}

TObject* TCustomLookUp::GetItemObject(int Index) const
{
    return Index >= 0 && Index < Count() ? GetItem(Index)->FObject : nullptr;
}

void TCustomLookUp::SetItemObject(int Index, TObject* Object)
{
    if (Index >= 0 && Index < Count()) GetItem(Index)->FObject = Object;
}

// Going back to lsNoSort leaves the items in their present order and makes later Adds append. The
// sort is stable, so items with equal keys keep their order, which matches how SortedInsertPlace
// adds them.
void TCustomLookUp::SetRuntimeSortMethod(TLookUpSortMethod Value)
{
    if (Value == FSortMethod) return;
    FSortMethod = Value;
    if (Value != lsNoSort)
        std::stable_sort(FItems.begin(), FItems.end(), [Value](const auto& a, const auto& b) {
            return CompareBySortMethod(Value, *a, *b) < 0;
        });
    if (!IsUpdating()) RefreshControls();
}

// ---------------------------------------------------------------------------------- searches

namespace {

// The first item whose key compares equal to the key item's, by halves; -1 when none.
int LookUpBinarySearch(const std::vector<std::unique_ptr<TCustomLookUpItem>>& Items, TLookUpSortMethod Method,
                       const TCustomLookUpItem& Key)
{
    // lower_bound stops at the first item not below the key, so of several equal items the first
    // is found. The items must already be ordered by Method. A place at the end, or one whose item
    // differs, means there is no match.
    const auto it = std::lower_bound(Items.begin(), Items.end(), &Key, [Method](const auto& a, const TCustomLookUpItem* b) {
        return CompareBySortMethod(Method, *a, *b) < 0;
    });
    if (it == Items.end() || CompareBySortMethod(Method, **it, Key) != 0) return -1;
    return static_cast<int>(it - Items.begin());
}

} // namespace

// Tries up to three rules in turn, each over the whole list, so an equal caption further down wins
// over an earlier one that just starts with the character. In a caption-sorted list the first rule
// counts case and the mark-up rule is left out.
int TCustomLookUp::IndexOfCaption(const std::string& Text) const
{
    const int n = Count();
    // Count is virtual, and the search by halves reads FItems directly. A derived look-up that
    // answers a different number of items is therefore scanned through GetItem instead.
    const bool sorted = FSortMethod == lsSortByCaption && n == static_cast<int>(FItems.size());
    if (sorted) {
        // A temporary item carries the text as its caption, so the same compare serves both the
        // sort and the search.
        const int i = LookUpBinarySearch(FItems, FSortMethod, TCustomLookUpItem(Text, EmptyInt));
        if (i >= 0) return i;
    } else {
        for (int i = 0; i < n; ++i)
            if (AnsiSameText(Text, GetItem(i)->Caption)) return i;
    }
    // One character picks the first item whose short part starts with it.
    if (Utf8Length(Text) == 1)
        for (int i = 0; i < n; ++i) {
            // The length is counted in characters, so one Cyrillic letter of two bytes qualifies
            // as well. Typing "a" finds "Apple", as the case is ignored; empty captions are passed
            // over.
            const std::string& c = GetItem(i)->Caption;
            if (!c.empty() && AnsiSameText(Text, Utf8Left(GetShortHint(c), 1))) return i;
        }
    if (sorted) return -1;
    for (int i = 0; i < n; ++i) {
        const std::string& c = GetItem(i)->Caption;
        // Stripping and comparing again is done just for captions holding "!", as the others were
        // already compared whole in the first loop.
        if (LookUpHasMarkup(c) && AnsiSameText(Text, StripTextMarkup(c))) return i;
    }
    return -1;
}

// Items without a hint are compared by their caption, since GetHint answers that. In the sorted
// search the text goes into the hint of a key item with an empty caption, so GetHint gives the
// text back.
int TCustomLookUp::IndexOfHint(const std::string& Text) const
{
    const int n = Count();
    if (FSortMethod == lsSortByHint && n == static_cast<int>(FItems.size()))
        return LookUpBinarySearch(FItems, FSortMethod, TCustomLookUpItem({}, EmptyInt, Text));
    for (int i = 0; i < n; ++i)
        if (AnsiSameText(Text, GetItem(i)->GetHint())) return i;
    for (int i = 0; i < n; ++i) {
        const std::string h = GetItem(i)->GetHint();
        if (LookUpHasMarkup(h) && AnsiSameText(Text, StripTextMarkup(h))) return i;
    }
    return EmptyInt;
}

// The exact pass runs over all items before the mark-up pass, so a plain match at the end beats a
// marked-up one near the start.
int TCustomLookUp::IndexOfIdStr(const std::string& Text) const
{
    const int n = Count();
    if (FSortMethod == lsSortByIdStr && n == static_cast<int>(FItems.size()))
        return LookUpBinarySearch(FItems, FSortMethod, TCustomLookUpItem({}, EmptyInt, {}, Text));
    for (int i = 0; i < n; ++i)
        if (GetItem(i)->GetIdStr() == Text) return i;
    for (int i = 0; i < n; ++i) {
        const std::string s = GetItem(i)->GetIdStr();
        if (LookUpHasMarkup(s) && StripTextMarkup(s) == Text) return i;
    }
    return -1;
}

// Scans the list whatever the sort method is, because the order by id text counts case and would
// not suit a search that ignores it.
int TCustomLookUp::IndexOfIdStrNoCase(const std::string& Text) const
{
    const std::string key = AnsiLowerCase(Text);
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (AnsiLowerCase(GetItem(i)->GetIdStr()) == key) return i;
    for (int i = 0; i < n; ++i) {
        const std::string s = GetItem(i)->GetIdStr();
        if (LookUpHasMarkup(s) && AnsiLowerCase(StripTextMarkup(s)) == key) return i;
    }
    return -1;
}

int TCustomLookUp::IndexOfIdText(const std::string& Text) const
{
    int32_t id = EmptyInt;
    // "12" searches for id 12; a text that does not read as an integer gives -1 without a search.
    return TextToIntEx(Text, false, id) ? IndexOfId(id) : -1;
}

int TCustomLookUp::IndexOfId(int32_t Id) const
{
    const int n = Count();
    if (FSortMethod == lsSortById && n == static_cast<int>(FItems.size()))
        return LookUpBinarySearch(FItems, FSortMethod, TCustomLookUpItem({}, Id));
    for (int i = 0; i < n; ++i)
        if (GetItem(i)->GetId() == Id) return i;
    return -1;
}

int TCustomLookUp::IndexOfTextPart(const std::string& Text, int N) const
{
    const int n = Count();
    auto part = [&](int i) {
        const TCustomLookUpItem* item = GetItem(i);
        std::string p = GetLookUpItemTextPart(item, N);
        // A missing or blank part stands for the whole id text. With id text "A1| |x" and N = 1
        // the item is compared as "A1| |x", with N = 2 as "x".
        return Trim(p).empty() ? item->GetIdStr() : p;
    };
    for (int i = 0; i < n; ++i)
        if (part(i) == Text) return i;
    for (int i = 0; i < n; ++i)
        if (StripTextMarkup(part(i)) == Text) return i;
    return -1;
}

TCustomLookUpItem* TCustomLookUp::FindItemById(int32_t Id) const
{
    const int i = IndexOfId(Id);
    return i >= 0 ? GetItem(i) : nullptr;
}

TCustomLookUpItem* TCustomLookUp::FindItemByTextPart(const std::string& Text, int N) const
{
    const int i = IndexOfTextPart(Text, N);
    return i >= 0 ? GetItem(i) : nullptr;
}

namespace {
// Blankness is judged on the trimmed text, but the text is returned untrimmed; an empty list or
// one with just blank texts gives an empty string.
template <class Get>
std::string LookUpFirstNonBlank(const TCustomLookUp& L, Get get)
{
    for (int i = 0; i < L.Count(); ++i) {
        std::string s = get(L.GetItem(i));
        if (!Trim(s).empty()) return s;
    }
    return {};
}
} // namespace

std::string TCustomLookUp::FirstCaption() const { return LookUpFirstNonBlank(*this, [](auto* i) { return i->Caption; }); }
// An item without its own hint counts with its caption here, as GetHint answers it.
std::string TCustomLookUp::FirstHint() const { return LookUpFirstNonBlank(*this, [](auto* i) { return i->GetHint(); }); }
std::string TCustomLookUp::FirstIdStr() const { return LookUpFirstNonBlank(*this, [](auto* i) { return i->GetIdStr(); }); }

int32_t TCustomLookUp::FirstId() const
{
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->GetId() != EmptyInt) return GetItem(i)->GetId();
    return EmptyInt;
}

// Changes the items in place and refreshes no control. The hint is read before the caption is
// trimmed and stored after it, so what GetHint answers stays the same and is emptied in storage if
// it now equals the caption.
void TCustomLookUp::TrimCaptions()
{
    for (auto& item : FItems) {
        const std::string hint = item->GetHint();
        item->Caption = Trim(item->Caption);
        item->StoreHint(hint);
    }
}

void TCustomLookUp::TrimHints()
{
    // Goes through StoreHint, so a hint that equals the caption once trimmed is stored as empty.
    for (auto& item : FItems) item->StoreHint(Trim(item->GetHint()));
}

void TCustomLookUp::TrimIdStrs()
{
    for (auto& item : FItems) item->FIdStr = Trim(item->FIdStr);
}

void TCustomLookUp::CutIdStrsAtBar()
{
    for (auto& item : FItems) item->CutIdStrAtBar();
}

// ------------------------------------------------------------------- linked controls, updates

void TCustomLookUp::AddControl(TComponent* Control)
{
    if (!Control || std::find(FLinked.begin(), FLinked.end(), Control) != FLinked.end()) return;
    FLinked.push_back(Control);
    // Asks to be told when the control is freed; Notification then takes it out of FLinked, which
    // would otherwise keep a dangling pointer.
    Control->FreeNotification(this);
}

void TCustomLookUp::RemoveControl(TComponent* Control)
{
    auto it = std::find(FLinked.begin(), FLinked.end(), Control);
    if (it == FLinked.end()) return;
    FLinked.erase(it);
    Control->RemoveFreeNotification(this);
}

void TCustomLookUp::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    FLinked.erase(std::remove(FLinked.begin(), FLinked.end(), AComponent), FLinked.end());
    if (AComponent == FImages) FImages = nullptr;
    if (AComponent == FGroup) FGroup = nullptr;
    if (AComponent == FNextLookUp) FNextLookUp = nullptr;
    // Uses the setter rather than a plain null, because the pictures remembered in the items
    // belong to that catalog and must be forgotten with it.
    if (AComponent == FPicturesCat) SetPicturesCat(nullptr);
}

void TCustomLookUp::SetNextLookUp(TCustomLookUp* Value)
{
    if (Value == FNextLookUp) return;
    if (FNextLookUp) FNextLookUp->RemoveFreeNotification(this);
    FNextLookUp = Value;
    if (FNextLookUp) FNextLookUp->FreeNotification(this);
}

void TCustomLookUp::SetPicturesCat(TComponent* Value)
{
    if (Value == FPicturesCat) return;
    if (FPicturesCat) FPicturesCat->RemoveFreeNotification(this);
    FPicturesCat = Value;
    if (Value) Value->FreeNotification(this);
    // Pictures remembered from the old catalog are not its items any more.
    for (const auto& item : FItems) item->FCachedPicture = nullptr;
}

void TCustomLookUp::RefreshControls()
{
    // Walks a copy, because a control may link or unlink components while it reloads. Each one is
    // looked up in FLinked again before use, since an earlier step may have removed or freed it.
    for (TComponent* c : std::vector<TComponent*>(FLinked)) {
        if (std::find(FLinked.begin(), FLinked.end(), c) == FLinked.end()) continue;
        // A linked look-up is told through Changed, so the refresh passes on to the controls
        // linked to it.
        if (auto* sub = dynamic_cast<TCustomLookUp*>(c)) sub->Changed();
        else if (auto* combo = dynamic_cast<TJwdxBarLookupCombo*>(c)) combo->Refill();
        else if (auto* view = dynamic_cast<ILookUpItemsView*>(c)) view->ReloadItems();
        else if (auto* control = dynamic_cast<TControl*>(c)) control->Invalidate();
    }
}

void TCustomLookUp::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate ends here and does not run Changed.
    if (FUpdateCount <= 0) {
        FUpdateCount = 0;
        return;
    }
    // Nested updates run Changed once: after two BeginUpdate calls the count goes 2, 1, 0 and the
    // second EndUpdate triggers it.
    if (--FUpdateCount == 0) Changed();
}

void TCustomLookUp::Changed()
{
    // Comes first, so that the controls reload the items as the OnUpdateItems handler left them.
    UpdateItems();
    RefreshControls();
}

void TCustomLookUp::UpdateItems()
{
    if (IsUpdating()) return;
    if (OnUpdateItems) OnUpdateItems(this);
    // Counted anew after the handler, which may add or hide items. HasHiddenItems therefore tells
    // the state at the last UpdateItems; SetVisible alone does not change it.
    FHiddenItems = false;
    for (int i = 0; i < Count(); ++i)
        if (!GetItem(i)->Visible) FHiddenItems = true;
}

void TCustomLookUp::SetDrawStyle(TLookUpDrawStyle Value)
{
    if (Value == FDrawStyle) return;
    FDrawStyle = Value;
    RefreshControls();
}

void TCustomLookUp::SetDisplayStyle(TDisplayStyle Value)
{
    if (Value == FDisplayStyle) return;
    FDisplayStyle = Value;
    RefreshControls();
}

void TCustomLookUp::SetSlimRows(bool Value)
{
    if (Value == FSlimRows) return;
    FSlimRows = Value;
    RefreshControls();
}

void TCustomLookUp::SetAddEditItem(bool Value)
{
    if (Value == FAddEditItem) return;
    FAddEditItem = Value;
    RefreshControls();
}

void TCustomLookUp::EditItems(TControl* Control, const std::string&, const std::string&, const TSetTextEvent& OnSetText)
{
    if (OnEditItems) OnEditItems(Control, OnSetText);
}

void TCustomLookUp::SetLookUpGroup(TCustomLookUpGroup* Value)
{
    if (Value == FGroup) return;
    if (TCustomLookUpGroup* old = FGroup) {
        // Cleared before the old group is told, so a call back into SetLookUpGroup(nullptr) finds
        // nothing to do and cannot loop.
        FGroup = nullptr;
        old->RemoveLookUp(this);
    }
    FGroup = Value;
    if (FGroup) FGroup->AddLookUp(this);
}

void TCustomLookUp::SetImages(TCustomImageList* Value)
{
    if (Value == FImages) return;
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages) FImages->FreeNotification(this);
}

// ------------------------------------------------------------------------------------ drawing

namespace {
std::string LookUpIdText(int32_t Id) { return IntToText(Id, 0); }
} // namespace

int TCustomLookUp::GetPictureWidth() const
{
    // While designing, the stored value is answered even when it is 0, so the computed width is
    // not taken for a set one.
    if (PictureWidth > 0 || HasState(csDesigning)) return PictureWidth;
    int w = IsPictureDisplayStyle(FDisplayStyle) ? 30 : 0;
    // A style that shows a glyph takes the image list's width, or 16 without a list.
    if (IsGlyphDisplayStyle(FDisplayStyle)) w = std::max(w, GetImages() ? GetImages()->GetWidth() : 16);
    return w;
}

int TCustomLookUp::GetItemHeight() const
{
    if (ItemHeight > 0 || HasState(csDesigning)) return ItemHeight;
    int h = 0;
    if (IsTextDisplayStyle(FDisplayStyle)) {
        // The text height is measured in the main form's font, else the active form's; with
        // neither, the bitmap canvas keeps its default font.
        TCustomForm* form = Application ? (Application->MainForm ? Application->MainForm : Screen ? Screen->ActiveForm() : nullptr)
                                        : nullptr;
        TBitmap probe(1, 1);
        if (form) probe.GetCanvas()->Font->Assign(*form->Font);
        // The sample pairs a capital with a letter that reaches below the line, so the height
        // covers both.
        h = probe.GetCanvas()->TextHeight("Њy");
    }
    if (IsPictureDisplayStyle(FDisplayStyle)) h = std::max(h, 30);
    if (IsGlyphDisplayStyle(FDisplayStyle)) h = std::max(h, GetImages() ? GetImages()->GetHeight() : 16);
    return h;
}

void TCustomLookUp::MeasureItem(TControl* Control, TCanvas& Canvas, TDisplayStyle DisplayStyle, int Index,
                                int& TextWidth, int& ItemHeight_, int& PictureWidth_)
{
    // The look-up takes on the asked style while measuring, so code reached from here that reads
    // the display style sees that one. It is put back on the normal path and when something
    // throws.
    const TDisplayStyle saved = FDisplayStyle;
    FDisplayStyle = DisplayStyle;
    try {
        if (Index >= 0 && Index < Count()) {
            const TCustomLookUpItem* item = GetItem(Index);
            int w = 0, h = 0, pw = 0, ph = 0;
            const bool inList = IsLookUpListControl(Control);
            auto caption = [&] { MarkedTextSize(Canvas, item->Caption, w, 0, false, h); };
            auto picture = [&] {
                // A list gives pictures a fixed 30 by 30, other controls a square as high as the
                // caption. That is why caption() must run before picture() in dsCaptionPicture: it
                // sets h. With a caption 13 high the picture takes 13, or 30 in a list.
                if (item->GetPicture()) pw = ph = inList ? 30 : h;
            };
            switch (DisplayStyle) {
            case dsCaption: caption(); break;
            case dsGlyph:
            case dsCaptionGlyph:
                if (DisplayStyle == dsCaptionGlyph) caption();
                if (const TBitmap* g = item->GetGlyph()) {
                    pw = g->GetWidth();
                    ph = g->GetHeight();
                }
                break;
            case dsPicture: picture(); break;
            case dsCaptionPicture: caption(); picture(); break;
            default: break;
            }
            // The text width just grows, so a caller can pass the same variable for item after
            // item and end with the widest. Height and picture width work differently: they are
            // filled in while still below 1 and then kept.
            TextWidth = std::max(TextWidth, w);
            h = std::max(h, ph);
            const TCustomLookUp* base = BaseLookUp();
            if (PictureWidth_ < 1)
                PictureWidth_ = PictureWidth >= 1 ? PictureWidth : base && base->PictureWidth >= 1 ? base->PictureWidth : pw;
            // The look-up's own fixed height comes first, then the base look-up's, then the
            // measured one. With ItemHeight 0 here and 24 in the base, the result is 24 whatever h
            // is.
            if (ItemHeight_ < 1)
                ItemHeight_ = ItemHeight >= 1 ? ItemHeight : base && base->ItemHeight >= 1 ? base->ItemHeight : h;
        }
    } catch (...) {
        FDisplayStyle = saved;
        throw;
    }
    FDisplayStyle = saved;
    // Called after the style is restored, and also for an index outside the items, so the handler
    // must check Index and take the style from its parameter.
    if (OnMeasureItem) OnMeasureItem(Control, Canvas, DisplayStyle, Index, TextWidth, ItemHeight_, PictureWidth_);
}

void TCustomLookUp::DrawItem(TControl* Control, TCanvas& Canvas, TDisplayStyle DisplayStyle, int Index, int Margin,
                             const TRect& Rect, int Alignment, TOwnerDrawState State, int PictureWidth_)
{
    // A handler replaces the whole drawing and runs before the index check, so it can be given an
    // index without an item.
    if (OnDrawItem) {
        OnDrawItem(Control, Canvas, DisplayStyle, Index, Margin, Rect, Alignment, State, PictureWidth_);
        return;
    }
    if (Index < 0 || Index >= Count()) return;
    const TCustomLookUpItem* item = GetItem(Index);
    // A list draws glyphs and pictures itself.
    const bool inList = IsLookUpListControl(Control);
    const TBitmap* glyph = inList ? nullptr : item->GetGlyph();
    const uint32_t state = (State & (odDisabled | odGrayed)) ? 2 : 0;
    std::string text;
    switch (DisplayStyle) {
    case dsIdStr: case dsIdStrGlyph: case dsIdStrPicture: text = item->GetIdStr(); break;
    case dsId: case dsIdGlyph: case dsIdPicture: text = LookUpIdText(item->GetId()); break;
    // These styles show no text, so it stays empty.
    case dsGlyph: case dsPicture: break;
    default: text = item->Caption; break;
    }
    if (IsPictureDisplayStyle(DisplayStyle)) {
        // Outside a list, a width passed by the caller wins over the look-up's own or computed
        // one; in a list no room is kept, as the list paints the picture.
        const int pw = inList ? 0 : PictureWidth_ > 0 ? PictureWidth_ : GetPictureWidth();
        DrawCatItemPicture(Canvas, Margin, Rect, inList ? nullptr : item->GetPicture(), text, Alignment, State, pw, 0);
        return;
    }
    const bool withGlyph = IsGlyphDisplayStyle(DisplayStyle);
    DrawGlyphAndCaption(Canvas, Margin, Rect, 0, withGlyph && glyph ? glyph->GetWidth() : 0, state, Alignment, text,
                        withGlyph ? glyph : nullptr);
}

void TCustomLookUp::PullDown(TWinControl* Control, TReturnStr ReturnStr, const TSetTextEvent& OnSetText,
                             const std::string& Text, int)
{
    // Runs first, so that the list opens with what the OnUpdateItems handler supplies.
    UpdateItems();
    OpenLookUpList(Control, this, ReturnStr, Text, OnSetText);
}

void TCustomLookUp::PullDownAt(int X, int Y, int Width, int Height, TReturnStr ReturnStr,
                               const TSetTextEvent& OnSetText, const std::string& Text, int)
{
    UpdateItems();
    // The size is turned into edges: X = 10 and Width = 100 give a right edge of 110.
    OpenLookUpListAt(Rect(X, Y, X + Width, Y + Height), this, ReturnStr, Text, OnSetText);
}

// GetItem raises EListError for an index without an item, so the caller must pass a valid one.
// rsNo hands back the index itself, counted from 0, and rsId gives an empty text rather than the
// empty integer.
std::string TCustomLookUp::ReturnText(int Index, TReturnStr ReturnStr) const
{
    const TCustomLookUpItem* item = GetItem(Index);
    switch (ReturnStr) {
    case rsHint: return item->GetHint();
    case rsId: return item->GetId() == EmptyInt ? std::string() : LookUpIdText(item->GetId());
    case rsIdStr: return item->GetIdStr();
    case rsNo: return LookUpIdText(Index);
    default: return item->Caption;
    }
}

// An item with an empty caption gives the same answer as a missing one, so this cannot serve to
// test whether an id exists.
std::string LookUpCaptionOfId(int32_t Id, const TCustomLookUp* LookUp)
{
    const TCustomLookUpItem* item = LookUp ? LookUp->FindItemById(Id) : nullptr;
    return item ? item->Caption : std::string();
}

std::string LookUpHintOfId(int32_t Id, const TCustomLookUp* LookUp)
{
    const TCustomLookUpItem* item = LookUp ? LookUp->FindItemById(Id) : nullptr;
    // For an item without its own hint this is the caption.
    return item ? item->GetHint() : std::string();
}

std::string LookUpIdStrOfId(int32_t Id, const TCustomLookUp* LookUp)
{
    const TCustomLookUpItem* item = LookUp ? LookUp->FindItemById(Id) : nullptr;
    return item ? item->GetIdStr() : std::string();
}

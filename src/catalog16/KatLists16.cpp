/*
 * Fills and draws the three linked catalog controls and passes each choice down the chain. A
 * choice in the kinds box becomes a set of kinds for the producers box, which refills and in turn
 * hands its catalog, set and chosen producer text to the items list. Each step ends in
 * UpdateLinked or UpdateDetails, so a change at the top reaches the description fields at the
 * bottom. Lines carry plain pointers to the catalog's items, so the lists must be refilled before
 * those items go away. Setting the items list's catalog alone changes no line; the kind set has to
 * follow it.
 */
#include "catalog16/KatLists16.h"

#include <algorithm>
#include <cmath>

#include "foundation/FGlyphs.h"
#include "tables/Kat0.h"
#include "foundation/IntSets.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"

namespace {
constexpr int KatListItemHeight = 18;
// Items of this kind are left out of the items list and of the producers box.
constexpr int32_t KatListReplacementKind = 255;

// Background of unselected lines of marked items.
const TColor KatListRemovedColor = static_cast<TColor>(RGB(255, 130, 130));
const TColor KatListToOrderColor = static_cast<TColor>(RGB(255, 170, 255));
const TColor KatListRecommendedColor = static_cast<TColor>(RGB(149, 236, 155));

std::string KatListAllText() { return LoadStr(51045); }
std::string KatListOthersText() { return LoadStr(51046); }

// No set and an empty set both let every kind through; the kinds box relies on this when it hands
// on an empty set for its first line.
bool KatListSetAllows(const TIntSet* set, int32_t kind) { return !set || set->IsEmpty() || set->Contains(kind); }

// Treats a missing set and an empty one as equal. The SetKindSet methods therefore also compare
// for null, so that going from one to the other still counts as a change.
bool KatListSameSet(const TIntSet* a, const TIntSet* b)
{
    const bool aEmpty = !a || a->IsEmpty(), bEmpty = !b || b->IsEmpty();
    if (aEmpty || bEmpty) return aEmpty == bEmpty;
    return a->EmptyFlag == b->EmptyFlag && a->Members() == b->Members();
}

// Gives the control a set object of its own; null stays null, so "no set" is kept apart from an
// empty one.
std::unique_ptr<TIntSet> KatListCopySet(const TIntSet* set)
{
    if (!set) return nullptr;
    auto copy = std::make_unique<TIntSet>();
    TIntSet* dest = copy.get();
    set->AssignTo(dest);
    return copy;
}

// Every item of the catalog, then of its linked catalog.
template <class F>
void KatListForEachItem(TKat0* catalog, F&& visit)
{
    // A null catalog visits nothing. The check at the end of the loop stops when the chain leads
    // back to the starting catalog, so two catalogs linked to each other are walked once each
    // instead of forever.
    for (TKat0* c = catalog; c; c = c->Chained) {
        for (int32_t i = 0; i < c->GetCount(); ++i)
            if (TKatItem* item = c->Item(i)) visit(*item);
        if (c->Chained == catalog) break;
    }
}

// Draws one line: background in the brush colour the caller has set, then the text, then the
// picture. The picture may be a strip of roughly square frames side by side, of which the second
// is the disabled look.
void KatListDrawLine(TCanvas& canvas, const TRect& rect, const std::string& text, const TBitmap* glyph,
                     bool disabled, int itemHeight)
{
    canvas.FillRect(rect);
    int frameWidth = 0;
    int frames = 1;
    if (glyph && glyph->GetHeight() > 0 && glyph->GetWidth() > 0) {
        // The frame count is width over height, rounded: 36 × 18 gives 2 frames of 18. A narrow
        // picture such as 6 × 18 would round to 0, and the lower limit of 1 keeps the next
        // division valid.
        frames = std::max(1, RoundInt(static_cast<double>(glyph->GetWidth()) / glyph->GetHeight()));
        frameWidth = glyph->GetWidth() / frames;
    }
    // Text starts 8 pixels in without a picture, and 26 pixels in beside an 18-pixel frame.
    const int textX = rect.Left + frameWidth + 8;
    // A fixed sample is measured rather than the line's own text, so the offset does not depend on
    // its letters: a height of 14 in an 18-pixel line gives 2.
    const int textY = rect.Top + RoundInt((itemHeight - canvas.TextHeight("Wy")) / 2.0);
    canvas.TextOut(textX, textY, text);
    if (frameWidth == 0) return;
    // From a ratio of 1.5 the frame count above has already rounded up to 2, so frame 1 exists
    // whenever it is picked here.
    const int frame = disabled && glyph->GetWidth() >= 1.5 * glyph->GetHeight() ? 1 : 0;
    TBitmap part;
    part.SetWidth(frameWidth);
    part.SetHeight(glyph->GetHeight());
    part.GetCanvas()->CopyRect(TRect{0, 0, frameWidth, glyph->GetHeight()}, *const_cast<TBitmap*>(glyph)->GetCanvas(),
                               TRect{frame * frameWidth, 0, (frame + 1) * frameWidth, glyph->GetHeight()});
    const int glyphY = rect.Top + (rect.Bottom - rect.Top - glyph->GetHeight()) / 2;
    // The bottom left pixel of the copied frame gives the transparent colour, so a picture needs
    // its background there.
    canvas.DrawTransparent(rect.Left + 1, glyphY, part, part.GetPixel(0, glyph->GetHeight() - 1));
}
}  // namespace

int32_t KatListItemKind(const TKatItem& item) { return item.FullTypeCode(); }

// ---------------------------------------------------------------- items list

TKatItemsLB16::TKatItemsLB16(TComponent* owner) : TListBox(owner), FProducerFilter(KatListAllText())
{
    SetStyle(lbOwnerDrawFixed);
    SetItemHeight(KatListItemHeight);
}

TKatItemsLB16::~TKatItemsLB16() = default;

void TKatItemsLB16::SetMemoOpis(TCustomMemo* memo)
{
    FMemoOpis = memo;
    // Asks to be told when the memo is destroyed; Notification then clears the pointer, which
    // UpdateDetails would otherwise still write through.
    if (memo) memo->FreeNotification(this);
}

void TKatItemsLB16::SetEditProducent(TCustomEdit* edit)
{
    FEditProducent = edit;
    if (edit) edit->FreeNotification(this);
}

void TKatItemsLB16::Notification(TComponent* component, TOperation operation)
{
    TListBox::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == FMemoOpis) FMemoOpis = nullptr;
    if (component == FEditProducent) FEditProducent = nullptr;
}

void TKatItemsLB16::Refill()
{
    // The earlier state is remembered so that a list its owner has hidden stays hidden after the
    // refill.
    const bool wasVisible = GetVisible();
    SetVisible(false);
    Items->BeginUpdate();
    Items->Clear();
    {
        // The block destroys the wait cursor object before OnListUpdateEnd is called.
        TWaitCursor wait;
        // The filter is the text of a line in the producers box, so its two special lines are
        // recognised by their wording. "Others" passes items whose producer is blank or is that
        // same text; any other filter needs an exact match.
        const std::string all = KatListAllText(), others = KatListOthersText();
        KatListForEachItem(FCatalog, [&](TKatItem& item) {
            if (!item.Visible) return;
            const int32_t kind = KatListItemKind(item);
            if (kind == KatListReplacementKind || !KatListSetAllows(FKindSet.get(), kind)) return;
            const std::string producer = item.GetProducer();
            const bool passes = FProducerFilter == all ||
                                (FProducerFilter == others ? Trim(producer).empty() || producer == others
                                                           : producer == FProducerFilter);
            if (passes) Items->AddObject(item.GetDisplaySymbol(), &item);
        });
        Items->EndUpdate();
        SetVisible(wasVisible);
        UpdateDetails();
    }
    if (OnListUpdateEnd) OnListUpdateEnd(this);
}

void TKatItemsLB16::SetProducerFilter(const std::string& text)
{
    if (text == FProducerFilter) return;
    FProducerFilter = text;
    Refill();
}

void TKatItemsLB16::SetKindSet(const TIntSet* set)
{
    // Null against empty is a difference here, although both filter alike, so GetKindSet reflects
    // what was passed last.
    if (KatListSameSet(set, FKindSet.get()) && (set == nullptr) == (FKindSet == nullptr)) return;
    FKindSet = KatListCopySet(set);
    Refill();
}

void TKatItemsLB16::ReplaceKindSet(const TIntSet* set)
{
    // Refills even for an equal set, which is what makes a catalog stored just before by
    // SetCatalog show up.
    FKindSet = KatListCopySet(set);
    Refill();
}

TKatItem* TKatItemsLB16::SelectedItem() const
{
    const int index = GetItemIndex();
    return index >= 0 && index < Count() ? static_cast<TKatItem*>(Items->Objects(index)) : nullptr;
}

void TKatItemsLB16::UpdateDetails()
{
    // With no lines left, both fields are cleared so that they don't keep showing an item that is
    // gone.
    if (Count() == 0) {
        if (FMemoOpis) FMemoOpis->SetText({});
        if (FEditProducent) FEditProducent->SetText({});
        return;
    }
    int index = GetItemIndex();
    if (index < 0) index = 0;
    if (index >= Count()) index = Count() - 1;
    SetItemIndex(index);
    // In a multiple-selection list the item index only moves the focus, so the line has to be
    // selected separately.
    if (GetMultiSelect()) SetSelected(index, true);
    TKatItem* item = SelectedItem();
    if (FMemoOpis) FMemoOpis->SetText(item ? item->GetDescription() : std::string());
    if (FEditProducent) FEditProducent->SetText(item ? item->GetProducer() : std::string());
}

void TKatItemsLB16::Click()
{
    // The details are updated first, so whatever the inherited Click triggers finds them matching
    // the new line.
    UpdateDetails();
    TListBox::Click();
}

void TKatItemsLB16::DrawItem(int index, TRect rect, TOwnerDrawState state)
{
    TCanvas& canvas = *Canvas();
    auto* item = static_cast<TKatItem*>(Items->Objects(index));
    const bool disabled = (state & (odDisabled | odGrayed)) || !GetEnabled();
    // Selected lines keep the selection colour. Otherwise the first marker set wins: an item with
    // both Marker1 and Marker3 gets the Marker1 colour.
    if (item && !(state & odSelected)) {
        if (item->Marker1) canvas.Brush->SetColor(KatListRemovedColor);
        else if (item->Marker2) canvas.Brush->SetColor(KatListToOrderColor);
        else if (item->Marker3) canvas.Brush->SetColor(KatListRecommendedColor);
    }
    if (disabled || (item && item->ProducerNotUpdated())) canvas.Font->SetColor(clGrayText);
    KatListDrawLine(canvas, rect, Items->Get(index), item ? item->GetBitmap() : nullptr, disabled, GetItemHeight());
}

// ---------------------------------------------------------------- producers box

TProducCB16::TProducCB16(TComponent* owner) : TComboBox(owner) { SetStyle(csDropDownList); }

TProducCB16::~TProducCB16() = default;

void TProducCB16::SetKatItemsLB(TKatItemsLB16* list)
{
    FKatItemsLB = list;
    if (list) list->FreeNotification(this);
}

void TProducCB16::Notification(TComponent* component, TOperation operation)
{
    TComboBox::Notification(component, operation);
    if (operation == opRemove && component == FKatItemsLB) FKatItemsLB = nullptr;
}

void TProducCB16::SetCatalog(TKat0* catalog)
{
    if (catalog == FCatalog) return;
    FCatalog = catalog;
    // Refill is virtual, so in the kinds box this call lists kinds instead of producers.
    Refill();
}

void TProducCB16::SetKindSet(const TIntSet* set)
{
    if (KatListSameSet(set, FKindSet.get()) && (set == nullptr) == (FKindSet == nullptr)) return;
    FKindSet = KatListCopySet(set);
    Refill();
}

void TProducCB16::ReplaceKindSet(const TIntSet* set)
{
    FKindSet = KatListCopySet(set);
    Refill();
}

void TProducCB16::Refill()
{
    Items->BeginUpdate();
    Items->Clear();
    SetItemIndex(-1);
    // Sorting is on while names are added, so they fall into order by themselves; the search
    // before each addition keeps every name single.
    Items->SetSorted(true);
    KatListForEachItem(FCatalog, [&](TKatItem& item) {
        const int32_t kind = KatListItemKind(item);
        if (kind == KatListReplacementKind || !KatListSetAllows(FKindSet.get(), kind)) return;
        const std::string producer = item.GetProducer();
        if (!Trim(producer).empty() && Items->IndexOf(producer) < 0) Items->Add(producer);
    });
    // Sorting has to be off before the two fixed lines go in, or they would not stay on top.
    Items->SetSorted(false);
    Items->Insert(0, KatListAllText());
    Items->Insert(1, KatListOthersText());
    Items->EndUpdate();
    UpdateLinked();
}

void TProducCB16::EnsureSelection()
{
    if (Items->Count() == 0) return;
    if (GetItemIndex() < 0) SetItemIndex(0);
    else if (GetItemIndex() >= Items->Count()) SetItemIndex(Items->Count() - 1);
}

void TProducCB16::Select()
{
    TComboBox::Select();
    UpdateLinked();
}

void TProducCB16::UpdateLinked()
{
    EnsureSelection();
    if (!FKatItemsLB) return;
    // The order matters: the catalog is only stored, the set then refills the list, and the
    // producer text refills it once more only if it differs from the previous one.
    FKatItemsLB->SetCatalog(FCatalog);
    FKatItemsLB->ReplaceKindSet(FKindSet.get());
    FKatItemsLB->SetProducerFilter(GetItemIndex() >= 0 ? Items->Get(GetItemIndex()) : KatListAllText());
}

// ---------------------------------------------------------------- kinds box

TTypyUrzCB16::TTypyUrzCB16(TComponent* owner) : TProducCB16(owner)
{
    // Replaces the plain drop-down style set by the base constructor, so that DrawItem can show a
    // picture with each kind.
    SetStyle(csOwnerDrawFixed);
    SetItemHeight(KatListItemHeight);
}

TTypyUrzCB16::~TTypyUrzCB16() = default;

void TTypyUrzCB16::SetProducCB(TProducCB16* box)
{
    FProducCB = box;
    if (box) box->FreeNotification(this);
}

void TTypyUrzCB16::Notification(TComponent* component, TOperation operation)
{
    TProducCB16::Notification(component, operation);
    if (operation == opRemove && component == FProducCB) FProducCB = nullptr;
}

void TTypyUrzCB16::Refill()
{
    Items->BeginUpdate();
    Items->Clear();
    SetItemIndex(-1);
    Items->SetSorted(false);
    KatListForEachItem(FCatalog, [&](TKatItem& item) {
        const int32_t kind = KatListItemKind(item);
        if (!item.Visible || !KatListSetAllows(FKindSet.get(), kind)) return;
        // The first visible item of a kind stands for it and lends its type name and picture;
        // later ones are skipped. The objects can be used without a null check because the line
        // without an item is inserted only after this walk.
        for (int i = 0; i < Items->Count(); ++i)
            if (KatListItemKind(*static_cast<TKatItem*>(Items->Objects(i))) == kind) return;
        Items->AddObject(item.GetTypeName(), &item);
    });
    Items->Sort();
    // Goes in after the sort to stay first. Its null object is how UpdateLinked and DrawItem tell
    // it from a real kind.
    Items->InsertObject(0, LoadStr(51047), nullptr);
    Items->EndUpdate();
    UpdateLinked();
}

void TTypyUrzCB16::UpdateLinked()
{
    EnsureSelection();
    const int index = GetItemIndex();
    auto* chosen = index >= 0 ? static_cast<TKatItem*>(Items->Objects(index)) : nullptr;
    if (chosen) {
        FOwnSet = std::make_unique<TIntSet>();
        FOwnSet->Include(KatListItemKind(*chosen));
    } else {
        // Without a chosen kind the outer restriction in FKindSet is passed on whole, or an empty
        // set when there is none.
        FOwnSet = FKindSet ? KatListCopySet(FKindSet.get()) : std::make_unique<TIntSet>();
    }
    if (FProducCB) {
        // Stores the catalog without a refill, because ReplaceKindSet on the next line refills
        // anyway.
        FProducCB->SetCatalogOnly(FCatalog);
        FProducCB->ReplaceKindSet(FOwnSet.get());
    }
    // A producers box that has an items list has already updated it, so the list is addressed
    // directly only when no such box stands between.
    if (FKatItemsLB && !(FProducCB && FProducCB->GetKatItemsLB())) {
        FKatItemsLB->SetCatalog(FCatalog);
        FKatItemsLB->ReplaceKindSet(FOwnSet.get());
    }
}

void TTypyUrzCB16::DrawItem(int index, TRect rect, TOwnerDrawState state)
{
    TCanvas& canvas = *Canvas();
    // The index can be -1 when the closed box is painted with nothing chosen; such a line gets an
    // empty text and the general picture.
    auto* item = index >= 0 && index < Items->Count() ? static_cast<TKatItem*>(Items->Objects(index)) : nullptr;
    const bool disabled = (state & (odDisabled | odGrayed)) || !GetEnabled();
    if (disabled) canvas.Font->SetColor(clGrayText);
    const TBitmap* glyph = item ? item->GetBitmap() : GlyphsResGlyph("gl_All");
    KatListDrawLine(canvas, rect, index >= 0 ? Items->Get(index) : std::string(), glyph, disabled, GetItemHeight());
}

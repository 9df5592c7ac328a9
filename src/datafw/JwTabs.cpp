/*
 * Keeps an ordered list of tabs and drives the control that shows, selects, drags and deletes
 * them. The list holds one text per tab, caption and hint joined by "|", with an owned tab object
 * beside it; each change there calls back into the control, which drops its cached count and
 * repaints. A tab has two numbers: its position, which shifts as tabs move, and OryginalIndex,
 * which travels with it and is what selection events and a linked notebook receive. Selection
 * changes go through SelectPosition, whose handlers can veto or undo them. While FMoving is set,
 * the list neither creates nor frees tab objects.
 */
#include "datafw/JwTabs.h"

#include <algorithm>
#include <cmath>

#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "controls/dxBarForm.h"
#include "foundation/DrawRoutines.h"
#include "foundation/MarkedText.h"
#include "foundation/ScopeExit.h"
#include "foundation/TextToValue.h"
#include "foundation/MessageTexts.h"
#include "foundation/MsgBox.h"
#include "foundation/PictureDrawing.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Notebooks.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

// Shared by all tab sets: CustomizingAllowed reads it to choose which of the control's two
// permission flags applies.
bool BarsCustomizing = false;

namespace {

// Set by every left press on a tab set, cleared by every mouse move (shared by all tab sets).
bool JustPressed = false;

// Whether the text has Ch as accelerator ("&" before it; "&&" is a plain "&").
bool IsAccel(char32_t Ch, const std::string& Text)
{
    // Decoded first so that an accelerator outside ASCII is compared as one character and not as a
    // single UTF-8 byte.
    const std::u32string t = Utf8Decode(Text);
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != U'&') continue;
        // Skips both characters of the pair, so in "Save && &Exit" the second "&" of the pair is
        // not taken as a marker and the accelerator found is E.
        if (t[i + 1] == U'&') {
            ++i;
            continue;
        }
        // The first single "&" decides the result; later ones are not looked at.
        return AnsiUpperCase(Utf8Encode(std::u32string(1, t[i + 1]))) ==
               AnsiUpperCase(Utf8Encode(std::u32string(1, Ch)));
    }
    return false;
}


} // namespace

// Splits at the first "|" only, and a text without one is all caption. "Open|Open a|b" gives the
// caption "Open" and, from TabHintPart, the hint "Open a|b".
std::string TabCaptionPart(const std::string& s)
{
    const size_t p = s.find('|');
    return p == std::string::npos ? s : s.substr(0, p);
}

std::string TabHintPart(const std::string& s)
{
    const size_t p = s.find('|');
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

// ================================================================ TTabItem

TTabItem::TTabItem(TTabs* AOwner) : FOwner(AOwner) {}
TTabItem::~TTabItem() = default;

// Searched for on each call, since positions shift with every insert, delete and move. Gives -1
// for an item without an owner, which the setters below use to do nothing.
int TTabItem::Position() const { return FOwner ? FOwner->IndexOfObject(this) : -1; }

void TTabItem::Changed()
{
    if (FOwner) FOwner->TabSetChanged();
}

void TTabItem::SetEnabled(bool v)
{
    if (FEnabled == v) return;
    FEnabled = v;
    Changed();
}

void TTabItem::SetVisible(bool v)
{
    if (FVisible == v) return;
    FVisible = v;
    Changed();
}

void TTabItem::SetCaption(const std::string& v)
{
    if (FCaption == v) return;
    FCaption = v;
    Changed();
}

// Rewrites the caption half of the list text and keeps the hint half. FCaption is left alone, and
// while that is not empty GetCaptionAt goes on returning it instead of this text.
void TTabItem::SetCaptionText(const std::string& v)
{
    const int p = Position();
    if (p < 0) return;
    FOwner->Put(p, v + "|" + TabHintPart(FOwner->Get(p)));
}

// The counterpart of SetCaptionText: replaces what follows the first "|" and keeps the caption
// before it.
void TTabItem::SetLongHint(const std::string& v)
{
    const int p = Position();
    if (p < 0) return;
    FOwner->Put(p, TabCaptionPart(FOwner->Get(p)) + "|" + v);
}

// Gives the tab a bitmap of its own, so the caller keeps ownership of the one passed in. Null and
// empty bitmaps both become null, which lets the drawing code test the pointer alone.
static std::unique_ptr<TBitmap> CopyBitmap(const TBitmap* v)
{
    if (!v || v->GetEmpty()) return nullptr;
    auto b = std::make_unique<TBitmap>();
    b->Assign(*v);
    return b;
}

// A tab has either its own glyph or an image index: setting a real glyph drops the index, and
// SetImageIndex drops the glyph. Passing null clears the glyph but leaves the index as it is.
void TTabItem::SetGlyph(const TBitmap* v)
{
    FGlyph = CopyBitmap(v);
    if (FGlyph) FImageIndex = -1;
    Changed();
}

void TTabItem::SetLayoutGlyph(const TBitmap* v)
{
    FLayoutGlyph = CopyBitmap(v);
    if (FLayoutGlyph) FLayoutImageIndex = -1;
    Changed();
}

void TTabItem::SetImageIndex(int v)
{
    FImageIndex = std::max(v, -1);
    FGlyph.reset();
    Changed();
}

// Anything below -1 is stored as -1, the value GetTabGlyph reads as "use the ordinary image
// index".
void TTabItem::SetLayoutImageIndex(int v)
{
    FLayoutImageIndex = (v < -1 || v == -2147483647) ? -1 : v;
    FLayoutGlyph.reset();
    Changed();
}

// ================================================================ TTabs

TTabs::TTabs(TCustomJwTabSet0* ATabSet) : FTabSet(ATabSet) {}

// The list owns its tab objects, so they are freed here before the base class lets go of the
// pointers.
TTabs::~TTabs()
{
    for (int i = 0; i < GetCount(); ++i) delete GetObject(i);
}

void TTabs::TabSetChanged()
{
    if (!FTabSet) return;
    FTabSet->RecountAndInvalidate();
}

// Creates the tab object on first use when the slot is empty, for example when an
// OnGetNewTabObject handler supplied none. For a position inside the list the result is therefore
// not null; outside it, it is null.
TTabItem* TTabs::GetTabAt(int Position)
{
    if (Position < 0 || Position >= GetCount()) return nullptr;
    auto* item = static_cast<TTabItem*>(GetObject(Position));
    if (!item) {
        item = new TTabItem(this);
        TStringList::PutObject(Position, item);
    }
    return item;
}

// Looks for the tab carrying this number and, if none does, treats the number as a plain position.
// Null results only when that position is outside the list too.
TTabItem* TTabs::GetTabObject(int OryginalIndex)
{
    for (int i = 0; i < GetCount(); ++i)
        if (TTabItem* t = GetTabAt(i); t && t->OryginalIndex == OryginalIndex) return t;
    return GetTabAt(OryginalIndex);
}

// Compares without regard to case and returns the first match, or null.
TTabItem* TTabs::FindBySymbol(const std::string& Symbol)
{
    const std::string key = AnsiUpperCase(Symbol);
    for (int i = 0; i < GetCount(); ++i)
        if (TTabItem* t = GetTabAt(i); t && AnsiUpperCase(t->Symbol) == key) return t;
    return nullptr;
}

// The tab object's own caption wins over the caption half of the list text.
std::string TTabs::GetCaptionAt(int Position)
{
    TTabItem* t = GetTabAt(Position);
    if (!t) return {};
    if (!t->GetCaption().empty()) return t->GetCaption();
    return TabCaptionPart(Get(Position));
}

// Falls back in three steps: the tab object's hint, the hint half of the list text, then the
// caption, so a tab with any text has a hint.
std::string TTabs::GetHintAt(int Position)
{
    TTabItem* t = GetTabAt(Position);
    if (!t) return {};
    if (!t->GetHint().empty()) return t->GetHint();
    const std::string h = TabHintPart(Get(Position));
    return h.empty() ? GetCaptionAt(Position) : h;
}

// Returns the smallest number from 0 up that no tab uses: with 0, 1 and 3 taken it gives 2. The
// loop ends because n tabs can block at most n numbers.
int TTabs::NextFreeOryginalIndex()
{
    for (int n = 0;; ++n) {
        bool used = false;
        for (int i = 0; i < GetCount() && !used; ++i) used = GetTabAt(i)->OryginalIndex == n;
        if (!used) return n;
    }
}

void TTabs::HideTab(int Position)
{
    if (TTabItem* t = GetTabAt(Position)) t->SetVisible(false);
}

TTabItem* TTabs::AddTab(const std::string& Caption)
{
    return GetTabAt(Add(Caption));
}

// A handler, when set, replaces the default creation completely and may leave the item null;
// GetTabAt then makes a plain one later. Whoever created it, the item is tied to this list, which
// will free it.
TTabItem* TTabs::NewTabObject(int Position)
{
    TTabItem* item = nullptr;
    if (FTabSet && FTabSet->OnGetNewTabObject) FTabSet->OnGetNewTabObject(FTabSet, Position, item);
    else item = new TTabItem(this);
    if (item) item->FOwner = this;
    return item;
}

int TTabs::Add(const std::string& S)
{
    // Taken before the insert, so the new tab's own starting number cannot influence the choice.
    const int n = NextFreeOryginalIndex();
    const int p = GetCount();
    Insert(p, S);
    if (TTabItem* t = GetTabAt(p)) t->OryginalIndex = n;
    return p;
}

// Gives the tab an object but no number; Add and InsertTab do that afterwards. During a move no
// object is created, because MoveTabTo puts the existing one into the slot.
void TTabs::Insert(int Index, const std::string& S)
{
    TStringList::Insert(Index, S);
    if (!FTabSet || !FTabSet->FMoving) TStringList::PutObject(Index, NewTabObject(Index));
    if (FTabSet) {
        // Keeps the same tab selected when one is inserted at or before it: with position 2
        // selected, an insert at 1 makes it 3. No change events are raised, as the selected tab is
        // the same.
        if (FTabSet->FSelected >= Index && FTabSet->FSelected >= 0) ++FTabSet->FSelected;
        TabSetChanged();
    }
}

// Frees the tab object and settles the selection, except during a move: then the object lives on,
// and MoveTabTo takes care of the selection itself.
void TTabs::Delete(int Index)
{
    const bool moving = FTabSet && FTabSet->FMoving;
    const int selected = FTabSet ? FTabSet->FSelected : -1;
    if (!moving) delete GetObject(Index);
    TStringList::Delete(Index);
    if (moving || !FTabSet) return;
    // Without this, SelectPosition would see an unchanged position and return at once, although
    // another tab may now stand there.
    FTabSet->FSelected = -1;
    FTabSet->FVisibleCount = -1;
    FTabSet->SelectPosition(std::min(selected, GetCount() - 1));
    FTabSet->Invalidate();
    if (Index == selected) FTabSet->Click();
}

// Changing the text must not lose the tab object, so the object is put back if the base class
// dropped it.
void TTabs::Put(int Index, const std::string& S)
{
    TObject* keep = GetObject(Index);
    TStringList::Put(Index, S);
    if (GetObject(Index) != keep) TStringList::PutObject(Index, keep);
    TabSetChanged();
}

void TTabs::Clear()
{
    for (int i = 0; i < GetCount(); ++i) delete GetObject(i);
    TStringList::Clear();
    if (FTabSet) {
        FTabSet->FSelected = -1;
        TabSetChanged();
    }
}

// Copies the texts only; objects attached to the source strings are not taken over, and Add makes
// new ones.
void TTabs::AddStrings(const TStrings& Strings)
{
    BeginUpdate();
    for (int i = 0; i < Strings.GetCount(); ++i) Add(Strings.Get(i));
    EndUpdate();
    TabSetChanged();
}

void TTabs::ReadStrings(const TStrings& Strings)
{
    Clear();
    for (int i = 0; i < Strings.GetCount(); ++i) {
        const int p = Add(Strings.Get(i));
        // Each tab gets the image matching its position. The field is written directly to avoid a
        // further change notice for every tab.
        GetTabAt(p)->FImageIndex = p;
    }
}

std::vector<TTabObjectRecord> TTabs::WriteObjects()
{
    std::vector<TTabObjectRecord> out;
    for (int i = 0; i < GetCount(); ++i) {
        TTabItem* t = GetTabAt(i);
        TTabObjectRecord r;
        r.Text = t->ToolBarName;
        if (!Trim(t->Symbol).empty()) r.Text += "|" + t->Symbol;
        // The marker has to come last, because ReadObjects cuts the text off where the marker
        // begins.
        if (!t->GetEnabled()) r.Text += "\u00A4N";
        r.Predefinied = t->Predefinied;
        r.ImageIndex = t->GetImageIndex();
        if (t->GetGlyph()) r.Glyph = CopyBitmap(t->GetGlyph());
        out.push_back(std::move(r));
    }
    return out;
}

// Fills tabs that already exist, so the texts must be loaded first; surplus records or tabs are
// left untouched. Fields are set directly because SetImageIndex would discard a glyph and SetGlyph
// an index, while a record may hold both.
void TTabs::ReadObjects(const std::vector<TTabObjectRecord>& Records)
{
    for (int i = 0; i < GetCount() && i < static_cast<int>(Records.size()); ++i) {
        TTabItem* t = GetTabAt(i);
        const TTabObjectRecord& r = Records[static_cast<size_t>(i)];
        std::string text = r.Text;
        if (const size_t m = text.find("\u00A4"); m != std::string::npos) {
            t->FEnabled = false;
            text.resize(m);
        }
        t->ToolBarName = TabCaptionPart(text);
        t->Symbol = TabHintPart(text);
        t->Predefinied = r.Predefinied;
        t->FImageIndex = std::max(r.ImageIndex, -1);
        t->FGlyph = CopyBitmap(r.Glyph.get());
        // Numbers restart in list order, replacing those handed out when the tabs were added.
        t->OryginalIndex = i;
    }
    TabSetChanged();
}

// ================================================================ TCustomJwTabSet0

TCustomJwTabSet0::TCustomJwTabSet0(TComponent* AOwner) : TCustomControl(AOwner)
{
    FTabs = std::make_unique<TTabs>(this);
    FMeasureCanvas = std::make_unique<TCanvas>();
    SetBounds(0, 0, 185, 21);
    ControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque;
    SetParentFont(false);
    Font->SetStyle(0);
    // The bitmap must exist before BuildDitherBrush, which does nothing without it.
    CreateDrawObjects();
    BuildDitherBrush();
}

TCustomJwTabSet0::~TCustomJwTabSet0()
{
    // Cuts the link back to the control first, so that nothing the list does while being destroyed
    // can call into a half-destroyed tab set.
    FTabs->FTabSet = nullptr;
    FTabs.reset();
    FDragScrollTimer.reset();
}

void TCustomJwTabSet0::CreateDrawObjects() { FDitherBrush = std::make_unique<TBitmap>(8, 8); }
void TCustomJwTabSet0::FreeDrawObjects() { FDitherBrush.reset(); }

// Measures on a canvas separate from the control's own. The font is copied on every call, so
// widths follow font changes without any further bookkeeping.
TCanvas& TCustomJwTabSet0::MeasureCanvas()
{
    FMeasureCanvas->Font->Assign(*Font);
    return *FMeasureCanvas;
}

// With no colour set, the button face is lightened by 10 per channel and capped: a channel of 240
// becomes 250, one of 250 becomes 255.
TColor TCustomJwTabSet0::EffectiveBackground() const
{
    if (FBackgroundColor != clNone) return FBackgroundColor;
    const int32_t c = ColorToRGB(clBtnFace);
    return RGB(std::min(GetRValue(c) + 10, 255), std::min(GetGValue(c) + 10, 255), std::min(GetBValue(c) + 10, 255));
}

TColor TCustomJwTabSet0::EffectiveUnselected() const
{
    return FUnselectedColor == clNone ? EffectiveBackground() : FUnselectedColor;
}

// Fills the 8 by 8 tile with the background and, when dithering, sets white pixels where x and y
// are both even or both odd, giving a checkerboard. It must run again whenever the background
// colour changes, since the colour is baked into the bitmap.
void TCustomJwTabSet0::BuildDitherBrush()
{
    if (!FDitherBrush) return;
    TCanvas* c = FDitherBrush->GetCanvas();
    c->Brush->SetColor(EffectiveBackground());
    c->FillRect(Rect(0, 0, 8, 8));
    if (FDitherBackground)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if ((x % 2) == (y % 2)) FDitherBrush->SetPixel(x, y, clWhite);
}

// A count of -1 means "not known"; VisibleTabCount counts again when next asked.
void TCustomJwTabSet0::RecountAndInvalidate()
{
    FVisibleCount = -1;
    Invalidate();
}

void TCustomJwTabSet0::LookChanged()
{
    RebuildLook();
    RecountAndInvalidate();
}

// ---- properties

void TCustomJwTabSet0::SetAutoScroll(bool v)
{
    if (FAutoScroll == v) return;
    FAutoScroll = v;
    RecountAndInvalidate();
}

void TCustomJwTabSet0::SetBackgroundColor(TColor v)
{
    if (FBackgroundColor == v) return;
    FBackgroundColor = v;
    BuildDitherBrush();
    Invalidate();
}

void TCustomJwTabSet0::SetDitherBackground(bool v)
{
    if (FDitherBackground == v) return;
    FDitherBackground = v;
    BuildDitherBrush();
    Invalidate();
}

// The style limits the margin: a request for 2 becomes 9 in tsStandard, 4 in tsEnhanced and stays
// 2 in tsFlat. The limited value overwrites the request, so going from tsStandard to tsFlat leaves
// 9.
void TCustomJwTabSet0::SetMargin(int v)
{
    v = std::max(v, 1);
    if (FStyle == tsStandard) v = 9;
    else if (FStyle == tsEnhanced) v = std::max(v, 4);
    FMargin = v;
    LookChanged();
}

void TCustomJwTabSet0::SetStartMargin(int v)
{
    FStartMargin = v;
    RecountAndInvalidate();
}

void TCustomJwTabSet0::SetSelectedColor(TColor v)
{
    FSelectedColor = v;
    RebuildLook();
    Invalidate();
}

void TCustomJwTabSet0::SetUnselectedColor(TColor v)
{
    FUnselectedColor = v;
    RebuildLook();
    Invalidate();
}

void TCustomJwTabSet0::SetStyle(TTabStyle v)
{
    FStyle = v;
    switch (v) {
    case tsStandard: FOutlineColor = clWindowFrame; FFrameColor = clWindowFrame; break;
    case tsEnhanced: FOutlineColor = clWindowFrame; FFrameColor = clBtnShadow; break;
    case tsFlat: FOutlineColor = clBtnShadow; FFrameColor = clBtnShadow; break;
    }
    // Applies the new style's limit to the current margin and, through LookChanged, rebuilds the
    // look with the new colours.
    SetMargin(FMargin);
}

void TCustomJwTabSet0::SetPaintStyle(TPaintStyle v)
{
    FPaintStyle = v;
    RecountAndInvalidate();
}

void TCustomJwTabSet0::SetTabHeight(int v)
{
    FTabHeight = v;
    RebuildLook();
    Invalidate();
}

void TCustomJwTabSet0::SetTabs(const TStrings& v)
{
    FTabs->Clear();
    FTabs->AddStrings(v);
    // Makes sure that SelectPosition(0) counts as a change, so the events run for the new first
    // tab.
    FSelected = -1;
    SelectPosition(0);
}

int TCustomJwTabSet0::GetTabIndex() const { return const_cast<TCustomJwTabSet0*>(this)->PositionToOryginal(FSelected); }

// Takes a tab's number, not its position; a number that no tab carries is used as a position.
void TCustomJwTabSet0::SetTabIndex(int OryginalIndex) { SelectPosition(OryginalToPosition(OryginalIndex)); }

void TCustomJwTabSet0::SetGlyphHMargin(int v)
{
    FGlyphHMargin = std::max(v, 0);
    RecountAndInvalidate();
}

void TCustomJwTabSet0::SetNumGlyphs(int v)
{
    FNumGlyphs = std::max(v, 1);
    RecountAndInvalidate();
}

// Registers for the image list's destruction, upon which Notification clears the pointer. The old
// list is released from that first, so its later end no longer concerns this control.
void TCustomJwTabSet0::SetImages(TCustomImageList* v)
{
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = v;
    if (v) v->FreeNotification(this);
    RecountAndInvalidate();
}

void TCustomJwTabSet0::SetPicturesCat(TCustomCat* v)
{
    FPicturesCat = v;
    RecountAndInvalidate();
}

void TCustomJwTabSet0::SetPictureWidth(int v)
{
    FPictureWidth = std::max(v, 0);
    RecountAndInvalidate();
}

void TCustomJwTabSet0::SetFirstIndex(int v)
{
    // The inner max keeps the upper bound at 0 for an empty list, as std::clamp needs bounds in
    // the right order.
    FFirstIndex = std::clamp(v, 0, std::max(FTabs->GetCount() - 1, 0));
    RecountAndInvalidate();
}

void TCustomJwTabSet0::Loaded()
{
    TCustomControl::Loaded();
    // UpdateHint overwrites Hint as the mouse moves over tabs; this copy is what it returns to.
    FDesignHint = Hint;
}

void TCustomJwTabSet0::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) {
        FImages = nullptr;
        Invalidate();
    }
}

// ---- numbers

TTabItem* TCustomJwTabSet0::SelectedTab() { return FSelected < 0 ? nullptr : FTabs->GetTabAt(FSelected); }

// Translates a position into the number reported outside. A tab without a number reports its
// position, and a position outside the list gives -1.
int TCustomJwTabSet0::PositionToOryginal(int Position)
{
    if (Position < 0 || Position >= FTabs->GetCount()) return -1;
    const TTabItem* t = FTabs->GetTabAt(Position);
    return t->OryginalIndex >= 0 ? t->OryginalIndex : Position;
}

int TCustomJwTabSet0::OryginalToPosition(int OryginalIndex)
{
    if (OryginalIndex < 0) return -1;
    for (int i = 0; i < FTabs->GetCount(); ++i)
        if (FTabs->GetTabAt(i)->OryginalIndex == OryginalIndex) return i;
    return OryginalIndex;
}

int TCustomJwTabSet0::VisibleTabCount()
{
    if (FVisibleCount < 0) {
        FVisibleCount = 0;
        for (int i = 0; i < FTabs->GetCount(); ++i)
            if (FTabs->GetTabAt(i)->GetVisible()) ++FVisibleCount;
    }
    return FVisibleCount;
}

// ---- selection

bool TCustomJwTabSet0::CanSelect(int Position)
{
    const TTabItem* t = FTabs->GetTabAt(Position);
    return t && t->GetVisible() && t->GetEnabled();
}

// Finds a replacement for a tab that cannot be selected: first on the preferred side, then on the
// other, nearest first. With tabs 1 and 2 disabled out of four, position 1 going forward gives 3.
// Returns -1 if nothing is found or there are fewer than two tabs.
int TCustomJwTabSet0::FindSelectablePosition(int Position, bool Forward)
{
    const int n = FTabs->GetCount();
    if (n < 2) return -1;
    auto up = [&]() {
        for (int i = Position + 1; i < n; ++i)
            if (CanSelect(i)) return i;
        return -1;
    };
    auto down = [&]() {
        for (int i = Position - 1; i >= 0; --i)
            if (CanSelect(i)) return i;
        return -1;
    };
    const int first = Forward ? up() : down();
    return first >= 0 ? first : (Forward ? down() : up());
}

// The last gate before a selection: the control and the tab must be enabled, the tab visible, and
// OnBeforeChange may still refuse.
bool TCustomJwTabSet0::CanChange(int Position)
{
    if (!GetEnabled() || !CanSelect(Position)) return false;
    bool allow = true;
    if (OnBeforeChange) {
        const TTabItem* t = FTabs->GetTabAt(Position);
        OnBeforeChange(this, t->OryginalIndex >= 0 ? t->OryginalIndex : Position, allow);
    }
    return allow;
}

// Moves the selection and tells everyone concerned. An out-of-range position is pulled to the
// nearest end, and one that cannot be selected gives way to a neighbour. FSelectionCompleted stays
// false on every early return and is set only once the handlers have finished, just before Click.
void TCustomJwTabSet0::SelectPosition(int Position)
{
    FSelectionCompleted = false;
    const int n = FTabs->GetCount();
    if (Position == FSelected || n == 0) return;
    Position = std::clamp(Position, 0, n - 1);
    if (!CanSelect(Position)) {
        Position = FindSelectablePosition(Position, Position < n - 1);
        if (Position < 0) return;
    }
    const int previous = FSelected;
    if (!CanChange(Position)) return;
    // Set before the handlers run, so that they already see the new tab as selected.
    FSelected = Position;
    try {
        const int number = PositionToOryginal(Position);
        if (OnChange) OnChange(this, number);
        if (auto* nb = dynamic_cast<TNotebook*>(LinkedControl)) nb->SetPageIndex(number);
        MakeSelectedVisible();
        TabsChanged(number);
        FSelectionCompleted = true;
        Click();
    } catch (const ESetTabError& e) {
        // A handler can throw ESetTabError to send the selection to a position of its choice; it
        // is limited to the list, with -1 for none, and raises no further events.
        FSelected = std::clamp(e.Position, -1, FTabs->GetCount() - 1);
    } catch (const std::exception&) {
        // Any other standard exception ends here: the former tab is selected again and the
        // notebook goes back to its page, so the two stay in step.
        FSelected = previous;
        if (previous >= 0)
            if (auto* nb = dynamic_cast<TNotebook*>(LinkedControl)) nb->SetPageIndex(PositionToOryginal(previous));
    }
    Invalidate();
}

void TCustomJwTabSet0::Clear()
{
    FTabs->Clear();
    FSelected = -1;
    FFirstIndex = 0;
}

// ---- inserting, deleting, moving

bool TCustomJwTabSet0::InsertTab(int Position)
{
    std::string caption = LoadMessage(2889);
    bool allow = true;
    if (OnInsertTab) OnInsertTab(this, Position, allow, caption);
    if (!allow) return false;
    Position = std::clamp(Position, 0, FTabs->GetCount());
    FTabs->Insert(Position, "|");
    TTabItem* t = FTabs->GetTabAt(Position);
    t->SetCaptionText(caption);
    SelectPosition(Position);
    // Fetched again because selecting the tab ran event handlers, which may have changed the list.
    t = FTabs->GetTabAt(Position);
    if (t) {
        t->Predefinied = false;
        if (t->OryginalIndex < 0) t->OryginalIndex = FTabs->NextFreeOryginalIndex();
    }
    return true;
}

// Removes a tab after asking the handler and, if it left showMsg on, the user. Predefinied tabs
// can be removed only at design time; otherwise an error is shown.
bool TCustomJwTabSet0::DeleteTab(int Position)
{
    bool allow = true;
    bool showMsg = true;
    const int count = FTabs->GetCount();
    if (OnDeleteTab && !(HasState(csDesigning))) OnDeleteTab(this, PositionToOryginal(Position), allow, showMsg);
    // A changed count means the handler altered the list itself, so Position may now name another
    // tab and nothing more is deleted.
    if (!allow || count != FTabs->GetCount()) return allow;
    TTabItem* t = FTabs->GetTabAt(Position);
    if (!t) return false;
    const std::string caption = FTabs->GetCaptionAt(Position);
    if (!t->Predefinied || (HasState(csDesigning))) {
        if (showMsg && ConfirmFmtById(2888, {caption}) != mbrYes) return false;
        FTabs->Delete(Position);
        Invalidate();
        return allow;
    }
    ShowErrorFmtById(2893, {caption});
    return false;
}

void TCustomJwTabSet0::MoveTab(int From, int To)
{
    if (From == To) return;
    FMoving = true;
    // Ends the moving state on every way out, including an exception from a handler.
    const TScopeExit finally([&] { FMoving = false; });
    bool allow = true;
    if (OnMoveTab) OnMoveTab(this, From, To, allow);
    if (allow) MoveTabTo(From, To);
}

// Takes the tab out and inserts it again with the same object, so its number and settings survive.
// To is the position in the list after the removal: with A B C D, moving 0 to 2 gives B C A D.
void TCustomJwTabSet0::MoveTabTo(int From, int To)
{
    const int n = FTabs->GetCount();
    if (From < 0 || From >= n) return;
    TTabItem* item = FTabs->GetTabAt(From);
    const std::string s = FTabs->Get(From);
    const bool wasMoving = FMoving;
    FMoving = true;
    // Detaches the object before the slot is deleted; item holds it until it is put into the new
    // slot.
    FTabs->TStringList::PutObject(From, nullptr);
    FTabs->Delete(From);
    To = std::clamp(To, 0, FTabs->GetCount());
    FTabs->Insert(To, s);
    FTabs->TStringList::PutObject(To, item);
    // Restored rather than cleared, as MoveTab may have set the flag already and clears it itself.
    FMoving = wasMoving;
    SelectPosition(std::min(To, FTabs->GetCount() - 1));
    Invalidate();
}

// ---- measuring and layout

void TCustomJwTabSet0::MeasureTab(int Position, int& TabWidth)
{
    if (OnMeasureTab) OnMeasureTab(this, Position, TabWidth);
}

// Returns the width of a tab's content without margins, and 0 for a hidden tab. A caption may have
// several lines separated by CR LF; the widest one counts.
int TCustomJwTabSet0::MeasureTabWidth(int Position)
{
    TTabItem* t = FTabs->GetTabAt(Position);
    if (!t || !t->GetVisible()) return 0;
    TCanvas& c = MeasureCanvas();
    int text = 0;
    const std::string caption = FTabs->GetCaptionAt(Position);
    size_t from = 0;
    for (;;) {
        const size_t at = caption.find("\r\n", from);
        text = std::max(text, MarkedTextExtentWidth(c, caption.substr(from, at == std::string::npos ? std::string::npos
                                                                                                      : at - from)));
        if (at == std::string::npos) break;
        from = at + 2;
    }
    auto glyphPart = [&]() {
        const TBitmap* g = GetTabGlyph(Position);
        if (!g) return 0;
        if (FPictureWidth > 0) return FPictureWidth;
        // The bitmap holds FNumGlyphs images side by side and only one is shown: 32 pixels with
        // two images give 16, plus 2 of spacing.
        return RoundRealToInt(static_cast<double>(g->GetWidth()) / FNumGlyphs) + 2;
    };
    auto picturePart = [&]() {
        TCatItem* item = nullptr;
        TBitmap* bmp = nullptr;
        GetTabPicture(Position, item, bmp);
        if (!item && !bmp) return 0;
        return FPictureWidth > 0 ? FPictureWidth : FTabHeight - 6;
    };
    int w = 0;
    switch (FPaintStyle) {
    case psCaption: w = text; break;
    // A visible tab without a glyph still gets 10 pixels, since LayoutTabs treats a width of 0 as
    // hidden.
    case psGlyph: w = glyphPart(); if (w == 0) w = 10; break;
    case psCaptionGlyph: w = glyphPart() + text + FGlyphHMargin; break;
    case psPicture: w = picturePart(); if (w == 0) w = 10; break;
    case psCaptionPicture: w = picturePart() + text + FGlyphHMargin; break;
    case psOwnerDraw: w = text; MeasureTab(Position, w); break;
    }
    return w;
}

// Places tabs from FFirstIndex on until one passes Stop, and returns how many non-zero-width ones
// were placed, including a last one that is cut off. In tsFlat with margin 5 and widths of 40,
// from 0 to 120, tabs start at 0, 50 and 100; the third ends at 150, so FAllFit is false and the
// result is 3.
int TCustomJwTabSet0::LayoutTabs(int Start, int Stop)
{
    FEntries.clear();
    int x = Start;
    int p = FFirstIndex;
    int hidden = 0;
    const int n = FTabs->GetCount();
    while (x <= Stop && p < n) {
        const int w = MeasureTabWidth(p);
        int next = x;
        if (w > 0) next = x + w + (FStyle == tsStandard ? FMargin : 2 * FMargin);
        else ++hidden;
        // Zero-width tabs get an entry too, so entry i always belongs to position FFirstIndex + i.
        FEntries.push_back({x, w});
        ++p;
        x = next;
    }
    FAllFit = x <= Stop;
    const int laid = p - FFirstIndex;
    // Leaves out the tab that ran past Stop; in the example above FLastIndex is one less than the
    // last tab placed.
    FLastIndex = (!FAllFit && laid > 0) ? p - 2 : p - 1;
    return laid - hidden;
}

// Counts from position 0, whatever FFirstIndex is. With width 100, no start margin, margin 9 and
// tabs of 30, the right edges come to 48, 87 and 126, so two fit.
int TCustomJwTabSet0::CountFittingTabs()
{
    int x = FStartMargin + FMargin;
    int count = 0;
    const int n = FTabs->GetCount();
    for (int p = 0; p < n; ++p) {
        const int w = MeasureTabWidth(p);
        if (x + w + FMargin > GetWidth()) break;
        x += w + FMargin;
        ++count;
    }
    return count;
}

void TCustomJwTabSet0::Resize()
{
    TCustomControl::Resize();
    const int n = FTabs->GetCount();
    if (n > 1) {
        const int fit = CountFittingTabs();
        if (n == FSelected || FVisibleOnScreenTabs < fit || n == fit) FFirstIndex = std::max(n - fit, 0);
        FFixFirstOnPaint = true;
    }
    RecountAndInvalidate();
}

// Changes FFirstIndex only as far as needed: a selected tab left of the view becomes the first
// one, and one already in view changes nothing.
void TCustomJwTabSet0::ShowSelectedWithin(int RightLimit)
{
    const int n = FTabs->GetCount();
    if (n <= 0 || FSelected < 0) return;
    if (FSelected <= FFirstIndex + FVisibleOnScreenTabs - 1) {
        if (FSelected < FFirstIndex) FFirstIndex = FSelected;
        return;
    }
    if (!HandleAllocated()) return;
    // Take tabs leftwards from the selected one while they fit between the limits.
    int x = RightLimit;
    int first = FSelected;
    for (int p = FSelected; p >= 0; --p) {
        const int w = MeasureTabWidth(p);
        if (x - w - FMargin < FStartMargin + FMargin) break;
        x -= w + FMargin;
        // With limit 200, no start margin, margin 5 and tabs of 50, x goes 145, 90, 35 and the
        // fourth tab no longer fits, so a selected tab 5 makes 3 the first. If not even the
        // selected tab fits, it becomes the first itself.
        first = p;
    }
    FFirstIndex = first;
}

int TCustomJwTabSet0::TotalTabsWidth()
{
    int w = 2 * FStartMargin + FMargin;
    for (int p = 0; p < FTabs->GetCount(); ++p) w += MeasureTabWidth(p) + 2 * FMargin;
    return w;
}

// Gives the tab's number, whereas EntryAtPoint, used by the mouse code here, gives its position.
int TCustomJwTabSet0::TabAtPoint(int X, int Y)
{
    return PositionToOryginal(EntryAtPoint(X, Y));
}

// ---- glyphs and pictures

TBitmap* TCustomJwTabSet0::GetTabGlyph(int Position)
{
    TTabItem* t = FTabs->GetTabAt(Position);
    if (!t) return nullptr;
    if (t->GetLayoutGlyph()) return t->GetLayoutGlyph();
    if (t->GetGlyph()) return t->GetGlyph();
    if (FImages) {
        const int index = t->GetLayoutImageIndex() != -1 ? t->GetLayoutImageIndex() : t->GetImageIndex();
        if (index >= 0 && index < FImages->Count()) return ImageListBitmap(FImages, index);
    }
    return nullptr;
}

// Sets at most one of the two results. A catalogue item, remembered or found by Symbol, goes
// before any bitmap.
void TCustomJwTabSet0::GetTabPicture(int Position, TCatItem*& Item, TBitmap*& Bitmap)
{
    Item = nullptr;
    Bitmap = nullptr;
    TTabItem* t = FTabs->GetTabAt(Position);
    if (!t) return;
    if (t->CatalogPicture) {
        Item = t->CatalogPicture;
        return;
    }
    if (!Trim(t->Symbol).empty() && FPicturesCat) {
        if (TCatItem* found = FPicturesCat->FindItem(t->Symbol, false)) {
            // Only predefined items are remembered in the tab; others are looked up again on each
            // call.
            if (found->GetPredefinied()) t->CatalogPicture = found;
            Item = found;
            return;
        }
    }
    if (t->GetLayoutGlyph()) Bitmap = t->GetLayoutGlyph();
    else if (t->GetGlyph()) Bitmap = t->GetGlyph();
    else Bitmap = GetTabGlyph(Position);
}

// Draws the image centred vertically and moves R.Left past it, so the caller can put the caption
// into what is left of R. The widths used here have to agree with those in MeasureTabWidth, or
// captions will not fit their tabs.
void TCustomJwTabSet0::DrawTabGlyph(TCanvas& Canvas, TRect& R, int Position, bool Picture, bool Selectable)
{
    TCatItem* item = nullptr;
    TBitmap* bmp = nullptr;
    if (Picture) GetTabPicture(Position, item, bmp);
    else bmp = GetTabGlyph(Position);
    if (item) {
        const int h = FTabHeight - 6;
        const int w = FPictureWidth > 0 ? FPictureWidth : h;
        const int top = R.Top + std::max(RoundRealToInt((R.Height() - h) / 2.0), 0);
        DrawCatItemPicture(Canvas, item, Rect(R.Left, top, R.Left + w, top + h), Selectable ? 32 : 4);
        R.Left += w + FGlyphHMargin;
        return;
    }
    if (!bmp || bmp->GetEmpty()) return;
    const int cells = FNumGlyphs;
    const int cw = RoundRealToInt(static_cast<double>(bmp->GetWidth()) / cells);
    const int gh = bmp->GetHeight();
    const int top = R.Top + std::max(RoundRealToInt((R.Height() - gh) / 2.0), 0);
    int left = R.Left;
    if (FPictureWidth > 0) left += (FPictureWidth - cw) / 2;
    TBitmap cell(cw, gh);
    // With several images in the bitmap the second is the disabled look: 32 pixels holding two
    // images are read from 16 on. With a single one, DrawDisabledBitmap produces that look
    // instead.
    const int src = (!Selectable && cells > 1) ? cw : 0;
    cell.GetCanvas()->CopyRect(Rect(0, 0, cw, gh), *bmp->GetCanvas(), Rect(src, 0, src + cw, gh));
    if (!Selectable && cells < 2) DrawDisabledBitmap(Canvas, Rect(left, top, left + cw, top + gh), cell);
    else Canvas.DrawTransparent(left, top, cell, cell.GetPixel(0, gh - 1));
    R.Left += FPictureWidth > 0 ? FPictureWidth + FGlyphHMargin : FGlyphHMargin + cw;
}

// ---- mouse: customising, hints

bool TCustomJwTabSet0::CustomizingAllowed() const
{
    return BarsCustomizing ? AllowCustomizingOnCustomizing : AllowCustomizing;
}

// Remembers the pressed tab as a possible drag source and selects it. Without permission, or with
// no tab selected yet, no drag is prepared.
void TCustomJwTabSet0::CustomizingPress(int Position)
{
    if (CustomizingAllowed() && FSelected >= 0 && Position >= 0) {
        FDragSource = std::min(Position, FTabs->GetCount() - 1);
        SelectPosition(FDragSource);
    }
    FMovedSincePress = false;
    JustPressed = true;
}

void TCustomJwTabSet0::UpdateHint(int Position, int X, int Y)
{
    // Runs on every mouse move, so it acts only when the mouse reaches another tab; otherwise the
    // hint would be cancelled and shown again all the time.
    if (Position == FHintPosition) return;
    FHintPosition = Position;
    if (!Application) return;
    if (Position < 0 || Position >= FTabs->GetCount()) {
        Hint = FDesignHint;
        Application->CancelHint();
        return;
    }
    Application->CancelHint();
    const std::string h = GetTabHint(Position);
    Hint = h.empty() ? FDesignHint : h;
    if (GlobalShowHints) Application->ActivateHint(ClientToScreen({X, Y}));
}

// A drag past the ends scrolls at most once per tick; the tick only stops the timer, as it runs
// inside the timer itself.
void TCustomJwTabSet0::DragScrollTimer(TObject*) { FDragScrollTimer->SetEnabled(false); }

// Follows a drag: inside the control it works out the drop gap, outside it shows crNoDrop and
// scrolls when the mouse is past the left or right end. The first move after a press does not
// count as dragging, so a plain click moves nothing.
void TCustomJwTabSet0::MouseMove(TShiftState Shift, int X, int Y)
{
    const bool firstMove = JustPressed;
    JustPressed = false;
    UpdateHint(EntryAtPoint(X, Y), X, Y);
    if ((Shift & ssLeft) && CustomizingAllowed() && FDragSource >= 0 && !firstMove) {
        FMovedSincePress = true;
        int target = -1;
        if (PtInRect(GetClientRect(), {X, Y})) {
            SetCursor(crDrag);
            target = DropTargetAt(X, Y);
            // A target is the gap before a tab of that position. The gaps on either side of the
            // dragged tab would leave it where it is, so they count as no target.
            if (target == FDragSource || target == FDragSource + 1) target = -1;
        } else {
            SetCursor(crNoDrop);
            // An enabled timer means a scroll took place less than 400 ms ago, so this move does
            // not scroll again.
            if ((X < 0 || X >= GetWidth()) && !(FDragScrollTimer && FDragScrollTimer->GetEnabled())) {
                if (X < 0) ScrollLeft();
                else ScrollRight();
                if (!FDragScrollTimer) {
                    FDragScrollTimer = std::make_unique<TTimer>(nullptr);
                    FDragScrollTimer->SetInterval(400);
                    FDragScrollTimer->OnTimer = [this](TObject* s) { DragScrollTimer(s); };
                }
                FDragScrollTimer->SetEnabled(true);
            }
        }
        if (target != FDropTarget) {
            FDropTarget = target;
            Repaint();
        }
    } else if (!(Shift & ssLeft) || FDragSource < 0) {
        SetCursor(crDefault);
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

// Ends a drag: a drop on a gap moves the tab, and a release outside the control asks to delete it.
// A cursor other than crDefault shows that a drag was under way.
void TCustomJwTabSet0::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && CustomizingAllowed() && GetCursor() != crDefault) {
        SetCursor(crDefault);
        if (FMovedSincePress && FDragSource >= 0) {
            if (PtInRect(GetClientRect(), {X, Y})) {
                int target = FDropTarget;
                if (target >= 0) {
                    // The target was counted with the dragged tab still in place, and taking it
                    // out shifts later positions down by one: tab 0 dropped on gap 3 goes to
                    // position 2.
                    if (FDragSource < target) --target;
                    MoveTab(FDragSource, target);
                    SelectPosition(target);
                }
            } else {
                DeleteTab(FDragSource);
            }
        }
        FDropTarget = -1;
        Invalidate();
    }
    // Cleared for any button, so that no later move continues the drag.
    FDragSource = -1;
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomJwTabSet0::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_GETDLGCODE:
        // Asks Windows for all keys, which a dialog would otherwise use for its own navigation.
        m.Result = DLGC_WANTALLKEYS;
        return;
    case CM_DIALOGCHAR: {
        const auto ch = static_cast<char32_t>(m.WParam);
        for (int i = 0; i < FTabs->GetCount(); ++i) {
            if (IsAccel(ch, FTabs->Get(i))) {
                if (i != FSelected) SelectPosition(i);
                // Marks the key as handled even if that tab was already selected, so the search
                // for an accelerator ends here.
                m.Result = 1;
                return;
            }
        }
        break;
    }
    case CM_HINTSHOW:
        if (RefuseHintWhenOff(m)) return;
        break;
    case CM_SYSCOLORCHANGE:
        RebuildLook();
        // The default background comes from the system's button colour, so the tile has to be
        // drawn again.
        BuildDitherBrush();
        break;
    case CM_FONTCHANGED:
        RebuildLook();
        FVisibleCount = -1;
        break;
    case CM_ENABLEDCHANGED:
        Invalidate();
        break;
    default:
        break;
    }
    TCustomControl::Dispatch(m);
}

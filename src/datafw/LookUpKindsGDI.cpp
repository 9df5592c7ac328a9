/*
 * Supplies the entries of several ready-made look-ups: number ranges, string lists, colours, brush
 * styles, pen widths and styles, and actions. FillItem turns an index into caption, hint, id and
 * glyph at the moment the entry is asked for. Optional default and by-layer entries come first in
 * the colour, brush and pen kinds, so the index is shifted past them before it stands for a value,
 * and the colour look-ups' IndexOfId makes the same shift the other way. The property setters
 * store a changed value and then call RefreshControls. The pen look-ups also measure and draw
 * their own rows.
 */
#include <algorithm>
#include <cmath>

#include "datafw/LookUpCtrls.h"
#include "datafw/LookUpKinds.h"
#include "foundation/DrawRoutines.h"
#include "foundation/DwgColors.h"
#include "foundation/Formatting.h"
#include "foundation/MarkedText.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The position is shared with the caption strings that start at 2795 and with IndexOfId, so the
// colours can't be reordered alone. TColor keeps red in the low byte: 0x0000FF at position 5 is
// red.
const TColor kGdiLookUpColors[16] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF,
                                     0x00FFFF, 0xFFFFFF, 0x800000, 0x808000, 0x008000, 0x800080,
                                     0x000080, 0x008080, 0x808080, 0xC0C0C0};

int GdiLookUpStandardColor(int32_t Id)
{
    for (int i = 0; i < 16; ++i)
        if (kGdiLookUpColors[i] == Id) return i;
    return -1;
}

void GdiLookUpTexts(TLookUpItemId64& Item, const std::string& Caption, const std::string& Hint)
{
    Item.SetCaption(Caption);
    Item.SetHint(Hint);
}

// A number written centred in Arial 10 on the glyph.
void GdiLookUpTextGlyph(TBitmap& B, const std::string& Text)
{
    TCanvas& c = *B.GetCanvas();
    c.Font->SetName("Arial");
    c.Font->SetSize(10);
    c.Font->SetColor(clBlack);
    // The clear brush keeps the text from painting a filled box behind itself. The solid style is
    // put back at the end because later drawing on the same canvas may rely on it.
    c.Brush->SetStyle(bsClear);
    c.TextOut((B.GetWidth() - c.TextWidth(Text)) / 2, (B.GetHeight() - c.TextHeight(Text)) / 2, Text);
    c.Brush->SetStyle(bsSolid);
}

// Saves the canvas pen and puts it back when the drawing ends.
class TGdiLookUpPenKeeper {
public:
    // The pen is copied by value, so changes made through Canvas.Pen during the drawing don't
    // reach the saved one.
    explicit TGdiLookUpPenKeeper(TCanvas& Canvas) : FCanvas(Canvas) { FPen.Assign(*Canvas.Pen); }
    ~TGdiLookUpPenKeeper() { FCanvas.Pen->Assign(FPen); }
    TGdiLookUpPenKeeper(const TGdiLookUpPenKeeper&) = delete;
    TGdiLookUpPenKeeper& operator=(const TGdiLookUpPenKeeper&) = delete;

private:
    TCanvas& FCanvas;
    TPen FPen;
};

void GdiLookUpHLine(TCanvas& Canvas, const TRect& Rect, int X1, int X2)
{
    const int y = (Rect.Top + Rect.Bottom) / 2;
    Canvas.MoveTo(X1, y);
    Canvas.LineTo(X2, y);
}

} // namespace

// ------------------------------------------------------------------------ numbers and strings

TNumLookUp::TNumLookUp(TComponent* AOwner) : TCustomLookUp3(AOwner) { SetDisplayStyle(dsCaption); }

void TNumLookUp::SetMinValue(double Value)
{
    if (Value == FMinValue) return;
    FMinValue = Value;
    RefreshControls();
}

void TNumLookUp::SetMaxValue(double Value)
{
    if (Value == FMaxValue) return;
    FMaxValue = Value;
    RefreshControls();
}

void TNumLookUp::SetIncrement(double Value)
{
    // GetCount divides by the step, so a step near zero becomes 1e-9 with its sign kept, and 0
    // itself becomes 1e-9. For a range of 0 to 1 that makes about a billion entries, which
    // GetCount then reports as 0.
    if (std::fabs(Value) < 1e-9) Value = Value < 0 ? -1e-9 : 1e-9;
    if (Value == FIncrement) return;
    FIncrement = Value;
    RefreshControls();
}

void TNumLookUp::SetDisplayLength(int Value)
{
    Value = std::max(0, Value);
    if (Value == FDisplayLength) return;
    FDisplayLength = Value;
    RefreshControls();
}

void TNumLookUp::SetNumFp(int Value)
{
    if (Value == FNumFp) return;
    FNumFp = Value;
    RefreshControls();
}

// Both ends count: 0 to 1 in steps of 0.25 has 4 steps and 5 entries. 10 down to 0 by -1 gives a
// quotient of -10, which is made positive, and so 11 entries.
int TNumLookUp::GetCount() const
{
    // Worked out in reals: a tiny step must give "too many", not an overflow. The tolerance
    // widens the range in either direction, so a falling list keeps its last value.
    const double n = std::fabs(std::trunc((std::fabs(FMaxValue - FMinValue) + 1e-12) / FIncrement)) + 1;
    // Above 1000 entries the list is empty, not cut short. The test must come before the cast,
    // because converting a real that doesn't fit into an int is undefined.
    return n > 1000 || !std::isfinite(n) ? 0 : static_cast<int>(n);
}

void TNumLookUp::FillItem(int Index, TLookUpItemId64& Item) const
{
    const std::string text = RealToText(FDisplayLength, FNumFp, Index * FIncrement + FMinValue);
    FillMasked(Item, text);
    // With a whole start and a step of 1 the id is the number itself: from 5, index 2 has id 7. In
    // other ranges the id is just the index, since the value may have a fraction.
    const bool whole = FMinValue == std::trunc(FMinValue) && FIncrement == 1;
    Item.SetId(whole ? static_cast<int32_t>(Round(FMinValue)) + Index : Index);
}

TStringsLookUp::TStringsLookUp(TComponent* AOwner) : TCustomLookUp3(AOwner) { SetDisplayStyle(dsCaption); }

void TStringsLookUp::SetItemsStr(const std::vector<std::string>& Value)
{
    FItemsStr = Value;
    RefreshControls();
}

void TStringsLookUp::Clear()
{
    FItemsStr.clear();
    RefreshControls();
}

void TStringsLookUp::FillItem(int Index, TLookUpItemId64& Item) const
{
    FillMasked(Item, FItemsStr[static_cast<size_t>(Index)]);
    Item.SetId(Index);
}

// ------------------------------------------------------------------------ colours

void TColorLookUp::SetAddDefault(bool Value)
{
    if (Value == FAddDefault) return;
    FAddDefault = Value;
    RefreshControls();
}

void TColorLookUp::SetAddByPenBrush(bool Value)
{
    if (Value == FAddByPenBrush) return;
    FAddByPenBrush = Value;
    RefreshControls();
}

void TColorLookUp::SetGlyphShape(TColorLookGlyphShape Value)
{
    if (Value == FGlyphShape) return;
    FGlyphShape = Value;
    RefreshControls();
}

// The order is default, by layer, the 16 standard colours, the custom colour, then the pen/brush
// entry. FillItem and IndexOfId depend on the same order and must change together with this count.
int TColorLookUp::GetCount() const
{
    return DefaultCount() + ByLayerCount() + 16 + (RGBColors ? 1 : 0) + (FAddByPenBrush ? 1 : 0);
}

TBitmap* TColorLookUp::Swatch(TColor Color, int Width, int Height, const TRect& Square, const TRect& Bar) const
{
    // A fuchsia swatch is given a white ground instead of the usual fuchsia one, so that the
    // colour and its ground stay different.
    TBitmap& b = SharedGlyph(Width, Height, Color == clFuchsia ? clWhite : clFuchsia);
    TCanvas& c = *b.GetCanvas();
    c.Pen->SetColor(clBlack);
    c.Brush->SetColor(Color);
    c.Rectangle(FGlyphShape == lgs_Square ? Square : Bar);
    return &b;
}

void TColorLookUp::FillDefault(TLookUpItemId64& Item) const
{
    GdiLookUpTexts(Item, LoadStr(3053), LoadStr(2793) + LoadStr(3053));
    // IndexOfId answers this id with index 0, the place of the default entry.
    Item.SetId(EmptyInt);
    Item.Glyph = ModuleGlyph(456);
}

void TColorLookUp::FillItem(int Index, TLookUpItemId64& Item) const
{
    Item.GlyphKey = LookUpGlyphKey(this, Index);
    int k = Index;
    // The decrement runs only when the option is on, so k ends up relative to the next group. With
    // both options on, index 5 goes to 4 and then 3, which picks standard colour 3 and string
    // 2798.
    if (FAddDefault && k-- == 0) return FillDefault(Item);
    if (GetAddByLayer() && k-- == 0) {
        FillByLayer(Item);
        Item.SetHint(LoadStr(2793) + Item.Caption);
        return;
    }
    const TRect square = Rect(0, 0, 16, 16), bar = Rect(0, 5, 16, 11);
    if (k < 16) {
        const TColor color = kGdiLookUpColors[k];
        GdiLookUpTexts(Item, LoadStr(static_cast<uint32_t>(2795 + k)), LoadStr(2793) + LoadStr(static_cast<uint32_t>(2795 + k)));
        Item.SetId(color);
        Item.Glyph = Swatch(color, 16, 16, square, bar);
        return;
    }
    k -= 16;
    if (RGBColors && k-- == 0) {
        Item.SetId(FCustomColor);
        // A drop-down list shows the custom entry under a fixed caption without a swatch. Other
        // readers get the colour's number and its swatch. TLookUpList::ListItem switches this flag
        // on around its reads.
        if (IsReadByList()) {
            GdiLookUpTexts(Item, LoadStr(2836), LoadStr(2793) + LoadStr(2836));
        } else {
            const std::string caption = IntToStr(FCustomColor);
            GdiLookUpTexts(Item, caption, LoadStr(2793) + caption);
            Item.Glyph = Swatch(FCustomColor, 16, 16, square, bar);
        }
        return;
    }
    GdiLookUpTexts(Item, LoadStr(2839), LoadStr(2793) + LoadStr(2839));
    Item.SetId(-2);
    TBitmap& b = SharedGlyph(16, 16, clFuchsia);
    b.GetCanvas()->Pen->SetColor(clBlack);
    b.GetCanvas()->MoveTo(0, 0);
    b.GetCanvas()->LineTo(16, 16);
    Item.Glyph = &b;
}

// Not a pure query: an id that is neither special nor a standard colour is stored as the custom
// colour, and the custom entry's index is returned. With 2 leading entries and both trailing ones,
// Count() is 20 and the result is 20 - 1 - 1 = 18, right after the 16 standard colours.
int TColorLookUp::IndexOfId(int32_t Id) const
{
    const int before = DefaultCount() + ByLayerCount();
    if (Id == EmptyInt) return 0;
    if (Id == -1) return DefaultCount();
    if (const int k = GdiLookUpStandardColor(Id); k >= 0) return before + k;
    if (Id == -2) return before + 16 + (FAddByPenBrush && RGBColors ? 1 : 0);
    FCustomColor = Id;
    return Count() - (FAddByPenBrush ? 1 : 0) - 1;
}

int TColorLookUp::IndexOfCaption(const std::string& Text) const
{
    // Captions are tried first, then the text is read as a colour number: "255" is 0x0000FF,
    // standard colour 5, unless a caption already matched it.
    const int i = TCustomGDILookUp::IndexOfCaption(Text);
    if (i >= 0) return i;
    int32_t id = EmptyInt;
    return TryStrToInt(Trim(Text), id) ? IndexOfId(id) : -1;
}

int TDWGColorLookUp::GetCount() const { return DefaultCount() + ByLayerCount() + 256; }

void TDWGColorLookUp::FillItem(int Index, TLookUpItemId64& Item) const
{
    Item.GlyphKey = LookUpGlyphKey(this, Index);
    int k = Index;
    if (GetAddDefault() && k-- == 0) return FillDefault(Item);
    if (GetAddByLayer() && k-- == 0) {
        FillByLayer(Item);
        Item.SetHint(LoadStr(2793) + Item.Caption);
        return;
    }
    // Once the leading entries are taken off, k runs from 0 to 255 and serves as caption, id and
    // index into the colour table.
    const std::string caption = IntToStr(k);
    GdiLookUpTexts(Item, caption, LoadStr(2793) + caption);
    Item.SetId(k);
    Item.Glyph = Swatch(DwgColorTable()[static_cast<size_t>(k)], 16, 11, Rect(0, 0, 16, 11), Rect(0, 3, 16, 9));
}

int TDWGColorLookUp::IndexOfId(int32_t Id) const
{
    // Id -1 is let through because it lands on the by-layer entry, one place before colour 0. With
    // two leading entries, id 7 becomes index 9. Unlike TColorLookUp, an unknown id gives -1 and
    // changes nothing.
    if (Id == EmptyInt || Id < -1 || Id > 255) return -1;
    const int i = Id + DefaultCount() + ByLayerCount();
    return i >= 0 && i < Count() ? i : -1;
}

// ------------------------------------------------------------------------ brushes and pens

void TBrushStyleLookUp::FillItem(int Index, TLookUpItemId64& Item) const
{
    Item.GlyphKey = LookUpGlyphKey(this, Index);
    if (GetAddByLayer() && Index == 0) return FillByLayer(Item);
    // The id is the ordinal of TBrushStyle, which is also the offset of the caption string, so the
    // strings from 2840 must follow the order of that enum.
    const int s = Index - ByLayerCount();
    const std::string caption = LoadStr(static_cast<uint32_t>(2840 + s));
    GdiLookUpTexts(Item, caption, caption);
    Item.SetId(s);
    TBitmap& b = SharedGlyph(16, 16, clFuchsia);
    TCanvas& c = *b.GetCanvas();
    c.Pen->SetColor(clBlack);
    // A clear style is drawn as a solid fill in the glyph's own ground colour, which leaves just
    // the black outline to see.
    c.Brush->SetColor(s == bsClear ? clFuchsia : clBlack);
    c.Brush->SetStyle(s == bsClear ? bsSolid : static_cast<TBrushStyle>(s));
    c.Rectangle(0, 0, 16, 16);
    c.Brush->SetStyle(bsSolid);
    Item.Glyph = &b;
}

TCustomPenLookUp::TCustomPenLookUp(TComponent* AOwner) : TCustomGDILookUp(AOwner)
{
    SetDisplayStyle(dsCaption);
    // This draw style is what makes TLookUpList::DrawListItem pass its rows to DrawItem here
    // instead of painting caption and glyph itself.
    SetDrawStyle(ldsLookUpDraw);
}

void TCustomPenLookUp::FillPenItem(int Index, TLookUpItemId64& Item, const std::string& Hint) const
{
    Item.GlyphKey = LookUpGlyphKey(this, Index);
    if (GetAddByLayer() && Index == 0) return FillByLayer(Item);
    const int entry = Index - ByLayerCount();
    GdiLookUpTexts(Item, IntToStr(entry), Hint);
    Item.SetId(entry);
    TBitmap& b = SharedGlyph(16, 16, clFuchsia);
    GdiLookUpTextGlyph(b, IntToStr(entry));
    Item.Glyph = &b;
}

void TCustomPenLookUp::MeasureItem(TControl* Control, TCanvas& Canvas, TDisplayStyle DisplayStyle, int Index,
                                   int& TextWidth, int& ItemHeight_, int& PictureWidth_)
{
    if (OnMeasureItem)
        return TCustomGDILookUp::MeasureItem(Control, Canvas, DisplayStyle, Index, TextWidth, ItemHeight_, PictureWidth_);
    PictureWidth_ = GetPictureWidth();
    // An index outside the list, such as -1 for no selection, measures as no text.
    TextWidth = Index >= 0 && Index < Count() ? MarkedTextWidth(Canvas, GetItem(Index)->Caption) : 0;
    ItemHeight_ = GetItemHeight();
}

void TCustomPenLookUp::DrawItem(TControl* Control, TCanvas& Canvas, TDisplayStyle DisplayStyle, int Index, int Margin,
                                const TRect& R, int Alignment, TOwnerDrawState State, int PictureWidth_)
{
    // The by-layer entry has no pen to show, so the base class draws it, as it does rows with a
    // user's handler and indexes out of range.
    if (OnDrawItem || Index < 0 || Index >= Count() || (GetAddByLayer() && Index == 0))
        return TCustomGDILookUp::DrawItem(Control, Canvas, DisplayStyle, Index, Margin, R, Alignment, State,
                                          PictureWidth_);
    // DrawPenEntry changes the pen's colour, width and style; the keeper puts them back for
    // whatever is drawn next.
    TGdiLookUpPenKeeper keep(Canvas);
    Canvas.FillRect(R);
    DrawPenEntry(Control, Canvas, DisplayStyle, Index, Index - ByLayerCount(), Margin, R, Alignment, State);
}

void TPenWidthLookUp::FillItem(int Index, TLookUpItemId64& Item) const
{
    FillPenItem(Index, Item, IntToStr(Index - ByLayerCount()));
}

void TPenWidthLookUp::DrawPenEntry(TControl* Control, TCanvas& Canvas, TDisplayStyle DisplayStyle, int Index, int Entry,
                                   int Margin, const TRect& R, int Alignment, TOwnerDrawState)
{
    // A wide line spreads past its end points, so both ends move in by half its width. Entry 6
    // gives 3, and in a list the line runs from R.Left + 8 to R.Right - 8.
    const int half = RoundInt(Entry / 2.0);
    Canvas.Pen->SetColor(Canvas.Font->GetColor());
    Canvas.Pen->SetStyle(psSolid);
    Canvas.Pen->SetWidth(Entry);
    if (IsLookUpListControl(Control)) {
        GdiLookUpHLine(Canvas, R, R.Left + half + 5, R.Right - half - 5);
        return;
    }
    const std::string caption = GetItem(Index)->Caption;
    DrawGlyphAndCaption(Canvas, Margin + 4, R, 0, 0, 0, Alignment, caption, nullptr);
    // Outside a list the caption comes first, and the line is left out when captions alone are
    // wanted.
    if (DisplayStyle == dsCaption) return;
    GdiLookUpHLine(Canvas, R, R.Left + Margin + 5 + half + Canvas.TextWidth(caption) + 1, R.Right - half - 5);
}

// A style entry has no hint of its own: the caption serves.
void TPenStyleLookUp::FillItem(int Index, TLookUpItemId64& Item) const { FillPenItem(Index, Item, {}); }

void TPenStyleLookUp::DrawPenEntry(TControl*, TCanvas& Canvas, TDisplayStyle, int, int Entry, int, const TRect& R, int,
                                   TOwnerDrawState State)
{
    // GDI draws the dashed and dotted styles of a simple pen only at a width of 1 or less.
    Canvas.Pen->SetWidth(0);
    Canvas.Pen->SetStyle(static_cast<TPenStyle>(Entry));
    Canvas.Pen->SetColor((State & odDisabled) ? clGrayText : Canvas.Font->GetColor());
    GdiLookUpHLine(Canvas, R, R.Left + 5, R.Right - 5);
}

// ------------------------------------------------------------------------ actions

TActionContainer::TActionContainer(TComponent* AOwner) : TComponent(AOwner) {}

// Both links are undone so that neither the action nor the parent's container list keeps a pointer
// to this object.
TActionContainer::~TActionContainer()
{
    SetAction(nullptr);
    SetParentComponent(nullptr);
}

void TActionContainer::SetAction(TCustomAction* Value)
{
    if (Value == FAction) return;
    if (FAction) FAction->RemoveFreeNotification(this);
    FAction = Value;
    // The free notification lets Notification clear FAction when the action is destroyed first.
    if (FAction) FAction->FreeNotification(this);
    if (FParent) FParent->RefreshControls();
}

void TActionContainer::SetParentComponent(TActionsLookUp* Value)
{
    if (Value == FParent) return;
    if (FParent) {
        auto& list = FParent->FContainers;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        FParent->RemoveFreeNotification(this);
    }
    FParent = Value;
    if (FParent) {
        // Containers are appended, and FillItem uses the same position as its index, so the order
        // of joining is the order of the entries.
        FParent->FContainers.push_back(this);
        FParent->FreeNotification(this);
    }
}

void TActionContainer::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FAction) FAction = nullptr;
    if (AComponent == FParent) FParent = nullptr;
}

// Detaching a container erases it from FContainers, which is what ends the loop. Afterwards no
// container points back to this look-up.
TActionsLookUp::~TActionsLookUp()
{
    while (!FContainers.empty()) FContainers.back()->SetParentComponent(nullptr);
}

void TActionsLookUp::FillItem(int Index, TLookUpItemId64& Item) const
{
    TActionContainer* container = FContainers[static_cast<size_t>(Index)];
    Item.GlyphKey = static_cast<uint64_t>(-1);
    Item.PictureKey = static_cast<uint64_t>(-1);
    TCustomAction* action = container->GetAction();
    // A container without an action stays in the list as a disabled entry, so the indexes of the
    // others don't shift.
    if (!action) {
        Item.Enabled = false;
        container->ShownEnabled = false;
        return;
    }
    if (HasState(csDesigning)) {
        Item.Enabled = true;
    } else {
        // Update lets the action refresh its state before Enabled is read. An invisible action is
        // shown disabled, not left out. At design time the handlers aren't run and the entry
        // counts as enabled.
        action->Update();
        Item.Enabled = action->Enabled && action->Visible;
    }
    GdiLookUpTexts(Item, action->Caption, action->Hint);
    const TCustomActionList* list = action->GetActionList();
    const TCustomImageList* images = list ? list->GetImages() : nullptr;
    if (images && action->ImageIndex >= 0 && action->ImageIndex < images->Count()) {
        Item.Glyph = ActionGlyph(action);
        Item.GlyphKey = ImageListGlyphKey(images, action->ImageIndex);
    }
    // Remembers the state given to the item, so it can later be compared with the action's current
    // one.
    container->ShownEnabled = Item.Enabled;
}

/*
 * Shows a look-up's entries as a grid of items, either embedded in a form or as a pop-up window,
 * and reports the choice through OnSetText. CalcLayout measures the items and sets the row, column
 * and margin sizes that ItemRect, ItemAtPos and the drawing rely on, so it has to run after a
 * change to anything it measures. Popup wraps the list in a host window and routes input to it; a
 * key or click leads to SelectItem, which closes the list before the handler runs. TLookUpList
 * takes its texts, glyphs and states from an attached look-up, and one shared pointer tracks the
 * open pop-up.
 */
#include "datafw/LookUpList.h"

#include <algorithm>
#include <cmath>

#include "foundation/DMGlyphs.h"
#include "controls/DMStyles.h"
#include "datafw/JwHint.h"
#include "datafw/LookUpCtrls.h"
#include "foundation/Formatting.h"
#include "foundation/MarkedText.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Popups.h"
#include "platform/rtl/SysUtils.h"

bool FlatLook = true;
const char* const LookUpEditItemCaption = "Правка";
const char* const LookUpEditItemHint = "Добавление и удаление элементов списка.";

namespace {

// The open pop-up, not owned. Popup sets it, while CloseList, SelectItem and the destructor clear
// it, so that it doesn't outlive the list.
TCustomLookUpList* LookUpListCurrent = nullptr;

bool LookUpListGlyphStyle(TDisplayStyle s)
{
    return s == dsGlyph || s == dsCaptionGlyph || s == dsIdStrGlyph || s == dsIdGlyph;
}

bool LookUpListPictureStyle(TDisplayStyle s)
{
    return s == dsPicture || s == dsCaptionPicture || s == dsIdStrPicture || s == dsIdPicture;
}

// The short part of a text: what stands before its first "|".
std::string LookUpListShortPart(const std::string& s) { return s.substr(0, s.find('|')); }

// For "Save|Saves the file" this gives "Saves the file". A text without a bar is returned whole
// and untrimmed.
std::string LookUpListLongPart(const std::string& s)
{
    const size_t bar = s.find('|');
    return bar == std::string::npos ? s : Trim(s.substr(bar + 1));
}

// The pop-up's window: a borderless tool window that never takes the focus.
class TLookUpListHost : public TCustomForm {
public:
    explicit TLookUpListHost(TComponent* AOwner) : TCustomForm(AOwner) { SetBorderStyle(bsNone); }
};

} // namespace

TCustomLookUpList* CurrentLookUpList() { return LookUpListCurrent; }

// ---------------------------------------------------------------------------------- placement

void PlacePopUpAtOwner(TControl* Control)
{
    if (!Control) return;
    TComponent* owner = Control->Owner();
    const TRect r = ControlScreenRect(owner);
    // An owner with no area on screen gives nothing to align to, so the control stays where it is.
    if (r.Left == r.Right || r.Top == r.Bottom) return;
    const int w = Control->GetWidth(), h = Control->GetHeight();
    // A pop-up narrower than its owner is lined up with the owner's right edge, a wider one with
    // the left. An owner from 100 to 300 and a width of 120 give x = 100 + 80 = 180.
    int x = w < r.Width() ? r.Width() - w : 0;
    int y = r.Height();
    x += r.Left;
    y += r.Top;
    const TRect desk = Screen ? Screen->DesktopRect() : Rect(0, 0, 800, 600);
    if (y + h > desk.Bottom) {
        // Here y is the owner's bottom, so taking off both heights puts the pop-up directly above
        // the owner. If that would pass the top of the screen, it goes to the top and beside the
        // owner, where it doesn't cover it.
        y = y - h - r.Height();
        if (y < 0) {
            y = 0;
            x += r.Width();
        }
    }
    const TPoint cursor = GetCursorPos();
    // A pop-up to the right of the cursor is moved to be centred on it, but not past the owner's
    // left edge: with the numbers above, a cursor at 170 gives max(110, 100) = 110. The right
    // screen edge is checked last and so wins.
    if (cursor.X < x) x = std::max(cursor.X - static_cast<int>(std::nearbyint(w / 2.0)), r.Left);
    if (x + w > desk.Right) x = desk.Right - w;
    Control->SetBounds(x, y, w, h);
}

void PlacePopUpAtRect(TControl* List, const TRect& R)
{
    if (!List || R.Left == R.Right) return;
    const int w = List->GetWidth(), h = List->GetHeight();
    int x = R.Left, y = R.Bottom;
    TMonitor* m = Screen ? Screen->MonitorFromRect(R) : nullptr;
    const int monitorHeight = m ? m->BoundsRect.Bottom : 600;
    // Below the rectangle if there is room, otherwise above it; if that fails too, at the top and
    // to its right.
    if (monitorHeight < R.Bottom + h) y = R.Top - h;
    if (y < 0) {
        x = R.Right;
        y = 0;
    }
    const int screenWidth = Screen ? Screen->DesktopRect().Right : 800;
    if (x + w > screenWidth) x = screenWidth - w;
    // The left limit is applied after the right one, so a list wider than the screen starts at 0
    // and loses its right side.
    List->SetBounds(std::max(x, 0), y, w, h);
}

// ----------------------------------------------------------------------------------- the list

TCustomLookUpList::TCustomLookUpList(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(GetLeft(), GetTop(), 100, 100);
    SetColor(clWindow);
}

TCustomLookUpList::~TCustomLookUpList()
{
    if (LookUpListCurrent == this) LookUpListCurrent = nullptr;
    // The route's callbacks capture this list, so the route must be gone before the list is.
    if (FHost) ClearPopupInputRoute(FHost);
}

void TCustomLookUpList::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // The host may be destroyed first. Without this the destructor and CloseList would use a dead
    // window.
    if (Operation == opRemove && AComponent == FHost) FHost = nullptr;
}

// A list with the default style follows the global FlatLook as it stands at the time of the call.
bool TCustomLookUpList::IsFlat() const { return FStyle == lsFlat || (FStyle == lsDefault && FlatLook); }

void TCustomLookUpList::SetColumns(int Value)
{
    if (Value == FColumns) return;
    FColumns = Value;
    CalcLayout();
}

void TCustomLookUpList::SetDisplayStyle(TDisplayStyle Value)
{
    if (Value == FDisplayStyle) return;
    FDisplayStyle = Value;
    CalcLayout();
}

void TCustomLookUpList::SetStyle(TLookUpListStyle Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    CalcLayout();
}

void TCustomLookUpList::SetBorderStyle(TLookUpListBorderStyle Value)
{
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    CalcLayout();
}

void TCustomLookUpList::SetItemHeight(int Value)
{
    if (Value == FItemHeightProp) return;
    FItemHeightProp = Value;
    CalcLayout();
}

void TCustomLookUpList::SetAutoSizeList(bool Value)
{
    if (Value == FAutoSizeList) return;
    FAutoSizeList = Value;
    CalcLayout();
}

void TCustomLookUpList::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    // Alignment takes no part in the layout, so a repaint is enough.
    Invalidate();
}

// The base class knows just the extra edit entry. Derived lists answer for their own indexes and
// come here for the one after the last.
std::string TCustomLookUpList::GetItemCaption(int, bool) const
{
    return GetAddEditItem() ? std::string(LookUpEditItemCaption) : std::string();
}

std::string TCustomLookUpList::GetItemHint(int) const
{
    return GetAddEditItem() ? std::string(LookUpEditItemHint) : std::string();
}

int32_t TCustomLookUpList::GetItemId(int) const { return EmptyInt; }

TBitmap* TCustomLookUpList::GetItemGlyph(int) const
{
    // Image 96 needs at least 97 images in the list. The bitmap is fetched on first use and then
    // kept by this list.
    if (!DM_Glyphs || !DM_Glyphs->ImageList || DM_Glyphs->ImageList->Count() <= 96) return nullptr;
    if (!FEditGlyph) {
        auto* self = const_cast<TCustomLookUpList*>(this);
        self->FEditGlyph = std::make_unique<TBitmap>();
        DM_Glyphs->ImageList->GetBitmap(96, *self->FEditGlyph);
    }
    return FEditGlyph.get();
}

bool TCustomLookUpList::HasText() const { return FDisplayStyle != dsGlyph && FDisplayStyle != dsPicture; }

bool TCustomLookUpList::HasImages() const
{
    return LookUpListGlyphStyle(FDisplayStyle) || LookUpListPictureStyle(FDisplayStyle);
}

void TCustomLookUpList::CalcLayout()
{
    // Calls made while a layout is running return at once, since SetColor and SetBounds below
    // could lead back here. TDone lowers the flag on the early returns as well.
    if (FLayoutBusy) return;
    FLayoutBusy = true;
    struct TDone {
        bool& B;
        ~TDone() { B = false; }
    } done{FLayoutBusy};
    if (Active) SetColor(IsFlat() ? clWindow : clBtnFace);
    // For an empty list the sizes stay zero, which makes ItemRect return an empty rectangle and
    // ItemAtPos return -1.
    FItemHeight = FColumnWidth = FImageWidth = FImageColumnWidth = FRows = FCols = 0;
    const int n = Count();
    if (n == 0) return;
    // Text is measured on a small off-screen bitmap carrying the list's font, so the list needs no
    // window of its own yet.
    TBitmap measure;
    measure.SetSize(1, 1);
    TCanvas& c = *measure.GetCanvas();
    c.Font->Assign(*Font);
    if (LookUpListGlyphStyle(FDisplayStyle)) {
        for (int i = 0; i < n; ++i)
            if (TBitmap* g = GetItemGlyph(i)) {
                FImageWidth = std::max(FImageWidth, g->GetWidth());
                FItemHeight = std::max(FItemHeight, g->GetHeight());
            }
        // Glyph styles without a single glyph still reserve a 16 by 16 place.
        if (FImageWidth == 0 && FItemHeight == 0) FImageWidth = FItemHeight = 16;
    } else if (LookUpListPictureStyle(FDisplayStyle)) {
        FImageWidth = 30;
        FItemHeight = std::max(FItemHeight, 30);
    }
    if (PictureWidth > 0) FImageWidth = PictureWidth;
    // The set height replaces the one taken from the images, but text below can raise it again and
    // the margins are added on top.
    if (FItemHeightProp > 0) FItemHeight = FItemHeightProp;
    if (HasText()) {
        for (int i = 0; i < n; ++i) {
            std::string t;
            if (FDisplayStyle == dsIdStr || FDisplayStyle == dsIdStrGlyph || FDisplayStyle == dsIdStrPicture)
                t = GetItemIdStr(i);
            else if (FDisplayStyle == dsId || FDisplayStyle == dsIdGlyph || FDisplayStyle == dsIdPicture)
                t = IntToStr(GetItemId(i));
            else
                t = GetItemCaption(i, false);
            FColumnWidth = std::max(FColumnWidth, MarkedTextWidth(c, t));
        }
        FItemHeight = std::max(FItemHeight, c.TextHeight("Wy"));
    }
    if (HasImages()) FColumnWidth += FImageWidth;
    // The margins grow with the font and row: size 10 gives 3 before the text and 2 after it, and
    // a 16 pixel row gives an image margin of 1. A flat list with 16 pixel glyphs and a widest
    // caption of 50 then has columns of 66 + 2 + 3 + 2 + 4 = 77 pixels.
    const int fontSize = std::abs(Font->GetSize());
    FTextMargin = fontSize / 5 + 1;
    FEndMargin = fontSize / 7 + 1;
    FImageMargin = FItemHeight / 32 + 1;
    const bool flat = IsFlat(), images = HasImages(), text = HasText();
    if (flat) {
        if (images) {
            FColumnWidth += text ? 2 * FImageMargin + FTextMargin + FEndMargin + 4 : 2 * FImageMargin + 4;
            FImageColumnWidth = FImageWidth + 2 * FImageMargin + 4;
        } else {
            FColumnWidth += FTextMargin + FEndMargin + 1;
        }
        if (!FSlimRows) FItemHeight += images ? 2 * FImageMargin + 4 : 4;
    } else {
        if (images) {
            FColumnWidth += text ? 2 * FImageMargin + FTextMargin + FEndMargin - 1 : 2 * FImageMargin;
            FImageColumnWidth = FImageWidth + 2 * FImageMargin;
        } else {
            FColumnWidth += FTextMargin + FEndMargin + 1;
        }
        if (!FSlimRows) FItemHeight += images ? 2 * FImageMargin : 2;
    }
    // The three extra pixels hold the separator lines; DrawListItem takes them off again before it
    // paints the item.
    if (FBorderStyle == TLookUpListBorderStyle::bsEveryItem) {
        FItemHeight += 3;
        FColumnWidth += 3;
    }
    // Columns: as set, one for an embedded list, else as many as the room under (or above) the owner asks.
    TRect r = PlaceRect;
    // An owner that is a control overrides PlaceRect, matching the choice Popup makes when it
    // places the window.
    if (Owner() && dynamic_cast<TControl*>(Owner())) r = ControlScreenRect(Owner());
    const bool flatNoText = flat && !text;
    // Gives the outer width for a column count, with the frame included; used to choose the
    // columns before the real size is set.
    auto totalWidth = [&](int cols) {
        if (flat && text) return cols * FColumnWidth + 3;
        if (flat) return cols * (FColumnWidth - 1) + (Embedded ? 4 : 3);
        return cols * FColumnWidth + (Embedded ? 3 : 5);
    };
    auto totalHeight = [&](int rows) { return rows * FItemHeight + (flat || Embedded ? 4 : 6); };
    int cols = 1;
    if (FColumns != 0) {
        cols = FColumns;
    } else if (!Embedded && r.Left != r.Right) {
        TMonitor* m = Screen ? Screen->MonitorFromRect(r) : nullptr;
        const int monitorTop = m ? m->BoundsRect.Top : 0;
        const int monitorHeight = m ? m->BoundsRect.Height() : 600;
        const int monitorWidth = m ? m->BoundsRect.Width() : 800;
        // Finds how many columns are needed when the rows must fit into the given height, with at
        // least one row. 25 items of 20 pixels in 210 pixels give 10 rows and so 3 columns.
        auto fit = [&](int room) {
            const int rows = std::max(1, room / FItemHeight);
            return n / rows + (n % rows != 0 ? 1 : 0);
        };
        const int below = monitorTop + monitorHeight - r.Bottom - 4, above = r.Top - monitorTop - 4;
        cols = fit(below);
        int rows = n / cols + (n % cols != 0 ? 1 : 0);
        // A list wider than it is high is fitted again to the space above if that is larger. If it
        // is still wider than the monitor, nearly the full monitor height is used, which needs the
        // fewest columns.
        if (totalHeight(rows) < totalWidth(cols) && above > below) cols = fit(above);
        if (totalWidth(cols) > monitorWidth) cols = fit(monitorHeight - 4);
    }
    FCols = std::max(1, cols);
    FRows = n / FCols + (n % FCols != 0 ? 1 : 0);
    // Corrects the outer size for the border: the separators of the last row and column aren't
    // needed, and without a border the frame's two pixels go.
    const int b = FBorderStyle == TLookUpListBorderStyle::bsEveryItem ? -3
                  : FBorderStyle == TLookUpListBorderStyle::bsNone    ? -2
                                                                       : 0;
    if (FRows <= 0) return;
    if (FAutoSizeList && Embedded) {
        const int w = text || !flat ? FCols * FColumnWidth + b + 4 : FCols * (FColumnWidth + 1) + b + 3;
        SetBounds(GetLeft(), GetTop(), w, FRows * FItemHeight + b + 4);
    } else if (FAutoSizeList) {
        // A pop-up narrower than its owner is stretched by widening the columns. With flat text,
        // an owner 203 wide and 2 columns, each gets (203 - 3) / 2 = 100.
        if (r.Left != r.Right && totalWidth(FCols) < r.Width()) {
            if (flat && text) FColumnWidth = (r.Width() - 3) / FCols;
            else if (flat) FColumnWidth = (r.Width() - 3) / FCols + 1;
            else FColumnWidth = (r.Width() - 5) / FCols;
        }
        if (flat && text) SetBounds(GetLeft(), GetTop(), FCols * FColumnWidth + b + 3, FRows * FItemHeight + b + 4);
        else if (flat) SetBounds(GetLeft(), GetTop(), FCols * (FColumnWidth + 1) + b + 2, FRows * FItemHeight + b + 4);
        else SetBounds(GetLeft(), GetTop(), FCols * FColumnWidth + b + 5, FRows * FItemHeight + b + 6);
    } else {
        // Without auto-size the control keeps its bounds and the columns share its width.
        FColumnWidth = (GetWidth() - 3) / FCols + (flatNoText ? 1 : 0);
        if (FBorderStyle == TLookUpListBorderStyle::bsEveryItem) FColumnWidth += 3;
    }
}

TRect TCustomLookUpList::ItemRect(int Index) const
{
    if (FRows <= 0) return {};
    // Items run down the first column and then on to the next: with 4 rows, index 6 is in column
    // 1, row 2. ItemAtPos does the reverse.
    const int col = Index / FRows, row = Index % FRows;
    const bool flatNoText = IsFlat() && !HasText();
    const int left = flatNoText ? col * (FColumnWidth + 1) + 1 : col * FColumnWidth + 1;
    const int top = row * FItemHeight + 1;
    return Rect(left, top, left + FColumnWidth, top + FItemHeight);
}

// Besides finding the item this makes it the hot one. A pop-up list gives -1 once no list is
// current.
int TCustomLookUpList::ItemAtPos(int X, int Y)
{
    if ((!Embedded && !LookUpListCurrent) || FColumnWidth == 0 || FItemHeight == 0) return -1;
    const int step = IsFlat() && !HasText() ? FColumnWidth + 1 : FColumnWidth;
    // Points past the last column or row count as being in it, and the empty end of a short last
    // column counts as the last item: with 3 rows and 7 items, column 2, row 2 would be 8 and
    // becomes 6.
    const int col = std::min((X - 1) / step, FCols - 1);
    const int row = std::min(Y / FItemHeight, FRows - 1);
    if (col < 0 || row < 0) return -1;
    const int index = std::min(row + col * FRows, Count() - 1);
    SetHotIndex(index);
    return index;
}

void TCustomLookUpList::SetHotIndex(int Value)
{
    if (Value == FHotIndex) return;
    // Just the item losing the mark and the one gaining it are repainted; -1 stands for no hot
    // item.
    if (FHotIndex >= 0) InvalidateRect(ItemRect(FHotIndex));
    FHotIndex = Value;
    if (FHotIndex >= 0) InvalidateRect(ItemRect(FHotIndex));
}

void TCustomLookUpList::Paint()
{
    TCanvas& c = *Canvas();
    c.Font->Assign(*Font);
    c.Brush->SetColor(GetColor());
    c.FillRect(GetClientRect());
    const int n = Count();
    for (int i = 0; i < n; ++i) DrawListItem(c, i, ItemRect(i), i == FHotIndex, !IsItemEnabled(i));
    // The frame is drawn last so that the items can't paint over it.
    if (FBorderStyle != TLookUpListBorderStyle::bsNone) {
        c.Brush->SetColor(IsFlat() ? clBtnShadow : clBtnHighlight);
        c.FrameRect(Rect(0, 0, GetWidth(), GetHeight()));
    }
}

void TCustomLookUpList::DrawListItem(TCanvas& c, int Index, const TRect& Item, bool Selected, bool Disabled)
{
    TRect r = Item;
    const bool every = FBorderStyle == TLookUpListBorderStyle::bsEveryItem;
    if (every) {
        r.Right -= 3;
        r.Bottom -= 3;
    }
    const bool flat = IsFlat();
    const TColor back = flat ? clWindow : clBtnFace;
    TColor selBack = clHighlight;
    if (flat) {
        const int32_t h = ColorToRGB(clHighlight);
        // The flat look uses a pale form of the highlight colour: 150 is added to each channel and
        // capped at 255, so 0 becomes 150 and 120 becomes 255.
        const int red = std::min(255, (h & 0xFF) + 150), green = std::min(255, ((h >> 8) & 0xFF) + 150),
                  blue = std::min(255, ((h >> 16) & 0xFF) + 150);
        selBack = NearestScreenColor(red | (green << 8) | (blue << 16));
    }
    // Grey for a disabled item comes before the selection. A selected flat item keeps the normal
    // text colour because its ground is light.
    const TColor textColor = Disabled ? clGrayText : (Selected && !flat ? clHighlightText : clWindowText);
    const std::string caption = GetItemCaption(Index, false);
    TRect textRect = r;
    if (flat) {
        if (HasImages()) {
            const TRect imageCol = Rect(r.Left, r.Top, r.Left + FImageColumnWidth, r.Bottom);
            // In the flat look a disabled item gets no highlight under the pointer, while the
            // other look still marks it.
            c.Brush->SetColor(Selected && !Disabled ? selBack : AdjustColor(ColorToRGB(back), -30, -30, -30));
            c.FillRect(imageCol);
            textRect.Left = imageCol.Right;
        } else {
            textRect.Left = r.Left + 1;
        }
        c.Brush->SetColor(Selected && !Disabled ? selBack : back);
        c.FillRect(Rect(textRect.Left, r.Top, r.Right, r.Bottom));
        if (Selected && !Disabled) {
            c.Brush->SetColor(clHighlight);
            c.FrameRect(r);
        }
    } else {
        c.Brush->SetColor(Selected ? selBack : back);
        c.FillRect(r);
        if (HasImages()) textRect.Left = r.Left + FImageColumnWidth;
    }
    if (LookUpListGlyphStyle(FDisplayStyle))
        if (TBitmap* g = GetItemGlyph(Index)) {
            // The glyph is centred in the shared image width; one wider than that starts at the
            // margin instead of moving left out of it.
            const int x = r.Left + FImageMargin + (flat ? 2 : 0) + std::max(0, (FImageWidth - g->GetWidth()) / 2);
            const int y = r.Top + (r.Height() - g->GetHeight()) / 2;
            c.Draw(x, y, *g);
        }
    if (HasText()) {
        std::string t = caption;
        if (FDisplayStyle == dsIdStr || FDisplayStyle == dsIdStrGlyph || FDisplayStyle == dsIdStrPicture)
            t = GetItemIdStr(Index);
        else if (FDisplayStyle == dsId || FDisplayStyle == dsIdGlyph || FDisplayStyle == dsIdPicture)
            t = IntToStr(GetItemId(Index));
        c.Brush->SetStyle(bsClear);
        c.Font->SetColor(textColor);
        TRect tr = Rect(textRect.Left + FTextMargin, r.Top, r.Right - 1, r.Bottom);
        const int th = t.empty() ? FItemHeight : c.TextHeight(t);
        // Centres the text and then lifts it by one pixel: a row of 22 and text of 13 leave 4.5,
        // which rounds to the even 4 and gives 3.
        tr.Top += std::max(0, static_cast<int>(std::nearbyint((r.Height() - th) / 2.0)) - 1);
        DrawMarkedText(c, t, tr, FAlignment == taLeftJustify ? 0 : FAlignment == taRightJustify ? 1 : 2, DT_SINGLELINE,
                       1);
        c.Brush->SetStyle(bsSolid);
    }
    if (every) {
        c.Pen->SetColor(clBtnShadow);
        c.MoveTo(r.Left - 2, r.Bottom + 1);
        c.LineTo(r.Right + 1, r.Bottom + 1);
        c.MoveTo(r.Right + 1, r.Top - 1);
        c.LineTo(r.Right + 1, r.Bottom + 1);
    }
}

void TCustomLookUpList::MoveHot(int Index)
{
    const int n = Count();
    // Must come before the clamp, which has no valid range when the last index would be -1.
    if (n == 0) return;
    Index = std::clamp(Index, 0, n - 1);
    if (Index != FHotIndex) {
        SetHotIndex(Index);
        if (Application) Application->CancelHint();
    }
}

void TCustomLookUpList::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (!Active) return;
    const int n = Count();
    switch (Key) {
    case VK_TAB:
        FKeyboardUsed = true;
        // Tab wraps round from the last item to the first, while the arrow keys stop at the ends
        // through MoveHot. Left and Right move by a whole column, which is FRows items.
        MoveHot(FHotIndex + 1 >= n ? 0 : FHotIndex + 1);
        Key = 0;
        return;
    case VK_RETURN:
        Key = 0;
        // With no hot item, or a disabled one, Enter moves to the first item instead of choosing.
        if (FHotIndex >= 0 && IsItemEnabled(FHotIndex)) SelectItem(FHotIndex);
        else MoveHot(0);
        return;
    case VK_LEFT: FKeyboardUsed = true; MoveHot(FHotIndex - FRows); Key = 0; return;
    case VK_RIGHT: FKeyboardUsed = true; MoveHot(FHotIndex + FRows); Key = 0; return;
    case VK_UP: FKeyboardUsed = true; MoveHot(FHotIndex - 1); Key = 0; return;
    case VK_DOWN: FKeyboardUsed = true; MoveHot(FHotIndex + 1); Key = 0; return;
    default: break;
    }
    // Digits, letters and F1 to F12 are left in Key and don't close the list.
    if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z') || (Key >= VK_F1 + 1 && Key <= VK_F1 + 11) ||
        Key == VK_F1)
        return;
    // Escape and every other key end the list without a choice.
    Key = 0;
    CloseList();
}

void TCustomLookUpList::MouseMove(TShiftState Shift, int X, int Y)
{
    if (!Active) return;
    // ItemAtPos changes FHotIndex, so the old value has to be read first or a move to another item
    // would go unnoticed.
    const int before = FHotIndex;
    const int index = ItemAtPos(X, Y);
    if (index == before || index < 0) return;
    Hint = GetItemHint(index);
    // Once a navigation key has been used, pointer moves no longer switch the hints on.
    if (!FKeyboardUsed && (RichHintForText(Hint) || !Trim(Hint).empty())) SetShowHint(true);
}

void TCustomLookUpList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!Active) return;
    const int index = ItemAtPos(X, Y);
    // The choice is made when the button is released, so the item under the pointer at that moment
    // counts.
    if (Button == mbLeft && index >= 0 && IsItemEnabled(index)) SelectItem(index);
    else TCustomControl::MouseUp(Button, Shift, X, Y);
}

// Everything the handler needs is copied before CloseList, which gives the list over to be freed.
// The handler then runs with the pop-up already closed and may open another one.
void TCustomLookUpList::SelectItem(int Index)
{
    TCustomLookUpList* saved = LookUpListCurrent;
    LookUpListCurrent = nullptr;
    const TSetTextEvent handler = OnSetText;
    const std::string prefix = FTextPrefix;
    if (handler && Index >= 0 && Index < GetItemCount()) {
        std::string text;
        switch (LookUpReturnStr) {
        case rsCaption: text = LookUpListShortPart(GetReturnCaption(Index, true)); break;
        case rsHint: text = LookUpListLongPart(GetReturnHint(Index)); break;
        case rsId: text = IntToStr(GetItemId(Index)); break;
        case rsIdStr: text = GetReturnIdStr(Index); break;
        case rsNo: break;
        }
        // The text is cut at its first bar whatever its source. A hint "A|B|C" first becomes "B|C"
        // and then "B".
        text = LookUpListShortPart(text);
        CloseList();
        handler(nullptr, text, prefix);
    } else if (GetAddEditItem() && Index == GetItemCount()) {
        CloseList();
        EditListItems();
    } else {
        CloseList();
    }
    // Puts back a different list that was current before, for instance when this one is embedded,
    // unless the handler has opened a new one meanwhile.
    if (saved != this && !LookUpListCurrent) LookUpListCurrent = saved;
}

void TCustomLookUpList::Popup()
{
    // An embedded list has no window of its own to show, and a list that has a host is already up.
    if (Embedded || FHost) return;
    auto* host = new TLookUpListHost(Owner());
    FHost = host;
    // Lets Notification clear FHost when the window is destroyed.
    host->FreeNotification(this);
    SetParent(host);
    SetBounds(0, 0, GetWidth(), GetHeight());
    // The layout runs once the list has its parent, because the host takes its size from the
    // result and is then placed by that size.
    CalcLayout();
    host->SetBounds(0, 0, GetWidth(), GetHeight());
    PlayPopupSound();
    // The earlier pop-up is closed before this one is recorded, so at most one is current.
    if (LookUpListCurrent && LookUpListCurrent != this) LookUpListCurrent->CloseList();
    LookUpListCurrent = this;
    host->SetBounds(host->GetLeft(), host->GetTop(), GetWidth(), GetHeight());
    if (dynamic_cast<TControl*>(Owner())) PlacePopUpAtOwner(host);
    else PlacePopUpAtRect(host, PlaceRect);
    // Done before Show, so that the window doesn't take the activation from the owner's form when
    // it appears.
    MakeNoActivatePopup(host);
    if (ShadowRight) ShadowRight->SetControl(host);
    if (ShadowBottom) ShadowBottom->SetControl(host);
    host->Show();
    // The window has no focus, so keys reach the list through this route. A left press outside it,
    // or deactivation, closes the list without a choice.
    TPopupInputRoute route;
    route.Popup = host;
    route.KeyTarget = this;
    route.OnOutsideLeftPress = [this] { CloseList(); };
    route.OnDeactivate = [this] { CloseList(); };
    SetPopupInputRoute(route);
}

void TCustomLookUpList::CloseList()
{
    if (Embedded || !FHost) return;
    TCustomForm* host = FHost;
    // The route goes first; otherwise hiding the window could set off OnDeactivate and start a
    // second close.
    ClearPopupInputRoute(host);
    if (LookUpListCurrent == this) LookUpListCurrent = nullptr;
    if (Application) Application->CancelHint();
    if (ShadowRight && ShadowRight->GetControl() == host) ShadowRight->SetControl(nullptr);
    if (ShadowBottom && ShadowBottom->GetControl() == host) ShadowBottom->SetControl(nullptr);
    host->Hide();
    // The list is part of the window: both go after the event that closed them.
    if (Owner()) Owner()->RemoveComponent(this);
    // Ownership moves to the host, so destroying the window destroys the list too. Release puts
    // that off, which lets the method that called CloseList finish on a living object.
    host->InsertComponent(this);
    host->Release();
}

// ------------------------------------------------------------------------ the look-up's list

TLookUpList::TLookUpList(TComponent* AOwner) : TCustomLookUpList(AOwner) {}

TLookUpList::~TLookUpList()
{
    // Marks the list as being destroyed before it takes itself off the look-up's list of controls.
    Destroying();
    SetLookUp(nullptr);
}

void TLookUpList::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomLookUpList::Notification(AComponent, Operation);
    // Covers a look-up that is destroyed before the list: SetLookUp then has nothing to detach
    // from.
    if (Operation == opRemove && AComponent == FLookUp) FLookUp = nullptr;
}

void TLookUpList::SetLookUp(TCustomLookUp* Value)
{
    if (Value == FLookUp) return;
    // The old look-up must forget this list first, or it would go on refreshing a control that no
    // longer shows it.
    if (FLookUp) {
        FLookUp->RemoveControl(this);
        FLookUp->RemoveFreeNotification(this);
    }
    FLookUp = Value;
    if (!Value) return;
    // Clears the choice left by an earlier list; SelectItem fills it in again.
    Value->SelectedIndex = EmptyInt;
    Value->AddControl(this);
    Value->FreeNotification(this);
    SetSlimRows(Value->GetSlimRows());
    CalcLayout();
}

TCustomLookUpItem* TLookUpList::ListItem(int Index) const
{
    // The flag lets a look-up answer differently for a list, as TColorLookUp does for its custom
    // colour. It must be lowered even if GetItem throws, or later readers would get the list's
    // texts. Callers check with InLookUp first, since neither FLookUp nor the index is tested
    // here.
    FLookUp->SetReadByList(true);
    try {
        TCustomLookUpItem* item = FLookUp->GetItem(Index);
        FLookUp->SetReadByList(false);
        return item;
    } catch (...) {
        FLookUp->SetReadByList(false);
        throw;
    }
}

bool TLookUpList::GetAddEditItem() const { return FLookUp && FLookUp->GetAddEditItem(); }

int TLookUpList::GetItemCount() const { return FLookUp ? FLookUp->Count() : 0; }

TCustomLookUpItem* TLookUpList::GetListItem(int Index) const { return InLookUp(Index) ? ListItem(Index) : nullptr; }

std::string TLookUpList::GetItemCaption(int Index, bool StripDefault) const
{
    if (!InLookUp(Index)) return TCustomLookUpList::GetItemCaption(Index, StripDefault);
    std::string s = StripAccelerators(ListItem(Index)->Caption);
    const std::string& prefix = DM_Styles()->DefaultValuePrefix();
    // Takes off the default marker: the prefix in front and two characters at the end. With a
    // prefix of 2, a caption of 7 characters keeps the middle 3. The length test keeps the
    // subtraction from going below zero.
    if (StripDefault && !prefix.empty() && s.rfind(prefix, 0) == 0 && s.size() >= prefix.size() + 2)
        s = s.substr(prefix.size(), s.size() - prefix.size() - 2);
    return s;
}

std::string TLookUpList::GetItemHint(int Index) const
{
    return InLookUp(Index) ? ListItem(Index)->GetHint() : TCustomLookUpList::GetItemHint(Index);
}

std::string TLookUpList::GetItemIdStr(int Index) const
{
    return InLookUp(Index) ? ListItem(Index)->GetIdStr() : TCustomLookUpList::GetItemIdStr(Index);
}

int32_t TLookUpList::GetItemId(int Index) const
{
    return InLookUp(Index) ? ListItem(Index)->GetId() : TCustomLookUpList::GetItemId(Index);
}

// Gathers all three texts and lets the look-up's event change them together. The base versions are
// called by name, because the overrides below call this method and would recurse. The event runs
// again for each return text asked for; the rsId result in SelectItem doesn't pass through here.
void TLookUpList::ReturnTexts(int Index, bool StripDefault, std::string& Caption, std::string& Hint,
                              std::string& IdStr) const
{
    Caption = TCustomLookUpList::GetReturnCaption(Index, StripDefault);
    Hint = TCustomLookUpList::GetReturnHint(Index);
    IdStr = TCustomLookUpList::GetReturnIdStr(Index);
    if (FLookUp && FLookUp->OnBeforeLookUpSetText) FLookUp->OnBeforeLookUpSetText(FLookUp, Index, Caption, Hint, IdStr);
}

std::string TLookUpList::GetReturnCaption(int Index, bool StripDefault) const
{
    std::string caption, hint, idStr;
    ReturnTexts(Index, StripDefault, caption, hint, idStr);
    return caption;
}

std::string TLookUpList::GetReturnHint(int Index) const
{
    std::string caption, hint, idStr;
    ReturnTexts(Index, true, caption, hint, idStr);
    return hint;
}

std::string TLookUpList::GetReturnIdStr(int Index) const
{
    std::string caption, hint, idStr;
    ReturnTexts(Index, true, caption, hint, idStr);
    return idStr;
}

TBitmap* TLookUpList::GetItemGlyph(int Index) const
{
    return InLookUp(Index) ? ListItem(Index)->GetGlyph() : TCustomLookUpList::GetItemGlyph(Index);
}

bool TLookUpList::IsItemEnabled(int Index) const
{
    if (!InLookUp(Index)) return TCustomLookUpList::IsItemEnabled(Index);
    // Disabling the whole list also disables its look-up entries.
    return GetEnabled() && ListItem(Index)->GetEnabled();
}

void TLookUpList::SelectItem(int Index)
{
    if (Application) Application->CancelHint();
    // Recorded before the list closes, so an OnSetText handler can already read the chosen index
    // from the look-up.
    if (FLookUp) FLookUp->SelectedIndex = Index;
    if (GetAddEditItem() && Index == GetItemCount()) {
        EditListItems();
        return;
    }
    TCustomLookUpList::SelectItem(Index);
}

void TLookUpList::EditListItems()
{
    // These are copied first because CloseList hands the list over to be freed and changes its
    // owner; afterwards just the copies are used.
    TCustomLookUp* lookUp = FLookUp;
    TControl* owner = dynamic_cast<TControl*>(Owner());
    const TSetTextEvent handler = OnSetText;
    const std::string text = FEditText;
    CloseList();
    if (!lookUp) return;
    lookUp->EditItems(owner, text, owner ? LookUpListLongPart(owner->Hint) : std::string(), handler);
}

// ------------------------------------------------------------------------- Boolean field list

TLookUpList* PullDownBooleanList(TControl* Control, const std::string& Texts, const TSetTextEvent& OnSetText)
{
    if (!Control) return nullptr;
    // Another control holding the mouse capture would receive the clicks meant for the list.
    if (TControl* cap = GetCaptureControl(); cap && cap != Control) SetCaptureControl(nullptr);
    auto* list = new TLookUpList(Control);
    auto* lookUp = new TLookUp(list);
    const size_t semi = Texts.find(';');
    auto& yes = lookUp->Add(Texts.substr(0, semi));
    auto& no = lookUp->Add(semi == std::string::npos ? std::string() : Texts.substr(semi + 1));
    // Images 25 and 26 mark the two items, so at least 27 must be present; with fewer the items
    // have text alone.
    if (DM_Glyphs && DM_Glyphs->ImageList && DM_Glyphs->ImageList->Count() > 26) {
        TBitmap b;
        DM_Glyphs->ImageList->GetBitmap(25, b);
        yes.SetGlyph(&b);
        DM_Glyphs->ImageList->GetBitmap(26, b);
        no.SetGlyph(&b);
    }
    list->OwnsLookUp = true;
    list->SetLookUp(lookUp);
    list->LookUpReturnStr = rsCaption;
    // Has to be set before Popup, since a choice can be made as soon as the list is up.
    list->OnSetText = OnSetText;
    list->Popup();
    return list;
}

void TLookUpList::DrawListItem(TCanvas& Canvas, int Index, const TRect& R, bool Selected, bool Disabled)
{
    // The extra edit entry lies outside the look-up and is painted by the base class even when the
    // look-up draws its own items.
    if (!InLookUp(Index) || FLookUp->GetDrawStyle() != ldsLookUpDraw) {
        TCustomLookUpList::DrawListItem(Canvas, Index, R, Selected, Disabled);
        return;
    }
    // The brush colour also matters to the look-up: TCustomPenLookUp::DrawItem fills its rectangle
    // with the brush it finds, so the selection colour must be set here.
    Canvas.Brush->SetColor(Selected ? clHighlight : clWindow);
    Canvas.FillRect(R);
    const TOwnerDrawState state = (Selected ? odSelected : 0) | (Disabled ? odDisabled : 0);
    FLookUp->DrawItem(this, Canvas, FLookUp->GetDisplayStyle(), Index, 2,
                      Rect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2), 0, state, 0);
}

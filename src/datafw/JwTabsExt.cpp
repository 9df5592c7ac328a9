/*
 * Lays out, paints and scrolls a strip of tabs. Paint settles the layout: it starts from
 * FFirstIndex, decides whether arrows are needed, and leaves FEntries, FLastIndex and FArrowsShown
 * behind for hit testing, scrolling and the mouse handlers. Entry r of FEntries stands for tab
 * FFirstIndex + r. With tpTop the tabs rest on the bottom edge of the control, otherwise they hang
 * from its top edge. Pressing an arrow scrolls once and starts a timer that replays the press
 * while the control holds the mouse capture. SaveLayout and LoadLayout pair stored tabs with
 * present ones by OryginalIndex.
 */
#include "datafw/JwTabsExt.h"

#include <algorithm>
#include <cmath>

#include "foundation/DrawRoutines.h"
#include "foundation/MarkedText.h"
#include "foundation/TextToValue.h"
#include "foundation/Settings.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"

namespace {
constexpr int ArrowWidth = 12;
} // namespace

TCustomJwTabSetExt::TCustomJwTabSetExt(TComponent* AOwner) : TCustomJwTabSet0(AOwner) {}

// The timer's handler captures this, so the timer goes before the base part of the tab set is torn
// down.
TCustomJwTabSetExt::~TCustomJwTabSetExt() { FRepeatTimer.reset(); }

// A stopped timer is kept for reuse, so its existence alone does not mean that an arrow is
// repeating.
bool TCustomJwTabSetExt::Repeating() const { return FRepeatTimer && FRepeatTimer->GetEnabled(); }

void TCustomJwTabSetExt::SetHotUnderline(bool v)
{
    FHotUnderline = v;
    Invalidate();
}

void TCustomJwTabSetExt::SetTabPosition(TJwTabPosition v)
{
    // Two positions are kept: a value other than tpTop is stored as tpBottom.
    FTabPosition = v == tpTop ? tpTop : tpBottom;
    RecountAndInvalidate();
}

void TCustomJwTabSetExt::SetSelTabHeight(int v)
{
    // A height equal to TabHeight is stored as 0, so the selected tab goes on following TabHeight
    // when that changes. With TabHeight 20, 20 stores 0, 24 stores 24 and -5 stores 0.
    FSelTabHeight = v == GetTabHeight() ? 0 : std::max(v, 0);
    RecountAndInvalidate();
}

// ---- arrows

TRect TCustomJwTabSetExt::ArrowRect(bool Right) const
{
    const int H = GetTabHeight();
    // For a control 200 wide and 30 high with TabHeight 20, the left arrow under tpTop covers x 0
    // to 12 and y 10 to 30; the right one is the same box moved by 188.
    TRect r = FTabPosition == tpTop ? Rect(0, GetHeight() - H, ArrowWidth, GetHeight()) : Rect(0, 0, ArrowWidth, H + 1);
    if (Right) OffsetRect(r, GetWidth() - ArrowWidth, 0);
    // Gives up the outermost row, where Paint has drawn the shadow line along the edge.
    if (GetStyle() == tsEnhanced) {
        if (FTabPosition == tpTop) --r.Bottom;
        else ++r.Top;
    }
    return r;
}

int TCustomJwTabSetExt::ArrowAt(int X, int Y) const
{
    // Without this test the ends of the strip would take clicks for arrows that are not drawn.
    if (!FArrowsShown) return 0;
    const bool inBand = FTabPosition == tpTop ? Y >= GetHeight() - GetTabHeight() : Y <= GetTabHeight();
    if (!inBand) return 0;
    if (X <= ArrowWidth) return 1;
    if (X >= GetWidth() - ArrowWidth) return 2;
    return 0;
}

bool TCustomJwTabSetExt::CanScrollLeft()
{
    // Hidden tabs do not count, so the left arrow is disabled when nothing but hidden tabs lies
    // before the first one. The second bound keeps a first index beyond the list from being
    // fetched.
    for (int p = 0; p < FFirstIndex && p < GetTabs()->GetCount(); ++p)
        if (GetTabs()->GetTabAt(p)->GetVisible()) return true;
    return false;
}

bool TCustomJwTabSetExt::CanScrollRight()
{
    // FLastIndex comes from the latest layout, so the answer holds for that layout; ScrollRight
    // lays out again after each step for this reason.
    for (int p = FLastIndex + 1; p < GetTabs()->GetCount(); ++p)
        if (GetTabs()->GetTabAt(p)->GetVisible()) return true;
    return false;
}

int TCustomJwTabSetExt::LayoutForArrows()
{
    // With a margin of 6 and a width of 200, tabs run from 17 to 188 between the arrows; without
    // arrows they start at the start margin plus 6 and may use the full 200.
    return FArrowsShown ? LayoutTabs(GetMargin() + 11, GetWidth() - ArrowWidth)
                        : LayoutTabs(GetStartMargin() + GetMargin(), GetWidth());
}

void TCustomJwTabSetExt::ScrollLeft()
{
    if (!CanScrollLeft()) return;
    // Steps over hidden tabs: from first index 5 with tabs 3 and 4 hidden it lands on 2. The check
    // above has made sure that there is a visible tab to land on.
    do {
        --FFirstIndex;
    } while (FFirstIndex > 0 && !GetTabs()->GetTabAt(FFirstIndex)->GetVisible());
    Invalidate();
}

void TCustomJwTabSetExt::ScrollRight()
{
    if (!CanScrollRight()) return;
    const int former = FLastIndex;
    const int n = GetTabs()->GetCount();
    // Dropping one narrow tab at the left may not make room for a wide one at the right, so tabs
    // are dropped until the last index grows. If it was 4 and is still 4 after one step, another
    // tab goes. The first index stops at the last tab.
    while (FFirstIndex < n - 1) {
        ++FFirstIndex;
        LayoutForArrows();
        if (FLastIndex > former) break;
    }
    Invalidate();
}

void TCustomJwTabSetExt::DrawArrows(TCanvas& c)
{
    for (int side = 0; side < 2; ++side) {
        const bool right = side == 1;
        const TRect r = ArrowRect(right);
        const bool enabled = right ? CanScrollRight() : CanScrollLeft();
        // The side plus one matches the codes of ArrowAt. Asking for the capture too lets a button
        // come up when the capture is lost without a MouseUp.
        const bool pressed = FPressedArrow == side + 1 && GetCaptureControl() == this;
        const bool hot = right ? FRightHot : FLeftHot;
        c.Brush->SetColor(EffectiveBackground());
        if (GetStyle() == tsEnhanced) {
            TRect f = r;
            Frame3D(c, f, clBlack, clBlack, 1);
            if (pressed) Frame3D(c, f, clBtnShadow, clBtnHighlight, 1);
            else Frame3D(c, f, clBtnHighlight, clBtnShadow, 1);
            c.FillRect(f);
            // Centres a triangle 11 rows high: in a box 19 high it starts 4 rows down. A pressed
            // arrow moves one pixel right and down.
            const int t = r.Top + RoundRealToInt((r.Height() - 11) / 2.0) + (pressed ? 1 : 0);
            const int L = r.Left + 3 + (pressed ? 1 : 0);
            const int R = r.Right + (pressed ? 1 : 0);
            const TColor col = enabled ? clBlack : clGrayText;
            c.Pen->SetColor(col);
            c.Brush->SetColor(col);
            if (right) c.Polygon({{R - 7, t}, {R - 7, t + 10}, {R - 2, t + 5}});
            else c.Polygon({{L + 5, t}, {L + 5, t + 10}, {L, t + 5}});
        } else {
            uint32_t state = 0;
            if (pressed && GetStyle() == tsFlat) state |= 1;
            if (hot) state |= 8;
            // The clip keeps the button drawing inside its own box, and restoring the state frees
            // the canvas for the other arrow and the drop marker.
            const int save = c.SaveState();
            c.IntersectClipRect(r);
            DrawEditButton(c, r, right ? 5 : 6, 0, enabled, state);
            c.RestoreState(save);
        }
    }
}

void TCustomJwTabSetExt::SetArrowHot(bool Left, bool Right)
{
    // Mouse moves arrive constantly, so an unchanged state must not cause a repaint.
    if (Left == FLeftHot && Right == FRightHot) return;
    FLeftHot = Left;
    FRightHot = Right;
    if (FArrowsShown) Invalidate();
}

bool TCustomJwTabSetExt::HotLookDiffers() const
{
    // SetHotTab repaints on the strength of this test, so a new hot colour setting has to be added
    // here or it may not show when the mouse moves.
    return GetSelectedColor() != HotSelectedColor || EffectiveUnselected() != HotUnselectedColor || FHotUnderline ||
           Font->GetColor() != HotTextColor;
}

void TCustomJwTabSetExt::SetHotTab(int v)
{
    if (v == FHotTab) return;
    FHotTab = v;
    if (HotLookDiffers()) Invalidate();
}

// The timer is only stopped here: this also runs inside its own tick.
void TCustomJwTabSetExt::StopRepeat()
{
    if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
}

void TCustomJwTabSetExt::RepeatTick(TObject*)
{
    // MouseDown starts the timer at 200 ms, which gives a longer pause before the first repeat;
    // from then on it ticks every 100 ms.
    FRepeatTimer->SetInterval(100);
    // Losing the capture ends the repeat even when no MouseUp reaches this control.
    if (GetCaptureControl() != this) {
        StopRepeat();
        return;
    }
    try {
        // The cursor is read afresh and the press goes through the normal message path, so a tick
        // acts on what lies under the mouse now, which may be the other arrow.
        const TPoint p = ScreenToClient(GetCursorPos());
        Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p));
    } catch (...) {
        // Stopping first keeps a failing scroll from raising the same error again at the next
        // tick.
        StopRepeat();
        throw;
    }
}

// ---- layout helpers

void TCustomJwTabSetExt::MakeSelectedVisible() { ShowSelectedWithin(GetWidth() - 4); }

int TCustomJwTabSetExt::EntryAtPoint(int X, int Y)
{
    // Arrows lie over the ends of the strip and win over a tab beneath them.
    if (ArrowAt(X, Y)) return -1;
    // A first rough cut with the taller of the two heights; the tab's own height is checked once
    // the tab is known.
    const int band = std::max(GetSelTabHeight(), GetTabHeight());
    if (FTabPosition == tpTop ? (Y < GetHeight() - band || Y > GetHeight()) : (Y < 0 || Y > band)) return -1;
    if (X < 0 || X > ClientWidth()) return -1;
    // Outside tsStandard the outline that DrawTab draws reaches one margin beyond the entry on
    // both sides, and the hit area follows it.
    const int M = GetStyle() == tsStandard ? 0 : GetMargin();
    for (size_t r = 0; r < FEntries.size(); ++r) {
        const TEntry& e = FEntries[r];
        if (e.Width == 0 || X < e.Start - M || X > e.Start + e.Width + M) continue;
        const int p = FFirstIndex + static_cast<int>(r);
        // With a height of 30, TabHeight 20 and SelTabHeight 24 under tpTop, y = 8 hits the
        // selected tab, which starts at 6, but misses the others, which start at 10.
        const int h = p == FSelected ? GetSelTabHeight() : GetTabHeight();
        const bool within = FTabPosition == tpTop ? Y >= GetHeight() - h : Y <= h;
        return within ? p : -1;
    }
    return -1;
}

TRect TCustomJwTabSetExt::GetEntryRect(int Position)
{
    const int r = Position - FFirstIndex;
    // A tab outside the current layout gives an empty rectangle; DrawDropMarker relies on its zero
    // height.
    if (r < 0 || r >= static_cast<int>(FEntries.size())) return {};
    const TEntry& e = FEntries[static_cast<size_t>(r)];
    const bool selected = Position == FSelected;
    const bool enh = GetStyle() == tsEnhanced;
    if (FTabPosition == tpTop) {
        // The margins are not included. With height 30, TabHeight 20 and SelTabHeight 24 a normal
        // tab spans 10 to 29 and the selected one 6 to 29; in tsEnhanced a normal tab ends at 28,
        // leaving a row for the second edge line.
        TRect t = Rect(e.Start, GetHeight() - GetTabHeight(), e.Start + e.Width, GetHeight() - 1);
        if (selected) t.Top = GetHeight() - GetSelTabHeight();
        else if (enh) --t.Bottom;
        return t;
    }
    TRect t = Rect(e.Start, 0, e.Start + e.Width, GetTabHeight());
    if (selected) t.Bottom = GetSelTabHeight();
    else if (enh) ++t.Top;
    return t;
}

int TCustomJwTabSetExt::DropTargetAt(int X, int Y)
{
    const int p = EntryAtPoint(X, Y);
    // The tab count, one past the last position, means a drop at the end; DrawDropMarker tests for
    // it.
    return p >= 0 ? p : GetTabs()->GetCount();
}

void TCustomJwTabSetExt::DrawDropMarker(TCanvas& c)
{
    const int n = GetTabs()->GetCount();
    TRect r;
    int x;
    if (FDropTarget >= n) {
        r = GetEntryRect(n - 1);
        // The margin and the 2 cancel out below, so the marker starts at the last entry's right
        // side. Before a tab at 50 with margin 6 it starts at 42.
        x = r.Right + GetMargin() + 2;
    } else {
        r = GetEntryRect(FDropTarget);
        x = r.Left;
    }
    // The target may be scrolled out of view, or there may be no tabs at all.
    if (r.Height() <= 0) return;
    // The inner max keeps the upper bound from going below 0 in a very narrow control, since
    // std::clamp is undefined when its bounds are crossed.
    const int x0 = std::clamp(x - GetMargin() - 2, 0, std::max(GetWidth() - 5, 0));
    c.Pen->SetColor(clBlack);
    c.Brush->SetColor(clBlack);
    if (FTabPosition == tpTop) {
        const int T = r.Top, B = r.Bottom - 1;
        c.Polygon({{x0, T}, {x0 + 2, T + 2}, {x0 + 2, B - 2}, {x0, B}, {x0 + 5, B}, {x0 + 3, B - 2}, {x0 + 3, B - 2},
                   {x0 + 3, T + 3}, {x0 + 6, T}, {x0, T}});
    } else {
        const int T = r.Top + 1, B = r.Bottom;
        c.Polygon({{x0, T}, {x0 + 2, T + 2}, {x0 + 2, B - 2}, {x0, B}, {x0 + 6, B}, {x0 + 3, B - 3}, {x0 + 3, B - 2},
                   {x0 + 3, T + 2}, {x0 + 5, T}, {x0, T}});
    }
}

// ---- painting

void TCustomJwTabSetExt::DrawTab(TCanvas& c, TRect R, int p)
{
    const int M = GetMargin();
    const bool top = FTabPosition == tpTop;
    const bool selected = p == FSelected;
    const bool selectable = CanSelect(p);
    // A tab that cannot be selected never counts as hot, whatever FHotTab says.
    const bool hot = p == FHotTab && selectable;
    TColor face;
    // clNone in a hot colour asks for a default: clBtnFace for the selected tab, clHighlight for
    // another tab in tsFlat, and otherwise the plain unselected colour.
    if (!selectable) face = EffectiveUnselected();
    else if (hot && selected) face = HotSelectedColor == clNone ? clBtnFace : HotSelectedColor;
    else if (hot) face = HotUnselectedColor == clNone ? (GetStyle() == tsFlat ? clHighlight : EffectiveUnselected())
                                                      : HotUnselectedColor;
    else face = selected ? GetSelectedColor() : EffectiveUnselected();
    c.Brush->SetColor(face);
    c.Brush->SetStyle(bsSolid);
    const int L = R.Left, T = R.Top, Rt = R.Right, Bt = R.Bottom;
    // The outline for tabs standing on the bottom edge; mirrored for tabs hanging from the top.
    const int base = top ? Bt : T;
    // For a box from (50, 10) to (90, 29) with margin 6 under tpTop, the outline runs (44, 29),
    // (44, 13), (47, 10), (93, 10), (96, 13), (96, 29): the corners are cut by 3 pixels.
    const int edge = top ? T : Bt;
    const int s = top ? 3 : -3;
    const std::vector<TPoint> outline = {{L - M, base}, {L - M, edge + s}, {L - M + 3, edge}, {Rt + M - 3, edge},
                                         {Rt + M, edge + s}, {Rt + M, base}};
    if (GetStyle() == tsEnhanced) {
        c.Pen->SetColor(clBlack);
        c.Polygon(outline);
        const int inner = top ? 1 : -1;
        c.Pen->SetColor(clBtnHighlight);
        c.Polyline({{L - M + 1, base}, {L - M + 1, edge + s}, {L - M + 4, edge}});
        c.MoveTo(L - M + 4, edge + inner);
        c.LineTo(Rt + M - 3, edge + inner);
        c.Pen->SetColor(clBtnShadow);
        c.Polyline({{Rt + M - 3, edge + inner}, {Rt + M - 1, edge + s}, {Rt + M - 1, base + (top ? 1 : -1)}});
        if (!top) {
            c.MoveTo(L - M + 4, Bt - 1);
            c.LineTo(Rt + M - 3, Bt - 1);
        }
    } else if (GetStyle() == tsFlat) {
        c.Pen->SetColor(hot ? clHotLight : clBtnShadow);
        // Polygon fills and closes the shape. Polyline does neither, so an unselected flat tab
        // lets the dithered background show and keeps the edge line under it.
        if (selected) c.Polygon(outline);
        else c.Polyline(outline);
    }
    const int y = base;
    if (selected) {
        // Painting the foot in the face colour wipes out the edge line there, which makes the
        // selected tab look open towards the page.
        c.Pen->SetColor(face);
        if (GetStyle() == tsEnhanced) {
            c.MoveTo(L - M, y);
            c.LineTo(Rt + M + 1, y);
            c.Pen->SetColor(clBtnShadow);
            c.MoveTo(L - M, y);
            c.LineTo(L - M + 1, y);
            c.MoveTo(Rt + M - 1, y);
            c.LineTo(Rt + M + 2, y);
        } else if (GetStyle() == tsFlat) {
            c.MoveTo(L - M + 1, y);
            c.LineTo(Rt + M, y);
        }
    } else if (GetStyle() == tsEnhanced) {
        // The filled polygon has run over the foot, so the black line and the shadow line outside
        // it are drawn again.
        c.Pen->SetColor(clBlack);
        c.MoveTo(L - M + 1, y);
        c.LineTo(Rt + M, y);
        c.Pen->SetColor(clBtnShadow);
        const int o = top ? y + 1 : y - 1;
        c.MoveTo(L - M + 1, o);
        c.LineTo(Rt + M, o);
    }
    // An underline in the control's own font is taken out, as underlining is kept for marking the
    // hot tab.
    TFontStyles style = Font->GetStyle() & ~fsUnderline;
    TColor fc = clWindowText;
    if (!selectable) fc = clGrayText;
    else if (hot) {
        fc = HotTextColor;
        if (FHotUnderline && !selected) style |= fsUnderline;
    }
    c.Font->SetColor(fc);
    c.Font->SetStyle(style);
    const TPaintStyle ps = GetPaintStyle();
    // The handler gets the canvas with outline, font and brush ready; in this style no glyph or
    // caption is drawn here, even with no handler set.
    if (ps == psOwnerDraw) {
        if (OnDrawTab) OnDrawTab(this, &c, R, p, selected);
        return;
    }
    const std::string caption = GetTabCaption(p);
    int lines = 1;
    // Counts line breaks to get the text height: two breaks make three lines.
    for (size_t at = caption.find("\r\n"); at != std::string::npos; at = caption.find("\r\n", at + 2)) ++lines;
    const int h = c.TextHeight("WY") * lines;
    if (ps == psGlyph || ps == psCaptionGlyph) DrawTabGlyph(c, R, p, false, selectable);
    if (ps == psPicture || ps == psCaptionPicture) DrawTabGlyph(c, R, p, true, selectable);
    // Centres the whole text block: from 10 to 29 with text 13 high, it begins at 13. Tabs hanging
    // from the top are measured from row 0.
    R.Top += top ? RoundRealToInt((Bt - T - h) / 2.0) : RoundRealToInt((Bt - h) / 2.0);
    if (ps != psGlyph && ps != psPicture) {
        // A clear brush keeps the text from painting a box over the tab's face.
        c.Brush->SetStyle(bsClear);
        DrawTextMarked(c, caption, -1, DT_CENTER, R);
        c.Brush->SetStyle(bsSolid);
    }
}

void TCustomJwTabSetExt::Paint()
{
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    const int H = GetTabHeight();
    // The bitmap is at least 1 wide and TabHeight + 6 high, so it stays valid when the control is
    // tiny.
    TBitmap bmp(std::max(cw, 1), ch < H + 6 ? H + 6 : ch + 1);
    TCanvas& c = *bmp.GetCanvas();
    c.Font->Assign(*Font);
    // The first layout is a trial without arrows, using the full width.
    FArrowsShown = false;
    FVisibleOnScreenTabs = LayoutTabs(GetStartMargin() + GetMargin(), GetWidth());
    const int visible = VisibleTabCount();
    // When FAllFit is false the count is lowered by one before comparing. With 5 visible tabs and
    // a count of 5, arrows stay away if FAllFit is true (5 < 5 fails) and appear if it is false (4
    // < 5).
    if (GetAutoScroll() && FVisibleOnScreenTabs >= 1 &&
        ((FAllFit && FVisibleOnScreenTabs < visible) || (!FAllFit && FVisibleOnScreenTabs - 1 < visible))) {
        FArrowsShown = true;
        FVisibleOnScreenTabs = LayoutForArrows();
        if (FVisibleOnScreenTabs <= 0) return;
    }
    if (FFixFirstOnPaint) {
        // The flag is cleared first, so this happens once per request. MakeSelectedVisible can
        // move the first index, which makes the layout above out of date.
        FFixFirstOnPaint = false;
        MakeSelectedVisible();
        FVisibleOnScreenTabs = LayoutForArrows();
    }
    c.Brush->SetBitmap(DitherBrush());
    c.FillRect(Rect(0, 0, bmp.GetWidth(), bmp.GetHeight()));
    c.Brush->SetBitmap(nullptr);
    const bool top = FTabPosition == tpTop;
    if (GetStyle() == tsStandard) {
        c.Pen->SetColor(clBtnShadow);
        c.MoveTo(0, 0);
        c.LineTo(GetWidth() + 1, 0);
        c.Pen->SetColor(clWindowFrame);
        c.MoveTo(0, 1);
        c.LineTo(GetWidth() + 1, 1);
    } else {
        c.Pen->SetColor(clBtnShadow);
        const int y = top ? GetHeight() - 1 : 0;
        c.MoveTo(0, y);
        c.LineTo(GetWidth() + 1, y);
        if (GetStyle() == tsEnhanced) {
            c.Pen->SetColor(clBlack);
            const int y2 = top ? GetHeight() - 2 : 1;
            c.MoveTo(0, y2);
            c.LineTo(GetWidth() + 1, y2);
        }
    }
    for (size_t r = 0; r < FEntries.size(); ++r) {
        if (FEntries[r].Width == 0) continue;
        const int p = FFirstIndex + static_cast<int>(r);
        DrawTab(c, GetEntryRect(p), p);
    }
    // Arrows come after the tabs so that they cover a tab reaching under them, and the drop marker
    // lies over both.
    if (FArrowsShown) DrawArrows(c);
    if (FDropTarget >= 0) DrawDropMarker(c);
    Canvas()->Draw(0, 0, bmp);
}

// ---- mouse

void TCustomJwTabSetExt::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        FHotTab = -1;
        const bool inBand = FTabPosition == tpTop ? Y >= GetHeight() - std::max(GetSelTabHeight(), GetTabHeight())
                                                  : Y <= std::max(GetSelTabHeight(), GetTabHeight());
        int pressed = -1;
        if (const int arrow = ArrowAt(X, Y)) {
            FPressedArrow = arrow;
            if (arrow == 1) ScrollLeft();
            else ScrollRight();
            // A press replayed by RepeatTick arrives with the timer running; starting it again
            // would put the interval back to 200 ms.
            if (!Repeating()) {
                if (!FRepeatTimer) {
                    FRepeatTimer = std::make_unique<TTimer>(nullptr);
                    FRepeatTimer->OnTimer = [this](TObject* s) { RepeatTick(s); };
                }
                FRepeatTimer->SetInterval(200);
                FRepeatTimer->SetEnabled(true);
            }
        } else if (inBand) {
            FDragSource = -1;
            const int M = GetMargin();
            for (size_t r = 0; r < FEntries.size(); ++r) {
                const TEntry& e = FEntries[r];
                if (e.Width == 0 || X < e.Start - M || X > e.Start + e.Width + M) continue;
                const int p = FFirstIndex + static_cast<int>(r);
                // The base class still gets the press, but no drag source is set and
                // CustomizingPress is not told.
                if (!CanSelect(p)) {
                    TCustomJwTabSet0::MouseDown(Button, Shift, X, Y);
                    return;
                }
                const int firstBefore = FFirstIndex;
                SelectPosition(p);
                FDragSource = p;
                pressed = p;
                if (!FSelectionCompleted && FSelected != p) break;
                // SelectPosition may have scrolled already; then this entry's measurements no
                // longer fit, and a second scroll would be wrong.
                if (FFirstIndex != firstBefore) break;
                // A tab cut off at the right is scrolled into view, provided it does not already
                // stand at the left end. With width 200, arrows and margin 6, a tab from 150 to
                // 185 reaches 191, past 188, so it scrolls.
                const bool pastRight = FArrowsShown ? e.Start + e.Width + M > GetWidth() - ArrowWidth
                                                    : e.Start + e.Width + M > GetWidth();
                const bool pastLeft = FArrowsShown ? e.Start > M + ArrowWidth : e.Start > GetStartMargin() + M;
                if (pastRight && pastLeft) ScrollRight();
                break;
            }
        }
        // -1 reports a left press that hit an arrow or no tab.
        CustomizingPress(pressed);
    }
    TCustomJwTabSet0::MouseDown(Button, Shift, X, Y);
}

void TCustomJwTabSetExt::MouseMove(TShiftState Shift, int X, int Y)
{
    const int arrow = ArrowAt(X, Y);
    SetArrowHot(arrow == 1, arrow == 2);
    // While the left button is down the hot tab is left alone, so a drag does not light up tabs on
    // its way.
    if (!(Shift & ssLeft)) SetHotTab(EntryAtPoint(X, Y));
    TCustomJwTabSet0::MouseMove(Shift, X, Y);
}

void TCustomJwTabSetExt::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Invalidate just marks the control, so the repaint comes after FPressedArrow is cleared and
    // shows the arrow raised.
    if (FArrowsShown) Invalidate();
    if (Button == mbLeft) {
        StopRepeat();
        FPressedArrow = 0;
    }
    TCustomJwTabSet0::MouseUp(Button, Shift, X, Y);
}

void TCustomJwTabSetExt::Dispatch(TMessage& m)
{
    // A quick second press on an arrow arrives as a double click and must not reach the base class
    // as one on a tab.
    if (m.Msg == WM_LBUTTONDBLCLK && (FLeftHot || FRightHot)) return;
    // LParam names a child control when the mouse has left that child; 0 means this control
    // itself.
    if (m.Msg == CM_MOUSELEAVE && m.LParam == 0) {
        FHotTab = -1;
        SetArrowHot(false, false);
        Invalidate();
    }
    TCustomJwTabSet0::Dispatch(m);
}

// ================================================================ layout store

void TCustomJwTabSetExt::SaveLayout(TCustomJwTabSet0* TabSet, const std::string& Key, uint8_t Store)
{
    TTabs* tabs = TabSet->GetTabs();
    // The count bounds what LoadLayout reads, so sections left over from a longer arrangement do
    // no harm.
    SettingsWriteInteger(tabs->GetCount(), Key, "Count", Store);
    for (int p = 0; p < tabs->GetCount(); ++p) {
        TTabItem* t = tabs->GetTabAt(p);
        const std::string section = Key + "\\Items\\" + std::to_string(p + 1);
        SettingsWriteString(t->ToolBarName, section, "ToolBarName", Store);
        SettingsWriteBool(t->Predefinied, section, "Predefinied", Store);
        SettingsWriteString(t->GetCaption(), section, "Caption", Store);
        SettingsWriteString(t->GetHint(), section, "Hint", Store);
        // Numbering happens on the live tab as well as in the store, so a later load can find this
        // same tab again.
        if (t->OryginalIndex < 0) t->OryginalIndex = tabs->NextFreeOryginalIndex();
        SettingsWriteInteger(t->OryginalIndex, section, "OryginalIndex", Store);
        SettingsWriteInteger(t->GetLayoutImageIndex(), section, "ImageIndex", Store);
    }
}

void TCustomJwTabSetExt::LoadLayout(TCustomJwTabSet0* TabSet, const std::string& Key, uint8_t Store)
{
    try {
        TTabs* tabs = TabSet->GetTabs();
        // This is a position, not a tab: after reordering, the same place is selected, whichever
        // tab stands there.
        const int keep = TabSet->GetTabIndex();
        std::vector<std::string> order;
        const int count = SettingsReadByte(Key, "Count", Store, 0);
        for (int n = 1; n <= count; ++n) {
            const std::string section = Key + "\\Items\\" + std::to_string(n);
            const int number = SettingsReadInteger(section, "OryginalIndex", Store, -1);
            // Without a number the entry cannot be paired with a tab, so it is left out of the
            // order too.
            if (number == -1) continue;
            order.push_back(std::to_string(number));
            TTabItem* t = nullptr;
            for (int p = 0; p < tabs->GetCount() && !t; ++p)
                if (tabs->GetTabAt(p)->OryginalIndex == number) t = tabs->GetTabAt(p);
            if (!t) {
                const int at = tabs->GetCount();
                // A refused insertion skips the entry; its number stays in the order, where it
                // finds no tab.
                if (!TabSet->InsertTab(at)) continue;
                t = tabs->GetTabAt(at);
                t->OryginalIndex = number;
                TabSet->Invalidate();
            }
            t->Predefinied = SettingsReadBool(section, "Predefinied", Store, false);
            t->SetCaption(SettingsReadString(section, "Caption", Store, ""));
            t->SetHint(SettingsReadString(section, "Hint", Store, ""));
            t->ToolBarName = SettingsReadString(section, "ToolBarName", Store, "");
            // A stored image is taken back when the tab set's images still hold it.
            const int image = SettingsReadInteger(section, "ImageIndex", Store, -1);
            const TCustomImageList* images = TabSet->GetImages();
            t->SetLayoutImageIndex(images && image >= 0 && image < images->Count() ? image : -1);
        }
        // Places are settled from the left, so the search starts at j. Tabs 3, 1, 2 with stored
        // order 1, 2, 3 become 1, 3, 2 and then 1, 2, 3.
        for (int j = 0; j < static_cast<int>(order.size()) && j < tabs->GetCount(); ++j) {
            for (int p = j; p < tabs->GetCount(); ++p) {
                if (std::to_string(tabs->GetTabAt(p)->OryginalIndex) != order[static_cast<size_t>(j)]) continue;
                if (p > j) TabSet->MoveTab(p, j);
                break;
            }
        }
        TabSet->SetTabIndex(keep);
    } catch (...) {
        // A layout that cannot be read leaves the tabs as far as they got.
    }
}

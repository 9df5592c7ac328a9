/*
 * Draws the classic row of tabs hanging from the top edge, with scroll arrows at the right when
 * the tabs do not fit. Paint drives it: the engine lays the tabs out into FEntries, the arrows get
 * their range, and the row is composed in an offscreen bitmap from edge tiles made by RebuildLook.
 * Hit testing, the drop marker and mouse presses read the FEntries of the last layout, where entry
 * r stands for position FFirstIndex + r. A click on an arrow moves the arrows' position, and its
 * OnClick sets the first shown tab. The tiles hold style, colours, margin and height as they were
 * when RebuildLook ran.
 */
#include "datafw/JwTabsClassic.h"

#include <algorithm>
#include <cmath>

#include "foundation/DrawRoutines.h"
#include "foundation/MarkedText.h"
#include "foundation/TextToValue.h"
#include "foundation/MessageTexts.h"
#include "platform/gui/ImgList.h"

// ================================================================ TTabArrows

TTabArrows::TTabArrows(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle |= csOpaque;
    Hint = LoadMessage(2887);
    // Two arrows 12 pixels wide share one column, so the control is 23 wide: the left covers
    // columns 0 to 11, the right 11 to 22.
    TCustomControl::SetBounds(0, 0, 23, 13);
}

void TTabArrows::SetBounds(int ALeft, int ATop, int, int)
{
    // The size arguments are ignored, so callers that only move the arrows can pass zeros.
    TCustomControl::SetBounds(ALeft, ATop, 23, 13);
}

void TTabArrows::SetMin(int v)
{
    // A minimum not below the current maximum is dropped silently. The position is not adjusted
    // here or in SetMax, so set the range first and the position after it.
    if (v < FMax) FMin = v;
    Invalidate();
}

void TTabArrows::SetMax(int v)
{
    if (v > FMin) FMax = v;
    Invalidate();
}

void TTabArrows::SetPosition(int v)
{
    if (v == FPosition) return;
    // The inner max keeps the bounds in order, which std::clamp requires. With a range of 0 to 4,
    // a request for 5 ends at 4.
    FPosition = std::clamp(v, FMin, std::max(FMin, FMax));
    Invalidate();
    // Fires for a position set by code as well as by the mouse; a caller that must not trigger a
    // scroll has to detach the handler first, as Paint of the tab set does.
    if (OnClick) OnClick(this);
}

// The arrow bitmaps of the three looks are drawn as the edit buttons' arrows: raised, pressed
// or greyed.
void TTabArrows::DrawArrow(TCanvas& c, int x, bool right, bool disabled, bool down)
{
    DrawEditButton(c, Rect(x, 0, x + 12, 13), right ? 5 : 6, 0, !disabled, down ? 1u : 0u);
}

void TTabArrows::Paint()
{
    TCanvas& c = *Canvas();
    // An arrow is greyed when the position has reached its end of the range, and looks pressed
    // only while the held mouse is over the half where the press began.
    DrawArrow(c, 0, false, FMin >= FPosition, FPressed && !FRightSide && FInside);
    DrawArrow(c, 11, true, FPosition >= FMax, FPressed && FRightSide && FInside);
}

void TTabArrows::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        FRightSide = X >= 12;
        // An arrow at its end takes no press, so FPressed stays false and the release does
        // nothing.
        const bool can = FRightSide ? FPosition < FMax : FMin < FPosition;
        if (can) {
            FPressed = true;
            FInside = true;
            Invalidate();
            // With the capture, moves and the release arrive here even when the pointer has left
            // the control.
            SetMouseCapture(true);
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TTabArrows::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FPressed) {
        // The halves match the split at X = 12 in MouseDown: 0 to 11 is left, 12 and up is right.
        TRect half = Rect(0, 0, 12, 13);
        if (FRightSide) OffsetRect(half, 12, 0);
        const bool inside = PtInRect(half, {X, Y});
        if (inside != FInside) {
            FInside = inside;
            Invalidate();
        }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TTabArrows::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    SetMouseCapture(false);
    if (FPressed) {
        FPressed = false;
        // Read before the flag is cleared, because it decides below whether the release counts as
        // a click. Dragging off the arrow before releasing cancels it.
        const bool inside = FInside;
        FInside = false;
        Invalidate();
        if (inside) SetPosition(FPosition + (FRightSide ? Change : -Change));
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

// ================================================================ TCustomJwTabSet

TCustomJwTabSet::TCustomJwTabSet(TComponent* AOwner) : TCustomJwTabSet0(AOwner)
{
    // These virtual calls belong here because the base constructor cannot reach this class's
    // overrides. The bitmap comes first: RebuildLook returns without making tiles when it is
    // absent.
    CreateDrawObjects();
    CreateScrollControls();
    RebuildLook();
}

// Called here for the same reason as in the constructor: in the base destructor the call would no
// longer reach this override.
TCustomJwTabSet::~TCustomJwTabSet() { FreeDrawObjects(); }

// The engine's brush is made by the engine's constructor already.
void TCustomJwTabSet::CreateDrawObjects() { FOffscreen = std::make_unique<TBitmap>(); }

void TCustomJwTabSet::FreeDrawObjects()
{
    FOffscreen.reset();
    FEdges.reset();
    TCustomJwTabSet0::FreeDrawObjects();
}

void TCustomJwTabSet::CreateScrollControls()
{
    FScroller = new TTabArrows(this);
    FScroller->Look = static_cast<uint8_t>(GetStyle());
    FScroller->SetParent(this);
    FScroller->SetTop(1);
    FScroller->SetVisible(false);
    // The arrows' position is the first shown tab position, so this handler is the one link from
    // the arrows to the layout.
    FScroller->OnClick = [this](TObject*) { SetFirstIndex(FScroller->GetPosition()); };
}

// Gives the width even while the arrows are hidden; callers that care about visibility test it
// themselves.
int TCustomJwTabSet::ScrollerWidth() const { return FScroller ? FScroller->GetWidth() : 0; }

void TCustomJwTabSet::ScrollLeft()
{
    // Moves the arrows rather than the tabs; the tabs follow through OnClick. Nothing happens
    // while the arrows are hidden or at their end.
    if (FScroller && FScroller->GetVisible() && FScroller->GetMin() < FScroller->GetPosition())
        FScroller->SetPosition(FScroller->GetPosition() - 1);
}

void TCustomJwTabSet::ScrollRight()
{
    if (FScroller && FScroller->GetVisible() && FScroller->GetPosition() < FScroller->GetMax())
        FScroller->SetPosition(FScroller->GetPosition() + 1);
}

void TCustomJwTabSet::RebuildLook()
{
    if (FScroller) FScroller->Look = static_cast<uint8_t>(GetStyle());
    if (!FOffscreen) return;
    FOffscreen->GetCanvas()->Font->Assign(*Font);
    const int M = GetMargin();
    // Standard tiles are as wide as the margin, the others one column wider: with a margin of 5, 5
    // and 6 pixels. B is the bottom row, 19 for a tab height of 20.
    const int w = GetStyle() == tsStandard ? M : M + 1;
    const int H = GetTabHeight();
    const int B = H - 1;
    const TColor S = GetSelectedColor(), U = EffectiveUnselected(), O = FOutlineColor, F = FFrameColor;
    // The list is built anew on each call, and the order of the four AddMasked calls gives the
    // indexes 0 to 3 that DrawEdge uses.
    FEdges = std::make_unique<TImageList>(nullptr, w, H);
    TBitmap bmp(w, H);
    TCanvas& c = *bmp.GetCanvas();
    // Olive is the mask colour: whatever the shapes leave unpainted becomes transparent, so
    // neighbouring tiles can overlap. A tab or outline colour equal to olive would vanish as well.
    auto begin = [&]() {
        c.Brush->SetStyle(bsSolid);
        c.Brush->SetColor(clOlive);
        c.Pen->SetColor(clOlive);
        c.FillRect(Rect(0, 0, w, H));
    };
    auto poly = [&](TColor col, std::vector<TPoint> pts) {
        c.Brush->SetColor(col);
        c.Pen->SetColor(col);
        c.Polygon(pts);
    };
    auto line = [&](TColor col, std::vector<TPoint> pts) {
        c.Pen->SetColor(col);
        c.Polyline(pts);
    };
    const bool std = GetStyle() == tsStandard;
    const bool enh = GetStyle() == tsEnhanced;
    // 0: left edge of the selected tab
    begin();
    // Each tile is filled first and outlined afterwards, so that the lines stay on top of the face
    // colour. Some end points lie outside the bitmap and are clipped.
    if (std) {
        poly(S, {{3, 0}, {M - 1, B}, {M, B}, {M, 0}, {3, 0}});
        line(clBtnShadow, {{0, 0}, {4, 0}});
        line(clBtnHighlight, {{4, 1}, {M, B + 1}});
        line(clWindowFrame, {{0, 1}, {3, 1}, {M - 1, B}, {M, B}});
    } else {
        poly(S, {{0, 2}, {0, B - 1}, {1, B}, {M - 1, B}, {M - 1, 2}, {0, 2}});
        line(O, {{0, 2}, {0, B - 1}, {1, B}, {M, B}});
        if (enh) {
            line(clWhite, {{1, 1}, {1, B - 1}, {2, B}});
            line(clBtnShadow, {{2, B - 1}, {M, B - 1}});
        }
    }
    FEdges->AddMasked(bmp, clOlive);
    // 1: left edge of an unselected tab
    begin();
    if (std) {
        line(clBtnShadow, {{0, 0}, {M + 1, 0}});
        poly(U, {{3, 1}, {M - 1, B}, {M, B}, {M, 1}, {3, 1}});
        line(clWindowFrame, {{0, 1}, {M + 1, 1}, {3, 1}, {M - 1, B}, {M, B}});
    } else {
        poly(U, {{0, 2}, {0, B - 1}, {1, B}, {M - 1, B}, {M - 1, 2}, {0, 2}});
        line(F, {{0, 2}, {0, B - 1}, {1, B}, {M, B}});
    }
    FEdges->AddMasked(bmp, clOlive);
    // 2: right edge of the selected tab
    begin();
    if (std) {
        poly(S, {{M - 3, 1}, {2, B}, {0, B}, {0, 0}, {M + 1, 0}});
        line(clBtnShadow, {{M - 3, 0}, {M + 1, 0}, {M - 3, 1}, {1, B}, {0, B - 2}});
        line(clWindowFrame, {{M, 1}, {M - 2, 1}, {2, B}, {-1, B}});
    } else {
        poly(S, {{M, 1}, {M, B - 2}, {M - 2, B}, {0, B}, {0, 2}, {M, 2}});
        line(O, {{M, 1}, {M, B - 2}, {M - 2, B}, {-1, B}});
        if (enh) line(clBtnShadow, {{-1, B - 1}, {M - 2, B - 1}, {M - 1, B - 2}, {M - 1, 0}});
    }
    FEdges->AddMasked(bmp, clOlive);
    // 3: right edge of an unselected tab
    begin();
    if (std) {
        line(clBtnShadow, {{-1, 0}, {M + 1, 0}});
        poly(U, {{M - 3, 1}, {1, B}, {0, B}, {0, 1}, {M - 3, 1}});
        line(clBtnShadow, {{-1, 0}, {M + 1, 0}});
        line(clWindowFrame, {{0, 1}, {M + 1, 1}, {M - 2, 1}, {2, B}, {-1, B}});
    } else {
        poly(U, {{M, 1}, {M, B - 2}, {M - 2, B}, {0, B}, {0, 2}, {M, 2}});
        line(F, {{M, 1}, {M, B - 2}, {M - 2, B}, {-1, B}});
    }
    FEdges->AddMasked(bmp, clOlive);
}

void TCustomJwTabSet::DrawEdge(int Kind, int X)
{
    if (!FEdges) return;
    TCanvas& c = *FOffscreen->GetCanvas();
    c.Brush->SetColor(clWhite);
    c.Font->SetColor(clBlack);
    // How far left of X the preceding tab's right edge goes. For a tab starting at 40 with a
    // margin of 5, X is 35; the right edge is drawn at 35 in the standard style and at 30 in the
    // others.
    const int d = GetStyle() == tsStandard ? 0 : GetMargin();
    // Kinds 1 and 2 open the row and 3 and 4 close it, selected and unselected. Kinds 5 to 7 join
    // two tabs: 5 before the selected tab, 6 after it, 7 between unselected ones. In 5 and 6 the
    // selected tab's edge is drawn second, so it lies on top.
    switch (Kind) {
    case 1: FEdges->Draw(c, X, 0, 0); break;
    case 2: FEdges->Draw(c, X, 0, 1); break;
    case 3: FEdges->Draw(c, X, 0, 2); break;
    case 4: FEdges->Draw(c, X, 0, 3); break;
    case 5: FEdges->Draw(c, X - d, 0, 3); FEdges->Draw(c, X, 0, 0); break;
    case 6: FEdges->Draw(c, X, 0, 1); FEdges->Draw(c, X - d, 0, 2); break;
    case 7: FEdges->Draw(c, X, 0, 1); FEdges->Draw(c, X - d, 0, 3); break;
    default: break;
    }
}

void TCustomJwTabSet::MakeSelectedVisible()
{
    const int n = GetTabs()->GetCount();
    int limit = GetWidth();
    // Leaves room for the arrows, judging by the count from the last layout: a width of 300 gives
    // a limit of 300 - (23 + 4) = 273.
    if (GetAutoScroll() && FVisibleOnScreenTabs < n - 1) limit -= ScrollerWidth() + 4;
    ShowSelectedWithin(limit);
}

int TCustomJwTabSet::EntryAtPoint(int X, int Y)
{
    if (Y < 0 || Y > ClientHeight()) return -1;
    // Outside the standard style the slanted margins belong to the tab too. Both ends are
    // inclusive, and where ranges meet the earlier entry wins.
    const int M = GetStyle() == tsStandard ? 0 : GetMargin();
    for (size_t r = 0; r < FEntries.size(); ++r) {
        const TEntry& e = FEntries[r];
        // Entries of zero width keep their place, so that r still maps to a position, but they
        // cannot be hit.
        if (e.Width == 0) continue;
        if (X >= e.Start - M && X <= e.Start + e.Width + M) return FFirstIndex + static_cast<int>(r);
    }
    return -1;
}

TRect TCustomJwTabSet::GetEntryRect(int Position)
{
    const int r = Position - FFirstIndex;
    // A position outside the laid out entries gives an empty rectangle, which DrawDropMarker takes
    // as nothing to draw.
    if (r < 0 || r >= static_cast<int>(FEntries.size())) return {};
    const TEntry& e = FEntries[static_cast<size_t>(r)];
    return Rect(e.Start - 1, 2, e.Start + e.Width + 1, GetTabHeight() - 2);
}

int TCustomJwTabSet::DropTargetAt(int X, int Y)
{
    // The strip at the right border counts as no tab. There, and at other points off the tabs but
    // past the start margin, the target is the tab count, meaning after the last tab; further left
    // it is -1.
    const int p = X <= GetWidth() - 5 ? EntryAtPoint(X, Y) : -1;
    if (p >= 0) return p;
    return X > GetStartMargin() ? GetTabs()->GetCount() : -1;
}

void TCustomJwTabSet::DrawDropMarker(TCanvas& c)
{
    const int n = GetTabs()->GetCount();
    TRect r;
    int x;
    // A target past the end has no entry of its own, so the marker is placed from the right side
    // of the last tab.
    if (FDropTarget >= n) {
        r = GetEntryRect(n - 1);
        x = r.Right + GetMargin();
    } else {
        r = GetEntryRect(FDropTarget);
        x = r.Left;
    }
    if (IsRectEmpty(r)) return;
    const int T = r.Top - 1;
    const int H = r.Top + GetTabHeight() - 4;
    // Keeps the 5 pixel wide marker inside the control, and the inner max keeps the bounds valid
    // in a very narrow one. A tab starting at 40 with a margin of 5 has Left 39, which puts the
    // marker at 32.
    const int x0 = std::clamp(x - GetMargin() - 2, 0, std::max(GetWidth() - 5, 0));
    c.Pen->SetColor(clBlack);
    c.Brush->SetColor(clBlack);
    c.Polygon({{x0, T}, {x0 + 2, T + 2}, {x0 + 2, T + H - 2}, {x0, T + H}, {x0 + 5, T + H}, {x0 + 3, T + H - 2},
               {x0 + 3, T + H - 2}, {x0 + 3, T + 2}, {x0 + 5, T}});
}

void TCustomJwTabSet::Paint()
{
    const int M = GetMargin();
    const int H = GetTabHeight();
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    // The bitmap is copied one row higher at the end, so it needs at least one row more than the
    // client area. With a tab height of 20, a client height of 24 gives 26 and one of 40 gives 41.
    FOffscreen->SetSize(std::max(cw, 1), ch < H + 6 ? H + 6 : ch + 1);
    TCanvas& c = *FOffscreen->GetCanvas();
    c.Font->Assign(*Font);
    switch (GetStyle()) {
    case tsStandard: FScroller->SetBounds(GetWidth() - ScrollerWidth() - 2, 3, 0, 0); break;
    case tsEnhanced: FScroller->SetBounds(GetWidth() - ScrollerWidth(), 1, 0, 0); break;
    case tsFlat: FScroller->SetBounds(GetWidth() - ScrollerWidth(), 2, 0, 0); break;
    }
    const int n = GetTabs()->GetCount();
    // Refills FEntries, so it must precede everything below that reads them. The extra M leaves
    // room for the first tab's left edge.
    FVisibleOnScreenTabs = LayoutTabs(GetStartMargin() + M, GetWidth());
    const int visible = VisibleTabCount();
    // When FAllFit is false, the last tab laid out is not counted as shown: 6 visible tabs with 6
    // laid out then give 5 < 6, and the arrows appear.
    if (GetAutoScroll() && FVisibleOnScreenTabs > 0 &&
        ((FAllFit && FVisibleOnScreenTabs < visible) || (!FAllFit && FVisibleOnScreenTabs - 1 < visible))) {
        FScroller->SetVisible(true);
        FScroller->SetMin(0);
        const int last = FVisibleOnScreenTabs - 1;
        const bool under = last >= 0 && last < static_cast<int>(FEntries.size()) &&
                           FEntries[static_cast<size_t>(last)].Start + FEntries[static_cast<size_t>(last)].Width + M >
                               GetWidth() - ScrollerWidth() - 4;
        // One more step is needed when the last tab reaches under the arrows: 10 tabs with 4 on
        // screen give a maximum of 6, or 7 in that case.
        const int max = under ? n - FVisibleOnScreenTabs + 1 : n - FVisibleOnScreenTabs;
        if (max > 0) FScroller->SetMax(max);
        // The handler is taken off while the position is synchronised; otherwise SetPosition would
        // call SetFirstIndex from within painting.
        const auto keep = FScroller->OnClick;
        FScroller->OnClick = nullptr;
        FScroller->SetPosition(FFirstIndex);
        FScroller->OnClick = keep;
    } else if (FVisibleOnScreenTabs >= n) {
        FScroller->SetVisible(false);
    }
    // A one-time request, handled after the first layout because MakeSelectedVisible uses its
    // count. The first shown position may move, so the entries have to be laid out again.
    if (FFixFirstOnPaint) {
        FFixFirstOnPaint = false;
        MakeSelectedVisible();
        FVisibleOnScreenTabs = LayoutTabs(GetStartMargin() + M, GetWidth());
    }
    c.Brush->SetBitmap(DitherBrush());
    c.FillRect(Rect(0, 0, FOffscreen->GetWidth(), FOffscreen->GetHeight()));
    // The pattern must be removed, or later fills would not use the plain brush colour.
    c.Brush->SetBitmap(nullptr);
    c.Pen->SetWidth(1);
    const int bw = FOffscreen->GetWidth();
    if (GetStyle() == tsStandard) {
        c.Pen->SetColor(clBtnShadow);
        c.MoveTo(0, 0);
        c.LineTo(bw + 1, 0);
        c.Pen->SetColor(clWindowFrame);
        c.MoveTo(0, 1);
        c.LineTo(bw + 1, 1);
    } else {
        c.Pen->SetColor(GetSelectedColor());
        c.MoveTo(0, 1);
        c.LineTo(bw + 1, 1);
    }
    int end = 0;
    // Found in advance because trailing entries may have zero width, and the closing edge belongs
    // to the last tab really drawn.
    int lastDrawn = -1;
    for (size_t r = 0; r < FEntries.size(); ++r)
        if (FEntries[r].Width > 0) lastDrawn = static_cast<int>(r);
    const int th = c.TextHeight("WY");
    for (size_t r = 0; r < FEntries.size(); ++r) {
        const int x = FEntries[r].Start;
        const int w = FEntries[r].Width;
        if (w == 0) continue;
        const int p = FFirstIndex + static_cast<int>(r);
        const bool selected = p == FSelected;
        const bool afterSelected = p == FSelected + 1;
        // Leading entries of zero width do not count: with widths 0, 0, 50 the third entry opens
        // the row.
        const bool firstEntry = r == 0 || std::all_of(FEntries.begin(), FEntries.begin() + static_cast<long>(r),
                                                      [](const TEntry& e) { return e.Width == 0; });
        int kind;
        // With positions 1 to 4 shown and 2 selected, the kinds are 2, 5, 6, 7.
        if (firstEntry) kind = selected ? 1 : 2;
        else kind = afterSelected ? 6 : selected ? 5 : 7;
        DrawEdge(kind, x - M);
        TRect tr = Rect(x, 0, x + w, H);
        const TColor face = selected ? GetSelectedColor() : EffectiveUnselected();
        c.Brush->SetColor(face);
        c.FillRect(tr);
        const bool selectable = CanSelect(p);
        const TPaintStyle ps = GetPaintStyle();
        // The handler gets the offscreen canvas, the whole tab rectangle and the position, not the
        // OryginalIndex.
        if (ps == psOwnerDraw) {
            if (OnDrawTab) OnDrawTab(this, &c, tr, p, selected);
        } else {
            if (ps == psGlyph || ps == psCaptionGlyph) DrawTabGlyph(c, tr, p, false, selectable);
            if (ps == psPicture || ps == psCaptionPicture) DrawTabGlyph(c, tr, p, true, selectable);
            // The text is centred vertically by lowering the top: height 20 and text height 14
            // give 3. The height comes from a fixed sample, so captions line up whatever their
            // letters. Horizontally the caption is centred in what the glyph left free.
            tr.Top += RoundRealToInt((H - th) / 2.0);
            if (ps != psGlyph && ps != psPicture) {
                c.Brush->SetColor(face);
                c.Font->SetColor(selectable ? clWindowText : clGrayText);
                DrawTextMarked(c, GetTabCaption(p), -1, DT_CENTER | DT_SINGLELINE, tr);
            }
        }
        // Other right edges are drawn together with the left edge of the following tab.
        if (static_cast<int>(r) == lastDrawn) DrawEdge(selected ? 3 : 4, x + w);
        // Filling the face wiped out the lines across the tab, so they are redrawn here. The top
        // lines are left out for the selected tab, which therefore looks open towards the page
        // above.
        if (GetStyle() == tsStandard) {
            c.Pen->SetColor(clWindowFrame);
            c.MoveTo(x, H - 1);
            c.LineTo(x + w, H - 1);
            if (selected) {
                c.Pen->SetColor(clBtnShadow);
                c.MoveTo(x, H - 2);
                c.LineTo(x + w, H - 2);
            } else {
                c.Pen->SetColor(clWindowFrame);
                c.MoveTo(x, 1);
                c.LineTo(x + w, 1);
                c.Pen->SetColor(clBtnShadow);
                c.MoveTo(x, 0);
                c.LineTo(x + w + 1, 0);
            }
        } else if (selected) {
            c.Pen->SetColor(FOutlineColor);
            c.MoveTo(x, H - 1);
            c.LineTo(x + w, H - 1);
            if (GetStyle() == tsEnhanced) {
                c.Pen->SetColor(clBtnShadow);
                c.MoveTo(x, H - 2);
                c.LineTo(x + w, H - 2);
            }
        } else {
            c.Pen->SetColor(FOutlineColor);
            c.MoveTo(x - M, 1);
            c.LineTo(x + w + M, 1);
            c.Pen->SetColor(FFrameColor);
            c.MoveTo(x, H - 1);
            c.LineTo(x + w, H - 1);
        }
        end = x + w + M;
    }
    if (GetStyle() != tsStandard) {
        c.Pen->SetColor(FOutlineColor);
        // Completes the top line outside the tabs, before the first and after the last one. With
        // no tab drawn, end is 0 and the line spans the whole width.
        c.MoveTo(0, 1);
        c.LineTo(GetStartMargin() + 1, 1);
        c.MoveTo(end, 1);
        c.LineTo(GetWidth(), 1);
    }
    // The shift drops bitmap row 0, so row 1 with the top line lands on the control's first row.
    Canvas()->Draw(0, -1, *FOffscreen);
    // Drawn straight on the control after the copy, which would otherwise cover it.
    if (FDropTarget >= 0) DrawDropMarker(*Canvas());
}

void TCustomJwTabSet::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        // A press over the arrows that arrives here scrolls by the half it hits and leaves the
        // selection and the drag source alone.
        if (FScroller->GetVisible() && PtInRect(FScroller->BoundsRect(), {X, Y})) {
            if (X - FScroller->GetLeft() < 12) ScrollLeft();
            else ScrollRight();
            TCustomJwTabSet0::MouseDown(Button, Shift, X, Y);
            return;
        }
        int pressed = -1;
        if (Y <= GetTabHeight()) {
            FDragSource = -1;
            const int M = GetMargin();
            for (size_t r = 0; r < FEntries.size(); ++r) {
                const TEntry& e = FEntries[r];
                if (e.Width == 0 || X < e.Start - M || X > e.Start + e.Width + M) continue;
                pressed = FFirstIndex + static_cast<int>(r);
                SelectPosition(pressed);
                const int scrollerW = FScroller->GetVisible() ? ScrollerWidth() : 0;
                // A pressed tab that runs under the arrows is brought into view by scrolling one
                // step: in a width of 200 with a margin of 5, a tab from 150 to 175 reaches 180 >
                // 177. A tab already in first place is left there, since a step would push it out.
                if (e.Start + e.Width + M > GetWidth() - scrollerW && e.Start > GetStartMargin() + M &&
                    FScroller->GetVisible())
                    FScroller->SetPosition(FScroller->GetPosition() + 1);
                break;
            }
        }
        // Also called with -1 when no tab was hit, and after the selection has been made.
        CustomizingPress(pressed);
    }
    TCustomJwTabSet0::MouseDown(Button, Shift, X, Y);
}

void TCustomJwTabSet::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomJwTabSet0::MouseUp(Button, Shift, X, Y);
    // Put back after the base class has handled the release, whatever button it was.
    SetCursor(crDefault);
}

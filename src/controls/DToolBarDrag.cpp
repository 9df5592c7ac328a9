// Dragging, docking and floating of the dockable tool bar, and its painting.
#include <algorithm>
#include <cmath>

#include "controls/DToolBar.h"
#include "controls/DTDlist.h"
#include "controls/DTWinSep.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Overlay.h"

namespace {

// One drag at a time for the whole program.
struct TBarDrag {
    // Null while no drag runs. MouseMove and MouseUp compare it with this to tell a drag from a
    // plain hover or a click on one of the caption's boxes.
    TDToolbar* Bar = nullptr;
    // Set once the outline has really changed. EndDrag leaves the bar alone while it is false, so
    // a plain click moves nothing.
    bool Moved = false;
    TPoint Down{};
    // The press point scaled to the horizontal, vertical and floating shapes, so the pointer keeps
    // its relative place when the outline changes shape.
    TPoint HotHorz{}, HotVert{}, HotFloat{};
    // In screen coordinates, and equal to what is on the screen now: the outline is erased by
    // drawing it a second time.
    TRect Outline{};
    bool Thick = false;
    TDockStatus Target = dsTop;
    // Indexed by TDockStatus from dsTop to dsRight, in screen coordinates. A side without a list
    // keeps its empty rectangle, which no point hits.
    TRect Zones[4]{};
    TPoint SizeFrom{};
};

TBarDrag& BarDrag()
{
    static TBarDrag d;
    return d;
}

// Scales v from a length of from to one of to, rounded to the nearest integer: a press at 50 on a
// bar 200 wide becomes 30 on a shape 120 wide. A zero from gives v back instead of dividing by it.
int BarScale(int v, int to, int from) { return from ? static_cast<int>(std::nearbyint(double(v) * to / from)) : v; }

} // namespace

// ---- status changes

void TDToolbar::ChangeStatus(TDockStatus Prev, const std::function<void()>& Apply)
{
    // Handlers should rely on Prev here: SetDockStatus has already stored the new status by now,
    // while ToggleFloating and EndDrag store it later, inside Apply.
    if (OnChangingStatus) OnChangingStatus(this, Prev);
    // The bar hides on the way: the form's focused control gets the focus back afterwards.
    auto* form = dynamic_cast<TCustomForm*>(FDockSite);
    TWinControl* active = form ? form->GetActiveControl() : nullptr;
    // The control is kept by serial number and looked up again after Apply, since a pointer could
    // outlive it. 0 means that there is nothing to restore, also when the bar itself was active.
    const uint64_t focused = active && active != this ? active->Serial() : 0;
    if (focused) form->DefocusControl(this, false);
    Apply();
    if (auto* c = focused ? dynamic_cast<TWinControl*>(FindControlBySerial(focused)) : nullptr; c && c->CanFocus())
        c->SetFocus();
    // A bar dropped again on the side it came from raises OnChangingStatus but not this event.
    if (OnChangeStatus && Prev != FDockStatus) OnChangeStatus(this, Prev);
    FPrevStatus = FDockStatus;
}

void TDToolbar::SwitchWindow(bool WasFloating)
{
    // Only the way to floating is handled here. On the way back DockBarInto sets the parent,
    // because it knows the list.
    if (WasFloating) return; // docking gives the bar its list as parent again
    // A floating bar is a window of its own above the form.
    SetParent(nullptr);
}

void TDToolbar::SetDockStatus(TDockStatus Value)
{
    if (FDockStatus == Value) return;
    // During loading only the fields are set; no window is moved and no event is raised.
    // FPrevStatus follows, so that VisibleChanged later sees a consistent pair.
    if (HasState(csReading) || !FLoadedOnce) {
        FDockStatus = Value;
        if (Value != dsFloat) LastDockedStatus = Value;
        FPrevStatus = Value;
        return;
    }
    const TDockStatus prev = FDockStatus;
    FDockStatus = Value;
    ChangeStatus(prev, [&] {
        // Taken before Hide, because the end of this step has to bring back the visibility the bar
        // had.
        const bool vis = GetVisible();
        // Hiding comes before the change of parent: VisibleChanged then still finds the old list
        // as parent and the old side in FPrevStatus, and can take the bar out of that list.
        if (!(prev == dsFloat && Value == dsFloat)) Hide();
        if ((prev == dsFloat) != (Value == dsFloat)) SwitchWindow(prev == dsFloat);
        if (Value == dsFloat) {
            SetBoundsRect(FFloatRect);
        } else {
            TMDocklist* list = FLists[Value];
            const TRect& r = (Value == dsTop || Value == dsBottom) ? FHorzRect : FVertRect;
            // The stored rectangles are in the list's client coordinates. DockBarInto expects a
            // screen rectangle when it snaps, and converts it back.
            const TPoint o = list->ClientToScreen({r.Left, r.Top});
            LastDockedStatus = Value;
            // Hidden, the bar is only placed; showing it puts it in its row.
            FPrevStatus = Value;
            DockBarInto(Bounds(o.X, o.Y, r.Width(), r.Height()), true);
            StoreBounds();
        }
        SetVisible(vis);
        if (Value == dsFloat && vis && FDockSite && FDockSite->Showing()) HandleNeeded();
    });
}

// Puts the bar into the list of FDockStatus, which must therefore be set before the call. With
// Snap the outline is a screen rectangle that gets fitted to a row; without it the bar keeps its
// present bounds and ScreenOutline is not read. A hidden bar gets its parent and place but no dock
// item, which VisibleChanged inserts when the bar is shown.
void TDToolbar::DockBarInto(const TRect& ScreenOutline, bool Snap)
{
    TMDocklist* list = FLists[FDockStatus];
    if (!list) return;
    if (GetParent() != list) {
        // FArranging holds off the Realign that a CM_CONTROLCHANGE would otherwise start while the
        // bar is between two places.
        FArranging = true;
        SetParent(list);
        FArranging = false;
    }
    FCurList = list;
    if (Snap) {
        const TPoint o = list->ClientOrigin();
        TRect r = ScreenOutline;
        // From screen to list coordinates: with the list's origin at (100, 50), an outline
        // starting at (130, 80) starts at (30, 30).
        OffsetRect(r, -o.X, -o.Y);
        r = SnapToRow(list, r);
        FArranging = true;
        SetBoundsRect(r);
        FArranging = false;
    }
    if (GetVisible()) {
        // The old separator goes before the bar changes its place, and a new one is added once the
        // item stands in its row.
        FreeBarSeparator();
        list->ReinsertDockItem(this, BoundsRect());
        AddBarSeparator(true);
    }
    list->Realign();
}

// Moves the outline across the list until it lines up with a row, opens a new row or lies behind
// the last one; its position along the list is kept. Takes and returns list coordinates. With no
// other items the bar goes to the list's SideOffset.
TRect TDToolbar::SnapToRow(TMDocklist* List, const TRect& Outline)
{
    // The tolerance for joining a row. For a bar and an outline 26 high and a row at 30 that is 26
    // high, h is 10.4: an outline starting at 19 opens a new row in front, 20 to 40 joins the row,
    // and from 41 on the next row is tried.
    const double h = 0.4 * GetControlHeight();
    const bool horz = List->Horizontal();
    const int cs = horz ? Outline.Top : Outline.Left;
    const int ce = horz ? Outline.Bottom : Outline.Right;
    int p = List->SideOffset(this);
    // The rows of the other items: (row, start across, height).
    struct TRowInfo {
        int Row, Start, Height;
        bool Splitter;
    };
    std::vector<TRowInfo> rows;
    for (int i = 0; i < List->ItemCount(); ++i) {
        const TDockListItem* r = List->Item(i);
        // The bar's own item is left out, or a bar dragged within its list would snap to the place
        // it is leaving.
        if (r->Control == this) continue;
        auto* sep = dynamic_cast<const TWinSeparator*>(r->Control);
        const bool rowSep = sep && sep->RowSplitter();
        // Items are merged only with the last entry, so this relies on the list keeping the items
        // of a row together. A row starts at its smallest AcrossStart and counts as a splitter
        // only if all its items are row splitters.
        if (rows.empty() || rows.back().Row != r->Row)
            rows.push_back({r->Row, r->AcrossStart, List->DockRowHeight(r->Row, this), rowSep});
        else {
            rows.back().Start = std::min(rows.back().Start, r->AcrossStart);
            rows.back().Splitter = rows.back().Splitter && rowSep;
        }
    }
    bool taken = false;
    // A row splitter belongs to the row beside it: no bar joins it or comes between them. In
    // bottom and right lists it stands in front of its row, so a new row opens in front of it.
    const TRowInfo* pending = nullptr;
    for (const TRowInfo& row : rows) {
        if (row.Splitter) {
            pending = (List->Side() == dsBottom || List->Side() == dsRight) ? &row : nullptr;
            continue;
        }
        const int s = row.Start, d = row.Height;
        const TRowInfo& front = pending ? *pending : row;
        pending = nullptr;
        // Set before the test, so that a new row starts at the front row, which may be the
        // splitter; a bar that joins gets the row's own start further down.
        p = front.Start;
        if (cs < s - h) {
            List->ShiftDockRows(front.Row, this, Outline, true);
            taken = true;
            break;
        }
        p = s;
        // Two ways to join: the outline ends no more than h behind the row and starts at least h
        // before the row's end, or its start lies within h of the row's start.
        if ((cs <= s + d - h && ce <= s + d + h) || (s - h < cs && cs < s + h)) {
            taken = true;
            break;
        }
    }
    if (!taken && !rows.empty())
        p = rows.back().Start + rows.back().Height - (IsBorderlessCustomBar(this) ? 0 : BorderThickness(this));
    TRect r = Outline;
    if (horz) OffsetRect(r, 0, p - cs);
    else OffsetRect(r, p - cs, 0);
    return r;
}

// Switches between floating and the side where the bar was last docked. It uses the stored bounds
// instead of an outline, so DockBarInto is called without snapping.
void TDToolbar::ToggleFloating()
{
    const TDockStatus prev = FDockStatus;
    ChangeStatus(prev, [&] {
        Hide();
        FDockStatus = prev == dsFloat ? LastDockedStatus : dsFloat;
        SwitchWindow(prev == dsFloat);
        ApplyBoundsForStatus();
        if (FDockStatus != dsFloat) {
            // Brought up to date before Show, since VisibleChanged judges a later hide by
            // FPrevStatus.
            FPrevStatus = FDockStatus;
            DockBarInto(BoundsRect(), false);
        }
        Show();
        if (FDockStatus == dsFloat && FDockSite && FDockSite->Showing()) HandleNeeded();
    });
}

void TDToolbar::VisibleChanged()
{
    if (!FLoadedOnce || HasState(csDestroying)) return;
    TMDocklist* list = dynamic_cast<TMDocklist*>(GetParent());
    if (!list) return;
    // A hide is judged by FPrevStatus, because FDockStatus may already hold the new side during a
    // status change; a show is judged by FDockStatus, the side the bar is going to.
    if (!GetVisible() && FPrevStatus != dsFloat && list->FindDockItem(this) >= 0) {
        FreeBarSeparator();
        list->RemoveDockItem(this, true);
        list->Realign();
    } else if (GetVisible() && FDockStatus != dsFloat) {
        list->InsertDockItem(this, true, false, BoundsRect());
        AddBarSeparator(true);
        list->Realign();
    }
}


void TDToolbar::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_VISIBLECHANGED:
        TBaseDToolBar::Dispatch(Message);
        VisibleChanged();
        return;
    case CM_CONTROLCHANGE:
        TBaseDToolBar::Dispatch(Message);
        // Changes made by the bar's own arranging are skipped; a Realign from here would work on a
        // half-finished layout.
        if (FLoadedOnce && !FArranging) Realign();
        return;
    case WM_LBUTTONDBLCLK:
        if (!HasState(csDesigning)) {
            ToggleFloating();
            return;
        }
        break;
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // Another button pressed during a drag cancels it: the outline is drawn once more to erase
        // it and the record is cleared, so the release of the left button drops nothing. The
        // message still goes on to the base class.
        if (BarDrag().Bar == this && BarDrag().Moved) {
            DragOutline();
            BarDrag() = TBarDrag{};
            SetMouseCapture(false);
        }
        break;
    case DT_DOCKAREA:
        for (TMDocklist* l : FLists)
            if (l && !HasState(csReading | csDesigning)) {
                l->SetColor(GetColorDockArea());
                l->SetCtl3DLines(GetCtl3DLines());
                l->SetCtl3DLineType(GetCtl3DLineType());
            }
        return;
    case DT_REPAINTLISTS:
        for (TMDocklist* l : FLists)
            if (l) l->Invalidate();
        return;
    case DT_RECREATE:
        if (HandleAllocated()) RecreateWnd();
        return;
    case DT_RESTYLE:
        for (TMDocklist* l : FLists)
            if (l) l->Perform(DT_LISTSTYLE);
        return;
    case DT_CAPTION:
        // The height is computed for a docked bar too, but only a floating one has to arrange its
        // controls again. A nonzero LParam asks for a repaint as well.
        CalcCaptionHeight();
        if (FDockStatus == dsFloat) {
            ArrangeControls();
            if (Message.LParam) Invalidate();
        }
        return;
    default:
        break;
    }
    TBaseDToolBar::Dispatch(Message);
}

// ---- the mouse

TRect TDToolbar::CloseButtonRect() const
{
    // A square as high as the caption, one pixel inside the right frame. With a width of 200, a
    // frame of 4 and a caption of 16 it spans 179 to 195 across and 4 to 20 down.
    const int w = GetWidth(), fw = FFrameWidth;
    return Rect(w - fw - 1 - FCaptionHeight, fw, w - fw - 1, fw + FCaptionHeight);
}

TRect TDToolbar::LeftBoxRect() const
{
    // Without a close box or a caption the result is empty, which MouseDown takes as no box to
    // hit.
    const TFloatOptions* fo = GetOptions()->GetFloatOptions();
    if (!fo->GetCloseBox() || fo->GetCaptionType() == ctNone) return TRect{};
    return Bounds(FFrameWidth, FFrameWidth, FCaptionHeight, FCaptionHeight);
}

void TDToolbar::DragOutline()
{
    const TBarDrag& d = BarDrag();
    // Drawing the same outline again takes it away.
    ScreenXorRect(d.Outline, d.Thick ? std::max(FFrameWidth - 1, 1) : 1);
}

// A press on one of the caption's boxes only captures the mouse, and MouseUp decides whether the
// bar hides. Any other left press starts a drag, if moving is allowed: it fills the shared record,
// draws the first outline and works out the drop zones once for the whole drag. Whether the drag
// moves or resizes depends on the FSizingEdge that the last hover left behind.
void TDToolbar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && FDockStatus == dsFloat) Invalidate();
    TBaseDToolBar::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || HasState(csDesigning) || !(GetOptions()->DockOptions & DockOption(doAllowMove))) return;
    if (Shift & ssDouble) return;
    if (FDockStatus == dsFloat) {
        const TRect left = LeftBoxRect();
        if (!IsRectEmpty(left) && PtInRect(left, {X, Y})) {
            FLeftCaptured = true;
            SetMouseCapture(true);
            return;
        }
        if (NewLook && GetOptions()->GetFloatOptions()->GetCloseBox() && PtInRect(CloseButtonRect(), {X, Y})) {
            FCloseCaptured = FCloseDown = true;
            SetMouseCapture(true);
            Invalidate();
            return;
        }
    }
    TBarDrag& d = BarDrag();
    // Clears what an earlier drag left, above all Moved and the zones of sides that have no list.
    d = TBarDrag{};
    d.Bar = this;
    d.Down = {X, Y};
    const int w = GetWidth(), h = GetHeight();
    d.HotHorz = {BarScale(X, FHorzRect.Width(), w), BarScale(Y, FHorzRect.Height(), h)};
    d.HotVert = {BarScale(X, FVertRect.Width(), w), BarScale(Y, FVertRect.Height(), h)};
    d.HotFloat = {BarScale(X, FFloatRect.Width(), w), BarScale(Y, FFloatRect.Height(), h)};
    const TPoint o = ClientOrigin();
    d.Outline = Bounds(o.X, o.Y, w, h);
    d.Target = FDockStatus;
    d.Thick = FDockStatus == dsFloat;
    if (!d.Thick) {
        // The thin outline of a docked bar is grown by 1 for a single border; with a border of 3
        // it shrinks by 2 on all sides.
        const int grow = HasSingleBorder(this) ? 1 : 1 - BorderThickness(this);
        InflateRect(d.Outline, grow, grow);
    }
    d.SizeFrom = d.Outline.TopLeft();
    DragOutline();
    const int t = BorderThickness(this);
    for (int s = dsTop; s <= dsRight; ++s) {
        TMDocklist* l = FLists[s];
        if (!l) continue;
        const TPoint lo = l->ClientOrigin();
        TRect z = Bounds(lo.X, lo.Y, l->ClientWidth(), l->ClientHeight());
        InflateRect(z, t, t);
        if (s == dsTop || s == dsBottom) {
            // The zone is widened so that the pointer is inside as soon as the outline would touch
            // the list. With a shape 26 high held at 10 it reaches 16 further up and 10 further
            // down. This also gives a list of no height a zone to drop on.
            z.Top -= FHorzRect.Height() - d.HotHorz.Y;
            z.Bottom += d.HotHorz.Y;
        } else {
            z.Left -= FVertRect.Width() - d.HotVert.X;
            z.Right += d.HotVert.X;
        }
        d.Zones[s] = z;
    }
    // With the capture, moves and the release arrive here even when the pointer is outside the
    // bar.
    SetMouseCapture(true);
}

// Finds where the bar would land with the pointer at p and returns that outline. It also sets
// Thick and Target in the record, so MouseMove has to save the old Thick first.
TRect TDToolbar::OutlineForPoint(TPoint p)
{
    TBarDrag& d = BarDrag();
    const TDockOptions o = GetOptions()->DockOptions;
    const struct {
        TDockStatus Side;
        TDockOption Allow;
    } sides[4] = {{dsTop, doAllowTop}, {dsBottom, doAllowBottom}, {dsLeft, doAllowLeft}, {dsRight, doAllowRight}};
    // The order settles overlapping zones: in a corner shared by top and left, top wins when both
    // are allowed.
    for (const auto& s : sides) {
        if (!(o & DockOption(s.Allow)) || !PtInRect(d.Zones[s.Side], p)) continue;
        d.Thick = false;
        d.Target = s.Side;
        const bool horz = s.Side == dsTop || s.Side == dsBottom;
        const TRect& r = horz ? FHorzRect : FVertRect;
        const TPoint hot = horz ? d.HotHorz : d.HotVert;
        return Bounds(p.X - hot.X, p.Y - hot.Y, r.Width(), r.Height());
    }
    // Outside the zones a bar that may not float keeps its last outline and target, so letting go
    // there still docks it.
    if (!(o & DockOption(doAllowFloat))) return d.Outline;
    d.Thick = true;
    d.Target = dsFloat;
    return Bounds(p.X - d.HotFloat.X, p.Y - d.HotFloat.Y, FFloatRect.Width(), FFloatRect.Height());
}

// Edges are 1 top, 2 left, 3 bottom and 4 right, as MouseMove sets them. The change is measured
// from the press point and applied to the bar's real bounds, so rounding or snapping does not add
// up over many moves.
TRect TDToolbar::SizeOutline(TPoint p)
{
    TBarDrag& d = BarDrag();
    const TPoint down = ClientToScreen(d.Down);
    const int dx = p.X - down.X, dy = p.Y - down.Y;
    TRect r = BoundsRect();
    const int fw = FFrameWidth, extraH = 2 * fw + FCaptionHeight + 1;
    const bool vert = FSizingEdge == 1 || FSizingEdge == 3;
    if (FSizingEdge == 1) r.Top += dy;
    if (FSizingEdge == 3) r.Bottom += dy;
    if (FSizingEdge == 2) r.Left += dx;
    if (FSizingEdge == 4) r.Right += dx;
    // A dock window follows the pointer freely; the shapes below are for the other types.
    if (FToolBarType == ttDockWindow) return r;
    // A tool bar snaps to its shapes; without any it keeps its size.
    if (FShapes.empty()) return BoundsRect();
    const int n = static_cast<int>(FShapes.size());
    int idx;
    if (vert) {
        const int client = r.Height() - extraH;
        // Takes the first shape higher than the room. With heights 24, 48 and 72, a room of 50
        // gives index 2; a room of 80 gives n, and the last shape is used.
        idx = n;
        for (int i = 0; i < n; ++i)
            if (FShapes[static_cast<size_t>(i)].Height > client) {
                idx = i;
                break;
            }
    } else {
        const int client = r.Width() - 2 * fw;
        // Searched from the end for the last shape wider than the room: with widths 200, 100 and
        // 60, a room of 80 gives index 1. If none is wider, index 0 stays.
        idx = 0;
        for (int i = n - 1; i >= 0; --i)
            if (FShapes[static_cast<size_t>(i)].Width > client) {
                idx = i;
                break;
            }
    }
    FloatIndex = idx;
    const TBarShape& s = FShapes[static_cast<size_t>(std::min(idx, n - 1))];
    const int W = s.Width + 2 * fw, H = s.Height + extraH;
    TRect out = BoundsRect();
    // The edge opposite the dragged one stays put: dragging the top keeps the bottom, dragging the
    // left side keeps the right.
    if (FSizingEdge == 1) out = Rect(out.Left, out.Bottom - H, out.Left + W, out.Bottom);
    else if (FSizingEdge == 3) out = Rect(out.Left, out.Top, out.Left + W, out.Top + H);
    else if (FSizingEdge == 2) out = Rect(out.Right - W, out.Top, out.Right, out.Top + H);
    else out = Rect(out.Left, out.Top, out.Left + W, out.Top + H);
    return out;
}

void TDToolbar::MouseMove(TShiftState Shift, int X, int Y)
{
    TBaseDToolBar::MouseMove(Shift, X, Y);
    TBarDrag& d = BarDrag();
    if (d.Bar != this) {
        // The edge is worked out only while this bar is not being dragged, so it stays fixed
        // during a resize. At the corners top and bottom win over the sides.
        FSizingEdge = 0;
        if (FDockStatus == dsFloat) {
            const TRect cr = GetClientRect();
            const int fw = FFrameWidth;
            if (Y - cr.Top < fw) FSizingEdge = 1;
            else if (cr.Bottom - Y <= fw) FSizingEdge = 3;
            else if (X - cr.Left < fw) FSizingEdge = 2;
            else if (cr.Right - X <= fw) FSizingEdge = 4;
        }
        const TCursor want = FSizingEdge == 1 || FSizingEdge == 3 ? crSizeNS
                             : FSizingEdge ? crSizeWE
                                           : FSavedCursor;
        if (GetCursor() != want) SetCursor(want);
        // The captured close button pops up when the pointer leaves it and goes down again on
        // return, as push buttons do.
        if (FCloseCaptured) {
            const bool in = PtInRect(CloseButtonRect(), {X, Y});
            if (in != FCloseDown) {
                FCloseDown = in;
                Invalidate();
            }
        }
        return;
    }
    if (X == d.Down.X && Y == d.Down.Y) return;
    const TPoint p = ClientToScreen({X, Y});
    const TRect oldOutline = d.Outline;
    const bool oldThick = d.Thick;
    const TRect r = FSizingEdge ? SizeOutline(p) : OutlineForPoint(p);
    if (r == oldOutline && d.Thick == oldThick) return;
    const bool newThick = d.Thick;
    // OutlineForPoint has already set the new thickness. The outline on the screen must be erased
    // with the old one, or parts of it would remain.
    d.Thick = oldThick;
    DragOutline();
    d.Outline = r;
    d.Thick = newThick;
    DragOutline();
    d.Moved = true;
}

void TDToolbar::EndDrag(bool Drop)
{
    TBarDrag d = BarDrag();
    DragOutline();
    // Cleared before anything changes, working on from the copy, so that handlers and mouse
    // messages during the status change find no drag running.
    BarDrag() = TBarDrag{};
    if (!Drop || !d.Moved) return;
    const TDockStatus prev = FDockStatus;
    const TDockStatus target = FSizingEdge ? prev : d.Target;
    ChangeStatus(prev, [&] {
        // Hidden only when the side changes. Within the same list the bar stays visible and
        // DockBarInto moves its item.
        if (target != prev) Hide();
        if ((prev == dsFloat) != (target == dsFloat)) {
            FDockStatus = target;
            SwitchWindow(prev == dsFloat);
        }
        FDockStatus = target;
        if (target == dsFloat) {
            FFloatRect = d.Outline;
            SetBoundsRect(FFloatRect);
            if (FToolBarType == ttDockWindow) {
                // A resized dock window takes its inner size along to the docked shapes: an
                // outline of 210 by 150 with a frame of 4 and a caption of 16 gives a horizontal
                // width of 202 and a vertical height of 125.
                FHorzRect.Right = FHorzRect.Left + d.Outline.Width() - 2 * FFrameWidth;
                FVertRect.Bottom = FVertRect.Top + d.Outline.Height() - 2 * FFrameWidth - FCaptionHeight - 1;
            }
            Realign();
        } else {
            LastDockedStatus = target;
            if (target != prev) FPrevStatus = target;
            DockBarInto(d.Outline, true);
            StoreBounds();
        }
        if (!GetVisible()) Show();
        if (FDockStatus == dsFloat && FDockSite && FDockSite->Showing()) HandleNeeded();
    });
}

void TDToolbar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TBaseDToolBar::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    if (FLeftCaptured || FCloseCaptured) {
        // Worked out before the flags are cleared, because FLeftCaptured tells which box the press
        // was on. Letting go outside the box cancels the close.
        const bool inside = FLeftCaptured ? PtInRect(LeftBoxRect(), {X, Y}) : PtInRect(CloseButtonRect(), {X, Y});
        FLeftCaptured = FCloseCaptured = FCloseDown = false;
        SetMouseCapture(false);
        Invalidate();
        if (inside) Hide();
        return;
    }
    if (BarDrag().Bar != this) return;
    SetMouseCapture(false);
    EndDrag(true);
    if (GetCursor() != FSavedCursor) SetCursor(FSavedCursor);
}

// ---- painting

void TDToolbar::Paint()
{
    if (FDockStatus == dsFloat) PaintFloating(*Canvas());
    else PaintDocked(*Canvas());
}

// Paints from the outside in, so later fills cover the middle of earlier ones: bevel, border,
// inner line, client area, then the caption with its text and close box.
void TDToolbar::PaintFloating(TCanvas& c)
{
    CalcCaptionHeight();
    TRect r = GetClientRect();
    if (NewLook) {
        Frame3D(c, r, clBtnShadow, clBlack, 1);
        Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
    } else {
        Frame3D(c, r, clBlack, clBlack, 1);
    }
    c.Brush->SetColor(Active ? clActiveBorder : clInactiveBorder);
    c.FillRect(r);
    TRect inner = GetClientRect();
    // The line is drawn in the last pixel of the frame, so the caption starts at FFrameWidth,
    // where the two box rectangles start too.
    InflateRect(inner, -(FFrameWidth - 1), -(FFrameWidth - 1));
    const TColor lineColor = NewLook ? clBtnFace : clBlack;
    c.Brush->SetColor(lineColor);
    c.FrameRect(inner);
    InflateRect(inner, -1, -1);
    c.Brush->SetColor(GetColor());
    c.FillRect(inner);
    const TFloatOptions* fo = GetOptions()->GetFloatOptions();
    if (fo->GetCaptionType() == ctNone) return;
    TRect band = Rect(inner.Left, inner.Top, inner.Right, inner.Top + FCaptionHeight);
    c.Brush->SetColor(Active ? clActiveCaption : clInactiveCaption);
    c.FillRect(band);
    c.Pen->SetColor(lineColor);
    c.MoveTo(band.Left, band.Bottom);
    c.LineTo(band.Right, band.Bottom);
    if (!fo->GetCaption().empty()) {
        TRect tr = band;
        if (!fo->GetCloseBox()) InflateRect(tr, -2, 0);
        else if (NewLook) InflateRect(tr, -(FCaptionHeight + 2), 0);
        else tr.Left += FCaptionHeight + 2;
        c.Font->Assign(*fo->GetFont());
        if (fo->GetCaptionType() == ctDefault) {
            c.Font->SetName("Arial");
            // A negative height asks for the height of the characters without the leading: a
            // caption of 16 gives -14.
            c.Font->SetHeight(-(FCaptionHeight - 2));
            c.Font->SetStyle(fsBold);
        }
        c.Font->SetColor(Active ? clCaptionText : clInactiveCaptionText);
        // Long captions are cut: the window is small.
        const std::string text = fo->GetCaption().substr(0, 240);
        const int tw = c.TextWidth(text);
        // The old looks centre the text: 60 pixels in a room of 100 start 20 in. Text wider than
        // the room starts at its left edge, so that its beginning stays readable.
        const int x = NewLook ? tr.Left : tr.Left + std::max(0, (tr.Width() - tw) / 2);
        c.Brush->SetStyle(bsClear);
        c.TextRect(tr, x, tr.Top + (tr.Height() - c.TextHeight(text)) / 2, text);
        c.Brush->SetStyle(bsSolid);
    }
    if (fo->GetCloseBox() && !NewLook) {
        // The old looks close the window by a box at the left holding a shadowed dash.
        const TRect box = Rect(band.Left, band.Top, band.Left + FCaptionHeight, band.Bottom);
        c.Brush->SetColor(clBtnFace);
        c.FillRect(box);
        c.Pen->SetColor(lineColor);
        c.MoveTo(box.Right, box.Top);
        c.LineTo(box.Right, box.Bottom);
        const int y = box.Top + (box.Height() - 3) / 2, x1 = box.Left + 3, x2 = box.Right - 3;
        c.Brush->SetColor(clGray);
        // Three overlapping fills make the dash: white on top, a black shadow along the right and
        // bottom, and grey left over in the top right and bottom left corners.
        c.FillRect(Rect(x1, y, x2, y + 3));
        c.Brush->SetColor(clBlack);
        c.FillRect(Rect(x1 + 1, y + 1, x2, y + 3));
        c.Brush->SetColor(clWhite);
        c.FillRect(Rect(x1, y, x2 - 1, y + 2));
    }
    if (fo->GetCloseBox() && NewLook) {
        TRect b = CloseButtonRect();
        // The painted button is smaller than the area that takes the click. A caption of 16 gives
        // an inset of 2; at 5 or less it is 0 and the cross gets a thin pen.
        const int in = static_cast<int>(std::nearbyint(FCaptionHeight / 10.0));
        InflateRect(b, -in, -in);
        c.Brush->SetColor(clBtnFace);
        c.FillRect(b);
        TRect f = b;
        if (FCloseDown) Frame3D(c, f, clBtnShadow, clBtnHighlight, 1);
        else Frame3D(c, f, clBtnHighlight, clBtnShadow, 1);
        // A pressed button shows its cross one pixel further right and down.
        const int off = FCloseDown ? 1 : 0;
        c.Pen->SetColor(clBlack);
        c.Pen->SetWidth(in ? 2 : 1);
        c.MoveTo(f.Left + 2 + off, f.Top + 2 + off);
        c.LineTo(f.Right - 2 + off, f.Bottom - 2 + off);
        c.MoveTo(f.Right - 3 + off, f.Top + 2 + off);
        c.LineTo(f.Left + 1 + off, f.Bottom - 1 + off);
        c.Pen->SetWidth(1);
    }
}

void TDToolbar::PaintDocked(TCanvas& c)
{
    TRect r = GetClientRect();
    if (!NewLook && GetStyle() == tsCustom) {
        TCustomPanel::Paint();
        return;
    }
    if (NewLook) {
        // Frame3D shrinks r, so the second call draws inside the first and the fill leaves both
        // bevels uncovered.
        Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
        Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
    }
    c.Brush->SetColor(GetColor());
    c.FillRect(r);
}

/*
 * Lets the user drag a splitter of a dock list and draws it. During a drag only an outline moves
 * on the screen, kept within the limits the list gives; the control itself moves when the button
 * is released. SetBounds then passes the distance to the list, which resizes the dock windows. The
 * drag state is shared by all splitters, and its outline must be erased before that state is
 * reset.
 */
#include "controls/DTWinSep.h"

#include <algorithm>

#include "controls/DTDlist.h"
#include "platform/gui/Overlay.h"

namespace {

// One splitter drag at a time for the whole program.
struct TSepDrag {
    // Null while no drag is running, which is how MouseDown tells that it may start one.
    TWinSeparator* Sep = nullptr;
    bool Moved = false;
    // In screen coordinates, like Outline.
    TPoint Last{};
    TRect Outline{};
};

TSepDrag& SepDrag()
{
    static TSepDrag d;
    return d;
}

} // namespace

TWinSeparator::TWinSeparator(TComponent* AOwner) : TCustomControl(AOwner)
{
    // Stays hidden until the list has placed it; SetBounds reports no moves of a hidden splitter.
    SetVisible(false);
}

TWinSeparator::~TWinSeparator()
{
    // Deleting a splitter in mid-drag must erase its outline and clear the shared pointer to it.
    if (SepDrag().Sep == this) {
        DrawOutline();
        SepDrag() = TSepDrag{};
    }
    if (TMDocklist* l = List(); l && !l->HasState(csDestroying)) l->RemoveDockItem(this, true);
}

void TWinSeparator::SetBevelInner(TBevelCut Value)
{
    FBevelInner = Value;
    Invalidate();
}

void TWinSeparator::SetBevelOuter(TBevelCut Value)
{
    FBevelOuter = Value;
    Invalidate();
}

void TWinSeparator::SetBevelWidth(int Value)
{
    FBevelWidth = Value;
    Invalidate();
}

void TWinSeparator::SetBorderWidth(int Value)
{
    FBorderWidth = Value;
    Invalidate();
}

TMDocklist* TWinSeparator::List() const { return dynamic_cast<TMDocklist*>(GetParent()); }

// A splitter running the same way as its list separates rows; without a list the answer is false.
bool TWinSeparator::RowSplitter() const
{
    const TMDocklist* l = List();
    return l && l->Horizontal() == Horizontal();
}

void TWinSeparator::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Has to be taken before the base call overwrites the old position. A change of Left takes
    // precedence over one of Top, and a mere resize gives 0 and is not reported.
    FMoveAmount = ALeft != GetLeft() ? ALeft - GetLeft() : ATop - GetTop();
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    TMDocklist* l = List();
    if (HasState(csReading) || FMoveAmount == 0 || !GetVisible() || !l || l->Busy) return;
    l->ApplySeparatorMove(this, FMoveAmount);
}

void TWinSeparator::DrawOutline() const
{
    // XOR drawing restores the screen when repeated, so the same call shows and erases the
    // outline.
    ScreenXorRect(SepDrag().Outline, std::max(GetSystemMetrics(SM_CXFRAME) - 2, 1));
}

// Converts the list's limits to screen coordinates of the outline: with an origin of 200, a Low of
// 58 becomes 259. The splitter must have a list, which MouseDown checks before a drag.
void TWinSeparator::Limits(int& Low, int& High) const
{
    TMDocklist* l = List();
    l->SeparatorLimits(this, Low, High);
    // The outline lies one pixel inside the splitter's long side.
    const TPoint o = l->ClientOrigin();
    const int shift = (Horizontal() ? o.Y : o.X) + 1;
    Low += shift;
    High += shift;
}

void TWinSeparator::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !List() || SepDrag().Sep) return;
    const int t = BorderThickness(this);
    TRect r = GetClientRect();
    const TPoint o = ClientToScreen({0, 0});
    OffsetRect(r, o.X, o.Y);
    if (Horizontal()) InflateRect(r, -t, -1);
    else InflateRect(r, -1, -t);
    // Stored before DrawOutline, which reads the outline from here.
    SepDrag() = TSepDrag{this, false, ClientToScreen({X, Y}), r};
    SetMouseCapture(true);
    DrawOutline();
}

void TWinSeparator::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    TSepDrag& d = SepDrag();
    if (d.Sep != this) {
        const TCursor want = Horizontal() ? crVSplit : crHSplit;
        if (GetCursor() != want) SetCursor(want);
        return;
    }
    const TPoint p = ClientToScreen({X, Y});
    if (p.X == d.Last.X && p.Y == d.Last.Y) return;
    TRect r = d.Outline;
    if (Horizontal()) OffsetRect(r, 0, p.Y - d.Last.Y);
    else OffsetRect(r, p.X - d.Last.X, 0);
    int lo = 0, hi = 0;
    Limits(lo, hi);
    const int start = Horizontal() ? r.Top : r.Left;
    // std::clamp needs ordered limits. If they cross, such as 300 and 250, the outline goes to the
    // lower limit, 300.
    const int clamped = std::clamp(start, lo, std::max(lo, hi));
    if (Horizontal()) OffsetRect(r, 0, clamped - start);
    else OffsetRect(r, clamped - start, 0);
    d.Last = p;
    if (r == d.Outline) return;
    // Erases the old outline, so it must come before the new rectangle is stored.
    DrawOutline();
    d.Outline = r;
    DrawOutline();
    d.Moved = true;
}

void TWinSeparator::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    // A copy, because the shared state is cleared before the final position is used.
    const TSepDrag d = SepDrag();
    if (Button != mbLeft || d.Sep != this) return;
    DrawOutline();
    SepDrag() = TSepDrag{};
    SetMouseCapture(false);
    TMDocklist* l = List();
    if (!d.Moved || !l) return;
    const TPoint at = l->ScreenToClient({d.Outline.Left, d.Outline.Top});
    l->DisableAlign();
    // Takes back the one pixel by which the outline lay inside the splitter.
    if (Horizontal()) SetTop(at.Y - 1);
    else SetLeft(at.X - 1);
    l->EnableAlign();
}

void TWinSeparator::Paint()
{
    TCanvas& c = *Canvas();
    TRect r = GetClientRect();
    TMDocklist* l = List();
    if (Style == tsCustom) {
        auto bevel = [&](TBevelCut cut) {
            if (cut == bvNone) return;
            Frame3D(c, r, cut == bvLowered ? clBtnShadow : clBtnHighlight, cut == bvLowered ? clBtnHighlight : clBtnShadow,
                    FBevelWidth);
        };
        // Each frame narrows r, so the next is drawn inside it and the fill covers what remains.
        bevel(FBevelOuter);
        Frame3D(c, r, GetColor(), GetColor(), FBorderWidth);
        bevel(FBevelInner);
    }
    c.Brush->SetColor(l ? l->GetColor() : GetColor());
    c.FillRect(r);
    const TRect a = GetClientRect();
    if (HasSingleBorder(this)) {
        c.Brush->SetColor(clBlack);
        c.FrameRect(a);
        return;
    }
    auto line = [&](TColor col, int x1, int y1, int x2, int y2) {
        c.Pen->SetColor(col);
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
    if (Horizontal()) {
        // When the splitter touches the list's lower edge, its last line is light instead of
        // black.
        const bool lastRow = l && GetTop() + GetHeight() >= l->ClientHeight();
        line(clBtnHighlight, 0, 0, a.Right, 0);
        line(clBtnShadow, 0, a.Bottom - 2, a.Right, a.Bottom - 2);
        line(lastRow ? clBtnHighlight : clBlack, 0, a.Bottom - 1, a.Right, a.Bottom - 1);
        line(clBtnShadow, a.Right - 1, 0, a.Right - 1, a.Bottom);
        line(clBtnHighlight, 0, 0, 0, a.Bottom);
    } else {
        const bool atEdge = l && GetLeft() + GetWidth() >= l->ClientWidth();
        line(clBtnHighlight, 0, 0, 0, a.Bottom);
        line(clBtnShadow, a.Right - 2, 0, a.Right - 2, a.Bottom);
        line(atEdge ? clBtnHighlight : clBlack, a.Right - 1, 0, a.Right - 1, a.Bottom);
        line(clBtnShadow, 0, a.Bottom - 1, a.Right, a.Bottom - 1);
        line(clBtnHighlight, 0, 0, a.Right, 0);
    }
}

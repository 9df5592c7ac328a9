#include "controls/oxSplits.h"

#include <algorithm>

#include "foundation/ScopeExit.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/Overlay.h"
#include "platform/gui/Scrolling.h"

namespace {

// The pane that a dock drag carries, nil for other drags.
ToxScrollPane* DraggedPane(TObject* Source)
{
    if (auto* d = dynamic_cast<TDragControlObject*>(Source)) Source = d->Control;
    return dynamic_cast<ToxScrollPane*>(Source);
}

// Makes a window take docking panes: Splitter answers where they go, Target is the pane that a
// dropped pane replaces (nil for the splitter's own area).
void AcceptDockedPanes(TDragDropLink& Link, std::function<ToxCustomSplit*()> Splitter, ToxScrollPane* Target)
{
    Link.OnDragOver = [Splitter, Target](TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
        ToxScrollPane* pane = DraggedPane(Source);
        ToxCustomSplit* split = Splitter();
        Accept = pane && pane != Target && split && split->CanDockPane(pane);
    };
    Link.OnDragDrop = [Splitter, Target](TObject*, TObject* Source, int, int) {
        ToxScrollPane* pane = DraggedPane(Source);
        if (ToxCustomSplit* split = Splitter(); pane && split) split->DockPane(pane, Target);
    };
}

} // namespace

// ================================================================ ToxCustomSplit

ToxCustomSplit::ToxCustomSplit(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csDoubleClicks | csAcceptsControls;
    SetColor(clBtnFace);
    SetParentColor(false);
    SetBounds(0, 0, 100, 100);
    ApplyStyle();
    AcceptDockedPanes(*new TDragDropLink(this), [this] { return this; }, nullptr);
}

ToxCustomSplit::~ToxCustomSplit()
{
    Destroying();
    for (ToxScrollPane* p : FPanes) p->FSplitter = nullptr;
}

void ToxCustomSplit::Loaded()
{
    TCustomControl::Loaded();
    ApplyStyle();
}

// ---- positions

TPoint ToxCustomSplit::MaxPosition() const
{
    return {GetWidth() - 2 * FBorder - FBarWidth, GetHeight() - 2 * FBorder - FBarWidth};
}

void ToxCustomSplit::ApplyPositions()
{
    const TPoint max = MaxPosition();
    if (FOptions & oxsVer1Compat) {
        FPositionX = std::clamp(FPositionX, 0, std::max(max.X, 0));
        FPositionY = std::clamp(FPositionY, 0, std::max(max.Y, 0));
    } else {
        FPositionX = std::max(FPositionX, 0);
        FPositionY = std::max(FPositionY, 0);
    }
    if (max.X != 0) FPercentX = std::clamp(FPositionX * 100 / max.X, 0, 100);
    if (max.Y != 0) FPercentY = std::clamp(FPositionY * 100 / max.Y, 0, 100);
    if (HasState(csLoading | csDestroying)) return;
    LayoutPanes();
    Invalidate();
    ResizeNotification();
}

void ToxCustomSplit::ApplyPercents()
{
    const TPoint max = MaxPosition();
    FPositionX = std::clamp(max.X * FPercentX / 100, 0, std::max(max.X, 0));
    FPositionY = std::clamp(max.Y * FPercentY / 100, 0, std::max(max.Y, 0));
    if (HasState(csLoading | csDestroying)) return;
    LayoutPanes();
    Invalidate();
    ResizeNotification();
}

void ToxCustomSplit::SetPositionX(int v)
{
    FPositionX = v;
    ApplyPositions();
}

void ToxCustomSplit::SetPositionY(int v)
{
    FPositionY = v;
    ApplyPositions();
}

void ToxCustomSplit::SetBothPositions(TPoint p)
{
    FPositionX = p.X;
    FPositionY = p.Y;
    ApplyPositions();
}

void ToxCustomSplit::SetPercentX(int v)
{
    FPercentX = std::clamp(v, 0, 100);
    ApplyPercents();
}

void ToxCustomSplit::SetPercentY(int v)
{
    FPercentY = std::clamp(v, 0, 100);
    ApplyPercents();
}

void ToxCustomSplit::SetOrientation(ToxsOrientation v)
{
    FOrientation = v;
    LayoutPanes();
    Invalidate();
}

void ToxCustomSplit::SetOptions(ToxsOptions v)
{
    FOptions = v;
    LayoutPanes();
    Invalidate();
}

void ToxCustomSplit::SetBarWidth(int v)
{
    FBarWidth = std::max(v, 0);
    ApplyPositions();
}

void ToxCustomSplit::SetStyle(ToxsStyle v)
{
    FStyle = v;
    if (!HasState(csLoading)) ApplyStyle();
}

void ToxCustomSplit::SetBorderStyle(TBorderStyle v)
{
    FBorderStyle = v;
    ApplyStyle();
}

void ToxCustomSplit::ApplyStyle()
{
    // Every desktop we run on has the new-style controls.
    FEffectiveStyle = FStyle == oxsAuto ? oxsWin95 : FStyle;
    switch (FEffectiveStyle) {
    case oxsWin31: FBorder = 0; break;
    case oxsWin95: case oxsWin97: FBorder = 2; break;
    case oxsInset: case oxsGroove: case oxsRaised: FBorder = 1; break;
    default: break;
    }
    LayoutPanes();
    Invalidate();
}

void ToxCustomSplit::ResizeNotification()
{
    if (FInResize) return;
    FInResize = true;
    const TScopeExit finally([&] { FInResize = false; });
    if (OnResize) OnResize(this);
}

void ToxCustomSplit::Resize()
{
    if (FOptions & oxsSaveAsPercent) ApplyPercents();
    else ApplyPositions();
}

// ---- panes

void ToxCustomSplit::AddPane(ToxScrollPane* Pane)
{
    Pane->FSplitter = this;
    if (std::find(FPanes.begin(), FPanes.end(), Pane) == FPanes.end()) FPanes.push_back(Pane);
    LayoutPanes();
    Invalidate();
}

void ToxCustomSplit::RemovePane(ToxScrollPane* Pane)
{
    FPanes.erase(std::remove(FPanes.begin(), FPanes.end(), Pane), FPanes.end());
    Pane->FSplitter = nullptr;
    if (HasState(csDestroying)) return;
    LayoutPanes();
    Invalidate();
}

void ToxCustomSplit::MovePane(ToxScrollPane* Pane, int Index)
{
    const auto it = std::find(FPanes.begin(), FPanes.end(), Pane);
    if (it == FPanes.end()) return;
    FPanes.erase(it);
    Index = std::clamp(Index, 0, static_cast<int>(FPanes.size()));
    FPanes.insert(FPanes.begin() + Index, Pane);
    LayoutPanes();
    Invalidate();
}

int ToxCustomSplit::ShownPaneCount() const
{
    if (!(FOptions & oxsHideInvisible) || HasState(csDesigning)) return PaneCount();
    return static_cast<int>(std::count_if(FPanes.begin(), FPanes.end(), [](ToxScrollPane* p) { return p->GetVisible(); }));
}

ToxScrollPane* ToxCustomSplit::ShownPane(int Index) const
{
    if (!(FOptions & oxsHideInvisible) || HasState(csDesigning)) return Index < PaneCount() ? Pane(Index) : nullptr;
    for (ToxScrollPane* p : FPanes)
        if (p->GetVisible() && Index-- == 0) return p;
    return nullptr;
}

void ToxSplit::RotatePanes()
{
    if (PaneCount() < 2) return;
    MovePane(Pane(PaneCount() - 1), 0);
}

bool ToxCustomSplit::CanDockPane(const ToxScrollPane* Pane) const
{
    return DockSite && (Pane->GetParent() == this || PaneCount() <= 3);
}

void ToxCustomSplit::DockPane(ToxScrollPane* Pane, ToxScrollPane* Target)
{
    if (!CanDockPane(Pane)) return;
    if (Pane->GetParent() != this) Pane->SetParent(this);
    if (Target && Target != Pane && Target->FSplitter == this) Pane->SetPaneIndex(Target->GetPaneIndex());
}

void ToxCustomSplit::AlignControls(TControl* AControl, TRect& Rect)
{
    TCustomControl::AlignControls(AControl, Rect);
    LayoutPanes();
}

void ToxCustomSplit::LayoutPanes()
{
    if (FLayingOut) return;
    const int shown = ShownPaneCount();
    if (shown == 0) return;
    FLayingOut = true;
    const int b = FBorder;
    const TRect cr = GetClientRect();
    const int L = cr.Left + b, T = cr.Top + b, R = cr.Right - b, B = cr.Bottom - b;
    const int X = FPositionX, Y = FPositionY, W = FBarWidth;
    const bool v1 = FOptions & oxsVer1Compat;
    const int fx = v1 ? X : std::min(R - L, X);
    const int fy = v1 ? Y : std::min(B - T, Y);
    const bool horizontal = FOrientation == oxsHorz || FOrientation == oxsTop || FOrientation == oxsBottom;
    std::vector<TRect> r;
    if (shown == 1) {
        r = {Rect(L, T, R, B)};
    } else if (shown == 2) {
        if (horizontal) r = {Rect(L, T, R, fy), Rect(L, Y + W, R, B)};
        else r = {Rect(L, T, fx, B), Rect(X + W, T, R, B)};
    } else if (shown == 3) {
        switch (FOrientation) {
        case oxsHorz: case oxsBottom: r = {Rect(L, T, fx, fy), Rect(X + W, T, R, fy), Rect(L, Y + W, R, B)}; break;
        case oxsTop: r = {Rect(L, T, R, fy), Rect(X + W, Y + W, R, B), Rect(L, Y + W, fx, B)}; break;
        case oxsRight: r = {Rect(L, T, fx, fy), Rect(X + W, T, R, B), Rect(L, Y + W, fx, B)}; break;
        default: r = {Rect(L, T, fx, B), Rect(X + W, T, R, fy), Rect(X + W, Y + W, R, B)}; break;
        }
    } else {
        r = {Rect(L, T, X, Y), Rect(X + W, T, R, Y), Rect(X + W, Y + W, R, B), Rect(L, Y + W, X, B)};
    }
    DisableAlign();
    for (int i = 0; i < std::min(shown, 4); ++i)
        if (ToxScrollPane* p = ShownPane(i)) p->SetBoundsRect(r[static_cast<size_t>(i)]);
    EnableAlign();
    FLayingOut = false;
}

// ---- bars

bool ToxCustomSplit::HasVertBar() const
{
    const int n = ShownPaneCount();
    if (n <= 1) return false;
    if (n == 2) return !(FOrientation == oxsHorz || FOrientation == oxsTop || FOrientation == oxsBottom);
    return true;
}

bool ToxCustomSplit::HasHorzBar() const
{
    const int n = ShownPaneCount();
    if (n <= 1) return false;
    if (n == 2) return FOrientation == oxsHorz || FOrientation == oxsTop || FOrientation == oxsBottom;
    return true;
}

TRect ToxCustomSplit::VertBarRect() const
{
    if (!HasVertBar()) return {};
    TRect r = Bounds(FPositionX + FBorder, 0, FBarWidth, ClientHeight());
    if (ShownPaneCount() == 3) {
        if (FOrientation == oxsHorz || FOrientation == oxsBottom) r.Bottom = FPositionY + FBorder + FBarWidth;
        else if (FOrientation == oxsTop) r.Top = FPositionY;
    }
    return r;
}

TRect ToxCustomSplit::HorzBarRect() const
{
    if (!HasHorzBar()) return {};
    TRect r = Bounds(0, FPositionY + FBorder, ClientWidth(), FBarWidth);
    if (ShownPaneCount() == 3) {
        if (FOrientation == oxsVert || FOrientation == oxsLeft) r.Left = FPositionX;
        else if (FOrientation == oxsRight) r.Right = FPositionX + FBorder + FBarWidth;
    }
    return r;
}

ToxCustomSplit::TDragKind ToxCustomSplit::KindAt(int X, int Y) const
{
    const bool v = PtInRect(VertBarRect(), {X, Y});
    const bool h = PtInRect(HorzBarRect(), {X, Y});
    return v && h ? dkBoth : v ? dkVert : h ? dkHorz : dkNone;
}

// ---- painting

void ToxCustomSplit::Paint()
{
    TCanvas& c = *Canvas();
    c.Brush->SetColor(GetColor());
    c.FillRect(GetClientRect());
    if (HasState(csDesigning) && PaneCount() == 0) {
        TRect r = GetClientRect();
        DrawText(c, "Use the right mouse button to add panes to oxSplit.", -1, r, DT_WORDBREAK);
    }
    for (int i = 0; i < std::min(ShownPaneCount(), 4); ++i) {
        ToxScrollPane* p = ShownPane(i);
        TRect r = p->BoundsRect();
        switch (FEffectiveStyle) {
        case oxsWin31:
            InflateRect(r, 1, 1);
            Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
            break;
        case oxsWin95:
            InflateRect(r, 2, 2);
            Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
            Frame3D(c, r, clWindowFrame, clBtnFace, 1);
            break;
        case oxsInset:
            InflateRect(r, 1, 1);
            Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
            break;
        case oxsGroove:
            OffsetRect(r, 1, 1);
            InflateRect(r, FBarWidth / 2, FBarWidth / 2);
            Frame3D(c, r, clBtnHighlight, clWindowFrame, 1);
            Frame3D(c, r, clBtnFace, clBtnShadow, 1);
            break;
        case oxsWin97:
            InflateRect(r, 2, 2);
            if (FHot) {
                Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
                Frame3D(c, r, clWindowFrame, clBtnFace, 1);
            } else {
                Frame3D(c, r, clBtnFace, clBtnFace, 1);
                Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
            }
            break;
        case oxsRaised:
            InflateRect(r, 3, 3);
            Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
            Frame3D(c, r, clWindowFrame, clBtnFace, 1);
            break;
        default:
            break;
        }
    }
    if (FEffectiveStyle == oxsWin31) {
        TRect r = GetClientRect();
        Frame3D(c, r, clWindowFrame, clWindowFrame, 1);
    }
}

// ---- mouse

void ToxCustomSplit::ToggleOutline(TPoint p)
{
    const TPoint o = ClientToScreen({0, 0});
    const TRect v = VertBarRect(), h = HorzBarRect();
    if (FDragKind == dkVert || FDragKind == dkBoth)
        ScreenXorRect(Bounds(o.X + p.X - FOffsetX, o.Y + v.Top, FBarWidth, v.Height()), FBarWidth);
    if (FDragKind == dkHorz || FDragKind == dkBoth)
        ScreenXorRect(Bounds(o.X + h.Left, o.Y + p.Y - FOffsetY, h.Width(), FBarWidth), FBarWidth);
}

void ToxCustomSplit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && (!Locked || HasState(csDesigning))) {
        FDragKind = KindAt(X, Y);
        if (FDragKind != dkNone) {
            SetMouseCapture(true);
            FDragging = true;
            FOffsetX = X - FPositionX - FBorder;
            FOffsetY = Y - FPositionY - FBorder;
            if (!AutoUpdate) {
                FOutlineAt = {X, Y};
                ToggleOutline(FOutlineAt);
                FOutlineShown = true;
            }
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void ToxCustomSplit::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FDragging && (Shift & ssLeft)) {
        if (FOutlineShown) ToggleOutline(FOutlineAt);
        X = std::clamp(X, FBorder + FOffsetX, std::max(FBorder + FOffsetX, ClientWidth() + FOffsetX - FBarWidth));
        Y = std::clamp(Y, FBorder + FOffsetY, std::max(FBorder + FOffsetY, ClientHeight() + FOffsetY - FBarWidth));
        if (AutoUpdate) {
            TPoint p{FPositionX, FPositionY};
            if (FDragKind != dkHorz) p.X = X - FOffsetX - FBorder;
            if (FDragKind != dkVert) p.Y = Y - FOffsetY - FBorder;
            SetBothPositions(p);
        } else {
            FOutlineAt = {X, Y};
            ToggleOutline(FOutlineAt);
            FOutlineShown = true;
        }
    } else if (!Locked || HasState(csDesigning)) {
        const TDragKind k = KindAt(X, Y);
        SetCursor(k == dkBoth ? crSizeAll : k == dkVert ? crHSplit : k == dkHorz ? crVSplit : crDefault);
        const bool hot = k != dkNone;
        if (hot != FHot && FEffectiveStyle == oxsWin97 && GetEnabled()) {
            FHot = hot;
            Invalidate();
        }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void ToxCustomSplit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FDragging && Button == mbLeft) {
        SetMouseCapture(false);
        if (FOutlineShown) ToggleOutline(FOutlineAt);
        FOutlineShown = false;
        FDragging = false;
        X = std::clamp(X, FBorder + FOffsetX, std::max(FBorder + FOffsetX, ClientWidth() + FOffsetX - FBarWidth));
        Y = std::clamp(Y, FBorder + FOffsetY, std::max(FBorder + FOffsetY, ClientHeight() + FOffsetY - FBarWidth));
        TPoint p{FPositionX, FPositionY};
        if (FDragKind != dkHorz) p.X = X - FOffsetX - FBorder;
        if (FDragKind != dkVert) p.Y = Y - FOffsetY - FBorder;
        FDragKind = dkNone;
        SetBothPositions(p);
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (OnChange) OnChange(this);
}

void ToxCustomSplit::Dispatch(TMessage& m)
{
    if (m.Msg == CM_MOUSELEAVE && m.LParam == 0) FHot = false;
    TCustomControl::Dispatch(m);
}

// ================================================================ ToxScrollPane

ToxScrollPane::ToxScrollPane(TComponent* AOwner) : TScrollBox(AOwner), FDockLink(new TDragDropLink(this))
{
    SetBorderStyle(bsNone);
    SetColor(clWindow);
    SetParentColor(false);
    FDockLink->DragMode = dmAutomatic;
    AcceptDockedPanes(*FDockLink, [this] { return FSplitter; }, this);
}

void ToxScrollPane::SetAutoDock(bool v)
{
    FAutoDock = v;
    FDockLink->DragMode = v ? dmAutomatic : dmManual;
}

ToxScrollPane::~ToxScrollPane()
{
    if (FSplitter) FSplitter->RemovePane(this);
}

void ToxScrollPane::SetParent(TWinControl* AParent)
{
    ToxCustomSplit* old = FSplitter;
    TScrollBox::SetParent(AParent);
    if (old && old != AParent) old->RemovePane(this);
    if (auto* s = dynamic_cast<ToxCustomSplit*>(AParent)) s->AddPane(this);
}

void ToxScrollPane::SetVisible(bool v)
{
    const bool changed = v != GetVisible();
    TScrollBox::SetVisible(v);
    if (changed && FSplitter) {
        FSplitter->LayoutPanes();
        FSplitter->Invalidate();
    }
}

int ToxScrollPane::GetPaneIndex() const
{
    if (!FSplitter) return -1;
    for (int i = 0; i < FSplitter->PaneCount(); ++i)
        if (FSplitter->Pane(i) == this) return i;
    return -1;
}

void ToxScrollPane::SetPaneIndex(int v)
{
    if (FSplitter) FSplitter->MovePane(this, v);
}

int ToxScrollPane::CaptionSize() const
{
    if (FCaptionStyle == oxsNone || !FSplitter) return 0;
    return FCaptionStyle == oxsTitlebar ? GetSystemMetrics(SM_CYSMCAPTION) : 11;
}

void ToxScrollPane::FrameChanged()
{
    Realign();
    Invalidate();
}

void ToxScrollPane::SetCaptionStyle(ToxsCaptionStyle v)
{
    FCaptionStyle = v;
    FrameChanged();
}

void ToxScrollPane::SetCaptionOrientation(ToxsCaptionOrientation v)
{
    FCaptionOrientation = v == oxsVert ? oxsVert : oxsHorz;
    FrameChanged();
}

void ToxScrollPane::SetCloseBox(bool v)
{
    FCloseBox = v;
    FrameChanged();
}

void ToxScrollPane::TextChanged() { FrameChanged(); }

void ToxScrollPane::AdjustClientRect(TRect& Rect) const
{
    const int s = CaptionSize();
    if (FCaptionOrientation == oxsVert) Rect.Left += s;
    else Rect.Top += s;
}

// The caption band stands where the frame would: across the top, or down the left side.
void ToxScrollPane::Paint()
{
    TScrollBox::Paint();
    TCanvas& c = *Canvas();
    const int s = CaptionSize();
    FCloseRect = {};
    if (s == 0) {
        if (HasState(csDesigning)) {
            c.Brush->SetStyle(bsClear);
            c.Font->SetColor(clGray);
            c.TextOut(3, 3, GetName());
            c.Brush->SetStyle(bsSolid);
        }
        return;
    }
    const bool vert = FCaptionOrientation == oxsVert;
    const TRect R = vert ? Rect(0, 0, s, GetHeight()) : Rect(0, 0, GetWidth(), s);
    const int cb = s - 2;
    if (FCaptionStyle == oxsTitlebar) {
        c.Brush->SetColor(clActiveCaption);
        c.FillRect(R);
        c.Font->Assign(*Font);
        c.Font->SetColor(clCaptionText);
        c.Brush->SetStyle(bsClear);
        if (vert) {
            c.Font->SetOrientation(900);
            c.TextOut(R.Left + (s - c.TextHeight("Wy")) / 2, R.Bottom - 5, GetCaption());
            c.Font->SetOrientation(0);
            if (FCloseBox) FCloseRect = Bounds(R.Left + 2, R.Top + 2, cb - 1, cb - 2);
        } else {
            c.TextOut(2, 1, GetCaption());
            if (FCloseBox) FCloseRect = Bounds(R.Right - cb - 1, R.Top + 2, cb, cb - 1);
        }
        c.Brush->SetStyle(bsSolid);
    } else {
        c.Brush->SetColor(GetColor());
        c.FillRect(R);
        const int shorten = FCloseBox ? cb : 0;
        for (int k = 0; k < 2; ++k) {
            TRect g = vert ? Rect(R.Left + 2 + 3 * k, R.Top + 2 + shorten, R.Left + 4 + 3 * k, R.Bottom - 3)
                           : Rect(R.Left + 2, R.Top + 2 + 3 * k, R.Right - 3 - shorten, R.Top + 4 + 3 * k);
            Frame3D(c, g, clBtnHighlight, clBtnShadow, 1);
        }
        if (FCloseBox) FCloseRect = vert ? Bounds(R.Left + 1, R.Top + 1, cb, cb - 1) : Bounds(R.Right - cb - 1, R.Top + 1, cb, cb - 1);
    }
    if (!IsRectEmpty(FCloseRect)) DrawFrameControl(c, FCloseRect, DFC_CAPTION, DFCS_CAPTIONCLOSE);
}

void ToxScrollPane::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && FCloseBox && CaptionSize() > 0) {
        const bool vert = FCaptionOrientation == oxsVert;
        const int s = CaptionSize();
        const int cb = s - 2;
        // The close box of the last paint, or where the next paint puts it.
        TRect box = FCloseRect;
        if (IsRectEmpty(box))
            box = vert ? Bounds(2, 2, cb - 1, cb - 2) : Bounds(GetWidth() - cb - 1, 2, cb, cb - 1);
        if (PtInRect(box, {X, Y})) {
            SetVisible(false);
            return;
        }
    }
    TScrollBox::MouseDown(Button, Shift, X, Y);
}

void ToxScrollPane::Dispatch(TMessage& m)
{
    TScrollBox::Dispatch(m);
    if ((m.Msg == WM_HSCROLL || m.Msg == WM_VSCROLL) && FSplitter && FSplitter->SyncScroll) {
        const bool horz = m.Msg == WM_HSCROLL;
        const int pos = horz ? HorzScrollBar()->GetPosition() : VertScrollBar()->GetPosition();
        for (int i = 0; i < FSplitter->PaneCount(); ++i) {
            ToxScrollPane* p = FSplitter->Pane(i);
            if (p == this) continue;
            (horz ? p->HorzScrollBar() : p->VertScrollBar())->SetPosition(pos);
        }
    }
}

#include "drawing16/DrawWnd.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/ScrollMath.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Scrolling.h"
#include "platform/rtl/RtlMath.h"

int32_t SelMode = 1;
int16_t SelCursor = 6;
TKindSet16 SelKinds = TKindSet16().set(255);
int32_t PrevSelMode = 1;
int16_t PrevSelCursor = 6;
TKindSet16 PrevSelKinds = TKindSet16().set(255);
bool OrthoMode = false;
bool HandleShiftHeld16 = false;
bool LocateZoom = false;
TDrawWnd16* ActiveDrawWnd16 = nullptr;
const std::array<double, 17> ZoomTable16{1, 1.5, 2, 3, 5, 8, 10, 12, 15, 20, 30, 50, 75, 100, 125, 150, 200};

namespace {

int32_t WndRound(double v) { return static_cast<int32_t>(Round(v)); }

std::vector<TDrawWnd16*>& LiveDrawWnds()
{
    static std::vector<TDrawWnd16*> windows;
    return windows;
}

} // namespace

void UpdateDrawWndCursors16()
{
    for (TDrawWnd16* w : LiveDrawWnds()) w->UpdateCursor();
}

TDrawWnd16::TDrawWnd16(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 100, 100);
    SetColor(clWhite);
    SetTabStop(true);
    LiveDrawWnds().push_back(this);
    UpdateCursor();
}

TDrawWnd16::~TDrawWnd16()
{
    if (ActiveDrawWnd16 == this) ActiveDrawWnd16 = nullptr;
    std::vector<TDrawWnd16*>& live = LiveDrawWnds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (FPicture) FPicture->RemoveWindow(this);
}

void TDrawWnd16::SetPicture(TVectPicture16* picture)
{
    if (picture == FPicture) return;
    if (FPicture) FPicture->RemoveWindow(this);
    FPicture = nullptr;
    Dragging = WasSelected = false;
    LastX = LastY = AnchorX = AnchorY = 0;
    if (picture) picture->AddWindow(this);
    UpdateScrollRange();
    Invalidate();
}

void TDrawWnd16::ZeroPosChanged(int32_t X, int32_t Y)
{
    if (OnZeroPosChange) OnZeroPosChange(this, AddCoord16(X, DrawOffset), AddCoord16(Y, DrawOffset));
}

void TDrawWnd16::SetShowGrid(bool v)
{
    if (v == FShowGrid) return;
    FShowGrid = v;
    Invalidate();
}

void TDrawWnd16::SetGrid(int16_t v)
{
    if (v == FGrid) return;
    FGrid = v;
    Invalidate();
}

// ---------------------------------------------------------------- mapping

void TDrawWnd16::UpdateMapping()
{
    TCanvas& dc = *GetCanvas();
    const int saved = SaveDC(dc);
    PrepareDC(dc);
    RestoreDC(dc, saved);
    if (OnScaleChange) OnScaleChange(this, XScale, YScale, XPos, YPos);
}

void TDrawWnd16::PrepareDC(TCanvas& dc)
{
    const TRect client = GetClientRect();
    const int hw = std::max<int>(1, WndRound(client.Width() / 2.0));
    const int hh = std::max<int>(1, WndRound(client.Height() / 2.0));
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, WndRound(hw * Scale), WndRound(hh * Scale));
    SetViewportExtEx(dc, hw, hh);
    const TSize w = GetWindowExt(dc), v = GetViewportExt(dc);
    XScale = double(w.cx) / v.cx;
    YScale = double(w.cy) / v.cy;
    SetWindowOrgEx(dc, 0, 0);
    SetViewportOrgEx(dc, WndRound(DrawOffset / XScale - XPos), WndRound(DrawOffset / YScale - YPos));
}

void TDrawWnd16::DeviceToPicture(int32_t& X, int32_t& Y) const
{
    X = static_cast<int32_t>(std::clamp<double>(Round((double(XPos) + X) * XScale) - DrawOffset, -DrawOffset, DrawOffset));
    Y = static_cast<int32_t>(std::clamp<double>(Round((double(YPos) + Y) * YScale) - DrawOffset, -DrawOffset, DrawOffset));
}

TDrawRect16 TDrawWnd16::DeviceRectToPicture(const TRect& r) const
{
    return {WndRound((double(XPos) + r.Left) * XScale) - DrawOffset,
            WndRound((double(YPos) + r.Top) * YScale) - DrawOffset,
            WndRound((double(XPos) + r.Right) * XScale) - DrawOffset,
            WndRound((double(YPos) + r.Bottom) * YScale) - DrawOffset};
}

TDrawRect16 TDrawWnd16::GetVisibleRect() const
{
    TDrawRect16 r;
    r.Left = WndRound(XPos * XScale) - DrawOffset;
    r.Top = WndRound(YPos * YScale) - DrawOffset;
    r.Right = WndRound(XPage * XScale + r.Left);
    r.Bottom = WndRound(YPage * YScale + r.Top);
    return r;
}

void TDrawWnd16::SnapToGrid(int32_t& X, int32_t& Y, TShiftState shift) const
{
    if (!FPicture || Snap < 2 || !SnapOn || (shift & ssAlt)) return;
    const int32_t ox = FPicture->OriginX, oy = FPicture->OriginY;
    X = WndRound(double(X - ox) / Snap) * Snap + ox;
    Y = WndRound(double(Y - oy) / Snap) * Snap + oy;
}

// ---------------------------------------------------------------- scrolling

void TDrawWnd16::UpdateScrollRange()
{
    const double W = FPicture ? FPicture->XLimit : DrawLimit;
    const double H = FPicture ? FPicture->YLimit : DrawLimit;
    XRange = std::max(0, WndRound(W / XScale) - XPage) + 1;
    YRange = std::max(0, WndRound(H / YScale) - YPage) + 1;
    ScrollTo(XPos, YPos);
}

void TDrawWnd16::ScrollTo(int32_t x, int32_t y)
{
    x = std::clamp(x, 0, std::max(0, XRange - 1));
    y = std::clamp(y, 0, std::max(0, YRange - 1));
    const bool hChanged = x != XPos, vChanged = y != YPos;
    XPos = x;
    YPos = y;
    if (hChanged && OnHPosChange) OnHPosChange(this, XPos);
    if (vChanged && OnVPosChange) OnVPosChange(this, YPos);
    if (hChanged || vChanged) Invalidate();
}

void TDrawWnd16::ScrollRequest(bool vertical, int code, int32_t pos)
{
    const int32_t current = vertical ? YPos : XPos;
    const int32_t line = vertical ? YLine : XLine, page = vertical ? YPage : XPage;
    int32_t target = current;
    switch (code) {
    case SB_LINEUP: target = SubCoord16(current, line); break;
    case SB_LINEDOWN: target = AddCoord16(current, line); break;
    case SB_PAGEUP: target = SubCoord16(current, page); break;
    case SB_PAGEDOWN: target = AddCoord16(current, page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: target = pos; break;
    case SB_TOP: target = 0; break;
    case SB_BOTTOM: target = vertical ? YRange : XRange; break;
    default: return;
    }
    if (vertical) ScrollTo(XPos, target);
    else ScrollTo(target, YPos);
}

void TDrawWnd16::ScrollToRegion(const TUpdateRegion16& region)
{
    const TDrawRect16 v = GetVisibleRect();
    if (region.MinX >= v.Left && region.MaxX <= v.Right && region.MinY >= v.Top && region.MaxY <= v.Bottom) return;
    auto span = [](int32_t rMin, int32_t rMax, int32_t vMin, int32_t vMax, int32_t& lo, int32_t& hi) {
        const int32_t rw = rMax - rMin, vw = vMax - vMin;
        if (rw > vw) {
            lo = rMin;
            hi = rMax;
        } else {
            lo = rMin - WndRound((vw - rw) / 2.0);
            hi = lo + vw;
        }
    };
    int32_t l, r, t, b;
    span(region.MinX, region.MaxX, v.Left, v.Right, l, r);
    span(region.MinY, region.MaxY, v.Top, v.Bottom, t, b);
    ZoomRect(l, t, r, b);
}

void TDrawWnd16::ShowObject(TGraphObject16* obj)
{
    if (!obj || !FPicture) return;
    TUpdateRegion16 region;
    const bool skip = SkipPictureContents;
    SkipPictureContents = false;
    obj->AddBounds(region);
    SkipPictureContents = skip;
    if (region.IsEmpty()) return;
    if (LocateZoom) {
        const TDrawRect16 v = GetVisibleRect();
        const double f = std::max(std::abs(double(region.MaxX - region.MinX)) / std::max(1, v.Right - v.Left),
                                  std::abs(double(region.MaxY - region.MinY)) / std::max(1, v.Bottom - v.Top));
        if (f < 0.1) SetScale(Scale * f / 0.3);
    }
    ScrollToRegion(region);
}

// ---------------------------------------------------------------- zooming

void TDrawWnd16::ClampScale(double& S) const
{
    const TRect c = GetClientRect();
    const double w = c.Width(), h = c.Height();
    const double W = FPicture ? FPicture->XLimit : DrawLimit;
    const double H = FPicture ? FPicture->YLimit : DrawLimit;
    if (w > 0 && W < w * S) S = W / w;
    if (h > 0 && H < h * S) S = H / h;
    S = std::max(S, W >= 131068 ? 1.0 : 0.5);
}

void TDrawWnd16::SetScale(double value)
{
    if (value == Scale) return;
    if (Scale == 0) Scale = 1.0;
    if (SelMode != 18) PrevScale = Scale;
    const TDrawRect16 R = GetVisibleRect();
    ClampScale(value);
    const int32_t cx = WndRound((double(R.Left) + R.Right) / 2), cy = WndRound((double(R.Top) + R.Bottom) / 2);
    const int32_t hx = WndRound((R.Right - R.Left) * value / Scale / 2);
    const int32_t hy = WndRound((R.Bottom - R.Top) * value / Scale / 2);
    Scale = value;
    ZoomRect(cx - hx, cy - hy, cx + hx, cy + hy);
}

void TDrawWnd16::ZoomRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    if (!FPicture || Left == Right || Top == Bottom) return;
    double l = std::min(Left, Right), r = std::max(Left, Right);
    double t = std::min(Top, Bottom), b = std::max(Top, Bottom);
    l += DrawOffset;
    r += DrawOffset;
    t += DrawOffset;
    b += DrawOffset;
    KeepSpanInside(l, r, FPicture->XLimit);
    KeepSpanInside(t, b, FPicture->YLimit);
    const TRect c = GetClientRect();
    if (c.Width() <= 0 || c.Height() <= 0) return;
    double S = std::max((r - l) / c.Width(), (b - t) / c.Height());
    ClampScale(S);
    Scale = std::max(S, 0.5);
    UpdateMapping();
    XRange = YRange = INT32_MAX;
    UpdateScrollRange();
    ScrollTo(WndRound(l / XScale), WndRound(t / YScale));
    // The whole window is painted again even when the position stays.
    Invalidate();
}

void TDrawWnd16::ZoomIn()
{
    const double Z = 100 / Scale;
    for (double P : ZoomTable16)
        if (P * 0.99 > Z) {
            SetScale(100 / P);
            return;
        }
}

void TDrawWnd16::ZoomOut()
{
    const double Z = 100 / Scale;
    for (auto it = ZoomTable16.rbegin(); it != ZoomTable16.rend(); ++it)
        if (*it * 1.01 < Z) {
            SetScale(100 / *it);
            return;
        }
}

void TDrawWnd16::ZoomAll()
{
    if (!FPicture) return;
    const double kept = RoundToReal48(Scale);
    TDrawRect16 B;
    FPicture->GetBounds(false, B);
    const TRect c = GetClientRect();
    const double bw = B.Right - B.Left, bh = B.Bottom - B.Top;
    double rx = bw ? c.Width() / bw : 1, ry = bh ? c.Height() / bh : 1;
    if (rx == 0) rx = 1;
    if (ry == 0) ry = 1;
    if (rx > ry) {
        const int32_t d = WndRound((rx / ry - 1) * bw / 2);
        B.Left -= d;
        B.Right += d;
    } else if (rx < ry) {
        const int32_t d = WndRound((ry / rx - 1) * bh / 2);
        B.Top -= d;
        B.Bottom += d;
    }
    ZoomRect(B.Left, B.Top, B.Right, B.Bottom);
    PrevScale = kept;
}

void TDrawWnd16::ZoomSheet() { SetScale(10000); }

void TDrawWnd16::ZoomPrevious() { SetScale(PrevScale); }

void TDrawWnd16::ZoomAt(int32_t X, int32_t Y, double f)
{
    if (!FPicture) return;
    const TDrawRect16 R = GetVisibleRect();
    if (R.Right == R.Left || R.Bottom == R.Top) return;
    const double u = double(X - R.Left) / (R.Right - R.Left), v = double(Y - R.Top) / (R.Bottom - R.Top);
    const int32_t width = WndRound(R.Right * f) - WndRound(R.Left * f);
    const int32_t height = WndRound(R.Bottom * f) - WndRound(R.Top * f);
    const double W = FPicture->XLimit, H = FPicture->YLimit;
    int32_t left = WndRound(X - width * u), top = WndRound(Y - height * v);
    if (left < -W / 2) left = -WndRound(W / 2);
    if (top < -H / 2) top = -WndRound(H / 2);
    ZoomRect(left, top, left + width, top + height);
}

void TDrawWnd16::StartPan()
{
    if (SelMode != 19) {
        PrevSelMode = SelMode;
        PrevSelCursor = SelCursor;
        PrevSelKinds = SelKinds;
    }
    SelMode = 19;
    SelCursor = 9;
    SelKinds.reset();
}

void TDrawWnd16::RestoreSavedTool()
{
    SelMode = PrevSelMode;
    SelCursor = PrevSelCursor;
    SelKinds = PrevSelKinds;
}

bool TDrawWnd16::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    if (SelMode == 19 || WheelDelta == 0) return false;
    const int32_t d = 3 * YLine * (WheelDelta < 0 ? -1 : 1);
    if (SelMode != 18 && (Shift & ssCtrl)) {
        ScrollTo(XPos, YPos - d);
        return true;
    }
    if (!FPicture) return true;
    if (WheelDelta < 0) {
        const int32_t fullW = RoundToDrawRange(FPicture->XLimit / XScale);
        const int32_t fullH = RoundToDrawRange(FPicture->YLimit / YScale);
        if (fullW - XPage < 2 || fullH - YPage < 2) return true;
        ZoomAt(LastX, LastY, 1.2);
    } else {
        if (100 / Scale >= 200) return true;
        ZoomAt(LastX, LastY, 0.8);
    }
    return true;
}

// ---------------------------------------------------------------- painting

void TDrawWnd16::RedrawObject(TGraphObject16* obj)
{
    if (!obj || !FPicture || !obj->Layer) return;
    TUpdateRegion16 bounds;
    obj->AddBounds(bounds);
    const TDrawRect16 v = GetVisibleRect();
    if (!bounds.IsEmpty() &&
        (bounds.MaxX < v.Left || bounds.MinX > v.Right || bounds.MaxY < v.Top || bounds.MinY > v.Bottom))
        return;
    TCanvas& dc = *GetCanvas();
    const int saved = SaveDC(dc);
    try {
        PrepareDC(dc);
        obj->Paint(dc, &dc, Scale);
    } catch (...) {
        RestoreDC(dc, saved);
        throw;
    }
    RestoreDC(dc, saved);
}

void TDrawWnd16::InvalidateDeviceRect(const TRect& r, bool) { InvalidateRect(r); }

void TDrawWnd16::RepaintNow()
{
    if (DrawingSuspended || (FPicture && FPicture->Updating)) return;
    Invalidate();
    Update();
}

void TDrawWnd16::DrawGrid(TCanvas& dc, const TDrawRect16& r)
{
    if (!FShowGrid || FGrid <= 0 || FGrid / Scale <= 5) return;
    const int32_t ox = FPicture ? FPicture->OriginX : 0, oy = FPicture ? FPicture->OriginY : 0;
    const int32_t x0 = (r.Left - ox) / FGrid * FGrid + ox, y0 = (r.Top - oy) / FGrid * FGrid + oy;
    SetROP2(dc, R2_COPYPEN);
    for (int32_t y = y0; y <= r.Bottom; y += FGrid)
        for (int32_t x = x0; x <= r.Right; x += FGrid) SetPixelV(dc, x, y, clBlack);
}

void TDrawWnd16::DrawDragImages(TCanvas& dc)
{
    if (!FPicture || FPicture->Dragged.empty()) return;
    dc.Pen->SetColor(clBlack);
    dc.Pen->SetWidth(0);
    dc.Pen->SetStyle(psDot);
    dc.Brush->SetStyle(bsClear);
    SetBkMode(dc, TRANSPARENT);
    for (TGraphObject16* o : FPicture->Dragged) {
        if (o->DrawState != dsDragged16 || !o->Layer || !o->Layer->GetVisible()) continue;
        SetROP2(dc, R2_NOT);
        o->Draw(dc, &dc, -1);
    }
    SetROP2(dc, R2_COPYPEN);
}

void TDrawWnd16::Paint()
{
    TCanvas& dc = *GetCanvas();
    const int saved = SaveDC(dc);
    try {
        PrepareDC(dc);
        if (!(FPicture && (FPicture->Updating || DrawingSuspended))) {
            PaintRect = GetVisibleRect();
            const TRect clip = dc.GetClipRect();
            DrawClipRect16 = {clip.Left, clip.Top, clip.Right, clip.Bottom};
            const TDrawRect16 r{clip.Left, clip.Top, clip.Right, clip.Bottom};
            if (FPicture) {
                FPicture->Paint(dc, r, Scale);
                DrawGrid(dc, r);
                if (std::abs(Scale) < 3) FPicture->ConnectorsLayer->PaintLayer(dc, r, Scale);
                if (!AutoScrolling) DrawDragImages(dc);
                FPicture->SelectorsLayer->PaintLayer(dc, r, Scale);
                if (LeftDown && !Dragging && (FPicture->Selection.empty() || !FPicture->PointedObject) &&
                    !AutoScrolling && (FPicture->AreaSelection || SelMode == 16))
                    DrawRubberRect(dc, AnchorX, AnchorY, LastX, LastY);
            } else {
                DrawGrid(dc, r);
            }
        }
    } catch (...) {
        RestoreDC(dc, saved);
        DrawClipRect16 = {-DrawLimit, -DrawLimit, DrawLimit, DrawLimit};
        throw;
    }
    RestoreDC(dc, saved);
    DrawClipRect16 = {-DrawLimit, -DrawLimit, DrawLimit, DrawLimit};
}

void TDrawWnd16::Resize()
{
    TCustomControl::Resize();
    const TRect c = GetClientRect();
    // A window without room (minimised, or its pane pressed to nothing) keeps its view: an empty
    // client area maps nothing, and the scroll range it gives would pull the position away.
    if (c.Width() <= 0 || c.Height() <= 0) return;
    XPage = c.Width();
    YPage = c.Height();
    XLine = std::max(1, WndRound(GetWidth() / 10.0));
    YLine = std::max(1, WndRound(GetHeight() / 10.0));
    UpdateMapping();
    UpdateScrollRange();
    const int32_t L = std::max(GetWidth(), GetHeight());
    if (L > 0 && L * Scale > DrawLimit) SetScale(double(DrawLimit) / L);
}

void TDrawWnd16::WndProc(TMessage& Message)
{
    if (Message.Msg >= 4040 && Message.Msg <= 4090) {
        Message.Result = Command(Message.Msg) ? 1 : 0;
        return;
    }
    if (Message.Msg == WM_SETFOCUS) ActiveDrawWnd16 = this;
    if (Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL) {
        ScrollRequest(Message.Msg == WM_VSCROLL, ScrollCode(Message), ScrollThumbPos(Message));
        Message.Result = 0;
        return;
    }
    if (Message.Msg == WM_GETDLGCODE) {
        Message.Result = 135;
        return;
    }
    if (Message.Msg == WM_CONTEXTMENU) {
        ObjectContextMenu(Message);
        return;
    }
    TCustomControl::WndProc(Message);
}

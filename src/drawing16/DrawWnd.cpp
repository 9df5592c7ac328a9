#include "drawing16/DrawWnd.h"

#include <algorithm>

#include "drawing16/GraphCon.h"
#include "drawing16/GraphObject16.h"
#include "drawing16/VectPicture16.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/RtlMath.h"

TDrawWnd16::TDrawWnd16(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 100, 100);
    SetColor(clWhite);
}

TDrawWnd16::~TDrawWnd16()
{
    if (FPicture) FPicture->RemoveWindow(this);
}

void TDrawWnd16::SetPicture(TVectPicture16* picture)
{
    if (picture == FPicture) return;
    if (FPicture) FPicture->RemoveWindow(this);
    if (picture) picture->AddWindow(this);
    Invalidate();
}

void TDrawWnd16::SetScale(double value)
{
    if (value <= 0) return;
    Scale = value;
    UpdateMapping();
    Invalidate();
}

void TDrawWnd16::UpdateMapping()
{
    TCanvas& dc = *GetCanvas();
    const int saved = SaveDC(dc);
    PrepareDC(dc);
    RestoreDC(dc, saved);
}

void TDrawWnd16::PrepareDC(TCanvas& dc)
{
    const TRect client = GetClientRect();
    const int hw = std::max<int>(1, static_cast<int>(Round(client.Width() / 2.0)));
    const int hh = std::max<int>(1, static_cast<int>(Round(client.Height() / 2.0)));
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, static_cast<int>(Round(hw * Scale)), static_cast<int>(Round(hh * Scale)));
    SetViewportExtEx(dc, hw, hh);
    const TSize w = GetWindowExt(dc), v = GetViewportExt(dc);
    XScale = double(w.cx) / v.cx;
    YScale = double(w.cy) / v.cy;
    SetWindowOrgEx(dc, 0, 0);
    SetViewportOrgEx(dc, static_cast<int>(Round(DrawOffset / XScale - XPos)),
                     static_cast<int>(Round(DrawOffset / YScale - YPos)));
}

void TDrawWnd16::RedrawObject(TGraphObject16* obj)
{
    if (!obj || !FPicture) return;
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

void TDrawWnd16::InvalidateDeviceRect(const TRect& r, bool erase)
{
    InvalidateRect(r);
}

void TDrawWnd16::Paint()
{
    TCanvas& dc = *GetCanvas();
    if (!FPicture) return;
    const int saved = SaveDC(dc);
    try {
        PrepareDC(dc);
        const TRect clip = dc.GetClipRect();
        FPicture->Paint(dc, {clip.Left, clip.Top, clip.Right, clip.Bottom}, Scale);
    } catch (...) {
        RestoreDC(dc, saved);
        throw;
    }
    RestoreDC(dc, saved);
}

void TDrawWnd16::Resize()
{
    TCustomControl::Resize();
    UpdateMapping();
}

/*
 * Paints a vector picture inside a one-pixel border, either fitted to the client area or at a
 * fixed scale. Each setter stores its value and requests a repaint, and Paint asks PictureRect for
 * the place anew each time, so no layout is cached. The picture is rendered into a bitmap first,
 * which clips it to the border and lets the grayed mode recolour it pixel by pixel.
 */
#include "graph/PictureWnd.h"

#include <algorithm>
#include <cmath>

#include "graph/VectPicture.h"

TCustomPictureWnd::TCustomPictureWnd(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FColor = clWindow;
    FParentColor = false;
    FWidth = 105;
    FHeight = 105;
}

void TCustomPictureWnd::SetMargin(int Value)
{
    if (Value == FMargin) return;
    FMargin = Value;
    Invalidate();
}

void TCustomPictureWnd::SetBorderColor(TColor Value)
{
    if (Value == FBorderColor) return;
    FBorderColor = Value;
    Invalidate();
}

void TCustomPictureWnd::SetScale(double Value)
{
    if (Value == FScale) return;
    FScale = Value;
    Invalidate();
}

void TCustomPictureWnd::SetGrayed(bool Value)
{
    if (Value == FGrayed) return;
    FGrayed = Value;
    Invalidate();
}

TRect TCustomPictureWnd::PictureRect() const
{
    // An empty rectangle makes Paint stop after the background and border.
    if (!FPicture) return {};
    TRect area = GetClientRect();
    // One pixel goes to the border and a negative margin counts as 0: width 105 with margin 10
    // leaves 105 - 2 * 11 = 83.
    InflateRect(area, -1 - std::max(FMargin, 0), -1 - std::max(FMargin, 0));
    if (area.Width() < 2 || area.Height() < 2) return {};
    TRect r = area;
    if (FScale > 0) {
        const TSize e = FPicture->Extent();
        r.Right = r.Left + static_cast<int>(std::nearbyint(e.cx * FScale));
        r.Bottom = r.Top + static_cast<int>(std::nearbyint(e.cy * FScale));
    } else {
        FitPictureRect(FPicture, *Canvas(), r, 0);
    }
    // Centred in the area; a scaled picture larger than the area is cut by the border.
    OffsetRect(r, (area.Width() - r.Width()) / 2, (area.Height() - r.Height()) / 2);
    return r;
}

void TCustomPictureWnd::Paint()
{
    TCanvas& c = *Canvas();
    const TRect client = GetClientRect();
    c.Brush->SetStyle(bsSolid);
    c.Brush->SetColor(GetColor());
    c.FillRect(client);
    c.Brush->SetColor(FBorderColor);
    c.FrameRect(client);
    const TRect r = PictureRect();
    if (r.Width() <= 0 || r.Height() <= 0) return;
    // Drawn off-screen inside the border, so that a scaled picture larger than the window
    // stays inside it.
    TRect inner = client;
    InflateRect(inner, -1, -1);
    TBitmap bmp;
    bmp.SetSize(inner.Width(), inner.Height());
    TCanvas& bc = *bmp.GetCanvas();
    bc.Brush->SetStyle(bsSolid);
    // Grayed mode needs white here, because white is what the steps below treat as undrawn.
    bc.Brush->SetColor(FGrayed ? clWhite : GetColor());
    bc.FillRect(Rect(0, 0, inner.Width(), inner.Height()));
    TRect local = r;
    OffsetRect(local, -inner.Left, -inner.Top);
    FPicture->DrawInRect(bc, local, 0);
    if (!FGrayed) {
        c.Draw(inner.Left, inner.Top, bmp);
        return;
    }
    // Every drawn pixel takes the shadow colour.
    const TColor shadow = ColorToRGB(clBtnShadow);
    for (int y = 0; y < bmp.GetHeight(); ++y)
        for (int x = 0; x < bmp.GetWidth(); ++x)
            if (bmp.GetPixel(x, y) != clWhite) bmp.SetPixel(x, y, shadow);
    // White pixels are left out, so the control's own colour filled above shows through.
    c.DrawTransparent(inner.Left, inner.Top, bmp, clWhite);
}

void TPictureWnd::SetPicture(TVectPicture* Picture)
{
    // Repaints even when the same picture is set again, unlike the other setters.
    FPicture = Picture;
    Invalidate();
}

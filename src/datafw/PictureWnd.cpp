/*
 * Shows a vector picture centred inside a one-pixel frame. PictureWndFactor gives the drawing
 * units per pixel, PictureRect turns them into a client rectangle, and Paint draws there through
 * an off-screen bitmap. The setters store a changed property and invalidate, so the layout is
 * worked out anew at each paint.
 */
#include "datafw/PictureWnd.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "controls/BarMenus.h"
#include "datafw/JwHint.h"
#include "foundation/PictureDrawing.h"
#include "platform/gui/Graphics.h"

double PictureWndFactor(int32_t ExtentW, int32_t ExtentH, int Width, int Height, int32_t Scale, int32_t Margin)
{
    if (Scale != 0) return 100.0 / Scale;
    // The larger ratio makes both sides fit. An extent of 2000 x 500 in 100 x 100 pixels gives 20
    // and 5, so 20, and a margin of 10 makes it 22. At least one pixel is assumed to avoid
    // dividing by zero.
    const double s = std::max(static_cast<double>(ExtentW) / std::max(Width, 1), static_cast<double>(ExtentH) / std::max(Height, 1));
    return std::max(s, 0.1) * (1 + Margin / 100.0);
}

TCustomPictureWnd::TCustomPictureWnd(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FColor = clBtnFace;
    FParentColor = false;
    FWidth = 100;
    FHeight = 100;
}

TCustomPictureWnd::~TCustomPictureWnd()
{
    // The global must not keep pointing at a destroyed control.
    if (PopupMenuComponent == this) PopupMenuComponent = nullptr;
}

void TCustomPictureWnd::SetMargin(int32_t Value)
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

void TCustomPictureWnd::SetScale(int32_t Value)
{
    // INT32_MIN has no positive counterpart, so std::abs would overflow on it.
    Value = Value == INT32_MIN ? 0 : std::abs(Value);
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
    if (!FPicture || FPicture->IsUpdateLocked()) return {};
    const TSize e = FPicture->Extent();
    // Both sides must be missing: a flat picture, such as one horizontal line, still has a place.
    // Paint tests its rectangle the same way.
    if (e.cx <= 0 && e.cy <= 0) return {};
    // The client area less its last column and row.
    const int w = GetWidth() - 1, h = GetHeight() - 1;
    if (w < 1 || h < 1) return {};
    const double s = PictureWndFactor(e.cx, e.cy, w, h, FScale, FMargin);
    // The extent's centre on the control's centre.
    const double pw = e.cx / s, ph = e.cy / s;
    const double left = (w - pw) / 2, top = (h - ph) / 2;
    return Rect(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                static_cast<int>(std::lround(left + pw)), static_cast<int>(std::lround(top + ph)));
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
    if (r.Width() <= 0 && r.Height() <= 0) return;
    // Drawn off-screen inside the frame, so that a zoomed picture larger than the control is
    // cut at the frame.
    TRect inner = client;
    InflateRect(inner, -1, -1);
    if (inner.Width() <= 0 || inner.Height() <= 0) return;
    TBitmap bmp;
    bmp.SetSize(inner.Width(), inner.Height());
    TCanvas& bc = *bmp.GetCanvas();
    bc.Brush->SetStyle(bsSolid);
    // White marks undrawn pixels in the grey mode and becomes transparent at the end, so white
    // parts of the picture vanish too.
    bc.Brush->SetColor(FGrayed ? clWhite : GetColor());
    bc.FillRect(Rect(0, 0, inner.Width(), inner.Height()));
    TRect local = r;
    OffsetRect(local, -inner.Left, -inner.Top);
    FPicture->DrawInRect(bc, local, 0);
    if (!FGrayed) {
        c.Draw(inner.Left, inner.Top, bmp);
        return;
    }
    // Every drawn pixel takes the grey of a disabled picture.
    const TColor grey = TColor(0xC8C8C8);
    for (int y = 0; y < bmp.GetHeight(); ++y)
        for (int x = 0; x < bmp.GetWidth(); ++x)
            if (bmp.GetPixel(x, y) != clWhite) bmp.SetPixel(x, y, grey);
    c.DrawTransparent(inner.Left, inner.Top, bmp, clWhite);
}

void TPictureWnd::SetPicture(TCustomVectPicture* Picture)
{
    // The pointer is kept without ownership. Setting the same picture again still repaints, which
    // shows changes made inside it.
    FPicture = Picture;
    Invalidate();
}

void TPictureWnd::SetPictureSymbol(const std::string& Value)
{
    if (Value == FPictureSymbol) return;
    FPictureSymbol = Value;
    // Stays null when the search finds nothing, which clears the picture. The factor found is not
    // used.
    TCustomVectPicture* picture = nullptr;
    double factor = 1;
    FindTextDrawing("\u00a4" + Value + "\u00a4", picture, factor);
    SetPicture(picture);
}

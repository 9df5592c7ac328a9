#include "graph/PictureWnd.h"

#include "graph/VectPicture.h"

TPictureWnd::TPictureWnd(TComponent* AOwner) : TCustomControl(AOwner)
{
    FColor = clWindow;
    FParentColor = false;
}

void TPictureWnd::SetPicture(TVectPicture* Picture)
{
    FPicture = Picture;
    Invalidate();
}

void TPictureWnd::Paint()
{
    TCanvas& c = *Canvas();
    c.Brush->SetColor(BorderColor);
    c.FrameRect(GetClientRect());
    if (FPicture) {
        TRect r = GetClientRect();
        InflateRect(r, -1, -1);
        FPicture->DrawInRect(c, r, 0);
    }
}

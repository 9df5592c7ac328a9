#include "platform/gui/ComCtrls.h"

#include <algorithm>

TProgressBar::TProgressBar(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(GetLeft(), GetTop(), 150, 16);
}

void TProgressBar::SetRange(int AMin, int AMax)
{
    FMin = AMin;
    FMax = std::max(AMin, AMax);
    FPosition = std::clamp(FPosition, FMin, FMax);
    Invalidate();
}

void TProgressBar::SetPosition(int v)
{
    v = std::clamp(v, FMin, FMax);
    if (v == FPosition) return;
    FPosition = v;
    Invalidate();
}

void TProgressBar::Paint()
{
    TCanvas& c = *Canvas();
    const TRect r = GetClientRect();
    c.Brush->SetStyle(bsSolid);
    c.Brush->SetColor(clBtnFace);
    c.FillRect(r);
    const int span = FMax - FMin;
    const int filled = span > 0 ? static_cast<int>(static_cast<int64_t>(r.Width()) * (FPosition - FMin) / span) : 0;
    c.Brush->SetColor(clHighlight);
    c.FillRect({r.Left, r.Top, r.Left + filled, r.Bottom});
}

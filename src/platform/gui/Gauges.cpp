#include "platform/gui/Gauges.h"

#include <algorithm>
#include <string>

TGauge::TGauge(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(GetLeft(), GetTop(), 100, 20);
}

void TGauge::SetMinValue(int v)
{
    FMinValue = std::min(v, FMaxValue);
    FProgress = std::max(FProgress, FMinValue);
    Invalidate();
}

void TGauge::SetMaxValue(int v)
{
    FMaxValue = std::max(v, FMinValue);
    FProgress = std::min(FProgress, FMaxValue);
    Invalidate();
}

void TGauge::SetProgress(int v)
{
    v = std::clamp(v, FMinValue, FMaxValue);
    if (v == FProgress) return;
    FProgress = v;
    Invalidate();
}

int TGauge::GetPercentDone() const
{
    const int span = FMaxValue - FMinValue;
    return span > 0 ? static_cast<int>(static_cast<int64_t>(FProgress - FMinValue) * 100 / span) : 0;
}

void TGauge::Paint()
{
    TCanvas& c = *Canvas();
    const TRect r = GetClientRect();
    c.Brush->SetStyle(bsSolid);
    c.Brush->SetColor(BackColor);
    c.FillRect(r);
    c.Brush->SetColor(ForeColor);
    c.FillRect({r.Left, r.Top, r.Left + r.Width() * GetPercentDone() / 100, r.Bottom});
    const std::string text = std::to_string(GetPercentDone()) + "%";
    c.Brush->SetStyle(bsClear);
    c.Font->SetColor(clBlack);
    c.TextOut(r.Left + (r.Width() - c.TextWidth(text)) / 2, r.Top + (r.Height() - c.TextHeight(text)) / 2, text);
}

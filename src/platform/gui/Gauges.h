#pragma once
// The gauge: a bar with its percentage written on it, with the least the program's progress
// displays need.
#include "platform/gui/Controls.h"

class TGauge : public TGraphicControl {
public:
    explicit TGauge(TComponent* AOwner);

    int GetMinValue() const { return FMinValue; }
    int GetMaxValue() const { return FMaxValue; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    int GetProgress() const { return FProgress; }
    // Kept within MinValue..MaxValue.
    void SetProgress(int v);
    int GetPercentDone() const;
    TColor ForeColor = clNavy;
    TColor BackColor = clWhite;

protected:
    void Paint() override;

private:
    int FMinValue = 0;
    int FMaxValue = 100;
    int FProgress = 0;
};

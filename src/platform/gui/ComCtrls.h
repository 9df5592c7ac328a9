#pragma once
// The progress bar, with the least the program's progress displays need.
#include "platform/gui/Controls.h"

class TProgressBar : public TCustomControl {
public:
    explicit TProgressBar(TComponent* AOwner);

    int GetMin() const { return FMin; }
    int GetMax() const { return FMax; }
    void SetMin(int v) { SetRange(v, FMax); }
    void SetMax(int v) { SetRange(FMin, v); }
    void SetRange(int AMin, int AMax);
    int GetPosition() const { return FPosition; }
    // Kept within Min..Max.
    void SetPosition(int v);

protected:
    void Paint() override;

private:
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
};

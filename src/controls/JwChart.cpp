#include "controls/JwChart.h"

void TJwChart::Paint()
{
    TChart::Paint();
    if (OnPaint) OnPaint(this, *GetCanvas(), GetClientRect());
}

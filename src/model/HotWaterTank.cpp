#include "model/HotWaterTank.h"

#include "drawing16/Basgrobj.h"
#include "model/Przew.h"

namespace {

// Offsets of connectors 1 to 4 from the tank's left edge, and the pipe kind each takes.
constexpr int32_t TankConnectorOffsets[4] = {5, 15, 25, 35};
constexpr int16_t TankConnectorKinds[4] = {okSupplyPipe, okReturnPipe, okSupplyPipe, okReturnPipe};

} // namespace

THotWaterTank::THotWaterTank() { ObjectKind = Kind; }

THotWaterTank::THotWaterTank(int32_t AX, int32_t AY)
{
    SetGeometry(AX, AY, 70, -100);
    ObjectKind = Kind;
    SymbolWidth = 70;
}

void THotWaterTank::Load(TObjectStream16& s)
{
    TReciver4Connectors::Load(s);
    ObjectKind = Kind;
}

void THotWaterTank::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new THotWaterTank(X, Y);
    TReciver4Connectors::CopyTo(layers, refLayer, copy);
}

uint8_t THotWaterTank::GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind)
{
    uint8_t answer = 255;
    if (ObjectSubtype != 0) return answer;
    int32_t best = 32000;
    const int32_t px = AX, py = AY;
    for (int i = 0; i < 4; ++i) {
        if (TankConnectorKinds[i] != kind) continue;
        const int32_t x = Mirrored ? X + TankConnectorOffsets[i] : X + DX - TankConnectorOffsets[i];
        const int32_t d = PointDistance16(px, py, x, Y);
        if (d >= best) continue;
        best = d;
        AX = x;
        AY = Y;
        answer = static_cast<uint8_t>(i + 1);
    }
    return answer;
}

bool THotWaterTank::GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind)
{
    return GetAnchorPosition(AX, AY, kind) != 255;
}

void THotWaterTank::SelectDiameter()
{
    if (Parent) DiameterIndex = Parent->DiameterIndex;
}

TWHotWaterTank::TWHotWaterTank()
{
    IsResult = true;
    Hidden = 1;
}

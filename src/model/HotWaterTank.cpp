#include "model/HotWaterTank.h"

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

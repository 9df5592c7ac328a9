#include "model/FlatStation.h"

#include <cmath>

#include "catalogs/EquipmentItems.h"
#include "drawing16/GraphCon.h"
#include "foundation/StreamValues16.h"

TFlatStation::TFlatStation() { ObjectKind = Kind; }

TFlatStation::TFlatStation(int32_t AX, int32_t AY)
{
    SetGeometry(AX, AY, 70, -100);
    ObjectKind = Kind;
    SymbolWidth = 70;
}

void TFlatStation::Load(TObjectStream16& s)
{
    QvlsCyr = Tmix = EmptyReal;
    TReciver4Connectors::Load(s);
    QvlsCyr = ReadValue16<double>(s);
    Tmix = ReadValue16<double>(s);
    D_QHW_lmin = ReadValue16<double>(s);
    D_SymbolPumpHv = s.ReadStr();
    D_SymbolPumpHWcir = s.ReadStr();
    ObjectKind = Kind;
}

void TFlatStation::Store(TObjectStream16& s)
{
    TReciver4Connectors::Store(s);
    WriteValue16<double>(s, QvlsCyr);
    WriteValue16<double>(s, Tmix);
    WriteValue16<double>(s, D_QHW_lmin);
    s.WriteStr(D_SymbolPumpHv);
    s.WriteStr(D_SymbolPumpHWcir);
}

void TFlatStation::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TFlatStation(X, Y);
    TReciver4Connectors::CopyTo(layers, refLayer, copy);
    auto* station = dynamic_cast<TFlatStation*>(copy);
    if (!station) return;
    station->D_QHW_lmin = D_QHW_lmin;
    station->D_SymbolPumpHv = D_SymbolPumpHv;
    station->D_SymbolPumpHWcir = D_SymbolPumpHWcir;
    station->QvlsCyr = QvlsCyr;
    station->Tmix = Tmix;
}

bool TFlatStation::LeftSupplied() const
{
    const TCatFlatStationItem* item = FlatStationItem();
    return item && item->LeftSupplied();
}

uint8_t TFlatStation::GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind)
{
    if (kind == 10) return 0;
    if (kind != 58 && kind != 59) return 255;
    // Offsets of connectors 1 to 4 from the left end of a mirrored station.
    const bool left = LeftSupplied();
    const int32_t offsets[4] = {left ? 35 : 25, left ? 25 : 35, left ? 15 : 5, left ? 5 : 15};
    const int count = HasSecondConnectorPair() ? 4 : 2;
    uint8_t answer = 255;
    double best = 32000;
    int32_t bx = AX;
    for (int k = 0; k < count; ++k) {
        // Odd connectors take supply pipes, even ones return pipes.
        if ((k % 2 == 0) != (kind == 58)) continue;
        const int32_t x = Mirrored ? AddCoord16(X, offsets[k]) : AddCoord16(X, DX - offsets[k]);
        const double d = std::hypot(double(x) - AX, double(Y) - AY);
        if (d >= best) continue;
        best = d;
        bx = x;
        answer = static_cast<uint8_t>(k + 1);
    }
    if (answer != 255) {
        AX = bx;
        AY = Y;
    }
    return answer;
}

#include "model/FlatStation.h"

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

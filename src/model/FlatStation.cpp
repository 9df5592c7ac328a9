/*
 * Implements the drawing object of a flat station: its stored values, its answers about the
 * catalog item, its connector positions and its published properties. Most feature questions go to
 * FlatStationItem and have a fixed answer when no item is found. The subtype decides whether the
 * second connector pair exists, which SetStyle and GetAnchorPosition both respect. Connector
 * positions come from ConnectorOffset alone, so that joining a pipe depends on the supply side and
 * on mirroring.
 */
#include "model/FlatStation.h"

#include <cmath>

#include "catalogs/EquipmentItems.h"
#include "drawing16/GraphCon.h"
#include "catalog16/DaneKat.h"
#include "catalog16/Dzt0.h"
#include "catalogs/DMCatFlatStations.h"
#include "model/EquipmentData.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "foundation/StreamValues16.h"
#include "model/Zcgrz.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

namespace {
// "Подобрать": the pump is chosen by the calculation.
constexpr int FlatPickPumpText = 3057;
// "Не указан символ квартирной станции."
constexpr int FlatStationNoSymbolMsg = 1152;
} // namespace

TFlatStation::TFlatStation() { ObjectKind = Kind; }

TFlatStation::TFlatStation(int32_t AX, int32_t AY)
{
    SetGeometry(AX, AY, 70, -100);
    ObjectKind = Kind;
    SymbolWidth = 70;
}

// Reads the fields in exactly the order Store writes them: the receiver's part, three numbers,
// then two strings. A change to one has to be made in the other.
void TFlatStation::Load(TObjectStream16& s)
{
    // Start as empty, so no earlier values remain while the base part is being read.
    QvlsCyr = Tmix = EmptyReal;
    TReciver4Connectors::Load(s);
    QvlsCyr = ReadValue16<double>(s);
    Tmix = ReadValue16<double>(s);
    D_QHW_lmin = ReadValue16<double>(s);
    D_SymbolPumpHv = s.ReadStr();
    D_SymbolPumpHWcir = s.ReadStr();
    // Set again at the end, so the kind holds whatever the base record contained.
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

// Makes a new station only if the caller passes none. The calculated values and the pointers to
// equipment built for a run are not copied here, so each station keeps its own equipment.
void TFlatStation::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TFlatStation(X, Y);
    TReciver4Connectors::CopyTo(layers, refLayer, copy);
    auto* station = dynamic_cast<TFlatStation*>(copy);
    // A copy of another class has received the base part only and is left at that.
    if (!station) return;
    station->D_QHW_lmin = D_QHW_lmin;
    station->D_SymbolPumpHv = D_SymbolPumpHv;
    station->D_SymbolPumpHWcir = D_SymbolPumpHWcir;
    station->QvlsCyr = QvlsCyr;
    station->Tmix = Tmix;
}

void TFlatStation::GetDescription(std::string& text)
{
    text = FlatStationTables().TypeName(ObjectSubtype) + PositionText();
}

// The catalog item decides if there is one; otherwise the setting in the equipment data does.
bool TFlatStation::LeftSupplied() const
{
    const TCatFlatStationItem* item = FlatStationItem();
    return item ? item->LeftSupplied() : EquipmentData().FlatStations.IsLeftSupplySystem();
}

// Changing from subtype 0 to 1 drops the second pair's nodes, while 0 to 4 keeps them, as both
// have that pair.
void TFlatStation::SetStyle(uint8_t value)
{
    if (value == ObjectSubtype) return;
    // The base call comes first because HasSecondConnectorPair has to judge the new subtype, not
    // the old one.
    TReciver4Connectors::SetStyle(value);
    if (!HasSecondConnectorPair())
        for (v16::TConnector** slot : {&SecondSupplyNode, &SecondReturnNode}) {
            v16::TConnector* node = *slot;
            // The slot is emptied before the node is released, so the station never points at a
            // node that may be gone.
            if (!node) continue;
            *slot = nullptr;
            FreeNodeOf(node, this);
        }
    Redraw();
}

const void* TFlatStation::GetCatalogItem()
{
    // Only a found item is remembered; while there is none, each call looks it up again.
    if (!CatalogItem) CatalogItem = FlatStationItem();
    return CatalogItem;
}

uint8_t TFlatStation::CatalogItemSubtype(const void* item)
{
    // Without an item the present subtype is kept, so an unknown symbol does not change the style.
    return item ? static_cast<const TCatFlatStationItem*>(item)->Type() : ObjectSubtype;
}

bool TFlatStation::HasMixModule() const
{
    const TCatFlatStationItem* item = FlatStationItem();
    return item && item->HasMixModule();
}

bool TFlatStation::HasPumpModule() const
{
    const TCatFlatStationItem* item = FlatStationItem();
    return item && item->HasHeatingPump();
}

bool TFlatStation::AcceptsHeatingPump(const std::string& symbol) const
{
    const TCatFlatStationItem* item = FlatStationItem();
    // With no item there is no list to check against, so any symbol is accepted.
    return !item || item->IsValidHeatingPumpSymbol(symbol);
}

bool TFlatStation::AcceptsHwCirPump(const std::string& symbol) const
{
    const TCatFlatStationItem* item = FlatStationItem();
    return !item || item->IsValidHwCirPumpSymbol(symbol);
}

bool TFlatStation::FillPumpHvList(TControl* control, const std::string& text, const TSetTextEvent& onSetText) const
{
    const TCatFlatStationItem* item = FlatStationItem();
    // The list comes from the item, so without one an error is shown and false tells the caller
    // that nothing was opened.
    if (!item) {
        ShowError(LoadStr(FlatStationNoSymbolMsg));
        return false;
    }
    item->ShowHeatingPumpList(control, text, onSetText);
    return true;
}

bool TFlatStation::FillPumpHWcirList(TControl* control, const std::string& text, const TSetTextEvent& onSetText) const
{
    const TCatFlatStationItem* item = FlatStationItem();
    if (!item) {
        ShowError(LoadStr(FlatStationNoSymbolMsg));
        return false;
    }
    item->ShowHwCirPumpList(control, text, onSetText);
    return true;
}

void TFlatStation::GetLabelText(std::string& text)
{
    const double q = QHW_lmin();
    // An empty draw-off leaves the place after the equals sign blank, while the caption and units
    // remain.
    const std::string value = q == EmptyReal ? std::string() : Trim(RealToText(0, TDM_DatFlatStation::QHWDecimals, q));
    text = Symbol + " " + StripTextMarkup(TDM_DatFlatStation::QHWCaption) + "=" + value +
           StripTextMarkup(TDM_DatFlatStation::QHWUnits);
}

bool TFlatStation::HasBallValve() const
{
    const TCatFlatStationItem* item = FlatStationItem();
    return item && item->HasBallValves();
}

bool TFlatStation::HasZoneValve() const
{
    const TCatFlatStationItem* item = FlatStationItem();
    // Either of the two zone valves is enough.
    return item && (item->HasZoneHvValve() || item->HasZoneHvValveAdd());
}

bool TFlatStation::HasPresetZoneValve() const
{
    const TCatFlatStationItem* item = FlatStationItem();
    return item && (item->ZoneHvValveIsDpStabiliser() || item->ZoneHvValveAddIsDpStabiliser());
}

std::string TFlatStation::SymbolPumpHv() const
{
    // An empty stored symbol means the calculation chooses the pump, so readers get the text for
    // that choice instead. D_SymbolPumpHv itself stays empty.
    return D_SymbolPumpHv.empty() ? LoadStr(FlatPickPumpText) : D_SymbolPumpHv;
}

std::string TFlatStation::SymbolPumpHWcir() const
{
    return D_SymbolPumpHWcir.empty() ? LoadStr(FlatPickPumpText) : D_SymbolPumpHWcir;
}

int32_t TFlatStation::ConnectorOffset(int connector) const
{
    // From the left end of a mirrored station, connectors 1 to 4.
    const bool left = LeftSupplied();
    const int32_t offsets[4] = {left ? 35 : 25, left ? 25 : 35, left ? 15 : 5, left ? 5 : 15};
    // The mask keeps the index within the four offsets. With DX 70, supplied from the left and not
    // mirrored, connectors 1 to 4 stand at 35, 45, 55 and 65; mirrored, at 35, 25, 15 and 5.
    const int32_t a = offsets[(connector - 1) & 3];
    return Mirrored ? a : DX - a;
}

// Finds the nearest connector of the pipe's side and moves the point onto it. With X 100, DX 70,
// left supply and no mirroring, supply connectors stand at 135 and 155; a point at 150 on the edge
// is 15 and 5 away, so it gets connector 3 and moves to 155.
uint8_t TFlatStation::GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind)
{
    if (kind == okLabel16) return 0;
    if (kind != okSupplyPipe && kind != okReturnPipe) return 255;
    const int count = HasSecondConnectorPair() ? 4 : 2;
    uint8_t answer = 255;
    // Also the reach of the search: connectors 32000 or more away are not taken.
    double best = 32000;
    int32_t bx = AX;
    for (int k = 0; k < count; ++k) {
        // Odd connectors take supply pipes, even ones return pipes.
        if ((k % 2 == 0) != (kind == okSupplyPipe)) continue;
        const int32_t x = AddCoord16(X, ConnectorOffset(k + 1));
        const double d = std::hypot(double(x) - AX, double(Y) - AY);
        // On equal distances the lower connector number wins.
        if (d >= best) continue;
        best = d;
        bx = x;
        answer = static_cast<uint8_t>(k + 1);
    }
    // The caller's point is left unchanged if no connector was found.
    if (answer != 255) {
        AX = bx;
        AY = Y;
    }
    return answer;
}

void RegisterFlatStationProperties()
{
    using S = TFlatStation;
    // Properties with an empty setter can be shown but not changed: a write to them is silently
    // ignored. The entered pump symbols and draw-off are published under their D_ names, next to
    // the names that give the value in effect, so an editor can tell an empty entry from its
    // replacement.
    RegisterPublishedProperties<S>({
        MakeProp<S>("Symbol", [](const S& s) { return s.Symbol; }, [](S&, const std::string&) {}),
        MakeProp<S>("D_QHW_lmin", [](const S& s) { return s.D_QHW_lmin; }, [](S& s, double v) { s.D_QHW_lmin = v; }),
        MakeProp<S>("D_SymbolPumpHv", [](const S& s) { return s.D_SymbolPumpHv; },
                    [](S& s, const std::string& v) { s.D_SymbolPumpHv = v; }),
        MakeProp<S>("D_SymbolPumpHWcir", [](const S& s) { return s.D_SymbolPumpHWcir; },
                    [](S& s, const std::string& v) { s.D_SymbolPumpHWcir = v; }),
        MakeProp<S>("QHW", [](const S& s) { return s.QHW; }, [](S&, double) {}),
        MakeProp<S>("VlhHv", [](const S& s) { return s.VlhHv; }, [](S&, double) {}),
        MakeProp<S>("TR", [](const S& s) { return s.TR; }, [](S&, double) {}),
        MakeProp<S>("QvlsCyr", [](const S& s) { return s.QvlsCyr; }, [](S& s, double v) { s.QvlsCyr = v; }),
        MakeProp<S>("Tmix", [](const S& s) { return s.Tmix; }, [](S& s, double v) { s.Tmix = v; }),
        MakeProp<S>("TCW", [](const S& s) { return s.TCW(); }, [](S&, double) {}),
        MakeProp<S>("THW", [](const S& s) { return s.THW(); }, [](S&, double) {}),
        MakeProp<S>("TS", [](const S& s) { return s.TS(); }, [](S&, double) {}),
        MakeProp<S>("QHW_lmin", [](const S& s) { return s.QHW_lmin(); }, [](S&, double) {}),
        MakeProp<S>("SymbolPumpHv", [](const S& s) { return s.SymbolPumpHv(); }, [](S&, const std::string&) {}),
        MakeProp<S>("SymbolPumpHWcir", [](const S& s) { return s.SymbolPumpHWcir(); }, [](S&, const std::string&) {}),
    });
}

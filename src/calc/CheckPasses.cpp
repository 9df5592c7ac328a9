// Passes of the run's check stages over the equipment and the main trees: low-loss headers and
// heat buffers must hang on the heat source, and every section learns how many flat stations lie
// behind it.
#include "calc/CalcRun.h"
#include "calc/Errors16.h"
#include "model/Dzialka.h"
#include "model/FlatStation.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"

namespace {

constexpr uint16_t CheckPassesMsgHeaderOffSource = 60093;
constexpr uint16_t CheckPassesMsgBufferOffSource = 60102;

// Children first; a flat station counts one, a pipe adds its children's counts to its own. The
// walk goes down pipes only (a receiver ends it); the connection check bounds the depth.
int32_t CheckPassesCountFlatStations(TDzialka& section)
{
    if (section.ObjectKind == TFlatStation::Kind) return 1;
    if (section.ObjectKind != okSupplyPipe && section.ObjectKind != okReturnPipe) return section.FlatStationCount();
    for (TDzialka* child : section.Children)
        if (child) section.FFlatStationCount += CheckPassesCountFlatStations(*child);
    return section.FFlatStationCount;
}

}  // namespace

bool TCalcObject::EquipmentDataStep()
{
    TErrors& errors = Errors16();
    bool added = false;
    const auto check = [&](const std::vector<TGraphObject16*>& items, uint8_t place, uint16_t message) {
        for (TGraphObject16* obj : items) {
            auto* equipment = dynamic_cast<TSymbolZmieszObject*>(obj);
            if (!equipment || equipment->IsDirectlyOnSource()) continue;
            errors.AddErrorName(place, equipment->ObjectNumber, 0, 0, message, equipment->Symbol);
            added = true;
        }
    };
    check(LowLossHeaders, 87, CheckPassesMsgHeaderOffSource);
    check(HeatBuffers, 88, CheckPassesMsgBufferOffSource);
    return !added;
}

bool TCalcObject::CheckTrees()
{
    for (TDzialka* root : {MainSupply, MainReturn})
        if (root) CheckPassesCountFlatStations(*root);
    return true;
}

// The checks of the run's results: a pump where the source gives no pressure, the available
// pressure against what the installation needs, pumps drawn where they do not work, and the
// equipment's own checks of what the calculation chose for it.
#include <cmath>

#include "calc/CalcLayerWalk.h"
#include "calc/CalcRun.h"
#include "foundation/Errors16.h"
#include "foundation/EmptyValues.h"
#include "model/ArmAkces.h"
#include "model/DOgol.h"
#include "model/FlatStation.h"
#include "model/Dane.h"
#include "model/Dzialka.h"
#include "model/HvVectPicture.h"
#include "model/PrzewPasses.h"
#include "model/Zmiesz.h"
#include "foundation/CachedCast.h"

namespace {

constexpr uint16_t ResultMsgNoPump = 57035;
constexpr uint16_t ResultMsgAvailablePressure = 59042;
// The general data's field of the available pressure.
constexpr uint8_t ResultFieldAvailablePressure = 20;
constexpr uint8_t ResultPlaceGeneralData = 10;
// The available pressure may fall this much short of the need before it is reported.
constexpr double ResultPressureTolerance = 0.95;

}  // namespace

bool CalcResultsOk = true;

bool TCalcObject::ResultChecks()
{
    CalcResultsOk = true;
    const TDOgol& general = *Document.General;
    TErrors& errors = Errors16();
    const bool given = general.AvailablePressure != EmptyReal;
    if (UseSourcePressure && !PumpSection && !given) errors.AddError(0, 0, 0, 0, ResultMsgNoPump);
    const double needed = general.GetSourcePressure();
    if (given && ResultPressureTolerance * needed > general.AvailablePressure)
        errors.AddFieldError(ResultPlaceGeneralData, 0, ResultFieldAvailablePressure, ResultMsgAvailablePressure, {},
                             general.AvailablePressure, std::nearbyint(needed));
    // Each section's own result check: a pipe's fittings take their room, Kv at their setting
    // and loss; a receiver checks its valves' authority; one-pipe bypasses their flow shares.
    ValveCheckPass(MainSupply, MainReturn);
    SetProgress(83);
    // A pump counts on the main runs' pump section or inside equipment only.
    MainPumpPipe = PumpSection;
    ForEachOnLayer(hvlayer::Equipment, [](TGraphObject16& obj) {
        if (auto* accessory = CachedCast<TAkcesObject>(&obj)) accessory->CheckPumpPlacement();
    });
    MainPumpPipe = nullptr;
    ForEachOnLayer(hvlayer::MixingSystems, [](TGraphObject16& obj) {
        auto* equipment = CachedCast<TSymbolZmieszObject>(&obj);
        if (equipment && !equipment->Symbol.empty()) equipment->CheckResults();
    });
    ForEachOnLayer(hvlayer::OtherReceivers, [](TGraphObject16& obj) {
        if (auto* station = CachedCast<TFlatStation>(&obj)) station->CheckPump();
    });
    return CalcResultsOk;
}

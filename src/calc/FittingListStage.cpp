// The list of shaped fittings at the end of a run: the fittings always made of steel take the
// project's steel series, kept in the last pipe type, and every section adds its share.
#include "calc/CalcRun.h"
#include "calc/CalcWalks.h"
#include "calc/PressureWalks.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "foundation/MsgBox.h"

namespace {

constexpr int FlMsgStage = 57014;
// The catalog holds neither steel series the fittings are made of.
constexpr uint32_t FlMsgNoSteelPipes = 50685;
constexpr int FlSteelSlot = 36;

} // namespace

void TCalcObject::PrepareFittingList()
{
    SetProgress(95);
    StageText(FlMsgStage);
    TDKRur* steel = nullptr;
    if (DaneKat) {
        steel = DaneKat->FindPipe("FE");
        if (!steel) steel = DaneKat->FindPipe("PN74209");
    }
    if (!steel) ShowErrorById(FlMsgNoSteelPipes);
    if (DaneKat) DaneKat->SetSlotSeries(FlSteelSlot, steel);

    // One-pipe installations hang in the supply tree as receivers and take their step there.
    ForEachSectionOfTree(MainSupply, false, [](TDzialka& s) { s.BeforeCalculation(); });
    ForEachSectionOfTree(MainReturn, false, [](TDzialka& s) {
        if (PressureIsPipe(s)) s.BeforeCalculation();
    });
}

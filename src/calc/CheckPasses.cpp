// Passes of the run's check stages over the equipment and the main trees: pipes take the data
// left open from their neighbours, low-loss headers and heat buffers must hang on the heat source,
// and every section learns how many flat stations lie behind it.
#include "calc/CalcRun.h"
#include "calc/Errors16.h"
#include "model/Dzialka.h"
#include "model/FlatStation.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"

namespace {

constexpr int CheckPassesMsgOutputShares = 57005;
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

// Pipes of type "Q" pass nothing on.
constexpr char CheckPassesClosedType = 'Q';

// The pipe that may hand its data to a neighbour of the same kind in an unbranched run: a pipe
// that starts at no equipment and whose type is not closed.
TPrzewod* CheckPassesSource(TDzialka* section, uint8_t kind)
{
    auto* pipe = dynamic_cast<TPrzewod*>(section);
    if (!pipe || pipe->ObjectKind != kind || pipe->TypeLetter == CheckPassesClosedType) return nullptr;
    return pipe;
}

// The parent's data into a pipe that is its parent's only child.
void CheckPassesFromParent(TPrzewod& pipe)
{
    if (pipe.IsEquipmentConnection() || !pipe.Parent || pipe.Parent->ChildCount() != 1) return;
    if (TPrzewod* parent = CheckPassesSource(pipe.Parent, pipe.ObjectKind)) pipe.CopyMissingFrom(*parent);
}

// Parents first: each pipe from its parent; after its children, from its only child.
void CheckPassesAlongRuns(TDzialka& section)
{
    auto* pipe = dynamic_cast<TPrzewod*>(&section);
    if (!pipe) return;
    CheckPassesFromParent(*pipe);
    for (TDzialka* child : section.Children)
        if (child) CheckPassesAlongRuns(*child);
    if (section.ChildCount() != 1) return;
    TDzialka* child = section.GetChild(0);
    if (TPrzewod* from = CheckPassesSource(child, pipe->ObjectKind); from && !from->IsEquipmentConnection())
        pipe->CopyMissingFrom(*from);
}

// Parents first: a pipe with a partner takes what is still open from it, any other from its parent.
void CheckPassesFromPartners(TDzialka& section)
{
    auto* pipe = dynamic_cast<TPrzewod*>(&section);
    if (!pipe) return;
    if (auto* partner = dynamic_cast<TPrzewod*>(pipe->Partner))
        pipe->CopyMissingFromReturn(*partner);
    else
        CheckPassesFromParent(*pipe);
    for (TDzialka* child : section.Children)
        if (child) CheckPassesFromPartners(*child);
}

}  // namespace

void CompletePipeData(TDzialka* supplyRoot, TDzialka* returnRoot)
{
    for (TDzialka* root : {supplyRoot, returnRoot})
        if (root) CheckPassesAlongRuns(*root);
    for (TDzialka* root : {supplyRoot, returnRoot})
        if (root) CheckPassesFromPartners(*root);
}

bool TCalcObject::OnePipeConnections()
{
    CompletePipeData(MainSupply, MainReturn);
    return !Errors16().HasErrors;
}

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

bool TCalcObject::RoomOutputShares()
{
    SetProgress(30);
    StageText(CheckPassesMsgOutputShares);
    ForEachRoom([](TPom& room) { room.CheckShares(); });
    return !Errors16().HasErrors;
}

// Passes of the run's check stages over the equipment and the main trees: pipes take the data
// left open from their neighbours, low-loss headers and heat buffers must hang on the heat source,
// and every section learns how many flat stations lie behind it.
#include <algorithm>
#include <vector>

#include "calc/CalcRun.h"
#include "foundation/Errors16.h"
#include "model/Dzialka.h"
#include "drawing16/Layer16.h"
#include "model/Dane.h"
#include "model/FlatStation.h"
#include "model/Pipe1.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"
#include "foundation/CachedCast.h"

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
    auto* pipe = CachedCast<TPrzewod>(section);
    if (!pipe || pipe->ObjectKind != kind || pipe->TypeLetter == CheckPassesClosedType) return nullptr;
    return pipe;
}

// The parent's data into a pipe that is its parent's only child.
void CheckPassesFromParent(TPrzewod& pipe)
{
    if (pipe.IsEquipmentConnection() || !pipe.Parent || pipe.Parent->ChildCount() != 1) return;
    if (TPrzewod* parent = CheckPassesSource(pipe.Parent, pipe.ObjectKind)) pipe.CopyMissingFrom(*parent);
}

// Parents first: each pipe from its parent; after its children, from its only child. The pipes
// are listed in the order met (the walk goes down pipes only).
void CheckPassesAlongRuns(TDzialka& section, std::vector<TPrzewod*>& met)
{
    auto* pipe = CachedCast<TPrzewod>(&section);
    if (!pipe) return;
    met.push_back(pipe);
    CheckPassesFromParent(*pipe);
    for (TDzialka* child : section.Children)
        if (child) CheckPassesAlongRuns(*child, met);
    if (section.ChildCount() != 1) return;
    TDzialka* child = section.GetChild(0);
    if (TPrzewod* from = CheckPassesSource(child, pipe->ObjectKind); from && !from->IsEquipmentConnection())
        pipe->CopyMissingFrom(*from);
}

// A pipe with a partner takes what is still open from it, any other from its parent. The pipes
// come parents first, as the walk along the runs met them.
void CheckPassesFromPartners(const std::vector<TPrzewod*>& pipes)
{
    for (TPrzewod* pipe : pipes) {
        if (auto* partner = CachedCast<TPrzewod>(pipe->Partner))
            pipe->CopyMissingFromReturn(*partner);
        else
            CheckPassesFromParent(*pipe);
    }
}

// The pipe of the section, nil for any other kind of section.
TPrzewod* CheckPassesPipe(TDzialka* section) { return CachedCast<TPrzewod>(section); }

// Along the loop's pipes in flow order, each from the one before (from the section given first,
// when there is one), then backwards, each from the one after (from the section given last).
void CheckPassesAlongLoop(TOnePipeOdb& loop, TDzialka* first, TDzialka* last)
{
    TPrzewod* previous = CheckPassesPipe(first);
    for (TPrzewod* pipe : loop.Elements) {
        if (!pipe) continue;
        if (previous) pipe->CopyMissingFrom(*previous);
        previous = pipe;
    }
    TPrzewod* following = CheckPassesPipe(last);
    for (auto it = loop.Elements.rbegin(); it != loop.Elements.rend(); ++it) {
        if (!*it) continue;
        if (following) (*it)->CopyMissingFrom(*following);
        following = *it;
    }
}

// Every one-pipe installation of the document.
template <class Routine>
void CheckPassesForEachLoop(TDane& document, Routine&& routine)
{
    for (int p = 0; p < document.PictureCount(); ++p) {
        TLayer16* layer = document.Picture(p)->TypedLayer(hvlayer::OnePipeInstallations);
        if (!layer) continue;
        for (int32_t i = 0; i < layer->Count(); ++i)
            if (auto* loop = CachedCast<TOnePipeOdb>(layer->At(i))) routine(*loop);
    }
}

}  // namespace

void CompletePipeData(TDzialka* supplyRoot, TDzialka* returnRoot)
{
    // Taking data moves no section: the partners' pass goes down the lists of the first walk
    // instead of the trees, in the same order, without reading the receivers and the children's
    // lists again.
    std::vector<TPrzewod*> met[2];
    for (int side = 0; side < 2; ++side)
        if (TDzialka* root = side == 0 ? supplyRoot : returnRoot) CheckPassesAlongRuns(*root, met[side]);
    for (const std::vector<TPrzewod*>& pipes : met) CheckPassesFromPartners(pipes);
}

bool TCalcObject::OnePipeConnections()
{
    // The loops first, and the branches of their connection elements to the receivers.
    std::vector<const TByPass1PipeV*> handled;
    CheckPassesForEachLoop(Document, [&handled](TOnePipeOdb& loop) {
        CheckPassesAlongLoop(loop, nullptr, nullptr);
        for (TByPass1PipeV* element : loop.Bypasses) {
            if (!element || std::find(handled.begin(), handled.end(), element) != handled.end()) continue;
            handled.push_back(element);
            for (int pair = 0; pair < 2; ++pair) {
                TDzialka* supply = element->ConnectionPipes[pair * 2];
                TDzialka* back = element->ConnectionPipes[pair * 2 + 1];
                if (!supply && !back) continue;
                CompletePipeData(supply, back);
                TPrzewod* branch = CheckPassesPipe(supply);
                if (!branch || branch->TypeLetter != ' ') continue;
                branch->TypeLetter = element->TypeLetter;
                CompletePipeData(supply, back);
            }
        }
    });
    CompletePipeData(MainSupply, MainReturn);
    // The pieces in front of flat stations start at a device and take nothing on the way down:
    // each is the pipe it continues.
    for (const std::vector<TDzialka*>* pieces : {&SupplyPieces, &ReturnPieces})
        for (TDzialka* piece : *pieces)
            if (TPrzewod* pipe = CheckPassesPipe(piece); pipe && CheckPassesPipe(pipe->Parent))
                pipe->CopyMissingFrom(*CheckPassesPipe(pipe->Parent));
    if (Errors16().HasErrors) return false;
    // Then the loops take what their feeding and returning sections hold.
    CheckPassesForEachLoop(Document, [](TOnePipeOdb& loop) {
        CheckPassesAlongLoop(loop, loop.GetSupplySection(), loop.GetReturnSection());
    });
    return !Errors16().HasErrors;
}

bool TCalcObject::EquipmentDataStep()
{
    TErrors& errors = Errors16();
    bool added = false;
    const auto check = [&](const std::vector<TGraphObject16*>& items, uint8_t place, uint16_t message) {
        for (TGraphObject16* obj : items) {
            auto* equipment = CachedCast<TSymbolZmieszObject>(obj);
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

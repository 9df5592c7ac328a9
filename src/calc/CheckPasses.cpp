// Passes of the run's check stages over the equipment and the main trees: pipes take the data
// left open from their neighbours, sections left without a number get one, low-loss headers and
// heat buffers must hang on the heat source, and every section learns how many flat stations lie
// behind it.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "calc/CalcRun.h"
#include "calc/CalcWalks.h"
#include "foundation/EmptyValues.h"
#include "foundation/Symbols.h"
#include "foundation/Errors16.h"
#include "model/Dzialka.h"
#include "drawing16/Layer16.h"
#include "model/Dane.h"
#include "model/FlatStation.h"
#include "model/Pipe1.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/Zcgrz.h"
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

// Numbers for the sections the designer left without one, so that every error and result line
// names its section. The numbers are spelled in decimal digits and go on from the highest such
// number the designer gave; numbers spelled with letters are left alone.
class TSectionNumbering {
public:
    static bool HasNumber(int32_t n) { return n != EmptyInt && n != INT32_MAX && n != -INT32_MAX; }
    // Whether any section got a number or riser: the project then holds them for the next save.
    bool Given = false;

    void Take(const TDzialka& section)
    {
        if (!HasNumber(section.Designation.Number)) return;
        const int32_t decimal = SymbolToDecimal(std::abs(section.Designation.Number));
        if (decimal != EmptyInt) Last = std::max(Last, decimal);
    }

    // Supply side (and receivers) parents first: an unbranched run of pipes is one section and
    // shares its number; every other section starts a number of its own.
    void NumberSupply(TDzialka* root)
    {
        ForEachSectionOfTree(root, false, [this](TDzialka& s) {
            TakeRiser(s, s.Parent);
            if (HasNumber(s.Designation.Number)) return;
            if (ContinuesRun(s) || BearsFeedNumber(s))
                Give(s, s.Parent->Designation.Number);
            else
                Fresh(s);
        });
    }
    // Return side: a pipe paired with a supply pipe carries its number negated, the rest as above.
    void NumberReturn(TDzialka* root)
    {
        ForEachSectionOfTree(root, false, [this](TDzialka& s) {
            const TDzialka* partner = s.PartnerMismatch ? nullptr : s.Partner;
            const bool paired = partner && calcwalks::IsPipe(s) && HasNumber(partner->Designation.Number);
            // A pair of pipes shares its riser as it shares its number.
            TakeRiser(s, paired ? partner : s.Parent);
            if (HasNumber(s.Designation.Number)) return;
            if (paired)
                Give(s, -std::abs(partner->Designation.Number));
            else if (ContinuesRun(s))
                Give(s, s.Parent->Designation.Number);
            else
                Fresh(s);
        });
    }
    // The pieces of a one-pipe loop, in flow order, and the radiators on it.
    void NumberLoop(TOnePipeOdb& loop)
    {
        for (TPrzewod* pipe : loop.Elements)
            if (pipe) NumberOwn(*pipe, &loop);
        for (TOdbiornik* receiver : loop.Receivers)
            if (receiver) NumberOwn(*receiver, &loop);
    }

private:
    static bool HasRiser(const TDzialka& s) { return static_cast<uint16_t>(s.Designation.Prefix) != EmptyWord; }
    static bool ContinuesRun(const TDzialka& s)
    {
        return s.Parent && s.Parent->ObjectKind == s.ObjectKind && calcwalks::NextOfRun(*s.Parent) == &s &&
               HasNumber(s.Parent->Designation.Number);
    }
    // A receiver bears the designation of the section that feeds it, as the linking of receivers
    // gives it once its feed has a number: numbered here, it must read the same when the saved
    // project is calculated again.
    static bool BearsFeedNumber(const TDzialka& s)
    {
        return s.Parent && CachedCast<const TZCGrzObject>(&s) && HasNumber(s.Parent->Designation.Number);
    }
    // A section takes the riser of the one it hangs on; a network with no riser at all is riser 1.
    void TakeRiser(TDzialka& s, const TDzialka* from)
    {
        if (HasRiser(s)) return;
        s.Designation.Prefix = from && HasRiser(*from) ? from->Designation.Prefix : 1;
        Given = true;
    }
    void NumberOwn(TDzialka& s, const TDzialka* on)
    {
        TakeRiser(s, on);
        if (!HasNumber(s.Designation.Number)) Fresh(s);
    }
    // The next number; a return pipe holds it negative. Past the last decimal symbol the section
    // stays without one.
    void Fresh(TDzialka& s)
    {
        if (Last >= 99999) return;
        int32_t value = 0;
        SymbolToInt(std::to_string(++Last), value);
        Give(s, s.ObjectKind == okReturnPipe ? -value : value);
    }
    void Give(TDzialka& s, int32_t number)
    {
        s.Designation.Number = number;
        Given = true;
    }

    int32_t Last = 0;
};

}  // namespace

void TCalcObject::NumberSections()
{
    TSectionNumbering numbering;
    std::vector<std::pair<TDzialka*, TDzialka*>> pairs{{MainSupply, MainReturn}};
    std::vector<TOnePipeOdb*> loops;
    CheckPassesForEachLoop(Document, [&](TOnePipeOdb& loop) {
        loops.push_back(&loop);
        for (TByPass1PipeV* element : loop.Bypasses)
            for (int pair = 0; element && pair < 2; ++pair)
                pairs.emplace_back(element->ConnectionPipes[pair * 2], element->ConnectionPipes[pair * 2 + 1]);
    });
    const auto take = [&numbering](TDzialka& s) { numbering.Take(s); };
    for (const auto& [supply, back] : pairs) {
        ForEachSectionOfTree(supply, false, take);
        ForEachSectionOfTree(back, false, take);
    }
    for (TOnePipeOdb* loop : loops) {
        for (TPrzewod* pipe : loop->Elements)
            if (pipe) numbering.Take(*pipe);
        for (TOdbiornik* receiver : loop->Receivers)
            if (receiver) numbering.Take(*receiver);
    }
    // The main trees first, so that a design without one-pipe loops reads 1, 2, 3 ... from the
    // heat source on; each loop after its own receiver got its number.
    numbering.NumberSupply(MainSupply);
    numbering.NumberReturn(MainReturn);
    for (TOnePipeOdb* loop : loops) {
        numbering.NumberLoop(*loop);
        for (TByPass1PipeV* element : loop->Bypasses)
            for (int pair = 0; element && pair < 2; ++pair) {
                numbering.NumberSupply(element->ConnectionPipes[pair * 2]);
                numbering.NumberReturn(element->ConnectionPipes[pair * 2 + 1]);
            }
    }
    if (numbering.Given) Document.Modified = true;
}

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

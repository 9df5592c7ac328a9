// The connection stage of the run: receivers hung between their supply and return sections, and
// the drawn pipes traced node by node from the heat source into the supply and return trees, the
// heights carried along, with every section that is not properly connected reported.
#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "calc/CalcRun.h"
#include "foundation/Errors16.h"
#include "calc/OnePipeCheck.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "foundation/PointerSet.h"
#include "model/Armakce2.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/FlatStation.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Odbior.h"
#include "model/PrzewCon.h"
#include "model/Przew.h"
#include "model/ZCObject.h"
#include "model/Zcgrz.h"
#include "model/Zmiesz.h"
#include "foundation/CachedCast.h"

namespace {

// State bits of the trace.
constexpr uint32_t ConnTaken = 0x1;             // in the calculated tree
constexpr uint32_t ConnReached = 0x20;          // reached by the trace
constexpr uint32_t ConnRing = 0x40000;          // part of a reported ring
constexpr uint32_t ConnLinkLeftAlone = 0x200000;
constexpr uint32_t ConnByRemote = 0x400000;     // reached through a connection of distant pipes
constexpr uint32_t ConnSubstitute = 0x8000000;  // a piece the calculation made
constexpr uint32_t ConnError = 0x2000000;
constexpr uint32_t ConnFromStore = 0x10000000;  // starts at a low-loss header or heat buffer

constexpr uint8_t ConnPlaceSection = 70;
constexpr uint8_t ConnPlaceSource = 60;
constexpr int32_t ConnMaxDepth = 5000;

constexpr uint8_t ConnVariantBeforeMixer = 4;

// Manifolds that may be met at any height: fed from below or through their own connection.
bool ConnManifoldMetAnywhere(uint8_t subtype)
{
    return subtype == 33 || subtype == 182 || subtype == 183 || subtype == 188;
}

constexpr uint16_t ConnMsgNoSource = 59120;
constexpr uint16_t ConnMsgManySources = 59121;
constexpr uint16_t ConnMsgRemoteEndFree = 59184;
constexpr uint16_t ConnMsgRemoteEndCrowded = 59183;
constexpr uint16_t ConnMsgDepth = 60140;
constexpr uint16_t ConnMsgRingPath = 60150;
constexpr uint16_t ConnMsgFreeEnd = 60147;
constexpr uint16_t ConnMsgApartFirst = 60071;
constexpr uint16_t ConnMsgApart = 60072;

// The messages that differ between the supply and the return trace.
struct TConnSide {
    uint8_t PipeKind;
    uint16_t Ring, AfterMixer, ReceiverBranch, DeadEnd, StationConnection, ManifoldFromBelow;
    // The connection of a mixing system or equipment where the trace enters, and where it leaves.
    int32_t InConnection, OutConnection;
    bool Supply;
};
constexpr TConnSide ConnSupply{okSupplyPipe, 60149, 60073, 60145, 60142, 59094, 59181, 1, 2, true};
constexpr TConnSide ConnReturn{okReturnPipe, 60148, 60074, 60144, 60143, 59095, 59182, 3, 4, false};

constexpr bool ConnIsEquipment(uint8_t kind)
{
    return kind == okMixing || (kind >= okLowLossHeader && kind <= okPumpModule);
}

// The objects a trace meets are told apart by kind, the traced pipes' first.
constexpr bool ConnIsOtherMet(uint8_t kind)
{
    return kind == okRemoteConnection || ConnIsEquipment(kind) ||
           (kind >= okValveSet && kind <= okLastValveSet) || kind == TFlatStation::Kind ||
           (kind >= okManifold && kind <= okLastManifold) || kind == okRadiator;
}
static_assert(!ConnIsOtherMet(ConnSupply.PipeKind) && !ConnIsOtherMet(ConnReturn.PipeKind));

class TConnectionTrace {
public:
    // work: the objects of the traced side's layers, read only when they are left over.
    TConnectionTrace(TCalcObject0& calc, const std::vector<TGraphObject16*>& work, const TConnSide& side)
        : Calc(calc), Work(work), Side(side)
    {
        // Nearly every section of the work list is taken on the way.
        Taken.Reserve(work.size());
    }

    void Trace(TDzialka& s);
    // A section taken off the work list and traced as a root of its own.
    void TraceRoot(TDzialka& s)
    {
        Take(&s);
        Depth = 0;
        Previous = nullptr;
        Trace(s);
    }
    // The sections left over once the trace from the heat source is done.
    void ReportUnconnected();

    int32_t Depth = 0;
    TDzialka* Previous = nullptr;
    bool Disconnected = false;

private:
    void Report(TDzialka& s, uint16_t messageId)
    {
        Errors16().AddErrorObject(ConnPlaceSection, s.ObjectNumber, 0, 0, messageId, s.GetDesignation());
    }
    // Taken sections leave the work list when the leftovers are looked at: taking one is a
    // look-up, not a walk over the whole list.
    void Take(TGraphObject16* obj) { Taken.Insert(obj); }
    void DropTaken()
    {
        Left.erase(std::remove_if(Left.begin(), Left.end(), [this](TDzialka* s) { return Taken.Contains(s); }),
                   Left.end());
    }
    void MarkRing(TDzialka& s);
    // Handles the objects at the node; false when the trace of s stops there.
    bool MeetObjects(TDzialka& s, v16::TConnector& node, const TGraphObject16* skip);
    bool MeetRemote(TDzialka& s, TPrzewCONObject& remote, v16::TConnector& node);
    void MeetEquipment(TDzialka& s, TZmieszObject0& equipment);
    void MeetValveSet(TDzialka& s, TZawZespObject& valveSet, v16::TConnector& node);
    void MeetFlatStation(TDzialka& s, TFlatStation& station, v16::TConnector& node);
    bool MeetManifold(TDzialka& s, TRozdzielaczObject& manifold, v16::TConnector& node);
    // The station hangs below the section (in the return tree without taking it as parent).
    void HangStation(TDzialka& section, TFlatStation& station, TDzialka& from);
    // A section of the traced kind met at a node: it hangs below s and is traced.
    void Follow(TDzialka& s, TDzialka& next);

    // Drops a node's copy from the stack when its objects are handled.
    struct TMetFrame {
        std::vector<TGraphObject16*>& Stack;
        size_t Base;
        ~TMetFrame() { Stack.resize(Base); }
    };

    TCalcObject0& Calc;
    // The objects of the nodes being handled (see MeetObjects).
    std::vector<TGraphObject16*> Met;
    // The manifolds met so far, whose outlet node is this run's.
    std::vector<TRozdzielaczObject*> Manifolds;
    const std::vector<TGraphObject16*>& Work;
    // The sections of the work list not yet taken, once the trace from the heat source is done.
    std::vector<TDzialka*> Left;
    TPointerSet Taken;
    const TConnSide& Side;
};

void TConnectionTrace::MarkRing(TDzialka& s)
{
    Report(s, Side.Ring);
    s.StateFlags |= ConnError;
    for (TDzialka* p = Previous; p; p = p->Parent) {
        if (p->StateFlags & ConnRing) continue;
        p->StateFlags |= ConnError | ConnRing;
        Report(*p, ConnMsgRingPath);
        // A ring through the tree's links themselves must not keep the walk going round.
        if (p == &s) break;
    }
    s.StateFlags |= ConnRing;
}

void TConnectionTrace::Follow(TDzialka& s, TDzialka& next)
{
    Take(&next);
    // A group already reported apart is no ring where its own sections meet again.
    if (Disconnected && (next.StateFlags & ConnReached)) return;
    // A section already in the tree closes a ring: it is reported, never linked a second time.
    if (!(next.StateFlags & ConnReached)) {
        s.AddChild(&next);
        // Everything beyond a mixing system belongs to it, up to the next one.
        if (!next.MixingSystem) next.MixingSystem = s.MixingSystem;
    }
    Previous = &s;
    Trace(next);
}

void TConnectionTrace::MeetEquipment(TDzialka& s, TZmieszObject0& equipment)
{
    const bool enteredFirst = equipment.ConnectionSection(Side.InConnection) == &s;
    if (!enteredFirst && equipment.ObjectSubtype != ConnVariantBeforeMixer) Report(s, Side.AfterMixer);
    const int32_t leaving = enteredFirst ? Side.OutConnection : Side.InConnection;
    TDzialka* next = equipment.ConnectionSection(leaving);
    // The next section starts at the object: its far end is the other one.
    if (v16::TConnector* node = equipment.Connectors[leaving - 1]) node->StateFlags |= ConnReached;
    double p = 0;
    if (equipment.Connectors[0] && equipment.Connectors[1])
        p = (static_cast<double>(equipment.Connectors[0]->Y) - equipment.Connectors[1]->Y) / 200.0;
    if (!enteredFirst) p = -p;
    s.StaticHeight += p;
    s.HeightSpan = std::abs(p);
    if (!next || next == &s) return;
    next->StateFlags |= sfEquipmentConnection;
    // The section that leaves a mixing system belongs to its secondary network: that is how the
    // system tells its own sections from the primary ones at the same connectors.
    if (auto* system = CachedCast<TZmieszObject>(&equipment)) next->Equipment = next->MixingSystem = system;
    if (equipment.ObjectKind == okLowLossHeader || equipment.ObjectKind == okHeatBuffer)
        next->StateFlags |= ConnFromStore;
    next->CarriedHeightOffset += p;
    next->HeightSpan += std::abs(p);
    if (next->ObjectKind == Side.PipeKind && !(next->StateFlags & ConnSubstitute)) Follow(s, *next);
}

void TConnectionTrace::MeetValveSet(TDzialka& s, TZawZespObject& valveSet, v16::TConnector& node)
{
    s.StaticHeight += 0.05;
    const auto* pipe = CachedCast<const TPrzewod0>(&s);
    if (!pipe || pipe->EnteredLength == EmptyReal) s.HeightSpan += 0.05;
    if (valveSet.ObjectSubtype == 17 || valveSet.ObjectSubtype == 18) {
        s.StaticHeight += valveSet.ConnectionHeightDifference();
        return;
    }
    // The pipes on the set's other side carry the run on.
    v16::TConnector* other = &node == valveSet.SupplyNode ? valveSet.ReturnNode : valveSet.SupplyNode;
    if (!other || (other->StateFlags & ConnReached)) return;
    other->StateFlags |= ConnReached;
    MeetObjects(s, *other, &valveSet);
}

void TConnectionTrace::HangStation(TDzialka& section, TFlatStation& station, TDzialka& from)
{
    // The receiver linking hung the station below its supply pipe and its return pipe.
    for (TDzialka* owner : {Side.Supply ? station.Parent : nullptr, &from})
        if (owner && owner != &section)
            owner->Children.erase(std::remove(owner->Children.begin(), owner->Children.end(), &station),
                                  owner->Children.end());
    if (std::find(section.Children.begin(), section.Children.end(), &station) == section.Children.end())
        section.Children.push_back(&station);
    if (Side.Supply) station.Parent = &section;
}

void TConnectionTrace::MeetFlatStation(TDzialka& s, TFlatStation& station, v16::TConnector& node)
{
    if (&node != (Side.Supply ? station.StartNode : station.EndNode)) {
        Report(s, Side.StationConnection);
        return;
    }
    station.StateFlags |= ConnTaken | ConnReached;
    TDzialka* piece = Calc.SubstituteStationPiece(station, Side.Supply);
    if (!piece) {
        HangStation(s, station, s);
        return;
    }
    // The piece feeds the station and its heating circuit, which the trace follows.
    s.AddChild(piece);
    if (!piece->MixingSystem) piece->MixingSystem = s.MixingSystem;
    piece->StateFlags |= ConnTaken | ConnReached | sfEquipmentConnection;
    HangStation(*piece, station, s);
    v16::TConnector* joint = piece->EndNode;
    joint->StateFlags |= ConnReached;
    for (TGraphObject16* obj : std::vector<TGraphObject16*>(joint->Attached)) {
        auto* circuit = CachedCast<TDzialka>(obj);
        if (!circuit || obj == piece || circuit->ObjectKind != Side.PipeKind) continue;
        circuit->StateFlags |= sfEquipmentConnection;
        Follow(*piece, *circuit);
    }
}

bool TConnectionTrace::MeetManifold(TDzialka& s, TRozdzielaczObject& manifold, v16::TConnector& node)
{
    if (!ConnManifoldMetAnywhere(manifold.ObjectSubtype) && node.Y != manifold.Y) Report(s, Side.ManifoldFromBelow);
    manifold.Section = &s;
    if (auto* pipe = CachedCast<TPrzewod>(&s)) pipe->FedManifold = &manifold;
    if (manifold.ObjectSubtype == 33) s.StaticHeight -= s.CarriedHeightOffset;
    // The manifold's outlets act as one node; its outlets count as reached.
    if (!manifold.MergedNode || std::find(Manifolds.begin(), Manifolds.end(), &manifold) == Manifolds.end()) {
        manifold.CreateConnector();
        Manifolds.push_back(&manifold);
    }
    v16::TConnector& outlets = *manifold.MergedNode;
    outlets.StateFlags |= ConnReached;
    for (v16::TConnector* outlet : manifold.Outlets) outlet->StateFlags |= ConnReached;
    return MeetObjects(s, outlets, &manifold);
}

bool TConnectionTrace::MeetRemote(TDzialka& s, TPrzewCONObject& remote, v16::TConnector& node)
{
    // Met on a manifold's outlets, the connector's near end is the reached one.
    v16::TConnector* near = &node;
    if (&node != remote.StartNode && &node != remote.EndNode)
        near = remote.StartNode && (remote.StartNode->StateFlags & ConnReached) ? remote.StartNode : remote.EndNode;
    v16::TConnector* other = near == remote.StartNode ? remote.EndNode : remote.StartNode;
    if (!other || !near) {
        Errors16().AddError(0, remote.ObjectNumber, 0, 0, ConnMsgRemoteEndFree);
        return true;
    }
    if (near->Attached.size() >= 3 || other->Attached.size() >= 3)
        Errors16().AddError(0, remote.ObjectNumber, 0, 0, ConnMsgRemoteEndCrowded);
    // A manifold is fed from the side, never through a connector rising into it.
    if (std::any_of(other->Attached.begin(), other->Attached.end(), [](const TGraphObject16* o) {
            return o->ObjectKind >= okManifold && o->ObjectKind <= okLastManifold;
        })) {
        Report(s, Side.ManifoldFromBelow);
        return false;
    }
    const double rise = (static_cast<double>(near->Y) - other->Y) / 100.0;
    other->StateFlags |= ConnReached;
    for (TGraphObject16* obj : std::vector<TGraphObject16*>(other->Attached)) {
        auto* next = CachedCast<TDzialka>(obj);
        if (!next || obj == &remote || next->ObjectKind != Side.PipeKind || (next->StateFlags & ConnSubstitute))
            continue;
        next->CarriedHeightOffset += rise;
        next->HeightSpan += std::abs(rise);
        next->StateFlags |= ConnByRemote;
        Follow(s, *next);
    }
    return true;
}

bool TConnectionTrace::MeetObjects(TDzialka& s, v16::TConnector& node, const TGraphObject16* skip)
{
    // Sections met again at the node after one closed a ring belong to that ring.
    bool ring = false;
    // The pipes at a one-pipe bypass are traced from the bypass, as its receivers' pipes.
    if (std::any_of(node.Attached.begin(), node.Attached.end(), [](const TGraphObject16* o) {
            return o->ObjectKind >= okBypassV && o->ObjectKind <= okBypassZZ;
        }))
        return true;
    // The list may change while the objects are handled: a copy is walked. The copies of the nodes
    // being handled lie one after another on one stack, which allocates only while it grows.
    const size_t base = Met.size(), end = base + node.Attached.size();
    Met.insert(Met.end(), node.Attached.begin(), node.Attached.end());
    const TMetFrame frame{Met, base};
    for (size_t k = base; k < end; ++k) {
        TGraphObject16* obj = Met[k];
        if (obj == &s || obj == skip || (obj->StateFlags & ConnSubstitute)) continue;
        const uint8_t kind = obj->ObjectKind;
        // Most objects at a node are pipes: they are asked for first (no other kind below is a pipe's).
        if (kind == Side.PipeKind) {
            auto* next = CachedCast<TDzialka>(obj);
            if (!next) continue;
            if (next->StateFlags & ConnReached) {
                if (ring) continue;
                ring = !Disconnected;
            }
            Follow(s, *next);
            continue;
        }
        if (kind == okRemoteConnection) {
            if (auto* remote = CachedCast<TPrzewCONObject>(obj))
                if (!MeetRemote(s, *remote, node)) return false;
            continue;
        }
        if (ConnIsEquipment(kind)) {
            if (auto* equipment = CachedCast<TZmieszObject0>(obj)) MeetEquipment(s, *equipment);
            continue;
        }
        if (kind >= okValveSet && kind <= okLastValveSet) {
            if (auto* valveSet = CachedCast<TZawZespObject>(obj)) MeetValveSet(s, *valveSet, node);
            continue;
        }
        if (kind == TFlatStation::Kind) {
            if (auto* station = CachedCast<TFlatStation>(obj)) MeetFlatStation(s, *station, node);
            continue;
        }
        if (kind >= okManifold && kind <= okLastManifold) {
            if (auto* manifold = CachedCast<TRozdzielaczObject>(obj))
                if (!MeetManifold(s, *manifold, node)) return false;
            continue;
        }
        if (kind == okRadiator) {
            if (auto* radiator = CachedCast<TGrzejnik>(obj); radiator && radiator->IsBottomConnectedVK())
                s.StaticHeight += (std::abs(static_cast<double>(radiator->DY)) - 5) / 100.0;
        }
    }
    return true;
}

void TConnectionTrace::Trace(TDzialka& s)
{
    if (s.ObjectKind != Side.PipeKind) return;
    if (Disconnected) {
        s.StateFlags |= ConnError;
        Report(s, ConnMsgApart);
    }
    if (s.StateFlags & ConnReached) {
        if (!(s.StateFlags & ConnRing)) MarkRing(s);
        return;
    }
    if (Depth > ConnMaxDepth) return;
    if (Depth == ConnMaxDepth)
        Errors16().AddErrorObjectInt(ConnPlaceSection, s.ObjectNumber, 0, 0, ConnMsgDepth, s.GetDesignation(),
                                     ConnMaxDepth);
    ++Depth;

    v16::TConnector* far = s.StartNode && !(s.StartNode->StateFlags & ConnReached) ? s.StartNode : s.EndNode;
    if (!s.StartNode) far = s.EndNode && !(s.EndNode->StateFlags & ConnReached) ? s.EndNode : nullptr;
    double rise = 0;
    if (far) {
        far->StateFlags |= ConnReached;
        const bool atRemote = std::any_of(far->Attached.begin(), far->Attached.end(),
                                          [](const TGraphObject16* o) { return o->ObjectKind == okRemoteConnection; });
        if (atRemote) rise = (far == s.StartNode ? 1 : -1) * s.DY / 100.0;
    }
    s.StaticHeight = rise + s.CarriedHeightOffset;
    s.StateFlags |= ConnTaken | ConnReached;

    bool goesOn = !far || MeetObjects(s, *far, nullptr);
    // The first section of a group apart has no upstream side: the group goes on at both ends.
    v16::TConnector* near = far == s.StartNode ? s.EndNode : s.StartNode;
    if (goesOn && Disconnected && Depth == 1 && near && !(near->StateFlags & ConnReached)) {
        near->StateFlags |= ConnReached;
        goesOn = MeetObjects(s, *near, nullptr);
    }
    if (goesOn) {
        if (!s.Children.empty()) {
            const bool foreign = std::any_of(s.Children.begin(), s.Children.end(),
                                             [this](const TDzialka* c) { return c->ObjectKind != Side.PipeKind; });
            if (s.Children.size() > 1 && foreign) Report(s, Side.ReceiverBranch);
        } else {
            const bool bypass = far && std::any_of(far->Attached.begin(), far->Attached.end(), [](const TGraphObject16* o) {
                                    return o->ObjectKind >= okBypassV && o->ObjectKind <= okBypassZZ;
                                });
            if (!bypass) Report(s, Side.DeadEnd);
        }
    }
    --Depth;
}

void TConnectionTrace::ReportUnconnected()
{
    // Only the objects not taken are read: the sections among them are left over, but for the
    // pieces the run made before the layers were listed (a piece made since is not listed).
    Left.clear();
    for (TGraphObject16* obj : Work)
        if (!Taken.Contains(obj))
            if (auto* s = CachedCast<TDzialka>(obj); s && !(s->StateFlags & ConnSubstitute)) Left.push_back(s);
    while (DropTaken(), !Left.empty()) {
        const auto loose = std::find_if(Left.begin(), Left.end(),
                                        [](const TDzialka* s) { return !s->StartNode || !s->EndNode; });
        if (loose != Left.end()) {
            TDzialka& s = **loose;
            Report(s, ConnMsgFreeEnd);
            Take(&s);
            Depth = 0;
            Trace(s);
            continue;
        }
        TDzialka& s = *Left.front();
        Disconnected = true;
        s.StateFlags |= ConnError;
        Report(s, ConnMsgApartFirst);
        Take(&s);
        Depth = 0;
        Trace(s);
        Disconnected = false;
    }
}

// The objects of the layer of every picture as they stand, none of them read.
void ConnFillLayers(TDane& document, const char* layerName, std::vector<TGraphObject16*>& work)
{
    size_t count = 0;
    for (int p = 0; p < document.PictureCount(); ++p)
        if (TLayer16* layer = document.Picture(p)->TypedLayer(layerName)) count += static_cast<size_t>(layer->Count());
    work.reserve(count);
    for (int p = 0; p < document.PictureCount(); ++p)
        if (TLayer16* layer = document.Picture(p)->TypedLayer(layerName))
            for (int32_t i = 0; i < layer->Count(); ++i)
                if (TGraphObject16* obj = layer->At(i)) work.push_back(obj);
}

void ConnFillWork(THvVectPicture& picture, const char* layerName, std::vector<TDzialka*>& work)
{
    TLayer16* layer = picture.TypedLayer(layerName);
    if (!layer) return;
    for (int32_t i = 0; i < layer->Count(); ++i)
        if (auto* s = CachedCast<TDzialka>(layer->At(i)); s && !(s->StateFlags & ConnSubstitute)) work.push_back(s);
}

// The routine on every radiator, other receiver and floor heater of the project.
template <class Routine>
void ConnForEachReceiver(TDane& document, Routine&& routine)
{
    for (int p = 0; p < document.PictureCount(); ++p) {
        THvVectPicture& picture = *document.Picture(p);
        for (const char* name : {hvlayer::Radiators, hvlayer::OtherReceivers, hvlayer::FloorHeating}) {
            TLayer16* layer = picture.TypedLayer(name);
            if (!layer) continue;
            for (int32_t i = 0; i < layer->Count(); ++i)
                if (auto* receiver = CachedCast<TZCGrzObject>(layer->At(i))) routine(*receiver);
        }
    }
}

}  // namespace

bool TCalcObject::LinkReceivers()
{
    ConnForEachReceiver(Document, [](TZCGrzObject& receiver) {
        receiver.StateFlags |= ConnTaken | ConnReached;
        if (receiver.StateFlags & ConnLinkLeftAlone) return;
        // The receiver is a leaf of both trees; its parent is its supply section.
        if (TDzialka* back = receiver.GetReturnSection()) {
            back->AddChild(&receiver);
            receiver.Parent = nullptr;
        }
        if (TDzialka* feed = receiver.GetSupplySection()) {
            feed->AddChild(&receiver);
            receiver.SeriesIndex = feed->SeriesIndex;
            receiver.Designation = feed->GetDesignation();
        }
    });
    return !Errors16().HasErrors;
}

bool TCalcObject::CheckConnections()
{
    TErrors& errors = Errors16();
    std::vector<TGraphObject16*> supply, back;
    std::vector<TDzialka*> loops;
    std::vector<TZCObject*> sources;
    ConnFillLayers(Document, hvlayer::SupplyPipes, supply);
    ConnFillLayers(Document, hvlayer::ReturnPipes, back);
    for (int p = 0; p < Document.PictureCount(); ++p) {
        THvVectPicture& picture = *Document.Picture(p);
        ConnFillWork(picture, hvlayer::OnePipePipes, loops);
        if (TLayer16* layer = picture.TypedLayer(hvlayer::HeatSources))
            for (int32_t i = 0; i < layer->Count(); ++i)
                if (auto* source = CachedCast<TZCObject>(layer->At(i))) sources.push_back(source);
    }
    if (sources.empty()) errors.AddError(ConnPlaceSource, 0, 0, 0, ConnMsgNoSource);
    if (sources.size() > 1) errors.AddError(ConnPlaceSource, 0, 0, 0, ConnMsgManySources);
    if (errors.HasErrors) return false;

    TZCObject& source = *sources.front();
    HeatSource = &source;
    for (v16::TConnector* node : {source.StartNode, source.EndNode})
        if (node) node->StateFlags |= ConnReached;
    MainSupply = source.GetSupplySection();
    MainReturn = source.GetReturnSection();
    TConnectionTrace supplyTrace(*this, supply, ConnSupply);
    TConnectionTrace returnTrace(*this, back, ConnReturn);
    if (MainSupply) {
        supply.erase(std::remove(supply.begin(), supply.end(), MainSupply), supply.end());
        supplyTrace.Trace(*MainSupply);
    }
    if (MainReturn) {
        back.erase(std::remove(back.begin(), back.end(), MainReturn), back.end());
        returnTrace.Trace(*MainReturn);
    }
    CheckOnePipeBypassNodes(loops);
    if (!errors.HasErrors) {
        BuildOnePipeInstallations(Document, loops,
                                  {[&supplyTrace](TDzialka& s) { supplyTrace.TraceRoot(s); },
                                   [&returnTrace](TDzialka& s) { returnTrace.TraceRoot(s); }},
                                  LastObjectNumber);
        supplyTrace.ReportUnconnected();
        returnTrace.ReportUnconnected();
    }
    // A receiver belongs to the mixing system its supply section belongs to.
    ConnForEachReceiver(Document, [](TZCGrzObject& receiver) {
        if (TDzialka* feed = receiver.GetSupplySection(); feed && !receiver.MixingSystem)
            receiver.MixingSystem = feed->MixingSystem;
    });
    return !errors.HasErrors;
}

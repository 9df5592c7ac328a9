// One-pipe systems in the connection stage: each chain of loop pipes and bypasses that starts at
// a bypass fed by a supply pipe becomes an installation between the supply and the return tree;
// the receivers hang on the bypasses by their own supply and return pipes, which are traced from
// there and paired at the same bypass.
#include "calc/OnePipeCheck.h"

#include <algorithm>
#include <cmath>

#include "foundation/Errors16.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "model/Armakce2.h"
#include "model/Dane.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Pipe1.h"
#include "model/PrzewCon.h"
#include "model/Przew.h"
#include "foundation/CachedCast.h"

namespace {

// Both flags go on nodes as well as sections. OpcReached steers the work here: feeds and returns
// must carry it, while NextPiece and TraceReceiverPipes pass over sections that do.
constexpr uint32_t OpcTaken = 0x1;
constexpr uint32_t OpcReached = 0x20;
// A radiator worked out by its loop, and one connected straight into its bypass.
constexpr uint32_t OpcByLoop = 0x100000;
constexpr uint32_t OpcOnBypass = 0x200000;

constexpr uint8_t OpcPlaceSection = 70;
constexpr uint8_t OpcPlaceReceiver = 40;
constexpr uint8_t OpcPlaceFloorHeating = 45;
constexpr uint8_t OpcPlaceOtherReceiver = 80;

// Valve sets whose own valve stands for the whole one-pipe connection.
bool OpcWholeConnectionSet(uint8_t subtype) { return subtype == 83 || subtype == 84; }
// The flow-in coefficients of the two radiators of a bypass may not leave less than this.
constexpr double OpcBetaSumLimit = 0.95;

constexpr uint16_t OpcMsgManyFeeds = 60181;
constexpr uint16_t OpcMsgManyReturns = 60182;
constexpr uint16_t OpcMsgNoFeed = 60183;
constexpr uint16_t OpcMsgNoReturn = 60184;
constexpr uint16_t OpcMsgSingleBypass = 60185;
constexpr uint16_t OpcMsgReturnOnSupplySide = 60186;
constexpr uint16_t OpcMsgSupplyOnReturnSide = 60187;
constexpr uint16_t OpcMsgThirdSupply = 60188;
constexpr uint16_t OpcMsgThirdReturn = 60189;
constexpr uint16_t OpcMsgInnerSupply = 60190;
constexpr uint16_t OpcMsgInnerReturn = 60191;
constexpr uint16_t OpcMsgNoReceiver = 60192;
constexpr uint16_t OpcMsgSupplyBranches = 60193;
constexpr uint16_t OpcMsgReturnBranches = 60194;
constexpr uint16_t OpcMsgSupplyServesNone = 60195;
constexpr uint16_t OpcMsgReturnServesNone = 60196;
constexpr uint16_t OpcMsgSplitReceiver = 60197;
constexpr uint16_t OpcMsgZZWithoutSet = 60198;
constexpr uint16_t OpcMsgFloorHeating = 60199;
constexpr uint16_t OpcMsgOtherReceiver = 60200;
constexpr uint16_t OpcMsgBetaSum = 60201;
constexpr uint16_t OpcMsgThreeWayValve = 60211;

// Relies on the bypass kinds being numbered without a gap between okBypassV and okBypassZZ;
// another kind placed between them would count as a bypass.
bool OpcIsBypass(uint8_t kind) { return kind >= okBypassV && kind <= okBypassZZ; }
bool OpcIsChainPiece(uint8_t kind) { return kind == okOnePipe || OpcIsBypass(kind); }

void OpcReport(TDzialka& s, uint16_t messageId, uint8_t place = OpcPlaceSection)
{
    Errors16().AddErrorObject(place, s.ObjectNumber, 0, 0, messageId, s.GetDesignation());
}

// The sections of the kind at the node, other than skip.
std::vector<TDzialka*> OpcSectionsAt(const v16::TConnector* node, uint8_t kind, const TGraphObject16* skip = nullptr)
{
    std::vector<TDzialka*> found;
    if (!node) return found;
    for (TGraphObject16* obj : node->Attached)
        if (obj != skip && obj->ObjectKind == kind)
            if (auto* s = CachedCast<TDzialka>(obj)) found.push_back(s);
    return found;
}

// Tells whether the chain goes on at the node, skip being the piece it is seen from. A null node
// answers false.
bool OpcHoldsChainPiece(const v16::TConnector* node, const TGraphObject16* skip)
{
    return node && std::any_of(node->Attached.begin(), node->Attached.end(), [skip](const TGraphObject16* o) {
               return o != skip && OpcIsChainPiece(o->ObjectKind);
           });
}

std::vector<TDzialka*> OpcReachedOnly(std::vector<TDzialka*> sections)
{
    std::erase_if(sections, [](const TDzialka* s) { return !(s->StateFlags & OpcReached); });
    return sections;
}

// Expects node to be an end of the section: a node that is not StartNode gives StartNode back,
// even one that does not belong to the section.
v16::TConnector* OpcOtherNode(const TDzialka& s, const v16::TConnector* node)
{
    return node == s.StartNode ? s.EndNode : s.StartNode;
}

// The drawn vertical extent in metres, seen from the node where the chain enters the section.
double OpcSignedExtent(const TDzialka& s, const v16::TConnector* entry)
{
    // The sign follows the direction of the chain, not of the drawing: with DY = -250 the section
    // counts +2.5 entered at its start node and -2.5 entered at its end node.
    const double extent = s.DY / 100.0;
    return entry == s.StartNode ? -extent : extent;
}

// A bypass of the chain and its node on the installation's supply side.
struct TOpcBypass {
    TByPass1PipeV* Section;
    v16::TConnector* SupplySide;
};

struct TOpcInstallation {
    TOnePipeOdb* Loop;
    std::vector<TOpcBypass> Bypasses;
};

// The receiver found going down from a pipe through pipes of its kind with a single child; nil
// when the way ends elsewhere, with the branch message when it forks.
TZCGrzObject* OpcReceiverBelow(TDzialka* pipe, uint16_t branchMessage, bool& forked)
{
    // Together with a null result this tells the caller what happened: forked true means the
    // message has been given here, forked false that the way ended without a receiver and the
    // caller still has to report it.
    forked = false;
    TDzialka* s = pipe;
    const uint8_t kind = pipe ? pipe->ObjectKind : 0;
    // Bounded by the number of sections: a circular link ends the way.
    std::vector<TDzialka*> seen;
    while (s && s->ObjectKind == kind) {
        if (std::find(seen.begin(), seen.end(), s) != seen.end()) return nullptr;
        seen.push_back(s);
        if (s->Children.size() > 1) {
            OpcReport(*s, branchMessage);
            forked = true;
            return nullptr;
        }
        s = s->Children.empty() ? nullptr : s->Children.front();
    }
    return CachedCast<TZCGrzObject>(s);
}

// Works in two passes over the whole document. Run first builds a loop for each chain and
// remembers it in Made with the bypasses and their supply sides; then it lifts the reached flag
// from the bypass nodes and checks each installation. The passes can't be merged, because that
// flag is what ends FollowChain on a circular chain. The work list and the number are the caller's
// own, changed through the references held here.
class TOnePipeBuilder {
public:
    TOnePipeBuilder(TDane& document, std::vector<TDzialka*>& work, const TOnePipeTraces& traces, int32_t& number)
        : Document(document), Work(work), Traces(traces), Number(number)
    {
    }

    void Run();

private:
    TByPass1PipeV* FindStart(v16::TConnector*& start) const;
    void Take(TDzialka* s) { std::erase(Work, s); }
    TOnePipeOdb* NewLoop(TByPass1PipeV& first);
    void Feed(TOnePipeOdb& loop, TByPass1PipeV& first, v16::TConnector& start);
    void FollowChain(TOpcInstallation& made, v16::TConnector* start);
    // The piece of the chain at the node (crossing a connection of distant pipes); carried takes
    // the height difference across such a connector, entry the node where the piece is entered.
    TDzialka* NextPiece(v16::TConnector& node, double& carried, v16::TConnector*& entry) const;
    void Close(TOnePipeOdb& loop, TByPass1PipeV& bypass, v16::TConnector* far);
    void CheckInstallation(TOpcInstallation& made);
    void CheckBypass(TOpcInstallation& made, const TOpcBypass& entry);
    // The pipes of the kind at the node not reached yet, each traced from there; the first two
    // fill the slots, a third is reported.
    void TraceReceiverPipes(TByPass1PipeV& bypass, v16::TConnector& node, uint8_t kind, size_t firstSlot,
                            uint16_t thirdMessage);
    void AcceptReceivers(TOpcInstallation& made, TByPass1PipeV& bypass, TZCGrzObject* first, TZCGrzObject* second);

    TDane& Document;
    std::vector<TDzialka*>& Work;
    const TOnePipeTraces& Traces;
    int32_t& Number;
    std::vector<TOpcInstallation> Made;
};

// Takes the first bypass in work-list order that has an end with neither a return pipe nor another
// chain piece, trying its start node before its end node. A supply pipe is not asked for, so a
// chain without a feed is still found and Feed can report it. start is written only when a bypass
// is returned.
TByPass1PipeV* TOnePipeBuilder::FindStart(v16::TConnector*& start) const
{
    for (TDzialka* s : Work) {
        auto* bypass = CachedCast<TByPass1PipeV>(s);
        if (!bypass || !OpcIsBypass(bypass->ObjectKind)) continue;
        for (v16::TConnector* node : {bypass->StartNode, bypass->EndNode}) {
            if (!node || !OpcSectionsAt(node, okReturnPipe).empty() || OpcHoldsChainPiece(node, bypass)) continue;
            start = node;
            return bypass;
        }
    }
    return nullptr;
}

// Returns null when the picture has no layer for installations or the layer refuses the loop,
// which is then deleted here. The object number and the id are drawn only after the layer has
// taken it, so a refused loop uses up neither.
TOnePipeOdb* TOnePipeBuilder::NewLoop(TByPass1PipeV& first)
{
    auto* loop = new TOnePipeOdb;
    auto* picture = CachedCast<THvVectPicture>(first.GetPicture());
    TLayer16* layer = picture ? picture->TypedLayer(hvlayer::OnePipeInstallations) : nullptr;
    if (!layer || !layer->AddObject(loop)) {
        delete loop;
        return nullptr;
    }
    loop->ResetCalculation();
    // The first bypass is entered here and by Run into Elements; FollowChain adds only the pieces
    // after it to both lists.
    loop->Bypasses.push_back(&first);
    loop->ObjectNumber = ++Number;
    loop->Id = NextObjectId++;
    return loop;
}

// Hangs the loop below a supply pipe at the start node that is already reached, and copies
// position, series, diameter, designation and mixing system to it. Several feeds are reported, yet
// the loop still gets one: the last in the node's order of attachment.
void TOnePipeBuilder::Feed(TOnePipeOdb& loop, TByPass1PipeV& first, v16::TConnector& start)
{
    const std::vector<TDzialka*> feeds = OpcReachedOnly(OpcSectionsAt(&start, okSupplyPipe));
    if (feeds.empty()) {
        OpcReport(first, OpcMsgNoFeed);
        return;
    }
    if (feeds.size() > 1) OpcReport(first, OpcMsgManyFeeds);
    TDzialka& feed = *feeds.back();
    loop.StartNode = &start;
    loop.X = start.X;
    loop.Y = start.Y;
    loop.SeriesIndex = feed.SeriesIndex;
    loop.DiameterIndex = feed.DiameterIndex;
    loop.Designation = feed.GetDesignation();
    loop.MixingSystem = feed.MixingSystem;
    feed.AddChild(&loop);
}

TDzialka* TOnePipeBuilder::NextPiece(v16::TConnector& node, double& carried, v16::TConnector*& entry) const
{
    const auto pieceAt = [](v16::TConnector& at) -> TDzialka* {
        for (TGraphObject16* obj : at.Attached)
            if (OpcIsChainPiece(obj->ObjectKind) && !(obj->StateFlags & OpcReached))
                if (auto* s = CachedCast<TDzialka>(obj)) return s;
        return nullptr;
    };
    entry = &node;
    // A piece attached to the node itself goes before one across a distant connection. carried is
    // written only for the latter, so the caller must set it to 0 first.
    if (TDzialka* s = pieceAt(node)) return s;
    for (TGraphObject16* obj : node.Attached) {
        auto* remote = obj->ObjectKind == okRemoteConnection ? CachedCast<TPrzewCONObject>(obj) : nullptr;
        if (!remote) continue;
        v16::TConnector* other = remote->StartNode == &node ? remote->EndNode : remote->StartNode;
        if (!other || other == &node || (other->StateFlags & OpcReached)) continue;
        // The far node is marked even when no piece is found there, so a later step does not cross
        // to it again.
        other->StateFlags |= OpcReached;
        if (TDzialka* s = pieceAt(*other)) {
            // Same sign as OpcSignedExtent: leaving at Y = 1200 and going on at Y = 900 carries
            // +3.0 m.
            carried = (static_cast<double>(node.Y) - other->Y) / 100.0;
            // The piece is entered at the far node. With the near one, FollowChain would measure
            // the extent from the wrong end and could walk back out where it came in.
            entry = other;
            return s;
        }
    }
    return nullptr;
}

// Called for each bypass of the chain, but does nothing while another chain piece meets the far
// node, so the return is looked for only where the chain stops. Several returns are reported and
// the last attached is used.
void TOnePipeBuilder::Close(TOnePipeOdb& loop, TByPass1PipeV& bypass, v16::TConnector* far)
{
    if (!far || OpcHoldsChainPiece(far, &bypass)) return;
    const std::vector<TDzialka*> returns = OpcReachedOnly(OpcSectionsAt(far, okReturnPipe));
    if (returns.empty()) {
        OpcReport(bypass, OpcMsgNoReturn);
        return;
    }
    if (returns.size() > 1) OpcReport(bypass, OpcMsgManyReturns);
    TDzialka& back = *returns.back();
    loop.EndNode = far;
    // The extent is measured from the position Feed gave the loop, so Feed has to come first. From
    // Y = 1000 to Y = 400, DY is -600 and the static height 6 m.
    loop.DX = far->X - loop.X;
    loop.DY = far->Y - loop.Y;
    loop.StaticHeight = -loop.DY / 100.0;
    loop.SeriesIndex = back.SeriesIndex;
    loop.DiameterIndex = back.DiameterIndex;
    loop.Designation = back.GetDesignation();
    // Like every receiver, the loop is a leaf of the return tree; its own first child is its
    // return section.
    back.Children.push_back(&loop);
    // PressureReturnOf takes a receiver's first child for its return section, so this one must
    // stand before the others.
    loop.Children.insert(loop.Children.begin(), &back);
}

// Goes from node to node, starting at the far end of the first bypass, until no further piece is
// found or a node is met a second time. Run has marked the start node before, so a chain that
// bends back to it ends there too. Each piece leaves the work list, becomes the child of the piece
// before it and takes over its mixing system.
void TOnePipeBuilder::FollowChain(TOpcInstallation& made, v16::TConnector* start)
{
    TOnePipeOdb& loop = *made.Loop;
    TDzialka* current = made.Bypasses.front().Section;
    v16::TConnector* node = OpcOtherNode(*current, start);
    // The first bypass may also be the last, and the loop below closes only the bypasses it finds
    // itself.
    Close(loop, *made.Bypasses.front().Section, node);
    while (node && !(node->StateFlags & OpcReached)) {
        node->StateFlags |= OpcReached;
        double carried = 0;
        v16::TConnector* entry = nullptr;
        TDzialka* next = NextPiece(*node, carried, entry);
        if (!next) break;
        Take(next);
        // Elements keeps the order of the chain, which PrepareOnePipeLoop needs to find the loop
        // pipe standing before a valve set.
        if (auto* pipe = CachedCast<TPrzewod>(next)) loop.Elements.push_back(pipe);
        // The height across a distant connection counts with the piece behind it: 3.0 carried and
        // an extent of -0.5 make 2.5. HeightSpan then holds the crossed 3.0 alone, and 0 for a
        // piece attached directly.
        next->StaticHeight = OpcSignedExtent(*next, entry) + carried;
        next->HeightSpan = std::abs(carried);
        next->StateFlags |= OpcTaken | OpcReached;
        current->AddChild(next);
        next->MixingSystem = current->MixingSystem;
        node = OpcOtherNode(*next, entry);
        if (auto* bypass = CachedCast<TByPass1PipeV>(next); bypass && OpcIsBypass(bypass->ObjectKind)) {
            // Concerns a bypass entered at its end node with no radiator straight on it: its valve
            // set must be one that stands for the whole connection. The message goes to the piece
            // before the bypass, as current moves on only at the end of the step.
            if (auto* zz = CachedCast<TByPass1PipeZZ>(bypass); zz && entry == zz->EndNode && !zz->DirectRadiator) {
                auto* set = CachedCast<TZawZespObject>(zz->ValveSet);
                if (!set || !OpcWholeConnectionSet(set->ObjectSubtype)) OpcReport(*current, OpcMsgZZWithoutSet);
            }
            loop.Bypasses.push_back(bypass);
            made.Bypasses.push_back({bypass, entry});
            Close(loop, *bypass, node);
        }
        current = next;
    }
}

// Supply pipes are placed from slot 0 and return pipes from slot 1, in steps of two. Slots 0 and 1
// thus form the first supply and return pair, 2 and 3 the second.
void TOnePipeBuilder::TraceReceiverPipes(TByPass1PipeV& bypass, v16::TConnector& node, uint8_t kind,
                                         size_t firstSlot, uint16_t thirdMessage)
{
    const std::function<void(TDzialka&)>& trace = kind == okSupplyPipe ? Traces.Supply : Traces.Return;
    size_t count = 0;
    for (TDzialka* pipe : OpcSectionsAt(&node, kind)) {
        // The loop's own feed and return pipe were chosen among reached pipes, so they are passed
        // over here and never taken for a receiver's pipe.
        if (pipe->StateFlags & OpcReached) continue;
        node.StateFlags |= OpcReached;
        if (trace) trace(*pipe);
        // A third pipe is reported once. It and those after it are still traced, but fill no slot.
        if (count < 2)
            bypass.ConnectionPipes[firstSlot + count * 2] = pipe;
        else if (count == 2)
            OpcReport(bypass, thirdMessage);
        ++count;
    }
}

// Gives the bypass its receivers, first as receiver 1 and second as receiver 2; either may be
// null. Floor heating and other receivers are reported and left out, so only radiators reach the
// bypass and the loop.
void TOnePipeBuilder::AcceptReceivers(TOpcInstallation& made, TByPass1PipeV& bypass, TZCGrzObject* first,
                                      TZCGrzObject* second)
{
    TGrzejnik* radiators[2] = {nullptr, nullptr};
    TZCGrzObject* sides[2] = {first, second};
    for (int side = 0; side < 2; ++side) {
        TZCGrzObject* receiver = sides[side];
        if (!receiver) continue;
        if (receiver->ObjectKind == okOtherReceiver) {
            OpcReport(*receiver, OpcMsgOtherReceiver, OpcPlaceOtherReceiver);
            continue;
        }
        if (receiver->ObjectKind == okFloorHeating) {
            OpcReport(*receiver, OpcMsgFloorHeating, OpcPlaceFloorHeating);
            continue;
        }
        auto* radiator = CachedCast<TGrzejnik>(receiver);
        if (!radiator) continue;
        radiators[side] = radiator;
        if (side == 0)
            bypass.SetReceiver1(radiator);
        else
            bypass.SetReceiver2(radiator);
        radiator->StateFlags |= OpcByLoop;
        // One radiator can come up at more than one bypass or side, but the loop lists it once.
        if (std::find(made.Loop->Receivers.begin(), made.Loop->Receivers.end(), radiator) == made.Loop->Receivers.end())
            made.Loop->Receivers.push_back(radiator);
    }
    if (radiators[0] && radiators[1]) {
        // Tested only when both coefficients are given and positive: 0.5 and 0.5 make 1.0 and are
        // reported, 0.45 and 0.45 make 0.9 and pass.
        const double b1 = radiators[0]->Beta, b2 = radiators[1]->Beta;
        if (b1 != EmptyReal && b2 != EmptyReal && b1 > 0 && b2 > 0 && b1 + b2 > OpcBetaSumLimit)
            OpcReport(bypass, OpcMsgBetaSum, 0);
        if (bypass.OnePipeValve) OpcReport(bypass, OpcMsgThreeWayValve);
    }
}

// The steps build on each other: the traces fill the connection pipes, the search goes down those
// pipes to receivers, the pairing matches what was found, and AcceptReceivers takes what is left.
// A pipe of the wrong kind at a node is reported but does not stop the check.
void TOnePipeBuilder::CheckBypass(TOpcInstallation& made, const TOpcBypass& entry)
{
    TByPass1PipeV& c = *entry.Section;
    v16::TConnector* a = entry.SupplySide;
    v16::TConnector* b = a ? OpcOtherNode(c, a) : nullptr;
    if (a) {
        if (!OpcSectionsAt(a, okReturnPipe).empty()) OpcReport(c, OpcMsgReturnOnSupplySide);
        TraceReceiverPipes(c, *a, okSupplyPipe, 0, OpcMsgThirdSupply);
    }
    if (b) {
        if (!OpcSectionsAt(b, okSupplyPipe).empty()) OpcReport(c, OpcMsgSupplyOnReturnSide);
        TraceReceiverPipes(c, *b, okReturnPipe, 1, OpcMsgThirdReturn);
    }

    // Both arrays run parallel to ConnectionPipes: even slots are reached by a supply pipe, odd
    // ones by a return pipe.
    TZCGrzObject* found[4] = {nullptr, nullptr, nullptr, nullptr};
    bool forked[4] = {false, false, false, false};
    const auto search = [&](size_t slot) {
        if (TDzialka* pipe = c.ConnectionPipes[slot])
            found[slot] = OpcReceiverBelow(pipe, slot % 2 == 0 ? OpcMsgSupplyBranches : OpcMsgReturnBranches,
                                           forked[slot]);
    };
    // Gives at most one message for a pair: the return pipe is looked at only when the supply pipe
    // has nothing to report. A forked pipe is left out because OpcReceiverBelow has reported it.
    const auto reportServesNone = [&](size_t supplySlot) {
        TDzialka* supply = c.ConnectionPipes[supplySlot];
        TDzialka* back = c.ConnectionPipes[supplySlot + 1];
        if (supply && !found[supplySlot] && !forked[supplySlot])
            OpcReport(*supply, OpcMsgSupplyServesNone);
        else if (back && !found[supplySlot + 1] && !forked[supplySlot + 1])
            OpcReport(*back, OpcMsgReturnServesNone);
    };

    auto* zz = c.ObjectKind == okBypassZZ ? CachedCast<TByPass1PipeZZ>(&c) : nullptr;
    bool attached = false;
    if (zz && zz->ValveSet) {
        // The set's own valves join the loop pipe before it once the pipes know their series.
        attached = true;
    } else if (zz && zz->DirectRadiator) {
        attached = true;
        // Slot 1 stays empty, as no pipes lead to this radiator; the pairing test for slots 0 and
        // 1 therefore leaves these bypasses out.
        found[0] = zz->DirectRadiator;
        if (auto* radiator = CachedCast<TGrzejnik>(zz->DirectRadiator)) {
            for (v16::TConnector* node : {a, b}) {
                // 255 is taken as no connection point at that node, and the radiator keeps the
                // position it had.
                const uint8_t point = node ? radiator->ConnectionPointAt(node->X, node->Y) : 255;
                if (point == 255) continue;
                (node == a ? radiator->SupplyPosition : radiator->ReturnPosition) = point;
            }
            radiator->StateFlags |= OpcOnBypass;
        }
    } else if (c.ConnectionPipes[0] && c.ConnectionPipes[1]) {
        attached = true;
        search(0);
        search(1);
        reportServesNone(0);
    }
    if (!attached) OpcReport(c, OpcMsgNoReceiver);
    // One pipe of the second pair is enough to search both slots, so a supply without its return
    // shows up as a split receiver below.
    if (c.ConnectionPipes[2] || c.ConnectionPipes[3]) {
        search(2);
        search(3);
        reportServesNone(2);
    }

    // Each receiver's supply and return pipes must meet the same bypass.
    if (!zz && found[0] && found[0] != found[1]) {
        if (found[0] == found[3]) {
            // The slots follow the order of attachment at each node, so the returns may come
            // crossed. Supplies leading to A and B with returns from B and A give A, B, B, A;
            // after the swap the slots hold A, A, B, B and both pairs match.
            std::swap(c.ConnectionPipes[1], c.ConnectionPipes[3]);
            std::swap(found[1], found[3]);
        } else {
            OpcReport(*found[0], OpcMsgSplitReceiver, OpcPlaceReceiver);
            // Cleared so that AcceptReceivers passes over a receiver whose pipes do not meet at
            // this bypass.
            found[0] = nullptr;
        }
    }
    // Must come after the swap above, which can put the matching return into slot 3.
    if (found[2] && found[2] != found[3]) {
        OpcReport(*found[2], OpcMsgSplitReceiver, OpcPlaceReceiver);
        found[2] = nullptr;
    }
    AcceptReceivers(made, c, found[0], found[2]);
}

void TOnePipeBuilder::CheckInstallation(TOpcInstallation& made)
{
    // A single bypass is reported, but its connections are still checked below.
    if (made.Bypasses.size() < 2) OpcReport(*made.Bypasses.front().Section, OpcMsgSingleBypass);
    for (const TOpcBypass& entry : made.Bypasses) CheckBypass(made, entry);
}

void TOnePipeBuilder::Run()
{
    v16::TConnector* start = nullptr;
    while (TByPass1PipeV* first = FindStart(start)) {
        // Has to come before NewLoop: when no loop can be made the search starts again, and with
        // the bypass still on the list it would be found forever.
        Take(first);
        TOnePipeOdb* loop = NewLoop(*first);
        if (!loop) continue;
        first->StateFlags |= OpcTaken | OpcReached;
        start->StateFlags |= OpcReached | OpcTaken;
        Feed(*loop, *first, *start);
        first->StaticHeight = OpcSignedExtent(*first, start);
        loop->Elements.push_back(first);
        Made.push_back({loop, {{first, start}}});
        // The reference into Made holds because nothing is added to Made until FollowChain
        // returns.
        FollowChain(Made.back(), start);
    }
    // The bypasses' nodes are reached again from the bypass's own check.
    for (int p = 0; p < Document.PictureCount(); ++p)
        if (TLayer16* layer = Document.Picture(p)->TypedLayer(hvlayer::OnePipePipes))
            for (int32_t i = 0; i < layer->Count(); ++i)
                if (auto* bypass = CachedCast<TDzialka>(layer->At(i)); bypass && OpcIsBypass(bypass->ObjectKind))
                    for (v16::TConnector* node : {bypass->StartNode, bypass->EndNode})
                        if (node) node->StateFlags &= ~OpcReached;
    for (TOpcInstallation& made : Made) CheckInstallation(made);
}

}  // namespace

// Looks at bypass nodes where another chain piece is attached, so the outer ends of a chain are
// left alone. It has to run before BuildOnePipeInstallations, which takes the chain's sections off
// the work list that is walked here.
void CheckOnePipeBypassNodes(const std::vector<TDzialka*>& loopPipes)
{
    for (TDzialka* s : loopPipes) {
        if (s->ObjectKind != okBypassV && s->ObjectKind != okBypassH) continue;
        for (v16::TConnector* node : {s->StartNode, s->EndNode}) {
            if (!OpcHoldsChainPiece(node, s)) continue;
            for (TDzialka* pipe : OpcReachedOnly(OpcSectionsAt(node, okSupplyPipe))) OpcReport(*pipe, OpcMsgInnerSupply);
            for (TDzialka* pipe : OpcReachedOnly(OpcSectionsAt(node, okReturnPipe))) OpcReport(*pipe, OpcMsgInnerReturn);
        }
    }
}

void BuildOnePipeInstallations(TDane& document, std::vector<TDzialka*>& loopPipes, const TOnePipeTraces& traces,
                               int32_t& number)
{
    TOnePipeBuilder(document, loopPipes, traces, number).Run();
}

// Goes through the elements in chain order and remembers the last loop pipe. With pipe A, two
// valve-set bypasses and pipe B, both sets join A; a set met before the first loop pipe joins
// none. A drawn bypass in between leaves the remembered pipe as it is.
void PrepareOnePipeLoop(TOnePipeOdb& loop)
{
    TPrzewod* current = nullptr;
    for (TPrzewod* e : loop.Elements) {
        if (!e) continue;
        // A valve set's bypass is no drawn pipe: it has nothing to prepare.
        if (e->ObjectKind != okBypassZZ) e->PrepareForCalculation();
        if (e->ObjectKind == okOnePipe) {
            current = e;
            continue;
        }
        auto* bypass = e->ObjectKind == okBypassZZ ? CachedCast<TByPass1PipeZZ>(e) : nullptr;
        auto* set = bypass ? CachedCast<TZawZespObject>(bypass->ValveSet) : nullptr;
        if (set && current) current->TakeValveSet(*set);
    }
}

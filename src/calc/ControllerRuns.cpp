// Differential-pressure controller runs: the section of a run carrying the controller, the section
// of the partner run carrying its pressure-signal point, and the order of the fittings on both
// sections, junctions first and then by the distance of their symbols from the section's
// upstream node.
#include <cmath>
#include <functional>
#include <vector>

#include "calc/CalcRun.h"
#include "calc/CalcWalks.h"
#include "foundation/Errors16.h"
#include "catalog16/DztInfo.h"
#include "model/Dzialka.h"
#include "model/Przew.h"
#include "foundation/CachedCast.h"

namespace {

// Section marks the fitting preparation sets.
constexpr uint32_t CtrlSectionController = 0x10;
constexpr uint32_t CtrlSectionSignal = 0x8;
constexpr uint32_t CtrlSectionSignalPoint = 0x4000000;
// Flags of the catalog items behind those marks.
constexpr uint32_t CtrlItemController = 0x1000;
constexpr uint32_t CtrlItemSignal = 0x20;
constexpr uint16_t CtrlSignalKind = 39;

bool CtrlIsJunction(uint16_t kind) { return (kind >= 31 && kind <= 38) || (kind >= 181 && kind <= 183) || kind == 188; }

TDzialka* CtrlPartner(const TDzialka& s) { return s.PartnerMismatch ? nullptr : s.Partner; }

// The first pipe of the run that carries the mark.
TDzialka* CtrlFindOnRun(TDzialka* run, uint32_t mark)
{
    TDzialka* found = nullptr;
    ForEachPipeOfRun(run, [&found, mark](TDzialka& s) {
        if (!found && (s.StateFlags & mark)) found = &s;
    });
    return found;
}

// The first drawn fitting of the section whose catalog item carries the flag (of the kind, when
// one is given).
const TDztInfoItem* CtrlDrawnFitting(TPrzewod& pipe, uint32_t flag, int kind)
{
    if (!pipe.FittingList) return nullptr;
    for (int i = 0; i < pipe.FittingList->Count(); ++i) {
        const TDztInfoItem& entry = (*pipe.FittingList)[i];
        if (!entry.Item || !entry.PlacedObject || !(entry.Item->GetFlags() & flag)) continue;
        if (kind < 0 || entry.Item->GetTypeCode() == kind) return &entry;
    }
    return nullptr;
}

// The node the section shares with its parent, or with the heat source for a main section.
const v16::TConnector* CtrlUpstreamNode(const TDzialka& s, const TGraphObject16* source)
{
    for (const v16::TConnector* node : {s.StartNode, s.EndNode}) {
        if (!node) continue;
        for (const TGraphObject16* obj : node->Attached)
            if (obj != &s && (obj == s.Parent || (!s.Parent && obj == source))) return node;
    }
    return s.StartNode;
}

double CtrlDistance(const TDztInfoItem& entry, const v16::TConnector* node)
{
    const auto* symbol = CachedCast<const TGraphObject16>(entry.PlacedObject);
    if (!symbol || !node) return 0;
    return std::hypot(static_cast<double>(symbol->X) - node->X, static_cast<double>(symbol->Y) - node->Y);
}

// Junctions move to the front, the other drawn fittings follow by the distance of their symbols;
// entries without a symbol keep their places among them.
void CtrlOrderFittings(TPrzewod& pipe, const TGraphObject16* source)
{
    TDztInfo* list = pipe.FittingList ? &*pipe.FittingList : nullptr;
    if (!list) return;
    const v16::TConnector* upstream = CtrlUpstreamNode(pipe, source);
    const auto drawn = [list](int i) { return (*list)[i].Item && (*list)[i].PlacedObject; };
    const auto junction = [list](int i) { return CtrlIsJunction((*list)[i].Item->GetTypeCode()); };
    for (int i = 0; i < list->Count(); ++i) {
        for (int j = i + 1; j < list->Count(); ++j) {
            if (!drawn(i) || junction(i)) break;
            if (!drawn(j)) continue;
            if (junction(j) || CtrlDistance((*list)[j], upstream) < CtrlDistance((*list)[i], upstream)) list->Move(j, i);
        }
    }
}

// Each run start of the tree below the section, the section's own run first.
void CtrlForEachRunStart(TDzialka& start, const std::function<void(TDzialka&)>& routine)
{
    routine(start);
    TDzialka* last = ForEachPipeOfRun(&start, [](TDzialka&) {});
    if (!last || (last->ObjectKind != okSupplyPipe && last->ObjectKind != okReturnPipe)) return;
    // The routines order fittings and never relink sections; the list is read afresh each step.
    for (size_t i = 0; i < last->Children.size(); ++i)
        if (TDzialka* child = last->Children[i]; child && (child->ObjectKind == okSupplyPipe || child->ObjectKind == okReturnPipe))
            CtrlForEachRunStart(*child, routine);
}

}  // namespace

TDzialka* FindSignalSection(TDzialka* run)
{
    if (TDzialka* s = CtrlFindOnRun(run, CtrlSectionSignalPoint)) return s;
    return CtrlFindOnRun(run, CtrlSectionSignal);
}

TControllerRun FindControllerRun(TDzialka& runStart)
{
    TControllerRun found;
    TDzialka* partner = CtrlPartner(runStart);
    if (!partner) return found;
    if ((found.Controller = CtrlFindOnRun(&runStart, CtrlSectionController)))
        found.Signal = FindSignalSection(partner);
    else if ((found.Controller = CtrlFindOnRun(partner, CtrlSectionController)))
        found.Signal = FindSignalSection(&runStart);
    return found;
}

bool TCalcObject::SectionCheck()
{
    if (MainSupply) {
        CtrlForEachRunStart(*MainSupply, [this](TDzialka& start) {
            const TControllerRun run = FindControllerRun(start);
            if (auto* pipe = CachedCast<TPrzewod>(run.Controller);
                pipe && CtrlDrawnFitting(*pipe, CtrlItemController, -1))
                CtrlOrderFittings(*pipe, HeatSource);
            auto* pipe = CachedCast<TPrzewod>(run.Signal);
            if (!pipe || run.Signal == run.Controller) return;
            if (CtrlDrawnFitting(*pipe, CtrlItemSignal, CtrlSignalKind) || CtrlDrawnFitting(*pipe, CtrlItemSignal, -1))
                CtrlOrderFittings(*pipe, HeatSource);
        });
    }
    return !Errors16().HasErrors;
}

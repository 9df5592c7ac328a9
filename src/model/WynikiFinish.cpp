// What the results manager does once the results file is read: the receivers hang in the trees
// again, the trees are rebuilt from the heat source, pumps, circuits and totals are worked out,
// and the results pictures take the project's view and layer order.
#include "model/Wyniki.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "calc/Obieg.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "model/ArmAkces.h"
#include "model/DMResAddMatItems.h"
#include "model/DMResEquipment.h"
#include "model/Dzialka.h"
#include "model/HvVectPicture.h"
#include "model/MaterialySysGroups.h"
#include "model/Odbior.h"
#include "model/Pipe1.h"
#include "model/Przew.h"
#include "model/WArm.h"
#include "model/WObieg.h"
#include "model/WOgol.h"
#include "model/WPompa.h"
#include "model/Zcgrz.h"
#include "model/Zmiesz.h"

namespace {

// Flags a receiver takes when it is hung into the trees again.
constexpr uint32_t WynikiReceiverLinked = 0x21;
// Fitting subtypes that are no lines of the fittings table.
constexpr uint8_t WynikiFirstHiddenFitting = 82;
constexpr uint8_t WynikiLastHiddenFitting = 84;

template <typename F>
void WynikiForEach(THvVectPicture& picture, const char* layerName, F&& routine)
{
    TLayer16* layer = picture.TypedLayer(layerName);
    if (!layer) return;
    for (int32_t i = 0; i < layer->Count(); ++i) routine(layer->At(i));
}

bool WynikiIsMixingKind(uint8_t kind)
{
    return kind == okMixing || kind == okLowLossHeader || kind == okHeatBuffer || kind == okPumpModule;
}

// Every pipe of the root's kind below the root, each once, parents before children; rings in a
// damaged file end where a section comes round again.
std::vector<TDzialka*> WynikiTreeOrder(TDzialka* root)
{
    std::vector<TDzialka*> order;
    if (!root || (root->ObjectKind != okSupplyPipe && root->ObjectKind != okReturnPipe)) return order;
    std::unordered_set<const TDzialka*> seen{root};
    std::vector<TDzialka*> todo{root};
    while (!todo.empty()) {
        TDzialka* s = todo.back();
        todo.pop_back();
        order.push_back(s);
        for (auto it = s->Children.rbegin(); it != s->Children.rend(); ++it)
            if (*it && (*it)->ObjectKind == root->ObjectKind && seen.insert(*it).second) todo.push_back(*it);
    }
    return order;
}

}  // namespace

void TWyniki::LinkReceivers()
{
    for (auto& picture : Pictures)
        for (const char* name : {hvlayer::Radiators, hvlayer::FloorHeating, hvlayer::OtherReceivers,
                                 hvlayer::OnePipeInstallations})
            WynikiForEach(*picture, name, [](TGraphObject16* obj) {
                auto* receiver = dynamic_cast<TDzialka*>(obj);
                if (!receiver) return;
                receiver->StateFlags |= WynikiReceiverLinked;
                // A one-pipe loop's own links are its tree links already.
                auto* r = dynamic_cast<TZCGrzObject*>(receiver);
                if (!r || dynamic_cast<TOnePipeOdb*>(receiver)) return;
                TDzialka* back = r->GetReturnSection();
                TDzialka* feed = r->GetSupplySection();
                if (back && back != receiver) {
                    receiver->AddChild(back);
                    back->Parent = nullptr;
                }
                if (feed && feed != receiver) feed->AddChild(receiver);
            });
}

void TWyniki::WalkTree(TDzialka* root, uint8_t pipeKind)
{
    if (!root || !FMarked.insert(root).second) return;
    const bool supply = pipeKind == okSupplyPipe;
    // Sections are taken when reached: one reached twice in a ring keeps its first parent.
    std::vector<TDzialka*> todo{root};
    while (!todo.empty()) {
        TDzialka* s = todo.back();
        todo.pop_back();
        if (s->ObjectKind != pipeKind) continue;
        v16::TConnector* node = s->StartNode;
        if (!node || FMarked.count(node)) node = s->EndNode;
        if (!node || !FMarked.insert(node).second) continue;
        const auto reach = [&](TDzialka* next) {
            if (!next || !FMarked.insert(next).second) return;
            // On the return side an object that is no pipe keeps the parent it had.
            TDzialka* parent = next->Parent;
            s->AddChild(next);
            if (next->ObjectKind != pipeKind && parent) next->Parent = parent;
            todo.push_back(next);
        };
        for (TGraphObject16* obj : std::vector<TGraphObject16*>(node->Attached)) {
            if (obj == s) continue;
            if (auto* system = dynamic_cast<TZmieszObject0*>(obj); system && WynikiIsMixingKind(obj->ObjectKind)) {
                // The mixing system leads to its section on the far side.
                TDzialka* next = supply ? (s == system->FirstSection() ? system->FourthSection() : nullptr)
                                        : (s == system->ThirdSection() ? system->SecondSection() : nullptr);
                if (!next) continue;
                next->MixingSystem = dynamic_cast<TZmieszObject*>(system);
                reach(next);
            } else if (auto* other = dynamic_cast<TDzialka*>(obj); other && (!supply || other->ObjectKind == pipeKind)) {
                reach(other);
            }
        }
    }
}

void TWyniki::BuildSectionTrees()
{
    MixingPumpCount = 0;
    SupplyRoot = ReturnRoot = nullptr;
    PipeLines.clear();
    FittingLines.clear();
    FMarked.clear();
    if (General) General->SupplyRoot = nullptr;
    if (!Picture) return;
    if (TLayer16* sources = Picture->TypedLayer(hvlayer::HeatSources))
        for (int32_t i = 0; i < sources->Count(); ++i)
            if (auto* source = dynamic_cast<TZCGrzObject*>(sources->At(i))) {
                FMarked.insert(source->StartNode);
                FMarked.insert(source->EndNode);
                SupplyRoot = source->GetSupplySection();
                ReturnRoot = source->GetReturnSection();
                break;
            }
    if (General) General->SupplyRoot = SupplyRoot;
    WalkTree(SupplyRoot, okSupplyPipe);
    WalkTree(ReturnRoot, okReturnPipe);
    FMarked.clear();
    for (const char* name : {hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::OnePipePipes})
        WynikiForEach(*Picture, name, [this](TGraphObject16* obj) {
            if (auto* pipe = dynamic_cast<TDzialka*>(obj)) PipeLines.push_back(pipe);
        });
    WynikiForEach(*Picture, hvlayer::Fittings, [this](TGraphObject16* obj) {
        if (obj->ObjectSubtype < WynikiFirstHiddenFitting || obj->ObjectSubtype > WynikiLastHiddenFitting)
            FittingLines.push_back(obj);
    });
}

void TWyniki::CollectPumps()
{
    MainPumpSection = nullptr;
    Pumps.clear();
    for (TDzialka* root : {SupplyRoot, ReturnRoot}) {
        for (TDzialka* s : WynikiTreeOrder(root)) {
            const bool pump = std::any_of(s->Attached.begin(), s->Attached.end(), [](const TGraphObject16* a) {
                return dynamic_cast<const TAkcesObject*>(a) && a->ObjectSubtype == 0;
            });
            if (pump) {
                MainPumpSection = s;
                break;
            }
        }
        if (MainPumpSection) break;
    }
    if (!Picture) return;
    WynikiForEach(*Picture, hvlayer::Equipment, [this](TGraphObject16* obj) {
        auto* pump = dynamic_cast<TAkcesObject*>(obj);
        if (!pump || pump->ObjectSubtype != 0) return;
        auto line = std::make_unique<TWPompa>(*pump);
        TDzialka* section = nullptr;
        if (auto* system = dynamic_cast<TZmieszObject*>(pump->Owner)) {
            const TWPompa::TMixingPumpSide side = TWPompa::MixingPumpSide(system->ObjectSubtype, system->G1, system->G2);
            section = side.Section == 1 ? system->FirstSection() : side.Section == 2 ? system->SecondSection() : nullptr;
            line->G = side.Flow;
            if (side.Counted) ++MixingPumpCount;
            line->T = system->TZmiesz;
            line->DP = system->dPpomp;
        } else if (auto* pipe = dynamic_cast<TDzialka*>(pump->Owner)) {
            section = pipe;
            if (pipe == MainPumpSection) {
                line->G = pipe->Flow;
                line->DP = General ? General->GetSourcePressure() : EmptyReal;
                line->T = pipe->InletTemperature();
            }
        }
        if (section) line->Section = section->GetDesignation();
        line->ComputeValues();
        Pumps.push_back(std::move(line));
    });
}

void TWyniki::AccumulateFromSource()
{
    for (TDzialka* root : {SupplyRoot, ReturnRoot})
        for (TDzialka* s : WynikiTreeOrder(root)) {
            const double own = IsEmptyReal(s->ShownValue) ? 0 : s->ShownValue;
            s->AccumulatedValue = own + (s != root && s->Parent ? s->Parent->AccumulatedValue : 0);
        }
}

void TWyniki::FinishCircuits()
{
    if (!Circuits) return;
    // A circuit lists the sections no earlier circuit listed: no mark may be left from before.
    for (TDzialka* pipe : PipeLines) pipe->StateFlags &= ~sfListedByCircuit;
    for (int32_t i = 0; i < Circuits->GetCount(); ++i)
        if (auto* circuit = dynamic_cast<TWObieg*>(Circuits->Circuit(i))) circuit->Resolve(*this);
    RecountCircuits();
}

void TWyniki::RecountCircuits()
{
    if (!Circuits) return;
    for (int32_t i = 0; i < Circuits->GetCount(); ++i)
        if (auto* circuit = dynamic_cast<TWObieg*>(Circuits->Circuit(i))) circuit->Recount(CircuitsFirstLineOnly);
}

void TWyniki::ComputeTotals()
{
    // Worked out afresh: nothing reported before counts twice.
    Materials = TMaterialy();
    Settings.clear();
    if (DM_ResAddMatItems) DM_ResAddMatItems->Clear();
    if (General) General->InstallationWaterVolume = General->WaterVolume;
    for (auto& picture : Pictures) {
        WynikiForEach(*picture, hvlayer::Fittings, [this](TGraphObject16* obj) {
            if (auto* fitting = dynamic_cast<TWArmObject*>(obj))
                fitting->AddToMaterials(Materials);
            else if (auto* set = dynamic_cast<TWZawZespObject*>(obj))
                set->AddToMaterials(Materials);
            else if (auto* manifold = dynamic_cast<TWRozdzielaczObject*>(obj))
                manifold->AddToMaterials(Materials);
        });
        for (const char* name : {hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::OnePipePipes})
            WynikiForEach(*picture, name, [this](TGraphObject16* obj) {
                if (auto* pipe = dynamic_cast<TPrzewod*>(obj)) pipe->AddToMaterials(Materials, *this);
            });
        for (const char* name : {hvlayer::Radiators, hvlayer::FloorHeating, hvlayer::OtherReceivers})
            WynikiForEach(*picture, name, [this](TGraphObject16* obj) {
                if (auto* receiver = dynamic_cast<TOdbiornik*>(obj)) receiver->CompleteResults(*this);
            });
        AddSysGroups(Materials, *picture);
    }
    if (DM_ResAddMatItems) ReportResEquipment(*DM_ResAddMatItems);
    Materials.Finish();
    if (General) {
        double& total = General->InstallationWaterVolume;
        if (IsEmptyReal(total)) total = 0;
        total += Materials.Radiators->WaterVolume + Materials.Pipes->WaterVolume + Materials.Fittings->WaterVolume;
    }
}

void TWyniki::ResetMarks()
{
    for (auto& picture : Pictures)
        for (const char* name : {hvlayer::HeatSources, hvlayer::OtherReceivers, hvlayer::OnePipeInstallations,
                                 hvlayer::Radiators, hvlayer::FloorHeating, hvlayer::Rooms, hvlayer::SupplyPipes,
                                 hvlayer::ReturnPipes, hvlayer::OnePipePipes, hvlayer::Fittings})
            WynikiForEach(*picture, name, [](TGraphObject16* obj) { obj->StateFlags = 0; });
    RecountCircuits();
}

void TWyniki::AdoptProjectView(const THvVectPicture& project)
{
    for (auto& picture : Pictures) {
        project.CopyLayerSettings(*picture);
        picture->SetOrigin(project.OriginX, project.OriginY);
    }
}

void TWyniki::AdoptLayerOrder(const THvVectPicture& project)
{
    for (auto& picture : Pictures) picture->TakeLayerOrderOf(project);
}

void TWyniki::Finish(const THvVectPicture* project, const std::function<void(int)>& progress)
{
    const auto gauge = [&](int percent) {
        if (progress) progress(percent);
    };
    gauge(95);
    LinkReceivers();
    gauge(97);
    BuildSectionTrees();
    if (General) General->AfterLoad();
    FinishPendingFittings();
    CollectPumps();
    AccumulateFromSource();
    FinishCircuits();
    gauge(98);
    ComputeTotals();
    ResetMarks();
    gauge(99);
    ResetMarks();
    if (project) {
        AdoptProjectView(*project);
        AdoptLayerOrder(*project);
    }
}

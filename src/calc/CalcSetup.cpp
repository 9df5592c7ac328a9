// The run's set-up: the state words of the network objects cleared, the run's work lists made,
// the general data checked (which chooses the heat carrier), the bypass pieces of an earlier run
// removed, loop pipes that continue ordinary pipes turned into them, and every object's
// calculation state reset.
#include <vector>

#include "calc/CalcRun.h"
#include "calc/CalcWalks.h"
#include "calc/Obieg.h"
#include "catalog16/DKGrzPodl.h"
#include "tables/Katalog.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Layer16.h"
#include "foundation/IntSets.h"
#include "model/ArmAkces.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Odbior.h"
#include "model/Pipe1.h"
#include "model/StrefaZmiesz.h"
#include "model/Przew.h"
#include "model/PrzewCon.h"
#include "foundation/CachedCast.h"

namespace {

template <class Visit>
void CalcSetupForLayers(THvVectPicture& picture, std::initializer_list<const char*> names, Visit&& visit)
{
    for (const char* name : names)
        if (TLayer16* layer = picture.TypedLayer(name))
            for (int32_t i = 0; i < layer->Count(); ++i) visit(*layer->At(i));
}

// The side of an ordinary pipe or manifold met at the node: 1 supply, 2 return, 0 none.
int CalcSetupOrdinarySide(const v16::TConnector* node)
{
    if (!node) return 0;
    int side = 0, onePipe = 0;
    for (const TGraphObject16* o : node->Attached) {
        if (o->ObjectKind == okBypassV || o->ObjectKind == okBypassH) return 0;
        if (o->ObjectKind == okOnePipe) ++onePipe;
        if (o->ObjectKind == okSupplyPipe) side = 1;
        if (o->ObjectKind == okReturnPipe) side = 2;
        if (o->ObjectKind == okManifold)
            if (const auto* manifold = CachedCast<const TRozdzielaczObject>(o))
                if (manifold->GetRole() == 1 || manifold->GetRole() == 2) side = manifold->GetRole();
    }
    // A plain joint of two loop pipes joins nothing ordinary.
    if (onePipe == 2 && node->Attached.size() == 2) return 0;
    return side;
}

// One pass over the loop pipes: the first one touching an ordinary pipe is converted. True when
// one was.
bool CalcSetupConvertOne(THvVectPicture& picture)
{
    TLayer16* layer = picture.TypedLayer(hvlayer::OnePipePipes);
    if (!layer) return false;
    for (int32_t i = 0; i < layer->Count(); ++i) {
        auto* pipe = CachedCast<TPipe1Pipe>(layer->At(i));
        if (!pipe || pipe->ObjectKind != okOnePipe) continue;
        int side = CalcSetupOrdinarySide(pipe->StartNode);
        if (side == 0) side = CalcSetupOrdinarySide(pipe->EndNode);
        if (side == 0) continue;
        pipe->ConnectWithOthers();
        if (side == 1)
            TPipe1Pipe::ConvertToSupplyPipe(pipe);
        else
            TPipe1Pipe::ConvertToReturnPipe(pipe);
        return true;
    }
    return false;
}

void CalcSetupReset(TGraphObject16& obj)
{
    // The sums of an earlier run must not add to this one's. Receivers, by-passes and pipes are
    // sections; the nodes and the other drawing objects, most of a picture, are asked twice only.
    if (auto* section = CachedCast<TDzialka>(&obj)) {
        section->ResetFlatStationSums();
        // Pipes, most of the sections, are asked first: a failed question costs a walk of the whole
        // class chain.
        if (auto* pipe = CachedCast<TPrzewod>(section)) {
            if (auto* bypass = CachedCast<TByPass1PipeV>(pipe))
                bypass->ResetCalculation();
            else
                pipe->ResetCalculation();
        } else if (auto* receiver = CachedCast<TOdbiornik>(section)) {
            receiver->ResetCalculation();
        }
    } else if (auto* connection = CachedCast<TPrzewCONObject>(&obj)) {
        connection->ResetCalculation();
    }
}

}  // namespace

void TCalcObject::NumberObjects()
{
    int32_t counter = 1;
    const auto number = [&counter](TGraphObject16& obj) { obj.ObjectNumber = counter++; };
    for (int p = 0; p < Document.PictureCount(); ++p) {
        THvVectPicture& picture = *Document.Picture(p);
        CalcSetupForLayers(picture,
                           {hvlayer::OtherReceivers, hvlayer::Radiators, hvlayer::FloorHeating, hvlayer::Rooms,
                            hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::OnePipePipes, hvlayer::MixingSystems,
                            hvlayer::RemoteConnections, hvlayer::Fittings, hvlayer::ShapedFittings},
                           number);
        // The rooms of the list take their numbers in turn; the error items name a room by its
        // first rectangle.
        counter += picture.RoomList->GetCount();
        CalcSetupForLayers(picture, {hvlayer::Equipment, hvlayer::HeatSources}, number);
        for (int32_t i = 0; i < picture.GroupsLayer->Count(); ++i) number(*picture.GroupsLayer->At(i));
    }
    if (TKatalog* constructions = Document.FloorConstructions.get())
        for (int32_t i = 0; i < constructions->GetCount(); ++i)
            if (auto* construction = CachedCast<TDKGrzPodl0>(constructions->Item(i))) construction->Number = counter++;
    LastObjectNumber = counter - 1;
}

void TCalcObject::ResetModelState()
{
    for (int p = 0; p < Document.PictureCount(); ++p) {
        THvVectPicture& picture = *Document.Picture(p);
        for (int32_t i = 0; i < picture.ConnectorsLayer->Count(); ++i) picture.ConnectorsLayer->At(i)->StateFlags = 0;
        CalcSetupForLayers(picture,
                           {hvlayer::HeatSources, hvlayer::OtherReceivers, hvlayer::Radiators, hvlayer::FloorHeating,
                            hvlayer::Rooms, hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::OnePipePipes,
                            hvlayer::Fittings, hvlayer::MixingSystems},
                           [](TGraphObject16& o) { o.StateFlags = 0; });
    }
}

void TCalcObject::CreateRunCollections()
{
    IntList->Clear();
    CalcSectionMarks = 0;
    LowLossHeaders.clear();
    HeatBuffers.clear();
    PumpModules.clear();
    FlatStations.clear();
    OrdinaryZones.clear();
    Variant34Zones.clear();
    ZoneDepthMax = ReceiverCounter = 0;
    AllCircuits = std::make_unique<TObiegi>(true);
    MainTreeCircuits = std::make_unique<TObiegi>(false);

    TDOgol& general = *Document.General;
    general.CheckAndPrepare();
    general.ResetResults();

    std::vector<TGraphObject16*> objects;
    for (int p = 0; p < Document.PictureCount(); ++p) {
        THvVectPicture& picture = *Document.Picture(p);
        if (TLayer16* pipes = picture.TypedLayer(hvlayer::OnePipePipes))
            for (int32_t i = pipes->Count() - 1; i >= 0; --i)
                if (pipes->At(i)->ObjectKind == okBypassZZ) picture.FreeGraphObject(pipes->At(i));
        // Each pass converts one pipe; its neighbours may follow in the next.
        while (CalcSetupConvertOne(picture)) {
        }
        // The objects' own resets make what lives only for the run (valve sets and by-passes of
        // radiators, internal pipes of mixing systems and flat stations) on these same layers: the
        // objects are listed first, so that what is made now is not reset a second time.
        TLayer16* layers[] = {picture.ConnectorsLayer.get(),
                              picture.TypedLayer(hvlayer::Rooms),
                              picture.TypedLayer(hvlayer::Radiators),
                              picture.TypedLayer(hvlayer::FloorHeating),
                              picture.TypedLayer(hvlayer::HeatSources),
                              picture.TypedLayer(hvlayer::SupplyPipes),
                              picture.TypedLayer(hvlayer::ReturnPipes),
                              picture.TypedLayer(hvlayer::OnePipePipes),
                              picture.TypedLayer(hvlayer::MixingSystems),
                              picture.TypedLayer(hvlayer::Fittings),
                              picture.TypedLayer(hvlayer::OtherReceivers),
                              picture.TypedLayer(hvlayer::RemoteConnections),
                              picture.GroupsLayer.get()};
        size_t count = 0;
        for (TLayer16* layer : layers)
            if (layer) count += static_cast<size_t>(layer->Count());
        objects.clear();
        objects.reserve(count);
        for (TLayer16* layer : layers)
            for (int32_t i = 0; layer && i < layer->Count(); ++i) objects.push_back(layer->At(i));
        for (TGraphObject16* obj : objects) {
            CalcSetupReset(*obj);
            obj->ResetState();
        }
        for (int32_t i = 0; i < picture.RoomList->GetCount(); ++i)
            static_cast<TPom*>(picture.RoomList->At(i))->BeginCalculation();
    }
    if (TKatalog* constructions = Document.FloorConstructions.get())
        for (int32_t i = 0; i < constructions->GetCount(); ++i)
            if (auto* construction = CachedCast<TDKGrzPodl>(constructions->Item(i)))
                construction->Check(Document.GlobalVars.get());
}

// The run's first stage: every object of the pictures checks its own drawing, in a fixed order
// with the running numbers the checks report.
#include <exception>
#include <vector>

#include "calc/CalcRun.h"
#include "calc/Errors16.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Layer16.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/GrzPodl.h"
#include "model/HvVectPicture.h"
#include "model/OdbInny.h"
#include "model/Pipe1.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "model/PrzewCon.h"
#include "model/ZCObject.h"
#include "model/Zcgrz.h"
#include "model/Zmiesz.h"
#include "foundation/CachedCast.h"

namespace {

constexpr uint16_t DrawingCheckMsgConnectorTooClose = 59133;

template <class T, class Check>
void DrawingCheckEach(THvVectPicture& picture, const char* layerName, Check&& check)
{
    TLayer16* layer = picture.TypedLayer(layerName);
    if (!layer) return;
    for (int32_t i = 0; i < layer->Count(); ++i)
        if (auto* obj = CachedCast<T>(layer->At(i))) check(*obj);
}

// Fittings whose link is unset check their placement with numbers from 1 (negated for shaped
// fittings); every fitting advances the number.
void DrawingCheckFittings(THvVectPicture& picture, const char* layerName, int sign)
{
    TLayer16* layer = picture.TypedLayer(layerName);
    if (!layer) return;
    for (int32_t i = 0; i < layer->Count(); ++i) {
        auto* fitting = CachedCast<TArmObject>(layer->At(i));
        if (fitting && !fitting->LinkedObject) fitting->CheckPlacement(sign * (i + 1));
    }
}

// A fault in one pipe's check leaves the other pipes checked. The checks add, drop and rename no
// layer, so the rooms layer is looked up once for them all.
void DrawingCheckPipes(THvVectPicture& picture, const char* layerName)
{
    TLayer16* layer = picture.TypedLayer(layerName);
    if (!layer) return;
    TLayer16* rooms = picture.TypedLayer(hvlayer::Rooms);
    for (int32_t i = 0; i < layer->Count(); ++i) {
        TGraphObject16* obj = layer->At(i);
        try {
            if (auto* loop = CachedCast<TPipe1Pipe>(obj))
                loop->CheckConnections();
            else if (auto* pipe = CachedCast<TPrzewod>(obj))
                pipe->CheckConnections(&picture, rooms);
        } catch (const std::exception&) {
        }
    }
}

}  // namespace

void TCalcObject::DrawingCheck()
{
    TErrors& errors = Errors16();
    for (int p = 0; p < Document.PictureCount(); ++p) {
        THvVectPicture& picture = *Document.Picture(p);
        const std::vector<bool> apart = v16::ConnectorsApart(*picture.ConnectorsLayer);
        for (int32_t i = 0; i < picture.ConnectorsLayer->Count(); ++i) {
            auto* connector = CachedCast<v16::TConnector>(picture.ConnectorsLayer->At(i));
            if (!connector) continue;
            const bool own = connector->Layer == picture.ConnectorsLayer.get();
            if (!(own ? apart[i] : IsConnectorApart(connector)))
                errors.AddError(0, connector->ObjectNumber, -100, 0, DrawingCheckMsgConnectorTooClose);
        }
    }
    if (errors.HasErrors) return;
    for (int p = 0; p < Document.PictureCount(); ++p) {
        THvVectPicture& picture = *Document.Picture(p);
        DrawingCheckEach<TZCObject>(picture, hvlayer::HeatSources, [](TZCObject& o) { o.CheckHeatSource(); });
        SetProgress(4);
        int32_t number = 0;
        DrawingCheckEach<TPomObject>(picture, hvlayer::Rooms, [&number](TPomObject& o) { o.CheckOverlap(number++); });
        SetProgress(12);
        number = 0;
        {
            // The radiators look for overlaps among themselves.
            const TReceiverOverlapGrid overlaps{picture.TypedLayer(hvlayer::Radiators)};
            DrawingCheckEach<TZCGrzObject>(picture, hvlayer::Radiators,
                                           [&number](TZCGrzObject& o) { o.CheckConnections(number++); });
        }
        number = 0;
        DrawingCheckEach<TGrzPodl>(picture, hvlayer::FloorHeating,
                                   [&number](TGrzPodl& o) { o.CheckDrawingForCalculation(number++); });
        number = 0;
        // The other receivers look for overlaps among themselves and the floor heatings.
        const TReceiverOverlapGrid overlaps{picture.TypedLayer(hvlayer::OtherReceivers),
                                            picture.TypedLayer(hvlayer::FloorHeating)};
        DrawingCheckEach<TZCGrzObject>(picture, hvlayer::OtherReceivers,
                                       [&number](TZCGrzObject& o) { o.CheckConnections(number++); });
        SetProgress(18);
        DrawingCheckFittings(picture, hvlayer::Fittings, 1);
        DrawingCheckFittings(picture, hvlayer::ShapedFittings, -1);
        SetProgress(20);
        DrawingCheckPipes(picture, hvlayer::SupplyPipes);
        SetProgress(22);
        DrawingCheckPipes(picture, hvlayer::ReturnPipes);
        DrawingCheckPipes(picture, hvlayer::OnePipePipes);
        DrawingCheckEach<TZmieszObject>(picture, hvlayer::MixingSystems, [](TZmieszObject& o) { o.CheckConnections(); });
        DrawingCheckEach<TPrzewCONObject>(picture, hvlayer::RemoteConnections,
                                          [](TPrzewCONObject& o) { o.CheckEnds(); });
    }
}

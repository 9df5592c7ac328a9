// The run's first stage: every object of the pictures checks its own drawing, in a fixed order
// with the running numbers the checks report.
#include <algorithm>
#include <array>
#include <exception>
#include <iterator>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "calc/CalcRun.h"
#include "foundation/Errors16.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/GraphCon.h"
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
constexpr uint16_t DrawingCheckMsgBeyondDrawing = 59190;

// The layers of the network: what lies wholly past the drawing space is not kept in the project,
// so a network reaching past it has lost its far end before the run.
const char* const DrawingCheckNetworkLayers[] = {
    hvlayer::HeatSources,    hvlayer::Radiators,     hvlayer::FloorHeating, hvlayer::OtherReceivers,
    hvlayer::Fittings,       hvlayer::ShapedFittings, hvlayer::SupplyPipes, hvlayer::ReturnPipes,
    hvlayer::OnePipePipes,   hvlayer::MixingSystems, hvlayer::RemoteConnections, hvlayer::Equipment};

// Supply and return pipes answer with the line's own test of its ends' box against a rectangle.
static_assert(std::is_same_v<decltype(&TPrzewodZ::IntersectsRect), bool (v16::TLineObject::*)(const TDrawRect16&)>);
static_assert(std::is_same_v<decltype(&TPrzewodP::IntersectsRect), bool (v16::TLineObject::*)(const TDrawRect16&)>);

// What lies past the picture's drawing space: a rectangle on each side.
using TDrawingCheckSides = std::array<TDrawRect16, 4>;
TDrawingCheckSides DrawingCheckOutside(const THvVectPicture& picture)
{
    constexpr int32_t far = 1000000000;
    const int32_t left = -DrawOffset, top = -DrawOffset;
    const int32_t right = picture.XLimit - DrawOffset, bottom = picture.YLimit - DrawOffset;
    return {{{-far, -far, left - 1, far}, {right + 1, -far, far, far}, {-far, -far, far, top - 1}, {-far, bottom + 1, far, far}}};
}

// Whether the object reaches past the drawing space on any side.
bool DrawingCheckBeyondSpace(TGraphObject16& obj, const TDrawingCheckSides& outside)
{
    // Pipes, most of a network, work out their far end once for the four sides rather than once
    // for each, as the line's test would.
    if (const std::type_info& type = typeid(obj); &type == &typeid(TPrzewodZ) || &type == &typeid(TPrzewodP)) {
        const auto& pipe = static_cast<const TPrzewodZ&>(obj);
        const int32_t x2 = AddCoord16(pipe.X, pipe.DX), y2 = AddCoord16(pipe.Y, pipe.DY);
        return std::any_of(std::begin(outside), std::end(outside), [&pipe, x2, y2](const TDrawRect16& r) {
            return RectMeetsSelection(pipe.X, pipe.Y, x2, y2, r.Left, r.Top, r.Right, r.Bottom);
        });
    }
    return std::any_of(std::begin(outside), std::end(outside), [&obj](const TDrawRect16& r) { return obj.IntersectsRect(r); });
}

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
    // A network drawn past the drawing space is told as such, before its missing far end makes
    // the later stages report open ends.
    for (int p = 0; p < Document.PictureCount(); ++p) {
        THvVectPicture& picture = *Document.Picture(p);
        const TDrawingCheckSides outside = DrawingCheckOutside(picture);
        for (const char* name : DrawingCheckNetworkLayers) {
            TLayer16* layer = picture.TypedLayer(name);
            for (int32_t i = 0; layer && i < layer->Count(); ++i)
                if (DrawingCheckBeyondSpace(*layer->At(i), outside))
                    errors.AddError(0, layer->At(i)->ObjectNumber, -100, 0, DrawingCheckMsgBeyondDrawing);
        }
    }
    if (errors.HasErrors) return;
    for (int p = 0; p < Document.PictureCount(); ++p) {
        THvVectPicture& picture = *Document.Picture(p);
        // The rooms are looked up by place by every section and fitting: in a grid, as the
        // receivers' and fittings' neighbours are.
        const TReceiverOverlapGrid rooms{picture, {hvlayer::Rooms}};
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
        {
            // The other receivers look for overlaps among themselves and the floor heatings.
            const TReceiverOverlapGrid overlaps{picture.TypedLayer(hvlayer::OtherReceivers),
                                                picture.TypedLayer(hvlayer::FloorHeating)};
            DrawingCheckEach<TZCGrzObject>(picture, hvlayer::OtherReceivers,
                                           [&number](TZCGrzObject& o) { o.CheckConnections(number++); });
        }
        SetProgress(18);
        {
            // The fittings look for others on their places.
            const TReceiverOverlapGrid fittings{picture, {hvlayer::Fittings, hvlayer::ShapedFittings}};
            DrawingCheckFittings(picture, hvlayer::Fittings, 1);
            DrawingCheckFittings(picture, hvlayer::ShapedFittings, -1);
        }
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

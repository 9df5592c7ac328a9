// Lookups of the installation picture for the nearest pipe end, manifold or valve set.
#include <vector>

#include "drawing16/Basgrobj.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/LayerIndex16.h"
#include "model/HvVectPicture.h"
#include "model/Przewod0.h"

TGraphObject16* THvVectPicture::NearestEndIn(std::initializer_list<const char*> names, int32_t X, int32_t Y,
                                             int32_t tolerance, int& end)
{
    TGraphObject16* best = nullptr;
    int32_t bestDistance = tolerance;
    end = 0;
    std::vector<TGraphObject16*> near;
    for (const char* name : names) {
        TLayer16* layer = TypedLayer(name);
        if (!layer) continue;
        // One unit more: distances are rounded.
        LayerBoxIndex16(*layer).QueryNear(X, Y, AddCoord16(tolerance, 1), near);
        for (TGraphObject16* o : near) {
            auto* pipe = dynamic_cast<TPrzewod0*>(o);
            if (!pipe) continue;
            const int32_t toStart = PointDistance16(X, Y, pipe->X, pipe->Y);
            const int32_t toEnd = PointDistance16(X, Y, AddCoord16(pipe->X, pipe->DX), AddCoord16(pipe->Y, pipe->DY));
            // The start, then the end: the later of equally near ends wins.
            if (toStart <= bestDistance) {
                best = pipe;
                bestDistance = toStart;
                end = 1;
            }
            if (toEnd <= bestDistance) {
                best = pipe;
                bestDistance = toEnd;
                end = 2;
            }
        }
    }
    return best;
}

TGraphObject16* THvVectPicture::NearestSupplyPipeEnd(int32_t X, int32_t Y, int32_t tolerance, int& end)
{
    return NearestEndIn({hvlayer::SupplyPipes}, X, Y, tolerance, end);
}

TGraphObject16* THvVectPicture::NearestReturnPipeEnd(int32_t X, int32_t Y, int32_t tolerance, int& end)
{
    return NearestEndIn({hvlayer::ReturnPipes}, X, Y, tolerance, end);
}

TGraphObject16* THvVectPicture::NearestPipeEnd(int32_t X, int32_t Y, int32_t tolerance, int& end)
{
    return NearestEndIn({hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::OnePipePipes}, X, Y, tolerance, end);
}

TGraphObject16* THvVectPicture::NearestOtherPipeEnd(int32_t X, int32_t Y, int32_t tolerance, int& end)
{
    return NearestEndIn({hvlayer::OnePipePipes}, X, Y, tolerance, end);
}

TGraphObject16* THvVectPicture::NearestOfKinds(int32_t X, int32_t Y, int32_t tolerance, uint8_t low, uint8_t high)
{
    TLayer16* layer = TypedLayer(hvlayer::Fittings);
    if (!layer) return nullptr;
    TGraphObject16* best = nullptr;
    int32_t bestDistance = tolerance;
    for (int32_t i = 0; i < layer->Count(); ++i) {
        TGraphObject16* o = layer->At(i);
        if (o->ObjectKind < low || o->ObjectKind > high) continue;
        // The later of equally near objects wins.
        const int32_t d = o->DistanceTo(X, Y);
        if (d > bestDistance) continue;
        best = o;
        bestDistance = d;
    }
    return best;
}

TGraphObject16* THvVectPicture::NearestManifold(int32_t X, int32_t Y, int32_t tolerance)
{
    return NearestOfKinds(X, Y, tolerance, 53, 53);
}

TGraphObject16* THvVectPicture::NearestValveSet(int32_t X, int32_t Y, int32_t tolerance)
{
    return NearestOfKinds(X, Y, tolerance, 55, 57);
}

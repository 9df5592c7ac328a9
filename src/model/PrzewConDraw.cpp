// How a remote pipe connection looks and is handled: its two legs and end markers, its handles
// and the distance that makes a click near an end take it first.
#include <algorithm>
#include <cstdlib>

#include "drawing16/Basgrobj.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "model/PrzewCon.h"

namespace {

// Radius of the end markers, in the drawing and in DXF.
constexpr int32_t PrzewConMarkerRadius = 2;
// Within this distance of an end a click hits the connection before anything else.
constexpr int32_t PrzewConEndHit = 6;

const std::string& PrzewConLayerName(const TGraphObject16& o)
{
    static const std::string none;
    return o.Layer ? o.Layer->GetNameStr() : none;
}

} // namespace

void TPrzewCONObject::Draw(TCanvas& dc, TCanvas*, double scale)
{
    const int32_t cornerY = AddCoord16(Y, DY), endX = AddCoord16(X, DX);
    if (Long) {
        DrawLongLine16(dc, X, Y, 0, DY);
        DrawLongLine16(dc, X, cornerY, DX, 0);
    } else {
        DrawPolyline16(dc, {{X, Y}, {X, cornerY}, {endX, cornerY}});
    }
    if (IsPointInDrawRange(dc, X, Y, scale)) DrawRoundMarker16(dc, X, Y, PrzewConMarkerRadius);
    if (IsPointInDrawRange(dc, endX, cornerY, scale)) DrawRoundMarker16(dc, endX, cornerY, PrzewConMarkerRadius);
}

void TPrzewCONObject::ExportDXF(TDXFCanvas& canvas, TCanvas*)
{
    const std::string& layer = PrzewConLayerName(*this);
    canvas.LineRel(layer, X, Y, 0, DY);
    canvas.LineRel(layer, X, double(Y) + DY, DX, 0);
    canvas.Circle(layer, X, Y, 2.0);
    canvas.Circle(layer, double(X) + DX, double(Y) + DY, 2.0);
}

void TPrzewCONObject::GetDescription(std::string& text) { text = LoadResStr16(56121) + DescriptionFields(false); }

void TPrzewCONObject::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t ADX, int32_t ADY)
{
    if (kind == 1) {
        const int32_t nx = AddCoord16(X, ADX), ny = AddCoord16(Y, ADY);
        const int32_t ndx = SubCoord16(DX, ADX), ndy = SubCoord16(DY, ADY);
        X = nx;
        Y = ny;
        DX = ndx;
        DY = ndy;
    } else if (kind == 2) {
        const int32_t ndx = AddCoord16(DX, ADX), ndy = AddCoord16(DY, ADY);
        DX = ndx;
        DY = ndy;
    } else if (kind == 3) {
        const int32_t endX = AddCoord16(X, DX), endY = AddCoord16(Y, DY);
        // The L turns when the point lies nearer to the other possible corner.
        if (PointDistance16(AX, AY, endX, Y) < PointDistance16(AX, AY, X, endY)) {
            const int32_t ndx = SubCoord16(0, DX), ndy = SubCoord16(0, DY);
            X = endX;
            Y = endY;
            DX = ndx;
            DY = ndy;
            std::swap(StartNode, EndNode);
        }
    }
    Recompute();
}

int32_t TPrzewCONObject::DistanceTo(int32_t AX, int32_t AY)
{
    const int32_t endX = AddCoord16(X, DX), cornerY = AddCoord16(Y, DY);
    if (PointDistance16(AX, AY, X, Y) < PrzewConEndHit || PointDistance16(AX, AY, endX, cornerY) < PrzewConEndHit)
        return -1;
    return std::min(PointSegmentDistance16(AX, AY, X, Y, X, cornerY),
                    PointSegmentDistance16(AX, AY, X, cornerY, endX, cornerY));
}

void TPrzewCONObject::Select()
{
    if (Group) return;
    SelectEnds();
    if (DY == 0) return;
    if (TVectPicture16* p = GetPicture()) p->PlaceSelector(3, this, X, AddCoord16(Y, DY), 3);
}

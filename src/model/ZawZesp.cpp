// Radiator valve sets on their radiator: attaching by style, the connection points of the
// pipes, the placement check, the hit box and the symbol.
#include <algorithm>
#include <cmath>

#include "drawing16/Basgrobj.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/Errors16.h"
#include "model/Armakce2.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "platform/rtl/RtlMath.h"

bool ValveSetConnecting = false;

namespace {

constexpr int32_t ZawWidth = 25;

// Groups by which the set meets its radiator.
enum class TZawGroup { Side, Middle, Bottom, Other };

TZawGroup ZawGroupOf(uint8_t style)
{
    switch (style) {
    case 17: case 18: case 40: case 41: case 65: case 66: case 67: case 68: return TZawGroup::Side;
    case 42: case 69: return TZawGroup::Middle;
    case 43: case 70: return TZawGroup::Bottom;
    default: return TZawGroup::Other;
    }
}

bool ZawCompact(uint8_t style) { return (style >= 41 && style <= 43) || (style >= 68 && style <= 70); }
bool ZawNarrowRow(uint8_t style) { return style == 42 || style == 43 || style == 69 || style == 70; }
bool ZawSingleLine(uint8_t style) { return style == 41 || style == 68; }

bool ZawHoldsKind(const v16::TConnector* node, uint8_t kind)
{
    return node && std::any_of(node->Attached.begin(), node->Attached.end(),
                               [kind](const TGraphObject16* o) { return o->ObjectKind == kind; });
}

v16::TConnector* ZawNewPoint(TZawZespObject& set, int32_t x, int32_t y)
{
    auto* point = new v16::TConnector(x, y);
    point->AttachObject(&set);
    set.AttachObject(point);
    if (TVectPicture16* picture = set.GetPicture()) picture->AddToConnectorsLayer(point);
    return point;
}

} // namespace

bool TZawZespObject::IsOnePipeStyle() const
{
    const uint8_t s = ObjectSubtype;
    return (s >= 65 && s <= 70) || s == 83 || s == 84;
}

void TZawZespObject::NodePositions(int32_t AX, int32_t, bool mirrored, int32_t& sx, int32_t& rx) const
{
    if (ZawNarrowRow(ObjectSubtype)) {
        sx = mirrored ? AX + ZawWidth - 5 : AX + 10;
        rx = mirrored ? AX + 10 : AX + ZawWidth - 5;
    } else {
        sx = mirrored ? AX + ZawWidth - 10 : AX + 10;
        rx = mirrored ? AX + 5 : AX + ZawWidth - 5;
    }
}

uint8_t TZawZespObject::GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind)
{
    if ((kind == okSupplyPipe && SupplyNode) || (kind == okReturnPipe && ReturnNode)) return 255;
    AY = Y;
    int32_t sx = 0, rx = 0;
    NodePositions(X, Y, Reversed != 0, sx, rx);
    if (kind == okSupplyPipe) {
        AX = sx;
        return 1;
    }
    if (kind == okReturnPipe) {
        AX = rx;
        return 2;
    }
    const uint8_t s = ObjectSubtype;
    if (kind == okOnePipe && (ZawNarrowRow(s) || (s >= 65 && s <= 68))) {
        if (SupplyNode && ReturnNode) return 255;
        int32_t px = AX, py = AY;
        if (!SupplyNode && !ReturnNode)
            ChooseNearerPoint16(px, py, sx, Y, rx, Y);
        else
            px = SupplyNode ? rx : sx;
        AX = px;
        return px == sx ? 1 : 2;
    }
    return kind == okLabel16 ? 254 : 255;
}

bool TZawZespObject::GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind)
{
    const uint8_t answer = GetAnchorPosition(AX, AY, kind);
    return answer != 255 && answer != 254;
}

bool TZawZespObject::GetLabelPoint(int32_t& AX, int32_t& AY, int16_t)
{
    const uint8_t s = ObjectSubtype;
    const bool bottom = s == 43 || s == 70;
    if (Reversed)
        AX = bottom ? X + 10 : X + ZawWidth - 10;
    else
        AX = bottom ? X + 20 : X + 10;
    AY = (s >= 40 && s <= 43) || (s >= 67 && s <= 70) ? Y - 5 : Y - 5 - ConnectionSpacing;
    return true;
}

double TZawZespObject::ConnectionHeightDifference() const
{
    if (!RadiatorSupplyPoint || !RadiatorReturnPoint) return 0;
    return (int64_t(RadiatorSupplyPoint->Y) - RadiatorReturnPoint->Y) / 100.0;
}

TGraphObject16* TZawZespObject::MarkAttachedFitting()
{
    for (TGraphObject16* a : Attached)
        if (a->ObjectKind == okFitting) {
            a->Flags |= 8;
            return a;
        }
    return nullptr;
}

void TZawZespObject::FreeRadiatorPoints()
{
    for (v16::TConnector** point : {&RadiatorSupplyPoint, &RadiatorReturnPoint}) {
        v16::TConnector* p = *point;
        if (!p) continue;
        *point = nullptr;
        TGraphObject16::DetachObject(p);
        FreeNodeOf(p, this);
    }
}

void TZawZespObject::OwnerAttached(TGraphObject16* owner)
{
    auto* radiator = dynamic_cast<TGrzejnik*>(owner);
    if (!radiator) return;
    FreeRadiatorPoints();
    const int32_t spacing = -radiator->DY - 2 * radiator->Margin;
    radiator->OnValveSet = 0;
    const TZawGroup group = ZawGroupOf(ObjectSubtype);
    int32_t ax = X, ay = Y;
    switch (group) {
    case TZawGroup::Middle: ax = X + 15; ay = Y - 15; break;
    case TZawGroup::Bottom: ax = X + 10; ay = Y - 15; break;
    default: ay = Y - 5; break;
    }
    const uint8_t point = radiator->GetAnchorPosition(ax, ay, ObjectKind);
    bool accepted = true;
    bool mirrored = false;
    switch (group) {
    case TZawGroup::Side:
        accepted = point == 2 || point == 7;
        mirrored = point == 2;
        break;
    case TZawGroup::Middle:
        accepted = point == 1 || point == 6 || point == 10 || point == 11;
        mirrored = point == 1;
        if (point == 10 || point == 11) ax = radiator->X + RoundInt(radiator->DX / 2.0);
        break;
    case TZawGroup::Bottom:
        accepted = point == 0 || point == 1 || point == 5 || point == 6 || point == 10 || point == 11;
        mirrored = point == 0 || point == 1;
        break;
    case TZawGroup::Other: accepted = point != TGrzejnik::NoPoint; break;
    }
    if (!accepted || radiator->StartNode || radiator->EndNode) {
        radiator->TGraphObject16::DetachObject(this);
        return;
    }
    const bool sectionType = radiator->ObjectSubtype == 23 || radiator->ObjectSubtype == 24;
    if (group == TZawGroup::Bottom) {
        const uint8_t side = mirrored ? 1 : 0;
        if (radiator->Mirrored != side) {
            radiator->Mirrored = side;
            radiator->Redraw();
        }
        if (!sectionType && (point == 0 || point == 6 || point == 10)) ax -= 2 * radiator->Margin;
    }
    radiator->OnValveSet = 1;
    Radiator = radiator;
    int32_t nx = ax, ny = ay + 5;
    if (group == TZawGroup::Middle) nx = ax - 15, ny = ay + 15;
    if (group == TZawGroup::Bottom) nx = ax - 10, ny = ay + 15;
    if ((group == TZawGroup::Side || group == TZawGroup::Other) && mirrored) nx -= ZawWidth;
    const uint8_t newReversed = group == TZawGroup::Bottom && sectionType ? !mirrored : mirrored;
    const bool stays = nx == X && ny == Y && Reversed == newReversed &&
                       (group != TZawGroup::Side || spacing == ConnectionSpacing);
    if (!stays) {
        int32_t oldS = 0, oldR = 0, newS = 0, newR = 0;
        NodePositions(X, Y, Reversed != 0, oldS, oldR);
        NodePositions(nx, ny, newReversed != 0, newS, newR);
        const int32_t dy = ny - Y;
        for (auto [node, dx] : {std::pair{SupplyNode, newS - oldS}, std::pair{ReturnNode, newR - oldR}}) {
            if (!node) continue;
            for (TGraphObject16* obj : std::vector<TGraphObject16*>(node->Attached))
                if (obj != this) obj->DragBy(node->X, node->Y, dx, dy);
            if (ValveSetConnecting) node->MoveBy(dx, dy);
        }
        X = nx;
        Y = ny;
        ConnectionSpacing = static_cast<int16_t>(spacing);
        ExtentUp = spacing + 20;
        Reversed = newReversed;
        for (TGraphObject16* a : std::vector<TGraphObject16*>(Attached)) a->OwnerAttached(this);
    }
    const int32_t cs = ConnectionSpacing;
    switch (group) {
    case TZawGroup::Middle:
        RadiatorSupplyPoint = ZawNewPoint(*this, X + 15, Y - 15);
        RadiatorReturnPoint = ZawNewPoint(*this, X + 15, Y - 15);
        break;
    case TZawGroup::Bottom:
        RadiatorSupplyPoint = ZawNewPoint(*this, X + 10, Y - 15);
        RadiatorReturnPoint = ZawNewPoint(*this, X + 20, Y - 15);
        break;
    default: {
        const int32_t px = Reversed ? X + ZawWidth : X;
        RadiatorSupplyPoint = ZawNewPoint(*this, px, ZawSingleLine(ObjectSubtype) ? Y - 5 : Y - 5 - cs);
        RadiatorReturnPoint = ZawNewPoint(*this, px, Y - 5);
        break;
    }
    }
}

void TZawZespObject::JoinNearestPipe(bool supply)
{
    bool atStart = false;
    TPrzewod* pipe =
        NearestFreePipeEnd(*this, {supply ? hvlayer::SupplyPipes : hvlayer::ReturnPipes, hvlayer::OnePipePipes}, atStart);
    // The pipe joins by its own rule: the node at the set's connection point of its side.
    if (pipe && GetPicture()) pipe->ConnectToValveSet(this);
}

bool TZawZespObject::ConnectWithOthers()
{
    if (Owner) return true;
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    if (!Layer || !picture) return true;
    TLayer16* radiators = picture->TypedLayer(hvlayer::Radiators);
    const int32_t catchDistance = ConnectionCatchDistance;
    TGraphObject16* found = nullptr;
    if (radiators) {
        switch (ZawGroupOf(ObjectSubtype)) {
        case TZawGroup::Middle: found = radiators->FindGraphObject(X + 15, Y - 15, catchDistance, this); break;
        case TZawGroup::Bottom:
            found = radiators->FindGraphObject(X, Y - 15, catchDistance, this);
            if (!found) found = radiators->FindGraphObject(X + 25, Y - 15, catchDistance, this);
            break;
        default:
            found = radiators->FindGraphObject(X, Y - 5, catchDistance, this);
            if (!found) found = radiators->FindGraphObject(X + 25, Y - 5, catchDistance, this);
            break;
        }
    }
    if (found) found->AttachObject(this);
    if (ObjectSubtype == 42 || ObjectSubtype == 69) return true;
    for (int pass = 0; pass < 2; ++pass) {
        if (!SupplyNode) JoinNearestPipe(true);
        if (!ReturnNode) JoinNearestPipe(false);
    }
    return true;
}

void TZawZespObject::CheckPlacement(int32_t index)
{
    TArmObject::CheckPlacement(index);
    TErrors& errors = Errors16();
    const auto report = [&](uint16_t id) { errors.AddErrorName(0, ObjectNumber, 0, 0, id, Symbol); };
    if (!RadiatorSupplyPoint) report(59124);
    if (Owner) {
        if (!SupplyNode)
            report(59126);
        else if (!ReturnNode)
            report(59127);
    }
    int32_t limit = 2;
    if (SupplyNode) {
        const auto bypasses = std::count_if(SupplyNode->Attached.begin(), SupplyNode->Attached.end(),
                                            [](const TGraphObject16* o) { return o->ObjectKind == okBypassZZ; });
        if (bypasses == 1) limit = 3;
        if (SupplyNode->AttachedCount() > limit) report(59128);
    }
    if (ReturnNode && ReturnNode->AttachedCount() >= limit + 1) report(59129);
    if (SupplyNode && ReturnNode && IsOnePipeStyle() && !ZawHoldsKind(SupplyNode, okOnePipe) &&
        !ZawHoldsKind(ReturnNode, okOnePipe))
        report(59132);
}

// ---------------------------------------------------------------- dragging

void TZawZespObject::BeginDrag()
{
    AttachNodePipes(*this, {SupplyNode, ReturnNode});
    TArmObject::BeginDrag();
}

void TZawZespObject::EndChange()
{
    ReleaseAttachedPipes(*this);
    TArmObject::EndChange();
}

void TZawZespObject::ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner)
{
    v16::TConnector** slot = nullptr;
    if (oldOwner && oldOwner == SupplyNode)
        slot = &SupplyNode;
    else if (oldOwner && oldOwner == ReturnNode)
        slot = &ReturnNode;
    if (!slot) {
        TArmObject::ChangeOwner(oldOwner, newOwner);
        return;
    }
    oldOwner->DetachObject(this);
    *slot = dynamic_cast<v16::TConnector*>(newOwner);
    if (*slot) (*slot)->AttachObject(this);
}

// ---------------------------------------------------------------- geometry

void TZawZespObject::MirrorX(int32_t axis)
{
    X = 2 * axis - X - ZawWidth;
    Reversed = Reversed ? 0 : 1;
    if (ZawNarrowRow(ObjectSubtype)) X -= 5;
}

// The set's outline from the top of its head (a compact set's is 25 high) to the foot; in a
// damaged file the set can lie where the outline leaves the integers: that raises EIntOverflow,
// and the layer's painting then skips the set.
TDrawRect16 TZawZespObject::Outline(bool forDistance) const
{
    int32_t top = ZawCompact(ObjectSubtype) ? SubCoord16(Y, 25) : SubCoord16(Y, ExtentUp);
    if (forDistance && (ObjectSubtype == 40 || ObjectSubtype == 67)) top = AddCoord16(SubCoord16(Y, ExtentUp), 20);
    return {X, top, AddCoord16(X, ZawWidth), AddCoord16(Y, ExtentDown)};
}

int32_t TZawZespObject::DistanceTo(int32_t AX, int32_t AY)
{
    const TDrawRect16 o = Outline(true);
    return PointRectDistance16(AX, AY, o.Left, o.Top, o.Right, o.Bottom);
}

bool TZawZespObject::IntersectsRect(const TDrawRect16& r)
{
    const TDrawRect16 o = Outline(false);
    return RectMeetsSelection(o.Left, o.Top, o.Right, o.Bottom, r.Left, r.Top, r.Right, r.Bottom);
}

bool TZawZespObject::IsInsideRect(const TDrawRect16& r)
{
    const TDrawRect16 o = Outline(false);
    const auto inside = [&](int32_t x, int32_t y) { return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom; };
    return inside(o.Left, o.Top) && inside(o.Right, o.Bottom);
}

void TZawZespObject::AddBounds(TUpdateRegion16& region)
{
    region.AddRect(X - 6, Y - ExtentUp, X + 36, Y + ExtentDown);
    TArmObject::AddBounds(region);
}

// ---------------------------------------------------------------- drawing

void DrawValveSetHead(TCanvas& dc, int32_t hx, int32_t hy, bool thermostatic, bool filled)
{
    if (thermostatic) {
        DrawPolygon16(dc, {{hx - 3, hy}, {hx - 6, hy - 12}, {hx + 6, hy - 12}, {hx + 3, hy}});
        DrawPolygon16(dc, {{hx - 6, hy - 12}, {hx - 3, hy - 15}, {hx + 3, hy - 15}, {hx + 6, hy - 12}});
    } else {
        DrawLine16(dc, hx, hy, hx, hy - 12);
        DrawLine16(dc, hx - 6, hy - 12, hx + 6, hy - 12);
    }
    if (filled) {
        dc.Brush->SetColor(dc.Pen->GetColor());
        DrawRoundMarker16(dc, hx, hy, 6);
    }
}

void RegisterValveSetDXFBlocks()
{
    for (const bool thermostatic : {true, false})
        RegisterPaintedDXFBlock(thermostatic ? "ZAWORTERMOST" : "ZAWORGRZZAS",
                                [thermostatic](TCanvas& dc) { DrawValveSetHead(dc, 0, 0, thermostatic, true); });
    // The compact sets: the whole set round its insertion point.
    for (const uint8_t style : {41, 42, 43})
        for (const bool mirrored : {false, true}) {
            TZawZespObject probe(0, 0);
            probe.ObjectSubtype = style;
            probe.Reversed = mirrored;
            const int32_t shift = mirrored ? (ZawSingleLine(style) ? 25 : 30) : 0;
            RegisterPaintedDXFBlock(probe.CompactBlockName(), [style, mirrored, shift](TCanvas& dc) {
                TZawZespObject symbol(-shift, 0);
                symbol.ObjectSubtype = style;
                symbol.Reversed = mirrored;
                symbol.Draw(dc, nullptr, 1);
            });
        }
}


void TZawZespObject::Draw(TCanvas& dc, TCanvas*, double scale)
{
    if (std::fabs(scale) > 19) return;
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    TPen& pen = *dc.Pen;
    const TColor ownColor = pen.GetColor();
    const int32_t ownWidth = pen.GetWidth();
    const TColor brush = dc.Brush->GetColor();
    const auto usePen = [&](const char* layerName) {
        TLayer16* layer = picture && layerName ? picture->TypedLayer(layerName) : Layer;
        if (!layer) return;
        pen.SetWidth(layer->GetPenWidth());
        if (DrawState == dsNormal16) pen.SetColor(layer->GetPenColor());
    };
    const auto ownPen = [&] {
        pen.SetWidth(Layer ? Layer->GetPenWidth() : ownWidth);
        pen.SetColor(DrawState == dsNormal16 && Layer ? Layer->GetPenColor() : ownColor);
    };
    const uint8_t s = ObjectSubtype;
    const bool m = Reversed != 0;
    const int32_t cs = ConnectionSpacing;
    // Mirrored sets draw the body and the radiator line reflected within their width.
    const auto fx = [&](int32_t dx) { return m ? X + ZawWidth - dx : X + dx; };
    int32_t sx = 0, rx = 0;
    NodePositions(X, Y, m, sx, rx);
    usePen(hvlayer::SupplyPipes);
    DrawLine16(dc, sx, Y - 2, sx, Y);
    usePen(hvlayer::ReturnPipes);
    DrawLine16(dc, rx, Y - 2, rx, Y);
    const bool side = s == 17 || s == 18 || s == 40 || (s >= 65 && s <= 67);
    if (side) {
        DrawLine16(dc, fx(0), Y - 5, fx(5), Y - 5);
        usePen(hvlayer::SupplyPipes);
        DrawPolyline16(dc, {{sx, Y - 8}, {sx, Y - 5 - cs}, {fx(0), Y - 5 - cs}});
    } else if (ZawSingleLine(s)) {
        usePen(hvlayer::SupplyPipes);
        DrawLine16(dc, fx(0), Y - 5, fx(5), Y - 5);
    } else if (s == 42 || s == 69) {
        usePen(hvlayer::SupplyPipes);
        DrawLine16(dc, X + 15, Y - 9, X + 15, Y - 15);
    } else if (s == 43 || s == 70) {
        usePen(hvlayer::SupplyPipes);
        DrawLine16(dc, sx, Y - 9, sx, Y - 15);
        usePen(hvlayer::ReturnPipes);
        DrawLine16(dc, rx, Y - 9, rx, Y - 15);
    }
    ownPen();
    if (side || ZawSingleLine(s))
        dc.Rectangle(std::min(fx(5), fx(25)), Y - 8, std::max(fx(5), fx(25)), Y - 2);
    else
        dc.Rectangle(X + 5, Y - 8, X + 25, Y - 2);
    if (ZawSingleLine(s) || s == 42 || s == 69) {
        const int32_t shift = s == 42 || s == 69 ? 6 : 0;
        if (m) {
            dc.Rectangle(X - 4 + shift, Y - 10, X + 3 + shift, Y - 1);
            DrawPolygon16(dc, {{X - 4 + shift, Y - 10}, {X - 6 + shift, Y - 8}, {X - 6 + shift, Y - 4},
                               {X - 4 + shift, Y - 2}});
        } else {
            dc.Rectangle(X + 22, Y - 10, X + 29, Y - 1);
            DrawPolygon16(dc, {{X + 28, Y - 10}, {X + 30, Y - 8}, {X + 30, Y - 4}, {X + 28, Y - 2}});
        }
    }
    if (side && s != 40 && s != 67) {
        DrawValveSetHead(dc, m ? X + 15 : X + 9, Y - 5 - cs, s == 17 || s == 65, DrawState != dsDragged16);
    }
    dc.Brush->SetColor(brush);
    pen.SetColor(ownColor);
    pen.SetWidth(ownWidth);
}

std::string TZawZespObject::CompactBlockName() const
{
    const uint8_t s = ObjectSubtype;
    if (!ZawCompact(s)) return {};
    const char* base = ZawSingleLine(s) ? "DYSTRGRZTERM" : (s == 42 || s == 69 ? "DYSTRGRZTERMS" : "ZAWORGRZVK");
    return std::string(base) + (Reversed ? "L" : "R");
}

void TZawZespObject::ExportDXF(TDXFCanvas& canvas, TCanvas*)
{
    const uint8_t s = ObjectSubtype;
    const bool m = Reversed != 0;
    const std::string own = Layer ? Layer->GetNameStr() : std::string();
    if (ZawCompact(s)) {
        const int32_t ix = m ? (ZawSingleLine(s) ? X + 25 : X + 30) : X;
        canvas.InsertBlock(own, CompactBlockName(), ix, Y);
        return;
    }
    const int32_t cs = ConnectionSpacing;
    const auto fx = [&](int32_t dx) { return m ? X + ZawWidth - dx : X + dx; };
    int32_t sx = 0, rx = 0;
    NodePositions(X, Y, m, sx, rx);
    canvas.Line(hvlayer::ReturnPipes, fx(0), Y - 5, fx(5), Y - 5);
    canvas.Line(hvlayer::ReturnPipes, rx, Y - 2, rx, Y);
    canvas.Line(hvlayer::SupplyPipes, sx, Y - 8, sx, Y - 5 - cs);
    canvas.Line(hvlayer::SupplyPipes, sx, Y - 5 - cs, fx(0), Y - 5 - cs);
    canvas.Line(hvlayer::SupplyPipes, sx, Y - 2, sx, Y);
    const int32_t left = std::min(fx(5), fx(25));
    canvas.FillRectangleRel(own, left, Y - 2, 20, -6);
    const int32_t hx = m ? X + 15 : X + 9;
    if (s == 17 || s == 65) canvas.InsertBlock(own, "ZAWORTERMOST", hx, Y - 5 - cs);
    if (s == 18 || s == 66) canvas.InsertBlock(own, "ZAWORGRZZAS", hx, Y - 5 - cs);
}

// ---------------------------------------------------------------- bottom set

bool TZawZespDolObject::ConnectWithOthers()
{
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    TLayer16* fittings = picture ? picture->TypedLayer(hvlayer::Fittings) : nullptr;
    TGraphObject16* nearest = nullptr;
    int32_t best = ConnectionCatchDistance;
    for (int32_t i = 0; fittings && i < fittings->Count(); ++i) {
        TGraphObject16* obj = fittings->At(i);
        if (obj == this || obj->Owner) continue;
        const int32_t d = obj->DistanceTo(X, Y);
        if (d >= best) continue;
        best = d;
        nearest = obj;
    }
    if (nearest) AttachObject(nearest);
    return TZawZespObject::ConnectWithOthers();
}

uint8_t TZawZespDolObject::GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind)
{
    if (kind != okFitting) return TZawZespObject::GetAnchorPosition(AX, AY, kind);
    AX = Reversed ? X + ZawWidth - 10 : X + 10;
    AY = Y - 5 - ConnectionSpacing;
    return 0;
}

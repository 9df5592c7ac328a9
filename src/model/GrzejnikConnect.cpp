// How a radiator meets pipes and valve sets: its connection points, the point a pipe end
// snaps to, its orientation, the automatic connection and the catalog symbol with the body's
// height.
#include <algorithm>
#include <cstdlib>

#include "catalog16/DKGrz.h"
#include "catalog16/DaneKat.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "model/Armakce2.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "platform/rtl/RtlMath.h"

namespace {

// Candidates are tried in this order and a later one must be strictly nearer to win, so the order
// settles ties: point 2 beats point 3 at equal distance.
constexpr uint8_t GrzConnectOrder[TGrzejnik::PointCount] = {2, 3, 4, 9, 8, 7, 6, 5, 0, 1, 10, 11};
constexpr int32_t GrzConnectNoDistance = 32000;
// Kinds of the bypass pipes of one-pipe loops that continue from a node like pipes.

bool GrzSectionTypes(uint8_t type) { return type == 23 || type == 24; }
bool GrzTubeType(uint8_t type) { return type >= 7 && type <= 14; }
bool GrzSmoothTube(uint8_t type) { return type >= 11 && type <= 14; }
bool GrzPanelVkType(uint8_t type) { return type == 3 || type == 5 || type == 19 || type == 20; }

bool GrzIsPipeKind(uint8_t kind)
{
    return kind == okSupplyPipe || kind == okReturnPipe || kind == okOnePipe || kind == okBypassV ||
           kind == okBypassH;
}

bool GrzIsOnePipeKind(uint8_t kind) { return kind == okOnePipe || kind == okBypassV; }

// The pipe's end at the node moves vertically by dy.
void GrzMoveEndAt(TDzialka& pipe, const v16::TConnector* node, int32_t dy)
{
    // The end is found by node identity, not by coordinates, so it makes no difference whether the
    // node's own Y has already been moved. A node that is not the start is taken to be the end, so
    // callers must pass a node the pipe really holds.
    if (pipe.StartNode == node)
        pipe.SetStartPoint(pipe.X, AddCoord16(pipe.Y, dy));
    else
        pipe.SetEndPoint(AddCoord16(pipe.X, pipe.DX), AddCoord16(AddCoord16(pipe.Y, pipe.DY), dy));
}

void GrzReconnect(TGraphObject16& obj)
{
    obj.BeginChange();
    obj.EndChange();
    obj.ConnectWithOthers();
}

// A pipe that lost its length leaves the picture and is freed; true when it did.
bool GrzDropWhenEmpty(TDzialka& pipe)
{
    // After a true result the pipe is gone, so callers must take it out of their lists before
    // touching them again. A zero-length pipe without a picture is kept and reported as false.
    if (pipe.DX != 0 || pipe.DY != 0) return false;
    if (TVectPicture16* picture = pipe.GetPicture()) {
        picture->FreeGraphObject(&pipe);
        return true;
    }
    return false;
}

} // namespace

// Y is the bottom edge and DY is negative for a body that extends upwards. Points 2 and 3 lie on
// the left side, 7 and 8 on the right, 4 and 9 on the top, and the remaining ones on the bottom
// edge, which is why AY starts as Y.
void TGrzejnik::PointPosition(uint8_t point, int32_t& AX, int32_t& AY)
{
    const int32_t m = Margin;
    const bool sections = GrzSectionTypes(ObjectSubtype);
    const int32_t right = AddCoord16(X, DX), top = AddCoord16(Y, DY);
    // A body whose top margin point would come within 5 of the bottom is low.
    const bool low = std::abs(int64_t(DY) + m) <= 5;
    AY = Y;
    switch (point) {
    // Section types swap the two offsets: with a margin of 5, point 0 lies at X + 5 for them and
    // at X + 15 for other types, and point 1 the other way round.
    case 0: AX = AddCoord16(X, sections ? m : 3 * m); break;
    case 1: AX = AddCoord16(X, sections ? 3 * m : m); break;
    // With DY = -10 and a margin of 5 the sum is -5, so the body counts as low and the point sits
    // at the corner Y instead of Y - 5.
    case 2: AX = X; AY = low ? Y : SubCoord16(Y, m); break;
    case 3:
    case 8: {
        AX = point == 3 ? X : right;
        const int32_t s = CatalogSpacing();
        // The catalog spacing is used only if it fits well inside the body. With DY = -60 and a
        // margin of 5 the limit is 0.8 * 50 = 40: a spacing of 35 gives Y - 40, while 45 falls
        // back to the margin below the top, Y - 55.
        if (s >= 5 && s < 0.8 * (-int64_t(DY) - 2 * m))
            AY = SubCoord16(SubCoord16(Y, m), s);
        else
            AY = low ? top : AddCoord16(top, m);
        break;
    }
    case 4: AX = AddCoord16(X, m); AY = top; break;
    case 5: AX = SubCoord16(right, sections ? m : 3 * m); break;
    case 6: AX = SubCoord16(right, sections ? 3 * m : m); break;
    case 7: AX = right; AY = low ? Y : SubCoord16(Y, m); break;
    case 9: AX = SubCoord16(right, m); AY = top; break;
    // Points 10 and 11 lie 5 to either side of the middle: with DX = 80 they are at X + 45 and X +
    // 35.
    case 10: AX = AddCoord16(AddCoord16(X, RoundInt(DX / 2.0)), 5); break;
    case 11: AX = SubCoord16(AddCoord16(X, RoundInt(DX / 2.0)), 5); break;
    default: AX = X; break;
    }
}

// Gives the item's second dimension times 100, rounded to a multiple of 5: 0.43 becomes 43, then
// 8.6 rounds to 9, giving 45. Zero means there is no usable spacing, and callers then fall back to
// the margin or the corner.
int32_t TGrzejnik::CatalogSpacing()
{
    TDKGrz0* item = GetCatalogItem();
    if (!item) return 0;
    const double spacing = item->GetSecondDimension();
    if (spacing <= 0) return 0;
    return RoundInt(spacing * 100 / 5) * 5;
}

// AX and AY come in as the pipe end and go out as the chosen point; on NoPoint they stay as they
// were. This is not a pure query: it can change Margin, SupplyPosition and ReturnPosition.
uint8_t TGrzejnik::GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind)
{
    ShiftOnePipeConnection(static_cast<uint8_t>(kind));
    // StartNode is the supply slot and EndNode the return slot. A free slot must lose its old
    // position first, because a remembered one would restrict the variants accepted for the other
    // side below.
    if (!StartNode) SupplyPosition = NoPoint;
    if (!EndNode) ReturnPosition = NoPoint;
    if (StartNode && EndNode) return NoPoint;
    // These range tests depend on the numeric order of the object kinds, so inserting or
    // reordering kinds changes what is refused here.
    if (StartNode && kind >= okValveSet && kind <= okSupplyPipe) return NoPoint;
    if (EndNode && ((kind >= okValveSet && kind <= okLastValveSet) || kind == okReturnPipe)) return NoPoint;
    if (OnValveSet == 1 && kind >= okValveSet && kind <= okReturnPipe) return NoPoint;
    // A body too low for two margins gets none: with DY = -10 and a margin of 5, 10 - 5 < 10
    // holds. The field itself changes, so this must come before the points are measured, and later
    // calls of PointPosition see the zero too.
    if (std::abs(int64_t(DY)) - 5 < 2 * int64_t(Margin) && !RadiatorIsVkType(ObjectSubtype)) Margin = 0;

    // Bit n of the mask admits row n of Variants. The catalog item's mask takes precedence over
    // the default of the radiator type.
    TDKGrz0* item = GetCatalogItem();
    const uint16_t allowed = item ? item->GetConnectionMask() : ConnectionMaskOfType(ObjectSubtype);
    bool candidate[PointCount] = {};
    const auto mark = [&](uint8_t point) {
        // Values outside the point range, such as NoPoint, are dropped here so that they cannot
        // index past the array.
        if (point < PointCount) candidate[point] = true;
    };
    const auto fits = [](uint8_t given, uint8_t wanted) { return given == NoPoint || given == wanted; };
    for (uint8_t row = 0; row < 15; ++row) {
        if (!(allowed & (1u << row))) continue;
        const TVariantRow& v = Variants[row];
        // A side is offered only where the opposite position is still open or matches the row. If
        // the return is held at 7, only variants with a return or mirrored return of 7 contribute
        // supply points. Kinds that are neither supply nor return pipes collect points for both
        // sides.
        if (kind != okReturnPipe) {
            if (fits(ReturnPosition, v.Return)) mark(v.Supply);
            if (fits(ReturnPosition, v.MirroredReturn)) mark(v.MirroredSupply);
        }
        if (kind != okSupplyPipe) {
            if (fits(SupplyPosition, v.Supply)) mark(v.Return);
            if (fits(SupplyPosition, v.MirroredSupply)) mark(v.MirroredReturn);
        }
    }

    uint8_t chosen = NoPoint;
    int32_t best = GrzConnectNoDistance;
    int32_t bx = AX, by = AY;
    for (uint8_t point : GrzConnectOrder) {
        if (!candidate[point]) continue;
        int32_t px = 0, py = 0;
        PointPosition(point, px, py);
        // Point 7 is measured at its margin place even where a low body puts it at the corner.
        const int32_t my = point == 7 ? SubCoord16(Y, Margin) : py;
        const int32_t d = RoundedDistance(AX, AY, px, my);
        // The first candidate is taken whatever its distance, so the starting value of best never
        // rejects a far pipe end. Callers have to apply their own catch distance.
        if (chosen != NoPoint && d >= best) continue;
        chosen = point;
        best = d;
        bx = px;
        by = py;
    }
    if (chosen == NoPoint) return NoPoint;
    AX = bx;
    AY = by;
    // The answered point becomes the connection point of the slot the pipe fills.
    if (kind == okSupplyPipe || (kind == okOnePipe && !StartNode))
        SupplyPosition = chosen;
    else if (kind == okReturnPipe || kind == okOnePipe)
        ReturnPosition = chosen;
    // For kinds other than supply, return and one-pipe the point is answered without being
    // recorded in either position.
    return chosen;
}

// The reverse of PointPosition: it needs an exact coordinate match, and where two points coincide
// the lower number wins.
uint8_t TGrzejnik::ConnectionPointAt(int32_t AX, int32_t AY)
{
    const bool smooth = GrzSmoothTube(ObjectSubtype);
    const int32_t s = CatalogSpacing();
    for (uint8_t point = 0; point < PointCount; ++point) {
        // Smooth tubes are matched at their four side points only.
        if (smooth && point != 2 && point != 3 && point != 7 && point != 8) continue;
        const int32_t edge = point == 2 || point == 3 ? X : AddCoord16(X, DX);
        int32_t px = 0, py = 0;
        switch (point) {
        case 2:
        case 7:
            px = edge;
            // Without a usable catalog spacing the lower side points are expected at the bottom
            // corner, not at the margin.
            py = GetCatalogItem() && s > 4 ? SubCoord16(Y, Margin) : Y;
            break;
        case 3:
        case 8:
            // A pipe at the top corner also counts as connected to the upper side point, besides
            // the place PointPosition gives.
            if (AX == edge && AY == AddCoord16(Y, DY)) return point;
            PointPosition(point, px, py);
            break;
        default: PointPosition(point, px, py); break;
        }
        if (AX == px && AY == py) return point;
    }
    return NoPoint;
}

// Derives Mirrored from the supply position while a supply node exists, otherwise from the return
// position. Types 9, 13 and 21 number their left-hand points differently from the common rule of
// points below 5.
void TGrzejnik::UpdateOrientation()
{
    const uint8_t type = ObjectSubtype;
    bool left = false;
    if (StartNode) {
        const uint8_t p = SupplyPosition;
        if (type == 9 || type == 13)
            left = p >= 3 && p <= 7;
        else if (type == 21)
            left = p == 1 || p == 11;
        else
            left = p < 5;
    } else {
        const uint8_t q = ReturnPosition;
        if (type == 9 || type == 13)
            left = q >= 3 && q <= 7;
        else if (type == 21)
            left = q == 6 || q == 10;
        else
            left = q < 5;
    }
    const uint8_t flag = left ? 1 : 0;
    if (flag == Mirrored) return;
    Mirrored = flag;
    // The draw state is saved and put back so that the redraw leaves it as it was.
    const int16_t state = DrawState;
    RedrawWithAttached();
    DrawState = state;
}

bool TGrzejnik::ConnectWithOthers()
{
    for (v16::TConnector** slot : {&StartNode, &EndNode}) {
        // A node with fewer than two attached objects joins the radiator to nothing else, so it is
        // released and its slot becomes free for the search below.
        if (!*slot || (*slot)->AttachedCount() >= 2) continue;
        v16::TConnector* node = *slot;
        *slot = nullptr;
        FreeNodeOf(node, this);
    }
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    if (!picture) return true;
    const int32_t pick = ConnectionCatchDistance;
    if (!StartNode) {
        TZawZespObject* nearest = nullptr;
        int32_t best = pick;
        if (TLayer16* fittings = picture->TypedLayer(hvlayer::Fittings)) {
            for (int32_t i = 0; i < fittings->Count(); ++i) {
                auto* set = dynamic_cast<TZawZespObject*>(fittings->At(i));
                if (!set || set->SupplyNode) continue;
                // Starting from best means a set has to come strictly closer than the catch
                // distance, and then closer than the nearest one found so far.
                int32_t d = best;
                switch (set->ObjectSubtype) {
                case 17: case 18: case 40: case 41: case 65: case 66: case 67: case 68:
                    d = std::min(DistanceTo(set->X, SubCoord16(set->Y, 5)),
                                 DistanceTo(AddCoord16(set->X, 25), SubCoord16(set->Y, 5)));
                    break;
                case 42: case 69: d = DistanceTo(AddCoord16(set->X, 15), SubCoord16(set->Y, 15)); break;
                case 43: case 70: d = DistanceTo(AddCoord16(set->X, 10), SubCoord16(set->Y, 15)); break;
                default: continue;
                }
                if (d >= best) continue;
                best = d;
                nearest = set;
            }
        }
        if (nearest) {
            // The flag is up only while the set is being attached; restoring the saved value
            // instead of false keeps nested calls correct.
            const bool saved = ValveSetConnecting;
            ValveSetConnecting = true;
            AttachObject(nearest);
            ValveSetConnecting = saved;
        }
    }
    // Pipes come after the valve set, and each slot is tested again in its own round, since an
    // earlier attachment may have filled it. One-pipe pipes are considered for both slots.
    for (const bool supply : {true, false}) {
        if (supply ? StartNode : EndNode) continue;
        bool atStart = false;
        if (TPrzewod* nearest = NearestFreePipeEnd(
                *this, {supply ? hvlayer::SupplyPipes : hvlayer::ReturnPipes, hvlayer::OnePipePipes}, atStart))
            nearest->ConnectToSource(this);
    }
    return true;
}

// ---------------------------------------------------------------- catalog symbol

void TGrzejnik::SetCatSymbol(const std::string& symbol)
{
    // The symbol is kept even when the catalog has no such radiator; CatItem is then null and the
    // geometry stays unchanged.
    Symbol = symbol;
    CatItem = DaneKat && !symbol.empty() ? dynamic_cast<TDKGrz0*>(DaneKat->FindRadiator(symbol)) : nullptr;
    TDKGrz0* item = CatItem;
    if (!item) return;
    const int32_t oldDY = DY;
    const double h = item->GetHeight() * 100;
    int32_t newDY = 0;
    if (GrzTubeType(ObjectSubtype)) {
        // Tubes round the height to an even number, other types to a multiple of 5 with at least
        // 10. A height of 0.573 gives -58 for a tube and -55 otherwise; 0.04 gives -5, which is
        // raised to -10.
        newDY = -RoundInt(h / 2) * 2;
    } else {
        newDY = -RoundInt(h / 5) * 5;
        if (newDY >= -9) newDY = -10;
    }
    SetGeometry(X, Y, DX, newDY);

    const auto itemType = static_cast<uint8_t>(item->GetTypeCode());
    // When the symbol switches between section and panel types, an attached valve set no longer
    // suits the body. The subtype is changed first, then the set is detached and looks for a
    // connection anew.
    if ((GrzSectionTypes(ObjectSubtype) && GrzPanelVkType(itemType)) ||
        (GrzSectionTypes(itemType) && GrzPanelVkType(ObjectSubtype))) {
        TGraphObject16* set = nullptr;
        for (TGraphObject16* a : Attached)
            if (IsValveSetKind(a->ObjectKind)) {
                set = a;
                break;
            }
        ValveSet = set;
        if (set) {
            ObjectSubtype = itemType;
            DetachObject(set);
            OnValveSet = 0;
            set->ConnectWithOthers();
        }
    }
    SizeInMetres = item->GetSizeKind() == 1 ? 1 : 0;
    // DY and the subtype already have their new values here, which the anchor search started by
    // this call relies on.
    if (DY != oldDY) MovePipesAfterResize(DY - oldDY);
    // The loop runs over a copy, so a callback that changes Attached cannot invalidate it.
    for (TGraphObject16* a : std::vector<TGraphObject16*>(Attached)) a->OwnerAttached(this);
}

// A body growing from -50 to -60 gives dy = -10, moving its top up. Pipes on the top edge and the
// sides are adjusted; those on the bottom edge stay, as that edge has not moved.
void TGrzejnik::MovePipesAfterResize(int32_t dy)
{
    for (const bool supply : {true, false}) {
        v16::TConnector*& slot = supply ? StartNode : EndNode;
        v16::TConnector* node = slot;
        TDzialka* pipe = supply ? GetSupplySection() : GetReturnSection();
        const uint8_t point = supply ? SupplyPosition : ReturnPosition;
        if (!node || !pipe) continue;
        if (point == 4 || point == 9) {
            const int16_t end = pipe->StartNode == node ? 1 : 2;
            const int32_t nx = node->X, ny = AddCoord16(node->Y, dy);
            // The pipe lets go of its nodes here and joins the radiator anew at the moved edge.
            pipe->BeginChange();
            pipe->MoveHandle(end, nx, ny, 0, dy);
            pipe->EndChange();
            pipe->ConnectWithOthers();
        } else if (point == 2 || point == 3 || point == 7 || point == 8) {
            // GetAnchorPosition refuses an occupied slot, so the slot is emptied for the question
            // and refilled right after it, before the answer is examined, so that the node is not
            // lost.
            slot = nullptr;
            int32_t x = node->X;
            int32_t y = point == 3 || point == 8 ? AddCoord16(node->Y, dy) : node->Y;
            uint8_t kind = supply ? okSupplyPipe : okReturnPipe;
            if (pipe->ObjectKind == okOnePipe) kind = okOnePipe;
            const uint8_t answered = GetAnchorPosition(x, y, kind);
            slot = node;
            if (answered == NoPoint) continue;
            (supply ? SupplyPosition : ReturnPosition) = answered;
            // A positive d means the anchor lies above the node: node at 100 and anchor at 90 give
            // d = 10, and ShiftSidePipe subtracts it.
            const int32_t d = SubCoord16(node->Y, y);
            if (d != 0) ShiftSidePipe(*pipe, d);
        }
    }
}

// Moves the pipe and its radiator node by -d. What happens at the far node depends on how many
// pipes meet there and whether one-pipe kinds are among them.
void TGrzejnik::ShiftSidePipe(TDzialka& pipe, int32_t d)
{
    v16::TConnector* near = pipe.StartNode == StartNode || pipe.StartNode == EndNode ? pipe.StartNode : pipe.EndNode;
    v16::TConnector* far = near == pipe.StartNode ? pipe.EndNode : pipe.StartNode;
    std::vector<TDzialka*> gathered;
    if (far)
        for (TGraphObject16* obj : far->Attached)
            if (obj != &pipe && GrzIsPipeKind(obj->ObjectKind))
                if (auto* section = dynamic_cast<TDzialka*>(obj)) gathered.push_back(section);
    const auto onePipe = std::count_if(gathered.begin(), gathered.end(),
                                       [](const TDzialka* p) { return GrzIsOnePipeKind(p->ObjectKind); });
    std::vector<TDzialka*> moved;
    // A single ordinary pipe on the far node takes the node along.
    const bool farFollows = far && onePipe == 0 && gathered.size() == 1;
    const int32_t oldFarX = far ? far->X : 0, oldFarY = far ? far->Y : 0;
    if (far && onePipe == 0) {
        if (gathered.size() == 1) moved.push_back(gathered.front());
    } else if (far && gathered.size() > 2) {
        // With more than two other pipes the far node stays put: this +d offsets the -d of the
        // whole pipe's move below.
        GrzMoveEndAt(pipe, far, d);
    } else if (far) {
        moved = gathered;
        // With one or two other pipes, a one-pipe kind among them, the node moves now and those
        // pipes follow it.
        far->Y = SubCoord16(far->Y, d);
    }
    for (TDzialka* other : moved) {
        GrzMoveEndAt(*other, far, -d);
        // A dropped pipe has been freed, so it must leave gathered before the later loops go over
        // that list.
        if (GrzDropWhenEmpty(*other))
            gathered.erase(std::find(gathered.begin(), gathered.end(), other));
        else
            other->Redraw();
    }
    if (near) near->Y = SubCoord16(near->Y, d);
    pipe.MoveWithAttached(pipe.X, pipe.Y, 0, -d);
    pipe.Recompute();
    if (farFollows) far->Y = SubCoord16(far->Y, d);
    GrzReconnect(pipe);
    // An end still open after reconnecting means the pipe lost touch with its neighbours, so a
    // crossing near the far point is looked for.
    if (!pipe.StartNode || !pipe.EndNode) {
        // The far point as it stands after the shift; the first gathered pipe that meets the
        // shifted one near it is cut at the meeting point.
        const int32_t fx = oldFarX, fy = SubCoord16(oldFarY, d);
        for (auto it = gathered.begin(); it != gathered.end(); ++it) {
            TDzialka* other = *it;
            double mx = fx, my = fy;
            if (!LineIntersection(pipe, *other, mx, my)) continue;
            const int32_t ix = RoundToDrawRange(mx), iy = RoundToDrawRange(my);
            if (PointDistance16(ix, iy, fx, fy) > ConnectionCatchDistance) continue;
            const int32_t ex = AddCoord16(other->X, other->DX), ey = AddCoord16(other->Y, other->DY);
            // The end nearer to the crossing is the one moved there, so the longer part of the
            // other pipe is kept.
            if (PointDistance16(other->X, other->Y, ix, iy) <= PointDistance16(ex, ey, ix, iy))
                other->SetStartPoint(ix, iy);
            else
                other->SetEndPoint(ix, iy);
            // The pipe is erased before it can be freed, and the loop has to stop afterwards
            // because the iterator is no longer valid.
            gathered.erase(it);
            if (!GrzDropWhenEmpty(*other)) {
                GrzReconnect(*other);
                other->Redraw();
            }
            break;
        }
    }
    for (TDzialka* other : gathered) {
        other->Redraw();
        GrzReconnect(*other);
    }
}

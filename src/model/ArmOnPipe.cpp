// How an object on a pipe finds its pipe, follows it and turns its symbol with it.
#include <cmath>
#include <numbers>

#include "drawing16/Basgrobj.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"

namespace {

// The hit test of an object on a pipe: a square of this half side round its point.
constexpr int32_t OnPipeHitHalfSide = 5;
// The fitting kind that sits on a bypass and points across it.
constexpr uint8_t OnPipeThreeWayKind = 71;

bool OnPipeIsBypass(uint8_t kind) { return kind == okBypassV || kind == okBypassH; }

// Owners whose line gives the object its direction.
bool OnPipeIsDirectingKind(uint8_t kind)
{
    return kind == okSupplyPipe || kind == okReturnPipe || kind == okOnePipe || OnPipeIsBypass(kind) ||
           kind == okSupplyPipeView || kind == okReturnPipeView;
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t OnPipeRound(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

// An okBypassZZ counts as a pipe here but gives no direction in UpdateDirection.
TGraphObject16* TOnPrzewObject::GetPipe()
{
    // Every pipe kind is a line whose kind says so; owners of other kinds are no pipe.
    return Owner && (Owner->ObjectKind == okSupplyPipe || Owner->ObjectKind == okReturnPipe || Owner->ObjectKind == okOnePipe ||
                     OnPipeIsBypass(Owner->ObjectKind) || Owner->ObjectKind == okBypassZZ)
               ? Owner
               : nullptr;
}

void TOnPrzewObject::LocalToDrawing(int32_t x, int32_t y, int32_t& AX, int32_t& AY) const
{
    // Y grows downwards, so a positive angle turns the symbol anticlockwise on screen. With a sum
    // of pi/2 the local point (0, -20), above the centre, lands at (X - 20, Y), to its left.
    const double t = Angle + Rotation;
    const double c = std::cos(t), s = std::sin(t);
    AX = AddCoord16(X, OnPipeRound(x * c + y * s));
    AY = AddCoord16(Y, OnPipeRound(y * c - x * s));
}

void TOnPrzewObject::UpdateDirection()
{
    const double old = Angle;
    // Starting from 0 leaves the symbol level when the owner is missing or is not a directing
    // line.
    Angle = 0;
    if (auto* line = dynamic_cast<v16::TLineObject*>(Owner); line && OnPipeIsDirectingKind(Owner->ObjectKind)) {
        // The slope alone counts, not the end from which the line was drawn: (10, 10) and (-10,
        // -10) both give -pi/4. A vertical line has no slope to divide, hence its own branch.
        if (line->DX != 0)
            Angle = -std::atan(double(line->DY) / line->DX);
        else
            Angle = line->DY < 0 ? 3 * std::numbers::pi / 2 : std::numbers::pi / 2;
    }
    if (ObjectKind == okFitting && ObjectSubtype == OnPipeThreeWayKind && Owner && OnPipeIsBypass(Owner->ObjectKind))
        Angle -= std::numbers::pi / 2;
    // A dragged object is not redrawn here. Otherwise the draw state is saved across Erase, so
    // that the symbol comes back in the state it had.
    if (Angle != old && DrawState != dsDragged16) {
        const int16_t state = DrawState;
        Erase();
        DrawState = state;
        RedrawWithAttached();
    }
}

TGraphObject16* TOnPrzewObject::FindOwner()
{
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    if (!picture) return nullptr;
    // All layers, manifolds and valve sets are tried at 3 units before any of them is tried at 6.
    for (const int32_t tolerance : {3, 6}) {
        for (const char* name : {hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::OnePipePipes}) {
            TLayer16* layer = picture->TypedLayer(name);
            if (!layer) continue;
            if (TGraphObject16* found = layer->FindGraphObject(X, Y, tolerance, this)) return found;
        }
        if (TGraphObject16* found = picture->NearestManifold(X, Y, tolerance)) return found;
        if (TGraphObject16* found = picture->NearestValveSet(X, Y, tolerance)) return found;
    }
    return nullptr;
}

bool TOnPrzewObject::ConnectWithOthers()
{
    // An object that has an owner keeps it. The result is true whether or not a pipe was found, so
    // callers have to look at Owner.
    if (Owner || !Layer) return true;
    if (TGraphObject16* owner = FindOwner(); owner && owner != this) owner->AttachObject(this);
    return true;
}

bool TOnPrzewObject::IsInsideRect(const TDrawRect16& r)
{
    const auto inside = [&](int32_t x, int32_t y) { return r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom; };
    // Two opposite corners inside the rectangle put the whole box inside. The box is the one set
    // by the last drawing of the symbol.
    return inside(SubCoord16(X, HalfWidth), SubCoord16(Y, ExtentUp)) &&
           inside(AddCoord16(X, HalfWidth), AddCoord16(Y, ExtentDown));
}

void TOnPrzewObject::MirrorX(int32_t axis)
{
    const auto near = [&](double v) { return std::fabs(Angle - v) < 0.0001; };
    if (!near(0) && !near(std::numbers::pi)) Angle += std::numbers::pi;
    TPointObject::MirrorX(axis);
}

void TOnPrzewObject::OnSelect()
{
    if (LinkedObject) LinkedObject->Highlight();
    TPointObject::OnSelect();
}

int32_t TOnPrzewObject::DistanceTo(int32_t AX, int32_t AY)
{
    return PointRectDistance16(AX, AY, SubCoord16(X, OnPipeHitHalfSide), SubCoord16(Y, OnPipeHitHalfSide),
                               AddCoord16(X, OnPipeHitHalfSide), AddCoord16(Y, OnPipeHitHalfSide));
}

bool TOnPrzewObject::IntersectsRect(const TDrawRect16& r)
{
    // Boxes that only touch along an edge count as crossing.
    return SubCoord16(X, HalfWidth) <= r.Right && AddCoord16(X, HalfWidth) >= r.Left &&
           SubCoord16(Y, ExtentUp) <= r.Bottom && AddCoord16(Y, ExtentDown) >= r.Top;
}

void TOnPrzewObject::AddBounds(TUpdateRegion16& region)
{
    TPointObject::AddBounds(region);
    region.AddRect(SubCoord16(X, HalfWidth), SubCoord16(Y, ExtentUp), AddCoord16(X, HalfWidth),
                   AddCoord16(Y, ExtentDown));
}

void TOnPrzewObject::Detach()
{
    TVectPicture16* picture = GetPicture();
    // This undoes the AddToConnect of EndChange, so the picture's connect list does not keep an
    // object that is going away.
    if (picture) picture->RemoveFromConnect(this);
    // Labels and plan symbols go with the object, unless they are selected and go anyway.
    for (TGraphObject16* a : std::vector<TGraphObject16*>(Attached)) {
        // The loop runs over a copy, because DetachObject changes Attached. Detaching comes before
        // freeing, so no freed object stays in the list.
        DetachObject(a);
        if (a->IsSelected()) continue;
        if (TVectPicture16* p = a->GetPicture())
            p->FreeGraphObject(a);
        else
            delete a;
    }
    TPointObject::Detach();
}

void TOnPrzewObject::EndChange()
{
    TPointObject::EndChange();
    // The object is only put on the picture's connect list here; the search for an owner is in
    // ConnectWithOthers.
    if (TVectPicture16* picture = GetPicture()) picture->AddToConnect(this);
}

void TOnPrzewObject::ChangeDone() { UpdateDirection(); }

void TOnPrzewObject::OwnerAttached(TGraphObject16* owner)
{
    if (!owner) return;
    int32_t tx = X, ty = Y;
    auto* line = dynamic_cast<v16::TLineObject*>(owner);
    // A three-way valve goes to the nearer end of its bypass: on a line from (0, 0) to (0, 40) a
    // valve at (0, 30) moves to (0, 40). CheckPlacement relies on this exact match with a node.
    // Other objects ask the owner for their point.
    if (ObjectKind == okFitting && ObjectSubtype == OnPipeThreeWayKind && line && OnPipeIsBypass(owner->ObjectKind))
        ChooseNearerPoint16(tx, ty, line->X, line->Y, AddCoord16(line->X, line->DX), AddCoord16(line->Y, line->DY));
    else
        owner->GetAnchorPoint(tx, ty, ObjectKind);
    // The direction is updated before the early return, so it also follows the owner in results,
    // where the object is not moved.
    UpdateDirection();
    if (InResults || (tx == X && ty == Y)) return;
    const int16_t state = DrawState;
    // The symbol is erased at its old place before DragBy changes the coordinates.
    Erase();
    DragBy(X, Y, SubCoord16(tx, X), SubCoord16(ty, Y));
    DrawState = state;
    RedrawWithAttached();
}

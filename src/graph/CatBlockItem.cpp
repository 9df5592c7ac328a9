// The block item's picture as blocks use it: its relative points, extents, drawing, hit tests,
// grips and connection points.
#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/EmptyValues.h"
#include "foundation/TextToValue.h"
#include "graph/BlockGroups.h"
#include "graph/BlockObjects.h"
#include "graph/Blocks.h"
#include "graph/Layer.h"
#include "foundation/PlaneGeometry.h"
#include "graph/Selector.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/RtlMath.h"

namespace {

// Rotates a point about the origin by the angle whose cosine is C and sine is S, so (10, 0) with C
// = 0 and S = 1 becomes (0, 10). Each coordinate is rounded on its own, so turning a point there
// and back can miss it by a unit.
TPoint Turned(int32_t px, int32_t py, double C, double S)
{
    return {RoundRealToInt(px * C - py * S), RoundRealToInt(px * S + py * C)};
}

// Creates the default layer only when no layer has number 0, so restored points have somewhere to
// go. ExtractPoints looks the layer up without creating one.
TLayer* FirstLayer(TVectPicture* Picture)
{
    if (!Picture) return nullptr;
    if (TLayer* l = Picture->FindLayerByNumber(0)) return l;
    Picture->EnsureDefaultLayer();
    return Picture->GetDefaultLayer();
}

// The sort is stable, so points with equal Order keep their order in the layer. The casts need a
// list that holds nothing but relative insertion point objects, and the mixed grip list is not
// passed here.
void SortByOrder(std::vector<TGraphObject*>& Points)
{
    std::stable_sort(Points.begin(), Points.end(), [](TGraphObject* a, TGraphObject* b) {
        return static_cast<TRelativeInsertionPointObject*>(a)->Order <
               static_cast<TRelativeInsertionPointObject*>(b)->Order;
    });
}

}  // namespace

// The points in the three lists belong to the item from the moment ExtractPoints takes them off
// the layer. RestorePoints empties the lists when it hands them back, so no point is deleted
// twice.
TCatBlockItem::~TCatBlockItem()
{
    for (auto* list : {&InsertionPoints, &ConnectionPoints, &GripPoints})
        for (TGraphObject* o : *list) delete o;
}

// Moves the item's special points from layer 0 into the three lists, so they are neither painted
// nor measured as part of the picture. The lists are cleared without deleting, so points still
// held must first go back through RestorePoints.
void TCatBlockItem::ExtractPoints()
{
    for (auto* list : {&InsertionPoints, &ConnectionPoints, &GripPoints}) list->clear();
    TLayer* layer = Picture ? Picture->FindLayerByNumber(0) : nullptr;
    if (layer) {
        if (TGraphObject* origin = layer->FindByObjClass(35)) {
            const int32_t ox = origin->X, oy = origin->Y;
            layer->Remove(origin);
            delete origin;
            // Brings the origin marker to (0, 0): with the marker at (100, 40), a point at (130,
            // 40) ends at (30, 40). This has to happen before the other points leave the layer, or
            // they would not move with the picture.
            if (ox != 0 || oy != 0) Picture->ShiftAllObjects(CheckedIntSub(0, ox), CheckedIntSub(0, oy));
        }
        // Walks backwards because Remove shortens the layer. Inserting at the front of the list
        // then restores the layer's own order, which the stable sorts keep for equal Order.
        for (int32_t i = layer->Count() - 1; i >= 0; --i) {
            TGraphObject* o = layer->Object(i);
            std::vector<TGraphObject*>* list = nullptr;
            switch (o->ObjClass) {
            case 34: list = &ConnectionPoints; break;
            case 36: list = &InsertionPoints; break;
            case 37: case 38: case 39: case 57: list = &GripPoints; break;
            // One origin has already been used above, so further markers of this class are
            // dropped.
            case 35:
                layer->Remove(o);
                delete o;
                continue;
            default: continue;
            }
            layer->Remove(o);
            list->insert(list->begin(), o);
        }
        SortByOrder(ConnectionPoints);
        SortByOrder(InsertionPoints);
    }
    // Measured last, once the picture is shifted and the points are out of it.
    ComputeExtents();
}

// The reverse of ExtractPoints. The new origin marker goes to (0, 0) because the picture's
// coordinates are already relative to it; the earlier shift is not undone.
void TCatBlockItem::RestorePoints()
{
    TLayer* layer = FirstLayer(Picture);
    if (!layer) return;
    if (!layer->FindByObjClass(35)) layer->Add(new TRelativeSimpleInsertionPointObject(0, 0));
    for (auto* list : {&InsertionPoints, &ConnectionPoints, &GripPoints}) {
        // The layer takes over each point it accepts. One that it refuses would have no owner, so
        // it is deleted before the list is cleared.
        for (TGraphObject* o : *list)
            if (!layer->Add(o)) delete o;
        list->clear();
    }
}

void TCatBlockItem::ComputeExtents()
{
    if (!Picture) {
        Extent = PaintExtent = {0, 0, 0, 0};
        return;
    }
    Extent = Picture->GetExtent(false);
    TUpdateRegion grown;
    grown.AddRect(Extent.Left, Extent.Top, Extent.Right, Extent.Bottom, 0);
    // The extracted insertion points are no longer in the picture, so GetExtent cannot count them.
    // Those with option 0x40 enlarge PaintExtent alone; Extent, which the hit tests use, stays as
    // it is.
    for (TGraphObject* o : InsertionPoints)
        if (static_cast<TRelativeInsertionPointObject*>(o)->Options & 0x40) grown.AddRect(o->X, o->Y, o->X, o->Y, 4);
    PaintExtent = {grown.MinX, grown.MinY, grown.MaxX, grown.MaxY};
}

void TCatBlockItem::Draw(TCanvas& DC, int32_t X, int32_t Y, bool TopLevel, uint8_t Mode, double Scale)
{
    // A picture may contain a block of this same item. The flag, shared with DrawTurned, makes the
    // nested call return at once instead of recursing without end.
    if (Drawing || !Picture) return;
    // Initialising from the assignment sets the flag and binds the reference to it in one step.
    // The destructor clears it on every way out, exceptions included.
    struct TBusy {
        bool& Flag;
        ~TBusy() { Flag = false; }
    } busy{Drawing = true};
    Picture->PaintShifted(DC, Mode, Scale, X, Y);
    if (TopLevel && Mode == dmMoving)
        for (TGraphObject* o : InsertionPoints) {
            const int32_t px = CheckedIntAdd(X, o->X), py = CheckedIntAdd(Y, o->Y);
            // LineTo leaves out its end pixel, so going to +5 gives arms of 4 pixels on both sides
            // of the point.
            DC.MoveTo(px - 4, py);
            DC.LineTo(px + 5, py);
            DC.MoveTo(px, py - 4);
            DC.LineTo(px, py + 5);
        }
}

void TCatBlockItem::DrawTurned(TCanvas& DC, int32_t X, int32_t Y, bool TopLevel, uint8_t Mode, double Scale, double C,
                               double S, double Angle)
{
    if (Drawing || !Picture) return;
    struct TBusy {
        bool& Flag;
        ~TBusy() { Flag = false; }
    } busy{Drawing = true};
    // Each object draws itself turned and moved; the picture's objects do not change.
    for (TLayer* l : Picture->Layers()) {
        if (!l->GetFVisible()) continue;
        for (int32_t i = 0; i < l->Count(); ++i) {
            TGraphObject* o = l->Object(i);
            if (o->ObjClass == 35) continue;
            // The picture is shared by the item's blocks, so the object's own draw mode is put
            // back after painting, and also when painting throws.
            const uint8_t mode = o->StoredDrawMode();
            o->AssignDrawMode(Mode);
            try {
                // The sine goes before the cosine here, the opposite of this method's own
                // parameter order.
                o->PaintTransformed(DC, X, Y, Angle, S, C, -Scale);
            } catch (...) {
                o->AssignDrawMode(mode);
                throw;
            }
            o->AssignDrawMode(mode);
        }
    }
    (void)TopLevel;
}

// The upright box around the four turned corners. An extent of 0..100 by 0..20 placed at (50, 50)
// with C = 0 and S = 1 gives 30..50 by 50..150. Grown selects PaintExtent instead of Extent.
TRect TCatBlockItem::PlacedExtent(int32_t X, int32_t Y, double C, double S, bool Grown) const
{
    const TRect& e = Grown ? PaintExtent : Extent;
    TUpdateRegion box;
    for (int32_t px : {e.Left, e.Right})
        for (int32_t py : {e.Top, e.Bottom}) {
            const TPoint t = Turned(px, py, C, S);
            box.AddPoint(CheckedIntAdd(X, t.X), CheckedIntAdd(Y, t.Y));
        }
    return {box.MinX, box.MinY, box.MaxX, box.MaxY};
}

// Outside the placed box the distance is always to the box. Only a point within it, on an item
// with bfPrecDistCalc, is measured against the picture's objects.
int32_t TCatBlockItem::DistanceTo(int32_t PX, int32_t PY, int32_t X, int32_t Y, double C, double S) const
{
    const TRect r = PlacedExtent(X, Y, C, S);
    if (!(Flags & bfPrecDistCalc) || !Picture || !PointInRect(PX, PY, r.Left, r.Top, r.Right, r.Bottom))
        return PointRectDistance(PX, PY, r.Left, r.Top, r.Right, r.Bottom);
    // The largest int32_t, so the block's interior never counts as near.
    if (SearchWithoutBlockInteriors) return 2147483647;
    // Measured on the picture's objects: the point taken back into the block's own frame.
    const double dx = static_cast<double>(PX) - X, dy = static_cast<double>(PY) - Y;
    // The inverse of Turned: with C = 0 and S = 1 the offset (0, 10) becomes (10, 0). The
    // differences are taken as double, so distant points cannot overflow.
    const int32_t lx = RoundRealToInt(dx * C + dy * S), ly = RoundRealToInt(dy * C - dx * S);
    return Picture->NearestObjectDistance(lx, ly, false);
}

// Cheap tests come first: boxes that do not overlap end the search, and the outline's edges are
// tried only for a turned block whose box and R merely overlap.
bool TCatBlockItem::IntersectsRect(const TRect& R, int32_t X, int32_t Y, double C, double S) const
{
    const TRect b = PlacedExtent(X, Y, C, S);
    if (!RectsOverlap(b.Left, b.Top, b.Right, b.Bottom, R.Left, R.Top, R.Right, R.Bottom)) return false;
    // At 0 or a half turn the box is the exact outline, so the overlap is the answer.
    if (S == 0) return true;
    const bool boxInside = R.Left <= b.Left && b.Right <= R.Right && R.Top <= b.Top && b.Bottom <= R.Bottom;
    const bool rectInside = b.Left <= R.Left && R.Right <= b.Right && b.Top <= R.Top && R.Bottom <= b.Bottom;
    if (boxInside || rectInside) return true;
    TPoint c[4];
    // The corners run round the outline, so each one and its successor form a side; any other
    // order would test diagonals.
    const int32_t xs[4] = {Extent.Left, Extent.Right, Extent.Right, Extent.Left};
    const int32_t ys[4] = {Extent.Top, Extent.Top, Extent.Bottom, Extent.Bottom};
    for (int i = 0; i < 4; ++i) {
        const TPoint t = Turned(xs[i], ys[i], C, S);
        c[i] = {CheckedIntAdd(X, t.X), CheckedIntAdd(Y, t.Y)};
    }
    for (int i = 0; i < 4; ++i) {
        // The modulo closes the outline, joining the last corner to the first. LineCrossesRect
        // takes a start point and a vector, hence the subtraction.
        const TPoint a = c[i], e = c[(i + 1) % 4];
        if (PointInRect(a.X, a.Y, R.Left, R.Top, R.Right, R.Bottom)) return true;
        if (LineCrossesRect(a.X, a.Y, CheckedIntSub(e.X, a.X), CheckedIntSub(e.Y, a.Y), R)) return true;
    }
    return false;
}

// Two opposite corners suffice because both rectangles are upright, and the box touches the turned
// outline on every side.
bool TCatBlockItem::IsInsideRect(const TRect& R, int32_t X, int32_t Y, double C, double S) const
{
    const TRect b = PlacedExtent(X, Y, C, S);
    return PointInRect(b.Left, b.Top, R.Left, R.Top, R.Right, R.Bottom) &&
           PointInRect(b.Right, b.Bottom, R.Left, R.Top, R.Right, R.Bottom);
}

// Makes one selector per grip point in Owner's picture. Owner receives the grips, while their
// positions and mirror flags come from Linked when it is given.
void TCatBlockItem::CreateSelectors(TGraphObject* Owner, TGraphObject* Linked, double C, double S, double)
{
    TVectPicture* picture = Owner ? Owner->GetPicture() : nullptr;
    if (!picture) return;
    // The grips stand about the block they come from (a group's member makes them for its group).
    const TGraphObject* block = Linked ? Linked : Owner;
    // 1 means mirrored H, 2 mirrored V, 3 both. Without Linked it stays 0 and the directions below
    // are left as they are.
    const int32_t mirror = Linked && Linked->GetMirroredH() ? (Linked->GetMirroredV() ? 3 : 1)
                           : Linked && Linked->GetMirroredV() ? 2
                                                              : 0;
    for (TGraphObject* p : GripPoints) {
        int32_t index = 0, kind = 0;
        bool angled = true;
        switch (p->ObjClass) {
        // The index literals in this switch repeat the BlockGrip constants of Blocks.h, so the two
        // must change together.
        case 37: index = INT32_MAX - 2; kind = 5; break;
        case 38: index = INT32_MAX - 1; kind = 6; break;
        case 39:
            // Not offered while the grips' owner hangs on an object that does not let it turn there.
            if (Owner->GetOwner()) continue;
            index = INT32_MAX - 3;
            kind = 4;
            break;
        case 57: {
            auto* sel = static_cast<TRelativeSelectorPointObject*>(p);
            // A type word of 0xFFFF counts as kind 0. Kind 1 takes the number of the 90-degree
            // grip; other kinds are numbered by the point's Order.
            kind = sel->GetTypWord() == 0xFFFF ? 0 : sel->GetTypWord();
            index = kind == 1 ? INT32_MAX - 7 : sel->Order;
            angled = false;
            break;
        }
        default: continue;
        }
        const TPoint t = Turned(p->X, p->Y, C, S);
        double angle = EmptyReal;
        if (angled) {
            // The direction comes from the unturned point, so it does not depend on the block's
            // current rotation. Mirror grips have the flagged axes flipped: with mirror 1, a point
            // at (0, -20) gives atan2(20, 0), a quarter turn. The turning grip, kind 4, is not
            // flipped.
            double ox = p->X, oy = p->Y;
            if (kind != 4) {
                if (mirror == 1) oy = -oy;
                else if (mirror == 2) ox = -ox;
                else if (mirror == 3) ox = -ox, oy = -oy;
            }
            angle = std::atan2(oy, ox);
        }
        auto* grip = new TSelector(Owner, CheckedIntAdd(block->X, t.X), CheckedIntAdd(block->Y, t.Y), index, kind, angle);
        // The drag hands the point's own direction to the block's turn.
        if (angled) grip->Direction = angle;
        picture->SetSelector(picture->SelectorCount() + 1, grip);
    }
}

namespace {

// Both the class and the type must fit, but each has wildcards: a negative or EmptyInt class, an
// EmptyOrder type on the point, or type 255 on the object.
bool PointAccepts(const TRelativeInsertionPointObject& P, TGraphObject* Object)
{
    if (P.RelatedClass >= 0 && P.RelatedClass != EmptyInt && P.RelatedClass != Object->ObjClass) return false;
    const int32_t typ = Object->GetTypWord();
    if (P.ObjectType != TRelativeInsertionPointObject::EmptyOrder && typ != 255 && typ != P.ObjectType) return false;
    return true;
}

}  // namespace

// Point comes in relative to the insertion point, since the turned points are compared without
// adding the block's position. It is overwritten with the chosen point only on success; at equal
// distance the point earlier in Order wins.
TGraphObject* TCatBlockItem::FindConnectionPoint(TGraphObject*, TGraphObject* Object, TPoint& Point, double C, double S)
{
    if (!Object) return nullptr;
    TGraphObject* best = nullptr;
    int32_t bestDist = INT32_MAX;
    TPoint bestAt{};
    for (TGraphObject* o : ConnectionPoints) {
        auto* p = static_cast<TRelativeInsertionPointObject*>(o);
        if (!PointAccepts(*p, Object)) continue;
        const TPoint t = Turned(p->X, p->Y, C, S);
        const int32_t d = PointDistance(Point.X, Point.Y, t.X, t.Y);
        if (d >= bestDist) continue;
        best = o;
        bestDist = d;
        bestAt = t;
    }
    if (best) Point = bestAt;
    return best;
}

// Tries the insertion points in Order and returns the object for the first one that succeeds, even
// if a later one lies closer to something. Point is returned in the item's own unturned frame,
// unlike in FindConnectionPoint.
TGraphObject* TCatBlockItem::FindInsertionPoint(TGraphObject* Block, int32_t Radius, double C, double S, TPoint& Point,
                                               int32_t& Options)
{
    TVectPicture* picture = Block ? Block->GetPicture() : nullptr;
    if (!picture) return nullptr;
    const int32_t blockType = Block->GetTypWord();
    // A member of a group does not meet the group that holds it.
    const auto* member = dynamic_cast<const TSimpleBlockObject*>(Block);
    const TGraphObject* holder = member ? member->GetBlockContainer() : nullptr;
    for (TGraphObject* o : InsertionPoints) {
        auto* p = dynamic_cast<TRelativeInsertionPointObject*>(o);
        if (!p) continue;
        TLayer* layer = p->FindTargetLayer(picture);
        if (!layer) continue;
        const TPoint t = Turned(p->X, p->Y, C, S);
        const int32_t px = CheckedIntAdd(Block->X, t.X), py = CheckedIntAdd(Block->Y, t.Y);
        TGraphObject* found = nullptr;
        int32_t best = Radius;
        for (int32_t i = 0; i < layer->Count(); ++i) {
            TGraphObject* candidate = layer->Object(i);
            if (candidate == Block || (holder && candidate == holder)) continue;
            const int32_t d = candidate->DistanceTo(px, py, false, false);
            // An object exactly at Radius still counts, and a tie goes to the later one: with
            // Radius 10 and distances 10, 6 and 6, the third is found.
            if (d > best) continue;
            best = d;
            found = candidate;
        }
        if (!found) continue;
        // Class and type are tested on the nearest object alone. If it does not fit, the search
        // goes on with the next insertion point.
        if (p->RelatedClass >= 0 && p->RelatedClass != EmptyInt && p->RelatedClass != found->ObjClass) continue;
        if (blockType != 255 && p->ObjectType != TRelativeInsertionPointObject::EmptyOrder &&
            found->GetTypWord() != p->ObjectType)
            continue;
        TRelativeInsertionPointObject* chosen = p;
        // A point without either of the option bits 0x3 gives way to the first one for the same
        // layer and class that has one. Position and options are then both taken from that point,
        // so they stay a matching pair.
        if (!(p->Options & 0x3))
            for (TGraphObject* other : InsertionPoints) {
                auto* q = dynamic_cast<TRelativeInsertionPointObject*>(other);
                if (q && q->LayerId == p->LayerId && q->RelatedClass == p->RelatedClass && (q->Options & 0x3)) {
                    chosen = q;
                    break;
                }
            }
        Point = {chosen->X, chosen->Y};
        Options = chosen->Options;
        return found;
    }
    return nullptr;
}

// Takes the nearest connection point without asking what it accepts. P and At are relative to the
// insertion point, and At is unchanged when there are no points.
TGraphObject* TCatBlockItem::FindPointNear(TPoint P, double C, double S, TPoint& At) const
{
    TGraphObject* best = nullptr;
    int32_t bestDist = INT32_MAX;
    for (TGraphObject* o : ConnectionPoints) {
        const TPoint t = Turned(o->X, o->Y, C, S);
        const int32_t d = PointDistance(P.X, P.Y, t.X, t.Y);
        // Testing best first lets the first point in at any distance, so a list with points always
        // gives a result.
        if (best && d >= bestDist) continue;
        best = o;
        bestDist = d;
        At = t;
    }
    return best;
}

namespace {
// The number lines give a point's option flag: 1 for 0x8, 2 for 0x10, 3 for 0x20, 4 for 0x40.
int32_t AlignFlagNumber(int32_t Options)
{
    // The lowest flag wins, so options 0x18 give 1.
    if (Options & 0x8) return 1;
    if (Options & 0x10) return 2;
    if (Options & 0x20) return 3;
    if (Options & 0x40) return 4;
    return 0;
}
}  // namespace

// Collects the connection points of one group, or of all groups for EmptyInt, in picture
// coordinates. When two points fill the same role, the one later in Order replaces the earlier.
// The result is false when no point had a role.
bool TCatBlockItem::GetAlignPoints(TAlignPoints& Points, int32_t Group, int32_t X, int32_t Y, double C, double S) const
{
    Points.Reset();
    bool filled = false;
    for (TGraphObject* o : ConnectionPoints) {
        const auto* p = static_cast<const TRelativeInsertionPointObject*>(o);
        if (Group != EmptyInt && p->GetConnPointsGroup() != Group) continue;
        const TPoint t = Turned(p->X, p->Y, C, S);
        const TPoint at{CheckedIntAdd(X, t.X), CheckedIntAdd(Y, t.Y)};
        const int32_t id = p->PointId;
        if (id == 5 || id == 105) {
            Points.Start = at;
            Points.StartFlag = AlignFlagNumber(p->Options);
        } else if (id == 6 || id == 106) {
            Points.End = at;
            Points.EndFlag = AlignFlagNumber(p->Options);
        } else if (id == 10 || id == 110) {
            // The related kind is consulted only for points whose id matched none of the roles
            // above.
            Points.Middle = at;
        } else if (p->GetRelatedKind() == 64) {
            Points.Further = at;
        } else
            continue;
        filled = true;
    }
    return filled;
}

// Uses the same acceptance test as FindConnectionPoint, but needs no position and stops at the
// first fit.
bool TCatBlockItem::CanConnect(TGraphObject*, TGraphObject* Object)
{
    if (!Object) return false;
    for (TGraphObject* o : ConnectionPoints)
        if (PointAccepts(*static_cast<TRelativeInsertionPointObject*>(o), Object)) return true;
    return false;
}

namespace {
// An item as the drawing names it: a mirror variant stands for its source.
TCatBlockItem* NamedItem(TCatBlockItem* Item) { return Item && Item->SourceItem ? Item->SourceItem : Item; }
}  // namespace

// Visits the items of the blocks in the picture and of the members of its groups. Together with
// CollectBlockItems it recurses through nested pictures; that method also drops duplicates, so
// visit does not check for them.
void CollectPictureBlockItems(const TVectPicture* Picture, std::vector<TCatBlockItem*>& Items,
                              const TCatBlockItem* Skip)
{
    if (!Picture) return;
    auto visit = [&](TCatBlockItem* item) {
        item = NamedItem(item);
        if (item && item != Skip) item->CollectBlockItems(Items);
    };
    for (TLayer* l : Picture->Layers())
        for (int32_t i = 0; i < l->Count(); ++i) {
            TGraphObject* o = l->Object(i);
            if (auto* b = dynamic_cast<TSimpleBlockObject*>(o)) visit(b->GetCatBlockItem());
            else if (auto* g = dynamic_cast<TCustomBlocksGroup*>(o))
                for (int32_t m = 0; m < g->GetMemberCount(); ++m) visit(g->GetMember(m)->GetCatBlockItem());
        }
}

void TCatBlockItem::CollectBlockItems(std::vector<TCatBlockItem*>& Items)
{
    // Handing over to the source gives an item and its mirror variants a single entry.
    TCatBlockItem* self = NamedItem(this);
    if (self != this) return self->CollectBlockItems(Items);
    // Covers both an item already finished and one still being walked further up the recursion.
    if (std::find(Items.begin(), Items.end(), this) != Items.end()) return;
    // Marked while its own picture is walked, so that a picture inserting itself ends.
    const size_t mark = Items.size();
    Items.push_back(this);
    CollectPictureBlockItems(Picture, Items, this);
    // Nested items go before the one inserting them.
    Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(mark));
    Items.push_back(this);
}

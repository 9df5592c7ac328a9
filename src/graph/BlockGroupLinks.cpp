// A block group's layer, its members' items and links, its type, and where other objects attach
// to its members.
#include <climits>

#include "foundation/EmptyValues.h"
#include "graph/BlockGroups.h"
#include "foundation/PlaneGeometry.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/RtlMath.h"

void TCustomBlocksGroup::SetLayer(TLayer* Value)
{
    TPointObject::SetLayer(Value);
    UpdateMemberBounds();
}

void TCustomBlocksGroup::RefreshCatItem()
{
    // The base class goes first, then the members switch variants. Nothing here measures the
    // members again, so MirrorMembers, which calls this after turning their mirror flags, updates
    // the bounds itself.
    TPointObject::RefreshCatItem();
    // Clearing the members' items would leave nothing to draw: no symbol of theirs finds the
    // item again. A member mirrored meanwhile takes its item's variant for its flags.
    for (TCustomLinkedBlockObject* m : FMembers) {
        TCatBlockItem* item = m->GetCatBlockItem();
        if (!item) continue;
        TCatBlockItem* variant = item->GetMirrorVariant(m->IsMirroredH(), m->IsMirroredV());
        if (variant != item) m->SetCatItem(variant);
    }
}

void TCustomBlocksGroup::ResolveLinks()
{
    TPointObject::ResolveLinks();
    // Sets the same link that AddMember set, again for every member, after the base class has
    // resolved the group's own links.
    for (TCustomLinkedBlockObject* m : FMembers) m->SetContainer(this);
}

void TCustomBlocksGroup::SetTyp(int32_t Value)
{
    // Negative values and EmptyInt are stored as 0xFFFF, so setting -1 on a group that already
    // holds 0xFFFF ends at the next line without a repaint.
    if (Value < 0 || Value == EmptyInt) Value = 0xFFFF;
    if (Value == GetTypWord()) return;
    TUpdateRegion region(true);
    AddBounds(region);
    AssignTyp(Value);
    if (FDataObject) FDataObject->SetTyp(Value);
    RefreshCatItem();
    if (TGraphObject* partner = GetOwner()) {
        // Taken before and after the partner's item is refreshed, so that the region covers its
        // old and its new extent.
        partner->AddBounds(region);
        partner->RefreshCatItem();
        partner->AddBounds(region);
    }
    region.InvalidateWindows(GetPicture());
}

// Picks the nearest member that has a connection point for Object, then lets that member find the
// point. Angle is the group's angle whatever the outcome; Point changes only on success. The
// result belongs to the group and lives until the next successful call replaces it.
TGraphObject* TCustomBlocksGroup::FindAttachPoint(TGraphObject* Object, TPoint& Point, double& Angle)
{
    Angle = GetAngle();
    if (!Object) return nullptr;
    TCustomLinkedBlockObject* nearest = nullptr;
    int32_t best = INT32_MAX;
    for (TCustomLinkedBlockObject* m : FMembers) {
        TCatBlockItem* item = m->GetCatBlockItem();
        if (!item) continue;
        InPictureCall(*m, [&] {
            if (!m->HasConnectionPointFor(Object)) return;
            const bool turned = m->IsRotated();
            const int32_t d = item->DistanceTo(Point.X, Point.Y, m->X, m->Y, turned ? m->GetRotationCos() : 1,
                                               turned ? m->GetRotationSin() : 0);
            // A strict comparison: of two members equally far away, the first keeps the place.
            if (d < best) {
                best = d;
                nearest = m;
            }
        });
    }
    if (!nearest) return nullptr;
    TPoint at = Point;
    TGraphObject* found = nullptr;
    InPictureCall(*nearest, [&] {
        double memberAngle = 0;
        found = nearest->FindAttachPoint(Object, at, memberAngle);
    });
    if (!found) return nullptr;
    TGraphObject* copy = nullptr;
    found->CopyTo(nullptr, nullptr, copy);
    // The group keeps the copy in FFoundPoint, which frees the one handed out before.
    FFoundPoint.reset(copy);
    // By now InPictureCall has put the member back, so a relative member adds its position in the
    // group's frame here, not its place on the picture.
    copy->X = CheckedIntAdd(copy->X, nearest->X);
    copy->Y = CheckedIntAdd(copy->Y, nearest->Y);
    Point = at;
    return copy;
}

TGraphObject* TCustomBlocksGroup::FindPointNear(TPoint P, TPoint& At)
{
    TGraphObject* best = nullptr;
    int32_t bestDist = INT32_MAX;
    for (TCustomLinkedBlockObject* m : FMembers)
        InPictureCall(*m, [&] {
            TPoint at;
            TGraphObject* found = m->FindPointNear(P, at);
            if (!found) return;
            const int32_t d = PointDistance(P.X, P.Y, at.X, at.Y);
            // The first point found is taken at whatever distance; later ones must be strictly
            // nearer. At is written together with best, so it stays untouched when nothing is
            // found.
            if (best && d >= bestDist) return;
            best = found;
            bestDist = d;
            At = at;
        });
    return best;
}

bool TCustomBlocksGroup::GetAlignPoints(TAlignPoints& Points, int32_t Group)
{
    Points.Reset();
    if (FMembers.size() == 1) {
        bool filled = false;
        InPictureCall(*FMembers.front(), [&] { filled = FMembers.front()->GetAlignPoints(Points, Group); });
        return filled;
    }
    // Each member's points overwrite those met before, until start, end and middle are known.
    for (TCustomLinkedBlockObject* m : FMembers) {
        // If the first member gives start and end and the second gives start and middle, the
        // result has the second's start and middle with the first's end, and a third member is not
        // asked.
        if (Points.AllMain()) break;
        TAlignPoints own;
        InPictureCall(*m, [&] { m->GetAlignPoints(own, Group); });
        const auto take = [](TPoint& To, const TPoint& From) {
            if (From.X != EmptyInt && From.Y != EmptyInt) To = From;
        };
        if (own.Start.X != EmptyInt) Points.StartFlag = own.StartFlag;
        if (own.End.X != EmptyInt) Points.EndFlag = own.EndFlag;
        take(Points.Start, own.Start);
        take(Points.End, own.End);
        take(Points.Middle, own.Middle);
        take(Points.Further, own.Further);
    }
    return Points.AnyMain();
}

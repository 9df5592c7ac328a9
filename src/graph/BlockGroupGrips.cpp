// A block group's mirroring and its grips: the members' item grips held by the group, the
// group's own grips at its members, and what dragging each of them does.
#include "graph/BlockGroups.h"

#include <cmath>
#include <vector>

#include "foundation/EmptyValues.h"
#include "graph/DrawWndConfig.h"
#include "foundation/PlaneGeometry.h"
#include "graph/Selector.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/RtlMath.h"

void TCustomBlocksGroup::MakeMemberRelative(TCustomLinkedBlockObject& Member)
{
    if (Member.FlagWord & gfBlockOption) return;
    const TPoint local = ToLocal({Member.X, Member.Y});
    double angle = Member.Rotation - GetAngle();
    NormalizeAngle(angle);
    Member.X = local.X;
    Member.Y = local.Y;
    // The own rotation alone: a connectable member's relative rotation stays as it is.
    Member.TCustomBlockObject::AssignRotation(angle);
    Member.FlagWord |= gfBlockOption;
}

void TCustomBlocksGroup::MirrorMembers(bool AboutY)
{
    for (TCustomLinkedBlockObject* m : FMembers) {
        MakeMemberRelative(*m);
        // Mirrored inside the group: the position across the group's axis, and a turned member
        // turned the other way, so that it covers the mirror image of its place.
        if (AboutY)
            m->X = CheckedIntSub(0, m->X);
        else
            m->Y = CheckedIntSub(0, m->Y);
        m->TCustomBlockObject::AssignRotation(-m->Rotation);
        if (AboutY)
            m->ApplyMirrorH(MirrorV);
        else
            m->ApplyMirrorV(MirrorH);
    }
    // Each member takes the variant of its item that its new flags ask for.
    RefreshCatItem();
    UpdateMemberBounds();
}

void TCustomBlocksGroup::ApplyMirrorH(bool Value)
{
    if (Value != MirrorV) {
        MirrorV = Value;
        MirrorMembers(true);
    }
    TPointObject::ApplyMirrorH(Value);
}

void TCustomBlocksGroup::ApplyMirrorV(bool Value)
{
    if (Value != MirrorH) {
        MirrorH = Value;
        MirrorMembers(false);
    }
    TPointObject::ApplyMirrorV(Value);
}

void TCustomBlocksGroup::SetMirrored(bool Value)
{
    if (Value == MirrorV) return;
    TPlaceRepaint place(*this);
    ApplyMirrorH(Value);
    Changed();
    // Not while it is dragged: the drag repaints it.
    if (GetDrawMode() != dmMoving) place.Finish(true, false);
}

void TCustomBlocksGroup::SetMirroredH(bool Value)
{
    if (Value == MirrorH) return;
    TPlaceRepaint place(*this);
    ApplyMirrorV(Value);
    Changed();
    // Not while it is dragged: the drag repaints it.
    if (GetDrawMode() != dmMoving) place.Finish(true, false);
}

void TCustomBlocksGroup::MirrorX(int32_t A) { MirrorAcross(true, A); }

void TCustomBlocksGroup::MirrorY(int32_t A) { MirrorAcross(false, A); }

void TCustomBlocksGroup::MirrorAcross(bool AboutY, int32_t A)
{
    // Members in picture coordinates join the group while it still has its angle.
    for (TCustomLinkedBlockObject* m : FMembers) MakeMemberRelative(*m);
    SetRotation(-Rotation);
    if (AboutY) {
        SetMirrored(!MirrorV);
        TPointObject::MirrorX(A);
    } else {
        SetMirroredH(!MirrorH);
        TPointObject::MirrorY(A);
    }
    UpdateMemberBounds();
}

void TCustomBlocksGroup::CreateSelectors()
{
    TVectPicture* picture = GetPicture();
    if (!picture) return;
    const int32_t before = picture->SelectorCount();
    for (TCustomLinkedBlockObject* m : FMembers)
        if (TCatBlockItem* item = m->GetCatBlockItem())
            InPictureCall(*m, [&] { item->CreateSelectors(this, m, m->GetRotationCos(), m->GetRotationSin(), m->GetAngle()); });
    // A turning grip turns the group about its point: its direction is taken from there, in the
    // group's own frame.
    for (int32_t i = before + 1; i <= picture->SelectorCount(); ++i) {
        TSelector* g = picture->GetSelector(i);
        if (g && (g->PointIndex == BlockGripRotate || g->PointIndex == BlockGripRotate90))
            g->Direction = static_cast<double>(LineAngle(X, Y, g->X, g->Y)) - GetAngle();
    }
    if (!HasOwnGrips()) {
        // After the members' grips, which the point's usual first place would replace.
        if (ObjClass == 1) picture->SetSelector(picture->SelectorCount() + 1, new TSelector(this, X, Y, 1, 0, EmptyReal));
        return;
    }
    for (int32_t i = 0; i < GetMemberCount(); ++i) {
        const TCustomLinkedBlockObject* m = FMembers[static_cast<size_t>(i)];
        const TPoint at = (m->FlagWord & gfBlockOption) ? ToWorld({m->X, m->Y}) : TPoint{m->X, m->Y};
        picture->SetSelector(picture->SelectorCount() + 1, new TSelector(this, at.X, at.Y, i + 1, 0, EmptyReal));
    }
}

void TCustomBlocksGroup::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY)
{
    if (Index >= -4 && Index <= -1) {
        // No group keeps a size: it moves so that the first member's grip point follows the cursor.
        TCustomLinkedBlockObject* first = GetMember(0);
        if (TCatBlockItem* item = first ? first->GetCatBlockItem() : nullptr) {
            const TPoint p = SizeGripPoint(*item, Index);
            TPoint at{0, 0};
            InPictureCall(*first, [&] { at = RoundMapPoint(p.X, p.Y, first->X, first->Y, first->GetRotationSin(), first->GetRotationCos()); });
            const int32_t dx = CheckedIntSub(NX, at.X), dy = CheckedIntSub(NY, at.Y);
            X = CheckedIntAdd(X, dx);
            Y = CheckedIntAdd(Y, dy);
            ShiftPictureMembers(dx, dy);
        }
    } else if (Index == BlockGripRotate || Index == BlockGripRotate90) {
        const double angle = SnapGripAngle(
            Index, static_cast<double>(LineAngle(X, Y, NX, NY)) - (Direction == EmptyReal ? 0 : Direction));
        const double old = GetAngle();
        if (angle != old) {
            SetAngle(angle);
            TurnSubObjects(*this, GetAngle() - old);
        }
    } else if (Index == BlockGripMirrorH || Index == BlockGripMirrorV) {
        MirrorByGrip(*this, Index, NX, NY);
    } else if (Index == 1) {
        // The group's point moves with only the first member: the others stay where they are on
        // the picture.
        std::vector<TPoint> stay;
        for (size_t i = 1; i < FMembers.size(); ++i)
            if (FMembers[i]->FlagWord & gfBlockOption) stay.push_back(ToWorld({FMembers[i]->X, FMembers[i]->Y}));
        X = CheckedIntAdd(X, DX);
        Y = CheckedIntAdd(Y, DY);
        size_t next = 0;
        for (size_t i = 0; i < FMembers.size(); ++i) {
            TCustomLinkedBlockObject* m = FMembers[i];
            if (!(m->FlagWord & gfBlockOption)) {
                if (i > 0) continue;
                m->X = CheckedIntAdd(m->X, DX);
                m->Y = CheckedIntAdd(m->Y, DY);
            } else if (i > 0) {
                const TPoint local = ToLocal(stay[next++]);
                m->X = local.X;
                m->Y = local.Y;
            }
        }
    } else if (TCustomLinkedBlockObject* m = GetMember(Index - 1)) {
        // The member follows the cursor on the picture; a relative one within the group's frame.
        TPoint by{DX, DY};
        if (m->FlagWord & gfBlockOption) {
            const TPoint was = ToLocal({CheckedIntSub(NX, DX), CheckedIntSub(NY, DY)}), now = ToLocal({NX, NY});
            by = {CheckedIntSub(now.X, was.X), CheckedIntSub(now.Y, was.Y)};
        }
        m->X = CheckedIntAdd(m->X, by.X);
        m->Y = CheckedIntAdd(m->Y, by.Y);
    }
    UpdateMemberBounds();
    Changed();
}

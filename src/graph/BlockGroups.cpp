#include "graph/BlockGroups.h"

#include <cmath>

#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "graph/PlaneGeometry.h"
#include "graph/VectorSettings.h"
#include "graph/VectPicture.h"
#include "platform/rtl/RtlMath.h"

namespace {

bool TurnsFreely(const TCatBlockItem* Item)
{
    const TCatBlockItem* permissions = Item && Item->SourceItem ? Item->SourceItem : Item;
    return !permissions || (permissions->Flags & TCatBlockItem::bfSmoothRotation);
}

void ReadConnection(TObjectStream& S, TPoint& Offset, int32_t& PartnerId, double& RelativeRotation)
{
    Offset.X = S.ReadInteger();
    Offset.Y = S.ReadInteger();
    PartnerId = S.ReadInteger();
    RelativeRotation = S.ReadDouble();
    if (!std::isfinite(RelativeRotation)) RelativeRotation = 0;
}

void WriteConnection(TObjectStream& S, const TPoint& Offset, int32_t& PartnerId, double RelativeRotation)
{
    // No partner is ever linked here.
    PartnerId = -1;
    S.WriteInteger(Offset.X);
    S.WriteInteger(Offset.Y);
    S.WriteInteger(PartnerId);
    S.WriteDouble(RelativeRotation);
}

}  // namespace

// --- TConnectableBlockObject ---

TConnectableBlockObject::TConnectableBlockObject(TObjectStream& S) : TCustomLinkedBlockObject(S)
{
    ReadConnection(S, ConnectionOffset, PartnerId, RelativeRotation);
    UpdateSinCos();
}

void TConnectableBlockObject::Store(TObjectStream& S)
{
    TCustomLinkedBlockObject::Store(S);
    WriteConnection(S, ConnectionOffset, PartnerId, RelativeRotation);
}

std::unique_ptr<TGraphObject> TConnectableBlockObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TConnectableBlockObject>(AX, (FlagWord & gfBlockOption) != 0, AY);
}

void TConnectableBlockObject::SetRelativeRotation(double Angle)
{
    if (TurnsFreely(GetCatBlockItem()))
        NormalizeAngle(Angle);
    else
        Angle = 0;
    RelativeRotation = Angle;
    UpdateSinCos();
}

std::vector<int32_t> TConnectableBlockObject::GetConnectableKinds() const
{
    std::vector<int32_t> kinds{130};
    if (ObjClass <= 185) kinds.push_back(ObjClass + 70);
    return kinds;
}

bool TConnectableBlockObject::UsesPreciseDistance() const
{
    const TCatBlockItem* item = GetCatBlockItem();
    return !item || (item->Flags & TCatBlockItem::bfPrecDistCalc);
}

TGraphObject* TConnectableBlockObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture,
                                              TGraphObject*& Target)
{
    TGraphObject* t = TCustomLinkedBlockObject::CopyTo(Layers, Picture, Target);
    if (auto* b = dynamic_cast<TConnectableBlockObject*>(t)) {
        b->ConnectionOffset = ConnectionOffset;
        b->RelativeRotation = RelativeRotation;
    }
    return t;
}

// --- TCustomBlocksGroup ---

TCustomBlocksGroup::TCustomBlocksGroup(TObjectStream& S) : TPointObject(S)
{
    MirrorH = S.ReadByte() != 0;
    MirrorV = S.ReadByte() != 0;
    Rotation = S.ReadDouble();
    if (!std::isfinite(Rotation)) Rotation = 0;
    TObjectCollection members(S);
    std::vector<TCustomLinkedBlockObject*> read;
    for (int32_t i = 0; i < members.Count(); ++i) {
        auto* m = dynamic_cast<TCustomLinkedBlockObject*>(members.At(i));
        if (!m) throw EObjectStream("A block group holds an object that is no block.");
        read.push_back(m);
    }
    members.DeleteAll();
    for (TCustomLinkedBlockObject* m : read) AddMember(m);
    UpdateSinCos();
}

TCustomBlocksGroup::~TCustomBlocksGroup()
{
    for (TCustomLinkedBlockObject* m : FMembers) delete m;
}

void TCustomBlocksGroup::Store(TObjectStream& S)
{
    TPointObject::Store(S);
    S.WriteByte(MirrorH);
    S.WriteByte(MirrorV);
    S.WriteDouble(Rotation);
    TObjectCollection members;
    for (TCustomLinkedBlockObject* m : FMembers) members.Insert(m);
    try {
        members.Store(S);
    } catch (...) {
        members.DeleteAll();
        throw;
    }
    members.DeleteAll();
}

void TCustomBlocksGroup::AddMember(TCustomLinkedBlockObject* Member)
{
    if (!Member) return;
    FMembers.push_back(Member);
    Member->SetContainer(this);
}

TCustomLinkedBlockObject* TCustomBlocksGroup::GetMember(int32_t I) const
{
    return I >= 0 && I < GetMemberCount() ? FMembers[static_cast<size_t>(I)] : nullptr;
}

TPoint TCustomBlocksGroup::GetPoint(int32_t I) const
{
    const TCustomLinkedBlockObject* m = GetMember(I);
    return m ? TPoint{m->X, m->Y} : TPoint{0, 0};
}

void TCustomBlocksGroup::UpdateSinCos()
{
    const double a = GetAngle();
    SinAngle = std::sin(a);
    CosAngle = std::cos(a);
}

void TCustomBlocksGroup::SetRotation(double Angle)
{
    if (!FMembers.empty() && !TurnsFreely(FMembers.front()->GetCatBlockItem())) Angle = 0;
    NormalizeAngle(Angle);
    if (Angle == Rotation) return;
    Rotation = Angle;
    UpdateSinCos();
    UpdateMemberBounds();
}

template <class F>
void TCustomBlocksGroup::InPicture(TCustomLinkedBlockObject& Member, F&& Fn)
{
    if (!(Member.FlagWord & gfBlockOption)) {
        Fn();
        return;
    }
    const int32_t x = Member.X, y = Member.Y;
    const double rotation = Member.Rotation;
    struct TPutBack {
        TCustomLinkedBlockObject& M;
        int32_t X, Y;
        double Rotation;
        ~TPutBack()
        {
            M.X = X;
            M.Y = Y;
            M.FlagWord |= gfBlockOption;
            M.AssignRotation(Rotation);
        }
    } putBack{Member, x, y, rotation};
    const TPoint at = ToWorld({x, y});
    Member.X = at.X;
    Member.Y = at.Y;
    Member.FlagWord &= ~gfBlockOption;
    Member.AssignRotation(rotation + GetAngle());
    Fn();
}

void TCustomBlocksGroup::UpdateMemberBounds()
{
    TUpdateRegion region;
    bool any = false;
    for (TCustomLinkedBlockObject* m : FMembers) {
        if (!m->GetCatBlockItem()) continue;
        InPicture(*m, [&] { m->AddBounds(region); });
        any = true;
    }
    Bounds = any ? TRect{region.MinX, region.MinY, region.MaxX, region.MaxY} : TRect{0, 0, 0, 0};
}

void TCustomBlocksGroup::Draw(TCanvas& DC, double Scale)
{
    for (TCustomLinkedBlockObject* m : FMembers) {
        if (!m->GetCatBlockItem()) continue;
        const uint8_t mode = m->GetDrawMode();
        m->AssignDrawMode(GetDrawMode());
        InPicture(*m, [&] { m->Draw(DC, Scale); });
        m->AssignDrawMode(mode);
    }
}

void TCustomBlocksGroup::ExportToCanvas(TDXFDWGCanvas& Canvas)
{
    for (TCustomLinkedBlockObject* m : FMembers)
        if (m->GetCatBlockItem()) InPicture(*m, [&] { m->ExportToCanvas(Canvas); });
}

void TCustomBlocksGroup::AddBounds(TUpdateRegion& Region)
{
    TPointObject::AddBounds(Region);
    if (Bounds.Right > Bounds.Left || Bounds.Bottom > Bounds.Top)
        Region.AddRect(Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom, 0);
}

bool TCustomBlocksGroup::IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    if (!TGraphObject::IsInsideRect(X1, Y1, X2, Y2)) return false;
    const int32_t l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    return Bounds.Left >= l && Bounds.Right <= r && Bounds.Top >= t && Bounds.Bottom <= b;
}

void TCustomBlocksGroup::MoveBy(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY)
{
    TPointObject::MoveBy(NewX, NewY, DX, DY);
    // Members in picture coordinates go with the group.
    for (TCustomLinkedBlockObject* m : FMembers)
        if (!(m->FlagWord & gfBlockOption)) {
            m->X = CheckedIntAdd(m->X, DX);
            m->Y = CheckedIntAdd(m->Y, DY);
        }
    UpdateMemberBounds();
}

void TCustomBlocksGroup::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY)
{
    if (Index == 1) {
        TPointObject::MoveSelector(Index, NX, NY, Direction, DX, DY);
        // Only the first member follows the group's point: relative members are moved back,
        // members in picture coordinates stay; the first in picture coordinates moves along.
        for (size_t i = 0; i < FMembers.size(); ++i) {
            TCustomLinkedBlockObject* m = FMembers[i];
            const bool relative = m->FlagWord & gfBlockOption;
            if (i == 0 && !relative) {
                m->X = CheckedIntAdd(m->X, DX);
                m->Y = CheckedIntAdd(m->Y, DY);
            } else if (i > 0 && relative) {
                m->X = CheckedIntSub(m->X, DX);
                m->Y = CheckedIntSub(m->Y, DY);
            }
        }
    } else if (TCustomLinkedBlockObject* m = GetMember(Index - 1)) {
        m->X = CheckedIntAdd(m->X, DX);
        m->Y = CheckedIntAdd(m->Y, DY);
    }
    UpdateMemberBounds();
    Changed();
}

// --- TConnectableBlocksGroup ---

TConnectableBlocksGroup::TConnectableBlocksGroup(TObjectStream& S) : TCustomBlocksGroup(S)
{
    ReadConnection(S, ConnectionOffset, PartnerId, RelativeRotation);
}

void TConnectableBlocksGroup::Store(TObjectStream& S)
{
    TCustomBlocksGroup::Store(S);
    WriteConnection(S, ConnectionOffset, PartnerId, RelativeRotation);
}

void TConnectableBlocksGroup::SetRelativeRotation(double Angle)
{
    NormalizeAngle(Angle);
    RelativeRotation = Angle;
}

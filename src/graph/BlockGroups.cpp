/*
 * Connects blocks and block groups to partner objects, keeps them attached when the partner moves
 * or turns, and lets a group draw, measure and copy the members it owns. A member flagged
 * gfBlockOption stores its place and rotation in the group's frame; InPicture lends it picture
 * coordinates for one call and then puts the stored values back. Connect finds a partner, settles
 * offset and angle, and remembers the meeting place in the partner's frame, from which
 * FollowPartner later works out the new position. Bounds is a cached rectangle that the hit tests
 * read first, so code that shifts members or turns the group renews it with UpdateMemberBounds.
 */
#include "graph/BlockGroups.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/PictureUndo.h"
#include "foundation/PlaneGeometry.h"
#include "graph/PointObjects.h"
#include "graph/VectorSettings.h"
#include "graph/VectPicture.h"
#include "platform/rtl/RtlMath.h"

namespace {

// The turn of the drawn blocks: (x cos - y sin, x sin + y cos).
TPoint TurnedBy(const TPoint& P, double Angle)
{
    // A zero angle returns the point exactly, without a trip through rounding. Otherwise (10, 0)
    // turned by pi/2 becomes (0, 10).
    if (Angle == 0) return P;
    const double c = std::cos(Angle), s = std::sin(Angle);
    return {RoundRealToInt(P.X * c - P.Y * s), RoundRealToInt(P.X * s + P.Y * c)};
}

bool TurnsFreely(const TCatBlockItem* Item)
{
    // An item with a SourceItem is judged by the source's flags, not its own. Without an item
    // nothing forbids turning, so the answer is true.
    const TCatBlockItem* permissions = Item && Item->SourceItem ? Item->SourceItem : Item;
    return !permissions || (permissions->Flags & TCatBlockItem::bfSmoothRotation);
}

void ReadConnection(TObjectStream& S, TPoint& Offset, int32_t& PartnerId, double& RelativeRotation)
{
    Offset.X = S.ReadInteger();
    Offset.Y = S.ReadInteger();
    PartnerId = S.ReadInteger();
    RelativeRotation = S.ReadDouble();
    // A NaN or infinity from the stream would spread through the sine and cosine into every
    // position computed from them.
    if (!std::isfinite(RelativeRotation)) RelativeRotation = 0;
}

void WriteConnection(TObjectStream& S, const TPoint& Offset, int32_t PartnerId, double RelativeRotation)
{
    S.WriteInteger(Offset.X);
    S.WriteInteger(Offset.Y);
    S.WriteInteger(PartnerId);
    S.WriteDouble(RelativeRotation);
}

// Group bounds: (0, 0, 0, 0) when no member has an item.
bool HasArea(const TRect& R) { return R.Right > R.Left || R.Bottom > R.Top; }

// Zero inside the rectangle or on its edge. For a rectangle from (0, 0) to (10, 10) and the point
// (13, 14), dx is 3 and dy is 4, which gives 5. The differences are taken as doubles because two
// distant integer coordinates could overflow, and the result is capped at INT32_MAX.
int32_t DistanceToRect(const TRect& R, int32_t PX, int32_t PY)
{
    const double dx = std::max({double(R.Left) - PX, 0.0, double(PX) - R.Right});
    const double dy = std::max({double(R.Top) - PY, 0.0, double(PY) - R.Bottom});
    const double d = std::sqrt(dx * dx + dy * dy);
    return d >= 2147483647.0 ? INT32_MAX : RoundRealToInt(d);
}

// A copy takes the place where the original meets its partner and the relative rotation, not
// the partner.
template <class T>
void CopyConnectionTo(const T& From, TGraphObject* To)
{
    if (auto* c = dynamic_cast<T*>(To)) {
        c->ConnectionOffset = From.ConnectionOffset;
        c->RelativeRotation = From.RelativeRotation;
    }
}

// An object left without a partner waits on its picture's list for a connection, while the
// picture keeps that list.
void WaitForPartner(TGraphObject& Object, const TGraphObject* Partner)
{
    TVectPicture* picture = Object.GetPicture();
    if (picture && picture->WaitingForConnectionOn && !Partner) picture->AddWaitingForConnection(&Object);
}

// Kind code 130 and, for kinds up to 185, the kind plus 70.
std::vector<int32_t> ConnectableKinds(int32_t Kind)
{
    std::vector<int32_t> kinds{130};
    // Kind 185 gives 130 and 255; kind 186 gives 130 alone, so no sum goes above 255.
    if (Kind <= 185) kinds.push_back(Kind + 70);
    return kinds;
}

// The radii a connection is searched with: half the snap step (from 2 on), the snap step, and
// the automatic connection distance when that is larger.
std::vector<int32_t> ConnectRadii(bool HalfFirst)
{
    // The radii are tried in this order until one finds a partner, so close partners win over
    // distant ones. With a snap step of 10 and an automatic distance of 25 they are 5, 10 and 25,
    // or 10 and 25 without HalfFirst. Without a configuration the list is just 1.
    const int32_t step = GlobalDrawConfig ? GlobalDrawConfig->GetSnapStep() : 1;
    const int32_t autoDist = GlobalDrawConfig ? GlobalDrawConfig->DefaultAutoConnectDist : 0;
    std::vector<int32_t> radii;
    if (HalfFirst && step >= 2) radii.push_back(RoundRealToInt(step / 2.0));
    radii.push_back(step);
    if (step < autoDist) radii.push_back(autoDist);
    return radii;
}

}  // namespace

// --- TConnectableBlockObject ---

TConnectableBlockObject::TConnectableBlockObject(TObjectStream& S) : TCustomLinkedBlockObject(S)
{
    // The base constructor ran before the relative rotation was known, so the sine and cosine are
    // computed again afterwards. The fields are read in the order in which WriteConnection writes
    // them.
    ReadConnection(S, ConnectionOffset, PartnerId, RelativeRotation);
    UpdateSinCos();
    // The picture links the block to its partner when it has read every object.
    if (PartnerId >= 0) SetOwnerId(PartnerId);
}

void TConnectableBlockObject::Store(TObjectStream& S)
{
    TCustomLinkedBlockObject::Store(S);
    // The id is taken from the live partner at the moment of storing; -1 stands for none, and the
    // stream constructor then asks for no link.
    PartnerId = GetPartner() ? GetPartner()->Id : -1;
    WriteConnection(S, ConnectionOffset, PartnerId, RelativeRotation);
}

TPoint TConnectableBlockObject::GetAttachPoint() const
{
    // The offset is added without turning it: while there is a partner, Connect and the rotation
    // setters keep it in picture directions.
    return {CheckedIntAdd(X, ConnectionOffset.X), CheckedIntAdd(Y, ConnectionOffset.Y)};
}

TGraphObject* TConnectableBlockObject::FindConnectionTarget(TPoint& Point)
{
    // Searches without connecting: no partner is set and nothing moves. Point receives the offset
    // from the block, not a place on the picture. When nothing is found, both Point and
    // ConnectionOffset keep their values.
    TCatBlockItem* item = GetCatBlockItem();
    if (!item || !GetPicture()) return nullptr;
    int32_t options = 0;
    TPoint found{0, 0};
    TGraphObject* partner = nullptr;
    for (int32_t radius : ConnectRadii(false))
        if (!partner) partner = item->FindInsertionPoint(this, radius, CosAngle, SinAngle, found, options);
    if (!partner) return nullptr;
    ConnectionOffset = found;
    Point = found;
    return partner;
}

namespace {

// The partner's nearest connection point to Place (moved onto it) and its direction; the
// partner's own angle as Angle. Objects other than blocks and block groups meet the block where
// it stands.
TRelativeInsertionPointObject* PartnerPoint(TGraphObject* Partner, TGraphObject* Block, TPoint& Place, double& Angle)
{
    Angle = Partner->GetAngle();
    if (!dynamic_cast<TSimpleBlockObject*>(Partner) && !dynamic_cast<TCustomBlocksGroup*>(Partner)) return nullptr;
    // This call may move Place and change Angle even when the point it returns is then dropped, so
    // the caller uses both also after a null result.
    TGraphObject* point = Partner->FindAttachPoint(Block, Place, Angle);
    // Attaching at the place itself names no connection point of the partner.
    return point == ScratchConnectionPoint ? nullptr : dynamic_cast<TRelativeInsertionPointObject*>(point);
}

}  // namespace

bool TConnectableBlockObject::Connect()
{
    TCatBlockItem* item = GetCatBlockItem();
    TVectPicture* picture = GetPicture();
    // Every path returns true, here as well as at the end, so the result does not tell whether a
    // partner was found; GetPartner does.
    if (GetPartner() || !item || !picture) return true;
    // Kept from before the search, since the undo step at the end needs the angles the block had
    // before it was turned towards the partner.
    const double oldAngle = GetAngle(), oldRelative = RelativeRotation, oldRotation = Rotation;

    int32_t options = 0;
    TPoint found{0, 0};
    TGraphObject* partner = nullptr;
    for (int32_t radius : ConnectRadii(true))
        if (!partner) partner = item->FindInsertionPoint(this, radius, CosAngle, SinAngle, found, options);
    // Such a point connects only on request: it gives its position, not its partner.
    const bool onRequest = partner && (options & 0x80);
    if (onRequest) partner = nullptr;
    ConnectionOffset = found;

    if (partner) {
        // The search gives the point in the block's own frame. For a block at (100, 50) turned by
        // pi/2, a found point (10, 0) becomes (0, 10) and the place on the picture (100, 60).
        TPoint place = TurnedBy(found, GetAngle());
        place = {CheckedIntAdd(X, place.X), CheckedIntAdd(Y, place.Y)};
        double partnerAngle = 0;
        double s = 0;
        if (TRelativeInsertionPointObject* point = PartnerPoint(partner, this, place, partnerAngle)) {
            auto* other = dynamic_cast<TCustomBlockObject*>(partner);
            if (other) {
                // The partner's flags are set before the block's own, because the block takes the
                // opposite of what the partner has by then. With both 0x10 and 0x200 the partner
                // ends up mirrored and the block not.
                if (point->Options & 0x10) other->SetMirrored(true);
                if (point->Options & 0x20) other->SetMirroredH(true);
                if (point->Options & 0x200) SetMirrored(!other->IsMirroredV());
                if (point->Options & 0x400) SetMirroredH(!other->IsMirroredH());
            }
            s = point->RotAngleRad;
            if (!std::isfinite(s)) s = 0;
            if (other) {
                // The block's mirroring, as just settled above, reflects the point's angle. From
                // pi/6, MirrorH alone gives 5pi/6, MirrorV alone -pi/6, and both together -5pi/6.
                if (IsMirroredH()) s = std::numbers::pi - s;
                if (IsMirroredV()) s = -s;
            }
        }
        SetRelativeRotation(s);
        // No partner is set yet, so the rotation setter leaves ConnectionOffset alone and it can
        // be computed afresh from the found point.
        FollowRotation(partnerAngle);
        // The offset is kept as it lies on the picture: turned by the whole angle.
        ConnectionOffset = TurnedBy(found, s + Rotation);
        // The block goes where its offset reaches the meeting place: with the place at (200, 100)
        // and an offset of (0, 10) it moves to (200, 90).
        const int32_t nx = CheckedIntSub(place.X, ConnectionOffset.X), ny = CheckedIntSub(place.Y, ConnectionOffset.Y);
        if (nx != X || ny != Y) MoveAll(nx, ny, CheckedIntSub(nx, X), CheckedIntSub(ny, Y));
        // The partner is set after turning and moving. The meeting place is remembered last,
        // measured against the partner as it stands at the end.
        SetOwnerObject(partner);
        RememberPartnerPlace(partner, place);
    } else {
        SetRelativeRotation(0);
        // A point that connects only on request keeps its offset although no partner is set; with
        // nothing found the offset is cleared.
        if (!onRequest) ConnectionOffset = {0, 0};
    }

    // A turn of at most 0.00001 in both angles counts as none and adds no undo step. While an undo
    // is running, none is added either.
    if (std::fabs(GetAngle() - oldAngle) <= 0.00001 && std::fabs(RelativeRotation - oldRelative) <= 0.00001) return true;
    if (jwgraph::TPictureUndo* undo = picture->GetUndo(); undo && !picture->IsUndoBusy())
        undo->Add(new jwgraph::TUndoRotate(this, oldRotation, oldRelative));
    return true;
}

void TConnectableBlockObject::Deselect()
{
    WaitForPartner(*this, GetPartner());
    TCustomLinkedBlockObject::Deselect();
}

namespace {

// The meeting place in the partner's own frame.
TPoint PlaceOnPartner(const TGraphObject& Partner, const TPoint& Place)
{
    // The reverse of the step in FollowPartner. For a partner at (100, 100) turned by pi/2, the
    // place (100, 110) is (0, 10) away and becomes (10, 0) in the partner's frame.
    return TurnedBy({CheckedIntSub(Place.X, Partner.X), CheckedIntSub(Place.Y, Partner.Y)}, -Partner.GetAngle());
}

// Moves an object that followed its partner to (NX, NY), adding its turn and move to the
// partner's undo step, and repaints it.
void FollowMove(TGraphObject& Object, int32_t NX, int32_t NY, bool Turned, double OldRotation, double OldRelative)
{
    // The caller has already made the turn; this function records it and makes the move. Turned
    // therefore keeps a block that turned in place from being skipped.
    if (NX == Object.X && NY == Object.Y && !Turned) return;
    TVectPicture* picture = Object.GetPicture();
    if (!picture) return;
    TUpdateRegion region(true);
    Object.AddBounds(region);
    jwgraph::TPictureUndo* undo = picture->GetUndo();
    const bool undoing = picture->IsUndoBusy();
    const bool moves = NX != Object.X || NY != Object.Y;
    if (undo && !undoing) {
        // Joined to the partner's step: one undo puts both back.
        if (Turned) undo->AddToLast(new jwgraph::TUndoRotate(&Object, OldRotation, OldRelative));
        if (moves) {
            // The step holds the way back, from the new place to the old: moving X from 40 to 100
            // stores -60. It has to be built before MoveAll changes the object's position.
            auto* move = new jwgraph::TUndoMove(CheckedIntSub(Object.X, NX), CheckedIntSub(Object.Y, NY));
            move->Objects.Add(&Object);
            undo->AddToLast(move);
        }
    }
    // While an undo runs the object is neither recorded nor moved here, since its move was joined
    // to the partner's step. The region is still completed and repainted.
    if (!undoing && moves) Object.MoveAll(NX, NY, CheckedIntSub(NX, Object.X), CheckedIntSub(NY, Object.Y));
    Object.AddBounds(region);
    region.InvalidateWindows(picture);
}

}  // namespace

void TConnectableBlockObject::RememberPartnerPlace(TGraphObject* Partner, const TPoint& Place)
{
    // Place is in picture coordinates. Stored in the partner's frame, it stays right however the
    // partner later moves or turns.
    FPartnerPlace = PlaceOnPartner(*Partner, Place);
    FPartnerPlaceKnown = true;
}

// The own rotation becomes the partner's angle itself. RelativeRotation is kept apart and comes on
// top of it in the whole angle, so it must not be added here.
void TConnectableBlockObject::FollowRotation(double PartnerAngle) { SetRotationAboutCentre(PartnerAngle); }

void TConnectableBlockObject::FollowOwnerRotation()
{
    TGraphObject* partner = GetPartner();
    if (!partner) return;
    FollowRotation(partner->GetAngle());
}

void TConnectableBlockObject::FollowPartner(TGraphObject* Partner)
{
    // Calls from an object that is not, or no longer, the partner change nothing.
    if (!Partner || Partner != GetPartner()) return;
    // A block read from a file meets its partner where it stands now.
    if (!FPartnerPlaceKnown) RememberPartnerPlace(Partner, GetAttachPoint());
    const double oldRotation = Rotation, oldRelative = RelativeRotation;
    // The turn comes before the position is computed, because it also turns ConnectionOffset.
    // Should turning about the centre shift the block, that does no harm: the new place is built
    // from the partner alone.
    FollowRotation(Partner->GetAngle());
    const bool turned = Rotation != oldRotation;
    const TPoint onPartner = TurnedBy(FPartnerPlace, Partner->GetAngle());
    // With the partner at (200, 100) turned by pi/2, a remembered place of (10, 0) lies at (200,
    // 110) on the picture; an offset of (0, 10) then puts the block at (200, 100).
    const int32_t nx = CheckedIntSub(CheckedIntAdd(Partner->X, onPartner.X), ConnectionOffset.X);
    const int32_t ny = CheckedIntSub(CheckedIntAdd(Partner->Y, onPartner.Y), ConnectionOffset.Y);
    FollowMove(*this, nx, ny, turned, oldRotation, oldRelative);
}

void TConnectableBlockObject::SetRotation(double Angle)
{
    const double old = Rotation;
    TCustomLinkedBlockObject::SetRotation(Angle);
    // The offset turns by the change that really took place, not by the requested angle, which the
    // base class may have altered. Without it the block would lose the meeting place when it
    // turns.
    if (GetPartner() && Rotation != old) ConnectionOffset = TurnedBy(ConnectionOffset, Rotation - old);
}

void TConnectableBlockObject::SetRotationAboutCentre(double Angle)
{
    const double old = Rotation;
    TCustomLinkedBlockObject::SetRotationAboutCentre(Angle);
    if (GetPartner() && Rotation != old) ConnectionOffset = TurnedBy(ConnectionOffset, Rotation - old);
}

void TConnectableBlockObject::Rotate(int32_t OX, int32_t OY, double S, double C)
{
    // Turned with its partner: it keeps meeting the partner instead of turning about the centre.
    if (TGraphObject* partner = GetPartner())
        FollowPartner(partner);
    else
        TCustomLinkedBlockObject::Rotate(OX, OY, S, C);
}

bool TConnectableBlockObject::LeavesOwnerOnSelect() const
{
    const TVectPicture* picture = GetPicture();
    // Selecting during an undo must not part the block from its partner, so the base class is not
    // asked then.
    if (picture && picture->IsUndoBusy()) return false;
    return TCustomLinkedBlockObject::LeavesOwnerOnSelect();
}

void TConnectableBlockObject::OwnerReleased(TGraphObject* Object)
{
    // The comparison comes before the base call, after which GetPartner may no longer name this
    // object. A later partner then gets its own meeting place.
    if (Object == GetPartner()) FPartnerPlaceKnown = false;
    TCustomLinkedBlockObject::OwnerReleased(Object);
}

std::unique_ptr<TGraphObject> TConnectableBlockObject::NewOfClass(int32_t AX, int32_t AY) const
{
    // The flag is passed on so that a copy of a member in the group's frame reads its coordinates
    // in the same way.
    return std::make_unique<TConnectableBlockObject>(AX, (FlagWord & gfBlockOption) != 0, AY);
}

void TConnectableBlockObject::SetRelativeRotation(double Angle)
{
    // An item that may not turn smoothly forces the relative rotation to 0. The sine and cosine
    // cover the whole angle, so they are renewed even though the own rotation is unchanged.
    if (TurnsFreely(GetCatBlockItem()))
        NormalizeAngle(Angle);
    else
        Angle = 0;
    RelativeRotation = Angle;
    UpdateSinCos();
}

std::vector<int32_t> TConnectableBlockObject::GetConnectableKinds() const { return ConnectableKinds(ObjClass); }

bool TConnectableBlockObject::UsesPreciseDistance() const
{
    const TCatBlockItem* item = GetCatBlockItem();
    return !item || (item->Flags & TCatBlockItem::bfPrecDistCalc);
}

TGraphObject* TConnectableBlockObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture,
                                              TGraphObject*& Target)
{
    TGraphObject* t = TCustomLinkedBlockObject::CopyTo(Layers, Picture, Target);
    CopyConnectionTo(*this, t);
    return t;
}

// --- TCustomBlocksGroup ---

TCustomBlocksGroup::TCustomBlocksGroup(TObjectStream& S) : TPointObject(S)
{
    // The order is that of Store: both mirror flags, the rotation, then the members.
    MirrorH = S.ReadByte() != 0;
    MirrorV = S.ReadByte() != 0;
    Rotation = S.ReadDouble();
    if (!std::isfinite(Rotation)) Rotation = 0;
    TObjectCollection members(S);
    std::vector<TCustomLinkedBlockObject*> read;
    for (int32_t i = 0; i < members.Count(); ++i) {
        auto* m = dynamic_cast<TCustomLinkedBlockObject*>(members.At(i));
        // The objects stay with the collection until all are checked. A throw from a constructor
        // does not run this class's destructor, so members already taken into FMembers would be
        // leaked.
        if (!m) throw EObjectStream("A block group holds an object that is no block.");
        read.push_back(m);
    }
    members.DeleteAll();
    for (TCustomLinkedBlockObject* m : read) AddMember(m);
    UpdateSinCos();
}

TCustomBlocksGroup::~TCustomBlocksGroup() { FreeMembers(); }

void TCustomBlocksGroup::FreeMembers()
{
    // The group owns its members. CopyTo uses this as well, to empty a target that already holds
    // some.
    for (TCustomLinkedBlockObject* m : FMembers) delete m;
    FMembers.clear();
}

void TCustomBlocksGroup::Store(TObjectStream& S)
{
    TPointObject::Store(S);
    S.WriteByte(MirrorH);
    S.WriteByte(MirrorV);
    S.WriteDouble(Rotation);
    TObjectCollection members;
    for (TCustomLinkedBlockObject* m : FMembers) members.Insert(m);
    // The collection merely borrows the members. It is emptied on both paths before it goes out of
    // scope, so that they stay the group's property.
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
    // Takes over ownership; null is ignored. The bounds are not measured here, so that several
    // members can be added in a row.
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
    // The position as stored: in the group's frame for a relative member, on the picture for
    // others. A bad index gives (0, 0), while SetPoint treats it as an error.
    return m ? TPoint{m->X, m->Y} : TPoint{0, 0};
}

void TCustomBlocksGroup::SetPoint(int32_t I, const TPoint& P)
{
    TCustomLinkedBlockObject* m = GetMember(I);
    if (!m) IndexOutOfRange();
    m->SetX(P.X);
    m->SetY(P.Y);
}

void TCustomBlocksGroup::UpdateSinCos()
{
    const double a = GetAngle();
    SinAngle = std::sin(a);
    CosAngle = std::cos(a);
}

void TCustomBlocksGroup::SetRotation(double Angle)
{
    // The first member's item decides for the whole group: if it may not turn smoothly, the angle
    // becomes 0. An empty group accepts any angle. Normalizing before the comparison makes a full
    // turn count as no change.
    if (!FMembers.empty() && !TurnsFreely(FMembers.front()->GetCatBlockItem())) Angle = 0;
    NormalizeAngle(Angle);
    if (Angle == Rotation) return;
    Rotation = Angle;
    UpdateSinCos();
    UpdateMemberBounds();
}

// Runs Fn with the member standing where it appears on the picture. A relative member gets its own
// place and rotation back afterwards, so changes Fn makes to them are lost; a member already in
// picture coordinates keeps them. The flag is clear meanwhile, so a nested call for the same
// member runs straight through.
template <class F>
void TCustomBlocksGroup::InPicture(TCustomLinkedBlockObject& Member, F&& Fn)
{
    if (!(Member.FlagWord & gfBlockOption)) {
        Fn();
        return;
    }
    const int32_t x = Member.X, y = Member.Y;
    const double rotation = Member.Rotation;
    // Restoring in a destructor also covers an exception from Fn; otherwise the member would be
    // left in picture coordinates and be transformed again at the next call.
    struct TPutBack {
        TCustomLinkedBlockObject& M;
        int32_t X, Y;
        double Rotation;
        ~TPutBack()
        {
            M.X = X;
            M.Y = Y;
            M.FlagWord |= gfBlockOption;
            M.TCustomBlockObject::AssignRotation(Rotation);
        }
    } putBack{Member, x, y, rotation};
    const TPoint at = ToWorld({x, y});
    Member.X = at.X;
    Member.Y = at.Y;
    Member.FlagWord &= ~gfBlockOption;
    // The own rotation alone: a connectable member's relative rotation stays as it is.
    Member.TCustomBlockObject::AssignRotation(rotation + GetAngle());
    Fn();
}

void TCustomBlocksGroup::InPictureCall(TCustomLinkedBlockObject& Member, const std::function<void()>& Fn)
{
    // The template's body is in this file, so code elsewhere reaches it through this function, at
    // the cost of a std::function.
    InPicture(Member, Fn);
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
    // Without a member that has an item the region was never filled, so its limits are not read.
    // The zero rectangle tells HasArea that there is nothing to use.
    Bounds = any ? TRect{region.MinX, region.MinY, region.MaxX, region.MaxY} : TRect{0, 0, 0, 0};
}

void TCustomBlocksGroup::Draw(TCanvas& DC, double Scale)
{
    for (TCustomLinkedBlockObject* m : FMembers) {
        if (!m->GetCatBlockItem()) continue;
        // The members are drawn in the group's mode, for instance while it is dragged, and then
        // get their own stored mode back.
        const uint8_t mode = m->StoredDrawMode();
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
    // Adding the zero rectangle of a group without items would stretch the region to the picture's
    // origin.
    if (HasArea(Bounds))
        Region.AddRect(Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom, 0);
}

bool TCustomBlocksGroup::IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    if (!TGraphObject::IsInsideRect(X1, Y1, X2, Y2)) return false;
    const int32_t l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    return Bounds.Left >= l && Bounds.Right <= r && Bounds.Top >= t && Bounds.Bottom <= b;
}

int32_t TCustomBlocksGroup::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    int32_t d = TPointObject::DistanceTo(PX, PY, Option, WithLabels);
    if (HasArea(Bounds)) d = std::min(d, DistanceToRect(Bounds, PX, PY));
    const int32_t pick = GlobalDrawConfig ? GlobalDrawConfig->MaxSelectDist : 5;
    // The rough distance is enough for points out of picking range; nearer ones are measured
    // against the members themselves. With a range of 5, a point inside the bounds but 40 away
    // from the nearest member starts with 0 and returns 40, so gaps between members do not pick
    // the group.
    if (d >= pick) return d;
    int32_t nearest = INT32_MAX;
    for (TCustomLinkedBlockObject* m : FMembers)
        if (m->GetCatBlockItem())
            InPicture(*m, [&] { nearest = std::min(nearest, m->DistanceTo(PX, PY, Option, false)); });
    return nearest == INT32_MAX ? d : nearest;
}

bool TCustomBlocksGroup::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels)
{
    if (TPointObject::IntersectsRect(X1, Y1, X2, Y2, WithLabels)) return true;
    const int32_t l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    // Overlapping bounds already count as a hit, and so do touching edges, even where no member
    // lies in the rectangle. The members are asked only when this test fails.
    if (HasArea(Bounds) && Bounds.Left <= r && Bounds.Right >= l && Bounds.Top <= b && Bounds.Bottom >= t) return true;
    bool hit = false;
    for (TCustomLinkedBlockObject* m : FMembers)
        if (!hit && m->GetCatBlockItem()) InPicture(*m, [&] { hit = m->IntersectsRect(l, t, r, b, false); });
    return hit;
}

void TCustomBlocksGroup::Scale(double FX, double FY)
{
    TPointObject::Scale(FX, FY);
    for (TCustomLinkedBlockObject* m : FMembers) m->Scale(FX, FY);
    UpdateMemberBounds();
}

std::unique_ptr<TGraphObject> TCustomBlocksGroup::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TCustomBlocksGroup>(AX, AY);
}

TGraphObject* TCustomBlocksGroup::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    TGraphObject* t = TPointObject::CopyTo(Layers, Picture, Target);
    auto* g = dynamic_cast<TCustomBlocksGroup*>(t);
    if (!g) return t;
    g->MirrorH = MirrorH;
    g->MirrorV = MirrorV;
    g->Rotation = Rotation;
    // Copied directly instead of through SetRotation, which would consult the members' items and
    // measure bounds before the copy has its members.
    g->SinAngle = SinAngle;
    g->CosAngle = CosAngle;
    g->FreeMembers();
    for (TCustomLinkedBlockObject* m : FMembers) {
        TGraphObject* copy = nullptr;
        // Neither layers nor a picture are passed: the copied member belongs to the new group, not
        // to a layer.
        m->CopyTo(nullptr, nullptr, copy);
        // Holds the copy until it proves to be a block; an object of another class is freed, not
        // added.
        std::unique_ptr<TGraphObject> made(copy);
        if (auto* b = dynamic_cast<TCustomLinkedBlockObject*>(copy)) {
            made.release();
            g->AddMember(b);
        }
    }
    g->Bounds = Bounds;
    return t;
}

void TCustomBlocksGroup::MoveBy(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY)
{
    TPointObject::MoveBy(NewX, NewY, DX, DY);
    ShiftPictureMembers(DX, DY);
}

void TCustomBlocksGroup::ShiftBy(int32_t DX, int32_t DY)
{
    TPointObject::ShiftBy(DX, DY);
    ShiftPictureMembers(DX, DY);
}

void TCustomBlocksGroup::ShiftPictureMembers(int32_t DX, int32_t DY)
{
    // Members in picture coordinates go with the group.
    for (TCustomLinkedBlockObject* m : FMembers)
        if (!(m->FlagWord & gfBlockOption)) {
            m->X = CheckedIntAdd(m->X, DX);
            m->Y = CheckedIntAdd(m->Y, DY);
        }
    // Needed even when no member was shifted. Relative members moved along with the group's point,
    // which the callers change before calling this.
    UpdateMemberBounds();
}

// --- TConnectableBlocksGroup ---

TConnectableBlocksGroup::TConnectableBlocksGroup(TObjectStream& S) : TCustomBlocksGroup(S)
{
    ReadConnection(S, ConnectionOffset, PartnerId, RelativeRotation);
    // The picture links the group to its partner when it has read every object.
    if (PartnerId >= 0) SetOwnerId(PartnerId);
}

void TConnectableBlocksGroup::Store(TObjectStream& S)
{
    TCustomBlocksGroup::Store(S);
    PartnerId = GetPartner() ? GetPartner()->Id : -1;
    WriteConnection(S, ConnectionOffset, PartnerId, RelativeRotation);
}

std::unique_ptr<TGraphObject> TConnectableBlocksGroup::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TConnectableBlocksGroup>(AX, AY);
}

TGraphObject* TConnectableBlocksGroup::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture,
                                              TGraphObject*& Target)
{
    TGraphObject* t = TCustomBlocksGroup::CopyTo(Layers, Picture, Target);
    CopyConnectionTo(*this, t);
    return t;
}

void TConnectableBlocksGroup::SetRelativeRotation(double Angle)
{
    // For a group this is the difference between its angle and the partner's, not a part of its
    // own angle, so no sine or cosine needs renewing.
    NormalizeAngle(Angle);
    RelativeRotation = Angle;
}

void TConnectableBlocksGroup::Deselect()
{
    WaitForPartner(*this, GetPartner());
    TCustomBlocksGroup::Deselect();
}

void TConnectableBlocksGroup::Select()
{
    TCustomBlocksGroup::Select();
    TVectPicture* picture = GetPicture();
    TLayer* connectors = picture ? picture->GetConnectorsLayer() : nullptr;
    if (!connectors) return;
    std::vector<TConnector*> holding;
    // The connectors are collected first because the loop below deletes old ones and adds new
    // ones, which changes the layer being read.
    for (int32_t i = 0; i < connectors->Count(); ++i)
        if (auto* c = dynamic_cast<TConnector*>(connectors->Object(i)))
            if (std::ranges::find(c->SubObjects(), this) != c->SubObjects().end()) holding.push_back(c);
    if (holding.empty()) return;
    // Past the configuration's limit the windows are repainted whole anyway.
    const size_t limit = static_cast<size_t>(std::max(GlobalDrawConfig ? GlobalDrawConfig->StartInvalidateNo : 100, 0));
    const bool collect = picture->Selection().size() < limit;
    TUpdateRegion region(true);
    for (TConnector* old : holding) {
        // Splits each connector into the part that moves with the group and the part that stays.
        // Suppose the minimum is 2 and the connector holds this group and two resting objects: the
        // old one keeps one object and is deleted, the fresh one gets two and joins the picture. A
        // fresh one with too few is freed at the end of the pass.
        auto fresh = std::make_unique<TConnector>(old->X, old->Y);
        // Objects moving along with the group keep the old connector.
        for (TGraphObject* o : std::vector<TGraphObject*>(old->SubObjects()))
            if (o != this && o->GetDrawMode() != dmMoving) {
                old->RemoveSubObject(o);
                fresh->AddSubObject(o);
            }
        if (old->ConnectedCount() < old->MinConnectedCount()) {
            if (collect) old->AddBounds(region);
            old->Detach();
            delete old;
        }
        if (fresh->ConnectedCount() >= fresh->MinConnectedCount()) picture->AddConnector(fresh.release());
    }
    // The region only serves to tell that a connector was removed; the windows are then repainted
    // whole.
    if (!region.IsEmpty()) picture->RepaintWindows();
}

namespace {

// Whether a placing does anything: not while a tool builds an object, nor at the same place
// and angle.
bool PlacingMoves(const TGraphObject& Object, int32_t AX, int32_t AY, double Angle)
{
    if (GlobalDrawConfig && GlobalDrawConfig->ConstructionObject) return false;
    return AX != Object.X || AY != Object.Y || Angle != Object.GetAngle();
}

// Lends an object that lies on no layer the picture's current layer while it is placed, so
// that its picture is found meanwhile.
class TLentLayer {
public:
    TLentLayer(TGraphObject& Object, TLayer* Layer) : FObject(Object)
    {
        // An object that has a layer borrows nothing, and neither does one offered a null layer;
        // the destructor then does nothing.
        if (!Object.GetLayer()) FLent = Layer;
        if (FLent) FObject.AssignLayer(FLent);
    }
    ~TLentLayer()
    {
        // Taken back only if it is still the lent layer: one assigned to the object meanwhile
        // stays.
        if (FLent && FObject.GetLayer() == FLent) FObject.AssignLayer(nullptr);
    }
    TLentLayer(const TLentLayer&) = delete;
    TLentLayer& operator=(const TLentLayer&) = delete;

private:
    TGraphObject& FObject;
    TLayer* FLent = nullptr;
};

}  // namespace

void TConnectableBlockObject::PlaceAt(TVectPicture* Picture, int32_t AX, int32_t AY, double Angle)
{
    if (!PlacingMoves(*this, AX, AY, Angle)) return;
    TCustomLinkedBlockObject::PlaceAt(Picture, AX, AY, Angle);
    // Declared before the lock and so destroyed after it: EndUpdate still runs while the block has
    // its borrowed layer.
    TLentLayer lent(*this, Picture ? Picture->GetCurLayer() : nullptr);
    struct TLock {
        TVectPicture* P;
        explicit TLock(TVectPicture* Picture) : P(Picture)
        {
            if (P) P->BeginUpdate();
        }
        ~TLock()
        {
            if (P) P->EndUpdate();
        }
    } lock(Picture);
    if (GlobalDrawConfig) GlobalDrawConfig->LastPlacePoint = {AX, AY};
    // The position is set before the angle, because turning about the centre can shift X and Y and
    // has to start from the new place.
    X = AX;
    Y = AY;
    SetAngleAboutCentre(Angle);
}

void TConnectableBlocksGroup::PlaceAt(TVectPicture* Picture, int32_t AX, int32_t AY, double Angle)
{
    if (!PlacingMoves(*this, AX, AY, Angle)) return;
    TCustomBlocksGroup::PlaceAt(Picture, AX, AY, Angle);
    {
        // The inner scope gives the layer back before the bounds are measured.
        TLentLayer lent(*this, Picture ? Picture->GetCurLayer() : nullptr);
        if (GlobalDrawConfig) GlobalDrawConfig->LastPlacePoint = {AX, AY};
        X = AX;
        Y = AY;
        SetAngle(Angle);
    }
    // SetRotation returns early when the angle is unchanged, so a group that merely changed its
    // place needs its bounds taken here.
    UpdateMemberBounds();
}


// --- the connectable group's partner ---

std::vector<int32_t> TConnectableBlocksGroup::GetConnectableKinds() const { return ConnectableKinds(ObjClass); }

TPoint TConnectableBlocksGroup::GetAttachPoint() const
{
    return {CheckedIntAdd(X, ConnectionOffset.X), CheckedIntAdd(Y, ConnectionOffset.Y)};
}

TGraphObject* TConnectableBlocksGroup::FindMemberPartner(const std::vector<int32_t>& Radii, TPoint& Place,
                                                         int32_t& Options)
{
    TLayer* layer = GetLayer();
    if (!layer || !GetPicture()) return nullptr;
    // The members are tried in order, each with all radii before the next one, and the first hit
    // wins: a partner in the first member's widest radius beats a closer one at the second member.
    for (int32_t i = 0; i < GetMemberCount(); ++i) {
        TCustomLinkedBlockObject* m = GetMember(i);
        TCatBlockItem* item = m->GetCatBlockItem();
        if (!item) continue;
        TGraphObject* partner = nullptr;
        InPicture(*m, [&] {
            // A member may lie on no layer of its own; it borrows the group's for the search.
            TLentLayer lent(*m, layer);
            TPoint found{0, 0};
            for (int32_t radius : Radii)
                if (!partner) partner = item->FindInsertionPoint(m, radius, m->CosAngle, m->SinAngle, found, Options);
            // Must happen inside the call, while the member has picture coordinates. Place is
            // written even without a partner, so it means something only when one is returned.
            const TPoint t = TurnedBy(found, m->GetAngle());
            Place = {CheckedIntAdd(m->X, t.X), CheckedIntAdd(m->Y, t.Y)};
        });
        if (partner) return partner;
    }
    return nullptr;
}

TGraphObject* TConnectableBlocksGroup::FindConnectionTarget(TPoint& Point)
{
    TPoint place{0, 0};
    int32_t options = 0;
    TGraphObject* partner = FindMemberPartner(ConnectRadii(false), place, options);
    if (!partner) return nullptr;
    // Unlike a block's, this offset is measured from the group's point in picture directions,
    // since the connection point belongs to one of the members. It is also what Point receives.
    ConnectionOffset = {CheckedIntSub(place.X, X), CheckedIntSub(place.Y, Y)};
    Point = ConnectionOffset;
    return partner;
}

bool TConnectableBlocksGroup::Connect()
{
    if (GetPartner() || !GetLayer() || !GetPicture()) return true;
    TPoint place{0, 0};
    int32_t options = 0;
    TGraphObject* partner = FindMemberPartner(ConnectRadii(true), place, options);
    if (partner) ConnectionOffset = {CheckedIntSub(place.X, X), CheckedIntSub(place.Y, Y)};
    // Such a point connects only on request: it gives its position, not its partner.
    if (!partner || (options & 0x80)) {
        SetRelativeRotation(0);
        if (!partner) ConnectionOffset = {0, 0};
        return true;
    }
    TPoint meeting = place;
    double partnerAngle = 0;
    PartnerPoint(partner, this, meeting, partnerAngle);
    // The group keeps its own angle and records the difference. At 90 degrees on a partner at 30
    // it stores 60; when the partner turns to 50, FollowOwnerRotation sets 110.
    SetRelativeRotation(GetAngle() - partnerAngle);
    const int32_t dx = CheckedIntSub(meeting.X, place.X), dy = CheckedIntSub(meeting.Y, place.Y);
    // The group only shifts, so the offset stays valid: with X at 100, place.X at 120 and
    // meeting.X at 123, it moves to 103, and 103 plus the offset of 20 is 123 again.
    if (dx || dy) MoveAll(CheckedIntAdd(X, dx), CheckedIntAdd(Y, dy), dx, dy);
    SetOwnerObject(partner);
    FPartnerPlace = PlaceOnPartner(*partner, meeting);
    FPartnerPlaceKnown = true;
    return true;
}

void TConnectableBlocksGroup::FollowOwnerRotation()
{
    if (TGraphObject* partner = GetPartner()) SetRotation(partner->GetAngle() + RelativeRotation);
}

void TConnectableBlocksGroup::FollowPartner(TGraphObject* Partner)
{
    if (!Partner || Partner != GetPartner()) return;
    if (!FPartnerPlaceKnown) {
        // A group read from a file has no remembered place yet, so its present attach point is
        // taken as the meeting place.
        FPartnerPlace = PlaceOnPartner(*Partner, GetAttachPoint());
        FPartnerPlaceKnown = true;
    }
    const double oldRotation = Rotation;
    // The group's SetRotation does not touch ConnectionOffset, unlike the block's, so it is turned
    // separately below, before the new position is derived from it.
    FollowOwnerRotation();
    const bool turned = Rotation != oldRotation;
    // The meeting place turns with the group.
    if (turned) ConnectionOffset = TurnedBy(ConnectionOffset, Rotation - oldRotation);
    const TPoint onPartner = TurnedBy(FPartnerPlace, Partner->GetAngle());
    const int32_t nx = CheckedIntSub(CheckedIntAdd(Partner->X, onPartner.X), ConnectionOffset.X);
    const int32_t ny = CheckedIntSub(CheckedIntAdd(Partner->Y, onPartner.Y), ConnectionOffset.Y);
    // Following changes the rotation alone, so the current RelativeRotation is also the old one
    // for the undo step.
    FollowMove(*this, nx, ny, turned, oldRotation, RelativeRotation);
}

void TConnectableBlocksGroup::Rotate(int32_t OX, int32_t OY, double S, double C)
{
    // Turned with its partner: it keeps meeting the partner.
    if (TGraphObject* partner = GetPartner())
        FollowPartner(partner);
    else
        TCustomBlocksGroup::Rotate(OX, OY, S, C);
}

void TConnectableBlocksGroup::OwnerReleased(TGraphObject* Object)
{
    // As with the block, this is asked before the base class lets go of the partner, so that the
    // next one starts with a fresh meeting place.
    if (Object == GetPartner()) FPartnerPlaceKnown = false;
    TCustomBlocksGroup::OwnerReleased(Object);
}

#pragma once
// Blocks that meet a partner object at one of their insertion points, and groups of linked
// blocks placed as one point with one rotation and one pair of mirror flags.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "graph/Blocks.h"

class TConnectableBlockObject : public TCustomLinkedBlockObject {
public:
    TConnectableBlockObject(int32_t AX, bool OptionBit, int32_t AY) : TCustomLinkedBlockObject(AX, OptionBit, AY) {}
    explicit TConnectableBlockObject(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 875; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    // No partner is linked yet: -1 is stored.
    void Store(TObjectStream& S) override;

    // Where, from the insertion point, it meets its partner: the insertion point's position
    // turned as the block lies on the picture; (0, 0) unconnected.
    TPoint ConnectionOffset{0, 0};
    // The direction of the meeting point at the partner: added to the own rotation.
    double RelativeRotation = 0;
    int32_t PartnerId = -1;

    double GetOwnerRotation() const override { return RelativeRotation; }
    // Normalised; 0 for an item that does not turn freely.
    void SetRelativeRotation(double Angle);
    // The undo of a turn puts the relative rotation back through this slot.
    void AssignRotation(double Angle) override { SetRelativeRotation(Angle); }
    // Where the block meets its partner on the picture.
    TPoint GetAttachPoint() const;
    // The object the block is attached to (it holds the block as a sub-object); nil when none.
    TGraphObject* GetPartner() const { return GetOwner(); }
    // The object under one of the item's insertion points within the snap step (or, failing that,
    // the automatic connection distance); Point takes that insertion point's position. Nil
    // without an item, a picture or a find.
    using TGraphObject::FindConnectionTarget;
    TGraphObject* FindConnectionTarget(TPoint& Point);
    // Attaches the block to the object under one of its insertion points: turned to the
    // partner's direction and moved so that the meeting points coincide. A point with the
    // option 0x80 connects only on request: it gives its position but no partner. A change of
    // angle is one undo step. Always true.
    bool Connect() override;
    // Left without a partner, it waits on its picture's list for a connection (while the
    // picture keeps that list); it leaves the list when it leaves the picture.
    void Deselect() override;
    // Called when the partner moved or turned: the block turns with the partner and keeps
    // meeting it at the same place of the partner; the move joins the partner's undo step.
    void FollowPartner(TGraphObject* Partner);
    // The own rotation taken from the partner's angle (the own one without a partner).
    void FollowOwnerRotation();
    // Put at (AX, AY) turned to Angle (its sub-objects with it), lent the picture's current
    // layer meanwhile; nothing while a tool builds an object or when already so placed.
    void PlaceAt(TVectPicture* Picture, int32_t AX, int32_t AY, double Angle) override;
    // Attached, the offset to the meeting point turns with the block.
    void SetRotation(double Angle) override;
    void SetRotationAboutCentre(double Angle) override;
    void Rotate(int32_t OX, int32_t OY, double S, double C) override;
    void OwnerReleased(TGraphObject* Object) override;
    // Selected alone the block leaves its partner, but not while an edit is undone or redone.
    bool LeavesOwnerOnSelect() const override;
    // Kind code 130 and, for kinds up to 185, the block's kind plus 70.
    std::vector<int32_t> GetConnectableKinds() const;
    bool UsesPreciseDistance() const;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;

private:
    // The meeting place in the partner's own frame, fixed while the block stays attached.
    TPoint FPartnerPlace{0, 0};
    bool FPartnerPlaceKnown = false;
    void RememberPartnerPlace(TGraphObject* Partner, const TPoint& Place);
    // The own rotation becomes the partner's angle (the item's rule applies; sub-objects turn).
    void FollowRotation(double PartnerAngle);
};

// Linked blocks held as one point object. Members with the option bit keep their position and
// angle relative to the group; the others keep picture coordinates. A turned group turns its
// members' positions the way ToWorld does, in every operation.
class TCustomBlocksGroup : public TPointObject {
public:
    TCustomBlocksGroup(int32_t AX, int32_t AY) : TPointObject(AX, AY) {}
    explicit TCustomBlocksGroup(TObjectStream& S);
    ~TCustomBlocksGroup() override;
    void Store(TObjectStream& S) override;

    double SinAngle = 0, CosAngle = 1, Rotation = 0;
    bool MirrorH = false, MirrorV = false;
    // Union of the members' bounds in picture coordinates; (0, 0, 0, 0) when none has an item.
    TRect Bounds{0, 0, 0, 0};

    // Takes the member (owned from now on).
    void AddMember(TCustomLinkedBlockObject* Member);
    int32_t GetMemberCount() const { return static_cast<int32_t>(FMembers.size()); }
    // Nil when I is not below the count.
    TCustomLinkedBlockObject* GetMember(int32_t I) const;
    int32_t GetPointCount() const override { return GetMemberCount(); }
    TPoint GetPoint(int32_t I) const override;
    // Member I's stored position, through its own SetX and SetY.
    void SetPoint(int32_t I, const TPoint& P) override;

    double GetRotation() const override { return Rotation; }
    double GetRotationSin() const override { return SinAngle; }
    double GetRotationCos() const override { return CosAngle; }
    // 0 when the first member's item does not turn freely.
    void SetRotation(double Angle) override;
    void SetRotationAboutCentre(double Angle) override { SetRotation(Angle); }
    bool GetMirroredH() const override { return MirrorH; }
    bool GetMirroredV() const override { return MirrorV; }

    void UpdateMemberBounds();
    void Draw(TCanvas& DC, double Scale) override;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    void AddBounds(TUpdateRegion& Region) override;
    bool IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
    // Near its point or its bounds (within the pick distance), the distance to the nearest
    // member's block.
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels) override;
    void MoveBy(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY) override;
    // Pasted or shifted with the whole picture, members in picture coordinates go along.
    void ShiftBy(int32_t DX, int32_t DY) override;
    void Scale(double FX, double FY) override;
    // The copy holds copies of the members.
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;

    // --- Mirroring and grips (BlockGroupGrips.cpp) ---
    bool IsMirroredV() const { return MirrorV; }
    bool IsMirroredH() const { return MirrorH; }
    // With redraw: SetMirrored sets MirrorV, SetMirroredH sets MirrorH.
    void SetMirrored(bool Value);
    void SetMirroredH(bool Value);
    // Stored only: every member is mirrored inside the group (ApplyMirrorH: x negated, ApplyMirrorV:
    // y negated; its own rotation negated) and takes the group's flag; members in picture
    // coordinates are made relative first.
    void ApplyMirrorH(bool Value) override;
    void ApplyMirrorV(bool Value) override;
    // The group's mirror image about x = A (y = A): rotation negated, the other flag, the point
    // mirrored; members go along.
    void MirrorX(int32_t A) override;
    void MirrorY(int32_t A) override;
    // The member keeps its position and angle relative to the group from now on.
    void MakeMemberRelative(TCustomLinkedBlockObject& Member);
    // Grips of its own at its members' places (the stored flag bit 0x4000).
    bool HasOwnGrips() const { return (FlagWord & gfBlockGroup) != 0; }
    // The members' item grips, owned by the group; then a grip per member (own grips) or the
    // point's grip.
    void CreateSelectors() override;
    // Size grips move the group so that the first member's grip point follows the cursor; grip 1
    // moves the group's point with only the first member; the turning and mirroring grips act on
    // the group; any other grip k moves member k - 1.
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;

    // --- layer, items, type and the members' connection points ---
    // Given a layer, the group measures its members again.
    void SetLayer(TLayer* Value) override;
    // Members carry no symbol to look up: each keeps the item it was given, taken again as the
    // variant its own mirror flags ask for.
    void RefreshCatItem() override;
    // Every member's container is the group.
    void ResolveLinks() override;
    // Negative or empty: none (65535). The group's items and its partner's are read again, and
    // both are redrawn.
    void SetTyp(int32_t Value) override;
    // Where another object attaches: at the nearest connection point of the member nearest to
    // Point among those whose item accepts the object (the member as it stands on the picture).
    // The answer is the group's copy of that point moved by the member's stored position; Angle
    // is the group's angle. Nil when no member takes the object.
    TGraphObject* FindAttachPoint(TGraphObject* Object, TPoint& Point, double& Angle) override;
    // The copy of the member point last found (owned); nil before the first.
    TGraphObject* GetFoundPoint() const { return FFoundPoint.get(); }
    // Of the members' points near P, the nearest to it (each member as it stands on the picture).
    TGraphObject* FindPointNear(TPoint P, TPoint& At) override;
    // One member's alignment points; of several members, those met first in member order until
    // the start, end and middle points are all filled (each member as it stands on the picture).
    bool GetAlignPoints(TAlignPoints& Points, int32_t Group) override;

private:
    // Every member mirrored across the group's vertical (AboutY) or horizontal axis.
    void MirrorMembers(bool AboutY);
    // MirrorX (AboutY) or MirrorY.
    void MirrorAcross(bool AboutY, int32_t A);
    // --- end of mirroring and grips ---

protected:
    // Runs Fn with the member in picture coordinates (position, angle, option bit put back after,
    // also on failure).
    template <class F>
    void InPicture(TCustomLinkedBlockObject& Member, F&& Fn);
    // InPicture for code outside this class's own source.
    void InPictureCall(TCustomLinkedBlockObject& Member, const std::function<void()>& Fn);

private:
    void UpdateSinCos();
    void FreeMembers();
    void ShiftPictureMembers(int32_t DX, int32_t DY);
    std::vector<TCustomLinkedBlockObject*> FMembers;  // owned
    std::unique_ptr<TGraphObject> FFoundPoint;  // the member point last found
};

class TConnectableBlocksGroup : public TCustomBlocksGroup {
public:
    TConnectableBlocksGroup(int32_t AX, int32_t AY) : TCustomBlocksGroup(AX, AY) {}
    explicit TConnectableBlocksGroup(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 877; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    TPoint ConnectionOffset{0, 0};
    double RelativeRotation = 0;
    int32_t PartnerId = -1;
    void SetRelativeRotation(double Angle);
    // The undo of a turn puts the relative rotation back through this slot.
    void AssignRotation(double Angle) override { SetRelativeRotation(Angle); }
    std::vector<int32_t> GetConnectableKinds() const;
    // Where the group meets its partner on the picture: the insertion point plus ConnectionOffset.
    TPoint GetAttachPoint() const;
    TGraphObject* GetPartner() const { return GetOwner(); }
    // The partner found by the first member (in picture coordinates, on the group's layer) that
    // finds one; Point and ConnectionOffset take the meeting place relative to the group's point.
    using TGraphObject::FindConnectionTarget;
    TGraphObject* FindConnectionTarget(TPoint& Point);
    // The first member that finds a partner (searched as a connectable block searches) moves the
    // whole group so that its point meets the partner's; the group keeps its angle, and the
    // angle to the partner's becomes RelativeRotation. Always true.
    bool Connect() override;
    // Called when the partner moved or turned: the group turns with the partner and keeps meeting
    // it at the same place of the partner; the move joins the partner's undo step.
    void FollowPartner(TGraphObject* Partner);
    // The own rotation becomes the partner's angle plus RelativeRotation.
    void FollowOwnerRotation();
    void Rotate(int32_t OX, int32_t OY, double S, double C) override;
    void OwnerReleased(TGraphObject* Object) override;
    // Selected, the group hands the other objects on each connector that holds it over to a new
    // connector at the same place, so that it can be dragged away while they stay joined; a
    // connector left with fewer objects than its minimum is freed.
    void Select() override;
    // As a connectable block's.
    void Deselect() override;
    // As a connectable block's, without locking the picture's updates and without turning the
    // members; the group's bounds follow.
    void PlaceAt(TVectPicture* Picture, int32_t AX, int32_t AY, double Angle) override;
    // As a connectable block's: the connection place and relative rotation, not the partner.
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;

private:
    TPoint FPartnerPlace{0, 0};
    bool FPartnerPlaceKnown = false;
    // Finds the first member's partner with the radii in turn; Place takes the meeting place on
    // the picture, Options the chosen point's options.
    TGraphObject* FindMemberPartner(const std::vector<int32_t>& Radii, TPoint& Place, int32_t& Options);
};

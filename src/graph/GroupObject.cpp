/*
 * Keeps a two-way link between a group and its members: the group lists them in FMembers and each
 * member points back to its group, so both sides have to change together. The members are not
 * owned and outlive the group. The frame in X, Y, Width and Height is worked out from the members
 * by RecalcBounds, and the rectangle tests and AddBounds rely on that stored frame. In a stream
 * the members are written as identifiers; reading only gathers these in MemberIds and leaves
 * FMembers empty.
 */
#include "graph/GroupObject.h"

#include <algorithm>

#include "foundation/TextToValue.h"
#include "foundation/ObjStream.h"
#include "graph/DrawClipboard.h"
#include "graph/Layer.h"
#include "graph/VectPicture.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "foundation/PlaneGeometry.h"
#include "graph/Units.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/RtlMath.h"
#include "foundation/ScopeExit.h"

// Passes over null entries, objects already in a group and those that cannot be selected alone. An
// object listed twice is taken once, since it has a group by the second time.
TGroupObject::TGroupObject(const std::vector<TGraphObject*>& Objects) : TGraphObject(0, 0)
{
    ObjClass = 40;
    // The destructor does not run for a constructor that throws, so without this handler the
    // members would keep pointing to a group that no longer exists.
    try {
        for (TGraphObject* o : Objects)
            if (o && !o->GetGroup() && o->CanBeSelectedAlone()) {
                o->AssignDrawMode(dmNormal);
                AddMember(o);
            }
        RecalcBounds();
    } catch (...) {
        // A group that fails to come about lets its members go again (bounds beyond the range).
        for (TGraphObject* m : FMembers) m->SetGroup(nullptr);
        FMembers.clear();
        throw;
    }
}

// Reads in the order Store writes: width, height, count, identifiers. A change to one needs the
// same change to the other.
TGroupObject::TGroupObject(TObjectStream& S) : TGraphObject(S)
{
    ObjClass = 40;
    Width = S.ReadInteger();
    Height = S.ReadInteger();
    const int32_t n = S.ReadInteger();
    // Each identifier takes four bytes: a count beyond what is left is a damaged record.
    if (n < 0 || static_cast<int64_t>(n) * 4 > S.GetSize() - S.GetPosition()) throw EReadError(LoadStr(SReadError));
    MemberIds.resize(static_cast<size_t>(n));
    if (n > 0) S.Read(MemberIds.data(), n * 4);
}

TGroupObject::TGroupObject(TObjectStream& S, TLoad16 t) : TGraphObject(S, t)
{
    ObjClass = 40;
    Width = S.ReadInteger();
    Height = S.ReadInteger();
    // The word is read only to move past it; this form yields neither members nor identifiers.
    S.ReadWord();
}

TGroupObject::~TGroupObject()
{
    for (TGraphObject* m : FMembers) m->SetGroup(nullptr);
    FMembers.clear();
}

// The identifiers come from FMembers, not from MemberIds, so those read earlier must be resolved
// before the group is stored again.
void TGroupObject::Store(TObjectStream& S)
{
    TGraphObject::Store(S);
    S.WriteInteger(Width);
    S.WriteInteger(Height);
    S.WriteInteger(static_cast<int32_t>(FMembers.size()));
    for (TGraphObject* m : FMembers) S.WriteInteger(m->Id);
}

// An object belongs to one group at a time, so it first leaves its former one. The frame is not
// updated here; the caller runs RecalcBounds once after its last addition.
void TGroupObject::AddMember(TGraphObject* Object)
{
    if (!Object || std::find(FMembers.begin(), FMembers.end(), Object) != FMembers.end()) return;
    if (Object->GetGroup() && Object->GetGroup() != this) Object->GetGroup()->GroupMemberLeft(Object);
    FMembers.push_back(Object);
    Object->SetGroup(this);
}

void TGroupObject::RemoveMember(TGraphObject* Object)
{
    const auto it = std::find(FMembers.begin(), FMembers.end(), Object);
    // An object that is not a member keeps its group pointer, which may belong to another group.
    if (it == FMembers.end()) return;
    FMembers.erase(it);
    Object->SetGroup(nullptr);
}

// Members spanning 10..40 and 25..90 across give X = 10 and Width = 80. A member group adds its
// own stored frame, so inner groups must be up to date first. Without any bounds the frame becomes
// all zeros.
void TGroupObject::RecalcBounds()
{
    TUpdateRegion region(false);
    const bool keep = SubObjectBoundsSwitch;
    SubObjectBoundsSwitch = false;
    for (TGraphObject* m : FMembers) m->AddBounds(region);
    SubObjectBoundsSwitch = keep;
    if (region.IsEmpty()) {
        X = Y = Width = Height = 0;
        return;
    }
    X = region.MinX;
    Y = region.MinY;
    // Subtracting in 64 bits keeps a span such as -2000000000 to 2000000000 exact until FarEnd
    // receives it.
    Width = FarEnd(0, int64_t(region.MaxX) - region.MinX);
    Height = FarEnd(0, int64_t(region.MaxY) - region.MinY);
}

std::string TGroupObject::HintText() const { return LoadStr(67737); }

bool TGroupObject::CanEdit() const
{
    for (TGraphObject* m : FMembers) {
        TGraphObject* group = m->GetGroup();
        // The member is cut loose for the question so that its answer cannot depend on being
        // grouped. The link is put back on every way out, including a throw. An empty group counts
        // as editable.
        m->SetGroup(nullptr);
        bool editable = false;
        try {
            editable = m->CanEdit();
        } catch (...) {
            m->SetGroup(group);
            throw;
        }
        m->SetGroup(group);
        if (!editable) return false;
    }
    return true;
}

void TGroupObject::RedrawMembers()
{
    for (TGraphObject* m : FMembers)
        if (auto* g = dynamic_cast<TGroupObject*>(m))
            g->RedrawMembers();
        else
            m->UpdateLinks();
}

void TGroupObject::HighlightAndRefresh()
{
    TVectPicture* picture = GetPicture();
    // Opens a multiple selection only if none is running and closes only the one it opened, so a
    // group highlighted within a larger selection does not end it early.
    const bool own = picture && !picture->InMulSelect();
    if (own) picture->BeginMulSelect();
    struct TEnd {
        TVectPicture* P;
        bool On;
        ~TEnd()
        {
            if (On) P->EndMulSelect();
        }
    } end{picture, own};
    TGraphObject::HighlightAndRefresh();
    if (SelectsAsWhole()) RedrawMembers();
}

// Copies the members first, gathers the copies in a new or given group, then puts that group on a
// layer. Target receives the group, or null when no layer takes it.
TGraphObject* TGroupObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    std::vector<TGraphObject*> copies;
    for (TGraphObject* m : FMembers) {
        // The group's two offset flags are lent to each member while it is copied; the member's
        // whole State is put back afterwards, also on a throw.
        const uint32_t modes = State & (gsOffsetToZoneLabel | gsOffsetUnchanged);
        const uint32_t saved = m->State;
        m->State |= modes;
        TGraphObject* copy = nullptr;
        {
            const TScopeExit finally([&] { m->State = saved; });
            m->CopyTo(Layers, Picture, copy);
        }
        if (copy) copies.push_back(copy);
    }
    std::unique_ptr<TGroupObject> made;
    auto* target = dynamic_cast<TGroupObject*>(Target);
    if (!target) {
        made = std::make_unique<TGroupObject>(copies);
        target = made.get();
    } else {
        // A given group first lets its old members go. The copy of the list is needed because
        // RemoveMember erases from FMembers.
        for (TGraphObject* m : std::vector<TGraphObject*>(target->FMembers)) target->RemoveMember(m);
        for (TGraphObject* c : copies)
            if (!c->GetGroup() && c->CanBeSelectedAlone()) target->AddMember(c);
    }
    TGraphObject* base = target;
    TGraphObject::CopyTo(nullptr, Picture, base);
    target->Width = Width;
    target->Height = Height;
    // Comes last so that the frame follows the copied members instead of the values just taken
    // from the source.
    target->RecalcBounds();
    TLayer* layer = CopyGroupsLayer;
    // Without CopyGroupsLayer the layer is sought by name; if several match, the last one wins.
    if (!layer && Layers)
        for (TLayer* l : *Layers)
            if (l->GetName() == GetLayerName()) layer = l;
    if (!layer || !layer->Add(target)) {
        // Without a layer the copy cannot live: its members stay ungrouped.
        made.reset();
        Target = nullptr;
        return nullptr;
    }
    // The layer has taken the group, so the temporary owner must let go without deleting it.
    made.release();
    Target = target;
    return target;
}

void TGroupObject::Highlight()
{
    TGraphObject::Highlight();
    for (TGraphObject* m : FMembers) m->Highlight();
}

void TGroupObject::Unhighlight()
{
    TGraphObject::Unhighlight();
    for (TGraphObject* m : FMembers) m->Unhighlight();
}

void TGroupObject::Detach()
{
    for (TGraphObject* m : FMembers) m->SetGroup(nullptr);
    FMembers.clear();
    TGraphObject::Detach();
}

void TGroupObject::MoveAll(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY)
{
    TGraphObject::MoveAll(NewX, NewY, DX, DY);
    // Walks a copy, as a moving member may leave the group. The frame is then taken from where the
    // members ended up, replacing what the base call set.
    for (TGraphObject* m : std::vector<TGraphObject*>(FMembers)) m->MoveAll(NewX, NewY, DX, DY);
    RecalcBounds();
}

void TGroupObject::ShiftBy(int32_t DX, int32_t DY)
{
    TGraphObject::ShiftBy(DX, DY);
    for (TGraphObject* m : std::vector<TGraphObject*>(FMembers)) m->ShiftBy(DX, DY);
    RecalcBounds();
}

// Scales the frame only: a Width of 200 with FX 1.5 becomes 300. The members are not touched here.
void TGroupObject::Scale(double FX, double FY)
{
    TGraphObject::Scale(FX, FY);
    Width = RoundRealToInt(Width * FX);
    Height = RoundRealToInt(Height * FY);
}

void TGroupObject::MirrorX(int32_t A)
{
    TGraphObject::MirrorX(A);
    // The right edge becomes the new left one, so Width stays as it is. With X = 10 after the base
    // call, Width = 30 and A = 100, X becomes 200 - 10 - 30 = 160.
    X = CheckedIntSub(CheckedIntSub(CheckedIntMul(2, A), X), Width);
}

void TGroupObject::MirrorY(int32_t A)
{
    TGraphObject::MirrorY(A);
    Y = CheckedIntSub(CheckedIntSub(CheckedIntMul(2, A), Y), Height);
}

// The corners may come in any order. Two opposite corners of the frame lying inside are enough for
// the whole frame.
bool TGroupObject::IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    const int32_t l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    return PointInRect(X, Y, l, t, r, b) && PointInRect(FarEnd(X, Width), FarEnd(Y, Height), l, t, r, b);
}

// The frame rules out distant rectangles cheaply; after that a member must be met, so a rectangle
// in the gap between members does not count. An empty group is judged by its frame alone.
bool TGroupObject::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels)
{
    const int32_t l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    if (!RectMeetsRect(X, Y, FarEnd(X, Width), FarEnd(Y, Height), l, t, r, b)) return false;
    if (FMembers.empty()) return true;
    for (TGraphObject* m : FMembers)
        if (m->IntersectsRect(X1, Y1, X2, Y2, WithLabels)) return true;
    return false;
}

void TGroupObject::AddBounds(TUpdateRegion& Region) { Region.AddRect(X, Y, FarEnd(X, Width), FarEnd(Y, Height), 0); }

std::unique_ptr<TGraphObject> TGroupObject::NewOfClass(int32_t, int32_t) const { return std::make_unique<TGroupObject>(); }

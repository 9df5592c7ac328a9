/*
 * Makes a set of drawing objects act as one: Attached holds the members, each member points back
 * through Group, and X, Y, Width and Height keep a box around them. Moves, drags, state changes
 * and copies are handed on to the members, while the rectangle tests read the kept box. Code that
 * gathers member bounds passes them to TakeRect to refresh that box. Many loops walk a copy of
 * Attached, so a member call that changes the list cannot upset the iteration.
 */
#include "drawing16/BasgrobjGroup.h"

#include <algorithm>
#include <climits>

#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/GraphClipBoard16.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "foundation/ScopeExit.h"

namespace v16 {

TGroupObject::TGroupObject(const std::vector<TGraphObject16*>& members) : TGroupObject() { Build(members); }

void TGroupObject::Build(const std::vector<TGraphObject16*>& members)
{
    TUpdateRegion16 region;
    for (TGraphObject16* o : members) {
        // An object listed twice joins once: the first pass sets its Group, so MayJoin refuses it
        // the second time.
        if (!MayJoin(o)) continue;
        o->DrawState = dsNormal16;
        o->Group = this;
        Attached.push_back(o);
        o->AddBounds(region);
    }
    TakeRect(region);
}

TGroupObject::TGroupObject(int32_t AX, int32_t AY) : TGroupObject()
{
    // The point counts before there are members: AddObject includes it in the box of a led group
    // even for the first member.
    X = AX;
    Y = AY;
    SetStyle(1);
}

void TGroupObject::TakeRect(const TUpdateRegion16& region)
{
    // A region of 10 to 50 by 20 to 35 gives X 10, Y 20, Width 40, Height 15.
    if (region.IsEmpty()) return;
    X = region.MinX;
    Y = region.MinY;
    Width = region.MaxX - region.MinX;
    Height = region.MaxY - region.MinY;
}

void TGroupObject::Load(TObjectStream16& s)
{
    TGraphObject16::Load(s);
    ObjectKind = okGroup16;
    s.ReadBuffer(&Width, 4);
    s.ReadBuffer(&Height, 4);
    // The members find their group through their stored group ids.
    int16_t count = 0;
    // Read only to keep the stream in step with Store; the value is dropped and Attached is not
    // filled here.
    s.ReadBuffer(&count, 2);
}

void TGroupObject::Store(TObjectStream16& s)
{
    TGraphObject16::Store(s);
    s.WriteBuffer(&Width, 4);
    s.WriteBuffer(&Height, 4);
    // Clamped before the cast: 40000 members are written as 32767, where a bare cast would wrap to
    // -25536.
    const auto count = static_cast<int16_t>(std::min<size_t>(Attached.size(), INT16_MAX));
    s.WriteBuffer(&count, 2);
}

bool TGroupObject::MayJoin(const TGraphObject16* obj) { return !obj->Group && obj->ObjectKind != okRoomLabel; }

void TGroupObject::AddObject(TGraphObject16* obj)
{
    if (!MayJoin(obj)) return;
    obj->DrawState = dsNormal16;
    obj->Group = this;
    // Must be read before the push, which makes the list non-empty.
    const bool first = Attached.empty();
    Attached.push_back(obj);
    TUpdateRegion16 region;
    obj->AddBounds(region);
    // The old rectangle is merged in, so the box only grows here: 0 to 10 joined by an object at
    // 20 to 30 becomes 0 to 30. The first member of a group that is not led replaces the rectangle
    // instead.
    if (!first || IsLed()) region.AddRect(X, Y, AddCoord16(X, Width), AddCoord16(Y, Height));
    TakeRect(region);
}

void TGroupObject::GetDescription(std::string& text) { text = LoadResStr16(52049); }

void TGroupObject::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY)
{
    if (!IsLed() || Attached.empty()) return;
    // The box is gathered afresh, so unlike in AddObject it can also shrink. Redraw runs on both
    // sides of each change, once with the old shape and once with the new.
    TUpdateRegion16 region;
    for (TGraphObject16* m : std::vector<TGraphObject16*>(Attached)) {
        m->Redraw();
        m->MoveHandle(kind, AX, AY, DX, DY);
        m->AddBounds(region);
        m->Redraw();
    }
    TakeRect(region);
}

void TGroupObject::MoveBy(int32_t DX, int32_t DY)
{
    TGraphObject16::MoveBy(DX, DY);
    // This walks Attached itself, so a member's MoveBy must not add or remove members.
    for (TGraphObject16* m : Attached) m->MoveBy(DX, DY);
}

void TGroupObject::DragBy(int32_t AX, int32_t AY, int32_t DX, int32_t DY)
{
    TGraphObject16::DragBy(AX, AY, DX, DY);
    for (TGraphObject16* m : std::vector<TGraphObject16*>(Attached)) m->DragBy(AX, AY, DX, DY);
}

// The nearest member counts, not the rectangle: distances 12, 4 and 9 give 4, and a point in a gap
// between members is still away from the group. Without members the result is INT32_MAX.
int32_t TGroupObject::DistanceTo(int32_t AX, int32_t AY)
{
    int32_t best = INT32_MAX;
    for (TGraphObject16* m : Attached) best = std::min(best, m->DistanceTo(AX, AY));
    return best;
}

// A group left without members (ungrouped, kept until the picture is stored) is never hit.
bool TGroupObject::IntersectsRect(const TDrawRect16& rect)
{
    return !Attached.empty() && RectMeetsSelection(X, Y, AddCoord16(X, Width), AddCoord16(Y, Height), rect.Left, rect.Top, rect.Right,
                              rect.Bottom);
}

bool TGroupObject::IsInsideRect(const TDrawRect16& rect)
{
    // Edges count as inside, and two opposite corners are enough because both rectangles are
    // parallel to the axes.
    auto inside = [&](int32_t px, int32_t py) {
        return px >= rect.Left && px <= rect.Right && py >= rect.Top && py <= rect.Bottom;
    };
    return !Attached.empty() && inside(X, Y) && inside(AddCoord16(X, Width), AddCoord16(Y, Height));
}

void TGroupObject::AddBounds(TUpdateRegion16& region)
{
    for (TGraphObject16* m : Attached) m->AddBounds(region);
}

void TGroupObject::Select()
{
    TVectPicture16* picture = GetPicture();
    // The other objects selected before, counted outside any group: a selected group's members
    // do not count, nor does this group when it is selected again after a drag.
    const auto before = picture ? std::count_if(picture->Selection.begin(), picture->Selection.end(),
                                                [this](const TGraphObject16* o) { return !o->Group && o != this; })
                                : 0;
    DrawState = dsSelected16;
    TUpdateRegion16 region;
    {
        const bool suspended = DrawingSuspended;
        // Members are marked without drawing one by one; the destructor puts the previous value
        // back before the region is invalidated below, also when a call throws.
        DrawingSuspended = true;
        struct TRestore {
            bool Value;
            ~TRestore() { DrawingSuspended = Value; }
        } restore{suspended};
        for (TGraphObject16* m : std::vector<TGraphObject16*>(Attached)) {
            m->DrawState = dsSelected16;
            m->StateFlags |= sfSelected16;
            m->OnSelect();
            m->AddBounds(region);
            // Selecting the group again lists no member twice: the count and every walk over
            // the selection take each object once.
            if (picture && std::find(picture->Selection.begin(), picture->Selection.end(), m) == picture->Selection.end())
                picture->Selection.push_back(m);
            // With no part gripped, a label drags as a whole line instead of only stretching its
            // leader.
            if (auto* label = dynamic_cast<TLabelObject*>(m)) label->Grip = 0;
        }
    }
    TakeRect(region);
    if (picture) {
        picture->ClearSelectors();
        region.Invalidate(picture->FirstWindow(), false);
    }
    // Runs after ClearSelectors, which would otherwise remove selectors placed by the first
    // member. With two or more other free objects selected, that member gets no selection of its
    // own.
    if (IsLed() && !Attached.empty() && before <= 1) Attached.front()->Select();
}

void TGroupObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    const bool pasting = StateFlags & sfPasting16;
    const uint32_t marks = StateFlags & (sfPasting16 | sfClipboardCopy16);
    TVectPicture16* target = pasting && refLayer ? refLayer->Picture : nullptr;
    std::vector<TGraphObject16*> copies;
    copies.reserve(Attached.size());
    for (TGraphObject16* m : std::vector<TGraphObject16*>(Attached)) {
        if (target && !target->AcceptsObject(m)) {
            RefusedObjects16 = true;
            continue;
        }
        TGraphObject16* c = nullptr;
        // The group's paste and clipboard marks are lent to the member for the call. Bits it
        // already had are remembered, so the restore clears only what was added here.
        const uint32_t had = m->StateFlags & marks;
        m->StateFlags |= marks;
        {
            const TScopeExit finally([&] { m->StateFlags = (m->StateFlags & ~marks) | had; });
            m->CopyTo(layers, refLayer, c);
        }
        if (c) copies.push_back(c);
    }
    auto* group = dynamic_cast<TGroupObject*>(copy);
    if (group) {
        // The old links are cut first, since Build appends to Attached and refuses objects that
        // still have a group.
        for (TGraphObject16* m : group->Attached) m->Group = nullptr;
        group->Attached.clear();
        group->Build(copies);
    } else {
        // Without a member copy there is nothing to group.
        if (copies.empty()) return;
        group = new TGroupObject(copies);
        copy = group;
    }
    const int32_t x = group->X, y = group->Y;
    // The base call gets no layer; the finished group is added to refLayer once, at the end.
    TGraphObject16::CopyTo(nullptr, nullptr, copy);
    // The copy's rectangle is the box of its own members, which a mirror may have moved.
    if (!group->Attached.empty()) {
        group->X = x;
        group->Y = y;
    }
    if (refLayer) refLayer->AddObject(group);
}

void TGroupObject::Detach()
{
    // Back pointers go before the list does; a member left pointing here could not join another
    // group.
    for (TGraphObject16* m : Attached) m->Group = nullptr;
    Attached.clear();
    TGraphObject16::Detach();
}

void TGroupObject::BeginChange()
{
    TGraphObject16::BeginChange();
    for (TGraphObject16* m : std::vector<TGraphObject16*>(Attached)) m->BeginChange();
}

void TGroupObject::EndChange()
{
    const bool suspended = DrawingSuspended;
    DrawingSuspended = true;
    const TScopeExit finally([&] { DrawingSuspended = suspended; });
    StateFlags &= ~sfChanging16;
    for (TGraphObject16* m : std::vector<TGraphObject16*>(Attached)) m->EndChange();
}

void TGroupObject::EraseAttached()
{
    for (TGraphObject16* m : std::vector<TGraphObject16*>(Attached)) m->SetDrawState(dsErased16);
}

void TGroupObject::ShowAttached()
{
    for (TGraphObject16* m : std::vector<TGraphObject16*>(Attached)) m->SetDrawState(dsNormal16);
}

void TGroupObject::DragAttached()
{
    for (TGraphObject16* m : std::vector<TGraphObject16*>(Attached)) m->SetDrawState(dsDragged16);
}

// TBlockGroupObject inherits code 704, so a stored block group is read back as a plain
// TGroupObject.
void RegisterBasgrobjGroup() { RegisterStreamClass16(StreamClass16<TGroupObject>()); }

} // namespace v16

// The manifold: geometry by kind, resizing by whole pitches, its connection points, the pipes
// and remote connections at its outlets, the letters of its valves, the node it stands for in a
// calculation run and its placement check.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/Errors16.h"
#include "foundation/HvFileStream.h"
#include "foundation/MsgBox16.h"
#include "foundation/StreamValues16.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/PrzewCon.h"
#include "platform/rtl/RtlMath.h"

namespace {

// Pitch is the distance between neighbouring outlets, Margin the distance from a bar end to the
// nearest outlet, Up and Down the extents from Y, and Positions the outlet count of a new
// manifold.
struct TRozdzKind {
    int32_t Pitch, Margin, Up, Down, Positions;
};

// A kind not listed, such as the 255 a new group passes, gets the same measures as kind 33. Every
// pitch here is above zero, which UpdateOutletCount needs for its division.
TRozdzKind RozdzKindOf(uint8_t kind)
{
    switch (kind) {
    case 31:
    case 32: return {15, 10, 5, 20, 3};
    case 33: return {20, 10, 10, 10, 3};
    case 181: return {25, 10, 15, 10, 4};
    case 182:
    case 183:
    case 188: return {25, 10, 15, 15, 4};
    default: return {20, 10, 10, 10, 3};
    }
}

// Bits of Flags. The two role bits say which pipes may join; the third marks the supply half of a
// group and must equal the constant in RozdzGroup.cpp.
constexpr uint16_t RozdzSupplyRole = 1, RozdzReturnRole = 2, RozdzGroupSupply = 0x200;
// The answer of GetAnchorPosition for "no point"; real answers are capped at 254 to stay apart
// from it.
constexpr uint8_t RozdzNoPoint = 255;
constexpr int RozdzMsgTooMany = 55041;
constexpr uint16_t RozdzMsgTooFew = 59130, RozdzMsgOneEnd = 59131;
constexpr int32_t RozdzMostPasses = 512;
// Connector state flag of an outlet merged into the manifold's node.
constexpr uint32_t RozdzMergedOutlet = 0x20;
// The valve row of kind 32 lies this far above the bottom edge.
constexpr int32_t RozdzValveRise = 10;

int32_t RozdzRound(double v) { return static_cast<int32_t>(Round(v)); }

bool RozdzIsPipeKind(uint8_t kind) { return kind == okSupplyPipe || kind == okReturnPipe; }

// Frees an object through its picture, so that no list of the picture keeps it.
void RozdzFree(TVectPicture16* picture, TGraphObject16* obj)
{
    if (picture)
        picture->FreeGraphObject(obj);
    else
        delete obj;
}

// An outlet connector that goes lets its pipes go first; the manifold only leaves its list.
void RozdzFreeOutlet(TGraphObject16& manifold, TVectPicture16* picture, v16::TConnector* outlet)
{
    // The manifold leaves the node first, so the loop below detaches only the other objects. The
    // loop runs over a copy because detaching changes the list.
    LeaveNode(outlet, &manifold);
    for (TGraphObject16* a : std::vector<TGraphObject16*>(outlet->Attached)) outlet->DetachObject(a);
    RozdzFree(picture, outlet);
}

}  // namespace

// ---------------------------------------------------------------- geometry

TRozdzielaczObject::TRozdzielaczObject(uint8_t kind, int32_t AX, int32_t AY) : TArmObject(AX, AY)
{
    ObjectKind = okManifold;
    // The geometry is looked up by ObjectSubtype, so the style has to be set before it.
    SetStyle(kind);
    SetGeometryByKind();
}

TRozdzielaczObject::~TRozdzielaczObject()
{
    // A node that stays must not list a manifold that went.
    for (v16::TConnector* outlet : Outlets) LeaveNode(outlet, this);
    // The group's pointer is cleared before UpdateBounds, which would otherwise measure and relink
    // the manifold that is going away.
    if (TRozdzielaczGroupObject* group = GetGroup()) {
        if (group->SupplyManifold == this) group->SupplyManifold = nullptr;
        if (group->ReturnManifold == this) group->ReturnManifold = nullptr;
        group->UpdateBounds();
    }
    FreeMergedNode();
}

TRozdzielaczGroupObject* TRozdzielaczObject::GetGroup() const { return dynamic_cast<TRozdzielaczGroupObject*>(Group); }

// The kinds used as halves of a double manifold. Their outlets alternate with the partner's
// instead of filling every position.
bool TRozdzielaczObject::IsDoubleKind() const
{
    const uint8_t k = ObjectSubtype;
    return (k >= 181 && k <= 183) || k == 188;
}

// With newManifold false only pitch, margin and extents are renewed, while the length and outlet
// count stay. Kind 33 also gets a fixed diameter value and symbol, whatever it had before.
void TRozdzielaczObject::SetGeometryOfKind(bool newManifold)
{
    const TRozdzKind k = RozdzKindOf(ObjectSubtype);
    OutletPitch = k.Pitch;
    EndMargin = k.Margin;
    ExtentUp = k.Up;
    ExtentDown = k.Down;
    if (ObjectSubtype == 33) {
        Dn = -32768;
        Symbol = "ROZDZIEL RUR";
    }
    if (!newManifold) return;
    // Despite its name HalfWidth holds the whole length, from X at the left end to X + HalfWidth
    // at the right. Kind 31 gives 2 * 15 + 2 * 10 = 50.
    HalfWidth = static_cast<int16_t>((k.Positions - 1) * k.Pitch + 2 * k.Margin);
    UpdateOutletCount();
}

void TRozdzielaczObject::SetGeometryByKind() { SetGeometryOfKind(true); }

// The reverse of the length formula: kind 181 at length 95 gives (95 - 20) / 25 + 1 = 4. Must be
// called after each change of HalfWidth; the clamp keeps the count between 0 and MostOutlets.
void TRozdzielaczObject::UpdateOutletCount()
{
    const int64_t count = Round(double(HalfWidth - 2 * EndMargin) / OutletPitch) + 1;
    OutletCount = static_cast<uint8_t>(std::clamp<int64_t>(count, 0, MostOutlets));
}

void TRozdzielaczObject::Load(TObjectStream16& s)
{
    TArmObject::Load(s);
    // Gives the kind's measures and default length; the stored length then replaces the default,
    // and the outlet count is derived again from it.
    SetGeometryByKind();
    HalfWidth = ReadValue16<int16_t>(s);
    UpdateOutletCount();
    const int16_t count = ReadValue16<int16_t>(s);
    // An id takes four bytes, so a count larger than the rest of the stream could hold is refused
    // before memory is set aside for it.
    if (count < 0 || count > s.Remaining() / 4) s.RaiseCorrupt();
    OutletIds.assign(static_cast<size_t>(count), -1);
    for (int32_t& id : OutletIds) id = ReadValue16<int32_t>(s);
    // Only ids are known at this point; ResolveLinks turns them into connectors once they can be
    // found.
    Outlets.clear();
    ObjectKind = okManifold;
    FreeMergedNode();
    TempNodes.reset();
}

// Writes length, count and ids in the order Load reads them. The ids come from Outlets, so ids
// that were loaded but not yet resolved are not written.
void TRozdzielaczObject::Store(TObjectStream16& s)
{
    TArmObject::Store(s);
    WriteValue16<int16_t>(s, HalfWidth);
    const auto count = static_cast<int16_t>(std::min<size_t>(Outlets.size(), INT16_MAX));
    WriteValue16<int16_t>(s, count);
    for (int16_t i = 0; i < count; ++i) WriteValue16<int32_t>(s, Outlets[static_cast<size_t>(i)]->Id);
}

void TRozdzielaczObject::StoreResults(TObjectStream16& s)
{
    TArmObject::StoreResults(s);
    // The first child of the section, or -1 when there is no section or it has no children.
    const TDzialka* next = Section && !Section->Children.empty() ? Section->Children.front() : nullptr;
    WriteValue16<int32_t>(s, next ? next->Id : -1);
}

void TRozdzielaczObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TRozdzielaczObject(ObjectSubtype, X, Y);
    TArmObject::CopyTo(layers, refLayer, copy);
    if (auto* target = dynamic_cast<TRozdzielaczObject*>(copy)) {
        // The constructor gave the copy its kind's default length, so the real length and count
        // are carried over. The copy's group is then told, to find its new member and measure it.
        target->HalfWidth = HalfWidth;
        target->OutletCount = OutletCount;
        if (TRozdzielaczGroupObject* group = target->GetGroup()) group->Changed();
    }
}

// The whole box has to lie in the rectangle; IntersectsRect is satisfied when they merely touch.
bool TRozdzielaczObject::IsInsideRect(const TDrawRect16& r)
{
    return X >= r.Left && AddCoord16(X, HalfWidth) <= r.Right && SubCoord16(Y, ExtentUp) >= r.Top &&
           AddCoord16(Y, ExtentDown) <= r.Bottom;
}

bool TRozdzielaczObject::IntersectsRect(const TDrawRect16& r)
{
    return X <= r.Right && AddCoord16(X, HalfWidth) >= r.Left && SubCoord16(Y, ExtentUp) <= r.Bottom &&
           AddCoord16(Y, ExtentDown) >= r.Top;
}

void TRozdzielaczObject::AddBounds(TUpdateRegion16& region)
{
    TPointObject::AddBounds(region);
    region.AddRect(X, SubCoord16(Y, ExtentUp), AddCoord16(X, HalfWidth), AddCoord16(Y, ExtentDown));
}

// X is the left end, so the mirrored left end is the image of the right one. With axis 100, X 120
// and length 50 it becomes 200 - 120 - 50 = 30, and 120 to 170 turns into 30 to 80.
void TRozdzielaczObject::MirrorX(int32_t axis) { X = SubCoord16(SubCoord16(2 * axis, X), HalfWidth); }

int32_t TRozdzielaczObject::DistanceTo(int32_t AX, int32_t AY)
{
    const int32_t right = AddCoord16(X, HalfWidth), top = SubCoord16(Y, ExtentUp), bottom = AddCoord16(Y, ExtentDown);
    const int32_t box = PointRectDistance16(AX, AY, X, top, right, bottom);
    // Single kinds, and points more than 19 away, are answered by the plain box.
    if (!IsDoubleKind() || box > 19) return box;
    const bool below = ObjectSubtype != 181;
    // Close to a double kind, a smaller box competes with the manifold's own connection points.
    // For kind 182 a point on the top edge is 3 from the smaller box but 0 from an outlet there.
    // This lets the nearer outlet decide between two manifolds lying on one line.
    int32_t best = PointRectDistance16(AX, AY, X, top + (below ? 3 : 5), right, bottom - (below ? 8 : 0));
    for (const auto& [x, y] : AnchorCandidates(AY, okSupplyPipe)) best = std::min(best, PointDistance16(AX, AY, x, y));
    return best;
}

// ---------------------------------------------------------------- connection points

std::vector<std::pair<int32_t, int32_t>> TRozdzielaczObject::AnchorCandidates(int32_t AY, int16_t kind)
{
    // The order of the points matters, as GetAnchorPosition answers with their place in this list
    // and prefers the earlier of two equally near ones.
    std::vector<std::pair<int32_t, int32_t>> points;
    const int32_t right = AddCoord16(X, HalfWidth), top = SubCoord16(Y, ExtentUp), bottom = AddCoord16(Y, ExtentDown);
    const auto position = [this](int32_t k) { return AddCoord16(X, EndMargin + k * OutletPitch); };
    if (!IsDoubleKind()) {
        // A remote connection may not use the bar's ends, only the outlet row.
        if (kind != okRemoteConnection) {
            points.emplace_back(X, Y);
            points.emplace_back(right, Y);
        }
        const bool connecting = RozdzIsPipeKind(static_cast<uint8_t>(kind)) || kind == okRemoteConnection;
        // Pipes and remote connections go to the bottom edge, except at kind 33, where the side on
        // which the point lies decides.
        const int32_t rowY = (AY > Y || (ObjectSubtype != 33 && connecting)) ? bottom : top;
        // Kind 31 at X 0 and length 50 gives 10, 25 and 40; the next, 55, lies beyond the right
        // end.
        for (int32_t k = 0; OutletPitch > 0 && position(k) <= right; ++k) points.emplace_back(position(k), rowY);
        return points;
    }
    const bool supply = (Flags & RozdzGroupSupply) != 0;
    TRozdzielaczGroupObject* group = GetGroup();
    // A return manifold without a partner falls back to its own top edge.
    TRozdzielaczObject* partner = group ? (supply ? group->ReturnManifold : group->SupplyManifold) : nullptr;
    // The return manifold's outlets stand on the supply manifold's top edge.
    const int32_t topRow = supply || !partner ? top : SubCoord16(top, SubCoord16(Y, partner->Y));
    // Supply takes the even positions and return the odd ones. At X 0, length 95, pitch 25 and
    // margin 10, supply gets 10 and 60, return 35 and 85.
    const int32_t first = supply ? 0 : 1;
    for (int32_t k = first; OutletPitch > 0 && position(k) <= right; k += 2) points.emplace_back(position(k), topRow);
    if (ObjectSubtype == 181 || OutletPitch <= 0) return points;
    // The number of double pitches in the bar, 75 / 50 = 1 at length 95. lower(k) is the
    // manifold's own k-th position.
    const int32_t n = (HalfWidth - 2 * EndMargin) / (2 * OutletPitch);
    const auto lower = [&](int32_t k) { return position(2 * k + first); };
    if (supply) {
        // With n = 1 and X 0, kinds 182 and 183 put this point at lower(1) = 60, and kind 188 at
        // the first position, 10. Kind 183 adds a second row 5 above the bottom edge.
        points.emplace_back(lower(ObjectSubtype == 188 ? 0 : (n + 1) / 2), bottom);
        if (ObjectSubtype == 183)
            for (int32_t k = 0; lower(k) <= right; ++k) points.emplace_back(lower(k), bottom - 5);
    } else if (ObjectSubtype == 183) {
        for (int32_t k = 0; lower(k) <= right; ++k) points.emplace_back(lower(k), bottom);
    } else if (ObjectSubtype == 188) {
        // Kind 188 has its return point at the last position of the default bar: 95 - 10 = 85.
        // Supply and return thus stand at opposite ends.
        points.emplace_back(SubCoord16(right, EndMargin), bottom);
    } else {
        points.emplace_back(lower(n / 2), bottom);
    }
    return points;
}

// Moves AX, AY to the nearest connection point and answers its number, counted from 1. A pipe of
// the wrong role is refused and leaves the coordinates untouched.
uint8_t TRozdzielaczObject::GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind)
{
    const uint8_t role = GetRole();
    if ((role == RozdzSupplyRole && kind == okReturnPipe) || (role == RozdzReturnRole && kind == okSupplyPipe))
        return RozdzNoPoint;
    int32_t best = -1;
    uint8_t answer = RozdzNoPoint;
    // The distances are measured from the original point, since AX and AY are overwritten during
    // the search.
    const int32_t px = AX, py = AY;
    uint8_t index = 0;
    for (const auto& [cx, cy] : AnchorCandidates(AY, kind)) {
        ++index;
        const int32_t d = PointDistance16(px, py, cx, cy);
        if (best >= 0 && d >= best) continue;
        best = d;
        AX = cx;
        AY = cy;
        answer = std::min<uint8_t>(index, 254);
    }
    return answer;
}

bool TRozdzielaczObject::HasOutletAt(int32_t x, int32_t y) const
{
    return std::any_of(Outlets.begin(), Outlets.end(), [&](const v16::TConnector* c) { return c->X == x && c->Y == y; });
}

// Only kind 32 has a valve row, at Y + 20 - 10 = Y + 10. With X 100, a label there at 125 matches
// 100 + 10 + 1 * 15 and answers 1, which GetLabelTexts shows as 'b'. The match must be exact;
// anything else answers 255.
uint8_t TRozdzielaczObject::OutletIndexOf(const TGraphObject16* obj) const
{
    if (ObjectSubtype != 32 || !obj || obj->Y != Y + ExtentDown - RozdzValveRise || OutletPitch <= 0) return 255;
    for (int32_t k = 0; k < OutletCount; ++k)
        if (X + EndMargin + k * OutletPitch == obj->X) return static_cast<uint8_t>(k);
    return 255;
}

bool TRozdzielaczObject::GetLabelPoint(int32_t& AX, int32_t& AY, int16_t)
{
    const int32_t valveY = Y + ExtentDown - RozdzValveRise;
    // A point nearer to the valve row than to the bar snaps to the closest valve. With Y 0 and the
    // row at 10, AY 6 goes to the row, while 5 stays with the bar and snaps to its middle.
    if (ObjectSubtype == 32 && (valveY - AY) < (AY - Y) && OutletCount > 0) {
        int32_t bestX = X + EndMargin, best = -1;
        for (int32_t k = 0; k < OutletCount; ++k) {
            const int32_t x = X + EndMargin + k * OutletPitch;
            const int32_t d = std::abs(x - AX);
            if (best >= 0 && d >= best) continue;
            best = d;
            bestX = x;
        }
        AX = bestX;
        AY = valveY;
        return true;
    }
    AX = X + RozdzRound(HalfWidth / 2.0);
    AY = Y;
    return true;
}

void TRozdzielaczObject::GetLabelTexts(TGraphObject16* label, std::string& upper, std::string& lower)
{
    const uint8_t k = ObjectSubtype;
    lower = k == 31 || k == 32 ? DiameterText() : std::string();
    const uint8_t index = OutletIndexOf(label);
    if (k == 32 && index != 255)
        upper = std::string("'") + static_cast<char>('a' + index) + "'";
    else
        upper = GetCatSymbol();
}

void TRozdzielaczObject::SetSymbol(const std::string& text)
{
    // Ends the exchange between partners, who pass each new text on to one another.
    if (text == Symbol) return;
    TArmObject::SetSymbol(text);
    if (TRozdzielaczGroupObject* group = GetGroup())
        for (TRozdzielaczObject* other : {group->SupplyManifold, group->ReturnManifold})
            if (other && other != this) other->SetSymbol(text);
}

// ---------------------------------------------------------------- handles and length

void TRozdzielaczObject::Select()
{
    OnSelect();
    TVectPicture16* picture = GetPicture();
    // A manifold in a group gets no handles of its own; the group places them and sizes both
    // members.
    if (GetGroup() || !picture) return;
    picture->PlaceSelector(1, this, X, Y, 1);
    picture->PlaceSelector(2, this, AddCoord16(X, HalfWidth), Y, 2);
}

// Handles 1 and 2 change the length by whole pitches. For kind 31 with length 50, dragging the
// right end out by 40 gives 40 / 15 * 15 = 30 and a length of 80. A drag shorter than one pitch
// changes nothing.
void TRozdzielaczObject::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY)
{
    if (kind != 1 && kind != 2) {
        TArmObject::MoveHandle(kind, AX, AY, DX, DY);
        return;
    }
    if (OutletPitch <= 0) return;
    const int64_t raw = kind == 2 ? int64_t(AX) - X - HalfWidth : int64_t(X) - AX;
    int64_t change = raw / OutletPitch * OutletPitch;
    if (change == 0) return;
    // Two margins leave exactly one outlet, so the bar cannot shrink further.
    const int64_t minLength = 2 * int64_t(EndMargin);
    if (HalfWidth + change < minLength) change = minLength - HalfWidth;
    int64_t length = HalfWidth + change;
    const bool cut = (length - minLength) / OutletPitch > MostOutlets - 1;
    if (cut) length = minLength + int64_t(MostOutlets - 1) * OutletPitch;
    if (kind == 1 && !cut) X = SubCoord16(X, static_cast<int32_t>(change));
    HalfWidth = static_cast<int16_t>(length);
    RebuildOutlets();
}

// Brings everything on the bar in line with a changed X or length: outlets beyond the ends are
// freed, labels are moved, dropped or added. Call it after the new length is set, since it derives
// the outlet count first.
void TRozdzielaczObject::RebuildOutlets()
{
    UpdateOutletCount();
    TVectPicture16* picture = GetPicture();
    const auto leaveDragged = [picture](TGraphObject16* o) {
        if (picture) picture->Dragged.erase(std::remove(picture->Dragged.begin(), picture->Dragged.end(), o), picture->Dragged.end());
    };
    const int32_t right = AddCoord16(X, HalfWidth);
    for (v16::TConnector* outlet : std::vector<v16::TConnector*>(Outlets)) {
        if (outlet->X >= X && outlet->X <= right) continue;
        // The connector leaves Dragged and Outlets before it is freed, so neither list keeps a
        // pointer to it.
        leaveDragged(outlet);
        Outlets.erase(std::remove(Outlets.begin(), Outlets.end(), outlet), Outlets.end());
        RozdzFreeOutlet(*this, picture, outlet);
    }
    const int32_t middle = X + RozdzRound(HalfWidth / 2.0);
    for (TGraphObject16* a : std::vector<TGraphObject16*>(Attached)) {
        // A label at the bar's own Y is its text and follows the middle of the bar. While dragged
        // it is moved without erasing and redrawing.
        if (a->ObjectKind == okLabel16 && a->Y == Y) {
            if (a->X == middle) continue;
            const bool dragged = a->DrawState == dsDragged16;
            if (!dragged) a->Erase();
            a->MoveBy(middle - a->X, 0);
            if (!dragged) a->Redraw();
            continue;
        }
        if (a->X >= X && a->X <= right) continue;
        leaveDragged(a);
        DetachObject(a);
        // Beyond the ends a label is freed, while another attached object is only released and
        // drawn as normal.
        if (a->ObjectKind == okLabel16) {
            RozdzFree(picture, a);
        } else {
            a->DrawState = dsNormal16;
            a->Redraw();
        }
    }
    if (ObjectSubtype != 32) return;
    const int32_t valveY = Y + ExtentDown - RozdzValveRise;
    // An existing valve label serves as the pattern for new ones. If the valve row has none, none
    // are added.
    TGraphObject16* templ = nullptr;
    for (TGraphObject16* a : Attached)
        if (a->ObjectKind == okLabel16 && a->Y == valveY) {
            templ = a;
            break;
        }
    if (!templ) return;
    // Growing kind 32 from 50 to 80 raises the count from 3 to 5, so positions 3 and 4 get labels;
    // those already labelled are skipped.
    for (int32_t k = 0; k < OutletCount; ++k) {
        const int32_t x = X + EndMargin + k * OutletPitch;
        const bool labelled = std::any_of(Attached.begin(), Attached.end(), [&](const TGraphObject16* a) {
            return a->ObjectKind == okLabel16 && a->X == x && a->Y == valveY;
        });
        if (labelled) continue;
        TGraphObject16* copy = nullptr;
        templ->CopyTo(nullptr, nullptr, copy);
        copy->MoveBy(x - templ->X, 0);
        if (templ->Layer) templ->Layer->AddObject(copy);
        JoinOwnerDirectly(*copy, *this);
        // The copy takes the manifold's state and, during a drag, enters Dragged so that it moves
        // on with the rest.
        copy->DrawState = DrawState;
        copy->Redraw();
        if (picture && DrawState == dsDragged16) picture->Dragged.push_back(copy);
    }
}

// Lengthens the bar by one pitch; a full manifold stays as it is. The drawing state is saved
// around MarkErased so that a drag or selection survives.
void TRozdzielaczObject::AddOutletPosition()
{
    if (OutletCount >= MostOutlets) return;
    const int16_t state = DrawState;
    MarkErased();
    // Something is joined at the right end, so the bar grows to the left and that end stays put.
    // Shifting by exactly one pitch keeps the old outlets on the grid: the former position 0 is
    // now position 1.
    if (HasOutletAt(AddCoord16(X, HalfWidth), Y)) X = SubCoord16(X, OutletPitch);
    HalfWidth = static_cast<int16_t>(HalfWidth + OutletPitch);
    DrawState = state;
    RedrawWithAttached();
    RebuildOutlets();
}

// ---------------------------------------------------------------- pipes and remote connections

bool TRozdzielaczObject::ConnectRemote(TPrzewCONObject* connection)
{
    // Takes the first free position of the bottom row. If all are taken, the second attempt
    // follows after one position has been added; at MostOutlets the user gets a message and the
    // answer is false.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int32_t rowY = AddCoord16(Y, ExtentDown);
        for (int32_t k = 0; k < OutletCount; ++k) {
            const int32_t ox = AddCoord16(X, EndMargin + k * OutletPitch);
            if (HasOutletAt(ox, rowY)) continue;
            const int32_t endX = AddCoord16(connection->X, connection->DX);
            const int32_t endY = AddCoord16(connection->Y, connection->DY);
            // The start is used when it is free and no farther from the outlet than the end.
            const bool start = !connection->StartNode && PointDistance16(ox, rowY, connection->X, connection->Y) <=
                                                             PointDistance16(ox, rowY, endX, endY);
            // The chosen end already has a node, so nothing is joined and the answer is true.
            if (!start && connection->EndNode) return true;
            auto* node = new v16::TConnector(ox, rowY);
            node->AttachObject(this);
            node->AttachObject(connection);
            (start ? connection->StartNode : connection->EndNode) = node;
            // Only the joined end moves to the outlet. The other stays where it was, so its offset
            // is computed again from the new start.
            if (start)
                connection->SetGeometry(ox, rowY, SubCoord16(endX, ox), SubCoord16(endY, rowY));
            else
                connection->SetGeometry(connection->X, connection->Y, SubCoord16(ox, connection->X),
                                        SubCoord16(rowY, connection->Y));
            Outlets.push_back(node);
            if (TVectPicture16* picture = GetPicture()) picture->AddToConnectorsLayer(node);
            return true;
        }
        if (attempt > 0) break;
        if (OutletCount >= MostOutlets) {
            ShowErrorFmtId(RozdzMsgTooMany);
            return false;
        }
        AddOutletPosition();
    }
    return false;
}

// An end that is already joined, too far away or refused for its role leaves pipe and manifold
// unchanged; the connector is made only after these checks.
void TRozdzielaczObject::JoinPipeEnd(TDzialka& pipe, bool start)
{
    v16::TConnector*& slot = start ? pipe.StartNode : pipe.EndNode;
    if (slot) return;
    const int32_t px = start ? pipe.X : AddCoord16(pipe.X, pipe.DX);
    const int32_t py = start ? pipe.Y : AddCoord16(pipe.Y, pipe.DY);
    if (DistanceTo(px, py) >= ConnectionCatchDistance) return;
    int32_t ax = px, ay = py;
    if (GetAnchorPosition(ax, ay, pipe.ObjectKind) == RozdzNoPoint) return;
    auto* node = new v16::TConnector(ax, ay);
    node->AttachObject(&pipe);
    node->AttachObject(this);
    slot = node;
    Outlets.push_back(node);
    // The first pipe decides the role: a supply pipe makes this the supply manifold and its
    // partner in a group the return one. From then on GetAnchorPosition refuses pipes of the other
    // kind.
    if (GetRole() == 0) {
        const bool supply = pipe.ObjectKind == okSupplyPipe;
        Flags |= supply ? RozdzSupplyRole : RozdzReturnRole;
        if (TRozdzielaczGroupObject* group = GetGroup())
            for (TRozdzielaczObject* other : {group->SupplyManifold, group->ReturnManifold})
                if (other && other != this) other->Flags |= supply ? RozdzReturnRole : RozdzSupplyRole;
    }
    // The pipe's end is drawn to the connection point. Its drawing state is put back after
    // MarkErased so that the move does not change it.
    if (ax != px || ay != py) {
        const int16_t state = pipe.DrawState;
        pipe.MarkErased();
        pipe.MoveHandle(start ? 1 : 2, ax, ay, SubCoord16(ax, px), SubCoord16(ay, py));
        pipe.DrawState = state;
        pipe.Redraw();
    }
    if (TVectPicture16* picture = GetPicture()) picture->AddToConnectorsLayer(node);
}

void TPrzewod::ConnectToManifold(TRozdzielaczObject* manifold)
{
    // Only supply and return pipes of the riser diagram end at manifolds.
    if (ObjectKind != okSupplyPipe && ObjectKind != okReturnPipe) return;
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    for (const bool start : {true, false}) {
        if (start ? StartNode : EndNode) continue;
        const int32_t px = start ? X : AddCoord16(X, DX), py = start ? Y : AddCoord16(Y, DY);
        // Without a given manifold the nearest one is looked up for each end separately, so the
        // two ends may join different manifolds.
        TRozdzielaczObject* target = manifold;
        if (!target && picture)
            target = dynamic_cast<TRozdzielaczObject*>(picture->NearestManifold(px, py, ConnectionCatchDistance));
        if (!target) continue;
        // A locked pipe joins only a manifold locked in its own group.
        if (IsLocked() && !(target->IsLocked() && target->Group == Group)) continue;
        const int32_t ox = start ? AddCoord16(X, DX) : X, oy = start ? AddCoord16(Y, DY) : Y;
        // Joins only the end nearer to the manifold; if both are equally far, neither joins.
        if (target->DistanceTo(px, py) >= target->DistanceTo(ox, oy)) continue;
        target->JoinPipeEnd(*this, start);
        // With a given manifold one joined end is enough; the other must not be tried on the same
        // bar.
        if (manifold && (start ? StartNode : EndNode)) return;
    }
}

// Gathers free pipe ends of the manifold's role within reach, the nearest first, one pass after
// another. Without a role there is nothing to look for.
bool TRozdzielaczObject::ConnectWithOthers()
{
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    if (!picture || GetRole() == 0) return true;
    // A pipe in reach may still not join, for example a locked one, and would be found again on
    // each pass. The pass limit ends the loop then.
    for (int32_t pass = 0; pass < RozdzMostPasses; ++pass) {
        int32_t limit = ConnectionCatchDistance;
        TDzialka* best = nullptr;
        for (const auto& [role, layerName] : {std::pair{RozdzSupplyRole, hvlayer::SupplyPipes},
                                              std::pair{RozdzReturnRole, hvlayer::ReturnPipes}}) {
            if (!(GetRole() & role)) continue;
            TLayer16* layer = picture->TypedLayer(layerName);
            for (int32_t i = 0; layer && i < layer->Count(); ++i) {
                auto* pipe = dynamic_cast<TDzialka*>(layer->At(i));
                if (!pipe) continue;
                const int32_t ends[2][2] = {{pipe->X, pipe->Y}, {AddCoord16(pipe->X, pipe->DX), AddCoord16(pipe->Y, pipe->DY)}};
                for (int e = 0; e < 2; ++e) {
                    if (e == 0 ? pipe->StartNode : pipe->EndNode) continue;
                    const int32_t d = DistanceTo(ends[e][0], ends[e][1]);
                    if (d >= limit) continue;
                    // The reach shrinks to the best distance so far, so the last pipe kept is the
                    // nearest.
                    limit = d;
                    best = pipe;
                }
            }
            if (auto* pipe = dynamic_cast<TPrzewod*>(best)) pipe->ConnectToManifold(this);
        }
        if (!best) break;
    }
    return true;
}

// Once the last outlet is gone the manifold can take either kind of pipe again. Partners have
// opposite roles, so both are cleared together, and only when neither has outlets. A results
// picture keeps its roles.
void TRozdzielaczObject::ClearRoleWhenFree()
{
    if (!Outlets.empty()) return;
    TVectPicture16* picture = GetPicture();
    if (picture && picture->ResultsPicture) return;
    TRozdzielaczGroupObject* group = GetGroup();
    TRozdzielaczObject* partner = nullptr;
    if (group) partner = group->SupplyManifold == this ? group->ReturnManifold : group->SupplyManifold;
    if (partner && !partner->Outlets.empty()) return;
    Flags &= ~(RozdzSupplyRole | RozdzReturnRole);
    if (partner) partner->Flags &= ~(RozdzSupplyRole | RozdzReturnRole);
}

void TRozdzielaczObject::OwnerRemoved(TGraphObject16* owner)
{
    TArmObject::OwnerRemoved(owner);
    const auto it = std::find(Outlets.begin(), Outlets.end(), owner);
    // Owners that are not outlets need nothing more than the base handling. When the last outlet
    // goes, the role is cleared before redrawing.
    if (it == Outlets.end()) return;
    Outlets.erase(it);
    if (!Outlets.empty()) return;
    ClearRoleWhenFree();
    Redraw();
}

// Handles the replacement of one outlet connector by another; other owners go to the base.
void TRozdzielaczObject::ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner)
{
    auto* old = dynamic_cast<v16::TConnector*>(oldOwner);
    auto* now = dynamic_cast<v16::TConnector*>(newOwner);
    if (!old || std::find(Outlets.begin(), Outlets.end(), old) == Outlets.end()) {
        TArmObject::ChangeOwner(oldOwner, newOwner);
        return;
    }
    LeaveNode(old, this);
    if (!now) return;
    now->AttachObject(this);
    // The new connector may already be an outlet, as when two are merged. It is then not listed
    // twice, and only the old one is removed.
    if (std::find(Outlets.begin(), Outlets.end(), now) == Outlets.end()) Outlets.push_back(now);
    Outlets.erase(std::remove(Outlets.begin(), Outlets.end(), old), Outlets.end());
}

// Second half of loading: turns the ids read by Load into connectors. Ids without a connector and
// repeated ones are skipped, and clearing the list keeps a second call from doing it again.
void TRozdzielaczObject::ResolveLinks()
{
    TOnPrzewObject::ResolveLinks();
    for (int32_t id : OutletIds) {
        v16::TConnector* node = FindNodeById(*this, id);
        if (!node || std::find(Outlets.begin(), Outlets.end(), node) != Outlets.end()) continue;
        node->AttachObject(this);
        Outlets.push_back(node);
    }
    OutletIds.clear();
}

void TRozdzielaczObject::Changed()
{
    TArmObject::Changed();
    if (TRozdzielaczGroupObject* group = GetGroup()) group->Changed();
}

void TRozdzielaczObject::BeginDrag()
{
    // The starting point is kept only at the first call of a drag; MoveRemoteConnections measures
    // the whole shift from it.
    if (DrawState != dsDragged16) {
        DragBegun = true;
        DragFromX = X;
        DragFromY = Y;
    }
    // Pipes at the outlets come along with the bar. A remote connection joins far places: only
    // its end at the outlet follows, when the drag ends.
    for (v16::TConnector* outlet : Outlets)
        for (TGraphObject16* a : std::vector<TGraphObject16*>(outlet->Attached)) {
            // A selected object is left out, as it is moved by its own selection. The others
            // become attached to the manifold until EndChange releases them.
            if (a == this || a->IsSelected()) continue;
            if (a->ObjectKind == okSupplyPipe || a->ObjectKind == okReturnPipe) JoinOwnerDirectly(*a, *this);
        }
    TArmObject::BeginDrag();
}

void TRozdzielaczObject::MoveRemoteConnections()
{
    // The flag makes the shift apply once per drag, even if EndChange is called again.
    if (!DragBegun) return;
    DragBegun = false;
    const int32_t dx = SubCoord16(X, DragFromX), dy = SubCoord16(Y, DragFromY);
    if (dx == 0 && dy == 0) return;
    for (v16::TConnector* outlet : Outlets) {
        bool moved = false;
        for (TGraphObject16* a : std::vector<TGraphObject16*>(outlet->Attached)) {
            auto* connection = a->ObjectKind == okRemoteConnection ? dynamic_cast<TPrzewCONObject*>(a) : nullptr;
            if (!connection || connection->IsSelected()) continue;
            connection->RedrawWithAttached();
            // The far point is computed before the start moves, as it depends on X, Y and the
            // offsets. Either end follows only if it is joined at this outlet.
            const int32_t ex = AddCoord16(connection->X, connection->DX), ey = AddCoord16(connection->Y, connection->DY);
            if (connection->StartNode == outlet)
                connection->SetStartPoint(AddCoord16(connection->X, dx), AddCoord16(connection->Y, dy));
            if (connection->EndNode == outlet) connection->SetEndPoint(AddCoord16(ex, dx), AddCoord16(ey, dy));
            connection->UpdateLong();
            connection->RedrawWithAttached();
            moved = true;
        }
        // The outlet moves when one of its remote connections did, so that connector and
        // connection ends still coincide.
        if (moved) outlet->MoveBy(dx, dy);
    }
}

// Remote connections are moved first, while the drag's starting point is still held. Then the
// pipes taken along by BeginDrag are released.
void TRozdzielaczObject::EndChange()
{
    MoveRemoteConnections();
    TVectPicture16* picture = GetPicture();
    for (TGraphObject16* a : std::vector<TGraphObject16*>(Attached)) {
        auto* pipe = dynamic_cast<TPrzewod*>(a);
        if (!pipe) continue;
        // The pipe is unlinked on both sides, from the list and by its Owner, before its own
        // EndChange runs.
        Attached.erase(std::remove(Attached.begin(), Attached.end(), a), Attached.end());
        pipe->Owner = nullptr;
        if (!pipe->IsSelected()) {
            pipe->EndChange();
            pipe->RedrawWithAttached();
            pipe->DrawState = dsNormal16;
        }
        // Queued with the picture for connecting, selected or not, because its ends may now lie
        // elsewhere.
        if (picture) picture->AddToConnect(pipe);
    }
    TOnPrzewObject::EndChange();
}

void TRozdzielaczObject::Detach()
{
    TVectPicture16* picture = GetPicture();
    // Runs over a copy, as freeing an outlet can change Outlets through OwnerRemoved.
    for (v16::TConnector* outlet : std::vector<v16::TConnector*>(Outlets)) RozdzFreeOutlet(*this, picture, outlet);
    Outlets.clear();
    FreeMergedNode();
    TOnPrzewObject::Detach();
}

// ---------------------------------------------------------------- calculation node

void TRozdzielaczObject::ResetState()
{
    TArmObject::ResetState();
    // Starts each run with an empty list; ResetStatePartly empties and drops it afterwards.
    TempNodes = std::make_unique<std::vector<std::unique_ptr<v16::TConnector>>>();
}

void TRozdzielaczObject::FreeMergedNode()
{
    if (!MergedNode) return;
    // The merged node lists the outlets' objects without owning them.
    MergedNode->Attached.clear();
    MergedNode.reset();
}

// Builds the single node that stands for the whole bar in a calculation, listing the objects at
// all outlets except the manifold itself. They are entered directly in the list, so their owners
// do not change, and FreeMergedNode can simply clear it.
void TRozdzielaczObject::CreateConnector()
{
    FreeMergedNode();
    MergedNode = std::make_unique<v16::TConnector>(0, 0);
    for (v16::TConnector* outlet : Outlets) {
        outlet->StateFlags |= RozdzMergedOutlet;
        // The height of the outlet above the bar in hundredths of drawing units. An outlet on the
        // bottom edge of kind 31 lies 20 below Y and gives -0.2.
        const double dh = (Y - outlet->Y) / 100.0;
        for (TGraphObject16* a : outlet->Attached) {
            if (a == this) continue;
            // An object joined at two outlets is listed once.
            if (std::find(MergedNode->Attached.begin(), MergedNode->Attached.end(), a) == MergedNode->Attached.end())
                MergedNode->Attached.push_back(a);
            if (auto* connection = dynamic_cast<TPrzewCONObject*>(a)) {
                // A remote connection gets the height as its whole length, 0.2 in the example,
                // while a pipe has it added to its extra length. At height 0 a connection keeps
                // its values.
                if (dh != 0) {
                    connection->HeightDifference = dh;
                    connection->Length = std::fabs(dh);
                }
            } else if (auto* pipe = dynamic_cast<TDzialka*>(a)) {
                if (dh != 0) {
                    pipe->ExtraHeight = dh;
                    pipe->ExtraLength += std::fabs(dh);
                } else {
                    pipe->ExtraHeight = 0;
                }
            }
        }
    }
}

void TRozdzielaczObject::ResetStatePartly()
{
    TArmObject::ResetStatePartly();
    if (TempNodes) {
        // Objects held by temporary nodes go back to the manifold before the nodes are destroyed.
        // Owner is cleared first, so nothing keeps pointing to a node that is about to go.
        for (const auto& node : *TempNodes)
            for (TGraphObject16* a : std::vector<TGraphObject16*>(node->Attached)) {
                LeaveNode(node.get(), a);
                if (a->Owner == node.get()) a->Owner = nullptr;
                JoinOwnerDirectly(*a, *this);
            }
        TempNodes.reset();
    }
    FreeMergedNode();
}

// ---------------------------------------------------------------- placement check

void TRozdzielaczObject::CheckPlacement(int32_t index)
{
    TArmObject::CheckPlacement(index);
    TErrors& errors = Errors16();
    // Pipes in reach are joined first, so the error is reported only if fewer than two outlets
    // remain after that. A manifold without a role gains nothing from this try.
    if (Outlets.size() < 2) ConnectWithOthers();
    if (Outlets.size() < 2) errors.AddErrorName(0, ObjectNumber, 0, 0, RozdzMsgTooFew, Symbol);
    // An outlet normally lists two objects, the manifold and one pipe or connection; a third means
    // that more than one end meets there.
    const bool crowded = std::any_of(Outlets.begin(), Outlets.end(), [](const v16::TConnector* c) { return c->Attached.size() > 2; });
    if (crowded) errors.AddErrorName(0, ObjectNumber, 0, 0, RozdzMsgOneEnd, Symbol);
}

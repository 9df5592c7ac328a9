/*
 * Implements labels: a leader runs from the label point (X, Y) by (DX, DY) to its end, where a
 * shelf and text box extend according to Direction, Length and Thickness. TextBox derives the box
 * from these fields for drawing, export, hit tests and bounds, and FitLabelBox refreshes the sizes
 * whenever a text is measured. DistanceTo leaves the part it found in Grip, which later decides
 * how a drag behaves. An owner gets the first chance to draw or export the text; it is linked from
 * its stored id by ResolveLinks or looked up by position in ConnectWithOthers.
 */
#include "drawing16/BasgrobjLabels.h"

#include <cmath>
#include <cstdlib>

#include "drawing16/Basgrobj.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "foundation/ScopeExit.h"
#include "foundation/Utils16.h"
#include "platform/gui/DeviceContext.h"

namespace v16 {

// Walks from the found object up through its owners and refuses it if obj turns up. If A is owned
// by B and B's stored id names A, the walk goes A, B and answers null; an id naming obj itself
// fails at the first step. The walk ends only while existing chains have no cycle, so the test
// must come before a link is made.
TGraphObject16* FindStoredOwner16(TGraphObject16& obj, int32_t id)
{
    if (id == -1) return nullptr;
    TVectPicture16* picture = obj.GetPicture();
    TGraphObject16* found = picture ? picture->FindObjectById(id) : nullptr;
    // Owners chain upward; a damaged file must not make an object own itself through others.
    for (TGraphObject16* up = found; up; up = up->Owner)
        if (up == &obj) return nullptr;
    return found;
}

// ---------------------------------------------------------------- label

void TLabelObject::Load(TObjectStream16& s)
{
    TLineObject::Load(s);
    // The fields must be read in the order Store writes them. Only the id arrives here; the
    // pointer is set by ResolveLinks.
    s.ReadBuffer(&OwnerId, 4);
    s.ReadBuffer(&Direction, 1);
    s.ReadBuffer(&Length, 4);
    s.ReadBuffer(&Thickness, 4);
    // Grip is not stored, and its initial value of 2 would pass for a hit on the text box.
    Grip = 0;
    ObjectKind = okLabel16;
}

void TLabelObject::Store(TObjectStream16& s)
{
    // Taken from the live pointer, as the id read at loading may no longer match the owner.
    OwnerId = Owner ? Owner->Id : -1;
    TLineObject::Store(s);
    s.WriteBuffer(&OwnerId, 4);
    s.WriteBuffer(&Direction, 1);
    s.WriteBuffer(&Length, 4);
    s.WriteBuffer(&Thickness, 4);
}

void TLabelObject::CopyLabelFields(TLabelObject& copy) const
{
    copy.Grip = 0;
    copy.Direction = Direction;
    copy.Length = Length;
    copy.Thickness = Thickness;
}

void TLabelObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    // A derived class passes in an object of its own type, so a plain label is made only when
    // nothing exists yet.
    if (!copy) copy = new TLabelObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TLineObject::CopyTo(layers, refLayer, copy);
    if (auto* label = dynamic_cast<TLabelObject*>(copy)) CopyLabelFields(*label);
}

void TLabelObject::ResolveLinks()
{
    // An existing owner ends the call, so repeating it does not list the label twice in the
    // owner's Attached.
    if (Owner) return;
    TGraphObject16* owner = FindStoredOwner16(*this, OwnerId);
    if (!owner) return;
    Owner = owner;
    owner->Attached.push_back(this);
}

namespace {

// Owners whose labels sit centred across the shelf: fittings, manifolds, valve sets, pipes,
// radiators and their plan views.
bool LabelCentredOwner(uint8_t kind)
{
    switch (kind) {
    case 52: case 53: case 55: case 56: case 57: case 58: case 59: case 60: case 72: case 75: case 76:
    case 101: case 103: case 104: case 105: case 107:
        return true;
    default:
        return false;
    }
}

// Under the default rounding mode halves go to the even number: 5 gives 2 and 7 gives 4.
int32_t LabelHalf(int32_t v) { return static_cast<int32_t>(std::nearbyint(v / 2.0)); }

std::string LabelHundredths(int32_t v) { return FloatToStrWidth(0, 2, v / 100.0); }

} // namespace

// The box starts with no size at the leader end, and y grows downwards. A room rectangle's label
// ignores Direction and hangs centred below the end: end (100, 50), Length 40 and Thickness 10
// give 80 to 120 by 50 to 60.
TDrawRect16 TLabelObject::TextBox() const
{
    const int32_t ex = AddCoord16(X, DX), ey = AddCoord16(Y, DY), L = Length, H = Thickness;
    const uint8_t kind = Owner ? Owner->ObjectKind : 0;
    TDrawRect16 r{ex, ey, ex, ey};
    if (Owner && kind == okRoomRect) {
        r.Left = SubCoord16(ex, LabelHalf(L));
        // Built from Left rather than from a second half, so an odd length keeps its full width: 5
        // spans ex - 2 to ex + 3.
        r.Right = AddCoord16(r.Left, L);
        r.Top = ey;
        r.Bottom = AddCoord16(ey, H);
        return r;
    }
    const bool centred = Owner && LabelCentredOwner(kind);
    switch (Direction) {
    case ldLeft16:
    case ldRight16:
        r.Left = Direction == ldLeft16 ? SubCoord16(ex, L) : ex;
        r.Right = Direction == ldLeft16 ? ex : AddCoord16(ex, L);
        // With end (100, 50), Length 40 and Thickness 10, a shelf to the right spans 100 to 140.
        // The box is 40 to 50 high, resting on the leader end, or 45 to 55 when centred.
        r.Top = centred ? SubCoord16(ey, LabelHalf(H)) : SubCoord16(ey, H);
        r.Bottom = centred ? AddCoord16(r.Top, H) : ey;
        break;
    case ldUp16:
    case ldDown16:
        // For upright shelves the roles swap: Length runs along y and Thickness along x. The same
        // figures with a shelf going up give 90 to 100 by 10 to 50.
        r.Left = centred ? SubCoord16(ex, LabelHalf(H)) : SubCoord16(ex, H);
        r.Right = centred ? AddCoord16(r.Left, H) : ex;
        r.Top = Direction == ldUp16 ? SubCoord16(ey, L) : ey;
        r.Bottom = Direction == ldUp16 ? ey : AddCoord16(ey, L);
        break;
    default:
        // Direction is loaded as a raw byte; a value outside the four leaves a box of no size at
        // the leader end.
        break;
    }
    return r;
}

void TLabelObject::ShelfEnd(int32_t& AX, int32_t& AY) const
{
    AX = AddCoord16(X, DX);
    AY = AddCoord16(Y, DY);
    switch (Direction) {
    case ldLeft16: AX = SubCoord16(AX, Length); break;
    case ldRight16: AX = AddCoord16(AX, Length); break;
    case ldUp16: AY = SubCoord16(AY, Length); break;
    case ldDown16: AY = AddCoord16(AY, Length); break;
    default: break;
    }
}

// Flips the shelf along its own axis only: right with DX at -5 becomes left, while a horizontal
// shelf never turns upright here. A difference of zero keeps the direction.
void TLabelObject::UpdateDirection()
{
    if (Direction == ldRight16 && DX < 0)
        Direction = ldLeft16;
    else if (Direction == ldLeft16 && DX > 0)
        Direction = ldRight16;
    else if (Direction == ldDown16 && DY < 0)
        Direction = ldUp16;
    else if (Direction == ldUp16 && DY > 0)
        Direction = ldDown16;
}

void TLabelObject::GetDescription(std::string& text)
{
    text = LoadResStr16(52048) + "  X=" + LabelHundredths(Layer ? Layer->ToPictureX(X) : X) +
           "  Y=" + LabelHundredths(Layer ? Layer->ToPictureY(Y) : Y) + "  " + LoadResStr16(51000) + ": " +
           (Layer ? Layer->GetCountryNameStr() : std::string());
}

void TLabelObject::GetLabelText(std::string& text)
{
    if (Owner)
        Owner->GetLabelText(text);
    else
        text = "----";
}

void TLabelObject::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    // The sign of the scale does not matter, and the leader is skipped together with the text.
    if (std::fabs(scale) > 19) return;
    TLineObject::Draw(dc, target, scale);
    SetBkMode(dc, TRANSPARENT);
    DrawLabelText(dc, target);
}

void TLabelObject::DrawLabelText(TCanvas& dc, TCanvas* target)
{
    // While dragging, only the outline is drawn, from the sizes last measured, and the owner is
    // not asked.
    if (DrawState == dsDragged16) {
        DrawLabelOutline(dc, *this);
        return;
    }
    // True means the owner has drawn the text. The lines below serve labels without an owner and
    // owners that answer false.
    if (Owner && Owner->DrawLabel(dc, target, *this)) return;
    std::string text;
    GetLabelText(text);
    DrawLabelOnShelf(dc, target ? *target : dc, *this, text);
}

void TLabelObject::ExportDXF(TDXFCanvas& canvas, TCanvas* target)
{
    TLineObject::ExportDXF(canvas, target);
    ExportLabelText(canvas, target);
}

void TLabelObject::ExportLabelText(TDXFCanvas& canvas, TCanvas* target)
{
    // The base ExportLabel writes on the owner's layer; the fallback below uses the label's own.
    if (Owner && Owner->ExportLabel(canvas, target, *this)) return;
    std::string text;
    GetLabelText(text);
    ExportLabelOnShelf(canvas, target, *this, *this, text);
}

// Changes the label as well as measuring: a text 50 wide and 10 high gets margin 1, Length 52 and
// Thickness 12. A text 10 wide comes to 12 and is raised to the shortest shelf, 20.
int32_t FitLabelBox(TLabelObject& label, TCanvas& measure, const std::string& text)
{
    label.Length = TextWidth16(measure, text);
    // Measured on a fixed sample, so the thickness does not depend on which letters the text has.
    label.Thickness = TextHeight16(measure, "\xC5\x9Aj");
    // Computed before Thickness grows, so that the margin comes from the bare text height.
    const int32_t m = static_cast<int32_t>(std::nearbyint(label.Thickness * 0.2 / 2));
    label.Length += 2 * m;
    label.Thickness += 2 * m;
    // The margins come first: an empty text still gets the shortest shelf.
    if (label.Length < label.MinShelfLength()) label.Length = label.MinShelfLength();
    return m;
}

void DrawLabelOutline(TCanvas& dc, const TLabelObject& label)
{
    const TDrawRect16 r = label.TextBox();
    // The first corner is repeated to close the outline.
    DrawPolyline16(dc, {{r.Left, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom}, {r.Right, r.Top}, {r.Left, r.Top}});
}

void DrawLabelOnShelf(TCanvas& dc, TCanvas& measure, TLabelObject& label, const std::string& text)
{
    // Fitting must come before TextBox, which reads the sizes set here.
    const int32_t m = FitLabelBox(label, measure, text);
    const TDrawRect16 r = label.TextBox();
    if (label.Direction == ldLeft16 || label.Direction == ldRight16) {
        TextOut16(dc, r.Left + m, r.Top + m, text);
        DrawLine16(dc, r.Left, r.Bottom, r.Right + 1, r.Bottom);
    } else if (label.Direction == ldUp16 || label.Direction == ldDown16) {
        // Text turned by 90 degrees runs upwards, so it starts at the lower left corner. Shelves
        // up and down read the same way, with the line along the right edge.
        TextOutRotated16(dc, GraphFont16(), r.Left + m, r.Bottom - m, 90, text);
        DrawLine16(dc, r.Right, r.Bottom, r.Right, r.Top - 1);
    }
}

void ExportLabelOnShelf(TDXFCanvas& canvas, TCanvas* measure, TLabelObject& label, const TGraphObject16& layerOf,
                        const std::string& text)
{
    // A text is not fitted, nor written, without a context to measure it in.
    if (!measure) return;
    FitLabelBox(label, *measure, text);
    const TDrawRect16 r = label.TextBox();
    // Working in double keeps the sum of two large coordinates from overflowing and preserves half
    // units: 80 and 121 give 100.5.
    const double cx = (double(r.Left) + r.Right) / 2, cy = (double(r.Top) + r.Bottom) / 2;
    if (label.Direction == ldLeft16 || label.Direction == ldRight16) {
        DxfLayerText16(canvas, layerOf, 0, text, cx, cy);
        canvas.Line(ShapesLayerName(layerOf), r.Left, r.Bottom, double(r.Right) + 1, r.Bottom);
    } else if (label.Direction == ldUp16 || label.Direction == ldDown16) {
        DxfLayerText16(canvas, layerOf, 90, text, cx, cy);
        canvas.Line(ShapesLayerName(layerOf), r.Right, r.Bottom, r.Right, double(r.Top) - 1);
    }
}

// Besides the distance, this records the nearer part in Grip, which DragBy, MoveSelfBy and
// LeavesOwnerOnChange read later. The comparison is strict, so a tie goes to the text box.
int32_t TLabelObject::DistanceTo(int32_t AX, int32_t AY)
{
    const TDrawRect16 r = TextBox();
    const int32_t box = PointRectDistance16(AX, AY, r.Left, r.Top, r.Right, r.Bottom);
    Grip = 2;
    const int32_t leader = TLineObject::DistanceTo(AX, AY);
    if (leader < box) {
        Grip = 1;
        return leader;
    }
    return box;
}

void TLabelObject::AddBounds(TUpdateRegion16& region)
{
    TLineObject::AddBounds(region);
    // The box can reach well past the leader; without it the text would be missing from the bounds
    // a group takes for its rectangle.
    const TDrawRect16 r = TextBox();
    region.AddRect(r.Left, r.Top, r.Right, r.Bottom);
}

bool TLabelObject::IntersectsRect(const TDrawRect16& rect)
{
    if (TLineObject::IntersectsRect(rect)) return true;
    const TDrawRect16 r = TextBox();
    // Boxes that merely share an edge count as meeting.
    return r.Left <= rect.Right && r.Right >= rect.Left && r.Top <= rect.Bottom && r.Bottom >= rect.Top;
}

bool TLabelObject::IsInsideRect(const TDrawRect16& rect)
{
    const TDrawRect16 r = TextBox();
    const auto in = [&rect](int32_t x, int32_t y) {
        return x >= rect.Left && x <= rect.Right && y >= rect.Top && y <= rect.Bottom;
    };
    return TLineObject::IsInsideRect(rect) && in(r.Left, r.Top) && in(r.Right, r.Bottom);
}

void TLabelObject::Select()
{
    // Runs before the group test, so the owner learns of the selection even when a grouped label
    // gets no handles.
    OnSelect();
    if (Group) return;
    TVectPicture16* picture = GetPicture();
    if (!picture) return;
    // The numbers 1 and 2 match the handle kinds that MoveHandle tells apart.
    picture->PlaceSelector(1, this, X, Y, 1);
    int32_t sx = 0, sy = 0;
    ShelfEnd(sx, sy);
    // The shelf handle is drawn as a diamond.
    if (TSelector16* shelf = picture->PlaceSelector(2, this, sx, sy, 2)) shelf->ObjectSubtype = 1;
}

void TLabelObject::OnSelect()
{
    if (Owner) Owner->AttachedSelected(this);
}

void TLabelObject::DoUnselect()
{
    if (Owner) Owner->AttachedUnselected(this);
}

void TLabelObject::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t ADX, int32_t ADY)
{
    if (kind == 1) {
        // The owner point moves, the leader end stays.
        MoveEndHandle(1, ADX, ADY);
        // Moving the owner point past the leader end changes the sign of DX or DY, so the shelf
        // may have to flip.
        UpdateDirection();
    } else if (kind == 2) {
        const int32_t ex = AddCoord16(X, DX), ey = AddCoord16(Y, DY);
        // The larger offset from the leader end picks the axis: end (100, 50) and pointer (90, 20)
        // give -10 and -30, so the shelf goes up. Equal offsets choose a horizontal shelf. The
        // 64-bit type keeps the subtraction from overflowing.
        const int64_t dx = int64_t(AX) - ex, dy = int64_t(AY) - ey;
        if (std::llabs(dx) < std::llabs(dy))
            Direction = AY < ey ? ldUp16 : ldDown16;
        else
            Direction = AX < ex ? ldLeft16 : ldRight16;
    }
}

void TLabelObject::DragBy(int32_t AX, int32_t AY, int32_t ADX, int32_t ADY)
{
    if (Grip == 2 && DrawState == dsDragged16) {
        // Only the leader end moves; X and Y stay, so the label keeps its place on the owner. The
        // shelf does not flip here; MoveSelfBy sees to that.
        DX = AddCoord16(DX, ADX);
        DY = AddCoord16(DY, ADY);
        Recompute();
        return;
    }
    TLineObject::DragBy(AX, AY, ADX, ADY);
}

void TLabelObject::MoveSelfBy(int32_t AX, int32_t AY, int32_t ADX, int32_t ADY)
{
    TVectPicture16* picture = GetPicture();
    // The leader is stretched only when this label is the whole selection; among other objects it
    // moves as a complete line.
    if (Grip == 2 && DrawState == dsDragged16 && picture && picture->Selection.size() == 1 &&
        picture->Selection.front() == this) {
        DX = AddCoord16(DX, ADX);
        DY = AddCoord16(DY, ADY);
        Recompute();
        UpdateDirection();
        return;
    }
    TLineObject::MoveSelfBy(AX, AY, ADX, ADY);
}

void TLabelObject::MoveWithAttached(int32_t AX, int32_t AY, int32_t ADX, int32_t ADY)
{
    // Labels of result pictures stay where they are.
    if (TVectPicture16* picture = GetPicture(); picture && picture->ResultsPicture) return;
    TLineObject::MoveWithAttached(AX, AY, ADX, ADY);
}

void TLabelObject::MirrorX(int32_t axis)
{
    TLineObject::MirrorX(axis);
    // Mirroring reverses left and right only, so upright shelves keep their direction.
    if (Direction == ldLeft16)
        Direction = ldRight16;
    else if (Direction == ldRight16)
        Direction = ldLeft16;
}

bool TLabelObject::LeavesOwnerOnChange() const
{
    // The label stays with its owner while that is being dragged too, or when only the text box
    // was gripped, since the label point then does not move.
    return Owner && Owner->DrawState != dsDragged16 && Grip != 2;
}

void TLabelObject::OwnerAttached(TGraphObject16* owner)
{
    int32_t lx = X, ly = Y;
    // An owner without a label point leaves the label where it is.
    if (!owner->GetLabelPoint(lx, ly, ObjectKind)) {
        lx = X;
        ly = Y;
    }
    // Kept because the layer change and the calls after it may alter the state.
    const int16_t state = DrawState;
    if (TLayer16* labels = owner->GetLabelLayer(); labels && labels != Layer && Layer) {
        // Removed before it is added, so the label is never listed on two layers at once.
        Layer->RemoveObject(this);
        labels->AddObject(this);
    }
    if (lx != X || ly != Y) {
        Grip = 0;
        // The whole label follows the owner's label point.
        X = lx;
        // DX and DY are untouched, so the leader end shifts along: moving X from 10 to 15 moves
        // the end by 5 too.
        Y = ly;
        Recompute();
        if (TVectPicture16* picture = GetPicture()) picture->ClearSelectors();
    }
    DrawState = state;
}

bool TLabelObject::ConnectWithOthers()
{
    if (Owner) return true;
    TVectPicture16* picture = GetPicture();
    if (!picture) return true;
    TGraphObject16* found = picture->GetObjectFor(this, X, Y);
    // The second search runs only if the first used a narrower catch distance. That setting is
    // shared, so the scope exit restores it even when the search throws.
    if (!found && ConnectionCatchDistance < 6) {
        const int32_t saved = ConnectionCatchDistance;
        ConnectionCatchDistance = 6;
        const TScopeExit finally([&] { ConnectionCatchDistance = saved; });
        found = picture->GetObjectFor(this, X, Y);
    }
    if (found && found != this) found->AttachObject(this);
    return true;
}

void TLabelObject::EndChange()
{
    TLineObject::EndChange();
    if (TVectPicture16* picture = GetPicture()) picture->AddToConnect(this);
}

void TLabelObject::Detach()
{
    // Withdrawn before the base Detach, while the picture can still be reached, so its list keeps
    // no pointer to a detached label.
    if (TVectPicture16* picture = GetPicture()) picture->RemoveFromConnect(this);
    TLineObject::Detach();
}

void TLabelObject::DoubleClick(TDrawWnd16* window)
{
    if (Owner) Owner->DoubleClick(window);
}

// ---------------------------------------------------------------- text label

void TTextLabelObject::GetDescription(std::string& text)
{
    TLabelObject::GetDescription(text);
    // Swaps the leading name by cutting off as many characters as string 52048 has, so the base
    // description must begin with that string.
    text = LoadResStr16(52074) + text.substr(LoadResStr16(52048).size());
}

void TTextLabelObject::OnSelect()
{
    TLabelObject::OnSelect();
    if (TVectPicture16* picture = GetPicture()) picture->DoObjectSelChange(this, true);
}

void TTextLabelObject::DoUnselect()
{
    TLabelObject::DoUnselect();
    if (TVectPicture16* picture = GetPicture()) picture->DoObjectSelChange(this, false);
}

void TTextLabelObject::Load(TObjectStream16& s)
{
    TLabelObject::Load(s);
    Text = s.ReadShortStr();
    // OwnerId keeps the value just read, so ResolveLinks can still restore the owner. The stored
    // Length gives way to 20 until the text is measured again.
    Owner = nullptr;
    Length = 20;
    ObjectKind = okTextLabel16;
}

void TTextLabelObject::Store(TObjectStream16& s)
{
    TLabelObject::Store(s);
    s.WriteShortStr(Text);
}

void TTextLabelObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    // Made before the base call, which would otherwise create a plain label with no place for
    // Text.
    if (!copy) copy = new TTextLabelObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TLabelObject::CopyTo(layers, refLayer, copy);
    if (auto* label = dynamic_cast<TTextLabelObject*>(copy)) label->Text = Text;
}

} // namespace v16

// ---------------------------------------------------------------- the owner's part

// The label's own text: for a plain label that is this object's label text, while a text label
// keeps its own.
bool TGraphObject16::DrawLabel(TCanvas& dc, TCanvas*, v16::TLabelObject& label)
{
    std::string text;
    label.GetLabelText(text);
    if (label.DrawState == dsDragged16) {
        v16::FitLabelBox(label, dc, text);
        v16::DrawLabelOutline(dc, label);
    } else {
        v16::DrawLabelOnShelf(dc, dc, label, text);
    }
    // Answering true stops DrawLabelText from drawing the text a second time.
    return true;
}

bool TGraphObject16::ExportLabel(TDXFCanvas& canvas, TCanvas* target, v16::TLabelObject& label)
{
    std::string text;
    label.GetLabelText(text);
    // Passing this object as layerOf puts the text and shelf on the owner's layer, not the
    // label's.
    v16::ExportLabelOnShelf(canvas, target, label, *this, text);
    return true;
}

namespace v16 {

void RegisterBasgrobjLabels()
{
    // The two classes stream under separate codes, 706 and 707, so each needs its own
    // registration.
    RegisterStreamClass16(StreamClass16<TLabelObject>());
    RegisterStreamClass16(StreamClass16<TTextLabelObject>());
}

} // namespace v16

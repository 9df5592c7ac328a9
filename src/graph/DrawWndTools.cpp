// The drawing window's tools: the pick tolerance and the searches, snapping to the grid, the
// orthogonal constraint, dragging the selection or a grip, the window cursor, and the objects
// the creation tools make at a click.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "graph/Blocks.h"
#include "graph/BlockObjects.h"
#include "graph/CommandObjects.h"
#include "graph/CurveObjects.h"
#include "graph/DimensionObject.h"
#include "graph/DMGraph.h"
#include "graph/DrawToolState.h"
#include "graph/EllipseObjects.h"
#include "graph/LabelObjects.h"
#include "graph/PictureObject.h"
#include "graph/RIPImage.h"
#include "graph/TextObjects.h"
#include "graph/TriangleObjects.h"
#include "graph/VIPImage.h"
#include "platform/gui/Forms.h"
#include "graph/DrawWnd.h"
#include "graph/PicCommandObject.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/PointObjects.h"
#include "graph/PolyLineObjects.h"
#include "graph/PictureUndo.h"
#include "graph/Selector.h"
#include "graph/ToolCursors.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"

namespace {
// The two fallbacks of 5 serve when no global configuration exists. Callers multiply the sizes by
// Scale to get drawing units.
int32_t MaxSelectDistNow() { return GlobalDrawConfig ? GlobalDrawConfig->MaxSelectDist : 5; }
int32_t SelectorSizeNow() { return GlobalDrawConfig ? GlobalDrawConfig->SelectorSize : 5; }
}  // namespace

// Enlarges the catch area of the grips at high zoom. Below 200 percent it is the base factor; from
// there it grows with the square of the zoom: with base 1, 200 percent gives 1.08 and 1000 percent
// gives 3. The step at 200 is therefore a small jump.
double GripZoomFactor(double ZoomPercent)
{
    const double base = GlobalDrawConfig ? GlobalDrawConfig->SelectorScale : 1.0;
    if (ZoomPercent < 200) return base;
    const double z = ZoomPercent / 10;
    return z * z * 2 / 10000 + base;
}

// Turns the pixel distance into drawing units: 5 pixels at Scale 2 give 11. The floor of 3 matters
// when zoomed in far, where the product would shrink to almost nothing.
int32_t TDrawWnd::GetPickTolerance() const { return std::max(3, RoundInt(MaxSelectDistNow() * Scale) + 1); }

TGraphObject* TDrawWnd::FindObjectAt(int32_t X, int32_t Y, bool OnlyActive, bool PreferAtPoint) const
{
    if (!FPicture) return nullptr;
    return FPicture->FindObjectAt(X, Y, GetPickTolerance(), nullptr, OnlyActive, PreferAtPoint);
}

TGraphObject* TDrawWnd::FindObjectAtEx(int32_t X, int32_t Y, bool OnlyActive, bool PreferAtPoint) const
{
    return FindObjectAt(X, Y, OnlyActive, PreferAtPoint);
}

TSelector* TDrawWnd::FindSelector(int32_t X, int32_t Y) const
{
    if (!FPicture) return nullptr;
    const int32_t size = SelectorSizeNow();
    const double f = GripZoomFactor(GetZoomPercent());
    // The reach is the diagonal of a grip's square: size 5 at Scale 2 and factor 1 gives 14
    // drawing units. It does not fall below size itself.
    const int32_t tol = std::max(size, RoundInt(std::sqrt(2.0 * size * size) * Scale * f));
    TSelector* best = nullptr;
    int32_t bestDist = tol;
    // Selectors are numbered from 1. The comparison below is strict, so of two grips equally near,
    // the lower number wins, and one exactly at the tolerance is not taken.
    for (int32_t i = 1; i <= FPicture->SelectorCount(); ++i) {
        TSelector* g = FPicture->GetSelector(i);
        // The snap marks are no handles.
        if (!g || (!g->GetGripOwner() && (g->GetTyp() == 7 || g->GetTyp() == 20 || g->GetTyp() == 21))) continue;
        const int32_t d = g->DistanceTo(X, Y, false, false);
        if (d < bestDist) {
            bestDist = d;
            best = g;
        }
    }
    // The crop frame is tried when no grip was hit, so a real grip has precedence. This call also
    // updates the frame's highlight, although the method is const.
    if (!best) best = FindCropEdgeGrip(X, Y);
    return best;
}

// A selected crop frame is taken by its edges as well as by its grips: the frame lights up
// while the pointer is near it, and a point near an edge gives that edge's grip.
TSelector* TDrawWnd::FindCropEdgeGrip(int32_t X, int32_t Y) const
{
    TLayer* grips = FPicture->GetSelectorsLayer();
    auto* crop = dynamic_cast<TCropObject0*>(FPicture->GetSingleSelected());
    // Grips up to number 8 are fetched below, so a smaller set ends the search.
    if (!crop || !grips || grips->Count() < 8) return nullptr;
    const int32_t r = RoundInt(SelectorSizeNow() * Scale);
    const int32_t left = crop->X, top = crop->Y, right = FarEnd(crop->X, crop->DX), bottom = FarEnd(crop->Y, crop->DY);
    // This distance is measured to the rectangle and drives the highlight; the border distance
    // further down decides whether a grip is returned.
    const bool near = PointRectDistance(X, Y, left, top, right, bottom) <= r;
    const uint8_t mode = crop->GetDrawMode();
    // The mode is set when the state really changes, and the found look keeps apart selected and
    // unselected frames so that leaving restores the right one.
    if (near && mode != dmFound && mode != dmFoundSelected)
        crop->SetDrawMode(mode == dmSelected ? dmFoundSelected : dmFound);
    else if (!near && (mode == dmFound || mode == dmFoundSelected))
        crop->SetDrawMode(mode == dmFoundSelected ? dmSelected : dmNormal);
    // A point well inside the frame lights it up but yields no grip.
    if (PointRectBorderDistance(X, Y, left, top, right, bottom) > r) return nullptr;
    TSelector* corner = nullptr;
    int32_t cornerDist = r;
    // Grips 1 to 4 come before the edges. The first may lie exactly at the limit r; a later one
    // must be strictly nearer to replace it.
    for (int32_t i = 1; i <= 4; ++i)
        if (TSelector* g = FPicture->GetSelector(i)) {
            const int32_t d = g->DistanceTo(X, Y, false, false);
            if (d <= cornerDist && (!corner || d < cornerDist)) {
                cornerDist = d;
                corner = g;
            }
        }
    if (corner) return corner;
    // The nearest edge: left, right, top, bottom (a tie keeps the earlier).
    const struct {
        // Kept in 64 bits because the difference of two 32-bit coordinates may not fit in 32. For
        // a frame from 0 to 100 both ways and the point (2, 50), the distances are 2, 98, 50 and
        // 50, so grip 7 is returned.
        int64_t Dist;
        int32_t Grip;
    } edges[] = {{std::llabs(int64_t(X) - left), 7},
                 {std::llabs(int64_t(X) - right), 8},
                 {std::llabs(int64_t(Y) - top), 5},
                 {std::llabs(int64_t(Y) - bottom), 6}};
    size_t nearest = 0;
    for (size_t i = 1; i < 4; ++i)
        if (edges[i].Dist < edges[nearest].Dist) nearest = i;
    return FPicture->GetSelector(edges[nearest].Grip);
}

void TDrawWnd::SnapPoint(int32_t& X, int32_t& Y) const
{
    // Holding Alt turns snapping off for the moment, whether it is known from the event or read
    // from the keyboard.
    if (!FPicture || AltInEvent || IsKeyHeld(VK_MENU)) return;
    const int32_t step = GetSnapStep();
    if (step < 2 || !GetSnapOn()) return;
    // Round halves to the even multiple.
    auto snap = [step](int32_t v, int32_t origin) {
        // Counted from the picture's zero point, as DrawGrid does. With step 10 and origin 0, 25
        // goes to 20 and 35 to 40.
        const double q = std::nearbyint(double(int64_t(v) - origin) / step);
        const double r = q * step + origin;
        // Tested while still a double, because converting a value outside the 32-bit range is
        // undefined.
        if (r > std::numeric_limits<int32_t>::max() || r < std::numeric_limits<int32_t>::min())
            throw EIntOverflow(LoadStr(SIntOverflow));
        return static_cast<int32_t>(r);
    };
    X = snap(X, FPicture->ZeroX);
    Y = snap(Y, FPicture->ZeroY);
}

// Restricts the point to a horizontal, vertical or 45-degree direction from DownPoint. The longer
// offset stays and the shorter is changed: from (0, 0), the point (30, 100) becomes (0, 100),
// since twice 30 does not exceed 100, while (60, 100) becomes (100, 100).
void TDrawWnd::ApplyOrtho(int32_t& X, int32_t& Y) const
{
    if (DownPoint.X == EmptyInt || DownPoint.Y == EmptyInt) return;
    const int64_t dx = std::llabs(int64_t(X) - DownPoint.X), dy = std::llabs(int64_t(Y) - DownPoint.Y);
    // Places the coordinate at distance d on the side of the origin where the pointer already is;
    // a tie counts as the positive side.
    auto towards = [](int32_t from, int32_t to, int64_t d) {
        return static_cast<int32_t>(to >= from ? from + d : from - d);
    };
    if (dx < dy) X = 2 * dx <= dy ? DownPoint.X : towards(DownPoint.X, X, dy);
    else Y = 2 * dy <= dx ? DownPoint.Y : towards(DownPoint.Y, Y, dx);
}

void TDrawWnd::SetDownPoint(int32_t X, int32_t Y)
{
    TGraphObject* c = GlobalDrawConfig ? GlobalDrawConfig->ConstructionObject : nullptr;
    if (c && c->GetPointCount() > 0) {
        // The points of an object are relative to its X and Y, so these are added. The orthogonal
        // constraint thus measures from the last vertex set, not from the click.
        const TPoint last = c->GetPoint(c->GetPointCount() - 1);
        DownPoint = TPoint{CheckedIntAdd(last.X, c->X), CheckedIntAdd(last.Y, c->Y)};
    } else DownPoint = TPoint{X, Y};
}

// The cases are tried in order of precedence: a grip under the pointer, then a creation tool, then
// the object under the pointer in mode 42. Ctrl suppresses the tool's own cursor.
void TDrawWnd::UpdateToolCursor()
{
    const uint8_t mode = static_cast<uint8_t>(DrawToolMode());
    const bool ctrl = IsKeyHeld(VK_CONTROL);
    const bool crop = GlobalDrawConfig && GlobalDrawConfig->CropSelMode;
    if (FPicture && FPicture->GetHotSelector()) {
        if (!ctrl && mode != 42) {
            // The tool's cursor must be selected first; crDrawTool is the same identifier for all
            // tools.
            SelectToolCursor(ToolCursorId);
            SetCursor(crDrawTool);
        } else SetCursor(crDrawSelector);
        return;
    }
    if (!ctrl && mode != 42 && !GetReadOnly()) {
        SelectToolCursor(ToolCursorId);
        SetCursor(crDrawTool);
        return;
    }
    TLayer* layer = HotObject ? HotObject->GetLayer() : nullptr;
    // Nothing here can be moved. Outside mode 42 and crop selection, the cursor stays as it was.
    if (mode != 42 || !FPicture || !layer || FPicture->GetDisplayMode() == 1 || layer->GetFrozen() || GetReadOnly()) {
        if (crop) SetCursor(crDrawCrop);
        else if (mode == 42) SetCursor(crDrawSelect);
        return;
    }
    // Reached in mode 42 with an object on a layer that is not frozen. The plus sign appears with
    // Ctrl held if the picture can copy, but not during crop selection.
    SetCursor(ctrl && !crop && FPicture->CanCopy() ? crDrawMovePlus : crDrawMove);
}

namespace {
// A label among the moved objects whose frame, widened by the tolerance, holds the point: it is
// dragged by its text point. A zone's own label moves as a whole.
TLabelObject* LabelFrameAt(TVectPicture* Picture, TPoint F, int32_t Tolerance)
{
    for (TGraphObject* o : Picture->ChangeList()) {
        auto* label = dynamic_cast<TLabelObject*>(o);
        if (!label || dynamic_cast<TZoneLabelObject*>(label)) continue;
        // CalcFrame receives a rectangle collapsed to the text point and changes it into the
        // frame.
        TRect r = Rect(label->GetTextX(), label->GetTextY(), label->GetTextX(), label->GetTextY());
        label->CalcFrame(r);
        // The frame's corners may come in either order, so they are sorted; 64 bits leave room for
        // the tolerance at the ends of the range.
        const int64_t l = std::min(r.Left, r.Right), t = std::min(r.Top, r.Bottom);
        const int64_t rr = std::max(r.Left, r.Right), b = std::max(r.Top, r.Bottom);
        if (F.X >= l - Tolerance && F.X <= rr + Tolerance && F.Y >= t - Tolerance && F.Y <= b + Tolerance) return label;
    }
    return nullptr;
}
}  // namespace

// F is where this step of the drag starts and P where it leads. A grip already held goes to
// DragSelector, a label hit by its frame is turned into a held grip, and otherwise the whole
// selection moves by the difference.
void TDrawWnd::DragSelection(TPoint F, TPoint P)
{
    if (!FPicture) return;
    // CanMoveSelection governs the vertical direction and CanResizeSelection the horizontal one,
    // the same pairing as in MoveSelectionBy. Resetting the coordinate to F makes that offset
    // zero.
    if (!FPicture->CanMoveSelection()) P.Y = F.Y;
    if (!FPicture->CanResizeSelection()) P.X = F.X;
    if (DraggedGrip) {
        DragSelector(P);
        return;
    }
    if (TLabelObject* label = LabelFrameAt(FPicture, F, GetPickTolerance())) {
        if (FPicture->SelectorCount() == 0) label->CreateSelectors();
        TSelector* grip = FPicture->GetSelector(2);
        // Selector 2 has to belong to this very label; if the picture shows grips of something
        // else, the step ends without moving anything.
        if (!grip || grip->GetGripOwner() != label) return;
        FPicture->SetHotSelector(grip);
        // From the next step on, DragSelection takes the grip branch. This step moves nothing,
        // because the pointer has just been placed on the grip.
        DraggedGrip = grip;
        // The pointer stands on the text point from now on.
        SetCursorToDrawingPoint(grip->X, grip->Y);
        FPicture->RepaintWindows();
        return;
    }
    MoveSelectionBy(P.X, P.Y, CheckedIntSub(P.X, F.X), CheckedIntSub(P.Y, F.Y));
}

namespace {
// The plain drawing shapes: a new object of these kinds is not glued, nor glued to.
bool GlueExcludedKind(int32_t k)
{
    return (k >= 1 && k <= 21) || k == 23 || k == 24 || (k >= 28 && k <= 32) || k == 54 || k == 55;
}
// Codes outside 0 to 255 count as not contained; without the range test, bitset::test would throw
// for them.
bool KindIn(const std::bitset<256>& Kinds, const TGraphObject* Object)
{
    const int32_t k = KindFilterCode(Object->ObjClass);
    return k >= 0 && k < 256 && Kinds.test(static_cast<size_t>(k));
}
// An object that follows the pointer lies on the current layer while it is tested or drawn.
struct TTemporaryLayer {
    TGraphObject* Object;
    bool Put;
    // Put records whether the layer was lent here, so the destructor does not strip an object of a
    // layer it already had. The object must not be null.
    TTemporaryLayer(TGraphObject* AObject, TLayer* Layer) : Object(AObject), Put(!AObject->GetLayer() && Layer)
    {
        if (Put) Object->AssignLayer(Layer);
    }
    ~TTemporaryLayer()
    {
        if (Put) Object->AssignLayer(nullptr);
    }
};
// Moves to an absolute place and passes the offsets along with it. A zero move is skipped, and a
// difference beyond 32 bits is reported by the checked subtraction.
void MoveObjectTo(TGraphObject* Object, TPoint P)
{
    const int32_t dx = CheckedIntSub(P.X, Object->X), dy = CheckedIntSub(P.Y, Object->Y);
    if (dx != 0 || dy != 0) Object->MoveAll(P.X, P.Y, dx, dy);
}
// The marks of a point that glued (Glue set: the place on the target, the object standing
// Offset from it) or aligned (the partners that gave its x and y).
struct TSnapResult {
    // Stays empty until SearchGlue fills it; Found then tells whether At is a snapped point or
    // merely the point searched from.
    TPoint At{EmptyInt, EmptyInt};
    TPoint XOut{}, YOut{};
    TGraphObject* XFound = nullptr;
    TGraphObject* YFound = nullptr;
    bool Found = false;
    // A partner stays only while it still gives the point's coordinate.
    void KeepPartnersOf(TPoint P)
    {
        // If a partner gave x = 100 but the final point is at 105, its mark would point to the
        // wrong place, so it is dropped.
        if (XFound && XOut.X != P.X) XFound = nullptr;
        if (YFound && YOut.Y != P.Y) YFound = nullptr;
    }
    void ShowMarks(TVectPicture* Picture, TPoint P, TPoint Offset, TDrawWnd* Window) const
    {
        if (XFound || YFound) Picture->ShowSnapMarksEx(P.X, P.Y, Offset.X, Offset.Y, XOut, YOut, XFound, YFound, Window);
        else Picture->ShowSnapMarks(P.X, P.Y, Offset.X, Offset.Y, Window);
    }
};
// The object's glue target near P (becoming the glue target found; Offset from the search) and
// the point snap of P for it.
TGraphObject* SearchGlue(TVectPicture* Picture, TGraphObject* Object, TPoint P, int32_t Tolerance, TPoint& Offset,
                         TSnapResult& Snap)
{
    // Two independent searches: the target to attach to, which is returned, and the snap point,
    // which is left in Snap. GlueTargetFound is overwritten even when nothing is found, so an old
    // target does not linger.
    TGraphObject* target = Object->FindConnectionTarget(P.X, P.Y, Tolerance, Offset);
    if (GlobalDrawConfig) GlobalDrawConfig->GlueTargetFound = target;
    Snap.At = P;
    // At goes in as P and is changed by reference to the point found.
    Snap.Found = Picture->FindConnectionPoint(Object, Snap.At.X, Snap.At.Y, Tolerance, Snap.XOut, Snap.YOut,
                                              Snap.XFound, Snap.YFound) != nullptr;
    return target;
}
}  // namespace

bool TDrawWnd::IsEditingOwnObject() const
{
    const TGlobalDrawConfig* cfg = GlobalDrawConfig;
    // The two tests exclude each other: if the picture is of kind 1 or 4 and a partner object
    // exists, the partner is the one edited, otherwise the window's own object.
    // EditedInsertingObject relies on this.
    return cfg && cfg->InsertingObject && !(FPicture && FPicture->IsKind1Or4() && cfg->PartnerInsertingObject);
}

bool TDrawWnd::IsEditingPartnerObject() const
{
    const TGlobalDrawConfig* cfg = GlobalDrawConfig;
    return cfg && cfg->PartnerInsertingObject && FPicture && FPicture->IsKind1Or4();
}

TGraphObject* TDrawWnd::EditedInsertingObject() const
{
    if (IsEditingOwnObject()) return GlobalDrawConfig->InsertingObject;
    if (IsEditingPartnerObject()) return GlobalDrawConfig->PartnerInsertingObject;
    return nullptr;
}

bool TDrawWnd::IsLineStartPoint(int32_t X, int32_t Y) const
{
    TGraphObject* c = GlobalDrawConfig ? GlobalDrawConfig->ConstructionObject : nullptr;
    if (!c || c->GetPointCount() < 1) return false;
    if (!dynamic_cast<TLineObject*>(c) && !dynamic_cast<TPolyLineObject*>(c)) return false;
    // Rectangles are turned away after the line tests, so a rectangle is refused even if it passes
    // as one of those classes.
    if (dynamic_cast<TRectangleObject*>(c)) return false;
    return c->GetAbsPoint(0) == TPoint{X, Y};
}

// Glues an object just created in two stages: it first moves to a snap point, if one is found, and
// then looks for a target from the new place. Excluded kinds are refused both as the object and as
// the target.
void TDrawWnd::GlueNewObject(TGraphObject* Object)
{
    if (!FPicture || !Object || GlueExcludedKind(Object->ObjClass)) return;
    TTemporaryLayer onLayer(Object, FPicture->GetCurLayer());
    const int32_t tol = GetPickTolerance();
    TSnapResult snap;
    TPoint offset;
    // The target returned here is not used, since the snap may still move the object; this call is
    // made for the snap point.
    SearchGlue(FPicture, Object, {Object->X, Object->Y}, tol, offset, snap);
    if (snap.Found) MoveObjectTo(Object, snap.At);
    // The target is looked for where the object now stands.
    TGraphObject* target = Object->FindConnectionTarget(Object->X, Object->Y, tol, offset);
    if (GlobalDrawConfig) GlobalDrawConfig->GlueTargetFound = target;
    if (!target || GlueExcludedKind(target->ObjClass)) return;
    TPoint at = Object->GetReferencePoint();
    double angle = 0;
    // The attach point is where the object's reference should land. Taking off the offset gives
    // the object's own position: 500 with an offset of 20 puts it at 480.
    if (target->FindAttachPoint(Object, at, angle))
        MoveObjectTo(Object, {CheckedIntSub(at.X, offset.X), CheckedIntSub(at.Y, offset.Y)});
}

void TDrawWnd::DragSelector(TPoint P)
{
    if (!FPicture || !DraggedGrip) return;
    TGraphObject* owner = DraggedGrip->GetGripOwner();
    // Refreshed at each step from the grip's owner; a grip without an owner leaves the set empty.
    ConnectableKinds = owner ? owner->ActiveConnectKinds() : std::bitset<256>();
    const int32_t kind = DraggedGrip->GetTyp();
    // Grip types 1 to 6 skip the search and simply follow the pointer.
    if (owner && (kind < 1 || kind > 6)) {
        TSnapResult snap;
        TPoint at = P, offset{0, 0};
        TGraphObject* target = SearchGlue(FPicture, owner, P, GetPickTolerance(), offset, snap);
        // A simple block does not glue by its grips.
        if (dynamic_cast<TSimpleBlockObject*>(owner)) target = nullptr;
        // A snap whose x and y both come from the dragged object itself is ignored, as it would
        // hold the object to its own points.
        const bool snapped = snap.Found && !(snap.XFound == owner && snap.YFound == owner);
        bool glued = false;
        double angle = 0;
        if (target && target->FindAttachPoint(owner, at, angle)) {
            const TPoint end{CheckedIntSub(at.X, offset.X), CheckedIntSub(at.Y, offset.Y)};
            // A line's end does not glue onto its own other end.
            bool self = false;
            if (auto* line = dynamic_cast<TLineObject*>(owner)) {
                // Grip 2 is compared with the line's start and grip 1 with its end, so gluing
                // cannot reduce the line to a single point.
                if (DraggedGrip->PointIndex == 2) self = end == TPoint{line->X, line->Y};
                else if (DraggedGrip->PointIndex == 1) self = end == TPoint{line->GetEndX(), line->GetEndY()};
            }
            glued = !self;
        }
        // Attaching comes before snapping. If neither applies, old marks are cleared so that none
        // stays from the previous step.
        if (glued) {
            FPicture->ShowSnapMarks(at.X, at.Y, offset.X, offset.Y, this);
            P = TPoint{CheckedIntSub(at.X, offset.X), CheckedIntSub(at.Y, offset.Y)};
        } else if (snapped) {
            P = snap.At;
            snap.ShowMarks(FPicture, P, {0, 0}, this);
        } else FPicture->ClearSnapMarks(this, true, true);
    }
    // The offset is taken from the grip's present place to the possibly corrected P, so a glue or
    // snap is part of the same move.
    MoveDraggedGrip(P, CheckedIntSub(P.X, DraggedGrip->X), CheckedIntSub(P.Y, DraggedGrip->Y));
}

// Moves the grip first and then searches again from the new place. The found object is set only if
// the target accepts the object being inserted; in the other cases it is reset to null.
void TDrawWnd::MoveDraggedGrip(TPoint P, int32_t DX, int32_t DY)
{
    if (!FPicture || !DraggedGrip) return;
    MoveSelectionBy(P.X, P.Y, DX, DY);
    TGraphObject* owner = DraggedGrip->GetGripOwner();
    if (!owner) return;
    TPoint offset;
    TGraphObject* target = owner->FindConnectionTarget(P.X, P.Y, GetPickTolerance(), offset);
    if (GlobalDrawConfig) GlobalDrawConfig->GlueTargetFound = target;
    TGraphObject* found = nullptr;
    if (TGraphObject* inserting = EditedInsertingObject(); target && inserting && KindIn(owner->ActiveConnectKinds(), target)) {
        TPoint at = P;
        double angle = 0;
        if (target->FindAttachPoint(inserting, at, angle)) found = target;
    }
    FPicture->SetFoundObject(found);
}

void TDrawWnd::TrackConstruction(TGraphObject* Object, TPoint P)
{
    if (!FPicture || !Object) return;
    {
        // The inner scope ends before the repaint, so the object is without a layer again by then.
        // PaintPicture draws the following object on that condition alone and would skip it
        // otherwise.
        TTemporaryLayer onLayer(Object, FPicture->GetCurLayer());
        PlaceTrackedObject(Object, P);
    }
    // The object follows the pointer on the screen.
    if (!DrawAutoScrolling) FPicture->RepaintWindows();
}

void TDrawWnd::PlaceTrackedObject(TGraphObject* Object, TPoint P)
{
    const TPoint was{Object->X, Object->Y};
    // The object goes to the pointer before the search, so that targets are looked for from its
    // new position.
    MoveObjectTo(Object, P);
    TPoint offset;
    TSnapResult snap;
    HotObject = SearchGlue(FPicture, Object, P, GetPickTolerance(), offset, snap);
    TPoint at = P;
    double angle = 0;
    if (HotObject && HotObject->FindAttachPoint(Object, at, angle) && KindIn(ConnectableKinds, HotObject)) {
        // Goes back to the old place first, so that the final move carries the offset from where
        // the object stood rather than from the pointer.
        MoveObjectTo(Object, was);
        const TPoint place{CheckedIntSub(at.X, offset.X), CheckedIntSub(at.Y, offset.Y)};
        MoveObjectTo(Object, place);
        // Called after the move with the angle from the attach point; the object's labels are laid
        // out again once place and angle are settled.
        Object->PlaceAt(FPicture, place.X, place.Y, angle);
        Object->RelayoutOwnedLabels();
        snap.KeepPartnersOf(at);
        snap.ShowMarks(FPicture, at, offset, this);
    } else {
        // A target that gives no attach point, or whose kind is not connectable, is not kept as
        // the hot object.
        HotObject = nullptr;
        if (snap.Found) {
            MoveObjectTo(Object, snap.At);
            snap.ShowMarks(FPicture, snap.At, {0, 0}, this);
        } else FPicture->ClearSnapMarks(this, true, true);
    }
}

// Corrects P, the next point of an object under construction, in order of precedence: an attach
// point on a target, then a snap point, then P unchanged. U is the fallback used when gluing would
// hit the start of the line.
void TDrawWnd::GlueConstructionPoint(TGraphObject* Construction, TPoint& P, TPoint U, bool Ortho)
{
    if (!FPicture || !Construction) return;
    TGlobalDrawConfig* cfg = GlobalDrawConfig;
    TPoint offset;
    TSnapResult snap;
    HotObject = SearchGlue(FPicture, Construction, P, GetPickTolerance(), offset, snap);
    TPoint at = P;
    double angle = 0;
    // The target glued at creation and objects being moved are passed over. The cheap tests come
    // first, since FindAttachPoint changes at and angle.
    if (HotObject && (!cfg || HotObject != cfg->GlueTargetAtCreation) && HotObject->GetDrawMode() != dmMoving &&
        HotObject->FindAttachPoint(Construction, at, angle) && KindIn(ConnectableKinds, HotObject)) {
        FPicture->SetFoundObject(HotObject);
        snap.KeepPartnersOf(at);
        if (IsLineStartPoint(at.X, at.Y)) {
            // Not onto the start of the line itself: the pointer as it is.
            at = U;
            FPicture->ClearSnapMarks(this, true, true);
        } else snap.ShowMarks(FPicture, at, offset, this);
        P = at;
        // DrawCursor puts the aid at this point and SnapToFoundPoint moves the pointer to it; when
        // nothing is found it is emptied.
        if (cfg) cfg->SnappedPoint = P;
        return;
    }
    HotObject = nullptr;
    if (snap.Found) {
        TPoint s = snap.At;
        if (Ortho) {
            // The constraint is applied to the snapped point and may pull it off one coordinate.
            // The partner for that coordinate is dropped, so no mark claims an alignment that is
            // gone.
            ApplyOrtho(s.X, s.Y);
            if (s.X != snap.At.X) snap.XFound = nullptr;
            if (s.Y != snap.At.Y) snap.YFound = nullptr;
        }
        snap.ShowMarks(FPicture, s, {0, 0}, this);
        P = s;
        if (cfg) cfg->SnappedPoint = P;
    } else {
        FPicture->ClearSnapMarks(this, true, true);
        if (cfg) cfg->SnappedPoint = TPoint{EmptyInt, EmptyInt};
    }
    FPicture->SetFoundObject(nullptr);
}

// Handles a click in two steps, told apart by SelMode: in 48 the object gives the source, in 49
// the source is linked to the object. Object is passed by reference, and null on return tells the
// caller that nothing was picked.
void TDrawWnd::SynchroPick(TGraphObject*& Object)
{
    TGlobalDrawConfig* cfg = GlobalDrawConfig;
    if (!cfg) return;
    const auto restart = [this] {
        StartSynchroTool();
        UpdateToolCursor();
    };
    if (!Object) {
        restart();
        return;
    }
    if (KindIn(ConnectableKinds, Object)) {
        // A link the object has is changed only when the user says so.
        if (Object->GetLinkedObject() && ConfirmFmtById(198783, {}) != mrYes) {
            Object = nullptr;
            return;
        }
        Object->SetLinkedObject(nullptr);
    } else {
        // An object of the wrong kind starts the tool over. If it has connection kinds of its own,
        // it goes on below and may serve as the new first pick.
        if (Object->ConnectKinds().none()) Object = nullptr;
        restart();
        if (!Object) return;
    }
    if (cfg->SelMode == 48) {
        TGraphObject* source = Object->GetPickTarget();
        if (!source) return;
        PendingSynchroSource = source;
        cfg->SelMode = 49;
        // The next click is now checked against what the source can connect to.
        ConnectableKinds = source->ConnectKinds();
        ToolCursorId = 14;
    } else if (cfg->SelMode == 49) {
        if (TGraphObject* source = PendingSynchroSource) {
            Object->SetLinkedObject(source);
            if (TVectPicture* picture = source->GetPicture()) {
                // The step is added when the source's picture is recording undo; the link itself
                // is made either way.
                if (picture->IsUndoRecording()) picture->GetUndo()->Add(new jwgraph::TUndoSynchroObject(source, Object));
                picture->ClearSelection(nullptr, true);
                picture->Modified = true;
            }
        }
        Object = nullptr;
        StartSynchroTool();
    }
    UpdateToolCursor();
}

void TDrawWnd::SnapToFoundPoint()
{
    TGlobalDrawConfig* cfg = GlobalDrawConfig;
    if (!cfg || cfg->SnappedPoint.X == EmptyInt || cfg->SnappedPoint.Y == EmptyInt) return;
    const TPoint p = cfg->SnappedPoint;
    // Emptied before the pointer is moved, so the snapped point is used once.
    cfg->SnappedPoint = TPoint{EmptyInt, EmptyInt};
    SetCursorToDrawingPoint(p.X, p.Y);
    LastPoint = p;
}

// Records an undo step at the start of a drag with zero offsets; FinishDragStep fills them in.
// There are steps for a grip of the single selected object and for a single selected label, the
// latter not in mode 47.
void TDrawWnd::StartDragStep()
{
    PendingDragStep = nullptr;
    TVectPicture* pic = FPicture;
    if (!pic || !pic->IsUndoRecording()) return;
    std::unique_ptr<jwgraph::TUndoItem> step;
    if (DraggedGrip) {
        TGraphObject* owner = DraggedGrip->GetGripOwner();
        if (!owner || pic->GetSingleSelected() != owner) return;
        PendingDragStart = TPoint{DraggedGrip->X, DraggedGrip->Y};
        step = std::make_unique<jwgraph::TUndoMovePoint>(owner, DraggedGrip->PointIndex, DraggedGrip->Direction,
                                                         DraggedGrip->X, DraggedGrip->Y, 0, 0);
    } else if (DrawToolMode() != 47) {
        auto* label = dynamic_cast<TLabelObject*>(pic->GetSingleSelected());
        if (!label) return;
        PendingDragStart = TPoint{label->GetTextX(), label->GetTextY()};
        step = std::make_unique<jwgraph::TUndoMoveLabel>(label, label->HitPart, 0, 0, label->Placement);
    }
    if (!step) return;
    // The undo list takes the step over with release, and this plain pointer merely recognises it
    // later. It has to be read before the release.
    PendingDragStep = step.get();
    pic->GetUndo()->Add(step.release());
}

// Returns whether a step had been started, even if it turns out to be gone or is discarded.
bool TDrawWnd::FinishDragStep()
{
    jwgraph::TUndoItem* step = PendingDragStep;
    PendingDragStep = nullptr;
    if (!step) return false;
    jwgraph::TPictureUndo* undo = FPicture ? FPicture->GetUndo() : nullptr;
    // The list may have dropped the step meanwhile. The pointer is therefore checked against the
    // list before anything is read through it.
    if (!undo || !undo->Holds(step)) return true;
    // Starts out equal to the beginning, so if the grip or label no longer exists the offset is
    // zero and the step is discarded.
    TPoint end = PendingDragStart;
    int32_t* dx = nullptr;
    int32_t* dy = nullptr;
    if (auto* point = dynamic_cast<jwgraph::TUndoMovePoint*>(step)) {
        if (DraggedGrip) end = TPoint{DraggedGrip->X, DraggedGrip->Y};
        dx = &point->DX;
        dy = &point->DY;
    } else if (auto* moved = dynamic_cast<jwgraph::TUndoMoveLabel*>(step)) {
        if (auto* label = dynamic_cast<TLabelObject*>(moved->Object.Get())) end = TPoint{label->GetTextX(), label->GetTextY()};
        dx = &moved->DX;
        dy = &moved->DY;
    }
    // The offset stored is start minus end, the way back: a drag from 100 to 130 stores -30.
    if (!dx) return true;
    *dx = CheckedIntSub(PendingDragStart.X, end.X);
    *dy = CheckedIntSub(PendingDragStart.Y, end.Y);
    // A drag that ends where it began leaves no step.
    if (*dx == 0 && *dy == 0) undo->Discard(step);
    return true;
}

void TDrawWnd::MoveSelectionBy(int32_t X, int32_t Y, int32_t DX, int32_t DY)
{
    if (!FPicture) return;
    if (DraggedGrip) {
        // May shorten DX and DY through the references, so the clamp has to come before they are
        // used.
        FPicture->ClampMoveOffset(DX, DY);
        TUpdateRegion region(false);
        // The bounds are added before and again after the move, so the region covers the old place
        // and the new one.
        if (TGraphObject* owner = DraggedGrip->GetGripOwner()) owner->AddBounds(region);
        DraggedGrip->MoveAll(X, Y, DX, DY);
        if (TGraphObject* owner = DraggedGrip->GetGripOwner()) owner->AddBounds(region);
        FPicture->RepaintWindows();
        return;
    }
    if (!FPicture->CanMoveOrResizeSelection()) return;
    FPicture->ClampMoveOffset(DX, DY);
    // A blocked direction is zeroed after clamping. If both offsets end up zero, the method
    // returns before any outline is inverted.
    if (!FPicture->CanMoveSelection()) DY = 0;
    if (!FPicture->CanResizeSelection()) DX = 0;
    if (DX == 0 && DY == 0) return;
    // The outlines leave the old place and are drawn at the new one; nothing else is painted.
    if (!DrawAutoScrolling) FPicture->PaintChangedInWindows();
    // Sub-objects move before their owner. A held part is not moved itself, though its sub-objects
    // are.
    for (TGraphObject* o : FPicture->ChangeList()) {
        for (int32_t i = 0; i < o->GetSubObjectCount(); ++i)
            if (TGraphObject* sub = o->GetSubObject(i)) sub->MoveBy(X, Y, DX, DY);
        if (!o->IsHeldPart()) o->MoveBy(X, Y, DX, DY);
    }
    // The sum of the steps actually made, after clamping and blocking, rather than the distance
    // the pointer travelled.
    DragMoved.X = CheckedIntAdd(DragMoved.X, DX);
    DragMoved.Y = CheckedIntAdd(DragMoved.Y, DY);
    if (!DrawAutoScrolling) FPicture->PaintChangedInWindows();
}

namespace {
// The room kept free along the drawing's right and lower edges when a picture is placed.
constexpr int32_t PictureBorderMargin = 10;
// Limits width and height separately, in either sign, since an extent may be negative.
constexpr int32_t MaxPictureExtent = 64000;

// Gives the first drawing window in the picture's list, or null if none of the windows is one.
TDrawWnd* WindowOf(TVectPicture* Picture)
{
    for (TObject* w : Picture->Windows())
        if (auto* wnd = dynamic_cast<TDrawWnd*>(w)) return wnd;
    return nullptr;
}

// A DXF/DWG drawing placed on a plan may tie its zero point to the plan's origin: asked when the
// zero point lies in the drawing's extent or near it. On Yes the place moves to the origin and the
// plan's window shows the drawing.
void TieDrawingZeroPoint(TVectPicture* Picture, const TPictureObject& Object, int32_t& X, int32_t& Y)
{
    const auto* vip = dynamic_cast<const TVIPImage*>(Object.GetGraphic());
    if (!vip || !Picture->IsKind1Or4()) return;
    // A scale of zero or less counts as 1, which also keeps the division by s below valid.
    const double s = vip->Scale > 0 ? vip->Scale : 1.0;
    // The distance from zero to the extent along an axis, 0 when zero lies within: 2000 to 5000
    // gives 2000, -5000 to -300 gives 300, and -100 to 100 gives 0.
    const double dx = std::max({vip->XMin, 0.0, -vip->XMax}), dy = std::max({vip->YMin, 0.0, -vip->YMax});
    const bool inside = dx == 0 && dy == 0;
    // The limit is 5000 in plan units, converted to the drawing's own: at scale 2 it is 2500.
    if (!inside && std::hypot(dx, dy) >= 5000 / s) return;
    if (ConfirmFmtById(2277, {Object.GetPicFormatName()}) != mrYes) return;
    // The drawing's y runs upwards and the plan's downwards, so the top edge comes from YMax with
    // a minus sign. With the origin at 0 and scale 2, XMin -100 and YMax 300 give the corner
    // (-200, -600).
    X = static_cast<int32_t>(std::lround(Picture->ZeroX + vip->XMin * s));
    Y = static_cast<int32_t>(std::lround(Picture->ZeroY - vip->YMax * s));
    if (TDrawWnd* wnd = WindowOf(Picture)) {
        // A margin of 5 percent of the extent on each side keeps the drawing off the window's
        // edges.
        const double mx = (vip->XMax - vip->XMin) * 0.05, my = (vip->YMax - vip->YMin) * 0.05;
        auto at = [](double v) { return static_cast<int32_t>(std::lround(v)); };
        wnd->SetView(at(Picture->ZeroX + (vip->XMin - mx) * s), at(Picture->ZeroY - (vip->YMax + my) * s),
                     at(Picture->ZeroX + (vip->XMax + mx) * s), at(Picture->ZeroY - (vip->YMin - my) * s));
    }
}

// Width and height cut to the largest picture; a picture that would reach past the limit
// (less the margin) is pushed back inside.
void FitPlacedPicture(TVectPicture* Picture, TPictureObject& Object)
{
    auto fit = [](int32_t& p, int32_t& d, int32_t limit) {
        d = std::clamp(d, -MaxPictureExtent, MaxPictureExtent);
        // With limit 10000, position 9950 and width 100, the end 10050 is past 9990, so the
        // position becomes 9889 and the end 9989. The sum is made in 64 bits so that it cannot
        // wrap.
        if (int64_t{p} + std::abs(d) >= int64_t{limit} - PictureBorderMargin)
            p = static_cast<int32_t>(int64_t{limit} - PictureBorderMargin - std::abs(d) - 1);
    };
    fit(Object.X, Object.DX, Picture->GetXLimit());
    fit(Object.Y, Object.DY, Picture->GetYLimit());
    Object.RecalcLine();
}

// Copies the shared pending picture, leaving the original for further placing; without one, or if
// the copy is of another class, a new object 100 by 100 is made.
TGraphObject* NewPictureObject(TVectPicture* Picture, int32_t X, int32_t Y)
{
    TPictureObject* made = nullptr;
    if (auto* pending = dynamic_cast<TPictureObject*>(SharedPictureObject)) {
        TGraphObject* copy = nullptr;
        pending->CopyTo(nullptr, nullptr, copy);
        made = dynamic_cast<TPictureObject*>(copy);
        if (!made) delete copy;
        else if (auto* rip = dynamic_cast<TRIPImage*>(made->GetGraphic())) rip->FreeReducedCopy();
    }
    if (!made) made = new TPictureObject(X, Y, CheckedIntAdd(X, 100), CheckedIntAdd(Y, 100));
    // May change X and Y, so it has to run before they are stored and before the size is fitted to
    // the limits.
    TieDrawingZeroPoint(Picture, *made, X, Y);
    made->X = X;
    made->Y = Y;
    FitPlacedPicture(Picture, *made);
    return made;
}
}  // namespace


// Makes the object for a tool at a click and hands back object and layer through the references.
// Object is null afterwards if the tool makes none or the layer is frozen. ExtendedDraw keeps the
// caller's value for tools that do not set it.
void CreateNewGraphObject(TVectPicture* Picture, int32_t Tool, int32_t X, int32_t Y, TLayer*& Layer,
                          TGraphObject*& Object, bool& ExtendedDraw, int32_t)
{
    // An old object without a layer belongs to nobody else and is deleted; one that is on a layer
    // is just let go of.
    if (Object && !Object->GetLayer()) {
        delete Object;
        Object = nullptr;
    }
    if (!Picture) return;
    Layer = Picture->GetCurLayer();
    if (!Layer) {
        Picture->EnsureDefaultLayer();
        Layer = Picture->GetDefaultLayer();
    }
    auto baseLayer = [&] {
        Picture->EnsureDefaultLayer();
        Layer = Picture->GetDefaultLayer();
    };
    auto ortoOff = [] {
        if (GlobalDrawConfig) GlobalDrawConfig->Orto = false;
    };
    // A template of the tool's class (the pending command object) is copied.
    TGraphObject* pending = GetCommandObject();
    auto make = [&](auto* proto, auto makeNew) -> TGraphObject* {
        using T = std::remove_pointer_t<decltype(proto)>;
        // The types must match exactly. A template of a derived class would pass the cast, but its
        // copy would be a different kind of object from the one the tool makes.
        if (auto* t = dynamic_cast<T*>(pending); t && typeid(*t) == typeid(T)) {
            TGraphObject* copy = nullptr;
            t->CopyTo(nullptr, nullptr, copy);
            if (copy) {
                // The copy brings the template's properties, and its position is replaced by the
                // clicked point. If copying gives nothing, a plain new object is made.
                copy->X = X;
                copy->Y = Y;
                return copy;
            }
        }
        return makeNew();
    };
    TGraphObject* made = nullptr;
    switch (Tool) {
    case 1: made = make((TPointObject*)nullptr, [&] { return new TPointObject(X, Y); }); break;
    case 2:
        made = make((TLineObject*)nullptr, [&] { return new TLineObject(X, Y, X, Y); });
        ExtendedDraw = true;
        break;
    case 3:
    case 4:
        made = make((TTriangleObject*)nullptr, [&] { return new TTriangleObject(X, Y); });
        // Tool 3 does not clear the fill, so a copied template keeps its own setting. The other
        // outlined and filled pairs work the same way.
        if (Tool == 4) made->SetFilled(true);
        ortoOff();
        ExtendedDraw = true;
        break;
    case 5:
    case 6:
        made = make((TRectangleObject*)nullptr, [&] { return new TRectangleObject(X, Y, X, Y); });
        if (Tool == 6) made->SetFilled(true);
        ortoOff();
        ExtendedDraw = true;
        break;
    case 7:
    case 8:
        made = make((TPolyLineObject*)nullptr, [&] { return new TPolyLineObject(X, Y); });
        if (Tool == 8) made->SetFilled(true);
        ExtendedDraw = true;
        break;
    case 9:
    case 10:
        made = make((TPolyBezierObject*)nullptr, [&] { return new TPolyBezierObject(X, Y); });
        if (Tool == 10) made->SetFilled(true);
        ExtendedDraw = true;
        break;
    case 11:
    case 12:
        made = make((TArcObject*)nullptr, [&] { return new TArcObject(X, Y, X, Y); });
        if (Tool == 12) made->SetFilled(true);
        ortoOff();
        ExtendedDraw = true;
        break;
    case 13:
    case 14:
    case 15:
    case 16: {
        auto* arc = static_cast<TArc2Object*>(make((TArc2Object*)nullptr, [&] { return new TArc2Object(X, Y, X, Y); }));
        // Both properties are set for each of the four tools, overriding a template: 13 has
        // neither, 14 the vertical chord, 15 the fill and 16 both.
        arc->SetVerticalChord(Tool == 14 || Tool == 16);
        arc->SetFilled(Tool == 15 || Tool == 16);
        made = arc;
        ortoOff();
        ExtendedDraw = true;
        break;
    }
    case 17:
    case 18:
        made = make((TEllipseObject*)nullptr, [&] { return new TEllipseObject(X, Y, X, Y); });
        if (Tool == 18) made->SetFilled(true);
        ortoOff();
        ExtendedDraw = true;
        break;
    case 19:
    case 20:
    case 21: {
        auto* text = static_cast<TTextObject*>(make((TTextObject*)nullptr, [&] { return new TTextObject(X, Y); }));
        // Tool 20 gets the frame, tool 21 the frame and the fill; tool 19 leaves both as they are.
        if (Tool != 19) text->SetFramed(true);
        if (Tool == 21) text->SetFilled(true);
        made = text;
        break;
    }
    case 23:
        made = make((TTextLabelObject*)nullptr, [&] { return new TTextLabelObject(X, Y, X, Y); });
        ortoOff();
        ExtendedDraw = true;
        break;
    case 24: made = NewPictureObject(Picture, X, Y); break;
    case 25: {
        // For other types nothing is made and Object ends up null.
        if (!GlobalDrawConfig || GlobalDrawConfig->NewObjectTyp != 13) break;
        Picture->ClearCommandLayer();
        GlobalDrawConfig->SelMode = 42;
        Layer = Picture->GetCommandLayer();
        Object = new TPicManCommandObject(X, Y, X, Y, 13);
        ExtendedDraw = true;
        // Returns directly, so the frozen-layer test at the end does not apply to the command
        // layer.
        return;
    }
    case 27:
        made = make((TBlockObject*)nullptr, [&] { return new TBlockObject(X, false, Y); });
        ortoOff();
        ExtendedDraw = false;
        break;
    case 30:
    case 31:
        made = new TDimObject(X, Y, X, Y, static_cast<uint8_t>(Tool));
        ortoOff();
        ExtendedDraw = true;
        break;
    case 34: made = new TRelativeConnectionPointObject(X, Y); break;
    case 35: made = new TRelativeSimpleInsertionPointObject(X, Y); break;
    case 36: made = new TRelativeInsertionPointObject(X, Y); break;
    case 37: made = new TRelativeMirrorHPointObject(X, Y); break;
    case 38: made = new TRelativeMirrorVPointObject(X, Y); break;
    case 39: made = new TRelativeRotatePointObject(X, Y); break;
    // Pastes by itself and makes no object here, so Object comes back null.
    case 44: Picture->PlacePaste(X, Y); break;
    case 54:
    case 55:
        made = make((TTrapeziumObject*)nullptr, [&] { return new TTrapeziumObject(X, Y); });
        if (Tool == 55) made->SetFilled(true);
        break;
    case 56:
        made = make((TDividePolyLineObject*)nullptr, [&] { return new TDividePolyLineObject(X, Y); });
        ExtendedDraw = true;
        break;
    case 57: {
        auto* point = new TRelativeSelectorPointObject(X, Y);
        if (GlobalDrawConfig) point->SetTyp(GlobalDrawConfig->NewObjectTyp);
        made = point;
        break;
    }
    default: break;
    }
    // These point objects go to the default layer instead of the current one. The switch happens
    // before the frozen test, so that test looks at the layer really used.
    if ((Tool >= 34 && Tool <= 39) || Tool == 57) baseLayer();
    if (made && Layer && Layer->GetFrozen()) {
        // The message reads the object's class, so it is shown before the object is deleted.
        ShowErrorFmtById(2233, {DM_Graph ? DM_Graph->GetKindCaption(made->ObjClass) : std::string(), Layer->GetName()});
        delete made;
        made = nullptr;
    }
    Object = made;
}

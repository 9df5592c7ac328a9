/*
 * Implements the basic shapes of a drawing: points, connectors, lines, and outlined and filled
 * rectangles. A line or rectangle is a start point with a signed extent, so its far corner may lie
 * left of or above its start. Values derived from these, such as slope and intercept, must be
 * renewed by Recompute after the geometry changes, which also tells the layer index of the move.
 * Selecting a shape places numbered handles, and the same numbers come back to MoveHandle while
 * dragging; EndChange then repairs degenerate sizes. Connectors add the test of whether other
 * objects crowd them, for one connector or for a whole layer at once.
 */
#include "drawing16/BasgrobjShapes.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "drawing16/Basgrobj.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/LayerIndex16.h"
#include "drawing16/LineRecord16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/CachedCast.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"

namespace v16 {

// 2 * axis - x, raising the overflow error outside 32 bits.
int32_t ShapesMirror(int32_t axis, int32_t x)
{
    // The sum is made in 64 bits because twice the axis may not fit even when the result does:
    // axis 1,500,000,000 and x 1,000,000,000 pass through 3,000,000,000 to give 2,000,000,000.
    const int64_t r = 2 * int64_t(axis) - x;
    if (r > INT32_MAX || r < INT32_MIN) throw EIntOverflow(LoadStr(SIntOverflow));
    return static_cast<int32_t>(r);
}

// Drawing units are hundredths of the shown unit: 1250 becomes 12.50.
std::string ShapesHundredths(double value) { return FloatToStrF(value / 100, ffFixed, 15, 2); }

std::string ShapesLayerPart(const TGraphObject16& obj)
{
    return "  " + LoadResStr16(51000) + ": " + (obj.Layer ? obj.Layer->GetCountryNameStr() : std::string());
}

int32_t ShapesPictureX(const TGraphObject16& obj, int32_t x) { return obj.Layer ? obj.Layer->ToPictureX(x) : x; }
int32_t ShapesPictureY(const TGraphObject16& obj, int32_t y)
{
    // Without a layer to convert it, Y is only negated, so that upward counts as positive in
    // descriptions.
    return obj.Layer ? obj.Layer->ToPictureY(y) : SubCoord16(0, y);
}

const std::string& ShapesLayerName(const TGraphObject16& obj)
{
    // The function returns a reference, so the empty name has to outlive the call.
    static const std::string none;
    return obj.Layer ? obj.Layer->GetNameStr() : none;
}

namespace {

// The handle the drawing window drags right after placing a new object.
TSelector16* ShapesCurrentHandle(const TGraphObject16& obj)
{
    TVectPicture16* p = obj.GetPicture();
    return p ? p->CurrentHandle() : nullptr;
}

bool ShapesBoxesMeet(int32_t l, int32_t t, int32_t r, int32_t b, const TDrawRect16& rect)
{
    // Closed comparison: boxes that share only an edge or a corner still meet.
    return l <= rect.Right && r >= rect.Left && t <= rect.Bottom && b >= rect.Top;
}
} // namespace

// ---------------------------------------------------------------- point

void TPointObject::Load(TObjectStream16& s)
{
    TGraphObject16::Load(s);
    ObjectKind = okPoint;
}

void TPointObject::GetDescription(std::string& text)
{
    text = LoadResStr16(52042) + "  X=" + ShapesHundredths(ShapesPictureX(*this, X)) +
           "  Y=" + ShapesHundredths(ShapesPictureY(*this, Y)) + ShapesLayerPart(*this);
}

void TPointObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TPointObject(X, Y);
    TGraphObject16::CopyTo(layers, refLayer, copy);
}

void TPointObject::AddBounds(TUpdateRegion16& region)
{
    TGraphObject16::AddBounds(region);
    region.AddRect(X, Y, X, Y);
}

void TPointObject::Draw(TCanvas& dc, TCanvas*, double)
{
    if (DrawState == dsDragged16) {
        // R2_NOT inverts the pixels under the pen, so drawing the same cross a second time removes
        // it again. This lets a dragged point move without repainting what lies beneath.
        GraphPen16().SetStyle(psSolid);
        GraphPen16().SetColor(clBlack);
        SetROP2(dc, R2_NOT);
        SelectPen16(dc);
    }
    DrawLine16(dc, SubCoord16(X, 1), Y, AddCoord16(X, 1), Y);
    DrawLine16(dc, X, SubCoord16(Y, 1), X, AddCoord16(Y, 1));
}

void DxfLayerText16(TDXFCanvas& canvas, const TGraphObject16& obj, int angle, const std::string& text, double x,
                    double y)
{
    // An object without a layer is exported with size 0, upright and with an empty layer name.
    const double size = obj.Layer ? obj.Layer->GetFont().GetSize() : 0;
    canvas.Text(ShapesLayerName(obj), angle, text, obj.Layer && obj.Layer->IsFontItalic(), size, x, y);
}

void TPointObject::ExportDXF(TDXFCanvas& canvas, TCanvas*) { canvas.Point(ShapesLayerName(*this), X, Y); }

void TPointObject::MirrorX(int32_t axis)
{
    X = ShapesMirror(axis, X);
    // X is written directly here, so the layer index has to be told of the move or it would go on
    // finding the point at its old place.
    IndexNoteMoved16(*this);
}

int32_t TPointObject::DistanceTo(int32_t AX, int32_t AY) { return RoundedDistance(X, Y, AX, AY); }

bool TPointObject::IntersectsRect(const TDrawRect16& r)
{
    return r.Left <= X && X <= r.Right && r.Top <= Y && Y <= r.Bottom;
}

void TPointObject::Select()
{
    TGraphObject16::Select();
    // A point in a group gets no handle of its own, and its owner is not told of the selection.
    if (Group) return;
    if (TVectPicture16* p = GetPicture()) p->PlaceSelector(1, this, X, Y, 1);
    if (Owner) Owner->AttachedSelected(this);
}

void TPointObject::MoveHandle(int16_t, int32_t, int32_t, int32_t DX, int32_t DY)
{
    // A point has a single handle, so the handle number is ignored and the shift moves the whole
    // point.
    X = AddCoord16(X, DX);
    Y = AddCoord16(Y, DY);
    IndexNoteMoved16(*this);
}

TSelector16* TPointObject::GetActiveSelector() { return ShapesCurrentHandle(*this); }

// ---------------------------------------------------------------- connector

void TConnector::Load(TObjectStream16& s)
{
    TPointObject::Load(s);
    ObjectKind = okConnector16;
}

bool TConnector::IsLocked() const
{
    // Locked means that no attached object is unlocked. With nothing attached this is true as
    // well, so a lone connector counts as locked and Draw leaves it out.
    return std::none_of(Attached.begin(), Attached.end(), [](TGraphObject16* a) { return !a->IsLocked(); });
}

void TConnector::Draw(TCanvas& dc, TCanvas*, double scale)
{
    if (std::fabs(scale) >= 3 || IsLocked()) return;
    dc.Rectangle(SubCoord16(X, 3), SubCoord16(Y, 3), AddCoord16(X, 3), AddCoord16(Y, 3));
}

void TConnector::AddBounds(TUpdateRegion16& region)
{
    // One unit wider than the square of 3 that Draw paints, so an update covers its border too.
    region.AddRect(SubCoord16(X, 4), SubCoord16(Y, 4), AddCoord16(X, 4), AddCoord16(Y, 4));
}

bool TConnector::IntersectsRect(const TDrawRect16& r)
{
    return ShapesBoxesMeet(SubCoord16(X, 3), SubCoord16(Y, 3), AddCoord16(X, 3), AddCoord16(Y, 3), r);
}

// Connectors are not copied: a null copy stays null, which callers must expect.
void TConnector::CopyTo(std::vector<TLayer16*>*, TLayer16*, TGraphObject16*&) {}

void TConnector::BeginDrag()
{
    // The state check keeps the connector from entering the picture's Dragged list twice when a
    // drag is started on it again.
    if (DrawState == dsDragged16) return;
    DrawState = dsDragged16;
    if (TVectPicture16* p = GetPicture()) p->Dragged.push_back(this);
}

void TConnector::Erase()
{
    // While drawing is suspended the state is left alone too, not only the screen.
    if (DrawingSuspended) return;
    TUpdateRegion16 region;
    AddBounds(region);
    DrawState = dsErased16;
    region.Invalidate(GetWindow(), true);
}

int32_t TConnector::AttachObject(TGraphObject16* obj)
{
    auto it = std::find(Attached.begin(), Attached.end(), obj);
    // The result is 0 for a new attachment, otherwise the 1-based place of the existing one: an
    // object already second in the list gives 2. Nothing is attached twice.
    if (it != Attached.end()) return static_cast<int32_t>(it - Attached.begin()) + 1;
    Attached.push_back(obj);
    return 0;
}

void TConnector::DetachObject(TGraphObject16* obj)
{
    auto it = std::find(Attached.begin(), Attached.end(), obj);
    if (it == Attached.end()) return;
    // The entry is removed before the object is told, so that during OwnerRemoved the list no
    // longer holds it. An object that was not attached is not called.
    Attached.erase(it);
    obj->OwnerRemoved(this);
}

namespace {

// Reach is measured on each axis by itself, so it is a square: an offset of (4, 4) is within
// reach, (5, 0) is not.
constexpr int64_t ConnectorReach = 4;

const TGraphObject16* ConnectorValveSet(const TGraphObject16* o)
{
    for (const TGraphObject16* a : o->Attached)
        if (a->ObjectKind == okValveSet) return a;
    return nullptr;
}

// Another object within reach of the connector.
bool ConnectorReaches(const TGraphObject16* connector, const TGraphObject16* o)
{
    // Differences are taken in 64 bits, since two 32-bit coordinates may lie further apart than 32
    // bits can hold.
    return o != connector && std::llabs(int64_t(o->X) - connector->X) <= ConnectorReach &&
           std::llabs(int64_t(o->Y) - connector->Y) <= ConnectorReach;
}

// An object within reach crowds the connector unless both hang on the connector's valve set.
bool ConnectorCrowdedByNear(const TGraphObject16* own, const TGraphObject16* o)
{
    // A connector without a valve set has a null own, and then any object within reach crowds it.
    return !(own && ConnectorValveSet(o) == own);
}

// True when `o` is near enough to the connector to crowd it.
bool ConnectorCrowdedBy(const TGraphObject16* connector, const TGraphObject16* own, const TGraphObject16* o)
{
    return ConnectorReaches(connector, o) && ConnectorCrowdedByNear(own, o);
}

}  // namespace

// Tests one connector against every object of its layer; without a layer it is apart.
// ConnectorsApart must give the same answers, so both build on ConnectorReaches and
// ConnectorCrowdedByNear, and a change of the rule belongs there.
bool IsConnectorApart(TConnector* connector)
{
    TLayer16* layer = connector->Layer;
    if (!layer) return true;
    const TGraphObject16* own = ConnectorValveSet(connector);
    for (int32_t i = 0; i < layer->Count(); ++i)
        if (ConnectorCrowdedBy(connector, own, layer->At(i))) return false;
    return true;
}

// Gives IsConnectorApart's answer for a whole layer without comparing every pair. Entry i belongs
// to layer.At(i); entries of objects that are not connectors stay true and mean nothing.
std::vector<bool> ConnectorsApart(TLayer16& layer)
{
    // Objects sorted by X, then Y, and taken column by column (a column holds one X; many objects
    // of a drawing share one, as pipes running along a riser). A connector's neighbours within
    // reach stand next to it in its own column, and in the columns within reach on either side,
    // where a search by Y finds them.
    struct TPlace {
        // X and Y with their sign bits flipped, X in the high half: one comparison orders by X,
        // then Y.
        uint64_t Key;
        int64_t Index;
        int32_t X() const { return static_cast<int32_t>(static_cast<uint32_t>(Key >> 32) ^ 0x80000000u); }
        int32_t Y() const { return static_cast<int32_t>(static_cast<uint32_t>(Key) ^ 0x80000000u); }
    };
    const int32_t n = layer.Count();
    // The objects stay apart from the places: the sort moves 16 bytes an object.
    std::vector<const TGraphObject16*> objects(n);
    std::vector<TPlace> places(n);
    for (int32_t i = 0; i < n; ++i) {
        const TGraphObject16* o = objects[i] = layer.At(i);
        // Flipping the sign bit makes unsigned order match signed order: -1 becomes 0x7FFFFFFF and
        // 0 becomes 0x80000000, so -1 sorts first.
        const uint64_t key = uint64_t(static_cast<uint32_t>(o->X) ^ 0x80000000u) << 32 |
                             (static_cast<uint32_t>(o->Y) ^ 0x80000000u);
        places[i] = {key, i};
    }
    std::sort(places.begin(), places.end(), [](const TPlace& a, const TPlace& b) { return a.Key < b.Key; });
    // Where each column starts, and the end of the last.
    std::vector<int32_t> columns;
    // For sorted X values 5, 5, 9 the starts are 0 and 2, and the closing entry 3 makes two
    // columns. That entry lets columns[column + 1] be read for the last column as well; an empty
    // layer yields no columns.
    for (int32_t k = 0; k < n; ++k)
        if (k == 0 || places[k].X() != places[k - 1].X()) columns.push_back(k);
    columns.push_back(n);
    const auto columnCount = static_cast<int32_t>(columns.size()) - 1;
    std::vector<bool> apart(n, true);
    for (int32_t column = 0; column < columnCount; ++column) {
        const int32_t first = columns[column], end = columns[column + 1];
        for (int32_t k = first; k < end; ++k) {
            const TGraphObject16* c = objects[places[k].Index];
            if (!CachedCast<const TConnector>(c)) continue;
            // The connector's valve set is looked for only once an object comes within reach.
            const TGraphObject16* own = nullptr;
            // A separate flag is needed because null is a valid outcome of the search and must not
            // start it again.
            bool ownFound = false;
            const auto crowdedBy = [&](const TPlace& p) {
                const TGraphObject16* o = objects[p.Index];
                if (!ConnectorReaches(c, o)) return false;
                if (!ownFound) own = ConnectorValveSet(c), ownFound = true;
                return ConnectorCrowdedByNear(own, o);
            };
            const auto crowdedIn = [&](int32_t other) {
                const auto end = places.begin() + columns[other + 1];
                // In 64 bits the lower limit cannot wrap for a connector near the smallest Y. With
                // Y = 100 the search starts at the first place with Y of 96 or more and stops at
                // the first beyond 104.
                const int64_t low = int64_t(c->Y) - ConnectorReach;
                for (auto it = std::lower_bound(places.begin() + columns[other], end, low,
                                                [](const TPlace& p, int64_t y) { return p.Y() < y; });
                     it != end && int64_t(it->Y()) - c->Y <= ConnectorReach; ++it)
                    if (crowdedBy(*it)) return true;
                return false;
            };
            bool crowded = false;
            // Places with the same X and Y may stand on either side of k in the sorted order, so
            // the walk goes both ways. Y is sorted within the column, so the first place out of
            // reach ends each walk.
            for (int32_t j = k - 1; !crowded && j >= first && int64_t(c->Y) - places[j].Y() <= ConnectorReach; --j)
                crowded = crowdedBy(places[j]);
            for (int32_t j = k + 1; !crowded && j < end && int64_t(places[j].Y()) - c->Y <= ConnectorReach; ++j)
                crowded = crowdedBy(places[j]);
            // One place stands for its column, as all of them share X. Columns are sorted too, so
            // for X = 50 the walk takes columns down to 46 and stops at the first one further
            // left.
            for (int32_t left = column - 1;
                 !crowded && left >= 0 && int64_t(c->X) - places[columns[left]].X() <= ConnectorReach; --left)
                crowded = crowdedIn(left);
            for (int32_t right = column + 1;
                 !crowded && right < columnCount && int64_t(places[columns[right]].X()) - c->X <= ConnectorReach;
                 ++right)
                crowded = crowdedIn(right);
            // The result goes to the object's index in the layer, not to its sorted position k.
            if (crowded) apart[places[k].Index] = false;
        }
    }
    return apart;
}

// ---------------------------------------------------------------- line

TLineObject::TLineObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
    : TGraphObject16(X1, Y1), DX(SubCoord16(X2, X1)), DY(SubCoord16(Y2, Y1))
{
    ObjectKind = okLine;
}

void TLineObject::Load(TObjectStream16& s)
{
    TGraphObject16::Load(s);
    s.ReadBuffer(&DX, 4);
    s.ReadBuffer(&DY, 4);
    // A line without length has no direction, so it is read as one unit wide.
    if (DX == 0 && DY == 0) DX = 1;
    // The sign is not kept: a far extent is read as the greatest positive one.
    if (std::llabs(int64_t(DX)) > 128000) DX = 128000;
    if (std::llabs(int64_t(DY)) > 128000) DY = 128000;
    ObjectKind = okLine;
    // The derived fields are not read from the stream here; they are rebuilt once the extents are
    // within their limits.
    Recompute();
}

void TLineObject::Store(TObjectStream16& s)
{
    TRecordWriter16<LineObjectRoom16> w(s);
    // Load reads the base fields and then DX and DY, so what is written here has to keep that
    // order and those sizes.
    PutLineObjectFields16(w, *this);
    w.Done();
}

void TLineObject::SetGeometry(int32_t AX, int32_t AY, int32_t ADX, int32_t ADY)
{
    X = AX;
    Y = AY;
    DX = ADX;
    DY = ADY;
    Recompute();
}

void TLineObject::SetStartPoint(int32_t AX, int32_t AY)
{
    // The end point stays fixed: a line from 10 to 50 whose start goes to 20 gets an extent of 30.
    // All sums are made before anything is stored, so an overflow leaves the line unchanged.
    const int32_t ex = AddCoord16(X, DX), ey = AddCoord16(Y, DY);
    const int32_t ndx = SubCoord16(ex, AX), ndy = SubCoord16(ey, AY);
    SetGeometry(AX, AY, ndx, ndy);
}

void TLineObject::SetEndPoint(int32_t AX, int32_t AY)
{
    // Here the start stays, and the extent becomes the distance from it to the new end.
    const int32_t ndx = SubCoord16(AX, X), ndy = SubCoord16(AY, Y);
    DX = ndx;
    DY = ndy;
    Recompute();
}

void TLineObject::Recompute()
{
    if (DX != 0) {
        // The equation is for Y counted upward, hence the minus signs. For X = 10, Y = 20, DX =
        // 40, DY = -20 the slope is 0.5 and the intercept -25; at x = 50 this gives 0, the line's
        // end. Norm is the length of the vector (1, Slope).
        Slope = RoundToReal48(-double(DY) / DX);
        Intercept = RoundToReal48(-Slope * X - Y);
        Norm = RoundToReal48(std::sqrt(Slope * Slope + 1));
    } else {
        // A vertical line has no slope, so all three hold the empty value; code using them must
        // test for it or for DX = 0.
        Slope = Intercept = Norm = EmptyReal;
    }
    UpdateLong();
    IndexNoteMoved16(*this);
}

std::string TLineObject::DescriptionFields(bool withLength) const
{
    std::string text = "  X=" + ShapesHundredths(ShapesPictureX(*this, X)) +
                       "  Y=" + ShapesHundredths(ShapesPictureY(*this, Y)) + "  dX=" + ShapesHundredths(DX) +
                       "  dY=" + ShapesHundredths(DY);
    // The products are made in doubles, so long extents do not overflow: 300 and 400 give a length
    // of 5.00.
    if (withLength) text += "  L=" + ShapesHundredths(std::sqrt(double(DX) * DX + double(DY) * DY));
    return text + ShapesLayerPart(*this);
}

void TLineObject::GetDescription(std::string& text) { text = LoadResStr16(52043) + DescriptionFields(true); }

void TLineObject::CopyLineFields(TLineObject& copy) const
{
    // Derived values are copied rather than recalculated. Intercept depends on X and Y too, so it
    // fits only a copy that stands at the same place.
    copy.Long = Long;
    copy.Slope = Slope;
    copy.Intercept = Intercept;
    copy.Norm = Norm;
    copy.DX = DX;
    copy.DY = DY;
}

void TLineObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TLineObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TGraphObject16::CopyTo(layers, refLayer, copy);
    if (auto* line = dynamic_cast<TLineObject*>(copy)) CopyLineFields(*line);
}

void TLineObject::AddBounds(TUpdateRegion16& region)
{
    TGraphObject16::AddBounds(region);
    // With a negative extent the second corner lies left of or above the first, so the region
    // receives the corners in either order.
    region.AddRect(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
}

void TLineObject::MirrorX(int32_t axis)
{
    // Mirroring the start and negating DX mirrors the end as well: axis 100 turns a line from 30
    // to 50 into one from 170 to 150. Both values are computed before either is stored.
    const int32_t nx = ShapesMirror(axis, X), ndx = SubCoord16(0, DX);
    X = nx;
    DX = ndx;
    Recompute();
}

void TLineObject::Draw(TCanvas& dc, TCanvas*, double)
{
    // Long is kept up to date by UpdateLong and chooses the separate routine for long lines.
    if (Long)
        DrawLongLine16(dc, X, Y, DX, DY);
    else
        DrawPolyline16(dc, {{X, Y}, {AddCoord16(X, DX), AddCoord16(Y, DY)}});
}

void TLineObject::ExportDXF(TDXFCanvas& canvas, TCanvas*) { canvas.LineRel(ShapesLayerName(*this), X, Y, DX, DY); }

void TLineObject::SelectEnds()
{
    // A line in a group is left to the group: it gets no handles, and neither the base nor the
    // owner hears of the selection.
    if (Group) return;
    TGraphObject16::Select();
    TVectPicture16* p = GetPicture();
    // Handle 1 is the start and handle 2 the end, matching the kinds that MoveEndHandle tells
    // apart.
    if (p) p->PlaceSelector(1, this, X, Y, 1);
    if (Owner) Owner->AttachedSelected(this);
    if (p) p->PlaceSelector(2, this, AddCoord16(X, DX), AddCoord16(Y, DY), 2);
}

void TLineObject::Select() { SelectEnds(); }

int32_t TLineObject::DistanceTo(int32_t AX, int32_t AY)
{
    return PointSegmentDistance16(AX, AY, X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
}

bool TLineObject::IntersectsRect(const TDrawRect16& r)
{
    return RectMeetsSelection(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY), r.Left, r.Top, r.Right, r.Bottom);
}

bool TLineObject::IsInsideRect(const TDrawRect16& r)
{
    // Both ends inside, border included, is enough, because a straight line between two points of
    // a rectangle cannot leave it.
    const int32_t w = SubCoord16(r.Right, r.Left), h = SubCoord16(r.Bottom, r.Top);
    return PointInRectClosed(X, Y, r.Left, r.Top, w, h) &&
           PointInRectClosed(AddCoord16(X, DX), AddCoord16(Y, DY), r.Left, r.Top, w, h);
}

void TLineObject::EndChange()
{
    // This repair must come before Recompute, which needs a usable extent.
    if (DX == 0 && DY == 0) DX = DY = 1;
    TGraphObject16::EndChange();
    Recompute();
}

void TLineObject::MoveEndHandle(int16_t kind, int32_t ADX, int32_t ADY)
{
    // Moving the start takes the shift off the extent so the end stays put: a shift of 10 on DX =
    // 40 leaves 30. Any other kind moves the end and leaves the start.
    if (kind == 1) {
        const int32_t nx = AddCoord16(X, ADX), ny = AddCoord16(Y, ADY);
        const int32_t ndx = SubCoord16(DX, ADX), ndy = SubCoord16(DY, ADY);
        X = nx;
        Y = ny;
        DX = ndx;
        DY = ndy;
    } else {
        const int32_t ndx = AddCoord16(DX, ADX), ndy = AddCoord16(DY, ADY);
        DX = ndx;
        DY = ndy;
    }
    Recompute();
    // The loop runs over a copy, because the calls made on attached objects may change the
    // Attached list itself.
    for (TGraphObject16* a : std::vector<TGraphObject16*>(Attached)) {
        int32_t ax = a->X, ay = a->Y;
        // Each attached object is asked where it belongs on the moved line. GetAnchorPoint is
        // virtual, so for a rectangle this is a place on its outline.
        GetAnchorPoint(ax, ay, a->ObjectKind);
        if (ax == a->X && ay == a->Y) continue;
        // Redrawn before and after the shift, so that both the old and the new place are
        // refreshed.
        a->RedrawWithAttached();
        a->DragBy(ax, ay, SubCoord16(ax, a->X), SubCoord16(ay, a->Y));
        a->ChangeDone();
        a->RedrawWithAttached();
    }
}

void TLineObject::MoveHandle(int16_t kind, int32_t, int32_t, int32_t ADX, int32_t ADY) { MoveEndHandle(kind, ADX, ADY); }

bool TLineObject::GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t)
{
    // AX and AY bring in the wanted point and carry out its projection on the line. The object
    // kind makes no difference here.
    ProjectPointToLine16(AX, AY, X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    return true;
}

TSelector16* TLineObject::GetActiveSelector() { return ShapesCurrentHandle(*this); }

// ---------------------------------------------------------------- rectangle

void TRectangleObject::Load(TObjectStream16& s)
{
    TLineObject::Load(s);
    // The line's Load has just set the kind to okLine, so it is set again here.
    ObjectKind = okRectangle;
}

void TRectangleObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TRectangleObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TLineObject::CopyTo(layers, refLayer, copy);
}

void TRectangleObject::GetDescription(std::string& text)
{
    // A locked rectangle in a group describes the group instead of itself.
    if (Group && IsLocked()) {
        Group->GetDescription(text);
        return;
    }
    text = LoadResStr16(52044) + DescriptionFields(false);
}

void TRectangleObject::Draw(TCanvas& dc, TCanvas*, double)
{
    if (Long)
        DrawRectOutline16(dc, X, Y, DX, DY);
    else
        DrawRectPolyline16(dc, X, Y, DX, DY);
}

void TRectangleObject::ExportDXF(TDXFCanvas& canvas, TCanvas*)
{
    canvas.RectangleRel(ShapesLayerName(*this), X, Y, DX, DY);
}

void TRectangleObject::Select()
{
    SelectEnds();
    TVectPicture16* p = GetPicture();
    if (!p) return;
    const int32_t x2 = AddCoord16(X, DX), y2 = AddCoord16(Y, DY);
    const int32_t mx = AddCoord16(X, static_cast<int32_t>(Round(DX / 2.0)));
    const int32_t my = AddCoord16(Y, static_cast<int32_t>(Round(DY / 2.0)));
    // Handles 3 and 4 are the two corners that are not line ends; 5 and 6 are the middles of the
    // sides at Y and Y + DY, 7 and 8 those at X and X + DX. MoveHandle depends on this numbering.
    p->PlaceSelector(3, this, X, y2, 3);
    p->PlaceSelector(4, this, x2, Y, 4);
    p->PlaceSelector(5, this, mx, Y, 5);
    p->PlaceSelector(6, this, mx, y2, 6);
    p->PlaceSelector(7, this, X, my, 7);
    p->PlaceSelector(8, this, x2, my, 8);
}

void TRectangleObject::ApplyMinimumSize()
{
    // Only a rectangle small in both directions is replaced, so one with DX = 0 and DY = 50 stays
    // as it is. Signs are dropped: (-1, 0) becomes (1, 1).
    if (std::llabs(int64_t(DX)) < 2 && std::llabs(int64_t(DY)) < 2) DX = DY = 1;
}

void TRectangleObject::EndChange()
{
    // Done before the base call, so that its Recompute works with the final extents.
    ApplyMinimumSize();
    TLineObject::EndChange();
}

void TRectangleObject::MoveHandle(int16_t kind, int32_t, int32_t, int32_t ADX, int32_t ADY)
{
    // Each case computes every new value before it stores one: an overflow leaves no half move.
    switch (kind) {
    case 1:
    // The two corners that are line ends go through the line's code, which also moves attached
    // objects along.
    case 2: MoveEndHandle(kind, ADX, ADY); break;
    case 3: {
        // This corner holds the side at X and the side at Y + DY. With X = 10, DX = 40, DY = 30 a
        // shift of (5, 7) gives 15, 35 and 37, and the opposite side stays at 50.
        const int32_t nx = AddCoord16(X, ADX), ndx = SubCoord16(DX, ADX), ndy = AddCoord16(DY, ADY);
        X = nx, DX = ndx, DY = ndy;
        break;
    }
    case 4: {
        const int32_t ny = AddCoord16(Y, ADY), ndy = SubCoord16(DY, ADY), ndx = AddCoord16(DX, ADX);
        Y = ny, DY = ndy, DX = ndx;
        break;
    }
    case 5: {
        // A side handle follows the shift across its side only; ADX is ignored here, as ADY is for
        // kinds 7 and 8.
        const int32_t ny = AddCoord16(Y, ADY), ndy = SubCoord16(DY, ADY);
        Y = ny, DY = ndy;
        break;
    }
    case 6: DY = AddCoord16(DY, ADY); break;
    case 7: {
        const int32_t nx = AddCoord16(X, ADX), ndx = SubCoord16(DX, ADX);
        X = nx, DX = ndx;
        break;
    }
    case 8: DX = AddCoord16(DX, ADX); break;
    // An unknown handle leaves the rectangle untouched and skips the updates below.
    default: return;
    }
    // For kinds 3 to 8 only Long, which Draw reads, is renewed during the drag. The slope fields
    // and the layer index wait for Recompute in EndChange.
    UpdateLong();
    ApplyMinimumSize();
}

int32_t TRectangleObject::DistanceTo(int32_t AX, int32_t AY)
{
    return RectInnerOutlineDistance16(AX, AY, X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
}

bool TRectangleObject::GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t)
{
    // Attached objects sit on the outline, not on the diagonal that the inherited version would
    // use.
    NearestPointOnRectOutline16(AX, AY, X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    return true;
}

bool TRectangleObject::IntersectsRect(const TDrawRect16& r) { return TLineObject::IntersectsRect(r); }

// ---------------------------------------------------------------- filled rectangle

void TFillRectangleObject::Load(TObjectStream16& s)
{
    TRectangleObject::Load(s);
    // A filled rectangle gets its minimum size already on loading, while a plain one gets it only
    // when changed.
    ApplyMinimumSize();
    ObjectKind = okFillRectangle;
}

void TFillRectangleObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TFillRectangleObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TRectangleObject::CopyTo(layers, refLayer, copy);
}

void TFillRectangleObject::GetDescription(std::string& text) { text = LoadResStr16(52045) + DescriptionFields(false); }

void TFillRectangleObject::Draw(TCanvas& dc, TCanvas*, double)
{
    // Border and filling come from the pen and brush current in dc, and Long plays no part.
    dc.Rectangle(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
}

void TFillRectangleObject::ExportDXF(TDXFCanvas& canvas, TCanvas*)
{
    canvas.FillRectangleRel(ShapesLayerName(*this), X, Y, DX, DY);
}

void RegisterBasgrobjShapes()
{
    RegisterStreamClass16(StreamClass16<TPointObject>());
    RegisterStreamClass16(StreamClass16<TLineObject>());
    RegisterStreamClass16(StreamClass16<TRectangleObject>());
    RegisterStreamClass16(StreamClass16<TFillRectangleObject>());
    // Connectors are registered for streaming like the other shapes, although CopyTo passes them
    // over.
    RegisterStreamClass16(StreamClass16<TConnector>());
}

} // namespace v16

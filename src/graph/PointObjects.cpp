/*
 * Implements the single-point object, drawn as a small cross, and the connector, a point that
 * links other objects without owning them. Each link is recorded twice: in the connector's own
 * list and in a shared map from object to connectors, and both must change together. Adding or
 * removing a link notifies the objects concerned through LinkChanged, while ForgetConnections uses
 * the map to clear an object that is being freed out of its connectors. The hint helpers build the
 * text shown for an object from its position and layer.
 */
#include "graph/PointObjects.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "foundation/DXFDWGCanvas.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/NumUtils.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "foundation/PlaneGeometry.h"
#include "graph/Selector.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"

namespace {

// Which connectors hold an object, so that an object freed without being taken off leaves them.
std::unordered_multimap<const TGraphObject*, TConnector*>& Junctions()
{
    static std::unordered_multimap<const TGraphObject*, TConnector*> map;
    return map;
}

void ForgetJunction(const TGraphObject* Object, const TConnector* Connector)
{
    // An object can be held by several connectors, so only the pair with this connector is erased.
    // The loop must end there, since the erased iterator is no longer valid.
    auto range = Junctions().equal_range(Object);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == Connector) {
            Junctions().erase(it);
            return;
        }
}

int32_t RoundCoordinate(double v) { return RoundRealToInt(v); }

}  // namespace

std::string HintPositionText(const TGraphObject& Object) { return HintPointText(Object, "", Object.X, Object.Y); }

std::string HintPointText(const TGraphObject& Object, const std::string& Suffix, int32_t AX, int32_t AY)
{
    const TLayer* layer = Object.GetLayer();
    const TVectPicture* picture = layer ? layer->GetPicture() : nullptr;
    // Without an origin the raw coordinates are shown. Y is turned to grow upwards: with ZeroY 500
    // and AY 200 the text shows 300 / 100 = 3.
    const bool hasX = picture && picture->ZeroX != EmptyInt, hasY = picture && picture->ZeroY != EmptyInt;
    const double x = hasX ? static_cast<double>(AX) - picture->ZeroX : AX;
    const double y = hasY ? static_cast<double>(picture->ZeroY) - AY : -static_cast<double>(AY);
    return "  X" + Suffix + "=" + RealToText(0, 2, x / 100) + "  Y" + Suffix + "=" + RealToText(0, 2, y / 100);
}

std::string HintLayerText(const TGraphObject& Object)
{
    const TLayer* layer = Object.GetLayer();
    return "  " + LoadStr(67770) + ": !B" + (layer ? layer->GetNameAndState() : std::string()) + "!b";
}

std::string PointHintText(const TGraphObject& Object)
{
    return GetKindCaption(Object.ObjClass) + HintPositionText(Object) + HintLayerText(Object);
}

// --- TPointObject ---

TPointObject::TPointObject(int32_t AX, int32_t AY) : TGraphObject(AX, AY) { ObjClass = 1; }

TPointObject::TPointObject(TObjectStream& S) : TGraphObject(S) { ObjClass = 1; }

TPointObject::TPointObject(TObjectStream& S, TLoad16 t) : TGraphObject(S, t) { ObjClass = 1; }

std::string TPointObject::HintText() { return PointHintText(*this); }

void TPointObject::Draw(TCanvas& DC, double)
{
    DrawLine(DC, CheckedIntSub(X, 1), Y, CheckedIntAdd(X, 1), Y);
    DrawLine(DC, X, CheckedIntSub(Y, 1), X, CheckedIntAdd(Y, 1));
}

void TPointObject::DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double, double S, double C, double)
{
    // Rotates by the sine S and cosine C, then shifts by the offset: with C = 0 and S = 1 the
    // point (10, 0) lands at (OX, OY + 10). The arm ends are rotated too, so the cross turns with
    // the drawing.
    const auto place = [&](int32_t px, int32_t py) {
        return TPoint{CheckedIntAdd(OX, RoundCoordinate(px * C - py * S)),
                      CheckedIntAdd(OY, RoundCoordinate(py * C + px * S))};
    };
    const TPoint a = place(CheckedIntSub(X, 1), Y), b = place(CheckedIntAdd(X, 1), Y);
    const TPoint c = place(X, CheckedIntSub(Y, 1)), d = place(X, CheckedIntAdd(Y, 1));
    DrawLine(DC, a.X, a.Y, b.X, b.Y);
    DrawLine(DC, c.X, c.Y, d.X, d.Y);
}

void TPointObject::ExportToCanvas(TDXFDWGCanvas& Canvas) { Canvas.PointEntity(X, Y); }

TSelector* TPointObject::GetCreationGrip() const
{
    // Slot 1 is the one CreateSelectors fills; the count is checked before it is read.
    const TVectPicture* p = GetPicture();
    return p && p->SelectorCount() >= 1 ? p->GetSelector(1) : nullptr;
}

void TPointObject::CreateSelectors()
{
    // Derived classes carry another ObjClass, so they get no grip from here.
    if (ObjClass != 1) return;
    if (TVectPicture* p = GetPicture()) p->SetSelector(1, new TSelector(this, X, Y, 1, 0, EmptyReal));
}

// The grip's number is ignored and the new position is taken as absolute, not as an offset.
void TPointObject::MoveSelector(int32_t, int32_t NX, int32_t NY, double, int32_t, int32_t)
{
    X = NX;
    Y = NY;
}

std::unique_ptr<TGraphObject> TPointObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TPointObject>(AX, AY);
}

void TPointObject::MirrorX(int32_t A)
{
    TGraphObject::MirrorX(A);
    // Reflects about the vertical line at A: with A = 100, X = 130 becomes 200 - 130 = 70.
    X = CheckedIntSub(CheckedIntMul(2, A), X);
}

void TPointObject::MirrorY(int32_t A)
{
    TGraphObject::MirrorY(A);
    Y = CheckedIntSub(CheckedIntMul(2, A), Y);
}

int32_t TPointObject::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    // Differences are taken in double because two distant int32_t coordinates could overflow; the
    // result is capped at INT32_MAX before rounding.
    const double dx = static_cast<double>(PX) - X, dy = static_cast<double>(PY) - Y;
    const double d = std::sqrt(dx * dx + dy * dy);
    const int32_t own = d >= 2147483647.0 ? INT32_MAX : RoundCoordinate(d);
    return MinIntNotEmpty(TGraphObject::DistanceTo(PX, PY, Option, WithLabels), own);
}

bool TPointObject::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels)
{
    // Edges count as inside. The corners must come ordered, X1 <= X2 and Y1 <= Y2, or the point
    // test matches nothing.
    return TGraphObject::IntersectsRect(X1, Y1, X2, Y2, WithLabels) || (X1 <= X && X <= X2 && Y1 <= Y && Y <= Y2);
}

void TPointObject::AddBounds(TUpdateRegion& Region)
{
    TGraphObject::AddBounds(Region);
    Region.AddRect(X, Y, X, Y, 0);
}

// --- TConnector ---

TConnector::TConnector(int32_t AX, int32_t AY) : TPointObject(AX, AY) { ObjClass = 41; }

TConnector::TConnector(TObjectStream& S) : TPointObject(S) { ObjClass = 41; }

TConnector::TConnector(TObjectStream& S, TLoad16 t) : TPointObject(S, t) { ObjClass = 41; }

TConnector::~TConnector()
{
    // The connected objects are not owned: they are let go before the base takes the list apart.
    try {
        // Releasing calls into the connected objects, and an exception leaving a destructor would
        // end the program.
        ReleaseAll();
    } catch (...) {
    }
}

// Ends because RemoveSubObject erases the entry it is given; taking the last one avoids shifting
// the rest.
void TConnector::ReleaseAll()
{
    while (!FSubObjects.empty()) RemoveSubObject(FSubObjects.back());
}

void TConnector::Draw(TCanvas& DC, double Scale)
{
    const int32_t limit = GlobalDrawConfig ? GlobalDrawConfig->MinConnScale : 2;
    // Markers appear only while the absolute scale is below the limit. The negated test also
    // rejects a NaN scale.
    if (!(std::fabs(Scale) < limit)) return;
    const int32_t s = GlobalDrawConfig ? GlobalDrawConfig->GetConSize() : 2;
    const int32_t l = CheckedIntSub(X, s), t = CheckedIntSub(Y, s), r = CheckedIntAdd(X, s), b = CheckedIntAdd(Y, s);
    // With s = 2 the box is 5 wide and its corner ellipses 4, so type 1 looks nearly round.
    if (GetTypWord() == 1)
        DC.RoundRect(l, t, CheckedIntAdd(r, 1), CheckedIntAdd(b, 1), 2 * s, 2 * s);
    else
        DC.Rectangle(l, t, r, b);
}

void TConnector::MoveAll(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY) { MoveBy(NewX, NewY, DX, DY); }

void TConnector::Detach()
{
    // Links are dropped before the base detaches, so the objects are notified while the connector
    // is still in its place.
    ReleaseAll();
    TPointObject::Detach();
}

TGraphObject* TConnector::CopyTo(std::vector<TLayer*>*, TVectPicture*, TGraphObject*& Target)
{
    // A connector is not copied by itself; the caller gets null both as result and as target.
    Target = nullptr;
    return nullptr;
}

void TConnector::EraseInRegion(TUpdateRegion* Region)
{
    TVectPicture* picture = GetPicture();
    // Under an update lock with no region to collect into, only the mark is set. Otherwise the
    // bounds are gathered, and windows are invalidated here only if the caller passed no region;
    // with one, that is left to the caller.
    if (picture && picture->IsUpdateLocked() && !Region) {
        MarkErased();
        return;
    }
    TUpdateRegion own(true);
    AddBounds(Region ? *Region : own);
    MarkErased();
    if (Region || !picture) return;
    own.InvalidateWindows(picture);
}

int32_t TConnector::GetConnectionKind() const
{
    // The first linked object in the order of connection whose code is 66 to 69 or 86 to 90
    // decides; 0 means there is none.
    for (const TGraphObject* o : FSubObjects) {
        const int32_t k = KindFilterCode(o->ObjClass);
        if ((k >= 66 && k <= 69) || (k >= 86 && k <= 90)) return k;
    }
    return 0;
}

bool ConnectorServesKind(const TConnector& Connector, int32_t WantedKind)
{
    // 255 asks for any kind. A connector whose first such object has code 67 serves 67 and 255 but
    // not 68, and an empty one, with kind 0, serves none of these codes but 255.
    if (WantedKind == 255) return true;
    const int32_t kind = Connector.GetConnectionKind();
    return kind == 255 || kind == WantedKind;
}

bool TConnector::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool)
{
    // Worked in 64 bits so that adding the half size cannot overflow at the coordinate limits.
    // Touching counts: X = 10 with s = 2 meets a rectangle starting at 12.
    const int64_t s = GlobalDrawConfig ? GlobalDrawConfig->GetConSize() : 2;
    return int64_t{X} - s <= X2 && int64_t{Y} - s <= Y2 && int64_t{X} + s >= X1 && int64_t{Y} + s >= Y1;
}

void TConnector::AddBounds(TUpdateRegion& Region)
{
    // One more than the drawn half size, since the rounded marker reaches a pixel further right
    // and down. The linked objects are not part of the bounds.
    const int32_t s = CheckedIntAdd(GlobalDrawConfig ? GlobalDrawConfig->GetConSize() : 2, 1);
    Region.AddRect(CheckedIntSub(X, s), CheckedIntSub(Y, s), CheckedIntAdd(X, s), CheckedIntAdd(Y, s), 0);
}

void TConnector::AddSubObject(TGraphObject* Child)
{
    // Null, the connector itself and objects already linked are ignored, which keeps one map entry
    // per link.
    if (!Child || Child == this) return;
    if (std::find(FSubObjects.begin(), FSubObjects.end(), Child) != FSubObjects.end()) return;
    FSubObjects.push_back(Child);
    Junctions().emplace(Child, this);
    // The new object is already in the list, so it is notified along with the others.
    NotifyConnected(3);
}

// Makes no call on the object, which is being destroyed; only the remaining ones are notified. The
// map entry is left to ForgetConnections, which erases it beforehand.
void TConnector::ObjectFreed(TGraphObject* Object)
{
    auto it = std::find(FSubObjects.begin(), FSubObjects.end(), Object);
    if (it == FSubObjects.end()) return;
    FSubObjects.erase(it);
    NotifyConnected(3);
}

void ForgetConnections(TGraphObject* Object)
{
    auto range = Junctions().equal_range(Object);
    // The connectors are copied out and the map entries erased first, because the notifications
    // may change the map and invalidate the range.
    std::vector<TConnector*> holders;
    for (auto it = range.first; it != range.second; ++it) holders.push_back(it->second);
    Junctions().erase(Object);
    for (TConnector* c : holders) c->ObjectFreed(Object);
}

void TConnector::RemoveSubObject(TGraphObject* Child)
{
    auto it = std::find(FSubObjects.begin(), FSubObjects.end(), Child);
    if (it == FSubObjects.end()) return;
    // Both records go before any callback, so a nested removal of the same object finds nothing
    // and returns.
    FSubObjects.erase(it);
    ForgetJunction(Child, this);
    Child->OwnerReleased(this);
    // The child has left the list, so NotifyConnected no longer reaches it and it is told
    // separately.
    Child->LinkChanged(this, 3);
    NotifyConnected(3);
}

void TConnector::NotifyConnected(int32_t Code)
{
    // Walks a copy, since a notified object may link or release itself and change the list
    // meanwhile.
    for (TGraphObject* o : std::vector<TGraphObject*>(FSubObjects)) o->LinkChanged(this, Code);
}

TGraphObject* TConnector::FindConnectedOfKind(int32_t Kind, const TGraphObject* Except) const
{
    // Returns the first match in the order of connection; a null Except excludes nothing.
    for (TGraphObject* o : FSubObjects)
        if (o != Except && KindFilterCode(o->ObjClass) == Kind) return o;
    return nullptr;
}

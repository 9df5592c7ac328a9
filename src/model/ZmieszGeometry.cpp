// The mixing system's geometry: its seventeen symbol points, the connectors and the four
// sections that meet there, and the turning handle.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "drawing16/Basgrobj.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/GraphObject16.h"
#include "drawing16/VectPicture16.h"
#include "model/Dzialka.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"

namespace {

// A coordinate with a fraction is rounded as a whole, halves to the even neighbour; a damaged
// file's far-out symbol stops at the edge of the drawable range instead of leaving the integers.
int32_t ZmGeoRound(double v) { return RoundToDrawRange(v); }

constexpr double ZmGeoPi = std::numbers::pi;

} // namespace

bool ZmieszHasVessel(uint8_t variant) { return variant == 5 || (variant >= 12 && variant <= 15); }

void TZmieszObject0::GetSymbolPoint(int32_t index, TZmieszPoint& point) const
{
    if (index < 1 || index > 17) return;
    const double x = X, y = Y, dx = DX, dy = DY;
    const double m = Rotated ? dx : dy;
    const double s = m > 0 ? SupplyOffset : -static_cast<double>(SupplyOffset);
    const double r = m > 0 ? ReturnOffset : -static_cast<double>(ReturnOffset);
    const double l = m - s - r;
    const uint8_t v = ObjectSubtype;
    double px = 0, py = 0;
    if (!Rotated) {
        const double supply = y + s, ret = y + dy - r, mid = y + s + 0.5 * l;
        switch (index) {
        case 1: px = x, py = supply; break;
        case 2:
            px = v == 15 ? (dx <= 0 ? x - 10 : x + 10) : x + dx;
            py = v == 15 ? y : supply;
            break;
        case 3: px = x, py = ret; break;
        case 4:
            px = v == 15 ? (dx <= 0 ? x + dx + 5 : x + dx - 5) : x + dx;
            py = v == 15 ? y : ret;
            break;
        case 5: px = x + 0.2 * dx, py = supply; break;
        case 6: px = x + 0.5 * dx, py = supply; break;
        case 7:
            px = (v == 12 || v == 13) ? (dx <= 0 ? x + dx + 15 : x + dx - 15) : x + 0.8 * dx;
            py = supply;
            break;
        case 8: px = x + 0.5 * dx, py = y + s + 0.35 * l; break;
        case 9: px = x + 0.5 * dx, py = y + s + 0.75 * l; break;
        case 10: px = x + 0.5 * dx, py = ret; break;
        case 11: px = x + 0.5 * dx, py = mid; break;
        case 12: px = x + dx, py = mid; break;
        case 13: px = x + 0.8 * dx, py = ret; break;
        case 14: px = x + 0.95 * dx, py = supply; break;
        case 15: px = x + 0.95 * dx, py = ret; break;
        case 16: px = x + 0.95 * dx, py = mid; break;
        case 17: px = x + 0.2 * dx, py = ret; break;
        }
    } else {
        const double supply = x + s, ret = x + dx - r, mid = x + s + 0.5 * l;
        switch (index) {
        case 1: px = supply, py = y + dy; break;
        case 2: px = supply, py = y; break;
        case 3: px = ret, py = y + dy; break;
        case 4: px = ret, py = y; break;
        case 5: px = supply, py = y + 0.8 * dy; break;
        case 6: px = supply, py = y + 0.5 * dy; break;
        case 7: px = supply, py = y + 0.2 * dy; break;
        case 8: px = x + s + 0.35 * l, py = y + 0.5 * dy; break;
        case 9: px = x + s + 0.75 * l, py = y + 0.5 * dy; break;
        case 10: px = ret, py = y + 0.5 * dy; break;
        case 11: px = mid, py = y + 0.5 * dy; break;
        case 12: px = mid, py = y; break;
        case 13: px = ret, py = y + 0.2 * dy; break;
        case 14: px = supply, py = y + 0.05 * dy; break;
        case 15: px = ret, py = y + 0.05 * dy; break;
        case 16: px = mid, py = y + 0.05 * dy; break;
        case 17: px = ret, py = y + 0.8 * dy; break;
        }
    }
    point.X = ZmGeoRound(px);
    point.Y = ZmGeoRound(py);
}

TZmieszPoint TZmieszObject0::SymbolPoint(int32_t index) const
{
    TZmieszPoint p;
    GetSymbolPoint(index, p);
    return p;
}

double TZmieszObject0::GetSymbolPointAngle(int32_t index) const
{
    const double pi = ZmGeoPi;
    if (!Rotated) {
        switch (index) {
        case 5: case 6: return DY < 0 ? pi : 0;
        case 7: return DX < 0 ? pi : 0;
        case 8: return DX < 0 ? pi / 2 : 3 * pi / 2;
        case 9: case 11: return DY < 0 ? 3 * pi / 2 : pi / 2;
        case 10: return DY > 0 ? pi : 0;
        case 13: case 17: return DX > 0 ? pi : 0;
        default: return 0;
        }
    }
    switch (index) {
    case 5: case 6: return DX < 0 ? 3 * pi / 2 : pi / 2;
    case 7: return DY < 0 ? 3 * pi / 2 : pi / 2;
    case 8: return DY < 0 ? pi : 0;
    case 9: case 11: return DX < 0 ? 0 : pi;
    case 10: return DX > 0 ? 3 * pi / 2 : pi / 2;
    case 13: case 17: return DY > 0 ? 3 * pi / 2 : pi / 2;
    default: return pi / 2;
    }
}

void TZmieszObject0::UpdateVesselLength()
{
    const int32_t w = std::abs(DX);
    switch (ObjectSubtype) {
    case 12: case 13: VesselLength = w - 35; break;
    case 5: case 14: VesselLength = w - 10; break;
    case 15: VesselLength = w - 20; break;
    default: VesselLength = 0; break;
    }
}

int32_t TZmieszObject0::HalfVesselLength() const { return ZmGeoRound(VesselLength / 2.0); }

uint8_t TZmieszObject0::AnchorConnector(int32_t& AX, int32_t& AY, int16_t kind) const
{
    if (kind == 10) return 0;
    int32_t first = 0;
    if (kind == okSupplyPipe)
        first = 1;
    else if (kind == okReturnPipe)
        first = 3;
    else
        return 255;
    uint8_t found = 255;
    double best = 32000;
    TZmieszPoint at;
    for (int32_t n = first; n < first + 2; ++n) {
        if (Connectors[n - 1]) continue;
        const TZmieszPoint p = SymbolPoint(n);
        const double d = std::hypot(static_cast<double>(p.X) - AX, static_cast<double>(p.Y) - AY);
        if (d < best) {
            best = d;
            found = static_cast<uint8_t>(n);
            at = p;
        }
    }
    if (found != 255) AX = at.X, AY = at.Y;
    return found;
}

bool TZmieszObject0::GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind)
{
    const uint8_t n = AnchorConnector(AX, AY, kind);
    return n >= 1 && n <= 4;
}

TDzialka* TZmieszObject0::ConnectionSection(int32_t n) const
{
    if (n < 1 || n > 4) return nullptr;
    if (AssignedSections[n - 1]) return AssignedSections[n - 1];
    const v16::TConnector* c = Connectors[n - 1];
    if (!c) return nullptr;
    for (int32_t i = 0; i < 2 && i < c->AttachedCount(); ++i)
        if (auto* pipe = dynamic_cast<TPrzewod*>(c->GetAttached(i))) return pipe;
    return nullptr;
}

TDzialka* TZmieszObject0::SectionOrOther(int32_t n, int32_t other, bool keepOwn) const
{
    TDzialka* s = ConnectionSection(n);
    const auto* self = dynamic_cast<const TZmieszObject*>(this);
    if (keepOwn) {
        // Secondary sides: the section that begins here, else the other connector's.
        if (s && s->MixingSystem != self) return ConnectionSection(other);
        return s;
    }
    // Primary sides: the section that does not begin here.
    if (s && self && s->MixingSystem == self) return ConnectionSection(other);
    return s;
}

TDzialka* TZmieszObject0::FirstSection() const { return SectionOrOther(1, 2, false); }
TDzialka* TZmieszObject0::FourthSection() const { return SectionOrOther(2, 1, true); }
TDzialka* TZmieszObject0::ThirdSection() const { return SectionOrOther(3, 4, false); }
TDzialka* TZmieszObject0::SecondSection() const { return SectionOrOther(4, 3, true); }

void TZmieszObject0::ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner)
{
    for (v16::TConnector*& c : Connectors) {
        if (!oldOwner || c != oldOwner) continue;
        c->DetachObject(this);
        auto* next = dynamic_cast<v16::TConnector*>(newOwner);
        if (next) next->AttachObject(this);
        c = next;
        return;
    }
    TRectangleObject::ChangeOwner(oldOwner, newOwner);
}

void TZmieszObject::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t ADX, int32_t ADY)
{
    if (kind != 5) {
        TRectangleObject::MoveHandle(kind, AX, AY, ADX, ADY);
        if (ZmieszHasVessel(ObjectSubtype)) {
            if (std::abs(DX) < 20) DX = DX < 0 ? -20 : 20;
            if (DY < 15) DY = 15;
        }
        UpdateVesselLength();
        return;
    }
    const TZmieszPoint c = SymbolPoint(11);
    const int64_t ax = std::llabs(static_cast<int64_t>(c.X) - AX), ay = std::llabs(static_cast<int64_t>(c.Y) - AY);
    const uint8_t rotated = ZmieszHasVessel(ObjectSubtype) ? 0 : (ax < ay ? 1 : 0);
    if (rotated != Rotated) {
        // The centre stays; the extents swap about it.
        const double cx = X + DX / 2.0, cy = Y + DY / 2.0;
        std::swap(DX, DY);
        X = ZmGeoRound(cx - DX / 2.0);
        Y = ZmGeoRound(cy - DY / 2.0);
        Rotated = rotated;
    }
    if (Rotated) {
        if ((DY > 0 && AY > c.Y) || (DY < 0 && AY < c.Y)) {
            Y = AddCoord16(Y, DY);
            DY = -DY;
        }
    } else if ((DX > 0 && AX < c.X) || (DX < 0 && AX > c.X)) {
        X = AddCoord16(X, DX);
        DX = -DX;
    }
}

int32_t TZmieszObject::DistanceTo(int32_t AX, int32_t AY)
{
    const int32_t d = TRectangleObject::DistanceTo(AX, AY);
    if (d >= std::abs(DX) && d >= std::abs(DY)) return d;
    int32_t best = d;
    bool any = false;
    for (auto [a, b] : {std::pair{1, 2}, std::pair{10, 6}, std::pair{3, 4}}) {
        const TZmieszPoint p = SymbolPoint(a), q = SymbolPoint(b);
        const int32_t e = PointSegmentDistance16(AX, AY, p.X, p.Y, q.X, q.Y);
        best = any ? std::min(best, e) : e;
        any = true;
    }
    return best;
}

void TZmieszObject0::Select()
{
    TGraphObject16::Select();
    TVectPicture16* picture = GetPicture();
    if (!picture) return;
    // Handles 1 to 4 act as the rectangle's corners.
    const auto place = [&](int16_t handle, int32_t point) {
        const TZmieszPoint p = SymbolPoint(point);
        picture->PlaceSelector(handle, this, p.X, p.Y, handle);
    };
    if (ObjectSubtype == 15) {
        place(1, 1), place(4, 4), place(3, 3);
    } else if (Rotated) {
        place(1, 2), place(2, 3), place(3, 1), place(4, 4);
    } else {
        place(1, 1), place(2, 4), place(3, 3), place(4, 2);
    }
}

void TZmieszObject::Select()
{
    TZmieszObject0::Select();
    // Handle 5 turns the symbol.
    if (TVectPicture16* picture = GetPicture()) {
        const TZmieszPoint p = SymbolPoint(12);
        picture->PlaceSelector(5, this, p.X, p.Y, 5)->SetStyle(1);
    }
}

void TZmieszObject::OnSelect()
{
    TVectPicture16* picture = GetPicture();
    if (!picture) return;
    if (TDrawWnd16* window = picture->FirstWindow())
        for (TGraphObject16* f : {Valve, SecondValve, Accessory})
            if (f) window->AddToSelection(f, false);
    TZmieszObject0::OnSelect();
    picture->DoObjectSelChange(this, true);
}

void TZmieszObject::DoUnselect()
{
    TVectPicture16* picture = GetPicture();
    if (!picture) return;
    if (TDrawWnd16* window = picture->FirstWindow()) {
        for (TGraphObject16* f : {Valve, SecondValve, Accessory}) {
            if (!f) continue;
            window->DeselectObject(f);
            if (!f->Group) continue;
            // The window lets go of the group; the member itself still shows as selected.
            for (TSelector16*& h : picture->Handles)
                if (h && h->Target == f) {
                    delete h;
                    h = nullptr;
                }
            f->SetDrawState(dsNormal16);
        }
    }
    picture->DoObjectSelChange(this, false);
}

void TZmieszObject::AttachedSelected(TGraphObject16* obj) { ReportLabelSelChange(*this, obj, true); }

void TZmieszObject::AttachedUnselected(TGraphObject16* obj) { ReportLabelSelChange(*this, obj, false); }

bool TZmieszObject::GetLabelPoint(int32_t& AX, int32_t& AY, int16_t)
{
    const TZmieszPoint p = SymbolPoint(10);
    AX = p.X;
    AY = p.Y;
    return true;
}

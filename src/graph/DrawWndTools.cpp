// The drawing window's tools: the pick tolerance and the searches, snapping to the grid, the
// orthogonal constraint, dragging the selection or a grip, the window cursor, and the objects
// the engine's own creation tools make.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/EmptyValues.h"
#include "graph/DrawToolState.h"
#include "graph/DrawWnd.h"
#include "graph/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/PointObjects.h"
#include "graph/PolyLineObjects.h"
#include "graph/Selector.h"
#include "graph/ToolCursors.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlMath.h"

namespace {
int32_t MaxSelectDistNow() { return GlobalDrawConfig ? GlobalDrawConfig->MaxSelectDist : 5; }
int32_t SelectorSizeNow() { return GlobalDrawConfig ? GlobalDrawConfig->SelectorSize : 5; }
}  // namespace

double GripZoomFactor(double ZoomPercent)
{
    const double base = GlobalDrawConfig ? GlobalDrawConfig->SelectorScale : 1.0;
    if (ZoomPercent < 200) return base;
    const double z = ZoomPercent / 10;
    return z * z * 2 / 10000 + base;
}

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
    const int32_t tol = std::max(size, RoundInt(std::sqrt(2.0 * size * size) * Scale * f));
    TSelector* best = nullptr;
    int32_t bestDist = tol;
    for (int32_t i = 1; i <= FPicture->SelectorCount(); ++i) {
        TSelector* g = FPicture->GetSelector(i);
        if (!g) continue;
        const int32_t d = g->DistanceTo(X, Y, false, false);
        if (d < bestDist) {
            bestDist = d;
            best = g;
        }
    }
    return best;
}

void TDrawWnd::SnapPoint(int32_t& X, int32_t& Y) const
{
    if (!FPicture || AltInEvent || IsKeyHeld(VK_MENU)) return;
    const int32_t step = GetSnapStep();
    if (step < 2 || !GetSnapOn()) return;
    // Round halves to the even multiple.
    auto snap = [step](int32_t v, int32_t origin) {
        const double q = std::nearbyint(double(int64_t(v) - origin) / step);
        const double r = q * step + origin;
        if (r > std::numeric_limits<int32_t>::max() || r < std::numeric_limits<int32_t>::min())
            throw EIntOverflow("Integer overflow");
        return static_cast<int32_t>(r);
    };
    X = snap(X, FPicture->ZeroX);
    Y = snap(Y, FPicture->ZeroY);
}

void TDrawWnd::ApplyOrtho(int32_t& X, int32_t& Y) const
{
    if (DownPoint.X == EmptyInt || DownPoint.Y == EmptyInt) return;
    const int64_t dx = std::llabs(int64_t(X) - DownPoint.X), dy = std::llabs(int64_t(Y) - DownPoint.Y);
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
        const TPoint last = c->GetPoint(c->GetPointCount() - 1);
        DownPoint = TPoint{CheckedIntAdd(last.X, c->X), CheckedIntAdd(last.Y, c->Y)};
    } else DownPoint = TPoint{X, Y};
}

void TDrawWnd::UpdateToolCursor()
{
    const uint8_t mode = static_cast<uint8_t>(DrawToolMode());
    const bool ctrl = IsKeyHeld(VK_CONTROL);
    const bool crop = GlobalDrawConfig && GlobalDrawConfig->CropSelMode;
    if (FPicture && FPicture->GetHotSelector()) {
        if (!ctrl && mode != 42) {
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
    if (mode != 42 || !FPicture || !layer || FPicture->GetDisplayMode() == 1 || layer->GetFrozen() || GetReadOnly()) {
        if (crop) SetCursor(crDrawCrop);
        else if (mode == 42) SetCursor(crDrawSelect);
        return;
    }
    SetCursor(ctrl && !crop && FPicture->CanCopy() ? crDrawMovePlus : crDrawMove);
}

void TDrawWnd::DragSelection(TPoint F, TPoint P)
{
    if (!FPicture) return;
    if (!FPicture->CanMoveSelection()) P.Y = F.Y;
    if (!FPicture->CanResizeSelection()) P.X = F.X;
    MoveSelectionBy(P.X, P.Y, CheckedIntSub(P.X, F.X), CheckedIntSub(P.Y, F.Y));
}

void TDrawWnd::MoveSelectionBy(int32_t X, int32_t Y, int32_t DX, int32_t DY)
{
    if (!FPicture) return;
    if (DraggedGrip) {
        FPicture->ClampMoveOffset(DX, DY);
        TUpdateRegion region(false);
        if (TGraphObject* owner = DraggedGrip->GetGripOwner()) owner->AddBounds(region);
        DraggedGrip->MoveAll(X, Y, DX, DY);
        if (TGraphObject* owner = DraggedGrip->GetGripOwner()) owner->AddBounds(region);
        FPicture->RepaintWindows();
        return;
    }
    if (!FPicture->CanMoveOrResizeSelection()) return;
    FPicture->ClampMoveOffset(DX, DY);
    if (!FPicture->CanMoveSelection()) DY = 0;
    if (!FPicture->CanResizeSelection()) DX = 0;
    if (DX == 0 && DY == 0) return;
    for (TGraphObject* o : FPicture->ChangeList()) {
        for (int32_t i = 0; i < o->GetSubObjectCount(); ++i)
            if (TGraphObject* sub = o->GetSubObject(i)) sub->MoveBy(X, Y, DX, DY);
        if (!o->IsHeldPart()) o->MoveBy(X, Y, DX, DY);
    }
    DragMoved.X = CheckedIntAdd(DragMoved.X, DX);
    DragMoved.Y = CheckedIntAdd(DragMoved.Y, DY);
    if (!DrawAutoScrolling) FPicture->RepaintWindows();
}

void CreateNewGraphObject(TVectPicture* Picture, int32_t Tool, int32_t X, int32_t Y, TLayer*& Layer,
                          TGraphObject*& Object, bool& ExtendedDraw, int32_t)
{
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
    // A template of the tool's class (the pending command object) is copied.
    TGraphObject* pending = GetCommandObject();
    auto make = [&](auto* proto, auto makeNew) -> TGraphObject* {
        using T = std::remove_pointer_t<decltype(proto)>;
        if (auto* t = dynamic_cast<T*>(pending); t && typeid(*t) == typeid(T)) {
            TGraphObject* copy = nullptr;
            t->CopyTo(nullptr, nullptr, copy);
            if (copy) {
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
    case 5:
    case 6:
        made = make((TRectangleObject*)nullptr, [&] { return new TRectangleObject(X, Y, X, Y); });
        if (Tool == 6) made->SetFilled(true);
        if (GlobalDrawConfig) GlobalDrawConfig->Orto = false;
        ExtendedDraw = true;
        break;
    case 7:
        made = make((TPolyLineObject*)nullptr, [&] { return new TPolyLineObject(X, Y); });
        ExtendedDraw = true;
        break;
    default: break;
    }
    if (made && Layer && Layer->GetFrozen()) {
        delete made;
        made = nullptr;
    }
    Object = made;
}

// The picture's editing state: selection, handles, dragging and the limits of a drag.
#include <algorithm>

#include "drawing16/DrawWnd.h"
#include "drawing16/GraphClipBoard16.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/RtlMath.h"

namespace {

// More objects than this change together: their area is invalidated once.
constexpr size_t SelMassLimit16 = 99;

// Puts a flag back on every way out.
struct TSelFlagGuard16 {
    bool& Flag;
    bool Value;
    ~TSelFlagGuard16() { Flag = Value; }
};

void SelResetClip16() { DrawClipRect16 = {-DrawLimit, -DrawLimit, DrawLimit, DrawLimit}; }

} // namespace

void TVectPicture16::ClearSelectors()
{
    for (TSelector16*& h : Handles) {
        if (!h) continue;
        // Handles are drawn inverted: drawing one again takes it off the screen.
        h->Redraw();
        delete h;
        h = nullptr;
    }
    SelectorsLayer->ReleaseAll();
    ActiveHandle.reset();
}

void TVectPicture16::HideSelectorsKeepActive()
{
    std::unique_ptr<TSelector16> active = std::move(ActiveHandle);
    ClearSelectors();
    ActiveHandle = std::move(active);
    if (ActiveHandle) SelectorsLayer->AddObject(ActiveHandle.get());
}

void TVectPicture16::ClearSelection(TGraphObject16* except)
{
    ClearSelectors();
    SkipPictureContents = true;
    TSelFlagGuard16 skip{SkipPictureContents, false};
    if (except) std::erase(Selection, except);
    const bool multi = Selection.size() >= 2;
    if (multi) DoBeginMulSelect();
    TUpdateRegion16 region;
    const std::vector<TGraphObject16*> selected = Selection;
    for (TGraphObject16* o : selected) {
        o->DoUnselect();
        o->DrawState = dsNormal16;
        o->StateFlags &= ~sfSelected16;
        o->AddBounds(region);
    }
    SelectedCount = 0;
    if (!Windows.empty()) {
        if (selected.size() > SelMassLimit16) region.Invalidate(FirstWindow(), false);
        else
            for (TGraphObject16* o : selected) o->Redraw();
    }
    if (multi) DoEndMulSelect();
    Selection.clear();
    if (except) Selection.push_back(except);
}

void TVectPicture16::BeginMoveSelection()
{
    TUpdateRegion16 region;
    HideSelectorsKeepActive();
    if (ActiveHandle) SelectorsLayer->RemoveObject(ActiveHandle.get());
    if (SelMode == 26 && !ActiveHandle) {
        // A drag with Ctrl moves a copy, pasted over the selection, and leaves the originals;
        // a handle dragged with Ctrl changes the object itself.
        CopySelectionToClipboard();
        ClearSelection();
        PasteAt(GraphClipBoard16->Bounds.MinX, GraphClipBoard16->Bounds.MaxY);
    }
    DoBeginMulSelect();
    {
        DrawingSuspended = true;
        TSelFlagGuard16 suspended{DrawingSuspended, false};
        for (TGraphObject16* o : std::vector<TGraphObject16*>(Selection)) {
            o->BeginDrag();
            o->AddBounds(region);
        }
        for (TGraphObject16* o : std::vector<TGraphObject16*>(Selection)) o->BeginChange();
    }
    if (Selection.size() <= SelMassLimit16) {
        EraseDraggedObjects(false);
        EraseDraggedObjects(true);
    }
    region.Invalidate(FirstWindow(), true);
    const int32_t d = ConnectionCatchDistance;
    DragRect = {region.MinX + d, region.MinY + d, region.MaxX - d, region.MaxY - d};
    OverX = OverY = 0;
}

void TVectPicture16::LimitDragDelta(int32_t& DX, int32_t& DY)
{
    const int32_t M = DrawOffset;
    const auto XH = static_cast<int32_t>(Round(XLimit / 2.0));
    const auto YH = static_cast<int32_t>(Round(YLimit / 2.0));
    auto payBack = [](int32_t& over, int32_t& d) {
        if ((over < 0 && d > 0) || (over > 0 && d < 0)) {
            const bool wasNegative = over < 0;
            over += d;
            if (wasNegative ? over > 0 : over < 0) {
                d = over;
                over = 0;
            } else {
                d = 0;
            }
        }
    };
    payBack(OverX, DX);
    payBack(OverY, DY);
    if (ActiveHandle) DragRect = {ActiveHandle->X, ActiveHandle->Y, ActiveHandle->X, ActiveHandle->Y};
    auto limit = [M](int32_t lo, int32_t hi, int32_t half, int32_t& over, int32_t& d) {
        if (int64_t(lo) + d < 5 - M) {
            over += M + lo + d;
            d = 5 - M - lo;
        } else if (int64_t(hi) + d > half - 5) {
            over += hi + d - half;
            d = half - hi - 5;
        }
    };
    limit(DragRect.Left, DragRect.Right, XH, OverX, DX);
    limit(DragRect.Top, DragRect.Bottom, YH, OverY, DY);
    DragRect.Left += DX;
    DragRect.Right += DX;
    DragRect.Top += DY;
    DragRect.Bottom += DY;
}

void TVectPicture16::EndMoveSelection()
{
    ClearSelectors();
    TUpdateRegion16 region;
    {
        DrawingSuspended = true;
        TSelFlagGuard16 suspended{DrawingSuspended, false};
        if (Selection.size() <= SelMassLimit16) {
            DrawingSuspended = false;
            DrawDraggedOutlines();
            DrawingSuspended = true;
        }
        for (TGraphObject16* o : std::vector<TGraphObject16*>(Selection))
            if (!o->Group) o->EndChange();
        for (TGraphObject16* o : Selection) {
            o->DrawState = dsSelected16;
            o->AddBounds(region);
        }
        DrawingSuspended = Selection.size() > SelMassLimit16;
        ConnectPending();
    }
    if (!Windows.empty()) {
        if (Selection.size() > SelMassLimit16) {
            region.Invalidate(FirstWindow(), true);
        } else {
            // Moved objects leave their old place: that area is painted again.
            region.Invalidate(FirstWindow(), true);
            for (TGraphObject16* o : std::vector<TGraphObject16*>(Dragged)) o->RedrawWithAttached();
        }
    }
    for (TGraphObject16* o : std::vector<TGraphObject16*>(Dragged))
        if (o->DrawState == dsDragged16) o->DrawState = dsNormal16;
    DoEndMulSelect();
    // A selected group lists its members too: what counts is the one object outside any group,
    // so a dragged led group gives its first member the handles back.
    TGraphObject16* only = nullptr;
    size_t outer = 0;
    for (TGraphObject16* o : Selection)
        if (!o->Group && ++outer == 1) only = o;
    if (outer == 1) {
        only->Redraw();
        only->Select();
    }
    Dragged.clear();
    Modified = true;
}

void TVectPicture16::DrawDraggedOutlines()
{
    if (DrawingSuspended || Updating) return;
    try {
        for (TDrawWnd16* w : Windows) {
            if (!w->Showing()) continue;
            TCanvas& dc = *w->GetCanvas();
            const int saved = SaveDC(dc);
            w->PrepareDC(dc);
            w->DrawDragImages(dc);
            RestoreDC(dc, saved);
        }
    } catch (...) {
        SelResetClip16();
        throw;
    }
    SelResetClip16();
}

void TVectPicture16::EraseDraggedObjects(bool connectorsOnly)
{
    if (DrawingSuspended || Updating) return;
    try {
        for (TDrawWnd16* w : Windows) {
            if (!w->Showing()) continue;
            TCanvas& dc = *w->GetCanvas();
            const int saved = SaveDC(dc);
            w->PrepareDC(dc);
            const TDrawRect16 r = w->GetVisibleRect();
            if (connectorsOnly) ConnectorsLayer->EraseDragged(dc, r);
            else
                for (auto& l : Layers)
                    if (l->GetVisible()) l->EraseDragged(dc, r);
            RestoreDC(dc, saved);
        }
    } catch (...) {
        SelResetClip16();
        throw;
    }
    SelResetClip16();
}

// ---------------------------------------------------------------- clipboard

void TVectPicture16::CopySelectionToClipboard()
{
    GraphClipBoard16.reset();
    GraphClipBoard16 = std::make_unique<v16::TGraphClipBoard>();
    GraphClipBoard16->CopySelection(*this);
}

void TVectPicture16::CopyPictureToClipboard()
{
    GraphClipBoard16.reset();
    GraphClipBoard16 = std::make_unique<v16::TGraphClipBoard>();
    GraphClipBoard16->CopyPicture(*this);
}

void TVectPicture16::PasteAt(int32_t X, int32_t Y)
{
    if (!GraphClipBoard16) return;
    v16::TGraphClipBoard& clip = *GraphClipBoard16;
    ClearSelection();
    DoBeginMulSelect();
    struct TPasteAtEnd {
        TVectPicture16& Picture;
        ~TPasteAtEnd() { Picture.DoEndMulSelect(); }
    } end{*this};
    const TUpdateRegion16& b = clip.Bounds;
    const bool none = b.IsEmpty();
    const int64_t w = none ? 0 : int64_t(b.MaxX) - b.MinX;
    const int64_t h = none ? 0 : int64_t(b.MaxY) - b.MinY;
    if (X + w >= int64_t(XLimit) - DrawOffset) X = static_cast<int32_t>(XLimit - DrawOffset - w - 1);
    if (Y - h <= -int64_t(DrawOffset)) Y = static_cast<int32_t>(h - DrawOffset + 1);
    clip.OffsetX = none ? 0 : SubCoord16(X, b.MinX);
    clip.OffsetY = none ? 0 : SubCoord16(Y, b.MaxY);
    clip.PasteInto(*this);
    if (LayersAdded && OnAddedLayersDuringPaste) OnAddedLayersDuringPaste(this);
}

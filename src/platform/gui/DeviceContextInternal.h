#pragma once
// The device-context state a canvas keeps beside its drawing state, and the calls through
// which the canvas's drawing operations take logical coordinates under a mapping mode. The
// canvas's own code draws in device units; these calls map what they are given and run the
// same operation again in device units.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gui/DeviceContext.h"

struct TDcMapping {
    int Mode = MM_TEXT;
    TSize WindowExt{1, 1};
    TSize ViewportExt{1, 1};
};

struct TDcState {
    TDcState();
    ~TDcState();
    TDcState(const TDcState&) = delete;
    TDcState& operator=(const TDcState&) = delete;

    TDcMapping Map;
    // Set while an operation runs again in device units.
    bool DeviceUnits = false;
    int BkMode = OPAQUE;
    // Selected pen, brush and font objects, and the canvas's own ones they replaced.
    HGDIOBJ Selected[3] = {nullptr, nullptr, nullptr};
    std::unique_ptr<TGdiObject> Original[3];
    struct TSaved {
        int Id;
        TDcMapping Map;
        int BkMode;
        HGDIOBJ Selected[3];
    };
    std::vector<TSaved> Saved;
};

// The canvas's state (made the first time).
TDcState& DcStateOf(TCanvas& canvas);
// Nullptr until the canvas's device context was first used.
TDcState* DcStateIfAny(TCanvas& canvas);

// Whether the canvas's drawing calls must go through the mapping now.
inline bool DcMapped(TCanvas& c)
{
    const TDcState* s = DcStateIfAny(c);
    return s && !s->DeviceUnits && s->Map.Mode != MM_TEXT;
}
inline bool DcText(TCanvas& c)
{
    const TDcState* s = DcStateIfAny(c);
    return s && !s->DeviceUnits && (s->Map.Mode != MM_TEXT || s->BkMode == TRANSPARENT);
}

void DcLineTo(TCanvas& c, int x, int y);
void DcPolygon(TCanvas& c, const std::vector<TPoint>& pts);
void DcRectangle(TCanvas& c, int x1, int y1, int x2, int y2);
void DcRoundRect(TCanvas& c, int x1, int y1, int x2, int y2, int cx, int cy);
void DcEllipse(TCanvas& c, int x1, int y1, int x2, int y2);
// kind: 0 arc, 1 pie, 2 chord.
void DcArc(TCanvas& c, int kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
void DcFillRect(TCanvas& c, const TRect& r, bool frame);
// The logical rectangle X, Y, W, H (negative sizes mirror) in device pixels, the signs kept and
// a side that maps below one pixel kept at one; Draw runs with the canvas in device units.
void DcDrawImageRect(TCanvas& c, int x, int y, int w, int h, const std::function<void(int, int, int, int)>& draw);
void DcSetPixel(TCanvas& c, int x, int y, TColor color);
TColor DcGetPixel(TCanvas& c, int x, int y);
void DcExtTextOut(TCanvas& c, int x, int y, uint32_t options, const TRect* rect, std::string_view text);
TSize DcTextExtent(TCanvas& c, std::string_view text);
TCanvas::TTextMetric DcTextMetrics(TCanvas& c);
TRect DcGetClipRect(TCanvas& c);
// exclude: ExcludeClipRect, else IntersectClipRect.
void DcClipRect(TCanvas& c, const TRect& r, bool exclude);
void DcClipPolygon(TCanvas& c, const std::vector<TPoint>& points);
// Kept with the canvas's saved states.
void DcSaveState(TCanvas& c, int id);
void DcRestoreState(TCanvas& c, int id);

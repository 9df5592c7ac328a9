#pragma once
// Free routines every graph object of the older engine draws and measures with: text, lines in
// pieces, dashed lines, markers, distances and hit tests on integer drawing coordinates, the
// display names of the installation's default layers and the record of a window's view.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Real48.h"
#include "platform/gui/Graphics.h"

class TVectPicture16;
namespace v16 {
class TLineObject;
}

// ---- tools and text
// The shared pen lightened by 100 on each colour part, put into the device context.
void SelectLightPen16(TCanvas& dc);
int32_t TextWidth16(TCanvas& dc, const std::string& text);
int32_t TextHeight16(TCanvas& dc, const std::string& text);
void TextOut16(TCanvas& dc, int32_t x, int32_t y, const std::string& text);
// The text turned by whole degrees in the shared font; the font before is put back.
void TextOutRotated16(TCanvas& dc, const TFont& font, int32_t x, int32_t y, int32_t angle, const std::string& text);
// Six white copies round the text, then the text in the shared font's colour.
void TextOutHalo16(TCanvas& dc, int32_t x, int32_t y, const std::string& text);

// ---- drawing
void DrawPolygon16(TCanvas& dc, const std::vector<TPoint>& points);
void DrawPolyline16(TCanvas& dc, const std::vector<TPoint>& points);
void DrawLine16(TCanvas& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The five points at which a long line is cut into four pieces: start, the three joints at
// quarter steps (rounded, halves to even) and end.
std::vector<TPoint> LongLinePoints16(int32_t X, int32_t Y, int32_t DX, int32_t DY);
// A long line as four separate polylines: device coordinates of one piece stay in range.
void DrawLongLine16(TCanvas& dc, int32_t X, int32_t Y, int32_t DX, int32_t DY);
void DrawRectOutline16(TCanvas& dc, int32_t X, int32_t Y, int32_t DX, int32_t DY);
void DrawRectPolyline16(TCanvas& dc, int32_t X, int32_t Y, int32_t DX, int32_t DY);
// A filled circle of radius r round (x, y).
void DrawRoundMarker16(TCanvas& dc, int32_t x, int32_t y, int32_t r);
// The pieces of the dashed line (dashes 15, gaps 10) from (x1, y1) to (x2, y2), in drawing order.
struct TSegment16 {
    TPoint From, To;
    bool operator==(const TSegment16&) const = default;
};
std::vector<TSegment16> LineSymbolSegments16(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void DrawLineSymbol16(TCanvas& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Whether the point stays within the range device coordinates may take at the scale.
bool IsPointInDrawRange(TCanvas& dc, int32_t x, int32_t y, double scale);

// ---- geometry (results rounded halves to even)
int32_t PointDistance16(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Perpendicular distance beside the segment, at least the larger axis overshoot past its ends.
int32_t PointSegmentDistance16(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void ProjectPointToLine16(int32_t& px, int32_t& py, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// (x1, y1) when strictly nearer, else (x2, y2).
void ChooseNearerPoint16(int32_t& px, int32_t& py, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void NearestPointOnRectOutline16(int32_t& px, int32_t& py, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t RectOutlineDistance16(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t RectInnerOutlineDistance16(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t PointRectDistance16(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Within the signed extent w from r along one axis; a zero extent holds no point (open) or its
// edge (closed). Inline: the checks of a calculation ask it for every pipe and receiver.
inline bool InExtent16(int32_t p, int32_t r, int32_t w, bool closed)
{
    const int64_t a = r, b = int64_t(r) + w;
    if (w >= 1) return closed ? (a <= p && p <= b) : (a < p && p < b);
    if (w == 0) return closed && p == r;
    return closed ? (b <= p && p <= a) : (b < p && p < a);
}
// Origin (rx, ry) and signed extents.
inline bool PointInRectOpen(int32_t px, int32_t py, int32_t rx, int32_t ry, int32_t w, int32_t h)
{
    return InExtent16(px, rx, w, false) && InExtent16(py, ry, h, false);
}
inline bool PointInRectClosed(int32_t px, int32_t py, int32_t rx, int32_t ry, int32_t w, int32_t h)
{
    return InExtent16(px, rx, w, true) && InExtent16(py, ry, h, true);
}
// An object's box (any two corners) against a normalised selection rectangle.
bool RectMeetsSelection(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx1, int32_t sy1, int32_t sx2,
                        int32_t sy2);
// Where the infinite lines through two line objects meet; x, y hold a reference point on entry
// for two lines on one line. False for parallel lines and arithmetic faults.
bool LineIntersection(const v16::TLineObject& line1, const v16::TLineObject& line2, double& x, double& y);

// ---- names and views
// The text shown for a default installation layer name in any of its spellings; other names
// as they are.
std::string GetLayerDisplayName(const std::string& name);
int32_t CountNonEmptyPictures16(const std::vector<TVectPicture16*>& pictures);

// A window's scale and scroll position for one picture tab; Scale -1 while none is recorded.
class TScaleAndPos : public TObject {
public:
    double Scale = -1.0;
    int32_t HPos = 0;
    int32_t VPos = 0;
};


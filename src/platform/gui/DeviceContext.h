#pragma once
// The device context of a canvas, as the older drawing code drives it: mapping modes with
// window and viewport extents and origins, raster modes, the text background mode, saved
// states and pen, brush and font objects selected by handle. The canvas's own drawing calls
// take logical coordinates under whatever mapping is set here.
#include <string_view>
#include <vector>

#include "platform/gui/Graphics.h"

enum : int { MM_TEXT = 1, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8 };
enum : int {
    R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5, R2_NOT = 6,
    R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16
};
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// Mapping. Device point = round((logical - window origin) * viewport extent / window extent)
// + viewport origin, per axis. MM_ISOTROPIC starts from the metric extents of the device
// (0.1 mm per unit, Y upward) and keeps one unit as long on both axes by shrinking the viewport
// extent of the axis that would be longer; the extents read back are the ones realised so.
// MM_ANISOTROPIC takes the extents as given; MM_TEXT is one unit per pixel and ignores them.
int SetMapMode(TCanvas& dc, int mode);
int GetMapMode(TCanvas& dc);
// False for a zero extent; true and no change under MM_TEXT.
bool SetWindowExtEx(TCanvas& dc, int cx, int cy, TSize* old = nullptr);
bool SetViewportExtEx(TCanvas& dc, int cx, int cy, TSize* old = nullptr);
TSize GetWindowExt(TCanvas& dc);
TSize GetViewportExt(TCanvas& dc);
bool SetWindowOrgEx(TCanvas& dc, int x, int y, TPoint* old = nullptr);
bool SetViewportOrgEx(TCanvas& dc, int x, int y, TPoint* old = nullptr);
// Between logical and device coordinates (the canvas's pixels from its origin).
TPoint LPtoDP(TCanvas& dc, TPoint p);
TPoint DPtoLP(TCanvas& dc, TPoint p);

// The pen's raster mode by its R2_ number; answers the previous one.
int SetROP2(TCanvas& dc, int rop);
int GetROP2(TCanvas& dc);
// TRANSPARENT: text leaves its cell's background alone; OPAQUE: the cell is filled when the
// brush is solid (the canvas's own rule).
int SetBkMode(TCanvas& dc, int mode);
int GetBkMode(TCanvas& dc);

bool SetPixelV(TCanvas& dc, int x, int y, TColor color);
bool MoveToEx(TCanvas& dc, int x, int y, TPoint* old = nullptr);
// Narrows the clip region to the inside of the closed polygon (even-odd rule), in logical units.
void IntersectClipPolygon(TCanvas& dc, const std::vector<TPoint>& points);
// The visible part of the clip region's bounds in logical units.
TRect GetClipBox(TCanvas& dc);
// The text's extent in logical units.
TSize GetTextExtentPoint32(TCanvas& dc, std::string_view text);

// The whole state (mapping, origins, clipping, pen, brush, font, pen position, raster and
// background modes, selected objects) on a stack: SaveDC answers its level; RestoreDC takes a
// level, or -n for the n-th state from the top, and drops the states above it.
int SaveDC(TCanvas& dc);
bool RestoreDC(TCanvas& dc, int saved);

// Pen, brush and font objects. A handle names an object that SelectObject copies into the
// canvas's pen, brush or font; it answers the handle selected before (the canvas's own object
// the first time). Widths and font heights are in logical units; a pen of width 0 draws one
// pixel at any mapping. Styles other than solid, clear and inside-frame draw solid above one
// pixel of width, as the operating system's cosmetic pens.
struct TGdiObject;
using HGDIOBJ = TGdiObject*;
using HPEN = TGdiObject*;
using HBRUSH = TGdiObject*;
using HFONT = TGdiObject*;
enum : int { WHITE_BRUSH = 0, BLACK_BRUSH = 4, NULL_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8 };
enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5, PS_INSIDEFRAME = 6 };

HPEN CreatePen(int style, int width, TColor color);
HPEN CreatePenFrom(const TPen& pen);
HBRUSH CreateSolidBrush(TColor color);
HBRUSH CreateBrushFrom(const TBrush& brush);
HFONT CreateFontFrom(const TFont& font);
// Stock objects are never freed.
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(TCanvas& dc, HGDIOBJ obj);
// False (and the object kept) while a canvas has it selected; stock objects stay.
bool DeleteObject(HGDIOBJ obj);

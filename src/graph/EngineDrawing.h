#pragma once
// Drawing routines of the vector engine: pens, brushes and fonts selected for one drawing
// bracket in the engine's colour mode and put back afterwards, simple figures, and the colour
// indexes and line weights of drawing exports.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Graphics.h"

// Whether pens of the current painting are all drawn 0 wide.
extern bool ThinPens;
// The context texts are measured on while painting; fonts are selected into it as well.
extern TCanvas* EngineTextDC;

// The colour of the current colour mode (DrawModeOverride); brushes are white in mode 7.
TColor MapDrawColor(TColor color, bool brush);

// A drawing bracket: any number of selections on one canvas, then RestoreGDIObjects. The first
// selection of each kind remembers what the canvas held; a later one deletes the tool the
// engine created before. Pens take width 0 while ThinPens; colours follow the colour mode.
void SelectPenDC(TCanvas& dc, const TPen& pen);
void SelectBrushDC(TCanvas& dc, const TBrush& brush);
// Also sets the text colour the canvas writes with.
void SelectFontDC(TCanvas& dc, const TFont& font);
// Puts back what the canvas (and EngineTextDC) held before the bracket and deletes the created
// tools; EngineTextDC must still be the one of the bracket.
void RestoreGDIObjects(TCanvas& dc);
// How many tools the engine has created and not yet deleted (one per kind at most).
int LiveEngineTools();

void DrawLine(TCanvas& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void DrawCircle(TCanvas& dc, int32_t x, int32_t y, int32_t r);
void DrawRectOutline(TCanvas& dc, int32_t x, int32_t y, int32_t w, int32_t h);
void FillRectPolygon(TCanvas& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Drawn in four quarters, so that a dashed pen starts its pattern again at each of them.
void DrawQuarteredLine(TCanvas& dc, int32_t x, int32_t y, int32_t dx, int32_t dy);
void DrawQuarteredRect(TCanvas& dc, int32_t x, int32_t y, int32_t w, int32_t h);

// The shared point buffer shapes copy their polygons into (50 points at first).
std::vector<TPoint>& EnginePoints();
// Makes room for at least n points; the buffer only grows and its contents are not kept.
void EnsurePointBuffer(int32_t n);

// The height of the text's extent in the context's font.
int TextHeightDC(TCanvas& dc, std::string_view text);
// The text (marked up or plain) at (x, y) turned by the angle (radians), in the font given,
// mapped as SelectFontDC maps it; the context's font is put back afterwards.
void TextOutRotatedDC(TCanvas& dc, const TFont& font, int32_t x, int32_t y, double angle, const std::string& text);

// The pattern of the style over the rectangle with the spacing: 2 horizontal, 3 vertical, 4 and 5
// the diagonals, 6 and 7 the crossings of those, 8 squares, 9 circles; other styles nothing.
void DrawHatch(TCanvas& dc, const TRect& rect, int32_t spacing, int32_t style);
// The first count points of the shared point buffer hatched in the style (not for style 1 or
// fewer than three points), the pattern clipped to the polygon, its spacing step times the
// scale; the context's clipping is put back afterwards.
void HatchPolygon(TCanvas& dc, int32_t count, int32_t style, double scale, int32_t step);

// The colour of an export colour index; entry 0 outside 0..255.
TColor ColorIndexToRGB(int32_t index);
// The index of the colour (a system colour is resolved first): white 254, an exact match, else
// the nearest by the largest channel difference (index 7 answering 255).
int32_t NearestColorIndex(TColor color);
// Export line weight of a pen width: -3 for a width below -1, the heaviest weight above 16.
int32_t PenWidthToLineWeight(int32_t width);
// The pen width of a line weight; 0 when none matches.
int32_t LineWeightToPenWidth(int32_t weight);

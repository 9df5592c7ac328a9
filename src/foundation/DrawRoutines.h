#pragma once
// Drawing routines shared by the controls: glyphs (normal, disabled), glyph-and-caption layout,
// the small buttons of edit controls, colours for monochrome output and pen modes, gradients,
// colour swatches, and a few geometric tests.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Cursors.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Graphics.h"

class TComponent;
class TCustomAction;
class TCustomImageList;
class TCustomLookUp;
class TStrings;

// The 16 standard colours: black, blue, aqua, lime, fuchsia, red, yellow, white, navy, teal,
// green, purple, maroon, olive, grey, silver.
extern const std::array<TColor, 16> StandardColors;
// Lightening of greys while highlighted items are drawn (0, or 100 / 120); 0 at start.
extern uint8_t GrayLightening;

// ---- Font styles
// Font-style sets (bit 0 bold, bit 1 italic, bit 2 underline) by style index (bit 0 italic,
// bit 1 bold, bit 2 underline).
extern const uint8_t FontStyleIndexTable[8];
// The first style index whose set is the one given; 0 when none.
uint8_t FontStyleSetToIndex(uint8_t Set);

// ---- Glyphs and buttons
// Draws the glyph of the bitmap (when it has an image) or of the image list's image, scaled to
// the destination, through an off-screen copy of the area filled with the brush: normal (greyed
// when asked, raised when hot on a flat button that is not down) or disabled (embossed).
void DrawImageListGlyph(TCanvas& dc, const TBrush& background, const TRect& area, TColor backgroundColor, bool down,
                        bool hot, bool flat, bool grey, bool enabled, int imageIndex, const TCustomImageList* imageList,
                        const TBitmap* bitmap, const TRect& dest);
// The bitmap glyph producers draw on and return; its size is whatever its last user set.
TBitmap* SharedGlyphBitmap();
// The shared bitmap with the image on fuchsia (overwritten by the next call); nullptr for an
// index outside the list.
TBitmap* ImageListBitmap(const TCustomImageList* list, int index);
// ImageListBitmap of the action's images and image index; nullptr without images.
TBitmap* ActionGlyph(const TCustomAction* action);
// Fills the rectangle with the button face and draws the bitmap's shape embossed: in the
// highlight colour one pixel down-right, then in the shadow colour.
void DrawDisabledBitmap(TCanvas& canvas, const TRect& rect, const TBitmap& bitmap);
// The bitmap holds round(width / height) glyphs side by side; the first (or, disabled, the
// second or an embossed copy) is drawn vertically centred at the rectangle's left edge.
void DrawGlyphInRect(TCanvas& canvas, const TRect& rect, const TBitmap& bitmap, bool enabled);
// State flags: 1 hot, 2 or 4 disabled, 0x400 a square glyph of 0.7 x the height.
// Layout: 0 glyph then caption from the left, 1 right-aligned, 2 centred. Text flag 0x10 wraps.
void DrawGlyphAndCaption(TCanvas& canvas, int spacing, const TRect& rect, uint32_t textFlags, int glyphWidth,
                         uint32_t state, int layout, const std::string& caption, const TBitmap* bitmap);
// Kinds: 0 nothing, 1 up-down pair, 2 ellipsis, 3 (and above 8) combo arrow, 4 up, 5 right,
// 6 left, 7 small up, 8 small down. State bits: 0 pushed, 1/2 upper/lower half pushed,
// 3 hot, 4/5 upper/lower half hot.
void DrawEditButton(TCanvas& canvas, const TRect& rect, int kind, int reserved, bool enabled, uint32_t state);

// The prefix followed by 1, 2, 3 ..., the first name no component of the manager has.
void UniqueComponentName(const TComponent* manager, const std::string& prefix, std::string& name);

// Keys that tell which glyph an item shows: the list's address + index x 0xFFFFFFFF (0 for a
// negative index); a look-up's index is taken as a 16-bit unsigned number.
uint64_t ImageListGlyphKey(const TCustomImageList* list, int index);
uint64_t LookUpGlyphKey(const TCustomLookUp* lookUp, int index);

// ---- Cursors and icons
// A cursor of the system cursor size: for each set bit i of the overlays (0..31) the pixels of
// StandardColors[i mod 16] of the picture (aligned to the bottom-right corner; bits 16..31
// hatched) invert the screen; the crosshair adds a plus sign round (7, 7).
std::unique_ptr<TCursorHandle> BuildCursor(int hotX, int hotY, const TBitmap& picture, uint32_t overlays,
                                           bool crosshair);
// The bitmap stretched to the system icon size, its transparent colour becoming the mask.
std::unique_ptr<TIconHandle> BitmapToIcon(const TBitmap& bitmap);

// ---- Dialogs
// Sets the dialog up (a name ending in the path delimiter starts as "*." + the default
// extension in that folder) and runs it; when it fails before it has sent any notification it
// is run once more without name and folder. On success the chosen name is returned and moved
// to the top of the dialog's history.
bool ExecuteFileDialog(std::string& fileName, TOpenDialog& dialog, int helpContext, TOpenOptions options,
                       const std::string& filter, const std::string& defaultExt, const std::string& title);
// The same on a multi-selection picture dialog: on success the list holds the chosen files and
// the history gets the given name.
bool ExecuteMultiFileDialog(const std::string& fileName, TStrings& list, TOpenPictureDialog& dialog,
                            TOpenOptions options, const std::string& filter, const std::string& defaultExt,
                            const std::string& title, int helpContext);

// ---- Colours
TColor ColorToGray(TColor color);
// The grey table of the standard colours, else ColorToGray.
TColor ColorToGray16(TColor color);
TColor ColorToBlackWhite(TColor color);
int IndexOfStandardColor(TColor color);
// The colour a pen of the mode (the 16 raster modes) leaves on the background.
TColor ColorByPenMode(TColor background, TColor pen, int mode);
// Colour1 and Colour2 combined as a pen of the raster mode Operation (Colour2) leaves them on
// Colour1: 0 black, 1 white, 4 Colour2, 12 both ANDed (selected table cells).
TColor BlendColors(TColor Color1, TColor Color2, int Operation);
// The width of a text in the device context's current font.
int TextWidthDC(TCanvas& DC, std::string_view Text);
// The shared swatch bitmap (overwritten by the next call): the colour in a black frame on fuchsia.
TBitmap* ColorSwatchBitmap(TColor color, TColor defaultColor, int width, int height);
void HorizontalGradient(TCanvas& canvas, const TRect& rect, TColor from, TColor to);
// Every pixel not of the key colour becomes the grey of its channels' mean.
void GrayscaleBitmap(TCanvas& dc, TBitmap& bitmap, int width, TColor key, int height);

// ---- Geometry
// Overlapping or touching (edges inclusive).
bool RectsIntersect(const TRect& a, const TRect& b);
bool PointInRectIncl(int x, int y, const TRect& r);
// |PA| + |PB| - |AB| < tolerance.
bool PointNearSegment(TPoint p, TPoint a, TPoint b, double tolerance);
// Signed area (positive counter-clockwise in a y-up system); 0 for fewer than 3 points.
double PolygonArea(const std::vector<TPoint>& points);
// Window extent over viewport extent in x; the canvas maps logical units one to one.
double DcScaleX(const TCanvas& dc);
// Position in the order 0, 2, 1, 3, 4, 6, 5, 7; 0 when absent.
int IndexInOrder8(int value);
// n less the entries at or below 0 among the first n; -1 when n is out of range.
int IndexAmongPositive(int n, const std::vector<int>& vector);

// Frees the shared bitmap (the unit's finalisation).
void DoneDrawRoutines();

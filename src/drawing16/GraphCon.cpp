/*
 * Holds the drawing engine's global values together with the helpers that work on them. Objects
 * set up the one shared pen, brush and font, and the Select functions then copy these into a
 * canvas. A tool code travels through the cursor table to an image name, from there to a PNG file
 * turned into two masks, and ends in the cursor slot. InitGraphConUnit puts a part of the globals
 * back to their defaults, creates the tools and loads the fixed cursors; DoneGraphConUnit releases
 * tools and cursors.
 */
#include "drawing16/GraphCon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "drawing16/GraphObject16.h"
#include "foundation/GrayColors16.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"

int32_t DrawOffset = 64000;
int32_t DrawLimit = 128000;
bool DrawingSuspended = false;
bool HighlightEnabled = true;
bool AutoScrolling = false;
bool SkipPictureContents = false;
int32_t ConnectionCatchDistance = 6;
bool SelectingInRect16 = false;
uint8_t PictureColourMode = 1;
uint8_t PictureLightening = 125;
TColor PictureCustomColour = 0x808080;
bool RecolourBrushes = true;
TColor PictureShade = 0x7D7D7D;
int16_t LastToolCursor = 0;
TGraphObject16* LinkSource = nullptr;
int32_t NextObjectId = 0;
int32_t PaintOffsetX = 0;
int32_t PaintOffsetY = 0;
int32_t PrintOffsetX = 0;
int32_t PrintOffsetY = 0;
bool PrintingMark16 = false;
bool MonochromeMark16 = false;
int32_t ProgressMin = 0;
int32_t ProgressMax = 100;
bool LayersAdded = false;
TDrawClipRect16 DrawClipRect16{-128000, -128000, 128000, 128000};

namespace {
struct TGraphTools16 {
    TPen Pen;
    TBrush Brush;
    TFont Font;
};
// Behind a pointer so that the tools are made on first use rather than during static
// initialisation, and can be released at a chosen moment.
std::unique_ptr<TGraphTools16> GGraphTools16;

TGraphTools16& GraphTools16()
{
    // A call after DoneGraphConUnit would create a fresh set with default settings.
    if (!GGraphTools16) GGraphTools16 = std::make_unique<TGraphTools16>();
    return *GGraphTools16;
}
} // namespace

TPen& GraphPen16() { return GraphTools16().Pen; }
TBrush& GraphBrush16() { return GraphTools16().Brush; }
TFont& GraphFont16() { return GraphTools16().Font; }

// Assign copies the settings, so a later change to the shared tool reaches the canvas only through
// another call.
void SelectPen16(TCanvas& dc) { dc.Pen->Assign(GraphPen16()); }
void SelectBrush16(TCanvas& dc) { dc.Brush->Assign(GraphBrush16()); }
void CreateObjectFont16(TCanvas& dc) { dc.Font->Assign(GraphFont16()); }

int32_t AddCoord16(int32_t a, int32_t b)
{
    int32_t r;
    // The builtin reports overflow instead of running into undefined signed arithmetic: 2147483647
    // + 1 raises, it does not wrap to a negative coordinate.
    if (__builtin_add_overflow(a, b, &r)) throw EIntOverflow(LoadStr(SIntOverflow));
    return r;
}

int32_t SubCoord16(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_sub_overflow(a, b, &r)) throw EIntOverflow(LoadStr(SIntOverflow));
    return r;
}

// ---------------------------------------------------------------- colours

namespace {
struct TRgb16 {
    int32_t R, G, B;
};
TRgb16 SplitColor16(TColor color)
{
    // ColorToRGB first turns system colours into real ones. Red sits in the lowest byte: 0x0000FF
    // is pure red and 0xFF0000 pure blue.
    const int32_t rgb = ColorToRGB(color);
    return {rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF};
}
} // namespace

TColor AdjustColor16(TColor color, int32_t dR, int32_t dG, int32_t dB)
{
    const TRgb16 c = SplitColor16(color);
    // In 64 bits: an amount near the integer limits must not wrap before it is clamped.
    auto part = [](int32_t v, int32_t d) { return static_cast<int32_t>(std::clamp<int64_t>(int64_t(v) + d, 0, 255)); };
    // Each channel is clamped before packing, so none can carry into its neighbour: 200 moved by
    // 100 gives 255, and 200 moved by -250 gives 0.
    return part(c.R, dR) + part(c.G, dG) * 256 + part(c.B, dB) * 65536;
}

TColor WashedGray16(TColor color) { return LightenedGray16(color, PictureLightening); }

// ---------------------------------------------------------------- cursors

namespace {
// Names[i] belongs to code First + i, so a name inserted in the middle of a range shifts the codes
// of all names behind it.
struct TToolCursorRange16 {
    int16_t First;
    std::vector<const char*> Names;
};

// The ranges do not overlap, and the gaps between them are codes without a cursor, such as 15 to
// 17. The table is built once, on the first call.
const std::vector<TToolCursorRange16>& ToolCursorTable16()
{
    static const std::vector<TToolCursorRange16> table{
        {8, {"IDC_Paste", "IDC_Pan", "IDC_ZoomWindow", "IDC_ZoomDynamic", "IDC_WinPic", "IDC_Synchro1", "IDC_Synchro2"}},
        {18, {"Idc_Line", "Idc_Point", "Idc_Rect", "Idc_FillRect", "Idc_Ellipse", "Idc_FillEllipse"}},
        {24, {"IDC_LABEL", "IDC_TEXTLABEL", "IDC_TEXT", "IDC_TEXTRECT", "IDC_KOTA0", "IDC_KOTA", "IDC_DimV", "IDC_DimH",
              "IDC_DimA", "IDC_ARC", "IDC_FillARC", "IDC_FillTRiangle"}},
        {36, {"IDC_INNYODB", "IDC_NAGRZEW", "IDC_PODGRZCWU", "IDC_GRZPODL", "IDC_POMPA", "IDC_POMPABLIZ", "IDC_ODPOW",
              "IDC_TERMOM", "IDC_MANOM", "IDC_NWDOL", "IDC_NWGORA", "IDC_ZAWBEZP", "IDC_KRYZA", "IDC_SETKV", "IDC_SYGCIS",
              "IDC_STROPY", "IDC_POM", "IDC_PRZEWP", "IDC_PRZEWZ", "IDC_PRZEW1RUR", "IDC_PRZEWCON"}},
        {76, {"IDC_GRZ", "IDC_GRZCZLON", "IDC_GRZPLYT", "IDC_GRZPLYTVK", "IDC_GRZKONW", "IDC_GRZKONWVK", "IDC_GRZLAZ",
              "IDC_RURAOZ1", "IDC_RURAOZ2", "IDC_RURAOZ3", "IDC_RURAOZ4", "IDC_RURAGL1", "IDC_RURAGL2", "IDC_RURAGL3",
              "IDC_RURAGL4"}},
        {95, {"IDC_PlytowyVKDol", "IDC_KonwektorVKDol", "IDC_LazienkowyVKDol", "IDC_Sciana", "IDC_CzlonowyVK"}},
        {116, {"IDC_DZT", "IDC_ZAWODCG", "IDC_ZAWODCKOL", "IDC_ZAWODCSKG", "IDC_ZAWODCSKKOL", "IDC_ZAWKULG",
               "IDC_ZAWKULKOL", "IDC_REGDPG", "IDC_REGDPKOL", "IDC_REGGG", "IDC_REGGKOL", "IDC_LC", "IDC_ZAWZWRG",
               "IDC_ZAWZWRKOL", "IDC_ZAWTERM", "IDC_ZAWGRZZAS", "IDC_ZAWGRZPOW", "IDC_ZAWZESP"}},
        {134, {"IDC_FILTR", "IDC_FILTR"}},
        {136, {"IDC_ODMULACZ", "IDC_KOLANO90", "IDC_LUK90", "IDC_KOLANO45", "IDC_LUK45", "IDC_KOMPU", "IDC_KOMPM",
               "IDC_RED", "IDC_ROZ", "IDC_OBEJSCIE", "IDC_ODSADZKA", "IDC_ROZDZ", "IDC_ROZDZZAW", "IDC_ROZDZRUR",
               "IDC_Zaw3DG", "IDC_Zaw3DK", "IDC_Zaw4DG", "IDC_Zaw4DK", "IDC_Zaw2DG", "IDC_Zaw2DK", "IDC_SrubGrzP",
               "IDC_SrubGrzK", "IDC_ZaworGrzZespDol", "IDC_DystrGrzTerm", "IDC_DystrGrzTermS", "IDC_ZaworGrzVK",
               "IDC_ZaworTerm3D1Rur"}},
        {186, {"IDC_KOCIOLSTOJACY", "IDC_KOCIOLWISZACY", "IDC_WYMIENNIK", "IDC_WYMIENNIKPLYT", "IDC_PUNKTZAS"}},
        {226, {"IDC_GRZPODL2", "IDC_GrzPodlRzut", "IDC_PomRzut", "IDC_UrzRzut", "IDC_GrzRzut", "IDC_Zmiesz1",
               "IDC_Zmiesz2", "IDC_Zmiesz3", "IDC_Zmiesz4", "IDC_Zmiesz5", "IDC_Sprzeg", "IDC_Zmiesz6",
               "IDC_Bypass1PipeV", "IDC_Bypass1PipeH"}},
    };
    return table;
}

} // namespace

// A cursor image of the program: black and white pixels show, magenta ones are transparent and
// the one red pixel is the hot spot (drawn black).
std::unique_ptr<TCursorHandle> LoadCursorImage16(const std::string& name)
{
    const std::string path = IncludeTrailingPathDelimiter(ExecutableFolder()) + "cursors/" + name + ".png";
    // Callers take nil as a sign to leave the slot's present cursor in place.
    if (!FileExists(path)) return nullptr;
    TBitmap image;
    image.LoadFromFile(path);
    const int w = image.GetWidth(), h = image.GetHeight();
    TBitmap andMask(w, h), xorMask(w, h);
    int hotX = 0, hotY = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor c = ColorToRGB(image.GetPixel(x, y));
            // Colours have red in the low byte, so this is pure red. With no red pixel the hot
            // spot stays at 0, 0; with several, the last one in row order counts.
            if (c == 0x0000FF) {
                hotX = x;
                hotY = y;
            }
            const bool transparent = c == 0xFF00FF;
            // In the usual AND/XOR scheme, white AND with black XOR leaves the screen as it is,
            // black with black paints black, and black with white paints white. Any opaque colour
            // other than white therefore comes out black.
            andMask.SetPixel(x, y, transparent ? clWhite : clBlack);
            xorMask.SetPixel(x, y, !transparent && c == clWhite ? clWhite : clBlack);
        }
    return CreateCursor(hotX, hotY, andMask, xorMask);
}

std::string ToolCursorName16(int16_t code)
{
    // Code 20 falls into the range that starts at 18, so it gives index 2, Idc_Rect.
    for (const TToolCursorRange16& r : ToolCursorTable16())
        if (code >= r.First && code < r.First + static_cast<int32_t>(r.Names.size())) return r.Names[code - r.First];
    return {};
}

int16_t LoadToolCursor(int16_t code)
{
    // Repeated calls with the same code skip reading and decoding the image file.
    if (code != LastToolCursor) {
        const std::string name = ToolCursorName16(code);
        if (!name.empty())
            if (auto cursor = LoadCursorImage16(name)) SetCursorSlot(ToolCursorSlot16, std::move(cursor));
    }
    // Remembered even when the code has no cursor; the slot then keeps the image it had.
    LastToolCursor = code;
    return code;
}

void LoadEngineCursors16()
{
    const std::pair<int, const char*> cursors[] = {{3, "Idc_MOVE"}, {5, "Idc_SELECTOR"}, {6, "Idc_Select"}};
    for (const auto& [slot, name] : cursors)
        if (auto cursor = LoadCursorImage16(name)) SetCursorSlot(slot, std::move(cursor));
}

// ---------------------------------------------------------------- small helpers

int32_t AutoScrollStep16(int32_t pos, int32_t extent)
{
    // The distance beyond the nearer edge; a pointer exactly on 0 or on the extent counts as
    // inside and gives no step.
    double d = 0;
    int32_t sign = 0;
    if (pos < 0) {
        d = -double(pos);
        sign = -1;
    } else if (pos > extent) {
        d = double(pos) - extent;
        sign = 1;
    }
    if (sign == 0) return 0;
    // Far outside the window the square would leave the integers: the limit applies anyway.
    const double step = std::min(Round(std::min(0.08 * d * d, 1e9)) + 1.0, 50.0);
    // The step grows with the square of the distance: 1 unit outside gives 1, 10 units give 8 + 1
    // = 9, and from 25 units on (50 + 1) the limit of 50 holds. Left of or above the window it is
    // negative.
    return sign * static_cast<int32_t>(step);
}

int GraphObjKindCompare16(const TGraphObject16* a, const TGraphObject16* b)
{
    if (a->ObjectKind > b->ObjectKind) return 1;
    if (a->ObjectKind < b->ObjectKind) return -1;
    return 0;
}

void InitGraphConUnit()
{
    // Only the values listed here are put back; the others, such as NextObjectId or the paint and
    // print offsets, keep what they hold.
    DrawOffset = 64000;
    DrawLimit = 128000;
    ConnectionCatchDistance = 6;
    LastToolCursor = 0;
    PictureColourMode = 1;
    PictureLightening = 125;
    PictureCustomColour = 0x808080;
    RecolourBrushes = true;
    PictureShade = 0x7D7D7D;
    // Called just for its effect: it creates the shared tools now instead of during the first
    // drawing.
    GraphTools16();
    LoadEngineCursors16();
}

void DoneGraphConUnit()
{
    GGraphTools16.reset();
    ClearCursorSlots();
}

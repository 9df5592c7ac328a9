/*
 * Draws glyphs, captions, edit buttons and colour swatches pixel by pixel, builds cursors and
 * icons, runs file dialogs, and offers colour and geometry helpers. Most glyph drawing goes
 * through a few private helpers that treat the colour of the bottom-left pixel as transparent, so
 * a glyph must keep that corner free. Functions that return a plain bitmap pointer share one
 * scratch bitmap: the next such call overwrites the picture, and DoneDrawRoutines frees it. Calls
 * belong on one thread, since that bitmap and the grey setting are unguarded globals.
 */
#include "foundation/DrawRoutines.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/FileRoutines.h"
#include "foundation/Formatting.h"
#include "foundation/MarkedText.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/RtlMath.h"

// The order is part of the contract: StandardGrays is read with the same index, and BuildCursor
// picks a colour by overlay bit number modulo 16.
const std::array<TColor, 16> StandardColors = {
    clBlack, clBlue, clAqua, clLime, clFuchsia, clRed, clYellow, clWhite,
    clNavy, clTeal, clGreen, clPurple, clMaroon, clOlive, clGray, clSilver};

// Read by ColorToGray: 0 keeps the plain luminance, larger values push each grey towards white,
// and 255 makes everything white.
uint8_t GrayLightening = 0;

namespace {

// Greys of the standard colours for monochrome output, in the order of StandardColors.
const std::array<TColor, 16> StandardGrays = {
    clBlack, clBlack, clSilver, clSilver, clGray, clBlack, clSilver, clWhite,
    clBlack, clGray, clGray, clBlack, clBlack, clGray, clGray, clSilver};

// Created on first use and owned here; callers get a bare pointer they must not free.
std::unique_ptr<TBitmap> SharedBitmap;

// The bitmap's pixels scaled to the size, as a new bitmap.
std::unique_ptr<TBitmap> Scaled(const TBitmap& bitmap, int width, int height)
{
    // The bitmap is at least 1 x 1 even for a zero size, but the loops follow the requested size,
    // so such a result stays unpainted. When scaling, integer division keeps reads inside the
    // source: from 16 to 24 pixels, column 23 reads 23 * 16 / 24 = 15.
    auto out = std::make_unique<TBitmap>(std::max(width, 1), std::max(height, 1));
    if (width == bitmap.GetWidth() && height == bitmap.GetHeight()) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out->SetPixel(x, y, bitmap.GetPixel(x, y));
    } else {
        // Nearest pixel: a glyph keeps its hard edges and its transparent colour.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out->SetPixel(x, y, bitmap.GetPixel(x * bitmap.GetWidth() / width, y * bitmap.GetHeight() / height));
    }
    return out;
}

// A part of the bitmap as a new bitmap.
std::unique_ptr<TBitmap> Part(const TBitmap& bitmap, int left, int width)
{
    const int h = bitmap.GetHeight();
    auto out = std::make_unique<TBitmap>(std::max(width, 1), std::max(h, 1));
    // Columns past the right edge repeat the last one, so a strip whose width does not divide
    // evenly is still read within bounds.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < width; ++x) out->SetPixel(x, y, bitmap.GetPixel(std::min(left + x, bitmap.GetWidth() - 1), y));
    return out;
}

// Gives the transparent colour of a glyph as plain RGB, so that it can be compared with pixels
// that also went through ColorToRGB. An empty bitmap answers white.
TColor BottomLeft(const TBitmap& bitmap)
{
    return bitmap.GetHeight() > 0 && bitmap.GetWidth() > 0 ? ColorToRGB(bitmap.GetPixel(0, bitmap.GetHeight() - 1)) : clWhite;
}

void DrawTransparentAt(TCanvas& canvas, int x, int y, const TBitmap& bitmap)
{
    // The key is taken from the bitmap passed in, so a scaled or cut glyph is keyed by its own
    // corner and not by that of its source.
    const TColor key = BottomLeft(bitmap);
    for (int j = 0; j < bitmap.GetHeight(); ++j)
        for (int i = 0; i < bitmap.GetWidth(); ++i) {
            const TColor c = ColorToRGB(bitmap.GetPixel(i, j));
            if (c != key) canvas.SetPixel(x + i, y + j, c);
        }
}

// The pixels of the glyph (those not of its transparent colour) drawn in one colour.
void DrawSilhouette(TCanvas& canvas, int x, int y, const TBitmap& bitmap, TColor color)
{
    const TColor key = BottomLeft(bitmap);
    for (int j = 0; j < bitmap.GetHeight(); ++j)
        for (int i = 0; i < bitmap.GetWidth(); ++i)
            if (ColorToRGB(bitmap.GetPixel(i, j)) != key) canvas.SetPixel(x + i, y + j, color);
}

void DrawEmbossed(TCanvas& canvas, int x, int y, const TBitmap& bitmap)
{
    // The highlight goes first, one pixel down and right; the shadow then covers it where both
    // overlap, leaving only a light rim. Swapping the two calls would bury the shadow.
    DrawSilhouette(canvas, x + 1, y + 1, bitmap, clBtnHighlight);
    DrawSilhouette(canvas, x, y, bitmap, clBtnShadow);
}

void FilledTriangle(TCanvas& canvas, const TRect& r, bool up, TColor color)
{
    // The size is a fifth of the width or two fifths of the height, whichever is smaller. A 20 x
    // 20 rectangle at the origin gives size 4, centre 10 and top 8, so the upward triangle has the
    // corners (7,11), (13,11) and (10,8).
    const int size = std::max(1, std::min(RoundInt(r.Width() * 0.2), RoundInt(r.Height() * 0.4)));
    const int cx = r.Left + r.Width() / 2;
    const int top = r.Top + (r.Height() - size) / 2;
    canvas.Pen->SetColor(color);
    canvas.Brush->SetColor(color);
    canvas.Brush->SetStyle(bsSolid);
    std::vector<TPoint> pts;
    if (up)
        pts = {{cx - size + 1, top + size - 1}, {cx + size - 1, top + size - 1}, {cx, top}};
    else
        pts = {{cx - size + 1, top}, {cx + size - 1, top}, {cx, top + size - 1}};
    canvas.Polygon(pts);
}

void EllipsisDots(TCanvas& canvas, const TRect& r, bool enabled)
{
    const int y = r.Bottom - RoundInt(r.Height() / 4.0);
    const int centre = RoundInt((r.Left + r.Right) / 2.0);
    const int first = r.Left + RoundInt(r.Width() / 5.0);
    // The third dot mirrors the first about the centre, so rounding cannot make the row lopsided:
    // for a rectangle from 0 to 20 the dots stand at 4, 10 and 16.
    const int xs[3] = {first, centre, 2 * centre - first};
    const int n = (r.Width() - 2) / 8;
    auto dot = [&](int x, int yy, TColor color) {
        // Rectangles narrower than 10 pixels have no room for round dots and get single pixels.
        if (n <= 0) {
            canvas.SetPixel(x, yy, color);
            return;
        }
        const int radius = std::max(1, RoundInt(n / 1.5));
        canvas.Pen->SetColor(color);
        canvas.Brush->SetColor(color);
        canvas.Brush->SetStyle(bsSolid);
        // At radius 1 a filled 2 x 2 square takes the place of the ellipse.
        if (radius == 1)
            canvas.FillRect({x - radius, yy - radius, x + radius, yy + radius});
        else
            canvas.Ellipse(x - radius, yy - radius, x + radius, yy + radius);
    };
    for (int x : xs) {
        if (!enabled) {
            dot(x + 1, y + 1, clBtnHighlight);
            dot(x, y, clBtnShadow);
        } else {
            dot(x, y, clBlack);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Glyphs and buttons

void DrawImageListGlyph(TCanvas& dc, const TBrush& background, const TRect& area, TColor backgroundColor, bool down,
                        bool hot, bool flat, bool grey, bool enabled, int imageIndex, const TCustomImageList* imageList,
                        const TBitmap* bitmap, const TRect& dest)
{
    // A non-empty bitmap takes precedence over the image list, and the index is then not looked
    // at. Without a usable source the function returns before painting, so not even the background
    // appears.
    const bool fromBitmap = bitmap && !bitmap->GetEmpty();
    if (!fromBitmap && (!imageList || imageIndex < 0 || imageIndex >= imageList->Count())) return;
    const int gw = fromBitmap ? bitmap->GetWidth() : imageList->GetWidth();
    const int gh = fromBitmap ? bitmap->GetHeight() : imageList->GetHeight();
    if (gw <= 0 || gh <= 0 || area.Width() <= 0 || area.Height() <= 0) return;

    // Everything is put together off-screen and copied to the target in one step.
    TBitmap memory(area.Width(), area.Height());
    TCanvas& m = *memory.GetCanvas();
    m.Brush->Assign(background);
    m.FillRect({0, 0, area.Width(), area.Height()});
    TRect d = dest;
    // The destination arrives in the target's coordinates; the off-screen bitmap starts at the
    // corner of the area, so it is shifted by that corner.
    OffsetRect(d, -area.Left, -area.Top);

    TBitmap glyph(gw, gh);
    if (fromBitmap) {
        for (int y = 0; y < gh; ++y)
            for (int x = 0; x < gw; ++x) glyph.SetPixel(x, y, bitmap->GetPixel(x, y));
    } else {
        TCanvas& g = *glyph.GetCanvas();
        // An image list picture is laid over the given background colour first. Whatever colour
        // ends up in its bottom-left pixel becomes the transparent one below.
        g.Brush->SetColor(backgroundColor);
        g.Brush->SetStyle(bsSolid);
        g.FillRect({0, 0, gw, gh});
        imageList->Draw(g, 0, 0, imageIndex, true);
    }
    const auto scaled = Scaled(glyph, std::max(d.Width(), 1), std::max(d.Height(), 1));
    if (enabled) {
        // Greying must leave the key colour alone, otherwise the later transparency test would
        // compare against a changed corner pixel. It works on the scaled copy, so the caller's
        // bitmap is not altered.
        if (grey) GrayscaleBitmap(m, *scaled, scaled->GetWidth(), BottomLeft(*scaled), scaled->GetHeight());
        // Only a hot flat button that is not held down is raised: its shadow goes one pixel
        // down-right and the glyph one pixel up-left. The others are drawn in place.
        if (hot && flat && !down) {
            DrawSilhouette(m, d.Left + 1, d.Top + 1, *scaled, clBtnShadow);
            DrawTransparentAt(m, d.Left - 1, d.Top - 1, *scaled);
        } else {
            DrawTransparentAt(m, d.Left, d.Top, *scaled);
        }
    } else {
        if (!flat) DrawSilhouette(m, d.Left + 1, d.Top + 1, *scaled, clBtnHighlight);
        DrawSilhouette(m, d.Left, d.Top, *scaled, clBtnShadow);
    }
    dc.Draw(area.Left, area.Top, memory);
}

const uint8_t FontStyleIndexTable[8] = {0, 2, 1, 3, 4, 6, 5, 7};

// Finds the position of the set in the table, the reverse of indexing it. A value that is not in
// the table answers 0, the same as a match at the first place.
uint8_t FontStyleSetToIndex(uint8_t Set)
{
    for (uint8_t i = 0; i < 8; ++i)
        if (FontStyleIndexTable[i] == Set) return i;
    return 0;
}

TBitmap* SharedGlyphBitmap()
{
    if (!SharedBitmap) SharedBitmap = std::make_unique<TBitmap>();
    return SharedBitmap.get();
}

TBitmap* ImageListBitmap(const TCustomImageList* list, int index)
{
    if (!list || index < 0 || index >= list->Count()) return nullptr;
    // Called only to make sure the shared bitmap exists before it is resized.
    SharedGlyphBitmap();
    SharedBitmap->SetSize(list->GetWidth(), list->GetHeight());
    TCanvas& c = *SharedBitmap->GetCanvas();
    c.Brush->SetStyle(bsSolid);
    // The fill wipes the previous picture and gives the parts the image leaves uncovered a fixed
    // colour. If the bottom-left corner is among them, the drawing helpers take fuchsia as
    // transparent.
    c.Brush->SetColor(clFuchsia);
    c.FillRect({0, 0, list->GetWidth(), list->GetHeight()});
    list->Draw(c, 0, 0, index, true);
    return SharedBitmap.get();
}

// Answers null when the action, its list or the images are missing, or when the image index is out
// of range. The result is the shared bitmap, so use or copy it before asking for another glyph.
TBitmap* ActionGlyph(const TCustomAction* action)
{
    if (!action || !action->GetActionList() || !action->GetActionList()->GetImages()) return nullptr;
    return ImageListBitmap(action->GetActionList()->GetImages(), action->ImageIndex);
}

void DrawDisabledBitmap(TCanvas& canvas, const TRect& rect, const TBitmap& bitmap)
{
    canvas.Brush->SetColor(clBtnFace);
    canvas.Brush->SetStyle(bsSolid);
    canvas.FillRect(rect);
    DrawEmbossed(canvas, rect.Left, rect.Top, bitmap);
}

void DrawGlyphInRect(TCanvas& canvas, const TRect& rect, const TBitmap& bitmap, bool enabled)
{
    const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
    if (w <= 0 || h <= 0) return;
    // A bitmap wider than high is taken as a strip of square pictures: 32 x 16 gives two pictures,
    // each 16 wide. The first serves the enabled state, the second the disabled one; a single
    // picture is embossed instead.
    const int count = std::max(1, RoundInt(static_cast<double>(w) / h));
    const int glyphWidth = RoundInt(static_cast<double>(w) / count);
    const int y = rect.Top + (rect.Height() - h) / 2;
    if (enabled) {
        DrawTransparentAt(canvas, rect.Left, y, *Part(bitmap, 0, glyphWidth));
    } else if (count == 1) {
        DrawEmbossed(canvas, rect.Left, y, bitmap);
    } else {
        DrawTransparentAt(canvas, rect.Left, y, *Part(bitmap, glyphWidth, glyphWidth));
    }
}

void DrawGlyphAndCaption(TCanvas& canvas, int spacing, const TRect& rect, uint32_t textFlags, int glyphWidth,
                         uint32_t state, int layout, const std::string& caption, const TBitmap* bitmap)
{
    // Either of the state bits 1 and 2 gives the disabled look, and it takes precedence over the
    // hot look of bit 0.
    const bool disabled = (state & 6) != 0;
    const bool hasGlyph = bitmap && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0;
    int gh = 0, gw = 0;
    if (hasGlyph) {
        // Bit 0x400 fits the glyph to 70 percent of the rectangle's height, cut to whole pixels,
        // and the width follows in proportion. In a rectangle 25 high, a 16 x 16 bitmap becomes 17
        // x 17.
        gh = (state & 0x400) ? static_cast<int>(0.7 * rect.Height()) : bitmap->GetHeight();
        const int baseWidth = glyphWidth > 0 ? glyphWidth : bitmap->GetWidth();
        gw = baseWidth * gh / bitmap->GetHeight();
    }
    canvas.Font->SetColor(disabled ? clGrayText : canvas.Font->GetColor());
    const int w = caption.empty() ? 0 : MarkedTextWidth(canvas, caption);
    const int s = spacing;
    int glyphX = rect.Left, captionX = rect.Left + 2;
    switch (layout) {
    case 1:
        // Layout 1 builds from the right edge inwards. With right edge 100, glyph 16, spacing 4
        // and caption 40 wide, the glyph starts at 83 and the caption at 38.
        glyphX = rect.Right - gw - 1;
        captionX = hasGlyph ? rect.Right - gw - s - w - 2 : rect.Right - w - 2;
        break;
    case 2: {
        // Layout 2 centres glyph and caption as one group; r is the space left over. In a
        // rectangle from 0 to 100 with glyph 16, spacing 4 and caption 40, r is 40, the glyph
        // starts at 19 and the caption at 41.
        const int r = rect.Right - rect.Left - s - w - gw;
        glyphX = rect.Left + RoundInt(r / 2.0) - 1;
        captionX = rect.Left + RoundInt(r / 2.0) + gw + s + 1;
        // With only a caption or only a glyph, that one is centred by itself, so the spacing does
        // not push it aside.
        if (!hasGlyph) captionX = rect.Left + RoundInt((rect.Right - rect.Left - w) / 2.0) + 1;
        if (caption.empty()) glyphX = rect.Left + RoundInt((rect.Right - rect.Left - gw) / 2.0) - 1;
        break;
    }
    default:
        glyphX = rect.Left;
        captionX = hasGlyph ? rect.Left + gw + s + 2 : rect.Left + 2;
        break;
    }
    if (!caption.empty()) {
        canvas.Brush->SetStyle(bsClear);
        if (textFlags & DT_WORDBREAK) {
            TRect calc{captionX, rect.Top, rect.Right, rect.Bottom};
            // The first call only measures, because wrapped text has no known height until it is
            // broken into lines. The second draws it from the top that centres that height.
            const int height = DrawTextMarked(canvas, caption, -1, DT_WORDBREAK | DT_CALCRECT, calc);
            TRect area{captionX, rect.Top + (rect.Height() - height) / 2, rect.Right, rect.Bottom};
            DrawTextMarked(canvas, caption, -1, DT_WORDBREAK, area);
        } else {
            // A fixed sample with a descender sets the line height, so captions with and without
            // descenders sit on the same baseline.
            const int height = canvas.TextHeight("Wy");
            TextOutMarked(canvas, captionX, rect.Top + (rect.Height() - height) / 2, caption);
        }
    }
    // The caption is already drawn at this point; only the glyph is skipped.
    if (!hasGlyph) return;
    const int y = rect.Top + RoundInt((rect.Height() - gh) / 2.0);
    const auto glyph = Scaled(*bitmap, std::max(gw, 1), std::max(gh, 1));
    if (disabled) {
        DrawEmbossed(canvas, glyphX, y, *glyph);
    } else if (state & 1) {
        // Raised hot look: a shadow two pixels down-right, the glyph one pixel up-left.
        DrawSilhouette(canvas, glyphX + 1, y + 1, *glyph, clBtnShadow);
        DrawTransparentAt(canvas, glyphX - 1, y - 1, *glyph);
    } else {
        DrawTransparentAt(canvas, glyphX, y, *glyph);
    }
}

void DrawEditButton(TCanvas& canvas, const TRect& rect, int kind, int reserved, bool enabled, uint32_t state)
{
    uint32_t frame = DFCS_FLAT;
    if (!enabled) frame |= DFCS_INACTIVE;
    // Bit 0 of the state means pressed for every kind drawn as a single button; kind 1 has
    // separate bits for its halves.
    if (state & 1) frame |= DFCS_PUSHED;
    switch (kind) {
    case 0:
        return;
    case 1: {
        const int half = RoundInt(rect.Height() / 2.0);
        // The pair draws itself as kinds 7 and 8, and each half gets its own bits moved to places
        // 0 and 3: bits 1 and 4 for the upper, 2 and 5 for the lower. State 4 therefore presses
        // only the lower button.
        const uint32_t upper = ((state >> 1) & 1) | (((state >> 4) & 1) << 3);
        const uint32_t lower = ((state >> 2) & 1) | (((state >> 5) & 1) << 3);
        DrawEditButton(canvas, {rect.Left, rect.Top, rect.Right, rect.Bottom - half}, 7, reserved, enabled, upper);
        DrawEditButton(canvas, {rect.Left, rect.Top + half, rect.Right, rect.Bottom}, 8, reserved, enabled, lower);
        return;
    }
    case 2:
        DrawFrameControl(canvas, rect, DFC_BUTTON, DFCS_BUTTONPUSH | frame);
        EllipsisDots(canvas, rect, enabled);
        return;
    case 4:
        DrawFrameControl(canvas, rect, DFC_SCROLL, DFCS_SCROLLUP | frame);
        return;
    case 5:
        DrawFrameControl(canvas, rect, DFC_SCROLL, DFCS_SCROLLRIGHT | frame);
        return;
    case 6:
        DrawFrameControl(canvas, rect, DFC_SCROLL, DFCS_SCROLLLEFT | frame);
        return;
    case 7:
    case 8:
        DrawFrameControl(canvas, rect, DFC_BUTTON, DFCS_BUTTONPUSH | frame);
        FilledTriangle(canvas, rect, kind == 7, enabled ? clBlack : clBtnShadow);
        return;
    default:  // 3 and every kind above 8
        DrawFrameControl(canvas, rect, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | frame);
        return;
    }
}

// Counts up from 1 until the manager has no component of that name, so gaps left by removed
// components are filled again. Without a manager the first candidate is accepted at once.
void UniqueComponentName(const TComponent* manager, const std::string& prefix, std::string& name)
{
    for (int32_t n = 1;; ++n) {
        name = prefix + IntToText(n, 0);
        if (!manager || !manager->FindComponent(name)) return;
    }
}

uint64_t ImageListGlyphKey(const TCustomImageList* list, int index)
{
    // A negative index means no glyph and gives key 0. Otherwise the key mixes the list's address
    // with the index, index 2 adding 0x1FFFFFFFE, so it holds only while the list stays at that
    // address.
    if (index < 0) return 0;
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(list)) + static_cast<uint64_t>(index) * 0xFFFFFFFFULL;
}

uint64_t LookUpGlyphKey(const TCustomLookUp* lookUp, int index)
{
    // The index is cut to 16 bits before it is multiplied, so -1 counts as 65535 here instead of
    // giving key 0.
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(lookUp)) +
           static_cast<uint64_t>(static_cast<uint16_t>(index)) * 0xFFFFFFFFULL;
}

// ---------------------------------------------------------------------------------------------
// Cursors and icons

std::unique_ptr<TCursorHandle> BuildCursor(int hotX, int hotY, const TBitmap& picture, uint32_t overlays,
                                           bool crosshair)
{
    const int cw = GetSystemMetrics(SM_CXCURSOR), ch = GetSystemMetrics(SM_CYCURSOR);
    TBitmap andMask(cw, ch), xorMask(cw, ch);
    // White in the AND mask with black in the XOR mask leaves the screen as it is, so the cursor
    // starts fully transparent.
    andMask.GetCanvas()->Brush->SetColor(clWhite);
    andMask.GetCanvas()->FillRect({0, 0, cw, ch});
    xorMask.GetCanvas()->Brush->SetColor(clBlack);
    xorMask.GetCanvas()->FillRect({0, 0, cw, ch});

    // The picture sits in the bottom-right corner: a 16 pixel picture in a 32 pixel cursor starts
    // at 16. A larger picture gives a negative offset and loses its left columns and top rows.
    const int dx = cw - picture.GetWidth(), dy = ch - picture.GetHeight();
    // Each set bit selects the picture's pixels of one standard colour and turns them white in the
    // XOR mask, which inverts the screen there. Bits 16 to 31 name the same colours but take only
    // every other pixel in a checkerboard: bit 21 is colour 5, half covered.
    for (int bit = 0; bit < 32; ++bit) {
        if (!(overlays & (1u << bit))) continue;
        const TColor color = StandardColors[static_cast<size_t>(bit % 16)];
        for (int y = std::max(0, dy); y < ch; ++y)
            for (int x = std::max(0, dx); x < cw; ++x) {
                if (bit >= 16 && (x + y) % 2 != 0) continue;
                if (ColorToRGB(picture.GetPixel(x - dx, y - dy)) == color) xorMask.SetPixel(x, y, clWhite);
            }
    }

    if (crosshair) {
        // Lines as the system draws them: the end point is left out.
        auto line = [](TBitmap& b, TPoint from, TPoint to, TColor c) {
            // Each step moves by the sign of the difference, so the loop reaches its end only for
            // horizontal, vertical or exactly diagonal lines. Any other slope would never stop;
            // all lines below are horizontal or vertical.
            const int sx = (to.X > from.X) - (to.X < from.X), sy = (to.Y > from.Y) - (to.Y < from.Y);
            for (TPoint p = from; p.X != to.X || p.Y != to.Y; p.X += sx, p.Y += sy) b.SetPixel(p.X, p.Y, c);
        };
        // These strokes are black in the AND mask only and so appear black. The outline that
        // follows is also white in the XOR mask and appears white, which keeps the cross visible
        // on any background.
        line(andMask, {1, 7}, {5, 7}, clBlack);
        line(andMask, {9, 7}, {13, 7}, clBlack);
        line(andMask, {7, 1}, {7, 5}, clBlack);
        line(andMask, {7, 9}, {7, 13}, clBlack);
        static const TPoint outline[] = {{6, 0}, {8, 0}, {8, 6}, {14, 6}, {14, 8}, {8, 8}, {8, 14},
                                         {6, 14}, {6, 8}, {0, 8}, {0, 6}, {6, 6}, {6, 0}};
        for (size_t i = 0; i + 1 < std::size(outline); ++i) {
            line(andMask, outline[i], outline[i + 1], clBlack);
            line(xorMask, outline[i], outline[i + 1], clWhite);
        }
    }
    return CreateCursor(hotX, hotY, andMask, xorMask);
}

std::unique_ptr<TIconHandle> BitmapToIcon(const TBitmap& bitmap)
{
    const int w = GetSystemMetrics(SM_CXICON), h = GetSystemMetrics(SM_CYICON);
    if (bitmap.GetEmpty()) {
        TBitmap blank(w, h), mask(w, h);
        return CreateIconIndirect(blank, mask);
    }
    // The bitmap's own transparent colour is used here, not the corner pixel as in the glyph
    // helpers.
    const TColor transparent = ColorToRGB(bitmap.GetTransparentColor());
    const auto color = Scaled(bitmap, w, h);
    TBitmap mask(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ColorToRGB(color->GetPixel(x, y)) == transparent) {
                // Windows combines the picture with the screen by XOR where the mask is not black,
                // so transparent pixels must be black in the picture. Opaque ones are marked black
                // in the mask.
                color->SetPixel(x, y, clBlack);
            } else {
                mask.SetPixel(x, y, clBlack);
            }
    return CreateIconIndirect(*color, mask);
}

// ---------------------------------------------------------------------------------------------
// Dialogs

namespace {

// Runs the dialog, and once more without name and folder when it failed without having sent a
// notification (it could not start, for example on an invalid initial name).
bool RunFileDialog(TOpenDialog& dialog)
{
    // The caller's own handlers still hear every notification and are back afterwards.
    struct TTracker {
        TOpenDialog& Dialog;
        TNotifyEvent Selection, Folder, Type;
        bool Notified = false;
        explicit TTracker(TOpenDialog& d)
            : Dialog(d), Selection(d.OnSelectionChange), Folder(d.OnFolderChange), Type(d.OnTypeChange)
        {
            // The wrappers keep a pointer to this tracker, so they may not outlive it. The
            // destructor puts the old handlers back on every way out, exceptions included.
            d.OnSelectionChange = Track(Selection);
            d.OnFolderChange = Track(Folder);
            d.OnTypeChange = Track(Type);
        }
        ~TTracker()
        {
            Dialog.OnSelectionChange = Selection;
            Dialog.OnFolderChange = Folder;
            Dialog.OnTypeChange = Type;
        }
        TNotifyEvent Track(const TNotifyEvent& chained)
        {
            return [this, chained](TObject* sender) {
                Notified = true;
                if (chained) chained(sender);
            };
        }
    } tracker(dialog);
    if (dialog.Execute()) return true;
    // A notification proves that the dialog was open, so its failure was a cancel by the user and
    // it must not pop up a second time.
    if (tracker.Notified) return false;
    dialog.FileName.clear();
    dialog.InitialDir.clear();
    return dialog.Execute();
}

void SetUpFileDialog(TOpenDialog& dialog, const std::string& fileName, int helpContext, TOpenOptions options,
                     const std::string& filter, const std::string& defaultExt, const std::string& title)
{
    // A name that ends in the path delimiter is only a folder: the name field then shows a mask
    // such as *.txt, and the folder is used as the starting directory below.
    const bool folderOnly = !fileName.empty() && fileName.back() == PathDelim;
    dialog.FileName = folderOnly ? "*." + defaultExt : fileName;
    dialog.HelpContext = helpContext;
    dialog.Title = title;
    dialog.DefaultExt = defaultExt;
    dialog.Filter = filter;
    dialog.FileEditStyle = fsComboBox;
    dialog.Options = options | OpenOptionBit(ofOverwritePrompt) | OpenOptionBit(ofHideReadOnly) |
                     OpenOptionBit(ofShowHelp) | OpenOptionBit(ofEnableSizing);
    const std::string folder = ExtractFilePath(fileName);
    // A folder that does not exist is left out, so the dialog chooses where to start.
    dialog.InitialDir = !folder.empty() && DirectoryExists(folder) ? folder : std::string();
}

}  // namespace

bool ExecuteFileDialog(std::string& fileName, TOpenDialog& dialog, int helpContext, TOpenOptions options,
                       const std::string& filter, const std::string& defaultExt, const std::string& title)
{
    SetUpFileDialog(dialog, fileName, helpContext, options, filter, defaultExt, title);
    // On cancel the caller's name stays as it was, though the dialog object keeps the settings
    // made for this call.
    if (!RunFileDialog(dialog)) return false;
    fileName = dialog.FileName;
    AddToHistory(fileName, *dialog.GetHistoryList());
    return true;
}

bool ExecuteMultiFileDialog(const std::string& fileName, TStrings& list, TOpenPictureDialog& dialog,
                            TOpenOptions options, const std::string& filter, const std::string& defaultExt,
                            const std::string& title, int helpContext)
{
    SetUpFileDialog(dialog, fileName, helpContext, options | OpenOptionBit(ofAllowMultiSelect), filter, defaultExt,
                    title);
    if (!RunFileDialog(dialog)) return false;
    // The list is emptied only after the user confirmed, so a cancelled dialog leaves the earlier
    // selection in place.
    list.Clear();
    list.AddStrings(*dialog.GetFiles());
    if (!fileName.empty()) AddToHistory(fileName, *dialog.GetHistoryList());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Colours

TColor ColorToGray(TColor color)
{
    const int32_t rgb = ColorToRGB(color);
    const double l = 0.3 * GetRValue(rgb) + 0.59 * GetGValue(rgb) + 0.11 * GetBValue(rgb);
    const double f = GrayLightening;
    // Lightening mixes the luminance with white. With f = 51, a fifth of 255, a luminance of 100
    // becomes 51 + 0.8 * 100 = 131.
    const int level = f == 0 ? RoundInt(l) : RoundInt(255 * (f / 255 + (1 - f / 255) * l / 255));
    const int v = std::clamp(level, 0, 255);
    return RGB(v, v, v);
}

TColor ColorToGray16(TColor color)
{
    // Standard colours take their fixed grey from the table; everything else, system colours
    // included, is computed.
    const int i = IndexOfStandardColor(color);
    return i >= 0 ? StandardGrays[static_cast<size_t>(i)] : ColorToGray(color);
}

TColor ColorToBlackWhite(TColor color)
{
    return ColorToRGB(color) == clWhite ? clWhite : clBlack;
}

// Compares the raw values without ColorToRGB, so a system colour is not found even if it currently
// looks like a standard one. Answers -1 when there is no match.
int IndexOfStandardColor(TColor color)
{
    for (size_t i = 0; i < StandardColors.size(); ++i)
        if (StandardColors[i] == color) return static_cast<int>(i);
    return -1;
}

// The order of the arguments matters for the unsymmetrical modes: Color1 is the background and
// Color2 the pen.
TColor BlendColors(TColor Color1, TColor Color2, int Operation) { return ColorByPenMode(Color1, Color2, Operation); }

int TextWidthDC(TCanvas& DC, std::string_view Text) { return GetTextExtentPoint32(DC, Text).cx; }

TColor ColorByPenMode(TColor background, TColor pen, int mode)
{
    // Only the 24 colour bits take part. The complements below also set the top byte, which the
    // mask on return removes again. Mode 14 with background 0x0000FF and pen 0x00FFFF gives
    // 0x00FF00.
    const uint32_t d = static_cast<uint32_t>(ColorToRGB(background)) & 0xFFFFFF;
    const uint32_t p = static_cast<uint32_t>(ColorToRGB(pen)) & 0xFFFFFF;
    uint32_t r;
    switch (mode) {
    case 0: r = 0; break;
    case 1: r = 0xFFFFFF; break;
    case 3: r = ~d; break;
    case 4: r = p; break;
    case 5: r = ~p; break;
    case 6: r = p | ~d; break;
    case 7: r = p & ~d; break;
    case 8: r = d | ~p; break;
    case 9: r = d & ~p; break;
    case 10: r = p | d; break;
    case 11: r = ~(p | d); break;
    case 12: r = p & d; break;
    case 13: r = ~(p & d); break;
    case 14: r = p ^ d; break;
    case 15: r = ~(p ^ d); break;
    default: r = d; break;  // 2 (no-op) and anything else
    }
    return static_cast<TColor>(r & 0xFFFFFF);
}

TBitmap* ColorSwatchBitmap(TColor color, TColor defaultColor, int width, int height)
{
    if (!SharedBitmap) SharedBitmap = std::make_unique<TBitmap>();
    TBitmap& bmp = *SharedBitmap;
    bmp.SetSize(std::max(width, 0), std::max(height, 0));
    // This one value asks for the default colour; every other colour is used as given.
    const TColor c = color == static_cast<TColor>(0x80000001u) ? defaultColor : color;
    TCanvas& canvas = *bmp.GetCanvas();
    canvas.Brush->SetStyle(bsSolid);
    // The ground must differ from the swatch, so a fuchsia swatch gets a white one. The rectangle
    // below stops short of the last column and row, which leaves the bottom-left pixel in the
    // ground colour as the transparent key.
    canvas.Brush->SetColor(c == clFuchsia ? clWhite : clFuchsia);
    canvas.FillRect({0, 0, width, height});
    canvas.Pen->SetColor(clBlack);
    canvas.Pen->SetStyle(psSolid);
    canvas.Pen->SetWidth(1);
    canvas.Brush->SetColor(c);
    canvas.Rectangle(0, 0, width - 1, height - 1);
    return &bmp;
}

void HorizontalGradient(TCanvas& canvas, const TRect& rect, TColor from, TColor to)
{
    const TColor saved = canvas.Pen->GetColor();
    const int w = rect.Width();
    for (int i = 0; i < w; ++i) {
        // The 64-bit product cannot overflow on wide rectangles. The last column stops one step
        // before the end colour: from 0 to 100 over 4 columns the values are 0, 25, 50 and 75.
        auto channel = [&](int a, int b) { return a + static_cast<int>(static_cast<int64_t>(i) * (b - a) / w); };
        canvas.Pen->SetColor(RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
                                 channel(GetBValue(from), GetBValue(to))));
        canvas.MoveTo(rect.Left + i, rect.Top);
        canvas.LineTo(rect.Left + i, rect.Bottom);
    }
    canvas.Pen->SetColor(saved);
}

// Changes the bitmap in place and leaves pixels of the key colour alone. The grey is the plain
// mean of the channels, so 30, 60 and 90 give 60, without the weights or the lightening of
// ColorToGray.
void GrayscaleBitmap(TCanvas& /*dc*/, TBitmap& bitmap, int width, TColor key, int height)
{
    const TColor k = ColorToRGB(key);
    const int w = std::min(width, bitmap.GetWidth()), h = std::min(height, bitmap.GetHeight());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor c = ColorToRGB(bitmap.GetPixel(x, y));
            if (c == k) continue;
            const int g = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
            bitmap.SetPixel(x, y, RGB(g, g, g));
        }
}

// ---------------------------------------------------------------------------------------------
// Geometry

bool RectsIntersect(const TRect& a, const TRect& b)
{
    // Edges count as part of both rectangles, so two that merely touch, one ending at 10 and the
    // other starting there, do intersect.
    return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

bool PointInRectIncl(int x, int y, const TRect& r)
{
    return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

bool PointNearSegment(TPoint p, TPoint a, TPoint b, double tolerance)
{
    auto dist = [](TPoint u, TPoint v) { return std::hypot(double(u.X) - v.X, double(u.Y) - v.Y); };
    // Measures the detour over p against the direct way, so the tolerance is not a distance from
    // the line. For a segment from (0,0) to (8,0), the point (4,3) makes a detour of 5 + 5 - 8 = 2
    // and is near only if the tolerance exceeds 2.
    return dist(p, a) + dist(p, b) - dist(a, b) < tolerance;
}

// Sums cross products along the edges and closes the outline from the last point to the first, so
// the start need not be repeated. The sign follows the direction of travel: (0,0), (4,0), (4,3)
// gives 6, the reverse order -6.
double PolygonArea(const std::vector<TPoint>& points)
{
    if (points.size() < 3) return 0;
    double sum = 0;
    for (size_t j = 0; j < points.size(); ++j) {
        const TPoint& p = points[j == 0 ? points.size() - 1 : j - 1];
        const TPoint& q = points[j];
        sum += double(p.X) * q.Y - double(p.Y) * q.X;
    }
    return sum / 2;
}

double DcScaleX(const TCanvas& /*dc*/)
{
    return 1.0;
}

// Answers the place of the value in the fixed order, for example 5 for value 6. Values outside 0
// to 7 give 0, which cannot be told apart from value 0 itself.
int IndexInOrder8(int value)
{
    static const int order[8] = {0, 2, 1, 3, 4, 6, 5, 7};
    for (int i = 0; i < 8; ++i)
        if (order[i] == value) return i;
    return 0;
}

// Turns a position in the whole vector into a position among its positive entries by taking off
// the others before it: in {5, 0, 3}, position 2 becomes 1. The entry at n itself is not tested; a
// position outside the vector gives -1.
int IndexAmongPositive(int n, const std::vector<int>& vector)
{
    if (n < 0 || static_cast<size_t>(n) >= vector.size()) return -1;
    int result = n;
    for (int i = 0; i < n; ++i)
        if (vector[static_cast<size_t>(i)] <= 0) --result;
    return result;
}

// Pointers obtained from the functions that return the shared bitmap are invalid after this. A
// later call to one of them simply makes a new bitmap.
void DoneDrawRoutines()
{
    SharedBitmap.reset();
}

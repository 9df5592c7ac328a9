#pragma once
// Colours, fonts, pens, brushes, bitmaps and the canvas that draws with them. Colours are coded
// as the class library codes them: 0x00BBGGRR, system colours as negative values.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Types.h"
#include "platform/rtl/System.h"

class TStream;

using TNotifyEvent = std::function<void(TObject* Sender)>;

// ---------------------------------------------------------------- colours
using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colour indexes (the operating system's numbering).
enum : int32_t {
    COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27, COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30
};

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
constexpr TColor SysColor(int32_t index) { return clSystemColor | index; }
constexpr TColor clScrollBar = SysColor(COLOR_SCROLLBAR);
constexpr TColor clBackground = SysColor(COLOR_BACKGROUND);
constexpr TColor clActiveCaption = SysColor(COLOR_ACTIVECAPTION);
constexpr TColor clInactiveCaption = SysColor(COLOR_INACTIVECAPTION);
constexpr TColor clMenu = SysColor(COLOR_MENU);
constexpr TColor clWindow = SysColor(COLOR_WINDOW);
constexpr TColor clWindowFrame = SysColor(COLOR_WINDOWFRAME);
constexpr TColor clMenuText = SysColor(COLOR_MENUTEXT);
constexpr TColor clWindowText = SysColor(COLOR_WINDOWTEXT);
constexpr TColor clCaptionText = SysColor(COLOR_CAPTIONTEXT);
constexpr TColor clActiveBorder = SysColor(COLOR_ACTIVEBORDER);
constexpr TColor clInactiveBorder = SysColor(COLOR_INACTIVEBORDER);
constexpr TColor clAppWorkSpace = SysColor(COLOR_APPWORKSPACE);
constexpr TColor clHighlight = SysColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SysColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = SysColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SysColor(COLOR_BTNSHADOW);
constexpr TColor clGrayText = SysColor(COLOR_GRAYTEXT);
constexpr TColor clBtnText = SysColor(COLOR_BTNTEXT);
constexpr TColor clInactiveCaptionText = SysColor(COLOR_INACTIVECAPTIONTEXT);
constexpr TColor clBtnHighlight = SysColor(COLOR_BTNHIGHLIGHT);
constexpr TColor cl3DDkShadow = SysColor(COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = SysColor(COLOR_3DLIGHT);
constexpr TColor clInfoText = SysColor(COLOR_INFOTEXT);
constexpr TColor clInfoBk = SysColor(COLOR_INFOBK);
constexpr TColor clHotLight = SysColor(COLOR_HOTLIGHT);
constexpr TColor clGradientActiveCaption = SysColor(COLOR_GRADIENTACTIVECAPTION);
constexpr TColor clGradientInactiveCaption = SysColor(COLOR_GRADIENTINACTIVECAPTION);
constexpr TColor clMenuHighlight = SysColor(COLOR_MENUHILIGHT);
constexpr TColor clMenuBar = SysColor(COLOR_MENUBAR);

// The RGB value (0x00BBGGRR) of a system colour index; 0 for an unknown index.
int32_t GetSysColor(int32_t index);
// A colour with system colours resolved to their RGB value.
int32_t ColorToRGB(TColor color);
constexpr int32_t RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
constexpr int GetRValue(int32_t c) { return c & 0xFF; }
constexpr int GetGValue(int32_t c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(int32_t c) { return (c >> 16) & 0xFF; }
// The nearest colour the screen shows; the screen shows every 24-bit colour.
int32_t GetNearestColor(int32_t rgb);

// ---------------------------------------------------------------- fonts
using TFontStyles = uint8_t;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;
constexpr TFontStyles fsUnderline = 4;
constexpr TFontStyles fsStrikeOut = 8;

enum TFontPitch { fpDefault, fpVariable, fpFixed };

using TFontCharset = uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset RUSSIAN_CHARSET = 204;
constexpr TFontCharset EASTEUROPE_CHARSET = 238;
constexpr TFontCharset GREEK_CHARSET = 161;
constexpr TFontCharset TURKISH_CHARSET = 162;
constexpr TFontCharset BALTIC_CHARSET = 186;
constexpr TFontCharset OEM_CHARSET = 255;
// The character set a digit code '0' .. '9' selects (0 ANSI, 1 DEFAULT, 2 SYMBOL, 3 GREEK,
// 4 TURKISH, 5 BALTIC, 6 RUSSIAN, 7 EASTEUROPE, 8 OEM, 9 ANSI); DEFAULT for any other character.
TFontCharset CharsetOfDigit(char32_t Digit);

// Pixels per logical inch of the screen (96 until the window system is up).
int ScreenLogPixels();

class TFont : public TObject {
public:
    TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;
    void Assign(const TFont& src);

    std::string GetName() const { return FName; }
    void SetName(const std::string& v);
    // Size in points; Height in pixels (negative: the character height, as the class library).
    int GetSize() const;
    void SetSize(int points);
    int GetHeight() const { return FHeight; }
    void SetHeight(int pixels);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor v);
    TFontStyles GetStyle() const { return FStyle; }
    void SetStyle(TFontStyles v);
    TFontCharset GetCharset() const { return FCharset; }
    void SetCharset(TFontCharset v);
    // Escapement in tenths of a degree (900: text running upwards).
    int GetOrientation() const { return FOrientation; }
    void SetOrientation(int v);
    TFontPitch GetPitch() const { return FPitch; }
    void SetPitch(TFontPitch v);
    int GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int v) { FPixelsPerInch = v > 0 ? v : 96; }
    bool Equals(const TFont& other) const;

    // Grows on every change; lets canvases cache what they built from the font.
    uint32_t Version() const { return FVersion; }
    TNotifyEvent OnChange;

private:
    void Changed();
    std::string FName = "MS Sans Serif";
    int FHeight;
    TColor FColor = clWindowText;
    TFontStyles FStyle = 0;
    TFontCharset FCharset = DEFAULT_CHARSET;
    int FOrientation = 0;
    TFontPitch FPitch = fpDefault;
    int FPixelsPerInch;
    uint32_t FVersion = 0;
};

// ---------------------------------------------------------------- pens and brushes
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// The sixteen raster modes of a pen.
enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen,
    pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

class TPen : public TObject {
public:
    TPen() = default;
    TPen(const TPen&) = delete;
    TPen& operator=(const TPen&) = delete;
    void Assign(const TPen& src);

    TColor GetColor() const { return FColor; }
    void SetColor(TColor v);
    int GetWidth() const { return FWidth; }
    void SetWidth(int v);
    TPenStyle GetStyle() const { return FStyle; }
    void SetStyle(TPenStyle v);
    TPenMode GetMode() const { return FMode; }
    void SetMode(TPenMode v);
    TNotifyEvent OnChange;

private:
    void Changed() { if (OnChange) OnChange(this); }
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBitmap;

class TBrush : public TObject {
public:
    TBrush() = default;
    TBrush(const TBrush&) = delete;
    TBrush& operator=(const TBrush&) = delete;
    void Assign(const TBrush& src);

    TColor GetColor() const { return FColor; }
    void SetColor(TColor v);
    TBrushStyle GetStyle() const { return FStyle; }
    void SetStyle(TBrushStyle v);
    // An 8 x 8 pattern drawn in place of the colour (not owned; nullptr for none).
    TBitmap* GetBitmap() const { return FBitmap; }
    void SetBitmap(TBitmap* v);
    TNotifyEvent OnChange;

private:
    void Changed() { if (OnChange) OnChange(this); }
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    TBitmap* FBitmap = nullptr;
};

// ---------------------------------------------------------------- text drawing flags
enum : uint32_t {
    DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_TABSTOP = 0x80,
    DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
    DT_INTERNAL = 0x1000, DT_EDITCONTROL = 0x2000, DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000,
    DT_MODIFYSTRING = 0x10000, DT_RTLREADING = 0x20000, DT_WORD_ELLIPSIS = 0x40000,
    DT_NOFULLWIDTHCHARBREAK = 0x80000, DT_HIDEPREFIX = 0x100000, DT_PREFIXONLY = 0x200000
};
enum : uint32_t { ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4, ETO_RTLREADING = 0x80 };

// Raster operations of bitmap copies (source, destination and the brush as pattern).
enum : uint32_t {
    SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
    SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008, NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA,
    MERGEPAINT = 0x00BB0226, PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062
};
using TCopyMode = uint32_t;
constexpr TCopyMode cmSrcCopy = SRCCOPY;
constexpr TCopyMode cmSrcAnd = SRCAND;
constexpr TCopyMode cmSrcPaint = SRCPAINT;
constexpr TCopyMode cmSrcInvert = SRCINVERT;
constexpr TCopyMode cmMergePaint = MERGEPAINT;

// ---------------------------------------------------------------- graphics and bitmaps
class TCanvas;

// A picture that can draw itself on a canvas.
class TGraphic : public TObject {
public:
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void SetWidth(int v) = 0;
    virtual void SetHeight(int v) = 0;
    virtual bool GetEmpty() const = 0;
    virtual bool GetTransparent() const { return FTransparent; }
    virtual void SetTransparent(bool v) { FTransparent = v; }
    // Draws the whole picture scaled into the rectangle.
    virtual void Draw(TCanvas& canvas, const TRect& rect) const = 0;
    virtual void LoadFromFile(const std::string& fileName) = 0;
    virtual void SaveToFile(const std::string& fileName) const = 0;
    virtual std::unique_ptr<TGraphic> Clone() const = 0;

protected:
    bool FTransparent = false;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };
enum TTransparentMode { tmAuto, tmFixed };

struct TPaintBuffer;

// An off-screen picture of 24-bit or monochrome pixels with its own canvas.
class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    void Assign(const TBitmap& src);

    int GetWidth() const override;
    int GetHeight() const override;
    void SetWidth(int v) override;
    void SetHeight(int v) override;
    // New pixels are white; the pixels kept keep their colour.
    void SetSize(int width, int height);
    bool GetEmpty() const override;
    TPixelFormat GetPixelFormat() const { return FMonochrome ? pf1bit : FPixelFormat; }
    void SetPixelFormat(TPixelFormat v);
    bool GetMonochrome() const { return FMonochrome; }
    // A monochrome bitmap keeps white pixels and turns every other colour black.
    void SetMonochrome(bool v);
    // The transparent colour: the bottom-left pixel unless one was set (tmFixed).
    TColor GetTransparentColor() const;
    void SetTransparentColor(TColor v);
    TTransparentMode GetTransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode v) { FTransparentMode = v; }

    TCanvas* GetCanvas();
    TColor GetPixel(int x, int y) const;
    void SetPixel(int x, int y, TColor c);
    // Turns the bitmap into a mask: the pixels of the colour become white, all others black.
    void Mask(TColor transparentColor);

    void Draw(TCanvas& canvas, const TRect& rect) const override;
    // BMP files, or PNG when the name ends in ".png"; raises EFOpenError / EFCreateError.
    void LoadFromFile(const std::string& fileName) override;
    void SaveToFile(const std::string& fileName) const override;
    // Bitmap file bytes (BMP) in a stream.
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;
    std::unique_ptr<TGraphic> Clone() const override;

    TPaintBuffer& Buffer() const { return *FBuffer; }

private:
    std::unique_ptr<TPaintBuffer> FBuffer;
    std::unique_ptr<TCanvas> FCanvas;
    TPixelFormat FPixelFormat = pf24bit;
    bool FMonochrome = false;
    TTransparentMode FTransparentMode = tmAuto;
    TColor FTransparentColor = clDefault;
};

// The pattern ANDed with a colour, as a fill with the mask pen leaves it: the pattern's white
// takes the colour, its black stays black.
void MaskBitmapWithColor(TBitmap& Bitmap, TColor Color);

// A small picture of fixed size read from an icon file; drawn scaled into a rectangle.
class TIcon : public TGraphic {
public:
    TIcon();
    ~TIcon() override;
    TIcon(const TIcon&) = delete;
    TIcon& operator=(const TIcon&) = delete;
    int GetWidth() const override;
    int GetHeight() const override;
    // An icon keeps the size of its image.
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    bool GetEmpty() const override;
    void Draw(TCanvas& canvas, const TRect& rect) const override;
    void LoadFromFile(const std::string& fileName) override;
    // Written in the icon file format.
    void SaveToFile(const std::string& fileName) const override;
    std::unique_ptr<TGraphic> Clone() const override;
    // The icon's pixels.
    const TBitmap& Image() const { return *FImage; }
    void SetImage(const TBitmap& image);

private:
    std::unique_ptr<TBitmap> FImage;
};

// Holds one graphic (a bitmap unless another kind is given).
class TPicture : public TObject {
public:
    TPicture();
    ~TPicture() override;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    TGraphic* GetGraphic() const { return FGraphic.get(); }
    // Keeps a copy of the graphic (nullptr clears).
    void SetGraphic(const TGraphic* g);
    // The bitmap held, made (empty) when the picture holds no bitmap.
    TBitmap* GetBitmap();
    void Assign(const TPicture& src);
    int GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
    int GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }
    void LoadFromFile(const std::string& fileName);
    TNotifyEvent OnChange;
    void Changed() { if (OnChange) OnChange(this); }

private:
    std::unique_ptr<TGraphic> FGraphic;
};

// ---------------------------------------------------------------- regions
// A set of pixels made of rectangles, as the operating system's regions: what a window must
// paint again, or where a canvas may draw.
class TRegion {
public:
    TRegion() = default;
    explicit TRegion(const TRect& r);
    bool IsEmpty() const { return FRects.empty(); }
    // The smallest rectangle holding every pixel (empty for an empty region).
    TRect BoundsRect() const;
    // Rectangles that do not overlap and together make the region.
    const std::vector<TRect>& Rects() const { return FRects; }
    bool Contains(TPoint p) const;
    int64_t Area() const;
    void Unite(const TRect& r);
    void Unite(const TRegion& r);
    void Intersect(const TRect& r);
    void Intersect(const TRegion& r);
    void Subtract(const TRect& r);
    void Offset(int dx, int dy);
    bool operator==(const TRegion& o) const { return FRects == o.FRects; }

private:
    std::vector<TRect> FRects;
};

// ---------------------------------------------------------------- canvas
// A drawing surface: a bitmap, a control's back buffer, or nothing (measuring only). Drawing
// state follows the device context it stands in for: pen, brush and font objects, the pen
// position, a clipping region and a window/viewport origin.
class TCanvas : public TObject {
public:
    TCanvas();
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

private:
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;

public:
    TFont* const Font;
    TPen* const Pen;
    TBrush* const Brush;
    TCopyMode CopyMode = cmSrcCopy;
    // ETO_ flags used by TextOut and TextRect.
    uint32_t TextFlags = 0;

    bool HasSurface() const;

    TPoint GetPenPos() const { return FPenPos; }
    void SetPenPos(TPoint p) { FPenPos = p; }
    void MoveTo(int x, int y) { FPenPos = {x, y}; }
    // Draws with the pen from the pen position up to, not including, (x, y).
    void LineTo(int x, int y);
    void Polyline(const std::vector<TPoint>& points);
    void Polygon(const std::vector<TPoint>& points);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int x1, int y1, int x2, int y2, int cx, int cy);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    // Parts of the ellipse in the rectangle (x1, y1)-(x2, y2), counter-clockwise from where the
    // ray from its centre through (x3, y3) meets it to where the ray through (x4, y4) does (the
    // whole ellipse when both rays are one): the curve with the pen; the pie also with the lines
    // to the centre and the chord with the line joining the ends, both filled with the brush.
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    // Cubic Bezier curves: the first point, then three points for each curve (two control points
    // and the end, where the next curve starts).
    void PolyBezier(const std::vector<TPoint>& points);
    void FillRect(const TRect& r);
    // A one-pixel frame in the brush colour.
    void FrameRect(const TRect& r);
    // The dotted focus frame, drawn inverted so that drawing it twice removes it.
    void DrawFocusRect(const TRect& r);
    // Fills the area of the given colour that contains (x, y) (fsSurface) or that is bounded by it.
    enum TFillStyle { fsSurface, fsBorder };
    void FloodFill(int x, int y, TColor color, TFillStyle style);

    TColor GetPixel(int x, int y);
    void SetPixel(int x, int y, TColor c);

    // Text: the top-left of the text cell at (x, y); with a solid brush the cell is filled.
    void TextOut(int x, int y, std::string_view text);
    void TextRect(const TRect& r, int x, int y, std::string_view text);
    int TextWidth(std::string_view text);
    int TextHeight(std::string_view text);
    TSize TextExtent(std::string_view text);
    // Ascent, descent and average character width of the current font.
    struct TTextMetric { int Height, Ascent, Descent, AveCharWidth, MaxCharWidth, ExternalLeading; };
    TTextMetric GetTextMetrics();

    void Draw(int x, int y, const TGraphic& graphic);
    void StretchDraw(const TRect& r, const TGraphic& graphic);
    // Copies a part of another canvas with CopyMode.
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);
    // Copies with an explicit raster operation (the brush is the pattern).
    void BitBlt(int x, int y, int w, int h, TCanvas& source, int sx, int sy, uint32_t rop);
    void StretchBlt(const TRect& dest, TCanvas& source, const TRect& sourceRect, uint32_t rop);
    // Draws the bitmap leaving out its pixels of the transparent colour.
    void DrawTransparent(int x, int y, const TBitmap& bmp, TColor transparent);

    // Clipping in logical coordinates (converted to device at the time of the call).
    TRect GetClipRect() const;
    void IntersectClipRect(const TRect& r);
    void ExcludeClipRect(const TRect& r);
    void ResetClip();
    // Device origin: device point = logical point - window origin + viewport origin.
    TPoint GetWindowOrg() const { return FWindowOrg; }
    void SetWindowOrg(TPoint p);
    TPoint GetViewportOrg() const { return FViewportOrg; }
    void SetViewportOrg(TPoint p);
    void MoveWindowOrg(int dx, int dy) { SetWindowOrg({FWindowOrg.X - dx, FWindowOrg.Y - dy}); }
    // Saves and restores pen, brush, font, pen position, clipping and origins.
    int SaveState();
    void RestoreState(int id);

    // Internal: the surface this canvas draws on.
    struct TImpl;
    TImpl& Impl() const { return *FImpl; }

private:
    std::unique_ptr<TImpl> FImpl;
    TPoint FPenPos;
    TPoint FWindowOrg;
    TPoint FViewportOrg;
};

// What a canvas's device is like (the operating system's device capabilities): sizes in
// pixels of the device, millimetres, and pixels per inch. A printer page's printable part
// lies at PHYSICALOFFSETX/Y on its paper of PHYSICALWIDTH x PHYSICALHEIGHT pixels; a screen,
// window or bitmap is all printable.
enum : int {
    TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14,
    LOGPIXELSX = 88, LOGPIXELSY = 90, PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112,
    PHYSICALOFFSETY = 113
};
// Answers of TECHNOLOGY.
enum : int { DT_RASDISPLAY = 1, DT_RASPRINTER = 2 };
// 0 for an index not listed above or a canvas without a surface.
int GetDeviceCaps(TCanvas& canvas, int index);

// The operating system's text drawing with DT_ flags; answers the height of the text.
int DrawText(TCanvas& canvas, std::string_view text, int count, TRect& rect, uint32_t format);
// Text output with ETO_ options; rect (may be nullptr) is filled with ETO_OPAQUE and clips with ETO_CLIPPED.
void ExtTextOut(TCanvas& canvas, int x, int y, uint32_t options, const TRect* rect, std::string_view text);
// A frame of the given width whose top-left and bottom-right lines have their own colours;
// rect shrinks by the width.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

// Edge and frame-control drawing of the operating system (the parts the program uses).
enum : uint32_t { BDR_RAISEDOUTER = 1, BDR_SUNKENOUTER = 2, BDR_RAISEDINNER = 4, BDR_SUNKENINNER = 8,
                  EDGE_RAISED = 5, EDGE_SUNKEN = 10, EDGE_ETCHED = 6, EDGE_BUMP = 9 };
enum : uint32_t { BF_LEFT = 1, BF_TOP = 2, BF_RIGHT = 4, BF_BOTTOM = 8, BF_RECT = 15, BF_ADJUST = 0x2000,
                  BF_FLAT = 0x4000, BF_MONO = 0x8000, BF_MIDDLE = 0x800 };
void DrawEdge(TCanvas& canvas, TRect& rect, uint32_t edge, uint32_t flags);
enum : uint32_t { DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4 };
enum : uint32_t {
    DFCS_CAPTIONCLOSE = 0, DFCS_SCROLLUP = 0, DFCS_SCROLLDOWN = 1, DFCS_SCROLLLEFT = 2, DFCS_SCROLLRIGHT = 3,
    DFCS_SCROLLCOMBOBOX = 5, DFCS_BUTTONCHECK = 0, DFCS_BUTTONRADIO = 4, DFCS_BUTTONPUSH = 0x10,
    DFCS_INACTIVE = 0x100, DFCS_PUSHED = 0x200, DFCS_CHECKED = 0x400, DFCS_FLAT = 0x4000, DFCS_MONO = 0x8000
};
void DrawFrameControl(TCanvas& canvas, const TRect& rect, uint32_t type, uint32_t state);

// Where the canvas of the symbol font gets its characters: Windows' "Symbol" font puts Greek
// letters and signs on the Latin code points. The foundation installs its table here; without one
// the characters are drawn as they are.
using TSymbolFontMapper = std::function<std::string(std::string_view)>;
void SetSymbolFontMapper(TSymbolFontMapper mapper);

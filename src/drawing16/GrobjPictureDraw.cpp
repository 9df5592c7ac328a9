// Picture objects on the screen and under the user's hands: the graphic played or stretched into
// the rectangle with the engine's recolouring, the size rules of the handles, the description,
// and filling the picture from a file or the clipboard.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "drawing16/Basgrobj.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/GrobjPicture.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/GrayColors16.h"
#include "foundation/MsgBox16.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlMath.h"

namespace v16 {

bool PictureFilled16 = true;
bool MetafileExporting16 = false;
bool RenderingForClipboard16 = false;
std::string LastPictureFileName16;

namespace {

constexpr int32_t PictureExtentLimit = 128000;

bool PictureIsFillRecord(uint32_t type)
{
    switch (type) {
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYBEZIERTO: case EMR_POLYLINETO: case EMR_POLYPOLYGON:
    case EMR_ELLIPSE: case EMR_RECTANGLE: case EMR_ROUNDRECT: case EMR_PIE: case EMR_POLYDRAW:
    case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYBEZIERTO16: case EMR_POLYPOLYGON16: case EMR_POLYDRAW16:
        return true;
    default: return false;
    }
}

TColor PictureRecolour(uint8_t mode, TColor c, bool fill)
{
    return RecolourByMode16(mode, c, fill, PictureCustomColour, WashedGray16);
}

void PictureFillHandler(TEnhMetaPlayer& player, TEnhMetaRecord& r)
{
    const uint32_t type = r.Type();
    if (type == EMR_SCALEVIEWPORTEXTEX || type == EMR_SCALEWINDOWEXTEX) return;
    if (PictureIsFillRecord(type) && !(RecolourBrushes && PictureFilled16)) {
        PlayHollow16(player, r);
        return;
    }
    player.Play(r);
}

void PictureRecolourHandler(TEnhMetaPlayer& player, TEnhMetaRecord& r)
{
    const uint8_t mode = PictureColourMode;
    const uint32_t type = r.Type();
    if (PictureIsFillRecord(type)) {
        if (!(RecolourBrushes && PictureFilled16)) {
            PlayHollow16(player, r);
            return;
        }
        TBrush& brush = *player.Dc.Brush;
        const TColor colour = brush.GetColor();
        const TBrushStyle style = brush.GetStyle();
        const TColor changed = PictureRecolour(mode, colour, true);
        // A hollow brush stays hollow: only a brush that fills is recoloured.
        if (changed == colour || style == bsClear) {
            player.Play(r);
            return;
        }
        brush.SetColor(changed);
        player.Play(r);
        brush.SetColor(colour);
        brush.SetStyle(style);
        return;
    }
    switch (type) {
    case EMR_SETPIXELV: r.SetU32(16, static_cast<uint32_t>(PictureRecolour(mode, static_cast<TColor>(r.U32(16)), false))); break;
    case EMR_SETTEXTCOLOR: r.SetU32(8, static_cast<uint32_t>(PictureRecolour(mode, static_cast<TColor>(r.U32(8)), false))); break;
    case EMR_CREATEPEN: r.SetU32(24, static_cast<uint32_t>(PictureRecolour(mode, static_cast<TColor>(r.U32(24)), false))); break;
    case EMR_EXTTEXTOUTW: player.TextColor = PictureRecolour(mode, player.TextColor, false); break;
    case EMR_SETBKCOLOR:
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: return;
    default: break;
    }
    player.Play(r);
}

int32_t PictureLimit(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -PictureExtentLimit, PictureExtentLimit)); }

// |v| with the sign of `like` (negative when `like` is below 1).
int32_t PictureSigned(double v, int32_t like)
{
    const int64_t a = std::llabs(static_cast<int64_t>(Round(v)));
    return PictureLimit(like < 1 ? -a : a);
}

} // namespace

TColor RecolourByMode16(uint8_t mode, TColor c, bool fill, TColor custom, TColor (*washed)(TColor))
{
    switch (mode) {
    case 2: return ColorToLumaGray16(c);
    case 3: return StdColorToGray16(c);
    case 4: return ColorToBlackWhite16(c);
    case 5: return washed(c);
    case 6: return PictureShade;
    case 7: return fill ? clWhite : custom;
    case 8: return custom;
    default: return c;
    }
}

void PlayHollow16(TEnhMetaPlayer& player, const TEnhMetaRecord& r)
{
    TBrush& brush = *player.Dc.Brush;
    const TBrushStyle style = brush.GetStyle();
    const TColor colour = brush.GetColor();
    // A colour set after the style would make the brush solid again.
    brush.SetColor(PictureShade);
    brush.SetStyle(bsClear);
    player.Play(r);
    brush.SetColor(colour);
    brush.SetStyle(style);
}

void DrawMetafileInRect16(const TMetafile& metafile, TCanvas& dc, int32_t x, int32_t dy, int32_t dx, int32_t y)
{
    if (metafile.GetEmpty()) return;
    const TRect rect{x, y, AddCoord16(x, dx), AddCoord16(y, dy)};
    if (PictureColourMode >= 2 && PictureColourMode <= 8) EnumEnhMetaFile(dc, metafile, rect, PictureRecolourHandler);
    else EnumEnhMetaFile(dc, metafile, rect, PictureFillHandler);
}

void StretchBitmapToRect16(const TBitmap& bitmap, TCanvas& dc, int32_t x, int32_t dy, int32_t dx, int32_t y)
{
    if (bitmap.GetEmpty()) return;
    const int saved = SaveDC(dc);
    dc.CopyMode = SRCCOPY;
    dc.StretchDraw({x, y, AddCoord16(x, dx), AddCoord16(y, dy)}, bitmap);
    RestoreDC(dc, saved);
}

// ---------------------------------------------------------------- picture object

bool TWinPictureObject::HasGraphic() const { return GraphicWidth() != 0 && GraphicHeight() != 0; }

int32_t TWinPictureObject::GraphicWidth() const
{
    if (Kind == pkCad16) return Image.Width;
    return Picture->GetGraphic() ? Picture->GetWidth() : 0;
}

int32_t TWinPictureObject::GraphicHeight() const
{
    if (Kind == pkCad16) return Image.Height;
    return Picture->GetGraphic() ? Picture->GetHeight() : 0;
}

void TWinPictureObject::FitToPicture()
{
    if (!HasGraphic()) return;
    const double w = GraphicWidth(), h = GraphicHeight();
    if (NaturalSize) {
        DX = GraphicWidth();
        DY = GraphicHeight();
    } else if (!FreeAspect) {
        if (std::fabs(DX / w) > std::fabs(DY / h)) DY = PictureSigned(DX / w * h, DY);
        else DX = PictureSigned(DY / h * w, DX);
    }
    Recompute();
}

void TWinPictureObject::Draw(TCanvas& dc, TCanvas*, double)
{
    PictureFilled16 = Filled;
    TVectPicture16* picture = GetPicture();
    const bool dragging = picture && !picture->Dragged.empty();
    const bool contents = RenderingForClipboard16 || (DrawState != dsDragged16 && !dragging && !DrawingSuspended &&
                                                      !MetafileExporting16 && !SkipPictureContents);
    if (contents) {
        if (auto* mf = dynamic_cast<const TMetafile*>(Picture->GetGraphic())) DrawMetafileInRect16(*mf, dc, X, DY, DX, Y);
        else if (auto* bmp = dynamic_cast<const TBitmap*>(Picture->GetGraphic())) StretchBitmapToRect16(*bmp, dc, X, DY, DX, Y);
        else if (Kind == pkCad16) DrawVIPImage16(Image, dc, X, Y, DX, DY);
    }
    if (ShowFrame) {
        TRectangleObject::Draw(dc, nullptr, 1.0);
        return;
    }
    // A thin silver frame for the screen only.
    TPen& pen = GraphPen16();
    const int width = pen.GetWidth();
    const TColor colour = pen.GetColor();
    pen.SetWidth(0);
    if (DrawState == dsNormal16) pen.SetColor(clSilver);
    if (!PrintingMark16 && !MetafileExporting16) {
        SelectPen16(dc);
        TRectangleObject::Draw(dc, nullptr, 1.0);
    }
    pen.SetWidth(width);
    pen.SetColor(colour);
    SelectPen16(dc);
}

void TWinPictureObject::DoubleClick(TDrawWnd16*)
{
    TVectPicture16* picture = GetPicture();
    if (Kind != pkCad16 || (picture && picture->ResultsPicture)) return;
    Image.PlaceDX = DX;
    Image.PlaceDY = DY;
    Image.PlaceX = X;
    Image.PlaceY = Y;
    Image.Filled = Filled;
    if (!Image.Edit()) return;
    DX = PictureLimit(Image.PlaceDX);
    DY = PictureLimit(Image.PlaceDY);
    Filled = Image.Filled;
    SetX(Image.PlaceX);
    SetY(Image.PlaceY);
    FreeAspect = FreeAspect || DX != GraphicWidth() || DY != GraphicHeight();
    Picture->Changed();
    if (picture) picture->Modified = true;
}

void TWinPictureObject::ExportDXF(TDXFCanvas& canvas, TCanvas*)
{
    if (Kind == pkCad16) canvas.InsertPicture(Image.FileName, X, Y, DX, DY, Image.Extents);
}

void TWinPictureObject::GetDescription(std::string& text)
{
    static const int messages[] = {52009, 52010, 52011, 52012, 52013, 52014, 52010};
    text = LoadResStr16(messages[Kind <= pkEnhMetafile16 ? Kind : 0]);
    text += "  X=" + ShapesHundredths(ShapesPictureX(*this, X)) + "  Y=" + ShapesHundredths(ShapesPictureY(*this, Y)) +
            "  dX=" + ShapesHundredths(DX) + "  dY=" + ShapesHundredths(DY);
    if (HasGraphic())
        text += "  SX=" + FloatToStrF(std::fabs(double(DX) / GraphicWidth()) * 100, ffFixed, 15, 2) +
                "%  SY=" + FloatToStrF(std::fabs(double(DY) / GraphicHeight()) * 100, ffFixed, 15, 2) + "%";
    text += ShapesLayerPart(*this);
}

void TWinPictureObject::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t ADX, int32_t ADY)
{
    if (!HasGraphic()) {
        TRectangleObject::MoveHandle(kind, AX, AY, ADX, ADY);
    } else if (kind >= 1 && kind <= 4) {
        FreeAspect = false;
        // The corner opposite the dragged one stays where it is.
        const int64_t x1 = X, y1 = Y, x2 = int64_t(X) + DX, y2 = int64_t(Y) + DY;
        const bool startX = kind == 1 || kind == 3, startY = kind == 1 || kind == 4;
        const int64_t ox = startX ? x2 : x1, oy = startY ? y2 : y1;
        int32_t ndx = PictureLimit(startX ? ox - AX : AX - ox);
        int32_t ndy = PictureLimit(startY ? oy - AY : AY - oy);
        if (ndy == 0) ndy = 1;
        if (Aspect < std::fabs(double(ndx) / ndy)) ndy = PictureSigned(ndx / Aspect, ndy);
        else ndx = PictureSigned(Aspect * ndy, ndx);
        DX = ndx;
        DY = ndy;
        if (startX) X = static_cast<int32_t>(std::clamp<int64_t>(ox - ndx, INT32_MIN, INT32_MAX));
        if (startY) Y = static_cast<int32_t>(std::clamp<int64_t>(oy - ndy, INT32_MIN, INT32_MAX));
    } else {
        TRectangleObject::MoveHandle(kind, AX, AY, ADX, ADY);
        FreeAspect = true;
    }
    DX = PictureLimit(DX);
    DY = PictureLimit(DY);
    if (FreeAspect) FitToPicture();
    Recompute();
}

void TWinPictureObject::LoadPictureFile(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
    if (ext.size() > 3 || ext.find_first_of("/\\") != std::string::npos) ext.clear();
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext != "DXF" && ext != "DWG" && ext != "BMP" && ext != "WMF" && ext != "EMF")
        throw EInvalidGraphic(Format("Nieznane rozszerzenie pliku rysunkowego (.%s)", {ext}));
    if (ext == "DXF" || ext == "DWG") {
        LoadCadFile(fileName);
        return;
    }
    std::unique_ptr<TGraphic> graphic;
    if (ext == "BMP") {
        std::vector<uint8_t> bytes;
        {
            TFileStream f(fileName, fmOpenRead);
            const int64_t size = f.GetSize();
            if (size > (int64_t(256) << 20)) throw EInvalidGraphic("Bitmap too large");
            bytes.resize(static_cast<size_t>(size));
            if (size > 0) f.ReadBuffer(bytes.data(), static_cast<int32_t>(size));
        }
        auto bmp = std::make_unique<TBitmap>();
        LoadBitmapBytes(*bmp, bytes);
        graphic = std::move(bmp);
        Filled = true;
    } else {
        Filled = AskYesNoId(52006) != IDYES;
        auto mf = std::make_unique<TMetafile>();
        mf->LoadFromFile(fileName);
        graphic = std::move(mf);
    }
    const TNotifyEvent onChange = std::move(Picture->OnChange);
    Picture->OnChange = nullptr;
    SetGraphic(graphic.get());
    Picture->OnChange = onChange;
    DX = GraphicWidth();
    DY = GraphicHeight();
    Aspect = GraphicHeight() != 0 ? std::fabs(double(GraphicWidth()) / GraphicHeight()) : 1.0;
    Picture->Changed();
}

void TWinPictureObject::LoadCadFile(const std::string& fileName)
{
    // The drawing is read into an image of its own, so that a failure leaves this object's
    // graphic as it was.
    TVIPImage16 drawing;
    drawing.Units = Image.Units;
    drawing.LoadFromFile(fileName);
    const TNotifyEvent onChange = std::move(Picture->OnChange);
    Picture->OnChange = nullptr;
    SetGraphic(nullptr);
    Picture->OnChange = onChange;
    Image.Assign(drawing);
    Kind = pkCad16;
    const bool ownSize = Image.PlaceDX == GraphicWidth() && Image.PlaceDY == GraphicHeight();
    DX = Image.PlaceDX;
    DY = Image.PlaceDY;
    Filled = Image.Filled;
    FreeAspect = FreeAspect || !ownSize;
    Aspect = GraphicHeight() != 0 ? std::fabs(double(GraphicWidth()) / GraphicHeight()) : 1.0;
    Picture->Changed();
}

bool TWinPictureObject::LoadPictureInteractive()
{
    TOpenPictureDialog dialog(nullptr);
    dialog.FileName = LastPictureFileName16;
    if (!dialog.Execute()) {
        SelMode = 1;
        return false;
    }
    const std::string name = dialog.FileName;
    try {
        LoadPictureFile(name);
    } catch (const EAbort&) {
        SelMode = 1;
        return false;
    } catch (const Exception&) {
        SelMode = 1;
        ShowErrorFmtId(52021, {name});
        return false;
    }
    LastPictureFileName16 = name;
    return true;
}

bool TWinPictureObject::PasteFromClipboard(uint8_t kind)
{
    std::unique_ptr<TGraphic> graphic;
    if (ClipboardHasMetafile() && (kind == 0 || kind == pkMetafile16 || kind == pkEnhMetafile16)) {
        Filled = AskYesNoId(52006) != IDYES;
        auto mf = std::make_unique<TMetafile>();
        if (TakeMetafileFromClipboard(*mf)) graphic = std::move(mf);
    } else if (ClipboardHasBitmap() && (kind == 0 || kind == pkBitmap16)) {
        auto bmp = std::make_unique<TBitmap>();
        if (TakeBitmapFromClipboard(*bmp)) graphic = std::move(bmp);
    }
    if (!graphic) return false;
    const TNotifyEvent onChange = std::move(Picture->OnChange);
    Picture->OnChange = nullptr;
    SetGraphic(graphic.get());
    Picture->OnChange = onChange;
    DX = GraphicWidth();
    DY = GraphicHeight();
    Aspect = GraphicHeight() != 0 ? std::fabs(double(GraphicWidth()) / GraphicHeight()) : 1.0;
    Picture->Changed();
    return true;
}

} // namespace v16

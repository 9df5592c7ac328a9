#include "graph/RIPImage.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>

#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "foundation/SharedBuffers.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/PictureObject.h"
#include "graph/Units.h"
#include "graph/VectorSettings.h"
#include "platform/gui/Forms.h"
#include "platform/gui/RasterLib.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

TRasterPaintState RasterPaintState;

namespace {

constexpr uint8_t FormatBMP = 3, FormatICO = 4, FormatTIF = 5, FormatJPG = 6;

int64_t Left(TObjectStream& S) { return S.GetSize() - S.GetPosition(); }

[[noreturn]] void Invalid() { throw EInvalidGraphic(LoadStr(2256)); }

// The format text of a file name's extension: upper case, at most four letters, TIFF and JPEG
// in their three-letter forms.
std::string ExtensionFormat(const std::string& Name)
{
    std::string ext = UpperCase(ExtractFileExt(Name));
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    ext = ext.substr(0, 4);
    if (ext == "TIFF") return "TIF";
    if (ext == "JPEG") return "JPG";
    return ext;
}

// A part drawn shrunk is kept up to the size of a large screen; a larger one (a print) is not
// held on to.
constexpr int64_t RIPKeptPartMaxPixels = 4LL * 1000 * 1000;

}  // namespace

struct TRIPImage::TDrawnPart {
    // The whole picture's size, the part of it, the size it was drawn at and the sampling mode.
    int32_t FullWidth, FullHeight;
    TRect Source;
    int32_t Width, Height, Stretch;
    TRasterImage Image;

    bool Fits(const TRect& Part, int32_t W, int32_t H, int32_t Mode) const
    {
        return Source.Left == Part.Left && Source.Top == Part.Top && Source.Right == Part.Right &&
               Source.Bottom == Part.Bottom && Width == W && Height == H && Stretch == Mode;
    }
};

TRIPImage::TRIPImage() : FData(std::make_unique<TSharedBufferWithNameTimeDate>()) {}

TRIPImage::~TRIPImage() = default;

bool TRIPImage::RecordFits(TObjectStream& S, int32_t Format)
{
    const int64_t start = S.GetPosition();
    bool fits = false;
    try {
        if (Left(S) >= 4 + 4 + 4 + 8 + 1 + 4) {
            const int32_t w = S.ReadInteger(), h = S.ReadInteger();
            S.ReadInteger();
            S.ReadDouble();
            const uint8_t format = S.ReadByte();
            const int32_t size = S.ReadInteger();
            // A raster image holds one of the raster formats (BMP to PNG).
            const bool formatFits = Format < 0 ? format >= 3 && format <= 8 : format == Format;
            fits = w > 0 && h > 0 && formatFits && size >= 0 && size <= Left(S);
            if (fits) {
                S.SetPosition(S.GetPosition() + size);
                const int32_t nameLength = S.ReadWord();
                fits = nameLength + 8 <= Left(S);
            }
        }
    } catch (const Exception&) {
        fits = false;
    }
    S.SetPosition(start);
    return fits;
}

void TRIPImage::Load(TObjectStream& S)
{
    if (!RecordFits(S)) throw EReadError(LoadStr(SReadError));
    FWidth = S.ReadInteger();
    FHeight = S.ReadInteger();
    SpareInt = S.ReadInteger();
    SpareReal = S.ReadDouble();
    Format = S.ReadByte();
    FData = std::make_unique<TSharedBufferWithNameTimeDate>(S);
    FReduced.reset();
    FDrawn.reset();
    FullImage = false;
}

void TRIPImage::Store(TObjectStream& S) const
{
    S.WriteInteger(FWidth);
    S.WriteInteger(FHeight);
    S.WriteInteger(SpareInt);
    S.WriteDouble(SpareReal);
    S.WriteByte(Format);
    FData->Store(S);
}

bool TRIPImage::GetEmpty() const { return FData->IsDataEmpty(); }
std::string TRIPImage::GetFileName() const { return FData->Name; }
void TRIPImage::SetFileName(const std::string& Value) { FData->Name = Value; }
int32_t TRIPImage::GetDataSize() const { return FData->Size(); }
const uint8_t* TRIPImage::GetData() const { return FData->Data(); }

void TRIPImage::SetBytes(const std::vector<uint8_t>& Value)
{
    FData->SetData(Value.data(), static_cast<int32_t>(Value.size()));
    FReduced.reset();
    FDrawn.reset();
}

std::string TRIPImage::GetPicFormatStr() const { return PicFormatText(Format); }

void TRIPImage::SetPicFormatStr(const std::string& Value)
{
    const std::string upper = UpperCase(Value);
    Format = 0;
    for (uint8_t i = 0; i <= 10; ++i)
        if (PicFormatText(i) == upper) {
            Format = i;
            return;
        }
}

void TRIPImage::Clear()
{
    const std::string name = FData->Name;
    FData = std::make_unique<TSharedBufferWithNameTimeDate>();
    FData->Name = name;
    FWidth = FHeight = 10;
    SpareInt = EmptyInt;
    SpareReal = EmptyReal;
    FReduced.reset();
    FDrawn.reset();
    FullImage = true;
}

void TRIPImage::FreeReducedCopy()
{
    FReduced.reset();
    FullImage = true;
}

std::unique_ptr<TBitmap> TRIPImage::Decode() const
{
    if (!SelectInLibrary()) return nullptr;
    const TRasterImage& img = RIPCurrentImage();
    auto b = std::make_unique<TBitmap>(img.Width, img.Height);
    TCanvas& c = *b->GetCanvas();
    for (int32_t y = 0; y < img.Height; ++y)
        for (int32_t x = 0; x < img.Width; ++x) {
            const uint32_t p = img.At(x, y);
            c.SetPixel(x, y, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
    return b;
}

bool TRIPImage::SelectInLibrary() const
{
    if (GetEmpty()) return false;
    return RIPReadMemory(FData->Data(), FData->Size(), GetPicFormatStr().c_str()) != 0;
}

void TRIPImage::TakeSize()
{
    FWidth = RIPGetWidth();
    FHeight = RIPGetHeight();
    if (FWidth <= 0 || FHeight <= 0) Invalid();
}

// The library's image encoded in the format as this picture's data, decoded again so that the
// library holds this picture; the picture stays cleared when the encoding fails.
void TRIPImage::StoreLibraryAs(uint8_t Code)
{
    const uint8_t* data = nullptr;
    int32_t size = 0;
    const std::string name = FData->Name;
    if (!RIPSaveMemory(&data, &size, PicFormatText(Code).c_str())) {
        Clear();
        return;
    }
    const std::vector<uint8_t> bytes(data, data + size);
    Clear();
    Format = Code;
    SetBytes(bytes);
    FData->Name = name;
    if (!SelectInLibrary()) {
        Clear();
        return;
    }
    TakeSize();
}

void TRIPImage::StoreFromLibrary() { StoreLibraryAs(Format == FormatJPG ? FormatJPG : FormatTIF); }

void TRIPImage::LoadFromBitmapHandle(const TBitmap& Bitmap)
{
    TWaitCursor wait;
    if (!RIPCreateFromHBITMAP(Bitmap)) {
        Clear();
        return;
    }
    StoreLibraryAs(RIPConvertBMPICOtoTIF ? FormatTIF : FormatBMP);
}

void TRIPImage::ConvertTo(uint8_t Code)
{
    if (Code == 255) Code = FormatTIF;
    if (Code == Format) return;
    TWaitCursor wait;
    if (!SelectInLibrary()) return;
    const uint8_t* data = nullptr;
    int32_t size = 0;
    if (!RIPSaveMemory(&data, &size, PicFormatText(Code).c_str())) return;
    const std::vector<uint8_t> bytes(data, data + size);
    const std::string name = FData->Name;
    const int32_t w = FWidth, h = FHeight;
    const uint8_t format = Format;
    const std::vector<uint8_t> old(FData->Data(), FData->Data() + FData->Size());
    Clear();
    Format = Code;
    SetBytes(bytes);
    FData->Name = name;
    if (!SelectInLibrary() || RIPGetWidth() <= 0 || RIPGetHeight() <= 0) {
        // Left as it was.
        Format = format;
        SetBytes(old);
        FWidth = w;
        FHeight = h;
        return;
    }
    TakeSize();
}

void TRIPImage::LoadFromFile(const std::string& Name)
{
    SetPicFormatStr(ExtensionFormat(Name));
    std::ifstream in(Name, std::ios::binary);
    if (!in) throw EFOpenError(FileErrorText(SFOpenErrorEx, Name, errno));
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Clear();
    SetBytes(bytes);
    FData->Name = Name;
    try {
        if (!SelectInLibrary()) Invalid();
        if (RIPConvertBMPICOtoTIF && (Format == FormatBMP || Format == FormatICO)) {
            ConvertTo(FormatTIF);
            if (Format != FormatTIF) Invalid();
        } else {
            TakeSize();
        }
    } catch (...) {
        Clear();
        Invalid();
    }
}

void TRIPImage::SaveToFile(const std::string& Name) const
{
    const std::string_view bytes(reinterpret_cast<const char*>(FData->Data()), FData->Size());
    WriteFileAtomic(Name, bytes);
}

std::unique_ptr<TGraphic> TRIPImage::Clone() const
{
    auto c = std::make_unique<TRIPImage>();
    c->FWidth = FWidth;
    c->FHeight = FHeight;
    c->SpareInt = SpareInt;
    c->SpareReal = SpareReal;
    c->Format = Format;
    c->FullImage = FullImage;
    c->FData->SetData(FData->Data(), FData->Size());
    c->FData->Name = FData->Name;
    c->FData->TimeDate = FData->TimeDate;
    return c;
}

void TRIPImage::Assign(const TGraphic& Source)
{
    if (const auto* r = dynamic_cast<const TRIPImage*>(&Source)) {
        if (r == this) return;
        Clear();
        FWidth = r->FWidth;
        FHeight = r->FHeight;
        SpareInt = r->SpareInt;
        SpareReal = r->SpareReal;
        Format = r->Format;
        try {
            FData->SetData(r->FData->Data(), r->FData->Size());
            FData->Name = r->FData->Name;
            FData->TimeDate = r->FData->TimeDate;
        } catch (...) {
            Clear();
        }
        return;
    }
    if (const auto* b = dynamic_cast<const TBitmap*>(&Source)) LoadFromBitmapHandle(*b);
}

void TRIPImage::Draw(TCanvas& Canvas, const TRect& Rect) const
{
    DrawScaled(Canvas, Rect.Left, Rect.Top, 1.0, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
}

bool TRIPImage::SelectPartToDraw(int32_t Vx0, int32_t Vy0, int32_t Vx1, int32_t Vy1, int32_t Width, int32_t Height,
                                 int32_t Stretch, TRect& Source) const
{
    // The whole picture's size comes from the part kept (its data have not changed since) or
    // from decoding the picture.
    bool decoded = false;
    int32_t pw = 0, ph = 0;
    if (FDrawn) {
        pw = FDrawn->FullWidth;
        ph = FDrawn->FullHeight;
    } else {
        if (!SelectInLibrary()) return false;
        decoded = true;
        pw = RIPGetWidth();
        ph = RIPGetHeight();
    }
    const int32_t aw = std::abs(Width), ah = std::abs(Height);
    const double rx = std::fabs(static_cast<double>(pw) / Width), ry = std::fabs(static_cast<double>(ph) / Height);
    // Source offsets from the picture's own left and top, mirrored with the destination.
    const int32_t ox = Width < 0 ? aw - Vx1 : Vx0, oy = Height < 0 ? ah - Vy1 : Vy0;
    const int32_t sx = static_cast<int32_t>(std::lround(ox * rx)), sy = static_cast<int32_t>(std::lround(oy * ry));
    const int32_t sw = std::max(1, static_cast<int32_t>(std::lround(rx * (Vx1 - Vx0))));
    const int32_t sh = std::max(1, static_cast<int32_t>(std::lround(ry * (Vy1 - Vy0))));
    const int32_t dw = Vx1 - Vx0, dh = Vy1 - Vy0;
    const TRect part{sx, sy, sx + sw, sy + sh};
    Source = part;
    // Drawn at its own size or larger: the whole picture is sampled as it is.
    if (sw <= dw && sh <= dh) return decoded || SelectInLibrary();
    // Drawn smaller: the colour modes work on the part at the size drawn, sampled once.
    if (FDrawn && FDrawn->Fits(part, dw, dh, Stretch)) {
        RIPCurrentImage() = FDrawn->Image;
    } else {
        if (!decoded && !SelectInLibrary()) return false;
        if (!RIPScale(sx, sy, sw, sh, dw, dh, Stretch)) return false;
        if (int64_t{dw} * dh <= RIPKeptPartMaxPixels)
            FDrawn = std::make_unique<TDrawnPart>(TDrawnPart{pw, ph, part, dw, dh, Stretch, RIPCurrentImage()});
        else
            FDrawn.reset();
    }
    Source = {0, 0, dw, dh};
    return true;
}

void TRIPImage::DrawScaled(TCanvas& DC, int32_t X, int32_t Y, double Zoom, int32_t Width, int32_t Height) const
{
    // Nothing to draw, and no division by a zero size.
    if (GetEmpty() || Width == 0 || Height == 0) return;
    try {
        const int32_t aw = std::abs(Width), ah = std::abs(Height);
        // The visible part, in offsets from the picture's left and top edge on the device.
        const int32_t left = Width < 0 ? X + Width : X, top = Height < 0 ? Y + Height : Y;
        const TRect clip = EngineClipRect;
        int32_t vx0 = 0, vy0 = 0, vx1 = aw, vy1 = ah;
        if (clip.Right > clip.Left && clip.Bottom > clip.Top) {
            vx0 = std::clamp(clip.Left - 1 - left, 0, aw);
            vy0 = std::clamp(clip.Top - 1 - top, 0, ah);
            vx1 = std::clamp(clip.Right + 1 - left, 0, aw);
            vy1 = std::clamp(clip.Bottom + 1 - top, 0, ah);
        }
        if (vx1 <= vx0 || vy1 <= vy0) return;
        if (FWidth < 500 && FHeight < 500) FullImage = true;
        if (!FullImage && !EnginePrinting && std::fabs(Zoom) >= 4.0 / 3.0) {
            if (!FReduced) {
                if (!SelectInLibrary()) return;
                const double ratio = std::max(RIPGetWidth() / (aw * 0.5), RIPGetHeight() / (ah * 0.5));
                if (ratio > 1) {
                    TWaitCursor wait;
                    const int32_t rw = std::max(1, static_cast<int32_t>(std::lround(RIPGetWidth() / ratio)));
                    const int32_t rh = std::max(1, static_cast<int32_t>(std::lround(RIPGetHeight() / ratio)));
                    if (RIPResample(rw, rh, 1)) {
                        auto reduced = std::make_unique<TRIPImage>();
                        reduced->Format = Format == FormatJPG ? FormatJPG : FormatTIF;
                        reduced->StoreFromLibrary();
                        reduced->FullImage = true;
                        if (!reduced->GetEmpty()) FReduced = std::move(reduced);
                    }
                } else {
                    FullImage = true;
                }
            }
            if (!FullImage && FReduced) {
                FReduced->DrawScaled(DC, X, Y, Zoom, Width, Height);
                return;
            }
        }
        const TRasterPaintState& st = RasterPaintState;
        const bool keepWhite = st.Filled && !st.UpperPass;
        const int32_t mode = st.ColorMode;
        int32_t stretch = 3;
        if (st.PaintMode == 2)
            stretch = 1;
        else if (st.PaintMode == 3)
            stretch = mode >= 5 && mode <= 9 && !keepWhite ? 1 : 4;
        TRect source;
        if (!SelectPartToDraw(vx0, vy0, vx1, vy1, Width, Height, stretch, source)) return;
        if ((mode == 2 || mode == 3) && RIPGetBpp() > 1) RIPGrayScale();
        if (mode >= 4 && mode <= 9 && RIPGetBpp() > 1) RIPDecreaseBpp(1, 1);
        if (mode >= 5 && mode <= 9) {
            TColor mono = clBlack;
            if (mode <= 6)
                mono = GlobalDrawConfig ? GlobalDrawConfig->GetLightGrayColor() : clSilver;
            else if (mode <= 8)
                mono = st.MonoColor;
            else {
                const int32_t saved = DrawModeOverride;
                DrawModeOverride = 9;
                mono = MapDrawColor(clBlack, false);
                DrawModeOverride = saved;
            }
            RIPSetMonoColor(mono);
        } else {
            RIPSetMonoColor(clBlack);
        }
        if (!keepWhite) RIPSetTransparency(clWhite);
        const int32_t dw = Width < 0 ? -(vx1 - vx0) : vx1 - vx0, dh = Height < 0 ? -(vy1 - vy0) : vy1 - vy0;
        RIPDraw(DC, Width < 0 ? left + vx1 : left + vx0, Height < 0 ? top + vy1 : top + vy0, dw, dh, source.Left,
                source.Top, source.Right - source.Left, source.Bottom - source.Top, stretch);
    } catch (const Exception&) {
        // A picture that fails to draw shows nothing.
    } catch (const std::bad_alloc&) {
    }
}

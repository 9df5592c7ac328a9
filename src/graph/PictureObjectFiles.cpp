// The picture object's graphic brought in and out: DXF/DWG files, the open and save dialogs,
// the system clipboard, the pictures gluer, and raster conversion and rotation.
#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/TextToValue.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "graph/PictureObject.h"
#include "graph/ToolCursors.h"
#include "graph/VIPImage.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Metafile.h"
#include "platform/gui/RasterLib.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "foundation/TestSeam.h"

namespace {

// The pixels encoded by the raster library in the format (TIF, JPG ...).
bool EncodeWithRasterLibrary(const TBitmap& Pixels, uint8_t Format, std::vector<uint8_t>& Bytes)
{
    if (!RIPCreateFromHBITMAP(Pixels)) return false;
    const uint8_t* data = nullptr;
    int32_t size = 0;
    if (!RIPSaveMemory(&data, &size, PicFormatText(Format).c_str()) || !data || size <= 0) return false;
    Bytes.assign(data, data + size);
    return true;
}

}  // namespace

bool (*EditPictureProperties)(TPictureObject* Object) = nullptr;
std::string LastPictureFile;

namespace {

// The pixels as a raster image of the format; nil when it cannot be written.
std::unique_ptr<TRIPImage> RasterOfPixels(const TBitmap& Pixels, uint8_t Format)
{
    std::vector<uint8_t> bytes;
    if (Format == 3) {
        TMemoryStream m;
        Pixels.SaveToStream(m);
        bytes.resize(static_cast<size_t>(m.GetSize()));
        m.SetPosition(0);
        if (!bytes.empty()) m.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    } else if (const auto encoder = TestSeam().RasterEncoder.value_or(EncodeWithRasterLibrary);
               !encoder || !encoder(Pixels, Format, bytes)) {
        return nullptr;
    }
    auto image = std::make_unique<TRIPImage>();
    image->SetBytes(bytes);
    image->Format = Format;
    image->SetWidth(Pixels.GetWidth());
    image->SetHeight(Pixels.GetHeight());
    return image;
}

// A bitmap the way the drawing module's option keeps it: TIF when converting, else BMP.
std::unique_ptr<TRIPImage> RasterOfBitmap(const TBitmap& Pixels)
{
    return RasterOfPixels(Pixels, RIPConvertBMPICOtoTIF ? 5 : 3);
}

// The graphic drawn into a 24-bit bitmap of the size.
std::unique_ptr<TBitmap> PixelsOf(const TGraphic& Graphic, int32_t W, int32_t H)
{
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(std::max(W, 1), std::max(H, 1));
    Graphic.Draw(*b->GetCanvas(), TRect{0, 0, b->GetWidth(), b->GetHeight()});
    return b;
}

// The pixels turned by the angle (degrees) about their centre onto a white box that holds them.
std::unique_ptr<TBitmap> TurnedPixels(const TBitmap& Source, double Angle)
{
    const int32_t w = Source.GetWidth(), h = Source.GetHeight();
    int32_t nw = 0, nh = 0;
    RotatedBoundsSize(w, h, Angle, nw, nh);
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(std::max(nw, 1), std::max(nh, 1));
    const double a = Angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const double cx = w / 2.0, cy = h / 2.0, ncx = b->GetWidth() / 2.0, ncy = b->GetHeight() / 2.0;
    for (int32_t y = 0; y < b->GetHeight(); ++y)
        for (int32_t x = 0; x < b->GetWidth(); ++x) {
            // The source pixel that lands here.
            const double dx = x + 0.5 - ncx, dy = y + 0.5 - ncy;
            const auto sx = static_cast<int32_t>(std::floor(c * dx + s * dy + cx));
            const auto sy = static_cast<int32_t>(std::floor(-s * dx + c * dy + cy));
            b->SetPixel(x, y, sx >= 0 && sy >= 0 && sx < w && sy < h ? Source.GetPixel(sx, sy) : clWhite);
        }
    return b;
}

std::string PictureFileDefault(const std::string& Name)
{
    if (!ExtractFilePath(Name).empty()) return Name;
    std::string folder = SettingsReadString("Path", "Picture", 2, "");
    if (folder.empty()) folder = IncludeTrailingPathDelimiter(ExtractFilePath(ParamStr(0))) + LoadStr(756);
    return Name.empty() ? folder : IncludeTrailingPathDelimiter(folder) + Name;
}

}  // namespace

void TPictureObject::TakeRaster(std::unique_ptr<TRIPImage> Image)
{
    const int32_t x = X, y = Y, dx = DX, dy = DY;
    SetGraphic(Image.get());
    X = x;
    Y = y;
    DX = dx;
    DY = dy;
    RecalcLine();
}

bool TPictureObject::SetRasterFrom(const TGraphic& Graphic)
{
    std::unique_ptr<TBitmap> pixels = PixelsOf(Graphic, Graphic.GetWidth(), Graphic.GetHeight());
    std::unique_ptr<TRIPImage> image = RasterOfBitmap(*pixels);
    if (!image) return false;
    SetGraphic(image.get());
    return true;
}

bool TPictureObject::LoadVectorFile(const std::string& Name, bool NaturalSizeFlag, bool)
{
    try {
        const std::string ext = UpperCase(ExtractFileExt(Name));
        if (ext != ".DXF" && ext != ".DWG")
            throw EInvalidGraphic("Nieznane rozszerzenie pliku rysunkowego (" + ext + ")");
        auto image = std::make_unique<TVIPImage>();
        image->SetUnits(LoadUnits);
        try {
            image->LoadFromFile(Name);
        } catch (...) {
            SetGraphic(nullptr);
            throw;
        }
        const int32_t x = X, y = Y, dx = DX, dy = DY;
        SetGraphic(image.get());
        if (!NaturalSizeFlag) {
            X = x;
            Y = y;
            DX = dx;
            DY = dy;
        } else {
            // Logical units times the drawing's centimetres per unit.
            DX = std::max<int32_t>(static_cast<int32_t>(std::lround(image->GetWidth() * image->Scale)), 1);
            DY = std::max<int32_t>(static_cast<int32_t>(std::lround(image->GetHeight() * image->Scale)), 1);
        }
        AspectRatio = DY != 0 ? std::fabs(static_cast<double>(DX) / DY) : 1.0;
        RecalcLine();
        double age = 0;
        DateTime = FileAge(Name, age) ? age : 0;
        return true;
    } catch (const EAbort&) {
    } catch (const EInvalidGraphic& e) {
        SetGraphic(nullptr);
        ShowErrorFmtById(198862, {Name, e.Message});
    } catch (const Exception& e) {
        SetGraphic(nullptr);
        ::ShowError(e.Message);
    }
    DateTime = 0;
    return false;
}

bool TPictureObject::LoadViaDialog(const std::string& Name, bool OpenProperties)
{
    std::string file = PictureFileDefault(Name);
    if (Trim(file).empty()) file = LastPictureFile;
    if (!SelectPictureOpenFile(file)) return false;
    bool loaded = false;
    {
        TWaitCursor wait;
        loaded = LoadVectorFile(file, true, true);
        LastPictureFile = file;
        // The folder is kept, so that the next dialog starts there.
        SettingsWriteString(ExtractFilePath(file), "Path", "Picture", 2);
    }
    if (loaded && OpenProperties) {
        SetDrawMode(dmNormal);
        return EditPictureProperties ? EditPictureProperties(this) : loaded;
    }
    return loaded;
}

bool TPictureObject::EditProperties() { return EditPictureProperties && EditPictureProperties(this); }

bool TPictureObject::ReloadFile(bool OpenProperties)
{
    TPictureObject temp(0, 0, 1, 1);
    temp.LoadUnits = LoadUnits;
    temp.LoadViaDialog(GetFileName(), OpenProperties);
    if (!temp.GetGraphic()) return false;
    SetGraphic(temp.GetGraphic());
    DateTime = temp.DateTime;
    return true;
}

uint8_t TPictureObject::GetUnits() const
{
    if (dynamic_cast<TRIPImage*>(FGraphic.get()) || dynamic_cast<TBitmap*>(FGraphic.get())) return 5;
    if (auto* v = dynamic_cast<TVIPImage*>(FGraphic.get())) return v->Units;
    return 0;
}

void TPictureObject::UpdateFromFile() { UpdateFromNamedFile(GetFileName(), 68461); }

void TPictureObject::UpdateFromNamedFile(const std::string& Name, uint32_t MissingMessage)
{
    if (FileExists(Name)) {
        TPictureObject temp(0, 0, 1, 1);
        temp.LoadUnits = GetUnits();
        if (temp.LoadVectorFile(Name, true, false) && temp.GetGraphic()) {
            SetGraphic(temp.GetGraphic());
            DateTime = temp.DateTime;
        }
        return;
    }
    if (ConfirmCancelFmtById(MissingMessage, {Name}) == mrYes) ReloadFile(false);
}

bool TPictureObject::SaveViaDialog()
{
    const int32_t format = GetPicFormat();
    if (!FGraphic || format < 3) return false;
    std::string name = GetFileName();
    if (name.empty()) name = LastPictureFile;
    if (!SelectPictureSaveFile(name, GetPicFormatStr())) return false;
    FGraphic->SaveToFile(name);
    return true;
}

void TPictureObject::SaveGraphicToFile(const std::string& Name, bool)
{
    if (FGraphic) FGraphic->SaveToFile(Name);
}

bool TPictureObject::PasteFromClipboard(int32_t Mode)
{
    std::unique_ptr<TGraphic> taken;
    try {
        if (Mode < 3 && ClipboardHasMetafile()) {
            SetFilled(ConfirmFmtById(67712, {}) != mrYes);
            auto metafile = std::make_unique<TNewMetaFile>();
            if (TakeMetafileFromClipboard(*metafile)) taken = std::move(metafile);
        } else if ((Mode == 0 || Mode == 3) && ClipboardHasBitmap()) {
            auto bitmap = std::make_unique<TNewBitmap>();
            if (TakeBitmapFromClipboard(*bitmap)) {
                if (RIPConvertBMPICOtoTIF)
                    taken = RasterOfPixels(*bitmap, 5);
                else
                    taken = std::move(bitmap);
            }
        }
    } catch (const EInvalidGraphic& e) {
        SetGraphic(nullptr);
        ::ShowError(e.Message);
        return false;
    }
    if (!taken) return false;
    SetGraphic(taken.get());
    return true;
}

bool TPictureObject::RotateRaster(double Angle)
{
    auto* raster = dynamic_cast<TRIPImage*>(FGraphic.get());
    if (!raster) return false;
    std::unique_ptr<TBitmap> pixels = raster->Decode();
    if (!pixels) return false;
    const double sx = double(DX) / pixels->GetWidth(), sy = double(DY) / pixels->GetHeight();
    std::unique_ptr<TBitmap> turned = TurnedPixels(*pixels, Angle);
    std::unique_ptr<TRIPImage> image = RasterOfPixels(*turned, raster->Format == 6 ? 6 : 5);
    if (!image) return false;
    image->SetFileName(raster->GetFileName());
    const int32_t x = X, y = Y;
    SetGraphic(image.get());
    X = x;
    Y = y;
    DX = RoundRealToInt(turned->GetWidth() * sx);
    DY = RoundRealToInt(turned->GetHeight() * sy);
    RecalcLine();
    return true;
}

void TPictureObject::RasterizeIfLarger(int32_t ByteLimit, int32_t LongestSide, bool Force)
{
    if (!FGraphic || GetGraphicSize() < ByteLimit) return;
    const int32_t format = GetPicFormat();
    if (!Force && (format == 1 || format == 2 || format == 9 || format == 10)) return;
    const int32_t w = std::abs(DX), h = std::abs(DY);
    if (w < 1 || h < 1) return;
    const double s = double(LongestSide) / std::max(w, h);
    std::unique_ptr<TBitmap> pixels = PixelsOf(*FGraphic, RoundRealToInt(w * s), RoundRealToInt(h * s));
    std::unique_ptr<TRIPImage> image = RasterOfPixels(*pixels, 6);
    if (!image) return;
    TakeRaster(std::move(image));
}

bool TPictureObject::ConvertToRasterFormat(int32_t Code)
{
    if ((Code != 5 && Code != 6) || !FGraphic) return false;
    std::unique_ptr<TBitmap> pixels;
    if (auto* raster = dynamic_cast<TRIPImage*>(FGraphic.get())) {
        if (raster->Format == Code) return false;
        pixels = raster->Decode();
    } else if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get())) {
        pixels = PixelsOf(*bitmap, bitmap->GetWidth(), bitmap->GetHeight());
    } else {
        pixels = PixelsOf(*FGraphic, std::abs(DX), std::abs(DY));
    }
    if (!pixels) return false;
    std::unique_ptr<TRIPImage> image = RasterOfPixels(*pixels, static_cast<uint8_t>(Code));
    if (!image) return false;
    TakeRaster(std::move(image));
    return true;
}

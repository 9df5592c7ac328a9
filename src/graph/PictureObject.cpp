/*
 * Keeps one graphic (metafile, bitmap, raster image or DXF/DWG drawing) in a rectangle given by a
 * corner X, Y and the signed extents DX, DY. A format number from 0 to 10 ties the parts together:
 * it is derived from the graphic's type, written by Store and used by ReadGraphic to choose the
 * reader. Draw combines the surrounding colour mode with the object's own, passes the result to
 * the drawing routines through global variables and restores these afterwards. Methods that change
 * the extents finish with RecalcLine, and AspectRatio must match the graphic for dragging to keep
 * its proportions.
 */
#include "foundation/DXFDWGCanvas.h"
#include "graph/PictureObject.h"
#include "graph/VIPImage.h"
#include "platform/rtl/RtlConsts.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

#include "foundation/DrawRoutines.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream.h"
#include "foundation/SharedBuffers.h"
#include "foundation/TextToValue.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/PointObjects.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

// When set, a format 3 record that can be read both as a bitmap and as a raster image is loaded as
// a raster image.
bool RIPConvertBMPICOtoTIF = false;

namespace {

// Marks a colour that is not set; GetMonoColor passes over it to the next source.
constexpr int32_t EmptyColor = static_cast<int32_t>(0x80000001u);
// Decoded rasters stay below this many pixels.
constexpr int64_t MaxRasterPixels = 64LL * 1024 * 1024;

// Indexed by the format number that GetPicFormat returns and Store writes, so the order is fixed.
const char* const FormatTexts[11] = {"No ", "EMF", "WMF", "BMP", "ICO", "TIF", "JPG", "GIF", "PNG", "DXF", "DWG"};

int32_t PicRound(double v) { return RoundRealToInt(v); }

// The size with the sign rule of the proportions: negative when the old value was below 1.
int32_t Signed(double Size, int32_t Old) { return Old < 1 ? -PicRound(std::fabs(Size)) : PicRound(std::fabs(Size)); }

[[noreturn]] void Damaged() { throw EReadError(LoadStr(SReadError)); }

// Bytes still unread, used to check a stored length before memory is allocated for it.
int64_t Left(TObjectStream& S) { return S.GetSize() - S.GetPosition(); }

}  // namespace

std::string PicFormatText(int32_t Format) { return Format >= 0 && Format <= 10 ? FormatTexts[Format] : FormatTexts[0]; }

// Current is the surrounding mode and selects the row, Own is the object's and selects the column:
// 2 with own 4 gives 4, and 9 with own 5 gives 5.
int32_t CombineColorModes(int32_t Current, int32_t Own)
{
    // The table is not symmetric, so the arguments must not be swapped: 4 with own 5 stays 4, but
    // 5 with own 4 gives 6.
    static const uint8_t table[9][9] = {
        {1, 2, 3, 4, 5, 6, 7, 8, 9}, {2, 2, 3, 4, 5, 6, 2, 2, 9}, {3, 3, 3, 4, 5, 6, 3, 3, 9},
        {4, 4, 4, 4, 4, 4, 4, 4, 9}, {5, 5, 5, 6, 5, 6, 5, 5, 9}, {6, 6, 6, 6, 6, 6, 6, 6, 9},
        {7, 2, 3, 4, 5, 6, 7, 8, 9}, {8, 2, 3, 4, 5, 6, 8, 8, 9}, {9, 9, 9, 9, 5, 6, 9, 9, 9},
    };
    if (Current == 0) Current = 1;
    // Flagged objects (10 to 12) keep their own look over the picture's.
    if (Current < 1 || Current > 9) return Current;
    // An own mode of 0 or beyond the table has no say.
    if (Own < 1 || Own > 9) return Current;
    return table[Current - 1][Own - 1];
}

// --- graphics ---

void TNewMetaFile::LoadFromFile(const std::string& Name)
{
    TMetafile::LoadFromFile(Name);
    // Set after the load, so a load that throws leaves the old name in place.
    FileName = Name;
}

std::unique_ptr<TGraphic> TNewMetaFile::Clone() const
{
    // The copy must be of the derived type, since Store and GetFileName look for TNewMetaFile.
    auto c = std::make_unique<TNewMetaFile>();
    c->Assign(*this);
    c->FileName = FileName;
    return c;
}

void TNewBitmap::LoadFromFile(const std::string& Name)
{
    TBitmap::LoadFromFile(Name);
    FileName = Name;
}

std::unique_ptr<TGraphic> TNewBitmap::Clone() const
{
    // The derived type matters here as well: for a plain TBitmap, GetPicFormat would answer 0 and
    // Store would write no image.
    auto c = std::make_unique<TNewBitmap>();
    c->Assign(*this);
    c->FileName = FileName;
    return c;
}

// --- the picture object ---

TPictureObject::TPictureObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TRectangleObject(X1, Y1, X2, Y2)
{
    ObjClass = 24;
    FFilled = true;
    DateTime = Now();
}

// Reads the fields in exactly the order in which Store writes them; a change to one needs the same
// change in the other.
TPictureObject::TPictureObject(TObjectStream& S) : TRectangleObject(S)
{
    ObjClass = 24;
    DateTime = S.ReadDouble();
    // A record without a date counts as made now.
    if (DateTime == EmptyReal) DateTime = Now();
    FreeProportions = S.ReadByte() != 0;
    NaturalSize = S.ReadByte() != 0;
    ShowFrame = S.ReadByte() != 0;
    // Bit 7 tells whether the picture refers to a file, and the low six bits hold the format: 0x85
    // is a reference of format 5.
    const uint8_t format = S.ReadByte();
    FileReference = (format & 0x80) != 0;
    FFilled = S.ReadByte() != 0;
    // The cast through int8_t brings back the sign of a mode stored in one byte, so 255 is read as
    // -1.
    FColorMode = static_cast<int8_t>(S.ReadByte());
    FRipPaintMode = static_cast<int8_t>(S.ReadByte());
    FMonoColor = S.ReadInteger();
    LoadUnits = 255;
    // Set before reading, because ReadGraphic can return without a graphic.
    AspectRatio = 1.0;
    ReadGraphic(S, format & 0x3F);
    // A height of zero keeps the ratio at 1; 200 by 100 gives 2.
    if (FGraphic && FGraphic->GetHeight() != 0)
        AspectRatio = std::fabs(static_cast<double>(FGraphic->GetWidth()) / FGraphic->GetHeight());
}

TPictureObject::~TPictureObject() = default;

// Reads the body that belongs to the format. A damaged record throws, but a metafile or bitmap
// whose content cannot be decoded is only reported, leaving the object without a graphic.
void TPictureObject::ReadGraphic(TObjectStream& S, int32_t Format)
{
    std::string name;
    try {
        switch (Format) {
        case 1:
        case 2: {
            name = S.ReadStr();
            const int32_t length = S.ReadInteger();
            // The stored length includes its own four bytes: 104 means 100 bytes of metafile, and
            // 4 or less means none. The check against the remaining bytes comes before the
            // allocation.
            if (length < 0 || length - 4 > Left(S)) Damaged();
            std::vector<uint8_t> bytes(static_cast<size_t>(std::max(length - 4, 0)));
            if (!bytes.empty()) S.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
            auto mf = std::make_unique<TNewMetaFile>();
            mf->FileName = name;
            if (length > 4) {
                // The bytes have been read in full by now, so after a decoding error the stream
                // stands at the end of the record and loading can go on.
                try {
                    mf->LoadFromBytes(bytes);
                } catch (const Exception& e) {
                    SetGraphic(nullptr);
                    ShowErrorFmtById(67802, {name, e.Message});
                    return;
                }
            }
            FGraphic = std::move(mf);
            return;
        }
        case 3: {
            // The record itself tells a bitmap (a name, a byte count, "BM") from a raster image.
            const int64_t start = S.GetPosition();
            bool bitmap = false;
            // Only a trial read: an exception here means that the record is no bitmap, not that
            // loading failed.
            try {
                S.ReadStr();
                // Six bytes are the least that can hold the two letters and the four-byte size
                // compared with n.
                const int32_t n = S.ReadInteger();
                // "BM" and the file's own size.
                if (n >= 6 && n <= Left(S)) bitmap = S.ReadByte() == 'B' && S.ReadByte() == 'M' && S.ReadInteger() == n;
            } catch (const Exception&) {
            }
            // The trial has moved the position, and the real reading has to start at the beginning
            // of the record.
            S.SetPosition(start);
            const bool raster = TRIPImage::RecordFits(S, 3);
            // Leaves the switch for the raster reader after it. When both readings fit, the bitmap
            // wins unless the global switch is set; when neither fits, the record is damaged.
            if (raster && (!bitmap || RIPConvertBMPICOtoTIF)) break;
            if (!bitmap) Damaged();
            name = S.ReadStr();
            const int32_t n = S.ReadInteger();
            // The trial has shown that n is at least 6 and no more than the bytes left, so it can
            // size the buffer.
            std::vector<uint8_t> bytes(static_cast<size_t>(n));
            S.Read(bytes.data(), n);
            try {
                TMemoryStream m;
                m.Write(bytes.data(), n);
                m.SetPosition(0);
                auto b = std::make_unique<TNewBitmap>();
                b->LoadFromStream(m);
                // Multiplied in 64 bits, because 50000 by 50000 would overflow 32. The limit is
                // 67108864 pixels, which 8192 by 8192 just meets.
                if (int64_t{b->GetWidth()} * b->GetHeight() > MaxRasterPixels) throw EInvalidGraphic(LoadStr(2256));
                b->FileName = name;
                FGraphic = std::move(b);
            } catch (const Exception& e) {
                SetGraphic(nullptr);
                ShowErrorFmtById(67802, {name, e.Message});
            }
            return;
        }
        // These raster formats share the reader after the switch.
        case 4: case 5: case 6: case 7: case 8: break;
        case 9:
        case 10: {
            auto image = std::make_unique<TVIPImage>();
            image->Load(S);
            FGraphic = std::move(image);
            return;
        }
        // Format 0 and unknown numbers have no body, so nothing is read.
        default: return;
        }
        auto image = std::make_unique<TRIPImage>();
        image->Load(S);
        FGraphic = std::move(image);
    } catch (const EObjectStream&) {
        // Errors of the object stream pass unchanged; the other stream errors are turned into the
        // common read error.
        throw;
    } catch (const EStreamError&) {
        Damaged();
    }
}

// Writes the header and then the body ReadGraphic expects for the same format number. The two must
// agree, or everything after this object would be read from the wrong place.
void TPictureObject::Store(TObjectStream& S)
{
    TRectangleObject::Store(S);
    int32_t format = GetPicFormat();
    auto* raster = dynamic_cast<TRIPImage*>(FGraphic.get());
    // A raster image of no raster format holds nothing that could be read back.
    if (raster && (format < 3 || format > 8)) {
        // Format 0 tells the reader that no body follows, and clearing the pointer keeps the code
        // below from writing one.
        format = 0;
        raster = nullptr;
    }
    S.WriteDouble(DateTime);
    S.WriteByte(FreeProportions);
    S.WriteByte(NaturalSize);
    S.WriteByte(ShowFrame);
    // The counterpart of the constructor's unpacking: format 3 with a file reference is written as
    // 0x83.
    S.WriteByte(static_cast<uint8_t>((format & 0x3F) | (FileReference ? 0x80 : 0)));
    S.WriteByte(FFilled);
    S.WriteByte(static_cast<uint8_t>(FColorMode));
    S.WriteByte(static_cast<uint8_t>(FRipPaintMode));
    S.WriteInteger(FMonoColor);
    if (auto* mf = dynamic_cast<TNewMetaFile*>(FGraphic.get())) {
        S.WriteStr(mf->FileName);
        const std::vector<uint8_t> bytes = mf->GetEmpty() ? std::vector<uint8_t>() : mf->SaveToBytes();
        // Counts the length field itself, as the reader expects, so an empty metafile is written
        // as 4.
        S.WriteInteger(static_cast<int32_t>(bytes.size()) + 4);
        if (!bytes.empty()) S.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    } else if (auto* b = dynamic_cast<TNewBitmap*>(FGraphic.get())) {
        S.WriteStr(b->FileName);
        TMemoryStream m;
        b->SaveToStream(m);
        // Unlike the metafile's length, this is the plain byte count, which the reader compares
        // with the size inside the bitmap.
        const int32_t n = static_cast<int32_t>(m.GetSize());
        std::vector<uint8_t> bytes(static_cast<size_t>(n));
        m.SetPosition(0);
        if (n) m.ReadBuffer(bytes.data(), n);
        S.WriteInteger(n);
        if (n) S.Write(bytes.data(), n);
    } else if (raster) {
        raster->Store(S);
    } else if (auto* vip = dynamic_cast<TVIPImage*>(FGraphic.get()); vip && (format == 9 || format == 10)) {
        vip->Store(S);
    }
}

bool TPictureObject::IsRasterImage() const { return dynamic_cast<TRIPImage*>(FGraphic.get()) != nullptr; }

// Metafiles are recognised by their base class but bitmaps only as TNewBitmap. A drawing whose
// format is neither 9 nor 10 counts as 0, so Store writes no body for it.
int32_t TPictureObject::GetPicFormat() const
{
    if (auto* mf = dynamic_cast<TMetafile*>(FGraphic.get())) return mf->GetEnhanced() ? 1 : 2;
    if (dynamic_cast<TNewBitmap*>(FGraphic.get())) return 3;
    if (auto* r = dynamic_cast<TRIPImage*>(FGraphic.get())) return r->Format;
    if (auto* v = dynamic_cast<TVIPImage*>(FGraphic.get())) return v->Format == 9 || v->Format == 10 ? v->Format : 0;
    return 0;
}

std::string TPictureObject::GetPicFormatName() const
{
    const int32_t f = GetPicFormat();
    // The texts have consecutive numbers in format order: format 3 takes 67725.
    return LoadStr(67722 + (f >= 0 && f <= 10 ? f : 0));
}

int32_t TPictureObject::GetGraphicSize() const
{
    // The metafile is written out to memory just to be measured, so each call costs as much as
    // saving it.
    if (auto* mf = dynamic_cast<TMetafile*>(FGraphic.get())) return mf->GetEmpty() ? 0 : static_cast<int32_t>(mf->SaveToBytes().size());
    if (auto* r = dynamic_cast<TRIPImage*>(FGraphic.get())) return r->GetDataSize();
    // Bitmaps and DXF/DWG drawings end here, so their hint shows no size.
    return 0;
}

// Stores a copy, and the caller keeps its graphic. The extents start again from the graphic's own
// size; without a graphic they become 10 by 10.
void TPictureObject::SetGraphic(const TGraphic* Graphic)
{
    // Setting the graphic already held must not reset the extents the user has given it.
    if (Graphic && Graphic == FGraphic.get()) return;
    if (!Graphic) {
        FGraphic.reset();
        DX = DY = 10;
        AspectRatio = 1.0;
        RecalcLine();
        return;
    }
    FGraphic = Graphic->Clone();
    // At least 1 in both directions, so that the division below has a divisor.
    DX = std::max(FGraphic->GetWidth(), 1);
    DY = std::max(FGraphic->GetHeight(), 1);
    AspectRatio = static_cast<double>(DX) / DY;
    RecalcLine();
}

std::string TPictureObject::GetFileName() const
{
    if (auto* mf = dynamic_cast<TNewMetaFile*>(FGraphic.get())) return mf->FileName;
    if (auto* b = dynamic_cast<TNewBitmap*>(FGraphic.get())) return b->FileName;
    if (auto* r = dynamic_cast<TRIPImage*>(FGraphic.get())) return r->GetFileName();
    if (auto* v = dynamic_cast<TVIPImage*>(FGraphic.get())) return v->GetFileName();
    return {};
}

void TPictureObject::SetFileName(const std::string& Value)
{
    // The comparison ignores case, so a name that differs only in case is not taken over.
    if (AnsiSameText(Value, GetFileName())) return;
    if (auto* mf = dynamic_cast<TNewMetaFile*>(FGraphic.get())) mf->FileName = Value;
    else if (auto* b = dynamic_cast<TNewBitmap*>(FGraphic.get())) b->FileName = Value;
    else if (auto* r = dynamic_cast<TRIPImage*>(FGraphic.get())) r->SetFileName(Value);
}

int32_t TPictureObject::GetColorMode() const
{
    // The object's own mode comes first, then the configured default, then 1. The result is at
    // least 1 even if the default is zero or negative.
    int32_t m = FColorMode != 0 ? FColorMode : GlobalDrawConfig ? GlobalDrawConfig->DefColorMode : 1;
    return m <= 0 ? 1 : m;
}

void TPictureObject::SetColorMode(int32_t Value)
{
    // 0 means that the default applies. Mode 9 cannot be set on a picture, though it can come from
    // the surroundings.
    Value = std::clamp(Value, 0, 8);
    if (Value == FColorMode) return;
    FColorMode = Value;
    RefreshInWindows();
}

int32_t TPictureObject::GetRipPaintMode() const
{
    // Resolved like the colour mode, with 0 again standing for the configured default.
    int32_t m = FRipPaintMode != 0 ? FRipPaintMode : GlobalDrawConfig ? GlobalDrawConfig->DefRipPaintMode : 1;
    return m <= 0 ? 1 : m;
}

void TPictureObject::SetRipPaintMode(int32_t Value)
{
    Value = std::clamp(Value, 0, 3);
    if (Value == FRipPaintMode) return;
    FRipPaintMode = Value;
    RefreshInWindows();
}

int32_t TPictureObject::GetMonoColor() const
{
    if (FMonoColor != EmptyColor) return FMonoColor;
    const int32_t def = GlobalDrawConfig ? static_cast<int32_t>(GlobalDrawConfig->GetDefMonoColor()) : EmptyColor;
    // The last resort is 0x808080, a medium grey, used when neither the object nor the
    // configuration has a colour.
    return def != EmptyColor ? def : 8421504;
}

void TPictureObject::SetMonoColor(int32_t Value)
{
    if (Value == FMonoColor) return;
    FMonoColor = Value;
    RefreshInWindows();
}

std::string TPictureObject::HintText()
{
    std::string s = GetPicFormatName() + HintPositionText(*this);
    // Extents are shown in hundredths, with the vertical sign turned round: a DY of -500 reads
    // 5.00.
    s += "  dX=" + RealToText(0, 2, DX / 100.0) + "  dY=" + RealToText(0, 2, -DY / 100.0);
    if (GetPicFormat() != 0 && FGraphic && FGraphic->GetWidth() != 0 && FGraphic->GetHeight() != 0) {
        // Scale against the graphic's own size in per cent: a DX of 300 on a width of 200 gives
        // 150.
        s += "  SX=" + RealToText(0, 1, std::fabs(static_cast<double>(DX) / FGraphic->GetWidth()) * 100);
        s += "%  SY=" + RealToText(0, 1, std::fabs(static_cast<double>(DY) / FGraphic->GetHeight()) * 100) + "%";
    }
    if (GetGraphicSize() > 0) s += "  " + RealToText(0, 1, GetGraphicSize() / 1024.0) + " kB";
    return s + HintLayerText(*this);
}

void TPictureObject::CreateSelectors()
{
    const int32_t f = GetPicFormat();
    // DXF and DWG drawings get no selectors, so they cannot be resized by dragging.
    if (f == 9 || f == 10) return;
    TRectangleObject::CreateSelectors();
}

void TPictureObject::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DDX, int32_t DDY)
{
    // Selectors from 5 upwards stretch freely, and a graphic then counts as having free
    // proportions. The corners 1 to 4 keep its ratio.
    if (!FGraphic || Index >= 5) {
        TRectangleObject::MoveSelector(Index, NX, NY, Direction, DDX, DDY);
        if (FGraphic) FreeProportions = true;
    } else {
        FreeProportions = false;
        // The far edges are taken before X and Y change; the edges opposite the dragged corner
        // have to stay where they are.
        const int32_t right = CheckedIntAdd(X, DX), bottom = CheckedIntAdd(Y, DY);
        switch (Index) {
        case 1: DX = CheckedIntSub(right, NX); X = NX; DY = CheckedIntSub(bottom, NY); Y = NY; break;
        case 2: DX = CheckedIntSub(NX, X); DY = CheckedIntSub(NY, Y); break;
        case 3: DX = CheckedIntSub(right, NX); X = NX; DY = CheckedIntSub(NY, Y); break;
        case 4: DY = CheckedIntSub(bottom, NY); Y = NY; DX = CheckedIntSub(NX, X); break;
        default: break;
        }
        // Prevents a division by zero in the ratio test below.
        if (DY == 0) DY = 1;
        const int32_t oldDX = DX, oldDY = DY;
        // The side that is too short for the ratio is lengthened. With ratio 2, 300 by 100 becomes
        // 300 by 150; for corners 1 and 4, Y then moves by 100 - 150 = -50, which leaves the
        // bottom edge in place.
        if (std::fabs(static_cast<double>(DX) / DY) > AspectRatio) {
            DY = Signed(DX / AspectRatio, DY);
            if (Index == 1 || Index == 4) Y = CheckedIntAdd(Y, CheckedIntSub(oldDY, DY));
        } else {
            DX = Signed(DY * AspectRatio, DX);
            if (Index == 1 || Index == 3) X = CheckedIntAdd(X, CheckedIntSub(oldDX, DX));
        }
    }
    if (FreeProportions) {
        DX = std::clamp(DX, -64000, 64000);
        DY = std::clamp(DY, -64000, 64000);
        // With free proportions this changes the extents only if there is no graphic or
        // NaturalSize is set.
        FitToAspect();
    } else if (std::max(std::abs(DX), std::abs(DY)) > 32000) {
        // The longer side is cut to 32000 and the other follows the ratio, both keeping their
        // signs: with ratio 2, -40000 by 20000 becomes -32000 by 16000.
        if (std::abs(DX) >= std::abs(DY)) {
            DX = DX < 0 ? -32000 : 32000;
            DY = Signed(32000 / AspectRatio, DY);
        } else {
            DY = DY < 0 ? -32000 : 32000;
            DX = Signed(32000 * AspectRatio, DX);
        }
    }
    RecalcLine();
}

// Brings the extents into line with the flags: 10 by 10 without a graphic, then NaturalSize, then
// the graphic's proportions. NaturalSize wins over FreeProportions.
void TPictureObject::FitToAspect()
{
    if (!FGraphic) {
        DX = DY = 10;
    } else if (NaturalSize && GetPicFormat() != 0) {
        DX = FGraphic->GetWidth();
        DY = FGraphic->GetHeight();
    } else if (!FreeProportions && GetPicFormat() != 0 && FGraphic->GetWidth() != 0 && FGraphic->GetHeight() != 0) {
        const double w = FGraphic->GetWidth(), h = FGraphic->GetHeight();
        // The axis with the larger scale decides and the other is enlarged to match. A graphic of
        // 200 by 100 drawn 300 by 100 has scales 1.5 and 1, so DY becomes 150.
        if (!(std::fabs(DX / w) > std::fabs(DY / h)))
            DX = Signed(std::fabs(static_cast<double>(DY)) / h * w, DX);
        else
            DY = Signed(std::fabs(static_cast<double>(DX)) / w * h, DY);
    }
    RecalcLine();
}

// Limits each extent to L and moves the corner back when its far end passes the drawing area,
// which runs from -M to L - M. With L 1000 and M 500, a corner at 400 and an extent of 300 reach
// 700, so the corner goes to 200.
void TPictureObject::KeepInLimits()
{
    const int32_t L = DrawAreaLimit, M = DrawAreaHalfLimit;
    const auto keep = [&](int32_t& p, int32_t& d) {
        if (d > 0) {
            d = std::min(d, L);
            // Added in 64 bits, so that a corner near the end of the integer range cannot overflow
            // before the test.
            if (int64_t{p} + d > L - M) p = L - M - d;
        } else {
            d = std::max(d, -L);
            if (int64_t{p} + d < -M) p = -M - d;
        }
    };
    keep(X, DX);
    keep(Y, DY);
    RecalcLine();
}

// Places the picture afresh, whatever its old corner. With L 1000 and M 500, an extent of 300
// starts at 0, one of 700 at -200, and one of -300 at 300, which again covers 0 to 300.
void TPictureObject::ClampPictureToLimits()
{
    const int32_t L = DrawAreaLimit, M = DrawAreaHalfLimit;
    const auto clamp = [&](int32_t& p, int32_t& d) {
        if (d > 0) {
            d = std::min(d, L);
            p = d > L - M ? L - M - d : 0;
        } else {
            d = std::max(d, -L);
            p = std::min(-d, L - M);
        }
    };
    clamp(X, DX);
    clamp(Y, DY);
    RecalcLine();
}

bool TPictureObject::MoveXBy(double V)
{
    // The shift is rounded on each call and the remainder is lost, so ten moves by 0.4 leave X
    // unchanged.
    X = CheckedIntAdd(X, PicRound(V));
    return true;
}

bool TPictureObject::MoveYBy(double V)
{
    Y = CheckedIntAdd(Y, PicRound(V));
    return true;
}

// Turns the four corners about the centre, by degrees, and measures the box around them: 200 by
// 100 turned by 90 gives 100 by 200. The results are not negative, even for negative extents.
void RotatedBoundsSize(double W, double H, double Angle, int32_t& NW, int32_t& NH)
{
    const double a = Angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const double cx = W / 2, cy = H / 2;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (double px : {0.0, W})
        for (double py : {0.0, H}) {
            const double x = cx + (px - cx) * c - (py - cy) * s, y = cy + (px - cx) * s + (py - cy) * c;
            // The first corner sets all four bounds; the initial zeros would otherwise count as a
            // corner.
            if (first) minX = maxX = x, minY = maxY = y, first = false;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    NW = PicRound(maxX - minX);
    NH = PicRound(maxY - minY);
}

// Gives the frame the bounds of its turned rectangle and moves it about the point PX, PY. ShiftY
// comes before ShiftX in the parameters, and both return the unrounded shift.
bool TPictureObject::RotateAbout(double PX, double PY, bool RotateRaster, double& ShiftY, double& ShiftX, double Angle)
{
    // Turning the raster itself needs the raster processor: only frames turn here.
    if (RotateRaster) return false;
    const int32_t oldDX = DX, oldDY = DY;
    int32_t w, h;
    RotatedBoundsSize(DX, DY, Angle, w, h);
    // The bounds carry no sign, so the direction of each extent is restored here.
    DX = DX < 0 ? -w : w;
    DY = DY < 0 ? -h : h;
    // Half the change in size, which keeps the centre in place while the extents change.
    const double hx = (oldDX - DX) / 2.0, hy = (oldDY - DY) / 2.0;
    const double cx = X + oldDX / 2.0, cy = Y + oldDY / 2.0;
    const double a = Angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    // Turns the point about the picture's centre. The point minus this result is the shift the
    // centre makes when turned about the point: centre 0, 0 and point 100, 0 at 90 degrees give 0,
    // 100 and so a shift of 100, -100.
    const double rx = cx + (PX - cx) * c - (PY - cy) * s, ry = cy + (PX - cx) * s + (PY - cy) * c;
    ShiftX = PX - rx + hx;
    ShiftY = PY - ry + hy;
    X = CheckedIntAdd(X, PicRound(ShiftX));
    Y = CheckedIntAdd(Y, PicRound(ShiftY));
    RecalcLine();
    return true;
}

bool TPictureObject::ScaleWidthAbout(double A, double& Shift, double Factor)
{
    DX = PicRound(DX * Factor);
    // Uses the old X, so that A stays fixed: with X 100, A 0 and factor 2 the shift is 100 and X
    // becomes 200.
    Shift = (A - X) * (1 - Factor);
    X = CheckedIntAdd(X, PicRound(Shift));
    RecalcLine();
    return true;
}

bool TPictureObject::ScaleHeightAbout(double A, double& Shift, double Factor)
{
    DY = PicRound(DY * Factor);
    // The same rule for the vertical direction, again computed before Y changes.
    Shift = (A - Y) * (1 - Factor);
    Y = CheckedIntAdd(Y, PicRound(Shift));
    RecalcLine();
    return true;
}

TGraphObject* TPictureObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    TGraphObject* t = TRectangleObject::CopyTo(Layers, Picture, Target);
    // The base class supplies the target; if that is not a picture, there are no picture fields to
    // fill and it is returned as it is.
    auto* p = dynamic_cast<TPictureObject*>(t);
    if (!p) return t;
    // Each object owns its graphic, so the copy gets a clone and not a shared pointer.
    p->FGraphic = FGraphic ? FGraphic->Clone() : nullptr;
    p->NaturalSize = NaturalSize;
    p->FreeProportions = FreeProportions;
    p->ShowFrame = ShowFrame;
    p->FColorMode = FColorMode;
    p->FRipPaintMode = FRipPaintMode;
    p->FMonoColor = FMonoColor;
    p->AspectRatio = AspectRatio;
    p->DateTime = DateTime;
    p->FileReference = FileReference;
    if (auto* r = dynamic_cast<TRIPImage*>(p->FGraphic.get()); r && (FlagWord & 0x10)) r->UpdateMark = false;
    return t;
}

std::unique_ptr<TGraphObject> TPictureObject::NewOfClass(int32_t AX, int32_t AY) const
{
    // Takes over the class and the extents only; CopyTo brings the graphic and the settings.
    return std::make_unique<TPictureObject>(AX, AY, AX + DX, AY + DY);
}

// --- painting ---

namespace {

// Fill-drawing records: played with the mode's brush, or hollow for an unfilled picture.
bool IsFillRecord(uint32_t t)
{
    // Records not listed, such as EMR_POLYLINE and EMR_LINETO, are played without changing the
    // brush, even for an unfilled picture.
    switch (t) {
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYBEZIERTO: case EMR_POLYLINETO: case EMR_POLYPOLYGON:
    case EMR_ELLIPSE: case EMR_RECTANGLE: case EMR_ROUNDRECT: case EMR_PIE: case EMR_POLYDRAW:
    case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYBEZIERTO16: case EMR_POLYLINETO16:
    case EMR_POLYPOLYGON16: case EMR_POLYDRAW16:
        return true;
    default: return false;
    }
}

void PlayHollow(TEnhMetaPlayer& Player, const TEnhMetaRecord& R)
{
    // This is the brush the player goes on using, so later records depend on its colour and style
    // being restored.
    TBrush& brush = *Player.Dc.Brush;
    const TBrushStyle style = brush.GetStyle();
    const TColor colour = brush.GetColor();
    brush.SetColor(GlobalDrawConfig ? GlobalDrawConfig->GetLightGrayColor() : clSilver);
    brush.SetStyle(bsClear);
    Player.Play(R);
    brush.SetColor(colour);
    // The style is restored last, so setting the colour cannot alter it.
    brush.SetStyle(style);
}

// Whether a point, line or polygon record lies wholly outside the clip rectangle (canvas
// units); a move only moves the current point and is not played.
bool OutsideCull(const TEnhMetaPlayer& Player, const TEnhMetaRecord& R, const TRect& Cull, TPoint& Current)
{
    const uint32_t t = R.Type();
    auto inside = [&](TPoint p) { return p.X >= Cull.Left && p.X <= Cull.Right && p.Y >= Cull.Top && p.Y <= Cull.Bottom; };
    auto overlaps = [&](TPoint a, TPoint b) {
        return std::max(a.X, b.X) >= Cull.Left && std::min(a.X, b.X) <= Cull.Right && std::max(a.Y, b.Y) >= Cull.Top &&
               std::min(a.Y, b.Y) <= Cull.Bottom;
    };
    switch (t) {
    case EMR_SETPIXELV:
        // The coordinates follow the eight-byte record header. A record too short to hold them is
        // not culled but left to the player.
        return R.Has(8, 8) && !inside(Player.ToCanvas(R.I32(8), R.I32(12)));
    case EMR_MOVETOEX:
        // A line record holds only its end, so the start has to be remembered from the moves and
        // lines before it.
        if (R.Has(8, 8)) Current = Player.ToCanvas(R.I32(8), R.I32(12));
        return false;
    case EMR_LINETO: {
        if (!R.Has(8, 8)) return false;
        const TPoint to = Player.ToCanvas(R.I32(8), R.I32(12));
        // Compares bounding boxes, so a slanting line that passes close to a corner may be played
        // although it misses the rectangle.
        const bool out = !overlaps(Current, to);
        // The point advances for a culled line too, because the next line starts there.
        Current = to;
        return out;
    }
    case EMR_POLYLINE16:
    case EMR_POLYGON16:
    case EMR_POLYLINE:
    case EMR_POLYGON: {
        const bool small = t == EMR_POLYLINE16 || t == EMR_POLYGON16;
        // The point count stands behind the header and the sixteen bytes of bounds, and the points
        // begin at byte 28. A point takes four bytes in the 16-bit records and eight in the
        // others.
        if (!R.Has(24, 4)) return false;
        const uint32_t n = R.U32(24);
        const size_t step = small ? 4 : 8;
        // Checks the whole array before the loop: ten 16-bit points need 40 bytes from byte 28.
        if (n == 0 || !R.Has(28, n * step)) return false;
        int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
        for (uint32_t i = 0; i < n; ++i) {
            const size_t at = 28 + i * step;
            const int32_t x = small ? R.I16(at) : R.I32(at), y = small ? R.I16(at + 2) : R.I32(at + 4);
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        // Mapping the two corners of the box is enough, and overlaps sorts them, so a mirrored
        // mapping works as well.
        return !overlaps(Player.ToCanvas(x0, y0), Player.ToCanvas(x1, y1));
    }
    default: return false;
    }
}

}  // namespace

// Plays the metafile record by record into Rect, changing the colours when DrawModeOverride is 2
// to 9. Without Filled, shapes are drawn as outlines. Cull may be null, and an empty rectangle
// also means no culling.
void DrawMetafileInRect(const TMetafile& Metafile, TCanvas& DC, const TRect& Rect, bool Filled, const TRect* Cull)
{
    if (Metafile.GetEmpty()) return;
    const int saved = SaveDC(DC);
    const int32_t mode = DrawModeOverride;
    const bool recolour = mode >= 2 && mode <= 9;
    const bool culling = Cull && Cull->Right > Cull->Left && Cull->Bottom > Cull->Top;
    TPoint current{0, 0};
    EnumEnhMetaFile(DC, Metafile, Rect, [&](TEnhMetaPlayer& player, TEnhMetaRecord& r) {
        const uint32_t t = r.Type();
        // Comes first so that moves and lines keep the tracked point up to date, whatever happens
        // to the record later.
        if (culling && OutsideCull(player, r, *Cull, current)) return;
        // These records would change the extents by which the metafile is fitted into Rect.
        if (t == EMR_SCALEVIEWPORTEXTEX || t == EMR_SCALEWINDOWEXTEX) return;
        if (recolour && t == EMR_SETBKCOLOR) return;
        if (IsFillRecord(t)) {
            if (!Filled) return PlayHollow(player, r);
            if (!recolour) return player.Play(r);
            TBrush& brush = *player.Dc.Brush;
            const TColor old = brush.GetColor();
            const TColor mapped = MapDrawColor(old, true);
            // An unchanged colour leaves the brush as it is, hatching included; a changed one is
            // painted solid.
            if (mapped == old) return player.Play(r);
            const TBrushStyle style = brush.GetStyle();
            brush.SetColor(mapped);
            brush.SetStyle(bsSolid);
            player.Play(r);
            // Later records may still use this brush, and a colour left mapped would be mapped a
            // second time.
            brush.SetColor(old);
            brush.SetStyle(style);
            return;
        }
        if (!recolour) return player.Play(r);
        // Position of the colour within the record. Zero can mean none, because the record type
        // stands there.
        size_t at = 0;
        if (t == EMR_SETPIXELV) at = 16;
        else if (t == EMR_SETTEXTCOLOR) at = 8;
        else if (t == EMR_CREATEPEN) at = 24;
        if (at && r.Has(at, 4)) {
            const uint32_t old = r.U32(at);
            r.SetU32(at, static_cast<uint32_t>(MapDrawColor(static_cast<TColor>(old), false)));
            player.Play(r);
            // The record was changed in place, so the old colour goes back once it has been
            // played.
            r.SetU32(at, old);
            return;
        }
        if (t == EMR_EXTTEXTOUTW) player.TextColor = MapDrawColor(player.TextColor, false);
        player.Play(r);
    });
    RestoreDC(DC, saved);
}

namespace {

void DrawBitmapInRect(const TBitmap& Bitmap, TCanvas& DC, const TRect& Rect)
{
    if (Bitmap.GetEmpty()) return;
    const int saved = SaveDC(DC);
    // Combines the pixels by AND: white areas of the bitmap let the drawing beneath show through,
    // and black stays black.
    DC.CopyMode = cmSrcAnd;
    DC.StretchDraw(Rect, Bitmap);
    RestoreDC(DC, saved);
}

// A raster drawn by the library in the colour mode, fill and paint mode of its object.
void DrawRasterInRect(const TRIPImage& Image, TCanvas& DC, const TRect& Rect, double Scale, bool Filled,
                      int32_t PaintMode)
{
    // DrawScaled takes no colour mode or fill as arguments and gets them through this global
    // state, which is saved here and put back after drawing.
    const TRasterPaintState saved = RasterPaintState;
    RasterPaintState = {DrawModeOverride, Filled, false, PaintMode, DrawMonoColor};
    Image.DrawScaled(DC, Rect.Left, Rect.Top, Scale, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
    RasterPaintState = saved;
}

}  // namespace

// Paints the graphic in the combined colour mode and then the frame in the surrounding one.
void TPictureObject::Draw(TCanvas& DC, double Scale)
{
    const int32_t r = FarEnd(X, DX), b = FarEnd(Y, DY);
    // Erasing only covers the rectangle and returns before any global mode is touched.
    if (GetDrawMode() == dmErased) {
        DC.Polygon({{X, Y}, {r, Y}, {r, b}, {X, b}});
        return;
    }
    // Records both globals when created and restores them on leaving, even if drawing throws.
    struct TKeep {
        int32_t Mode = DrawModeOverride;
        TColor Mono = DrawMonoColor;
        ~TKeep()
        {
            DrawModeOverride = Mode;
            DrawMonoColor = Mono;
        }
    } keep;
    const int32_t own = GetColorMode();
    int32_t mode = CombineColorModes(keep.Mode, own);
    DrawMonoColor = static_cast<TColor>(GetMonoColor());
    // The object's own mode 7 or 8 wins over a combined 2 or 3, with the mono colour turned grey.
    // In surroundings of mode 2, own mode 7 is combined to 2 and then set back to 7.
    if ((mode == 2 || mode == 3) && (own == 7 || own == 8)) {
        mode = own;
        DrawMonoColor = ColorToGray(DrawMonoColor);
    }
    DrawModeOverride = mode;
    // While being moved, the picture is shown by its frame alone.
    if (GetDrawMode() != dmMoving && FGraphic) DrawGraphic(DC, Scale);
    // Put back before the frame is drawn, so the picture's own mode affects only the graphic.
    DrawModeOverride = keep.Mode;
    auto* vip = dynamic_cast<TVIPImage*>(FGraphic.get());
    // On screen the frame is always drawn. In metafile output and printing it needs ShowFrame, or
    // a DWG drawing, which has nothing else to show.
    if (ShowFrame || (vip && vip->IsDwg()) || !(EngineMetafileOutput || EnginePrinting)) DrawFrame(DC);
}

void TPictureObject::DrawGraphic(TCanvas& DC, double Scale)
{
    const TRect rect{X, Y, FarEnd(X, DX), FarEnd(Y, DY)};
    if (auto* mf = dynamic_cast<TMetafile*>(FGraphic.get()))
        DrawMetafileInRect(*mf, DC, rect, FFilled);
    else if (auto* bm = dynamic_cast<TBitmap*>(FGraphic.get()))
        DrawBitmapInRect(*bm, DC, rect);
    else if (auto* ri = dynamic_cast<TRIPImage*>(FGraphic.get()))
        DrawRasterInRect(*ri, DC, rect, Scale, FFilled, GetRipPaintMode());
    else if (auto* vi = dynamic_cast<TVIPImage*>(FGraphic.get()); vi && !vi->IsDwg()) {
        // A DWG image kept from a stored picture shows its frame only.
        if (!vi->CachedMetafile()) vi->RenderMetafile();
        // The rendered metafile is kept and reused for later painting. It is tested again because
        // rendering may produce none, and it is the only graphic drawn with culling.
        if (vi->CachedMetafile()) DrawMetafileInRect(*vi->CachedMetafile(), DC, rect, FFilled, &EngineClipRect);
    }
}

void TPictureObject::ExportToCanvas(TDXFDWGCanvas& Canvas)
{
    auto* vip = dynamic_cast<TVIPImage*>(FGraphic.get());
    // Only a DXF drawing with content is exported; other graphics add nothing to the canvas.
    if (!vip || vip->GetEmpty() || vip->IsDwg()) return;
    // The drawing's own extents go along with the rectangle, so the attached file can be fitted
    // into it.
    const double extents[4] = {vip->XMin, vip->YMin, vip->XMax, vip->YMax};
    Canvas.AttachPicture(vip->GetFileName(), X, Y, DX, DY, extents);
}

void TPictureObject::DrawFrame(TCanvas& DC)
{
    // The far edges are drawn one unit before the end of the extents.
    const int32_t r = FarEnd(X, FarEnd(DX, -1)), b = FarEnd(Y, FarEnd(DY, -1));
    // A moving frame uses the pen already selected in the canvas, so nothing is set up here.
    if (GetDrawMode() == dmMoving) {
        DC.Polyline({{X, Y}, {r, Y}, {r, b}, {X, b}, {X, Y}});
        return;
    }
    TPen pen;
    // In GDI a width of 0 gives a line one pixel wide at any scale.
    pen.SetWidth(0);
    pen.SetStyle(psSolid);
    // The configured colour applies in normal drawing only; in the other modes the frame takes the
    // colour of the canvas pen.
    pen.SetColor(GetDrawMode() == dmNormal && GlobalDrawConfig ? GlobalDrawConfig->FrameColor : DC.Pen->GetColor());
    SelectPenDC(DC, pen);
    const TBrushStyle style = DC.Brush->GetStyle();
    DC.Polyline({{X, Y}, {r, Y}, {r, b}, {X, b}, {X, Y}});
    DC.Brush->SetStyle(style);
}

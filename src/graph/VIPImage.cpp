#include "graph/VIPImage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "controls/ApplProgress.h"
#include "foundation/FileRoutines.h"
#include "foundation/ObjStream.h"
#include "foundation/SharedBuffers.h"
#include "graph/DrawWndConfig.h"
#include "graph/EngineDrawing.h"
#include "graph/FLayers.h"
#include "graph/FPictureUnits.h"
#include "graph/Layer.h"
#include "graph/PictureObject.h"
#include "graph/Units.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "foundation/TestSeam.h"

namespace {

constexpr int32_t VipLogicalSize = 32000;
constexpr int32_t vipMsgLoading = 2252;
constexpr int32_t vipMsgPreparing = 2253;
constexpr uint32_t vipMsgLoadError = 2255;
// The same without the hint about newer releases, for a drawing of release 2000 or older.
constexpr uint32_t vipMsgLoadErrorOwnRelease = 50851;
constexpr uint32_t vipMsgCutShort = 50852;
constexpr uint32_t vipMsgCutBeforeEntities = 50853;
// $ACADVER of release 2000, the newest the program's drawings come from.
constexpr int32_t vipNewestKnownRelease = 1015;
constexpr uint32_t vipMsgBadPicture = 2256;
constexpr uint32_t vipMsgDwgNotRead = 2290;
constexpr uint32_t vipMsgDwgNotSaved = 2291;

[[noreturn]] void VipDamaged() { throw EReadError(LoadStr(SReadError)); }
int64_t VipLeft(TObjectStream& S) { return S.GetSize() - S.GetPosition(); }

std::string VipFolderOf(const std::string& Name)
{
    const size_t slash = Name.find_last_of('/');
    return slash == std::string::npos ? std::string() : Name.substr(0, slash + 1);
}

std::string VipNameOnly(const std::string& Name)
{
    const size_t slash = Name.find_last_of("/\\");
    return slash == std::string::npos ? Name : Name.substr(slash + 1);
}

std::string VipLowerExt(const std::string& Name)
{
    std::string ext = std::filesystem::path(Name).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::vector<uint8_t> VipFileBytes(const std::string& Name)
{
    std::string data;
    if (!ReadFileBytes(Name, data)) return {};
    return std::vector<uint8_t>(data.begin(), data.end());
}

// The colour of a drawing's colour index; 7 (white on a dark screen) draws black on paper.
TColor VipIndexColor(int32_t Index)
{
    if (Index == 7 || Index <= 0 || Index > 255) return clBlack;
    return ColorIndexToRGB(Index);
}

// A shared buffer read from the stream with its size checked first.
std::unique_ptr<TSharedBufferWithNameTimeDate> VipReadBuffer(TObjectStream& S)
{
    const int64_t at = S.GetPosition();
    const int32_t size = S.ReadInteger();
    if (size < 0 || size > VipLeft(S)) VipDamaged();
    S.SetPosition(at);
    auto b = std::make_unique<TSharedBufferWithNameTimeDate>(S);
    b->RefCount = b->IsDataEmpty() ? 0 : 1;
    return b;
}

int32_t VipReadCount(TObjectStream& S)
{
    const int32_t n = S.ReadInteger();
    if (n < 0 || n > VipLeft(S)) VipDamaged();
    return n;
}

struct TVipWaitNotice {
    bool On;
    explicit TVipWaitNotice(bool show) : On(show)
    {
        if (On) TestSeam().VIPWaitNotice ? TestSeam().VIPWaitNotice(true) : ShowLoadDWGWait(true);
    }
    ~TVipWaitNotice()
    {
        if (On) TestSeam().VIPWaitNotice ? TestSeam().VIPWaitNotice(false) : ShowLoadDWGWait(false);
    }
};

// A status text of the program's progress display while the work lasts, cleared afterwards.
struct TVipStatusText {
    explicit TVipStatusText(int32_t Id)
    {
        if (ApplProgress) ApplProgress->SetTextFmtById(Id, {});
    }
    ~TVipStatusText()
    {
        if (ApplProgress) ApplProgress->SetText(std::string());
    }
};

}  // namespace

int32_t DxfVersionNumber(const std::string& Text)
{
    if (Text.size() < 3 || Text.compare(0, 2, "AC") != 0) return -1;
    int32_t v = 0;
    for (size_t i = 2; i < Text.size() && i < 8; ++i) {
        if (Text[i] < '0' || Text[i] > '9') return -1;
        v = v * 10 + (Text[i] - '0');
    }
    return v;
}

TVIPImage::TVIPImage() : FData(std::make_unique<TSharedBufferWithNameTimeDate>()) {}

TVIPImage::~TVIPImage() = default;

void TVIPImage::Clear()
{
    FMetafile.reset();
    FData->Release();
    FWidth = FHeight = 10;
    Layers.clear();
    EditedLayers.clear();
    DependentFiles.clear();
}

bool TVIPImage::GetEmpty() const { return FData->IsDataEmpty(); }
std::string TVIPImage::GetFileName() const { return FData->Name; }
void TVIPImage::SetFileName(const std::string& Value) { FData->Name = Value; }
int32_t TVIPImage::GetDataSize() const { return FData->Size(); }

const std::vector<uint8_t>& TVIPImage::Bytes() const
{
    static thread_local std::vector<uint8_t> copy;
    copy.assign(FData->Data(), FData->Data() + FData->Size());
    return copy;
}

bool TVIPImage::IsDwg() const { return IsDwgBytes(Bytes()); }

std::string TVIPImage::GetPicFormatStr() const { return PicFormatText(Format); }

void TVIPImage::SetPicFormatStr(const std::string& Value)
{
    Format = 0;
    for (int i = 0; i <= 10; ++i)
        if (PicFormatText(i) == Value) {
            Format = static_cast<uint8_t>(i);
            return;
        }
}

std::unique_ptr<TCustomLayer> TVIPImage::CreateLayer(const TDxfLayer& L)
{
    auto l = std::make_unique<TCustomLayer>();
    l->SetName(L.Name);
    l->SetPenColor(L.Color);
    l->SetFVisible(L.On && !L.Frozen);
    l->SetPenWidth(LineWeightToPenWidth(L.LineWeight));
    l->SetPrintable(L.Plot);
    l->SetCanRemove(false);
    l->Id = static_cast<int32_t>(0x80000003u);
    l->FontName.clear();
    l->EditOptions = 4062;
    return l;
}

TDxfDrawing TVIPImage::ReadDrawing() const
{
    if (IsDwg()) throw EInvalidGraphic(LoadStr(vipMsgDwgNotRead));
    return ReadDxf(Bytes(), [this](const std::string& Path, std::vector<uint8_t>& Out) {
        const std::string name = VipNameOnly(Path);
        for (const auto& d : DependentFiles)
            if (d->Name == Path || VipNameOnly(d->Name) == name) {
                Out.assign(d->Data(), d->Data() + d->Size());
                return true;
            }
        return false;
    });
}

void TVIPImage::LoadFromFile(const std::string& Name)
{
    Clear();
    const std::string ext = VipLowerExt(Name);
    std::vector<uint8_t> bytes = VipFileBytes(Name);
    const bool dwg = ext == ".dwg" || IsDwgBytes(bytes);
    TDxfDrawing drawing;
    {
        TVipStatusText status(vipMsgLoading);
        TVipWaitNotice wait(ShowWaitWindow);
        try {
            if (dwg) throw EDxfError(LoadStr(vipMsgDwgNotRead));
            if (bytes.empty()) throw EInvalidGraphic(LoadStr(vipMsgBadPicture));
            // References resolve against the drawing's own folder; the current folder stays.
            const std::string folder = VipFolderOf(Name);
            drawing = ReadDxf(bytes, [&](const std::string& Path, std::vector<uint8_t>& Out) {
                std::string path = Path;
                std::replace(path.begin(), path.end(), '\\', '/');
                if (!path.empty() && path[0] != '/') path = folder + path;
                if (!FileExists(path)) path = folder + VipNameOnly(path);
                if (!FileExists(path)) return false;
                Out = VipFileBytes(path);
                auto dep = std::make_unique<TSharedBufferWithNameTimeDate>();
                dep->Name = path;
                double age = 0;
                dep->TimeDate = FileAge(path, age) ? age : 0;
                dep->SetData(Out.data(), static_cast<int32_t>(Out.size()));
                dep->AddRef();
                DependentFiles.push_back(std::move(dep));
                return true;
            });
        } catch (const EDxfError& e) {
            Clear();
            // The hint about newer releases only where the drawing is of one.
            const bool newer = !dwg && DxfVersionNumber(DxfVersionOf(bytes)) > vipNewestKnownRelease;
            throw Exception(FmtLoadStr(newer ? vipMsgLoadError : vipMsgLoadErrorOwnRelease, {Name, e.Message}));
        } catch (...) {
            Clear();
            throw;
        }
    }
    if (drawing.CutShort && drawing.EntityCount == 0) {
        Clear();
        throw Exception(FmtLoadStr(vipMsgLoadErrorOwnRelease, {Name, LoadStr(vipMsgCutBeforeEntities)}));
    }
    if (drawing.Empty || (drawing.XMax - drawing.XMin == 0 && drawing.YMax - drawing.YMin == 0)) {
        Clear();
        throw EInvalidGraphic(LoadStr(vipMsgBadPicture));
    }
    // What the file holds up to where it ends is offered; the user learns that the rest is missing.
    if (drawing.CutShort) ShowMessageById(MessageTitles[mtWarning], vipMsgCutShort, mbsOk | mbiWarning, {Name, drawing.EntityCount});
    FData->SetData(bytes.data(), static_cast<int32_t>(bytes.size()));
    FData->AddRef();
    FData->Name = Name;
    double age = 0;
    FData->TimeDate = FileAge(Name, age) ? age : 0;
    Version = DxfVersionNumber(drawing.Version);
    Format = 9;
    for (const TDxfLayer& l : drawing.Layers) Layers.push_back(CreateLayer(l));
    std::stable_sort(Layers.begin(), Layers.end(), [](const auto& a, const auto& b) { return a->GetName() < b->GetName(); });
    if (!CalcSize(true)) {
        Clear();
        throw ECancelOperation();
    }
    ShowWaitWindow = false;
}

bool AskDrawingUnits(uint8_t& Units, double Width, double Height)
{
    return TestSeam().VIPAskUnits ? TestSeam().VIPAskUnits(Units, Width, Height) : AskPictureUnits(Units, Width, Height);
}

bool TVIPImage::CalcSize(bool Render)
{
    if (FData->RefCount < 1 || FData->IsDataEmpty() || IsDwg()) return false;
    TDxfDrawing d;
    try {
        d = ReadDrawing();
    } catch (const Exception&) {
        return false;
    }
    XMin = d.XMin;
    YMin = d.YMin;
    XMax = d.XMax;
    YMax = d.YMax;
    if (Units == 255) {
        uint8_t u = 255;
        u = Units;
        const bool chosen = AskDrawingUnits(u, XMax - XMin, YMax - YMin);
        if (!chosen || u > 4) return false;
        Units = u;
    }
    const double wcm = static_cast<double>(PictureUnitsToCm(Units, XMax - XMin));
    const double hcm = static_cast<double>(PictureUnitsToCm(Units, YMax - YMin));
    Scale = std::max(wcm, hcm) / VipLogicalSize;
    if (!(Scale > 0) || !std::isfinite(Scale)) return false;
    const double w = wcm / Scale, h = hcm / Scale;
    const double ratio = h != 0 ? w / h : 1;
    if (w > h) {
        LogicalWidth = VipLogicalSize;
        LogicalHeight = static_cast<int32_t>(std::nearbyint(VipLogicalSize / ratio));
    } else {
        LogicalHeight = VipLogicalSize;
        LogicalWidth = static_cast<int32_t>(std::nearbyint(VipLogicalSize * ratio));
    }
    FWidth = std::max<int32_t>(static_cast<int32_t>(std::nearbyint(w)), 1);
    FHeight = std::max<int32_t>(static_cast<int32_t>(std::nearbyint(h)), 1);
    if (Render) RenderMetafile();
    return true;
}

std::vector<TDxfLayer> TVIPImage::EffectiveLayers() const
{
    std::vector<TDxfLayer> out;
    const auto& list = EditedLayers.empty() ? Layers : EditedLayers;
    for (const auto& l : list) {
        TDxfLayer d;
        d.Name = l->GetName();
        d.Color = std::clamp(l->GetPenColor(), 1, 255);
        d.On = l->GetFVisible();
        d.Plot = l->GetPrintable();
        d.LineWeight = PenWidthToLineWeight(l->GetPenWidth());
        out.push_back(std::move(d));
    }
    return out;
}

void TVIPImage::RenderMetafile()
{
    FMetafile.reset();
    if (GetEmpty() || IsDwg() || LogicalWidth <= 0 || LogicalHeight <= 0) return;
    TDxfDrawing d;
    try {
        d = ReadDrawing();
    } catch (const Exception&) {
        return;
    }
    TVipStatusText status(vipMsgPreparing);
    TVipWaitNotice wait(ShowWaitWindow);
    TWaitCursor cursor;
    auto mf = std::make_unique<TMetafile>();
    mf->SetWidth(LogicalWidth);
    mf->SetHeight(LogicalHeight);
    const std::vector<TDxfLayer> layers = EffectiveLayers();
    auto layerOf = [&](const std::string& name) -> const TDxfLayer* {
        for (const TDxfLayer& l : layers)
            if (l.Name == name) return &l;
        return nullptr;
    };
    const double dx = XMax - XMin, dy = YMax - YMin;
    const double kx = dx > 0 ? (LogicalWidth - 1) / dx : 0, ky = dy > 0 ? (LogicalHeight - 1) / dy : 0;
    const double k = kx > 0 && ky > 0 ? std::min(kx, ky) : std::max(kx, ky);
    // Logical (0, 0) is the bottom-left corner and y grows upward in the drawing.
    auto map = [&](const TDxfPoint& p) {
        return TPoint{static_cast<int>(std::nearbyint((p.X - XMin) * k)),
                      static_cast<int>(std::nearbyint(LogicalHeight - 1 - (p.Y - YMin) * k))};
    };
    {
        TMetafileCanvas c(*mf, nullptr);
        c.Pen->SetWidth(0);
        c.Pen->SetStyle(psSolid);
        std::vector<TPoint> pts;
        for (const TDxfPrimitive& p : d.Primitives) {
            const TDxfLayer* l = layerOf(p.Layer);
            if (l && !l->On) continue;
            const int32_t index = p.Color == 256 ? (l ? l->Color : 7) : p.Color;
            const TColor colour = index > 256 ? static_cast<TColor>(((index - 257) & 0xFF) << 16 | ((index - 257) & 0xFF00) |
                                                                    ((index - 257) >> 16 & 0xFF))
                                              : VipIndexColor(index);
            c.Pen->SetColor(colour);
            pts.clear();
            for (const TDxfPoint& q : p.Points) pts.push_back(map(q));
            if (pts.empty()) continue;
            switch (p.Kind) {
            case TDxfPrimitive::pkPoint: c.SetPixel(pts[0].X, pts[0].Y, colour); break;
            case TDxfPrimitive::pkPolyline:
                if (p.Closed) pts.push_back(pts.front());
                if (pts.size() == 1) pts.push_back(pts.front());
                c.Polyline(pts);
                break;
            case TDxfPrimitive::pkPolygon:
                c.Brush->SetStyle(bsSolid);
                c.Brush->SetColor(colour);
                c.Polygon(pts);
                break;
            case TDxfPrimitive::pkText: {
                const double h = p.Height * k;
                if (h < 1) break;
                c.Font->SetColor(colour);
                c.Font->SetHeight(-static_cast<int>(std::nearbyint(h * 1.35)));
                c.Font->SetOrientation(static_cast<int>(std::nearbyint(p.Angle * 1800 / 3.14159265358979323846)));
                c.Brush->SetStyle(bsClear);
                // The text's top lies above its baseline by about its ascent.
                const double a = h * 1.25;
                c.TextOut(static_cast<int>(std::nearbyint(pts[0].X - std::sin(p.Angle) * a)),
                          static_cast<int>(std::nearbyint(pts[0].Y - std::cos(p.Angle) * a)), p.Text);
                break;
            }
            }
        }
    }
    FMetafile = std::move(mf);
}

void TVIPImage::Draw(TCanvas& Canvas, const TRect& Rect) const
{
    DrawInRect(Canvas, Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
}

void TVIPImage::DrawInRect(TCanvas& DC, int32_t X, int32_t Y, int32_t W, int32_t H) const
{
    if (W == 0 || H == 0) return;
    if (!FMetafile) const_cast<TVIPImage*>(this)->RenderMetafile();
    if (!FMetafile) return;
    DrawMetafileInRect(*FMetafile, DC, TRect{X, Y, X + W, Y + H}, true, &EngineClipRect);
}

void TVIPImage::SetUnits(uint8_t Value)
{
    if (Value == Units) return;
    Units = Value;
    CalcSize(true);
}

std::unique_ptr<TGraphic> TVIPImage::Clone() const
{
    auto c = std::make_unique<TVIPImage>();
    c->Assign(*this);
    return c;
}

void TVIPImage::Assign(const TVIPImage& Source)
{
    if (&Source == this) return;
    Clear();
    try {
        XMin = Source.XMin;
        YMin = Source.YMin;
        XMax = Source.XMax;
        YMax = Source.YMax;
        FWidth = Source.FWidth;
        FHeight = Source.FHeight;
        LogicalWidth = Source.LogicalWidth;
        LogicalHeight = Source.LogicalHeight;
        Format = Source.Format;
        Units = Source.Units;
        Version = Source.Version;
        Scale = Source.Scale;
        TStreamableObject* copy = nullptr;
        Source.FData->GetCopy(copy);
        FData.reset(static_cast<TSharedBufferWithNameTimeDate*>(copy));
        FData->RefCount = Source.FData->IsDataEmpty() ? 0 : 1;
        for (const auto& l : Source.Layers) {
            TStreamableObject* t = nullptr;
            l->GetCopy(t);
            Layers.emplace_back(static_cast<TCustomLayer*>(t));
        }
        for (const auto& l : Source.EditedLayers) {
            TStreamableObject* t = nullptr;
            l->GetCopy(t);
            EditedLayers.emplace_back(static_cast<TCustomLayer*>(t));
        }
        for (const auto& f : Source.DependentFiles) {
            TStreamableObject* t = nullptr;
            f->GetCopy(t);
            DependentFiles.emplace_back(static_cast<TSharedBufferWithNameTimeDate*>(t));
        }
        if (Source.FMetafile) {
            FMetafile = std::make_unique<TMetafile>();
            FMetafile->Assign(*Source.FMetafile);
        }
    } catch (const Exception&) {
        Clear();
    }
}

void TVIPImage::DropUnchangedLayers()
{
    for (const auto& e : EditedLayers) {
        const TCustomLayer* own = nullptr;
        for (const auto& l : Layers)
            if (l->GetName() == e->GetName()) own = l.get();
        if (!own || own->GetPenColor() != e->GetPenColor() || own->GetPenWidth() != e->GetPenWidth() ||
            const_cast<TCustomLayer*>(own)->GetFVisible() != e->GetFVisible() || own->GetPrintable() != e->GetPrintable())
            return;
    }
    EditedLayers.clear();
}

void TVIPImage::ApplyLayers()
{
    RenderMetafile();
}

bool TVIPImage::EditLayers()
{
    std::vector<std::unique_ptr<TCustomLayer>> work;
    const auto& from = EditedLayers.empty() ? Layers : EditedLayers;
    for (const auto& l : from) {
        TStreamableObject* t = nullptr;
        l->GetCopy(t);
        work.emplace_back(static_cast<TCustomLayer*>(t));
    }
    if (!(TestSeam().VIPEditLayers ? TestSeam().VIPEditLayers(work, Layers) : EditDrawingLayers(work, Layers))) return false;
    EditedLayers = std::move(work);
    DropUnchangedLayers();
    ApplyLayers();
    return true;
}

bool WriteDrawingFile(const std::string& Target, std::string_view Bytes, bool MakeBackup)
{
    return WriteFileOrReport(
        Target, Bytes,
        [&](bool readOnly, const std::string& message) {
            if (readOnly)
                ShowErrorFmtById(2953, {Target});
            else
                ShowError(message);
        },
        MakeBackup ? BackupOptions(Target) : TReplaceOptions{});
}

bool TVIPImage::SaveAs(const std::string& Target, int32_t AVersion, bool MakeBackup) const
{
    if (GetEmpty()) return false;
    if (IsDwg()) {
        ShowErrorFmtById(vipMsgDwgNotSaved, {Target});
        return false;
    }
    // The drawing keeps its release: the version asked for is the one it has or -1.
    (void)AVersion;
    std::vector<uint8_t> bytes = Bytes();
    if (!EditedLayers.empty()) {
        try {
            bytes = RewriteDxfLayers(bytes, EffectiveLayers());
        } catch (const EDxfError&) {
            return false;
        }
    }
    if (!WriteDrawingFile(Target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), MakeBackup)) return false;
    const std::string folder = VipFolderOf(Target);
    for (const auto& d : DependentFiles) {
        const std::string target = folder + VipNameOnly(d->Name);
        if (target == d->Name) continue;
        if (!WriteDrawingFile(target, std::string_view(reinterpret_cast<const char*>(d->Data()), d->Size()), MakeBackup)) return false;
    }
    return true;
}

void TVIPImage::SaveToFile(const std::string& Name) const { SaveAs(Name, -1, false); }

void TVIPImage::Store(TObjectStream& S) const
{
    S.WriteByte(Units);
    S.WriteDouble(XMin);
    S.WriteDouble(YMin);
    S.WriteDouble(XMax);
    S.WriteDouble(YMax);
    S.WriteInteger(FWidth);
    S.WriteInteger(FHeight);
    S.WriteInteger(LogicalWidth);
    S.WriteInteger(LogicalHeight);
    S.WriteByte(Format);
    S.WriteInteger(Version);
    FData->Store(S);
    S.WriteInteger(static_cast<int32_t>(Layers.size()));
    for (const auto& l : Layers) l->Store(S);
    S.WriteInteger(static_cast<int32_t>(EditedLayers.size()));
    for (const auto& l : EditedLayers) l->Store(S);
    S.WriteInteger(static_cast<int32_t>(DependentFiles.size()));
    for (const auto& d : DependentFiles) d->Store(S);
}

void TVIPImage::Load(TObjectStream& S)
{
    Clear();
    if (VipLeft(S) < 1 + 32 + 16 + 1 + 4) VipDamaged();
    Units = S.ReadByte();
    XMin = S.ReadDouble();
    YMin = S.ReadDouble();
    XMax = S.ReadDouble();
    YMax = S.ReadDouble();
    FWidth = S.ReadInteger();
    FHeight = S.ReadInteger();
    LogicalWidth = S.ReadInteger();
    LogicalHeight = S.ReadInteger();
    Format = S.ReadByte();
    Version = S.ReadInteger();
    if (LogicalWidth < 0 || LogicalHeight < 0 || LogicalWidth > VipLogicalSize || LogicalHeight > VipLogicalSize) VipDamaged();
    FData = VipReadBuffer(S);
    for (int32_t n = VipReadCount(S); n > 0; --n) Layers.push_back(std::make_unique<TCustomLayer>(S));
    for (int32_t n = VipReadCount(S); n > 0; --n) EditedLayers.push_back(std::make_unique<TCustomLayer>(S));
    for (int32_t n = VipReadCount(S); n > 0; --n) DependentFiles.push_back(VipReadBuffer(S));
    Scale = 1.0;
}

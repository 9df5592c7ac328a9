#include "graph/PicManData.h"

#include <algorithm>
#include <cmath>

#include "controls/ApplProgress.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/NumUtils.h"
#include "foundation/TextToValue.h"
#include "foundation/Settings.h"
#include "graph/DrawWndConfig.h"
#include "graph/EngineDrawing.h"
#include "graph/FGlueResult.h"
#include "graph/GluerData.h"
#include "graph/GluerSheets.h"
#include "graph/Layer.h"
#include "graph/PictureObject.h"
#include "graph/RIPImage.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "platform/gui/Forms.h"
#include "platform/gui/RasterLib.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StrTables.h"

namespace {

TDM_GraphPictureManager* PictureManagerModule = nullptr;
const char* const PictureSection = "R_Picture";

}  // namespace

TDM_GraphPictureManager* DM_GraphPictureManager()
{
    if (!PictureManagerModule) PictureManagerModule = new TDM_GraphPictureManager(nullptr);
    return PictureManagerModule;
}

void FreePictureManagerModule()
{
    delete PictureManagerModule;
    PictureManagerModule = nullptr;
}

TDM_GraphPictureManager::TDM_GraphPictureManager(TComponent* AOwner) : TComponent(AOwner)
{
    ResetCommandPar();
    PreviewVectPicture = new TVectPicture(this);
    PreviewVectPicture->SetUndoEnabled(false);
    PreviewVectPicture->SetRedoEnabled(false);
    PreviewVectPicture->SetReadOnly(true);
    PreviewVectPicture->EnsureDefaultLayer();
    PreviewVectPicture->SetCurLayer(PreviewVectPicture->GetDefaultLayer());
    PreviewDrawWndConfig = new TDrawWndConfig(this);
    LoadPictureSettings();
}

TDM_GraphPictureManager::~TDM_GraphPictureManager() = default;

void TDM_GraphPictureManager::ResetCommandPar()
{
    HDim = VDim = Angle = EmptyReal;
    ScaleProp = true;
}

bool TDM_GraphPictureManager::DimValid(double Value, bool Report)
{
    if (Value != EmptyReal && Value >= MinDim && Value <= MaxDim) return true;
    if (Report) {
        if (Value == EmptyReal) ShowErrorFmtById(2617, {LoadStr(109102)});
        else ShowErrorFmtById(2619, {LoadStr(109102), FloatToStrF(Value, ffGeneral, 15, 2)});
    }
    return false;
}

bool TDM_GraphPictureManager::AngleValid(double Value, bool Report)
{
    if (Value != EmptyReal && Value >= MinAngle && Value <= MaxAngle) return true;
    if (Report) {
        if (Value == EmptyReal) ShowErrorFmtById(2617, {LoadStr(109105)});
        else ShowErrorFmtById(2619, {LoadStr(109105), FloatToStrF(Value, ffGeneral, 15, 2)});
    }
    return false;
}

TDM_GraphPictureManager::TCommandBinding TDM_GraphPictureManager::BindCommandFields(uint8_t Code)
{
    TCommandBinding b;
    switch (Code) {
    case 1:
    case 2:
        b.Caption = LoadStr(Code == 1 ? 109102 : 109103);
        b.Units = LoadStr(109104);
        b.CheckCaption = LoadStr(109106);
        b.Value = Code;
        b.Check = true;
        break;
    case 3: b.Caption = LoadStr(109108); break;
    case 4: b.Caption = LoadStr(109109); break;
    case 5: b.Caption = LoadStr(109110); break;
    case 8:
        b.Caption = LoadStr(109111);
        b.Units = "°";
        b.Value = 3;
        break;
    case 11:
    case 12:
    case 13: b.Caption = LoadStr(109107); break;
    default: break;
    }
    return b;
}

double TDM_GraphPictureManager::AlignAngle(bool Horizontal, double DX, double DY)
{
    const double L = std::sqrt(DX * DX + DY * DY);
    const double s = std::asin(std::fabs(Horizontal ? DX : DY) / L) * 180 / 3.14159265358979323846;
    if (Horizontal) return DX * DY >= 0 ? s - 90 : 90 - s;
    return DX * DY >= 0 ? 90 - s : s - 90;
}

void TDM_GraphPictureManager::LoadPictureSettings()
{
    const auto rd = [](const char* Name, int32_t Def, int32_t Lo, int32_t Hi) {
        const int32_t v = SettingsReadInteger(PictureSection, Name, 1, Def);
        return v >= Lo && v <= Hi ? v : Def;
    };
    OriginalScale = rd("OriginalScale", 50, 10, 1000);
    DestinationScale = rd("DestinationScale", 50, 10, 1000);
    OriginalQuality = rd("OriginalQuality", 0, 0, 3);
    DestinationQuality = rd("DestinationQuality", 2, 0, 3);
    PixelType = rd("PixelType", 0, 0, 3);
    ThresholdLevel = rd("ThresholdLevel", 200, 1, 254);
}

void TDM_GraphPictureManager::SavePictureSettings() const
{
    SettingsWriteInteger(OriginalScale, PictureSection, "OriginalScale", 1);
    SettingsWriteInteger(DestinationScale, PictureSection, "DestinationScale", 1);
    SettingsWriteInteger(OriginalQuality, PictureSection, "OriginalQuality", 1);
    SettingsWriteInteger(DestinationQuality, PictureSection, "DestinationQuality", 1);
    SettingsWriteInteger(PixelType, PictureSection, "PixelType", 1);
    SettingsWriteInteger(ThresholdLevel, PictureSection, "ThresholdLevel", 1);
}

TPictureObject* TDM_GraphPictureManager::ResultPicture()
{
    TLayer* layer = PreviewVectPicture->GetCurLayer();
    if (layer && layer->Count() > 0)
        if (auto* p = dynamic_cast<TPictureObject*>(layer->Object(0))) return p;
    auto* p = new TPictureObject(0, 0, 10, 10);
    p->ShowFrame = true;
    if (!layer || !layer->Add(p)) {
        delete p;
        return nullptr;
    }
    return p;
}

void TDM_GraphPictureManager::ClearResult()
{
    if (TPictureObject* p = ResultPicture()) p->SetGraphic(nullptr);
}

double TDM_GraphPictureManager::EstimateMegabytes(int32_t Width, int32_t Height) const
{
    static const int32_t bits[] = {1, 16, 24, 8};
    const int32_t b = PixelType >= 0 && PixelType <= 3 ? bits[PixelType] : 24;
    return double(Width) / 8 / 1024 / 1024 * Height * b;
}

void TDM_GraphPictureManager::ComputeResolution()
{
    static const int32_t q[] = {600, 300, 150, 75};
    const int32_t quality = DestinationQuality >= 0 && DestinationQuality <= 3 ? q[DestinationQuality] : 150;
    // Pixels per inch of paper at 1:scale with the drawing in millimetres, the same measure the
    // pixel size below is reckoned in.
    if (SourceUnitsPerPixel > 0)
        SourceResolutionCap = RoundRealToInt(25.4 * std::max(DestinationScale, 1) / SourceUnitsPerPixel);
    if (OriginalScale <= 0 || DestinationScale <= 0) YRes = SourceResolutionCap;
    else {
        YRes = RoundRealToInt(double(OriginalScale) * quality / DestinationScale);
        if (OriginalQuality == 0) YRes = std::min(YRes, 600);
        if (SourceResolutionCap > 0) YRes = std::min(YRes, SourceResolutionCap);
    }
    ComputeSize();
}

void TDM_GraphPictureManager::ComputeSize()
{
    if (!Busy) return;
    const auto px = [&](int32_t Units) {
        return RoundRealToInt(Units / 10.0 / 2.54 / std::max(DestinationScale, 1) * YRes);
    };
    PixelSize = TSize{px(GluedExtent.Width()), px(GluedExtent.Height())};
    ImageSize = EstimateMegabytes(PixelSize.cx, PixelSize.cy);
    PictureUpdateEnabled = ImageSize <= SizeLimitMB;
}

bool TDM_GraphPictureManager::RenderGlueResult()
{
    TWaitCursor wait;
    TDM_GraphPicturesGluer* gluer = DM_GraphPicturesGluer();
    ComputeSize();
    if (ImageSize > SizeLimitMB) {
        ShowInfoFmtById(2271, {ImageSize, static_cast<int32_t>(SizeLimitMB)});
        PixelType = 0;
        DestinationScale = 300;
        ComputeResolution();
    }
    ComputeSize();
    const auto progress = [&](int32_t Percent) {
        if (OnProgress) return OnProgress(Percent);
        if (ApplProgress) ApplProgress->SetPercent(Percent);
        return true;
    };
    if (ApplProgress && !OnProgress) ApplProgress->StartById(2272);
    struct TEnd {
        ~TEnd()
        {
            if (ApplProgress) ApplProgress->Finish();
        }
    } end;
    int32_t w = std::max<int32_t>(PixelSize.cx, 1), h = std::max<int32_t>(PixelSize.cy, 1);
    // The raster library takes no larger image; the result keeps its proportions.
    if (int64_t{w} * h > RasterMaxPixels) {
        const double f = std::sqrt(double(RasterMaxPixels) / (double(w) * h));
        w = std::max(1, static_cast<int32_t>(w * f));
        h = std::max(1, static_cast<int32_t>(h * f));
    }
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(w, h);
    bitmap.GetCanvas()->Brush->SetColor(clWhite);
    bitmap.GetCanvas()->FillRect(TRect{0, 0, w, h});
    const TRect e = GluedExtent;
    const double r = double(w) / std::max(e.Width(), 1);
    const auto sheets = gluer->PlacedSheets();
    const bool printing = EnginePrinting;
    EnginePrinting = true;
    bool cancelled = false;
    for (size_t n = 0; n < sheets.size() && !cancelled; ++n) {
        TPictureForGlueObject* s = sheets[n];
        const int32_t x = s->X, y = s->Y, dx = s->DX, dy = s->DY;
        const TPoint corners[4] = {s->P[0], s->P[1], s->P[2], s->P[3]};
        s->X -= e.Left;
        s->Y -= e.Top;
        s->ScalePicture(true, 0, r);
        s->ScalePicture(false, 0, r);
        if (s->CornersSet())
            for (TPoint& p : s->P) p = {RoundRealToInt(p.X * r), RoundRealToInt(p.Y * r)};
        s->PaintObject(*bitmap.GetCanvas(), 1);
        s->X = x;
        s->Y = y;
        s->DX = dx;
        s->DY = dy;
        for (int i = 0; i < 4; ++i) s->P[i] = corners[i];
        s->RecalcLine();
        cancelled = !progress(RoundRealToInt(double(n + 1) / sheets.size() * 60));
    }
    EnginePrinting = printing;
    // The bitmap's own pens and brushes come back before it goes.
    RestoreGDIObjects(*bitmap.GetCanvas());
    if (cancelled) return false;
    TPictureObject* result = ResultPicture();
    if (!result) return false;
    TRIPImage image;
    image.LoadFromBitmapHandle(bitmap);
    progress(70);
    if (image.SelectInLibrary()) {
        progress(80);
        if (PixelType == 0) {
            if (ThresholdLevel == EmptyInt) ThresholdLevel = RoundRealToInt(RIPMean());
            RIPThreshold(ThresholdLevel);
        } else if (PixelType == 1) RIPGrayScale();
        else if (PixelType == 3) RIPDecreaseBpp(4, 1);
        image.StoreFromLibrary();
    }
    progress(90);
    result->SetGraphic(&image);
    result->X = e.Left;
    result->Y = e.Top;
    result->DX = RoundRealToInt(w / r);
    result->DY = RoundRealToInt(h / r);
    result->RecalcLine();
    progress(100);
    PreviewVectPicture->RepaintWindows();
    return true;
}

bool TDM_GraphPictureManager::RunGlueResult(TPictureObject* Picture)
{
    struct TBusy {
        bool& Flag;
        ~TBusy() { Flag = false; }
    } busy{Busy = true};
    const int32_t savedMode = Picture ? Picture->GetColorModeF() : 0;
    if (Picture) Picture->SetColorMode(1);
    auto dialog = std::make_unique<TF_GlueResult>(nullptr);
    LoadPictureSettings();
    TDM_GraphPicturesGluer* gluer = DM_GraphPicturesGluer();
    gluer->PrepareWorkingSet();
    // The finest source: the fewest drawing units per pixel among the sheets.
    double ratio = 0;
    for (TPictureForGlueObject* s : gluer->PlacedSheets())
        if (s->GetGraphic() && s->GetGraphic()->GetWidth() > 0 && s->DX != 0) {
            const double r = std::fabs(double(s->DX)) / s->GetGraphic()->GetWidth();
            ratio = ratio > 0 ? std::min(ratio, r) : r;
        }
    SourceUnitsPerPixel = ratio;
    GluedExtent = gluer->GluedExtent();
    ComputeResolution();
    while (EstimateMegabytes(PixelSize.cx, PixelSize.cy) > SizeLimitMB) {
        if (PixelType > 0) --PixelType;
        else if (DestinationQuality < 3) ++DestinationQuality;
        else break;
        ComputeResolution();
    }
    RenderGlueResult();
    dialog->UpdateControls();
    const bool accepted = dialog->ShowModal() == mrOk;
    SavePictureSettings();
    dialog.reset();
    if (!accepted) ClearResult();
    if (Picture) {
        Picture->SetColorMode(savedMode);
        if (TVectPicture* p = Picture->GetPicture()) p->RepaintWindows();
    }
    return accepted;
}

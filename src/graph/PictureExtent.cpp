// How a picture measures itself and draws itself outside its drawing windows: its extent,
// fitting and drawing into a rectangle, painting, painting shifted (blocks) and DXF export.
#include <cmath>

#include "foundation/FileRoutines.h"
#include "foundation/Imprint.h"
#include "foundation/MsgBox.h"
#include "foundation/Services.h"
#include "graph/DWGCanvas.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GraphObject.h"
#include "graph/Layer.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "graph/VectPlotDataLink.h"
#include "graph/VectorSettings.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Metafile.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

int32_t RoundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

bool LayerShown(const TLayer* Layer) { return EnginePrinting ? Layer->GetPrintable() : const_cast<TLayer*>(Layer)->GetFVisible(); }

}  // namespace

TRect TVectPicture::GetExtent(bool OnlySelected) const
{
    TUpdateRegion region(false);
    for (TLayer* l : FLayers) {
        if (!LayerShown(l)) continue;
        for (int32_t i = 0; i < l->Count(); ++i) {
            TGraphObject* o = l->Object(i);
            if (o->ObjClass >= 35 && o->ObjClass <= 39) continue;
            if (OnlySelected && o->GetDrawMode() != dmSelected && o->GetDrawMode() != dmFoundSelected) continue;
            if (o->State & gsNotPainted) continue;
            o->AddBounds(region);
        }
    }
    if (region.IsEmpty()) return {0, 0, 1, 1};
    return {region.MinX, region.MinY, region.MaxX, region.MaxY};
}

TSize TVectPicture::Extent() const
{
    const TRect e = GetExtent(false);
    return {e.Right - e.Left, e.Bottom - e.Top};
}

void TVectPicture::DrawInRect(TCanvas& Canvas, const TRect& Rect, int Margin) const
{
    const int w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top;
    if (w <= 1 || h <= 1) return;
    const int saved = SaveDC(Canvas);
    struct TKeep {
        TCanvas& DC;
        int Saved;
        TRect Clip = EngineClipRect;
        int32_t TextHeight = GlobalDrawConfig ? GlobalDrawConfig->MinScreenTextHeigh : 0;
        bool AllNormal = DrawAllNormal;
        ~TKeep()
        {
            DrawAllNormal = AllNormal;
            EngineClipRect = Clip;
            if (GlobalDrawConfig) GlobalDrawConfig->MinScreenTextHeigh = TextHeight;
            RestoreDC(DC, Saved);
        }
    } keep{Canvas, saved};
    // The picture is shown as it is, without the looks of selection, search or erasing.
    DrawAllNormal = true;
    const TRect e = GetExtent(false);
    const double ew = static_cast<double>(e.Right) - e.Left, eh = static_cast<double>(e.Bottom) - e.Top;
    double s = std::max(ew / w, eh / h) * (Margin + 100) / 100.0;
    if (s < 0.2) s = 0.2;
    TPoint origin{};
    SetWindowOrgEx(Canvas, 0, 0, &origin);
    SetMapMode(Canvas, MM_ISOTROPIC);
    SetWindowExtEx(Canvas, RoundHalfEven(w * s * 100), RoundHalfEven(h * s * 100));
    SetViewportExtEx(Canvas, w * 100, h * 100);
    SetViewportOrgEx(Canvas, RoundHalfEven(w / 2.0 - ew / 2 / s + (Rect.Left - origin.X) - e.Left / s),
                     RoundHalfEven(h / 2.0 - eh / 2 / s + (Rect.Top - origin.Y) - e.Top / s));
    EngineClipRect = {-DrawAreaLimit, -DrawAreaLimit, DrawAreaLimit, DrawAreaLimit};
    if (GlobalDrawConfig) GlobalDrawConfig->MinScreenTextHeigh = 0;
    PaintTo(Canvas, false, s);
}

void TVectPicture::PaintTo(TCanvas& DC, bool ActiveOnTop, double Scale) const
{
    const auto paint = [&](TLayer* l) {
        if (LayerShown(l)) l->Draw(DC, Scale);
    };
    if (!ActiveOnTop || FForResults) {
        for (TLayer* l : FLayers) paint(l);
    } else {
        for (TLayer* l : FLayers)
            if (!l->GetActive()) paint(l);
        for (TLayer* l : FLayers)
            if (l->GetActive()) paint(l);
    }
    if (FGroups) FGroups->Draw(DC, Scale);
    RestoreGDIObjects(DC);
}

void TVectPicture::PaintGreyedStoreys(TCanvas& DC, double Scale) const
{
    std::vector<const TVectPicture*> storeys;
    GetStoreyPictures(storeys);
    // One storey below is shown: the first one listed.
    if (!storeys.empty() && storeys.front() && storeys.front() != this) storeys.front()->PaintTo(DC, false, Scale);
}

void TVectPicture::PaintShifted(TCanvas& DC, uint8_t Mode, double Scale, int32_t DX, int32_t DY) const
{
    for (TLayer* l : FLayers) {
        if (!l->GetFVisible() || l->Count() == 0) continue;
        if (Mode != dmMoving) LastDrawMode = -1;
        for (int32_t i = 0; i < l->Count(); ++i) {
            TGraphObject* o = l->Object(i);
            if (o->ObjClass == 35) continue;
            const uint8_t mode = o->StoredDrawMode();
            o->AssignDrawMode(Mode);
            o->ShiftBy(DX, DY);
            try {
                o->PaintObject(DC, -Scale);
            } catch (...) {
                o->ShiftBy(-DX, -DY);
                o->AssignDrawMode(mode);
                throw;
            }
            o->ShiftBy(-DX, -DY);
            o->AssignDrawMode(mode);
        }
    }
}

void TVectPicture::ExportToDWGCanvas(TDXFDWGCanvas& Canvas) const
{
    for (TLayer* l : FLayers) l->ExportToDXFDWG(Canvas);
}

bool TVectPicture::ExportDXFDWG(const std::string& FileName, int32_t Units, bool MakeBackup)
{
    TWaitCursor wait;
    return ExportPictureDXFDWG(*this, Units, FileName, MakeBackup);
}

void TVectPicture::PlotTo(TCanvas& DC, int32_t Mode) const
{
    struct TKeep {
        TCanvas& Dc;
        ~TKeep() { RestoreGDIObjects(Dc); }
    } keep{DC};
    for (TLayer* l : FLayers)
        if (l->GetPrintable()) l->PaintForPrint(DC, Mode);
}

void TVectPicture::PaintToMetafileGraphic(TMetafile& Metafile) const
{
    struct TKeep {
        TPoint Offset = EngineOutputOffset;
        int32_t TextHeight = GlobalDrawConfig ? GlobalDrawConfig->MinScreenTextHeigh : 0;
        ~TKeep()
        {
            EngineMetafileOutput = false;
            EngineOutputOffset = Offset;
            if (GlobalDrawConfig) GlobalDrawConfig->MinScreenTextHeigh = TextHeight;
        }
    } keep;
    const int ppi = Screen ? Screen->PixelsPerInch : 96;
    Metafile.Clear();
    const TRect e = GetExtent(false);
    EngineOutputOffset = {-e.Left, -e.Top};
    Metafile.SetWidth(e.Right - e.Left + 1);
    Metafile.SetHeight(e.Bottom - e.Top + 1);
    if (!Metafile.GetEnhanced()) {
        Metafile.MMWidth = RoundHalfEven(Metafile.GetWidth() * 1000 * 2.54 / ppi);
        Metafile.MMHeight = RoundHalfEven(Metafile.GetHeight() * 1000 * 2.54 / ppi);
    }
    {
        TMetafileCanvas canvas(Metafile, nullptr, AppFirmText, std::string());
        EngineMetafileOutput = true;
        if (GlobalDrawConfig) GlobalDrawConfig->MinScreenTextHeigh = static_cast<int32_t>(0x80000002u);
        canvas.Brush->SetColor(clWhite);
        PlotTo(canvas, 0);
    }
    Metafile.Inch = ppi;
}

void TVectPicture::PaintToMetafile(bool OnlySelected) const
{
    struct TKeep {
        TPoint Offset = EngineOutputOffset;
        ~TKeep()
        {
            EngineMetafileOutput = false;
            EngineOutputOffset = Offset;
        }
    } keep;
    try {
        const TRect e = GetExtent(OnlySelected);
        EngineOutputOffset = {-e.Left, -e.Top};
        TMetafile mf;
        mf.SetEnhanced(true);
        mf.SetWidth(e.Right - e.Left + 1);
        mf.SetHeight(e.Bottom - e.Top + 1);
        {
            TMetafileCanvas canvas(mf, nullptr, AppTitleText, std::string());
            EngineMetafileOutput = true;
            PlotTo(canvas, OnlySelected ? 1 : 0);
        }
        mf.Inch = Screen ? Screen->PixelsPerInch : 96;
        PutMetafileOnClipboard(mf);
    } catch (const std::exception&) {
    }
}

bool TVectPicture::ExportMetafile(std::string& FileName, bool KeepBackup) const
{
    std::string ext = LowerCase(ExtractFileExt(FileName));
    if (ext.empty()) {
        FileName += ".emf";
        ext = ".emf";
    }
    std::vector<uint8_t> bytes;
    try {
        TMetafile mf;
        mf.SetEnhanced(ext != ".wmf");
        PaintToMetafileGraphic(mf);
        bytes = mf.SaveToBytes();
    } catch (const Exception& e) {
        ShowErrorFmtById(68246, {e.Message});
        return false;
    }
    return WriteFileOrReport(
        FileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        [&](bool readOnly, const std::string& message) { ShowErrorFmtById(68246, {readOnly ? FileName : message}); },
        KeepBackup ? BackupOptions(FileName) : TReplaceOptions{});
}

void TPlotPreviewServices::ShowPlotPreview(TVectPicture&) {}
TPlotPreviewServices* SetPlotPreviewServices(TPlotPreviewServices* Services) { return ServiceSlot<TPlotPreviewServices>().Set(Services); }
TPlotPreviewServices& PlotPreviewServices() { return ServiceSlot<TPlotPreviewServices>().Get(); }

bool TVectPicture::Plot()
{
    bool printers = false;
    try {
        printers = !PrinterSystem().PrinterNames().empty();
    } catch (const std::exception&) {
        printers = false;
    }
    if (!printers) {
        ShowErrorById(2944);
        return false;
    }
    bool useDefault = true;
    if (OnPlot) OnPlot(this, useDefault);
    if (useDefault && FPlotData) FPlotData->DoPlot(useDefault);
    if (!useDefault) return true;
    PlotPreviewServices().ShowPlotPreview(*this);
    return true;
}

void TVectPicture::PlotFormat()
{
    bool useDefault = true;
    if (OnPlotFormat) OnPlotFormat(this, useDefault);
    // The plot data asks its own event before it opens its dialog.
    if (useDefault && FPlotData) FPlotData->PlotFormat();
}

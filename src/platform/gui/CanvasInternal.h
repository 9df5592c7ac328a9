#pragma once
// The canvas's side of the seam: the surface it draws on, its clipping, saved states and the
// painter session on its surface. Shared by the sources that draw through a canvas.
#include <QFont>
#include <QPainter>
#include <QRegion>

#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/DeviceContextInternal.h"
#include "platform/gui/GuiInternal.h"

struct TCanvas::TImpl {
    TCanvas* Owner = nullptr;
    TPaintBuffer* Target = nullptr;
    std::function<void(TCanvas&)> Provider;
    TPoint BaseOrigin;
    bool HasBaseClip = false;
    QRegion BaseClip; // buffer coordinates
    bool HasUserClip = false;
    QRegion UserClip; // buffer coordinates
    bool StateDirty = true;
    bool Providing = false;
    // Set while one drawing call of a printer page runs on pixels (see RasterOnPage).
    bool InPageRaster = false;
    // Mapping and the other device-context state, once used.
    std::unique_ptr<TDcState> Dc;

    struct TSaved {
        int Id;
        TColor PenColor; int PenWidth; TPenStyle PenStyle; TPenMode PenMode;
        TColor BrushColor; TBrushStyle BrushStyle; TBitmap* BrushBitmap;
        std::unique_ptr<TFont> Font;
        TPoint PenPos, WindowOrg, ViewportOrg;
        bool HasUserClip; QRegion UserClip;
    };
    std::vector<TSaved> Saved;
    int NextSaveId = 1;

    // Font cache.
    const TFont* CachedFontOf = nullptr;
    uint32_t CachedFontVersion = ~0u;
    QFont CachedFont;

    ~TImpl() { End(); }

    void Resolve()
    {
        if (Provider && !Providing) {
            Providing = true;
            Provider(*Owner);
            Providing = false;
        }
    }

    void End()
    {
        if (Target && Target->Active == this) {
            // A printer's painter lives as long as its document.
            if (!Target->KeepPainter) Target->Painter->end();
            Target->Active = nullptr;
            Target->Threshold();
        }
    }

    // Device offset of logical (0, 0).
    QPoint Offset() const
    {
        return {BaseOrigin.X + Owner->FViewportOrg.X - Owner->FWindowOrg.X,
                BaseOrigin.Y + Owner->FViewportOrg.Y - Owner->FWindowOrg.Y};
    }

    // The region drawing may touch, in buffer coordinates.
    QRegion DeviceClip() const
    {
        QRegion r(QRect(0, 0, Target->Width(), Target->Height()));
        if (HasBaseClip) r &= BaseClip;
        if (HasUserClip) r &= UserClip;
        return r;
    }

    QPainter* Begin()
    {
        Resolve();
        if (!Target || Target->Image->isNull()) return nullptr;
        if (Target->Active != this) {
            if (Target->Active) Target->Active->End();
            if (Target->KeepPainter) {
                if (!Target->Painter->isActive()) return nullptr;
            } else if (Target->Device) {
                Target->Painter->begin(Target->Device);
            } else {
                Target->Painter->begin(Target->Image);
            }
            Target->Active = this;
            StateDirty = true;
        }
        QPainter* p = Target->Painter;
        if (StateDirty) {
            p->resetTransform();
            p->translate(Target->DeviceOrigin.X, Target->DeviceOrigin.Y);
            p->setClipRegion(DeviceClip());
            p->translate(Offset());
            p->setRenderHint(QPainter::Antialiasing, false);
            p->setRenderHint(QPainter::TextAntialiasing, false);
            StateDirty = false;
        }
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->setOpacity(1.0);
        return p;
    }

    const QFont& FontOf(const TFont& f)
    {
        if (CachedFontOf != &f || CachedFontVersion != f.Version()) {
            CachedFont = ToQFont(f);
            CachedFontOf = &f;
            CachedFontVersion = f.Version();
        }
        return CachedFont;
    }
};

// A drawing call that a printer page held as drawing records cannot take as it is (a raster
// mode that reads the paper, a focus frame, a bitmap copy with a raster operation) runs on
// pixels instead: twice, over black and over white, on a picture of the call's bounds
// (logical units); what it left unchanged goes transparent, the rest is placed on the page
// as it came out over the white paper. False (and nothing run) when the canvas does not draw
// on such a page; then the caller draws as usual.
bool RasterOnPage(TCanvas& canvas, const TRect& bounds, const std::function<void()>& call);
// Whether the canvas draws on a printer page held as drawing records.
bool OnVectorPage(TCanvas& canvas);

#pragma once
// Ready-made look-ups: fonts, font styles and sizes, printers, papers and bins, numbers, fixed
// strings, colours, drawing colours, brush styles, pen widths and styles, and action lists.
// The font and printer kinds build a real item list when loaded or reconfigured; the others hold
// no list and fill one shared item on each request.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datafw/LookUp.h"
#include "platform/gui/FontList.h"

class TCustomAction;

// An item with the keys by which lists cache its glyph and picture.
class TLookUpItemId64 : public TLookUpItem {
public:
    using TLookUpItem::TLookUpItem;
    uint64_t GlyphKey = 0;
    uint64_t PictureKey = 0;
};

// A look-up whose items are generated: GetItem fills the one shared item, valid until the next
// GetItem of the same look-up.
class TCustomLookUp2 : public TCustomLookUp {
public:
    explicit TCustomLookUp2(TComponent* AOwner = nullptr);
    ~TCustomLookUp2() override;

    int Count() const override { return GetCount(); }
    TCustomLookUpItem* GetItem(int Index) const override;

protected:
    virtual int GetCount() const = 0;
    // Item arrives reset: no caption, hint, id text or glyph, the empty id, enabled.
    virtual void FillItem(int Index, TLookUpItemId64& Item) const = 0;
    // The look-up's one glyph bitmap, sized and filled with the colour.
    TBitmap& SharedGlyph(int Width, int Height, TColor Back) const;
    // The glyph module's image, or nullptr.
    static TBitmap* ModuleGlyph(int Index);

private:
    std::unique_ptr<TLookUpItemId64> FItem;
    mutable std::unique_ptr<TBitmap> FGlyph;
};

// Generated items whose caption and hint go through format masks with one "%S".
class TCustomLookUp3 : public TCustomLookUp2 {
public:
    using TCustomLookUp2::TCustomLookUp2;
    const std::string& GetCaptionMask() const { return FCaptionMask; }
    const std::string& GetHintMask() const { return FHintMask; }
    void SetCaptionMask(const std::string& Value);
    void SetHintMask(const std::string& Value);

protected:
    // The caption by the mask, the id text, and the hint by the mask.
    void FillMasked(TLookUpItemId64& Item, const std::string& Text) const;

private:
    std::string FCaptionMask, FHintMask;
};

// Generated items of the drawing settings, with an optional by-layer entry first.
class TCustomGDILookUp : public TCustomLookUp2 {
public:
    explicit TCustomGDILookUp(TComponent* AOwner = nullptr);
    bool GetAddByLayer() const { return FAddByLayer; }
    void SetAddByLayer(bool Value);

protected:
    int ByLayerCount() const { return FAddByLayer ? 1 : 0; }
    // Fills the by-layer entry (caption, image 94, id -1).
    void FillByLayer(TLookUpItemId64& Item) const;

private:
    bool FAddByLayer = false;
};

// ---------------------------------------------------------------- item look-ups of fonts

class TFontLookUp0 : public TCustomLookUp {
public:
    explicit TFontLookUp0(TComponent* AOwner = nullptr);
    bool GetAddByLayer() const { return FAddByLayer; }
    void SetAddByLayer(bool Value);
    virtual void FillItems() = 0;

protected:
    void Loaded() override;
    // Clears the items and adds the by-layer entry when asked (IdByLayer as its id).
    void StartItems(int32_t IdByLayer);

private:
    bool FAddByLayer = false;
};

enum TFontDialogDevice { fdScreen, fdPrinter, fdBoth };

class TFontLookUp : public TFontLookUp0 {
public:
    using TFontLookUp0::TFontLookUp0;
    TFontDialogOptions GetFontOptions() const { return FFontOptions; }
    void SetFontOptions(TFontDialogOptions Value);
    TFontDialogDevice GetFontDevice() const { return FFontDevice; }
    void SetFontDevice(TFontDialogDevice Value);
    void FillItems() override;

private:
    TFontDialogOptions FFontOptions = 0;
    TFontDialogDevice FFontDevice = fdScreen;
};

class TFontStyleLookUp : public TFontLookUp0 {
public:
    using TFontLookUp0::TFontLookUp0;
    void FillItems() override;
};

class TFontSizeLookUp : public TFontLookUp0 {
public:
    using TFontLookUp0::TFontLookUp0;
    int GetMaxFontSize() const { return FMaxFontSize; }
    // Stored without rebuilding; a negative size becomes 0 (no limit).
    void SetMaxFontSize(int Value);
    const std::string& GetFontName() const { return FFontName; }
    void SetFontName(const std::string& Value);
    void FillItems() override;

private:
    int FMaxFontSize = 0;
    std::string FFontName;
};

// The point sizes of a face with fixed sizes, ascending and each once: a size counts by its
// height less its internal leading at PixelsPerInchY; sizes above MaxFontSize (when not 0) are
// left out.
std::vector<int> RasterFacePointSizes(const std::vector<TRasterFontSize>& Sizes, int PixelsPerInchY, int MaxFontSize);

// ---------------------------------------------------------------- printers and papers

// The printer index that lists the default paper sizes instead of a printer's.
constexpr int DefaultPaperPrinterIndex = static_cast<int>(0x80000002u);

class TPrinterLookUp : public TCustomLookUp {
public:
    explicit TPrinterLookUp(TComponent* AOwner = nullptr);
    // "The default printer" (-1), then the installed printers by position; "No printer" alone
    // (and NoPrinter set) on a machine without printers; no items when the listing fails.
    void LoadPrinters();

protected:
    void Loaded() override;
};

// Makes the printer with Index the current one unless Index is -1 or already current.
void SelectPrinterIndex(int Index);

// What the printer look-ups ask of the printing module: the papers offered for the default
// printer when it lists none of its own, while the module lives (nil: none).
class TPaperSizeServices {
public:
    virtual ~TPaperSizeServices() = default;
    virtual const TCustomLookUp* DefaultPaperSizes();
};
TPaperSizeServices* SetPaperSizeServices(TPaperSizeServices* Services);
TPaperSizeServices& PaperSizeServices();

// The papers of a printer (the current one when it cannot be selected); nothing while there
// is no printer; no items when the listing fails.
class TPaperSizeLookUp : public TCustomLookUp {
public:
    explicit TPaperSizeLookUp(TComponent* AOwner = nullptr);
    int GetPrinterIndex() const { return FPrinterIndex; }
    void SetPrinterIndex(int Index);

protected:
    void Loaded() override;
    void LoadPapers();
    virtual bool ListsBins() const { return false; }

private:
    int FPrinterIndex = -1;
};

// The same over the paper bins, without the default list.
class TPaperSourceLookUp : public TPaperSizeLookUp {
public:
    using TPaperSizeLookUp::TPaperSizeLookUp;

protected:
    bool ListsBins() const override { return true; }
};

// ---------------------------------------------------------------- numbers and strings

class TNumLookUp : public TCustomLookUp3 {
public:
    explicit TNumLookUp(TComponent* AOwner = nullptr);
    double GetMinValue() const { return FMinValue; }
    double GetMaxValue() const { return FMaxValue; }
    double GetIncrement() const { return FIncrement; }
    int GetDisplayLength() const { return FDisplayLength; }
    int GetNumFp() const { return FNumFp; }
    void SetMinValue(double Value);
    void SetMaxValue(double Value);
    // A step below 1e-9 in magnitude becomes 1e-9 with its sign.
    void SetIncrement(double Value);
    void SetDisplayLength(int Value);
    void SetNumFp(int Value);

protected:
    int GetCount() const override;
    void FillItem(int Index, TLookUpItemId64& Item) const override;

private:
    double FMinValue = 0, FMaxValue = 10, FIncrement = 1;
    int FDisplayLength = 0, FNumFp = 0;
};

class TStringsLookUp : public TCustomLookUp3 {
public:
    explicit TStringsLookUp(TComponent* AOwner = nullptr);
    const std::vector<std::string>& GetItemsStr() const { return FItemsStr; }
    void SetItemsStr(const std::vector<std::string>& Value);
    void Clear() override;

protected:
    int GetCount() const override { return static_cast<int>(FItemsStr.size()); }
    void FillItem(int Index, TLookUpItemId64& Item) const override;

private:
    std::vector<std::string> FItemsStr;
};

// ---------------------------------------------------------------- colours, brushes and pens

enum TColorLookGlyphShape { lgs_Square, lgs_Line };

class TColorLookUp : public TCustomGDILookUp {
public:
    using TCustomGDILookUp::TCustomGDILookUp;
    bool GetAddDefault() const { return FAddDefault; }
    void SetAddDefault(bool Value);
    bool GetAddByPenBrush() const { return FAddByPenBrush; }
    void SetAddByPenBrush(bool Value);
    TColorLookGlyphShape GetGlyphShape() const { return FGlyphShape; }
    void SetGlyphShape(TColorLookGlyphShape Value);
    // Stored without a refresh.
    bool RGBColors = false;
    bool WindowsColors = false;

    // Any colour that is no entry becomes the custom colour.
    int IndexOfId(int32_t Id) const override;
    int IndexOfCaption(const std::string& Text) const override;

protected:
    int GetCount() const override;
    void FillItem(int Index, TLookUpItemId64& Item) const override;
    int DefaultCount() const { return FAddDefault ? 1 : 0; }
    void FillDefault(TLookUpItemId64& Item) const;
    // A black-edged swatch on fuchsia (white when the colour is fuchsia).
    TBitmap* Swatch(TColor Color, int Width, int Height, const TRect& Square, const TRect& Bar) const;

private:
    bool FAddDefault = false, FAddByPenBrush = false;
    TColorLookGlyphShape FGlyphShape = lgs_Square;
    mutable TColor FCustomColor = 0;
};

class TDWGColorLookUp : public TColorLookUp {
public:
    using TColorLookUp::TColorLookUp;
    int IndexOfId(int32_t Id) const override;

protected:
    int GetCount() const override;
    void FillItem(int Index, TLookUpItemId64& Item) const override;
};

class TBrushStyleLookUp : public TCustomGDILookUp {
public:
    using TCustomGDILookUp::TCustomGDILookUp;

protected:
    int GetCount() const override { return ByLayerCount() + 8; }
    void FillItem(int Index, TLookUpItemId64& Item) const override;
};

// Pen widths and styles: entries drawn as lines, measured by their caption.
class TCustomPenLookUp : public TCustomGDILookUp {
public:
    explicit TCustomPenLookUp(TComponent* AOwner = nullptr);
    void MeasureItem(TControl* Control, TCanvas& Canvas, TDisplayStyle DisplayStyle, int Index, int& TextWidth,
                     int& ItemHeight, int& PictureWidth) override;
    void DrawItem(TControl* Control, TCanvas& Canvas, TDisplayStyle DisplayStyle, int Index, int Margin,
                  const TRect& Rect, int Alignment, TOwnerDrawState State, int PictureWidth) override;

protected:
    // Entry is the width or style (the by-layer entry draws as the base does); the rectangle is
    // filled and the pen is restored afterwards.
    virtual void DrawPenEntry(TControl* Control, TCanvas& Canvas, TDisplayStyle DisplayStyle, int Index, int Entry,
                              int Margin, const TRect& Rect, int Alignment, TOwnerDrawState State) = 0;
    // The entry's number written on the glyph.
    void FillPenItem(int Index, TLookUpItemId64& Item, const std::string& Hint) const;
};

class TPenWidthLookUp : public TCustomPenLookUp {
public:
    using TCustomPenLookUp::TCustomPenLookUp;

protected:
    int GetCount() const override { return ByLayerCount() + 17; }
    void FillItem(int Index, TLookUpItemId64& Item) const override;
    void DrawPenEntry(TControl* Control, TCanvas& Canvas, TDisplayStyle DisplayStyle, int Index, int Entry, int Margin,
                      const TRect& Rect, int Alignment, TOwnerDrawState State) override;
};

class TPenStyleLookUp : public TCustomPenLookUp {
public:
    using TCustomPenLookUp::TCustomPenLookUp;

protected:
    int GetCount() const override { return ByLayerCount() + 5; }
    void FillItem(int Index, TLookUpItemId64& Item) const override;
    void DrawPenEntry(TControl* Control, TCanvas& Canvas, TDisplayStyle DisplayStyle, int Index, int Entry, int Margin,
                      const TRect& Rect, int Alignment, TOwnerDrawState State) override;
};

// ---------------------------------------------------------------- actions

class TActionsLookUp;

// One entry of an action look-up: the action it shows (not owned).
class TActionContainer : public TComponent {
public:
    explicit TActionContainer(TComponent* AOwner = nullptr);
    ~TActionContainer() override;
    TCustomAction* GetAction() const { return FAction; }
    void SetAction(TCustomAction* Value);
    TActionsLookUp* GetParentLookUp() const { return FParent; }
    void SetParentComponent(TActionsLookUp* Value);
    // The entry's enabled state as shown last.
    bool ShownEnabled = false;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomAction* FAction = nullptr;
    TActionsLookUp* FParent = nullptr;
};

class TActionsLookUp : public TCustomLookUp2 {
public:
    using TCustomLookUp2::TCustomLookUp2;
    ~TActionsLookUp() override;
    int ContainerCount() const { return static_cast<int>(FContainers.size()); }
    TActionContainer* Containers(int Index) const { return FContainers.at(static_cast<size_t>(Index)); }

protected:
    int GetCount() const override { return ContainerCount(); }
    void FillItem(int Index, TLookUpItemId64& Item) const override;

private:
    friend class TActionContainer;
    std::vector<TActionContainer*> FContainers;
};

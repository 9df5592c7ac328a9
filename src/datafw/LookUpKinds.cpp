#include "datafw/LookUpKinds.h"

#include "foundation/Services.h"

#include <algorithm>
#include <cmath>

#include "foundation/DMGlyphs.h"
#include "datafw/LookUpCtrls.h"
#include "datafw/ViewFormat.h"
#include "foundation/DrawRoutines.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kLookUpKindsByLayerImage = 94;

// Caption and hint as the look-up items keep them (an empty hint reads as the caption).
void LookUpKindsSetTexts(TLookUpItemId64& Item, const std::string& Caption, const std::string& Hint)
{
    Item.SetCaption(Caption);
    Item.SetHint(Hint);
}

} // namespace

// ------------------------------------------------------------------------ generated look-ups

TCustomLookUp2::TCustomLookUp2(TComponent* AOwner)
    : TCustomLookUp(AOwner), FItem(std::make_unique<TLookUpItemId64>(std::string(), EmptyInt))
{
}

TCustomLookUp2::~TCustomLookUp2()
{
    // The glyph belongs to the look-up's bitmap or the glyph module, never to the item.
    FItem->Glyph = nullptr;
}

TCustomLookUpItem* TCustomLookUp2::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count()) throw EListError(FmtLoadStr(SListIndexError, {Index}));
    TLookUpItemId64& item = *FItem;
    LookUpKindsSetTexts(item, {}, {});
    item.SetId(EmptyInt);
    item.SetIdStr({});
    item.SetImageIndex(-1);
    item.Glyph = nullptr;
    item.Enabled = true;
    item.GlyphKey = 0;
    FillItem(Index, item);
    return &item;
}

TBitmap& TCustomLookUp2::SharedGlyph(int Width, int Height, TColor Back) const
{
    if (!FGlyph) FGlyph = std::make_unique<TBitmap>();
    FGlyph->SetSize(Width, Height);
    TCanvas& c = *FGlyph->GetCanvas();
    c.Pen->SetStyle(psSolid);
    c.Pen->SetWidth(1);
    c.Brush->SetStyle(bsSolid);
    c.Brush->SetColor(Back);
    c.FillRect(Rect(0, 0, Width, Height));
    return *FGlyph;
}

TBitmap* TCustomLookUp2::ModuleGlyph(int Index)
{
    return DM_Glyphs ? ImageListBitmap(DM_Glyphs->ImageList, Index) : nullptr;
}

void TCustomLookUp3::SetCaptionMask(const std::string& Value)
{
    if (Value == FCaptionMask) return;
    FCaptionMask = Value;
    RefreshControls();
}

void TCustomLookUp3::SetHintMask(const std::string& Value)
{
    if (Value == FHintMask) return;
    FHintMask = Value;
    RefreshControls();
}

void TCustomLookUp3::FillMasked(TLookUpItemId64& Item, const std::string& Text) const
{
    const std::string caption = FCaptionMask.empty() ? Text : Format(FCaptionMask, {Text});
    const std::string hint = FHintMask.empty() ? std::string() : Format(FHintMask, {caption});
    LookUpKindsSetTexts(Item, caption, hint);
    Item.SetIdStr(Trim(Text));
}

TCustomGDILookUp::TCustomGDILookUp(TComponent* AOwner) : TCustomLookUp2(AOwner) { SetDisplayStyle(dsCaptionGlyph); }

void TCustomGDILookUp::SetAddByLayer(bool Value)
{
    if (Value == FAddByLayer) return;
    FAddByLayer = Value;
    RefreshControls();
}

void TCustomGDILookUp::FillByLayer(TLookUpItemId64& Item) const
{
    LookUpKindsSetTexts(Item, LoadStr(2794), {});
    Item.SetId(-1);
    Item.Glyph = ModuleGlyph(kLookUpKindsByLayerImage);
}

// ------------------------------------------------------------------------ fonts

TFontLookUp0::TFontLookUp0(TComponent* AOwner) : TCustomLookUp(AOwner) { SetDisplayStyle(dsCaption); }

void TFontLookUp0::Loaded()
{
    TCustomLookUp::Loaded();
    FillItems();
}

void TFontLookUp0::SetAddByLayer(bool Value)
{
    if (Value == FAddByLayer) return;
    FAddByLayer = Value;
    FillItems();
}

void TFontLookUp0::StartItems(int32_t IdByLayer)
{
    TCustomLookUp::Clear();
    if (FAddByLayer) Add(LoadStr(2794), {}, IdByLayer).SetImageIndex(kLookUpKindsByLayerImage);
    if (DM_Glyphs) SetImages(DM_Glyphs->ImageList);
}

void TFontLookUp::SetFontOptions(TFontDialogOptions Value)
{
    if (Value == FFontOptions) return;
    FFontOptions = Value;
    FillItems();
}

void TFontLookUp::SetFontDevice(TFontDialogDevice Value)
{
    if (Value == FFontDevice) return;
    FFontDevice = Value;
    FillItems();
}

void TFontLookUp::FillItems()
{
    BeginUpdate();
    StartItems(EmptyInt);
    // The screen and the printer share the installed families here.
    std::vector<std::string> names;
    for (const TFontFamilyInfo& f : InstalledFontFamilies()) {
        if ((FFontOptions & fdTrueTypeOnly) && !f.TrueType) continue;
        if ((FFontOptions & fdFixedPitchOnly) && !f.FixedPitch) continue;
        if ((FFontOptions & fdAnsiOnly) && f.Symbol) continue;
        const std::string name = f.TrueType ? f.Name : "!" + f.Name;
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return AnsiCompareText(n, name) == 0; }))
            names.push_back(name);
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
    for (const std::string& name : names) {
        if (name[0] == '!') Add(name.substr(1));
        else Add(name).SetImageIndex(107);
    }
    EndUpdate();
}

void TFontStyleLookUp::FillItems()
{
    BeginUpdate();
    StartItems(EmptyInt);
    for (int i = 0; i < 8; ++i) Add(LoadStr(static_cast<uint32_t>(2781 + i)), {}, i).SetImageIndex(263 + i);
    EndUpdate();
}

void TFontSizeLookUp::SetMaxFontSize(int Value) { FMaxFontSize = std::max(0, Value); }

void TFontSizeLookUp::SetFontName(const std::string& Value)
{
    if (Value == FFontName) return;
    FFontName = Value;
    FillItems();
    RefreshControls();
}

void TFontSizeLookUp::FillItems()
{
    BeginUpdate();
    StartItems(EmptyInt);
    const std::vector<TRasterFontSize> fixed =
        FFontName.empty() ? std::vector<TRasterFontSize>() : RasterFontSizes(FFontName);
    if (fixed.empty()) {
        for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
            if (FMaxFontSize == 0 || size <= FMaxFontSize) Add(IntToStr(size), {}, size);
    } else {
        for (int size : RasterFacePointSizes(fixed, ScreenLogPixels(), FMaxFontSize)) Add(IntToStr(size), {}, size);
    }
    EndUpdate();
}

std::vector<int> RasterFacePointSizes(const std::vector<TRasterFontSize>& Sizes, int PixelsPerInchY, int MaxFontSize)
{
    std::vector<int> points;
    if (PixelsPerInchY <= 0) return points;
    for (const TRasterFontSize& s : Sizes) {
        const int size = RoundInt((s.Height - s.InternalLeading) * 72.0 / PixelsPerInchY);
        // The limit holds for every size alike, as for the standard sizes.
        if (MaxFontSize != 0 && size > MaxFontSize) continue;
        if (std::find(points.begin(), points.end(), size) != points.end()) continue;
        points.insert(std::upper_bound(points.begin(), points.end(), size), size);
    }
    return points;
}

// ------------------------------------------------------------------------ printers and papers

TPrinterLookUp::TPrinterLookUp(TComponent* AOwner) : TCustomLookUp(AOwner) { SetDisplayStyle(dsCaption); }

void TPrinterLookUp::Loaded()
{
    TCustomLookUp::Loaded();
    LoadPrinters();
}

void TPrinterLookUp::LoadPrinters()
{
    BeginUpdate();
    TCustomLookUp::Clear();
    if (DM_Glyphs) SetImages(DM_Glyphs->ImageList);
    try {
        const std::vector<std::string> names = PrinterSystem().PrinterNames();
        if (names.empty()) {
            Add(LoadStr(2943), {}, -1).SetImageIndex(10);
            NoPrinter = true;
        } else {
            NoPrinter = false;
            Add(LoadStr(2848), {}, -1).SetImageIndex(10);
            for (size_t i = 0; i < names.size(); ++i) Add(names[i], {}, static_cast<int32_t>(i)).SetImageIndex(10);
        }
    } catch (const std::exception&) {
        TCustomLookUp::Clear();
    }
    EndUpdate();
}

const TCustomLookUp* TPaperSizeServices::DefaultPaperSizes() { return nullptr; }
TPaperSizeServices* SetPaperSizeServices(TPaperSizeServices* Services) { return ServiceSlot<TPaperSizeServices>().Set(Services); }
TPaperSizeServices& PaperSizeServices() { return ServiceSlot<TPaperSizeServices>().Get(); }

void SelectPrinterIndex(int Index)
{
    if (Index == -1 || Index == CurrentPrinterIndex()) return;
    SetCurrentPrinterIndex(Index);
}

TPaperSizeLookUp::TPaperSizeLookUp(TComponent* AOwner) : TCustomLookUp(AOwner) { SetDisplayStyle(dsCaption); }

void TPaperSizeLookUp::Loaded()
{
    TCustomLookUp::Loaded();
    LoadPapers();
}

void TPaperSizeLookUp::SetPrinterIndex(int Index)
{
    FPrinterIndex = Index;
    LoadPapers();
}

void TPaperSizeLookUp::LoadPapers()
{
    BeginUpdate();
    TCustomLookUp::Clear();
    if (DM_Glyphs) SetImages(DM_Glyphs->ImageList);
    try {
        if (FPrinterIndex == DefaultPaperPrinterIndex && !ListsBins()) {
            if (const TCustomLookUp* def = PaperSizeServices().DefaultPaperSizes())
                for (int i = 0; i < def->Count(); ++i) {
                    const TCustomLookUpItem* src = def->GetItem(i);
                    const int image = src->GetImageIndex();
                    Add(src->Caption, src->GetStoredHint(), src->GetId())
                        .SetImageIndex(image < 0 || image == EmptyInt ? 51 : image);
                }
        } else if (!NoPrinter) {
            try {
                SelectPrinterIndex(FPrinterIndex);
            } catch (const std::exception&) {
                SelectPrinterIndex(-1);
            }
            const bool bins = ListsBins();
            const int printer = CurrentPrinterIndex();
            for (const TPrinterPaper& p : bins ? PrinterSystem().Bins(printer) : PrinterSystem().Papers(printer))
                Add(p.Name, {}, p.Number).SetImageIndex(bins ? 102 : 51);
        }
    } catch (const std::exception&) {
        TCustomLookUp::Clear();
    }
    EndUpdate();
}

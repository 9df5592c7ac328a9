#include "app/DMGlyphs.h"

#include "foundation/DrawRoutines.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"

TDM_Glyphs* DM_Glyphs = nullptr;

namespace {
constexpr int kGlyphCount = 457;
constexpr int kGlyphSize = 16;

// A colour of its own for each placeholder image.
TColor GlyphPlaceholderColor(int Index)
{
    const int r = (Index * 67 + 40) % 216, g = (Index * 131 + 90) % 216, b = (Index * 29 + 140) % 216;
    return static_cast<TColor>(r | (g << 8) | (b << 16));
}
} // namespace

TDM_Glyphs::TDM_Glyphs() : ImageList(new TImageList(nullptr, kGlyphSize, kGlyphSize)), StateGlyph(new TBitmap())
{
    TBitmap strip(kGlyphCount * kGlyphSize, kGlyphSize);
    TCanvas& c = *strip.GetCanvas();
    for (int i = 0; i < kGlyphCount; ++i) {
        c.Brush->SetColor(clBlack);
        c.FillRect(Rect(i * kGlyphSize, 0, (i + 1) * kGlyphSize, kGlyphSize));
        c.Brush->SetColor(GlyphPlaceholderColor(i));
        c.FillRect(Rect(i * kGlyphSize + 1, 1, (i + 1) * kGlyphSize - 1, kGlyphSize - 1));
    }
    ImageList->Add(strip, nullptr);
}

TDM_Glyphs::~TDM_Glyphs()
{
    delete StateGlyph;
    delete ImageList;
}

void CreateGlyphsDataModule()
{
    if (!DM_Glyphs) DM_Glyphs = new TDM_Glyphs();
}

void FreeGlyphsDataModule()
{
    delete DM_Glyphs;
    DM_Glyphs = nullptr;
}

TBitmap* GetStateGlyph(int State)
{
    static const int images[] = {4, -1, 25, 43, 26};
    if (!DM_Glyphs || State < 0 || State > 4 || images[State] < 0) return nullptr;
    const TBitmap* image = ImageListBitmap(DM_Glyphs->ImageList, images[State]);
    if (!image) return nullptr;
    DM_Glyphs->StateGlyph->Assign(*image);
    return DM_Glyphs->StateGlyph;
}

/*
 * Builds the shared glyph list from generated placeholder squares and lends out the image of a
 * state by copying it into one bitmap that the module owns, so a result holds only until the next
 * request.
 */
#include "app/DMGlyphs.h"

#include "foundation/DrawRoutines.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"

TDM_Glyphs* DM_Glyphs = nullptr;

namespace {
constexpr int kDMGlyphCount = 457;
constexpr int kDMGlyphSize = 16;

// A colour of its own for each placeholder image.
TColor GlyphPlaceholderColor(int Index)
{
    // Each channel lands in 0 to 215. Index 4 gives r = 308 % 216 = 92, g = 614 % 216 = 182 and b
    // = 256 % 216 = 40; red goes into the lowest byte, as TColor expects.
    const int r = (Index * 67 + 40) % 216, g = (Index * 131 + 90) % 216, b = (Index * 29 + 140) % 216;
    return static_cast<TColor>(r | (g << 8) | (b << 16));
}
} // namespace

void AddPlaceholderGlyphs(TCustomImageList& List, int Count)
{
    const int w = List.GetWidth(), h = List.GetHeight();
    // All images are drawn side by side in one strip and handed to the list in a single Add, so
    // each must be exactly as wide as the list's images.
    TBitmap strip(Count * w, h);
    TCanvas& c = *strip.GetCanvas();
    for (int i = 0; i < Count; ++i) {
        c.Brush->SetColor(clBlack);
        c.FillRect(Rect(i * w, 0, (i + 1) * w, h));
        c.Brush->SetColor(GlyphPlaceholderColor(i));
        // The fill stops one pixel short on each side, which leaves a black frame. With 16 x 16
        // images, image 1 is black from x = 16 to 31 and coloured from 17 to 30.
        c.FillRect(Rect(i * w + 1, 1, (i + 1) * w - 1, h - 1));
    }
    List.Add(strip, nullptr);
}

TDM_Glyphs::TDM_Glyphs() : ImageList(new TImageList(nullptr, kDMGlyphSize, kDMGlyphSize)), StateGlyph(new TBitmap())
{
    AddPlaceholderGlyphs(*ImageList, kDMGlyphCount);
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
    // The range test has to come before the look-up in the table. State 1 is in range but its
    // entry is -1, so it yields no bitmap either.
    if (!DM_Glyphs || State < 0 || State > 4 || images[State] < 0) return nullptr;
    const TBitmap* image = ImageListBitmap(DM_Glyphs->ImageList, images[State]);
    if (!image) return nullptr;
    DM_Glyphs->StateGlyph->Assign(*image);
    return DM_Glyphs->StateGlyph;
}

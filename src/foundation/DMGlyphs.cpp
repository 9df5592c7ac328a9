/*
 * Builds an image list whose positions are fixed numbers and hands out state images from it. The
 * constructor spreads the sparse table of GlyphModuleImages over a full row of slots and appends
 * one image per slot, named or empty, so that position and number agree. GetStateGlyph picks a
 * number by state and copies that image into the module's bitmap, which needs
 * CreateGlyphsDataModule to have run.
 */
#include "foundation/DMGlyphs.h"

#include "foundation/DrawRoutines.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/SvgGlyphs.h"

TDM_Glyphs* DM_Glyphs = nullptr;

namespace {
// One more than the highest number in GlyphModuleImages, 456; a higher entry there needs a larger
// count, as the constructor indexes its slots without a check.
constexpr int kDMGlyphCount = 457;
constexpr int kDMGlyphSize = 16;

// An icon drawn on the list's mask colour: what it leaves empty is transparent.
void AddIconImage(TCustomImageList& List, const char* Icon)
{
    TBitmap image(List.GetWidth(), List.GetHeight());
    image.GetCanvas()->Brush->SetColor(clFuchsia);
    image.GetCanvas()->FillRect(Rect(0, 0, List.GetWidth(), List.GetHeight()));
    // Without a name the image is still added, or later images would move down a number.
    if (Icon) LoadIconGlyph(Icon, List.GetWidth(), clFuchsia, image);
    List.AddMasked(image, clFuchsia);
}
} // namespace

const std::vector<std::pair<int, const char*>>& GlyphModuleImages()
{
    static const std::vector<std::pair<int, const char*>> images = {
        {4, "img_Neutral"}, {10, "File_Print"}, {25, "img_True"}, {26, "img_False"}, {43, "img_Third"},
        {51, "img_PaperSize"}, {94, "img_ByLayer"}, {96, "gl_ListEdit"}, {102, "img_PaperSource"},
        {107, "img_TrueTypeFont"}, {263, "img_FontStyle0"}, {264, "img_FontStyle1"}, {265, "img_FontStyle2"},
        {266, "img_FontStyle3"}, {267, "img_FontStyle4"}, {268, "img_FontStyle5"}, {269, "img_FontStyle6"},
        {270, "img_FontStyle7"}, {456, "img_DefaultColor"}};
    return images;
}

void AddIconImages(TCustomImageList& List, std::initializer_list<const char*> Icons)
{
    for (const char* icon : Icons) AddIconImage(List, icon);
}

TDM_Glyphs::TDM_Glyphs()
    : ImageList(new TImageList(nullptr, ScreenGlyphSize(kDMGlyphSize), ScreenGlyphSize(kDMGlyphSize))),
      StateGlyph(new TBitmap())
{
    std::vector<const char*> icons(kDMGlyphCount, nullptr);
    for (const auto& [index, icon] : GlyphModuleImages()) icons[static_cast<size_t>(index)] = icon;
    for (const char* icon : icons) AddIconImage(*ImageList, icon);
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
    // Indexed by state: 3 gives image 43, and -1 marks state 1, which has no image.
    static const int images[] = {4, -1, 25, 43, 26};
    if (!DM_Glyphs || State < 0 || State > 4 || images[State] < 0) return nullptr;
    const TBitmap* image = ImageListBitmap(DM_Glyphs->ImageList, images[State]);
    if (!image) return nullptr;
    // The module keeps this bitmap and deletes it, so callers must not.
    DM_Glyphs->StateGlyph->Assign(*image);
    return DM_Glyphs->StateGlyph;
}

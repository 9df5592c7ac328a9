#pragma once
// The glyph data module: the image list that look-ups and lists take their images from, drawn
// from the program's icons at the screen's glyph size.
#include <initializer_list>
#include <utility>
#include <vector>

class TCustomImageList;
class TBitmap;

class TDM_Glyphs {
public:
    TDM_Glyphs();
    ~TDM_Glyphs();
    TDM_Glyphs(const TDM_Glyphs&) = delete;
    TDM_Glyphs& operator=(const TDM_Glyphs&) = delete;

    // Images 0 to 456 (16 x 16 at 96 pixels per inch): 4 neutral state, 25 true, 26 false, 43 the
    // third state ... (GlyphModuleImages); the numbers nothing shows stay empty.
    TCustomImageList* ImageList;
    // The bitmap GetStateGlyph fills.
    TBitmap* StateGlyph;
};

// The numbered images of the module's list with the icon each shows.
const std::vector<std::pair<int, const char*>>& GlyphModuleImages();

// Appends one image per icon name, drawn at the list's size; nullptr (or an icon that is
// missing) leaves an empty, fully transparent image in its place.
void AddIconImages(TCustomImageList& List, std::initializer_list<const char*> Icons);

// The one instance, alive between CreateGlyphsDataModule and FreeGlyphsDataModule.
extern TDM_Glyphs* DM_Glyphs;
void CreateGlyphsDataModule();
void FreeGlyphsDataModule();

// Image 4, 25, 43 or 26 of the glyph list for State 0, 2, 3 or 4, in one shared bitmap that the
// next call overwrites; nullptr for any other state or without the module.
TBitmap* GetStateGlyph(int State);

#pragma once
// The glyph data module: the image list that look-ups and lists take their images from. Its
// images are placeholders of distinct colours until the application's own images are drawn.
class TCustomImageList;
class TBitmap;

class TDM_Glyphs {
public:
    TDM_Glyphs();
    ~TDM_Glyphs();
    TDM_Glyphs(const TDM_Glyphs&) = delete;
    TDM_Glyphs& operator=(const TDM_Glyphs&) = delete;

    // 16 x 16 images 0 to 456: 4 neutral state, 25 true, 26 false, 43 the third state ...
    TCustomImageList* ImageList;
    // The bitmap GetStateGlyph fills.
    TBitmap* StateGlyph;
};

// Appends Count placeholder images, each of its own colour (the list's size).
void AddPlaceholderGlyphs(TCustomImageList& List, int Count);

// The one instance, alive between CreateGlyphsDataModule and FreeGlyphsDataModule.
extern TDM_Glyphs* DM_Glyphs;
void CreateGlyphsDataModule();
void FreeGlyphsDataModule();

// Image 4, 25, 43 or 26 of the glyph list for State 0, 2, 3 or 4, in one shared bitmap that the
// next call overwrites; nullptr for any other state or without the module.
TBitmap* GetStateGlyph(int State);

#pragma once
// The small pictures of the system module's image lists, drawn by the program itself: the 35
// glyphs the shared look-ups and the standard buttons refer to by number, five product glyphs and
// five country flags. Each is 16 x 16 on fuchsia, the lists' transparent colour.
class TCustomImageList;
class TBitmap;

constexpr int SystemGlyphCount = 35;
constexpr int ProductGlyphCount = 5;
constexpr int CountryGlyphCount = 5;

// Append the glyphs to a list of 16 x 16 images.
void AddSystemGlyphs(TCustomImageList& List);
void AddProductGlyphs(TCustomImageList& List);
void AddCountryGlyphs(TCustomImageList& List);

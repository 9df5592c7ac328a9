#pragma once
// The glyph resource form: a form that is never shown; its named glyphs are pictures that other
// windows copy (radiator types, fitting kinds, pipes, pumps, the drawing tools ...). Each is the
// program's icon of that name (or of the name it shares its meaning with), drawn at the screen's
// glyph size.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TBitmap;

class TFGlyphsRes {
public:
    TFGlyphsRes();
    ~TFGlyphsRes();
    TFGlyphsRes(const TFGlyphsRes&) = delete;
    TFGlyphsRes& operator=(const TFGlyphsRes&) = delete;

    // The glyph of the speed button of that name (case-insensitive), nullptr for a name the form
    // does not hold or whose icon is missing. The bitmap lives as long as the form.
    const TBitmap* Glyph(std::string_view Name) const;
    bool HasGlyph(std::string_view Name) const;

private:
    // The icon of each name (upper case), and the glyphs drawn so far (nullptr: icon missing).
    std::map<std::string, std::string> FIcons;
    mutable std::map<std::string, std::unique_ptr<TBitmap>> FGlyphs;
};

// The one instance, alive between CreateGlyphsResForm and FreeGlyphsResForm.
extern TFGlyphsRes* FGlyphsRes;
void CreateGlyphsResForm();
void FreeGlyphsResForm();

// FGlyphsRes->Glyph(Name), nullptr while the form does not exist.
const TBitmap* GlyphsResGlyph(std::string_view Name);

// The glyph names of the form with the icon each shows: a name that shares its meaning with
// another shows that one's icon.
struct TResGlyphName {
    const char* Name;
    const char* Icon;
};
const std::vector<TResGlyphName>& ResGlyphNames();

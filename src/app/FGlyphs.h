#pragma once
// The glyph resource form: a form that is never shown; its named glyphs are pictures that other
// windows copy (radiator types, fitting kinds, pipes, pumps ...). The pictures are placeholders
// of a colour of their own per name until the application's own pictures are drawn.
#include <map>
#include <memory>
#include <string>
#include <string_view>

class TBitmap;

class TFGlyphsRes {
public:
    TFGlyphsRes();
    ~TFGlyphsRes();
    TFGlyphsRes(const TFGlyphsRes&) = delete;
    TFGlyphsRes& operator=(const TFGlyphsRes&) = delete;

    // The glyph of the speed button of that name (case-insensitive), nullptr for a name the form
    // does not hold. The bitmap lives as long as the form.
    const TBitmap* Glyph(std::string_view Name) const;
    bool HasGlyph(std::string_view Name) const;
    // The glyph of that name, made as a placeholder of its own colour when the form has none.
    const TBitmap* GlyphOrPlaceholder(std::string_view Name);

private:
    std::map<std::string, std::unique_ptr<TBitmap>> FGlyphs;
};

// The one instance, alive between CreateGlyphsResForm and FreeGlyphsResForm.
extern TFGlyphsRes* FGlyphsRes;
void CreateGlyphsResForm();
void FreeGlyphsResForm();

// FGlyphsRes->Glyph(Name), nullptr while the form does not exist.
const TBitmap* GlyphsResGlyph(std::string_view Name);
// FGlyphsRes->GlyphOrPlaceholder(Name), nullptr while the form does not exist.
const TBitmap* GlyphsResGlyphOrPlaceholder(std::string_view Name);

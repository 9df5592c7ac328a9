/*
 * Keeps a map from upper-cased glyph names to owned 16-pixel bitmaps, which the constructor fills
 * from a fixed name list. Storing and looking up both go through ResGlyphKey, so the two sides
 * agree on case. The free functions forward to one global instance and return nullptr while it
 * does not exist, so CreateGlyphsResForm has to run before a glyph can be had.
 */
#include "app/FGlyphs.h"

#include "platform/rtl/SysUtils.h"
#include "platform/gui/Graphics.h"

#include <iterator>

TFGlyphsRes* FGlyphsRes = nullptr;

namespace {
constexpr int kResGlyphSize = 16;

// The speed buttons of the form, by topic. New glyphs are added to the list of their topic.
constexpr std::string_view kResGlyphNames[] = {
    // Radiators
    "gl_Grz", "gl_GrzCzlonowy", "gl_GrzPlytowy", "gl_GrzPlytowyVK", "gl_GrzKonwektorowy", "gl_GrzKonwektorowyVK", "gl_GrzKLazienkowy", "gl_GrzRuraOzebr1", "gl_GrzRuraOzebr2", "gl_GrzRuraOzebr3", "gl_GrzRuraOzebr4", "gl_GrzRuraGlad1", "gl_GrzRuraGlad2", "gl_GrzRuraGlad3", "gl_GrzRuraGlad4", "gl_GrzPlytowyVKDol", "gl_GrzKonwektorowyVKDol", "gl_GrzKLazienkowyVKDol", "gl_Sciana", "gl_GrzCzlonowyVk", "gl_GrzCzlonowyVkDol",
    // Floor heating
    "GL_GrzPodl",
    // Fittings
    "gl_Dzt", "gl_DztZawor", "gl_DztZaworSkosny", "gl_DztZaworKulowy", "gl_DztRozdz2Boczny",
    "gl_DztRozdz2DolnyGora", "gl_DztRozdz2DolnyGoraDol", "gl_DztKompM",
    "gl_DztZaworKol", "gl_DztZaworSkosnyKol", "gl_DztZaworKulowyKoln", "gl_DztRdP", "gl_DztRdPKol", "gl_DztRG", "gl_DztRGKol", "gl_DztPrzepluwom", "gl_DztZaworZwr", "gl_DztZaworZwrKoln", "gl_DztZaworTermost", "gl_DztZaworGrzZas", "gl_DztZaworGrzPow", "gl_DztZaworTermZesp", "gl_DztZaworGrzZesp", "gl_DztFiltr", "gl_DztOdmulacz", "gl_DztKolano90", "gl_DztLuk90", "gl_DztKolano45", "gl_DztLuk45", "gl_DztKompU", "gl_DztRed", "gl_DztRoz", "gl_DztObejscie", "gl_DztOdsadzka", "gl_DztRozdz", "gl_DztRozdzZaw", "gl_DztRozdzRur", "gl_DztZaworGrzZespDol", "gl_DztDystrGrzTerm", "gl_DztDystrGrzTermS", "gl_DZTZaworGrzVK", "gl_DztZawor3D", "gl_DztZawor3DKoln", "gl_DztZawor4D", "gl_DztZawor4DKoln", "gl_DztZawor2D", "gl_DztZawor2DKoln", "gl_DztZaworTermost1Rur", "gl_DztZaworGrzZas1Rur", "gl_DztZaworGrzPow1Rur", "gl_DztZaworTermZesp1Rur", "gl_DztZaworGrzZesp1Rur", "gl_DztZaworGrzZespDol1Rur", "gl_DztDystrGrzTerm1Rur", "gl_DztDystrGrzTermS1Rur", "gl_DZTZaworGrzVK1Rur", "gl_DztZaworTerm3D1Rur", "gl_DZTModulPomp", "gl_DztModulPompByp", "gl_DztModulPomp3D", "gl_DztModulPomp3DByp", "gl_DztModulPomp4D", "gl_DztModulPomp4DByp", "gl_DZTRozdzGrzCU", "gl_DZTRozdzGrz",
    // Pumps
    "gl_Pompa", "gl_PompaBliz",
    // Pipes
    "gl_PrzewPow", "gl_Przew1Rur", "gl_PrzewZas", "gl_RuryStal", "gl_RuryMiedz", "gl_RuryPlast", "gl_ConnGW", "gl_ConnGZ", "gl_ConnMW", "gl_ConnMZ", "gl_ConnF10", "gl_ConnF16", "gl_ConnF20", "gl_ConnCUW", "gl_ConnCUZ", "gl_ConnP", "gl_ConnS", "gl_ConnDW", "gl_ConnDZ",
    // Catalog lists
    "gl_All", "gl_ProdAll", "gl_ProdOther", "gl_Producer", "gl_CatTab", "gl_ListLeft", "gl_ListTop", "gl_ListAll",
};

std::string ResGlyphKey(std::string_view Name)
{
    return AnsiUpperCase(Name);
}

// A colour of its own for each name.
TColor ResGlyphColor(std::string_view Name)
{
    // This is the FNV-1a hash of the upper-cased key, so spellings that differ in case get the
    // same colour. Unsigned overflow wraps by definition, and the cast to unsigned char stops
    // bytes above 127 from being sign-extended.
    unsigned h = 2166136261u;
    for (const char ch : ResGlyphKey(Name)) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    // Each channel lands in 20..219 (a remainder of 199 gives 219), so the fill never equals the
    // black frame.
    const int r = static_cast<int>(h % 200) + 20, g = static_cast<int>((h >> 8) % 200) + 20,
              b = static_cast<int>((h >> 16) % 200) + 20;
    // TColor keeps red in the low byte: r=20, g=30, b=40 gives 0x281E14.
    return static_cast<TColor>(r | (g << 8) | (b << 16));
}
} // namespace

static std::unique_ptr<TBitmap> ResGlyphPlaceholder(std::string_view name)
{
    auto bmp = std::make_unique<TBitmap>(kResGlyphSize, kResGlyphSize);
    TCanvas& c = *bmp->GetCanvas();
    c.Brush->SetColor(clBlack);
    // The whole square goes black first; the second fill covers 1 to 15, right and bottom edges
    // excluded, and leaves a frame one pixel wide.
    c.FillRect(Rect(0, 0, kResGlyphSize, kResGlyphSize));
    c.Brush->SetColor(ResGlyphColor(name));
    c.FillRect(Rect(1, 1, kResGlyphSize - 1, kResGlyphSize - 1));
    return bmp;
}

TFGlyphsRes::TFGlyphsRes()
{
    for (const std::string_view name : kResGlyphNames) FGlyphs.emplace(ResGlyphKey(name), ResGlyphPlaceholder(name));
}

const TBitmap* TFGlyphsRes::GlyphOrPlaceholder(std::string_view Name)
{
    if (const TBitmap* glyph = Glyph(Name)) return glyph;
    // The new placeholder stays in the map, so Glyph and HasGlyph find this name from now on.
    // Pointers handed out earlier stay valid, because an insertion does not move the bitmaps.
    return FGlyphs.emplace(ResGlyphKey(Name), ResGlyphPlaceholder(Name)).first->second.get();
}

// Defined here because the header only forward-declares TBitmap, and unique_ptr needs the complete
// type to delete it.
TFGlyphsRes::~TFGlyphsRes() = default;

const TBitmap* TFGlyphsRes::Glyph(std::string_view Name) const
{
    const auto it = FGlyphs.find(ResGlyphKey(Name));
    return it == FGlyphs.end() ? nullptr : it->second.get();
}

bool TFGlyphsRes::HasGlyph(std::string_view Name) const
{
    return Glyph(Name) != nullptr;
}

void CreateGlyphsResForm()
{
    // A second call keeps the existing instance and its bitmaps.
    if (!FGlyphsRes) FGlyphsRes = new TFGlyphsRes();
}

void FreeGlyphsResForm()
{
    delete FGlyphsRes;
    // The null lets the accessors answer nullptr again and a later create start afresh. Bitmap
    // pointers obtained before are dead from here on.
    FGlyphsRes = nullptr;
}

const TBitmap* GlyphsResGlyph(std::string_view Name)
{
    return FGlyphsRes ? FGlyphsRes->Glyph(Name) : nullptr;
}

const TBitmap* GlyphsResGlyphOrPlaceholder(std::string_view Name)
{
    return FGlyphsRes ? FGlyphsRes->GlyphOrPlaceholder(Name) : nullptr;
}

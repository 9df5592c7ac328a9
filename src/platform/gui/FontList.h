#pragma once
// The font families installed on the machine, with what the font pickers filter them by.
#include <cstdint>
#include <string>
#include <vector>

struct TFontFamilyInfo {
    std::string Name;
    bool TrueType = false;   // scalable outlines
    bool FixedPitch = false;
    bool Symbol = false;     // a symbol character set, not letters
};

// Every installed family once, sorted by name.
std::vector<TFontFamilyInfo> InstalledFontFamilies();

// Options of the font dialog that the font lists follow.
using TFontDialogOptions = uint32_t;
constexpr TFontDialogOptions fdAnsiOnly = 1u << 0, fdTrueTypeOnly = 1u << 1, fdEffects = 1u << 2,
                             fdFixedPitchOnly = 1u << 3, fdForceFontExist = 1u << 4, fdNoFaceSel = 1u << 5,
                             fdNoOEMFonts = 1u << 6, fdNoSimulations = 1u << 7, fdNoSizeSel = 1u << 8,
                             fdNoStyleSel = 1u << 9, fdNoVectorFonts = 1u << 10, fdShowHelp = 1u << 11,
                             fdWysiwyg = 1u << 12, fdLimitSize = 1u << 13, fdScalableOnly = 1u << 14,
                             fdApplyButton = 1u << 15;

// One size of a face without scalable outlines, in screen pixels: the cell height and the
// internal leading (the part of the height above the letters' em square).
struct TRasterFontSize {
    int Height = 0;
    int InternalLeading = 0;
};

// The sizes a family without scalable outlines offers, smallest first; empty for a scalable
// family or an unknown one.
std::vector<TRasterFontSize> RasterFontSizes(const std::string& Family);

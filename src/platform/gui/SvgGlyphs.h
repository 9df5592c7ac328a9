#pragma once
// Glyphs drawn from the program's own icons: SVG pictures on a 16-unit grid in the "icons"
// folder beside the program, rendered at the size the screen needs.
#include <string>
#include <string_view>

#include "platform/gui/Graphics.h"

// The glyph size in device pixels for a design size: 16 on a screen of 96 pixels per inch, 32
// on one of 192.
int ScreenGlyphSize(int Base = 16);

// The folder of the icons: "icons" in the program folder.
std::string IconsFolder();

// Renders SVG text as a Size x Size glyph whose empty parts (and bottom-left pixel, the
// transparent colour's place) take the colour Key; soft edges are blended with the button
// face. False, leaving the glyph as it was, when the text is not a picture.
bool RenderSvgGlyph(std::string_view Svg, int Size, TColor Key, TBitmap& Glyph);

// The icon Name of the icons folder (the file Name + ".svg") as a glyph, as RenderSvgGlyph
// draws it; false when the file is missing or unreadable.
bool LoadIconGlyph(std::string_view Name, int Size, TColor Key, TBitmap& Glyph);

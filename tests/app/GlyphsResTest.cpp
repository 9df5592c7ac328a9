#include <gtest/gtest.h>

#include "foundation/FGlyphs.h"
#include "platform/gui/Graphics.h"

namespace {

// The form exists from start-up; names are matched without regard to case, and every named
// glyph is a picture of its own.
TEST(GlyphsRes, NamedGlyphsOfTheForm)
{
    ASSERT_NE(FGlyphsRes, nullptr);
    const TBitmap* grz = GlyphsResGlyph("gl_Grz");
    ASSERT_NE(grz, nullptr);
    EXPECT_EQ(grz->GetWidth(), 16);
    EXPECT_EQ(GlyphsResGlyph("GL_GRZ"), grz);
    EXPECT_EQ(GlyphsResGlyph("gl_NoSuchButton"), nullptr);
    const TBitmap* floor = GlyphsResGlyph("GL_GrzPodl");
    ASSERT_NE(floor, nullptr);
    EXPECT_NE(grz->GetPixel(8, 8), floor->GetPixel(8, 8));
}

} // namespace

// The installed font families and the sizes of faces without scalable outlines.
#include <gtest/gtest.h>

#include "platform/gui/FontList.h"

TEST(FontList, FixedSizesOfFacesWithoutScalableOutlines)
{
    EXPECT_TRUE(RasterFontSizes("No Such Family 7f3a").empty());
    bool scalableSeen = false;
    for (const TFontFamilyInfo& f : InstalledFontFamilies()) {
        SCOPED_TRACE(f.Name);
        const std::vector<TRasterFontSize> sizes = RasterFontSizes(f.Name);
        if (f.TrueType) {
            scalableSeen = true;
            EXPECT_TRUE(sizes.empty()) << "a scalable face has no fixed sizes";
            continue;
        }
        for (size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_GT(sizes[i].Height, 0);
            EXPECT_GE(sizes[i].InternalLeading, 0);
            EXPECT_LT(sizes[i].InternalLeading, sizes[i].Height);
            if (i) { EXPECT_GE(sizes[i].Height, sizes[i - 1].Height) << "smallest first"; }
        }
    }
    EXPECT_TRUE(scalableSeen);
}

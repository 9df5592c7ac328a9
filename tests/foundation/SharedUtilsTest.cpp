#include <fstream>
#include <memory>
#include <stdexcept>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "foundation/ValueScope.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "common/TestUtil.h"

TEST(Checksums, KnownVectorsOverCodePage1250)
{
    struct Case { const char* text; int32_t crc16; uint32_t crc32; };
    const Case cases[] = {
        {"123456789", 0xBB3D, 0xCBF43926u},
        {"a", 0xE8C1, 0xE8B7BE43u},
        {"\x01" "5", 0x87C1, 0x0E71E79Du},
        {"Łączniki", 0x1591, 0xE797ABE0u},
        {"Zażółć gęślą jaźń", 0x6FBA, 0xAB36B41Cu},
        // Cyrillic has no place in code page 1250: each letter is summed as "?".
        {"Радиатор", 0xA5F0, 0xD87E9C77u},
        {"????????", 0xA5F0, 0xD87E9C77u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrCrc16(c.text), c.crc16) << c.text;
        EXPECT_EQ(StrCrc32(c.text), c.crc32) << c.text;
    }
    EXPECT_EQ(StrCrc16(""), 0);
    EXPECT_EQ(StrCrc32(""), static_cast<uint32_t>(EmptyInt));
}

TEST(Checksums, Crc16WarnsAboveLimitAndStillSums)
{
    const std::string atLimit(8192, 'x');
    const std::string overLimit(8193, 'x');
    // Cyrillic letters are one byte each in code page 1250 ("?"), though two in UTF-8.
    const std::string cyrillic = std::string(8190, 'x') + "Жж";

    size_t before = SilentLogText().size();
    EXPECT_EQ(StrCrc16(atLimit), 0xD554);
    EXPECT_EQ(StrCrc16(cyrillic), StrCrc16(std::string(8190, 'x') + "??"));
    EXPECT_EQ(SilentLogText().size(), before) << "no box at 8192 bytes";

    EXPECT_EQ(StrCrc16(overLimit), 0xDDD4);
    const std::string added = SilentLogText().substr(before);
    const std::string expected =
        "   V6311463!! Ошибка CRC16: Текст \"" + overLimit + "\" длиннее 8192 знаков.\r\n";
    EXPECT_EQ(added, expected);
}

TEST(TextServices, DefaultsAndReplacement)
{
    std::string out = "x";
    // A text that names no live object stays as it is (number 0 is never given out).
    TextServices().ResolveText("@$0", out);
    EXPECT_EQ(out, "@$0");
    TextServices().CurrencyName(7, out);
    EXPECT_EQ(out, "PLN");

    struct TBracketed : TTextServices {
        void ResolveText(const std::string& t, std::string& r) override { r = "[" + t + "]"; }
    } bracketed;
    TTextServices* installed = SetTextServices(&bracketed);
    TextServices().ResolveText("a", out);
    EXPECT_EQ(out, "[a]");
    TextServices().CurrencyName(7, out);
    EXPECT_EQ(out, "PLN") << "what the replacement leaves out keeps its default";
    SetTextServices(nullptr);
    TextServices().ResolveText("a", out);
    EXPECT_EQ(out, "a");
    SetTextServices(installed);
}

TEST(LevelColors, TableAndLighterBackgrounds)
{
    EXPECT_EQ(LevelIndexOf(0), EmptyInt);
    EXPECT_EQ(LevelIndexOf(4), 3);
    EXPECT_EQ(LevelColor(-1), NoLevelColor);
    EXPECT_EQ(LevelColor(8), NoLevelColor);
    EXPECT_EQ(LevelColorOf(0), NoLevelColor);
    EXPECT_EQ(LevelColorOf(4), 0x0000FF);
    EXPECT_EQ(LevelColorOf(6), 0x00FFFF);

    // Index 5 (yellow): blue gains 150; index 2 (pink) gains only 50.
    EXPECT_EQ(LevelBackColor(5), 0x96FFFF);
    EXPECT_EQ(LevelBackColor(2), 0xFFC5FF);
    EXPECT_EQ(LevelBackColor(3), 0x9696FF);
    EXPECT_EQ(LevelBackColor(-1), NoLevelColor);
    // By level the pink gains the full 150.
    EXPECT_EQ(LevelBackColorOf(3), 0xFFFFFF);
    EXPECT_EQ(LevelBackColorOf(6), 0x96FFFF);
    EXPECT_EQ(LevelBackColorOf(0), NoLevelColor);
}

TEST(LevelColors, AdjustClampsEachChannel)
{
    // A system colour is resolved before the amounts are added.
    EXPECT_EQ(AdjustColor(clBtnFace, 0, 0, 0), ColorToRGB(clBtnFace));
    EXPECT_EQ(AdjustColor(clWindowText, 255, 255, 255), 0xFFFFFF);
    EXPECT_EQ(AdjustSysColor(COLOR_BTNFACE, -300, -300, -300), 0);
    EXPECT_EQ(AdjustSysColor(COLOR_HIGHLIGHT, 0, 0, 0), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(NearestScreenColor(0x123456), 0x123456);
    EXPECT_EQ(AdjustColor(0x102030, 10, -0x40, 0x100), 0xFF003A);
    EXPECT_EQ(AdjustColor(0x000000, -1, -1, -1), 0x000000);
    EXPECT_EQ(AdjustColor(0x7F7F7F, 1, 0, -1), 0x7E7F80);
}

TEST(ScratchGraphics, ExistAfterStartUp)
{
    ASSERT_NE(ScratchBitmap, nullptr);
    ASSERT_NE(ScratchBitmap2, nullptr);
    ASSERT_NE(ScratchPicture, nullptr);
    EXPECT_NE(ScratchBitmap, ScratchBitmap2);
    // The picture holds a bitmap of its own.
    ASSERT_NE(dynamic_cast<TBitmap*>(ScratchPicture->GetGraphic()), nullptr);
    EXPECT_NE(ScratchPicture->GetGraphic(), ScratchBitmap);
}

// A mode switched on for a routine must be off again however the routine ends, and nested scopes
// each put back what they found.
TEST(ValueScope, PutsTheOldValueBackAlsoWhenAnExceptionPasses)
{
    bool flag = false;
    int depth = 1;
    auto owned = std::make_unique<int>(7);
    try {
        TValueScope<bool> on(flag, true);
        TValueScope<int> outer(depth, 2);
        {
            TValueScope<int> inner(depth, 3);
            EXPECT_EQ(depth, 3);
        }
        EXPECT_EQ(depth, 2);
        TValueScope<std::unique_ptr<int>> moved(owned, std::make_unique<int>(9));
        EXPECT_EQ(*owned, 9);
        EXPECT_TRUE(flag);
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(flag);
    EXPECT_EQ(depth, 1);
    ASSERT_TRUE(owned);
    EXPECT_EQ(*owned, 7);
}

// The table print layout as project files keep it, in the newer and the older form, and the
// margin setters that keep a held value.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/Classes.h"
#include "printing/LayOutBytes.h"
#include "printing/PrintData.h"

namespace {

class StoredPrinters : public TPrinterSystem {
public:
    std::vector<std::string> PrinterNames() override { return {"Office", "Plotter", "Lab"}; }
    std::vector<TPrinterPaper> Papers(int) override { return {}; }
    std::vector<TPrinterPaper> Bins(int) override { return {}; }
};

struct PageLayOut16Test : ::testing::Test {
    void SetUp() override { SetPrinterSystem(std::make_unique<StoredPrinters>()); }
    void TearDown() override { SetPrinterSystem(nullptr); }
};

TEST_F(PageLayOut16Test, TheNewerFormIsWrittenByteForByteAndReadBack)
{
    TPageLayOut16Interface layout;
    layout.MargT = 1.5;
    layout.MargB = 2.25;
    layout.MargL = 3;
    layout.MargR = 0.5;
    layout.Gutter = 1;
    layout.PenWidth = 2;
    layout.PaperSize = 8;
    layout.PaperSource = 4;
    layout.Orientation = 2;
    layout.PrinterIndex = 1;
    layout.PrintPageNumber = true;
    layout.PrintHeader = false;
    layout.PrintFooter = true;
    layout.StartPageNo = 7;
    const std::vector<uint8_t> expected = Bytes()
                                              .Put(1.5)
                                              .Put(2.25)
                                              .Put(3.0)
                                              .Put(0.5)
                                              .Put(1.0)
                                              .Put<int32_t>(2)
                                              .Put<int32_t>(8)
                                              .Put<int32_t>(4)
                                              .Put<int32_t>(2)
                                              .Text16("Plotter")
                                              .Put<uint8_t>(1)
                                              .Put<uint8_t>(0)
                                              .Put<uint8_t>(1)
                                              .Put<int32_t>(7)
                                              .B;
    EXPECT_EQ(HexBytes(Stored(layout)), HexBytes(expected));

    TPageLayOut16Interface back;
    LoadBytes(back, expected, true);
    EXPECT_EQ(HexBytes(Stored(back)), HexBytes(expected));
    EXPECT_EQ(back.PrinterIndex, 1);
    EXPECT_FALSE(back.PrintHeader);
    EXPECT_EQ(back.StartPageNo, 7);
}

TEST_F(PageLayOut16Test, ThePrinterIsStoredByNameAndFoundAgainOnlyWhenInstalled)
{
    struct Case {
        int32_t Index;
        std::string StoredName;
        int32_t ReadBack;
    };
    const std::vector<Case> cases{
        {-1, " ", -1},
        {2, "Lab", 2},
        {5, " ", -1},  // beyond the installed printers
        {static_cast<int32_t>(0x80000002u), " ", -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Index);
        TPageLayOut16Interface layout;
        layout.PrinterIndex = k.Index;
        const std::vector<uint8_t> bytes = Stored(layout);
        // The name follows five reals and four integers.
        const std::vector<uint8_t> name = Bytes().Text16(k.StoredName).B;
        ASSERT_GE(bytes.size(), 56 + name.size());
        EXPECT_EQ(HexBytes(std::vector<uint8_t>(bytes.begin() + 56, bytes.begin() + 56 + static_cast<long>(name.size()))),
                  HexBytes(name));
        TPageLayOut16Interface back;
        back.PrinterIndex = 0;
        LoadBytes(back, bytes, true);
        EXPECT_EQ(back.PrinterIndex, k.ReadBack);
    }
    // A printer the machine does not have.
    TPageLayOut16Interface other;
    LoadBytes(other, Bytes().Put(1.0).Put(1.0).Put(1.0).Put(1.0).Put(0.0).Put<int32_t>(0).Put<int32_t>(9).Put<int32_t>(1).Put<int32_t>(1).Text16("Elsewhere").Put<uint8_t>(1).Put<uint8_t>(1).Put<uint8_t>(1).Put<int32_t>(1).B, true);
    EXPECT_EQ(other.PrinterIndex, -1);
    // Written again it keeps its name, so that the project keeps its printer.
    const std::vector<uint8_t> elsewhere = Bytes().Text16("Elsewhere").B;
    const std::vector<uint8_t> kept = Stored(other);
    EXPECT_EQ(HexBytes(std::vector<uint8_t>(kept.begin() + 56, kept.begin() + 56 + static_cast<long>(elsewhere.size()))),
              HexBytes(elsewhere));
    // A printer read that is installed, then given up for the default one, is not written back.
    TPageLayOut16Interface lab;
    lab.PrinterIndex = 2;
    TPageLayOut16Interface chosen;
    LoadBytes(chosen, Stored(lab), true);
    ASSERT_EQ(chosen.PrinterIndex, 2);
    chosen.PrinterIndex = -1;
    const std::vector<uint8_t> blank = Bytes().Text16(" ").B;
    const std::vector<uint8_t> given = Stored(chosen);
    EXPECT_EQ(HexBytes(std::vector<uint8_t>(given.begin() + 56, given.begin() + 56 + static_cast<long>(blank.size()))),
              HexBytes(blank));
}

TEST_F(PageLayOut16Test, TheOlderFormIsReadInTenthsOfAMillimetreWithItsEmptyValues)
{
    TPageLayOut16Interface layout;
    layout.Gutter = 0.7;
    layout.PenWidth = 3;
    layout.StartPageNo = 4;
    layout.PrintHeader = false;
    LoadBytes(layout,
              Bytes()
                  .Put<int16_t>(150)
                  .Put<int16_t>(200)
                  .Put<int16_t>(250)
                  .Put<int16_t>(100)
                  .Put<int16_t>(-32768)
                  .Put<uint16_t>(9)
                  .Put<uint16_t>(0xFFFF)
                  .Put<uint16_t>(1)
                  .Text8("Lab")
                  .B,
              false);
    EXPECT_DOUBLE_EQ(layout.MargT, 1.5);
    EXPECT_DOUBLE_EQ(layout.MargB, 2.0);
    EXPECT_DOUBLE_EQ(layout.MargL, 2.5);
    EXPECT_DOUBLE_EQ(layout.MargR, 1.0);
    EXPECT_DOUBLE_EQ(layout.Gutter, 0.7) << "an empty gutter keeps the value held";
    EXPECT_EQ(layout.PaperSize, 9);
    EXPECT_EQ(layout.PaperSource, EmptyInt);
    EXPECT_EQ(layout.Orientation, 1);
    EXPECT_EQ(layout.PrinterIndex, 2);
    EXPECT_EQ(layout.PenWidth, 0);
    EXPECT_TRUE(layout.PrintHeader);
    EXPECT_EQ(layout.StartPageNo, 1);

    // The body a page keeps with that layout is still a sound width.
    TPageLayOut16Interface fresh;
    LoadBytes(fresh, Bytes().Put<int16_t>(-32768).Put<int16_t>(-32768).Put<int16_t>(-32768).Put<int16_t>(-32768).Put<int16_t>(-32768).Put<uint16_t>(9).Put<uint16_t>(1).Put<uint16_t>(1).Text8("").B, false);
    for (double m : {fresh.MargT, fresh.MargB, fresh.MargL, fresh.MargR, fresh.Gutter}) EXPECT_GE(m, 0);
}

TEST_F(PageLayOut16Test, AShortOrOverlongRecordRaisesAndLeavesTheLayoutAsItWas)
{
    const std::vector<uint8_t> whole = Bytes()
                                           .Put(1.0)
                                           .Put(1.0)
                                           .Put(1.0)
                                           .Put(1.0)
                                           .Put(0.5)
                                           .Put<int32_t>(1)
                                           .Put<int32_t>(8)
                                           .Put<int32_t>(2)
                                           .Put<int32_t>(2)
                                           .Text16("Office")
                                           .Put<uint8_t>(0)
                                           .Put<uint8_t>(0)
                                           .Put<uint8_t>(0)
                                           .Put<int32_t>(5)
                                           .B;
    std::vector<std::vector<uint8_t>> damaged{
        std::vector<uint8_t>(whole.begin(), whole.end() - 1),
        std::vector<uint8_t>(whole.begin(), whole.begin() + 20),
        {},
    };
    // A name whose length runs past the record.
    std::vector<uint8_t> longName(whole.begin(), whole.begin() + 56);
    longName.push_back(0xFF);
    longName.push_back(0x7F);
    longName.insert(longName.end(), {'O', 'f'});
    damaged.push_back(longName);
    for (const auto& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        TPageLayOut16Interface layout;
        const std::vector<uint8_t> before = Stored(layout);
        EXPECT_ANY_THROW(LoadBytes(layout, bytes, true));
        EXPECT_EQ(HexBytes(Stored(layout)), HexBytes(before));
    }
}

TEST(PageLayOutTest, MarginSettersKeepTheHeldValueForTheEmptyReal)
{
    TPageLayOut layout;
    layout.SetMargT(EmptyReal);
    layout.SetMargL(EmptyReal);
    layout.SetGutter(EmptyReal);
    EXPECT_DOUBLE_EQ(layout.MargT, 2);
    EXPECT_DOUBLE_EQ(layout.MargL, 2);
    EXPECT_DOUBLE_EQ(layout.Gutter, 0);
    layout.SetMargT(3);
    layout.SetGutter(1);
    EXPECT_DOUBLE_EQ(layout.MargT, 3);
    EXPECT_DOUBLE_EQ(layout.Gutter, 1);
}

}  // namespace

// The older table data: line texts, header lines and widths, column masks and their mapping,
// the stored table format, and the sort comparison.
#include <gtest/gtest.h>

#include "foundation/ObjStream16.h"
#include "tables/Tab16.h"
#include "tables/Tab16TestUtil.h"

namespace {

struct Tab16MaskCase {
    const char* Label;
    bool FirstLineOnly;
    int32_t ColMask;
    const char* Header;
    const char* Line;
    const char* Masked;
};

std::string Tab16Sep(std::string s) { return StringReplace(s, "|", "\u00A6", rfReplaceAll); }

} // namespace

TEST(Tab16Data, LinesComeFromTheOwnerCutAndFallBackToTheHeader)
{
    TTabData16 d(nullptr);
    d.SetHeaderLines({"Name|Value"});
    d.LoadFromStrings();
    EXPECT_EQ(d.GetHeaderLine(0), Tab16Sep("Name|Value"));
    std::string next;
    d.OnGetLine = [&](TObject*, int32_t, std::string& l) { l = next; };
    next = "ab|cd";
    EXPECT_EQ(d.GetLine(0), "ab|cd");
    next = "   ";
    EXPECT_EQ(d.GetLine(3), Tab16Sep("Name|Value")) << "a blank line is drawn as header line 0";
    // A long text is cut at 512 characters and a longer one is not kept anywhere.
    next = std::string(600, 'x');
    EXPECT_EQ(d.GetLine(0).size(), 512u);
    next = std::string(5000, 'y');
    EXPECT_EQ(d.GetLine(0), std::string(512, 'y'));

    d.SetHeaderLines({});
    ASSERT_EQ(d.GetHeaderLines().size(), 1u);
    for (int i : {-1, 0, 5}) EXPECT_EQ(d.GetHeaderLine(i), " ") << i;
}

TEST(Tab16Data, LineWidthSkipsCellCodes)
{
    struct TCase {
        const char* Header;
        int32_t Width;
    } cases[] = {
        {"%Rabc|%%d|ef", 9}, // 12 characters less a code of two and a doubled percent
        {"abc|def", 7},
        {"a%Rb|c", 6},       // a percent inside a cell is text
        {"abc|%", 5},        // a percent at the very end ends the scan
    };
    for (const TCase& c : cases) {
        TTabData16 d(nullptr);
        d.SetHeaderLines({c.Header});
        d.LoadFromStrings();
        EXPECT_EQ(d.GetLineWidth(), c.Width) << c.Header;
    }
}

TEST(Tab16Data, ColumnMaskCutsHiddenColumnsOfLines)
{
    const Tab16MaskCase cases[] = {
        {"all shown", true, 0x0FFFFFFF, "aa|bb|cc", "11|22|33", "11|22|33"},
        {"middle hidden", true, ~0x2, "aa|bb|cc", "11|22|33", "11|33"},
        {"first hidden", true, ~0x1, "aa|bb|cc", "11|22|33", "22|33"},
        {"last hidden", true, ~0x4, "aa|bb|cc", "11|22|33", "11|22"},
        {"code kept with its cell", true, ~0x1, "aa|bb|cc", "%R11|%X22|33", "%X22|33"},
        {"not first line only", false, ~0x2, "aa|bb|cc", "11|22|33", "11|22|33"},
    };
    for (const Tab16MaskCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TTabData16 d(nullptr);
        TTabFormat16 f(nullptr);
        d.SetHeaderLines({c.Header});
        d.LoadFromStrings();
        d.SetTabFormat(&f);
        f.SetColMask(c.ColMask);
        f.SetFirstLineOnly(c.FirstLineOnly);
        std::u32string t = Utf8Decode(Tab16Sep(c.Line));
        d.ApplyColMask(t);
        EXPECT_EQ(Utf8Encode(t), Tab16Sep(c.Masked));
    }
}

TEST(Tab16Data, ShownAndDataColumnsMapBothWays)
{
    TTabData16 d(nullptr);
    EXPECT_EQ(d.ToDataCol(3), 3) << "without a format";
    EXPECT_EQ(d.ToViewCol(3), 3);
    TTabFormat16 f(nullptr);
    d.SetTabFormat(&f);
    struct TCase {
        int32_t Mask, Shown, Data;
    } cases[] = {
        {0, 3, 3},        // a mask of 0 first becomes -1
        {~0x2, 1, 2},     // column 1 hidden
        {~0x2, 0, 0},
        {~0x6, 1, 3},     // columns 1 and 2 hidden
        {~0x1, 0, 1},
    };
    for (const TCase& c : cases) {
        f.SetColMask(c.Mask);
        EXPECT_EQ(d.ToDataCol(c.Shown), c.Data) << std::hex << c.Mask;
        EXPECT_EQ(d.ToViewCol(c.Data), c.Shown) << std::hex << c.Mask;
    }
    EXPECT_EQ(f.GetColMask(), ~0x1);
    f.SetColMask(0);
    d.ToDataCol(0);
    EXPECT_EQ(f.GetColMask(), -1);
}

TEST(Tab16Data, FormatChangesAreReportedOnceWithTheirCodes)
{
    TTabData16 d(nullptr);
    std::vector<int> codes;
    d.OnChangeFormat = [&](TObject*, TTabFormat16*, uint8_t c) { codes.push_back(c); };
    TTabFormat16 f(nullptr);
    d.SetTabFormat(&f);
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 4}));
    codes.clear();
    f.SetRowMask(5);
    f.SetColMask(7);
    f.SetFirstLineOnly(true);
    f.SetSortKey(2);
    f.SetSortKey(2);
    f.SetColMask(7);
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 3, 4}));
    // Freeing a linked format unlinks it.
    {
        TTabFormat16 g(nullptr);
        d.SetTabFormat(&g);
        EXPECT_EQ(d.GetTabFormat(), &g);
    }
    EXPECT_EQ(d.GetTabFormat(), nullptr);
}

TEST(Tab16Data, FormatIsStoredInThirteenBytes)
{
    TTabFormat16 f(nullptr);
    EXPECT_EQ(f.GetColMask(), 0x0FFFFFFF);
    f.SetFirstLineOnly(true);
    f.SetSortKey(3);
    f.SetRowMask(0x11);
    f.SetColMask(-2);
    TObjectStream16 s;
    f.Store(s);
    ASSERT_EQ(s.GetSize(), 13);
    s.SetPosition(0);
    std::vector<uint8_t> bytes(13);
    s.ReadBuffer(bytes.data(), 13);
    EXPECT_EQ(HexBytes(bytes), "01 03 00 00 00 11 00 00 00 FE FF FF FF");

    TTabFormat16 g(nullptr);
    s.SetPosition(0);
    g.Load(s);
    EXPECT_TRUE(g.GetFirstLineOnly());
    EXPECT_EQ(g.GetSortKey(), 3);
    EXPECT_EQ(g.GetRowMask(), 0x11);
    EXPECT_EQ(g.GetColMask(), -2);

    // Masks of 0 read as -1.
    TObjectStream16 z;
    const uint8_t zero[13] = {};
    z.WriteBuffer(zero, 13);
    z.SetPosition(0);
    g.Load(z);
    EXPECT_EQ(g.GetRowMask(), -1);
    EXPECT_EQ(g.GetColMask(), -1);

    // A stored format cut short raises the stream's read error.
    TObjectStream16 cut;
    cut.WriteBuffer(zero, 12);
    cut.SetPosition(0);
    EXPECT_THROW(g.Load(cut), EReadError);
}

TEST(Tab16Data, CompareNeedsAFormatAndSurvivesItsHandler)
{
    TTabData16 d(nullptr);
    d.OnCompareEvent = [](const void*, const void*, uint8_t key, int32_t& r) {
        if (key == 9) throw Exception("bad");
        r = key;
    };
    EXPECT_EQ(d.Compare(nullptr, nullptr), -1);
    TTabFormat16 f(nullptr);
    d.SetTabFormat(&f);
    f.SetSortKey(4);
    EXPECT_EQ(d.Compare(nullptr, nullptr), 4);
    f.SetSortKey(9);
    EXPECT_EQ(d.Compare(nullptr, nullptr), -1);
}

TEST(Tab16Data, EventsGetDataColumns)
{
    TTabData16 d(nullptr);
    TTabFormat16 f(nullptr);
    d.SetTabFormat(&f);
    f.SetColMask(~0x1);
    int32_t col = -1;
    std::string upper, org;
    d.OnCheckCell = [&](TObject*, int32_t, int32_t c, const std::string& u, const std::string& o, bool&) {
        col = c;
        upper = u;
        org = o;
    };
    EXPECT_TRUE(d.CheckCell(0, 0, "ABC", "abc"));
    EXPECT_EQ(col, 1);
    d.OnInsRow = nullptr;
    EXPECT_FALSE(d.DoInsRow(0)) << "no handler refuses";
    d.OnHelp = [](TObject*, int32_t, int32_t, std::string& t, bool&) { t = "  "; };
    bool show = true;
    EXPECT_EQ(d.CellHelp(nullptr, 0, show, "x", 0), "") << "a blank answer is no text";
}

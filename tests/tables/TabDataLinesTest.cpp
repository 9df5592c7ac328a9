// Table lines: cells cut from lines (codes, numbers, decimals, alignment), line widths, the
// column mask cutting hidden columns out, and the column numbering under several masks.
#include <gtest/gtest.h>

#include "TabDataTestUtil.h"
#include "platform/rtl/SysUtils.h"
#include "tables/TabLines.h"

// Checks how a data source turns raw table text into cells, widths and column numbers. The fixture
// builds a source from literal lines, converting each | into the real separator, and the tests
// compare its answers with worked results. A % code at the start of a cell is markup: it is taken
// off when cells are cut, but stays in the line texts that the column mask returns. Bit n of a
// mask stands for data column n. Masks have to be set before a line is cut or a column number is
// converted, because both read the current mask.
TEST(TabDataLines, CellsCutFromABodyLine)
{
    // The separator is shared by the whole process, so it is put back at the end; the shown texts
    // below depend on it, as 12,50 comes out as 12.50.
    const std::string saved = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = ".";
    TabDataFixture f({"aaaa|bbbbbb|cccc|dddd|eeee|ffff|gggg"},
                     {"%%10|%E12.5|  7 |   7|12,50|%Habc|%Xtext"});
    auto* line = static_cast<TTabLineData*>(f.Data->GetLineData(0, 8, 16, 10, 500, false));
    ASSERT_EQ(line->GetCellCount(), 7);
    struct Row { const char* what; std::string text; double value; int32_t decimals; uint8_t align; int32_t back; };
    // A value of -1e17 marks a cell that holds no number. Numbers get alignment 1 and other texts
    // 0. Colours are in blue-green-red order, so 0x0000FF is red and 0x00FFFF yellow. For example,
    // %E12.5 loses its two code characters, and the rest reads as 12.5 with one decimal on red.
    const Row rows[] = {
        {"%% keeps one %", "%10", -1e17, 0, 0, 0xFFFFFF},
        {"error code, a number", "12.5", 12.5, 1, 1, 0x0000FF},
        {"a trailing blank is no number", "  7 ", -1e17, 0, 0, 0xFFFFFF},
        {"leading blanks read", "   7", 7, 0, 1, 0xFFFFFF},
        {"decimals after a comma", "12,50", 12.5, 2, 1, 0xFFFFFF},
        {"highlight code", "abc", -1e17, 0, 0, 0x00FFFF},
        {"other codes only go", "text", -1e17, 0, 0, 0xFFFFFF},
    };
    for (int i = 0; i < 7; ++i) {
        TTabCelData* c = line->Cell(i);
        EXPECT_EQ(c->Text, rows[i].text) << rows[i].what;
        EXPECT_DOUBLE_EQ(c->Value, rows[i].value) << rows[i].what;
        EXPECT_EQ(c->GetDecimals(), rows[i].decimals) << rows[i].what;
        EXPECT_EQ(c->GetCellAlignment(), rows[i].align) << rows[i].what;
        EXPECT_EQ(c->GetBackgroundColor(), rows[i].back) << rows[i].what;
    }
    std::string shown;
    line->Cell(1)->GetText(shown);
    EXPECT_EQ(shown, "12.5");
    line->Cell(4)->GetText(shown);
    EXPECT_EQ(shown, "12.50");
    EXPECT_EQ(line->RowIndex, 0);
    EXPECT_EQ(line->Kind, 0);
    FormatSettings.DecimalSeparator = saved;
}

TEST(TabDataLines, HeaderCellsAreCentredOnSilver)
{
    TabDataFixture f({"Name|  12|%Hx"});
    auto* line = static_cast<TTabLineData*>(f.Data->GetLineData(0, 8, 16, 10, 500, true));
    ASSERT_EQ(line->GetCellCount(), 3);
    EXPECT_EQ(line->Kind, 1);
    // Being a header outweighs the content: the number 12 is not aligned as a number, and %H gives
    // silver here where a body cell turns yellow.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(line->Cell(i)->GetCellAlignment(), 2) << i;
        EXPECT_EQ(line->Cell(i)->GetBackgroundColor(), 0xC0C0C0) << i;
    }
    EXPECT_EQ(line->Cell(2)->Text, "x");
}

TEST(TabDataLines, LineWidthLeavesCodesOut)
{
    struct Row { const char* header; int32_t width; };
    // Separators count and codes do not: %Hab|cd is 2 + 1 + 2 = 5. A doubled %% counts as one
    // character, so %%ab|cd is 6. A % inside a cell is plain text, so a%Hb|cd is 4 + 1 + 2 = 7.
    const Row rows[] = {{"%Hab|cd", 5}, {"%%ab|cd", 6}, {"ab|%Xcd|%%e", 8}, {"a%Hb|cd", 7}};
    for (const Row& r : rows) {
        TabDataFixture f({r.header});
        f.Data->UpdateLineWidth();
        EXPECT_EQ(f.Data->LineWidth, r.width) << r.header;
    }
}

TEST(TabDataLines, EmptyRowKeepsTheColumnLayout)
{
    TabDataFixture f({"%Hab|cd"}, {""});
    std::string text;
    f.Data->GetLineText(0, text);
    // The blanks copy the raw header cells with their codes: %Hab gives four and cd two, unlike
    // the line width, which leaves codes out.
    EXPECT_EQ(text, TabDataLine("    |  "));
    TStringList none;
    // An empty list still leaves one header line holding a single blank.
    f.Data->SetHeaderLines(none);
    EXPECT_EQ(f.Data->HeaderLines().Count(), 1);
    EXPECT_EQ(f.Data->HeaderLines().Get(0), " ");
}

TEST(TabDataLines, ColumnMaskCutsHiddenColumns)
{
    TabDataFixture f({"Name|Len|Dia|Note"});
    const std::string body = TabDataLine("%EBob |%%1 | 3 |x   ");
    EXPECT_EQ(f.Data->ApplyColumnMask(body), body) << "every column";
    f.Data->SetColMask(0b1101);
    EXPECT_EQ(f.Data->ApplyColumnMask(body), TabDataLine("%EBob | 3 |x   "));
    std::string header;
    f.Data->GetHeaderLineText(0, header);
    EXPECT_EQ(header, TabDataLine("Name|Dia|Note"));
    f.Data->SetColMask(0b0110);
    // Dropping the first column takes its separator along, and no separator trails the last one
    // kept. The doubled %% stays, since this is still line text and not a cut cell.
    EXPECT_EQ(f.Data->ApplyColumnMask(body), TabDataLine("%%1 | 3 "));
    f.Data->SetFirstLineOnly(true);
    EXPECT_EQ(f.Data->ApplyColumnMask(body), body) << "first line only";

    // A code in the header takes no width, so the body's columns stay apart.
    TabDataFixture coded({"%Hab|cd|ef"});
    coded.Data->SetColMask(0b101);
    EXPECT_EQ(coded.Data->ApplyColumnMask(TabDataLine("%Eab|cd|ef")), TabDataLine("%Eab|ef"));
}

TEST(TabDataLines, ColumnNumberingUnderMasks)
{
    TabDataFixture f({"a|b|c|d|e|f"});
    TCustomTabData& d = *f.Data;
    // Every column: the identity, up to the bound of the walk.
    for (int32_t c : {0, 5, 62, 63, 200, 255}) {
        EXPECT_EQ(d.VisibleToDataColumn(c), c);
        EXPECT_EQ(d.DataToVisibleColumn(c), c);
    }
    struct Row { const char* what; int64_t mask; std::vector<int32_t> shown; };
    const Row rows[] = {
        {"second hidden", 0b111101, {0, 2, 3, 4, 5}},
        {"first hidden", 0b111110, {1, 2, 3, 4, 5}},
        {"every other", 0b101010, {1, 3, 5}},
        {"all but the last", 0b011111, {0, 1, 2, 3, 4}},
    };
    for (const Row& r : rows) {
        d.SetColMask(r.mask);
        // The setter can refuse a mask, and the comparisons below would then run against the
        // previous one.
        ASSERT_EQ(d.ColMask, r.mask) << r.what;
        for (size_t v = 0; v < r.shown.size(); ++v) {
            // The same table is read both ways: under 0b101010 shown column 1 is data column 3,
            // and data column 3 is shown column 1.
            EXPECT_EQ(d.VisibleToDataColumn(static_cast<int32_t>(v)), r.shown[v]) << r.what << " shown " << v;
            EXPECT_EQ(d.DataToVisibleColumn(r.shown[v]), static_cast<int32_t>(v)) << r.what << " data " << r.shown[v];
        }
    }
    // Any mask but every column hides the columns from 63 on.
    d.SetColMask(EveryColumnMask & ~int64_t{1});
    EXPECT_EQ(d.VisibleToDataColumn(0), 1);
    EXPECT_EQ(d.VisibleToDataColumn(61), 62);
    // Data columns 1 to 62 fill the shown places 0 to 61, so place 62 has no column and the answer
    // lies past the last one a mask can show.
    EXPECT_GT(d.VisibleToDataColumn(62), 63);
    EXPECT_FALSE(d.IsColumnShown(63));
    EXPECT_FALSE(d.IsColumnShown(70));
}

TEST(TabDataLines, CharacterPositionsAndSeparators)
{
    TabDataFixture f({"ab|cd"});
    const std::string text = TabDataLine("%Hab|%Xcd|ef");
    // Display: "ab|cd|ef" (codes take no room).
    struct Row { int32_t pos; int32_t column; };
    // A separator belongs to the column on its left: position 2 is still column 0, and position 3
    // starts column 1.
    for (const Row& r : {Row{0, 0}, Row{2, 0}, Row{3, 1}, Row{5, 1}, Row{6, 2}, Row{7, 2}})
        EXPECT_EQ(f.Data->ColumnAtChar(r.pos, text, false), r.column) << r.pos;
    // Despite the name, the result is where the column's text starts, just after the separator
    // before it: 0, 3 and 6.
    EXPECT_EQ(f.Data->SeparatorPos(0, text, false), 0);
    EXPECT_EQ(f.Data->SeparatorPos(1, text, false), 3);
    EXPECT_EQ(f.Data->SeparatorPos(2, text, false), 6);
    EXPECT_EQ(TabStyleToDrawFlags(0x100), 4 + 1024);
    EXPECT_EQ(TabStyleToDrawFlags(0x080), 4);
    EXPECT_EQ(TabStyleToDrawFlags(0x400), 0);
}

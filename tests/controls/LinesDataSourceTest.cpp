// Rows and cells of the newer tables, and the newer line data source.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/LinesDataSource.h"
#include "platform/rtl/Exceptions.h"

namespace {

// A cell whose type code, data type and text the test chooses.
class TTestCel : public TCustomCelData {
public:
    int32_t TypeCode = 1;
    int32_t DataType = 0;
    std::string Text;

    int32_t GetTypeCode() override { return TypeCode; }
    int32_t GetDataType() override { return DataType; }
    void GetText(std::string& text) override { text = Text; }
};

} // namespace

TEST(CellData, DefaultsFollowTheRowKind)
{
    TCustomLineData row;
    TCustomCelData* cell = row.Add(std::make_unique<TCustomCelData>());
    EXPECT_EQ(cell->Row, &row);
    EXPECT_EQ(cell->GetKind(), 0) << "kind 4 takes the row's kind";
    EXPECT_EQ(cell->GetCellAlignment(), 0);
    EXPECT_EQ(cell->GetAlignment(), 0);
    EXPECT_EQ(cell->GetImageIndex(), -1);
    EXPECT_EQ(cell->GetFontColor(), clWindowText);
    EXPECT_EQ(cell->GetBackgroundColor(), clWindow);
    EXPECT_TRUE(cell->IsEmpty());
    std::string text = "old";
    cell->GetDisplayText(text);
    EXPECT_EQ(text, "");

    row.Kind = 1;
    EXPECT_EQ(cell->GetKind(), 1);
    EXPECT_EQ(cell->GetBackgroundColor(), clSilver);

    cell->Kind = 2;
    EXPECT_EQ(cell->GetKind(), 2) << "a cell's own kind wins over the row's";
    EXPECT_EQ(cell->GetBackgroundColor(), clWindow);

    TCustomCelData loose;
    EXPECT_EQ(loose.GetKind(), 4) << "a cell outside any row keeps its own kind";
}

TEST(CellData, AlignmentsByTypeCodeAndDataType)
{
    struct Case {
        int32_t code;
        int32_t expected;
    };
    const std::vector<Case> byTypeCode = {
        {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 1}, {8, 0}, {9, 0}, {10, 1}, {11, 0},
        {12, 2}, {13, 0}, {0x82, 1}, {0x86, 2}, {0x81, 0}, {0x100 + 12, 2},
    };
    TTestCel cell;
    for (const Case& c : byTypeCode) {
        cell.TypeCode = c.code;
        EXPECT_EQ(cell.GetCellAlignment(), c.expected) << "type code " << c.code;
    }
    const std::vector<Case> byDataType = {
        {0, 0}, {1, 2}, {2, 2}, {3, 0}, {4, 2}, {5, 0}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 2}, {11, 0}, {-1, 0},
    };
    for (const Case& c : byDataType) {
        cell.DataType = c.code;
        EXPECT_EQ(cell.GetAlignment(), c.expected) << "data type " << c.code;
    }
}

TEST(CellData, EmptinessLooksAtTheTrimmedText)
{
    struct Case {
        const char* text;
        bool empty;
    };
    TTestCel cell;
    for (const Case& c : std::vector<Case>{{"", true}, {"   ", true}, {" \t ", true}, {" x ", false}, {"0", false}}) {
        cell.Text = c.text;
        EXPECT_EQ(cell.IsEmpty(), c.empty) << '"' << c.text << '"';
    }
    cell.Text = "  value";
    std::string shown;
    cell.GetDisplayText(shown);
    EXPECT_EQ(shown, "  value") << "the display text is the text, untrimmed";
}

TEST(CellData, StyleRecordPacksTheStyleBytesInOrder)
{
    TCustomCelData cell;
    TCelStyle style;
    cell.GetCellStyle(style);
    EXPECT_EQ(style.Styles, 0x00010100);
    EXPECT_EQ(style.State, 1);
    EXPECT_EQ(style.BackColor, clNone);
    EXPECT_EQ(style.Extra, -1);

    cell.Style[0] = 0x11;
    cell.Style[1] = 0x22;
    cell.Style[2] = 0x33;
    cell.Style[3] = 0xF4;
    cell.State = 'E';
    cell.BackColor = clRed;
    cell.StyleValue = 7;
    cell.GetCellStyle(style);
    EXPECT_EQ(static_cast<uint32_t>(style.Styles), 0xF4332211u);
    EXPECT_EQ(style.State, 'E');
    EXPECT_EQ(style.BackColor, clRed);
    EXPECT_EQ(style.Extra, 7);
}

TEST(LineData, OwnsItsCellsAndChecksIndexes)
{
    TCustomLineData row;
    EXPECT_EQ(row.AddCell(), nullptr) << "the base has no cell class of its own";
    EXPECT_EQ(row.RowPrnLines, 1);
    EXPECT_EQ(row.MinPrnLines, 1);
    auto* first = static_cast<TTestCel*>(row.Add(std::make_unique<TTestCel>()));
    first->Text = "a";
    row.Add(std::make_unique<TTestCel>());
    ASSERT_EQ(row.GetCellCount(), 2);
    EXPECT_EQ(row.GetCell(0), first);
    EXPECT_EQ(row.GetCell(1)->Row, &row);
    EXPECT_THROW(row.GetCell(2), EListError);
    EXPECT_THROW(row.GetCell(-1), EListError);
    row.Clear();
    EXPECT_EQ(row.GetCellCount(), 0);
    EXPECT_THROW(row.GetCell(0), EListError);
}

TEST(LinesDataSource, AnswersFromItsEventsOrTheDefaults)
{
    TLinesDataSource ds(nullptr);
    EXPECT_EQ(ds.GetCount(), 0);
    EXPECT_EQ(ds.GetHeaderLines(), 0);
    EXPECT_EQ(ds.GetHeaderRows(), 0);
    EXPECT_EQ(ds.GetMinPrnLines(4), 1);
    EXPECT_EQ(ds.GetRowPrnLines(4, 8, 16, 40, 600), 1);
    EXPECT_EQ(ds.GetLineData(0), nullptr);
    std::string text = "x";
    ds.GetLineText(0, text);
    EXPECT_EQ(text, "");

    ds.OnGetCount = [&](TObject* sender, int32_t& count) {
        EXPECT_EQ(sender, &ds);
        EXPECT_EQ(count, 0);
        count = 7;
    };
    ds.OnGetMinPrnLines = [&](TObject* sender, int32_t index, int32_t& count) {
        EXPECT_EQ(sender, &ds);
        EXPECT_EQ(count, 1);
        count = index * 2;
    };
    ds.OnGetRowPrnLinesNo = [](TObject*, int32_t index, int32_t cx, int32_t lh, int32_t freeLines, int32_t width,
                               int32_t& n) {
        EXPECT_EQ(n, 1);
        n = index + cx + lh + freeLines + width;
    };
    EXPECT_EQ(ds.GetCount(), 7);
    EXPECT_EQ(ds.GetMinPrnLines(4), 8);
    EXPECT_EQ(ds.GetRowPrnLines(3, 8, 16, 40, 600), 667);
    ds.OnGetRowPrnLinesNo = [](TObject*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t&) {};
    EXPECT_EQ(ds.GetRowPrnLines(3, 8, 16, 40, 600), 1) << "an event that leaves the value gives the preset";

    struct Case {
        int32_t index, count;
        bool taken;
        int32_t current;
    };
    const std::vector<Case> cases = {{4, 5, true, 4}, {5, 5, false, 4}, {-1, 5, false, 4}, {0, 0, false, 4}, {0, 1, true, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ds.SetCurrent(c.index, c.count), c.taken) << c.index << " of " << c.count;
        EXPECT_EQ(ds.GetCurrent(), c.current) << c.index << " of " << c.count;
    }

    ds.SetDesigning(true);
    EXPECT_EQ(ds.GetCount(), 10);
}

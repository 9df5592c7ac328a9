// A table's cells in the spreadsheet workbook: numbers in their number formats, fonts, alignment,
// fills, borders, spans and row heights as the cells ask for them, and the pictures of picture
// cells stored once and anchored in their cells. Read back by an independent reader
// (python3-xlrd, test-only), the drawing records walked by a script of our own.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/LookUp.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/Files.h"
#include "printing/ExcelExport.h"
#include "printing/PrintData.h"
#include "printing/PrintTestData.h"
#include "printing/XlsWorkbook.h"
#include "tables/TabRecordTestUtil.h"

namespace {

// What the script prints about the file.
std::string RunScript(const std::string& file, const std::string& script)
{
    return RunFileScript(file, "import sys, os, struct, xlrd, xlrd.sheet, xlrd.compdoc\n" + script);
}

// A cell that answers what the case gives it.
class TStyledCel : public TCustomCelData {
public:
    std::string Text;
    int32_t Length = 4, TypeCode = 1, Decimals = 0, Indent = 0, FontSize = -1;
    Variant Value;
    std::string FontName;
    TFontStyles FontStyle = 0;
    TColor FontColor = clNone, Background = clNone;
    TCelBorders Borders;
    bool Wrap = false;
    int32_t DataType = 0;
    TCelGlyph Glyph;

    int32_t GetDisplayLength() override { return Length; }
    int32_t GetDecimals() override { return Decimals; }
    int32_t GetNumberIndent() override { return Indent; }
    int32_t GetFontSize() override { return FontSize; }
    void GetFontName(std::string& name) override { name = FontName; }
    TFontStyles GetFontStyle() override { return FontStyle; }
    TColor GetFontColor() override { return FontColor; }
    TColor GetBackgroundColor() override { return Background; }
    void GetBorders(TCelBorders& borders) override { borders = Borders; }
    bool GetWordWrap() override { return Wrap; }
    int32_t GetDataType() override { return DataType; }
    bool GetGlyph(TCelGlyph& glyph) override
    {
        glyph = Glyph;
        return Glyph.Graphic != nullptr;
    }
    void GetText(std::string& text) override { text = Text; }
    int32_t GetTypeCode() override { return TypeCode; }
    void GetValue(Variant& value) override { value = Value; }
};

// A table whose lines are rows of such cells; the header line is three plain cells.
class TStyledTable : public TTabData16Interface {
public:
    using TTabData16Interface::TTabData16Interface;
    std::vector<std::vector<std::function<void(TStyledCel&)>>> Rows;
    std::vector<int32_t> PrintLines;

    TCustomLineData* GetLineData(int32_t Row, int32_t, int32_t, int32_t, int32_t, bool IsHeader) override
    {
        FLine.Clear();
        FLine.Kind = IsHeader ? 1 : 0;
        FLine.RowPrnLines = IsHeader ? 1 : PrintLines[static_cast<size_t>(Row)];
        if (IsHeader) {
            for (int32_t length : {4, 3, 6}) {
                auto cell = std::make_unique<TStyledCel>();
                cell->Length = length;
                cell->Text = "H";
                FLine.Add(std::move(cell));
            }
            return &FLine;
        }
        for (const auto& fill : Rows[static_cast<size_t>(Row)]) {
            auto cell = std::make_unique<TStyledCel>();
            fill(*cell);
            FLine.Add(std::move(cell));
        }
        return &FLine;
    }

private:
    TCustomLineData FLine;
};

}  // namespace

// Every cell attribute a table gives goes into the workbook as the cell asks: the cell table
// of each case is one row; the columns' edges are 5, 9 and 16.
TEST(XlsCellWritingTest, CellsTakeTheirValuesFormatsFontsFillsBordersAndSpans)
{
    if (!HaveSpreadsheetReader()) GTEST_SKIP() << "python3-xlrd is not installed";
    TPrintTable table(5);
    TStyledTable styled(nullptr);
    styled.SetTabData16(&table.Data);
    table.Print.SetLinesData(&styled);
    table.Layout.PenWidth = 2;        // medium lines unless a cell has its own
    table.Layout.PenColor = 0x008000;  // green
    using C = TStyledCel;
    styled.Rows = {
        // A text in a font of its own, then a real of 2 decimals over columns 1 and 2.
        {[](C& c) {
             c.Text = "ab";
             c.FontSize = 14;
             c.FontName = "Courier New";
             c.FontStyle = fsBold | fsUnderline;
         },
         [](C& c) {
             c.Length = 10;
             c.TypeCode = 7;
             c.Decimals = 2;
             c.Value = Variant(3.14159);
             c.Text = "3.14";
         }},
        // Three columns: an empty integer, an integer 0, a real after one "_"-wide blank.
        {[](C& c) {
             c.TypeCode = 3;
             c.Value = Variant(int32_t(0x80000001));
         },
         [](C& c) {
             c.Length = 3;
             c.TypeCode = 3;
             c.Value = Variant(int32_t(0));
         },
         [](C& c) {
             c.Length = 6;
             c.TypeCode = 7;
             c.Decimals = 1;
             c.Indent = 1;
             c.Value = Variant(-1e17);
         }},
        // A not-available cell over all three columns: filled, no value.
        {[](C& c) {
             c.Length = 15;
             c.Kind = 3;
             c.Text = "n/a";
         }},
        // Three print lines; a wrapped cell in a yellow fill outlined thick in red; then a
        // marked-up text in blue.
        {[](C& c) {
             c.Text = "wrap";
             c.Wrap = true;
             c.Background = 0x00FFFF;
             c.Borders.Box = true;
             c.Borders.Left = c.Borders.Right = c.Borders.Bottom = false;
             c.Borders.Width = 3;
             c.Borders.Color = 0x0000FF;
         },
         [](C& c) {
             c.Length = 10;
             c.Text = "x!+2!=y";
             c.FontColor = 0xFF0000;
         }},
        {[](C& c) { c.Text = "last"; }},
    };
    styled.PrintLines = {1, 1, 1, 3, 1};
    TExcelExport exporter;
    exporter.PrintData = &table.Print;
    exporter.SheetName = "Cells";
    exporter.PlaceTitles = false;
    exporter.NotAvailableColor = clSilver;
    const std::string file = TempPath("cellwriting.xls");
    ASSERT_TRUE(exporter.ExportToFile(file));

    const std::string out = RunScript(file, R"(
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = book.sheet_by_index(0)
def line(xf, c):
    return 'L%d/%d R%d/%d T%d/%d B%d/%d' % (xf.border.left_line_style, xf.border.left_colour_index if xf.border.left_line_style else 0,
        xf.border.right_line_style, xf.border.right_colour_index if xf.border.right_line_style else 0,
        xf.border.top_line_style, xf.border.top_colour_index if xf.border.top_line_style else 0,
        xf.border.bottom_line_style, xf.border.bottom_colour_index if xf.border.bottom_line_style else 0)
for r in range(4, s.nrows):
    for c in range(s.ncols):
        xf = book.xf_list[s.cell_xf_index(r, c)]
        f = book.font_list[xf.font_index]
        fill = xf.background.pattern_colour_index if xf.background.fill_pattern else '-'
        print(r, c, s.cell_type(r, c), repr(s.cell_value(r, c)), repr(book.format_map[xf.format_key].format_str),
              f.name, f.height, f.bold, f.underline_type, xf.alignment.hor_align, xf.alignment.vert_align,
              xf.alignment.text_wrapped, fill, line(xf, c))
print(sorted(s.merged_cells))
print(sorted((r, i.height) for r, i in s.rowinfo_map.items()))
runs = s.rich_text_runlist_map.get((7, 1), [])
print([(at, book.font_list[f].escapement, book.font_list[f].colour_index) for at, f in runs])
)");
    // Rows 0 and 1 stay empty, rows 2 and 3 are the header; the lines start in row 4. Fills and line
    // colours are palette indexes: 22 silver, 13 yellow, 10 red, 17 green; line styles 2
    // medium, 5 thick; alignments 1 left, 3 right, 2 centre, vertically 1 centre.
    const std::string green = " L2/17 R2/17 T0/0 B2/17\n";
    const std::string expected =
        "4 0 1 'ab' 'General' Courier New 280 1 1 1 1 0 -" + green +
        "4 1 2 3.14159 '0.00' Arial 200 0 0 3 1 0 -" + green +
        "4 2 6 '' '0.00' Arial 200 0 0 3 1 0 -" + green +
        "5 0 6 '' '0' Arial 200 0 0 3 1 0 -" + green +
        "5 1 2 0.0 '0' Arial 200 0 0 3 1 0 -" + green +
        "5 2 6 '' '__0.0' Arial 200 0 0 3 1 0 -" + green +
        "6 0 6 '' 'General' Arial 200 0 0 1 1 0 22" + green +
        "6 1 6 '' 'General' Arial 200 0 0 1 1 0 22" + green +
        "6 2 6 '' 'General' Arial 200 0 0 1 1 0 22" + green +
        "7 0 1 'wrap' 'General' Arial 200 0 0 1 1 1 13 L5/10 R5/10 T5/10 B5/10\n"
        "7 1 1 'x2y' 'General' Arial 200 0 0 1 1 0 -" + green +
        "7 2 6 '' 'General' Arial 200 0 0 1 1 0 -" + green +
        "8 0 1 'last' 'General' Arial 200 0 0 1 1 0 -" + green +
        "8 1 0 '' 'General' Arial 200 0 0 0 2 0 - L0/0 R0/0 T0/0 B0/0\n"
        "8 2 0 '' 'General' Arial 200 0 0 0 2 0 - L0/0 R0/0 T0/0 B0/0\n"
        "[(4, 5, 1, 3), (6, 7, 0, 3), (7, 8, 1, 3)]\n"
        "[(7, 810)]\n"
        "[(1, 1, 12), (2, 0, 12)]\n";
    EXPECT_EQ(out, expected);
}

namespace {

// The drawing records of the workbook: each stored picture (its kind, name, uses and bitmap
// size) and each anchor (picture, first column and row, and the corners' offsets). The reader
// checks the drawing records' shape as it reads the sheet.
const char* const DrawingScript = R"(
xlrd.sheet.OBJ_MSO_DEBUG = 1
book = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=open(os.devnull, 'w'))
data = open(sys.argv[1], 'rb').read()
stream = xlrd.compdoc.CompDoc(data, logfile=open(os.devnull, 'w')).get_named_stream('Workbook')
pos, group, drawings, last = 0, b'', [], None
while pos + 4 <= len(stream):
    rc, n = struct.unpack('<HH', stream[pos:pos + 4])
    body = stream[pos + 4:pos + 4 + n]
    if rc == 0xEB or (rc == 0x3C and last == 0xEB):
        group += body
        last = 0xEB
    else:
        last = rc
    if rc == 0xEC:
        drawings.append(body)
    pos += 4 + n
def walk(b, visit):
    p = 0
    while p + 8 <= len(b):
        vi, t, n = struct.unpack('<HHI', b[p:p + 8])
        if vi & 0xF == 0xF:
            p += 8
            continue
        visit(t, vi >> 4, b[p + 8:p + 8 + n])
        p += 8 + n
def bse(t, inst, b):
    if t != 0xF007: return
    size, uses = struct.unpack('<II', b[20:28])
    named = b[33]
    name = b[36:36 + named - 2].decode('utf-16-le')
    blip = b[36 + named:]
    vi, bt, n = struct.unpack('<HHI', blip[:8])
    if bt == 0xF01F:
        w, h, planes, bits = struct.unpack('<iiHH', blip[8 + 17 + 4:8 + 17 + 16])
    else:
        l, t, w, h = struct.unpack('<iiii', blip[8 + 16 + 4:8 + 16 + 20])
        bits = struct.unpack('<HHH', blip[8 + 16 + 34:8 + 16 + 40])
    print('picture', b[0], name, uses, hex(bt), size == len(blip), w, h, bits)
walk(group, bse)
def anchor(t, inst, b):
    if t == 0xF00B: print('shows', struct.unpack('<HI', b[:6]))
    if t == 0xF010:
        a = struct.unpack('<9H', b)
        print('anchor', a[1], a[3], a[4], a[5], a[7], a[8], a[2] < a[6])
for d in drawings: walk(d, anchor)
print(book.nsheets)
)";

// A record-bound table whose third column shows its look-up item's glyph.
struct TGlyphTable : TabRecordFixture {
    TGlyphTable() : TabRecordFixture(3)
    {
        for (TColor color : {clRed, clBlue}) {
            Glyphs.push_back(std::make_unique<TBitmap>(8, 8));
            Glyphs.back()->GetCanvas()->Brush->SetColor(color);
            Glyphs.back()->GetCanvas()->FillRect(TRect{0, 0, 8, 8});
        }
        LookUp = new TLookUp(Root.get());
        LookUp->Add("red", "", 3).SetGlyph(Glyphs[0].get());
        LookUp->Add("blue", "", 7).SetGlyph(Glyphs[1].get());
        Kind = new TEventLookUpField(Rec);
        Kind->SetName("Kind");
        Kind->SetRecord(Rec);
        Kind->SetTabCaption("Kind");
        Kind->SetTabDisplayLength(6);
        Kind->SetDisplayStyle(dsCaptionGlyph);
        Kind->SetLookUp(LookUp);
        Kind->OnGetValue = [this](TCustomJwField* f, int32_t& v) {
            for (size_t i = 0; i < Rows.size(); ++i)
                if (Rows[i].get() == f->GetLinkedObject()) v = Values[i];
        };
        Data->SetJwDBRecord(nullptr);
        Data->SetJwDBRecord(Rec);
        Print.SetLinesData(Data);
        Print.SetPageLayOut(&Layout);
    }
    std::vector<std::unique_ptr<TBitmap>> Glyphs;
    std::vector<int32_t> Values{7, 3, 7};
    TLookUp* LookUp = nullptr;
    TEventLookUpField* Kind = nullptr;
    TPageLayOut Layout;
    TLinesPrintData Print{nullptr};
};

}  // namespace

// The glyphs of a record-bound table's picture column: each stored once as a bitmap and
// anchored into the cell of each row that shows it; the real column goes out as numbers.
TEST(XlsCellWritingTest, GlyphsAreStoredOnceAndAnchoredInTheirCells)
{
    if (!HaveSpreadsheetReader()) GTEST_SKIP() << "python3-xlrd is not installed";
    TGlyphTable t;
    TExcelExport exporter;
    exporter.PrintData = &t.Print;
    exporter.SheetName = "Glyphs";
    const std::string file = TempPath("glyphs.xls");
    ASSERT_TRUE(exporter.ExportToFile(file));
    const std::string out = RunScript(file, DrawingScript);
    // Rows 0 and 1 empty, the title in row 2, two header lines: the rows' glyphs in rows 5 to 7
    // of column 3, each anchor in its one cell. A font of 10 points gives cells 18 pixels high:
    // the 8 pixels of the glyph from 7/18 / 2 of the cell down (78/256) to 3/4 (192/256).
    EXPECT_EQ(out, "picture 7 Temp0.bmp 2 0xf01f True 8 8 24\n"
                   "picture 7 Temp1.bmp 1 0xf01f True 8 8 24\n"
                   "shows (16644, 1)\n"
                   "anchor 3 5 78 3 5 192 True\n"
                   "shows (16644, 2)\n"
                   "anchor 3 6 78 3 6 192 True\n"
                   "shows (16644, 1)\n"
                   "anchor 3 7 78 3 7 192 True\n"
                   "1\n");

    // Without glyphs the workbook has no drawing.
    exporter.PlaceGlyphs = false;
    ASSERT_TRUE(exporter.ExportToFile(file));
    EXPECT_EQ(RunScript(file, DrawingScript), "1\n");
}

// Pictures of cells through the cell interface: a bitmap and a metafile each stored once in its
// own form, only normal cells of a picture data type get theirs. The bitmap is larger than one
// record holds: the picture store goes on in continuation records.
TEST(XlsCellWritingTest, BitmapsAndMetafilesAreStoredInTheirOwnForms)
{
    if (!HaveSpreadsheetReader()) GTEST_SKIP() << "python3-xlrd is not installed";
    TBitmap bitmap(64, 64);
    bitmap.GetCanvas()->Brush->SetColor(clRed);
    bitmap.GetCanvas()->FillRect(TRect{0, 0, 64, 64});
    TMetafile metafile;
    {
        TMetafileCanvas canvas(metafile, nullptr);
        canvas.Rectangle(0, 0, 30, 20);
    }
    metafile.SetWidth(30);
    metafile.SetHeight(20);
    TPrintTable table(4);
    TStyledTable styled(nullptr);
    styled.SetTabData16(&table.Data);
    table.Print.SetLinesData(&styled);
    auto picture = [](const TGraphic* g, int32_t id, int32_t dataType, uint8_t kind) {
        return [=](TStyledCel& c) {
            c.Text = "p";
            c.DataType = dataType;
            c.Kind = kind;
            c.Glyph = TCelGlyph{g, id, 0};
        };
    };
    styled.Rows = {
        {picture(&bitmap, 1, 2, 0), picture(&metafile, 2, 7, 0)},
        {picture(&bitmap, 1, 10, 0)},
        {picture(&bitmap, 3, 3, 0)},   // a data type without pictures
        {picture(&bitmap, 4, 2, 1)},   // a header cell
    };
    styled.PrintLines = {1, 1, 1, 1};
    TExcelExport exporter;
    exporter.PrintData = &table.Print;
    const std::string file = TempPath("cellpictures.xls");
    ASSERT_TRUE(exporter.ExportToFile(file));
    const std::string out = RunScript(file, DrawingScript);
    EXPECT_EQ(out.substr(0, out.find("shows")), "picture 7 Temp0.bmp 2 0xf01f True 64 64 24\n"
                                                "picture 3 Temp1.wmf 1 0xf01b True 30 20 (1, 9, 768)\n");
    EXPECT_EQ(out.substr(out.size() - 2), "1\n") << out;
}

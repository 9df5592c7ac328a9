// Record-bound table data: lines built from fields, cell objects and colours, checked input,
// spin steps, and tables drawn onto canvases and into the DXF export.
#include <gtest/gtest.h>

#include "controls/DMStyles.h"
#include "datafw/ReplacerCat.h"
#include "common/TestUtil.h"
#include "foundation/SharedUtils.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "foundation/DXFDWGCanvas.h"
#include "tables/TabRecordTestUtil.h"

TEST(TabRecordLines, HeaderAndBodyFromTheFields)
{
    TabRecordFixture f;
    std::string h0, h1;
    f.Data->GetHeaderLineText(0, h0);
    f.Data->GetHeaderLineText(1, h1);
    // Captions and units centred in the table widths; "%G" marks the field that is not required.
    EXPECT_EQ(TabRecordBars(h0), "  Name  | Length |%G Note ");
    const std::string units = f.Length->GetUnits();
    EXPECT_EQ(TabRecordBars(h1), "        |    " + units + "   |      ");
    EXPECT_EQ(TabRecordBars(f.Line(1)), "p1      |     1.5|n1    ");
    EXPECT_EQ(f.Data->LineWidth, 8 + 1 + 8 + 1 + 6);
    EXPECT_EQ(f.Data->GetColumnCount(), 3);

    // A text longer than the width is cut; a cell-style letter goes in front.
    f.Rows[0]->Name = "a-very-long-name";
    EXPECT_EQ(TabRecordBars(f.Line(0)).substr(0, 9), "a-very-l|");
    f.Name->OnGetTabCellStyle = [](TCustomJwField*, char& s) { s = 'R'; };
    EXPECT_EQ(TabRecordBars(f.Line(0)).substr(0, 11), "%Ra-very-l|");
    f.Name->OnGetTabCellStyle = [](TCustomJwField*, char&) { throw Exception("broken handler"); };
    EXPECT_EQ(TabRecordBars(f.Line(0)).substr(0, 9), "a-very-l|") << "a failing handler gives no letter";
}

TEST(TabRecordLines, HeaderLinesFollowShowheaderAndShowUnits)
{
    TabRecordFixture f;
    struct Case {
        bool header, units;
        int32_t lines;
    };
    for (const Case c : {Case{true, true, 2}, Case{true, false, 1}, Case{false, true, 0}, Case{false, false, 0}}) {
        f.Data->SetShowheader(c.header);
        f.Data->SetShowUnits(c.units);
        EXPECT_EQ(f.Data->GetHeaderLineCount(), c.lines) << c.header << c.units;
    }
}

TEST(TabRecordLines, ColumnMaskHidesFieldsAndLeavesTheirColumnsOut)
{
    TabRecordFixture f;
    f.Data->SetColMask(EveryColumnMask & ~int64_t{2});
    EXPECT_FALSE(f.Length->GetColumnVisible());
    EXPECT_TRUE(f.Name->GetColumnVisible());
    EXPECT_EQ(TabRecordBars(f.Line(1)), "p1      |n1    ");
    // The window's shown column 1 is data column 2, the note.
    EXPECT_EQ(f.Data->VisibleToDataColumn(1), 2);
    EXPECT_EQ(f.Data->GetCellField(1, f.Data->VisibleToDataColumn(1)), f.Note);
}

TEST(TabRecordLines, CellObjectsOfHeaderAndBody)
{
    TabRecordFixture f;
    f.Note->OnGetTabCellStyle = [](TCustomJwField*, char& s) { s = 'E'; };
    auto* header = static_cast<TDBTabLineData*>(f.Data->GetLineData(0, 8, 16, 10, 500, true));
    ASSERT_EQ(header->GetCellCount(), 3);
    EXPECT_EQ(header->Cell(0)->GetFontColor(), clWindowText) << "required: black";
    EXPECT_EQ(header->Cell(2)->GetFontColor(), TColor(0x008000)) << "not required: green";
    EXPECT_EQ(header->Cell(1)->GetBackgroundColor(), TColor(0xC0C0C0));
    EXPECT_EQ(header->Cell(1)->GetCellAlignment(), 2);
    EXPECT_EQ(header->MinPrnLines, 2) << "caption and units";
    auto* body = static_cast<TDBTabLineData*>(f.Data->GetLineData(2, 8, 16, 10, 500, false));
    ASSERT_EQ(body->GetCellCount(), 3);
    std::string text;
    body->Cell(1)->GetDisplayText(text);
    EXPECT_EQ(Trim(text), "3.0");
    EXPECT_EQ(body->Cell(1)->GetCellAlignment(), 1);
    EXPECT_EQ(body->Cell(2)->GetFontColor(), TColor(0xFFFFFF)) << "letter E: white on red";
    EXPECT_EQ(body->Cell(2)->GetBackgroundColor(), TColor(0x0000FF));
    EXPECT_EQ(body->Cell(0)->GetKind(), 0);
}

TEST(TabRecordCheck, NumbersAreCheckedAndRefusedValuesStayOut)
{
    TabRecordFixture f;
    struct Case {
        const char* typed;
        bool accepted;
        double stored;
    };
    // A text that is no number and a number beyond the range are refused: the cell keeps its value.
    for (const Case c : {Case{"12.5", true, 12.5}, Case{"abc", false, 12.5}, Case{"500", false, 12.5},
                         Case{"0", true, 0}}) {
        EXPECT_EQ(f.Data->CheckCell(1, 1, AnsiUpperCase(c.typed), c.typed), c.accepted) << c.typed;
        EXPECT_DOUBLE_EQ(f.Rows[1]->Length, c.stored) << c.typed;
    }
}

TEST(TabRecordCheck, CharCaseAndTheCatalogFillIntoTheNextCell)
{
    TabRecordFixture f;
    f.Name->SetCharCase(ecUpperCase);
    EXPECT_TRUE(f.Data->CheckCell(0, 0, "ABC", "abc"));
    EXPECT_EQ(f.Rows[0]->Name, "ABC");

    auto* cat = new TReplacerCat(f.Root.get());
    f.Name->SetCharCase(ecNormal);
    f.Name->SetReplacerCat(cat);
    EXPECT_TRUE(f.Data->CheckCell(2, 0, "A|7", "a|7"));
    EXPECT_EQ(f.Rows[2]->Name, "a");
    EXPECT_DOUBLE_EQ(f.Rows[2]->Length, 7.0) << "the second part fills the next column";
    EXPECT_FALSE(f.Data->CheckCell(2, 0, "B|X", "b|x")) << "a refused part ends the fill";
    EXPECT_DOUBLE_EQ(f.Rows[2]->Length, 7.0);
}

TEST(TabRecordSpin, StepsAsATable)
{
    TabRecordFixture f;
    struct Case {
        const char* text;
        bool up;
        const char* result;
    };
    // Halves go to the even multiple before the step; beyond the range the limit comes with a beep.
    for (const Case c : {Case{"", true, "0.0"}, Case{"1.25", true, "1.5"}, Case{"1.75", true, "2.5"},
                         Case{"1.75", false, "1.5"}, Case{"99.9", true, "100.0"}, Case{"0.2", false, "0.0"}}) {
        std::string t = c.text;
        EXPECT_TRUE(TCustomDBTabData::StepCellText(f.Length, c.up, t));
        EXPECT_EQ(t, c.result) << c.text << (c.up ? " up" : " down");
    }
    f.Length->SetMinValue(5);
    f.Length->SetMaxValue(1);
    std::string empty;
    TCustomDBTabData::StepCellText(f.Length, true, empty);
    EXPECT_EQ(empty, "0.0") << "an empty range starts at 0";
    std::string text = "x";
    EXPECT_FALSE(TCustomDBTabData::StepCellText(f.Name, true, text)) << "a text field has no step";
}

TEST(TabRecordSpin, TheUpButtonPutsTheStepIntoTheEditor)
{
    TabRecordFixture f;
    TControl editor(nullptr);
    EXPECT_FALSE(f.Data->CellUpButton(&editor, 1, 1, 0, 0, 10, 10, " 1.5 "));
    EXPECT_EQ(editor.GetText(), "2.0");
    EXPECT_TRUE(f.Data->CellUpButton(&editor, 1, 0, 0, 0, 10, 10, "p1")) << "the name field: default action";
}

TEST(TabRecordEdit, EditOptionsFromTheField)
{
    TabRecordFixture f;
    f.Length->SetBtnStyle(btnsSpin);
    int32_t maxLen = 0;
    uint16_t style = 0;
    TBtnStyle btn = btnsNo;
    void* params = nullptr;
    f.Data->GetCellEditOptions(0, 1, maxLen, style, btn, params);
    EXPECT_EQ(maxLen, 32768);
    EXPECT_EQ(btn, btnsSpin);
    EXPECT_EQ(style, 0x0010);
    f.Length->SetReadOnly(true);
    style = 0;
    f.Data->GetCellEditOptions(0, 1, maxLen, style, btn, params);
    EXPECT_EQ(btn, btnsNo) << "a read-only field loses its spin button";
    EXPECT_EQ(style & 0x0100, 0x0100);
}

namespace {
// A canvas of the drawing side: white, a black pen and text.
struct TabRecordCanvas {
    TabRecordCanvas() : Bitmap(400, 200)
    {
        Bitmap.GetCanvas()->Brush->SetColor(clWhite);
        Bitmap.GetCanvas()->FillRect(TRect{0, 0, 400, 200});
        Bitmap.GetCanvas()->Pen->SetColor(clBlack);
    }
    TBitmap Bitmap;
};
}  // namespace

TEST(TabRecordDraw, DrawToCanvasLaysTheTableOutByCharacters)
{
    TabRecordFixture f(2);
    TabRecordCanvas c;
    TRect r{10, 10, 10, 10};
    f.Data->DrawToCanvas(*c.Bitmap.GetCanvas(), r, 20, 12, 7);
    // 2 header lines and 2 rows of 20 pixels; columns of 8, 8 and 6 characters of 7 pixels.
    EXPECT_EQ(r, (TRect{10, 10, 10 + 22 * 7, 10 + 4 * 20}));
    const TBitmap& b = c.Bitmap;
    EXPECT_EQ(b.GetPixel(10, 50), ColorToRGB(clBlack)) << "left border";
    EXPECT_EQ(b.GetPixel(10 + 8 * 7, 75), ColorToRGB(clBlack)) << "the first column's right line";
    EXPECT_EQ(b.GetPixel(100, 10), ColorToRGB(clBlack)) << "top border";
    EXPECT_GT(CountColor(b, TRect{11, 71, 10 + 8 * 7, 89}, ColorToRGB(clWhite)), 0);
    EXPECT_LT(CountColor(b, TRect{11, 71, 10 + 8 * 7, 89}, ColorToRGB(clWhite)), 55 * 18) << "the row's text";
    EXPECT_EQ(CountColor(b, TRect{r.Right + 1, 0, 400, 200}, ColorToRGB(clWhite)), (400 - r.Right - 1) * 200)
        << "nothing beyond the table";

    // Without a shown header nothing is drawn and the rectangle stays.
    f.Data->SetShowheader(false);
    TabRecordCanvas empty;
    TRect same{5, 5, 6, 6};
    f.Data->DrawToCanvas(*empty.Bitmap.GetCanvas(), same, 20, 12, 7);
    EXPECT_EQ(same, (TRect{5, 5, 6, 6}));
    EXPECT_EQ(CountColor(empty.Bitmap, TRect{0, 0, 400, 200}, ColorToRGB(clWhite)), 400 * 200);
}

TEST(TabRecordDraw, DrawToDxfCanvasWritesTextsAndLines)
{
    TabRecordFixture f(2);
    f.Rows[1]->Name = "!Bp1!b";
    TRecordingDXFDWGCanvas dxf;
    TRect r{0, 0, 0, 0};
    f.Data->DrawToDxfCanvas(dxf, r, 20, 10, 10);
    EXPECT_EQ(r, (TRect{0, 0, 220, 80}));
    std::vector<std::string> texts;
    for (const auto& t : dxf.Texts) texts.push_back(t.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Name", "Length", "Note", f.Length->GetUnits(), "p0", "0.0", "n0", "p1",
                                                "1.5", "n1"}))
        << "mark-up stripped, empty units left out";
    // "Name" centred in 80 units: 4 characters of 6 units.
    EXPECT_DOUBLE_EQ(dxf.Texts[0].X, (80 - 24) / 2.0);
    EXPECT_DOUBLE_EQ(dxf.Texts[0].Y, 5.0);
    // "1.5" right-aligned within its cell inset by half a character: 80 + 80 - 5 - 18.
    EXPECT_DOUBLE_EQ(dxf.Texts[8].X, 80 + 80 - 5 - 18);
    // Per cell a right and a bottom line, then the top and left border.
    EXPECT_EQ(dxf.Lines.size(), 4u * 3u * 2u + 2u);
    EXPECT_EQ(dxf.Lines.back().X1, 0);
    EXPECT_EQ(dxf.Lines.back().Y2, 80);
}

TEST(TabRecordWindow, PaintsHeaderAndBodyThroughTheFields)
{
    TabRecordFixture f(4);
    f.Data->OnGetCount = [&f](TObject*, int32_t& n) { n = static_cast<int32_t>(f.Rows.size()); };
    TTab* tab = f.ShowWindow();
    Pause(5);
    EXPECT_EQ(tab->HeaderLineCount(), 2);
    tab->Repaint();
    TBitmap b(tab->GetWidth(), tab->GetHeight());
    tab->PaintTo(*b.GetCanvas(), 0, 0);
    b.SaveToFile(ScreenshotPath("record_bound_table.png"));
    const int lh = tab->LineHeight, cw = tab->CharWidth;
    // The not-required note takes the background of its style in the body rows.
    const TColor notRequired = NearestScreenColor(DM_Styles()->St_NotRequiredValue.Color);
    const TRect note{19 * cw, tab->GetRowTop(2) + 2, 22 * cw, tab->GetRowTop(2) + lh - 3};
    EXPECT_GT(CountColor(b, note, ColorToRGB(notRequired)), note.Width() * note.Height() / 2);
    const TRect header{cw, 1, 7 * cw, lh - 2};
    EXPECT_GT(CountColor(b, header, ColorToRGB(clBtnFace)), header.Width() * header.Height() / 3);
}

TEST(TabRecordLines, ARowRecordOfItsOwnIsForgottenWhenFreed)
{
    TabRecordFixture f;
    auto rows = std::make_unique<TJwDBRecord>(nullptr);
    f.Data->SetJwDBRowRecord(rows.get());
    EXPECT_EQ(f.Data->GetJwDBRowRecord(), rows.get());
    rows.reset();
    EXPECT_EQ(f.Data->GetJwDBRowRecord(), nullptr);
    std::string line = "kept";
    f.Data->GetLine(0, line);
    EXPECT_EQ(line, "") << "no row record: the line comes from OnGetLine, which is not set";
    EXPECT_EQ(f.Data->GetJwDBRecord(), f.Rec) << "the header record stays";
}

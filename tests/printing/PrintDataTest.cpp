// Pages of text: how the lines of a table are divided into pages, how a group numbers the pages
// of its members, the errors of a layout that leaves no page, and the pages a job writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "common/PdfProbe.h"
#include "common/TestPrinters.h"
#include "common/TestUtil.h"
#include "foundation/Imprint.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "printing/PrintData.h"
#include "tables/Tab16.h"
#include "tables/Tab16Interface.h"

namespace {

// An older table of Count lines and two header lines, read through the adapter as the result
// prints read theirs.
struct TPrnTable {
    explicit TPrnTable(int32_t count) : Count(count)
    {
        Data.SetHeaderLines({"Nr ¦Name      ", "   ¦          "});
        Data.LoadFromStrings();
        Data.OnGetCount = [this](TObject*, int32_t& c) { c = Count; };
        Data.OnGetLine = [](TObject*, int32_t row, std::string& line) {
            line = std::to_string(row + 1) + "¦line " + std::to_string(row + 1);
        };
        Data.OnGetMinPrnLines = [this](int32_t index, int32_t& c) {
            if (MinLines) MinLines(index, c);
        };
        Source.SetTabData16(&Data);
    }
    int32_t Count;
    std::function<void(int32_t, int32_t&)> MinLines;
    TTabData16 Data{nullptr};
    TTabData16Interface Source{nullptr};
};

struct TPrnLines {
    TPrnLines(TPrnTable& table, TPageLayOut& layout, const char* name) : Print(nullptr)
    {
        Print.SetName(name);
        Print.SetHeader(name);
        Print.SetLinesData(&table.Source);
        Print.SetPageLayOut(&layout);
    }
    TLinesPrintData Print;
};

// The rows a page takes below the table's header lines.
int32_t Capacity(TLinesPrintData& p) { return p.LinesPerPage - 2; }

// One printer that cannot reach 4.2 mm at the left, 6 mm at the top, 1 cm at the right and
// 8 mm at the bottom; the system's own printers again afterwards.
struct TEdgedPrinterInstalled {
    TEdgedPrinterInstalled()
    {
        SetPrinterSystem(std::make_unique<TEdgedPrinters>(std::vector<std::string>{"Office"}, TRect{42, 60, 100, 80}));
    }
    ~TEdgedPrinterInstalled() { SetPrinterSystem(nullptr); }
};

}  // namespace

TEST(PrintDataTest, TheLinesOfATableAreDividedIntoPagesUnderTheirHeader)
{
    TPageLayOut layout;
    TPrnTable probe(1);
    TPrnLines measure(probe, layout, "LPD_Probe");
    ASSERT_EQ(measure.Print.Recount(), 1);
    const int32_t c = Capacity(measure.Print);
    ASSERT_GT(c, 5);

    struct Case {
        int32_t Lines;
        std::vector<int32_t> Starts;
    };
    const std::vector<Case> cases{
        {1, {0}},
        {c, {0}},
        {c + 1, {0, c}},
        {3 * c + 1, {0, c, 2 * c, 3 * c}},
    };
    for (const Case& k : cases) {
        TPrnTable table(k.Lines);
        TPrnLines lines(table, layout, "LPD_Table");
        EXPECT_EQ(lines.Print.Recount(), static_cast<int32_t>(k.Starts.size())) << k.Lines << " lines";
        EXPECT_EQ(lines.Print.PageStarts, k.Starts) << k.Lines << " lines";
    }

    // Without the header lines on each page the page takes two rows more.
    TPrnTable table(c + 2);
    TPrnLines lines(table, layout, "LPD_NoHeader");
    lines.Print.Showheader = false;
    EXPECT_EQ(lines.Print.Recount(), 1);

    // A row whose lines must stay together and do not fit any more starts the next page.
    TPrnTable kept(c + 5);
    kept.MinLines = [c](int32_t index, int32_t& n) {
        if (index == c - 2) n = 4;
    };
    TPrnLines together(kept, layout, "LPD_Together");
    together.Print.Recount();
    ASSERT_GE(together.Print.PageStarts.size(), 2u);
    EXPECT_EQ(together.Print.PageStarts[1], c - 2);

    // An empty table has nothing to print.
    TPrnTable empty(0);
    TPrnLines none(empty, layout, "LPD_Empty");
    EXPECT_FALSE(none.Print.HasData());
    EXPECT_EQ(none.Print.Recount(), 0);
    EXPECT_TRUE(none.Print.RenderPages(72).empty());
}

TEST(PrintDataTest, AGroupNumbersThePagesOfItsMembersOneAfterTheOther)
{
    TPageLayOut probeLayout;
    TPrnTable probe(1);
    TPrnLines measure(probe, probeLayout, "LPD_Probe");
    measure.Print.Recount();
    const int32_t c = Capacity(measure.Print);

    TGroupPrintData group(nullptr);
    group.SetName("GroupPrintData");
    TPageLayOut layout;
    group.SetPageLayOut(&layout);
    TPrnTable first(3 * c), second(2 * c), hidden(c);
    TPrnLines a(first, probeLayout, "LPD_A"), b(second, probeLayout, "LPD_B"), h(hidden, probeLayout, "LPD_H");
    a.Print.ParentPageLayOut = b.Print.ParentPageLayOut = true;
    h.Print.Visible = false;
    group.AddPrintData(&a.Print);
    group.AddPrintData(&h.Print);
    group.AddPrintData(&b.Print);
    group.UpdateVisibleMembers();
    group.SetPageLayOut(&layout);
    EXPECT_EQ(a.Print.GetPageLayOut(), &layout) << "members take the group's layout";

    ASSERT_EQ(group.Recount(), 5);
    EXPECT_EQ(a.Print.FirstPageIndex, 0);
    EXPECT_EQ(b.Print.FirstPageIndex, 3);
    EXPECT_EQ(group.GetPageData(2), &a.Print);
    EXPECT_EQ(group.GetPageData(3), &b.Print);
    EXPECT_EQ(group.GetPageData(5), nullptr);

    // A member belongs to one group at a time.
    TGroupPrintData other(nullptr);
    try {
        other.AddPrintData(&a.Print);
        FAIL() << "a member of another group was taken";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message, FmtLoadStr(2633, {"LPD_A"}));
    }
    group.ClearMembers();
    EXPECT_FALSE(a.Print.InUse);
    other.AddPrintData(&a.Print);
    EXPECT_EQ(a.Print.Group, &other);

    // A member that goes leaves its group.
    {
        TPrnTable gone(1);
        auto lines = std::make_unique<TPrnLines>(gone, layout, "LPD_Gone");
        other.AddPrintData(&lines->Print);
        other.UpdateVisibleMembers();
        lines.reset();
    }
    EXPECT_EQ(other.Members().size(), 1u);
    EXPECT_EQ(other.VisibleMembers(), std::vector<TPrintData*>{&a.Print}) << "only a member that is still there";
}

// The imprint joins the program's title, its legal line and the maker's address, and only the
// job's first page carries it: not the first page of the group's second member.
TEST(PrintDataTest, OnlyTheFirstPageOfAJobCarriesTheImprint)
{
    const std::string saved[2] = {ImprintTexts[0], ImprintTexts[1]};
    ImprintTexts[0] = "Talden H.V. 3.8";
    ImprintTexts[1] = LoadStr(1001);
    EXPECT_EQ(ImprintLine(), "Talden H.V. 3.8 " + LoadStr(1001) + " " + LoadStr(1002));

    TPageLayOut probeLayout;
    TPrnTable probe(1);
    TPrnLines measure(probe, probeLayout, "LPD_Probe");
    measure.Print.Recount();
    const int32_t c = Capacity(measure.Print);
    TGroupPrintData group(nullptr);
    TPageLayOut layout;
    group.SetPageLayOut(&layout);
    TPrnTable first(3 * c), second(2 * c);
    TPrnLines a(first, layout, "LPD_A"), b(second, layout, "LPD_B");
    group.AddPrintData(&a.Print);
    group.AddPrintData(&b.Print);
    group.UpdateVisibleMembers();
    auto whites = [&] {
        std::vector<int> counts;
        for (const auto& page : group.RenderPages(72)) {
            const std::unique_ptr<TBitmap> shot = page->ToBitmap();
            counts.push_back(CountColor(*shot, TRect{0, 0, shot->GetWidth(), shot->GetHeight()}, clWhite));
        }
        return counts;
    };
    const std::vector<int> shortImprint = whites();
    ImprintTexts[0] = std::string(40, 'W');
    const std::vector<int> longImprint = whites();
    ImprintTexts[0] = saved[0];
    ImprintTexts[1] = saved[1];
    ASSERT_EQ(shortImprint.size(), 5u);
    ASSERT_EQ(longImprint.size(), 5u);
    EXPECT_LT(longImprint[0], shortImprint[0]) << "the first page shows the imprint";
    for (size_t i = 1; i < 5; ++i) EXPECT_EQ(longImprint[i], shortImprint[i]) << "page index " << i;
}

TEST(PrintDataTest, ALayoutThatLeavesNoPageIsReported)
{
    TPrnTable table(3);
    TPageLayOut layout;
    TPrnLines lines(table, layout, "LPD_Table");
    lines.Print.SetPageLayOut(nullptr);
    try {
        lines.Print.Recount();
        FAIL() << "printed without a layout";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message, FmtLoadStr(2632, {"LPD_Table"}));
    }
    TPageLayOut wide;
    wide.MargL = wide.MargR = 11;
    lines.Print.SetPageLayOut(&wide);
    try {
        lines.Print.Recount();
        FAIL() << "margins wider than the paper were taken";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message, LoadStr(2680));
    }
}

TEST(PrintDataTest, AJobWritesEveryPageToThePdfFile)
{
    TPageLayOut layout;
    layout.Reset();
    TPrnTable probe(1);
    TPrnLines measure(probe, layout, "LPD_Probe");
    measure.Print.Recount();
    TPrnTable table(2 * Capacity(measure.Print) + 1);
    TPrnLines lines(table, layout, "LPD_Table");
    const std::string file = TempPath("lines.pdf");
    ASSERT_TRUE(lines.Print.PrintTo(file));
    const std::string pdf = ReadAll(file);
    ASSERT_EQ(pdf.substr(0, 4), "%PDF");
    const std::regex page("/Type\\s*/Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 3);

    // The preview's pages are the same pages, drawn black on white, whatever its resolution.
    for (const int dpi : {50, 72, 96, 150}) EXPECT_EQ(lines.Print.RenderPages(dpi).size(), 3u) << dpi << " dpi";
    const auto pages = lines.Print.RenderPages(72);
    ASSERT_EQ(pages.size(), 3u);
    const std::unique_ptr<TBitmap> shot = pages.front()->ToBitmap();
    const TBitmap& first = *shot;
    EXPECT_GT(CountColor(first, TRect{0, 0, first.GetWidth(), first.GetHeight()}, clBlack), 100);
    first.SaveToFile(ScreenshotPath("print_lines_page.png"));
}

// A group's job: the members' pages one after the other in one file, numbered on through the
// group, under the layout's watermark; the pages as they print are kept as pictures.
TEST(PrintDataTest, AGroupPrintsItsMembersPagesIntoOneFile)
{
    TPageLayOut layout;
    layout.Reset();
    layout.WaterMark = "KOPIA";
    layout.Gutter = 1;
    TPrnTable probe(1);
    TPrnLines measure(probe, layout, "LPD_Probe");
    measure.Print.Recount();
    const int32_t c = Capacity(measure.Print);
    TGroupPrintData group(nullptr);
    group.SetName("GroupPrintData");
    group.SetPageLayOut(&layout);
    TPrnTable first(3 * c), second(2 * c);
    TPrnLines a(first, layout, "LPD_A"), b(second, layout, "LPD_B");
    group.AddPrintData(&a.Print);
    group.AddPrintData(&b.Print);
    group.UpdateVisibleMembers();
    const std::string file = TempPath("group.pdf");
    ASSERT_TRUE(group.PrintTo(file));
    const std::string pdf = ReadAll(file);
    const std::regex page("/Type\\s*/Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 5);
    const auto pages = group.RenderPages(72);
    ASSERT_EQ(pages.size(), 5u);
    pages[0]->SaveToFile(ScreenshotPath("group_print_page1.png"));
    pages[3]->SaveToFile(ScreenshotPath("group_print_page4.png"));
}

// A table wider than the page prints every column: its font narrows until the widest line fits
// between the margins. A table whose header does not print (its header line is blank) is placed
// by its lines, not by the blank header, so its lines start at the left margin, not mid-page.
TEST(PrintDataTest, EveryColumnOfAWideTableReachesThePaper)
{
    struct TCase {
        const char* Name;
        int Columns;  // of 9 characters each
        bool Showheader;
    };
    const TCase cases[] = {
        {"narrow", 6, true},
        {"wide", 16, true},
        {"very-wide", 40, true},
        {"narrow-without-header", 6, false},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TTabData16 data{nullptr};
        // "H00      ¦H01      ¦...", or a blank line when the header does not print.
        std::string header = " ";
        if (k.Showheader) {
            header.clear();
            for (int col = 0; col < k.Columns; ++col) {
                char cell[32];
                std::snprintf(cell, sizeof cell, "%sH%02d      ", col ? "¦" : "", col);
                header += cell;
            }
        }
        data.SetHeaderLines({header});
        data.LoadFromStrings();
        data.OnGetCount = [](TObject*, int32_t& c) { c = 3; };
        data.OnGetLine = [&k](TObject*, int32_t row, std::string& line) {
            line.clear();
            for (int col = 0; col < k.Columns; ++col) {
                char cell[32];
                std::snprintf(cell, sizeof cell, "%sR%dC%02d    ", col ? "¦" : "", row, col);
                line += cell;
            }
        };
        TTabData16Interface source{nullptr};
        source.SetTabData16(&data);
        TPageLayOut layout;
        layout.Reset();
        TLinesPrintData print{nullptr};
        print.SetName("LPD_Wide");
        print.SetHeader("Wide");
        print.SetLinesData(&source);
        print.SetPageLayOut(&layout);
        print.Showheader = k.Showheader;
        const std::string file = TempPath(std::string("wide-") + k.Name + ".pdf");
        ASSERT_TRUE(print.PrintTo(file));
        const std::string text = PdfText(file);
        char last[16];
        std::snprintf(last, sizeof last, "C%02d", k.Columns - 1);
        for (int row = 0; row < 3; ++row) {
            EXPECT_NE(text.find("R" + std::to_string(row) + "C00"), std::string::npos) << text;
            EXPECT_NE(text.find("R" + std::to_string(row) + last), std::string::npos) << text;
        }
        if (k.Showheader) { EXPECT_NE(text.find(std::string("H") + (last + 1)), std::string::npos) << text; }
        const auto pages = print.RenderPages(72);
        ASSERT_EQ(pages.size(), 1u);
        pages.front()->SaveToFile(ScreenshotPath(std::string("print_") + k.Name + ".png"));
    }
}

TEST(PageLayOutTest, MeasuringThePrinterRaisesEachMarginToItsEdge)
{
    TEdgedPrinterInstalled printer;
    struct Case {
        const char* Name;
        double Given[4];     // left, top, right, bottom
        double Expected[4];
    } cases[] = {
        // The right and bottom edges come from the printable size, which the device tells in
        // whole millimetres.
        {"thin margins come up to the edges", {0.3, 0.5, 0.3, 0.3}, {0.42, 0.6, 1.0, 0.8}},
        {"wide margins stay", {3, 3, 3, 3}, {3, 3, 3, 3}},
        {"each side on its own", {0.5, 0.1, 2, 0.9}, {0.5, 0.6, 2, 0.9}},
    };
    for (const Case& k : cases) {
        TPageLayOut layout;
        layout.MargL = k.Given[0], layout.MargT = k.Given[1], layout.MargR = k.Given[2], layout.MargB = k.Given[3];
        layout.UpdateFromPrinter();
        const double got[4] = {layout.MargL, layout.MargT, layout.MargR, layout.MargB};
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], k.Expected[i], 0.051) << k.Name << ", side " << i;
        EXPECT_EQ(layout.GetLeftUnprintable(), 42) << k.Name;
        EXPECT_EQ(layout.GetTopUnprintable(), 60) << k.Name;
        EXPECT_EQ(layout.PhysicalWidth(), 2100) << k.Name;
        EXPECT_EQ(layout.PhysicalHeight(), 2970) << k.Name;
    }

    // A layout kept off the printer, and any layout while the printer prints, stay as they are.
    TPageLayOut off;
    off.PrinterIndex = TPageLayOut::NoPrinterIndex;
    off.MargL = 0.3;
    off.UpdateFromPrinter();
    EXPECT_EQ(off.MargL, 0.3);
    EXPECT_EQ(off.PhysicalOffsetX, EmptyInt);
    TPageLayOut busy;
    busy.MargL = 0.3;
    TPrinter& p = *Printer();
    p.PreviewOnly = true;
    p.BeginDoc();
    busy.UpdateFromPrinter();
    p.Abort();
    p.PreviewOnly = false;
    EXPECT_EQ(busy.MargL, 0.3);
}

// A margin thinner than the printer's edge prints at the edge: on the paper and in the preview.
TEST(PageLayOutTest, APrintAndAPreviewFirstRaiseTheMarginsToThePrintersEdges)
{
    TEdgedPrinterInstalled printer;
    TPrnTable table(3);
    TPageLayOut layout;
    layout.MargL = 0.3;
    TPrnLines lines(table, layout, "LPD_Table");
    const std::string file = TempPath("edged-margins.pdf");
    ASSERT_TRUE(lines.Print.PrintTo(file));
    EXPECT_NEAR(layout.MargL, 0.42, 1e-9);
    // The header's rule runs from the body's left edge.
    double left = 1e9;
    for (const TPdfStroke& stroke : PdfStrokes(file, 1)) left = std::min({left, stroke.X1, stroke.X2});
    EXPECT_NEAR(left, 4.2, 0.1) << "the body starts at 0.42 cm from the paper's edge";

    TPageLayOut shown;
    shown.MargL = 0.3;
    TPrnLines previewed(table, shown, "LPD_Shown");
    ASSERT_EQ(previewed.Print.RenderPages(300).size(), 1u);
    EXPECT_NEAR(shown.MargL, 0.42, 1e-9);
}

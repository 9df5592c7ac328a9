// Spreadsheet workbooks: valid sheet names, and files read back by an independent reader
// (python3-xlrd, test-only) with their values, formats, merges, fonts, borders, sizes and breaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/FormSteps.h"
#include "common/TestUtil.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Shell.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Notebooks.h"
#include "printing/PrintForms.h"
#include "platform/rtl/Files.h"
#include "printing/ExcelExport.h"
#include "printing/PrintTestData.h"
#include "printing/PrintData.h"
#include "printing/XlsWorkbook.h"

namespace {

// What the reader makes of the file, one line a fact.
std::string ReadBack(const std::string& file, const std::string& script)
{
    // The script runs with the workbook already open as `book` and `sys` imported, so the scripts
    // passed in use both without importing them. The reader keeps fonts, cell formats, merges, row
    // heights and blank cells only when formatting_info is True; without it the format checks
    // below would have nothing to read.
    return RunFileScript(file, "import sys, xlrd\nbook = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n" + script);
}

}  // namespace

// Each case gives the wanted name, the names already taken and the result. A clash is judged
// without case, also for Cyrillic, and gets a letter from B on: "table" against "TABLE" and
// "tableB" becomes "tableC". The suffix counts towards the 31 characters, so forty x's that clash
// keep only 30 of them before the "B".
TEST(XlsSheetNameTest, NamesAreMadeValidShortAndUniqueWithoutCase)
{
    const std::vector<std::tuple<std::string, std::vector<std::string>, std::string>> cases{
        {"Table", {}, "Table"},
        {"Table", {"Table"}, "TableB"},
        {"table", {"TABLE", "tableB"}, "tableC"},
        {"a:b\\c/d?e*f[g]h", {}, "a_b_c_d_e_f_g_h"},
        {std::string(40, 'x'), {}, std::string(31, 'x')},
        {std::string(40, 'x'), {std::string(31, 'x')}, std::string(30, 'x') + "B"},
        {"Отопление", {"ОТОПЛЕНИЕ"}, "ОтоплениеB"},
        {"", {}, "Sheet"},
    };
    for (const auto& [wanted, taken, expected] : cases) EXPECT_EQ(XlsSheetName(wanted, taken), expected) << wanted;
    // Past "Z" the suffixes go on in numbers, never into signs.
    std::vector<std::string> taken{"T"};
    // Takes "T" and "TB" to "TZ", so all the letter suffixes are used up. The character after 'Z'
    // is '[', one of the signs the fourth case above has to replace; that is why the next name
    // must be "T2".
    for (char c = 'B'; c <= 'Z'; ++c) taken.push_back(std::string("T") + c);
    EXPECT_EQ(XlsSheetName("T", taken), "T2");
}

// Writes one small sheet that uses most cell and layout calls, saves it and compares the script's
// whole output with one string. Each print in the script answers to the expected lines in the same
// order, so a new print needs its line at the same place below.
TEST(XlsWorkbookTest, CellsFormatsAndSheetLayoutReadBack)
{
    // The skip leaves the test body at once, so without the reader neither the writing nor the
    // AddFont check below is run.
    if (!HaveSpreadsheetReader()) GTEST_SKIP() << "python3-xlrd is not installed";
    TXlsWorkbook book;
    TXlsFont bold;
    bold.Name = "Courier New";
    bold.HeightTwips = 240;
    bold.Bold = true;
    const uint16_t boldFont = book.AddFont(bold);
    // The same font added a second time must give the index of the first, so callers may add a
    // font for each cell without filling the font table.
    EXPECT_EQ(book.AddFont(bold), boldFont) << "a font is kept once";
    TXlsCellFormat title;
    title.Font = boldFont;
    title.Align = 2;
    title.BorderBottom = 1;
    title.Fill = 22;
    title.Wrap = true;
    TXlsCellFormat twoPlaces;
    // AddNumberFormat returns an index that goes into the cell format. The format changes only how
    // the number is shown: the cell below still reads back as 3.14159, not 3.14.
    twoPlaces.NumberFormat = book.AddNumberFormat("0.00");
    TXlsCellFormat whole;
    whole.NumberFormat = book.AddNumberFormat("0");
    TXlsCellFormat own;
    own.NumberFormat = book.AddNumberFormat("0.000 \"kW\"");
    TXlsSheet& first = book.AddSheet("Table");
    first.SetText(0, 0, "Zestawienie grzejników – Щит ✓", book.AddCellFormat(title));
    // Takes first row, first column, last row and last column, the last ones included: row 0,
    // columns 1 to 2. The reader gives ends that lie one past the range and puts rows first, so
    // the same merge reads back as (0, 1, 1, 3).
    first.Merge(0, 1, 0, 2);
    first.SetText(0, 1, "span", book.AddCellFormat(title));
    first.SetNumber(2, 0, 3.14159, book.AddCellFormat(twoPlaces));
    // A blank cell has a format but no value. It must still be written as a cell: the reader
    // reports type 6 for it and finds its "0" format, which a cell left out would not have.
    first.SetBlank(2, 1, book.AddCellFormat(whole));
    first.SetNumber(2, 2, 12.5, book.AddCellFormat(own));
    // Column widths are in 1/256 of a character, so 20 characters are 5120. Row heights are in
    // twips, 1/20 of a point, so the 810 below is 40.5 points.
    first.SetColumnWidth(0, 20 * 256);
    first.SetRowHeight(0, 810);
    // The row given is the first one after the break. The break runs over all columns of the
    // sheet, hence (2, 0, 255) from the reader.
    first.AddPageBreak(2);
    // "table" differs from the first sheet's name only in case, so AddSheet itself must rename it;
    // the reader finds "tableB".
    book.AddSheet("table").SetText(0, 0, "second", 15);
    const std::string file = TempPath("cells.xls");
    book.SaveToFile(file);

    const std::string out = ReadBack(file, R"(
print([s.name for s in book.sheets()])
s = book.sheet_by_index(0)
print(s.nrows, s.ncols)
print(repr(s.cell_value(0, 0)))
print(s.cell_value(2, 0), s.cell_type(2, 1), s.cell_value(2, 2))
for (r, c) in [(0, 0), (2, 0), (2, 1), (2, 2)]:
    xf = book.xf_list[s.cell_xf_index(r, c)]
    print(r, c, book.format_map[xf.format_key].format_str)
xf = book.xf_list[s.cell_xf_index(0, 0)]
f = book.font_list[xf.font_index]
print(f.name, f.height, f.bold, xf.alignment.hor_align, xf.alignment.text_wrapped, xf.border.bottom_line_style, xf.background.pattern_colour_index)
print(s.merged_cells)
print(s.colinfo_map[0].width, s.rowinfo_map[0].height)
print(s.horizontal_page_breaks)
print(book.sheet_by_index(1).cell_value(0, 0))
)");
    const std::string expected = "['Table', 'tableB']\n"
                                 "3 3\n"
                                 "'Zestawienie grzejników – Щит ✓'\n"
                                 "3.14159 6 12.5\n"
                                 "0 0 General\n"
                                 "2 0 0.00\n"
                                 "2 1 0\n"
                                 "2 2 0.000 \"kW\"\n"
                                 "Courier New 240 1 2 1 1 22\n"
                                 "[(0, 1, 1, 3)]\n"
                                 "5120 810\n"
                                 "[(2, 0, 255)]\n"
                                 "second\n";
    EXPECT_EQ(out, expected);
}

// The header of a compound file has room for 109 table sectors, each naming 128 sectors of 512
// bytes: 109 * 128 * 512 = 7143424 bytes. A bigger file needs further table sectors to find the
// rest, and only a sheet of this size makes the writer lay them out.
TEST(XlsWorkbookTest, ALargeSheetNeedsTheExtendedSectorTableAndReadsBack)
{
    if (!HaveSpreadsheetReader()) GTEST_SKIP() << "python3-xlrd is not installed";
    TXlsWorkbook book;
    TXlsSheet& sheet = book.AddSheet("Big");
    // Each value tells its own place, row * 10 + col, so data from a misplaced sector would show
    // as a wrong number: row 65535, column 6 must give 655356, and row 40000, column 3 must give
    // 400003.
    for (int32_t row = 0; row < XlsMaxRows; ++row)
        for (int32_t col = 0; col < 7; ++col) sheet.SetNumber(row, col, row * 10 + col, 15);
    const std::string bytes = book.FileBytes();
    // Guards the purpose of the test. Should the records become shorter and the file drop under
    // the limit, the test stops here instead of passing without the extended table.
    ASSERT_GT(bytes.size(), 109u * 128 * 512) << "more sectors than the header's table names";
    const std::string file = TempPath("big.xls");
    book.SaveToFile(file);
    const std::string out = ReadBack(file, R"(
s = book.sheet_by_index(0)
print(s.nrows, s.ncols, s.cell_value(65535, 6), s.cell_value(40000, 3))
)");
    EXPECT_EQ(out, "65536 7 655356.0 400003.0\n");
}

// Rows and columns count from 0, so XlsMaxRows and XlsMaxCols are themselves the first indexes
// outside. The last line makes sure the check is not one too strict: the corner cell must be
// accepted.
TEST(XlsWorkbookTest, ACellOutsideTheSheetIsRefused)
{
    TXlsWorkbook book;
    TXlsSheet& sheet = book.AddSheet("S");
    EXPECT_THROW(sheet.SetText(XlsMaxRows, 0, "x", 15), std::exception);
    EXPECT_THROW(sheet.SetNumber(0, XlsMaxCols, 1, 15), std::exception);
    EXPECT_NO_THROW(sheet.SetBlank(XlsMaxRows - 1, XlsMaxCols - 1, 15));
}

// Exports more lines than one sheet takes and checks where the first sheet stops, with which line
// the second goes on, and that title, header, merge, column width and page breaks are in place.
TEST(ExcelExportTest, ALongTableGoesOnOnASecondSheetUnderItsTitleAndHeader)
{
    if (!HaveSpreadsheetReader()) GTEST_SKIP() << "python3-xlrd is not installed";
    TPrintTable table(70000);
    TExcelExport exporter;
    // The exporter holds a pointer to the print data, so the table has to outlive it; here it is
    // declared first and so destroyed last.
    exporter.PrintData = &table.Print;
    exporter.SheetName = "Title";
    const std::string file = TempPath("long.xls");
    ASSERT_TRUE(exporter.ExportToFile(file));
    const std::string out = ReadBack(file, R"(
print([s.name for s in book.sheets()])
for s in book.sheets():
    print(s.nrows, [s.cell_value(r, 0) for r in range(2, 6)], s.cell_value(s.nrows - 1, 1), s.cell_value(s.nrows - 1, 2))
s = book.sheet_by_index(0)
print(s.merged_cells[0], s.colinfo_map[1].width, len(s.horizontal_page_breaks), s.horizontal_page_breaks[0])
)");
    // Rows 0 and 1 stay empty; the title, two header lines and the lines follow. The first sheet
    // ends below row 60000; the second goes on with the next line.
    // A line whose row would reach 60000 goes to the next sheet: rows 5 to 59998 hold lines.
    const int firstSheetLines = 59999 - 5;
    const int last = firstSheetLines - 1;  // 0-based
    // A page holds 51 lines under title and header, later ones 54 under the header.
    const int breaks = 1 + (59998 - 56) / 54;
    // The first sheet's last amount is 59993 % 7 = 3, so "3.5". The second sheet has 5 + 70000 -
    // 59994 = 10011 rows and ends with 69999 % 7 = 6, so "6.5". The first break stands before row
    // 56, as lines fill rows 5 to 55. With one more every 54 rows, that makes 1 + 59942 / 54 =
    // 1111 breaks, the last before row 59996.
    const std::string expected = "['Title', 'Title2']\n"
                                 "59999 ['Title', 'Nr', '', 1.0] line " + std::to_string(last + 1) + " " +
                                 std::to_string(last % 7) + ".5\n"
                                 "" + std::to_string(5 + 70000 - firstSheetLines) + " ['Title', 'Nr', '', " +
                                 std::to_string(last + 2) + ".0] line 70000 " + std::to_string(69999 % 7) + ".5\n"
                                 "(2, 3, 0, 3) 2816 " + std::to_string(breaks) + " (56, 0, 255)\n";
    EXPECT_EQ(out, expected);
}

// One exporter writes the same file twice: first with good data, then with a column that is too
// wide. The second export must report failure by its result and the log, not by an exception, and
// must not touch the file of the first.
TEST(ExcelExportTest, TheSheetNameIsMadeValidAndATooWideColumnLeavesTheFileAsItWas)
{
    TPrintTable table(3);
    TExcelExport exporter;
    exporter.PrintData = &table.Print;
    exporter.SheetName = "Ta:ble";
    const std::string file = TempPath("refused.xls");
    ASSERT_TRUE(exporter.ExportToFile(file));
    // The export writes the corrected name back into SheetName, so a caller can read there what
    // the sheet is really called.
    EXPECT_EQ(exporter.SheetName, "Ta_ble") << "the sheet's name as the format takes it";
    const std::string before = ReadAll(file);

    // The sign "¦" parts the columns of a line, so the second column gets 300 characters here
    // while the first stays short.
    table.Data.OnGetLine = [](TObject*, int32_t, std::string& line) { line = "1¦" + std::string(300, 'x'); };
    // The log is shared and keeps growing. Its length is noted first, so that only text added by
    // this export is searched and an older message cannot satisfy the check.
    const size_t log = SilentLogText().size();
    EXPECT_FALSE(exporter.ExportToFile(file));
    EXPECT_NE(SilentLogText().substr(log).find("Сохранение таблицы в формате XLS."), std::string::npos);
    EXPECT_EQ(ReadAll(file), before) << "the file written before stays";
}

TEST(ExcelExportTest, TheHeaderRowsAreThePrintTitlesOfTheSheet)
{
    if (!HaveSpreadsheetReader()) GTEST_SKIP() << "python3-xlrd is not installed";
    // With PlaceTitles the title takes row 2 and pushes the two header lines down to rows 3 and 4;
    // without it they stand in rows 2 and 3. The print titles have to move with them, so both ways
    // are run.
    for (bool placeTitles : {false, true}) {
        SCOPED_TRACE(placeTitles);
        TPrintTable table(3);
        TExcelExport exporter;
        exporter.PrintData = &table.Print;
        // An apostrophe is allowed in a sheet name but is also the quote sign around such names in
        // references, so this name checks that the print titles still point to the right sheet.
        exporter.SheetName = "It's";
        exporter.PlaceTitles = placeTitles;
        const std::string file = TempPath("titles.xls");
        ASSERT_TRUE(exporter.ExportToFile(file));
        const std::string out = ReadBack(file, R"(
for n in book.name_obj_list:
    print(n.name, n.builtin, n.scope, n.area2d()[1:])
print(book.sheet_by_index(0).cell_value(3 if book.name_obj_list[0].area2d()[1] == 3 else 2, 0))
)");
        // Rows 3 and 4 as the user counts them, 4 and 5 under a title row; the reader ends the
        // columns at the sheet's last one.
        const std::string rows = placeTitles ? "(3, 5, 0, 3)" : "(2, 4, 0, 3)";
        // The name must be a built-in one (1) that belongs to the first sheet (0). The row end is
        // one past the last header row: (2, 4) means rows 2 and 3. The "Nr" line proves that the
        // range starts at the header and not at the title.
        EXPECT_EQ(out, "Print_Titles 1 0 " + rows + "\nNr\n");
    }
}

namespace {

// The links handed to the desktop, answered as the case says.
struct TOpenedLinks {
    // The opener keeps a pointer to this object, so the object must stay where it was made: a copy
    // would not receive the links. The answer is what the export is told about the desktop's
    // success.
    explicit TOpenedLinks(bool answer)
    {
        SetUrlOpener([this, answer](const std::string& url) {
            Links.push_back(url);
            return answer;
        });
    }
    // Takes the opener away before Links is gone; a link opened later would otherwise be added to
    // a destroyed list.
    ~TOpenedLinks() { SetUrlOpener(nullptr); }
    std::vector<std::string> Links;
};

}  // namespace

// The export form as a table opens it: the typed file gets ".xls", the cells the chosen font,
// the progress page counts to 100 %, the file goes to the desktop's program as a file link and
// the form closes; the choices come back in the next form.
TEST(ExcelExportFormTest, ATableExportsThroughTheFormInTheChosenFontAndOpensTheFile)
{
    TPrintTable table(30);
    table.Source.TabTitle = "Grzejniki";
    TOpenedLinks opened(true);
    const std::string base = TempPath("form export");
    // A file left by an earlier run would make the existence check below pass without an export,
    // and would also bring up the question about overwriting.
    std::remove((base + ".xls").c_str());
    int steps = 0;
    std::string progress, elapsed;
    // The form is opened by table.Source.ExportToExcel, and the two steps then act on it. The
    // first fills in the settings; the second exports and copies the captions out, as the form is
    // at hand only inside the steps.
    RunFormSteps<TF_ExcelExport>(
        {[&](TF_ExcelExport& f) {
             TypeOver(f.ED_FileName, base);
             TypeOver(f.ED_FontName, "Arial");
             // The letters are typed on purpose: the field takes digits only, so 14 must remain.
             // It shows again as a font height of 280 twips (14 * 20) in the file and as "14" in
             // the next form.
             TypeOver(f.ED_FontSize, "14pt");
             f.CB_FontStyle->SetItemIndex(2);
             ClickControl(f.CB_StartExcelOnExportEnd);
             ClickControl(f.CB_CloseOnExportEnd);
             TBitmap shot;
             f.PaintTo(shot);
             shot.SaveToFile(ScreenshotPath("excel-export-settings.png"));
         },
         [&](TF_ExcelExport& f) {
             ClickControl(f.Btn_Export);
             progress = f.L_Progress->GetCaption();
             elapsed = f.L_Elapsed->GetCaption();
         }},
        [](TF_ExcelExport& f) { f.Close(); }, [&] { table.Source.ExportToExcel(0, ""); }, &steps);
    EXPECT_EQ(steps, 2) << "the form closed itself after the export";
    ASSERT_TRUE(FileExists(base + ".xls"));
    EXPECT_EQ(progress, "100%");
    // whole seconds of the export: 0 on a quiet machine, more under load
    const auto blank = elapsed.find(' ');
    // Accepts one or more digits, a blank and "с", such as "0 с". The first character that is no
    // digit must be that blank. The test for npos comes first because substr would throw on it.
    EXPECT_TRUE(blank != std::string::npos && blank > 0 && elapsed.substr(blank) == " с" &&
                elapsed.find_first_not_of("0123456789") == blank)
        << elapsed;
    ASSERT_EQ(opened.Links.size(), 1u);
    EXPECT_EQ(opened.Links[0], LocalFileUrl(base + ".xls"));
    EXPECT_EQ(opened.Links[0].rfind("file:///", 0), 0u);
    EXPECT_NE(opened.Links[0].find("form%20export.xls"), std::string::npos) << "the blank encoded";
    if (HaveSpreadsheetReader()) {
        // Row 5 holds the first table line, below two empty rows, the title and two header lines;
        // column 1 holds its text.
        const std::string out = ReadBack(base + ".xls", R"(
s = book.sheet_by_index(0)
f = book.font_list[book.xf_list[s.cell_xf_index(5, 1)].font_index]
print(s.name, s.cell_value(5, 1), f.name, f.height, f.bold)
)");
        EXPECT_EQ(out, "Grzejniki line 1 Arial 280 1\n");
    }
    // A new form, never shown, must already hold the choices of the closed one, so they are stored
    // by the export and loaded while the form is built. The file name comes back with the ".xls"
    // that was added.
    TF_ExcelExport again(nullptr, "");
    EXPECT_EQ(again.ED_FileName->GetText(), base + ".xls");
    EXPECT_TRUE(again.CB_CloseOnExportEnd->GetChecked());
    EXPECT_TRUE(again.CB_StartExcelOnExportEnd->GetChecked());
    EXPECT_EQ(again.GetPageLayOut().Font->GetSize(), 14);
    EXPECT_EQ(again.GetPageLayOut().Font->GetStyle(), fsBold);
    EXPECT_EQ(again.ED_FontSize->GetText(), "14") << "only digits were taken";
}

// What ends an export early or keeps the form open: a cancelled file dialog, a workbook that
// cannot be written, a desktop without a program for the file. An existing file is asked about.
TEST(ExcelExportFormTest, FailuresAreNamedAndKeepTheFormOpen)
{
    const std::string existing = TempPath("exists.xls");
    struct Case {
        const char* Name;
        std::string Typed;      // empty: the save dialog is asked and cancelled
        bool TooWide;           // a column past what a cell holds
        bool Opens;             // the desktop's answer
        bool Written;
        // Each of these texts must be in the log the click adds. An empty list means more than
        // "not checked": nothing at all may be logged then.
        std::vector<std::string> Messages;
        size_t Links;
    };
    // The cases stop at successive points: before a file name is known, while the workbook is
    // made, after it is written but not opened, and not at all. The last one writes over
    // `existing`: the question is only logged in this run, and the export goes on.
    const Case cases[] = {
        {"no file chosen", "", false, true, false, {}, 0},
        {"too wide", TempPath("wide.xls"), true, true, false, {"Сохранение таблицы в формате XLS."}, 0},
        {"no program", TempPath("noprogram.xls"), false, false, true,
         {"Ошибка при открывании программы Excel.", "noprogram.xls"}, 1},
        {"overwritten", existing, false, true, true, {"уже существует", "exists.xls"}, 1},
    };
    WriteFileAtomic(existing, "old");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPrintTable table(3);
        if (c.TooWide)
            table.Data.OnGetLine = [](TObject*, int32_t, std::string& line) { line = "1¦" + std::string(300, 'x'); };
        // Made anew for each case, so the links count from zero. It is declared before the form
        // and therefore outlives it.
        TOpenedLinks opened(c.Opens);
        int dialogs = 0;
        // Stands in for the save dialog: counts the calls and answers false, as a cancelled dialog
        // does. It refers to the local `dialogs`, so it is taken away again right after the click.
        SetFileDialogRunner([&](TOpenDialog&) {
            ++dialogs;
            return false;
        });
        TF_ExcelExport form(nullptr, "FailureTest");
        form.GetPrintData().TabSource = &table.Source;
        // Both ticks are set by hand because a new form starts with the choices kept from an
        // earlier export. With both on, a form still open afterwards can only be due to the
        // failure.
        form.CB_StartExcelOnExportEnd->SetChecked(true);
        form.CB_CloseOnExportEnd->SetChecked(true);
        form.ED_FileName->SetText(c.Typed);
        form.Show();
        const size_t log = SilentLogText().size();
        ClickControl(form.Btn_Export);
        SetFileDialogRunner(nullptr);
        const std::string said = SilentLogText().substr(log);
        EXPECT_EQ(dialogs > 0, c.Typed.empty()) << "the save dialog only without a name";
        for (const std::string& text : c.Messages) EXPECT_NE(said.find(text), std::string::npos) << text << "\n" << said;
        if (c.Messages.empty()) {
            EXPECT_EQ(said, "");
        }
        EXPECT_EQ(opened.Links.size(), c.Links);
        if (!c.Typed.empty()) {
            EXPECT_EQ(FileExists(c.Typed), c.Written);
        }
        // "no program" stays open although its file was written, since the desktop refused the
        // link; only "overwritten" has both parts succeed and closes.
        EXPECT_EQ(form.GetVisible(), !c.Written || !c.Opens) << "open unless all went well";
        EXPECT_EQ(form.Notebook->GetPageIndex(), 0) << "the settings page is back";
        EXPECT_TRUE(form.ED_FileName->GetVisible());
        form.Hide();
    }
    EXPECT_NE(ReadAll(existing), "old");
}

// While the workbook is written the progress page shows the sheet and the percent done, and the
// form takes no second export.
TEST(ExcelExportFormTest, TheProgressPageShowsWhileTheWorkbookIsWritten)
{
    // So many lines keep the export busy long enough for the timer below to tick during it; with a
    // few lines the progress page could be gone before the first tick.
    TPrintTable table(20000);
    TF_ExcelExport form(nullptr, "ProgressTest");
    form.GetPrintData().TabSource = &table.Source;
    form.GetPrintData().JobTitle = "Rury";
    form.ED_FileName->SetText(TempPath("progress.xls"));
    // The ticks another export kept stay off here: nothing is opened, the form stays.
    form.CB_StartExcelOnExportEnd->SetChecked(false);
    form.CB_CloseOnExportEnd->SetChecked(false);
    form.Show();
    std::vector<int> seen;
    bool shot = false;
    TTimer timer(nullptr);
    timer.SetInterval(1);
    // Runs in the middle of the click on the export button, whenever the export lets messages
    // through. Page 1 is the progress page; ticks before and after it are ignored, so `seen` holds
    // only positions shown during the export.
    timer.OnTimer = [&](TObject*) {
        if (form.Notebook->GetPageIndex() != 1) return;
        EXPECT_FALSE(form.ED_FileName->GetVisible());
        EXPECT_FALSE(form.Btn_Export->GetEnabled());
        EXPECT_EQ(form.L_ExportName->GetCaption(), "Rury");
        seen.push_back(form.ProgressBar->GetPosition());
        // One picture is enough, and it waits for a position above 0 so that the bar shows
        // something.
        if (!shot && form.ProgressBar->GetPosition() > 0) {
            shot = true;
            TBitmap bitmap;
            form.PaintTo(bitmap);
            bitmap.SaveToFile(ScreenshotPath("excel-export-progress.png"));
        }
    };
    ClickControl(form.Btn_Export);
    timer.SetEnabled(false);
    // Must come before the order check: an empty list counts as sorted, so that check alone would
    // pass even if the form had never been updated. Equal neighbours are fine there, as several
    // ticks may meet the same percent.
    ASSERT_FALSE(seen.empty()) << "the progress page was shown";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "the percent only grows";
    EXPECT_EQ(form.L_Progress->GetCaption(), "100%");
    EXPECT_EQ(form.Notebook->GetPageIndex(), 0);
    form.Hide();
}

namespace {

// The page set-up records of every sheet as the workbook stream holds them, read through the
// reader's own compound-file code: header, footer, the four margins in centimetres, and the
// paper, first page number, portrait flag and own-first-page flag.
const char* const PageSetupScript = R"(
import struct, xlrd.compdoc
stream = xlrd.compdoc.CompDoc(open(sys.argv[1], 'rb').read()).get_named_stream('Workbook')
pos, sheet = 0, -1
while pos + 4 <= len(stream):
    rc, n = struct.unpack('<HH', stream[pos:pos + 4])
    if rc == 0:
        break  # the padding after the last record
    d = stream[pos + 4:pos + 4 + n]
    pos += 4 + n
    if rc == 0x809 and struct.unpack('<H', d[2:4])[0] == 0x10:
        sheet += 1
    if sheet < 0:
        continue
    if rc in (0x14, 0x15):
        print(sheet, 'header' if rc == 0x14 else 'footer', repr(d[3:].decode('utf-16-le') if d else ''))
    elif 0x26 <= rc <= 0x29:
        print(sheet, 'margin', round(struct.unpack('<d', d)[0] * 2.54, 3))
    elif rc == 0xA1:
        paper, scale, start, fw, fh, opt = struct.unpack('<6H', d[:12])
        print(sheet, 'setup', paper, start, bool(opt & 2), bool(opt & 0x80))
)";

}  // namespace

TEST(XlsWorkbookTest, RichTextRunsAndThePageSetupReadBack)
{
    if (!HaveSpreadsheetReader()) GTEST_SKIP() << "python3-xlrd is not installed";
    TXlsWorkbook book;
    TXlsFont raised;
    raised.Escapement = 1;
    TXlsFont lowered;
    lowered.Escapement = 2;
    lowered.Underline = true;
    lowered.StrikeOut = true;
    // A run's font holds until the next run starts, so a default font is needed as well to bring
    // the text back to normal after a raised or lowered part.
    const uint16_t up = book.AddFont(raised), down = book.AddFont(lowered), normal = book.AddFont(TXlsFont{});
    TXlsSheet& sheet = book.AddSheet("Rich");
    // "m²" then "H₂O" after a character beyond the basic plane (two UTF-16 units).
    sheet.SetRichText(0, 0, "m2 \xF0\x9D\x90\x80H2O", {{1, up}, {2, normal}, {5, down}, {6, normal}}, 15);
    // Runs at or past the text's end, or not rising, are left out.
    sheet.SetRichText(1, 0, "ab", {{1, up}, {1, down}, {0, normal}, {2, down}}, 15);
    // A text longer than a record holds is cut, its runs with it.
    sheet.SetRichText(2, 0, std::string(9000, 'x'), {{3, up}, {8999, down}}, 15);
    // Only the left and top margins are changed. The right and bottom ones must read back as 2.0,
    // the value the set-up starts with. The footer is longer than the 255 characters that are
    // kept.
    TXlsPageSetup setup;
    setup.Header = "Zestawienie";
    setup.Footer = std::string(300, 'f');
    setup.MarginLeft = 1.5;
    setup.MarginTop = 0.4;
    setup.PaperSize = 11;
    setup.Portrait = false;
    setup.StartPage = 5;
    sheet.SetPageSetup(setup);
    // This sheet gets no page set-up. The stream script starts each line with the sheet's index,
    // so any such record written here would show as an extra line starting with 1.
    book.AddSheet("Plain").SetText(0, 0, "no set-up", 15);
    const std::string file = TempPath("rich.xls");
    book.SaveToFile(file);

    // Of the runs given for "ab", only the first survives: the second does not rise, the third
    // goes back and the fourth lies at the text's end. For the long text only "more than 4000" is
    // checked, not the exact cut, and its run at 8999 must be gone with the characters.
    const std::string out = ReadBack(file, R"(
s = book.sheet_by_index(0)
for r in range(2):
    runs = s.rich_text_runlist_map[(r, 0)]
    print(repr(s.cell_value(r, 0)), [(at, book.font_list[f].escapement, book.font_list[f].underline_type, book.font_list[f].struck_out) for at, f in runs])
print(len(s.cell_value(2, 0)) > 4000, [(at, book.font_list[f].escapement) for at, f in s.rich_text_runlist_map[(2, 0)]])
)");
    EXPECT_EQ(out, "'m2 \U0001D400H2O' [(1, 1, 0, 0), (2, 0, 0, 0), (5, 2, 1, 1), (6, 0, 0, 0)]\n"
                   "'ab' [(1, 1, 0, 0)]\n"
                   "True [(3, 1)]\n");
    // The margins come in record order: left, right, top, bottom. They are stored in inches, and
    // the script turns them back into centimetres, rounded to three places. The last True says
    // that the sheet uses its own first page number, 5.
    EXPECT_EQ(ReadBack(file, PageSetupScript), "0 header 'Zestawienie'\n"
                                               "0 footer '" + std::string(255, 'f') + "'\n"
                                               "0 margin 1.5\n"
                                               "0 margin 2.0\n"
                                               "0 margin 0.4\n"
                                               "0 margin 2.0\n"
                                               "0 setup 11 5 False True\n");
}

TEST(ExcelExportTest, MarkedUpTextsGoOutAsRichTextAndTheLayoutAsThePageSetup)
{
    // Runs pairs a position in the finished text with 1 for raised, 2 for lowered or 0 for normal.
    // "x!+2!=y" loses its marks and becomes "x2y", raised from 1 and normal from 2. A doubled "!"
    // gives one sign, while an unknown mark or a "!" at the end stays as typed. In "m!+!+3!-!-"
    // the changes after the 3 have no character to act on and leave no run.
    const struct {
        const char* Markup;
        const char* Text;
        std::vector<std::pair<uint16_t, uint8_t>> Runs;
    } cases[] = {
        {"x!+2!=y", "x2y", {{1, 1}, {2, 0}}},
        {"a!Bb", "a!Bb", {}},
        {"H!-2!_O!!", "H2O!", {{1, 2}, {2, 0}}},
        {"!+!-!=x!+", "x", {}},  // changes without characters between them show nothing
        {"m!+!+3!-!-", "m3", {{1, 1}}},
        {"end!", "end!", {}},
    };
    // Needs no file and so stands before the skip: the markup is checked even where the reader is
    // not installed.
    for (const auto& c : cases) {
        const TMarkupScript script = MarkupScript(c.Markup);
        EXPECT_EQ(script.Text, c.Text) << c.Markup;
        EXPECT_EQ(script.Runs, c.Runs) << c.Markup;
    }

    if (!HaveSpreadsheetReader()) GTEST_SKIP() << "python3-xlrd is not installed";
    TPrintTable table(3);
    // The marked-up text is in the first line only; the other two are plain and must have no runs.
    // The blanks around the columns are there to be trimmed, since the script looks for exactly
    // 'x2y' and 'plain'.
    table.Data.OnGetLine = [](TObject*, int32_t row, std::string& line) {
        line = row == 0 ? "    1¦x!+2!=y   ¦1,5  " : "    2¦plain     ¦2,5  ";
    };
    table.Print.SetHeader("Zestawienie A & B");
    table.Layout.Orientation = 2;
    table.Layout.PaperSize = 11;
    table.Layout.StartPageNo = 5;
    table.Layout.MargL = 1.5;
    table.Layout.MargB = 3;
    TExcelExport exporter;
    exporter.PrintData = &table.Print;
    exporter.SheetName = "Rich";
    const std::string file = TempPath("export-rich.xls");
    ASSERT_TRUE(exporter.ExportToFile(file));
    const std::string out = ReadBack(file, R"(
s = book.sheet_by_index(0)
for r in range(s.nrows):
    for c in range(s.ncols):
        if s.cell_value(r, c) in ('x2y', 'plain'):
            runs = s.rich_text_runlist_map.get((r, c), [])
            print(s.cell_value(r, c), [(at, book.font_list[f].escapement) for at, f in runs])
)");
    EXPECT_EQ(out, "x2y [(1, 1), (2, 0)]\nplain []\nplain []\n");
    // "&" starts a code in a sheet's header or footer, so the one in the title has to be doubled
    // to be printed as itself. The footer's "&P" is such a code and stands for the page number.
    // Layout margins set above come back as left 1.5 and bottom 3.0, the others as 2.0.
    EXPECT_EQ(ReadBack(file, PageSetupScript), "0 header 'Zestawienie A && B'\n"
                                               "0 footer 'Страница &P'\n"
                                               "0 margin 1.5\n"
                                               "0 margin 2.0\n"
                                               "0 margin 2.0\n"
                                               "0 margin 3.0\n"
                                               "0 setup 11 5 False True\n");
}

namespace {

// A table that counts the format and sort edits asked of it.
class TCountingTable : public TTabData16Interface {
public:
    using TTabData16Interface::TTabData16Interface;
    // Counts in place of the base class's edit, which is not called, so a click in the test opens
    // no editor.
    void EditFormat() override { ++Formats; }
    void EditCompareKey() override { ++Sorts; }
    int Formats = 0, Sorts = 0;
};

}  // namespace

// The form's format and sort buttons follow what the table allows and call its edits.
TEST(ExcelExportFormTest, TheTablesFormatAndSortButtonsFollowTheTable)
{
    // Allowing one edit at a time would reveal buttons that are wired to each other's flag or
    // edit.
    const struct {
        bool Format, Sort;
    } cases[] = {{true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        // The form points to the table and the table to the data. Declared in this order, they are
        // destroyed in reverse, so nothing is left pointing to an object already gone.
        TTabData16 data(nullptr);
        TCountingTable table(nullptr);
        table.SetTabData16(&data);
        table.FormatEnabled = c.Format;
        table.SortEnabled = c.Sort;
        TF_ExcelExport form(nullptr, "");
        // As a table opens the form: its lines are taken when the form shows.
        form.GetPrintData().TabSource = &table;
        form.Show();
        Pause(10);
        EXPECT_EQ(form.Btn_FormatTable->GetEnabled(), c.Format);
        EXPECT_EQ(form.Btn_SortTable->GetEnabled(), c.Sort);
        // Both buttons are clicked in every case, also when disabled: a disabled one must leave
        // its count at 0.
        ClickControl(form.Btn_FormatTable);
        ClickControl(form.Btn_SortTable);
        EXPECT_EQ(table.Formats, c.Format ? 1 : 0);
        EXPECT_EQ(table.Sorts, c.Sort ? 1 : 0);
        form.Hide();
    }
    TF_ExcelExport own(nullptr, "");
    EXPECT_FALSE(own.Btn_FormatTable->GetEnabled()) << "the form's own data has no table";
}

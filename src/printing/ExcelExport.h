#pragma once
// The lines of a table's print data written as a spreadsheet workbook: a sheet per print data
// (another one, named on with 2, 3 ..., each time a sheet reaches its row limit), a title row,
// the table's header lines at the top of every sheet, a row per line with the cells laid into
// the columns their character positions give, and a page break wherever a printed page of 56
// lines would end.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Graphics.h"

class TFont;
class TLinesPrintData;

// How far an export is: percent of the lines written, the sheet being written, and the seconds
// gone and (estimated) to go.
struct TExcelExportProgress {
    int32_t Value = 0;
    std::string Name;
    int32_t ElapsedTime = 0;
    int32_t RemainingTime = 0;
};

// A text of the program's mark-up ("!+" raises, "!-" lowers, "!=" and "!_" end both, "!^" and
// "!~" switch the symbol font's characters, "!!" is a "!") as plain text and the places where its
// script changes: the UTF-16 position and 0 normal, 1 superscript, 2 subscript.
struct TMarkupScript {
    std::string Text;
    std::vector<std::pair<uint16_t, uint8_t>> Runs;
};
TMarkupScript MarkupScript(const std::string& Text);

class TExcelExport {
public:
    TLinesPrintData* PrintData = nullptr;  // not owned
    bool PlaceTitles = true;
    // The header lines are the print titles of every sheet.
    bool TabHeaderOnAllPages = true;
    // The title of the sheet; the print data's job title or header when empty. After an export
    // it holds the name the first sheet got.
    std::string SheetName;
    // Rows a sheet takes before the table goes on on the next one.
    static constexpr int32_t SheetRows = 60000;
    // The fill of the cells a table marks as not available; clNone: none.
    TColor NotAvailableColor = clNone;
    // Cells that show a picture get it in the sheet.
    bool PlaceGlyphs = true;
    // The font of the cells; the workbook's default when none.
    const TFont* Font = nullptr;
    // Heard at the start, whenever the percent written grows, and at the end.
    std::function<void(const TExcelExportProgress&)> OnProgress;

    // Writes the workbook; the target is replaced in one step. A failure (message 2713 with its
    // reason) leaves an existing file as it was. Answers whether the file was written.
    bool ExportToFile(const std::string& FileName);
};

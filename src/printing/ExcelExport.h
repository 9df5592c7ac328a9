#pragma once
// The lines of a table's print data written as a spreadsheet workbook: a sheet per print data
// (another one, named on with 2, 3 ..., each time a sheet reaches its row limit), a title row,
// the table's header lines at the top of every sheet, a row per line with the cells laid into
// the columns their character positions give, and a page break wherever a printed page of 56
// lines would end.
#include <cstdint>
#include <string>

class TLinesPrintData;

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

    // Writes the workbook; the target is replaced in one step. A failure (message 2713 with its
    // reason) leaves an existing file as it was. Answers whether the file was written.
    bool ExportToFile(const std::string& FileName);
};

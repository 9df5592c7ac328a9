#include "printing/ExcelExport.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <vector>

#include "controls/LinesDataSource.h"
#include "foundation/MSUnicode.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "printing/PrintData.h"
#include "printing/XlsWorkbook.h"
#include "tables/TabData.h"

namespace {

constexpr uint32_t XlsSaveFailedMsg = 2713;
constexpr int32_t PageLines = 56;
constexpr uint32_t XlsFooterMsg = 2910;  // "Страница"

struct TLineCells {
    std::vector<std::string> Texts;
    std::vector<int32_t> Lengths;  // characters
    int32_t PrintLines = 1;
    int32_t MinLines = 1;
};

TLineCells FetchLine(TCustomTabData& table, int32_t index, bool header, int32_t freeLines)
{
    TLineCells line;
    TCustomLineData* data = table.GetLineData(index, header ? 0 : 8, header ? 0 : 270, freeLines, header ? 0 : 800, header);
    if (!data) return line;
    line.PrintLines = std::max(data->RowPrnLines, 1);
    line.MinLines = std::max(data->MinPrnLines, 1);
    for (int32_t i = 0; i < data->GetCellCount(); ++i) {
        TCustomCelData* cell = data->GetCell(i);
        std::string text;
        cell->GetDisplayText(text);
        line.Lengths.push_back(std::max(cell->GetDisplayLength(), static_cast<int32_t>(Utf8Decode(text).size())));
        line.Texts.push_back(Trim(text));
    }
    return line;
}

// A number as the cell shows it (point or comma before the decimals), else false.
bool CellNumber(const std::string& text, double& value)
{
    if (text.empty() || text.size() > 40) return false;
    std::string s = text;
    std::replace(s.begin(), s.end(), ',', '.');
    if (s.find_first_not_of("0123456789.-+") != std::string::npos) return false;
    char* end = nullptr;
    value = std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

// A header or footer text as the sheet's page set-up takes it: without the program's mark-up,
// a plain "&" doubled so that it is not taken for a code.
std::string PageText(const std::string& text)
{
    std::string out;
    for (char c : StripTextMarkup(text)) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

TXlsPageSetup PageSetupOf(const TPrintData& data)
{
    TXlsPageSetup setup;
    const TPageLayOut* layout = data.GetPageLayOut();
    if (!layout) return setup;
    if (layout->PrintHeader) setup.Header = PageText(data.GetHeader());
    if (layout->PrintFooter) {
        setup.Footer = PageText(data.Footer.empty() ? LoadStr(XlsFooterMsg) : data.Footer);
        if (layout->PrintPageNumber) setup.Footer += " &P";
    }
    setup.MarginLeft = layout->MargL;
    setup.MarginRight = layout->MargR;
    setup.MarginTop = layout->MargT;
    setup.MarginBottom = layout->MargB;
    setup.PaperSize = static_cast<uint16_t>(std::clamp(layout->PaperSize, 0, 0xFFFF));
    setup.Portrait = layout->Orientation == 1;
    setup.StartPage = static_cast<uint16_t>(std::clamp(layout->StartPageNo, 0, 0xFFFF));
    return setup;
}

}  // namespace

TMarkupScript MarkupScript(const std::string& Text)
{
    TMarkupScript out;
    std::u32string plain;
    int level = 0;
    bool symbol = false;
    uint8_t state = 0;
    size_t units = 0;  // UTF-16 units so far
    auto append = [&](char32_t c) {
        plain.push_back(c);
        units += c >= 0x10000 ? 2 : 1;
    };
    const std::u32string text = Utf8Decode(Text);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'!' && i + 1 < text.size()) {
            const char32_t code = text[++i];
            switch (code) {
            case U'!': append(U'!'); break;
            case U'+': ++level; break;
            case U'-': --level; break;
            case U'=': level = 0; break;
            case U'^': symbol = true; break;
            case U'_':
                symbol = false;
                level = 0;
                break;
            case U'~': symbol = false; break;
            default:
                append(U'!');
                append(code);
            }
            const uint8_t want = level > 0 ? 1 : level < 0 ? 2 : 0;
            if (want != state) {
                state = want;
                const auto at = static_cast<uint16_t>(std::min<size_t>(units, 0xFFFF));
                if (!out.Runs.empty() && out.Runs.back().first == at)
                    out.Runs.back().second = state;
                else
                    out.Runs.emplace_back(at, state);
            }
            continue;
        }
        append(symbol ? static_cast<char32_t>(SymbolCharToUnicode(static_cast<uint8_t>(c & 0xFF), false)) : c);
    }
    // A change of script at the very end shows nothing.
    while (!out.Runs.empty() && out.Runs.back().first >= units) out.Runs.pop_back();
    // A run that leaves the script as it was says nothing.
    std::vector<std::pair<uint16_t, uint8_t>> runs;
    uint8_t last = 0;
    for (const auto& run : out.Runs)
        if (run.second != last) {
            runs.push_back(run);
            last = run.second;
        }
    out.Runs = std::move(runs);
    out.Text = Utf8Encode(plain);
    return out;
}

bool TExcelExport::ExportToFile(const std::string& FileName)
{
    auto* table = PrintData ? dynamic_cast<TCustomTabData*>(PrintData->GetLinesData()) : nullptr;
    if (!table) return false;
    try {
        const int32_t headerCount = table->GetHeaderLines();
        const int32_t lineCount = table->GetCount();
        std::string title = SheetName;
        if (title.empty()) title = PrintData->JobTitle;
        if (title.empty()) title = StripTextMarkup(PrintData->GetHeader());

        // Column edges: where the cells of any line end, in characters.
        std::set<int32_t> edgeSet;
        auto addEdges = [&](const TLineCells& line) {
            int32_t edge = 0;
            for (int32_t length : line.Lengths) edgeSet.insert(edge += length + 1);
        };
        for (int32_t i = 0; i < headerCount; ++i) addEdges(FetchLine(*table, i, true, PageLines));
        for (int32_t i = 0; i < lineCount; ++i) addEdges(FetchLine(*table, i, false, PageLines));
        const std::vector<int32_t> edges(edgeSet.begin(), edgeSet.end());
        auto columnOf = [&](int32_t position) {
            return static_cast<int32_t>(std::upper_bound(edges.begin(), edges.end(), position) - edges.begin());
        };

        TXlsWorkbook book;
        uint16_t plain = 15;
        TXlsCellFormat bordered;
        TXlsFont font;
        if (Font) {
            font.Name = Font->GetName();
            font.HeightTwips = std::clamp(Font->GetSize(), 1, 409) * 20;
            font.Bold = (Font->GetStyle() & fsBold) != 0;
            font.Italic = (Font->GetStyle() & fsItalic) != 0;
            bordered.Font = book.AddFont(font);
            TXlsCellFormat titleFormat;
            titleFormat.Font = bordered.Font;
            plain = book.AddCellFormat(titleFormat);
        }
        bordered.BorderLeft = bordered.BorderRight = bordered.BorderTop = bordered.BorderBottom = 1;
        const uint16_t cellFormat = book.AddCellFormat(bordered);
        TXlsSheet* sheet = nullptr;
        int32_t row = 0, linesUsed = 0, sheetCount = 0;
        // A text with the program's mark-up: raised and lowered parts take fonts of their own.
        auto writeMarkup = [&](int32_t col, const std::string& text) {
            const TMarkupScript script = MarkupScript(text);
            std::vector<TXlsRun> runs;
            for (const auto& [at, escapement] : script.Runs) {
                TXlsFont runFont = font;
                runFont.Escapement = escapement;
                runs.push_back(TXlsRun{at, book.AddFont(runFont)});
            }
            if (runs.empty())
                sheet->SetText(row, col, script.Text, cellFormat);
            else
                sheet->SetRichText(row, col, script.Text, runs, cellFormat);
        };
        auto writeLine = [&](const TLineCells& line) {
            int32_t start = 0;
            for (size_t k = 0; k < line.Texts.size(); ++k) {
                const int32_t end = start + line.Lengths[k] + 1;
                const int32_t c1 = columnOf(start), c2 = std::min(columnOf(end - 1), XlsMaxCols - 1);
                start = end;
                if (c1 >= XlsMaxCols) break;  // past the sheet's last column
                double number = 0;
                if (CellNumber(line.Texts[k], number))
                    sheet->SetNumber(row, c1, number, cellFormat);
                else if (line.Texts[k].empty())
                    sheet->SetBlank(row, c1, cellFormat);
                else if (line.Texts[k].find('!') != std::string::npos)
                    writeMarkup(c1, line.Texts[k]);
                else
                    sheet->SetText(row, c1, line.Texts[k], cellFormat);
                if (c2 > c1) sheet->Merge(row, c1, row, c2);
            }
            linesUsed += line.PrintLines;
            ++row;
        };
        auto openSheet = [&] {
            ++sheetCount;
            sheet = &book.AddSheet(sheetCount == 1 ? title : title + std::to_string(sheetCount));
            if (sheetCount == 1) SheetName = sheet->Name;
            sheet->SetPageSetup(PageSetupOf(*PrintData));
            row = 2;
            linesUsed = 2;
            int32_t previous = 0;
            for (size_t k = 0; k < edges.size() && k < static_cast<size_t>(XlsMaxCols); ++k) {
                const int32_t width = (edges[k] - previous) * 256;
                if (width > 0xFFFF) throw EConvertError("Invalid value");
                sheet->SetColumnWidth(static_cast<int32_t>(k), static_cast<uint16_t>(width));
                previous = edges[k];
            }
            if (PlaceTitles) {
                sheet->SetText(row, 0, Trim(title), plain);
                if (edges.size() > 1)
                    sheet->Merge(row, 0, row, std::min(static_cast<int32_t>(edges.size()), XlsMaxCols) - 1);
                ++linesUsed;
                ++row;
            }
            if (TabHeaderOnAllPages && headerCount > 0) sheet->SetPrintTitleRows(row, row + headerCount - 1);
            for (int32_t i = 0; i < headerCount; ++i) writeLine(FetchLine(*table, i, true, PageLines - linesUsed));
        };
        const auto started = std::chrono::steady_clock::now();
        TExcelExportProgress progress;
        progress.Value = -1;
        auto report = [&](int32_t done) {
            if (!OnProgress) return;
            const int32_t percent = lineCount > 0 ? static_cast<int32_t>(int64_t(done) * 100 / lineCount) : 100;
            if (percent == progress.Value) return;
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            progress.Value = percent;
            progress.Name = sheet ? sheet->Name : title;
            progress.ElapsedTime = static_cast<int32_t>(elapsed);
            progress.RemainingTime = done > 0 ? static_cast<int32_t>(elapsed * (lineCount - done) / done) : 0;
            OnProgress(progress);
        };
        openSheet();
        report(0);
        for (int32_t i = 0; i < lineCount; ++i) {
            TLineCells line = FetchLine(*table, i, false, PageLines - linesUsed);
            if (row + line.MinLines >= SheetRows) {
                openSheet();
                line = FetchLine(*table, i, false, PageLines - linesUsed);
            } else if (line.MinLines > PageLines - linesUsed) {
                linesUsed = headerCount;
                sheet->AddPageBreak(row);
                line = FetchLine(*table, i, false, PageLines - linesUsed);
            }
            writeLine(line);
            report(i + 1);
        }
        book.SaveToFile(FileName);
    } catch (const std::exception& e) {
        ShowErrorFmtById(XlsSaveFailedMsg, {std::string(e.what())});
        return false;
    }
    return true;
}

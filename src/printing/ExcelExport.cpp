#include "printing/ExcelExport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "controls/LinesDataSource.h"
#include "foundation/DrawRoutines.h"
#include "foundation/EmptyValues.h"
#include "foundation/MSUnicode.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Metafile.h"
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

// A cell's width in characters: its length, or its text's when that is longer.
int32_t CellLength(TCustomCelData& cell)
{
    std::string text;
    cell.GetDisplayText(text);
    return std::max(cell.GetDisplayLength(), static_cast<int32_t>(Utf8Decode(text).size()));
}

// The widths of a line's cells in characters.
std::vector<int32_t> LineCellLengths(TCustomTabData& table, int32_t index, bool header)
{
    std::vector<int32_t> lengths;
    TCustomLineData* data = table.GetLineData(index, header ? 0 : 8, header ? 0 : 270, PageLines, header ? 0 : 800, header);
    if (!data) return lengths;
    for (int32_t i = 0; i < data->GetCellCount(); ++i) lengths.push_back(CellLength(*data->GetCell(i)));
    return lengths;
}

// Whether a value of the kind (2 small integer, 3 integer, 4 word, 5 byte, 7 real) is the kind's
// empty value.
bool IsEmptyCellValue(int32_t kind, double value)
{
    constexpr double emptyInteger = -2147483647.0, emptyInteger32 = 2147483649.0;  // 0x80000001
    switch (kind) {
    case 2: return value == -32768;
    case 3: return value == emptyInteger || value == emptyInteger32;
    case 4: return value == 0xFFFF || value == emptyInteger || value == emptyInteger32;
    case 5: return value == 255 || value == emptyInteger || value == emptyInteger32;
    case 7: return value == EmptyReal;
    default: return false;
    }
}

// The number format of a number with its decimals after blanks as wide as Indent "_".
std::string NumberFormatText(int32_t Decimals, int32_t Indent)
{
    std::string code;
    for (int32_t i = 0; i < std::clamp(Indent, 0, 50); ++i) code += "__";
    code += "0";
    if (Decimals > 0) code += "." + std::string(static_cast<size_t>(std::min(Decimals, 30)), '0');
    return code;
}

// The pictures of the cells: each kept once in the workbook (by the cell's identity of it) and
// anchored into its cell, scaled down to fit the cell's height and its column's width.
class TCellPictures {
public:
    TCellPictures(TXlsWorkbook& book, const TXlsFont& font) : FBook(book)
    {
        TBitmap measure;
        measure.SetSize(1, 1);
        TCanvas* canvas = measure.GetCanvas();
        canvas->Font->SetName(font.Name);
        canvas->Font->SetSize(font.HeightTwips / 20);
        FDigitWidth = std::max(canvas->TextWidth("8"), 1);
    }

    void Place(TXlsSheet& sheet, int32_t row, int32_t col, int32_t columnWidth, const TXlsFont& font,
               const TCelGlyph& glyph)
    {
        uint16_t picture = 0;
        const auto id = std::make_pair(glyph.Id1, glyph.Id2);
        const auto found = FStored.find(id);
        if (found != FStored.end()) {
            picture = found->second;
        } else {
            TXlsPicture stored;
            if (!Convert(*glyph.Graphic, stored)) return;
            stored.Name = "Temp" + std::to_string(FCounter++) + (stored.Metafile ? ".wmf" : ".bmp");
            picture = FBook.AddPicture(stored);
            FStored.emplace(id, picture);
        }
        const TXlsPicture& p = FBook.Pictures()[picture - 1];
        if (p.Width <= 0 || p.Height <= 0) return;
        const double h = std::round(1.8 * font.HeightTwips / 20.0);
        const double w = std::round(static_cast<double>(columnWidth) * FDigitWidth / 256.0);
        if (h < 2 || w < 2) return;
        const double scale = std::min({(h - 1) / p.Height, (w - 1) / p.Width, 1.0});
        TXlsAnchor anchor;
        anchor.Row1 = anchor.Row2 = row;
        anchor.Col1 = anchor.Col2 = col;
        anchor.Top = p.Height * scale < h - 1 ? (1 - (p.Height * scale - 1) / h) / 2 : 1 / h;
        anchor.Bottom = anchor.Top + p.Height * scale / h;
        anchor.Left = 1 / w;
        anchor.Right = anchor.Left + p.Width * scale / w;
        anchor.Picture = picture;
        sheet.AddPicture(anchor);
    }

private:
    TXlsWorkbook& FBook;
    int32_t FDigitWidth = 1;
    int32_t FCounter = 0;
    std::map<std::pair<int32_t, int32_t>, uint16_t> FStored;

    // A bitmap's first glyph on white, as a device-independent bitmap of 24 bits a pixel; a
    // metafile in the old form.
    static bool Convert(const TGraphic& graphic, TXlsPicture& out)
    {
        if (const auto* metafile = dynamic_cast<const TMetafile*>(&graphic)) {
            std::unique_ptr<TGraphic> copy = metafile->Clone();
            auto* old = static_cast<TMetafile*>(copy.get());
            old->SetEnhanced(false);
            const std::vector<uint8_t> bytes = old->SaveToBytes();
            std::string data(bytes.begin(), bytes.end());
            // Without the placeable header.
            if (data.size() > 22 && data.compare(0, 4, "\xD7\xCD\xC6\x9A") == 0) data.erase(0, 22);
            out.Metafile = true;
            out.Data = std::move(data);
            out.Width = metafile->GetWidth();
            out.Height = metafile->GetHeight();
            return !out.Data.empty();
        }
        const auto* bitmap = dynamic_cast<const TBitmap*>(&graphic);
        if (!bitmap || bitmap->GetEmpty()) return false;
        const int32_t height = bitmap->GetHeight();
        const int32_t count = std::max(1, static_cast<int32_t>(std::lround(static_cast<double>(bitmap->GetWidth()) / height)));
        const int32_t width = std::max(1, static_cast<int32_t>(std::lround(static_cast<double>(bitmap->GetWidth()) / count)));
        TBitmap image;
        image.SetPixelFormat(pf24bit);
        image.SetSize(width, height);
        TCanvas* canvas = image.GetCanvas();
        canvas->Brush->SetColor(clWhite);
        canvas->FillRect(TRect{0, 0, width, height});
        DrawGlyphInRect(*canvas, TRect{0, 0, width, height}, *bitmap, true);
        const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
        std::string dib;
        auto put16 = [&](uint32_t v) {
            dib.push_back(static_cast<char>(v & 0xFF));
            dib.push_back(static_cast<char>((v >> 8) & 0xFF));
        };
        auto put32 = [&](uint32_t v) {
            put16(v & 0xFFFF);
            put16(v >> 16);
        };
        put32(40);
        put32(static_cast<uint32_t>(width));
        put32(static_cast<uint32_t>(height));
        put16(1);
        put16(24);
        put32(0);
        put32(stride * static_cast<uint32_t>(height));
        put32(3780);  // 96 pixels an inch
        put32(3780);
        put32(0);
        put32(0);
        for (int32_t y = height - 1; y >= 0; --y) {
            std::string line;
            for (int32_t x = 0; x < width; ++x) {
                const auto c = static_cast<uint32_t>(ColorToRGB(image.GetPixel(x, y)));
                line.push_back(static_cast<char>((c >> 16) & 0xFF));
                line.push_back(static_cast<char>((c >> 8) & 0xFF));
                line.push_back(static_cast<char>(c & 0xFF));
            }
            line.resize(stride, '\0');
            dib += line;
        }
        out.Metafile = false;
        out.Data = std::move(dib);
        out.Width = width;
        out.Height = height;
        return true;
    }
};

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
        auto addEdges = [&](const std::vector<int32_t>& lengths) {
            int32_t edge = 0;
            for (int32_t length : lengths) edgeSet.insert(edge += length + 1);
        };
        for (int32_t i = 0; i < headerCount; ++i) addEdges(LineCellLengths(*table, i, true));
        for (int32_t i = 0; i < lineCount; ++i) addEdges(LineCellLengths(*table, i, false));
        const std::vector<int32_t> edges(edgeSet.begin(), edgeSet.end());
        auto columnOf = [&](int32_t position) {
            return static_cast<int32_t>(std::upper_bound(edges.begin(), edges.end(), position) - edges.begin());
        };

        TXlsWorkbook book;
        uint16_t plain = 15;
        TXlsFont font;
        if (Font) {
            font.Name = Font->GetName();
            font.HeightTwips = std::clamp(Font->GetSize(), 1, 409) * 20;
            font.Bold = (Font->GetStyle() & fsBold) != 0;
            font.Italic = (Font->GetStyle() & fsItalic) != 0;
            font.StrikeOut = (Font->GetStyle() & fsStrikeOut) != 0;
            font.Underline = (Font->GetStyle() & fsUnderline) != 0;
            TXlsCellFormat titleFormat;
            titleFormat.Font = book.AddFont(font);
            plain = book.AddCellFormat(titleFormat);
        }
        const TPageLayOut* layout = PrintData->GetPageLayOut();
        TXlsSheet* sheet = nullptr;
        int32_t row = 0, linesUsed = 0, sheetCount = 0;
        TCellPictures pictures(book, font);
        // A text with the program's mark-up: raised and lowered parts take fonts of their own.
        auto writeMarkup = [&](int32_t col, const std::string& text, const TXlsFont& cellFont, uint16_t format) {
            const TMarkupScript script = MarkupScript(text);
            std::vector<TXlsRun> runs;
            for (const auto& [at, escapement] : script.Runs) {
                TXlsFont runFont = cellFont;
                runFont.Escapement = escapement;
                runs.push_back(TXlsRun{at, book.AddFont(runFont)});
            }
            if (runs.empty())
                sheet->SetText(row, col, script.Text, format);
            else
                sheet->SetRichText(row, col, script.Text, runs, format);
        };
        auto writeCell = [&](TCustomCelData& cell, int32_t c1, int32_t c2, int32_t printLines) {
            const uint8_t kind = cell.GetKind();
            // The cell's own font over the table's.
            TXlsFont cellFont = font;
            if (cell.GetFontSize() >= 0) cellFont.HeightTwips = std::clamp(cell.GetFontSize(), 1, 409) * 20;
            std::string name;
            cell.GetFontName(name);
            if (!name.empty()) cellFont.Name = name;
            const TFontStyles style = cell.GetFontStyle();
            if (style) {
                cellFont.Bold = (style & fsBold) != 0;
                cellFont.Italic = (style & fsItalic) != 0;
                cellFont.StrikeOut = (style & fsStrikeOut) != 0;
            }
            if (style & fsUnderline) cellFont.Underline = true;
            TXlsCellFormat format;
            format.Font = book.AddFont(cellFont);
            // Only the parts of a rich text show the font's colour.
            TXlsFont runFont = cellFont;
            const TColor fontColor = cell.GetFontColor();
            if (fontColor != clNone) runFont.ColorIndex = XlsPaletteIndex(static_cast<uint32_t>(ColorToRGB(fontColor)));
            const int32_t align = cell.GetCellAlignment();
            format.Align = align == 0 ? 1 : align == 1 ? 3 : align == 2 ? 2 : 0;
            format.VAlign = 1;
            if (kind == 3)
                format.Fill = NotAvailableColor == clNone
                                  ? 64
                                  : XlsPaletteIndex(static_cast<uint32_t>(ColorToRGB(NotAvailableColor)));
            const TColor background = cell.GetBackgroundColor();
            if (background != clNone) format.Fill = XlsPaletteIndex(static_cast<uint32_t>(ColorToRGB(background)));
            format.Wrap = cell.GetWordWrap();
            // The lines round the cell, in the page layout's pen unless it has its own.
            TCelBorders borders;
            cell.GetBorders(borders);
            const int32_t penWidth = borders.Width == -1 ? (layout ? layout->PenWidth : 0) : borders.Width;
            const uint8_t line = penWidth <= 1 ? 1 : penWidth == 2 ? 2 : 5;
            TColor penColor = borders.Color == clNone ? (layout ? static_cast<TColor>(layout->PenColor) : clNone)
                                                      : borders.Color;
            format.BorderColor = penColor == clNone ? 64 : XlsPaletteIndex(static_cast<uint32_t>(ColorToRGB(penColor)));
            if (borders.Left) format.BorderLeft = line;
            if (borders.Right) format.BorderRight = line;
            if (borders.Top) format.BorderTop = line;
            if (borders.Bottom) format.BorderBottom = line;

            // The value: a number in its number format, a text, a rich text or nothing.
            std::string text;
            cell.GetDisplayText(text);
            text = Trim(text);
            const int32_t valueKind = cell.GetTypeCode() & 0x7F;
            const bool numeric = valueKind == 2 || valueKind == 3 || valueKind == 4 || valueKind == 5 || valueKind == 7;
            auto formatWith = [&](uint16_t numberFormat) {
                TXlsCellFormat f = format;
                f.NumberFormat = numberFormat;
                return f;
            };
            TXlsCellFormat first = format;
            std::function<void(uint16_t)> put;
            if (kind == 3) {
                put = [&](uint16_t f) { sheet->SetBlank(row, c1, f); };
            } else if (numeric) {
                Variant value;
                cell.GetValue(value);
                double number = 0;
                bool empty = false;
                try {
                    number = value.AsDouble();
                } catch (const std::exception&) {
                    empty = true;
                }
                empty = empty || IsEmptyCellValue(valueKind, number);
                first = formatWith(book.AddNumberFormat(
                    NumberFormatText(valueKind == 7 ? cell.GetDecimals() : 0, cell.GetNumberIndent())));
                if (empty)
                    put = [&](uint16_t f) { sheet->SetBlank(row, c1, f); };
                else
                    put = [&, number](uint16_t f) { sheet->SetNumber(row, c1, number, f); };
            } else {
                double number = 0;
                if (CellNumber(text, number))
                    put = [&, number](uint16_t f) { sheet->SetNumber(row, c1, number, f); };
                else if (text.empty())
                    put = [&](uint16_t f) { sheet->SetBlank(row, c1, f); };
                else if (text.find('!') != std::string::npos)
                    put = [&](uint16_t f) { writeMarkup(c1, text, runFont, f); };
                else
                    put = [&](uint16_t f) { sheet->SetText(row, c1, text, f); };
            }
            // A span of columns: merged, each column in the first one's format, the box round
            // the whole span.
            for (int32_t c = c1; c <= c2; ++c) {
                TXlsCellFormat f = first;
                if (borders.Box) {
                    if (c == c1) f.BorderLeft = line;
                    if (c == c2) f.BorderRight = line;
                    f.BorderTop = f.BorderBottom = line;
                }
                const uint16_t index = book.AddCellFormat(f);
                if (c == c1)
                    put(index);
                else
                    sheet->SetBlank(row, c, index);
            }
            if (c2 > c1) sheet->Merge(row, c1, row, c2);
            if (printLines > 1) sheet->SetRowHeight(row, static_cast<uint16_t>(std::min(printLines * 270, 8192)));
            // The cell's picture, in its first column.
            TCelGlyph glyph;
            const int32_t dataType = cell.GetDataType();
            if (PlaceGlyphs && kind == 0 &&
                (dataType == 1 || dataType == 2 || dataType == 4 || (dataType >= 6 && dataType <= 10)) &&
                cell.GetGlyph(glyph) && glyph.Graphic) {
                const int32_t width = (edges[c1] - (c1 > 0 ? edges[c1 - 1] : 0)) * 256;
                pictures.Place(*sheet, row, c1, width, cellFont, glyph);
            }
        };
        auto writeLine = [&](TCustomLineData* data) {
            if (data) {
                int32_t start = 0;
                for (int32_t k = 0; k < data->GetCellCount(); ++k) {
                    TCustomCelData* cell = data->GetCell(k);
                    const int32_t end = start + CellLength(*cell) + 1;
                    const int32_t c1 = columnOf(start), c2 = std::min(columnOf(end - 1), XlsMaxCols - 1);
                    start = end;
                    if (c1 >= XlsMaxCols) break;  // past the sheet's last column
                    writeCell(*cell, c1, c2, data->RowPrnLines);
                }
                linesUsed += std::max(data->RowPrnLines, 1);
            } else {
                ++linesUsed;
            }
            ++row;
        };
        auto fetch = [&](int32_t index, bool header) {
            return table->GetLineData(index, header ? 0 : 8, header ? 0 : 270, PageLines - linesUsed, header ? 0 : 800,
                                      header);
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
            for (int32_t i = 0; i < headerCount; ++i) writeLine(fetch(i, true));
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
            TCustomLineData* line = fetch(i, false);
            const int32_t minLines = line ? std::max(line->MinPrnLines, 1) : 1;
            if (row + minLines >= SheetRows) {
                openSheet();
                line = fetch(i, false);
            } else if (minLines > PageLines - linesUsed) {
                linesUsed = headerCount;
                sheet->AddPageBreak(row);
                line = fetch(i, false);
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

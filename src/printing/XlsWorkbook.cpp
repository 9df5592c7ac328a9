#include "printing/XlsWorkbook.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

// ---- little-endian bytes

void Put8(std::string& b, uint32_t v) { b.push_back(static_cast<char>(v & 0xFF)); }
void Put16(std::string& b, uint32_t v)
{
    Put8(b, v);
    Put8(b, v >> 8);
}
void Put32(std::string& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void PutDouble(std::string& b, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Put32(b, static_cast<uint32_t>(bits));
    Put32(b, static_cast<uint32_t>(bits >> 32));
}
void Patch32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::u16string Utf16(const std::string& text)
{
    std::u16string out;
    for (char32_t c : Utf8Decode(text)) {
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// Characters of a text with a count of CountBytes bytes, always stored two bytes each.
void PutText(std::string& b, const std::u16string& text, int CountBytes)
{
    if (CountBytes == 1)
        Put8(b, static_cast<uint32_t>(text.size()));
    else
        Put16(b, static_cast<uint32_t>(text.size()));
    Put8(b, 1);
    for (char16_t c : text) Put16(b, c);
}

void Record(std::string& out, uint16_t type, const std::string& data)
{
    Put16(out, type);
    Put16(out, static_cast<uint32_t>(data.size()));
    out += data;
}

constexpr size_t MaxRecordData = 8224;

std::string Bof(uint16_t kind)
{
    std::string d;
    Put16(d, 0x0600);
    Put16(d, kind);
    Put16(d, 0x0DBB);
    Put16(d, 0x07CC);
    Put32(d, 0);
    Put32(d, 6);
    return d;
}

std::string FontRecord(const TXlsFont& f)
{
    std::string d;
    Put16(d, static_cast<uint32_t>(f.HeightTwips));
    Put16(d, (f.Bold ? 1 : 0) | (f.Italic ? 2 : 0) | (f.StrikeOut ? 8 : 0));
    Put16(d, f.ColorIndex);
    Put16(d, f.Bold ? 700 : 400);
    Put16(d, f.Escapement <= 2 ? f.Escapement : 0);
    Put8(d, f.Underline ? 1 : 0);
    Put8(d, 0);
    Put8(d, 1);
    Put8(d, 0);
    PutText(d, Utf16(f.Name.substr(0, 255)), 1);
    return d;
}

std::string XfRecord(const TXlsCellFormat& f, bool style)
{
    std::string d;
    Put16(d, f.Font);
    Put16(d, f.NumberFormat);
    Put16(d, style ? 0xFFF5 : 0x0001);
    Put8(d, (f.Align & 7) | (f.Wrap ? 8 : 0) | (2 << 4));  // vertically at the bottom
    Put8(d, 0);
    Put8(d, 0);
    Put8(d, style ? 0 : 0xF8);
    Put32(d, (f.BorderLeft & 0xF) | ((f.BorderRight & 0xF) << 4) | ((f.BorderTop & 0xF) << 8) |
                 ((f.BorderBottom & 0xF) << 12) | (8u << 16) | (8u << 23));
    const uint32_t pattern = f.Fill < 64 ? 1 : 0;
    Put32(d, 8u | (8u << 7) | (pattern << 26));
    Put16(d, (f.Fill < 64 ? f.Fill : 64) | (65u << 7));
    return d;
}

// A header or footer text: at most 255 characters, none when empty.
std::string HeaderFooterRecordData(const std::string& text)
{
    std::string d;
    std::u16string t = Utf16(text);
    if (t.empty()) return d;
    if (t.size() > 255) t.resize(255);
    PutText(d, t, 2);
    return d;
}

void PutPageSetup(std::string& out, const TXlsPageSetup& p)
{
    Record(out, 0x0014, HeaderFooterRecordData(p.Header));
    Record(out, 0x0015, HeaderFooterRecordData(p.Footer));
    std::string d;
    Put16(d, 0);
    Record(out, 0x0083, d);  // not centred across
    Record(out, 0x0084, d);  // nor down the page
    const double margins[] = {p.MarginLeft, p.MarginRight, p.MarginTop, p.MarginBottom};
    for (int i = 0; i < 4; ++i) {
        d.clear();
        PutDouble(d, std::max(margins[i], 0.0) / 2.54);  // inches
        Record(out, static_cast<uint16_t>(0x0026 + i), d);
    }
    d.clear();
    Put16(d, p.PaperSize);
    Put16(d, 100);  // scale
    Put16(d, p.StartPage);
    Put16(d, 1);  // fit to one page wide
    Put16(d, 1);  // and high, when fitting
    Put16(d, (p.Portrait ? 0x02 : 0) | 0x80);  // the first page number is ours
    Put16(d, 600);
    Put16(d, 600);
    PutDouble(d, 0.5);
    PutDouble(d, 0.5);
    Put16(d, 1);
    Record(out, 0x00A1, d);
}

}  // namespace

std::string XlsSheetName(const std::string& Wanted, const std::vector<std::string>& Taken)
{
    std::u32string base;
    for (char32_t c : Utf8Decode(Wanted)) {
        if (c == U':' || c == U'\\' || c == U'/' || c == U'?' || c == U'*' || c == U'[' || c == U']' || c < 32) c = U'_';
        base.push_back(c);
    }
    if (base.empty()) base = U"Sheet";
    auto taken = [&](const std::u32string& name) {
        const std::string utf8 = Utf8Encode(name);
        return std::any_of(Taken.begin(), Taken.end(),
                           [&](const std::string& t) { return AnsiCompareText(t, utf8) == 0; });
    };
    auto withSuffix = [&](const std::u32string& suffix) {
        std::u32string name = base.substr(0, 31 - suffix.size());
        return name + suffix;
    };
    if (!taken(withSuffix(U""))) return Utf8Encode(withSuffix(U""));
    for (char32_t c = U'B'; c <= U'Z'; ++c)
        if (!taken(withSuffix(std::u32string(1, c)))) return Utf8Encode(withSuffix(std::u32string(1, c)));
    for (int n = 2;; ++n) {
        const std::string digits = std::to_string(n);
        const std::u32string suffix(digits.begin(), digits.end());
        if (!taken(withSuffix(suffix))) return Utf8Encode(withSuffix(suffix));
    }
}

// ---------------------------------------------------------------- sheet

void TXlsSheet::Check(int32_t Row, int32_t Col) const
{
    if (Row < 0 || Row >= XlsMaxRows || Col < 0 || Col >= XlsMaxCols)
        throw ERangeError("Cell " + std::to_string(Row) + ", " + std::to_string(Col) + " lies outside the sheet");
}

void TXlsSheet::SetText(int32_t Row, int32_t Col, const std::string& Text, uint16_t Format)
{
    Check(Row, Col);
    FCells[{Row, Col}] = TCell{2, Format, 0, Text};
}

void TXlsSheet::SetNumber(int32_t Row, int32_t Col, double Value, uint16_t Format)
{
    Check(Row, Col);
    FCells[{Row, Col}] = TCell{1, Format, Value, {}};
}

void TXlsSheet::SetRichText(int32_t Row, int32_t Col, const std::string& Text, const std::vector<TXlsRun>& Runs,
                            uint16_t Format)
{
    Check(Row, Col);
    FCells[{Row, Col}] = TCell{3, Format, 0, Text, Runs};
}

void TXlsSheet::SetPageSetup(const TXlsPageSetup& Setup)
{
    FPageSetup = Setup;
    FHasPageSetup = true;
}

void TXlsSheet::SetBlank(int32_t Row, int32_t Col, uint16_t Format)
{
    Check(Row, Col);
    FCells[{Row, Col}] = TCell{0, Format, 0, {}};
}

void TXlsSheet::Merge(int32_t Row1, int32_t Col1, int32_t Row2, int32_t Col2)
{
    Check(Row1, Col1);
    Check(Row2, Col2);
    FMerges.emplace_back(std::min(Row1, Row2), std::max(Row1, Row2), std::min(Col1, Col2), std::max(Col1, Col2));
}

void TXlsSheet::SetColumnWidth(int32_t Col, uint16_t Width)
{
    Check(0, Col);
    FWidths[Col] = Width;
}

void TXlsSheet::SetRowHeight(int32_t Row, uint16_t Twips)
{
    Check(Row, 0);
    FHeights[Row] = Twips;
}

void TXlsSheet::AddPageBreak(int32_t Row)
{
    Check(Row, 0);
    if (std::find(FBreaks.begin(), FBreaks.end(), Row) == FBreaks.end()) FBreaks.push_back(Row);
}

void TXlsSheet::SetPrintTitleRows(int32_t First, int32_t Last)
{
    if (First >= 0) {
        Check(First, 0);
        Check(Last, 0);
    }
    FTitleFirst = First;
    FTitleLast = First >= 0 ? std::max(First, Last) : -1;
}

// ---------------------------------------------------------------- workbook

TXlsWorkbook::TXlsWorkbook()
{
    // Four fonts every workbook starts with; the format has no font 4.
    for (int i = 0; i < 4; ++i) FFonts.push_back(TXlsFont{});
    FCellFormats.push_back(TXlsCellFormat{});
}

uint16_t TXlsWorkbook::AddFont(const TXlsFont& Font)
{
    for (size_t i = 0; i < FFonts.size(); ++i)
        if (!(FFonts[i] < Font) && !(Font < FFonts[i])) return static_cast<uint16_t>(i < 4 ? i : i + 1);
    FFonts.push_back(Font);
    return static_cast<uint16_t>(FFonts.size());  // the index after the missing 4
}

uint16_t TXlsWorkbook::AddNumberFormat(const std::string& Code)
{
    if (Code.empty() || Code == "General") return 0;
    if (Code == "0") return 1;
    if (Code == "0.00") return 2;
    for (size_t i = 0; i < FFormats.size(); ++i)
        if (FFormats[i] == Code) return static_cast<uint16_t>(164 + i);
    FFormats.push_back(Code);
    return static_cast<uint16_t>(164 + FFormats.size() - 1);
}

uint16_t TXlsWorkbook::AddCellFormat(const TXlsCellFormat& Format)
{
    for (size_t i = 0; i < FCellFormats.size(); ++i)
        if (!(FCellFormats[i] < Format) && !(Format < FCellFormats[i])) return static_cast<uint16_t>(15 + i);
    FCellFormats.push_back(Format);
    return static_cast<uint16_t>(15 + FCellFormats.size() - 1);
}

TXlsSheet& TXlsWorkbook::AddSheet(const std::string& WantedName)
{
    std::vector<std::string> taken;
    for (const TXlsSheet& s : FSheets) taken.push_back(s.Name);
    FSheets.emplace_back(XlsSheetName(WantedName, taken));
    return FSheets.back();
}

std::string TXlsWorkbook::WorkbookStream() const
{
    std::string globals;
    Record(globals, 0x0809, Bof(0x0005));
    {
        std::string d;
        Put16(d, 1200);
        Record(globals, 0x0042, d);
    }
    {
        std::string d;
        for (uint32_t v : {0u, 0u, 0x4000u, 0x2000u, 0x0038u, 0u, 0u, 1u, 0x0258u}) Put16(d, v);
        Record(globals, 0x003D, d);
    }
    for (const TXlsFont& f : FFonts) Record(globals, 0x0031, FontRecord(f));
    for (size_t i = 0; i < FFormats.size(); ++i) {
        std::string d;
        Put16(d, static_cast<uint32_t>(164 + i));
        PutText(d, Utf16(FFormats[i]), 2);
        Record(globals, 0x041E, d);
    }
    for (int i = 0; i < 15; ++i) Record(globals, 0x00E0, XfRecord(TXlsCellFormat{}, true));
    for (const TXlsCellFormat& f : FCellFormats) Record(globals, 0x00E0, XfRecord(f, false));
    {
        std::string d;
        Put16(d, 0x8000);
        Put8(d, 0);
        Put8(d, 0xFF);
        Record(globals, 0x0293, d);
    }
    std::vector<size_t> offsets;
    for (const TXlsSheet& s : FSheets) {
        std::string d;
        offsets.push_back(globals.size() + 4);
        Put32(d, 0);
        Put8(d, 0);
        Put8(d, 0);
        PutText(d, Utf16(s.Name), 1);
        Record(globals, 0x0085, d);
    }
    // The print titles: built-in names of the sheets, referring to them through the table of
    // references into this workbook.
    const bool titles = std::any_of(FSheets.begin(), FSheets.end(), [](const TXlsSheet& s) { return s.FTitleFirst >= 0; });
    if (titles) {
        std::string d;
        Put16(d, static_cast<uint32_t>(FSheets.size()));
        Put16(d, 0x0401);
        Record(globals, 0x01AE, d);
        d.clear();
        Put16(d, static_cast<uint32_t>(FSheets.size()));
        for (size_t i = 0; i < FSheets.size(); ++i) {
            Put16(d, 0);
            Put16(d, static_cast<uint32_t>(i));
            Put16(d, static_cast<uint32_t>(i));
        }
        Record(globals, 0x0017, d);
        for (size_t i = 0; i < FSheets.size(); ++i) {
            const TXlsSheet& s = FSheets[i];
            if (s.FTitleFirst < 0) continue;
            d.clear();
            Put16(d, 0x0020);  // built-in
            Put8(d, 0);
            Put8(d, 1);
            Put16(d, 11);
            Put16(d, 0);
            Put16(d, static_cast<uint32_t>(i + 1));
            for (int k = 0; k < 4; ++k) Put8(d, 0);
            Put8(d, 0);
            Put8(d, 7);  // print titles
            Put8(d, 0x3B);
            Put16(d, static_cast<uint32_t>(i));
            Put16(d, static_cast<uint32_t>(s.FTitleFirst));
            Put16(d, static_cast<uint32_t>(s.FTitleLast));
            Put16(d, 0);
            Put16(d, 255);
            Record(globals, 0x0018, d);
        }
    }
    Record(globals, 0x000A, {});

    std::string out = globals;
    for (size_t si = 0; si < FSheets.size(); ++si) {
        const TXlsSheet& s = FSheets[si];
        Patch32(out, offsets[si], static_cast<uint32_t>(out.size()));
        Record(out, 0x0809, Bof(0x0010));
        int32_t lastRow = -1, lastCol = -1;
        for (const auto& [at, cell] : s.FCells) {
            lastRow = std::max(lastRow, at.first);
            lastCol = std::max(lastCol, at.second);
        }
        {
            std::string d;
            Put32(d, 0);
            Put32(d, static_cast<uint32_t>(lastRow + 1));
            Put16(d, 0);
            Put16(d, static_cast<uint32_t>(lastCol + 1));
            Put16(d, 0);
            Record(out, 0x0200, d);
        }
        if (!s.FBreaks.empty()) {
            std::vector<int32_t> breaks = s.FBreaks;
            std::sort(breaks.begin(), breaks.end());
            std::string d;
            Put16(d, static_cast<uint32_t>(breaks.size()));
            for (int32_t row : breaks) {
                Put16(d, static_cast<uint32_t>(row));
                Put16(d, 0);
                Put16(d, 255);
            }
            Record(out, 0x001B, d);
        }
        if (s.FHasPageSetup) PutPageSetup(out, s.FPageSetup);
        for (const auto& [col, width] : s.FWidths) {
            std::string d;
            Put16(d, static_cast<uint32_t>(col));
            Put16(d, static_cast<uint32_t>(col));
            Put16(d, width);
            Put16(d, 15);
            Put16(d, 0);
            Put16(d, 0);
            Record(out, 0x007D, d);
        }
        for (const auto& [row, twips] : s.FHeights) {
            std::string d;
            Put16(d, static_cast<uint32_t>(row));
            Put16(d, 0);
            Put16(d, static_cast<uint32_t>(std::max(lastCol + 1, 1)));
            Put16(d, twips);
            Put16(d, 0);
            Put16(d, 0);
            Put16(d, 0x0140);  // the height is the row's own
            Put16(d, 15);
            Record(out, 0x0208, d);
        }
        for (const auto& [at, cell] : s.FCells) {
            std::string d;
            Put16(d, static_cast<uint32_t>(at.first));
            Put16(d, static_cast<uint32_t>(at.second));
            Put16(d, cell.Format);
            if (cell.Kind == 1) {
                PutDouble(d, cell.Number);
                Record(out, 0x0203, d);
            } else if (cell.Kind == 2) {
                std::u16string text = Utf16(cell.Text);
                // A record holds so many characters; a cell at most 32767.
                const size_t room = (MaxRecordData - d.size() - 3) / 2;
                if (text.size() > room) text.resize(room);
                PutText(d, text, 2);
                Record(out, 0x0204, d);
            } else if (cell.Kind == 3) {
                std::u16string text = Utf16(cell.Text);
                std::vector<TXlsRun> runs;
                for (const TXlsRun& run : cell.Runs)
                    if (runs.empty() || run.First > runs.back().First) runs.push_back(run);
                // Room for the characters and the runs that start within them.
                size_t room = (MaxRecordData - d.size() - 3 - 2) / 2;
                for (;;) {
                    if (text.size() > room) text.resize(room);
                    while (!runs.empty() && runs.back().First >= text.size()) runs.pop_back();
                    const size_t need = d.size() + 3 + text.size() * 2 + 2 + runs.size() * 4;
                    if (need <= MaxRecordData) break;
                    room = text.size() - (need - MaxRecordData + 1) / 2;
                }
                PutText(d, text, 2);
                Put16(d, static_cast<uint32_t>(runs.size()));
                for (const TXlsRun& run : runs) {
                    Put16(d, run.First);
                    Put16(d, run.Font);
                }
                Record(out, 0x00D6, d);
            } else {
                Record(out, 0x0201, d);
            }
        }
        {
            std::string d;
            Put16(d, si == 0 ? 0x06B6 : 0x00B6);
            for (uint32_t v : {0u, 0u, 64u, 0u, 0u, 0u, 0u}) Put16(d, v);
            Put16(d, 0);
            Record(out, 0x023E, d);
        }
        // At most 1027 areas a record.
        for (size_t i = 0; i < s.FMerges.size(); i += 1027) {
            const size_t n = std::min<size_t>(1027, s.FMerges.size() - i);
            std::string d;
            Put16(d, static_cast<uint32_t>(n));
            for (size_t k = i; k < i + n; ++k) {
                const auto& [r1, r2, c1, c2] = s.FMerges[k];
                Put16(d, static_cast<uint32_t>(r1));
                Put16(d, static_cast<uint32_t>(r2));
                Put16(d, static_cast<uint32_t>(c1));
                Put16(d, static_cast<uint32_t>(c2));
            }
            Record(out, 0x00E5, d);
        }
        Record(out, 0x000A, {});
    }
    return out;
}

std::string CompoundFileOfStream(const std::string& StreamName, const std::string& Stream)
{
    constexpr uint32_t Free = 0xFFFFFFFF, End = 0xFFFFFFFE, FatSect = 0xFFFFFFFD, DifSect = 0xFFFFFFFC;
    std::string data = Stream;
    // A stream below 4096 bytes would go to the mini stream: it is padded past that.
    if (data.size() < 4096) data.resize(4096, '\0');
    const uint32_t streamSectors = static_cast<uint32_t>((data.size() + 511) / 512);
    data.resize(static_cast<size_t>(streamSectors) * 512, '\0');
    const uint32_t dirSector = streamSectors;
    uint32_t fatSectors = 0, difatSectors = 0;
    for (;;) {
        const uint32_t total = streamSectors + 1 + fatSectors + difatSectors;
        const uint32_t needFat = (total + 127) / 128;
        const uint32_t needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatSectors && needDifat == difatSectors) break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const uint32_t firstFat = dirSector + 1;
    const uint32_t firstDifat = firstFat + fatSectors;
    std::vector<uint32_t> fat(static_cast<size_t>(fatSectors) * 128, Free);
    for (uint32_t i = 0; i < streamSectors; ++i) fat[i] = i + 1 < streamSectors ? i + 1 : End;
    fat[dirSector] = End;
    for (uint32_t i = 0; i < fatSectors; ++i) fat[firstFat + i] = FatSect;
    for (uint32_t i = 0; i < difatSectors; ++i) fat[firstDifat + i] = DifSect;

    std::string file;
    file += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    file += std::string(16, '\0');
    Put16(file, 0x003E);
    Put16(file, 0x0003);
    Put16(file, 0xFFFE);
    Put16(file, 9);
    Put16(file, 6);
    file += std::string(6, '\0');
    Put32(file, 0);
    Put32(file, fatSectors);
    Put32(file, dirSector);
    Put32(file, 0);
    Put32(file, 4096);
    Put32(file, End);
    Put32(file, 0);
    Put32(file, difatSectors ? firstDifat : End);
    Put32(file, difatSectors);
    for (uint32_t i = 0; i < 109; ++i) Put32(file, i < fatSectors ? firstFat + i : Free);
    file += data;

    std::string dir;
    auto entry = [&](const std::string& name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
        std::string e;
        const std::u16string n = Utf16(name);
        for (char16_t c : n) Put16(e, c);
        e.resize(64, '\0');
        Put16(e, name.empty() ? 0 : static_cast<uint32_t>((n.size() + 1) * 2));
        Put8(e, type);
        Put8(e, 1);
        Put32(e, Free);
        Put32(e, Free);
        Put32(e, child);
        e += std::string(16 + 4 + 16, '\0');
        Put32(e, start);
        Put32(e, size);
        Put32(e, 0);
        dir += e;
    };
    entry("Root Entry", 5, 1, End, 0);
    entry(StreamName, 2, Free, 0, static_cast<uint32_t>(std::max<size_t>(Stream.size(), 4096)));
    entry("", 0, Free, 0, 0);
    entry("", 0, Free, 0, 0);
    file += dir;
    for (uint32_t v : fat) Put32(file, v);
    for (uint32_t d = 0; d < difatSectors; ++d) {
        for (uint32_t k = 0; k < 127; ++k) {
            const uint32_t index = 109 + d * 127 + k;
            Put32(file, index < fatSectors ? firstFat + index : Free);
        }
        Put32(file, d + 1 < difatSectors ? firstDifat + d + 1 : End);
    }
    return file;
}

std::string TXlsWorkbook::FileBytes() const { return CompoundFileOfStream("Workbook", WorkbookStream()); }

void TXlsWorkbook::SaveToFile(const std::string& FileName) const { WriteFileAtomic(FileName, FileBytes()); }

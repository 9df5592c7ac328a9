#include "printing/XlsWorkbook.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
    Put8(d, (f.Align & 7) | (f.Wrap ? 8 : 0) | ((f.VAlign & 7) << 4));
    Put8(d, 0);
    Put8(d, 0);
    Put8(d, style ? 0 : 0xF8);
    const uint32_t color = f.BorderColor & 0x7F;
    Put32(d, (f.BorderLeft & 0xF) | ((f.BorderRight & 0xF) << 4) | ((f.BorderTop & 0xF) << 8) |
                 ((f.BorderBottom & 0xF) << 12) | (color << 16) | (color << 23));
    const uint32_t pattern = f.Fill < 64 ? 1 : 0;
    Put32(d, color | (color << 7) | (pattern << 26));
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

// ---- drawings: the pictures of the workbook and the shapes showing them on the sheets

constexpr uint16_t BlipDib = 7, BlipWmf = 3;

// A record of the drawing format: version and instance, type, length and its data.
std::string ArtRecord(uint16_t version, uint16_t instance, uint16_t type, const std::string& data)
{
    std::string r;
    Put16(r, (version & 0xF) | (instance << 4));
    Put16(r, type);
    Put32(r, static_cast<uint32_t>(data.size()));
    return r + data;
}

// The head of a container whose parts follow (in this or later records).
std::string ArtContainer(uint16_t instance, uint16_t type, size_t length)
{
    std::string r;
    Put16(r, 0xF | (instance << 4));
    Put16(r, type);
    Put32(r, static_cast<uint32_t>(length));
    return r;
}

// Sixteen bytes that tell pictures apart.
std::string PictureUid(const std::string& data)
{
    std::string uid;
    uint64_t a = 1469598103934665603ull, b = 1099511628211ull ^ data.size();
    for (unsigned char c : data) {
        a = (a ^ c) * 1099511628211ull;
        b = (b + c) * 6364136223846793005ull + 1442695040888963407ull;
    }
    for (int i = 0; i < 8; ++i) Put8(uid, static_cast<uint32_t>(a >> (8 * i)));
    for (int i = 0; i < 8; ++i) Put8(uid, static_cast<uint32_t>(b >> (8 * i)));
    return uid;
}

std::string BlipRecord(const TXlsPicture& p)
{
    std::string d = PictureUid(p.Data);
    if (!p.Metafile) {
        Put8(d, 0xFF);
        d += p.Data;
        return ArtRecord(0, 0x7A8, 0xF01F, d);
    }
    Put32(d, static_cast<uint32_t>(p.Data.size()));
    for (int32_t v : {0, 0, p.Width, p.Height}) Put32(d, static_cast<uint32_t>(v));
    // The size in English metric units, at 96 pixels an inch.
    Put32(d, static_cast<uint32_t>(int64_t(p.Width) * 9525));
    Put32(d, static_cast<uint32_t>(int64_t(p.Height) * 9525));
    Put32(d, static_cast<uint32_t>(p.Data.size()));
    Put8(d, 0xFE);  // not compressed
    Put8(d, 0xFE);
    d += p.Data;
    return ArtRecord(0, 0x216, 0xF01B, d);
}

// A record whose data may run past one record's room: the rest goes on in continuations.
void LongRecord(std::string& out, uint16_t type, const std::string& data)
{
    size_t at = 0;
    do {
        const size_t n = std::min(MaxRecordData, data.size() - at);
        Record(out, at == 0 ? type : 0x003C, data.substr(at, n));
        at += n;
    } while (at < data.size());
}

}  // namespace

uint32_t XlsPaletteColor(int32_t Index)
{
    // As red, green, blue.
    static const uint32_t rgb[56] = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
        0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
        0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
        0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
        0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
    if (Index < 8 || Index > 63) return 0;
    const uint32_t c = rgb[Index - 8];
    return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
}

uint8_t XlsPaletteIndex(uint32_t Color)
{
    auto part = [](uint32_t c, int shift) { return static_cast<int32_t>((c >> shift) & 0xFF); };
    int32_t best = 8, bestDistance = 1 << 30;
    for (int32_t i = 8; i <= 63; ++i) {
        const uint32_t p = XlsPaletteColor(i);
        int32_t distance = 0;
        for (int shift : {0, 8, 16}) distance += std::abs(part(p, shift) - part(Color, shift));
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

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
    FCells[{Row, Col}] = TCell{2, Format, 0, Text, {}};
}

void TXlsSheet::SetNumber(int32_t Row, int32_t Col, double Value, uint16_t Format)
{
    Check(Row, Col);
    FCells[{Row, Col}] = TCell{1, Format, Value, {}, {}};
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

void TXlsSheet::AddPicture(const TXlsAnchor& Anchor)
{
    Check(Anchor.Row1, Anchor.Col1);
    Check(Anchor.Row2, Anchor.Col2);
    FPictures.push_back(Anchor);
}

void TXlsSheet::SetBlank(int32_t Row, int32_t Col, uint16_t Format)
{
    Check(Row, Col);
    FCells[{Row, Col}] = TCell{0, Format, 0, {}, {}};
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

uint16_t TXlsWorkbook::AddPicture(const TXlsPicture& Picture)
{
    if (FPictures.size() >= 0xFFFF) throw EWriteError("Too many pictures");
    FPictures.push_back(Picture);
    return static_cast<uint16_t>(FPictures.size());
}

namespace {

// The shapes of one sheet: a drawing of its own (number Drawing), its shape numbers from the
// clusters FirstCluster on (1024 a cluster).
struct TSheetDrawing {
    uint32_t Drawing = 0, FirstCluster = 0, Shapes = 0;
    uint32_t Spid(uint32_t k) const { return (FirstCluster + k / 1024) * 1024 + k % 1024; }
    uint32_t Clusters() const { return (Shapes + 1023) / 1024; }
};

std::vector<TSheetDrawing> SheetDrawings(const std::vector<TXlsSheet>& sheets, size_t (*count)(const TXlsSheet&))
{
    std::vector<TSheetDrawing> out;
    uint32_t drawing = 0, cluster = 1;
    for (const TXlsSheet& s : sheets) {
        TSheetDrawing d;
        if (count(s) > 0) {
            d.Drawing = ++drawing;
            d.FirstCluster = cluster;
            d.Shapes = static_cast<uint32_t>(count(s)) + 1;  // the pictures and the group holding them
            cluster += d.Clusters();
        }
        out.push_back(d);
    }
    return out;
}

}  // namespace

std::string TXlsWorkbook::DrawingGroup() const
{
    const auto drawings = SheetDrawings(FSheets, [](const TXlsSheet& s) { return s.FPictures.size(); });
    std::vector<uint32_t> uses(FPictures.size(), 0);
    for (const TXlsSheet& s : FSheets)
        for (const TXlsAnchor& a : s.FPictures)
            if (a.Picture >= 1 && a.Picture <= FPictures.size()) ++uses[a.Picture - 1];
    std::string dgg;
    uint32_t clusters = 0, shapes = 0, count = 0, spidMax = 0;
    std::string ids;
    for (const TSheetDrawing& d : drawings) {
        if (!d.Drawing) continue;
        ++count;
        shapes += d.Shapes;
        for (uint32_t c = 0; c < d.Clusters(); ++c) {
            ++clusters;
            Put32(ids, d.Drawing);
            Put32(ids, std::min<uint32_t>(d.Shapes - c * 1024, 1024) + (c + 1 == d.Clusters() ? 1 : 0));
        }
        spidMax = d.Spid(d.Shapes - 1) + 1;
    }
    Put32(dgg, spidMax);
    Put32(dgg, clusters + 1);
    Put32(dgg, shapes);
    Put32(dgg, count);
    dgg += ids;
    std::string store;
    for (size_t i = 0; i < FPictures.size(); ++i) {
        const TXlsPicture& p = FPictures[i];
        const std::string blip = BlipRecord(p);
        const uint16_t type = p.Metafile ? BlipWmf : BlipDib;
        std::u16string name = Utf16(p.Name);
        if (name.size() > 126) name.resize(126);
        std::string bse;
        Put8(bse, type);
        Put8(bse, type);
        bse += PictureUid(p.Data);
        Put16(bse, 0xFF);
        Put32(bse, static_cast<uint32_t>(blip.size()));
        Put32(bse, uses[i]);
        Put32(bse, 0);
        Put8(bse, 0);
        Put8(bse, name.empty() ? 0 : static_cast<uint32_t>((name.size() + 1) * 2));
        Put8(bse, 0);
        Put8(bse, 0);
        if (!name.empty()) {
            for (char16_t c : name) Put16(bse, c);
            Put16(bse, 0);
        }
        store += ArtRecord(2, type, 0xF007, bse + blip);
    }
    std::string body = ArtRecord(0, 0, 0xF006, dgg);
    body += ArtContainer(static_cast<uint16_t>(FPictures.size()), 0xF001, store.size()) + store;
    return ArtContainer(0, 0xF000, body.size()) + body;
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
    const bool pictures = std::any_of(FSheets.begin(), FSheets.end(), [](const TXlsSheet& s) { return !s.FPictures.empty(); });
    if (pictures) LongRecord(globals, 0x00EB, DrawingGroup());
    Record(globals, 0x000A, {});
    const auto drawings = SheetDrawings(FSheets, [](const TXlsSheet& s) { return s.FPictures.size(); });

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
        if (!s.FPictures.empty()) {
            const TSheetDrawing& dg = drawings[si];
            // Each picture: its shape (the picture frame with its picture, its anchor and the
            // client data) in a drawing record, then the object record of the picture.
            std::vector<std::string> shapes;
            for (size_t k = 0; k < s.FPictures.size(); ++k) {
                const TXlsAnchor& a = s.FPictures[k];
                if (a.Picture < 1 || a.Picture > FPictures.size())
                    throw ERangeError("Picture " + std::to_string(a.Picture) + " is not in the workbook");
                std::string fsp;
                Put32(fsp, dg.Spid(static_cast<uint32_t>(k + 1)));
                Put32(fsp, 0x0A00);  // has an anchor and a shape type
                std::string opt;
                Put16(opt, 0x4104);  // the picture of the store
                Put32(opt, a.Picture);
                std::string anchor;
                auto fraction = [](double f, int32_t units) {
                    return static_cast<uint32_t>(std::clamp(static_cast<int32_t>(std::lround(f * units)), 0, units - 1));
                };
                Put16(anchor, 0);
                Put16(anchor, static_cast<uint32_t>(a.Col1));
                Put16(anchor, fraction(a.Left, 1024));
                Put16(anchor, static_cast<uint32_t>(a.Row1));
                Put16(anchor, fraction(a.Top, 256));
                Put16(anchor, static_cast<uint32_t>(a.Col2));
                Put16(anchor, fraction(a.Right, 1024));
                Put16(anchor, static_cast<uint32_t>(a.Row2));
                Put16(anchor, fraction(a.Bottom, 256));
                std::string parts = ArtRecord(2, 75, 0xF00A, fsp) + ArtRecord(3, 1, 0xF00B, opt) +
                                    ArtRecord(0, 0, 0xF010, anchor) + ArtRecord(0, 0, 0xF011, {});
                shapes.push_back(ArtContainer(0, 0xF004, parts.size()) + parts);
            }
            std::string group;
            {
                std::string fspgr(16, '\0'), fsp;
                Put32(fsp, dg.Spid(0));
                Put32(fsp, 0x0005);  // the group of all shapes
                const std::string parts = ArtRecord(1, 0, 0xF009, fspgr) + ArtRecord(2, 0, 0xF00A, fsp);
                group = ArtContainer(0, 0xF004, parts.size()) + parts;
            }
            size_t shapesSize = group.size();
            for (const std::string& shape : shapes) shapesSize += shape.size();
            std::string fdg;
            Put32(fdg, dg.Shapes);
            Put32(fdg, dg.Spid(dg.Shapes - 1));
            const std::string fdgRecord = ArtRecord(0, static_cast<uint16_t>(dg.Drawing), 0xF008, fdg);
            const std::string spgr = ArtContainer(0, 0xF003, shapesSize);
            std::string head = ArtContainer(0, 0xF002, fdgRecord.size() + spgr.size() + shapesSize) + fdgRecord + spgr + group;
            for (size_t k = 0; k < shapes.size(); ++k) {
                Record(out, 0x00EC, (k == 0 ? head : std::string()) + shapes[k]);
                std::string obj;
                Put16(obj, 0x15);
                Put16(obj, 18);
                Put16(obj, 8);  // a picture
                Put16(obj, static_cast<uint32_t>(k + 1));
                Put16(obj, 0x6011);
                obj += std::string(12, '\0');
                const bool metafile = FPictures[s.FPictures[k].Picture - 1].Metafile;
                Put16(obj, 0x07);
                Put16(obj, 2);
                Put16(obj, metafile ? 0x0002 : 0x0009);
                Put16(obj, 0x08);
                Put16(obj, 2);
                Put16(obj, 0x0001);
                Put32(obj, 0);
                Record(out, 0x005D, obj);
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

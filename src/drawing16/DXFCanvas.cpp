#include "drawing16/DXFCanvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

#include "drawing16/Basgrobj.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Utf8.h"

std::string DXFName(const std::string& name)
{
    static const std::map<char32_t, char> replacements = [] {
        std::map<char32_t, char> m;
        const std::u32string polish = U"ąćęłńóśżźĄĆĘŁŃÓŚŻŹ";
        const std::string polishLatin = "acelnoszzACELNOSZZ";
        for (size_t i = 0; i < polish.size(); ++i) m[polish[i]] = polishLatin[i];
        m[U'‰'] = ' ';
        const std::u32string cyrillic = U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
        const std::string cyrillicLatin = "ABWGDEEZZIIKLMNOPRSTUFXCUSCBYBEJJ";
        for (size_t i = 0; i < cyrillic.size(); ++i) {
            m[cyrillic[i]] = cyrillicLatin[i];
            // The lower-case letters follow their capitals in Unicode (Ё's is ё, U+0451).
            m[cyrillic[i] == U'Ё' ? U'ё' : cyrillic[i] + 0x20] = cyrillicLatin[i];
        }
        return m;
    }();
    std::string out;
    for (size_t pos = 0; pos < name.size();) {
        const char32_t c = Utf8Next(name, pos);
        if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_') {
            out += static_cast<char>(c);
        } else {
            auto it = replacements.find(c);
            out += it != replacements.end() ? it->second : '_';
        }
    }
    if (out.size() > 39) out.resize(39);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

std::string DXFReal(double value)
{
    char digits[40];
    const auto r = std::to_chars(digits, digits + sizeof digits, std::fabs(value), std::chars_format::scientific, 14);
    std::string mantissa(digits, r.ptr);
    const size_t e = mantissa.find('e');
    const int exponent = std::stoi(mantissa.substr(e + 1));
    mantissa.resize(e);
    char exp[16];
    std::snprintf(exp, sizeof exp, "%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return std::string(1, std::signbit(value) ? '-' : ' ') + mantissa + "E" + exp;
}

void TDXFCanvas::WriteLine(const std::string& text)
{
    const std::string bytes = Utf8ToAnsi(text) + "\r\n";
    Output.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void TDXFCanvas::WriteGroup(int code, const std::string& value)
{
    WriteLine(std::to_string(code));
    WriteLine(value);
}

void TDXFCanvas::WriteReal(int code, double value) { WriteGroup(code, DXFReal(value)); }

void TDXFCanvas::BeginEntity(const char* kind, const std::string& layer)
{
    WriteGroup(0, kind);
    WriteGroup(8, DXFName(GetLayerDisplayName(layer)));
}

void TDXFCanvas::WritePoint(int code, double x, double y)
{
    WriteReal(code, x);
    WriteReal(code + 10, -y);
    WriteGroup(code + 20, "0.0");
}

void TDXFCanvas::LineRel(const std::string& layer, double x, double y, double dx, double dy)
{
    BeginEntity("LINE", layer);
    WritePoint(10, x, y);
    WriteReal(11, x + dx);
    WriteReal(21, (-y) - dy);
    WriteGroup(31, "0.0");
}

void TDXFCanvas::Line(const std::string& layer, double x1, double y1, double x2, double y2)
{
    LineRel(layer, x1, y1, RoundToReal48(x2 - x1), RoundToReal48(y2 - y1));
}

void TDXFCanvas::Point(const std::string& layer, double x, double y)
{
    BeginEntity("POINT", layer);
    WritePoint(10, x, y);
}

void TDXFCanvas::Circle(const std::string& layer, double x, double y, double radius)
{
    WriteGroup(0, "CIRCLE");
    WriteGroup(8, DXFName(GetLayerDisplayName(layer)));
    WriteReal(10, x);
    WriteReal(20, -y);
    WriteGroup(30, "0.0");
    WriteReal(40, radius);
}

void TDXFCanvas::Solid(const std::string& layer, double x1, double y1, double x2, double y2, double x3, double y3,
                       double x4, double y4)
{
    WriteGroup(0, "SOLID");
    WriteGroup(8, DXFName("ZZZ_" + GetLayerDisplayName(layer)));
    const double corners[4][2] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    for (int i = 0; i < 4; ++i) {
        WriteReal(10 + i, corners[i][0]);
        WriteReal(20 + i, -corners[i][1]);
        WriteGroup(30 + i, "0.0");
    }
}

void TDXFCanvas::RectangleRel(const std::string& layer, double x, double y, double w, double h)
{
    LineRel(layer, x, y, w, 0);
    LineRel(layer, x + w, y, 0, h);
    LineRel(layer, x, y + h, w, 0);
    LineRel(layer, x, y, 0, h);
}

void TDXFCanvas::FillRectangleRel(const std::string& layer, double x, double y, double w, double h)
{
    Solid(layer, x, y, x + w, y, x, y + h, x + w, y + h);
    RectangleRel(layer, x, y, w, h);
}

void TDXFCanvas::Arc(const std::string& layer, double cx, double cy, double r, int startAngle, int endAngle)
{
    BeginEntity("ARC", layer);
    WritePoint(10, cx, cy);
    WriteReal(40, r);
    WriteReal(50, startAngle);
    WriteReal(51, endAngle);
}

void TDXFCanvas::RoundRect(const std::string& layer, double x1, double y1, double x2, double y2, double radius)
{
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // A radius too large for a side is taken down to a little under half of it.
    double r = radius;
    if (2 * r >= x2 - x1) r = RoundToReal48((x2 - x1) / 2 - 1);
    if (2 * r >= y2 - y1) r = RoundToReal48((y2 - y1) / 2 - 1);
    const double left = RoundToReal48(x1 + r), right = RoundToReal48(x2 - r);
    const double top = RoundToReal48(y1 + r), bottom = RoundToReal48(y2 - r);
    Line(layer, left, y1, right, y1);
    Line(layer, left, y2, right, y2);
    Line(layer, x1, top, x1, bottom);
    Line(layer, x2, top, x2, bottom);
    // The file's Y points up: the corner at the least Y is an upper one there.
    Arc(layer, left, top, r, 90, 180);
    Arc(layer, left, bottom, r, 180, 270);
    Arc(layer, right, top, r, 0, 90);
    Arc(layer, right, bottom, r, 270, 360);
}

void TDXFCanvas::Text(const std::string& layer, int angle, const std::string& text, bool italic, double size,
                      double x, double y, const std::string& style)
{
    BeginEntity("TEXT", layer);
    WritePoint(10, x, y);
    WriteReal(40, size);
    WriteGroup(1, text);
    WriteReal(50, angle);
    if (italic) WriteReal(51, 10);
    if (!style.empty()) WriteGroup(7, DXFName(GetLayerDisplayName(style)));
    WriteGroup(72, "1");
    WritePoint(11, x, y);
    WriteGroup(73, "2");
}

uint8_t ColorToACI(uint32_t color)
{
    static const std::pair<uint32_t, uint8_t> table[] = {
        {0x000000, 7},   {0xFF0000, 5},   {0xFFFF00, 4},   {0x00FF00, 3}, {0xFF00FF, 6}, {0x0000FF, 1},
        {0x00FFFF, 2},   {0xFFFFFF, 255}, {0x800000, 174}, {0x808000, 134}, {0x008000, 104}, {0x800080, 214},
        {0x000080, 12},  {0x008080, 54},  {0x808080, 8},   {0xC0C0C0, 253},
    };
    for (const auto& [value, aci] : table)
        if (value == color) return aci;
    return 7;
}

std::string DXFLineType(int penStyle, const std::string& layerName)
{
    if (layerName == "Przewody powrót") return "DASHED";
    switch (penStyle) {
    case 1: return "DASHED";
    case 2: return "DASHED2";
    case 3: return "DASHDOT";
    case 4: return "DIVIDE";
    default: return "CONTINUOUS";
    }
}

void TDXFCanvas::WriteGroups(std::initializer_list<std::pair<int, std::string>> groups)
{
    for (const auto& [code, value] : groups) WriteGroup(code, value);
}

void TDXFCanvas::WriteHeader()
{
    WriteGroups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1251"},
                 {9, "$EXTMIN"}, {10, std::to_string(ExtMinX)}, {20, std::to_string(ExtMinY)}, {9, "$EXTMAX"},
                 {10, std::to_string(ExtMaxX)}, {20, std::to_string(ExtMaxY)}, {9, "$ANGDIR"}, {70, "0"},
                 {9, "$LTSCALE"}, {40, "50"}, {0, "ENDSEC"}});
}

void TDXFCanvas::WriteEnd() { WriteGroups({{0, "ENDSEC"}, {0, "EOF"}}); }

void TDXFCanvas::BeginStyleTable(int32_t count)
{
    WriteGroups({{0, "TABLE"}, {2, "STYLE"}, {70, std::to_string(count)}});
}

void TDXFCanvas::BeginLayerTable(int32_t count)
{
    WriteGroups({{0, "TABLE"}, {2, "LAYER"}, {70, std::to_string(count)}});
}

void TDXFCanvas::WriteStyle(const std::string& name, const std::string& fontFile, bool italic, int32_t height)
{
    WriteGroups({{0, "STYLE"}, {2, DXFName(name)}, {70, "0"}, {40, std::to_string(height)}, {41, "1"},
                 {50, italic ? "10" : "0"}, {71, "0"}, {42, std::to_string(height)},
                 {3, fontFile.empty() ? "TXT" : fontFile}, {4, ""}});
}

void TDXFCanvas::WriteLayer(const std::string& name, uint8_t color, bool on, const std::string& lineType)
{
    WriteGroups({{0, "LAYER"}, {2, DXFName(name)}, {70, "0"}, {62, std::to_string(on ? color : -int(color))},
                 {6, lineType}});
}

void TDXFCanvas::CopyTemplate(const std::string& path)
{
    std::string bytes;
    try {
        TFileStream in(path, fmOpenRead);
        bytes.resize(static_cast<size_t>(in.GetSize()));
        if (!bytes.empty()) in.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    } catch (const std::exception& e) {
        throw EFOpenError(e.what());
    }
    // Lines end at LF (a CR before it belongs to the ending); the last line is left out whether
    // or not a line break ends it.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos) end = bytes.size();
        if (end > start && bytes[end - 1] == '\r') --end;
        lines.push_back(bytes.substr(start, end - start));
        start = next;
    }
    if (!lines.empty()) lines.pop_back();
    for (const std::string& line : lines) {
        const std::string out = line + "\r\n";
        Output.WriteBuffer(out.data(), static_cast<int32_t>(out.size()));
    }
}

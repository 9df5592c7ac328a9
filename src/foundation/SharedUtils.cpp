#include "foundation/Services.h"
#include "foundation/SharedUtils.h"

#include <algorithm>
#include <array>
#include <memory>

#include "foundation/EmptyValues.h"
#include "foundation/MSUnicode.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Utf8.h"

namespace {

template <class T, T Poly>
constexpr std::array<T, 256> MakeCrcTable()
{
    std::array<T, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        T c = static_cast<T>(i);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<T>((c >> 1) ^ Poly) : static_cast<T>(c >> 1);
        t[i] = c;
    }
    return t;
}

constexpr auto kCrc16Table = MakeCrcTable<uint16_t, 0xA001>();
constexpr auto kCrc32Table = MakeCrcTable<uint32_t, 0xEDB88320u>();

constexpr size_t kCrc16WarnLength = 8192;
constexpr uint32_t kCrc16TooLongText = 50691;
constexpr uint32_t kCrc16Caption = 50692;

// "¤" ends the value of a parameterised marker and brackets hidden text.
constexpr std::string_view kCurrency = "\xC2\xA4";

std::unique_ptr<TBitmap> TheScratchBitmap;
std::unique_ptr<TBitmap> TheScratchBitmap2;
std::unique_ptr<TPicture> TheScratchPicture;

}  // namespace

TBitmap* ScratchBitmap = nullptr;
TBitmap* ScratchBitmap2 = nullptr;
TPicture* ScratchPicture = nullptr;

void InitSharedUtilsUnit()
{
    TheScratchBitmap = std::make_unique<TBitmap>();
    TheScratchBitmap2 = std::make_unique<TBitmap>();
    TheScratchPicture = std::make_unique<TPicture>();
    TheScratchPicture->GetBitmap();
    ScratchBitmap = TheScratchBitmap.get();
    ScratchBitmap2 = TheScratchBitmap2.get();
    ScratchPicture = TheScratchPicture.get();
}

void DoneSharedUtilsUnit()
{
    ScratchBitmap = ScratchBitmap2 = nullptr;
    ScratchPicture = nullptr;
    TheScratchPicture.reset();
    TheScratchBitmap2.reset();
    TheScratchBitmap.reset();
}

int32_t StrCrc16(std::string_view Text)
{
    const std::string bytes = Utf8ToCodePage(Text, TCodePage::Cp1250);
    if (bytes.size() > kCrc16WarnLength)
        ShowMessageBoxExt(FmtLoadStr(kCrc16TooLongText, {std::string(Text)}), LoadStr(kCrc16Caption), mbiError);
    uint16_t crc = 0;
    for (unsigned char b : bytes) crc = static_cast<uint16_t>((crc >> 8) ^ kCrc16Table[(crc ^ b) & 0xFF]);
    return crc;
}

uint32_t StrCrc32(std::string_view Text)
{
    if (Text.empty()) return static_cast<uint32_t>(EmptyInt);
    const std::string bytes = Utf8ToCodePage(Text, TCodePage::Cp1250);
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) crc = (crc >> 8) ^ kCrc32Table[(crc ^ b) & 0xFF];
    return ~crc;
}

std::string ExpandLinkMarkup(std::string_view Text)
{
    std::string s(Text);
    // Links: the marker and the target go, the link text stays.
    for (;;) {
        const size_t p = s.find("!L");
        if (p == std::string::npos) break;
        const size_t end = s.find(kCurrency, p + 2);
        if (end != std::string::npos) s.erase(p, end + kCurrency.size() - p);
        // The first "!l" of the text closes the link, even one that stands before it.
        const size_t q = s.find("!l");
        if (q == std::string::npos) break;
        s.erase(q, 2);
    }
    // Hidden spans between two "¤"; a "¤¤" pair and a final "¤" stay.
    for (int pass = 0; pass < 3; ++pass) {
        const size_t p = s.find(kCurrency);
        if (p == std::string::npos) break;
        const size_t after = p + kCurrency.size();
        if (after >= s.size() || s.compare(after, kCurrency.size(), kCurrency) == 0) continue;
        const size_t next = s.find(kCurrency, after);
        s.erase(p, next == std::string::npos ? kCurrency.size() : next + kCurrency.size() - p);
    }
    return s;
}

std::string StripTextMarkup(std::string_view Text, bool SymbolFontConversion)
{
    static constexpr std::string_view kPlain = "+-=BISU_bcfgilpsu";
    static constexpr std::string_view kValued = "CFGLP";
    std::string out;
    out.reserve(Text.size());
    bool symbol = false;
    for (size_t i = 0; i < Text.size();) {
        if (Text[i] == '!' && i + 1 < Text.size()) {
            const char m = Text[i + 1];
            if (m == '!') {
                out += '!';
                i += 2;
                continue;
            }
            if (kPlain.find(m) != std::string_view::npos) {
                i += 2;
                continue;
            }
            if (kValued.find(m) != std::string_view::npos) {
                const size_t end = Text.find(kCurrency, i + 2);
                if (end != std::string_view::npos) {
                    i = end + kCurrency.size();
                    continue;
                }
            } else if (m == '^' || m == '~') {
                symbol = SymbolFontConversion && m == '^';
                i += 2;
                continue;
            }
            out += '!';
            ++i;
            continue;
        }
        const size_t start = i;
        const char32_t c = Utf8Next(Text, i);
        // Symbol-font codes are single bytes; other characters were never drawn in it.
        if (symbol && c < 0x100)
            Utf8Append(out, SymbolCharToUnicode(static_cast<uint8_t>(c), true));
        else
            out.append(Text, start, i - start);
    }
    return ExpandLinkMarkup(out);
}

void TTextServices::ResolveText(const std::string& Text, std::string& Result) { Result = Text; }
void TTextServices::CurrencyName(int32_t, std::string& Result) { Result = "PLN"; }
std::string TTextServices::LinesItemUnitText() { return {}; }
TTextServices* SetTextServices(TTextServices* Services) { return ServiceSlot<TTextServices>().Set(Services); }
TTextServices& TextServices() { return ServiceSlot<TTextServices>().Get(); }

namespace {

uint8_t ClampChannel(int v)
{
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

int32_t AdjustColor(int32_t Color, int DR, int DG, int DB)
{
    const auto rgb = static_cast<uint32_t>(Color < 0 ? ColorToRGB(Color) : Color);
    const int r = static_cast<int>(rgb & 0xFF) + DR;
    const int g = static_cast<int>((rgb >> 8) & 0xFF) + DG;
    const int b = static_cast<int>((rgb >> 16) & 0xFF) + DB;
    return static_cast<int32_t>(ClampChannel(r) | (ClampChannel(g) << 8) | (ClampChannel(b) << 16));
}

int32_t AdjustSysColor(int32_t SysColorIndex, int DR, int DG, int DB)
{
    return AdjustColor(GetSysColor(SysColorIndex), DR, DG, DB);
}

int32_t NearestScreenColor(int32_t Color)
{
    // A system colour is one the screen shows; taken as RGB it would turn almost black.
    if ((static_cast<uint32_t>(Color) & 0xFF000000u) == static_cast<uint32_t>(clSystemColor)) return Color;
    return GetNearestColor(Color);
}

namespace {

constexpr std::array<int32_t, 8> kLevelColors = {0xFFFFFF, 0xFFFFFF, 0xFF93FF, 0x0000FF,
                                                 0xFFFFFF, 0x00FFFF, 0xFF93FF, 0x0000FF};

}  // namespace

int32_t LevelIndexOf(uint8_t Level)
{
    return Level == 0 ? EmptyInt : Level - 1;
}

int32_t LevelColor(int32_t Index)
{
    if (Index < 0 || Index >= static_cast<int32_t>(kLevelColors.size())) return NoLevelColor;
    return kLevelColors[static_cast<size_t>(Index)];
}

int32_t LevelColorOf(uint8_t Level)
{
    return LevelColor(Level - 1);
}

int32_t LevelBackColor(int32_t Index)
{
    const int32_t c = LevelColor(Index);
    if (c == NoLevelColor) return c;
    const int d = c == 0xFF93FF ? 50 : 150;
    return AdjustColor(c, d, d, d);
}

int32_t LevelBackColorOf(uint8_t Level)
{
    const int32_t c = LevelColorOf(Level);
    if (c == NoLevelColor) return c;
    return AdjustColor(c, 150, 150, 150);
}

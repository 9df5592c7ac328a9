#include "foundation/Utils16.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "foundation/EmptyValues.h"
#include "foundation/Expr16.h"
#include "foundation/FileRoutines.h"
#include "foundation/HvFileStream.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr int MsgNoNumber = 50523;
constexpr int MsgCapacityExceeded = 50501;

// Halves to even, for reals that may lie beyond the integer types.
double RoundHalfEven(double x)
{
    return std::nearbyint(x);
}

std::string PadLeftTo(std::string s, int width)
{
    const auto len = static_cast<int>(Utf8Length(s));
    if (len < width) s.insert(0, static_cast<size_t>(width - len), ' ');
    return s;
}

std::string StripZeros(std::string s)
{
    if (s.find('.') == std::string::npos) return s;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string FloatToStrWPass(int width, int decimals, double value, bool secondPass)
{
    if (value == EmptyReal) return BlankStr(width);
    std::string s = StrReal(value, width, decimals);
    const int excess = static_cast<int>(s.size()) - width;
    if (secondPass && excess > 0) s = StrReal(value, width, std::max(0, decimals - excess));
    return s;
}

// Compact scientific form with as many mantissa digits as the width leaves.
std::string FitScientific(int width, double value)
{
    const int sign = value < 0 ? 1 : 0;
    int e = DecimalExponent16(value);
    std::string m;
    for (int pass = 0; pass < 2; ++pass) {
        const int decimals = std::max(0, width - sign - 3 - static_cast<int>(std::to_string(e).size()));
        m = StrReal(value / std::pow(10.0, e), 0, decimals);
        // Rounding may carry the mantissa to 10: one place more in the exponent.
        if (m.compare(static_cast<size_t>(sign), 2, "10") != 0) break;
        ++e;
    }
    return StripZeros(m) + "E" + std::to_string(e);
}

}  // namespace

// --- number and text formatting ---

std::string IntToStrWidth(int32_t value, int width)
{
    return value == EmptyInt ? BlankStr(width) : PadLeftTo(std::to_string(value), width);
}

std::string SmallIntToStrWidth(int16_t value, int width)
{
    return value == EmptySmallInt ? BlankStr(width) : PadLeftTo(std::to_string(value), width);
}

std::string ByteToStrWidth(uint8_t value, int width)
{
    return value == EmptyByte ? BlankStr(width) : PadLeftTo(std::to_string(value), width);
}

std::string FloatToStrW(int width, int decimals, double value)
{
    return FloatToStrWPass(width, decimals, value, true);
}

std::string FloatToStrWTrim(int width, int decimals, double value)
{
    return Trim(FloatToStrW(width, decimals, value));
}

std::string FloatToStrWidth(int width, int decimals, double value)
{
    return FloatToStrWPass(width, decimals, value, width > 0);
}

std::string FloatToStrAuto(double value)
{
    if (value == EmptyReal) return {};
    return StripZeros(Trim(FloatToStrW(15, 5, value)));
}

std::string FloatToStrFit(int width, double value)
{
    if (value == EmptyReal) return std::string(static_cast<size_t>(std::max(width, 0)), ' ');
    char text[512];
    for (int decimals = std::max(width - 2, 0); decimals > 0; --decimals) {
        std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
        if (static_cast<int>(std::strlen(text)) <= width) return text;
    }
    std::snprintf(text, sizeof text, "%*.0f", width, value);
    return text;
}

int DecimalExponent16(double value)
{
    const double a = std::fabs(value);
    if (a == 0 || !std::isfinite(a)) return 0;
    int e = static_cast<int>(std::floor(std::log10(a)));
    if (std::pow(10.0, e + 1) <= a) ++e;
    if (std::pow(10.0, e) > a) --e;
    return e;
}

std::string FloatToPCharFit16(int width, double value)
{
    if (value == EmptyReal) return BlankStr(width);
    const int sign = value < 0 ? 1 : 0;
    const double a = std::fabs(value);
    int decimals;
    if (a >= 1) {
        decimals = width - 1 - sign - DecimalExponent16(a);
    } else {
        const int leadingZeros = a == 0 ? 0 : -DecimalExponent16(a) - 1;
        decimals = width - 1 - sign;
        if (decimals < leadingZeros) decimals = -1;
    }
    std::string s = decimals < 0 ? FitScientific(width, value) : StrReal(value, 0, decimals);
    if (static_cast<int>(s.size()) > width) s.resize(static_cast<size_t>(std::max(width, 0)));
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string PadStrLeft(std::string_view text, int width)
{
    const std::string t = Trim(text);
    if (width <= 0) return t;
    if (t.empty()) return BlankStr(width);
    const std::string cut = Utf8Left(t, static_cast<size_t>(width));
    return BlankStr(width - static_cast<int>(Utf8Length(cut))) + cut;
}

std::string PadStrRight(std::string_view text, int width)
{
    const std::string t = Trim(text);
    if (width <= 0) return t;
    const std::string cut = Utf8Left(t, static_cast<size_t>(width));
    return cut + BlankStr(width - static_cast<int>(Utf8Length(cut)));
}

std::string PadStrCenter(std::string_view text, int width)
{
    const std::string t = Trim(text);
    if (width <= 0) return t;
    const std::string cut = Utf8Left(t, static_cast<size_t>(width));
    const int free = width - static_cast<int>(Utf8Length(cut));
    return BlankStr(free / 2) + cut + BlankStr(free - free / 2);
}

std::string StrPadRight(std::string_view text, int width)
{
    const int add = std::min(100, width - static_cast<int>(Utf8Length(text)));
    return std::string(text) + BlankStr(add);
}

std::string PCharPadRight(const char* text, int width)
{
    return StrPadRight(text ? text : "", width);
}

std::string BlankStr(int n)
{
    return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string();
}

void TrimStrInPlace(std::string& s)
{
    s = Trim(s);
}

char* StrTrimZ(char* s)
{
    if (!s) return s;
    const std::string t = Trim(s);
    std::memcpy(s, t.c_str(), t.size() + 1);
    return s;
}

std::string TrimToStr(const char* s)
{
    return s ? Trim(s) : std::string();
}

std::string CopyTrimmed(std::string_view s)
{
    return Utf8Left(Trim(s), 32767);
}

std::string WrapText16(const std::string& text, int width, int& length)
{
    const std::u32string chars = Utf8Decode(text);
    width = std::max(width, 1);
    const auto w = static_cast<size_t>(width);
    if (chars.size() <= w) {
        length = static_cast<int>(chars.size());
        return {};
    }
    size_t restFrom;
    if (chars[w] == ' ') {
        length = width;
        restFrom = w + 1;
    } else {
        const size_t blank = chars.substr(0, w).find_last_of(U' ');
        if (blank != std::u32string::npos) {
            length = static_cast<int>(blank) + 1;
            restFrom = blank + 1;
        } else {
            length = width;
            restFrom = w;
        }
    }
    return Utf8Encode(chars.substr(restFrom));
}

bool IsBlankStr(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

bool IsBlankPChar(const char* s)
{
    return !s || IsBlankStr(s);
}

std::string PCharToStr(const char* s)
{
    return s ? std::string(s) : std::string();
}

std::unique_ptr<char[]> StrNewFromStr(const std::string& s)
{
    if (s.empty()) return nullptr;
    auto p = std::make_unique<char[]>(s.size() + 1);
    std::memcpy(p.get(), s.c_str(), s.size() + 1);
    return p;
}

void StrReplaceNew(std::unique_ptr<char[]>& p, const std::string& s)
{
    p = StrNewFromStr(s);
}

void StrAssignTrimmed16(std::string& dest, std::string_view src)
{
    dest = Utf8Left(Trim(src), 255);
}

void AppendStr(std::string& dest, std::string_view src)
{
    dest += src;
}

void MoveToTop(TStrings& list, const std::string& text)
{
    const int index = list.IndexOf(text);
    if (index >= 0) list.Delete(index);
    list.Insert(0, text);
}

int StrCompareLocale16(const char* a, const char* b)
{
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    return CompareStrLocale16(a, b);
}

int CompareStrLocale16(std::string_view a, std::string_view b)
{
    const int c = AnsiCompareStr(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// --- range tests ---

bool RealInRange(double value, double min, double max)
{
    return value == EmptyReal || (min * 0.9999999999 <= value && value <= max * 1.000000001);
}

bool RealInRangeRel(double value, double min, double max)
{
    return RealInRange(value, min, max);
}

bool RealValueInRange(double value, double min, double max)
{
    return RealInRange(value, min, max);
}

bool RealInRangeMsg(int messageId, double value, double min, double max)
{
    if (value == EmptyReal || min > max || (min <= value && value <= max)) return true;
    if (messageId != 0) ShowErrorFmtId(messageId, {value, min, max});
    return false;
}

bool RealRequiredInRange(int messageId, double value, double min, double max)
{
    if (value == EmptyReal) {
        ShowErrorFmtId(MsgNoNumber);
        return false;
    }
    return RealInRangeMsg(messageId, value, min, max);
}

bool StrRealInRangeMsg(const std::string& text, int messageId, double min, double max)
{
    double value = EmptyReal;
    if (StrToReal16(text, value) != 0) return false;
    return RealInRangeMsg(messageId, value, min, max);
}

namespace {

bool InRangeOrEmpty(double& value, double min, double max, double empty)
{
    if (value == EmptyReal) {
        value = empty;
        return true;
    }
    return min <= value && value <= max;
}

}  // namespace

bool RealInRangeStrict(double& value, double min, double max)
{
    return InRangeOrEmpty(value, min, max, -32768.0);
}

bool RealInRangeInt(double& value, double min, double max)
{
    return InRangeOrEmpty(value, min, max, -2147483647.0);
}

bool RealInRangeByte(double& value, double min, double max)
{
    return InRangeOrEmpty(value, min, max, 255.0);
}

// --- numeric routines ---

double Power(double base, double exponent)
{
    if (base == 0) {
        if (exponent > 0) return 0;
        if (exponent == 0) return 1;
        throw EZeroDivide("Floating point division by zero");
    }
    if (base < 0) throw EInvalidOp("Invalid floating point operation");
    return CheckFloat(std::pow(base, exponent));
}

double RoundToStep16(double x, double step)
{
    return CheckFloat(RoundHalfEven(CheckedDiv(x, step)) * step);
}

double RoundToDecimals16(int n, double x)
{
    if (x == EmptyReal) return x;
    const double f = std::pow(10.0, n);
    return CheckFloat(RoundHalfEven(CheckedMul(x, f)) / f);
}

double LinearInterpolate(double x, double x1, double x2, double y1, double y2)
{
    return CheckedAdd(y1, CheckedMul(CheckedDiv(x - x1, x2 - x1), y2 - y1));
}

double TableInterpolate16(std::span<const double> xs, std::span<const double> ys, int n, double x)
{
    n = std::min<int>({n, static_cast<int>(xs.size()), static_cast<int>(ys.size())});
    if (n <= 0) return EmptyReal;
    int i = 0;
    while (i < n && x > xs[i]) ++i;
    if (i == 0) return ys[0];
    if (i == n) return ys[n - 1];
    if (xs[i - 1] == xs[i]) return ys[i];
    return LinearInterpolate(x, xs[i - 1], xs[i], ys[i - 1], ys[i]);
}

double MinFloat(double a, double b) { return a < b ? a : b; }
double MaxFloat(double a, double b) { return a > b ? a : b; }
int32_t MinInt(int32_t a, int32_t b) { return a < b ? a : b; }
int CompareInt16(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
int CompareReal(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

void ClampAbsInt(int32_t& value, double bound)
{
    if (std::fabs(static_cast<double>(value)) <= bound) return;
    const double b = std::min(RoundHalfEven(bound), 2147483647.0);
    value = static_cast<int32_t>(value < 0 ? -b : b);
}

int16_t SmallIntEmptyToMinus1(int16_t value)
{
    return value == EmptySmallInt ? -1 : value;
}

uint8_t LowByte16(uint16_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

int CompareDateTime16(const TDateTimeRec16& a, const TDateTimeRec16& b)
{
    if (a.Date != b.Date) return a.Date < b.Date ? -1 : 1;
    return CompareInt16(a.Time, b.Time);
}

// --- bit sets ---

bool BitIsSet(uint32_t value, int n)
{
    return n >= 0 && n < 32 && ((value >> n) & 1u) != 0;
}

void SetBit16(uint16_t& value, int n)
{
    if (n >= 0 && n < 16) value = static_cast<uint16_t>(value | (1u << n));
}

void SetBit32(uint32_t& value, int n)
{
    if (n >= 0 && n < 32) value |= 1u << n;
}

void ClearBit32(uint32_t& value, int n)
{
    if (n >= 0 && n < 32) value &= ~(1u << n);
}

uint8_t NearestSetBit(uint16_t mask, int position)
{
    if (mask == 0) return 255;
    if (BitIsSet(mask, position)) return static_cast<uint8_t>(position);
    for (int d = 1; d <= 15; ++d) {
        if (position + d < 16 && BitIsSet(mask, position + d)) return static_cast<uint8_t>(position + d);
        if (position - d >= 0 && position - d < 16 && BitIsSet(mask, position - d)) return static_cast<uint8_t>(position - d);
    }
    return 255;
}

// --- grey levels ---

int32_t v16::ColorToGray16(int32_t color)
{
    const int r = color & 0xFF;
    const int g = (color >> 8) & 0xFF;
    const int b = (color >> 16) & 0xFF;
    const auto level = static_cast<int32_t>(RoundHalfEven(0.3 * r + 0.59 * g + 0.11 * b));
    return level | (level << 8) | (level << 16);
}

int32_t ColorToMono16(int32_t color)
{
    return color == 0xFFFFFF ? 0xFFFFFF : 0;
}

int32_t PaletteColorToGray(int32_t color)
{
    constexpr int32_t black = 0x000000, grey = 0x808080, silver = 0xC0C0C0, white = 0xFFFFFF;
    struct Map {
        int32_t from, to;
    };
    static constexpr Map table[] = {
        {0x000000, black},  {0x800000, black},  {0xFF0000, black}, {0x808000, grey},
        {0xFFFF00, silver}, {0x008000, grey},   {0x00FF00, silver}, {0x800080, black},
        {0xFF00FF, grey},   {0x000080, black},  {0x0000FF, black}, {0x008080, grey},
        {0x00FFFF, silver}, {0x808080, grey},   {0xFFFFFF, white}, {0xC0C0C0, silver},
    };
    for (const Map& m : table)
        if (m.from == color) return m.to;
    return v16::ColorToGray16(color);
}

// --- files ---

int GetFileAttr16(const std::string& name)
{
    return FileGetAttr(name);
}

bool CheckFileReadOnly(const std::string& name)
{
    if (!IsReadOnlyFile(name)) return false;
    ShowErrorFmtId(MsgCannotWrite, {name});
    return true;
}

bool ReplaceFile16(const std::string& fileName, int captionId,
                   const std::function<void(const std::string& tempName)>& write, TReplaceOptions options)
{
    return ReplaceFileOrReport(
        fileName, write,
        [&](bool readOnly, const std::string& message) {
            if (readOnly)
                ShowErrorFmtId(MsgCannotWrite, {fileName});
            else
                ShowErrorCaption(captionId, message);
        },
        std::move(options));
}

// --- TIntvector ---

TIntvector::TIntvector(int32_t capacity, int32_t step)
    : FElements(static_cast<size_t>(std::max(capacity, 0))), FStep(std::max(step, 1))
{
}

void TIntvector::Add(int32_t value)
{
    if (FCount == static_cast<int32_t>(FElements.size())) FElements.resize(FElements.size() + static_cast<size_t>(FStep));
    FElements[static_cast<size_t>(FCount++)] = value;
}

int32_t TIntvector::Get(int32_t index) const
{
    if (index < 0 || index >= FCount) throw EListError(FmtLoadStr(SListIndexError, {index}));
    return FElements[static_cast<size_t>(index)];
}

// --- TDynArray ---

TDynArray::TDynArray(int16_t capacity, uint16_t elementSize)
    : FCapacity(std::max<int16_t>(capacity, 0)), FElementSize(elementSize)
{
}

void* TDynArray::ItemPtr(int32_t index)
{
    if (index < 0 || index >= FCount) throw EListError(FormatMessage16(MsgIndexOutOfRange, {ClassName()}));
    return FBlock.data() + static_cast<size_t>(index) * FElementSize;
}

void TDynArray::SetItem(int32_t index, const void* element)
{
    std::memcpy(ItemPtr(index), element, FElementSize);
}

void TDynArray::Add(const void* element)
{
    if (FCount >= FCapacity) throw EListError(FormatMessage16(MsgCapacityExceeded, {ClassName()}));
    // The block grows with the elements, up to the capacity.
    FBlock.resize(static_cast<size_t>(FCount + 1) * FElementSize);
    ++FCount;
    SetItem(FCount - 1, element);
}

void TDynArray::Shrink(int16_t n)
{
    if (n < 0 || n >= FCapacity) return;
    FCapacity = n;
    if (FCount > n) {
        FCount = n;
        FBlock.resize(static_cast<size_t>(n) * FElementSize);
        FBlock.shrink_to_fit();
    }
}

void TDynArray::Store(TObjectStream16& s) const
{
    const int16_t header[3] = {FCount, FCapacity, static_cast<int16_t>(FElementSize)};
    s.WriteBuffer(header, sizeof header);
    s.WriteBuffer(FBlock.data(), static_cast<int32_t>(FCount) * FElementSize);
}

void TDynArray::Load(TObjectStream16& s)
{
    int16_t header[3] = {0, 0, 0};
    s.ReadBuffer(header, sizeof header);
    const int16_t count = header[0];
    const auto size = static_cast<uint16_t>(header[2]);
    if (count < 0) s.RaiseCorrupt();
    const int64_t bytes = int64_t(count) * size;
    if (bytes > s.Remaining()) s.RaiseCorrupt();
    // Room for the stored elements only; the rest of the capacity is taken as they come.
    std::vector<uint8_t> block(static_cast<size_t>(bytes));
    s.ReadBuffer(block.data(), static_cast<int32_t>(bytes));
    FBlock = std::move(block);
    FCount = count;
    FCapacity = std::max(header[1], count);
    FElementSize = size;
}

// --- v16::TDateTime ---

namespace v16 {

TDateTime TDateTime::CreateNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm t {};
    ::localtime_r(&now, &t);
    TDateTime d;
    d.Year = static_cast<uint16_t>(t.tm_year + 1900);
    d.Month = static_cast<uint16_t>(t.tm_mon + 1);
    d.Day = static_cast<uint16_t>(t.tm_mday);
    d.DayOfWeek = static_cast<uint16_t>(t.tm_wday + 1);
    d.Hour = static_cast<uint16_t>(t.tm_hour);
    d.Minute = static_cast<uint16_t>(t.tm_min);
    return d;
}

void TDateTime::Store(TObjectStream16& s) const
{
    const uint16_t words[6] = {Year, Month, Day, DayOfWeek, Hour, Minute};
    s.WriteBuffer(words, sizeof words);
}

void TDateTime::Load(TObjectStream16& s)
{
    uint16_t words[6] = {};
    s.ReadBuffer(words, sizeof words);
    Year = words[0];
    Month = words[1];
    Day = words[2];
    DayOfWeek = words[3];
    Hour = words[4];
    Minute = words[5];
}

std::string TDateTime::GetText() const
{
    std::string minute = IntToStrWidth(Minute, 2);
    std::replace(minute.begin(), minute.end(), ' ', '0');
    return LoadResStr16(50604 + DayOfWeek) + ", " + std::to_string(Day) + " " + LoadResStr16(50592 + Month) + " " +
           IntToStrWidth(Year, 4) + ", " + IntToStrWidth(Hour, 2) + ":" + minute;
}

}  // namespace v16

// --- other routines ---

void SetFocusSafe(TWinControl* control)
{
    if (!control) return;
    try {
        control->SetFocus();
    } catch (const Exception&) {
    }
}

uint16_t ReadBlockHeader16(TObjectStream16& s)
{
    uint16_t words[3] = {0, 0, 0};
    s.ReadBuffer(words, sizeof words);
    return words[0];
}

void RaiseRunError16(int code)
{
    code &= 0xFF;
    const std::string msg = FmtLoadStr(SRunError, {code});
    switch (code) {
    case 200: throw EDivByZero(msg);
    case 201: throw ERangeError(msg);
    case 203: throw EOutOfMemory(msg);
    case 205: throw EOverflow(msg);
    case 206: throw EUnderflow(msg);
    case 207: throw EInvalidOp(msg);
    case 215: throw EIntOverflow(msg);
    case 219: throw EInvalidCast(msg);
    default: throw EInOutError(msg, code);
    }
}

void InitUtils16Unit()
{
    MessagesOn16 = true;
    CurrentFileVersionTable16 = nullptr;
}

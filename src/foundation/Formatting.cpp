/*
 * Turns numbers and texts into fields of a given character width and adds helpers for control
 * positions. The number functions test for the empty value first, build the text with a point,
 * then put in the user's separator and blank the sign of a bare "-0". RealToText and
 * RealToShortText call each other: negative decimals go to the short form, which comes back with
 * 14 decimals, so the recursion ends there. The padding functions rely on SpaceString giving
 * nothing for a negative count.
 */
#include "foundation/Formatting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/Tools.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

// The parameter is unsigned because UTF-8 bytes from 0x80 up would be negative as signed char and
// pass as blanks.
bool IsTrim(unsigned char c) { return c <= ' '; }

int Len(std::string_view s) { return static_cast<int>(Utf8Length(s)); }

// Pads only; a text wider than the field is returned whole, so wide integers are not cut.
std::string RightAlign(std::string s, int width)
{
    const int n = Len(s);
    if (n < width) s.insert(0, static_cast<size_t>(width - n), ' ');
    return s;
}

// The runtime's width-based forms: fixed-point with decimals >= 0, scientific otherwise.
std::string StrFixed(double x, int width, int decimals) { return StrReal(x, width, std::max(decimals, 0)); }
std::string StrScientific(double x, int width) { return StrReal(x, width, -1); }

void ReplaceFirstPoint(std::string& s)
{
    const size_t p = s.find('.');
    if (p != std::string::npos) s.replace(p, 1, DecimalSeparatorText());
}

bool EndsWith(std::string_view s, std::string_view tail)
{
    return !tail.empty() && s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string IntegerText(int64_t x, int width, bool empty)
{
    if (empty) return SpaceString(width);
    return RightAlign(std::to_string(x), width);
}

} // namespace

const std::string& DecimalSeparatorText()
{
    // Read from the user's locale by the foundation's start-up.
    static const std::string point = ".";
    // The locale value is looked up on each call, so the point serves only while that value is
    // empty.
    return LocaleDecimalSeparator.empty() ? point : LocaleDecimalSeparator;
}

// ---------------------------------------------------------------- numbers

std::string RealToText(int Width, int Decimals, double X)
{
    if (IsEmptyReal(X)) return SpaceString(Width);
    std::string s;
    if (Decimals >= 0) {
        s = StrFixed(X, Width, Decimals);
        const int excess = Len(s) - Width;
        // Decimals are given up to meet the width, but digits before the point are not. 1234.567
        // with Width 6 and 3 decimals has 8 characters, so 2 decimals go and "1234.6" remains;
        // with Width 3 the result is still "1235". A Width of 0 keeps the decimals asked for.
        if (Width > 0 && excess > 0) s = StrFixed(X, Width, std::max(Decimals - excess, 0));
    } else {
        s = RealToShortText(14, X);
        if (Len(s) > Width) {
            // Stripping the exponent below shortens the text, so the tries start 5 characters too
            // wide and narrow until one fits, which keeps as many digits as possible.
            for (int k = 5; k >= 0; --k) {
                std::string t = StrScientific(X, Width + k);
                if (!t.empty() && t[0] == ' ') t.erase(0, 1);
                const size_t e = t.find('E');
                if (e != std::string::npos && e + 2 <= t.size()) {
                    // Skips the E and the sign, then drops the exponent's leading zeros:
                    // "1.5E+0012" becomes "1.5E+12". An exponent of zeros only is removed together
                    // with the zeros that end the mantissa.
                    size_t d = e + 2;
                    while (d < t.size() && t[d] == '0') t.erase(d, 1);
                    if (d == t.size()) {
                        t.erase(e);
                        while (!t.empty() && t.back() == '0') t.pop_back();
                    }
                }
                s = t;
                if (Len(s) <= Width) break;
            }
        }
        s = RightAlign(Trim(s), Width);
        // Last resort when even the narrowest scientific form is too wide: the text is cut on the
        // right and may lose part of its exponent.
        if (Len(s) > Width) s = Utf8Left(s, static_cast<size_t>(std::max(Width, 0)));
    }
    // The short form already carries the user's separator while the scientific form still has the
    // point; both come through here.
    ReplaceFirstPoint(s);
    CleanNegativeZero(s);
    return s;
}

// Each integer type has its own empty value, so the test is made on the narrow type before the
// number is widened.
std::string IntToText(int32_t X, int Width) { return IntegerText(X, Width, X == EmptyInt); }
std::string SmallIntToText(int16_t X, int Width) { return IntegerText(X, Width, X == EmptySmallInt); }
std::string WordToText(uint16_t X, int Width) { return IntegerText(X, Width, X == EmptyWord); }
std::string ByteToText(uint8_t X, int Width) { return IntegerText(X, Width, X == EmptyByte); }

std::string RealToShortText(int Decimals, double X)
{
    if (IsEmptyReal(X)) return {};
    // The width of 48 only gives the digits room; Trim takes the padding off again. Then 2.500
    // shrinks to "2.5" and 3.000 to "3", the bare separator going last.
    std::string s = Trim(RealToText(48, Decimals, X));
    // Zeros are trimmed only behind a decimal separator: a huge value written without
    // decimals keeps its digits.
    const std::string& sep = DecimalSeparatorText();
    if (s.find(sep) == std::string::npos && s.find('.') == std::string::npos) return s;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (EndsWith(s, sep))
        s.erase(s.size() - sep.size());
    else if (!s.empty() && (s.back() == '.' || s.back() == ','))
        s.pop_back();
    return s;
}

std::string IntToShortText(int32_t X)
{
    if (X == EmptyInt) return {};
    // An int32_t is exact as a double, and the zeros trimmed are those behind the separator, so
    // 120 stays "120".
    return RealToShortText(14, static_cast<double>(X));
}

std::string RealToTextFit(int Width, double X)
{
    if (IsEmptyReal(X)) return SpaceString(Width);
    // The power of ten of the first digit; zero and non-finite values have no usable logarithm and
    // count as 0.
    const int e = (X == 0.0 || !std::isfinite(X)) ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(X))));
    // The whole part takes e + 1 places and the point one more: 123.456 with Width 7 has e = 2 and
    // gets 3 decimals. A minus sign costs one further place.
    int decimals = e < 0 ? Width - 2 : Width - e - 2;
    if (X < 0) --decimals;
    // When the whole part alone overfills the field, it is written without decimals and may be
    // wider than Width.
    std::string s = decimals < 0 ? StrFixed(X, 0, 0) : StrFixed(X, Width, decimals);
    // Rounding can add a digit: 99.96 with Width 4 gets 1 decimal and becomes "100.0", whose point
    // is the fourth character, so "100" remains. This must run before the point is replaced by the
    // user's separator.
    if (Width > 0 && static_cast<int>(s.size()) >= Width && s[static_cast<size_t>(Width - 1)] == '.')
        s.erase(static_cast<size_t>(Width - 1));
    ReplaceFirstPoint(s);
    CleanNegativeZero(s);
    return s;
}

std::string RealToTextDigits(int Digits, double X)
{
    if (IsEmptyReal(X)) return {};
    // Digits is passed as the field width of the scientific form, not as a number of significant
    // digits.
    std::string s = StrScientific(X, Digits);
    ReplaceFirstPoint(s);
    CleanNegativeZero(s);
    return s;
}

void CleanNegativeZero(std::string& Text)
{
    // Matches only a bare "-0"; "-0.00" keeps its sign. The sign becomes a blank, so the width
    // does not change.
    if (Trim(Text) != "-0") return;
    const size_t p = Text.find('-');
    Text[p] = ' ';
}

double ScaleValue(double Factor, double X)
{
    // Multiplying the empty value would turn it into one that no longer tests as empty.
    return IsEmptyReal(X) ? X : X * Factor;
}

// ---------------------------------------------------------------- texts

std::string TrimmedLongHint(std::string_view Text)
{
    const size_t p = Text.find('|');
    return Trim(p == std::string_view::npos ? Text : Text.substr(p + 1));
}

bool IsEmptyText(std::string_view Text)
{
    return std::all_of(Text.begin(), Text.end(), [](char c) { return IsTrim(static_cast<unsigned char>(c)); });
}

bool IsEmptyInt(int32_t X) { return X == EmptyInt; }
bool IsEmptyReal(double X) { return X == EmptyReal; }
bool IsEmptyByte(uint8_t X) { return X == EmptyByte; }
bool IsEmptyWord(uint16_t X) { return X == EmptyWord; }
bool IsEmptyShortInt(int8_t X) { return X == EmptyShortInt; }

bool IsDateText(std::string_view Text, bool RejectEmpty)
{
    if (IsEmptyText(Text)) return !RejectEmpty;
    TDateTime value;
    return TryStrToDate(Trim(Text), value);
}

void TrimText(std::string& Text) { Text = Trim(Text); }

// Strips blanks only, not control characters, and works in place on a zero-terminated buffer.
void TrimBuffer(char* Buffer)
{
    if (!Buffer) return;
    size_t n = std::strlen(Buffer);
    while (n > 0 && Buffer[n - 1] == ' ') Buffer[--n] = '\0';
    size_t b = 0;
    while (b < n && Buffer[b] == ' ') ++b;
    // The ranges overlap, hence memmove; the extra byte carries the terminator along.
    if (b > 0) std::memmove(Buffer, Buffer + b, n - b + 1);
}

std::string TrimRightText(std::string_view Text) { return TrimRight(Text); }

std::string StripAccelerators(std::string_view Text)
{
    std::string r;
    r.reserve(Text.size());
    for (char c : Text)
        if (c != '&') r += c;
    return r;
}

std::string SpaceString(int Count)
{
    return Count > 0 ? std::string(static_cast<size_t>(Count), ' ') : std::string();
}

std::string CenterText(std::string_view Text, int Width)
{
    if (IsEmptyText(Text)) return SpaceString(Width);
    std::string s = Trim(Text);
    const int n = Len(s);
    if (Width > 0 && n > Width) return Utf8Left(s, static_cast<size_t>(Width));
    const int missing = Width - n;
    // Under the default rounding mode halves go to the even number: 3 missing blanks give 2 left
    // and 1 right, 5 give 2 left and 3 right.
    const int left = static_cast<int>(std::nearbyint(missing / 2.0));
    return SpaceString(left) + s + SpaceString(missing - left);
}

// The text is trimmed before padding; without Cut a longer text comes back whole and breaks the
// column width.
std::string PadRightText(std::string_view Text, int Width, bool Cut)
{
    if (IsEmptyText(Text)) return SpaceString(Width);
    std::string s = Trim(Text);
    const int n = Len(s);
    if (Cut && n >= Width) return Utf8Left(s, static_cast<size_t>(std::max(Width, 0)));
    return s + SpaceString(Width - n);
}

std::string PadLeftText(std::string_view Text, int Width, bool Cut)
{
    if (IsEmptyText(Text)) return SpaceString(Width);
    std::string s = Trim(Text);
    const int n = Len(s);
    if (Cut && n >= Width) return Utf8Left(s, static_cast<size_t>(std::max(Width, 0)));
    return SpaceString(Width - n) + s;
}

// Unlike PadRightText this keeps the text's own leading blanks, and it cuts in every case.
std::string FitText(std::string_view Text, int Width)
{
    if (IsEmptyText(Text)) return SpaceString(Width);
    const int n = Len(Text);
    if (n >= Width) return Utf8Left(Text, static_cast<size_t>(std::max(Width, 0)));
    return std::string(Text) + SpaceString(Width - n);
}

std::string ShortenLeft(std::string_view Text, int Width)
{
    const int n = Len(Text);
    if (n > Width) {
        // Three places go to the dots: 15 characters in Width 10 leave keep = 7 for the end of the
        // text. Below Width 3 the dots alone already exceed the field.
        const int keep = std::max(Width - 3, 0);
        return "..." + Utf8Copy(Text, static_cast<size_t>(n - keep));
    }
    return PadRightText(Text, Width, true);
}

char32_t LastChar(std::string_view Text)
{
    if (Text.empty()) return 0;
    const std::u32string u = Utf8Decode(Text);
    return u.empty() ? 0 : u.back();
}

void BreakLineAtSpace(std::string_view Text, int MaxLength, int& BreakPos, std::string& Rest)
{
    const std::u32string u = Utf8Decode(Text);
    const int len = static_cast<int>(u.size());
    Rest.clear();
    if (len <= MaxLength) {
        BreakPos = len;
        return;
    }
    int prev = -1;
    int brk = -1;
    for (int p = 0; p < len; ++p) {
        if (u[static_cast<size_t>(p)] != U' ') continue;
        // A blank exactly at MaxLength still ends a full line. "abc def ghi" breaks at 7 for
        // MaxLength 7, but for 6 it goes back to the blank at 3 and leaves "def ghi".
        if (p == MaxLength) {
            brk = p;
            break;
        }
        if (p > MaxLength) {
            brk = prev;
            break;
        }
        prev = p;
    }
    // Reached without a break when no blank lies beyond MaxLength; the last one before it is then
    // used.
    if (brk < 0 && prev >= 0 && prev <= MaxLength) brk = prev;
    if (brk < 0) {
        // No blank at or before MaxLength: the whole text stays one line.
        BreakPos = len;
        return;
    }
    BreakPos = brk;
    // Blanks that follow the break are skipped, so a double blank never drops the rest.
    size_t from = static_cast<size_t>(brk) + 1;
    while (from < u.size() && u[from] == U' ') ++from;
    Rest = Utf8Encode(std::u32string_view(u).substr(from));
}

// ---------------------------------------------------------------- form layouts

int32_t ControlRightEdge(const TControl* Control, int32_t Left, int32_t Width)
{
    if (!Control || !Control->GetVisible()) return 0;
    return Left + (Width == EmptyInt ? Control->GetWidth() : Width);
}

int32_t ControlBottomEdge(const TControl* Control, int32_t Top, int32_t Height)
{
    if (!Control || !Control->GetVisible()) return 0;
    return Top + (Height == EmptyInt ? Control->GetHeight() : Height);
}

TCustomForm* OwnerForm(TComponent* Control)
{
    // The search starts at the owner, so a form passed in does not answer itself.
    for (TComponent* c = Control ? Control->Owner() : nullptr; c; c = c->Owner())
        if (auto* form = dynamic_cast<TCustomForm*>(c)) return form;
    return nullptr;
}

void SetControlPosition(TControl* Control, int32_t Left, int32_t Top)
{
    Control->SetBounds(Left, Top, Control->GetWidth(), Control->GetHeight());
}

void SetControlPositionWidth(TControl* Control, int32_t Left, int32_t Top, int32_t Width)
{
    Control->SetBounds(Left, Top, Width, Control->GetHeight());
}

bool VisibleInSet(uint8_t Set, int Kind)
{
    // Hiding is tested first, so a set with both low bits hides. Set 0x14 shows kinds 2 and 4
    // only.
    if (Set & 2) return false;
    if (Set & 1) return true;
    if (Kind < 0 || Kind > 7) return false;
    return (Set >> Kind) & 1;
}

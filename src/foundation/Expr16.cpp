/*
 * Turns typed arithmetic such as "2*(3+4)" into a number. StrToReal16 strips blanks, checks sign
 * pairs and brackets, then starts a recursive descent in which sums call products, products call
 * powers and powers call operands; a bracketed operand starts a new reader on its inner text.
 * EmptyReal travels back as the mark of failure, and the Failed flag stops a reader after its
 * first message. The conversions at the end build on StrToReal16 to silence its messages or to fit
 * the result into a narrower type.
 */
#include "foundation/Expr16.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/EmptyValues.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream.h"
#include "foundation/ScopeExit.h"
#include "foundation/Symbols16.h"
#include "foundation/Utils16.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr int MsgNegativePower = 50502;
constexpr int MsgMoreOpening = 50542;

constexpr double Real48Limit = 1.7e38;

bool IsDigit16(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '+' || c == '-'; }
// The closing bracket is absent, so in "2)+(3" the number is read as "2)" and refused, although
// the brackets balance.
bool IsOperatorChar(char c) { return c == '(' || c == '*' || c == '+' || c == '-' || c == '/' || c == '^'; }

// A sign that belongs to the exponent of a number ("1e-5"), not an operator.
bool IsExponentSign(const std::string& s, size_t i)
{
    // In "1e-5" the sign at index 2 follows a digit and an "e" and precedes a digit, so the number
    // stays whole; in "1e-(5)" it counts as an operator.
    return IsSign(s[i]) && i >= 2 && (s[i - 1] == 'e' || s[i - 1] == 'E') && (IsDigit16(s[i - 2]) || s[i - 2] == '.') &&
           i + 1 < s.size() && IsDigit16(s[i + 1]);
}

// The index of the first operator character at or after from; size() for the end.
size_t NextOperator(const std::string& s, size_t from)
{
    for (size_t i = from; i < s.size(); ++i)
        if (IsOperatorChar(s[i]) && !IsExponentSign(s, i)) return i;
    return s.size();
}

// Digits with an optional point and an optional exponent; at least one mantissa digit.
bool ReadNumber(const std::string& s, double& value)
{
    size_t i = 0;
    size_t digits = 0;
    while (i < s.size() && IsDigit16(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit16(s[i])) ++i, ++digits;
    }
    // A lone "." or a bare exponent such as "e5" stops here, which also guarantees that t[0] below
    // exists.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && IsSign(s[i])) ++i;
        size_t expDigits = 0;
        while (i < s.size() && IsDigit16(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    // from_chars takes neither a leading point nor a trailing one the same way everywhere:
    // give it "0.5" and "5.0".
    std::string t = s;
    if (t[0] == '.') t.insert(t.begin(), '0');
    const auto point = t.find('.');
    if (point != std::string::npos && (point + 1 == t.size() || !IsDigit16(t[point + 1]))) t.insert(point + 1, "0");
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // A value beyond the range of double, such as "1e999", makes from_chars report an error, so
    // the text is refused.
    return ec == std::errc() && end == t.data() + t.size() && std::isfinite(value);
}

// Recursive descent over one expression that must be used up whole.
class TExprReader {
public:
    explicit TExprReader(const std::string& s) : S(s) {}

    double Run()
    {
        double r = Sum();
        // Text left over means that no operator followed an operand: "2(3)" stops at the "(" and
        // "(2)3" at the last "3".
        if (!Failed && Pos < S.size()) Fail(MsgBadOperator, {std::string(1, S[Pos])});
        return Failed ? EmptyReal : r;
    }

private:
    double Sum()
    {
        double r = Product();
        while (!Failed && Pos < S.size() && IsSign(S[Pos])) {
            const char op = S[Pos++];
            const double p = Product();
            if (Failed) break;
            r = op == '+' ? CheckedAdd(r, p) : CheckedSub(r, p);
        }
        return r;
    }

    double Product()
    {
        double r = Power();
        while (!Failed && Pos < S.size() && (S[Pos] == '*' || S[Pos] == '/')) {
            const char op = S[Pos++];
            const double p = Power();
            if (Failed) break;
            if (op == '*') {
                r = CheckedMul(r, p);
            } else if (p == 0) {
                Fail(MsgDivByZero, {});
            } else {
                r = CheckedDiv(r, p);
            }
        }
        return r;
    }

    // A chain of "^" is raised from the right.
    double Power()
    {
        const double base = Operand();
        if (Failed || Pos >= S.size() || S[Pos] != '^') return base;
        ++Pos;
        // The recursion takes the rest of the chain first: "2^3^2" is 2^9 = 512, not 8^2 = 64.
        const double exponent = Power();
        if (Failed) return base;
        // A sign belongs to its operand, so "-2^2" has the base -2 and is refused, while "0-2^2"
        // gives -4.
        if (base < 0) {
            Fail(MsgNegativePower, {base});
            return base;
        }
        // The "::" reaches the library function; the plain name would find this member, which
        // takes no arguments.
        return ::Power(base, exponent);
    }

    double Operand()
    {
        double v = EmptyReal;
        // At the end of the text substr gives an empty string, so "2+" is reported as a missing
        // argument.
        const int len = EvalOperand16(S.substr(Pos), v);
        Pos += static_cast<size_t>(len);
        // EvalOperand16 has already shown its message, so only the flag is set, without Fail.
        if (v == EmptyReal) Failed = true;
        return v;
    }

    void Fail(int id, const TFormatArgs& args)
    {
        ShowErrorFmtId(id, args);
        Failed = true;
    }

    // A reference, not a copy: the text must outlive the reader.
    const std::string& S;
    size_t Pos = 0;
    bool Failed = false;
};

// Blanks out, "," read as ".".
std::string CleanText(const std::string& text)
{
    std::string out;
    for (char c : Utf8Left(text, 255)) {
        if (c == ' ' || c == '\t') continue;
        out += c == ',' ? '.' : c;
    }
    return out;
}

}  // namespace

int FindOperator16(const std::string& text)
{
    if (text.empty()) {
        ShowErrorFmtId(MsgNoArgument);
        return 0;
    }
    if (text[0] == '(') return 0;
    // The search starts at index 1, so a leading sign is passed over: "-5+2" gives 3, and "12"
    // also gives 3, one past its end.
    return static_cast<int>(NextOperator(text, 1)) + 1;
}

int EvalOperand16(const std::string& text, double& value)
{
    value = EmptyReal;
    if (text.empty()) {
        ShowErrorFmtId(MsgNoArgument);
        return 0;
    }
    size_t pos = 0;
    bool negative = false;
    if (IsSign(text[0])) {
        negative = text[0] == '-';
        pos = 1;
    }
    if (pos == text.size()) {
        ShowErrorFmtId(MsgNoArgument);
        return static_cast<int>(pos);
    }
    const char c = text[pos];
    if (c != '(' && c != '.' && !IsDigit16(c)) {
        ShowErrorFmtId(MsgNotANumber, {text});
        return static_cast<int>(pos);
    }
    double v = EmptyReal;
    if (c == '(') {
        int depth = 0;
        size_t close = pos;
        for (; close < text.size(); ++close) {
            if (text[close] == '(') ++depth;
            // The bracket that brings the depth back to 0 closes the operand: in "(2+(3))*4" that
            // is index 6, so the inner text is "2+(3)" and 7 characters are used.
            if (text[close] == ')' && --depth == 0) break;
        }
        if (close == text.size()) {
            ShowErrorFmtId(MsgMoreOpening);
            return static_cast<int>(text.size());
        }
        const std::string inside = text.substr(pos + 1, close - pos - 1);
        if (inside.empty())
            ShowErrorFmtId(MsgNoArgument);
        else
            v = EvalExpression16(inside);
        pos = close + 1;
    } else {
        const size_t end = NextOperator(text, pos);
        const std::string number = text.substr(pos, end - pos);
        if (!ReadNumber(number, v)) {
            v = EmptyReal;
            ShowErrorFmtId(MsgNotANumber, {number});
        }
        pos = end;
    }
    // The empty real must pass unchanged, since callers recognise a failure by comparing with it
    // exactly.
    value = negative && v != EmptyReal ? -v : v;
    return static_cast<int>(pos);
}

double EvalExpression16(const std::string& text)
{
    return TExprReader(text).Run();
}

int StrToReal16(const std::string& text, double& value)
{
    value = EmptyReal;
    if (Trim(text).empty()) return 0;
    const std::string s = CleanText(text);
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        // Blanks are gone by now, so "2 - -3" is refused too, while "2-(-3)" and "2*-3" pass.
        if (IsSign(s[i]) && IsSign(s[i + 1])) {
            ShowErrorFmtId(MsgBadSigns, {s.substr(i, 2)});
            return 1;
        }
    }
    int balance = 0;
    for (char c : s) balance += c == '(' ? 1 : (c == ')' ? -1 : 0);
    if (balance != 0) {
        ShowErrorFmtId(balance > 0 ? MsgMoreOpening : MsgMoreClosing);
        return 1;
    }
    double v = EmptyReal;
    try {
        v = EvalExpression16(s);
    } catch (const Exception&) {
        // An exception raised during the evaluation becomes a message and the result 1, so it does
        // not reach the caller.
        ShowErrorFmtId(MsgNotANumber, {Trim(text)});
        return 1;
    }
    // The reader has already shown the reason; a message here would be a second one.
    if (v == EmptyReal) return 1;
    value = v;
    return 0;
}

bool TryStrToReal(const std::string& text, double& value)
{
    const bool saved = MessagesOn16;
    MessagesOn16 = false;
    int rc = 1;
    {
        // Restores the flag also when the reading throws, so that messages do not stay switched
        // off.
        const TScopeExit finally([&] { MessagesOn16 = saved; });
        rc = StrToReal16(text, value);
    }
    // A blank text gives true as well, with value left at the empty real; a caller that needs a
    // number must test for that.
    return rc == 0;
}

int StrToReal48Expr(const std::string& text, double& value)
{
    double v = EmptyReal;
    const int rc = StrToReal16(text, v);
    if (v != EmptyReal) {
        // What the 6-byte form keeps of it.
        uint8_t r[6];
        // The clamp comes first because the 6-byte form has a smaller range than double: 1e300
        // becomes 1.7e38. Reading the bytes back gives the caller the reduced precision too.
        DoubleToReal48(std::clamp(v, -Real48Limit, Real48Limit), r);
        v = Real48ToDouble(r);
    }
    value = v;
    return rc;
}

double StrToReal48(const std::string& text)
{
    double v = EmptyReal;
    StrToReal48Expr(text, v);
    return v;
}

int16_t StrToSmallIntClamped(const std::string& text)
{
    double v = EmptyReal;
    StrToReal16(text, v);
    if (v == EmptyReal) return EmptySmallInt;
    // -32768 stands for "empty", so the lowest number is -32767: "-40000" gives -32767 and "40000"
    // gives 32767.
    v = std::clamp(v, -32767.0, 32767.0);
    return static_cast<int16_t>(Round(v));
}

int16_t LongestDigitRun16(const std::string& text)
{
    // The start found below is an offset into this trimmed copy, so the run must be cut from it
    // and not from text.
    const std::string t = Trim(text);
    size_t best = 0, bestLen = 0;
    if (!LongestDigitRun(t, best, bestLen)) return EmptySmallInt;
    // A run too long for the reader is above the clamp anyway.
    if (bestLen > 5) return 32767;
    return StrToSmallIntClamped(t.substr(best, bestLen));
}

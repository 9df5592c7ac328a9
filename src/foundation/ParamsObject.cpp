#include "foundation/ParamsObject.h"

#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/Symbols.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int32_t PatternIsText = 12;
constexpr int32_t UnknownErrorText = 2626;
constexpr size_t MaxParams = 8191;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "%" [w[w] ["." p[p]]] letter at pattern[i] (just after the "%"); false when it is no such form.
bool ReadSpec(const std::string& pattern, size_t& i, int& width, int& precision, bool& hasWidth, char& letter)
{
    size_t j = i;
    width = 0;
    precision = 0;
    hasWidth = false;
    size_t n = 0;
    while (j < pattern.size() && IsDigit(pattern[j]) && n < 2) {
        width = width * 10 + (pattern[j++] - '0');
        ++n;
    }
    if (n > 0) {
        hasWidth = true;
        if (j < pattern.size() && pattern[j] == '.') {
            size_t m = 0;
            size_t k = j + 1;
            while (k < pattern.size() && IsDigit(pattern[k]) && m < 2) {
                precision = precision * 10 + (pattern[k++] - '0');
                ++m;
            }
            if (m == 0) return false;
            j = k;
        }
    }
    if (j >= pattern.size()) return false;
    letter = static_cast<char>(pattern[j] >= 'a' && pattern[j] <= 'z' ? pattern[j] - 32 : pattern[j]);
    if (letter != 'D' && letter != 'F' && letter != 'G' && letter != 'I' && letter != 'S') return false;
    i = j + 1;
    return true;
}

}  // namespace

void TParamsObject::Clear()
{
    Texts.clear();
    Integers.clear();
    Reals.clear();
    ItemRefs.clear();
}

void TParamsObject::SetMessageCode(int32_t code)
{
    MessageCode = code;
}

void TParamsObject::AddParams(const TFormatArgs& args)
{
    size_t taken = 0;
    for (const auto& a : args) {
        if (taken++ >= MaxParams) break;
        switch (a.Kind) {
        case TFormatArg::TKind::Integer: AddInteger(static_cast<int32_t>(a.I)); break;
        case TFormatArg::TKind::Int64: AddReal(static_cast<double>(a.I)); break;
        case TFormatArg::TKind::Float: AddReal(a.D); break;
        case TFormatArg::TKind::String:
        case TFormatArg::TKind::Char: AddText(a.S); break;
        default: break;  // Booleans and pointers carry no parameter
        }
    }
}

std::string TParamsObject::GetTextParam(int32_t index) const
{
    return index >= 0 && index < TextCount() ? Texts[static_cast<size_t>(index)] : std::string();
}

int32_t TParamsObject::GetIntegerParam(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < Integers.size() ? Integers[static_cast<size_t>(index)] : EmptyInt;
}

double TParamsObject::GetRealParam(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < Reals.size() ? Reals[static_cast<size_t>(index)] : EmptyReal;
}

void TParamsObject::FormatParams(int32_t code, int32_t& textIndex, std::string& text, const std::string& boldOn,
                                 const std::string& boldOff, bool appendRest, int32_t& intIndex, int32_t& realIndex,
                                 int32_t& refIndex) const
{
    std::string pattern;
    if (code == PatternIsText)
        pattern = GetTextParam(textIndex++);
    else if (code >= 0)
        pattern = LoadStr(static_cast<uint32_t>(code));
    if (code >= 0 && pattern.empty()) {
        text = LoadStr(UnknownErrorText) + std::to_string(code);
        return;
    }

    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const size_t pct = pattern.find('%', i);
        if (pct == std::string::npos) {
            out.append(pattern, i, std::string::npos);
            break;
        }
        out.append(pattern, i, pct - i);
        i = pct + 1;
        if (i < pattern.size() && pattern[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        int width, precision;
        bool hasWidth;
        char letter;
        if (!ReadSpec(pattern, i, width, precision, hasWidth, letter)) {
            out += '%';  // the following characters stay as ordinary text
            continue;
        }
        switch (letter) {
        case 'D': {
            const int32_t v = GetIntegerParam(intIndex++);
            const std::string s = !hasWidth ? IntToText(v, 0)
                                            : RealToText(width, precision, v == EmptyInt ? EmptyReal : static_cast<double>(v));
            out += boldOn + s + boldOff;
            break;
        }
        case 'F':
            out += boldOn + RealToText(width, precision, GetRealParam(realIndex++)) + boldOff;
            break;
        case 'G': {
            const double v = GetRealParam(realIndex++);
            if (v == EmptyReal) break;
            std::string s = Format("%g", {v});
            if (const size_t dot = s.find('.'); dot != std::string::npos) s.replace(dot, 1, DecimalSeparatorText());
            out += boldOn + s + boldOff;
            break;
        }
        case 'I': {
            out += "!B[";
            if (refIndex >= 0 && static_cast<size_t>(refIndex) < ItemRefs.size()) {
                const TItemRef& ref = ItemRefs[static_cast<size_t>(refIndex)];
                std::string s;
                if (ref.SeriesSymbol != EmptyWord) {
                    WordToSymbol(ref.SeriesSymbol, 0, s);
                    out += s;
                }
                out += "/";
                if (ref.ItemSymbol != EmptyInt) {
                    IntToSymbol(ref.ItemSymbol, 0, s);
                    out += s;
                }
            } else {
                out += "/";
            }
            ++refIndex;
            out += "]!b";
            break;
        }
        case 'S':
            out += boldOn + GetTextParam(textIndex++) + boldOff;
            break;
        }
    }
    if (appendRest)
        for (; textIndex < TextCount(); ++textIndex) out += " " + Texts[static_cast<size_t>(textIndex)];
    text = out;
}

void TParamsObject::GetText(std::string& text)
{
    int32_t t = 0, n = 0, r = 0, ref = 0;
    FormatParams(MessageCode, t, text, "!B", "!b", SecondMessageCode == 0, n, r, ref);
    if (SecondMessageCode != 0) {
        std::string second;
        FormatParams(SecondMessageCode, t, second, "", "", true, n, r, ref);
        text = Trim(text + " " + second);
    }
}

void TParamsObject::CopyParamsTo(TParamsObject& dest) const
{
    dest.MessageCode = MessageCode;
    dest.SecondMessageCode = SecondMessageCode;
    dest.Texts = Texts;
    dest.Integers = Integers;
    dest.Reals = Reals;
    dest.ItemRefs = ItemRefs;
}

void TParamsObject::CopyTo(std::unique_ptr<TParamsObject>& dest)
{
    if (!dest)
        dest = std::make_unique<TParamsObject>();
    else
        dest->Clear();
    CopyParamsTo(*dest);
}

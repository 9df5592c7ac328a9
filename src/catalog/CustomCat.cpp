#include "catalog/CustomCat.h"

#include <charconv>

#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

TCatDialogHandler& DialogHandler()
{
    static TCatDialogHandler h;
    return h;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsNameStart(char32_t c) { return c == U'_' || c > 127 || ((c | 0x20) >= U'a' && (c | 0x20) <= U'z'); }
bool IsNameChar(char32_t c) { return IsNameStart(c) || IsDigit(c); }

// Without the catalog framework's dialog the user is told that none is connected.
std::string RunDialog(TCustomCat* cat, TControl* control, const std::string& text)
{
    if (DialogHandler()) return DialogHandler()(cat, control, text);
    ShowError("The SelectCatDlg is not connected.");
    return {};
}

} // namespace

void SetCatDialogHandler(TCatDialogHandler Handler) { DialogHandler() = std::move(Handler); }

std::string TCustomCat::SelectItem(const std::string& Text) { return RunDialog(this, nullptr, Text); }

std::string TCustomCat::EditItem(const std::string& Symbol) { return RunDialog(this, nullptr, Symbol); }

void TCustomCat::PullDownTree(TWinControl* Control, const std::string& Text, const std::string&, TCustomLookUp*,
                              const TSetTextEvent& OnSetText)
{
    const std::string chosen = RunDialog(this, Control, Text);
    if (!chosen.empty() && OnSetText) OnSetText(Control, chosen, std::string());
}

bool ReplaceVariableNames(const std::string& Text, const std::function<bool(const std::string&, double&)>& Lookup,
                          std::string& Out, std::string& UnknownName)
{
    Out.clear();
    UnknownName.clear();
    const std::u32string s = Utf8Decode(Text);
    for (size_t i = 0; i < s.size();) {
        const bool inNumber = i > 0 && (IsDigit(s[i - 1]) || s[i - 1] == U'.' || s[i - 1] == U',');
        if (!IsNameStart(s[i]) || inNumber) {
            Utf8Append(Out, s[i++]);
            continue;
        }
        size_t j = i;
        while (j < s.size() && IsNameChar(s[j])) ++j;
        const std::string name = Utf8Encode(s.substr(i, j - i));
        double v = EmptyReal;
        if (!Lookup(name, v) || v == EmptyReal) {
            UnknownName = name;
            return false;
        }
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        Out += "(" + std::string(buf, r.ptr) + ")";
        i = j;
    }
    return true;
}

void TVarCat::AddVariable(const std::string& Name, double Value) { FVars.emplace_back(Name, Value); }

bool TVarCat::FindVariable(const std::string& Name, double& Value) const
{
    for (const auto& [n, v] : FVars)
        if (AnsiSameText(n, Name)) {
            Value = v;
            return true;
        }
    return false;
}

bool TVarCat::EvaluateFloat(const std::string& Text, double& Value)
{
    std::string err;
    return EvaluateWithVarCat(Text, this, Value, err);
}

namespace {
// EvaluateFloat, then a word or byte: blank or above the limit gives the empty value, a
// negative number 0.
template <class T>
bool VarCatEvaluateUnsigned(TVarCat& Cat, const std::string& Text, T& Value, uint8_t Kind, double Limit, T Empty)
{
    double v = EmptyReal;
    const bool ok = Cat.EvaluateFloat(Text, v);
    CheckResult->ValueType = Kind;
    if (!ok || v == EmptyReal || v > Limit) Value = Empty;
    else if (v < 0) Value = 0;
    else Value = static_cast<T>(Round(v));
    return ok;
}
} // namespace

bool TVarCat::EvaluateInteger(const std::string& Text, int32_t& Value)
{
    double v = EmptyReal;
    const bool ok = EvaluateFloat(Text, v);
    CheckResult->ValueType = vtIntRange;
    if (!ok || v == EmptyReal) Value = EmptyInt;
    else if (v > 2147483647.0) Value = 2147483647;
    else if (v < -2147483646.0) Value = static_cast<int32_t>(0x80000002u);
    else Value = static_cast<int32_t>(Round(v));
    return ok;
}

bool TVarCat::EvaluateWord(const std::string& Text, uint16_t& Value)
{
    return VarCatEvaluateUnsigned<uint16_t>(*this, Text, Value, 4, 65535.0, EmptyWord);
}

bool TVarCat::EvaluateByte(const std::string& Text, uint8_t& Value)
{
    return VarCatEvaluateUnsigned<uint8_t>(*this, Text, Value, 5, 255.0, EmptyByte);
}

bool TVarCat::EvaluateInRange(const std::string& Text, int Mode, double Min, double Max)
{
    double v = EmptyReal;
    if (!EvaluateFloat(Text, v)) return false;
    return CheckRealRange(Mode, v, Min, Max);
}

bool EvaluateWithVarCat(const std::string& Text, TVarCat* Cat, double& Value, std::string& ErrText)
{
    Value = EmptyReal;
    ErrText.clear();
    CheckResult->Reset();
    CheckResult->ValueType = vtReal;
    if (StrToFloatPlain(Text, Value) || Trim(Text).empty()) {
        if (Trim(Text).empty()) Value = EmptyReal;
        return true;
    }
    std::string expr, unknown;
    const auto lookup = [Cat](const std::string& n, double& v) { return Cat && Cat->FindVariable(n, v); };
    if (!ReplaceVariableNames(Text, lookup, expr, unknown)) {
        CheckResult->SetKind(ckUnknownVariable);
        CheckResult->ValueType = vtReal;
        CheckResult->InputText = Text;
        CheckResult->VariableSymbol = unknown;
        ErrText = CheckResult->GetText();
        if (MessagesEnabled) ShowError(ErrText);
        return false;
    }
    if (!TextToReal(expr, Value)) {
        CheckResult->InputText = Text;
        CheckResult->ValueType = vtReal;
        ErrText = CheckResult->GetText();
        Value = EmptyReal;
        return false;
    }
    CheckResult->ValueType = vtReal;
    return true;
}

bool ShowVarCatDialog(TVarCat* Cat, TControl* Control, int, std::string& Result, const std::string& Prompt,
                      const TSetTextEvent& OnSetText)
{
    Result = RunDialog(Cat, Control, Prompt);
    if (Result.empty()) return false;
    if (OnSetText) OnSetText(Control, Result, std::string());
    return true;
}


#include "tables/VarKat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "foundation/EmptyValues.h"
#include "foundation/Expr16.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/StreamValues16.h"
#include "foundation/TypedItems16.h"
#include "foundation/Utils16.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/FVarEdit.h"
#include "foundation/TestSeam.h"

namespace {

constexpr int VarKatMsgNegativePower = 50502;
constexpr int VarKatMsgTaken = 50503;
constexpr int VarKatMsgNoLetter = 50504;
constexpr int VarKatMsgBadChar = 50505;
constexpr int VarKatMsgUnknown = 50506;
constexpr int VarKatMsgNoValue = 50507;
constexpr int VarKatMsgOutOfRange = 50509;
constexpr int VarKatMsgMoreOpening = 50542;

// A test's form in place of the variables form.
auto& VarKatFormHandler() { return TestSeam().VarKatForm; }

bool VarKatIsSign(char32_t c) { return c == U'+' || c == U'-'; }
bool VarKatIsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
// Where an operand ends.
bool VarKatIsOperator(char32_t c)
{
    return c == U'(' || c == U')' || c == U'*' || c == U'+' || c == U'-' || c == U'/' || c == U'^';
}
// The first character of a symbol in an expression (letters are upper-cased by then).
bool VarKatIsSymbolStart(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || c == 0xA3 || c == 0xA5 || c == 0xAF || c == 0xC6 || c == 0xD1 || c == 0xD3 ||
           c == 0xEA;
}
bool VarKatIsLetter(char32_t c) { return VarKatIsSymbolStart(c) || (c >= U'a' && c <= U'z'); }

// Recursive descent over a cleaned expression: sums of products of right-grouped powers of
// operands (signed numbers, bracketed expressions and variables of the catalog).
class TVarKatEvaluator {
public:
    TVarKatEvaluator(const std::u32string& s, TVarKat* cat) : S(s), Cat(cat) {}

    bool Run(double& value, std::string& errText)
    {
        double v = Sum();
        if (!Failed && Pos < S.size()) Fail(MsgBadOperator, {Utf8Encode(S.substr(Pos, 1))});
        if (!Failed && !std::isfinite(v)) Fail(MsgNotANumber, {Utf8Encode(S)});
        errText = Err;
        value = Failed ? EmptyReal : v;
        return !Failed;
    }

private:
    double Sum()
    {
        double r = Product();
        while (!Failed && Pos < S.size() && VarKatIsSign(S[Pos])) {
            const char32_t op = S[Pos++];
            const double p = Product();
            r = op == U'+' ? r + p : r - p;
        }
        return r;
    }

    double Product()
    {
        double r = Power();
        while (!Failed && Pos < S.size() && (S[Pos] == U'*' || S[Pos] == U'/')) {
            const char32_t op = S[Pos++];
            const double p = Power();
            if (Failed) break;
            if (op == U'*')
                r *= p;
            else if (p == 0)
                Fail(MsgDivByZero, {});
            else
                r /= p;
        }
        return r;
    }

    double Power()
    {
        const double base = Operand();
        if (Failed || Pos >= S.size() || S[Pos] != U'^') return base;
        ++Pos;
        const double exponent = Power();
        if (Failed) return base;
        if (base < 0) {
            Fail(VarKatMsgNegativePower, {base});
            return base;
        }
        return ::Power(base, exponent);
    }

    double Operand()
    {
        if (Pos >= S.size() || S[Pos] == U')') {
            Fail(MsgNoArgument, {});
            return 0;
        }
        const char32_t c = S[Pos];
        if (VarKatIsSign(c)) {
            ++Pos;
            const double v = Operand();
            return c == U'-' ? -v : v;
        }
        if (c == U'(') {
            ++Pos;
            const double v = Sum();
            if (Failed) return v;
            if (Pos >= S.size() || S[Pos] != U')') {
                Fail(VarKatMsgMoreOpening, {});
                return v;
            }
            ++Pos;
            return v;
        }
        if (c == U'.' || VarKatIsDigit(c)) return Number();
        if (VarKatIsSymbolStart(c)) return Variable();
        Fail(MsgNotANumber, {Utf8Encode(S.substr(Pos))});
        return 0;
    }

    double Number()
    {
        const size_t start = Pos;
        while (Pos < S.size() && !VarKatIsOperator(S[Pos])) {
            // The sign of an exponent belongs to the number.
            if (S[Pos] == U'E' && Pos + 1 < S.size() && VarKatIsSign(S[Pos + 1])) ++Pos;
            ++Pos;
        }
        std::string text = Utf8Encode(S.substr(start, Pos - start));
        std::string t = text;
        if (t[0] == '.') t.insert(t.begin(), '0');
        const auto point = t.find('.');
        if (point != std::string::npos && (point + 1 == t.size() || !VarKatIsDigit(static_cast<unsigned char>(t[point + 1]))))
            t.insert(point + 1, "0");
        double v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || end != t.data() + t.size()) Fail(MsgNotANumber, {text});
        return v;
    }

    double Variable()
    {
        const size_t start = Pos;
        while (Pos < S.size() && !VarKatIsOperator(S[Pos])) ++Pos;
        const std::string symbol = Utf8Encode(S.substr(start, Pos - start));
        TVarItem* item = Cat ? Cat->Find(symbol) : nullptr;
        if (!item) {
            Fail(VarKatMsgUnknown, {symbol});
            return 0;
        }
        if (item->Invalid || item->Value == EmptyReal) {
            Fail(VarKatMsgNoValue, {symbol});
            return 0;
        }
        return item->Value;
    }

    void Fail(int id, const TFormatArgs& args)
    {
        if (Failed) return;
        Err = FormatMessage16(id, args);
        Failed = true;
    }

    const std::u32string& S;
    TVarKat* Cat;
    size_t Pos = 0;
    bool Failed = false;
    std::string Err;
};

void SendToAll(TWinControl* c, uint32_t msg)
{
    c->Perform(msg, 0, 0);
    for (int i = 0; i < c->ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(c->Controls(i))) SendToAll(w, msg);
}

} // namespace

void BroadcastVarKatChanged()
{
    if (!Screen) return;
    std::vector<uint64_t> forms;
    for (int i = 0; i < Screen->FormCount(); ++i) forms.push_back(Screen->Forms(i)->Serial());
    // A handler may close forms: each is looked up again before it is told.
    for (uint64_t serial : forms)
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i)->Serial() == serial) SendToAll(Screen->Forms(i), WM_VARKATCHANGED);
}

// --- TVarItem

void TVarItem::Load(TObjectStream16& s)
{
    TSOKatItem::Load(s);
    ValueText = s.ReadShortStr();
    Value = ReadValue16<double>(s);
    ReadOnly = ReadValue16<uint8_t>(s);
    Invalid = ReadValue16<uint8_t>(s);
}

void TVarItem::Store(TObjectStream16& s)
{
    TSOKatItem::Store(s);
    s.WriteShortStr(ValueText);
    WriteValue16<double>(s, Value);
    WriteValue16<uint8_t>(s, ReadOnly);
    WriteValue16<uint8_t>(s, Invalid);
}

bool TVarItem::IsEmpty() { return Trim(ValueText).empty() && Trim(FSymbol).empty() && Trim(FDescription).empty(); }

bool TVarItem::Evaluate(const TVarKat* catalog)
{
    double v = EmptyReal;
    const bool ok = Trim(ValueText).empty() || TryStrToReal(ValueText, v);
    Invalid = ok ? 0 : 1;
    Value = ok ? v : EmptyReal;
    if (catalog && Value != EmptyReal && !RealInRange(Value, catalog->LowerLimit, catalog->UpperLimit)) {
        ShowErrorFmtId(VarKatMsgOutOfRange, {Value, catalog->LowerLimit, catalog->UpperLimit});
        Invalid = 1;
        Value = EmptyReal;
    }
    return Invalid == 0;
}

// --- TVarKat

TVarKat::TVarKat(const std::string& name, TCompare16* tableData) : TKat0(10, 0, tableData), Name(name) {}

std::unique_ptr<TKatItem> TVarKat::NewItem() { return std::make_unique<TVarItem>(); }

TVarItem* TVarKat::Add(const std::string& symbol, double value)
{
    auto item = std::make_unique<TVarItem>();
    item->SetSymbol(symbol);
    item->ValueText = FloatToStrAuto(value);
    item->Value = value;
    if (!Insert(item.get())) return nullptr;
    return item.release();
}

TVarItem* TVarKat::Find(const std::string& symbol) { return dynamic_cast<TVarItem*>(FindBySymbol(symbol)); }

std::unique_ptr<TStreamableObject16> TVarKat::ReadItem(TObjectStream16& s) { return GetItemOf16<TVarItem>(s); }

void TVarKat::Load(TObjectStream16& s)
{
    TKat0::Load(s);
    Name = s.ReadShortStr();
    SymbolWidth = ReadValue16<uint8_t>(s);
    Decimals = ReadValue16<uint8_t>(s);
    LowerLimit = ReadValue16<double>(s);
    UpperLimit = ReadValue16<double>(s);
}

void TVarKat::Store(TObjectStream16& s)
{
    TKat0::Store(s);
    s.WriteShortStr(Name);
    WriteValue16<uint8_t>(s, SymbolWidth);
    WriteValue16<uint8_t>(s, Decimals);
    WriteValue16<double>(s, LowerLimit);
    WriteValue16<double>(s, UpperLimit);
}

std::string TVarKat::LineText(int row) const
{
    if (row < 0 || row >= GetCount()) return {};
    TVarItem* item = Item(row);
    const std::string mark = item->ReadOnly ? "%R" : "";
    char value[64];
    if (item->Value == EmptyReal)
        std::snprintf(value, sizeof value, "%10s", "");
    else
        std::snprintf(value, sizeof value, "%10.*f", static_cast<int>(Decimals), item->Value);
    return mark + StrPadRight(item->GetSymbol(), SymbolWidth) + "¦" + mark + value + "¦" + mark +
           StrPadRight(item->GetDescription(), 50);
}

bool TVarKat::EvaluateReal(const std::string& text, double min, double max, double& value)
{
    if (Trim(text).empty()) return true;
    double v = EmptyReal;
    std::string err;
    if (!EvaluateVarExpression(text, this, v, err) || !RealInRange(v, min, max)) {
        value = EmptyReal;
        return false;
    }
    value = v;
    return true;
}

bool TVarKat::EvaluateInt16(const std::string& text, int16_t& value, int32_t min, int32_t max)
{
    double v = value == -32768 ? EmptyReal : value;
    const bool ok = EvaluateReal(text, min, max, v);
    value = v == EmptyReal ? int16_t(-32768) : static_cast<int16_t>(std::clamp(std::nearbyint(v), -32767.0, 32767.0));
    return ok;
}

int TVarKat::CheckSymbol(TVarItem* item, const std::string& symbol, std::string& errText)
{
    errText.clear();
    const std::string t = Trim(symbol);
    int id = 0;
    TFormatArgs args;
    for (int i = 0; i < GetCount() && !id; ++i)
        if (Item(i) != item && !t.empty() && Item(i)->GetSymbol() == t) id = VarKatMsgTaken, args = {t};
    const std::u32string s = Utf8Decode(t);
    if (!id && !s.empty() && !VarKatIsLetter(s[0])) id = VarKatMsgNoLetter;
    for (size_t i = 1; i < s.size() && !id; ++i)
        if (!VarKatIsLetter(s[i]) && !VarKatIsDigit(s[i]) && s[i] != U'_') id = VarKatMsgBadChar, args = {Utf8Encode(s.substr(i, 1))};
    if (id) {
        errText = FormatMessage16(id, args);
        return id;
    }
    if (item) item->SetSymbol(t);
    return 0;
}

bool EvaluateVarExpression(const std::string& Text, const TVarKat* Cat, double& Value, std::string& ErrText)
{
    Value = EmptyReal;
    ErrText.clear();
    std::u32string s;
    for (char32_t c : Utf8Decode(Utf8Left(Text, 255))) {
        if (c == U' ' || c == U'\t') continue;
        if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
        s += c == U',' ? U'.' : c;
    }
    if (s.empty()) return true;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (VarKatIsSign(s[i]) && VarKatIsSign(s[i + 1])) {
            ErrText = FormatMessage16(MsgBadSigns, {Utf8Encode(s.substr(i, 2))});
            return false;
        }
    }
    int balance = 0;
    for (char32_t c : s) balance += c == U'(' ? 1 : (c == U')' ? -1 : 0);
    if (balance != 0) {
        ErrText = FormatMessage16(balance > 0 ? VarKatMsgMoreOpening : MsgMoreClosing, {});
        return false;
    }
    // Looking a symbol up marks nothing in a catalog of variables.
    return TVarKatEvaluator(s, const_cast<TVarKat*>(Cat)).Run(Value, ErrText);
}

bool VarExpressionInRange(const std::string& Text, const TVarKat* Cat, int MessageId, double Min, double Max)
{
    double v = EmptyReal;
    std::string err;
    if (!EvaluateVarExpression(Text, Cat, v, err)) return false;
    return RealInRangeMsg(MessageId, v, Min, Max);
}

void TVarKat::Edit(TVarKat* Cat, TControl* Control, int Mode, const std::string& Text, const TVarKatResultEvent& OnResult)
{
    if (!Cat) return;
    // Mode 0 (a field's help key) edits; the other modes pick a variable.
    const TVarKatChoice choice = VarKatFormHandler() ? VarKatFormHandler()(Cat, Control, Mode, Text)
                                                     : RunVarEditForm(Cat, nullptr, Mode != 0, Text);
    if (choice.Changed) {
        Cat->Modified = true;
        BroadcastVarKatChanged();
    }
    if (!choice.Chosen.empty() && OnResult) OnResult(Control, choice.Chosen);
}

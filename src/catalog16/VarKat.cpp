#include "catalog16/VarKat.h"

#include <charconv>

#include "foundation/EmptyValues.h"
#include "foundation/Expr16.h"
#include "foundation/MsgBox16.h"
#include "foundation/Utils16.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr int MsgMoreOpening = 50542;
constexpr int MsgMoreClosing = 50543;
constexpr int MsgNotANumber = 50544;
constexpr int MsgSigns = 50545;

TVarKatFormHandler& FormHandler()
{
    static TVarKatFormHandler h;
    return h;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsSign(char32_t c) { return c == U'+' || c == U'-'; }
// Names of variables: letters of any alphabet, "_" and, after the first, digits.
bool IsNameStart(char32_t c) { return c == U'_' || c > 127 || ((c | 0x20) >= U'a' && (c | 0x20) <= U'z'); }
bool IsNameChar(char32_t c) { return IsNameStart(c) || IsDigit(c); }

std::string ValueText(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return "(" + std::string(buf, r.ptr) + ")";
}

// Saves the older message switch, turns it off and puts the saved state back.
class TQuiet16 {
public:
    TQuiet16() : FSaved(MessagesOn16) { MessagesOn16 = false; }
    ~TQuiet16() { MessagesOn16 = FSaved; }
    TQuiet16(const TQuiet16&) = delete;
    TQuiet16& operator=(const TQuiet16&) = delete;

private:
    bool FSaved;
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

TVarKatItem* TVarKat::Add(const std::string& text, double value)
{
    auto item = std::make_unique<TVarKatItem>(text, value);
    Insert(item.get());
    return item.release();
}

TVarKatItem* TVarKat::Find(const std::string& name) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (AnsiSameText(Item(i)->Text, name)) return Item(i);
    return nullptr;
}

void SetVarKatFormHandler(TVarKatFormHandler handler) { FormHandler() = std::move(handler); }

bool EvaluateVarExpression(const std::string& Text, const TVarKat* Cat, double& Value, std::string& ErrText)
{
    Value = EmptyReal;
    ErrText.clear();
    std::u32string s;
    for (char32_t c : Utf8Decode(Utf8Left(Text, 255))) {
        if (c == U' ' || c == U'\t') continue;
        s += c == U',' ? U'.' : c;
    }
    if (s.empty()) return true;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (IsSign(s[i]) && IsSign(s[i + 1])) {
            ErrText = FormatMessage16(MsgSigns, {Utf8Encode(s.substr(i, 2))});
            return false;
        }
    }
    int balance = 0;
    for (char32_t c : s) balance += c == U'(' ? 1 : (c == U')' ? -1 : 0);
    if (balance != 0) {
        ErrText = FormatMessage16(balance > 0 ? MsgMoreOpening : MsgMoreClosing, {});
        return false;
    }
    // Each name becomes its variable's value; a letter inside a number ("1e5") is no name.
    std::string expr;
    for (size_t i = 0; i < s.size();) {
        const bool inNumber = i > 0 && (IsDigit(s[i - 1]) || s[i - 1] == U'.');
        if (!IsNameStart(s[i]) || inNumber) {
            Utf8Append(expr, s[i++]);
            continue;
        }
        size_t j = i;
        while (j < s.size() && IsNameChar(s[j])) ++j;
        const std::string name = Utf8Encode(s.substr(i, j - i));
        const TVarKatItem* v = Cat ? Cat->Find(name) : nullptr;
        if (!v || v->Value == EmptyReal) {
            ErrText = FormatMessage16(MsgNotANumber, {name});
            return false;
        }
        expr += ValueText(v->Value);
        i = j;
    }
    double v = EmptyReal;
    {
        TQuiet16 quiet;
        try {
            v = EvalExpression16(expr);
        } catch (const Exception&) {
            v = EmptyReal;
        }
    }
    if (v == EmptyReal) {
        ErrText = FormatMessage16(MsgNotANumber, {Trim(Text)});
        return false;
    }
    Value = v;
    return true;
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
    TVarKatChoice choice;
    if (FormHandler()) choice = FormHandler()(Cat, Control, Mode, Text);
    if (choice.Changed) BroadcastVarKatChanged();
    if (!choice.Chosen.empty() && OnResult) OnResult(Control, choice.Chosen);
}

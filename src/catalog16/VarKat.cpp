/*
 * Turns formulas with named variables into numbers and lets the user pick a variable for a field.
 * A formula is cleaned, checked for doubled signs and unequal parentheses, has its names replaced
 * by catalog values and is then evaluated with messages off. Picking goes through a pull-down list
 * or a modal form, which an installed handler can replace; both hand the chosen text to the
 * caller's result routine. Changes reported by the form or the handler are broadcast to the open
 * forms first.
 */
#include "catalog16/VarKat.h"

#include <algorithm>

#include "catalog/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/Expr16.h"
#include "foundation/MsgBox16.h"
#include "foundation/Utils16.h"
#include "controls/Pulldbtn16.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr int MsgMoreOpening = 50542;
constexpr int MsgMoreClosing = 50543;
constexpr int MsgNotANumber = 50544;
constexpr int MsgSigns = 50545;

TVarKatFormHandler& FormHandler()
{
    // A function-local static is built on first use, so a handler can be set during static
    // initialisation, whatever the order of the units.
    static TVarKatFormHandler h;
    return h;
}

bool IsSign(char32_t c) { return c == U'+' || c == U'-'; }

// Saves the older message switch, turns it off and puts the saved state back.
class TQuiet16 {
public:
    // Restoring the saved value, not simply true, lets nested use return to the outer state, and
    // the destructor does so even when an exception passes through.
    TQuiet16() : FSaved(MessagesOn16) { MessagesOn16 = false; }
    ~TQuiet16() { MessagesOn16 = FSaved; }
    TQuiet16(const TQuiet16&) = delete;
    TQuiet16& operator=(const TQuiet16&) = delete;

private:
    bool FSaved;
};

void SendToAll(TWinControl* c, uint32_t msg)
{
    // Parent first, then its children, depth first. The count is read anew on each pass, so the
    // loop follows handlers that add or remove children.
    c->Perform(msg, 0, 0);
    for (int i = 0; i < c->ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(c->Controls(i))) SendToAll(w, msg);
}

} // namespace

void BroadcastVarKatChanged()
{
    if (!Screen) return;
    // Serials are kept instead of pointers: the pointer of a closed form would dangle, while its
    // serial just finds no match. Forms opened during the broadcast are not in this list and are
    // not told.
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
    // Until Insert returns, the unique_ptr frees the item if something throws; afterwards the
    // catalog owns it and the caller gets a pointer it must not delete.
    Insert(item.get());
    return item.release();
}

TVarKatItem* TVarKat::Find(const std::string& name) const
{
    // The search runs from the front, so with duplicate names the earliest variable wins.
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
    // The cut to 255 comes before blanks are dropped, so blanks count towards the limit. "1,5 + 2"
    // becomes "1.5+2".
    for (char32_t c : Utf8Decode(Utf8Left(Text, 255))) {
        if (c == U' ' || c == U'\t') continue;
        s += c == U',' ? U'.' : c;
    }
    if (s.empty()) return true;
    // Only neighbouring signs are refused: "2*-3" passes, while "2--3" fails with the pair "--"
    // handed to the message.
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (IsSign(s[i]) && IsSign(s[i + 1])) {
            ErrText = FormatMessage16(MsgSigns, {Utf8Encode(s.substr(i, 2))});
            return false;
        }
    }
    // Only totals are compared: "((1)" gives +1 and "(1))" gives -1. The order is not checked
    // here, so ")1(" gives 0 and goes on to the evaluator.
    int balance = 0;
    for (char32_t c : s) balance += c == U'(' ? 1 : (c == U')' ? -1 : 0);
    if (balance != 0) {
        ErrText = FormatMessage16(balance > 0 ? MsgMoreOpening : MsgMoreClosing, {});
        return false;
    }
    std::string expr, unknown;
    const auto lookup = [Cat](const std::string& n, double& v) {
        // A null catalog answers "not found" for each name, so the lookup can run without one.
        const TVarKatItem* item = Cat ? Cat->Find(n) : nullptr;
        if (item) v = item->Value;
        return item != nullptr;
    };
    if (!ReplaceVariableNames(Utf8Encode(s), lookup, expr, unknown)) {
        ErrText = FormatMessage16(MsgNotANumber, {unknown});
        return false;
    }
    double v = EmptyReal;
    {
        // Messages are off for this block only. A thrown Exception is turned into the empty value,
        // so both ways of failing end at the one check below.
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
    // The error text is dropped here. A blank formula succeeds, so the empty value goes on to
    // RealInRangeMsg, which decides about it.
    if (!EvaluateVarExpression(Text, Cat, v, err)) return false;
    return RealInRangeMsg(MessageId, v, Min, Max);
}

namespace {

// The variables form as far as the controls need it: the variables to choose from, with the
// explanatory text above them. Changing variables comes with the older catalog data.
TVarKatChoice ShowVarKatForm(TVarKat* cat, const std::string& text)
{
    // The form is on the stack and owns the controls created with it as owner, so they are freed
    // when the function returns.
    TForm form(nullptr);
    form.SetBorderStyle(bsDialog);
    form.SetPosition(poScreenCenter);
    form.SetClientSize(320, 300);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetBounds(8, 8, 304, 16);
    label->SetCaption(text);
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    list->SetBounds(8, 28, 304, 228);
    for (int i = 0; i < cat->GetCount(); ++i) list->Items->Add(cat->Item(i)->Text);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetBounds(156, 266, 75, 25);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->ModalResult = mrOk;
    auto* cancel = new TButton(&form);
    cancel->SetParent(&form);
    cancel->SetBounds(237, 266, 75, 25);
    cancel->SetCaption("Cancel");
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    TVarKatChoice choice;
    // OK without a selected row answers the same as Cancel: an empty choice. Changed stays false,
    // so this form leads to no broadcast.
    if (form.ShowModal() == mrOk && list->GetItemIndex() >= 0) choice.Chosen = list->Items->Get(list->GetItemIndex());
    return choice;
}

// The older pull-down list of variables that is open (one at a time).
TPullDownForm16* OpenVarList = nullptr;

// Copies the variable names when it is built and does not keep the catalog pointer, so later
// catalog changes do not show in an open list. OpenVarList is set at the end of the constructor.
class TVarKatList : public TPullDownForm16 {
public:
    TVarKatList(TWinControl* edit, TVarKat* cat, TVarKatResultEvent onResult)
        : TPullDownForm16(edit, edit), FEdit(edit), FOnResult(std::move(onResult))
    {
        FList = new TListBox(this);
        FList->SetParent(this);
        for (int i = 0; i < cat->GetCount(); ++i)
            if (!Trim(cat->Item(i)->Text).empty()) FList->Items->Add(cat->Item(i)->Text);
        // Height for 1 to 12 rows, so an empty list still has one. With an item height of 13, five
        // variables give 5 * 13 + 6 = 71.
        const int rows = std::max(1, std::min(FList->Items->Count(), 12));
        SetBounds(GetLeft(), GetTop(), std::max(edit->GetWidth(), 80), rows * FList->GetItemHeight() + 6);
        FList->SetBounds(1, 1, GetWidth() - 2, GetHeight() - 2);
        FList->OnClick = [this](TObject*) {
            const int i = FList->GetItemIndex();
            if (i >= 0) SelectSymbolText(FEdit, FList->Items->Get(i));
        };
        OnSetSymbol = [this](TObject* sender, const char* symbol) {
            if (FOnResult) FOnResult(sender, symbol);
            // Posted, not sent: the message is handled after this handler has returned, so the
            // form and its function object still exist while it runs.
            PostMessage(this, WM_KILLFOCUS, 0, 0);
        };
        OpenVarList = this;
    }
    ~TVarKatList() override
    {
        // Another list may already have taken the pointer; the comparison keeps that entry.
        if (OpenVarList == this) OpenVarList = nullptr;
    }

private:
    TWinControl* FEdit;
    TVarKatResultEvent FOnResult;
    TListBox* FList = nullptr;
};

} // namespace

void PullDownVarKat(TWinControl* Edit, TVarKat* Cat, const TVarKatResultEvent& OnResult)
{
    if (!Cat || !Edit) return;
    // Variables with blank names count here, although the list itself leaves them out.
    if (Cat->GetCount() >= 48) {
        TVarKat::Edit(Cat, Edit, 0, std::string(), OnResult);
        return;
    }
    // Sent, not posted, so the open list has handled the message before the new one is built and
    // takes over OpenVarList.
    if (OpenVarList) SendMessage(OpenVarList, WM_KILLFOCUS, 0, 0);
    auto* list = new TVarKatList(Edit, Cat, OnResult);
    list->Show();
}

void TVarKat::Edit(TVarKat* Cat, TControl* Control, int Mode, const std::string& Text, const TVarKatResultEvent& OnResult)
{
    if (!Cat) return;
    const TVarKatChoice choice = FormHandler() ? FormHandler()(Cat, Control, Mode, Text) : ShowVarKatForm(Cat, Text);
    // Changes are announced even when no variable was chosen, and before the result routine gets
    // its text, so the windows hear of new values first.
    if (choice.Changed) BroadcastVarKatChanged();
    if (!choice.Chosen.empty() && OnResult) OnResult(Control, choice.Chosen);
}

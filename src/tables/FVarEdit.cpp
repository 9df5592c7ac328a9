/*
 * Edits a catalog of variables in a modal table and reports what the user chose and whether
 * anything changed. The table stores no variables itself: the TabData1 handlers read each line
 * from the catalog and write accepted cells straight back into its items while the form is open.
 * RunVarEditForm builds the form, waits for it to close and then asks Result for the answer.
 * Change detection compares a text snapshot from before the editing with one taken at the end.
 */
#include "tables/FVarEdit.h"

#include "foundation/MsgBox16.h"
#include "foundation/Utils16.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab16.h"
#include "tables/VarKat.h"

namespace {

constexpr int VarEditMsgInvalidValue = 50508;
constexpr int VarEditMsgSymbolHint = 50514;
constexpr int VarEditMsgValueHint = 50515;
constexpr int VarEditMsgDescriptionHint = 50516;
constexpr int VarEditMsgShortSymbol = 51043;
constexpr int VarEditMsgSymbol = 51044;
// Columns of a variable's line.
constexpr int32_t VarEditColSymbol = 0;
constexpr int32_t VarEditColValue = 1;
constexpr int32_t VarEditColDescription = 2;

// The form's size when it was last closed, for the whole run.
int VarEditWidth = 560;
int VarEditHeight = 350;

// The variables as the user sees them: the blank rows the table adds to fill its page are no
// change of the catalog.
std::string VarEditSnapshot(TVarKat& cat)
{
    std::string s;
    for (int i = 0; i < cat.GetCount(); ++i) {
        TVarItem* v = cat.Item(i);
        // A variable adds its three texts, each ended by a line break. The value goes in as the
        // typed text, so replacing 2+3 by 5 counts as a change although the number is the same.
        if (!v->IsEmpty()) s += v->GetSymbol() + '\n' + v->ValueText + '\n' + v->GetDescription() + '\n';
    }
    return s;
}

} // namespace

// The snapshot in FInitial is taken before the table exists, so it holds the catalog as the caller
// handed it over.
TF_VarEdit::TF_VarEdit(TComponent* owner, TVarKat* cat, bool selectionMode, const std::string& helpText)
    : TForm(owner), Cat(cat), FInitial(VarEditSnapshot(*cat))
{
    SetCaption(cat->Name);
    SetPosition(poScreenCenter);
    SetBounds(GetLeft(), GetTop(), VarEditWidth, VarEditHeight);

    Panel_Help = new TPanel(this);
    Panel_Help->SetParent(this);
    Panel_Help->SetAlign(alTop);
    Panel_Help->SetHeight(40);
    // A help text of nothing but spaces hides the panel as well.
    Panel_Help->SetVisible(!Trim(helpText).empty());
    Label_Help = new TLabel(this);
    Label_Help->SetParent(Panel_Help);
    Label_Help->SetWordWrap(true);
    Label_Help->SetCaption(helpText);
    Label_Help->SetAlign(alClient);

    Panel_Buttons = new TPanel(this);
    Panel_Buttons->SetParent(this);
    Panel_Buttons->SetAlign(alBottom);
    Panel_Buttons->SetHeight(38);
    const auto button = [this](int left, const char* caption, int result) {
        auto* b = new TButton(this);
        b->SetParent(Panel_Buttons);
        b->SetBounds(left, 6, 84, 25);
        b->SetCaption(caption);
        b->ModalResult = result;
        return b;
    };
    // Btn_Select and Btn_OK share one place and one result. Just one of them is visible, so the
    // code that handles the result need not know the mode.
    Btn_Select = button(8, "Выбрать", mrOk);
    Btn_OK = button(8, "OK", mrOk);
    Btn_Cancel = button(100, "Отмена", mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Select->SetVisible(selectionMode);
    Btn_OK->SetVisible(!selectionMode);

    // A SymbolWidth of 5 still takes the short header, 6 takes the long one.
    const std::string symbolHeader = LoadResStr16(cat->SymbolWidth > 5 ? VarEditMsgSymbol : VarEditMsgShortSymbol);
    TabData1 = new TTabData16(this);
    // The parts follow the order of the VarEditCol numbers, which the handlers use to tell the
    // cells apart.
    TabData1->SetHeaderLines({StrPadRight(symbolHeader, cat->SymbolWidth) + "¦" + StrPadRight("Значение", 10) + "¦" +
                              StrPadRight("Описание", 50)});
    TabData1->OnGetCount = [this](TObject* s, int32_t& n) { TabData1GetCount(s, n); };
    TabData1->OnGetLine = [this](TObject* s, int32_t r, std::string& l) { TabData1GetLine(s, r, l); };
    TabData1->OnGetHint = [this](TObject* s, int32_t r, int32_t c, std::string& h) { TabData1GetHint(s, r, c, h); };
    // The value cell is edited as the expression typed, not as the number it gave: storing the
    // cell unchanged must not replace a formula by its value.
    TabData1->OnGetCellTextEven = [this](TObject*, int32_t r, int32_t c, std::string& cell, int32_t&, uint16_t&,
                                         TVarKat*&) {
        // The table's column is turned into a data column before it is compared. Other cells keep
        // the text they came with.
        if (TabData1->ToDataCol(c) == VarEditColValue && r >= 0 && r < Cat->GetCount()) cell = Cat->Item(r)->ValueText;
    };
    TabData1->OnInsRow = [this](TObject* s, int32_t r, bool& ok) { TabData1InsRow(s, r, ok); };
    TabData1->OnCheckCell = [this](TObject* s, int32_t r, int32_t c, const std::string& t, const std::string&,
                                   bool& ok) { TabData1CheckCell(s, r, c, t, ok); };

    Tab = new TTab16(this);
    Tab->SetParent(this);
    Tab->SetAlign(alClient);
    // Enter goes to the form, which closes with the current row chosen.
    Tab->WantReturns = false;
    Tab->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
        if (key == VK_ESCAPE) SetModalResult(mrCancel);
    };
    // The data object is attached once its handlers are set, so that requests for the count and
    // the lines are answered from the start.
    Tab->SetTabData(TabData1);
    TabData1->DataChanged();
}

TF_VarEdit::~TF_VarEdit() = default;

void TF_VarEdit::TabData1GetCount(TObject*, int32_t& count) { count = Cat->GetCount(); }

void TF_VarEdit::TabData1GetLine(TObject*, int32_t row, std::string& line) { line = Cat->LineText(row); }

void TF_VarEdit::TabData1GetHint(TObject*, int32_t row, int32_t col, std::string& hint)
{
    switch (col) {
    case VarEditColSymbol: hint = LoadResStr16(VarEditMsgSymbolHint); break;
    case VarEditColValue: {
        // The row is checked before Item is called. A row outside the catalog gets the ordinary
        // value hint.
        const bool invalid = row >= 0 && row < Cat->GetCount() && Cat->Item(row)->Invalid;
        hint = LoadResStr16(invalid ? VarEditMsgInvalidValue : VarEditMsgValueHint);
        break;
    }
    case VarEditColDescription: hint = LoadResStr16(VarEditMsgDescriptionHint); break;
    default: break;
    }
}

void TF_VarEdit::TabData1InsRow(TObject*, int32_t row, bool& ok)
{
    std::unique_ptr<TKatItem> item = Cat->NewItem();
    // With 3 variables, row 1 inserts at index 1, while row 3 or -1 appends at index 3. After
    // release the unique_ptr no longer frees the item.
    Cat->AtInsert(row >= 0 && row < Cat->GetCount() ? row : Cat->GetCount(), item.release());
    ok = true;
}

void TF_VarEdit::TabData1CheckCell(TObject*, int32_t row, int32_t col, const std::string& text, bool& ok)
{
    if (row < 0 || row >= Cat->GetCount()) return;
    TVarItem* item = Cat->Item(row);
    switch (col) {
    case VarEditColSymbol: {
        std::string err;
        if (Cat->CheckSymbol(item, text, err) != 0) {
            // The message is passed as an argument to "%s", so a percent sign in it is not read as
            // a format.
            ShowErrorFmt16("%s", {err});
            ok = false;
        }
        break;
    }
    case VarEditColValue:
        // The text is stored before it is evaluated and stays in the item even when the cell is
        // refused. TabData1GetHint then finds Invalid set and explains the error.
        item->SetValueText(Trim(text));
        item->Evaluate(Cat);
        // The whole value column is reported as changed, from row 0 to the last, not just the
        // edited cell.
        TabData1->CellsChanged(VarEditColValue, 0, VarEditColValue, Cat->GetCount() - 1, false);
        // A blank value is accepted whatever the evaluation says.
        ok = !item->Invalid || Trim(text).empty();
        break;
    case VarEditColDescription: item->SetDescription(Trim(text)); break;
    default: break;
    }
}

TVarKatChoice TF_VarEdit::Result(int modalResult)
{
    TVarKatChoice choice;
    // Modified alone is not enough: typing 5 over 5 may set it, but the snapshots are then equal
    // and Changed stays false.
    choice.Changed = TabData1->Modified && VarEditSnapshot(*Cat) != FInitial;
    // The flag is only raised here, so a change marked earlier is not lost.
    if (choice.Changed) Cat->Modified = true;
    const int32_t row = Tab->GetCursor().Row;
    if (modalResult != mrOk) return choice;
    // The symbol is read before Pack, because removing empty variables shifts the rows behind
    // them.
    if (row >= 0 && row < Cat->GetCount()) choice.Chosen = Trim(Cat->Item(row)->GetSymbol());
    // The empty variables go once the user has accepted the table.
    Cat->Pack();
    return choice;
}

void TF_VarEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_RETURN) {
        SetModalResult(mrOk);
        // A zeroed key counts as handled and goes no further.
        Key = 0;
        return;
    }
    if (Key == VK_ESCAPE) {
        SetModalResult(mrCancel);
        Key = 0;
        return;
    }
    TForm::KeyDown(Key, Shift);
}

TVarKatChoice RunVarEditForm(TVarKat* cat, TComponent* owner, bool selectionMode, const std::string& helpText)
{
    TF_VarEdit form(owner, cat, selectionMode, helpText);
    const int result = form.ShowModal();
    // The size and the result are read while the form still exists; it is destroyed on return.
    VarEditWidth = form.GetWidth();
    VarEditHeight = form.GetHeight();
    return form.Result(result);
}

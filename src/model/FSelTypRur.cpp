#include "model/FSelTypRur.h"

#include <optional>

#include "catalog16/FRurSelDn.h"
#include "foundation/MsgBox16.h"
#include "foundation/Utils16.h"
#include "model/DOgol.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Tab16.h"

namespace {
constexpr int SelTypRurMsgColumnHints = 56043;
constexpr int SelTypRurSymbolWidth = 8;
// The rows of "A" to "D" are the only ones the window opens on.
constexpr int SelTypRurStartRows = 4;
}  // namespace

TFSelTypRur::TFSelTypRur(TComponent* owner, const TDOgol& ogol) : TForm(owner), Ogol(ogol)
{
    SetCaption("Типы труб");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(214, 290);
    OnActivate = [this](TObject* s) { FormActivate(s); };

    TabData1 = new TTabData16(this);
    TabData1->SetHeaderLines({"Тип¦Символ    "});
    TabData1->OnGetCount = [this](TObject* s, int32_t& n) { TabData1GetCount(s, n); };
    TabData1->OnGetLine = [this](TObject* s, int32_t r, std::string& l) { TabData1GetLine(s, r, l); };
    TabData1->OnGetHint = [this](TObject* s, int32_t r, int32_t c, std::string& h) { TabData1GetHint(s, r, c, h); };

    Items = new TTab16(this);
    Items->SetParent(this);
    Items->SetBounds(8, 8, 112, 274);
    Items->ReadOnly = true;
    Items->OnDblClick = [this](TObject* s) { ItemsDblClick(s); };
    Items->SetTabData(TabData1);

    const auto button = [this](int top, const char* caption, int result) {
        return NewChoiceButton(this, 128, top, caption, result);
    };
    Btn_Wybor = button(8, "&Выбрать", mrOk);
    Btn_Wybor->SetDefault(true);
    Btn_Cancel = button(40, "Отмена", mrCancel);
    Btn_Cancel->Cancel = true;
    TabData1->DataChanged();
}

void TFSelTypRur::TabData1GetCount(TObject*, int32_t& count) { count = TDOgol::PipeTypeCount; }

void TFSelTypRur::TabData1GetLine(TObject*, int32_t row, std::string& line)
{
    line.clear();
    if (row < 0 || row >= TDOgol::PipeTypeCount) return;
    const std::string& symbol = Ogol.PipeTypes[static_cast<size_t>(row)].Symbol;
    line = " " + TDOgol::PipeTypeLetter(row) + " ¦ " + StrPadRight(symbol, SelTypRurSymbolWidth) + " ";
}

void TFSelTypRur::TabData1GetHint(TObject*, int32_t, int32_t col, std::string& hint)
{
    if (col == 0 || col == 1) hint = LoadResStr16(SelTypRurMsgColumnHints + col);
}

void TFSelTypRur::FormActivate(TObject*)
{
    if (StartRow >= 0) TabData1->GotoLine(StartRow);
}

void TFSelTypRur::ItemsDblClick(TObject*) { SetModalResult(mrOk); }

std::optional<std::string> TDOgol::SelectPipeType(TComponent* owner, const std::string& current) const
{
    TFSelTypRur form(owner, *this);
    if (current.size() == 1 && current[0] >= 'A' && current[0] < 'A' + SelTypRurStartRows)
        form.StartRow = current[0] - 'A';
    if (form.ShowModal() != mrOk) return std::nullopt;
    const int row = form.Items->GetCursor().Row;
    if (row < 0 || row >= PipeTypeCount) return std::nullopt;
    return PipeTypeLetter(row);
}

#include "catalog16/FRurSelDn.h"

#include "catalog16/DKRur0.h"
#include "foundation/MsgBox16.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "tables/Tab16.h"

namespace {
constexpr int RurSelMsgProgramChoice = 56039;
constexpr int RurSelMsgColumnHints = 54173;
constexpr int RurSelHelpContext = 60503;
}  // namespace

TFRurSelDn::TFRurSelDn(TComponent* owner, TDKRur0* pipe, bool offerProgramSelection)
    : TForm(owner), Pipe(pipe), OfferSelection(offerProgramSelection ? 1 : 0)
{
    SetCaption("Диаметры труб");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(252, 260);
    HelpContext = RurSelHelpContext;

    TabData1 = new TTabData16(this);
    TabData1->SetHeaderLines({"Dном.¦Dнар. ¦Dвн.  ", "[мм] ¦[м]   ¦[м]   "});
    TabData1->OnGetCount = [this](TObject* s, int32_t& n) { TabData1GetCount(s, n); };
    TabData1->OnGetLine = [this](TObject* s, int32_t r, std::string& l) { TabData1GetLine(s, r, l); };
    TabData1->OnGetHint = [this](TObject* s, int32_t r, int32_t c, std::string& h) { TabData1GetHint(s, r, c, h); };

    Items = new TTab16(this);
    Items->SetParent(this);
    Items->SetBounds(8, 8, 150, 244);
    Items->ReadOnly = true;
    Items->Hint = "|Выбери из списка диаметр труб.";
    Items->OnDblClick = [this](TObject* s) { ItemsDblClick(s); };
    Items->SetTabData(TabData1);

    const auto button = [this](int top, const char* caption, int result) {
        return NewChoiceButton(this, 166, top, caption, result);
    };
    Btn_Wybor = button(8, "&Выбрать", mrOk);
    Btn_Wybor->SetDefault(true);
    Btn_Cancel = button(40, "Отмена", mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Help = button(72, "&Справка", mrNone);
    TabData1->DataChanged();
}

TButton* NewChoiceButton(TForm* form, int left, int top, const std::string& caption, int modalResult)
{
    auto* b = new TButton(form);
    b->SetParent(form);
    b->SetBounds(left, top, 78, 25);
    b->SetCaption(caption);
    b->ModalResult = modalResult;
    return b;
}

void TFRurSelDn::TabData1GetCount(TObject*, int32_t& count) { count = Pipe->RowCount() + OfferSelection; }

void TFRurSelDn::TabData1GetLine(TObject*, int32_t row, std::string& line)
{
    if (OfferSelection && row == 0) {
        line = "0¦" + LoadResStr16(RurSelMsgProgramChoice);
        return;
    }
    const TPipeRow* r = Pipe->Row(row - OfferSelection);
    line = r ? Format("%D¦%6.4F¦%6.4F", {int32_t(r->Dn), r->OuterDiameter, r->InnerDiameter}) : std::string();
}

void TFRurSelDn::TabData1GetHint(TObject*, int32_t, int32_t col, std::string& hint)
{
    if (col >= 0 && col <= 2) hint = LoadResStr16(RurSelMsgColumnHints + col);
}

void TFRurSelDn::ItemsDblClick(TObject*) { SetModalResult(mrOk); }

std::optional<std::string> ChoosePipeDn(TDKRur0* pipe, TComponent* owner, int currentRow, bool offerProgramSelection)
{
    if (!pipe) return std::nullopt;
    TFRurSelDn form(owner, pipe, offerProgramSelection);
    if (currentRow != PipeRowNotFound) form.TabData1->GotoLine(currentRow + form.OfferSelection);
    if (form.ShowModal() != mrOk) return std::nullopt;
    const int row = form.Items->GetCursor().Row - form.OfferSelection;
    if (row < 0) return std::string("0");
    return std::to_string(pipe->GetRowDn(row));
}

#include "catalog16/FGrzDialogs.h"

#include "catalog16/DKGrz.h"
#include "catalog16/FRurSelDn.h"
#include "foundation/MsgBox16.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "tables/Tab16.h"
#include "tables/TabGrid16.h"

namespace {
constexpr int GrzDlgPlacementHelp = 60510;
constexpr int GrzDlgCoverHelp = 60509;
constexpr int GrzDlgSizeHelp = 60508;
constexpr int GrzDlgMsgAutomatic = 56052;
constexpr int GrzDlgMsgCountHint = 56048;
constexpr int GrzDlgMsgLengthHint = 56051;

TLabel* GrzDlgLabel(TForm* owner, TWinControl* parent, const std::string& caption, int left, int top)
{
    auto* label = new TLabel(owner);
    label->SetParent(parent);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(caption);
    return label;
}

// A sketch of a cover arrangement: the radiator, the wall and where the cover stands.
void GrzDlgDrawCover(TBitmap& b, int variant)
{
    b.SetWidth(48);
    b.SetHeight(48);
    TCanvas& c = *b.GetCanvas();
    c.Brush->SetColor(clWhite);
    c.FillRect(TRect{0, 0, 48, 48});
    c.Brush->SetColor(clGray);
    c.FillRect(TRect{40, 0, 44, 48});
    c.Brush->SetColor(clBlack);
    c.FillRect(TRect{30, 14, 36, 38});
    const int shelf = variant >= 2 ? 8 : 0;
    if (variant != 1) c.FillRect(TRect{14 + shelf, 8, 40, 10});
    if (variant >= 3) c.FillRect(TRect{22, 10, 24, 44 - 4 * (variant - 3)});
}
}  // namespace

// ---------------------------------------------------------------- factor dialogs

std::optional<std::string> TFGrzFactorDialog::CheckedFactor() const
{
    for (int i = 0; i < Panel1->ControlCount(); ++i) {
        TControl* control = Panel1->Controls(i);
        if (control->Tag <= 0) continue;
        if (auto* radio = dynamic_cast<TRadioButton*>(control); radio && radio->GetChecked())
            return radio->GetCaption();
    }
    return std::nullopt;
}

void TFGrzFactorDialog::MakeButtons(int left, int top)
{
    const auto button = [this, left, top](int index, const char* caption, int result) {
        auto* b = new TButton(this);
        b->SetParent(this);
        b->SetBounds(left + index * 88, top, 80, 25);
        b->SetCaption(caption);
        b->ModalResult = result;
        return b;
    };
    Btn_Wybor = button(0, "Выбрать", mrOk);
    Btn_Wybor->SetDefault(true);
    Btn_Cancel = button(1, "Отмена", mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Help = button(2, "&Справка", mrNone);
}

TRadioButton* TFGrzFactorDialog::MakeRadio(int tag, const std::string& caption, int left, int top)
{
    auto* radio = new TRadioButton(this);
    radio->SetParent(Panel1);
    radio->SetBounds(left, top, 52, 17);
    radio->SetCaption(caption);
    radio->Tag = tag;
    return radio;
}

TFGrzUsytuowanie::TFGrzUsytuowanie(TComponent* owner) : TFGrzFactorDialog(owner)
{
    SetCaption("Расположение отопительного прибора");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(470, 170);
    HelpContext = GrzDlgPlacementHelp;
    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetBounds(8, 8, 454, 118);
    Panel1->Hint = "|Выбор варианта расположения отопительного прибора.";
    RB_1 = MakeRadio(1, "1.00", 8, 10);
    RB_2 = MakeRadio(2, "1.10", 8, 50);
    RB_3 = MakeRadio(3, "1.10", 8, 90);
    const struct {
        const char* text;
        TRadioButton* radio;
        int top;
    } labels[] = {
        {"Отопительный прибор около н&аружной стены над полом ", RB_1, 4},
        {"или вблизи наружных стен, балконных дверей и окон.", RB_1, 20},
        {"Отопительный прибор около внутренней стены над полом ", RB_2, 44},
        {"или вдали от наружных стен, балконных дверей и окон.", RB_2, 60},
        {"Отопительный прибор установлен под перекрытием.", RB_3, 92},
    };
    for (const auto& l : labels) {
        TLabel* label = GrzDlgLabel(this, Panel1, l.text, 68, l.top);
        TRadioButton* radio = l.radio;
        label->OnClick = [radio](TObject*) { radio->SetChecked(true); };
        label->OnDblClick = [this](TObject* s) { Choose(s); };
        Labels.push_back(label);
    }
    for (TRadioButton* radio : {RB_1, RB_2, RB_3}) radio->OnDblClick = [this](TObject* s) { Choose(s); };
    MakeButtons(110, 136);
}

TFGrzOsloniecie::TFGrzOsloniecie(TComponent* owner) : TFGrzFactorDialog(owner)
{
    SetCaption("Защита отопительного прибора");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(430, 250);
    HelpContext = GrzDlgCoverHelp;
    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetBounds(8, 8, 414, 200);
    Panel1->Hint = "|Выбор варианта защиты отопительного прибора.";
    constexpr int left = 60, columnWidth = 58, top = 64, rowHeight = 32;
    for (int column = 0; column < 6; ++column) {
        auto* image = new TImage(this);
        image->SetParent(Panel1);
        image->SetBounds(left + column * columnWidth, 8, 48, 48);
        GrzDlgDrawCover(*image->GetPicture()->GetBitmap(), column);
        Images.push_back(image);
    }
    GrzDlgLabel(this, Panel1, "L", 8, 8);
    GrzDlgLabel(this, Panel1, "[мм]", 8, 26);
    const char* gaps[] = {"50", "70", "100", ">=150"};
    const char* gapHints[] = {"|Зазор 50 мм", "|Зазор 70 мм", "|Зазор 100 мм", "|Зазор 150 мм и больше"};
    const char* factors[4][6] = {{nullptr, nullptr, "1.30", "1.40", "1.35", "1.05"},
                                 {"1.05", "1.10", "1.25", "1.35", "1.30", "1.05"},
                                 {"1.05", "1.05", "1.20", "1.25", "1.20", "1.00"},
                                 {"1.00", "1.00", "1.10", "1.10", "1.10", "1.00"}};
    for (int row = 0; row < 4; ++row) {
        TLabel* gap = GrzDlgLabel(this, Panel1, gaps[row], 8, top + row * rowHeight + 2);
        gap->Hint = gapHints[row];
        for (int column = 0; column < 6; ++column) {
            if (!factors[row][column]) continue;
            const int number = static_cast<int>(FRadios.size()) + 1;
            FRadios.push_back(MakeRadio(number, factors[row][column], left + column * columnWidth, top + row * rowHeight));
        }
    }
    RB(17)->SetChecked(true);
    // Wired after the initial check: checking fires the click, and a click closes the window.
    for (TRadioButton* radio : FRadios) radio->OnClick = [this](TObject* s) { Choose(s); };
    MakeButtons(80, 216);
}

namespace {
std::optional<std::string> GrzDlgRunFactor(TFGrzFactorDialog& dialog)
{
    if (dialog.ShowModal() != mrOk) return std::nullopt;
    return dialog.CheckedFactor();
}
}  // namespace

std::optional<std::string> RunPlacementDialog(TComponent* owner)
{
    TFGrzUsytuowanie dialog(owner);
    dialog.RB_1->SetChecked(true);
    return GrzDlgRunFactor(dialog);
}

std::optional<std::string> RunCoverDialog(TComponent* owner)
{
    TFGrzOsloniecie dialog(owner);
    return GrzDlgRunFactor(dialog);
}

// ---------------------------------------------------------------- size dialog

TFGrzSelNL::TFGrzSelNL(TComponent* owner, TDKGrz0* radiator, bool withAutomaticRow)
    : TNoHelpForm(owner), Radiator(radiator), AutomaticRow(withAutomaticRow ? 1 : 0)
{
    SetCaption("Величина отопительного прибора");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(252, 260);
    HelpContext = GrzDlgSizeHelp;

    TabData1 = new TTabData16(this);
    TabData1->SetHeaderLines({"n [шт.]¦L [м]"});
    TabData1->OnGetCount = [this](TObject* s, int32_t& n) { TabData1GetCount(s, n); };
    TabData1->OnGetLine = [this](TObject* s, int32_t r, std::string& l) { TabData1GetLine(s, r, l); };
    TabData1->OnGetHint = [this](TObject* s, int32_t r, int32_t c, std::string& h) { TabData1GetHint(s, r, c, h); };

    Items = new TTabGrid16(this);
    Items->SetParent(this);
    Items->SetBounds(8, 8, 150, 244);
    Items->Options = goRowSelect;
    Items->Hint = "|Выбор из списка величины отопительного прибора.";
    Items->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
    Items->SetTabData(TabData1);

    const auto button = [this](int top, const char* caption, int result) {
        return NewChoiceButton(this, 166, top, caption, result);
    };
    Btn_Wybor = button(8, "Выбрать", mrOk);
    Btn_Wybor->SetDefault(true);
    Btn_Cancel = button(40, "Отмена", mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Help = button(72, "&Справка", mrNone);
    TabData1->DataChanged();
}

void TFGrzSelNL::TabData1GetCount(TObject*, int32_t& count)
{
    const auto* radiator = dynamic_cast<const TDKGrz*>(Radiator);
    count = (radiator ? static_cast<int32_t>(radiator->Rows.size()) : 0) + AutomaticRow;
}

void TFGrzSelNL::TabData1GetLine(TObject*, int32_t row, std::string& line)
{
    if (AutomaticRow && row == 0) {
        line = "0¦" + LoadResStr16(GrzDlgMsgAutomatic);
        return;
    }
    const int sizeRow = row - AutomaticRow;
    line = Format("%D¦%5.2F", {int32_t(Radiator->GetSizeCount(sizeRow)), Radiator->GetSizeLength(sizeRow)});
}

void TFGrzSelNL::TabData1GetHint(TObject*, int32_t, int32_t col, std::string& hint)
{
    if (col == 0) hint = LoadResStr16(GrzDlgMsgCountHint);
    else if (col == 1) hint = LoadResStr16(GrzDlgMsgLengthHint);
}

std::optional<std::string> RunRadiatorSizeDialog(TComponent* owner, TDKGrz0* radiator, bool withAutomaticRow)
{
    TFGrzSelNL dialog(owner, radiator, withAutomaticRow);
    if (dialog.ShowModal() != mrOk) return std::nullopt;
    const int row = dialog.Items->GetDataRow() - dialog.AutomaticRow;
    if (row < 0) return std::string("0");
    if (radiator->GetSizeKind() != 0) return Format("%5.2F", {radiator->GetSizeLength(row)});
    return std::to_string(radiator->GetSizeCount(row));
}

#include "tables/FSortFormat.h"

#include <algorithm>
#include <cmath>

#include "controls/GroupBtn.h"
#include "datafw/JwDB.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr uint32_t msgSortFormatNoColumn = 2694;

bool SortFormatIsCodeTitle(const std::string& Title) { return Utf8Length(Title) >= 2 && Title[0] == '%'; }

// The title after "%" and its code letter.
std::string SortFormatCodeText(const std::string& Title) { return Utf8Encode(Utf8Decode(Title).substr(2)); }

} // namespace

TF_SortFormat::TF_SortFormat(TComponent* AOwner, uint8_t Mode, bool FirstLineOnly, int64_t Value,
                             const TStrings& Titles)
    : TdxBar_Form(AOwner), FMode(Mode), FTitles(Titles), FValue(Value), FFirstLineOnly(FirstLineOnly)
{
    SetName("F_SortFormat");
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);

    RadioGroup = new TJwRadioGroup(this);
    RadioGroup->SetName("RadioGroup");
    RadioGroup->SetParent(this);
    RadioGroup->SetCaption("Klucz sortowania");

    P_Bottom = new TPanel(this);
    P_Bottom->SetName("P_Bottom");
    P_Bottom->SetParent(this);
    P_Bottom->SetCaption({});
    P_Bottom->SetBevelOuter(bvNone);
    P_Bottom->SetHeight(41);
    P_Bottom->SetAlign(alBottom);
    P_Buttons = new TPanel(this);
    P_Buttons->SetName("P_Buttons");
    P_Buttons->SetParent(P_Bottom);
    P_Buttons->SetCaption({});
    P_Buttons->SetBevelOuter(bvNone);
    P_Buttons->SetBounds(0, 0, 3 * 80 + 2 * 8, 41);
    auto button = [this](const std::string& Name, const std::string& Caption, int Left, int Result) {
        auto* b = new TButton(this);
        b->SetName(Name);
        b->SetParent(P_Buttons);
        b->SetCaption(Caption);
        b->SetBounds(Left, 8, 80, 25);
        b->ModalResult = Result;
        return b;
    };
    Btn_OK = button("Btn_OK", "OK", 0, mrOk);
    Btn_OK->SetDefault(true);
    Btn_Cancel = button("Btn_Cancel", "Anuluj", 88, mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Help = button("Btn_Help", "Pomo&c", 176, mrNone);

    CheckBoxGroup = new TJwCheckBoxGroup(this);
    CheckBoxGroup->SetName("CheckBoxGroup");
    CheckBoxGroup->SetParent(this);
    CheckBoxGroup->SetCaption("Umieść w tabeli następujące kolumny");
    CheckBoxGroup->SetVisible(false);
    GB_FirstLineOnly = new TGroupBox(this);
    GB_FirstLineOnly->SetName("GB_FirstLineOnly");
    GB_FirstLineOnly->SetParent(this);
    GB_FirstLineOnly->SetVisible(false);
    GB_FirstLineOnly->SetHeight(44);
    CB_FirstLineOnly = new TCheckBox(this);
    CB_FirstLineOnly->SetName("CB_FirstLineOnly");
    CB_FirstLineOnly->SetParent(GB_FirstLineOnly);
    CB_FirstLineOnly->SetBounds(8, 18, 300, 19);
    CB_FirstLineOnly->OnClick = [this](TObject*) { CB_FirstLineOnlyClick(); };

    OnShow = [this](TObject*) { FormShow(); };
    OnCloseQuery = [this](TObject*, bool& CanClose) { FormCloseQuery(CanClose); };
    FormCreate();
}

void TF_SortFormat::FormCreate()
{
    if (FMode == 0) {
        HelpContext = 62110;
        CheckBoxGroup->SetVisible(true);
        RadioGroup->SetVisible(false);
        GB_FirstLineOnly->SetVisible(false);
        TStringList boxes;
        for (int i = 0; i < FTitles.Count(); ++i) {
            const std::string title = FTitles.Get(i);
            if (!SortFormatIsCodeTitle(title)) {
                boxes.Add(title);
                continue;
            }
            GB_FirstLineOnly->SetVisible(true);
            CB_FirstLineOnly->SetChecked(FFirstLineOnly);
            const std::string text = SortFormatCodeText(title);
            TControl* target = title[1] == 'G' ? static_cast<TControl*>(GB_FirstLineOnly) : CB_FirstLineOnly;
            target->SetCaption(GetShortHint(text));
            target->Hint = GetLongHint(text);
            ++FCodeTitles;
        }
        CheckBoxGroup->SetItems(boxes);
        CheckBoxGroup->SetValue(static_cast<uint64_t>(FValue));
    } else {
        HelpContext = 62100;
        RadioGroup->SetVisible(true);
        CheckBoxGroup->SetVisible(false);
        GB_FirstLineOnly->SetVisible(false);
        RadioGroup->SetItems(FTitles);
        RadioGroup->SetItemIndex(static_cast<int>(FValue));
    }
}

void TF_SortFormat::Layout(double Factor)
{
    TBitmap probe(1, 1);
    TCanvas& c = *probe.GetCanvas();
    c.Font->Assign(*Font);
    const int lineH = c.TextHeight("Wj");
    const int items = FTitles.Count() - FCodeTitles;
    int colW = 0, codeW = 0;
    for (int i = 0; i < FTitles.Count(); ++i) {
        const std::string title = FTitles.Get(i);
        if (SortFormatIsCodeTitle(title) && FMode == 0) codeW = std::max(codeW, c.TextWidth(SortFormatCodeText(title)) + 32);
        else colW = std::max(colW, c.TextWidth(title) + 32);
    }
    const int bottom = P_Bottom->GetHeight();
    double height = (items + 1) * Factor * lineH + bottom;
    int width = colW + 16;
    int columns = 1;
    if (height / width > Factor) {
        columns = 2;
        const int rows = static_cast<int>(Round(items / 2.0 + 0.49999999));
        height = bottom + lineH + (rows + 1) * Factor * lineH;
        width = (colW + 16) * 2 + 16;
    }
    width = std::max({width, P_Buttons->GetWidth() + 16, codeW + 24});
    CheckBoxGroup->SetColumns(columns);
    RadioGroup->SetColumns(columns);
    height += CaptionHeight() + 8;
    int groupTop = 4;
    if (GB_FirstLineOnly->GetVisible()) {
        GB_FirstLineOnly->SetBounds(4, 4, width - 8, GB_FirstLineOnly->GetHeight());
        groupTop = GB_FirstLineOnly->GetTop() + GB_FirstLineOnly->GetHeight() + 8;
        CheckBoxGroup->SetEnabled(!CB_FirstLineOnly->GetChecked());
        height += GB_FirstLineOnly->GetHeight() + 8;
    }
    SetBounds(GetLeft(), GetTop(), width + 2 * FrameWidth(), static_cast<int>(Round(height)));
    P_Buttons->SetLeft((P_Bottom->GetWidth() - P_Buttons->GetWidth()) / 2);
    const int groupH = std::max(lineH, ClientHeight() - bottom - 3 - groupTop);
    CheckBoxGroup->SetBounds(4, groupTop, ClientWidth() - 8, groupH);
    RadioGroup->SetBounds(4, groupTop, ClientWidth() - 8, groupH);
}

void TF_SortFormat::FormShow()
{
    double factor = 1.5;
    Layout(factor);
    const int screenH = Screen ? Screen->Height() : 0;
    if (screenH > 0 && GetHeight() > 0.8 * screenH) factor = factor * 0.8 * screenH / GetHeight();
    Layout(factor);
    ApplyPosition();
}

void TF_SortFormat::CB_FirstLineOnlyClick() { CheckBoxGroup->SetEnabled(!CB_FirstLineOnly->GetChecked()); }

void TF_SortFormat::FormCloseQuery(bool& CanClose)
{
    if (GetModalResult() != mrOk) return;
    if (FMode == 1) {
        FValue = static_cast<int64_t>(RadioGroup->GetItemIndex());
        return;
    }
    if (!FMayHaveNoColumn && CheckBoxGroup->GetValue() == 0) {
        CanClose = false;
        ShowErrorById(msgSortFormatNoColumn);
        return;
    }
    FValue = static_cast<int64_t>(CheckBoxGroup->GetValue());
    if (GB_FirstLineOnly->GetVisible()) FFirstLineOnly = CB_FirstLineOnly->GetChecked();
}

bool TSortFormatForms::ChooseSortFormat(TComponent*, const TStringList& Titles, uint8_t Mode, const std::string& Caption,
                                        int64_t& Value)
{
    TF_SortFormat form(nullptr, Mode, false, Value, Titles);
    form.SetCaption(Caption);
    if (form.ShowModal() != mrOk) return false;
    Value = Mode == 1 ? static_cast<int64_t>(static_cast<int32_t>(form.GetValue())) : form.GetValue();
    return true;
}

TSortFormatForms& SortFormatForms()
{
    // Never freed, as the other folders' answers: the program's last objects may still ask.
    static TSortFormatForms& forms = *new TSortFormatForms;
    return forms;
}

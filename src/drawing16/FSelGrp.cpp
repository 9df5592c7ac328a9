/*
 * Builds a modal dialog in code for picking one of ten block categories and leaves the zero-based
 * pick in Choice. Each category has a speed button and a radio button carrying the same Tag: a
 * single click on the radio button just records the choice, while the speed button or a double
 * click records it and closes with mrOk. Choice also changes before a cancel, so it counts only
 * when the modal result is mrOk.
 */
#include "drawing16/FSelGrp.h"

#include <string>

#include "platform/gui/Buttons.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"

namespace {

// The position in this array is the value of Choice, so reordering the captions changes what
// callers receive.
const char* const SelGrpCaptions[10] = {
    "Типовой этажестояк", "Система горизонт. смешанная", "Система распредел. смешанная",
    "Блоки пользователя набор 1", "Блоки пользователя набор 2", "Блоки пользователя набор 3",
    "Блоки пользователя набор 4", "Блоки пользователя набор 5", "Блоки пользователя набор 6",
    "Блоки пользователя набор 7"};

TButton* SelGrpButton(TForm* form, int left, const char* caption, int result)
{
    auto* b = new TButton(form);
    b->SetParent(form);
    b->SetBounds(left, 296, 75, 25);
    b->SetCaption(caption);
    b->ModalResult = result;
    return b;
}

}  // namespace

TFSelBlockType::TFSelBlockType(TComponent* owner) : TForm(owner)
{
    SetCaption("Создание блока");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(254, 332);
    HelpContext = 60513;
    SetShowHint(true);

    Label1 = new TLabel(this);
    Label1->SetParent(this);
    Label1->SetBounds(8, 8, 238, 16);
    Label1->SetCaption("Выбор категории для создания блока");

    for (int i = 0; i < 10; ++i) {
        // Rows are 26 pixels apart: the first starts at 30 and the last at 30 + 9 * 26 = 264,
        // ending at 287, just above the buttons at 296.
        const int top = 30 + i * 26;
        auto* speed = new TSpeedButton(this);
        speed->SetParent(this);
        speed->SetBounds(8, top, 23, 23);
        // Tags run from 1 to 10, and the handlers subtract 1 to get the index back.
        speed->Tag = i + 1;
        speed->OnClick = [this](TObject* s) { Btn_1Click(s); };
        Btn[static_cast<size_t>(i)] = speed;
        auto* radio = new TRadioButton(this);
        radio->SetParent(this);
        radio->SetBounds(38, top + 3, 208, 17);
        radio->SetCaption(SelGrpCaptions[i]);
        radio->Tag = i + 1;
        radio->OnClick = [this](TObject* s) { RB_1Click(s); };
        // A double click on a choice takes it at once.
        radio->ControlStyle |= csDoubleClicks;
        radio->OnDblClick = [this](TObject* s) { Btn_1Click(s); };
        RB[static_cast<size_t>(i)] = radio;
    }
    Btn[0]->Hint = "Этажестояк|Вставка готовых этажестояков";

    Btn_OK = SelGrpButton(this, 8, "OK", mrOk);
    Btn_OK->SetDefault(true);
    Btn_Cancel = SelGrpButton(this, 88, "Отмена", mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Help = SelGrpButton(this, 168, "&Справка", mrNone);
    // Runs before the first radio button is checked; should checking it fire RB_1Click, Tag 1
    // gives 0 again, so Choice starts at 0 either way.
    FormCreate(this);
    RB[0]->SetChecked(true);
    OnActivate = [this](TObject*) {
        // Focus waits for activation because a control can't take it while the form is not yet
        // showing.
        if (RB[0]->CanFocus()) RB[0]->SetFocus();
    };
}

void TFSelBlockType::FormCreate(TObject*) { Choice = 0; }

void TFSelBlockType::RB_1Click(TObject* Sender)
{
    if (auto* c = dynamic_cast<TComponent*>(Sender)) Choice = static_cast<int>(c->Tag) - 1;
}

void TFSelBlockType::Btn_1Click(TObject* Sender)
{
    if (auto* c = dynamic_cast<TComponent*>(Sender)) Choice = static_cast<int>(c->Tag) - 1;
    // Setting the modal result ends the modal loop, so Choice has to be stored first.
    SetModalResult(mrOk);
}

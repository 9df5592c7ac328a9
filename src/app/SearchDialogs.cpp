/*
 * Builds and runs the find and replace dialogs for two engines, with one form class whose flags
 * choose the mode and the older or newer wording. RunDialog carries the data: it fills the form
 * from the engine's state, shows it modally and writes the controls back unless the result is
 * mrCancel. The form searches nothing itself; the caller acts on the returned modal result. With a
 * field at hand, the newer replace dialog can also take its values from that field's catalog or
 * look-up list.
 */
#include "app/SearchDialogs.h"

#include "foundation/DialogControls.h"
#include "foundation/FindRepl.h"
#include "foundation/SearchReplace.h"
#include "datafw/CustomCat.h"
#include "controls/EditTypes.h"
#include "datafw/JwDB.h"
#include "foundation/Settings.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Messages.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The combos' width beside hidden catalog buttons; a shown button takes its width and a gap.
constexpr int SearchComboWidth = 355;
constexpr int CatButtonWidth = 25;
// With a button shown, the combo is 355 - 25 - 4 = 326 wide: from x 104 it ends at 430, and the
// button stands at 434.
constexpr int CatButtonGap = 4;

void FillCombo(TComboBox* combo, const std::vector<std::string>& history, const std::string& text)
{
    combo->Items->Clear();
    for (const std::string& h : history) combo->Items->Add(h);
    combo->SetText(text);
}

std::vector<std::string> ComboItems(const TComboBox* combo)
{
    std::vector<std::string> out;
    for (int i = 0; i < combo->Items->Count(); ++i) out.push_back(combo->Items->Get(i));
    return out;
}

} // namespace

TF_SearchReplace::TF_SearchReplace(TComponent* AOwner, bool Replace, bool Older)
    : TdxBar_Form(AOwner), FReplace(Replace), FOlder(Older)
{
    SetName(Replace ? "F_SearchReplace" : "F_Search");
    if (Older)
        SetCaption(Replace ? " Заменить" : " Найти");
    else
        SetCaption(Replace ? "Заменить" : "Znajdź");
    HelpContext = Replace ? 62070 : 62060;
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    // Replace has a second combo row, so everything below moves down by 26 and the client height
    // is 250, not 224.
    const int top = Replace ? 64 : 38;
    SetClientSize(470, top + 186);

    L_Find = PutControl<TLabel>(this, this, 8, 12, 90, 15, "Найти:");
    CB_OldStringS = PutControl<TComboBox>(this, this, 104, 8, 355, 21);
    if (Replace) {
        L_Replace = PutControl<TLabel>(this, this, 8, 38, 90, 15, "Заменить на:");
        CB_NewStrings = PutControl<TComboBox>(this, this, 104, 34, 355, 21);
    }
    // Only this form gets the catalog buttons; Activate tests Btn_CatOld to tell whether they
    // exist.
    if (Replace && !Older) {
        const int x = 104 + SearchComboWidth - CatButtonWidth;
        Btn_CatOld = PutControl<TBitBtn>(this, this, x, 8, CatButtonWidth, 21);
        Btn_CatNew = PutControl<TBitBtn>(this, this, x, 34, CatButtonWidth, 21);
        for (const auto& pair : {std::pair{CB_OldStringS, Btn_CatOld}, std::pair{CB_NewStrings, Btn_CatNew}}) {
            TComboBox* combo = pair.first;
            TBitBtn* button = pair.second;
            button->SetName(combo == CB_OldStringS ? "Btn_CatOld" : "Btn_CatNew");
            // Hidden until Activate, as Field is assigned only after construction.
            button->SetVisible(false);
            button->OnClick = [this, combo, button](TObject*) { PullDownValue(combo, button); };
            combo->OnKeyDown = [this, combo](TObject*, uint16_t& Key, TShiftState Shift) {
                // Plain F1 opens the field's values when there is a field; clearing Key keeps the
                // form from treating it as a help request as well. With no field the key passes on
                // untouched.
                if (Key != VK_F1 || Shift != 0 || !Field) return;
                Key = 0;
                PickValue(combo);
            };
        }
    }

    GB_Options = PutControl<TGroupBox>(this, this, 8, top, 220, 84, "Учитывать");
    CASESens = PutControl<TCheckBox>(this, GB_Options, 10, 18, 200, 19, Older ? " Величина &букв" : "Размер букв");
    WordsOnly = PutControl<TCheckBox>(this, GB_Options, 10, 38, 200, 19, "Только целые слова");
    if (Replace)
        Question = PutControl<TCheckBox>(this, GB_Options, 10, 58, 200, 19, Older ? " З&апрос при замене" : "Спросить при замене");

    GB_Range = PutControl<TGroupBox>(this, this, 238, top, 221, 84, "Диапазон");
    Column = PutControl<TRadioButton>(this, GB_Range, 10, 18, 200, 19, "Текущий столбец");
    Global = PutControl<TRadioButton>(this, GB_Range, 10, 38, 200, 19, "Глобальный");
    Selection = PutControl<TRadioButton>(this, GB_Range, 10, 58, 200, 19, "Выделенный текст");

    GB_Direction = PutControl<TGroupBox>(this, this, 8, top + 90, 220, 64, "Направление");
    SearchUp = PutControl<TRadioButton>(this, GB_Direction, 10, 18, 200, 19, Older ? " Ввер&х" : "Вверх");
    SearchDown = PutControl<TRadioButton>(this, GB_Direction, 10, 38, 200, 19, "Вниз");

    GB_Start = PutControl<TGroupBox>(this, this, 238, top + 90, 221, 64, Replace ? "Заменять начиная с" : "Поиск с");
    FromCaret = PutControl<TRadioButton>(this, GB_Start, 10, 18, 205, 19, "с позиции текстового курсора");
    FromStart = PutControl<TRadioButton>(this, GB_Start, 10, 38, 205, 19, "от начала таблицы");

    const int by = top + 160;
    if (Replace) {
        Btn_OK = PutControl<TButton>(this, this, 95, by, 88, 25, Older ? "За&менить" : "Заменить");
        Btn_All = PutControl<TButton>(this, this, 187, by, 88, 25, Older ? "Замени &все" : "Все");
        Btn_All->ModalResult = mrAll;
    } else {
        Btn_OK = PutControl<TButton>(this, this, 187, by, 88, 25, "&Znajdź");
    }
    Btn_OK->ModalResult = mrOk;
    Btn_OK->SetDefault(true);
    Btn_Cancel = PutControl<TButton>(this, this, 279, by, 88, 25, "Отмена");
    Btn_Cancel->ModalResult = mrCancel;
    Btn_Cancel->Cancel = true;
    Btn_Help = PutControl<TButton>(this, this, 371, by, 88, 25, Replace ? "Справка" : "Помощь");

    SearchUp->OnClick = [this](TObject*) {
        if (SearchUp->GetChecked()) DirectionChanged(true);
    };
    SearchDown->OnClick = [this](TObject*) {
        if (SearchDown->GetChecked()) DirectionChanged(false);
    };
    for (TRadioButton* r : {Column, Global, Selection})
        r->OnClick = [this, r](TObject*) {
            if (r->GetChecked()) RangeChanged(r);
        };
    if (Question)
        Question->OnClick = [this](TObject*) {
            // The question and the selected-text range exclude each other: turning the question on
            // moves the range to Global, just as choosing Selection turns the question off in
            // RangeChanged.
            if (Question->GetChecked() && Selection->GetChecked()) Global->SetChecked(true);
        };
    // Pairs with SaveFormPosition in DoClose; the older dialog stays centred on the screen.
    if (!Older) RestoreFormPosition(this, ssUserEdition);
}

TF_SearchReplace::~TF_SearchReplace() = default;

void TF_SearchReplace::Activate()
{
    TdxBar_Form::Activate();
    if (Btn_CatOld) {
        TCustomCat* cat = Field ? Field->GetCat() : nullptr;
        // A look-up is enough for the buttons to show, even without a catalog.
        const bool shown = Field && (cat || Field->GetLookUp());
        std::unique_ptr<TBitmap> glyph = cat ? cat->GetBitmap() : nullptr;
        const TBitmap none;
        for (auto [combo, button] : {std::pair{CB_OldStringS, Btn_CatOld}, std::pair{CB_NewStrings, Btn_CatNew}}) {
            combo->SetWidth(shown ? SearchComboWidth - CatButtonWidth - CatButtonGap : SearchComboWidth);
            button->SetGlyph(glyph ? *glyph : none);
            // A look-up has no picture of its own: the button then says it opens a list.
            button->SetCaption(glyph ? "" : "...");
            button->SetVisible(shown);
        }
    }
    if (CB_OldStringS->CanFocus()) CB_OldStringS->SetFocus();
}

// Both ways of picking, by key and by button, end here. NothingChosen leaves the combo as it was;
// any other value replaces its text.
void TF_SearchReplace::TakePickedValue(TComboBox* Combo, const std::string& Value)
{
    if (Value == NothingChosen) return;
    Combo->SetText(Value);
    if (Combo->CanFocus()) Combo->SetFocus();
    // The range 0 to -1 selects the whole text, so typing replaces the picked value.
    SendMessage(Combo, EM_SETSEL, 0, -1);
}

// Field must be set: the F1 handler checks it before calling.
void TF_SearchReplace::PickValue(TComboBox* Combo)
{
    Field->PullDown(Combo, Combo->GetText(),
                    [this, Combo](TObject*, const std::string& Value, const std::string&) { TakePickedValue(Combo, Value); });
}

void TF_SearchReplace::PullDownValue(TComboBox* Combo, TBitBtn* Button)
{
    if (!Field) return;
    // The list is placed by the button's screen position and size, though the value goes to the
    // combo.
    const TPoint at = Button->ClientOrigin();
    Field->PullDownAt(
        Button, Combo->GetText(),
        [this, Combo](TObject*, const std::string& Value, const std::string&) { TakePickedValue(Combo, Value); }, at.X,
        at.Y, Button->GetWidth(), Button->GetHeight());
}

// Words the start button for the direction, by string id: 2908 up and 2909 down, or 51028 and
// 51029 in the older dialog. The older find dialog alone puts a space before the text.
void TF_SearchReplace::DirectionChanged(bool Up)
{
    const uint32_t id = FOlder ? (Up ? 51028 : 51029) : (Up ? 2908 : 2909);
    FromStart->SetCaption((FOlder && !FReplace ? " " : "") + LoadStr(id));
}

// Selected text turns the question off, Column and Global turn it on. The find dialog has no such
// box, so nothing happens there.
void TF_SearchReplace::RangeChanged(TRadioButton* Range)
{
    if (Question) Question->SetChecked(Range != Selection);
}

void TF_SearchReplace::LoadFrom(const TSearchEngineState& Engine, const std::string& Proposed)
{
    // A proposal of blanks falls back to the last search text; any other is used untrimmed.
    FillCombo(CB_OldStringS, Engine.SearchHistory, Trim(Proposed).empty() ? Engine.SearchText : Proposed);
    if (CB_NewStrings) FillCombo(CB_NewStrings, Engine.ReplaceHistory, Engine.ReplaceText);
    CASESens->SetChecked(Engine.CASESens);
    WordsOnly->SetChecked(Engine.WordsOnly);
    Column->SetChecked(Engine.Column);
    Global->SetChecked(Engine.Global);
    Selection->SetChecked(Engine.Selection);
    SearchUp->SetChecked(Engine.SearchUp);
    SearchDown->SetChecked(Engine.SearchDown);
    FromCaret->SetChecked(Engine.FromCaret);
    FromStart->SetChecked(Engine.FromStart);
    // The question is set last: the range buttons above set it by their rule.
    if (Question) Question->SetChecked(Engine.Question);
    // Called outright, so the caption fits the engine's direction whether or not a click handler
    // has run.
    DirectionChanged(Engine.SearchUp);
}

// Copies the controls back, the reverse of LoadFrom. The histories are the combos' items as they
// stand; the text just typed is stored as the current text and is not added to them here.
void TF_SearchReplace::StoreTo(TSearchEngineState& Engine) const
{
    Engine.SearchText = CB_OldStringS->GetText();
    Engine.SearchHistory = ComboItems(CB_OldStringS);
    // A find dialog leaves the engine's replacement text and history as they were.
    if (CB_NewStrings) {
        Engine.ReplaceText = CB_NewStrings->GetText();
        Engine.ReplaceHistory = ComboItems(CB_NewStrings);
    }
    Engine.CASESens = CASESens->GetChecked();
    Engine.WordsOnly = WordsOnly->GetChecked();
    Engine.Column = Column->GetChecked();
    Engine.Global = Global->GetChecked();
    Engine.Selection = Selection->GetChecked();
    Engine.SearchUp = SearchUp->GetChecked();
    Engine.SearchDown = SearchDown->GetChecked();
    Engine.FromCaret = FromCaret->GetChecked();
    Engine.FromStart = FromStart->GetChecked();
    if (Question) Engine.Question = Question->GetChecked();
}

void TF_SearchReplace::DoClose(TCloseAction& Action)
{
    if (GetModalResult() == mrCancel) {
        // Each combo shows its newest history entry again.
        for (TComboBox* c : {CB_OldStringS, CB_NewStrings})
            if (c) c->SetText(c->Items->Count() ? c->Items->Get(0) : std::string());
    }
    if (!FOlder) SaveFormPosition(this, ssUserEdition);
    TdxBar_Form::DoClose(Action);
}

namespace {

int RunDialog(TSearchEngineState& engine, bool replace, bool older, const std::string& proposed, TCustomJwField* field)
{
    // Remembered before the form takes the focus, so it can go back to the same control
    // afterwards.
    TWinControl* focused = Screen ? Screen->ActiveControl() : nullptr;
    TF_SearchReplace d(nullptr, replace, older);
    // Set before ShowModal, because Activate decides by it whether the catalog buttons show.
    d.Field = field;
    d.LoadFrom(engine, proposed);
    const int result = d.ShowModal();
    // mrOk and mrAll both store; cancelling leaves the engine's state untouched.
    if (result != mrCancel) d.StoreTo(engine);
    if (focused && focused->CanFocus()) focused->SetFocus();
    return result;
}

} // namespace

int ShowSearchReplaceDialog(TSearchReplaceEngin& Engine, bool Replace, const std::string& Proposed, TCustomJwField* Field)
{
    return RunDialog(Engine, Replace, false, Proposed, Field);
}

int ShowFindReplDialog(TFindRepl& Engine, bool Replace, const std::string& Proposed)
{
    return RunDialog(Engine, Replace, true, Proposed, nullptr);
}

// Hands both functions to the search units as their dialogs; it has to run before a search asks
// for one.
void InstallSearchDialogs()
{
    SetSearchReplaceDialog(ShowSearchReplaceDialog);
    SetFindReplDialog(ShowFindReplDialog);
}

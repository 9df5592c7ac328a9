/*
 * Shows two modal dialogs for drawing fields, one that picks a font name and one that edits a set
 * of option bits as check boxes, and fills the look-ups that name those bits. A caller hands in a
 * name or a field, the dialog is opened on it, and the result goes back after OK. The look-ups
 * number their options by bit, the options dialog turns each of their items into one check box,
 * and the pull-down handler opens that dialog over a field with the look-up that suits it.
 */
#include "graph/FSelectFontName.h"

#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpCombo.h"
#include "datafw/LookUpKinds.h"
#include "foundation/Settings.h"
#include "graph/DMGraph.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StringList.h"

TF_SelectFontName::TF_SelectFontName(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetName("F_SelectFontName");
    SetCaption("Выбор названия шрифта");
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(420);
    SetClientHeight(300);
    FontLookUp = new TFontLookUp(this);
    FontLookUp->SetName("FontLookUp");
    FontLookUp->SetAddByLayer(true);
    // Filled before the list box is tied to it, and the by-layer entry was asked for before the
    // filling, so it takes index 0; SelectEntry relies on that index.
    FontLookUp->FillItems();
    LB_FontNames = new TLookUpListBox(this);
    LB_FontNames->SetName("LB_FontNames");
    LB_FontNames->SetParent(this);
    LB_FontNames->SetDisplayStyle(dsCaptionGlyph);
    LB_FontNames->SetLookUp(FontLookUp);
    LB_FontNames->SetBounds(8, 8, 200, 250);
    LB_FontNames->OnClick = [this](TObject*) { SelectEntry(LB_FontNames->GetItemIndex()); };
    LB_FontNames->OnDblClick = [this](TObject*) {
        // The entry is taken over again before the dialog closes, so the name returned is that of
        // the line that was double-clicked.
        SelectEntry(LB_FontNames->GetItemIndex());
        SetModalResult(mrOk);
    };
    Mem_FontPreview = new TMemo(this);
    Mem_FontPreview->SetName("Mem_FontPreview");
    Mem_FontPreview->SetParent(this);
    Mem_FontPreview->SetReadOnly(true);
    Mem_FontPreview->SetBounds(216, 8, 196, 250);
    Mem_FontPreview->SetText("AaBbCcDdEeFfGgHhIiJjK\nk\nLlMmNnOoPpQqRr");
    Mem_FontPreview->Font->SetSize(14);
    auto button = [this](const char* Name, const char* Caption, int Left, int Result) {
        auto* b = new TButton(this);
        b->SetName(Name);
        b->SetParent(this);
        b->SetCaption(Caption);
        b->SetBounds(Left, 266, 96, 25);
        // A button with a modal result ends ShowModal with that value, so neither button needs a
        // click handler.
        b->ModalResult = Result;
        return b;
    };
    Btn_Ok = button("Btn_Ok", "OK", 212, mrOk);
    Btn_Ok->SetDefault(true);
    Btn_Cancel = button("Btn_Cancel", "Anuluj", 316, mrCancel);
    Btn_Cancel->Cancel = true;
    RestoreFormPosition(this, 1);
}

TF_SelectFontName::~TF_SelectFontName()
{
    SaveFormPosition(this, 1);
    // The list goes before the look-up it shows.
    delete LB_FontNames;
}

// Index -1, which the list gives when no line is chosen, and an index past the end leave both the
// name and the sample as they were.
void TF_SelectFontName::SelectEntry(int Index)
{
    if (Index < 0 || Index >= FontLookUp->Count()) return;
    FontName = FontLookUp->GetItem(Index)->Caption;
    // Index 0 is the by-layer entry, whose caption is no font name, so the sample is hidden and
    // its font is left alone.
    Mem_FontPreview->SetVisible(Index > 0);
    if (Index > 0) Mem_FontPreview->Font->SetName(FontName);
}

void TF_SelectFontName::Activate()
{
    TdxBar_Form::Activate();
    int index = FontLookUp->IndexOfCaption(FontName);
    // A name that is not in the list, such as a font that is not installed, falls back to entry 0,
    // and SelectEntry then replaces FontName with that entry's caption. OK without a click
    // therefore returns the by-layer entry. With an empty list the index stays -1 and the name is
    // kept.
    if (index < 0 && FontLookUp->Count() > 0) index = 0;
    LB_FontNames->SetItemIndex(index);
    SelectEntry(index);
}

// The name must be set before ShowModal, because Activate looks it up to choose the starting line.
// On any result but OK the caller's string is left untouched.
bool SelectFontName(std::string& Name)
{
    TF_SelectFontName form(nullptr);
    form.FontName = Name;
    if (form.ShowModal() != mrOk) return false;
    Name = form.FontName;
    return true;
}

namespace {
// The strip under the check boxes: 8 above the buttons, 25 for the buttons and 8 below them.
constexpr int OptionsButtonPanel = 41;
}  // namespace

TF_MoveScaleOptions::TF_MoveScaleOptions(TComponent* AOwner, TCustomLookUp* Options)
    : TF_MoveScaleOptions(AOwner, Options, "F_MoveScaleOptions", "Opcje przesuwania i skalowania")
{
}

TF_RefPointsOptions::TF_RefPointsOptions(TComponent* AOwner, TCustomLookUp* Options)
    : TF_MoveScaleOptions(AOwner, Options, "F_RefPointsOptions", "Opcje punktów")
{
}

TF_MoveScaleOptions::TF_MoveScaleOptions(TComponent* AOwner, TCustomLookUp* Options, const char* Name,
                                         const char* Caption)
    : TdxBar_Form(AOwner)
{
    SetName(Name);
    SetCaption(Caption);
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(380);
    // Without a look-up the window still opens, with no check boxes and just the height of one
    // spare line above the buttons.
    const int count = Options ? Options->Count() : 0;
    // A one-pixel bitmap lends a canvas on which the text height of the form's font can be
    // measured.
    TBitmap probe(1, 1);
    TCanvas& c = *probe.GetCanvas();
    c.Font->Assign(*Font);
    // One and a half text heights per option and for one spare line. With 12 options and a text
    // height of 13 this is 13 * 1.5 * 13 = 253.5, cut to 253, and the client height becomes 253 +
    // 41 = 294.
    const int listHeight = static_cast<int>((count + 1) * 1.5 * c.TextHeight("W"));
    SetClientHeight(listHeight + OptionsButtonPanel);
    DB_CheckBoxGroup = new TJwDBCheckBoxGroup(this);
    DB_CheckBoxGroup->SetName("DB_CheckBoxGroup");
    DB_CheckBoxGroup->SetParent(this);
    DB_CheckBoxGroup->SetBounds(0, 0, ClientWidth(), listHeight);
    // The field is written once, on OK.
    DB_CheckBoxGroup->SetFieldDataOnClick = false;
    DB_CheckBoxGroup->SetFieldDataOnExit = false;
    TStringList items;
    for (int i = 0; i < count; ++i) {
        const TCustomLookUpItem* item = Options->GetItem(i);
        items.Add(item->Caption + "|" + item->GetHint());
    }
    DB_CheckBoxGroup->SetItems(items);
    auto button = [this, listHeight](const char* Name, const char* Caption, int Left, int Result) {
        auto* b = new TButton(this);
        b->SetName(Name);
        b->SetParent(this);
        b->SetCaption(Caption);
        b->SetBounds(Left, listHeight + 8, 96, 25);
        b->ModalResult = Result;
        return b;
    };
    Btn_Ok = button("Btn_Ok", "OK", 172, mrOk);
    Btn_Ok->SetDefault(true);
    Btn_Cancel = button("Btn_Cancel", "Anuluj", 276, mrCancel);
    Btn_Cancel->Cancel = true;
    RestoreFormPosition(this, 1);
}

TF_MoveScaleOptions::~TF_MoveScaleOptions() { SaveFormPosition(this, 1); }

namespace {
bool EditOptions(TF_MoveScaleOptions& Form, TJwField0* Field)
{
    // The field is attached before showing, so the boxes have its value to display. Since clicking
    // and leaving the group write nothing, PostValue after OK is the one place here that stores
    // the choice, and leaving early keeps the old value.
    Form.DB_CheckBoxGroup->SetJwField(Field);
    if (Form.ShowModal() != mrOk) return false;
    Form.DB_CheckBoxGroup->PostValue();
    return true;
}
}  // namespace

bool EditMoveScaleOptions(TComponent* Owner, TCustomLookUp* Options, TJwField0* Field)
{
    TF_MoveScaleOptions form(Owner, Options);
    return EditOptions(form, Field);
}

bool EditRefPointsOptions(TComponent* Owner, TCustomLookUp* Options, TJwField0* Field)
{
    TF_RefPointsOptions form(Owner, Options);
    return EditOptions(form, Field);
}

void AddMoveScaleOptions(TCustomLookUp& LookUp)
{
    static const char* const keys[] = {"SX", "SY", "L", "R", "T", "B", "DX", "DY", "CX", "CY", "SBX", "SBY"};
    static const char* const captions[] = {
        "(SX) - Obiekt skalowalny wzdłuż osi X",
        "(SY) - Obiekt skalowalny wzdłuż osi Y",
        "(L) - Lewy przesuwalny obiekt",
        "(R) - Prawy przesuwalny obiekt",
        "(T) - Górny przesuwalny obiekt",
        "(B) - Dolny przesuwalny obiekt",
        "(DX) - Możliwość zmiany wymiaru poziomego obiektu",
        "(DY) - Możliwość zmiany wymiaru pionowego obiektu",
        "(CX) Obiekt kopiowany wzdłuż osi X",
        "(CY) Obiekt kopiowany wzdłuż osi Y",
        "(SBX) Obiekt ma skalowalny BasePointX wzdłuż osi X",
        "(SBY) Obiekt ma skalowalny BasePointY wzdłuż osi Y",
    };
    // The position in the arrays is the bit number, so "L" at index 2 gets bit 2. Reordering or
    // inserting entries would change the meaning of values already stored; new options belong at
    // the end. The loop is bounded by the captions, so both arrays must keep the same length.
    for (int32_t bit = 0; bit < static_cast<int32_t>(std::size(captions)); ++bit) LookUp.Add(captions[bit], {}, bit, keys[bit]);
}

void AttachOptionsPullDown(TCustomJwField* Field, bool PointOptions)
{
    Field->SetBtnStyle(btnsArrowDown);
    Field->OnPullDown = [Field, PointOptions](TObject* Sender, const TSetTextEvent& OnSetText, const std::string&, int,
                                              int, int, int) {
        // Checked at each pull-down and not when the handler is attached, because the look-ups
        // belong to the drawing module and it may not exist at that moment.
        if (!DM_Graph) return;
        auto* owner = dynamic_cast<TComponent*>(Sender);
        if (PointOptions)
            EditRefPointsOptions(owner, DM_Graph->LUp_PointsOptions.get(), Field);
        else
            EditMoveScaleOptions(owner, DM_Graph->LUp_MoveScaleOptions.get(), Field);
        if (OnSetText) OnSetText(Sender, Field->GetText(), std::string());
    };
}

void AddPointsOptions(TCustomLookUp& LookUp)
{
    static const char* const keys[] = {"X", "Y", "C", "I", "V", "H", "M", "N", "O", "VO", "HO"};
    static const char* const captions[] = {
        "(X) - Равнять до X",
        "(Y) - Равнять до Y",
        "(C) - Создать связь (конектор) при подключении объекта. ",
        "(I) - Равнять только при первой вставке.",
        "(В) - Отобразить зеркально В.",
        "(Г) - Отобразить зеркально Г.",
        "(И) - Изобразить точку",
        "(Н) - Не подключать к найденному объекту",
        "(Р) - Учитывать точку при определении расстояния до объекта  ",
        "(VO) - Wymuś lustrzane odbicie podłączanego obiektu V.",
        "(HO) - Wymuś lustrzane odbicie podłączanego obiektu H.",
    };
    // The same rule as for the move and scale options: the index is the bit, so "VO" is bit 9 and
    // "HO" is bit 10, and both arrays must stay in step.
    for (int32_t bit = 0; bit < static_cast<int32_t>(std::size(captions)); ++bit) LookUp.Add(captions[bit], {}, bit, keys[bit]);
}

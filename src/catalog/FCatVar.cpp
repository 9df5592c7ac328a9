#include "catalog/FCatVar.h"

#include <algorithm>
#include <vector>

#include "catalog/CatFormParts.h"
#include "datafw/CatVar.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCatVar.h"
#include "datafw/JwDB.h"
#include "foundation/Settings.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

namespace {

constexpr int kCatVarButtonWidth = 90;
constexpr int kCatVarButtonHeight = 25;
// The space under the table that the buttons take.
constexpr int kCatVarButtonSpace = kCatVarButtonHeight + 8;

TButton* CatVarButton(TF_CatVar* Form, const char* Name, const char* Caption, const char* Hint)
{
    auto* b = CatFormMake<TButton>(Form, Name, Form->P_Tab);
    b->SetCaption(Caption);
    b->Hint = Hint;
    return b;
}

} // namespace

TF_CatVar::TF_CatVar(TComponent* AOwner, int32_t AHelpContext, int Mode, const std::string& HelpText, TVarCat* ACat)
    : TdxBar_Form(AOwner), Cat(ACat), FHelpText(HelpText), FMode(Mode)
{
    // The table's module shows this catalog before the window binds to it.
    DM_CatVar()->SetCat(ACat);
    SetName("F_CatVar");
    SetCaption("Zmienne");
    Hint = "Okno do edytowania lub podglądu zmiennych zadeklarowanych w programie.";
    HelpContext = AHelpContext;
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientSize(460, 300);
    KeyPreview = true;
    Panel_Help = CatFormMake<TPanel>(this, "Panel_Help", this);
    Panel_Help->SetCaption("");
    P_Tab = CatFormMake<TPanel>(this, "P_Tab", this);
    P_Tab->SetCaption("");
    Tab_Var = CatFormMake<TTab>(this, "Tab_Var", P_Tab);
    Tab_Var->SetTabData(DM_CatVar()->TD_Var);
    Btn_Apply = CatVarButton(this, "Btn_Apply", "Zastosuj",
                             "Przelicza wszystkie widoczne pola i tabele uwzględniając aktualnie wpisane wartości "
                             "zmiennych.");
    Btn_Select = CatVarButton(this, "Btn_Select", "Wybierz",
                              "Wybiera wskazaną zmienną i wstawia w pole tekstowe w którym wywołano odwołanie do "
                              "zestawu zmiennych.");
    Btn_Cancel = CatVarButton(this, "Btn_Cancel", "Zamknij", "Zamyka okno wyboru lub definicji zmiennych.");
    Btn_Help = CatVarButton(this, "Btn_Help", "Pomoc", "Uruchamia system pomocy dotyczący bieżącego okna.");
    Btn_Apply->OnClick = [this](TObject*) { Btn_ApplyClick(); };
    Btn_Select->OnClick = [this](TObject*) { SetModalResult(mrOk); };
    Btn_Cancel->OnClick = [this](TObject*) {
        PackCat();
        SetModalResult(mrCancel);
    };
    Btn_Help->OnClick = [this](TObject*) {
        if (Application) Application->HelpContext(HelpContext);
    };
    RestoreFormSize(this, 1);
}

TF_CatVar::~TF_CatVar()
{
    Destroying();
    Tab_Var->SetTabData(nullptr);
}

void TF_CatVar::PackCat()
{
    // Rows left empty are no variables.
    if (!Cat) return;
    for (int32_t i = Cat->GetCount() - 1; i >= 0; --i)
        if (Cat->GetItem(i)->IsEmpty()) Cat->AtFree(i);
}

void TF_CatVar::DoShow()
{
    TdxBar_Form::DoShow();
    Panel_Help->SetVisible(!FHelpText.empty());
    Resize();
    Btn_Select->SetVisible(FMode != 2);
    DM_CatVar()->TD_Var->DataChanged();
}

void TF_CatVar::DoClose(TCloseAction& Action)
{
    SaveFormSize(this, 1);
    TdxBar_Form::DoClose(Action);
}

void TF_CatVar::LayoutHelp()
{
    if (!Panel_Help->GetVisible()) return;
    if (!L_Help) {
        L_Help = CatFormLabel(this, "L_Help", Panel_Help, FHelpText);
        L_Help->SetWordWrap(true);
    }
    L_Help->SetBounds(4, 4, std::max(ClientWidth() - 8, 0), 16);
    L_Help->SetAutoSize(true);
    Panel_Help->SetBounds(0, 0, ClientWidth(), std::min(L_Help->GetHeight() + 8, 10000));
}

void TF_CatVar::Resize()
{
    TdxBar_Form::Resize();
    if (!Btn_Help) return;
    LayoutHelp();
    const int helpHeight = Panel_Help->GetVisible() ? Panel_Help->GetHeight() : 0;
    const int w = ClientWidth();
    P_Tab->SetBounds(0, helpHeight, w, std::max(ClientHeight() - helpHeight, 0));
    const int tabHeight = P_Tab->ClientHeight();
    Tab_Var->SetBounds(4, 4, std::max(w - 8, 0), std::max(tabHeight - kCatVarButtonSpace - 8, 0));
    const int top = tabHeight - kCatVarButtonHeight - 4;
    int left = 4;
    for (TButton* b : {Btn_Apply, Btn_Select}) {
        if (!b->GetVisible()) continue;
        b->SetBounds(left, top, kCatVarButtonWidth, kCatVarButtonHeight);
        left += kCatVarButtonWidth + 4;
    }
    int right = w - 4;
    for (TButton* b : {Btn_Help, Btn_Cancel}) {
        right -= kCatVarButtonWidth;
        b->SetBounds(right, top, kCatVarButtonWidth, kCatVarButtonHeight);
        right -= 4;
    }
    // The least height shows five rows of the table above the buttons.
    const int fiveRows = std::max(Tab_Var->GetRowTop(5) - Tab_Var->GetRowTop(0), 5 * 16);
    const int frame = GetHeight() - ClientHeight();
    const int needed = helpHeight + kCatVarButtonSpace + 8 + fiveRows;
    GetConstraints()->SetMinHeight(frame + needed);
    if (ClientHeight() < needed && Screen) {
        if (needed > Screen->Height() * 9 / 10 && GetWidth() < Screen->Width() * 9 / 10)
            SetWidth(GetWidth() + GetWidth() / 10);
        SetClientHeight(needed);
    }
}

void TF_CatVar::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_RETURN) {
        Key = 0;
        ClosedByEnter = true;
        SetModalResult(mrOk);
        return;
    }
    if (Key == VK_ESCAPE) {
        Key = 0;
        SetModalResult(mrCancel);
        return;
    }
    TdxBar_Form::KeyDown(Key, Shift);
}

bool TF_CatVar::CloseQuery()
{
    if (!TdxBar_Form::CloseQuery()) return false;
    if (Cat && DM_CatVar()->TD_Var->Modified) Cat->SetModified(true);
    if (GetModalResult() == mrCancel) {
        PackCat();
        return true;
    }
    // A refused edit keeps the window open with the editor.
    if (!Tab_Var->EndEdit(false)) return false;
    const int32_t row = Tab_Var->FCursor.Y;
    if (ClosedByEnter) Tab_Var->SetRow(row);
    if (TCatVarItem* item = DM_CatVar()->RowItem(row)) ChosenText = Trim(item->GetProdSymbol());
    PackCat();
    return true;
}

void TF_CatVar::Btn_ApplyClick()
{
    if (!Cat) return;
    std::vector<TCustomJwDBRecord*> records;
    for (int i = 0; i < Cat->FieldCount(); ++i) {
        auto* field = dynamic_cast<TCustomJwField*>(Cat->Fields(i));
        if (!field) continue;
        field->Recalculate();
        auto* record = dynamic_cast<TCustomJwDBRecord*>(field->GetRecord());
        if (record && std::find(records.begin(), records.end(), record) == records.end()) records.push_back(record);
    }
    for (TCustomJwDBRecord* record : records) record->DoVarCatModify(Cat);
}

/*
 * Builds the modal windows that carry one embedded item form above a row of buttons. SetItemForm
 * takes the form over and sizes the window around it, and DoClose lets that form handle the
 * closing first, then saves the window size under the form's name. The edit window adds a gate in
 * CloseQuery: OK closes it after the input, the item and the replacement have each been accepted.
 */
#include "catalog/CatItemContainers.h"
#include "catalog/DMCustomDatCat.h"

#include "foundation/Settings.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"

namespace {

constexpr int CatContainerHelpContext = 62140;
constexpr int CatContainerButtonsHeight = 30;

TButton* CatContainerButton(TPanel* Panel, const std::string& Caption, int Right, int Result)
{
    // Right is the distance from the panel's right edge to the button's left edge. Offsets of 80,
    // 160 and 240 with a width of 75 leave 5 pixels beside each button.
    auto* b = new TButton(Panel);
    b->SetParent(Panel);
    b->SetCaption(Caption);
    b->SetBounds(Panel->GetWidth() - Right, 3, 75, 24);
    b->SetAnchors(akTop | akRight);
    b->ModalResult = Result;
    return b;
}

}  // namespace

bool FindHostedBaseForm(TComponent*, TCustomForm*& Form)
{
    Form = nullptr;
    return true;
}

bool FindHostedBaseFormOfOwner(TControl*, TCustomForm*& Form)
{
    Form = nullptr;
    return true;
}

TF_CustomCatItemContainer::TF_CustomCatItemContainer(TComponent* AOwner, TCustomCat* Catalog)
    : TCustomCatItemForm0(AOwner, Catalog ? Catalog->DisplayMode : cdmViewItems, Catalog)
{
    SetPosition(poScreenCenter);
    SetBorderIcons(biSystemMenu);
    HelpContext = CatContainerHelpContext;
    CloseOnEscape = true;
    P_Buttons = new TPanel(this);
    P_Buttons->SetName("P_Buttons");
    P_Buttons->SetParent(this);
    P_Buttons->SetHeight(CatContainerButtonsHeight);
    P_Buttons->SetAlign(alBottom);
    Btn_Help = CatContainerButton(P_Buttons, "&Справка", 80, mrNone);
    Btn_Help->SetName("Btn_Help");
}

void TF_CustomCatItemContainer::SetItemForm(TCustomCatItemForm0* Form)
{
    // Without this test, setting the current form again would delete it and then go on using it.
    if (Form == FItemForm) return;
    delete FItemForm;
    FItemForm = Form;
    if (!Form) return;
    // Asks for the notice that lets Notification clear FItemForm if the form is freed elsewhere.
    Form->FreeNotification(this);
    // The client area is the form plus the button row: a form of 717 by 130 with the 30-pixel
    // panel gives 717 by 160.
    SetClientSize(Form->GetWidth(), Form->GetHeight() + P_Buttons->GetHeight());
    SetCaption(Form->GetCaption());
    OnItemSelChange = Form->OnItemSelChange;
    Form->SetParent(this);
    Form->SetBounds(0, 0, Form->GetWidth(), Form->GetHeight());
    const bool sizeable = GetBorderStyle() == bsSizeable;
    if (sizeable) {
        Form->SetAlign(alClient);
        // The minimum is taken before the stored size is restored, so it comes from the form's
        // natural size and not from the last saved one.
        GetConstraints()->SetMinWidth(GetWidth());
        GetConstraints()->SetMinHeight(GetHeight());
    }
    RestoreFormSizeByName(this, Form->GetName(), sizeable, 1);
    Form->Show();
}

void TF_CustomCatItemContainer::DoShow()
{
    TCustomCatItemForm0::DoShow();
    if (FItemForm) ::FocusActiveControl(FItemForm);
}

void TF_CustomCatItemContainer::DoClose(TCloseAction& Action)
{
    // The embedded form gets the same Action and may change it before the container's own handling
    // sees it.
    if (FItemForm) FItemForm->RunCloseHandling(Action);
    TCustomCatItemForm0::DoClose(Action);
    // Tested again because the close handling above may have freed the form.
    if (FItemForm) SaveFormSizeByName(this, FItemForm->GetName(), 1);
}

void TF_CustomCatItemContainer::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomCatItemForm0::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FItemForm) FItemForm = nullptr;
}

TF_CatItemInfoContainer::TF_CatItemInfoContainer(TComponent* AOwner, TCustomCat* Catalog)
    : TF_CustomCatItemContainer(AOwner, Catalog)
{
    Btn_Close = CatContainerButton(P_Buttons, "&Закрыть", 160, mrCancel);
    Btn_Close->SetName("Btn_Close");
    Btn_Close->Cancel = true;
}

TF_CatItemEditContainer::TF_CatItemEditContainer(TComponent* AOwner, TCustomCat* Catalog)
    : TF_CustomCatItemContainer(AOwner, Catalog)
{
    Btn_Cancel = CatContainerButton(P_Buttons, "Anuluj", 160, mrCancel);
    Btn_Cancel->SetName("Btn_Cancel");
    Btn_Cancel->Cancel = true;
    Btn_OK = CatContainerButton(P_Buttons, "OK", 240, mrOk);
    Btn_OK->SetName("Btn_OK");
    Btn_OK->SetDefault(true);
}

bool TF_CatItemEditContainer::CloseQuery()
{
    if (!TF_CustomCatItemContainer::CloseQuery()) return false;
    TCustomCat* cat = GetCatalog();
    // Cancel, and a window without a catalog, close with no check of the input.
    if (GetModalResult() != mrOk || !cat) return true;
    // Input that fails its check was not taken: closing with OK would drop it.
    if (!cat->GetDataFromControls(nullptr, true, vm_Validate, ItemModified)) return false;
    // An item whose data check finds faults is not stored; the item's error list shows them.
    if (auto* module = dynamic_cast<TDM_CustomDatCat*>(cat->GetOwner()))
        if (!module->CheckItemBeforeStore(EditedItem)) return false;
    TCatItem* existing = SourceItem;
    const int32_t code = cat->CheckReplace(existing, EditedItem, true);
    // 0: refused, 3: the user keeps the existing item; either way the input stays.
    if (code != 1 && code != 2 && code != 4) return false;
    // Modified can be raised here but not cleared: a catalog changed earlier stays modified after
    // an edit that changed nothing.
    cat->SetModified(cat->IsModified() || ItemModified);
    return true;
}

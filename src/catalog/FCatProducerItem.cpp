/*
 * Shows one producer on a three-page notebook, with its controls bound to the fields of the
 * producers module's record. The constructor builds the pages and handlers and then calls
 * FormCreate, which restores the last page and sets FCreated; tab changes are ignored until then.
 * Tab changes and item selection both end in RefreshDocItems, which hands the edited object to the
 * documents pane. That pane is made only when its page is first shown. The link buttons turn the
 * texts of the edits into web, mail or map requests.
 */
#include "catalog/FCatProducerItem.h"

#include <cstdio>

#include "foundation/MsgTitles.h"
#include "datafw/CatItems.h"
#include "catalog/DMCatProducers.h"
#include "catalog/DocItemsPane.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "datafw/JwDBPictureWnd.h"
#include "datafw/JwDBString.h"
#include "foundation/Settings.h"
#include "foundation/WebLinks.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/Shell.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int ProducerFormHelpContext = 64004;

// Every byte but the unreserved characters (and "@" when KeepAt) as "%XX", so that blanks,
// "&", "?" and "#" of a text cannot change the link.
std::string ProducerFormPercentEncode(const std::string& Text, bool KeepAt = false)
{
    std::string out;
    // The bytes are read as unsigned so that one above 127 prints as two digits; a negative char
    // would widen to an int and print eight. A multi-byte character becomes one group per byte,
    // and "a b" becomes "a%20b".
    for (const unsigned char c : Text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || (KeepAt && c == '@')) {
            out += static_cast<char>(c);
        } else {
            // Room for "%", two hex digits and the closing zero.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// "https://...", "ftp://...": the text names its own scheme.
bool ProducerFormHasScheme(const std::string& Text)
{
    const size_t at = Text.find("://");
    if (at == std::string::npos || at == 0) return false;
    for (size_t i = 0; i < at; ++i) {
        const char c = Text[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))))
            return false;
    }
    return true;
}

// A caption label and an edit of a field, on one row.
TJwDBEdit* ProducerFormRow(TWinControl* Page, TJwDBRecord* Record, const char* Field, int Top, int Width)
{
    TCustomJwField* f = Record->FieldByName(Field);
    // Drops the "PF_" prefix, so "PF_Phone" gives the controls L_Phone and ED_Phone. Field must
    // have at least three characters, because substr throws when it starts past the end.
    const std::string name = std::string(Field).substr(3);
    auto* label = NewItemFormControl<TJwDBCaptionLabel>(Page, ("L_" + name).c_str(), 4, Top + 3, 110, 16);
    label->SetJwField(f);
    auto* edit = NewItemFormControl<TJwDBEdit>(Page, ("ED_" + name).c_str(), 118, Top, Width, 21);
    edit->SetJwField(f);
    return edit;
}

// Same naming and label placing as ProducerFormRow, with a lookup list in place of the edit.
TJwDBLookUpComboBox* ProducerFormCombo(TWinControl* Page, TJwDBRecord* Record, const char* Field, int Top)
{
    TCustomJwField* f = Record->FieldByName(Field);
    const std::string name = std::string(Field).substr(3);
    auto* label = NewItemFormControl<TJwDBCaptionLabel>(Page, ("L_" + name).c_str(), 4, Top + 3, 110, 16);
    label->SetJwField(f);
    auto* combo = NewItemFormControl<TJwDBLookUpComboBox>(Page, ("CB_" + name).c_str(), 118, Top, 180, 21);
    combo->SetJwField(f);
    return combo;
}

}  // namespace

// Module must not be null and has to outlive the form's use of it: the form keeps the bare pointer
// and reads the record through it.
TF_CatProducerItem::TF_CatProducerItem(TComponent* AOwner, TDM_CatProducers* Module)
    : TF_CustomCatItem(AOwner), FModule(Module)
{
    SetName("F_CatProducerItem");
    SetCaption("Информация о производителе или дистрибьюторе. ");
    Hint = "Окно служит для просмотра базы производителей отопительных приборов, трубопроводов, арматуры или "
            "строительных материалов.";
    HelpContext = ProducerFormHelpContext;
    TJwDBRecord* r = Module->R_CatItem;
    CB_NotUpdated = NewItemFormControl<TJwDBCheckBox>(this, "CB_NotUpdated", 256, 28, 160, 18);
    CB_NotUpdated->SetCaption("Nieaktualizowany");
    CB_NotUpdated->SetJwField(Module->PF_NotUpdated);

    // The tabs are added in the order of the notebook pages below, since JwTabSetChange uses the
    // tab number directly as the page number.
    for (const char* tab : {"Общие данные", "Документация", "Dane do faktury"}) JwTabSet->GetTabs()->AddTab(tab);
    Notebook = new TNotebook(this);
    Notebook->SetName("Notebook");
    Notebook->SetParent(this);
    TPage* general = Notebook->AddPage("General");
    Notebook->AddPage("Documents");
    TPage* invoice = Notebook->AddPage("Invoice");

    int top = 4;
    // Returns the current row and moves top on by 24, so successive calls give 4, 28, 52 and so
    // on. A row shared by two controls has to keep the result in a variable, as a second call
    // would move down.
    auto next = [&top] { return (top += 24) - 24; };
    ED_Address = ProducerFormRow(general, r, "PF_Address", next(), 290);
    ProducerFormRow(general, r, "PF_PostCode", next(), 80);
    ED_Locality = ProducerFormRow(general, r, "PF_Locality", next(), 290);
    ProducerFormCombo(general, r, "PF_Country", next());
    ProducerFormRow(general, r, "PF_Phone", next(), 290);
    ProducerFormRow(general, r, "PF_Fax", next(), 290);
    const int wwwTop = next();
    // The edit ends at 118 + 262 = 380, which leaves room for the button from 384 to 408, the
    // right edge of the 290 wide rows.
    ED_WWW = ProducerFormRow(general, r, "PF_WWW", wwwTop, 262);
    Btn_WWW = NewItemFormControl<TButton>(general, "Btn_WWW", 384, wwwTop, 24, 21);
    Btn_WWW->SetCaption("...");
    Btn_WWW->Hint = "Открыть страницу|Открывается Интернет - страница производителя.";
    const int emailTop = next();
    ED_Email = ProducerFormRow(general, r, "PF_Email", emailTop, 262);
    Btn_Email = NewItemFormControl<TButton>(general, "Btn_Email", 384, emailTop, 24, 21);
    Btn_Email->SetCaption("@");
    Btn_Email->Hint = "Отправить E-mail|Отправка E-mail сообщения к производителю.";
    ProducerFormRow(general, r, "PF_SkypePhone", next(), 150);
    ProducerFormCombo(general, r, "PF_Typ", next());
    ProducerFormRow(general, r, "PF_LastUpdateDate", next(), 100);
    const int pictureTop = next();
    ProducerFormRow(general, r, "PF_PictureSymbol", pictureTop, 150);
    Pic_CatItem = NewItemFormControl<TJwDBPictureWnd>(general, "Pic_CatItem", 310, pictureTop, 98, 64);
    Pic_CatItem->SetColor(clWindow);
    Pic_CatItem->SetBorderColor(clGray);
    Pic_CatItem->HideIfEmpty = true;
    Pic_CatItem->SetJwField(r->FieldByName("PF_PictureSymbol"));
    auto* activities = NewItemFormControl<TJwDBCheckBoxGroup>(general, "G_Activities", 4, next(), 300, 40);
    activities->SetJwField(r->FieldByName("PF_Activities"));
    for (const char* field : {"PF_Visible", "PF_DocVisible"}) {
        auto* box = NewItemFormControl<TJwDBCheckBox>(general, (std::string("CB_") + (field + 3)).c_str(), 4,
                                                       next(), 300, 18);
        box->SetJwField(r->FieldByName(field));
    }
    L_NotUpdatedText = NewItemFormControl<TJwDBTextLabel>(general, "L_NotUpdatedText", 4, top, 404, 32);
    L_NotUpdatedText->SetJwField(Module->PFL_NotUpdatedText);
    // The top works out as 76, the fourth row, beside the country list that ends at 298.
    Btn_GoogleShow = NewItemFormControl<TButton>(general, "Btn_GoogleShow", 300, 4 + 24 * 2 + 24, 108, 21);
    Btn_GoogleShow->SetCaption("Показать на карте");
    Btn_GoogleShow->Hint = "Отображает местонахождение на картах Google.";

    // next captures top by reference, so resetting it starts the rows of the invoice page from the
    // top again.
    top = 4;
    for (const char* field : {"PF_InvName", "PF_InvAddress", "PF_InvPostCode", "PF_InvLocality"})
        ProducerFormRow(invoice, r, field, next(), 290);
    ProducerFormCombo(invoice, r, "PF_InvCountry", next());
    for (const char* field : {"PF_InvNIP", "PF_BankName", "PF_BankAccount"}) ProducerFormRow(invoice, r, field, next(), 290);
    // A plain edit with no field behind it: its text does not come from the record.
    ED_D_InvPerson = NewItemFormControl<TEdit>(invoice, "ED_D_InvPerson", 118, next(), 290, 21);
    ED_D_InvPerson->Hint = "Osoba do której ma trafić faktura";

    ED_WWW->OnChange = [this](TObject*) { ED_WWWChange(); };
    ED_Email->OnChange = [this](TObject*) { ED_EmailChange(); };
    Btn_WWW->OnClick = [this](TObject*) { Btn_WWWClick(); };
    Btn_Email->OnClick = [this](TObject*) { Btn_EmailClick(); };
    Btn_GoogleShow->OnClick = [this](TObject*) { Btn_GoogleShowClick(); };
    // Sets the buttons' first state by hand, because the handlers were attached only after the
    // edits had been bound.
    ED_WWWChange();
    ED_EmailChange();
    // Has to come last: it uses the notebook, the tabs and the form's name set above.
    FormCreate();
}

void TF_CatProducerItem::FormCreate()
{
    TJwDBRecord* r = FModule->R_CatItem;
    BindFields(r->FieldByName("PF_Symbol"), r->FieldByName("PF_Description"), r->FieldByName("PF_Producer"));
    SB_ProducerInfo->SetVisible(false);
    // Must run before DescriptionTab is changed below, or it would hide the documents tab and not
    // the one at the inherited index.
    if (TTabItem* t = JwTabSet->GetTabByIndex(DescriptionTab)) t->SetVisible(false);
    JwTabSet->SetVisible(false);
    JwTabSet->SetHeight(0);
    // The documents page covers the whole form.
    DescriptionTab = 1;
    const std::string section = GetName();
    const uint8_t stored = SettingsReadByte(section, "TabIndex", 1, 0);
    TCustomJwTabSetExt::LoadLayout(JwTabSet, section, 1);
    for (int i = 2; i < JwTabSet->GetTabs()->Count(); ++i)
        if (TTabItem* t = JwTabSet->GetTabs()->GetTabAt(i)) t->SetVisible(false);
    // Only the first two pages can be restored: 0 and 1 stay, while 2 or more becomes 1. This
    // matches the loop above, which hides the tabs from index 2 on.
    const int page = stored < 2 ? stored : 1;
    JwTabSet->SetTabIndex(page);
    // Set directly, because JwTabSetChange does nothing while FCreated is false.
    Notebook->SetPageIndex(page);
    SetDisplayMode(cdmViewItems);
    OnItemSelChange = [this](TObject* Sender, TCatItem* Item, bool TakeData) { ShowItem(Sender, Item, TakeData); };
    FCreated = true;
    // Makes the pane at once if the documents page was restored; ArrangeControls must follow to
    // give it its size.
    PrepareDocPane();
    ArrangeControls();
}

// The page is switched first because PrepareDocPane decides by the notebook's page, and the
// controls are arranged last so that a pane just made is placed too.
void TF_CatProducerItem::JwTabSetChange(int OryginalNewTab)
{
    if (!FCreated) return;
    Notebook->SetPageIndex(OryginalNewTab);
    if (OryginalNewTab == DescriptionTab) NotifyOwnerForm(1);
    PrepareDocPane();
    ArrangeControls();
}

void TF_CatProducerItem::ShowItem(TObject*, TCatItem*, bool) { RefreshDocItems(); }

bool TF_CatProducerItem::IsDocPageShown() const { return Notebook->GetPageIndex() == DescriptionTab; }

void TF_CatProducerItem::PrepareDocPane()
{
    if (IsDocPageShown() && !DocItems) {
        DocItems = new TF_DocItems(this);
        DocItems->SetParent(Notebook->Pages(DescriptionTab));
    }
    RefreshDocItems();
}

// Does nothing before the pane exists. A pane with no parent is refreshed whichever page is shown.
void TF_CatProducerItem::RefreshDocItems()
{
    // A pane that is not shown waits until its page is.
    if (!DocItems || (!IsDocPageShown() && DocItems->GetParent())) return;
    DocItems->ShowDocItemsOf(GetEditedObject());
}

void TF_CatProducerItem::ArrangeControls()
{
    TF_CustomCatItem::ArrangeControls();
    if (!DocItems || !Notebook) return;
    // For a notebook 420 wide and 300 high the pane is 414 by 294, spanning 4 to 418 across and 2
    // to 296 down.
    DocItems->SetBounds(4, 2, Notebook->GetWidth() - 6, Notebook->GetHeight() - 6);
    DocItems->SetVisible(IsDocPageShown());
}

// Forgets the pane when it is being destroyed, so that no later refresh uses a dead pointer;
// PrepareDocPane can then make a new one.
void TF_CatProducerItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomCatItemForm0::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == DocItems) DocItems = nullptr;
}

// The text is trimmed as in Btn_WWWClick, so blanks alone leave the button disabled.
void TF_CatProducerItem::ED_WWWChange() { Btn_WWW->SetEnabled(!Trim(ED_WWW->GetText()).empty()); }

void TF_CatProducerItem::ED_EmailChange() { Btn_Email->SetEnabled(!Trim(ED_Email->GetText()).empty()); }

void TF_CatProducerItem::Btn_WWWClick()
{
    const std::string www = Trim(ED_WWW->GetText());
    if (www.empty()) return;
    ShellOpenUrl(ProducerFormHasScheme(www) ? www : "http://" + www);
}

void TF_CatProducerItem::Btn_EmailClick()
{
    const std::string email = Trim(ED_Email->GetText());
    if (email.empty()) return;
    // The "@" is kept as the separator in the address. With the title "My App" the link ends in
    // "?subject=My%20App&body=%20", the body being a single blank.
    ShellOpenUrl("mailto:" + ProducerFormPercentEncode(email, true) + "?subject=" +
                 ProducerFormPercentEncode(GetProgramTitle()) + "&body=" + ProducerFormPercentEncode(" "));
}

void TF_CatProducerItem::Btn_GoogleShowClick() { OpenMap(ED_Locality->GetText(), ED_Address->GetText()); }

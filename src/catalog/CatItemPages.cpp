/*
 * Builds the shared head of the item forms and runs the base form that puts a notebook of pages
 * under it. The constructor makes the head and the tab set, a descendant supplies the notebook and
 * binds the fields, and FormCreate then restores the stored page and tab layout. From there a tab
 * change selects the notebook page of the same number, and ArrangeControls sizes the notebook from
 * that page. The form's name is the settings section for both loading and saving, so it has to be
 * set before FormCreate and stay the same until destruction.
 */
#include "catalog/CatItemPages.h"

#include "catalog/DMCatProducers.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "datafw/JwTabsExt.h"
#include "foundation/Settings.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Notebooks.h"

// The label and the edit share one field. With Left 4, Top 4 and LabelWidth 80 the label stands at
// 4, 7 and the edit at 88, 4; the 3 pixels down centre the 16 pixel label against the 21 pixel
// edit.
TJwDBEdit* NewItemFormEdit(TWinControl* Parent, const std::string& Name, TCustomJwField* Field, int Left, int Top,
                           int LabelWidth, int EditWidth)
{
    auto* label = NewItemFormControl<TJwDBCaptionLabel>(Parent, ("L_" + Name).c_str(), Left, Top + 3, LabelWidth, 16);
    label->SetJwField(Field);
    auto* edit = NewItemFormControl<TJwDBEdit>(Parent, ("ED_" + Name).c_str(), Left + LabelWidth + 4, Top, EditWidth, 21);
    edit->SetJwField(Field);
    return edit;
}

// Only places the controls; their fields and click handlers are left to the caller. Both rows end
// at 416, which leaves a 4 pixel margin in a client area 420 wide.
TItemFormHead NewItemFormHead(TWinControl* Parent)
{
    TItemFormHead h;
    h.L_Symbol = NewItemFormControl<TJwDBCaptionLabel>(Parent, "L_Symbol", 4, 6, 80, 16);
    h.ED_Symbol = NewItemFormControl<TJwDBEdit>(Parent, "ED_Symbol", 88, 4, 160, 21);
    h.L_Producer = NewItemFormControl<TJwDBCaptionLabel>(Parent, "L_Producer", 256, 6, 60, 16);
    h.ED_Producer = NewItemFormControl<TJwDBEdit>(Parent, "ED_Producer", 316, 4, 76, 21);
    h.SB_ProducerInfo = NewItemFormControl<TSpeedButton>(Parent, "SB_ProducerInfo", 394, 4, 22, 21);
    h.SB_ProducerInfo->Hint = "|Informacja o producencie.";
    h.L_Description = NewItemFormControl<TJwDBCaptionLabel>(Parent, "L_Description", 4, 30, 80, 16);
    h.MB_Description = NewItemFormControl<TJwDBDescriptionMemo>(Parent, "MB_Description", 4, 48, 412, 40);
    return h;
}

TF_CustomCatItem::TF_CustomCatItem(TComponent* AOwner) : TCustomCatItemForm0(AOwner)
{
    SetBorderStyle(bsNone);
    SetClientSize(420, 360);
    const TItemFormHead head = NewItemFormHead(this);
    L_Symbol = head.L_Symbol;
    ED_Symbol = head.ED_Symbol;
    ED_Symbol->Hint = "Symbol armatury.";
    L_Producer = head.L_Producer;
    ED_Producer = head.ED_Producer;
    ED_Producer->Hint = "Symbol producenta lub dystrybutora armatury.";
    SB_ProducerInfo = head.SB_ProducerInfo;
    SB_ProducerInfo->OnClick = [this](TObject*) { SB_ProducerInfoClick(); };
    L_Description = head.L_Description;
    MB_Description = head.MB_Description;
    MB_Description->Hint = "Описание арматуры";
    JwTabSet = new TJwTabSetExt(this);
    JwTabSet->SetName("JwTabSet");
    JwTabSet->SetParent(this);
    JwTabSet->SetHeight(22);
    JwTabSet->SetAlign(alBottom);
    // Connected before a descendant has made its notebook, so the handler and ArrangeControls both
    // test Notebook for null.
    JwTabSet->OnChange = [this](TObject*, int Tab) { JwTabSetChange(Tab); };
}

TF_CustomCatItem::~TF_CustomCatItem()
{
    // A form whose FormCreate never ran has restored nothing, and saving it would overwrite the
    // stored page and layout.
    if (FCreated) FormDestroy();
}

void TF_CustomCatItem::BindFields(TCustomJwField* SymbolField, TCustomJwField* DescriptionField,
                                  TCustomJwField* ProducerField)
{
    L_Symbol->SetJwField(SymbolField);
    ED_Symbol->SetJwField(SymbolField);
    L_Description->SetJwField(DescriptionField);
    MB_Description->SetJwField(DescriptionField);
    L_Producer->SetJwField(ProducerField);
    ED_Producer->SetJwField(ProducerField);
}

TObject* TF_CustomCatItem::GetEditedObject()
{
    // Goes through the field bound to the symbol edit, so the answer is nullptr until BindFields
    // has given it one.
    TJwField0* f = ED_Symbol->GetJwField();
    return f && f->GetRecord() ? f->GetRecord()->GetLinkedObject() : nullptr;
}

void TF_CustomCatItem::FormCreate()
{
    const std::string section = GetName();
    const uint8_t stored = SettingsReadByte(section, "TabIndex", 1, 0);
    TCustomJwTabSetExt::LoadLayout(JwTabSet, section, 1);
    if (JwTabSet->GetTabs()->Count() >= DescriptionTab)
        if (TTabItem* t = JwTabSet->GetTabByIndex(DescriptionTab)) t->SetVisible(false);
    if (TTabItem* t = JwTabSet->GetTabByIndex(HiddenTab)) t->SetVisible(false);
    JwTabSet->SetTabIndex(stored);
    // The page is set here as well as the tab, so the two agree without relying on the tab set's
    // change event.
    if (Notebook) Notebook->SetPageIndex(stored);
    SetDisplayMode(cdmViewItems);
    OnItemSelChange = [this](TObject* Sender, TCatItem* Item, bool TakeData) { ShowItem(Sender, Item, TakeData); };
    // Set before the first arrangement; until then Resize leaves the controls alone.
    FCreated = true;
    ArrangeControls();
}

void TF_CustomCatItem::FormDestroy()
{
    SettingsWriteInteger(JwTabSet->GetTabIndex(), GetName(), "TabIndex", 1);
    TCustomJwTabSetExt::SaveLayout(JwTabSet, GetName(), 1);
}

void TF_CustomCatItem::Resize()
{
    TCustomCatItemForm0::Resize();
    if (FCreated) ArrangeControls();
}

void TF_CustomCatItem::JwTabSetChange(int OryginalNewTab)
{
    // The page has to change first, because ArrangeControls reads the notebook's page index to
    // choose the layout.
    if (Notebook) Notebook->SetPageIndex(OryginalNewTab);
    if (OryginalNewTab == DescriptionTab) NotifyOwnerForm(1);
    ArrangeControls();
}

void TF_CustomCatItem::ArrangeControls()
{
    if (!Notebook) return;
    const int bottom = JwTabSet->GetVisible() ? JwTabSet->GetTop() : GetClientRect().Height();
    if (Notebook->GetPageIndex() == DescriptionTab) {
        Notebook->SetBounds(0, 0, GetClientRect().Width(), bottom);
        return;
    }
    NotifyOwnerForm(0);
    // With the memo at 48 and 40 high, top is 89; a tab set at 338 then leaves the notebook 249
    // pixels.
    const int top = MB_Description->GetTop() + MB_Description->GetHeight() + 1;
    Notebook->SetBounds(0, top, GetClientRect().Width(), bottom - top);
}

void TF_CustomCatItem::SB_ProducerInfoClick()
{
    // Takes the text now in the edit, and does nothing while the producers module does not exist.
    if (DM_CatProducers) DM_CatProducers->ShowProducer(this, ED_Producer->GetText());
}

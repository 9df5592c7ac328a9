/*
 * Builds the message windows in code: two pop-ups derived from one browser form, the archive with
 * its settings panel, and the options dialog. The settings controls hold references into the
 * caller's TMessagesOptions and write to it as soon as the user changes something, so there is no
 * apply step and closing a window undoes nothing. That options object must therefore outlive the
 * forms. In the archive, each real change is then passed on through OnSettingsChange.
 */
#include "app/FMessages.h"

#include <algorithm>
#include <iterator>

#include "app/CatMessages.h"
#include "foundation/DialogControls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/WebBrowser.h"

namespace {

// The button's 25 pixels with 4 above and 4 below.
constexpr int ClosePanelHeight = 33;

TButton* NewButton(TComponent* owner, TWinControl* parent, const std::string& caption, int left, int top, int width)
{
    return PutControl<TButton>(owner, parent, left, top, width, 25, caption);
}

// The panel under the page with the button that closes the window.
void AddClosePanel(TF_WebBrowser* form, TPanel*& panel, TButton*& button)
{
    panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetCaption("");
    panel->SetHeight(ClosePanelHeight);
    panel->SetAlign(alBottom);
    button = NewButton(form, panel, "Закрыть", 8, 4, 75);
    // The lambda keeps a bare form pointer; the form owns the button, so the handler does not
    // outlive it.
    button->OnClick = [form](TObject*) { form->Close(); };
}

// A check box bound to value by reference. The initial state is set before OnClick is attached, so
// building the panel reports no change.
TCheckBox* NewCheck(TWinControl* parent, const std::string& caption, int top, bool& value,
                    const TNotifyEvent& changed)
{
    auto* c = new TCheckBox(parent);
    c->SetParent(parent);
    c->SetCaption(caption);
    c->SetBounds(8, top, 248, 20);
    c->SetChecked(value);
    c->OnClick = [c, &value, changed](TObject* sender) {
        // A click event that leaves the state equal to the stored value is dropped, so changed
        // follows real changes only.
        if (value == c->GetChecked()) return;
        value = c->GetChecked();
        if (changed) changed(sender);
    };
    return c;
}

// A label with a drop-down list 18 pixels below it, bound to value. texts and ids run in parallel:
// the entry at position i stands for ids[i], and it is the id, not the position, that is stored.
TComboBox* NewLookUp(TWinControl* parent, const std::string& caption, int top, const std::vector<std::string>& texts,
                     const std::vector<int>& ids, int& value, const TNotifyEvent& changed)
{
    auto* l = new TLabel(parent);
    l->SetParent(parent);
    l->SetCaption(caption);
    l->SetBounds(8, top, 248, 18);
    auto* box = new TComboBox(parent);
    box->SetParent(parent);
    box->SetStyle(csDropDownList);
    box->SetBounds(8, top + 18, 248, 22);
    for (const auto& t : texts) box->Items->Add(t);
    const auto at = std::find(ids.begin(), ids.end(), value);
    // A stored value missing from ids shows the first entry, but value itself keeps its number
    // until the user picks something.
    box->SetItemIndex(at == ids.end() ? 0 : static_cast<int>(at - ids.begin()));
    // ids is copied into the handler because the callers pass local or temporary vectors; value
    // stays a reference so that the choice reaches the options.
    box->OnChange = [box, ids, &value, changed](TObject* sender) {
        const int i = box->GetItemIndex();
        // Index -1 means no selection. Picking the current entry again is not a change either.
        if (i < 0 || i >= static_cast<int>(ids.size()) || ids[static_cast<size_t>(i)] == value) return;
        value = ids[static_cast<size_t>(i)];
        if (changed) changed(sender);
    };
    return box;
}

}  // namespace

TF_WebBrowser::TF_WebBrowser(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    WebBrowser = new TWebBrowser(this);
    WebBrowser->SetName("WebBrowser");
    WebBrowser->SetParent(this);
    // The page takes whatever space is left, so the close panel that derived forms add at the
    // bottom shrinks it without further layout code.
    WebBrowser->SetAlign(alClient);
}

TF_ImportantMsg::TF_ImportantMsg(TComponent* AOwner) : TF_WebBrowser(AOwner)
{
    SetName("F_ImportantMsg");
    SetCaption("e-info");
    // Replaces the borderless style set by the base constructor, which has already run.
    SetBorderStyle(bsToolWindow);
    SetPosition(poScreenCenter);
    AddClosePanel(this, ClosePanel, BtnClose);
}

TF_NormalMsg::TF_NormalMsg(TComponent* AOwner) : TF_WebBrowser(AOwner)
{
    SetName("F_NormalMsg");
    SetBorderStyle(bsToolWindow);
    AddClosePanel(this, ClosePanel, BtnClose);
}

TF_MessagesArchive::TF_MessagesArchive(TComponent* AOwner, TMessagesOptions& Options)
    : TForm(AOwner), FOptions(Options)
{
    SetName("F_MessagesArchive");
    SetCaption("Архив e-info");
    SetPosition(poScreenCenter);
    SetClientSize(760, 480);
    SettingsPanel = new TPanel(this);
    SettingsPanel->SetParent(this);
    SettingsPanel->SetCaption("");
    SettingsPanel->SetWidth(264);
    SettingsPanel->SetAlign(alRight);
    // OnSettingsChange is looked up when a control changes, not now, so it can be assigned after
    // construction, and an empty one is skipped.
    const TNotifyEvent changed = [this](TObject* sender) {
        if (OnSettingsChange) OnSettingsChange(sender);
    };
    CB_ShowUrgent = NewCheck(SettingsPanel, "Приоритетное", 8, FOptions.ShowUrgent, changed);
    CB_ShowCentral = NewCheck(SettingsPanel, "Центральное", 30, FOptions.ShowCentral, changed);
    CB_ShowSide = NewCheck(SettingsPanel, "Боковое", 52, FOptions.ShowSide, changed);
    CB_ShowBasic = NewCheck(SettingsPanel, "Основное", 74, FOptions.ShowBasic, changed);
    CB_ShowClosed = NewCheck(SettingsPanel, "Закрытые", 96, FOptions.ShowClosed, changed);
    std::vector<std::string> ranges;
    std::vector<int> rangeIds(std::begin(ArchiveRangeChoices), std::end(ArchiveRangeChoices));
    // The numbers serve as both captions and stored ids, so the texts cannot get out of step with
    // the choices array.
    for (int d : rangeIds) ranges.push_back(std::to_string(d));
    LUpCB_ArchiveRange = NewLookUp(SettingsPanel, "Период", 124, ranges, rangeIds, FOptions.ArchiveRange, changed);
    // SortMsg is stored as 0 for the publication date and 1 for the message type.
    LUpCB_SortMsg = NewLookUp(SettingsPanel, "Сортировка", 168, {"Дата публикации", "Тип сообщения"}, {0, 1},
                              FOptions.SortMsg, changed);
    std::vector<std::string> pages;
    std::vector<int> pageIds(std::begin(MessagesPerPageChoices), std::end(MessagesPerPageChoices));
    for (int n : pageIds) pages.push_back(std::to_string(n));
    LUpCB_Msg4Page =
        NewLookUp(SettingsPanel, "Количество сообщений на странице", 212, pages, pageIds, FOptions.Msg4Page, changed);
    b_CheckNew = NewButton(this, SettingsPanel, "Проверить новые", 8, 264, 248);
    BitBtn1 = NewButton(this, SettingsPanel, "Закрыть", 8, 296, 248);
    BitBtn1->ModalResult = mrCancel;
    // Cancel makes Esc press this button, which ends a modal archive with mrCancel. Settings
    // already changed stay changed.
    BitBtn1->Cancel = true;
    WebBrowser = new TWebBrowser(this);
    WebBrowser->SetName("WebBrowser");
    WebBrowser->SetParent(this);
    // Fills the area left of the settings: 760 - 264 = 496 pixels at the initial size.
    WebBrowser->SetAlign(alClient);
}

TF_MessagesOptions::TF_MessagesOptions(TComponent* AOwner, TMessagesOptions& Options, bool DisplayLocked)
    : TForm(AOwner)
{
    SetName("F_MessagesOptions");
    SetCaption("Опции e-info");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(300, 110);
    CB_DisplMsg = new TCheckBox(this);
    CB_DisplMsg->SetParent(this);
    CB_DisplMsg->SetCaption("Отображать ли сообщения?");
    CB_DisplMsg->SetBounds(12, 12, 276, 20);
    CB_DisplMsg->SetChecked(Options.DisplayMsg);
    // A locked option still shows its current state, but the user cannot change it.
    CB_DisplMsg->SetEnabled(!DisplayLocked);
    CB_DisplMsg->OnClick = [this, &Options](TObject*) { Options.DisplayMsg = CB_DisplMsg->GetChecked(); };
    B_HistMsg = NewButton(this, this, "Архив e-info", 12, 44, 130);
    Button1 = NewButton(this, this, "Каталог ...", 158, 44, 130);
    B_Close = NewButton(this, this, "Закрыть", 158, 74, 130);
    // Esc also ends with mrOk here, since the check box has already written its state.
    B_Close->ModalResult = mrOk;
    B_Close->Cancel = true;
}

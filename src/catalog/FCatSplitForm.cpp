/*
 * Runs a catalog window over a chain of linked catalogs, keeping the current catalog, its dialog
 * and the selected tab in step. The constructor builds controls and tabs, but the starting catalog
 * is chosen on first activation; later tab changes pass through the same CatChanged step, which
 * refreshes commands, list layout, help and caption. The split form adds panels whose bounds
 * follow from the display mode, and a mode change saves the old list layout before loading the new
 * one. Tab, mode and sizes are stored in the destructors under a key taken from the dialog, so the
 * dialog must outlive the window.
 */
#include "catalog/FCatSplitForm.h"

#include <algorithm>

#include "app/FGlyphs.h"
#include "catalog/CatItems.h"
#include "controls/JwTabsExt.h"
#include "foundation/Settings.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Messages.h"

namespace {

constexpr int kCatFormTabHeight = 22;
// Below this width of the narrowest monitor the left list may be narrowed further.
constexpr int kCatFormNarrowMonitor = 1150;

// The form owns the action. Its ActionList must exist before the first call.
TAction* CatFormAction(TF_CustomCatForm* Form, const char* Name, const std::string& Caption, const std::string& Hint)
{
    auto* a = new TAction(Form);
    a->SetName(Name);
    a->Caption = Caption;
    a->Hint = Hint;
    a->SetActionList(Form->ActionList);
    return a;
}

TPanel* CatFormPanel(TComponent* Owner, const char* Name, TWinControl* Parent)
{
    auto* p = new TPanel(Owner);
    p->SetName(Name);
    // Cleared after naming, since a panel can take its name as its caption.
    p->SetCaption("");
    p->SetParent(Parent);
    return p;
}

} // namespace

// ------------------------------------------------------------------------ TF_CustomCatForm

TF_CustomCatForm::TF_CustomCatForm(TComponent* AOwner, TCustomCat* ACat, TCatDlg* ACatDlg)
    : TMDIChildDataForm(AOwner), CatDlg(ACatDlg), FCatImageList(std::make_unique<TImageList>(nullptr))
{
    // Stands only when there is no dialog; otherwise the dialog's own value replaces it below.
    HelpContext = 62120;
    SetPosition(poScreenCenter);
    CloseOnEscape = true;
    SetBounds(0, 0, 640, 440);
    JwTabControl = new TJwTabSetExt(this);
    JwTabControl->SetName("JwTabControl");
    JwTabControl->SetParent(this);
    JwTabControl->SetTabHeight(kCatFormTabHeight);
    JwTabControl->SetImages(FCatImageList.get());
    JwTabControl->OnChange = [this](TObject*, int Tab) { JwTabControlChange(Tab); };
    P_All = CatFormPanel(this, "P_All", this);
    PAll_Left = CatFormPanel(this, "PAll_Left", this);
    PAll_Left->SetVisible(false);
    ActionList = new TActionList(this);
    act_CatItemProducerInfo = CatFormAction(this, "act_CatItemProducerInfo", "Информация о &производителе",
                                            "Отображает информацию о производителе текущего элемента. ");
    act_ItemProducerInfo = CatFormAction(this, "act_ItemProducerInfo", "Информация о &производителе",
                                         "Отображает информацию о производителе выделенного элемента.");
    act_CatItemInfo = CatFormAction(
        this, "act_CatItemInfo", "Характеристика",
        "Переключает окно в расширенный режим, отображающий подробную характеристику элементов.");
    act_ItemInfo =
        CatFormAction(this, "act_ItemInfo", "Характеристика", "Отображает характеристику выделенного элемента.");
    act_CloseInfo = CatFormAction(this, "act_CloseInfo", "Скрыть характеристику",
                                  "Переключает окно в упрощенный режим, не отображающий характеристики элемента.");
    act_Select = CatFormAction(this, "act_Select", "Выбрать", "Выбирает текущий элемент.");
    act_DKMan = CatFormAction(this, "act_DKMan", "Каталожные данные...",
                              "Каталожные данные|Переход в каталожные данные с целью добавления новых элементов.");
    act_DKMan->OnExecute = [this](TObject*) {
        if (CatDlg) CatDlg->OpenCatalogData(this);
    };

    SetCurrentCatDlg(CatDlg);
    Cat = CatDlg ? CatDlg->GetCatalog() : nullptr;
    // During this constructor the virtual call reaches the empty base version, so the split form's
    // constructor calls ApplyListWidth again once its panels exist.
    ApplyListWidth();
    if (CatDlg) {
        HelpContext = CatDlg->HelpContext;
        SetCaption(CatDlg->GetCaption());
    }
    // Needs Cat to be set first. Without a catalog the mode is cdmViewItems and the action stays
    // hidden.
    act_Select->Visible = GetCatDisplayMode() == cdmSelectItem || GetCatDisplayMode() == cdmEditandSelectItems;
    // Becomes the chain number of ACat: for the third catalog of the chain it is 2. A null ACat or
    // one outside the chain leaves -1, meaning no preference.
    PreferredTab = -1;
    int i = 0;
    for (TCustomCat* c = Cat; c; c = c->GetLinkedCat(), ++i)
        if (c == ACat) PreferredTab = i;
    BuildTabs();
}

TF_CustomCatForm::~TF_CustomCatForm()
{
    Destroying();
    // Stored only while tabs are in use, so a window without them does not overwrite the
    // remembered tab.
    if (TabsShown() && CatDlg && CatDlg->Owner())
        SettingsWriteInteger(JwTabControl->GetTabIndex(), SettingsKey(), "CatTabIndex", 1);
    // Starts at the dialog's head, not at Cat, so the catalogs ahead of the current one are
    // covered too.
    for (TCustomCat* c = CatDlg ? CatDlg->GetCatalog() : nullptr; c; c = c->GetLinkedCat()) {
        c->DoItemSelChange(nullptr, true);
        c->InDialog = false;
    }
}

void TF_CustomCatForm::BuildTabs()
{
    TCustomCat* head = CatDlg ? CatDlg->GetCatalog() : nullptr;
    TCustomCat* linked = head ? head->GetLinkedCat() : nullptr;
    JwTabControl->Clear();
    FCatImageList->Clear();
    // Tabs need a second catalog that has items or may be shown empty. Just the first linked
    // catalog is tested; once it passes, the whole chain gets tabs.
    if (linked && (linked->VisibleIfEmpty || linked->GetCount() > 0)) {
        // While PAll_Left is visible the strip stays hidden, yet its tabs are still built, because
        // the selected index is kept there.
        JwTabControl->SetVisible(!PAll_Left->GetVisible());
        int i = 0;
        for (TCustomCat* c = head; c; c = c->GetLinkedCat(), ++i) {
            TBitmap glyph;
            if (c->Images && c->GetTabImageIndex() >= 0 && c->GetTabImageIndex() < c->Images->Count())
                c->Images->GetBitmap(c->GetTabImageIndex(), glyph);
            else if (const TBitmap* def = GlyphsResGlyph("gl_CatTab"))
                glyph.Assign(*def);
            // Done for each catalog in chain order, so that image i goes with tab i. Fuchsia
            // pixels become transparent.
            FCatImageList->AddMasked(glyph, clFuchsia);
            if (TTabItem* tab = JwTabControl->GetTabs()->AddTab(c->Caption)) {
                tab->SetLongHint(c->Hint);
                tab->SetImageIndex(i);
            }
        }
    } else {
        JwTabControl->SetVisible(false);
    }
    // An empty head catalog that is not shown while empty gives up its tab; the others keep
    // their chain numbers.
    if (head && !head->VisibleIfEmpty && head->GetCount() == 0 && JwTabControl->GetTabs()->Count() > 0) {
        JwTabControl->DeleteTab(0);
        if (JwTabControl->GetTabs()->Count() == 0) {
            JwTabControl->SetVisible(false);
            JwTabControl->Clear();
        }
    }
    // Comes last because the strip's visibility changes the height the window needs.
    UpdateConstraints();
}

// PAll_Left counts as a replacement for the strip, so choosing and remembering a catalog works
// with either one visible.
bool TF_CustomCatForm::TabsShown() const { return JwTabControl->GetVisible() || PAll_Left->GetVisible(); }

std::string TF_CustomCatForm::SettingsKey() const
{
    return (CatDlg && CatDlg->Owner() ? CatDlg->Owner()->GetName() : std::string()) + "_" +
           (CatDlg ? CatDlg->GetName() : std::string());
}

TCustomCat* TF_CustomCatForm::ChainCat(int Index) const
{
    TCustomCat* c = CatDlg ? CatDlg->GetCatalog() : nullptr;
    for (int i = 0; c && i < Index; ++i) c = c->GetLinkedCat();
    // An index past the end has already run into null, but a negative one skips the loop with the
    // head still in hand and needs this test.
    return Index >= 0 ? c : nullptr;
}

void TF_CustomCatForm::SetCurrentCatDlg(TCatDlg* Dlg)
{
    // Setting the same dialog again must not reapply its list width over a size the user has
    // chosen.
    if (Dlg == FCurrentCatDlg) return;
    FCurrentCatDlg = Dlg;
    ApplyListWidth();
}

TCatDisplayMode TF_CustomCatForm::GetCatDisplayMode() const { return Cat ? Cat->DisplayMode : cdmViewItems; }

void TF_CustomCatForm::SetSelSymbol(const std::string& Symbol)
{
    // Setting the symbol already held does nothing, so it does not bring the item back into view.
    if (Symbol == SelSymbol) return;
    SelSymbol = Symbol;
    if (Activated) ShowSelSymbolItem();
}

void TF_CustomCatForm::JwTabControlChange(int Tab)
{
    if (!TabsShown()) return;
    TCustomCat* c = ChainCat(Tab);
    if (!c || c == Cat) return;
    // Must run before Cat changes, while the layout on screen still belongs to the old catalog.
    SaveListLayout();
    Cat = c;
    // A catalog without a current dialog of its own falls back to the window's dialog.
    SetCurrentCatDlg(c->GetCurrentDialog() ? c->GetCurrentDialog() : CatDlg);
    CatChanged();
}

void TF_CustomCatForm::CatChanged()
{
    UpdateCommands();
    LoadListLayout();
    if (!Cat) return;
    // A catalog with no help topic or caption of its own leaves the window's present one in place.
    if (Cat->HelpContext != 0) HelpContext = Cat->HelpContext;
    if (!Cat->Caption.empty()) SetCaption(Cat->Caption);
}

void TF_CustomCatForm::UpdateCommands()
{
    // Both getters return null at this level, so the four commands stay disabled unless a derived
    // form supplies items.
    TCatItem* focused = GetFocusedObject();
    TCatItem* current = GetFocusedCatItem();
    act_ItemProducerInfo->Enabled = focused && !focused->GetDisplayProducer().empty();
    act_CatItemProducerInfo->Enabled = current && !current->GetDisplayProducer().empty();
    act_ItemInfo->Enabled = focused != nullptr;
    act_CatItemInfo->Enabled = current != nullptr;
}

void TF_CustomCatForm::ShowSelSymbolItem()
{
    TWaitCursor wait;
    const int remembered = SettingsReadByte(SettingsKey(), "CatTabIndex", 1, 0);
    int found = -1;
    TCustomCat* head = CatDlg ? CatDlg->GetCatalog() : nullptr;
    if (!SelSymbol.empty() && head && head->GetLinkedCat()) {
        // A preferred tab wins without a search for the symbol; the chain is searched only when
        // there is none in range.
        if (PreferredTab >= 0 && PreferredTab < JwTabControl->GetTabs()->Count()) {
            found = PreferredTab;
        } else {
            int i = 0;
            // The first match ends both loops. A symbol found in the second catalog gives 1, even
            // if a later catalog also has it.
            for (TCustomCat* c = head; c && found < 0; c = c->GetLinkedCat(), ++i)
                for (int32_t k = 0; k < c->GetCount() && found < 0; ++k)
                    if (c->GetItem(k)->GetDisplaySymbol() == SelSymbol) found = i;
        }
        if (found >= 0) Cat = ChainCat(found);
    }
    if (TabsShown() && CatDlg && CatDlg->Owner()) {
        // A catalog found for the symbol takes precedence over the tab remembered from the last
        // window.
        const int tab = found >= 0 ? found : remembered;
        // A chain number without a tab (the head's, when it gave its tab up) selects the first.
        JwTabControl->SetTabIndex(JwTabControl->GetTabByIndex(tab) ? tab : JwTabControl->PositionToOryginal(0));
        // Read back from the strip, since the tab actually selected may differ from the one asked
        // for.
        if (TCustomCat* c = ChainCat(JwTabControl->GetTabIndex())) Cat = c;
    }
    CatChanged();
    // CatChanged refreshed the commands before loading the list layout; this pass sees the state
    // afterwards.
    UpdateCommands();
}

void TF_CustomCatForm::Activate()
{
    TMDIChildDataForm::Activate();
    // What follows happens once, on the first activation.
    if (Activated) return;
    Resize();
    // From here on SetSelSymbol and ShowObject show their item at once.
    Activated = true;
    ShowSelSymbolItem();
}

void TF_CustomCatForm::Resize()
{
    TMDIChildDataForm::Resize();
    // The constructor sets the form's bounds before P_All exists.
    if (!P_All) return;
    const int left = PAll_Left->GetVisible() ? PAll_Left->GetWidth() : 0;
    const int top = JwTabControl->GetVisible() ? kCatFormTabHeight + 2 : 2;
    JwTabControl->SetBounds(0, 0, ClientWidth(), kCatFormTabHeight);
    // With a 640 by 440 client area, the strip visible and no reserve, P_All starts at 24 and is
    // 416 high.
    P_All->SetBounds(left, top, ClientWidth() - left, std::max(ClientHeight() - top - BottomReserve, 0));
}

// ------------------------------------------------------------------------ TF_CustomCatSplitForm

TF_CustomCatSplitForm::TF_CustomCatSplitForm(TComponent* AOwner, TCustomCat* ACat, TCatDlg* ACatDlg)
    : TF_CustomCatForm(AOwner, ACat, ACatDlg)
{
    P_Left = CatFormPanel(this, "P_Left", P_All);
    P_Left->SetWidth(220);
    P_Right = CatFormPanel(this, "P_Right", P_All);
    P_Top = CatFormPanel(this, "P_Top", P_Right);
    P_Top->SetHeight(180);
    P_Top->SetVisible(false);
    P_Bottom = CatFormPanel(this, "P_Bottom", P_Right);
    // First call that takes effect, now that P_Left exists.
    ApplyListWidth();

    auto* tree = dynamic_cast<TCatDlgTreeList*>(CatDlg);
    const TCatFormDisplayMode def = tree ? tree->DefaultCatFormDisplayMode : cfdm_ListLeft;
    const std::string key = SettingsKey();
    if (CatDlg && HasCatOption(CatDlg->GetOptions(), voDontChangeFormDisplayMode)) {
        // SetDisplayMode ignores calls while the mode is fixed, so the lock is set after the
        // default has been applied.
        FixedDisplayMode = false;
        SetDisplayMode(def);
        FixedDisplayMode = true;
    } else {
        const int32_t stored = SettingsReadInteger(key, "CatFormDisplayMode", 1, def);
        // A stored number outside the known modes falls back to the default.
        SetDisplayMode(stored >= cfdm_ListLeft && stored <= cfdm_ListAll ? static_cast<TCatFormDisplayMode>(stored)
                                                                          : def);
    }
    LeftSplitterVisible = SettingsReadBool(key, "LeftListVisible", 1, true);
    P_Left->SetWidth(SettingsReadInteger(key, "LeftListWidth", 1, P_Left->GetWidth()));
    P_Top->SetHeight(SettingsReadInteger(key, "LeftListHeight", 1, P_Top->GetHeight()));
    int narrowest = 0;
    for (int i = 0; Screen && i < Screen->MonitorCount(); ++i) {
        const int w = Screen->Monitors(i)->Width();
        narrowest = narrowest == 0 ? w : std::min(narrowest, w);
    }
    // Follows ApplyListWidth and overrides its minimum: a narrowest monitor of 1024 gives 120,
    // while 1150 or more, or no monitor at all, keeps the value already set.
    if (narrowest > 0 && narrowest < kCatFormNarrowMonitor) LeftMinSize = 120;
    // SetDisplayMode returns early when the mode equals the initial one, and the sizes have been
    // read since, so the layout is applied here in either case.
    ApplyDisplayMode();
}

TF_CustomCatSplitForm::~TF_CustomCatSplitForm()
{
    Destroying();
    const std::string key = SettingsKey();
    SettingsWriteInteger(FDisplayMode, key, "CatFormDisplayMode", 1);
    SettingsWriteBool(LeftSplitterVisible, key, "LeftListVisible", 1);
    // A zero size, such as Resize gives in a cramped window, is not stored; the earlier setting
    // survives.
    if (P_Left->GetWidth() > 0) SettingsWriteInteger(P_Left->GetWidth(), key, "LeftListWidth", 1);
    if (P_Top->GetHeight() > 0) SettingsWriteInteger(P_Top->GetHeight(), key, "LeftListHeight", 1);
}

void TF_CustomCatSplitForm::SetDisplayMode(TCatFormDisplayMode Mode)
{
    if (FixedDisplayMode || Mode == FDisplayMode) return;
    // The layout must be saved under the old mode and loaded under the new one, so both calls stay
    // on their side of the assignment.
    SaveListLayout();
    FDisplayMode = Mode;
    LoadListLayout();
    ApplyDisplayMode();
    UpdateCommands();
}

void TF_CustomCatSplitForm::ApplyDisplayMode()
{
    if (!P_Left) return;
    const bool left = FDisplayMode == cfdm_ListLeft;
    P_Left->SetVisible(left);
    P_Top->SetVisible(!left);
    P_Bottom->SetVisible(FDisplayMode != cfdm_ListAll);
    // Follows the visibility changes, because both the minimums and the bounds depend on whether
    // P_Bottom is shown.
    UpdateConstraints();
    Resize();
}

void TF_CustomCatSplitForm::ApplyListWidth()
{
    if (!P_Left || !GetCurrentCatDlg() || GetCurrentCatDlg()->ItemsListBoxWidth <= 0) return;
    // The width only grows, while the minimum is taken as it is. From a width of 220, a dialog
    // asking for 300 sets both to 300; one asking for 180 leaves 220 and lowers the minimum to
    // 180.
    P_Left->SetWidth(std::max(P_Left->GetWidth(), GetCurrentCatDlg()->ItemsListBoxWidth));
    LeftMinSize = GetCurrentCatDlg()->ItemsListBoxWidth;
}

bool TF_CustomCatSplitForm::CanResizeLeft(int NewSize) const
{
    // The details area must stay strictly above its minimum: with P_All 1000 wide and 300 needed,
    // 695 is accepted and 696 refused.
    return NewSize >= LeftMinSize && P_All->GetWidth() - NewSize - SplitterSize > MinDetailWidth;
}

bool TF_CustomCatSplitForm::CanResizeTop(int NewSize) const
{
    return NewSize >= TopMinSize && P_All->GetHeight() - NewSize - SplitterSize > MinDetailHeight;
}

void TF_CustomCatSplitForm::UpdateCommands()
{
    TF_CustomCatForm::UpdateCommands();
    // The details area shows the characteristics beside the list in the other modes.
    if (FDisplayMode != cfdm_ListAll) act_ItemInfo->Enabled = false;
}

void TF_CustomCatSplitForm::Resize()
{
    TF_CustomCatForm::Resize();
    if (!P_Left) return;
    const int w = P_All->GetWidth(), h = P_All->GetHeight();
    if (FDisplayMode == cfdm_ListLeft) {
        // The details area has priority over the list, even below LeftMinSize. With 640 pixels and
        // 300 needed for details, a list of 400 is cut to 336. The result becomes the panel's new
        // width, so a later enlargement does not restore the 400.
        const int leftWidth = std::max(std::min(P_Left->GetWidth(), w - SplitterSize - MinDetailWidth), 0);
        P_Left->SetBounds(0, 0, leftWidth, h);
        P_Right->SetBounds(leftWidth + SplitterSize, 0, std::max(w - leftWidth - SplitterSize, 0), h);
        P_Bottom->SetBounds(0, 0, P_Right->GetWidth(), h);
        return;
    }
    P_Right->SetBounds(0, 0, w, h);
    // With the list alone there is nothing to share the height with, so P_Top takes it all.
    if (!P_Bottom->GetVisible()) {
        P_Top->SetBounds(0, 0, w, h);
        return;
    }
    int topHeight = std::min(P_Top->GetHeight(), h - SplitterSize - MinDetailHeight);
    // Lifts a low list to TopMinSize, but no further than the details area allows. With h 400 and
    // 250 needed, 146 remain: a list of 50 becomes 120 and one of 180 becomes 146. With h 300, 46
    // remain and the list gets just those.
    topHeight = std::max(topHeight, std::min(TopMinSize, h - SplitterSize - MinDetailHeight));
    topHeight = std::max(topHeight, 0);
    P_Top->SetBounds(0, 0, w, topHeight);
    P_Bottom->SetBounds(0, topHeight + SplitterSize, w, std::max(h - topHeight - SplitterSize, 0));
}

// The catalog forms' bars: the bar groups shown by mode and options, the split form's display-mode
// buttons and the "Menu" bar that moves with the list; the least window size the visible parts
// need; and the item an error-list entry names.
#include <algorithm>

#include "app/FGlyphs.h"
#include "calc/ErrorsWriter.h"
#include "catalog/CatItems.h"
#include "catalog/FCatSplitForm.h"
#include "platform/gui/Bars.h"
#include "platform/gui/ExtCtrls.h"

namespace {

// The group starts without items. Callers add them to Items later, and CatBarGroupShow acts on
// whatever the group holds at that moment.
TdxBarGroup* CatBarGroup(TComponent* Owner, const char* Name)
{
    auto* g = new TdxBarGroup(Owner);
    g->SetName(Name);
    return g;
}

// Switches the links, not the items, so an item placed on several bars or menus is shown or hidden
// in each of those places. An item held by two groups ends in the state of the group handled last.
// Group must not be null.
void CatBarGroupShow(TdxBarGroup* Group, bool Visible)
{
    for (TdxBarItem* item : Group->Items)
        for (TdxBarItemLink* link : item->Links()) link->SetVisible(Visible);
}

// One display mode's button. M_ListPos borrows the caption, hint and glyph of these rows as well,
// so a change to a row shows in both places.
struct TCatListModeButton {
    const char* Name;
    const char* Caption;
    const char* Hint;
    const char* Glyph;
};

// In the order of the display modes.
const TCatListModeButton kCatListModeButtons[] = {
    {"M_ListLeft", "Список слева",
     "Список элементов слева| Переключает в режим отображения списка элементов в левой части окна.", "gl_ListLeft"},
    {"M_ListTop", "Список вверху", "Список вверху", "gl_ListTop"},
    {"M_ListAll", "Только список", "Только список|Переключает в режим отображения только списка элементов.",
     "gl_ListAll"},
};

// A glyph name that finds no bitmap leaves the button's present picture in place.
void CatSetButtonGlyph(TdxBarButton* Button, const char* Glyph)
{
    if (const TBitmap* g = GlyphsResGlyph(Glyph)) Button->GetGlyph()->Assign(*g);
}

} // namespace

// ------------------------------------------------------------------------ TF_CustomCatForm

void TF_CustomCatForm::ShowObject(TObject* Object)
{
    ErrorItem = dynamic_cast<TErrorItem*>(Object);
    // Before activation the entry is just remembered; the first Activate calls ShowSelSymbolItem
    // itself.
    if (Activated) ShowSelSymbolItem();
}

void TF_CustomCatForm::UpdateBarGroups()
{
    if (!Cat || !dxBarManager) return;
    const TCatDisplayMode mode = Cat->DisplayMode;
    // The three mode groups overlap: cdmEditandSelectItems shows them all, cdmEditItems shows the
    // edit and view groups, and cdmSelectItem shows the select group alone.
    CatBarGroupShow(G_OnlySelectMode, mode == cdmSelectItem || mode == cdmEditandSelectItems);
    CatBarGroupShow(G_OnlyViewMode, mode != cdmSelectItem);
    CatBarGroupShow(G_OnlyEditMode, mode == cdmEditItems || mode == cdmEditandSelectItems);
    TCatDlg* dlg = Cat->GetCurrentDialog();
    // Without a dialog the options are 0, which hides the format, sort and producer groups. Open
    // and save then depend on the catalog's handlers alone.
    const TCatDisplayOptions options = dlg ? dlg->GetOptions() : 0;
    const bool canOpen = static_cast<bool>(Cat->OnLoadItems), canSave = static_cast<bool>(Cat->OnStoreItems);
    CatBarGroupShow(G_OnlyOpenVisible, canOpen && (!dlg || HasCatOption(options, voOpenBtn)));
    CatBarGroupShow(G_OnlySaveVisible, canSave && (!dlg || HasCatOption(options, voSaveBtn)));
    CatBarGroupShow(G_OnlyFormatVisible, dlg && HasCatOption(options, voFormatBtn));
    CatBarGroupShow(G_OnlySortVisible, dlg && HasCatOption(options, voSortBtn));
    CatBarGroupShow(G_OnlyProdVisible, dlg && HasCatOption(options, voInfoProdBtn));
}

// ------------------------------------------------------------------------ TF_CustomCatSplitForm

void TF_CustomCatSplitForm::CreateBars()
{
    // P_Left, dxBarManager, M_CatItemProducerInfo and M_Select must exist before this runs,
    // because the panel and the bar links are built on them.
    P_MenuDown = new TPanel(this);
    P_MenuDown->SetName("P_MenuDown");
    P_MenuDown->SetCaption("");
    P_MenuDown->SetParent(P_Left);
    dxBarManagerBar1 = dxBarManager->AddBar("Menu");
    dxBarManagerBar1->Caption = "Menu";
    dxBarManagerBar2 = dxBarManager->AddBar("Options");
    dxBarManagerBar2->Caption = "Options";

    G_DisplayMode = CatBarGroup(this, "G_DisplayMode");
    PM_ListPos = new TdxBarPopupMenu(this, dxBarManager);
    PM_ListPos->SetName("PM_ListPos");
    // Addresses of the members in table order, so the loop can store each new button in its own
    // field.
    TdxBarButton** modes[] = {&M_ListLeft, &M_ListTop, &M_ListAll};
    for (int i = 0; i < 3; ++i) {
        const TCatListModeButton& b = kCatListModeButtons[i];
        auto* m = new TdxBarButton(this, dxBarManager);
        m->SetName(b.Name);
        m->Caption = b.Caption;
        m->Hint = b.Hint;
        m->SetButtonStyle(bsChecked);
        // The shared non-zero group index makes the three buttons exclusive. UpdateListPosButton
        // relies on this and presses just the current one.
        m->GroupIndex = 1;
        CatSetButtonGlyph(m, b.Glyph);
        // The row number doubles as the mode's number, so the table must keep the order of the
        // enum. It is captured by value because the handler outlives the loop.
        m->OnClick = [this, i](TObject*) { SetDisplayMode(static_cast<TCatFormDisplayMode>(i)); };
        PM_ListPos->ItemLinks()->Add()->SetItem(m);
        G_DisplayMode->Items.push_back(m);
        *modes[i] = m;
    }
    M_ListPos = new TdxBarButton(this, dxBarManager);
    M_ListPos->SetName("M_ListPos");
    M_ListPos->SetButtonStyle(bsDropDown);
    M_ListPos->DropDownMenu = PM_ListPos;
    // Steps to the following mode and wraps after the last: from number 2, (2 + 1) % 3 gives 0.
    M_ListPos->OnClick = [this](TObject*) {
        SetDisplayMode(static_cast<TCatFormDisplayMode>((GetDisplayMode() + 1) % 3));
    };
    G_DisplayMode->Items.push_back(M_ListPos);
    dxBarManagerBar2->ItemLinks()->Add()->SetItem(M_ListPos);
    for (TdxBarItem* m : {M_CatItemProducerInfo, M_Select}) dxBarManagerBar1->ItemLinks()->Add()->SetItem(m);

    dxBarDockControl1 = dxBarManagerBar1->CreateControl(P_MenuDown);
    dxBarDockControl2 = dxBarManagerBar2->CreateControl(P_Left);
}

// P_Top serves both other modes; when the list stands alone, Resize stretches it over the whole
// area.
TPanel* TF_CustomCatSplitForm::ListPanel() const { return FDisplayMode == cfdm_ListLeft ? P_Left : P_Top; }

void TF_CustomCatSplitForm::UpdateListPosButton()
{
    // Two modes are in play here: M_ListPos takes the row after the current mode, while the menu
    // marks the current one. In mode 0 the button shows row 1 and M_ListLeft is pressed.
    const TCatFormDisplayMode next = static_cast<TCatFormDisplayMode>((FDisplayMode + 1) % 3);
    const TCatListModeButton& b = kCatListModeButtons[next];
    M_ListPos->Caption = b.Caption;
    M_ListPos->Hint = b.Hint;
    CatSetButtonGlyph(M_ListPos, b.Glyph);
    TdxBarButton* modes[] = {M_ListLeft, M_ListTop, M_ListAll};
    modes[FDisplayMode]->SetDown(true);
    M_ListPos->Update();
}

void TF_CustomCatSplitForm::UpdateBarGroups()
{
    TF_CustomCatForm::UpdateBarGroups();
    // G_DisplayMode is made by CreateBars; until then the groups that depend on the list's
    // position are left alone.
    if (!G_DisplayMode) return;
    CatBarGroupShow(G_DisplayMode, !FixedDisplayMode);
    CatBarGroupShow(G_OnlyListLeft, FDisplayMode == cfdm_ListLeft);
    CatBarGroupShow(G_OnlyListTop, FDisplayMode == cfdm_ListTop);
    CatBarGroupShow(G_OnlyListAll, FDisplayMode == cfdm_ListAll);
    CatBarGroupShow(G_HideOnListAll, FDisplayMode != cfdm_ListAll);
    // Beside a narrow left list the buttons show their glyphs only.
    for (TdxBarItem* item : G_HideCaptionOnListLeft->Items)
        for (TdxBarItemLink* link : item->Links())
            link->SetUserPaintStyle(FDisplayMode == cfdm_ListLeft ? bpsStandard : bpsCaptionGlyph);
}

void TF_CustomCatSplitForm::PlaceList(TPanel* Panel)
{
    // A hidden menu panel keeps its former parent and bounds.
    if (!P_MenuDown || !P_MenuDown->GetVisible()) return;
    P_MenuDown->SetParent(Panel);
    const int h = dxBarDockControl1 ? std::max(dxBarDockControl1->GetHeight(), 1) : 26;
    // Sits at the foot of the list's panel, 2 pixels above the reserve. With a client height of
    // 400, no reserve and a 26-pixel bar the top is 372; a panel that is too low gives 0 instead
    // of a negative top.
    P_MenuDown->SetBounds(0, std::max(Panel->ClientHeight() - ListBottomReserve - 2 - h, 0), Panel->ClientWidth(), h);
    if (dxBarDockControl1) dxBarDockControl1->SetBounds(0, 0, Panel->ClientWidth(), h);
}

void TF_CustomCatSplitForm::CollectChildConstraints()
{
    if (!P_Bottom) return;
    for (int i = 0; i < P_Bottom->ControlCount(); ++i) {
        auto* form = dynamic_cast<TCustomForm*>(P_Bottom->Controls(i));
        if (!form) continue;
        TSizeConstraints* c = form->GetConstraints();
        // The minimum can only grow. A second call reads zeros from the forms already collected
        // and so keeps the earlier result.
        MinDetailWidth = std::max(MinDetailWidth, c->GetMinWidth());
        MinDetailHeight = std::max(MinDetailHeight, c->GetMinHeight());
        // The limit now belongs to the whole window through UpdateConstraints; left on the child,
        // it would resist the bounds the layout gives it.
        c->SetMinWidth(0);
        c->SetMinHeight(0);
    }
}

void TF_CustomCatSplitForm::UpdateConstraints()
{
    if (!P_Bottom) return;
    const int tabs = JwTabControl->GetVisible() ? JwTabControl->GetHeight() + 2 : 2;
    // The constraints apply to the outer window, so the frame and caption are measured as outer
    // size less client size and added at the end.
    const int borders = GetWidth() - ClientWidth(), caption = GetHeight() - ClientHeight();
    const int left = PAll_Left->GetVisible() ? PAll_Left->GetWidth() : 0;
    int w = 0, h = 0;
    if (FDisplayMode == cfdm_ListLeft) {
        // List and details stand side by side, so their widths add up: 0 + 200 + 4 + 300 gives a
        // client width of 504.
        w = left + LeftMinSize + SplitterSize + MinDetailWidth;
        h = tabs + MinDetailHeight + BottomReserve;
    } else {
        w = left + MinDetailWidth;
        // Here the heights add up instead. A hidden details area counts as 0, but the list's
        // minimum and the splitter still count.
        h = TopMinSize + SplitterSize + (P_Bottom->GetVisible() ? MinDetailHeight : 0) + tabs + BottomReserve;
    }
    GetConstraints()->SetMinWidth(w + borders);
    GetConstraints()->SetMinHeight(h + caption);
    // Called last, so the inherited step finds the new minimums already set.
    TF_CustomCatForm::UpdateConstraints();
}

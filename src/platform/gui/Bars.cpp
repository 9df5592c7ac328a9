/*
 * Shows command items on toolbars and in pop-up menus through link objects that join an item to
 * one place in one list. Item and link point at each other, and a change to either reaches the
 * list's callback, which makes a shown bar lay out its buttons and combo boxes again; a menu's
 * list has no callback, since the menu is built afresh each time it opens. Mouse messages on a bar
 * are turned into a link by its rectangle and then into press, unclick and click steps on the
 * item. Lists own their links, while items only hold pointers to them, so teardown order matters:
 * a control goes before its bar's links, and bars go before the manager lets go of the items.
 */
#include "platform/gui/Bars.h"

#include <QWidget>

#include <algorithm>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

// Read only when a manager has no hint window yet, so a value set later leaves a window already
// made as it is.
THintWindow* (*BarHintWindowClass)(TComponent* Owner) = nullptr;

// ---- links

TdxBarItemLink::~TdxBarItemLink() { SetItem(nullptr); }

// Keeps both ends in step: the link leaves the old item's list before it joins the new one. The
// owner is told last, so the layout it starts already sees the new item. The destructor comes
// through here with nullptr, which is how a dying link unregisters.
void TdxBarItemLink::SetItem(TdxBarItem* Value)
{
    if (FItem == Value) return;
    if (FItem) {
        auto& v = FItem->FLinks;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    FItem = Value;
    if (FItem) FItem->FLinks.push_back(this);
    FOwner->Changed();
}

int TdxBarItemLink::GetIndex() const { return FOwner->IndexOf(this); }

void TdxBarItemLink::SetIndex(int Value) { FOwner->Move(GetIndex(), Value); }

void TdxBarItemLink::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    FOwner->Changed();
}

void TdxBarItemLink::SetBeginGroup(bool Value)
{
    if (FBeginGroup == Value) return;
    FBeginGroup = Value;
    FOwner->Changed();
}

void TdxBarItemLink::SetUserPaintStyle(TdxBarPaintStyle Value)
{
    if (FPaintStyle == Value) return;
    FPaintStyle = Value;
    FOwner->Changed();
}

TdxBarItemLinks::TdxBarItemLinks(TdxBarManager* Manager, std::function<void()> OnChanged)
    : FManager(Manager), FOnChanged(std::move(OnChanged))
{
}

TdxBarItemLinks::~TdxBarItemLinks()
{
    // The links unregister from their items without rebuilding a bar that is going.
    FOnChanged = nullptr;
    // Each link that still has an item calls Changed on this list while it dies; with the callback
    // gone that does nothing.
    FLinks.clear();
}

int TdxBarItemLinks::IndexOf(const TdxBarItemLink* Link) const
{
    for (size_t i = 0; i < FLinks.size(); ++i)
        if (FLinks[i].get() == Link) return static_cast<int>(i);
    return -1;
}

TdxBarItemLink* TdxBarItemLinks::Add()
{
    FLinks.push_back(std::unique_ptr<TdxBarItemLink>(new TdxBarItemLink(this)));
    Changed();
    return FLinks.back().get();
}

void TdxBarItemLinks::Move(int CurIndex, int NewIndex)
{
    // A link that is not in the list arrives here as -1 from GetIndex and is ignored.
    if (CurIndex < 0 || CurIndex >= Count() || FLinks.empty()) return;
    NewIndex = std::clamp(NewIndex, 0, Count() - 1);
    if (CurIndex == NewIndex) return;
    auto link = std::move(FLinks[static_cast<size_t>(CurIndex)]);
    FLinks.erase(FLinks.begin() + CurIndex);
    // NewIndex is the place in the finished list, counted after the removal. With A B C D, Move(0,
    // 2) first leaves B C D and then inserts at 2, giving B C A D.
    FLinks.insert(FLinks.begin() + NewIndex, std::move(link));
    Changed();
}

void TdxBarItemLinks::Free(TdxBarItemLink* Link)
{
    const int i = IndexOf(Link);
    if (i < 0) return;
    // The link is taken out of the list before it is destroyed. Its destructor may call Changed
    // and so lay out the bar, and that layout must no longer find the link. A link with an item
    // therefore causes two layouts, one from its destructor and one from the call below.
    auto owned = std::move(FLinks[static_cast<size_t>(i)]);
    FLinks.erase(FLinks.begin() + i);
    owned.reset();
    Changed();
}

// Goes through Free from the end, so a shown bar is laid out again for every link removed.
void TdxBarItemLinks::Clear()
{
    while (!FLinks.empty()) Free(FLinks.back().get());
}

void TdxBarItemLinks::Changed()
{
    if (FOnChanged) FOnChanged();
}

// ---- items

TdxBarItem::TdxBarItem(TComponent* AOwner, TdxBarManager* Manager) : TComponent(AOwner), FManager(Manager)
{
    if (FManager) FManager->FItems.push_back(this);
}

// The loop ends because each freed link erases itself from FLinks in its own destructor. If the
// item has two links on one bar, the bar is laid out between the two steps; the descendant part is
// already gone then, so the virtual calls reach the TdxBarItem versions and a combo item no longer
// counts as one.
TdxBarItem::~TdxBarItem()
{
    // Links are freed by their lists; a link that outlives its item would point at nothing.
    while (!FLinks.empty()) FLinks.back()->Owner()->Free(FLinks.back());
    // Null when the manager was destroyed first and cleared the pointer.
    if (FManager) {
        auto& v = FManager->FItems;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

TBitmap* TdxBarItem::GetGlyph()
{
    if (!FGlyph) FGlyph = std::make_unique<TBitmap>();
    return FGlyph.get();
}

// Asking for the glyph creates an empty bitmap, so its mere existence does not count as a picture.
bool TdxBarItem::HasGlyph() const { return FGlyph && !FGlyph->GetEmpty(); }

void TdxBarItem::Click()
{
    if (Enabled && OnClick) OnClick(this);
}

// Each link sets off a full layout of its bar, not just a repaint, because the width may have
// changed. Links in pop-up menus have nothing to rebuild.
void TdxBarItem::Update()
{
    for (TdxBarItemLink* l : FLinks) l->Owner()->Changed();
}

void TdxBarItem::ControlPress(TdxBarControl*, TdxBarItemLink*) {}

void TdxBarItem::ControlUnclick(TdxBarControl*, TdxBarItemLink*) {}

void TdxBarItem::ControlClick(TdxBarControl*, TdxBarItemLink*) { Click(); }

namespace {

// With a glyph, bpsCaption shows the text alone, bpsCaptionGlyph shows both, and the other styles
// show the glyph alone. Without a glyph the caption shows whatever the style, so a button has at
// least one of the two.
bool BarsShowsGlyph(TdxBarItem* item, TdxBarItemLink* link)
{
    return item->HasGlyph() && link->GetUserPaintStyle() != bpsCaption;
}

bool BarsShowsCaption(TdxBarItem* item, TdxBarItemLink* link)
{
    return !item->HasGlyph() || link->GetUserPaintStyle() == bpsCaption ||
           link->GetUserPaintStyle() == bpsCaptionGlyph;
}

// A caption too wide for a narrowed button keeps its start and ends in an ellipsis (the hint
// still tells the whole text).
std::string BarsFitCaption(TCanvas& Canvas, const std::string& Text, int Width)
{
    if (Canvas.TextWidth(Text) <= Width) return Text;
    const std::string dots = "\u2026";
    // Drops one character more on each pass: "Save" is tried as "Sav…", "Sa…", "S…" and then "…".
    // The lone ellipsis is also the answer when not even that fits.
    for (size_t n = Utf8Length(Text); n > 0; --n) {
        const std::string s = Utf8Left(Text, n - 1) + dots;
        if (Canvas.TextWidth(s) <= Width) return s;
    }
    return dots;
}

// Removes the accelerator marks: "&Open" becomes "Open" and "R&&D" becomes "R&D", since the
// character after a mark is copied unread. A single mark at the very end stays.
std::string BarsCaptionText(const std::string& caption)
{
    std::string s;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        s += caption[i];
    }
    return s;
}

} // namespace

// Must leave room for what DrawControl places. A 16 pixel glyph with a 40 pixel caption takes 6 +
// 18 + 44 = 68; drawing starts the text part at 3 + 18 = 21 and allows it 68 - 21 - 4 = 43, so it
// is not shortened. The result is at least the button height, which keeps tiny buttons square.
int TdxBarItem::ControlWidth(TdxBarControl* Control, TdxBarItemLink* Link)
{
    int w = 6;
    if (BarsShowsGlyph(this, Link)) w += FGlyph->GetWidth() + 2;
    if (BarsShowsCaption(this, Link)) w += Control->GetCanvas()->TextWidth(BarsCaptionText(Caption)) + 4;
    return std::max(w, FManager ? FManager->ButtonHeight : 22);
}

void TdxBarItem::DrawControl(TdxBarControl* Control, TdxBarItemLink* Link, TCanvas& Canvas, const TRect& R)
{
    int x = R.Left + 3;
    if (BarsShowsGlyph(this, Link)) {
        const TBitmap& g = *FGlyph;
        const int y = R.Top + (R.Height() - g.GetHeight()) / 2;
        Canvas.DrawTransparent(x, y, g, g.GetPixel(0, g.GetHeight() - 1));
        x += g.GetWidth() + 2;
    }
    if (BarsShowsCaption(this, Link)) {
        const std::string text = BarsFitCaption(Canvas, BarsCaptionText(Caption), R.Right - x - 4);
        // Text is drawn without filling behind it, so the face and frame painted earlier stay
        // visible. The solid style is put back below because the same canvas goes on to the next
        // item.
        Canvas.Brush->SetStyle(bsClear);
        Canvas.Font->SetColor(Enabled ? clBtnText : clGrayText);
        Canvas.TextOut(x + 2, R.Top + (R.Height() - Canvas.TextHeight(text)) / 2, text);
        Canvas.Brush->SetStyle(bsSolid);
    }
    (void)Control;
}

void TdxBarButton::SetButtonStyle(TdxBarButtonStyle Value)
{
    if (FButtonStyle == Value) return;
    FButtonStyle = Value;
    // Only a checked button can stay down, so the state is dropped when the style changes. FDown
    // is set directly to leave a single Update for both changes.
    if (FButtonStyle != bsChecked) FDown = false;
    Update();
}

void TdxBarButton::SetDown(bool Value)
{
    if (FDown == Value) return;
    FDown = Value;
    // The group reaches over all buttons of the manager, whichever bars show them. The calls below
    // pass false, so they skip this block and the recursion stops after one level.
    if (FDown && GroupIndex != 0 && GetBarManager()) {
        TdxBarManager* m = GetBarManager();
        for (int i = 0; i < m->ItemCount(); ++i)
            if (auto* b = dynamic_cast<TdxBarButton*>(m->Items(i)); b && b != this && b->GroupIndex == GroupIndex)
                b->SetDown(false);
    }
    Update();
}

void TdxBarButton::Click()
{
    if (!Enabled) return;
    if (FButtonStyle == bsChecked) {
        // Outside a group, or with AllowAllUp, a click toggles the button. In a group without
        // AllowAllUp a click can only push it down, and a button already down stays so. The state
        // is settled before the inherited Click, so OnClick sees the new value, and it runs even
        // when nothing changed.
        if (GroupIndex == 0 || AllowAllUp || !FDown) SetDown(GroupIndex == 0 || AllowAllUp ? !FDown : true);
    }
    TdxBarItem::Click();
}

void TdxBarButton::DropDown(TdxBarControl* Control, TdxBarItemLink* Link)
{
    if (!DropDownMenu || !Control) return;
    const TPoint p = Control->ClientToScreen({Link->ItemRect.Left, Link->ItemRect.Bottom});
    DropDownMenu->Popup(p.X, p.Y);
}

void TdxBarButton::ControlClick(TdxBarControl* Control, TdxBarItemLink* Link)
{
    if (FButtonStyle == bsDropDown && DropDownMenu) {
        // The arrow part opens the menu, the rest clicks.
        const TPoint p = Control->ScreenToClient(GetCursorPos());
        // The click step carries no coordinates, so the cursor is read again. A link with its
        // right edge at 70 opens the menu from x = 58 on; without OnClick the whole button opens
        // it. The 12 pixels must agree with those ControlWidth adds and DrawControl keeps for the
        // arrow.
        if (p.X >= Link->ItemRect.Right - 12 || !OnClick) {
            DropDown(Control, Link);
            return;
        }
    }
    TdxBarItem::ControlClick(Control, Link);
}

int TdxBarButton::ControlWidth(TdxBarControl* Control, TdxBarItemLink* Link)
{
    return TdxBarItem::ControlWidth(Control, Link) + (FButtonStyle == bsDropDown ? 12 : 0);
}

void TdxBarButton::DrawControl(TdxBarControl* Control, TdxBarItemLink* Link, TCanvas& Canvas, const TRect& R)
{
    TRect r = R;
    // A held button looks pressed only while the mouse is over it, so sliding off shows that
    // letting go there will not click.
    const bool pressed = Control->PressedLink() == Link && Control->HotLink() == Link;
    if (FDown || pressed) {
        if (FDown && !pressed) {
            Canvas.Brush->SetColor(clBtnHighlight);
            Canvas.FillRect(r);
        }
        Frame3D(Canvas, r, clBtnShadow, clBtnHighlight, 1);
    } else if (Control->HotLink() == Link && Enabled) {
        Frame3D(Canvas, r, clBtnHighlight, clBtnShadow, 1);
    }
    // Measured from R and not from r, which was handed to Frame3D.
    TRect body = R;
    if (FButtonStyle == bsDropDown) {
        body.Right -= 12;
        const int cx = body.Right + 6, cy = R.Top + R.Height() / 2;
        Canvas.Brush->SetColor(clBtnText);
        Canvas.Pen->SetColor(clBtnText);
        Canvas.Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
    }
    TdxBarItem::DrawControl(Control, Link, Canvas, body);
}

// ---- combo items

TdxBarCustomCombo::TdxBarCustomCombo(TComponent* AOwner, TdxBarManager* Manager)
    : TdxBarItem(AOwner, Manager), FItems(std::make_unique<TStringList>())
{
}

TdxBarCustomCombo::~TdxBarCustomCombo() = default;

void TdxBarCustomCombo::SetItemIndex(int Value)
{
    // An index out of range means no choice and empties the text. There is no early return for an
    // equal index, so choosing the same line again still runs OnChange.
    if (Value < -1 || Value >= FItems->Count()) Value = -1;
    FItemIndex = Value;
    FText = Value >= 0 ? FItems->Get(Value) : std::string();
    ItemsChanged();
    if (OnChange) OnChange(this);
}

void TdxBarCustomCombo::SetText(const std::string& Value)
{
    if (FText == Value) return;
    FText = Value;
    // A text that is not one of the lines is kept, with the index at -1.
    FItemIndex = FItems->IndexOf(Value);
    ItemsChanged();
    if (OnChange) OnChange(this);
}

void TdxBarCustomCombo::TextEdited(const std::string& Value) { SetText(Value); }

// A link does not know its bar, so the bar is found by comparing link lists. Links in pop-up menus
// match no bar and are passed over, as are bars that are not shown.
void TdxBarCustomCombo::ItemsChanged()
{
    for (TdxBarItemLink* l : Links()) {
        TdxBar* bar = nullptr;
        TdxBarManager* m = GetBarManager();
        for (int i = 0; m && i < m->BarCount() && !bar; ++i)
            if (m->Bars(i)->ItemLinks() == l->Owner()) bar = m->Bars(i);
        if (bar && bar->GetControl())
            for (int i = 0; i < bar->GetControl()->ControlCount(); ++i)
                if (auto* c = dynamic_cast<TdxBarComboControl*>(bar->GetControl()->Controls(i)); c && c->GetLink() == l)
                    c->SyncFromItem();
    }
}

void TdxBarCustomCombo::DrawItem(TCanvas& Canvas, int Index, TRect Rect, TOwnerDrawState State)
{
    Canvas.Brush->SetColor(State & odSelected ? clHighlight : clWindow);
    // The background is filled before the index is checked, so a box with no line chosen is
    // painted blank and not left with old pixels.
    Canvas.FillRect(Rect);
    if (Index < 0 || Index >= FItems->Count()) return;
    Canvas.Font->SetColor(State & odSelected ? clHighlightText : clWindowText);
    Canvas.Brush->SetStyle(bsClear);
    // The height is measured on a fixed sample, so every line is centred alike whatever letters it
    // has.
    Canvas.TextOut(Rect.Left + 2, Rect.Top + (Rect.Height() - Canvas.TextHeight("Ag")) / 2, FItems->Get(Index));
    Canvas.Brush->SetStyle(bsSolid);
}

// Made without an owner; the bar's RebuildLinks deletes the box once its link is gone, hidden or
// no longer leads to a combo item.
TdxBarComboControl::TdxBarComboControl(TdxBarControl* Bar, TdxBarItemLink* Link) : TComboBox(nullptr), FLink(Link)
{
    SetStyle(csOwnerDrawFixed);
    SetParent(Bar);
    SyncFromItem();
}

// Reads through the link, so the link must still be alive. The answer is null when the link has no
// item or one of another kind.
TdxBarCustomCombo* TdxBarComboControl::Combo() const { return dynamic_cast<TdxBarCustomCombo*>(FLink->GetItem()); }

void TdxBarComboControl::SyncFromItem()
{
    TdxBarCustomCombo* combo = Combo();
    if (!combo) return;
    // While the flag is set, Select and the focus-loss step do not write back, so filling the box
    // cannot change the item it is filled from.
    FSyncing = true;
    Items->Clear();
    Items->AddStrings(*combo->Items());
    if (combo->ItemHeight > 0) SetItemHeight(combo->ItemHeight);
    SetItemIndex(combo->GetItemIndex());
    // Set after the index, so a text that matches no line is still shown.
    SetText(combo->GetText());
    SetEnabled(combo->Enabled);
    FSyncing = false;
}

void TdxBarComboControl::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    TdxBarCustomCombo* combo = Combo();
    if (!combo) return;
    // A handler replaces the default drawing entirely and gets the box, not the item, as its
    // sender.
    if (combo->OnDrawItem) combo->OnDrawItem(this, Index, Rect, State);
    else combo->DrawItem(*Canvas(), Index, Rect, State);
}

void TdxBarComboControl::DropDown()
{
    // The item goes first, so it can still change its lines before the inherited step runs.
    if (TdxBarCustomCombo* combo = Combo()) combo->DropDown(this);
    TComboBox::DropDown();
}

void TdxBarComboControl::Select()
{
    TComboBox::Select();
    // Handing the choice to the item also brings its other boxes up to date, through ItemsChanged.
    if (TdxBarCustomCombo* combo = Combo(); combo && !FSyncing) combo->SetItemIndex(GetItemIndex());
}

void TdxBarComboControl::Dispatch(TMessage& Message)
{
    // The typed text is taken when the box loses the focus; Escape takes back what was typed.
    if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_ESCAPE) SyncFromItem();
    if (Message.Msg == CM_EXIT && !FSyncing)
        if (TdxBarCustomCombo* combo = Combo(); combo && !combo->ReadOnly && combo->GetText() != GetText())
            combo->TextEdited(GetText());
    TComboBox::Dispatch(Message);
}

void TdxBarGroup::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Removes every entry of the departing component, repeated ones included. Only addresses are
    // compared, so nothing is read from an object being destroyed.
    if (Operation == opRemove) Items.erase(std::remove(Items.begin(), Items.end(), AComponent), Items.end());
}

// ---- bars and the manager

TdxBar::TdxBar(TdxBarManager* Manager, std::string AName)
    : Name(std::move(AName)), FManager(Manager),
      FLinks(std::make_unique<TdxBarItemLinks>(Manager, [this] { RebuildControl(); }))
{
}

TdxBar::~TdxBar()
{
    // Must come before the links go, because the control's destructor walks them to clear their
    // rectangles. It also sets FControl to null.
    delete FControl;
    FLinks.reset();
}

TdxBarControl* TdxBar::CreateControl(TWinControl* Parent)
{
    // A bar has one control at most: a second call moves the existing one to the new parent. The
    // layout follows SetParent because the parent's width decides where rows wrap.
    if (!FControl) FControl = new TdxBarControl(nullptr, this);
    FControl->SetParent(Parent);
    FControl->RebuildLinks();
    return FControl;
}

void TdxBar::RebuildControl()
{
    if (FControl) FControl->RebuildLinks();
}

TdxBarManager::TdxBarManager(TComponent* AOwner) : TComponent(AOwner) {}

TdxBarManager::~TdxBarManager()
{
    Destroying();
    // Bars go while the items are still registered, because each dying link erases itself from its
    // item's list.
    FBars.clear();
    // Items outlive the manager only when another owner frees them: they forget it.
    for (TdxBarItem* item : FItems) item->FManager = nullptr;
}

TdxBar* TdxBarManager::AddBar(const std::string& Name)
{
    FBars.push_back(std::make_unique<TdxBar>(this, Name));
    return FBars.back().get();
}

// Names are not checked for duplicates when bars are added; the first match wins.
TdxBar* TdxBarManager::BarByName(const std::string& Name) const
{
    for (const auto& b : FBars)
        if (SameText(b->Name, Name)) return b.get();
    return nullptr;
}

void TdxBarManager::ShowItemHint(TdxBarItemLink* Link, TPoint ScreenPos)
{
    const std::string hint = Link && Link->GetItem() ? GetShortHint(Link->GetItem()->Hint) : std::string();
    if (hint.empty()) {
        HideItemHint();
        return;
    }
    // Made once and owned by the manager, then reused for later hints.
    if (!FHintWindow) FHintWindow = (BarHintWindowClass ? BarHintWindowClass : &CreateStandardHintWindow)(this);
    TRect r = FHintWindow->CalcHintRect(GetSystemMetrics(SM_CXSCREEN), hint, nullptr);
    OffsetRect(r, ScreenPos.X, ScreenPos.Y);
    FHintWindow->ActivateHint(r, hint);
}

void TdxBarManager::HideItemHint()
{
    // Only the handle is released; the object stays for the next hint.
    if (FHintWindow) FHintWindow->ReleaseHandle();
}

void TdxBarManager::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // If the hint window is freed from elsewhere the pointer is forgotten, and the next hint makes
    // a new one.
    if (Operation == opRemove && AComponent == FHintWindow) FHintWindow = nullptr;
}

// The link list gets no callback, so changing it does no work until the next Popup.
TdxBarPopupMenu::TdxBarPopupMenu(TComponent* AOwner, TdxBarManager* Manager)
    : TComponent(AOwner), FManager(Manager), FLinks(std::make_unique<TdxBarItemLinks>(Manager))
{
}

TdxBarPopupMenu::~TdxBarPopupMenu() = default;

namespace {

// The visible links as items of a menu; a drop-down button brings its own menu as a submenu.
void AddBarLinks(TdxBarItemLinks* Links, TMenuItem* Parent, int Depth)
{
    for (int i = 0; i < Links->Count(); ++i) {
        TdxBarItemLink* link = Links->Items(i);
        TdxBarItem* item = link->GetItem();
        // A hidden link is skipped together with its group edge, so the links after it join the
        // group before.
        if (!item || !link->GetVisible()) continue;
        // The check on Parent keeps a menu from starting with a separator.
        if (link->GetBeginGroup() && Parent->Count() > 0) {
            auto* line = new TMenuItem(nullptr);
            line->Caption = "-";
            Parent->Add(line);
        }
        auto* mi = new TMenuItem(nullptr);
        mi->Caption = item->Caption;
        mi->Hint = item->Hint;
        mi->ShortCut = item->ShortCut;
        mi->Enabled = item->Enabled;
        auto* button = dynamic_cast<TdxBarButton*>(item);
        if (button) mi->Checked = button->GetDown();
        // The depth limit ends the recursion when a menu contains a button that opens the same
        // menu again. Past it, the button becomes a plain entry that clicks.
        TdxBarPopupMenu* sub =
            button && button->GetButtonStyle() == bsDropDown && Depth < 8 ? button->DropDownMenu : nullptr;
        if (sub) {
            // Runs while the whole tree is being built, so before the outer menu shows and not
            // when the submenu unfolds.
            if (sub->OnPopup) sub->OnPopup(sub);
            AddBarLinks(sub->ItemLinks(), mi, Depth + 1);
        } else {
            // The item may go while the menu is open: find it again by its link.
            mi->OnClick = [Links, link](TObject*) {
                // IndexOf compares addresses only, so a link freed meanwhile is not read. The list
                // itself must outlive the menu.
                if (Links->IndexOf(link) >= 0 && link->GetItem()) link->GetItem()->Click();
            };
        }
        Parent->Add(mi);
    }
}

}  // namespace

// OnPopup comes first so that its changes to links and items are seen by the build. The menu
// object lives for this one call, and captions, checks and visibility are read anew each time.
void TdxBarPopupMenu::Popup(int X, int Y)
{
    if (OnPopup) OnPopup(this);
    TPopupMenu menu(nullptr);
    AddBarLinks(FLinks.get(), menu.Items, 0);
    menu.Popup(X, Y);
}

// ---- the bar's window

TdxBarControl::TdxBarControl(TComponent* AOwner, TdxBar* Bar) : TCustomControl(AOwner), FBar(Bar)
{
    // Keeps the control's name from being copied into its caption.
    ControlStyle &= ~csSetCaption;
    SetColor(clBtnFace);
    SetParentColor(false);
    // A starting size only, one row with 2 pixels above and below; RebuildLinks sets the real one.
    SetBounds(0, 0, 100, Bar->GetBarManager() ? Bar->GetBarManager()->ButtonHeight + 4 : 26);
}

// The control may be destroyed before its bar, for instance with its parent window. The links live
// on, so their rectangles are emptied, and the bar's pointer is cleared so that later changes do
// not reach a dead control.
TdxBarControl::~TdxBarControl()
{
    if (FBar) {
        for (int i = 0; i < FBar->ItemLinks()->Count(); ++i) FBar->ItemLinks()->Items(i)->ItemRect = TRect{};
        FBar->FControl = nullptr;
    }
}

// Computes every link's rectangle, then matches the combo boxes to them, then sizes the control.
// Painting and hit testing rely on these rectangles, so whatever changes a link or a width has to
// end up here.
void TdxBarControl::RebuildLinks()
{
    TdxBarItemLinks* links = FBar->ItemLinks();
    // A freed link is no longer pressed or hot.
    if (links->IndexOf(FPressed) < 0) FPressed = nullptr;
    if (links->IndexOf(FHot) < 0) FHot = nullptr;
    const int h = FBar->GetBarManager() ? FBar->GetBarManager()->ButtonHeight : 22;
    // On a window too narrow for one row the buttons wrap into further rows, so no caption is cut.
    const int limit = GetParent() && GetParent()->ClientWidth() > 0 ? GetParent()->ClientWidth() : 0;
    int x = 2, y = 2, right = 2;
    bool first = true;
    for (int i = 0; i < links->Count(); ++i) {
        TdxBarItemLink* l = links->Items(i);
        if (!l->GetItem() || !l->GetVisible()) {
            l->ItemRect = TRect{};
            continue;
        }
        // A button wider than the whole row is narrowed to it.
        int w = l->GetItem()->ControlWidth(this, l);
        // Leaves the 2 pixel margins: in a parent 100 wide the widest button is 96. The lower
        // bound of 1 keeps the width positive in a tiny parent.
        if (limit > 0) w = std::max(std::min(w, limit - 4), 1);
        const int gap = l->GetBeginGroup() && !first ? 6 : 0;
        // With a limit of 100 and three 40 pixel buttons, the first two take 2 to 42 and 42 to 82.
        // The third would need 82 + 40 + 2 = 124, so it starts a new row at x = 2. A group gap is
        // dropped at such a break.
        if (!first && limit > 0 && x + gap + w + 2 > limit) {
            x = 2;
            y += h;
        } else {
            x += gap;
        }
        l->ItemRect = Rect(x, y, x + w, y + h);
        x += w;
        right = std::max(right, x);
        first = false;
    }
    // One combo box per shown link of a combo item; boxes of links that went are freed.
    std::vector<TdxBarComboControl*> keep;
    for (TdxBarComboControl* c : FCombos) {
        TdxBarItemLink* l = c->GetLink();
        // The order of the tests matters: the link may already be freed, and Combo reads through
        // it, so membership in the list is checked by address first.
        if (links->IndexOf(l) >= 0 && c->Combo() && l->GetVisible()) keep.push_back(c);
        else delete c;
    }
    FCombos = keep;
    for (int i = 0; i < links->Count(); ++i) {
        TdxBarItemLink* l = links->Items(i);
        if (!dynamic_cast<TdxBarCustomCombo*>(l->GetItem()) || !l->GetVisible()) continue;
        auto it = std::find_if(FCombos.begin(), FCombos.end(), [l](TdxBarComboControl* c) { return c->GetLink() == l; });
        TdxBarComboControl* c = it != FCombos.end() ? *it : nullptr;
        if (!c) {
            c = new TdxBarComboControl(this, l);
            FCombos.push_back(c);
        }
        // A box that was kept is only moved here; its lines and text are refreshed through
        // ItemsChanged.
        c->SetBoundsRect(l->ItemRect);
    }
    // Keeps the position and takes the size from the widest row and the last one. The three-button
    // example above gives 84 by 48 with rows of 22.
    SetBounds(GetLeft(), GetTop(), right + 2, y + h + 2);
    Invalidate();
}

TdxBarItemLink* TdxBarControl::LinkAt(TPoint P) const
{
    TdxBarItemLinks* links = FBar->ItemLinks();
    for (int i = 0; i < links->Count(); ++i) {
        TdxBarItemLink* l = links->Items(i);
        // A link returned from here has an item, which the mouse handlers count on.
        if (l->GetItem() && l->GetVisible() && PtInRect(l->ItemRect, P)) return l;
    }
    return nullptr;
}

void TdxBarControl::Paint()
{
    TCanvas& c = *Canvas();
    c.Brush->SetColor(GetColor());
    c.FillRect(GetClientRect());
    // Items change the font colour as they draw, so each paint starts again from the control's own
    // font.
    c.Font->Assign(*Font);
    TdxBarItemLinks* links = FBar->ItemLinks();
    bool first = true;
    for (int i = 0; i < links->Count(); ++i) {
        TdxBarItemLink* l = links->Items(i);
        if (!l->GetItem() || !l->GetVisible()) continue;
        // A group that begins a wrapped row needs no separator.
        if (l->GetBeginGroup() && !first && l->ItemRect.Left > 2) {
            // Centres the two-pixel line in the 6 pixel gap, with 2 pixels free on either side.
            const int x = l->ItemRect.Left - 4;
            c.Pen->SetColor(clBtnShadow);
            c.MoveTo(x, l->ItemRect.Top + 1);
            c.LineTo(x, l->ItemRect.Bottom - 1);
            c.Pen->SetColor(clBtnHighlight);
            c.MoveTo(x + 1, l->ItemRect.Top + 1);
            c.LineTo(x + 1, l->ItemRect.Bottom - 1);
        }
        first = false;
        l->GetItem()->DrawControl(this, l, c, l->ItemRect);
    }
}

void TdxBarControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    TdxBarItemLink* l = LinkAt({X, Y});
    FMouseDown = true;
    // The hot link is set as well, because a button is drawn pressed only when it is both. A
    // disabled item or an empty spot leaves both null.
    FPressed = FHot = (l && l->GetItem()->Enabled) ? l : nullptr;
    if (FPressed) {
        Invalidate();
        FPressed->GetItem()->ControlPress(this, FPressed);
    }
}

void TdxBarControl::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    TdxBarItemLink* l = LinkAt({X, Y});
    // The rest runs only when the mouse crosses to another link, so moving within a button neither
    // repaints nor shows the hint again.
    if (l == FHot) return;
    FHot = l;
    Invalidate();
    if (TdxBarManager* m = FBar->GetBarManager()) m->ShowItemHint(l, ClientToScreen({X, Y + 20}));
    if (!l || FMouseDown || !l->GetItem()->Enabled) return;
    // Moving onto another item while one is dropped down activates it, as in a menu bar.
    TdxBarItemLinks* links = FBar->ItemLinks();
    for (int i = 0; i < links->Count(); ++i) {
        TdxBarItemLink* other = links->Items(i);
        if (other != l && other->GetItem() && other->GetItem()->ControlDroppedDown(this, other)) {
            // The walk stops right after this call, since activating an item may change the links.
            l->GetItem()->ControlActivate(this, l);
            return;
        }
    }
}

void TdxBarControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    FMouseDown = false;
    TdxBarItemLink* l = FPressed;
    // Cleared before the item's steps run, so a handler that looks at the bar finds it released.
    FPressed = nullptr;
    Invalidate();
    if (!l) return;
    TdxBarItem* item = l->GetItem();
    // Runs wherever the button is let go, so it pairs with every ControlPress; the click below
    // also needs the mouse to be over the same link.
    item->ControlUnclick(this, l);
    // The unclick step may have freed the link (a handler rebuilds the bar).
    if (FBar->ItemLinks()->IndexOf(l) >= 0 && l->GetItem() == item && LinkAt({X, Y}) == l)
        item->ControlClick(this, l);
}

void TdxBarControl::Dispatch(TMessage& Message)
{
    // MouseMove does not report leaving the bar, so the hot look and the hint are removed here.
    // FPressed stays, and a held button looks pressed again when the mouse returns.
    if (Message.Msg == CM_MOUSELEAVE && FHot) {
        FHot = nullptr;
        Invalidate();
        if (TdxBarManager* m = FBar->GetBarManager()) m->HideItemHint();
    }
    TCustomControl::Dispatch(Message);
}

namespace {

class TFloatingWindowBridge : public TWidgetBridge {
public:
    using TWidgetBridge::TWidgetBridge;
    QWidget* MakeWidget(QWidget*) override
    {
        // The given parent is ignored, so the widget becomes a window of its own.
        QWidget* w = TWidgetBridge::MakeWidget(nullptr);
        w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        return w;
    }
    void SyncVisible() override
    {
        // Ownership is set before the inherited step shows the window.
        if (Widget && Control->GetVisible()) OwnByMainWindow(Widget);
        TWidgetBridge::SyncVisible();
    }
};

} // namespace

std::unique_ptr<TWidgetBridge> TFloatablePanel::CreateBridge()
{
    // Both conditions must hold: a panel with a parent gets the ordinary bridge even when
    // FloatingWindow answers true.
    if (!GetParent() && FloatingWindow()) return std::make_unique<TFloatingWindowBridge>(this);
    return TCustomPanel::CreateBridge();
}

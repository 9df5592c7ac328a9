/*
 * Bar buttons open a pull-down form from a press held long enough or from a click, and one shared
 * state record ties the press, the timer and the click together so that a press pulls down once. A
 * combo box mirrors the items of a look-up and follows its lifetime through free notifications. A
 * pop-up menu container forwards to a bar menu. The free routines place items in bars and menus
 * relative to other items, and leave marks in the settings so that an item can be added just once.
 * InitJwdxBarUnit installs the hint window class and DoneJwdxBarUnit undoes it.
 */
#include "datafw/JwdxBar.h"

#include <cmath>
#include <memory>

#include "datafw/LookUp.h"
#include "datafw/PullDownForm.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/Settings.h"
#include "foundation/Tools.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The press that waits for the pull-down delay: the bar's window (by serial, it may go) and
// the item held in it.
struct TPullDownState {
    std::unique_ptr<TTimer> Timer;
    uint64_t ControlSerial = 0;
    // Not owned. The button's destructor and DoneJwdxBarUnit clear it, so the timer and the other
    // buttons do not meet a dead pointer.
    TdxPullDownBarButton* Button = nullptr;
    // The timer already pulled the button down for this press: the click does not again.
    bool Pulled = false;
    // A pull-down form was opened for the current button (it stays so while the form is open).
    bool DroppedDown = false;
};

// One record serves all pull-down buttons, so there is a single current button at a time and a new
// press replaces the former one.
TPullDownState& PullState()
{
    static TPullDownState s;
    return s;
}

void JwdxFreePullDownTimer() { PullState().Timer.reset(); }

// Reading and writing a mark both build the section here, so they must keep agreeing. Owner "Main"
// and manager "Bars" give "Main\Bars"; without an owner the section starts with the backslash.
std::string JwdxMarkSection(TdxBarManager* m)
{
    return (m->Owner() ? m->Owner()->GetName() : std::string()) + "\\" + m->GetName();
}

void JwdxWriteMark(TdxBarManager* m, TdxBarItem* item)
{
    // An unnamed item has no value of its own to be remembered under.
    if (m && !item->GetName().empty()) SettingsWriteBool(true, JwdxMarkSection(m), item->GetName(), ssUserEdition);
}

// Passes the link's rectangle with its corner in screen coordinates and its size unchanged. The
// bar control's caption is preferred, and the item's own is used when that is empty.
void JwdxCallPullDown(const TJwPullDownEvent& ev, TdxBarItem* item, TdxBarControl* c, TdxBarItemLink* link)
{
    const TRect& r = link->ItemRect;
    const TPoint p = c->ClientToScreen({r.Left, r.Top});
    ev(item, TSetTextEvent{}, c->GetCaption().empty() ? item->Caption : c->GetCaption(), p.X, p.Y, r.Width(),
       r.Height());
}

} // namespace

bool ItemAddedMark(TdxBarManager* Manager, TdxBarItem* Item)
{
    // An item that cannot be remembered counts as not yet added.
    if (!Manager || Item->GetName().empty()) return false;
    return SettingsReadBool(JwdxMarkSection(Manager), Item->GetName(), ssUserEdition, false);
}

// ---- pull-down buttons

TdxPullDownBarButton::~TdxPullDownBarButton()
{
    // The timer may still be waiting for this button, so it is freed together with the pointer.
    // The state of another button is left alone.
    if (PullState().Button == this) {
        JwdxFreePullDownTimer();
        PullState().Button = nullptr;
    }
}

void TdxPullDownBarButton::SetDrawBlackTriangle(bool Value)
{
    if (FDrawBlackTriangle == Value) return;
    FDrawBlackTriangle = Value;
    Update();
}

// Reached from the timer and from ControlClick. The state is filled in before the handler is
// called, so ControlDroppedDown already answers for this button while the handler runs.
void TdxPullDownBarButton::PullDown(TdxBarControl* Control, TdxBarItemLink* Link)
{
    if (OnPullDown) {
        TPullDownState& s = PullState();
        s.Button = this;
        s.ControlSerial = Control->Serial();
        s.DroppedDown = true;
        JwdxCallPullDown(OnPullDown, this, Control, Link);
    } else {
        DropDown(Control, Link);
    }
}

// DroppedDown is not reset when the form closes; the test of CurrentPullDownForm is what ends the
// dropped-down look. The serial keeps the same button on another bar from showing as down.
bool TdxPullDownBarButton::ControlDroppedDown(TdxBarControl* Control, TdxBarItemLink*) const
{
    const TPullDownState& s = PullState();
    return s.Button == this && s.DroppedDown && s.ControlSerial == Control->Serial() && CurrentPullDownForm;
}

void TdxPullDownBarButton::ControlActivate(TdxBarControl* Control, TdxBarItemLink* Link)
{
    TdxBarButton::ControlActivate(Control, Link);
    TPullDownState& s = PullState();
    // There is something to take over only when a different pull-down button is current.
    if (!s.Button || s.Button == this) return;
    if (!OnPullDown) DropDown(Control, Link);
    // The open pull-down now belongs to this button.
    s.Button = this;
    // DroppedDown is kept from the former button, so with the form still open this button now
    // reports itself as dropped down.
    s.ControlSerial = Control->Serial();
    s.Pulled = false;
    // Going through bsDefault makes the next call a real change of style, even for a button that
    // was already checked.
    SetButtonStyle(bsDefault);
    SetButtonStyle(bsChecked);
}

// Starts a new press: the state is reset and the timer armed. What happens next depends on which
// comes first, the timer, which pulls down, or the release, which frees the timer.
void TdxPullDownBarButton::ControlPress(TdxBarControl* Control, TdxBarItemLink* Link)
{
    TdxBarButton::ControlPress(Control, Link);
    TPullDownState& s = PullState();
    s.ControlSerial = Control->Serial();
    s.Button = this;
    s.Pulled = false;
    s.DroppedDown = false;
    if (!s.Timer) {
        s.Timer = std::make_unique<TTimer>(nullptr);
        s.Timer->SetInterval(PullDownDelay);
        s.Timer->OnTimer = [](TObject*) {
            TPullDownState& st = PullState();
            st.Timer.reset();
            auto* c = dynamic_cast<TdxBarControl*>(FindControlBySerial(st.ControlSerial));
            // The delay gives the bar and the button time to disappear, so both are checked again
            // before use.
            if (!c || !st.Button) return;
            TdxBarItemLink* l = c->PressedLink();
            // Still held on the button: it pulls down.
            if (!l || l->GetItem() != st.Button || !st.Button->Enabled || !c->GetMouseDown()) return;
            // When the mouse has moved off the link, a checked button is not pulled down, while a
            // button of another style still is.
            if (c->HotLink() != l && st.Button->GetButtonStyle() == bsChecked) return;
            // Set before the pull-down, so that the click which ends this press finds it and does
            // not open the form a second time.
            st.Pulled = true;
            st.Button->PullDown(c, l);
        };
    }
    if (QuickPullDown) s.Timer->SetInterval(1);
    s.Timer->SetEnabled(true);
}

// A release before the delay has passed cancels the waiting pull-down.
void TdxPullDownBarButton::ControlUnclick(TdxBarControl* Control, TdxBarItemLink* Link)
{
    TdxBarButton::ControlUnclick(Control, Link);
    JwdxFreePullDownTimer();
}

// A short click frees the timer, finds Pulled false and pulls down here. After a long press the
// timer has done so already; the click then only clears Pulled, so the next one works again.
void TdxPullDownBarButton::ControlClick(TdxBarControl* Control, TdxBarItemLink* Link)
{
    JwdxFreePullDownTimer();
    if (PullState().Button == this && PullState().Pulled) {
        PullState().Pulled = false;
        return;
    }
    PullDown(Control, Link);
}

void TdxPullDownBarButton::DrawControl(TdxBarControl* Control, TdxBarItemLink* Link, TCanvas& Canvas, const TRect& R)
{
    if (R.Width() <= 0) return;
    TdxBarButton::DrawControl(Control, Link, Canvas, R);
    if (!FDrawBlackTriangle) return;
    // The legs of the corner triangle follow the height: 22 / 4.5 rounds to 5. With Right 100 and
    // Bottom 22 the corners are (95, 21), (99, 21) and (99, 17).
    const int a = static_cast<int>(std::nearbyint(R.Height() / 4.5));
    Canvas.Pen->SetWidth(1);
    Canvas.Pen->SetColor(Enabled ? clBtnText : clBtnShadow);
    Canvas.Brush->SetColor(clWindowText);
    Canvas.Polygon({{R.Right - a, R.Bottom - 1}, {R.Right - 1, R.Bottom - 1}, {R.Right - 1, R.Bottom - a}});
}

TdxPullDown2BarButton::TdxPullDown2BarButton(TComponent* AOwner, TdxBarManager* Manager)
    : TdxBarButton(AOwner, Manager)
{
    SetButtonStyle(bsDropDown);
}

void TdxPullDown2BarButton::DropDown(TdxBarControl* Control, TdxBarItemLink* Link)
{
    // A disabled button, or one without a handler or control, falls back to the inherited
    // drop-down.
    if (Enabled && OnPullDown && Control)
        JwdxCallPullDown(OnPullDown, this, Control, Link);
    else
        TdxBarButton::DropDown(Control, Link);
}

// ---- the look-up combo

TJwdxBarLookupCombo::~TJwdxBarLookupCombo() { SetLookUp(nullptr); }

// The old look-up is released on both counts, as control and as notified component, before the new
// one is linked. The destructor calls this with null, so a look-up that lives longer does not keep
// a pointer to the combo. Null also empties the lines.
void TJwdxBarLookupCombo::SetLookUp(TCustomLookUp* Value)
{
    if (FLookUp == Value) return;
    if (FLookUp) {
        FLookUp->RemoveControl(this);
        FLookUp->RemoveFreeNotification(this);
    }
    FLookUp = Value;
    if (FLookUp) {
        FLookUp->FreeNotification(this);
        FLookUp->AddControl(this);
    }
    Refill();
}

void TJwdxBarLookupCombo::Notification(TComponent* AComponent, TOperation Operation)
{
    TdxBarCustomCombo::Notification(AComponent, Operation);
    // The look-up is being destroyed, so the pointer is just dropped. Refill then finds no look-up
    // and leaves the list empty, without pointers to its items.
    if (Operation == opRemove && AComponent == FLookUp) {
        FLookUp = nullptr;
        Refill();
    }
}

void TJwdxBarLookupCombo::SetDisplayStyle(TDisplayStyle Value)
{
    FDisplayStyle = Value;
    ItemsChanged();
}

int TJwdxBarLookupCombo::GetPictureWidth() const
{
    // At design time the stored value comes back as it is, 0 included, in place of the default for
    // the style.
    if (FPictureWidth > 0 || HasState(csDesigning)) return FPictureWidth;
    switch (FDisplayStyle) {
    case dsGlyph: case dsCaptionGlyph: case dsIdStrGlyph: case dsIdGlyph: return 16;
    case dsPicture: case dsCaptionPicture: case dsIdStrPicture: case dsIdPicture: return 30;
    default: return 0;
    }
}

// Adds one line per look-up item, in order and with none left out, because ItemText and DrawItem
// use the line index as the look-up index. The lines hold plain pointers to the items, so the list
// must be filled again when those change.
void TJwdxBarLookupCombo::Refill()
{
    Items()->Clear();
    for (int i = 0; FLookUp && i < FLookUp->Count(); ++i) {
        TCustomLookUpItem* item = FLookUp->GetItem(i);
        Items()->AddObject(item->Caption, item);
    }
    ItemsChanged();
}

std::string TJwdxBarLookupCombo::ItemText(int Index) const
{
    if (!FLookUp || Index < 0 || Index >= FLookUp->Count()) return {};
    const TCustomLookUpItem* item = FLookUp->GetItem(Index);
    switch (FDisplayStyle) {
    case dsIdStr: case dsIdStrGlyph: case dsIdStrPicture: return item->GetIdStr();
    case dsId: case dsIdGlyph: case dsIdPicture:
        // An empty id shows as a blank line, not as the number that stands for empty.
        return IsEmptyInt(item->GetId()) ? std::string() : IntToText(item->GetId(), 0);
    default: return StripAccelerators(item->Caption);
    }
}

void TJwdxBarLookupCombo::DrawItem(TCanvas& Canvas, int Index, TRect Rect, TOwnerDrawState State)
{
    Canvas.Brush->SetColor(State & odSelected ? clHighlight : clWindow);
    Canvas.FillRect(Rect);
    // The background is already painted, so a line outside the look-up shows as an empty row.
    if (!FLookUp || Index < 0 || Index >= FLookUp->Count()) return;
    const int spacing = Canvas.Font->GetSize() / 5 + 1;
    // A read-only combo ignores the disabled state passed in and keeps its normal look. The next
    // test still greys the line when the bar item or the look-up item itself is disabled.
    bool enabled = !(State & odDisabled) || ReadOnly;
    if (!Enabled || !FLookUp->GetItem(Index)->GetEnabled()) enabled = false;
    InflateRect(Rect, -2, -2);
    Canvas.Font->SetColor(State & odSelected ? clHighlightText : clWindowText);
    FLookUp->DrawItem(nullptr, Canvas, FDisplayStyle, Index, spacing, Rect, 0, enabled ? 0 : odDisabled, GetPictureWidth());
}

void TJwdxBarLookupCombo::DropDown(TCustomComboBox* Control)
{
    const int pw = GetPictureWidth();
    if (pw <= 0 || !FLookUp) return;
    TCanvas* c = Control->GetCanvas();
    // The width only grows from its present value. A text of 120 with a glyph column of 16 asks
    // for 120 + 16 + 8 = 144. Without a picture column the method has returned and the width stays
    // as set.
    for (int i = 0; i < FLookUp->Count(); ++i) DropDownWidth = std::max(DropDownWidth, c->TextWidth(ItemText(i)) + pw + 8);
}

// ---- the hint window

void TJwdxBarHintWindow::ActivateHint(TRect Rect, const std::string& AHint)
{
    // The text is stored first, because the size is worked out from it. The window keeps its left
    // and top corner and takes the new width and height.
    FRawHint = AHint;
    const TRect r = CalcHintRect(Rect.Width(), FRawHint, HintObject());
    Rect.Right = Rect.Left + r.Width();
    Rect.Bottom = Rect.Top + r.Height();
    TJwHintWindow::ActivateHint(Rect, AHint);
}

namespace {

THintWindow* JwdxCreateBarHintWindow(TComponent* Owner) { return new TJwdxBarHintWindow(Owner); }

} // namespace

// ---- the pop-up menu container

TdxBarPopupMenuContainer::~TdxBarPopupMenuContainer() { Destroying(); }

// The bar menu is not owned. The free notification lets Notification clear the pointer when the
// menu is destroyed first, and it is withdrawn from the old menu on a change.
void TdxBarPopupMenuContainer::SetdxBarPopupMenu(TdxBarPopupMenu* Value)
{
    if (FdxBarPopupMenu == Value) return;
    if (FdxBarPopupMenu) FdxBarPopupMenu->RemoveFreeNotification(this);
    FdxBarPopupMenu = Value;
    if (FdxBarPopupMenu) FdxBarPopupMenu->FreeNotification(this);
}

void TdxBarPopupMenuContainer::Notification(TComponent* AComponent, TOperation Operation)
{
    TPopupMenu::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FdxBarPopupMenu) FdxBarPopupMenu = nullptr;
}

void TdxBarPopupMenuContainer::Popup(int X, int Y)
{
    // Focus goes to the control the menu belongs to before the menu opens, if that control can
    // take it. The global PopupComponent is set for both ways of opening.
    if (auto* w = dynamic_cast<TWinControl*>(PopupComponent); w && w->CanFocus()) w->SetFocus();
    ::PopupComponent = PopupComponent;
    if (FdxBarPopupMenu)
        FdxBarPopupMenu->Popup(X, Y);
    else
        TPopupMenu::Popup(X, Y);
}

namespace {

// Searches depth first and stops at the first match, so one key press clicks at most one item. It
// also returns straight after the click, without touching the links again, which the click's
// handler may have changed.
bool JwdxFindShortCutInLinks(TdxBarItemLinks* links, TShortCut sc, int depth)
{
    // Drop-down menus may name each other: a bounded depth keeps a cycle from looping.
    if (depth > 16) return false;
    for (int i = 0; i < links->Count(); ++i) {
        TdxBarItem* item = links->Items(i)->GetItem();
        // A disabled item is passed over together with its drop-down menu, so shortcuts beneath it
        // do not work either.
        if (!item || !item->Enabled) continue;
        if (item->ShortCut == sc && sc != scNone) {
            item->Click();
            return true;
        }
        auto* b = dynamic_cast<TdxBarButton*>(item);
        if (b && b->GetButtonStyle() == bsDropDown && b->DropDownMenu &&
            JwdxFindShortCutInLinks(b->DropDownMenu->ItemLinks(), sc, depth + 1))
            return true;
    }
    return false;
}

} // namespace

bool TdxBarPopupMenuContainer::IsShortCut(uint16_t Key, TShiftState Shift)
{
    if (!FdxBarPopupMenu) return TPopupMenu::IsShortCut(Key, Shift);
    // Builds the shortcut the way items store it, the key code in the low byte plus the modifier
    // flags: Ctrl+S is 0x53 + scCtrl.
    TShortCut sc = Key & 0xFF;
    if (Shift & ssShift) sc += scShift;
    if (Shift & ssCtrl) sc += scCtrl;
    if (Shift & ssAlt) sc += scAlt;
    return JwdxFindShortCutInLinks(FdxBarPopupMenu->ItemLinks(), sc, 0);
}

void TdxBarPopupMenuContainer::ClearContainerMenu()
{
    if (FdxBarPopupMenu) FdxBarPopupMenu->ItemLinks()->Clear();
}

// ---- routines

void ReleaseBarButtons(TdxBarManager* Manager, const std::string& BarName)
{
    TdxBar* bar = Manager ? Manager->BarByName(BarName) : nullptr;
    // A bar without a control is left alone, and so are its buttons.
    if (!bar || !bar->GetControl()) return;
    TdxBarItemLinks* links = bar->ItemLinks();
    for (int i = 0; i < links->Count(); ++i)
        if (auto* b = dynamic_cast<TdxBarButton*>(links->Items(i)->GetItem())) b->SetDown(false);
}

// Finds the first link to the item. The -1 for an item that is not there is what the insert
// routines below rely on to try the next way of placing.
int ItemLinkIndex(TdxBarItem* Item, TdxBarItemLinks* Links)
{
    for (int i = 0; i < Links->Count(); ++i)
        if (Links->Items(i)->GetItem() == Item) return i;
    return -1;
}

// Returns the first match in the manager's order, so tags need to be unique for a certain result.
// Buttons made from a look-up carry the item's id as their tag.
TdxBarItem* FindBarItemByTag(TdxBarManager* Manager, intptr_t Tag)
{
    for (int i = 0; i < Manager->ItemCount(); ++i)
        if (Manager->Items(i)->Tag == Tag) return Manager->Items(i);
    return nullptr;
}

// True means that nothing more needs to be done, not that a link was added: the item may be there
// already, or its mark may have held it back. False means that the bar or a place in it was not
// found.
bool InsertItemIntoBar(TdxBarManager* Manager, const std::string& BarName, TdxBarItem* Item, TdxBarItem* BeforeItem,
                       TdxBarItem* AfterItem, bool CheckMark, bool Append)
{
    TdxBar* bar = Manager->BarByName(BarName);
    if (!bar) return false;
    TdxBarItemLinks* links = bar->ItemLinks();
    if (ItemLinkIndex(Item, links) >= 0) {
        // The item keeps its present place, and the mark is written so that a later removal by the
        // user is respected.
        JwdxWriteMark(Manager, Item);
        return true;
    }
    // An item added once is not added again, even after the user took it out.
    if (CheckMark && ItemAddedMark(Manager, Item)) return true;
    int pos = -1;
    if (BeforeItem) pos = ItemLinkIndex(BeforeItem, links);
    // AfterItem counts only when BeforeItem is missing or not found. An AfterItem at index 0 gives
    // position 1.
    if (pos < 0 && AfterItem) {
        pos = ItemLinkIndex(AfterItem, links);
        if (pos >= 0) ++pos;
    }
    if (pos < 0 && Append) pos = links->Count() - 1;
    pos = std::min(pos, links->Count() - 1);
    if (pos < 0) return false;
    TdxBarItemLink* link = links->Add();
    link->SetIndex(pos);
    link->SetItem(Item);
    // The bar is rebuilt only after the link has both its place and its item.
    bar->RebuildControl();
    JwdxWriteMark(Manager, Item);
    return true;
}

bool InsertItemIntoPopupMenu(TdxBarPopupMenu* Menu, TdxBarItem* Item, TdxBarItem* BeforeItem, TdxBarItem* AfterItem,
                             bool CheckMark, bool Append, bool Visible, bool BeginGroup, bool WriteMark)
{
    TdxBarItemLinks* links = Menu->ItemLinks();
    TdxBarManager* m = Menu->GetBarManager();
    if (ItemLinkIndex(Item, links) >= 0) {
        JwdxWriteMark(m, Item);
        return true;
    }
    // The mark holds an item back only when both flags are set; a caller that writes no marks is
    // not stopped by one either.
    if (WriteMark && CheckMark && ItemAddedMark(m, Item)) return true;
    int pos = -1;
    if (BeforeItem) pos = ItemLinkIndex(BeforeItem, links);
    if (pos < 0 && AfterItem) {
        pos = ItemLinkIndex(AfterItem, links);
        if (pos >= 0) ++pos;
    }
    // On an empty menu Count() - 1 is -1; raising it to 0 lets Append place the first item.
    if (pos < 0 && Append) pos = std::max(links->Count() - 1, 0);
    // Count() itself is allowed: after the last of three links the position is 3, which is a valid
    // index once Add has made it four.
    pos = std::min(pos, links->Count());
    if (pos < 0) return false;
    TdxBarItemLink* link = links->Add();
    link->SetIndex(pos);
    link->SetItem(Item);
    link->SetVisible(Visible);
    link->SetBeginGroup(BeginGroup);
    if (WriteMark) JwdxWriteMark(m, Item);
    return true;
}

void CopyPopupMenuLinks(TdxBarPopupMenu* Source, TdxBarPopupMenu* Target, TdxBarItem* BeforeItem,
                        TdxBarItem* AfterItem, bool GroupEdge)
{
    TdxBarItemLinks* src = Source->ItemLinks();
    const int n = src->Count();
    // Each copy goes after the one copied before it, so the copies keep the source's order.
    TdxBarItem* after = AfterItem;
    for (int i = 0; i < n; ++i) {
        TdxBarItemLink* l = src->Items(i);
        // A link without an item has nothing to insert.
        if (!l->GetItem()) continue;
        if (BeforeItem) {
            const bool group = GroupEdge ? i == n - 1 : l->GetBeginGroup();
            // BeforeItem stays the same for every copy, so A and B copied before X end up as A, B,
            // X. If Target does not hold BeforeItem, nothing is copied, as Append is false.
            // Earlier marks are not checked.
            InsertItemIntoPopupMenu(Target, l->GetItem(), BeforeItem, nullptr, false, false, l->GetVisible(), group,
                                    false);
        } else {
            const bool group = GroupEdge ? i == 0 : l->GetBeginGroup();
            InsertItemIntoPopupMenu(Target, l->GetItem(), nullptr, after, false, after == nullptr, l->GetVisible(),
                                    group, false);
            if (after) after = l->GetItem();
        }
    }
}

// Removes the first link to the item and leaves the item itself to its owner. False when the menu
// has no such link.
bool RemoveItemFromPopupMenu(TdxBarPopupMenu* Menu, TdxBarItem* Item)
{
    const int i = ItemLinkIndex(Item, Menu->ItemLinks());
    if (i < 0) return false;
    Menu->ItemLinks()->Free(Menu->ItemLinks()->Items(i));
    return true;
}

// A missing bar or link is passed over silently. The mark stays, so InsertItemIntoBar with
// CheckMark will not bring the item back.
void RemoveItemFromBar(TdxBarManager* Manager, const std::string& BarName, TdxBarItem* Item)
{
    TdxBar* bar = Manager->BarByName(BarName);
    if (!bar) return;
    const int i = ItemLinkIndex(Item, bar->ItemLinks());
    if (i >= 0) bar->ItemLinks()->Free(bar->ItemLinks()->Items(i));
}

namespace {

// Makes (or with Reuse finds) the button of look-up item i; nullptr for a skipped item.
TdxBarButton* JwdxLookupButton(TCustomLookUp* lookUp, int i, TdxBarManager* m, const TNotifyEvent& onClick,
                               bool reuse, bool skipEmpty)
{
    TCustomLookUpItem* li = lookUp->GetItem(i);
    const int32_t id = li->GetId();
    if (skipEmpty && id == EmptyInt) return nullptr;
    // The name ties a button to its item, so that it can be found again: look-up "Color" with id 3
    // gives "Color_3", and an empty id gives "Color_".
    const std::string name = lookUp->GetName() + "_" + (id == EmptyInt ? std::string() : std::to_string(id));
    TComponent* owner = m->Owner();
    TComponent* existing = owner ? owner->FindComponent(name) : nullptr;
    // A button found this way is returned as it is; its caption, hint, state and OnClick are not
    // refreshed from the look-up. If the name belongs to a component of another kind, a new button
    // is made.
    if (reuse)
        if (auto* b = dynamic_cast<TdxBarButton*>(existing)) return b;
    auto* b = new TdxBarButton(owner, m);
    b->Caption = li->Caption;
    b->Hint = li->GetHint();
    b->Enabled = li->GetEnabled();
    // Lets one OnClick handler serve all the buttons and tell the look-up items apart.
    b->Tag = id;
    b->ShortCut = TextToShortCut(li->GetIdStr());
    b->OnClick = onClick;
    // A second button of the same look-up item stays unnamed: the owner's names are unique.
    if (!existing && IsValidIdent(name)) b->SetName(name);
    // The bitmap is copied into the button's own glyph, so later changes to the look-up's glyph do
    // not reach it.
    if (TBitmap* g = li->GetGlyph(); g && !g->GetEmpty()) b->GetGlyph()->Assign(*g);
    return b;
}

} // namespace

// Each button goes after the one before it: items 1, 2 and 3 after X give X, 1, 2, 3. A skipped
// item leaves prev alone, so the chain goes on. Marks are written but not checked, so buttons the
// user took out come back.
void AddLookupButtonsToPopupMenu(TCustomLookUp* LookUp, TdxBarPopupMenu* Menu, TdxBarItem* AfterItem, bool Append,
                                 const TNotifyEvent& OnClick, bool ReuseExisting, bool SkipEmptyIds)
{
    TdxBarItem* prev = AfterItem;
    for (int i = 0; i < LookUp->Count(); ++i) {
        TdxBarButton* b = JwdxLookupButton(LookUp, i, Menu->GetBarManager(), OnClick, ReuseExisting, SkipEmptyIds);
        if (!b) continue;
        InsertItemIntoPopupMenu(Menu, b, nullptr, prev, false, Append, true, false, true);
        prev = b;
    }
}

void AddLookupButtonsToBar(TCustomLookUp* LookUp, TdxBarManager* Manager, const std::string& BarName,
                           TdxBarItem* AfterItem, bool Append, const TNotifyEvent& OnClick, bool ReuseExisting,
                           bool SkipEmptyIds)
{
    // The same chain as for menus, placed by the rules of InsertItemIntoBar. A reused button that
    // is already on the bar stays where it is, and the next one goes after it.
    TdxBarItem* prev = AfterItem;
    for (int i = 0; i < LookUp->Count(); ++i) {
        TdxBarButton* b = JwdxLookupButton(LookUp, i, Manager, OnClick, ReuseExisting, SkipEmptyIds);
        if (!b) continue;
        InsertItemIntoBar(Manager, BarName, b, nullptr, prev, false, Append);
        prev = b;
    }
}

void SetItemLinksVisible(TdxBarItem* Item, bool Visible)
{
    // Copied: a visibility change may rebuild a bar, not the item's list of links.
    const std::vector<TdxBarItemLink*> links = Item->Links();
    for (TdxBarItemLink* l : links) l->SetVisible(Visible);
}

// Reaches every link of every item in the group, on whatever bar or menu it stands.
void SetBarGroupVisible(TdxBarGroup* Group, bool Visible)
{
    for (TdxBarItem* item : Group->Items) SetItemLinksVisible(item, Visible);
}

void SetItemLinksPaintStyle(TdxBarItem* Item, TdxBarPaintStyle PaintStyle)
{
    // Copied for the same reason as in SetItemLinksVisible.
    const std::vector<TdxBarItemLink*> links = Item->Links();
    for (TdxBarItemLink* l : links) l->SetUserPaintStyle(PaintStyle);
}

void SetBarGroupPaintStyle(TdxBarGroup* Group, TdxBarPaintStyle PaintStyle)
{
    for (TdxBarItem* item : Group->Items) SetItemLinksPaintStyle(item, PaintStyle);
}

void InitJwdxBarUnit() { BarHintWindowClass = &JwdxCreateBarHintWindow; }

// The shared state is a function static that lives until the program ends, so the timer is freed
// here and not left to static destruction. Clearing the button keeps a later ControlActivate from
// finding an old one.
void DoneJwdxBarUnit()
{
    BarHintWindowClass = nullptr;
    JwdxFreePullDownTimer();
    PullState().Button = nullptr;
}

#pragma once
// The program's own bar items (pull-down buttons), a pop-up menu that shows a bar pop-up menu,
// and routines that put items into bars and bar pop-up menus at a place, remembering in the
// user's edition store that an item was added once.
#include <cstdint>
#include <string>

#include "controls/EditTypes.h"
#include "datafw/Edit.h"
#include "datafw/JwHint.h"
#include "platform/gui/Bars.h"

class TCustomLookUp;
class TTimer;

// A button that hands its screen rectangle to OnPullDown (a pull-down form opens under it):
// held down for PullDownDelay, or clicked.
class TdxPullDownBarButton : public TdxBarButton {
public:
    using TdxBarButton::TdxBarButton;
    ~TdxPullDownBarButton() override;
    TJwPullDownEvent OnPullDown;
    // Pulls down at once on the press instead of after the delay.
    bool QuickPullDown = false;
    bool GetDrawBlackTriangle() const { return FDrawBlackTriangle; }
    void SetDrawBlackTriangle(bool Value);

    void ControlPress(TdxBarControl* Control, TdxBarItemLink* Link) override;
    void ControlUnclick(TdxBarControl* Control, TdxBarItemLink* Link) override;
    void ControlClick(TdxBarControl* Control, TdxBarItemLink* Link) override;
    // Takes over from the pull-down button that is current: drops down (without OnPullDown) and
    // shows itself down.
    void ControlActivate(TdxBarControl* Control, TdxBarItemLink* Link) override;
    // The button is current, pulled down, and its pull-down form is still open.
    bool ControlDroppedDown(TdxBarControl* Control, TdxBarItemLink* Link) const override;
    void DrawControl(TdxBarControl* Control, TdxBarItemLink* Link, TCanvas& Canvas, const TRect& R) override;
    // The pull-down: OnPullDown with the link's screen rectangle, else the drop-down menu.
    void PullDown(TdxBarControl* Control, TdxBarItemLink* Link);

private:
    bool FDrawBlackTriangle = true;
};

// A drop-down button whose drop-down calls OnPullDown in place of a menu.
class TdxPullDown2BarButton : public TdxBarButton {
public:
    TdxPullDown2BarButton(TComponent* AOwner, TdxBarManager* Manager);
    TJwPullDownEvent OnPullDown;
    void DropDown(TdxBarControl* Control, TdxBarItemLink* Link) override;
};

// A combo box on a bar whose lines are the items of a look-up.
class TJwdxBarLookupCombo : public TdxBarCustomCombo {
public:
    using TdxBarCustomCombo::TdxBarCustomCombo;
    ~TJwdxBarLookupCombo() override;
    TCustomLookUp* GetLookUp() const { return FLookUp; }
    void SetLookUp(TCustomLookUp* Value);
    TDisplayStyle GetDisplayStyle() const { return FDisplayStyle; }
    void SetDisplayStyle(TDisplayStyle Value);
    // The glyph or picture column: the value set, else 16 for glyph styles, 30 for picture
    // styles, 0 for text styles.
    int GetPictureWidth() const;
    void SetPictureWidth(int Value) { FPictureWidth = Value; }
    // Fills the lines from the look-up again (after its items changed).
    void Refill();
    // The text of look-up item Index as the display style shows it; empty outside the look-up.
    std::string ItemText(int Index) const;
    void DrawItem(TCanvas& Canvas, int Index, TRect Rect, TOwnerDrawState State) override;
    void DropDown(TCustomComboBox* Control) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomLookUp* FLookUp = nullptr;
    TDisplayStyle FDisplayStyle = dsCaption;
    int FPictureWidth = 0;
};

// The hint window of bar items: marked-up texts and catalog-item pictures, as the program's own
// hint window shows them, sized again for the raw text when it is shown.
class TJwdxBarHintWindow : public TJwHintWindow {
public:
    using TJwHintWindow::TJwHintWindow;
    void ActivateHint(TRect Rect, const std::string& AHint) override;
    const std::string& RawHint() const { return FRawHint; }

private:
    std::string FRawHint;
};

// A standard pop-up menu that shows a bar pop-up menu in place of its own items.
class TdxBarPopupMenuContainer : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    ~TdxBarPopupMenuContainer() override;
    TdxBarPopupMenu* GetdxBarPopupMenu() const { return FdxBarPopupMenu; }
    void SetdxBarPopupMenu(TdxBarPopupMenu* Value);
    void Popup(int X, int Y) override;
    // Clicks the item of the bar pop-up menu with the key's shortcut; true when there was one.
    bool IsShortCut(uint16_t Key, TShiftState Shift);
    // Frees the links of the bar pop-up menu.
    void ClearContainerMenu();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TdxBarPopupMenu* FdxBarPopupMenu = nullptr;
};

void ReleaseBarButtons(TdxBarManager* Manager, const std::string& BarName);
int ItemLinkIndex(TdxBarItem* Item, TdxBarItemLinks* Links);
TdxBarItem* FindBarItemByTag(TdxBarManager* Manager, intptr_t Tag);
bool InsertItemIntoBar(TdxBarManager* Manager, const std::string& BarName, TdxBarItem* Item, TdxBarItem* BeforeItem,
                       TdxBarItem* AfterItem, bool CheckMark, bool Append);
bool InsertItemIntoPopupMenu(TdxBarPopupMenu* Menu, TdxBarItem* Item, TdxBarItem* BeforeItem, TdxBarItem* AfterItem,
                             bool CheckMark, bool Append, bool Visible, bool BeginGroup, bool WriteMark);
void CopyPopupMenuLinks(TdxBarPopupMenu* Source, TdxBarPopupMenu* Target, TdxBarItem* BeforeItem,
                        TdxBarItem* AfterItem, bool GroupEdge);
bool RemoveItemFromPopupMenu(TdxBarPopupMenu* Menu, TdxBarItem* Item);
void RemoveItemFromBar(TdxBarManager* Manager, const std::string& BarName, TdxBarItem* Item);
void AddLookupButtonsToPopupMenu(TCustomLookUp* LookUp, TdxBarPopupMenu* Menu, TdxBarItem* AfterItem, bool Append,
                                 const TNotifyEvent& OnClick, bool ReuseExisting, bool SkipEmptyIds);
void AddLookupButtonsToBar(TCustomLookUp* LookUp, TdxBarManager* Manager, const std::string& BarName,
                           TdxBarItem* AfterItem, bool Append, const TNotifyEvent& OnClick, bool ReuseExisting,
                           bool SkipEmptyIds);
void SetItemLinksVisible(TdxBarItem* Item, bool Visible);
void SetBarGroupVisible(TdxBarGroup* Group, bool Visible);
void SetItemLinksPaintStyle(TdxBarItem* Item, TdxBarPaintStyle PaintStyle);
void SetBarGroupPaintStyle(TdxBarGroup* Group, TdxBarPaintStyle PaintStyle);
// The mark that an item was added once (section: manager's owner name "\" manager name).
bool ItemAddedMark(TdxBarManager* Manager, TdxBarItem* Item);

// Installs the bar hint window; frees the pull-down timer.
void InitJwdxBarUnit();
void DoneJwdxBarUnit();

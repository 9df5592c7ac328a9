#pragma once
// The bar manager: named bars and pop-up menus that show bar items through item links. A link
// has its place (index), visibility, group edge and paint style; one item may show in many bars
// and menus at once. Bars paint themselves as rows of buttons; pop-up menus open as menus.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

class TdxBar;
class TdxBarControl;
class TdxBarItem;
class TdxBarItemLinks;
class TdxBarManager;
class TdxBarPopupMenu;
class THintWindow;

// Makes the window that shows the hints of bar items (nullptr: the standard hint window).
extern THintWindow* (*BarHintWindowClass)(TComponent* Owner);

enum TdxBarPaintStyle { bpsStandard, bpsCaption, bpsCaptionInMenu, bpsCaptionGlyph };
enum TdxBarButtonStyle { bsDefault, bsChecked, bsDropDown };

// One appearance of an item in a bar or a pop-up menu.
class TdxBarItemLink {
public:
    TdxBarItemLink(const TdxBarItemLink&) = delete;
    TdxBarItemLink& operator=(const TdxBarItemLink&) = delete;
    ~TdxBarItemLink();

    TdxBarItemLinks* Owner() const { return FOwner; }
    TdxBarItem* GetItem() const { return FItem; }
    void SetItem(TdxBarItem* Value);
    int GetIndex() const;
    // Moves the link to the index (clamped to the list).
    void SetIndex(int Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    bool GetBeginGroup() const { return FBeginGroup; }
    void SetBeginGroup(bool Value);
    TdxBarPaintStyle GetUserPaintStyle() const { return FPaintStyle; }
    void SetUserPaintStyle(TdxBarPaintStyle Value);
    // Where the link's button stands in its bar's control (empty while not shown).
    TRect ItemRect;

private:
    friend class TdxBarItemLinks;
    explicit TdxBarItemLink(TdxBarItemLinks* owner) : FOwner(owner) {}
    TdxBarItemLinks* FOwner;
    TdxBarItem* FItem = nullptr;
    bool FVisible = true;
    bool FBeginGroup = false;
    TdxBarPaintStyle FPaintStyle = bpsStandard;
};

// The links of a bar or a pop-up menu, in order; the list owns them.
class TdxBarItemLinks {
public:
    explicit TdxBarItemLinks(TdxBarManager* Manager, std::function<void()> OnChanged = {});
    ~TdxBarItemLinks();
    TdxBarItemLinks(const TdxBarItemLinks&) = delete;
    TdxBarItemLinks& operator=(const TdxBarItemLinks&) = delete;

    TdxBarManager* GetBarManager() const { return FManager; }
    int Count() const { return static_cast<int>(FLinks.size()); }
    TdxBarItemLink* Items(int Index) const { return FLinks.at(static_cast<size_t>(Index)).get(); }
    int IndexOf(const TdxBarItemLink* Link) const;
    // A new link without an item, at the end.
    TdxBarItemLink* Add();
    void Move(int CurIndex, int NewIndex);
    // Frees the link.
    void Free(TdxBarItemLink* Link);
    void Clear();
    // Something about the links changed: the bar or menu showing them is rebuilt.
    void Changed();

private:
    TdxBarManager* FManager;
    std::function<void()> FOnChanged;
    std::vector<std::unique_ptr<TdxBarItemLink>> FLinks;
};

// An item of the bar manager; its links show it. Freeing the item frees its links.
class TdxBarItem : public TComponent {
public:
    // The item belongs to its owner (usually the form) and is listed by the manager.
    TdxBarItem(TComponent* AOwner, TdxBarManager* Manager);
    ~TdxBarItem() override;

    TdxBarManager* GetBarManager() const { return FManager; }
    std::string Caption;
    std::string Hint;
    TShortCut ShortCut = scNone;
    bool Enabled = true;
    TNotifyEvent OnClick;
    // The item's picture (made on first use; the bottom-left pixel's colour is transparent).
    TBitmap* GetGlyph();
    bool HasGlyph() const;

    virtual void Click();
    // The links that show the item, in the order they were set.
    const std::vector<TdxBarItemLink*>& Links() const { return FLinks; }
    // Repaints every bar showing the item.
    void Update();

    // Steps of the item's control in a bar; descendants add to them.
    // The left button went down on the item.
    virtual void ControlPress(TdxBarControl* Control, TdxBarItemLink* Link);
    // The left button went up on the item (before the click).
    virtual void ControlUnclick(TdxBarControl* Control, TdxBarItemLink* Link);
    // A click on the item: by default the item's own Click.
    virtual void ControlClick(TdxBarControl* Control, TdxBarItemLink* Link);
    // The mouse came onto the item while another item of the same bar is dropped down.
    virtual void ControlActivate(TdxBarControl* Control, TdxBarItemLink* Link) {}
    // The item's pull-down is open under its link (the bar is in its dropped-down state).
    virtual bool ControlDroppedDown(TdxBarControl* Control, TdxBarItemLink* Link) const { return false; }
    // Paints the item in its rectangle.
    virtual void DrawControl(TdxBarControl* Control, TdxBarItemLink* Link, TCanvas& Canvas, const TRect& R);
    // Width the item takes in a bar.
    virtual int ControlWidth(TdxBarControl* Control, TdxBarItemLink* Link);

private:
    friend class TdxBarItemLink;
    friend class TdxBarManager;
    TdxBarManager* FManager;
    std::unique_ptr<TBitmap> FGlyph;
    std::vector<TdxBarItemLink*> FLinks;
};

class TdxBarButton : public TdxBarItem {
public:
    using TdxBarItem::TdxBarItem;
    TdxBarButtonStyle GetButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TdxBarButtonStyle Value);
    bool GetDown() const { return FDown; }
    void SetDown(bool Value);
    // Buttons of one group (not 0) of style bsChecked are down one at a time.
    int GroupIndex = 0;
    bool AllowAllUp = false;
    // The menu a bsDropDown button opens under itself (not owned).
    TdxBarPopupMenu* DropDownMenu = nullptr;

    void Click() override;
    // Opens the drop-down menu under the link's rectangle.
    virtual void DropDown(TdxBarControl* Control, TdxBarItemLink* Link);
    void ControlClick(TdxBarControl* Control, TdxBarItemLink* Link) override;
    void DrawControl(TdxBarControl* Control, TdxBarItemLink* Link, TCanvas& Canvas, const TRect& R) override;
    int ControlWidth(TdxBarControl* Control, TdxBarItemLink* Link) override;

private:
    TdxBarButtonStyle FButtonStyle = bsDefault;
    bool FDown = false;
};

// A combo box on a bar: its lines, the chosen one and the text. On a shown bar each link of the
// item is an owner-drawn combo box that draws its lines through DrawItem.
class TdxBarCustomCombo : public TdxBarItem {
public:
    TdxBarCustomCombo(TComponent* AOwner, TdxBarManager* Manager);
    ~TdxBarCustomCombo() override;
    TStringList* Items() const { return FItems.get(); }
    int GetItemIndex() const { return FItemIndex; }
    // Chooses a line (-1: none); the text becomes the line's.
    void SetItemIndex(int Value);
    const std::string& GetText() const { return FText; }
    void SetText(const std::string& Value);
    int Width = 100;
    // Width of the drop-down list (0: the combo box's own).
    int DropDownWidth = 0;
    // Height of a line of the list (0: the font's).
    int ItemHeight = 0;
    bool ReadOnly = false;
    TDrawItemEvent OnDrawItem;
    TNotifyEvent OnChange;

    // Draws line Index of the list on the canvas of the combo box.
    virtual void DrawItem(TCanvas& Canvas, int Index, TRect Rect, TOwnerDrawState State);
    // Runs before the list drops down.
    virtual void DropDown(TCustomComboBox* Control) {}
    // The lines changed: every combo box showing the item shows them again.
    void ItemsChanged();
    int ControlWidth(TdxBarControl* Control, TdxBarItemLink* Link) override { return Width; }
    void DrawControl(TdxBarControl* Control, TdxBarItemLink* Link, TCanvas& Canvas, const TRect& R) override {}

protected:
    // The text typed in a combo box is taken when it loses the focus.
    virtual void TextEdited(const std::string& Value);

private:
    friend class TdxBarComboControl;
    std::unique_ptr<TStringList> FItems;
    int FItemIndex = -1;
    std::string FText;
};

// The combo box that shows a combo item on a bar.
class TdxBarComboControl : public TComboBox {
public:
    TdxBarComboControl(TdxBarControl* Bar, TdxBarItemLink* Link);
    TdxBarItemLink* GetLink() const { return FLink; }
    TdxBarCustomCombo* Combo() const;
    // Shows the item's lines and choice again.
    void SyncFromItem();

protected:
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void DropDown() override;
    void Select() override;
    void Dispatch(TMessage& Message) override;

private:
    TdxBarItemLink* FLink;
    bool FSyncing = false;
};

// A set of items that are shown, hidden or restyled together (not owned).
class TdxBarGroup : public TComponent {
public:
    using TComponent::TComponent;
    std::vector<TdxBarItem*> Items;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
};

// A named bar of the manager. Its control shows it on a window.
class TdxBar {
public:
    TdxBar(TdxBarManager* Manager, std::string Name);
    ~TdxBar();
    TdxBar(const TdxBar&) = delete;
    TdxBar& operator=(const TdxBar&) = delete;

    TdxBarManager* GetBarManager() const { return FManager; }
    const std::string Name;
    std::string Caption;
    TdxBarItemLinks* ItemLinks() const { return FLinks.get(); }
    // The control showing the bar, or nullptr when the bar is not shown.
    TdxBarControl* GetControl() const { return FControl; }
    // Shows the bar on a window: the control belongs to the window's owner chain as a child.
    TdxBarControl* CreateControl(TWinControl* Parent);
    // Lays the bar's control out again after its links changed.
    void RebuildControl();

private:
    friend class TdxBarControl;
    TdxBarManager* FManager;
    std::unique_ptr<TdxBarItemLinks> FLinks;
    TdxBarControl* FControl = nullptr;
};

class TdxBarManager : public TComponent {
public:
    explicit TdxBarManager(TComponent* AOwner);
    ~TdxBarManager() override;

    int BarCount() const { return static_cast<int>(FBars.size()); }
    TdxBar* Bars(int Index) const { return FBars.at(static_cast<size_t>(Index)).get(); }
    TdxBar* AddBar(const std::string& Name);
    // The bar of that name (case ignored), nullptr when none.
    TdxBar* BarByName(const std::string& Name) const;

    int ItemCount() const { return static_cast<int>(FItems.size()); }
    TdxBarItem* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }

    // Big or small buttons: the height of a bar row.
    int ButtonHeight = 22;
    // Shows the short hint of the link's item with its top-left at the screen point; a link
    // without a hint (or none) hides the hint.
    void ShowItemHint(TdxBarItemLink* Link, TPoint ScreenPos);
    void HideItemHint();
    // The window showing the hints (made on first use), nullptr before.
    THintWindow* HintWindow() const { return FHintWindow; }

private:
    friend class TdxBarItem;
    std::vector<std::unique_ptr<TdxBar>> FBars;
    std::vector<TdxBarItem*> FItems;
    THintWindow* FHintWindow = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
};

// A pop-up menu made of item links.
class TdxBarPopupMenu : public TComponent {
public:
    TdxBarPopupMenu(TComponent* AOwner, TdxBarManager* Manager);
    ~TdxBarPopupMenu() override;
    TdxBarManager* GetBarManager() const { return FManager; }
    TdxBarItemLinks* ItemLinks() const { return FLinks.get(); }
    // Runs before the menu shows, so its items may be set up for the moment.
    TNotifyEvent OnPopup;
    // Shows the visible links as a menu at the screen point; the chosen item is clicked.
    virtual void Popup(int X, int Y);

private:
    TdxBarManager* FManager;
    std::unique_ptr<TdxBarItemLinks> FLinks;
};

// The window of a shown bar: one row of the visible links, a gap before each group.
class TdxBarControl : public TCustomControl {
public:
    TdxBarControl(TComponent* AOwner, TdxBar* Bar);
    ~TdxBarControl() override;
    TdxBar* GetBar() const { return FBar; }
    // Places the links and sizes the control to them.
    void RebuildLinks();
    TdxBarItemLink* LinkAt(TPoint P) const;
    // The link held by the left button, nullptr when none.
    TdxBarItemLink* PressedLink() const { return FPressed; }
    // The left button is down on the bar.
    bool GetMouseDown() const { return FMouseDown; }
    // The link the mouse is over.
    TdxBarItemLink* HotLink() const { return FHot; }

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Dispatch(TMessage& Message) override;

private:
    TdxBar* FBar;
    TdxBarItemLink* FPressed = nullptr;
    TdxBarItemLink* FHot = nullptr;
    bool FMouseDown = false;
    std::vector<TdxBarComboControl*> FCombos;
};

// A panel that may float above its form: without a parent, when FloatingWindow answers true, its
// window is a frameless tool window shown without taking the focus (the panel paints its own
// caption and frame).
class TFloatablePanel : public TCustomPanel {
public:
    using TCustomPanel::TCustomPanel;

protected:
    virtual bool FloatingWindow() const { return false; }
    std::unique_ptr<TWidgetBridge> CreateBridge() override;
};

#pragma once
// Menu items and pop-up menus with keyboard shortcuts.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"

class TBitmap;
class TCustomImageList;

// A shortcut: the virtual key with scShift, scCtrl and scAlt.
using TShortCut = uint16_t;
constexpr TShortCut scNone = 0, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
TShortCut ShortCut(uint16_t Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, uint16_t& Key, TShiftState& Shift);
// "Ctrl+Shift+F5"; the empty text for none.
std::string ShortCutToText(TShortCut ShortCut);
// Reads "Ctrl+C", "Shift+Del", "F1" ... (case ignored); 0 when the text is no shortcut.
TShortCut TextToShortCut(const std::string& Text);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    std::string Caption;
    std::string Hint;
    TShortCut ShortCut = scNone;
    bool Checked = false;
    bool Enabled = true;
    bool Visible = true;
    bool RadioItem = false;
    bool Default = false;
    int GroupIndex = 0;
    int ImageIndex = -1;
    int HelpContext = 0;
    // A hidden item that still answers its shortcut (menus keep such items for extra keys).
    bool ShortCutWhenHidden = false;
    TNotifyEvent OnClick;

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const { return FItems.at(static_cast<size_t>(index)); }
    TMenuItem* GetParent() const { return FParent; }
    // The item is taken over: the menu frees it with itself.
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    // Frees the item at Index.
    void Delete(int Index);
    // Takes the item out without freeing it.
    void Remove(TMenuItem* Item);
    void Clear();
    int IndexOf(const TMenuItem* Item) const;
    int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
    TMenuItem* Find(const std::string& ACaption) const;
    bool IsLine() const { return Caption == "-"; }
    // The enabled, visible item (at any depth) with the shortcut, or nullptr.
    TMenuItem* FindShortCut(TShortCut sc);
    virtual void Click();

private:
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    TMenuItem* const Items;
    bool AutoPopup = true;
    TComponent* PopupComponent = nullptr;
    TCustomImageList* Images = nullptr;
    // Help context, or the identity of the control the menu serves (a full pointer-sized value).
    intptr_t HelpContext = 0;
    TNotifyEvent OnPopup;

    // Shows the menu at the screen point and waits for the choice, then clicks the item chosen.
    virtual void Popup(int X, int Y);
    // Clicks the item with the key's shortcut; true when there was one.
    bool IsShortCut(uint16_t Key, TShiftState Shift);

private:
    std::unique_ptr<TMenuItem> FItems;
};

// Replaces the menu on the screen: the handler answers the item chosen (nullptr: none). For
// unattended runs and tests; nullptr restores the menu on the screen.
using TPopupMenuHandler = std::function<TMenuItem*(TPopupMenu* Menu, TPoint ScreenPos)>;
void SetPopupMenuHandler(TPopupMenuHandler handler);
// Closes the pop-up menu on the screen, if one is open.
void EndMenu();
// The pop-up menu on the screen as a picture; false when none is open.
bool PaintOpenMenuTo(TBitmap& Bitmap);

#pragma once
// The look-up list: an owner-drawn grid of look-up items in columns, embedded on a form or
// popped up under a control. A pop-up never takes the focus: while it is open the program's
// keys and mouse input go to it, and it closes itself when an item is chosen, on Escape, on a
// left click outside and when another window is deactivated.
#include <cstdint>
#include <memory>
#include <string>

#include "controls/EditTypes.h"
#include "datafw/LookUp.h"
#include "platform/gui/Controls.h"

class TCustomForm;
class TTimer;

enum TLookUpListStyle { lsDefault, lsStandsrd, lsEnhanced, lsFlat };
enum class TLookUpListBorderStyle { bsNone, bsSingle, bsEveryItem };

// The program-wide flat look of lists and menus; on from start-up.
extern bool FlatLook;
// The caption of the add/edit entry that ends a look-up's lists, and its hint.
extern const char* const LookUpEditItemCaption;
extern const char* const LookUpEditItemHint;

class TCustomLookUpList : public TCustomControl {
public:
    explicit TCustomLookUpList(TComponent* AOwner);
    ~TCustomLookUpList() override;

    TReturnStr LookUpReturnStr = rsCaption;
    bool Active = true;
    TSetTextEvent OnSetText;
    TLookUpDrawItemEvent OnDrawItem;
    TLookUpMeasureItemEvent OnMeasureItem;
    // Where a pop-up without owner control opens (screen coordinates).
    TRect PlaceRect;
    // Set for a list placed on a form: never freed by its own choice, no input routing.
    bool Embedded = false;

    int GetColumns() const { return FColumns; }
    void SetColumns(int Value);
    TDisplayStyle GetDisplayStyle() const { return FDisplayStyle; }
    void SetDisplayStyle(TDisplayStyle Value);
    TLookUpListStyle GetStyle() const { return FStyle; }
    void SetStyle(TLookUpListStyle Value);
    TLookUpListBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TLookUpListBorderStyle Value);
    int GetItemHeight() const { return FItemHeightProp; }
    void SetItemHeight(int Value);
    int PictureWidth = 0;
    bool GetAutoSizeList() const { return FAutoSizeList; }
    void SetAutoSizeList(bool Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

    // ---- the items (overridden by the look-up's list)
    virtual bool GetAddEditItem() const { return false; }
    virtual int GetItemCount() const { return 0; }
    virtual TCustomLookUpItem* GetListItem(int Index) const { return nullptr; }
    virtual std::string GetItemCaption(int Index, bool StripDefault) const;
    virtual std::string GetItemHint(int Index) const;
    virtual std::string GetItemIdStr(int Index) const { return {}; }
    virtual int32_t GetItemId(int Index) const;
    virtual TBitmap* GetItemGlyph(int Index) const;
    virtual bool IsItemEnabled(int Index) const { return GetEnabled(); }
    virtual void SelectItem(int Index);
    virtual std::string GetReturnCaption(int Index, bool StripDefault) const { return GetItemCaption(Index, StripDefault); }
    virtual std::string GetReturnHint(int Index) const { return GetItemHint(Index); }
    virtual std::string GetReturnIdStr(int Index) const { return GetItemIdStr(Index); }
    virtual void EditListItems() {}

    // Items with the add/edit entry (the last one).
    int Count() const { return GetItemCount() + (GetAddEditItem() ? 1 : 0); }
    bool IsFlat() const;
    void CalcLayout();
    int GetRowCount() const { return FRows; }
    int GetColCount() const { return FCols; }
    int GetItemHeightPx() const { return FItemHeight; }
    int GetColumnWidth() const { return FColumnWidth; }
    TRect ItemRect(int Index) const;
    // The item under a client point (it becomes the hot item); -1 outside or while no pop-up is current.
    int ItemAtPos(int X, int Y);
    int GetHotIndex() const { return FHotIndex; }
    void SetHotIndex(int Value);
    // Opens the list as the current pop-up: under its owner control, else at PlaceRect.
    void Popup();
    // The window of an open pop-up (nullptr for an embedded list).
    TCustomForm* GetPopupWindow() const { return FHost; }
    // Frees a pop-up (after the current input event); an embedded list stays.
    void CloseList();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    virtual void DrawListItem(TCanvas& Canvas, int Index, const TRect& R, bool Selected, bool Disabled);
    bool HasText() const;
    bool HasImages() const;
    void MoveHot(int Index);

    std::string FTextPrefix;
    std::string FEditText;

private:
    bool FLayoutBusy = false;
    bool FAutoSizeList = true;
    bool FSlimRows = false;
    int FColumns = 0;
    TDisplayStyle FDisplayStyle = dsCaptionGlyph;
    TLookUpListStyle FStyle = lsDefault;
    TLookUpListBorderStyle FBorderStyle = TLookUpListBorderStyle::bsSingle;
    TAlignment FAlignment = taLeftJustify;
    int FItemHeightProp = 0;
    int FItemHeight = 0, FColumnWidth = 0, FImageWidth = 0, FImageColumnWidth = 0;
    int FHotIndex = -1;
    int FRows = 0, FCols = 0;
    int FTextMargin = 1, FEndMargin = 1, FImageMargin = 1;
    bool FKeyboardUsed = false;
    TCustomForm* FHost = nullptr;
    std::unique_ptr<TBitmap> FEditGlyph;
    friend class TLookUpList;
    void SetSlimRows(bool Value) { FSlimRows = Value; }
};

class TLookUpList : public TCustomLookUpList {
public:
    explicit TLookUpList(TComponent* AOwner);
    ~TLookUpList() override;

    TCustomLookUp* GetLookUp() const { return FLookUp; }
    void SetLookUp(TCustomLookUp* Value);
    // The list owns its look-up (a Boolean field's two entries).
    bool OwnsLookUp = false;

    bool GetAddEditItem() const override;
    int GetItemCount() const override;
    TCustomLookUpItem* GetListItem(int Index) const override;
    std::string GetItemCaption(int Index, bool StripDefault) const override;
    std::string GetItemHint(int Index) const override;
    std::string GetItemIdStr(int Index) const override;
    int32_t GetItemId(int Index) const override;
    TBitmap* GetItemGlyph(int Index) const override;
    bool IsItemEnabled(int Index) const override;
    void SelectItem(int Index) override;
    void EditListItems() override;
    // The chosen texts as the look-up's OnBeforeLookUpSetText leaves them.
    std::string GetReturnCaption(int Index, bool StripDefault) const override;
    std::string GetReturnHint(int Index) const override;
    std::string GetReturnIdStr(int Index) const override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CreateWnd() override;
    // A look-up that draws its entries itself draws them here too.
    void DrawListItem(TCanvas& Canvas, int Index, const TRect& R, bool Selected, bool Disabled) override;

private:
    bool InLookUp(int Index) const { return FLookUp && Index >= 0 && Index < FLookUp->Count(); }
    // An embedded list of actions repaints, every 100 ms, the entries whose action changed its
    // shown state.
    void RefreshActions();
    std::unique_ptr<TTimer> FActionsTimer;
    // The look-up's item, fetched with its read-by-a-list flag set.
    TCustomLookUpItem* ListItem(int Index) const;
    // Caption, hint and id text of the entry, each passed through OnBeforeLookUpSetText.
    void ReturnTexts(int Index, bool StripDefault, std::string& Caption, std::string& Hint, std::string& IdStr) const;
    TCustomLookUp* FLookUp = nullptr;
};

// The pop-up list that is open, or nullptr.
TCustomLookUpList* CurrentLookUpList();

// Places a pop-up window under (or, without room, above or beside) the control that owns it.
void PlacePopUpAtOwner(TControl* Control);
// Places the list under the screen rectangle, or above it without room.
void PlacePopUpAtRect(TControl* List, const TRect& R);

// The two-entry list of a Boolean field: the true text with glyph 25, the false text with 26.
TLookUpList* PullDownBooleanList(TControl* Control, const std::string& Texts, const TSetTextEvent& OnSetText);

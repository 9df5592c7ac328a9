#pragma once
// The standard controls: labels, group boxes, buttons, check boxes, list boxes and combo boxes.
#include <memory>
#include <string>

#include "platform/gui/Controls.h"
#include "platform/rtl/StringList.h"

// Owner-draw state of a list item (the same bits as the ODS_ flags).
using TOwnerDrawState = uint16_t;
constexpr TOwnerDrawState odSelected = 0x1, odGrayed = 0x2, odDisabled = 0x4, odChecked = 0x8, odFocused = 0x10,
                          odDefault = 0x20, odHotLight = 0x40, odInactive = 0x80, odNoAccel = 0x100,
                          odNoFocusRect = 0x200, odComboBoxEdit = 0x1000;
using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;
// Codes of the control notification (CN_COMMAND, code in the high word of WParam) of list and
// combo boxes.
constexpr uint16_t LBN_SELCHANGE = 1, CBN_SELCHANGE = 1, CBN_DROPDOWN = 7;

// ---------------------------------------------------------------- label
class TCustomLabel : public TGraphicControl {
public:
    explicit TCustomLabel(TComponent* AOwner);

    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);
    TTextLayout GetLayout() const { return FLayout; }
    void SetLayout(TTextLayout v);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool v);
    bool GetShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool v);
    TWinControl* FocusControl = nullptr;

    // Resizes the label to its text when AutoSize is on.
    virtual void AdjustBounds();

protected:
    // Draws (or with DT_CALCRECT measures) the text in Rect.
    virtual void DoDrawText(TRect& Rect, uint32_t Flags);
    virtual std::string GetLabelText() const { return GetCaption(); }
    void Paint() override;
    void TextChanged() override;
    void FontChanged() override;
    void Loaded() override;

private:
    bool FAutoSize = true;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
    bool FTransparent = false;
    bool FShowAccelChar = true;
};

class TLabel : public TCustomLabel {
public:
    using TCustomLabel::TCustomLabel;
};

// ---------------------------------------------------------------- group box
class TCustomGroupBox : public TCustomControl {
public:
    explicit TCustomGroupBox(TComponent* AOwner);
    bool Ctl3D = true;

protected:
    void Paint() override;
    void AdjustClientRect(TRect& Rect) const override;
};

class TGroupBox : public TCustomGroupBox {
public:
    using TCustomGroupBox::TCustomGroupBox;
};

// ---------------------------------------------------------------- buttons
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;
    void Click() override;

    bool GetDefault() const { return FDefault; }
    void SetDefault(bool v);
    bool Cancel = false;
    int ModalResult = 0;

protected:
    std::unique_ptr<TWidgetBridge> CreateBridge() override;

private:
    bool FDefault = false;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;

    bool GetChecked() const { return FState == cbChecked; }
    void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
    TCheckBoxState GetState() const { return FState; }
    // A change of state fires OnClick, as a click does.
    void SetState(TCheckBoxState v);
    bool AllowGrayed = false;
    TAlignment Alignment = taRightJustify;
    // The next state after a click.
    void Toggle();

protected:
    std::unique_ptr<TWidgetBridge> CreateBridge() override;
    void CreateWnd() override;

private:
    TCheckBoxState FState = cbUnchecked;
};

// ---------------------------------------------------------------- lists
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };

class TCustomListBox : public TWinControl {
public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;
    void Dispatch(TMessage& Message) override;

    TStringList* const Items;
    int GetItemIndex() const;
    void SetItemIndex(int v);
    int GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(int v);
    TListBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TListBoxStyle v);
    bool GetMultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool v);
    bool GetSelected(int index) const;
    void SetSelected(int index, bool v);
    int SelCount() const;
    int GetTopIndex() const;
    void SetTopIndex(int v);
    // 0: one column of full-width entries; n: entries flow down and on into further columns, n
    // of them filling the width, scrolled sideways.
    int GetColumns() const { return FColumns; }
    void SetColumns(int v);
    int Count() const { return Items->Count(); }
    void Clear() { Items->Clear(); }
    // The item at a client point; -1 (or, with Existing false, the next index) when none.
    int ItemAtPos(TPoint Pos, bool Existing) const;
    TRect ItemRect(int Index) const;
    // The first entry after StartIndex (wrapping round to it; -1: from the top) whose whole text
    // equals Text, letter case ignored; -1 when none.
    int FindStringExact(int StartIndex, const std::string& Text) const;
    TCanvas* GetCanvas() const { return FCanvas.get(); }
    TDrawItemEvent OnDrawItem;

    // Internal: the selection the user made.
    void SelectionChangedByUser();
    void ItemsChanged();
    // Internal: the height of an entry of a variable-height list.
    int MeasuredItemHeight(int Index);

protected:
    virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
    // Entries of lbOwnerDrawVariable: Height starts as ItemHeight.
    virtual void MeasureItem(int Index, int& Height);
    std::unique_ptr<TWidgetBridge> CreateBridge() override;
    void CreateWnd() override;
    TCanvas* Canvas() const { return FCanvas.get(); }

private:
    std::unique_ptr<TStringList> FItems;
    std::unique_ptr<TCanvas> FCanvas;
    int FItemIndex = -1;
    int FItemHeight = 13;
    TListBoxStyle FStyle = lbStandard;
    bool FMultiSelect = false;
    std::vector<bool> FSelected;
    int FTopIndex = 0;
    int FColumns = 0;
};

class TListBox : public TCustomListBox {
public:
    using TCustomListBox::TCustomListBox;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomComboBox : public TWinControl {
public:
    explicit TCustomComboBox(TComponent* AOwner);
    ~TCustomComboBox() override;
    void Dispatch(TMessage& Message) override;

    TStringList* const Items;
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int v);
    TComboBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TComboBoxStyle v);
    int GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(int v);
    int DropDownCount = 8;
    // Longest text the user can type into the edit part; 0 leaves the platform's own limit.
    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int v);
    bool GetDroppedDown() const;
    void SetDroppedDown(bool v);
    TCanvas* GetCanvas() const { return FCanvas.get(); }
    TDrawItemEvent OnDrawItem;
    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

    // Internal: the user changed the text or chose an item.
    void TextEdited(const std::string& Text);
    void ItemChosen(int Index);
    void ItemsChanged();
    // Internal: the height of an entry of csOwnerDrawVariable.
    int MeasuredItemHeight(int Index);
    // Internal: the native list is about to drop down (the control hears CBN_DROPDOWN). False
    // when the control answered non-zero: it opened a list of its own and the native one stays
    // closed.
    bool DroppingDown();

protected:
    virtual void Change();
    virtual void Select();
    virtual void DropDown();
    virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
    // Entries of csOwnerDrawVariable: Height starts as ItemHeight.
    virtual void MeasureItem(int Index, int& Height);
    std::unique_ptr<TWidgetBridge> CreateBridge() override;
    void CreateWnd() override;
    TCanvas* Canvas() const { return FCanvas.get(); }
    void TextChanged() override;

private:
    std::unique_ptr<TStringList> FItems;
    std::unique_ptr<TCanvas> FCanvas;
    int FItemIndex = -1;
    int FItemHeight = 16;
    int FMaxLength = 0;
    TComboBoxStyle FStyle = csDropDown;
};

class TComboBox : public TCustomComboBox {
public:
    using TCustomComboBox::TCustomComboBox;
};

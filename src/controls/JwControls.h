#pragma once
// The program's own versions of the simple controls: hints that follow the program-wide setting,
// captions and list items drawn with text mark-up, a label with line spacing and a dotted
// leader, light selection colours, F1 help from hints and a check for a current item.
#include <cstdint>
#include <functional>

#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"

enum TJwItemStyle { isDefault, isStand, isFlat };
enum TAddDotsStyle { adsNo, adsDots };
enum TSpeedButtonPaintMode { sbpm_Standard, sbpm_FlatWithBorder };
enum TControlEventType { cet_Show, cet_Hide, cet_Free, cet_Click };
using TControlEvent = std::function<void(TControl* Sender, TControlEventType Event)>;
using TJwPaintEvent = std::function<void(TObject* Sender, TCanvas& Canvas, TRect Rect)>;

// Colours of list items: a selected item in the light style is the highlight colour made
// lighter; otherwise the platform's highlight, window and button-face colours.
TColor GetItemBackgroundColor(bool Selected, bool Light);
TColor GetItemTextColor(bool Selected, bool Light);

class TJwPanel0 : public TPanel {
public:
    using TPanel::TPanel;
    void Dispatch(TMessage& Message) override;
};

class TJwPanel : public TJwPanel0 {
public:
    using TJwPanel0::TJwPanel0;

protected:
    void Paint() override;
};

class TCustomJwGroupBox : public TCustomGroupBox {
public:
    using TCustomGroupBox::TCustomGroupBox;
    void Dispatch(TMessage& Message) override;

protected:
    void Paint() override;
};

class TJwGroupBox : public TCustomJwGroupBox {
public:
    using TCustomJwGroupBox::TCustomJwGroupBox;
};

class TCustomJwLabel : public TCustomLabel {
public:
    static constexpr int NotMeasured = -2147483647;

    explicit TCustomJwLabel(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;

    double GetLineSpaceing() const { return FLineSpaceing; }
    // Not above 0 gives 1.0, below 0.1 gives 0.1; a change repaints.
    void SetLineSpaceing(double Value);
    TAddDotsStyle GetAddDotsStyle() const { return FAddDotsStyle; }
    void SetAddDotsStyle(TAddDotsStyle Value);
    // How far the text is moved down so that raised mark-up of the first line stays inside.
    int TextOffset = NotMeasured;

protected:
    void DoDrawText(TRect& Rect, uint32_t Flags) override;

private:
    double FLineSpaceing = 1.0;
    TAddDotsStyle FAddDotsStyle = adsNo;
};

class TJwLabel : public TCustomJwLabel {
public:
    using TCustomJwLabel::TCustomJwLabel;
};

class TJwCustomListBox : public TCustomListBox {
public:
    explicit TJwCustomListBox(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;

    TJwItemStyle GetStyleEx() const { return FStyleEx; }
    void SetStyleEx(TJwItemStyle Value);
    bool HasLightSelection() const;
    bool IsMultiSelecting() const;
    // True when an item is current; otherwise, with Report, error 2616 and the control focused.
    bool CheckItemSelected(bool Report);

protected:
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;

private:
    TJwItemStyle FStyleEx = isDefault;
};

class TJwListBox : public TJwCustomListBox {
public:
    using TJwCustomListBox::TJwCustomListBox;
};

class TJwCustomComboBox : public TCustomComboBox {
public:
    explicit TJwCustomComboBox(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;

    bool GetReadOnly() const { return FReadOnly; }
    // True also disables the box; false does not enable it again.
    void SetReadOnly(bool Value);
    TJwItemStyle GetStyleEx() const { return FStyleEx; }
    void SetStyleEx(TJwItemStyle Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool HintHelpOnF1 = true;
    bool CanDropDown() const { return !FReadOnly && GetEnabled(); }
    bool CheckItemSelected(bool Report);

protected:
    void Loaded() override;
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;

private:
    bool FReadOnly = false;
    TJwItemStyle FStyleEx = isDefault;
    TBorderStyle FBorderStyle = bsSingle;
};

class TJwComboBox : public TJwCustomComboBox {
public:
    using TJwCustomComboBox::TJwCustomComboBox;
};

class TJwSpeedButton : public TSpeedButton {
public:
    explicit TJwSpeedButton(TComponent* AOwner);
    ~TJwSpeedButton() override;
    void Dispatch(TMessage& Message) override;
    void Click() override;

    TSpeedButtonPaintMode GetPaintMode() const { return FPaintMode; }
    void SetPaintMode(TSpeedButtonPaintMode Value);
    TControlEvent OnControlEvent;

private:
    TSpeedButtonPaintMode FPaintMode = sbpm_Standard;
};

class TJwImageList : public TImageList {
public:
    using TImageList::TImageList;
};

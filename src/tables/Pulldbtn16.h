#pragma once
// The older pull-down speed button, the entries of the older pickers that look pressed while
// the mouse is down over them, and the older picker window that hands back one choice.
#include <cstdint>
#include <functional>
#include <string>

#include "controls/EditTypes.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Forms.h"

class TTimer;

// The interval of the older buttons' long press (200 ms at start-up).
extern int32_t PullDownDelay16;

class TPullDownSBtn16 : public TSpeedButton {
public:
    explicit TPullDownSBtn16(TComponent* AOwner);
    ~TPullDownSBtn16() override;

    TPullDownEvent OnPullDown;
    bool QuickPullDown = false;
    TWinControl* FocusControl = nullptr;

    void PullDown();
    void DblClick() override;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void StopTimer();
    TTimer* FTimer = nullptr;
    bool FInside = false;
};

class TMouseDownSBtn16 : public TSpeedButton {
public:
    using TSpeedButton::TSpeedButton;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
};

using TSetSymbolEvent = std::function<void(TObject* Sender, const char* Symbol)>;
using TEditEvent = std::function<void(TObject* Sender, const TSetSymbolEvent& OnSetSymbol)>;

class TPullDownForm16 : public TForm {
public:
    TPullDownForm16(TComponent* AOwner, TControl* Button);

    void Dispatch(TMessage& Message) override;

    TSetSymbolEvent OnSetSymbol;
    TEditEvent OnEditItems;
    TControl* GetCallingButton() const { return FButton; }

    // Hands the part of the symbol before the first "|" to OnSetSymbol once; nothing after.
    void SelectSymbol(TObject* Sender, const char* Symbol);
    void SelectSymbolText(TObject* Sender, const std::string& Text);

protected:
    void Loaded() override;
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    void PaintWindow(TCanvas& Canvas) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void FocusLost();
    TControl* FButton;
    bool FMouseWasOver = false;
};

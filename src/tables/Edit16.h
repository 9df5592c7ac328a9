#pragma once
// The older edits: an edit with a pull-down button inside its client area and the older
// variables catalog, and numeric edits that read formulas over those variables, check a range
// on exit and step with a spin button.
#include <cstdint>
#include <string>

#include "controls/EditTypes.h"
#include "platform/gui/Edits.h"

class TVarKat;
class TSpinButton;

class TJwEdit16 : public TEdit {
public:
    explicit TJwEdit16(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;

    TColor ErrorColor = clRed;
    bool GetShowPullBtn() const { return FShowPullBtn; }
    void SetShowPullBtn(bool v);
    TPullDownEvent OnPullDown;
    std::string ErrorMsg;
    TColor NormalColor;
    std::string NormalHint;
    bool NormalShowHint = false;
    // The older variables catalog the owning form gives the edit (not owned).
    TVarKat* VarKat = nullptr;
    bool GetInvalid() const { return FInvalid; }

    // Sets the text's formatting rectangle so that the text keeps clear of the button.
    virtual void SetEditRect();
    // F1 of the owning forms' key handlers: the variables form, else the hint as help.
    void ShowHelp16(uint16_t& Key);
    // Inserts the text at the caret (what follows keeps at most 255 characters).
    void InsertText16(TObject* Sender, const std::string& Text);
    // The button's rectangle in client coordinates.
    TRect PullButtonRect() const;

    TRect ClientOverlayRect() override;
    void PaintClientOverlay(TCanvas& Canvas) override;

protected:
    void Loaded() override;
    void Change() override;
    void DoEnter() override;
    void DoExit() override;
    void KeyPress(char32_t& Key) override;
    void CreateWnd() override;
    void Resize() override;
    void MouseMove(TShiftState Shift, int X, int Y) override;

    bool FInvalid = false;
    bool FButtonPressed = false;

private:
    void PullDownPressed();
    bool FShowPullBtn = false;
    bool FMouseDown = false;
};

class TNumEdit0 : public TJwEdit16 {
public:
    explicit TNumEdit0(TComponent* AOwner);
    uint8_t NumLen = 0;
    virtual double GetValue();
    virtual void SetValue(double Value) {}
};

class TNumEdit16 : public TNumEdit0 {
public:
    explicit TNumEdit16(TComponent* AOwner);
    ~TNumEdit16() override;

    void Dispatch(TMessage& Message) override;

    double ValMin = 0;
    double ValMax = -1;
    bool EditorEnabled = true;
    // The step; 0 leaves the value as it is.
    double Increment = 1.0;
    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;

    uint8_t GetNumFP() const { return FNumFP; }
    void SetNumFP(uint8_t v);
    void SetNumLen(uint8_t v);
    bool GetShowSpin() const { return FSpin != nullptr; }
    void SetShowSpin(bool v);
    TSpinButton* GetSpin() const { return FSpin; }
    std::string GetFormulaText16() const { return FFormulaText; }
    void SetFormulaText16(const std::string& v) { FFormulaText = v; }

    void SetValue(double Value) override;
    virtual void UpClick(TObject* Sender);
    virtual void DownClick(TObject* Sender);
    // The value as the 6-byte real holds it: the empty value stays empty, and values beyond
    // plus or minus 1.7e38 become that limit.
    double GetReal48Value();
    // The range check the owning forms run before they close; the edit takes the focus when
    // it fails.
    bool CheckRange(int Mode);
    void SetEditRect() override;

protected:
    void DoEnter() override;
    void DoExit() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void Resize() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool Evaluate(const std::string& Text, double& Value, std::string& ErrText);
    void PlaceSpin();
    uint8_t FNumFP = 0;
    TSpinButton* FSpin = nullptr;
    std::string FFormulaText;
};

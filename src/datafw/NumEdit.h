#pragma once
// Numeric edits: a number or a formula, optionally over the variables catalog, shown as its
// computed value while the edit has no focus and given back as typed when it gets the focus;
// checked against a range on exit; stepped by the spin button, the arrow keys and the wheel.
#include <cstdint>
#include <string>

#include "datafw/Edit.h"

class TJwCustomNumEdit0 : public TCustomJwEdit {
public:
    explicit TJwCustomNumEdit0(TComponent* AOwner) : TCustomJwEdit(AOwner) {}
    // The text as a value, silently; the empty value for a blank text or one that is no number.
    virtual double GetValue();
    virtual void SetValue(double Value) {}
};

class TJwCustomNumEdit : public TJwCustomNumEdit0 {
public:
    explicit TJwCustomNumEdit(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;

    bool FormulaEnabled = true;
    const std::string& GetFormula() const { return FFormula; }

    virtual double GetValMin() { return -1.1e17; }
    virtual double GetValMax() { return 1.1e17; }
    virtual int GetNumLen() { return 0; }
    virtual int GetNumFP() { return 1; }
    virtual double GetIncrement() { return 1.0; }
    virtual bool CheckValueEx(bool ShowMessages, int Mode);
    virtual bool CheckValue(bool ShowMessages) { return CheckValueEx(ShowMessages, 0); }
    virtual bool CheckRequiredValueEx(bool ShowMessages, int Mode);
    virtual bool CheckRequiredValue(bool ShowMessages) { return CheckRequiredValueEx(ShowMessages, 0); }

    void SetValue(double Value) override;
    void SetCat(TCustomCat* Value) override;
    TCustomCat* GetCat() override;
    void UpClick() override;
    void DownClick() override;

    // Empty 0x80000001, above the range 2147483647, below it 0x80000002; else rounded.
    int32_t GetIntValue();
    // Empty -32768, clamped to -32767 .. 32767, else rounded.
    int16_t GetSmallIntValue();
    void SetSmallIntValue(int16_t Value);
    // Empty or above 255: 255; below 0: 0; else rounded.
    uint8_t GetByteValue();

    // Shows the formula's value (or the formula itself for the text kinds) while the edit has
    // no focus, padded to the width by the alignment.
    void RefreshFromFormula();
    // Beeps and sets the hint that explains an invalid value.
    void ShowNumError(const std::string& ErrText);

protected:
    void DoEnter() override;
    void DoExit() override;
    // Sets the formula and shows its value.
    void SetFormulaText(const std::string& Value);
    // Reads the text as the edit evaluates it (variables catalog or plain conversion).
    bool EvaluateText(const std::string& Text, double& Value, std::string* ErrText = nullptr);

private:
    void Step(bool Up);
    std::string FFormula;
    TCustomCat* FCat = nullptr;
};

class TNumEdit : public TJwCustomNumEdit {
public:
    explicit TNumEdit(TComponent* AOwner);

    double ValMin = 0;
    double ValMax = -1;
    double Increment = 1.0;
    bool Required = false;
    TBtnStyle BtnStyle = btnsNo;
    TColor ErrorColor = clRed;
    std::string ErrorMsg;
    TSetTextMode SetTextMode = stmInsert;
    TReturnStr LookUpReturnStr = rsCaption;

    void SetFormula(const std::string& Value) { SetFormulaText(Value); }
    uint8_t GetNumLenValue() const { return FNumLen; }
    void SetNumLen(uint8_t Value);
    uint8_t GetNumFPValue() const { return FNumFP; }
    void SetNumFP(uint8_t Value);
    void SetBtnStyle(TBtnStyle Value);

    double GetValMin() override { return ValMin; }
    double GetValMax() override { return ValMax; }
    int GetNumLen() override { return FNumLen; }
    int GetNumFP() override { return FNumFP; }
    double GetIncrement() override { return Increment; }
    void GetErrorMsg(std::string& S) override { S = ErrorMsg; }
    TColor GetErrorColor() override { return ErrorColor; }
    TBtnStyle GetBtnStyle() override { return BtnStyle; }
    int GetDataKind() override { return dkReal; }
    bool GetRequired() override { return Required; }
    void SetRequired(bool Value) override { Required = Value; }
    TSetTextMode GetSetTextMode() override { return SetTextMode; }
    void SetSetTextMode(TSetTextMode Value) override { SetTextMode = Value; }
    TReturnStr GetLookUpReturnStr() override { return LookUpReturnStr; }
    void SetLookUpReturnStr(TReturnStr Value) override { LookUpReturnStr = Value; }

private:
    uint8_t FNumLen = 0;
    uint8_t FNumFP = 2;
};

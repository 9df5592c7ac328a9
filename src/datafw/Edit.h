#pragma once
// The program's edit and memo: a button in the edit's frame (a spin pair or a pull-down face),
// pickers that hand their choice back through one callback, F1 help that opens the same
// pickers, a check on exit against the look-up, the catalog or the Boolean captions with an
// error look, and a display of the value with a glyph or picture while the edit has no focus.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/EditTypes.h"
#include "platform/gui/Edits.h"

class TCustomLookUp;
class TCustomCat;
class TVarCat;
class TTimer;

using TJwPullDownEvent =
    std::function<void(TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text, int X, int Y, int W, int H)>;
using TJwHelpEvent = std::function<void(TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text)>;
using TGetGlyphEvent = std::function<void(TObject* Sender, TBitmap*& aGlyph, bool& UseDefaultProc)>;
using TGetPictureEvent = std::function<void(TObject* Sender, TObject*& aPicture, bool& UseDefaultProc)>;

// ButtonState bits.
enum : uint8_t {
    bsButtonDown = 1, bsUpperDown = 2, bsLowerDown = 4, bsButtonHot = 8, bsUpperHot = 16, bsLowerHot = 32
};

// Kinds of value GetDataKind answers.
enum : int { dkNone = 0, dkString = 1, dkBoolean = 6, dkReal = 7, dkCalculated = 10, dkLookUp = 11, dkBoolean3 = 12 };
inline bool IsBooleanKind(int k) { return k == dkBoolean || k == dkBoolean3; }
inline bool IsIntegerKind(int k) { return k >= 2 && k <= 5; }
inline bool IsNumericKind(int k) { return IsIntegerKind(k) || k == dkReal || k == dkCalculated; }

using TBoolCaptionPair = std::array<std::string, 2>;

// The colour value that marks a normal colour not taken yet (the edit is still loading).
constexpr TColor NormalColorUnset = 0x1FFFFFF;

class TCustomJwEdit : public TCustomEdit {
public:
    explicit TCustomJwEdit(TComponent* AOwner);
    ~TCustomJwEdit() override;

    void Dispatch(TMessage& Message) override;

    TComponent* GetLinkedComponent() const { return FLinkedComponent; }
    void SetLinkedComponent(TComponent* v);
    int PictureWidth = 0;
    TDisplayStyle GetDisplayStyle() const { return FDisplayStyle; }
    uint8_t GetAlignment() const { return FAlignment; }
    bool OnlyLookUpText = false;
    TCustomLookUp* GetLookUpObject() const { return FLookUp; }
    void SetLookUp(TCustomLookUp* v);
    uint8_t ButtonState = 0;
    bool SelectAllOnClick = false;
    bool Valid = true;
    TColor NormalColor = clWindow;
    std::string NormalHint;
    bool NormalShowHint = false;
    bool ButtonHot = false;
    TTimer* GetRepeatTimer() const { return FRepeatTimer; }

    TJwPullDownEvent OnPullDown;
    TGetGlyphEvent OnGetGlyph;
    TGetPictureEvent OnGetPicture;
    TJwHelpEvent OnHelp;
    TNotifyEvent OnAfterExit;
    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;
    TNotifyEvent OnAfterUpDownClick;

    // ---- the edit's own virtual operations
    virtual void SetDisplayStyle(TDisplayStyle Value);
    virtual void SetAlignment(uint8_t Value);
    virtual void GetErrorMsg(std::string& S) { S.clear(); }
    virtual TColor GetErrorColor() { return clRed; }
    virtual TBtnStyle GetBtnStyle() { return btnsNo; }
    virtual void GetBoolCaptions(TBoolCaptionPair& Pair);
    virtual TCustomLookUp* GetLookUp() { return FLookUp; }
    virtual void ShowFieldHelp();
    virtual void ButtonClick(int X, int Y, int W, int H);
    virtual void SetCat(TCustomCat* Value) {}
    virtual TCustomCat* GetCat();
    virtual void UpClick();
    virtual void DownClick();
    virtual int GetDataKind() { return dkNone; }
    virtual void GetFieldCaption(std::string& S) { S.clear(); }
    virtual bool GetRequired() { return false; }
    virtual void SetRequired(bool Value) {}
    virtual TBitmap* GetGlyph();
    virtual int GetLookUpIndex();
    virtual TObject* GetPicture();
    virtual TSetTextMode GetSetTextMode() { return stmReplace; }
    virtual void SetSetTextMode(TSetTextMode Value) {}
    virtual TReturnStr GetLookUpReturnStr() { return rsCaption; }
    virtual void SetLookUpReturnStr(TReturnStr Value) {}
    virtual void SetTextFromPicker(TObject* Sender, const std::string& NewText, const std::string& TextPrefix);
    virtual void GetEditText(std::string& S) { S = GetText(); }

    // ---- entry points
    // The handler pickers get: insert or replace, as the set-text mode says.
    TSetTextEvent GetPickerHandler();
    void InsertPickedText(TObject* Sender, const std::string& NewText, const std::string& TextPrefix);
    // Sets the text (control characters as blanks); Modified when it changed.
    void SetPickedText(TObject* Sender, const std::string& Text);
    // Opens the variables catalog with the long part of the normal hint as its prompt.
    void ShowVarCatFromHint();
    TVarCat* GetVarCat();
    void RestoreNormalLook();
    // The button's rectangle in window coordinates.
    TRect ButtonRect() const;

protected:
    void Loaded() override;
    void Change() override;
    void DoEnter() override;
    void DoExit() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Set by the exit check for the kinds whose checks the descendants do.
    bool FNeedsOwnCheck = false;
    // The exit check of the base, without the OnExit event (descendants run their own after it).
    void CheckOnExit();
    void ShowErrorLook();
    void RepaintButton();

private:
    bool HasButton();
    int BevelSize() const;
    void NCLeftButtonDown(bool ByUser);
    void RepeatTimerTick();
    void PaintValue(TCanvas& Canvas);
    void PaintButton(TCanvas& Canvas);

    TComponent* FLinkedComponent = nullptr;
    TDisplayStyle FDisplayStyle = dsCaption;
    uint8_t FAlignment = 0;
    TCustomLookUp* FLookUp = nullptr;
    TTimer* FRepeatTimer = nullptr;
};

class TJwEdit : public TCustomJwEdit {
public:
    explicit TJwEdit(TComponent* AOwner);

    TComponent* ReplacerCat = nullptr;
    std::string ErrorMsg;
    TColor ErrorColor = clRed;
    TBtnStyle BtnStyle = btnsNo;
    bool Required = false;
    TCustomCat* Cat = nullptr;
    TSetTextMode SetTextMode = stmReplace;
    TReturnStr LookUpReturnStr = rsCaption;

    void GetErrorMsg(std::string& S) override { S = ErrorMsg; }
    TColor GetErrorColor() override { return ErrorColor; }
    TBtnStyle GetBtnStyle() override { return BtnStyle; }
    void SetBtnStyle(TBtnStyle v);
    void SetCat(TCustomCat* Value) override;
    TCustomCat* GetCat() override;
    int GetDataKind() override { return dkString; }
    bool GetRequired() override { return Required; }
    void SetRequired(bool Value) override { Required = Value; }
    TSetTextMode GetSetTextMode() override { return SetTextMode; }
    void SetSetTextMode(TSetTextMode Value) override { SetTextMode = Value; }
    TReturnStr GetLookUpReturnStr() override { return LookUpReturnStr; }
    void SetLookUpReturnStr(TReturnStr Value) override { LookUpReturnStr = Value; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
};

// True when the control can open a picker (enabled, with a pull-down button style).
bool CanPullDown(TControl* Control);
// Opens the edit's picker as its button does.
void PullDownByKey(TCustomJwEdit* Edit);

class TJwCustomMemo : public TCustomMemo {
public:
    explicit TJwCustomMemo(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;

    TColor NormalColor = clWindow;
    std::string NormalHint;
    bool NormalShowHint = false;
    bool Valid = true;
    TJwPullDownEvent OnPullDown;
    TJwHelpEvent OnHelp;
    uint8_t GetShowMode() const { return FShowMode; }

    virtual void ShowFieldHelp();
    virtual void ButtonClick(int X, int Y, int W, int H);
    virtual void GetErrorMsg(std::string& S) { S.clear(); }
    virtual TColor GetErrorColor() { return clRed; }
    virtual TSetTextMode GetSetTextMode() { return stmReplace; }
    virtual void SetSetTextMode(TSetTextMode Value) {}
    virtual void SetShowMode(uint8_t Value);
    virtual int GetDataKind() { return dkNone; }
    virtual void GetFieldCaption(std::string& S) { S.clear(); }
    virtual bool GetRequired() { return false; }
    virtual void GetEditText(std::string& S) { S = GetText(); }

    TSetTextEvent GetPickerHandler();
    void InsertPickedText(TObject* Sender, const std::string& NewText, const std::string& TextPrefix);
    void ReplacePickedText(TObject* Sender, const std::string& NewText, const std::string& TextPrefix);
    void RestoreNormalLook();
    void ShowErrorLook();
    // Whether the text is filled in; a blank one with Report shows error 2616 and focuses the memo.
    bool CheckRequiredText(bool Report);

protected:
    void Loaded() override;
    void DoEnter() override;
    void DoExit() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;

private:
    uint8_t FShowMode = 0;
};

class TJwMemo : public TJwCustomMemo {
public:
    using TJwCustomMemo::TJwCustomMemo;
};

// Switches the message routine on or off for a scope, restoring it also on exceptions.
class TMessagesEnabledSwitch {
public:
    explicit TMessagesEnabledSwitch(bool On);
    ~TMessagesEnabledSwitch();
    TMessagesEnabledSwitch(const TMessagesEnabledSwitch&) = delete;
    TMessagesEnabledSwitch& operator=(const TMessagesEnabledSwitch&) = delete;

private:
    bool FSaved;
};

// Shared by the edits and the memo: control characters of a text become blanks.
std::string ControlCharsToBlanks(const std::string& Text);

#pragma once
// The bound edit and memo: controls that show one record field (or the field a container stands
// for), write the user's text back on exit or on every change, and take caption, limits, colours,
// visibility and read-only state from it.
#include <memory>
#include <string>

#include "datafw/JwDB.h"
#include "datafw/NumEdit.h"

// The program-wide hint switch of the own controls (bound group boxes, bevels and images ask it).
bool OwnHintsEnabled();

// The field a binding value resolves to: the field itself, a container's current field, or none.
TCustomJwField* ResolveBoundField(TJwField0* Value);

// The text limit a bound control takes from its field: MaxLength, 0 meaning 32768 characters.
int BoundMaxLength(TCustomJwField* Field);

// What every bound control keeps of its binding: the value it was given, the field whose list
// it is in, and the flags of the writing cycle. The binding hears itself when the value (a field
// or a container) or the listed field is freed, forgets it and has the control show that.
class TJwFieldBinding {
public:
    TJwFieldBinding();
    ~TJwFieldBinding();
    TJwFieldBinding(const TJwFieldBinding&) = delete;
    TJwFieldBinding& operator=(const TJwFieldBinding&) = delete;

    TJwField0* GetJwField() const { return FValue; }
    TCustomJwField* GetField() const { return ResolveBoundField(FValue); }
    // Leaves the old field's list and joins the new field's; false when Value already resolves
    // to the bound field (nothing changes then).
    bool Bind(TControl* Control, TJwField0* Value);
    // Visible := the field's visibility unless hidden for empty or default values.
    static bool VisibleByField(TCustomJwField* Field);

    bool Posting = false;
    bool IsDefault = false;
    bool Editing = false;

private:
    class TWatch;
    friend class TWatch;
    void Forget(TComponent* Freed);
    std::unique_ptr<TWatch> FWatch;
    TControl* FControl = nullptr;
    TJwField0* FValue = nullptr;
    TJwField0* FListed = nullptr;
};

// Sets a flag for a scope and restores it also on exceptions.
class TJwDBEdit : public TJwCustomNumEdit, public IJwFieldControl {
public:
    explicit TJwDBEdit(TComponent* AOwner);
    ~TJwDBEdit() override;

    void Dispatch(TMessage& Message) override;

    TJwField0* GetJwField() const { return FBinding.GetJwField(); }
    TCustomJwField* GetField() const { return FBinding.GetField(); }
    void SetJwField(TJwField0* Value) override;
    void UpdateFromField(bool State) override;
    bool CheckFieldText(bool ShowMsg) override { return CheckValue(ShowMsg); }
    void PostToField() override { PostText(); }

    virtual void UpdateValue();
    virtual void UpdateState();
    virtual void PostText();

    bool SetFieldDataOnExit = true;
    bool SetFieldDataOnChange = false;
    bool FieldAlignment = true;
    bool FieldDisplayStyle = true;
    TEditCharCase CharCase = ecNormal;
    // The text kept while the display text is shown: the typed text or the field's formula.
    const std::string& GetKeptText() const { return FEditText; }
    bool IsShowingDefault() const { return FBinding.IsDefault; }

    // ---- what the numeric base reads from the field
    void GetErrorMsg(std::string& S) override;
    TColor GetErrorColor() override;
    TBtnStyle GetBtnStyle() override;
    void GetBoolCaptions(TBoolCaptionPair& Pair) override;
    TCustomLookUp* GetLookUp() override;
    TCustomCat* GetCat() override;
    int GetDataKind() override;
    void GetFieldCaption(std::string& S) override;
    bool GetRequired() override;
    int GetLookUpIndex() override;
    TSetTextMode GetSetTextMode() override;
    void SetSetTextMode(TSetTextMode Value) override;
    TReturnStr GetLookUpReturnStr() override;
    double GetValue() override;
    double GetValMin() override;
    double GetValMax() override;
    int GetNumLen() override;
    int GetNumFP() override;
    double GetIncrement() override;
    bool CheckValueEx(bool ShowMessages, int Mode) override;
    void GetEditText(std::string& S) override;
    TBitmap* GetGlyph() override;
    void ButtonClick(int X, int Y, int W, int H) override;
    void ShowFieldHelp() override;
    void SetTextFromPicker(TObject* Sender, const std::string& NewText, const std::string& TextPrefix) override;

    TRect ClientOverlayRect() override;
    void PaintClientOverlay(TCanvas& Canvas) override;

protected:
    void Change() override;
    void DoEnter() override;
    void DoExit() override;

private:
    bool ShowsPlaceholder();
    TSetTextEvent FieldPickerHandler();
    TJwFieldBinding FBinding;
    std::string FEditText;
    bool FFormulaEnabled = false;
    bool FSuppressChange = false;
    bool FExiting = false;
};

class TJwDBMemo : public TJwCustomMemo, public IJwFieldControl {
public:
    explicit TJwDBMemo(TComponent* AOwner);
    ~TJwDBMemo() override;

    TJwField0* GetJwField() const { return FBinding.GetJwField(); }
    TCustomJwField* GetField() const { return FBinding.GetField(); }
    void SetJwField(TJwField0* Value) override;
    void UpdateFromField(bool State) override;
    bool CheckFieldText(bool ShowMsg) override { return CheckRequired(ShowMsg); }
    void PostToField() override { PostText(); }

    virtual void UpdateValue();
    virtual void UpdateState();
    virtual void PostText();
    bool CheckRequired(bool Mode);

    bool SetFieldDataOnExit = true;
    bool SetFieldDataOnChange = false;
    bool FieldAlignment = true;
    bool FieldDisplayStyle = true;
    TEditCharCase CharCase = ecNormal;
    TDisplayStyle DisplayStyle = dsCaption;
    TAlignment Alignment = taLeftJustify;

    void GetErrorMsg(std::string& S) override;
    TColor GetErrorColor() override;
    TSetTextMode GetSetTextMode() override;
    void SetSetTextMode(TSetTextMode Value) override;
    int GetDataKind() override;
    void GetFieldCaption(std::string& S) override;
    bool GetRequired() override;
    void GetEditText(std::string& S) override;
    void ButtonClick(int X, int Y, int W, int H) override;
    void ShowFieldHelp() override;

    TRect ClientOverlayRect() override;
    void PaintClientOverlay(TCanvas& Canvas) override;

protected:
    void Change() override;
    void DoEnter() override;
    void DoExit() override;

private:
    bool ShowsPlaceholder();
    TJwFieldBinding FBinding;
};

enum TShowAnalysedDescription { sad_False, sad_True, sad_Default };

class TJwDBDescriptionMemo : public TJwDBMemo {
public:
    using TJwDBMemo::TJwDBMemo;
    TShowAnalysedDescription ShowAnalysedDescription = sad_Default;
    bool ShowTranslatedDescription = false;
    const std::string& GetSelectedText() const { return FSelectedText; }

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    std::string FSelectedText;
};

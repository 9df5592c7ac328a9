#pragma once
// The older variables catalog: named numeric variables that numeric fields of the older forms
// may use in their formulas. Only what the controls use is here; the catalog's file, its form
// for changing variables and its own Parts come with the older catalog data.
#include <functional>
#include <memory>
#include <string>

#include "foundation/Collections16.h"

class TControl;
class TWinControl;

// A variable: its name as typed in formulas, and its value.
class TVarKatItem : public TObject {
public:
    TVarKatItem(const std::string& text, double value) : Text(text), Value(value) {}
    std::string Text;
    double Value;
};

// The routine that receives a chosen variable's text.
using TVarKatResultEvent = std::function<void(TObject* Sender, const std::string& Text)>;

class TVarKat : public TCollection16 {
public:
    TVarKat() = default;
    TVarKatItem* Item(int index) const { return static_cast<TVarKatItem*>(At(index)); }
    // Appends a variable (the catalog owns it).
    TVarKatItem* Add(const std::string& text, double value);
    // The variable of that name (case ignored), or nullptr.
    TVarKatItem* Find(const std::string& name) const;

    // Opens the variables form for the control, with the explanatory text shown in it, and
    // hands the chosen variable's text to the result routine. Mode 0: a field's formula,
    // 2: the edit menu's "change" item. Sends message 1136 to every form when variables changed.
    static void Edit(TVarKat* Cat, TControl* Control, int Mode, const std::string& Text,
                     const TVarKatResultEvent& OnResult);
};

// The private message that tells the windows that the older variables changed.
constexpr uint32_t WM_VARKATCHANGED = 1136;

// Sends message 1136 to every form and every windowed control on it.
void BroadcastVarKatChanged();

// What the variables form answers: the variable chosen (empty: none) and whether variables
// were changed in it.
struct TVarKatChoice {
    std::string Chosen;
    bool Changed = false;
};
// Replaces the variables form (for unattended runs and tests); nullptr restores the form.
using TVarKatFormHandler =
    std::function<TVarKatChoice(TVarKat* Cat, TControl* Control, int Mode, const std::string& Text)>;
void SetVarKatFormHandler(TVarKatFormHandler handler);

// Evaluates a formula of at most 255 characters over the variables ("," read as ".", blanks
// removed). Value starts as the empty value; a blank text succeeds with it. On failure ErrText
// explains why.
bool EvaluateVarExpression(const std::string& Text, const TVarKat* Cat, double& Value, std::string& ErrText);
// EvaluateVarExpression, then the range check that shows message MessageId (none for 0).
bool VarExpressionInRange(const std::string& Text, const TVarKat* Cat, int MessageId, double Min, double Max);

// Opens the variables as a pull-down list under the edit (with fewer than 48 variables), or the
// variables form; the chosen variable's text goes to the result routine. Nothing without a catalog.
void PullDownVarKat(TWinControl* Edit, TVarKat* Cat, const TVarKatResultEvent& OnResult);

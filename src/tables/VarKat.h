#pragma once
// The older variables catalog: named numeric variables that numeric fields of the older forms
// may use in their formulas.
#include <functional>
#include <memory>
#include <string>

#include "foundation/EmptyValues.h"
#include "tables/Kat0.h"

class TControl;
class TWinControl;
class TVarKat;

// A variable: its symbol, the expression of its value, and its description.
class TVarItem : public TSOKatItem {
public:
    static constexpr uint16_t ClassCode = 329;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // Value text, symbol and description all blank.
    bool IsEmpty() override;

    void SetValueText(const std::string& text) { ValueText = text; }
    // Evaluates the value text as a number expression; with a catalog the value must lie within
    // its limits (message 50509). Failure leaves the empty value and marks the variable invalid.
    bool Evaluate(const TVarKat* catalog);

    std::string ValueText;
    double Value = EmptyReal;
    uint8_t ReadOnly = 0;
    uint8_t Invalid = 0;
};

// The routine that receives a chosen variable's text.
using TVarKatResultEvent = std::function<void(TObject* Sender, const std::string& Text)>;

// A catalog of named variables (temperatures, sizes, globals of a project).
class TVarKat : public TKat0 {
public:
    explicit TVarKat(const std::string& name = std::string(), TCompare16* tableData = nullptr);
    TVarItem* Item(int index) const { return static_cast<TVarItem*>(At(index)); }
    std::unique_ptr<TKatItem> NewItem() override;
    // Appends a variable of that symbol whose value text is the value (the catalog owns it).
    TVarItem* Add(const std::string& symbol, double value);
    // The variable of that symbol, or nullptr.
    TVarItem* Find(const std::string& symbol);

    // The catalog body, then the name, widths and limits.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;

    // The table line of a variable: symbol, value and description cells ("%R" before each of a
    // read-only variable's); empty beyond the count.
    std::string LineText(int row) const;
    // A blank text succeeds and leaves the value; otherwise the expression's value within the
    // limits, or the empty value and false.
    bool EvaluateReal(const std::string& text, double min, double max, double& value);
    // EvaluateReal with integer limits, rounded to 16 bits (-32768 when empty).
    bool EvaluateInt16(const std::string& text, int16_t& value, int32_t min, int32_t max);
    // The check of a typed symbol for the variable: 0 when accepted, else the message number
    // (50503 taken by another variable, 50504 not starting with a letter, 50505 a bad character)
    // with its text in errText. An accepted symbol is set on the variable.
    int CheckSymbol(TVarItem* item, const std::string& symbol, std::string& errText);

    // Opens the variables form for the control, with the explanatory text shown in it, and
    // hands the chosen variable's text to the result routine. Mode 0: a field's formula,
    // 2: the edit menu's "change" item. Sends message 1136 to every form when variables changed.
    static void Edit(TVarKat* Cat, TControl* Control, int Mode, const std::string& Text,
                     const TVarKatResultEvent& OnResult);

    std::string Name;
    uint8_t SymbolWidth = 8;
    uint8_t Decimals = 2;
    double LowerLimit = -99999999.0;
    double UpperLimit = 999999999.0;

protected:
    // Only variables belong here: any other record in a file is corruption.
    std::unique_ptr<TStreamableObject16> ReadItem(TObjectStream16& s) override;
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

// Evaluates a formula of at most 255 characters over the variables (letters a to z upper-cased,
// "," read as ".", blanks removed). "^" binds tighter than "*" and "/", which bind tighter than
// "+" and "-"; "^" groups from the right. Value starts as the empty value; a blank text succeeds
// with it. On failure ErrText explains why; no message box is shown.
bool EvaluateVarExpression(const std::string& Text, const TVarKat* Cat, double& Value, std::string& ErrText);
// EvaluateVarExpression, then the range check that shows message MessageId (none for 0).
bool VarExpressionInRange(const std::string& Text, const TVarKat* Cat, int MessageId, double Min, double Max);

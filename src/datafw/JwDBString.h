#pragma once
// Text fields: the formula base shared with the numeric fields, the string fields that keep
// their text in events, in storage of their own or in a published property of the linked
// object, and the label field that shows a caption and holds no value.
#include <functional>
#include <string>

#include "datafw/JwDB.h"

using TJwFieldGetDefaultTextEvent = std::function<void(TCustomJwField* Sender, std::string& Text)>;

class TJwFormulaField : public TJwField {
public:
    using TJwField::TJwField;
    bool GetFormulaEnabled() const { return FFormulaEnabled; }
    void SetFormulaEnabled(bool Value);
    virtual std::string GetFormula() { return {}; }
    virtual void SetFormula(const std::string&) {}
    // With formulas on: a value that has no formula of its own.
    bool IsDefault() override;

protected:
    // The data variants' formula setter: the text is kept in Stored (with formulas on) and applied.
    void StoreFormula(std::string& Stored, const std::string& Text);
    // The event variants': the handler's text with formulas on; a new text is applied and handed
    // to the setter.
    std::string FormulaFromHandler(const std::function<void(TCustomJwField*, std::string&)>& OnGetFormula);
    void PassFormula(const std::function<void(TCustomJwField*, std::string&)>& OnGetFormula,
                     const TJwFieldSetTextEvent& OnSetFormula, const std::string& Text);
    // The property variants': the formula lives in the linked object's FormulaProperty; a name
    // switches formulas on, a blank one off.
    void SetFormulaPropertyName(std::string& Stored, const std::string& Value);
    std::string PropertyFormula(const std::string& FormulaProperty);
    void SetPropertyFormula(const std::string& FormulaProperty, const std::string& ValueProperty, const std::string& Text);
    // Runs Read with formulas off (the calculated value, as the results store it).
    void WithFormulasOff(const std::function<void()>& Read);

private:
    bool FFormulaEnabled = false;
};

class TCustomStringField : public TJwFormulaField {
public:
    using TJwFormulaField::TJwFormulaField;
    std::string DefaultValue;
    bool MultyLine = false;
    TJwFieldGetDefaultTextEvent OnGetDefaultValue;

    uint8_t GetKind() const override { return fkString; }
    virtual std::string GetDefaultAsString();
    bool GetAsBoolean() override;
    uint8_t GetAsBooleanExt() override;
    double GetAsFloat() override;
    int32_t GetAsInteger() override;
    uint16_t GetAsWord() override;
    uint8_t GetAsByte() override;
    bool GetOwnAsBoolean() override;
    uint8_t GetOwnAsBooleanExt() override;
    double GetOwnAsFloat() override;
    int32_t GetOwnAsInteger() override;
    uint16_t GetOwnAsWord() override;
    uint8_t GetOwnAsByte() override;
    Variant GetAsVariant() override { return Variant(GetAsString()); }
    Variant GetOwnAsVariant() override { return Variant(GetOwnAsString()); }
    void SetAsBoolean(bool Value) override;
    void SetAsBooleanExt(uint8_t Value) override;
    void SetAsFloat(double Value) override;
    void SetAsInteger(int32_t Value) override;
    void SetAsWord(uint16_t Value) override;
    void SetAsByte(uint8_t Value) override;
    void SetAsVariantValue(const Variant& Value) override { SetAsString(Value.AsString()); }
    bool IsEmpty() override { return GetAsString().empty(); }
    void ValueToText(std::string& Text, bool Display) override;
    std::string GetFormula() override { return GetText(); }
    // A blank required text fails with 1; with a catalog a symbol it lacks fails with 2.
    uint8_t CheckTextValue(const std::string& Text, bool Required, bool ShowMsg) override;
    // A blank text is checked as the display text; a handler's failure names the field's
    // catalogs and is shown with ShowMsg.
    uint8_t CheckText(const std::string& Text, bool Required, bool ShowMsg) override;

protected:
    void SetHandlerCheckCode(uint8_t Code) override;
    void FillCheckFailure(const std::string& Text) override;
    // The value text from the own text: the own text, or the default when it is empty.
    std::string ValueFromOwn(const std::string& Own);
};

class TEventStringField : public TCustomStringField {
public:
    using TCustomStringField::TCustomStringField;
    std::string GetAsString() override { return ValueFromOwn(GetOwnAsString()); }
    // The OnGetText handler's text (empty when the handler asks for the default).
    std::string GetOwnAsString() override;
    void SetAsString(const std::string& Value) override;
};

class TDataStringField : public TCustomStringField {
public:
    using TCustomStringField::TCustomStringField;
    std::string GetAsString() override { return ValueFromOwn(FText); }
    std::string GetOwnAsString() override { return GetAsString(); }
    void SetAsString(const std::string& Value) override;
    // The default text follows the value when StoreDefaultValue is set.
    void LoadValue(TObjectStream& S) override;
    void StoreValue(TObjectStream& S) override;

private:
    std::string FText;
};

class TPropertyStringField : public TCustomStringField {
public:
    using TCustomStringField::TCustomStringField;
    std::string ValueProperty;
    std::string DefaultValueProperty;
    std::string GetAsString() override;
    std::string GetOwnAsString() override;
    void SetAsString(const std::string& Value) override;
    std::string GetDefaultAsString() override;
    bool IsPropertyField() const override { return true; }
    bool IsValueAvailable() override { return GetLinkedObject() != nullptr; }
};

// Shows its caption; holds no value, is never stored and never checked.
class TLabelField : public TCustomJwField {
public:
    explicit TLabelField(TComponent* AOwner);
    bool IsEmpty() override;
    std::string GetAsString() override { return GetCaption(); }
    void ValueToText(std::string& Text, bool) override { Text = GetCaption(); }
    bool IsDefault() override { return false; }
    void Clear() override {}
    void SetStoreEnabled(bool) override {}
    void SetStoreForResEnabled(bool) override {}
    bool GetStoreEnabled() const override { return false; }
    bool GetStoreForResEnabled() const override { return false; }
    uint8_t CheckText(const std::string&, bool, bool) override { return 0; }
    bool CheckForErrors(int32_t, int32_t, const TItemRef*) override { return true; }
    bool CheckForErrors1(int32_t, int32_t, const TFormatArgs&) override { return true; }
    bool CheckForErrors2(int32_t, int32_t, const TFormatArgs&, const TItemRef&) override { return true; }
    bool CheckForErrors3(int32_t, int32_t, const TFormatArgs&, const TItemRef&, const TItemRef&) override
    {
        return true;
    }
};

// Registers the published properties of the text fields.
void RegisterJwStringFieldProperties();

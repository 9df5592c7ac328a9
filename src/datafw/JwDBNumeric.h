#pragma once
// Numeric fields: typed input taken as a number or a formula, range checks, and the real
// fields that keep their value in events, in storage of their own or in a published property
// of the linked object, or calculate it.
#include <functional>
#include <string>

#include "datafw/JwDBString.h"
#include "foundation/EmptyValues.h"

using TJwFieldGetDoubleValue = std::function<void(TCustomJwField* Sender, double& Value)>;
using TJwFieldSetDoubleValue = std::function<void(TCustomJwField* Sender, double Value)>;
using TJwFieldGetFormulaEvent = std::function<void(TCustomJwField* Sender, std::string& Text)>;
using TJwFieldCalculateEvent = std::function<void(TCustomJwField* Sender, double& Result)>;

class TJwNumericField : public TJwFormulaField {
public:
    explicit TJwNumericField(TComponent* AOwner);
    using TJwFormulaField::CheckValue;

    // The cancel marker changes nothing; with formulas the text is the formula, otherwise it is
    // evaluated.
    void SetAsString(const std::string& Value) override;
    // The edit text, trimmed.
    std::string GetText() override;
    // 0 when the text is acceptable, else the check code (a handler's code + 64); the message
    // is shown only with ShowMsg.
    uint8_t CheckTextValue(const std::string& Text, bool Required, bool ShowMsg) override;
    // "=" alone is no value.
    bool CheckValue(bool ShowMsg) override;

protected:
    // The range and units go with a failure too.
    void FillCheckFailure(const std::string& Text) override;
};

class TCustomFloatField : public TJwNumericField {
public:
    explicit TCustomFloatField(TComponent* AOwner);

    double DefaultValue = EmptyReal;
    double Increment = 0;
    TJwFieldGetDoubleValue OnGetDefaultValue;

    int32_t GetNumFp() const { return FNumFp; }
    void SetNumFp(int32_t Value);
    double GetDisplayScale() const { return FDisplayScale; }
    // 0 and the empty real are stored as 1.
    void SetDisplayScale(double Value);
    double GetMinValueProp() const { return FMinValue; }
    double GetMaxValueProp() const { return FMaxValue; }
    // Bounds beyond ±1.1e17 are stored as ±1.1e17.
    void SetMinValue(double Value);
    void SetMaxValue(double Value);

    uint8_t GetKind() const override { return fkFloat; }
    Variant GetAsVariant() override { return Variant(GetAsFloat()); }
    Variant GetOwnAsVariant() override { return Variant(GetOwnAsFloat()); }
    void SetAsInteger(int32_t Value) override;
    void SetAsWord(uint16_t Value) override;
    void SetAsByte(uint8_t Value) override;
    void SetAsVariantValue(const Variant& Value) override;
    bool IsEmpty() override;
    bool IsEmptyOrDefault() override;
    std::string GetDisplayFormat() const override;
    std::string GetEditFormat() const override;
    std::string GetMinValueText() override;
    std::string GetMaxValueText() override;
    void StoreValue(TObjectStream& S) override;
    void StoreValueXml(TObjectXMLStream& S) override;
    void StoreValueForRes(TObjectStream& S) override;
    void LoadFromSettings(const std::string& Key, uint8_t Store) override;
    void SaveToSettings(const std::string& Key, uint8_t Store) override;
    double GetMinValue() override { return FMinValue; }
    double GetMaxValue() override { return FMaxValue; }
    double GetIncrement() override { return Increment; }
    int GetDecimals() override { return FNumFp; }
    int32_t GetAsInteger() override;
    uint16_t GetAsWord() override;
    uint8_t GetAsByte() override;
    std::string GetAsString() override;
    int32_t GetOwnAsInteger() override;
    uint16_t GetOwnAsWord() override;
    uint8_t GetOwnAsByte() override;
    std::string GetOwnAsString() override;
    void Clear() override;
    bool SetValueFromFormula(const std::string& Text) override;
    void Recalculate() override { SetAsFloat(GetAsFloat()); }
    void ValueToText(std::string& Text, bool Display) override;
    // Puts a value into the variant's storage: no comparison, no change event, no refresh.
    virtual void WriteOwnValue(double Value) {}
    virtual double GetDefaultValue();

protected:
    // The change event and the refresh of the controls' values.
    void Changed();
    // The effective value from the own value: the own value, else (not for a formula that
    // stands empty) the default.
    double EffectiveFromOwn(double Own);
    std::string NumberText(double Value) const;
    // A default read once at a time (a getter that asks for the default again gets none); a
    // default found shows in the default colour.
    double ReadDefault(const std::function<double()>& Read);

private:
    int32_t FNumFp = 0;
    double FMinValue = 0;
    double FMaxValue = -1;
    double FDisplayScale = 1;
};

class TCalculatedField : public TCustomFloatField {
public:
    explicit TCalculatedField(TComponent* AOwner);
    TJwFieldCalculateEvent OnCalculate;
    uint8_t GetKind() const override { return fkCalculated; }
    double GetAsFloat() override;
    double GetOwnAsFloat() override { return GetAsFloat(); }
    void Clear() override {}
};

class TEventFloatField : public TCustomFloatField {
public:
    using TCustomFloatField::TCustomFloatField;
    TJwFieldGetDoubleValue OnGetValue;
    TJwFieldSetDoubleValue OnSetValue;
    TJwFieldGetFormulaEvent OnGetFormula;
    TJwFieldSetTextEvent OnSetFormula;
    double GetOwnAsFloat() override;
    double GetAsFloat() override { return EffectiveFromOwn(GetOwnAsFloat()); }
    void SetAsFloat(double Value) override;
    void WriteOwnValue(double Value) override;
    std::string GetFormula() override;
    void SetFormula(const std::string& Text) override;
};

class TDataFloatField : public TCustomFloatField {
public:
    using TCustomFloatField::TCustomFloatField;
    double GetOwnAsFloat() override;
    double GetAsFloat() override { return EffectiveFromOwn(GetOwnAsFloat()); }
    void SetAsFloat(double Value) override;
    void WriteOwnValue(double Value) override { FValue = Value; }
    std::string GetFormula() override;
    void SetFormula(const std::string& Text) override;
    // The default value follows the value when StoreDefaultValue is set.
    void LoadValue(TObjectStream& S) override;
    void StoreValue(TObjectStream& S) override;

private:
    double FValue = EmptyReal;
    std::string FFormula;
};

class TPropertyFloatField : public TCustomFloatField {
public:
    using TCustomFloatField::TCustomFloatField;
    std::string ValueProperty;
    std::string DefaultValueProperty;
    std::string GetFormulaProperty() const { return FFormulaProperty; }
    // A name switches formulas on, a blank one off.
    void SetFormulaProperty(const std::string& Value);
    double GetOwnAsFloat() override;
    // The value and the default are read once per check (the validation cache).
    double GetAsFloat() override;
    void SetAsFloat(double Value) override;
    void WriteOwnValue(double Value) override;
    std::string GetFormula() override;
    void SetFormula(const std::string& Text) override;
    double GetDefaultValue() override;
    bool IsPropertyField() const override { return true; }
    bool IsValueAvailable() override { return GetLinkedObject() != nullptr; }

private:
    std::string FFormulaProperty;
    double PropertyValue(const std::string& Name, int Which);
};

void RegisterJwNumericFieldProperties();

// Names the field and puts it into Record, then sets its caption, units, decimals, range
// (EmptyReal: no bound) and spin step (0: the default); the field is not required.
void SetUpFloatField(TCustomFloatField* Field, TJwDBRecord* Record, const char* Name, const char* Caption,
                     const char* Units, int Fp, double Min, double Max, double Step);

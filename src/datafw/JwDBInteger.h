#pragma once
// Whole-number fields: 32-bit integers, 16-bit words and bytes, each with its own empty value
// (0x80000001, 0xFFFF, 255) that is never a valid value of the width. A value may stand for an
// item of a look-up (by position or by id) or for a catalog item (by the CRC-32 of its symbol).
#include <cstdint>
#include <functional>
#include <string>

#include "datafw/JwDBNumeric.h"
#include "foundation/EmptyValues.h"

using TJwFieldGetIntegerValue = std::function<void(TCustomJwField* Sender, int32_t& Value)>;
using TJwFieldSetIntegerValue = std::function<void(TCustomJwField* Sender, int32_t Value)>;
using TJwFieldGetWordValue = std::function<void(TCustomJwField* Sender, uint16_t& Value)>;
using TJwFieldGetByteValue = std::function<void(TCustomJwField* Sender, uint8_t& Value)>;

class TJwIntegerField0 : public TJwNumericField {
public:
    explicit TJwIntegerField0(TComponent* AOwner);

    // The spin step.
    int32_t Increment = 0;

    Variant GetAsVariant() override { return Variant(GetAsInteger()); }
    Variant GetOwnAsVariant() override { return Variant(GetOwnAsInteger()); }
    // The empty real sets the empty value; any other is rounded, halves to even.
    void SetAsFloat(double Value) override;
    // By the look-up (item position or id), by the catalog's CRC-32 search, else as a number or
    // formula.
    void SetAsString(const std::string& Value) override;
    // The integer as a real; the empty integer is not mapped to the empty real.
    double GetAsFloat() override { return GetAsInteger(); }
    std::string GetAsString() override;
    void ValueToText(std::string& Text, bool Display) override;
    double GetIncrement() override { return Increment; }
    // The position of a typed text in the look-up by LookUpReturnStr; -1 without a look-up.
    int IndexOfText(const std::string& Text) const;

protected:
    void Changed();
    // A default read once at a time that shows in the default colour; SetsDefaultBit: the value
    // then counts as taken from the default.
    int32_t ReadDefault(const std::function<int32_t()>& Read, int32_t Empty, bool SetsDefaultBit);
    // The value's text for the width (DisplayLength blanks for the empty value).
    std::string WidthText(int Width);
    // The formula's value by the width's conversion (EvaluateX or TextToX) or by the handler.
    bool ConvertFormula(const std::string& Text, int32_t& Value, bool& DontSet);
    virtual void WriteOwnInteger(int32_t Value) = 0;
    // The empty value of the width as an integer.
    virtual int32_t EmptyOfWidth() const = 0;
};

class TCustomIntegerField : public TJwIntegerField0 {
public:
    explicit TCustomIntegerField(TComponent* AOwner);

    int32_t DefaultValue = EmptyInt;
    TJwFieldGetIntegerValue OnGetDefaultValue;

    int32_t GetMinValueProp() const { return FMinValue; }
    int32_t GetMaxValueProp() const { return FMaxValue; }
    // A minimum below -2147483646 is stored as -2147483646.
    void SetMinValue(int32_t Value);
    void SetMaxValue(int32_t Value) { FMaxValue = Value; }

    uint8_t GetKind() const override { return fkInteger; }
    void SetAsWord(uint16_t Value) override;
    void SetAsByte(uint8_t Value) override;
    void SetAsVariantValue(const Variant& Value) override;
    bool IsEmpty() override { return GetAsInteger() == EmptyInt; }
    bool IsEmptyOrDefault() override;
    std::string GetMinValueText() override;
    std::string GetMaxValueText() override;
    void StoreValue(TObjectStream& S) override;
    void StoreValueXml(TObjectXMLStream& S) override;
    void StoreValueForRes(TObjectStream& S) override;
    void LoadFromSettings(const std::string& Key, uint8_t Store) override;
    void SaveToSettings(const std::string& Key, uint8_t Store) override;
    double GetMinValue() override { return FMinValue; }
    double GetMaxValue() override { return FMaxValue; }
    uint16_t GetAsWord() override;
    uint8_t GetAsByte() override;
    uint16_t GetOwnAsWord() override;
    uint8_t GetOwnAsByte() override;
    void Clear() override;
    bool SetValueFromFormula(const std::string& Text) override;
    void Recalculate() override { SetAsInteger(GetAsInteger()); }
    // Puts a value into the variant's storage: no comparison, no change event, no refresh.
    virtual void WriteOwnValue(int32_t Value) {}
    virtual int32_t GetDefaultValue();

protected:
    void WriteOwnInteger(int32_t Value) override { WriteOwnValue(Value); }
    int32_t EmptyOfWidth() const override { return EmptyInt; }
    // The effective value from the own value: the own value, or the default when it is empty.
    int32_t EffectiveFromOwn(int32_t Own);

private:
    int32_t FMinValue = -2147483646;
    int32_t FMaxValue = 2147483647;
};

class TEventIntegerField : public TCustomIntegerField {
public:
    using TCustomIntegerField::TCustomIntegerField;
    TJwFieldGetIntegerValue OnGetValue;
    TJwFieldSetIntegerValue OnSetValue;
    TJwFieldGetFormulaEvent OnGetFormula;
    TJwFieldSetTextEvent OnSetFormula;
    int32_t GetOwnAsInteger() override;
    int32_t GetAsInteger() override { return EffectiveFromOwn(GetOwnAsInteger()); }
    void SetAsInteger(int32_t Value) override;
    void WriteOwnValue(int32_t Value) override;
    std::string GetFormula() override;
    void SetFormula(const std::string& Text) override;
};

class TDataIntegerField : public TCustomIntegerField {
public:
    using TCustomIntegerField::TCustomIntegerField;
    int32_t GetOwnAsInteger() override;
    int32_t GetAsInteger() override { return EffectiveFromOwn(GetOwnAsInteger()); }
    void SetAsInteger(int32_t Value) override;
    void WriteOwnValue(int32_t Value) override { FValue = Value; }
    std::string GetFormula() override { return GetFormulaEnabled() ? FFormula : std::string(); }
    void SetFormula(const std::string& Text) override;
    // The default value follows the value when StoreDefaultValue is set.
    void LoadValue(TObjectStream& S) override;
    void StoreValue(TObjectStream& S) override;

private:
    int32_t FValue = EmptyInt;
    std::string FFormula;
};

class TPropertyIntegerField : public TCustomIntegerField {
public:
    using TCustomIntegerField::TCustomIntegerField;
    std::string ValueProperty;
    std::string DefaultValueProperty;
    std::string GetFormulaProperty() const { return FFormulaProperty; }
    // A name switches formulas on, a blank one off.
    void SetFormulaProperty(const std::string& Value);
    int32_t GetOwnAsInteger() override;
    // The value and the default are read once per check (the validation cache).
    int32_t GetAsInteger() override;
    void SetAsInteger(int32_t Value) override;
    void WriteOwnValue(int32_t Value) override;
    std::string GetFormula() override;
    void SetFormula(const std::string& Text) override;
    int32_t GetDefaultValue() override;
    bool IsPropertyField() const override { return true; }
    bool IsValueAvailable() override { return GetLinkedObject() != nullptr; }

private:
    std::string FFormulaProperty;
};

class TCustomWordField : public TJwIntegerField0 {
public:
    explicit TCustomWordField(TComponent* AOwner);
    TJwFieldGetWordValue OnGetDefaultValue;

    uint16_t GetMinValueProp() const { return FMinValue; }
    uint16_t GetMaxValueProp() const { return FMaxValue; }
    void SetMinValue(uint16_t Value) { FMinValue = Value; }
    // 65535 (the empty word) is stored as 65534.
    void SetMaxValue(uint16_t Value) { FMaxValue = Value == 0xFFFF ? 0xFFFE : Value; }

    uint8_t GetKind() const override { return fkWord; }
    Variant GetAsVariant() override { return Variant(static_cast<int32_t>(GetAsWord())); }
    Variant GetOwnAsVariant() override { return Variant(static_cast<int32_t>(GetOwnAsWord())); }
    void SetAsInteger(int32_t Value) override;
    void SetAsByte(uint8_t Value) override;
    void SetAsVariantValue(const Variant& Value) override;
    bool IsEmpty() override { return GetAsWord() == 0xFFFF; }
    bool IsEmptyOrDefault() override;
    void StoreValue(TObjectStream& S) override;
    void StoreValueXml(TObjectXMLStream& S) override;
    void StoreValueForRes(TObjectStream& S) override;
    void LoadFromSettings(const std::string& Key, uint8_t Store) override;
    void SaveToSettings(const std::string& Key, uint8_t Store) override;
    double GetMinValue() override { return FMinValue; }
    double GetMaxValue() override { return FMaxValue; }
    int32_t GetAsInteger() override;
    uint8_t GetAsByte() override;
    int32_t GetOwnAsInteger() override;
    uint8_t GetOwnAsByte() override;
    bool SetValueFromFormula(const std::string& Text) override;
    void Recalculate() override { SetAsWord(GetAsWord()); }
    virtual void WriteOwnValue(uint16_t Value) {}
    virtual uint16_t GetDefaultValue();

protected:
    void WriteOwnInteger(int32_t Value) override { WriteOwnValue(static_cast<uint16_t>(Value)); }
    int32_t EmptyOfWidth() const override { return 0xFFFF; }
    uint16_t EffectiveFromOwn(uint16_t Own);

private:
    uint16_t FMinValue = 0;
    uint16_t FMaxValue = 65534;
};

class TPropertyWordField : public TCustomWordField {
public:
    using TCustomWordField::TCustomWordField;
    std::string ValueProperty;
    std::string DefaultValueProperty;
    std::string GetFormulaProperty() const { return FFormulaProperty; }
    void SetFormulaProperty(const std::string& Value);
    uint16_t GetOwnAsWord() override;
    uint16_t GetAsWord() override { return EffectiveFromOwn(GetOwnAsWord()); }
    void SetAsWord(uint16_t Value) override;
    void WriteOwnValue(uint16_t Value) override;
    std::string GetFormula() override;
    void SetFormula(const std::string& Text) override;
    uint16_t GetDefaultValue() override;
    bool IsPropertyField() const override { return true; }
    bool IsValueAvailable() override { return GetLinkedObject() != nullptr; }

private:
    std::string FFormulaProperty;
};

class TCustomByteField : public TJwIntegerField0 {
public:
    explicit TCustomByteField(TComponent* AOwner);
    TJwFieldGetByteValue OnGetDefaultValue;

    uint8_t GetMinValueProp() const { return FMinValue; }
    uint8_t GetMaxValueProp() const { return FMaxValue; }
    void SetMinValue(uint8_t Value) { FMinValue = Value; }
    // 255 (the empty byte) is stored as 254.
    void SetMaxValue(uint8_t Value) { FMaxValue = Value == 255 ? 254 : Value; }

    uint8_t GetKind() const override { return fkByte; }
    Variant GetAsVariant() override { return Variant(static_cast<int32_t>(GetAsByte())); }
    Variant GetOwnAsVariant() override { return Variant(static_cast<int32_t>(GetOwnAsByte())); }
    void SetAsInteger(int32_t Value) override;
    void SetAsWord(uint16_t Value) override;
    void SetAsVariantValue(const Variant& Value) override;
    bool IsEmpty() override { return GetAsByte() == 255; }
    bool IsEmptyOrDefault() override;
    void StoreValue(TObjectStream& S) override;
    void StoreValueXml(TObjectXMLStream& S) override;
    void StoreValueForRes(TObjectStream& S) override;
    void LoadFromSettings(const std::string& Key, uint8_t Store) override;
    void SaveToSettings(const std::string& Key, uint8_t Store) override;
    double GetMinValue() override { return FMinValue; }
    double GetMaxValue() override { return FMaxValue; }
    int32_t GetAsInteger() override;
    uint16_t GetAsWord() override;
    int32_t GetOwnAsInteger() override;
    uint16_t GetOwnAsWord() override;
    bool SetValueFromFormula(const std::string& Text) override;
    void Recalculate() override { SetAsByte(GetAsByte()); }
    virtual void WriteOwnValue(uint8_t Value) {}
    virtual uint8_t GetDefaultValue();

protected:
    void WriteOwnInteger(int32_t Value) override { WriteOwnValue(static_cast<uint8_t>(Value)); }
    int32_t EmptyOfWidth() const override { return 255; }
    uint8_t EffectiveFromOwn(uint8_t Own);

private:
    uint8_t FMinValue = 0;
    uint8_t FMaxValue = 254;
};

class TDataByteField : public TCustomByteField {
public:
    using TCustomByteField::TCustomByteField;
    uint8_t GetOwnAsByte() override { return GetAsByte(); }
    uint8_t GetAsByte() override;
    void SetAsByte(uint8_t Value) override;
    void WriteOwnValue(uint8_t Value) override { FValue = Value; }
    std::string GetFormula() override { return GetFormulaEnabled() ? FFormula : std::string(); }
    void SetFormula(const std::string& Text) override;

private:
    uint8_t FValue = 255;
    std::string FFormula;
};

class TPropertyByteField : public TCustomByteField {
public:
    using TCustomByteField::TCustomByteField;
    std::string ValueProperty;
    std::string DefaultValueProperty;
    std::string GetFormulaProperty() const { return FFormulaProperty; }
    void SetFormulaProperty(const std::string& Value);
    uint8_t GetOwnAsByte() override;
    uint8_t GetAsByte() override { return EffectiveFromOwn(GetOwnAsByte()); }
    void SetAsByte(uint8_t Value) override;
    void WriteOwnValue(uint8_t Value) override;
    std::string GetFormula() override;
    void SetFormula(const std::string& Text) override;
    uint8_t GetDefaultValue() override;
    bool IsPropertyField() const override { return true; }
    bool IsValueAvailable() override { return GetLinkedObject() != nullptr; }

private:
    std::string FFormulaProperty;
};

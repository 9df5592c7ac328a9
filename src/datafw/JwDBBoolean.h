#pragma once
// Yes/no fields: the two-state field (False counts as empty) and the three-state field (False,
// True or no value, with a default that shows while there is no value). Both show their value
// through two display texts, may take texts and glyphs from a look-up, and form radio groups
// inside their record.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "datafw/JwDB.h"

using TJwFieldGetBooleanValue = std::function<void(TCustomJwField* Sender, bool& Value)>;
using TJwFieldSetBooleanValue = std::function<void(TCustomJwField* Sender, bool Value)>;
using TJwFieldGetShortIntValue = std::function<void(TCustomJwField* Sender, int8_t& Value)>;

// The three-state values: no value (shows the default) and a set no-value (shows nothing).
constexpr int8_t BoolExtNoValue = -128;
constexpr int8_t BoolExtSetNoValue = -127;

class TCustomBooleanField : public TJwField {
public:
    explicit TCustomBooleanField(TComponent* AOwner);

    uint16_t GroupIndex = 0;

    const std::string& GetDisplayValues() const { return FDisplayValues; }
    // The true text, ";" and the false text; empty takes the texts from the look-up or the
    // messages again.
    void SetDisplayValues(const std::string& Value);
    // Index 0 the false text, 1 the true text.
    const std::string& GetBoolText(bool Value) const { return FTexts[Value ? 1 : 0]; }

    void SetLookUp(TCustomLookUp* Value) override;
    uint8_t GetKind() const override { return fkBoolean; }
    Variant GetAsVariant() override { return Variant(GetAsBoolean()); }
    Variant GetOwnAsVariant() override { return Variant(GetOwnAsBoolean()); }
    // A negative number clears; any other sets True above 0.
    void SetAsInteger(int32_t Value) override;
    // A Boolean variant sets that value (as an integer True would be -1 and clear the field);
    // any other goes through SetAsInteger.
    void SetAsVariantValue(const Variant& Value) override;
    bool IsEmpty() override { return !GetAsBoolean(); }
    TBitmap* GetGlyph() override;
    TObject* GetGlyphObject() override;
    void StoreValue(TObjectStream& S) override;
    void StoreValueXml(TObjectXMLStream& S) override;
    void StoreValueForRes(TObjectStream& S) override;
    void LoadFromSettings(const std::string& Key, uint8_t Store) override;
    void SaveToSettings(const std::string& Key, uint8_t Store) override;
    int32_t GetAsInteger() override { return IsEmpty() ? 0 : (GetAsBoolean() ? 1 : 0); }
    int32_t GetOwnAsInteger() override { return GetOwnAsBoolean() ? 1 : 0; }
    std::string GetAsString() override;
    std::string GetOwnAsString() override;
    // A blank text is valid; another must be a Boolean by the display texts (code 5).
    uint8_t CheckTextValue(const std::string& Text, bool Required, bool ShowMsg) override;
    // Puts a value into the variant's storage: no comparison, change event or refresh.
    virtual void WriteOwnBoolean(bool Value) {}

protected:
    void Loaded() override;
    // The change event, the refresh and the radio-group step for the new value.
    void Changed(bool NewValue);
    // With a group index, every other Boolean field of the group in the record becomes False.
    void RadioGroupStep(bool NewValue);
    // The text as a Boolean by the display texts; false when it is none.
    bool ConvertText(const std::string& Text, bool& Value);
    void SetupTexts();

private:
    std::string FDisplayValues;
    std::array<std::string, 2> FTexts;
};

class TEventBooleanField : public TCustomBooleanField {
public:
    using TCustomBooleanField::TCustomBooleanField;
    TJwFieldGetBooleanValue OnGetValue;
    TJwFieldSetBooleanValue OnSetValue;
    bool GetAsBoolean() override;
    bool GetOwnAsBoolean() override { return GetAsBoolean(); }
    void SetAsBoolean(bool Value) override;
    void SetAsString(const std::string& Value) override;
    void WriteOwnBoolean(bool Value) override;
};

class TDataBooleanField : public TCustomBooleanField {
public:
    using TCustomBooleanField::TCustomBooleanField;
    bool GetAsBoolean() override { return FValue; }
    bool GetOwnAsBoolean() override { return FValue; }
    void SetAsBoolean(bool Value) override;
    void SetAsString(const std::string& Value) override;
    void WriteOwnBoolean(bool Value) override { FValue = Value; }

private:
    bool FValue = false;
};

class TPropertyBooleanField : public TCustomBooleanField {
public:
    using TCustomBooleanField::TCustomBooleanField;
    std::string ValueProperty;
    bool GetAsBoolean() override;
    bool GetOwnAsBoolean() override { return GetAsBoolean(); }
    void SetAsBoolean(bool Value) override;
    void SetAsString(const std::string& Value) override;
    void WriteOwnBoolean(bool Value) override;
    bool IsPropertyField() const override { return true; }
    bool IsValueAvailable() override { return GetLinkedObject() != nullptr; }
};

class TCustomBooleanExtField : public TCustomBooleanField {
public:
    explicit TCustomBooleanExtField(TComponent* AOwner);

    TJwFieldGetShortIntValue OnGetDefaultValue;
    int8_t GetDefaultValueProp() const { return FDefaultValue; }
    // A value with the top bit set is stored as -128, one above 1 as 1.
    void SetDefaultValue(int8_t Value);

    uint8_t GetKind() const override { return fkBooleanExt; }
    Variant GetAsVariant() override { return Variant(GetAsInteger()); }
    Variant GetOwnAsVariant() override { return Variant(GetOwnAsInteger()); }
    // A negative number gives no value, one above 1 gives 1.
    void SetAsInteger(int32_t Value) override;
    bool IsEmpty() override { return static_cast<int8_t>(GetAsBooleanExt()) < 0; }
    void StoreValue(TObjectStream& S) override;
    void StoreValueXml(TObjectXMLStream& S) override;
    void StoreValueForRes(TObjectStream& S) override;
    void LoadFromSettings(const std::string& Key, uint8_t Store) override;
    void SaveToSettings(const std::string& Key, uint8_t Store) override;
    int32_t GetAsInteger() override { return static_cast<int8_t>(GetAsBooleanExt()); }
    int32_t GetOwnAsInteger() override { return static_cast<int8_t>(GetOwnAsBooleanExt()); }
    // Without a text, the default's look-up item as LookUpReturnStr names it.
    std::string GetAsString() override;
    void Clear() override;
    virtual void WriteOwnBooleanExt(int8_t Value) {}
    virtual int8_t GetDefaultValue();

protected:
    // A default read once at a time that shows in the default colour.
    int8_t ReadDefault(const std::function<int8_t()>& Read);

private:
    int8_t FDefaultValue = BoolExtNoValue;
};

class TDataBooleanExtField : public TCustomBooleanExtField {
public:
    using TCustomBooleanExtField::TCustomBooleanExtField;
    uint8_t GetAsBooleanExt() override;
    bool GetAsBoolean() override { return static_cast<int8_t>(GetAsBooleanExt()) > 0; }
    bool GetOwnAsBoolean() override { return GetAsBoolean(); }
    void SetAsBoolean(bool Value) override;
    void SetAsBooleanExt(uint8_t Value) override;
    // With a look-up the text names an item (its id is the value); else a Boolean text.
    void SetAsString(const std::string& Value) override;
    void WriteOwnBoolean(bool Value) override { FValue = Value ? 1 : 0; }
    void WriteOwnBooleanExt(int8_t Value) override { FValue = Value; }
    // The default value follows the value when StoreDefaultValue is set.
    void LoadValue(TObjectStream& S) override;
    void StoreValue(TObjectStream& S) override;

private:
    int8_t FValue = BoolExtNoValue;
};

class TPropertyBooleanExtField : public TCustomBooleanExtField {
public:
    using TCustomBooleanExtField::TCustomBooleanExtField;
    std::string ValueProperty;
    std::string DefaultValueProperty;
    uint8_t GetOwnAsBooleanExt() override;
    uint8_t GetAsBooleanExt() override;
    bool GetAsBoolean() override;
    bool GetOwnAsBoolean() override { return static_cast<int8_t>(GetOwnAsBooleanExt()) > 0; }
    void SetAsBoolean(bool Value) override;
    void SetAsBooleanExt(uint8_t Value) override;
    void SetAsString(const std::string& Value) override;
    void WriteOwnBoolean(bool Value) override;
    void WriteOwnBooleanExt(int8_t Value) override;
    int8_t GetDefaultValue() override;
    bool IsPropertyField() const override { return true; }
    bool IsValueAvailable() override { return GetLinkedObject() != nullptr; }

private:
    int8_t ReadProperty(const std::string& Name, int Which);
};

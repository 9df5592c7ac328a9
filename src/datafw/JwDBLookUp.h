#pragma once
// Look-up fields: a 32-bit value standing for an item of a look-up (its id, or its position),
// shown as the item's caption, hint, id or id text, set back from such a text and checked
// against the look-up. The value lives in handlers, in the field or in a published property of
// the linked object.
#include <cstdint>
#include <functional>
#include <string>

#include "datafw/JwDBInteger.h"

class TCustomLookUpItem;

class TCustomLookUpField : public TJwField {
public:
    explicit TCustomLookUpField(TComponent* AOwner);

    // A number that is no item of the look-up may still be the value.
    bool AcceptNotLookUpValues = false;
    int32_t DefaultValue = EmptyInt;
    TJwFieldGetIntegerValue OnGetDefaultValue;

    uint8_t GetKind() const override { return fkLookUp; }
    Variant GetAsVariant() override { return Variant(GetAsInteger()); }
    Variant GetOwnAsVariant() override { return Variant(GetOwnAsInteger()); }
    bool IsEmpty() override { return GetAsInteger() == EmptyInt; }
    double GetIncrement() override { return 1; }
    std::string GetAsString() override;
    // The item's id (or position) for the item's text; a text no item has gives the empty
    // value, -1 by position, or the number with AcceptNotLookUpValues.
    void SetAsString(const std::string& Value) override;
    void SetAsVariantValue(const Variant& Value) override;
    void ValueToText(std::string& Text, bool Display) override;
    void StoreValue(TObjectStream& S) override;
    void StoreValueXml(TObjectXMLStream& S) override;
    void StoreValueForRes(TObjectStream& S) override;
    void LoadFromSettings(const std::string& Key, uint8_t Store) override;
    void SaveToSettings(const std::string& Key, uint8_t Store) override;
    void Clear() override;
    bool SetValueFromFormula(const std::string& Text) override;
    // A text no item has fails with code 10 (messages 2620 and 2621).
    uint8_t CheckTextValue(const std::string& Text, bool Required, bool ShowMsg) override;
    // Tests the value, not the text: no value fails with code 1.
    uint8_t CheckTextRequired(const std::string& Text, bool ShowMsg) override;
    virtual int32_t GetDefaultValue();

    // The position of a typed text in the look-up by LookUpReturnStr; -1 without a look-up.
    int IndexOfText(const std::string& Text) const;
    // The item of the value; nullptr without one.
    TCustomLookUpItem* ValueAsLookUpItem();
    std::string ValueAsLookUpItemCaption();
    std::string ValueAsLookUpItemHint();
    std::string ValueAsLookUpItemIdStr();

protected:
    void Changed();
    int32_t EffectiveFromOwn(int32_t Own);
    int32_t ReadDefault(const std::function<int32_t()>& Read);

private:
    void ValueText(std::string& Text, bool Display, bool AsString);
};

class TEventLookUpField : public TCustomLookUpField {
public:
    using TCustomLookUpField::TCustomLookUpField;
    TJwFieldGetIntegerValue OnGetValue;
    TJwFieldSetIntegerValue OnSetValue;
    int32_t GetOwnAsInteger() override;
    int32_t GetAsInteger() override { return EffectiveFromOwn(GetOwnAsInteger()); }
    void SetAsInteger(int32_t Value) override;
};

class TDataLookUpField : public TCustomLookUpField {
public:
    using TCustomLookUpField::TCustomLookUpField;
    int32_t GetAsInteger() override { return EffectiveFromOwn(FValue); }
    void SetAsInteger(int32_t Value) override;
    // The default value follows the value when StoreDefaultValue is set.
    void LoadValue(TObjectStream& S) override;
    void StoreValue(TObjectStream& S) override;

private:
    int32_t FValue = EmptyInt;
};

class TPropertyLookUpField : public TCustomLookUpField {
public:
    using TCustomLookUpField::TCustomLookUpField;
    std::string ValueProperty;
    std::string DefaultValueProperty;
    int32_t GetOwnAsInteger() override;
    // The value and the default are read once per check (the validation cache).
    int32_t GetAsInteger() override;
    void SetAsInteger(int32_t Value) override;
    int32_t GetDefaultValue() override;
    bool IsPropertyField() const override { return true; }
    bool IsValueAvailable() override { return GetLinkedObject() != nullptr; }
};

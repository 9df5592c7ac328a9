#pragma once
// Look-up fields: a 32-bit value standing for an item of a look-up (its id), shown as the
// item's caption, hint, id or id text, and set back from such a text. The event variant reads
// and writes the value through handlers.
#include <cstdint>
#include <functional>
#include <string>

#include "datafw/JwDB.h"

using TJwFieldGetIntegerValue = std::function<void(TCustomJwField* Sender, int32_t& Value)>;
using TJwFieldSetIntegerValue = std::function<void(TCustomJwField* Sender, int32_t Value)>;

class TCustomLookUpField : public TJwField {
public:
    explicit TCustomLookUpField(TComponent* AOwner);

    // A number that is no item of the look-up may still be the value.
    bool AcceptNotLookUpValues = false;

    uint8_t GetKind() const override { return fkLookUp; }
    Variant GetAsVariant() override { return Variant(GetAsInteger()); }
    Variant GetOwnAsVariant() override { return Variant(GetOwnAsInteger()); }
    bool IsEmpty() override;
    double GetIncrement() override { return 1; }
    std::string GetAsString() override;
    // The item's id for the item's text; a text no item has gives the empty value (or the
    // number with AcceptNotLookUpValues).
    void SetAsString(const std::string& Value) override;
    void SetAsVariantValue(const Variant& Value) override;
    // The position of a typed text in the look-up by LookUpReturnStr; -1 without a look-up.
    int IndexOfText(const std::string& Text) const;
};

class TEventLookUpField : public TCustomLookUpField {
public:
    using TCustomLookUpField::TCustomLookUpField;
    TJwFieldGetIntegerValue OnGetValue;
    TJwFieldSetIntegerValue OnSetValue;
    int32_t GetOwnAsInteger() override;
    int32_t GetAsInteger() override { return GetOwnAsInteger(); }
    void SetAsInteger(int32_t Value) override;
};

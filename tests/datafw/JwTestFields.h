#pragma once
// Small field kinds of the tests' own on the field core: a text field that keeps its value
// itself or in a published property of the linked object, with a default, and an integer field.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBString.h"
#include "foundation/ObjStream.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

class TTestTextField : public TJwField {
public:
    using TJwField::TJwField;
    std::string Value;
    std::string DefaultValue;
    // When set, the value lives in this published property of the linked object.
    std::string ValueProperty;
    int Stores = 0;

    uint8_t GetKind() const override { return fkString; }
    bool IsPropertyField() const override { return !ValueProperty.empty(); }
    std::string Own() { return ValueProperty.empty() ? Value : VarToStr(ReadLinkedProperty(ValueProperty, 0)); }
    Variant GetAsVariant() override
    {
        std::string v = Own();
        ValueIsDefault = v.empty() && !DefaultValue.empty();
        return Variant(ValueIsDefault ? DefaultValue : v);
    }
    std::string GetAsString() override { return GetAsVariant().AsString(); }
    bool IsEmpty() override { return Own().empty(); }
    void ValueToText(std::string& Text, bool) override { Text = GetAsString(); }
    void SetAsString(const std::string& V) override
    {
        if (V == NothingChosen || V == Own()) return;
        ++Stores;
        if (ValueProperty.empty())
            Value = V;
        else
            WriteLinkedProperty(ValueProperty, 0, Variant(V));
        Change();
        UpdateControls(false, false, false);
    }
    void SetAsVariantValue(const Variant& V) override { SetAsString(V.AsString()); }
    void StoreValue(TObjectStream& S) override
    {
        TJwField::StoreValue(S);
        if (StoreDefaultValue) S.WriteStr(DefaultValue);
    }
    void LoadValue(TObjectStream& S) override
    {
        TJwField::LoadValue(S);
        if (StoreDefaultValue) DefaultValue = S.ReadStr();
    }
};

class TTestIntField : public TJwField {
public:
    using TJwField::TJwField;
    int32_t Value = static_cast<int32_t>(0x80000001u);

    uint8_t GetKind() const override { return fkInteger; }
    Variant GetAsVariant() override { return Variant(Value); }
    int32_t GetAsInteger() override { return Value; }
    bool IsEmpty() override { return Value == static_cast<int32_t>(0x80000001u); }
    void ValueToText(std::string& Text, bool) override { Text = IsEmpty() ? std::string() : IntToStr(Value); }
    void SetAsInteger(int32_t V) override
    {
        if (V == Value) return;
        Value = V;
        Change();
    }
    void SetAsString(const std::string& V) override
    {
        int32_t x = static_cast<int32_t>(0x80000001u);
        if (Trim(V).empty() || TryStrToInt(Trim(V), x)) SetAsInteger(x);
    }
    void SetAsVariantValue(const Variant& V) override { SetAsInteger(V.AsInteger()); }
    void StoreValue(TObjectStream& S) override
    {
        S.WriteByte(fkInteger);
        S.WriteInteger(Value);
    }
    void SaveToSettings(const std::string& Key, uint8_t Store) override;
    void LoadFromSettings(const std::string& Key, uint8_t Store) override;
};

// A control bound to a field, counting its refreshes.
class TTestBoundControl : public TControl, public IJwFieldControl {
public:
    explicit TTestBoundControl(TComponent* AOwner) : TControl(AOwner) {}
    ~TTestBoundControl() override { SetJwField(nullptr); }
    TJwField0* Field = nullptr;
    int ValueRefreshes = 0;
    int StateRefreshes = 0;
    bool TextValid = true;
    void SetJwField(TJwField0* F) override
    {
        if (Field) Field->RemoveControl(this);
        Field = F;
        if (F) F->AddControl(this);
    }
    void UpdateFromField(bool State) override { ++(State ? StateRefreshes : ValueRefreshes); }
    bool CheckFieldText(bool) override { return TextValid; }
};

// The object records link in the tests, with published properties.
class TTestLinkedObject : public TPersistent {
public:
    std::string Name;
    int32_t Count = 0;
};

// Registers the properties of the test classes (again in every test: registering replaces).
void RegisterJwTestProperties();
// The bytes a field's StoreValue writes.
std::string StoredValueBytes(TCustomJwField& Field);

// A data string field "Symbol" in a record, owned by a root component freed after each test.
class TStringFieldTest : public testing::Test {
protected:
    void SetUp() override
    {
        Root = std::make_unique<TComponent>(nullptr);
        Rec = new TJwDBRecord(Root.get());
        Field = new TDataStringField(Rec);
        Field->SetName("Symbol");
        Field->SetRecord(Rec);
        Field->SetCaption("Symbol");
    }
    std::unique_ptr<TComponent> Root;
    TJwDBRecord* Rec = nullptr;
    TDataStringField* Field = nullptr;
    size_t LogStart = SilentLogText().size();
};

#pragma once
// The view formats of records and fields: where a record and its fields are shown, and the value
// of a field carried for an object inside a format tree.
#include "datafw/ViewFormat.h"

class TDBRecordViewFormat : public TCustomObjectViewVisibilityFormat {
public:
    static int32_t GetRegistrationCode() { return 168; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    using TCustomObjectViewVisibilityFormat::TCustomObjectViewVisibilityFormat;

    // The owner component as a record; EInvalidCast for a component of another class.
    TCustomJwDBRecord* GetRecord() const;
    // A hidden record hides its format, and so everything linked under it.
    bool GetFVisible() override;
};

class TCustomJwFieldViewVisibilityFormat : public TCustomObjectViewVisibilityFormat {
public:
    using TCustomObjectViewVisibilityFormat::TCustomObjectViewVisibilityFormat;

    // A field whose visibility this format follows; not owned.
    TCustomJwField* VisiblityParentJwField = nullptr;

    // The owner component as a field; EInvalidCast for a component of another class.
    TCustomJwField* GetField() const;
    std::string GetProdSymbol() override;
    bool GetFVisible() override;
    bool IsVisibleInMode(TDisplayDevice Mode) override;
    // The field's column caption, followed by the hint in the normal font when they differ.
    std::string GetPlainCaption() override;
};

class TJwFieldViewVisibilityFormat : public TCustomJwFieldViewVisibilityFormat {
public:
    static int32_t GetRegistrationCode() { return 167; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    using TCustomJwFieldViewVisibilityFormat::TCustomJwFieldViewVisibilityFormat;
};

class TCustomJwFieldValueViewFormat : public TCustomObjectValueViewFormat {
public:
    using TCustomObjectValueViewFormat::TCustomObjectValueViewFormat;

    TCustomJwField* GetField() const;
    std::string GetProdSymbol() override;
    bool GetFVisible() override;
    TCustomJwDBRecord* GetEditRecord() override;
};

class TCustomJwFieldObjectValueViewFormat : public TCustomJwFieldValueViewFormat {
public:
    using TCustomJwFieldValueViewFormat::TCustomJwFieldValueViewFormat;

    TObject* GetValueObject() const override { return FValueObject; }
    void SetValueObject(TObject* Value) { FValueObject = Value; }

private:
    TObject* FValueObject = nullptr;  // not owned
};

class TJwFieldObjectValueViewFormat : public TCustomJwFieldObjectValueViewFormat {
public:
    static int32_t GetRegistrationCode() { return 163; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    using TCustomJwFieldObjectValueViewFormat::TCustomJwFieldObjectValueViewFormat;
};

void InitJwDBViewFormats();

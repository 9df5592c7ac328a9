#include "JwTestFields.h"

#include "foundation/Settings.h"

void TTestIntField::SaveToSettings(const std::string& Key, uint8_t Store)
{
    SettingsWriteInteger(Value, Key + "\\" + GetName(), "V", Store);
}

void TTestIntField::LoadFromSettings(const std::string& Key, uint8_t Store)
{
    SetAsInteger(SettingsReadInteger(Key + "\\" + GetName(), "V", Store, Value));
}

void RegisterJwTestProperties()
{
    RegisterPublishedProperties<TTestTextField>({MemberProp("ValueProperty", &TTestTextField::ValueProperty)});
    RegisterPublishedProperties<TTestLinkedObject>({
        MemberProp("Name", &TTestLinkedObject::Name),
        MemberProp("Count", &TTestLinkedObject::Count),
        MakeProp<TTestLinkedObject>(
            "Broken", [](const TTestLinkedObject&) -> std::string { throw EConvertError("disk gone"); },
            [](TTestLinkedObject&, std::string) { throw EConvertError("disk gone"); }),
    });
}

std::string StoredValueBytes(TCustomJwField& Field)
{
    TObjectStream s;
    Field.StoreValue(s);
    std::string bytes(static_cast<size_t>(s.GetSize()), '\0');
    s.SetPosition(0);
    s.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

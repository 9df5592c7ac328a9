// Fields: the value model (typed access, the text-setting cycle, the change event), the stored
// forms of one value and the access to published properties of the linked object.
#include "datafw/JwDB.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream.h"
#include "foundation/ObjXmlStream.h"
#include "foundation/Settings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

void TCustomJwField::ReportNoType(const std::string& TypeName) const
{
    ShowErrorFmtById(1578, {GetFullName(), TypeName});
}

Variant TCustomJwField::GetAsVariant()
{
    ReportNoType("Variant");
    return {};
}

void TCustomJwField::SetAsBoolean(bool) { ReportNoType("Boolean"); }
void TCustomJwField::SetAsBooleanExt(uint8_t) { ReportNoType("BooleanExt"); }
void TCustomJwField::SetAsFloat(double) { ReportNoType("Float"); }
void TCustomJwField::SetAsInteger(int32_t) { ReportNoType("Integer"); }
void TCustomJwField::SetAsWord(uint16_t) { ReportNoType("Word"); }
void TCustomJwField::SetAsByte(uint8_t) { ReportNoType("Byte"); }
void TCustomJwField::SetAsString(const std::string&) { ReportNoType("String"); }
void TCustomJwField::SetAsVariantValue(const Variant&) { ReportNoType("Variant"); }

bool TCustomJwField::GetAsBoolean()
{
    ReportNoType("Boolean");
    return false;
}

uint8_t TCustomJwField::GetAsBooleanExt()
{
    ReportNoType("BooleanExt");
    return 128;
}

double TCustomJwField::GetAsFloat()
{
    ReportNoType("Double");
    return EmptyReal;
}

int32_t TCustomJwField::GetAsInteger()
{
    ReportNoType("Integer");
    return static_cast<int32_t>(0x80000001u);
}

uint16_t TCustomJwField::GetAsWord()
{
    ReportNoType("Word");
    return 65535;
}

uint8_t TCustomJwField::GetAsByte()
{
    ReportNoType("Byte");
    return 255;
}

std::string TCustomJwField::GetAsString()
{
    ReportNoType("String");
    return {};
}

void TCustomJwField::SetAsVariant(const Variant& Value)
{
    if (Value.IsNull()) {
        Clear();
        return;
    }
    try {
        SetAsVariantValue(Value);
    } catch (const EVariantError&) {
        ShowErrorFmtById(1577, {GetFullName()});
    }
}

bool TCustomJwField::IsDefault()
{
    if (FValidating && FValidating->HasIsDefault) return FValidating->IsDefaultValue;
    ValueIsDefault = false;
    GetAsVariant();
    const bool result = ValueIsDefault;
    if (FValidating) {
        FValidating->HasIsDefault = true;
        FValidating->IsDefaultValue = result;
    }
    return result;
}

void TCustomJwField::Clear()
{
    if (!GetReadOnly() && !IsEmpty() && !IsDefault()) SetAsString({});
    UpdateControls(false, false, false);
}

// ---- the text cycle

std::string TCustomJwField::ApplyCharCase(const std::string& Text) const
{
    switch (FCharCase) {
    case ecUpperCase: return AnsiUpperCase(Text);
    case ecLowerCase: return AnsiLowerCase(Text);
    default: return Text;
    }
}

namespace {
// Variants of different kinds that cannot be compared count as different.
bool JwFieldVariantsDiffer(const Variant& a, const Variant& b)
{
    try {
        return a != b;
    } catch (const EVariantError&) {
        return true;
    }
}
}  // namespace

void TCustomJwField::SetText(const std::string& Text)
{
    // The cancel marker reaches neither the handler nor the value.
    if (GetReadOnly() || Text == NothingChosen) return;
    bool useDefault = true;
    const bool trim = GetCat() != nullptr;
    if (OnSetText) {
        useDefault = false;
        const Variant before = GetAsVariant();
        const std::string t = ApplyCharCase(Text);
        OnSetText(this, trim ? Trim(t) : t, useDefault);
        if (JwFieldVariantsDiffer(before, GetAsVariant())) Change();
    }
    if (useDefault) SetFromText(trim ? Trim(Text) : Text);
}

void TCustomJwField::SetFromText(const std::string& Text) { SetAsString(ApplyCharCase(Text)); }

bool TCustomJwField::SetTextAndFormula(const std::string& Text)
{
    SetText(Text);
    return true;
}

void TCustomJwField::SetTextFromPullDown(TObject*, const std::string& NewText, const std::string& TextPrefix)
{
    // Two line feeds: nothing was chosen.
    if (NewText == NothingChosen) return;
    std::string joined;
    PrefixText(TextPrefix, NewText, joined);
    SetFromText(joined);
}

void TCustomJwField::Change()
{
    if (OnChange && !LoadingValue && !HasState(csLoading | csReading)) OnChange(this);
}

bool TCustomJwField::ApplyFormulaText(const std::string& Text)
{
    const bool result = SetValueFromFormula(Text);
    Change();
    UpdateControls(false, false, false);
    return result;
}

bool TCustomJwField::RecalcFormula() { return true; }

// ---- stored forms

namespace {
// Holds the records update lock and the field's loading state for one load.
class TJwFieldLoadGuard {
public:
    explicit TJwFieldLoadGuard(TCustomJwField& f) : F(f)
    {
        LockRecordsUpdate();
        F.LoadingValue = true;
    }
    ~TJwFieldLoadGuard()
    {
        F.LoadingValue = false;
        UnlockRecordsUpdate();
    }
    TJwFieldLoadGuard(const TJwFieldLoadGuard&) = delete;
    TJwFieldLoadGuard& operator=(const TJwFieldLoadGuard&) = delete;

private:
    TCustomJwField& F;
};
}  // namespace

void TCustomJwField::LoadValue(TObjectStream& S)
{
    TJwFieldLoadGuard guard(*this);
    try {
        switch (S.ReadByte()) {
        case 1: SetAsString(S.ReadStr()); break;
        case 3: case 8: case 9: case 11: SetAsInteger(S.ReadInteger()); break;
        case 4: SetAsWord(S.ReadWord()); break;
        case 5: SetAsByte(S.ReadByte()); break;
        case 6: SetAsBoolean(S.ReadByte() != 0); break;
        case 7: SetAsFloat(S.ReadDouble()); break;
        case 12: SetAsBooleanExt(S.ReadByte()); break;
        default: break;
        }
    } catch (const EStreamError&) {
        // A damaged stream is the loader's to report: what follows cannot be found.
        throw;
    } catch (...) {
        // A value the field refuses leaves the field as it was.
    }
}

void TCustomJwField::StoreValue(TObjectStream& S)
{
    S.WriteByte(fkString);
    S.WriteStr(IsDefault() ? std::string() : GetText());
}

void TCustomJwField::StoreValueForRes(TObjectStream& S)
{
    S.WriteByte(fkString);
    S.WriteStr(GetDisplayText());
}

void TCustomJwField::StoreValueXml(TObjectXMLStream& S) { S.WriteString(GetName(), IsDefault() ? std::string() : GetText()); }

void TCustomJwField::LoadFromSettings(const std::string& Key, uint8_t Store)
{
    SetAsString(SettingsReadString(Key + "\\" + GetName(), "F", Store, GetText()));
}

void TCustomJwField::SaveToSettings(const std::string& Key, uint8_t Store)
{
    SettingsWriteString(IsDefault() ? std::string() : GetText(), Key + "\\" + GetName(), "F", Store);
}

void TCustomJwField::LoadValueFor(TObjectStream& S, TObject* Object)
{
    if (!FRecord) return;
    FRecord->PushLinkedObject();
    try {
        FRecord->SetLinkedObject(Object);
        if (GetStoreEnabled())
            LoadValue(S);
        else
            SkipValue(S);
    } catch (...) {
        FRecord->PopLinkedObject();
        throw;
    }
    FRecord->PopLinkedObject();
}

void TCustomJwField::StoreValueFor(TObjectStream& S, TObject* Object)
{
    if (!FRecord) return;
    FRecord->PushLinkedObject();
    try {
        FRecord->SetLinkedObject(Object);
        StoreValue(S);
    } catch (...) {
        FRecord->PopLinkedObject();
        throw;
    }
    FRecord->PopLinkedObject();
}

// ---- published properties of the linked object

namespace {
const char* const JwFieldPropertyMessages[3] = {
    "Field \"%S\" has wrong ValueProperty name \"%S\" (%S).",
    "Field \"%S\" has wrong DefaultValueProperty name \"%S\" (%S).",
    "Field \"%S\" has wrong FormulaProperty name \"%S\" (%S).",
};
}  // namespace

Variant TCustomJwField::ReadLinkedProperty(const std::string& PropName, int Which)
{
    TObject* obj = GetLinkedObject();
    if (!obj || PropName.empty() || !IsPublishedProp(obj, PropName)) return {};
    try {
        return GetPropValue(obj, PropName, true);
    } catch (const Exception& e) {
        ShowErrorFmt(JwFieldPropertyMessages[Which], {GetFullName(), PropName, e.Message});
        return {};
    }
}

bool TCustomJwField::WriteLinkedProperty(const std::string& PropName, int Which, const Variant& Value)
{
    TObject* obj = GetLinkedObject();
    if (!obj || PropName.empty() || !IsPublishedProp(obj, PropName)) return false;
    try {
        SetPropValue(obj, PropName, Value);
        return true;
    } catch (const Exception& e) {
        ShowErrorFmt(JwFieldPropertyMessages[Which], {GetFullName(), PropName, e.Message});
        return false;
    }
}

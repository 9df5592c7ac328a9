/*
 * Turns typed text, formulas, events, stored data and linked properties into one real number per
 * field, with EmptyReal standing for no value. Typed text is checked against the range through the
 * shared CheckResult; a formula is then either kept as text or evaluated, and its result goes
 * through WriteOwnValue into the variant's storage. Reading runs the other way: the variant
 * fetches its own value, and EffectiveFromOwn replaces an empty one with the default and keeps
 * ValueIsDefault in step. The number classes share the scaling, text, stream and settings code of
 * TCustomFloatField and differ mainly in where the value and formula live. During a check the
 * property variant keeps its value and default in a validation cache.
 */
#include "datafw/JwDBNumeric.h"

#include <cmath>

#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream.h"
#include "foundation/ObjXmlStream.h"
#include "foundation/Settings.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

namespace {
// Messages stay off for the length of a scope: conversions fill the check result silently.
class TJwMessagesOff {
public:
    // The former state is saved rather than assumed to be on, so nested scopes restore correctly:
    // an inner one inside a silent outer one leaves messages off.
    TJwMessagesOff() : Saved(MessagesEnabled) { MessagesEnabled = false; }
    ~TJwMessagesOff() { MessagesEnabled = Saved; }
    TJwMessagesOff(const TJwMessagesOff&) = delete;
    TJwMessagesOff& operator=(const TJwMessagesOff&) = delete;
    bool Saved;
};

// A real rounded (halves to even) and cut to 32 bits; the empty real gives the empty integer.
int64_t JwRoundReal(double v)
{
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The limits matter because
    // converting a double outside the 64-bit range is undefined; such values, and NaN, which fails
    // both comparisons, give 0.
    const double r = std::nearbyint(v);
    if (!(r > -9.2e18 && r < 9.2e18)) return 0;
    return static_cast<int64_t>(r);
}

// Two decimals give "0.00"; zero or a negative count gives an empty picture.
std::string JwNumberPicture(int32_t NumFp) { return NumFp > 0 ? "0." + std::string(static_cast<size_t>(NumFp), '0') : std::string(); }
}  // namespace

// ----------------------------------------------------------------------------- TJwNumericField

TJwNumericField::TJwNumericField(TComponent* AOwner) : TJwFormulaField(AOwner) { SetAlignment(taRightJustify); }

void TJwNumericField::SetAsString(const std::string& Value)
{
    if (Value == NothingChosen) return;
    if (GetFormulaEnabled())
        SetFormula(Value);
    else
        ApplyFormulaText(Value);
}

std::string TJwNumericField::GetText() { return Trim(TJwFormulaField::GetText()); }

// The text is judged without being stored in the field. The evaluation leaves its failure in
// CheckResult, so the code is read from there before FillCheckFailure adds the details.
uint8_t TJwNumericField::CheckTextValue(const std::string& Text, bool Required, bool ShowMsg)
{
    TCheckNesting nesting(*this);
    CheckResult->Reset();
    uint8_t result = 0;
    {
        // The inner block ends before ShowCheckResult, so the message setting is back to its
        // former state when the failure is to be shown.
        TJwMessagesOff quiet;
        const std::string t = Trim(Text);
        // A blank text or a lone "=" fails here only while the field itself has no value and is
        // not calculated; with a default in effect, for example, the text goes on to the
        // evaluation.
        if (Required && (t.empty() || t == "=") && IsEmpty() && !GetCalculated()) {
            CheckResult->SetKind(ckInvalid);
            CheckResult->ValueType = GetKind();
            result = ckInvalid;
        } else {
            // Receives the number from TextToRealRange but is not used further; only success or
            // failure counts here.
            double v = EmptyReal;
            // The range rule takes the minimum and the maximum in that order.
            const bool ok = GetVarCat() ? GetVarCat()->EvaluateInRange(Text, -1, GetMinValue(), GetMaxValue())
                                        : TextToRealRange(Text, -1, GetMinValue(), GetMaxValue(), v);
            if (!ok) {
                result = static_cast<uint8_t>(CheckResult->Kind());
                FillCheckFailure(Text);
            }
        }
    }
    if (result != 0 && ShowMsg) {
        CheckResult->FieldName = GetCaption();
        ShowCheckResult();
    }
    return result;
}

void TJwNumericField::FillCheckFailure(const std::string& Text)
{
    TJwFormulaField::FillCheckFailure(Text);
    CheckResult->Min = GetMinValue();
    CheckResult->Max = GetMaxValue();
    CheckResult->UnitText = GetUnits();
}

// A lone "=" starts a formula but holds none, so it is reported as a missing value whether or not
// the field is required.
bool TJwNumericField::CheckValue(bool ShowMsg)
{
    if (Trim(GetText()) != "=") return TJwFormulaField::CheckValue(ShowMsg);
    ReportMissingValue(ShowMsg);
    return false;
}

// --------------------------------------------------------------------------- TCustomFloatField

TCustomFloatField::TCustomFloatField(TComponent* AOwner) : TJwNumericField(AOwner) { SetTextMode = stmInsert; }

void TCustomFloatField::SetNumFp(int32_t Value)
{
    if (Value == FNumFp) return;
    FNumFp = Value;
    UpdateControls(true, false, false);
}

// The scale multiplies on display and divides on input, so it must never be 0 or the empty marker;
// 1 leaves numbers as they are.
void TCustomFloatField::SetDisplayScale(double Value)
{
    if (Value == FDisplayScale) return;
    FDisplayScale = (Value == EmptyReal || Value == 0) ? 1 : Value;
    UpdateControls(true, false, false);
}

void TCustomFloatField::SetMinValue(double Value) { FMinValue = std::max(Value, -1.1e17); }
void TCustomFloatField::SetMaxValue(double Value) { FMaxValue = std::min(Value, 1.1e17); }

// The change event runs before the refresh, so the controls show a value that a handler has
// altered.
void TCustomFloatField::Changed()
{
    Change();
    UpdateControls(false, false, false);
}

// The inner function both keeps the value and tells the guard whether a default was found. If the
// guard does not call it, v stays EmptyReal, which means no default.
double TCustomFloatField::ReadDefault(const std::function<double()>& Read)
{
    double v = EmptyReal;
    ReadDefaultGuarded([&] { return (v = Read()) != EmptyReal; }, true);
    return v;
}

// A handler replaces DefaultValue completely: one that leaves v alone means no default, with no
// fall back to the member.
double TCustomFloatField::GetDefaultValue()
{
    return ReadDefault([this] {
        double v = EmptyReal;
        if (OnGetDefaultValue)
            OnGetDefaultValue(this, v);
        else
            v = DefaultValue;
        return v;
    });
}

// ValueIsDefault is cleared first, since only the last path, the default, may set it again. An own
// value wins over everything else.
double TCustomFloatField::EffectiveFromOwn(double Own)
{
    ValueIsDefault = false;
    if (Own != EmptyReal) {
        CurrentTextColor = GetOwnFontColor();
        return Own;
    }
    // A formula that is written but yields no number leaves the field empty instead of hiding the
    // failure behind the default. A blank formula goes on to the default.
    if (GetFormulaEnabled() && !Trim(GetFormula()).empty()) {
        CurrentTextColor = GetOwnFontColor();
        return EmptyReal;
    }
    return GetDefaultValue();
}

std::string TCustomFloatField::NumberText(double Value) const
{
    // Without a width the shortest form has all the room it needs.
    if (FNumFp < 0 && GetDisplayLength() <= 0) return RealToShortText(14, Value);
    return RealToText(GetDisplayLength(), FNumFp, Value);
}

// The empty marker of each integer type becomes EmptyReal, so a word of 65535 or a byte of 255
// empties the field, while a byte of 254 is stored as 254.
void TCustomFloatField::SetAsInteger(int32_t Value) { SetAsFloat(Value == EmptyInt ? EmptyReal : Value); }
void TCustomFloatField::SetAsWord(uint16_t Value) { SetAsFloat(Value == 0xFFFF ? EmptyReal : Value); }
void TCustomFloatField::SetAsByte(uint8_t Value) { SetAsFloat(Value == 255 ? EmptyReal : Value); }

void TCustomFloatField::SetAsVariantValue(const Variant& Value)
{
    const double v = Value.AsDouble();
    if (v == EmptyReal) Clear();
    SetAsFloat(v);
}

bool TCustomFloatField::IsEmpty() { return GetAsFloat() == EmptyReal; }

// With formulas the text decides, not the result: a formula that evaluates to nothing still counts
// as content.
bool TCustomFloatField::IsEmptyOrDefault()
{
    if (GetFormulaEnabled()) return Trim(GetFormula()).empty();
    return IsEmpty();
}

std::string TCustomFloatField::GetDisplayFormat() const
{
    const std::string own = TJwNumericField::GetDisplayFormat();
    return own.empty() ? JwNumberPicture(FNumFp) : own;
}

std::string TCustomFloatField::GetEditFormat() const
{
    const std::string own = TJwNumericField::GetEditFormat();
    return own.empty() ? JwNumberPicture(FNumFp) : own;
}

// A minimum above the maximum means no range to show, as in a new field with 0 and -1; both texts
// are then empty.
std::string TCustomFloatField::GetMinValueText() { return FMinValue > FMaxValue ? std::string() : RealToText(0, FNumFp, FMinValue); }
std::string TCustomFloatField::GetMaxValueText() { return FMinValue > FMaxValue ? std::string() : RealToText(0, FNumFp, FMaxValue); }

namespace {
// The empty test comes before rounding so that the marker is translated and not treated as a
// number. Larger values keep their low bits only: 65537 as a word gives 1.
int32_t JwFloatToInt(double v) { return v == EmptyReal ? EmptyInt : static_cast<int32_t>(static_cast<uint32_t>(JwRoundReal(v))); }
uint16_t JwFloatToWord(double v) { return v == EmptyReal ? 0xFFFF : static_cast<uint16_t>(JwRoundReal(v)); }
uint8_t JwFloatToByte(double v) { return v == EmptyReal ? 255 : static_cast<uint8_t>(JwRoundReal(v)); }
}  // namespace

int32_t TCustomFloatField::GetAsInteger() { return JwFloatToInt(GetAsFloat()); }
uint16_t TCustomFloatField::GetAsWord() { return JwFloatToWord(GetAsFloat()); }
uint8_t TCustomFloatField::GetAsByte() { return JwFloatToByte(GetAsFloat()); }
int32_t TCustomFloatField::GetOwnAsInteger() { return JwFloatToInt(GetOwnAsFloat()); }
uint16_t TCustomFloatField::GetOwnAsWord() { return JwFloatToWord(GetOwnAsFloat()); }
uint8_t TCustomFloatField::GetOwnAsByte() { return JwFloatToByte(GetOwnAsFloat()); }

// The marker is tested before scaling, because EmptyReal times a scale would no longer compare
// equal to EmptyReal.
std::string TCustomFloatField::GetAsString()
{
    const double v = GetAsFloat();
    return NumberText(v == EmptyReal ? EmptyReal : v * FDisplayScale);
}

std::string TCustomFloatField::GetOwnAsString() { return NumberText(GetOwnAsFloat()); }

// With SetDefaultValueAfterClear the default is put in as an ordinary value, so the field does not
// stay empty after clearing.
void TCustomFloatField::Clear()
{
    TJwNumericField::Clear();
    if (SetDefaultValueAfterClear && DefaultValue != EmptyReal) SetAsVariant(Variant(DefaultValue));
}

// The value is written with WriteOwnValue and not SetAsFloat, because the data and property
// variants call this method while reading their own value; a setter would raise change events
// there, and the property one would read again without end.
bool TCustomFloatField::SetValueFromFormula(const std::string& Text)
{
    TJwMessagesOff quiet;
    bool result = true, useDefault = true, dontSet = false;
    double value = EmptyReal;
    // A handler takes over the evaluation. It starts with success and an empty value, can ask for
    // the built-in evaluation through useDefault, or keep the stored value untouched through
    // dontSet.
    if (OnGetValueFromFormula) {
        useDefault = false;
        OnGetValueFromFormula(this, Text, value, result, useDefault, dontSet);
    }
    if (useDefault) {
        if (TVarCat* vc = GetVarCat())
            result = vc->EvaluateFloat(Text, value);
        else
            result = TextToReal(Text, value);
        if (!result) value = EmptyReal;
    }
    if (dontSet) return result;
    // Undoes the display scale: with a scale of 100 the text "50" is stored as 0.5 and shown as 50
    // again. A failed evaluation stores the empty value.
    WriteOwnValue(value != EmptyReal ? value / FDisplayScale : EmptyReal);
    return result;
}

// An edit text with formulas on is the formula itself; otherwise the scaled value is formatted for
// display or editing.
void TCustomFloatField::ValueToText(std::string& Text, bool Display)
{
    if (!Display && GetFormulaEnabled()) {
        Text = GetFormula();
    } else {
        const double v = GetAsFloat();
        const double x = v == EmptyReal ? EmptyReal : v * FDisplayScale;
        const bool empty = v == EmptyReal;
        // The inherited formats are asked for here, since the overrides in this class fall back to
        // a picture built from the decimals and so would hide that no format was set.
        const std::string ownDisplay = TJwNumericField::GetDisplayFormat();
        const std::string ownEdit = TJwNumericField::GetEditFormat();
        if (Display)
            Text = (empty || ownDisplay.empty()) ? NumberText(x) : FormatFloat(GetDisplayFormat(), x);
        else
            Text = (!empty && !ownEdit.empty()) ? FormatFloat(GetEditFormat(), x) : NumberText(x);
        // Padding needs a display length and is added for left and centre alignment only.
        if (GetDisplayLength() > 0) {
            if (GetAlignment() == taLeftJustify)
                Text = PadRightText(Text, GetDisplayLength(), true);
            else if (GetAlignment() == taCenter)
                Text = CenterText(Text, GetDisplayLength());
        }
    }
    // A value shown from its default is edited as an empty box.
    if (!Display && ValueIsDefault) Text.clear();
}

// The kind byte precedes the number. A value that is only the default is stored as empty, so the
// stored data does not turn it into an own value.
void TCustomFloatField::StoreValue(TObjectStream& S)
{
    if (GetFormulaEnabled()) {
        TJwNumericField::StoreValue(S);
        return;
    }
    S.WriteByte(fkFloat);
    S.WriteDouble(IsDefault() ? EmptyReal : GetAsFloat());
}

// Unlike StoreValue, this writes the effective number, default included, and reads it with
// formulas switched off.
void TCustomFloatField::StoreValueForRes(TObjectStream& S)
{
    double v = EmptyReal;
    WithFormulasOff([&] { v = GetAsFloat(); });
    S.WriteByte(fkFloat);
    S.WriteDouble(v);
}

void TCustomFloatField::StoreValueXml(TObjectXMLStream& S)
{
    if (GetFormulaEnabled())
        TJwNumericField::StoreValueXml(S);
    else
        S.WriteDouble(GetName(), IsDefault() ? EmptyReal : GetAsFloat());
}

// With formulas on, the inherited settings are handled as well as the number under "V";
// SaveToSettings writes the same pair, so the two must change together.
void TCustomFloatField::LoadFromSettings(const std::string& Key, uint8_t Store)
{
    if (GetFormulaEnabled()) TJwNumericField::LoadFromSettings(Key, Store);
    SetAsVariant(Variant(SettingsReadFloat(Key + "\\" + GetName(), "V", Store, GetAsFloat())));
}

void TCustomFloatField::SaveToSettings(const std::string& Key, uint8_t Store)
{
    if (GetFormulaEnabled()) TJwNumericField::SaveToSettings(Key, Store);
    SettingsWriteFloat(IsDefault() ? EmptyReal : GetAsFloat(), Key + "\\" + GetName(), "V", Store);
}

// ------------------------------------------------------------------------------------ variants

TCalculatedField::TCalculatedField(TComponent* AOwner) : TCustomFloatField(AOwner) { FReadOnly = true; }

// Nothing is kept: each read runs the handler again, and without one, or when it leaves v alone,
// the field is empty.
double TCalculatedField::GetAsFloat()
{
    double v = EmptyReal;
    if (OnCalculate) OnCalculate(this, v);
    return v;
}

// A value handler takes precedence even when it returns the empty value; the formula is evaluated
// only where there is no value handler.
double TEventFloatField::GetOwnAsFloat()
{
    double v = EmptyReal;
    if (OnGetValue) {
        OnGetValue(this, v);
        return v;
    }
    if (!OnGetFormula) return EmptyReal;
    const std::string f = GetFormula();
    if (TVarCat* vc = GetVarCat())
        vc->EvaluateFloat(f, v);
    else
        TextToReal(f, v);
    return v;
}

// Equal values stop here, before any event. Otherwise the value handler runs first, then the
// formula handler gets the number as text, or an empty text with formulas off.
void TEventFloatField::SetAsFloat(double Value)
{
    if (Value == GetOwnAsFloat()) return;
    if (OnSetValue) OnSetValue(this, Value);
    if (OnSetFormula) {
        bool useDefault = false;
        OnSetFormula(this, GetFormulaEnabled() ? NumberText(Value) : std::string(), useDefault);
    }
    Changed();
}

void TEventFloatField::WriteOwnValue(double Value)
{
    if (OnSetValue) OnSetValue(this, Value);
}

std::string TEventFloatField::GetFormula() { return FormulaFromHandler(OnGetFormula); }

void TEventFloatField::SetFormula(const std::string& Text) { PassFormula(OnGetFormula, OnSetFormula, Text); }

// With formulas on, FValue only holds the latest result: each read evaluates FFormula again, and
// WriteOwnValue refreshes FValue just before it is returned.
double TDataFloatField::GetOwnAsFloat()
{
    if (GetFormulaEnabled()) SetValueFromFormula(FFormula);
    return FValue;
}

// The comparison is with the stored value, so entering a number equal to the default in an empty
// field still makes it an own value. The formula must be replaced too, or the next read would
// evaluate the old one over the new value.
void TDataFloatField::SetAsFloat(double Value)
{
    if (Value == FValue) return;
    FValue = Value;
    FFormula = GetFormulaEnabled() ? NumberText(Value) : std::string();
    Changed();
}

std::string TDataFloatField::GetFormula() { return GetFormulaEnabled() ? FFormula : std::string(); }

void TDataFloatField::SetFormula(const std::string& Text) { StoreFormula(FFormula, Text); }

// The default comes after the value in the stream, as StoreValue writes it. StoreDefaultValue must
// be the same for both, or the reads that follow are out of step.
void TDataFloatField::LoadValue(TObjectStream& S)
{
    TCustomFloatField::LoadValue(S);
    if (StoreDefaultValue) DefaultValue = S.ReadDouble();
}

void TDataFloatField::StoreValue(TObjectStream& S)
{
    TCustomFloatField::StoreValue(S);
    if (StoreDefaultValue) S.WriteDouble(DefaultValue);
}

void TPropertyFloatField::SetFormulaProperty(const std::string& Value) { SetFormulaPropertyName(FFormulaProperty, Value); }

// Which is 0 for the value and 1 for the default. A missing, null or unconvertible property value
// reads as empty instead of raising an error.
double TPropertyFloatField::PropertyValue(const std::string& Name, int Which)
{
    const Variant v = ReadLinkedProperty(Name, Which);
    if (v.IsEmpty() || v.IsNull()) return EmptyReal;
    try {
        return v.AsDouble();
    } catch (const EVariantError&) {
        return EmptyReal;
    }
}

// With formulas on, a read first writes the formula's result into the linked property and then
// reads it back, so the result is what the property holds.
double TPropertyFloatField::GetOwnAsFloat()
{
    if (GetFormulaEnabled()) SetValueFromFormula(GetFormula());
    if (!GetLinkedObject()) return EmptyReal;
    return PropertyValue(ValueProperty, 0);
}

// The default flag is cached with the value, because a hit skips EffectiveFromOwn, which would
// otherwise set it. Without a cache each call reads afresh.
double TPropertyFloatField::GetAsFloat()
{
    TValidatingData* cache = GetValidatingData();
    if (cache && cache->HasValueReal) {
        ValueIsDefault = cache->ValueFromDefault;
        return cache->ValueReal;
    }
    const double v = EffectiveFromOwn(GetOwnAsFloat());
    if (cache) {
        cache->HasValueReal = true;
        cache->ValueReal = v;
        cache->ValueFromDefault = ValueIsDefault;
    }
    return v;
}

// Nothing happens without a linked object or for an equal value. With formulas on, the number
// becomes the new formula text instead of being written to the property directly.
void TPropertyFloatField::SetAsFloat(double Value)
{
    if (Value == GetOwnAsFloat() || !GetLinkedObject()) return;
    if (GetFormulaEnabled())
        SetFormula(Trim(NumberText(Value)));
    else
        WriteLinkedProperty(ValueProperty, 0, Variant(Value));
    Changed();
}

void TPropertyFloatField::WriteOwnValue(double Value) { WriteLinkedProperty(ValueProperty, 0, Variant(Value)); }

std::string TPropertyFloatField::GetFormula() { return PropertyFormula(FFormulaProperty); }

void TPropertyFloatField::SetFormula(const std::string& Text) { SetPropertyFormula(FFormulaProperty, ValueProperty, Text); }

// The handler comes before DefaultValueProperty, and the DefaultValue member is not consulted
// here. On a cache hit ValueIsDefault is set by hand, as ReadDefault does not run; an empty
// default is cached too.
double TPropertyFloatField::GetDefaultValue()
{
    TValidatingData* cache = GetValidatingData();
    if (cache && cache->HasDefaultReal) {
        if (cache->DefaultReal != EmptyReal) ValueIsDefault = true;
        return cache->DefaultReal;
    }
    double v = EmptyReal;
    if (OnGetDefaultValue)
        v = TCustomFloatField::GetDefaultValue();
    else
        v = ReadDefault([this] { return PropertyValue(DefaultValueProperty, 1); });
    if (cache) {
        cache->HasDefaultReal = true;
        cache->DefaultReal = v;
    }
    return v;
}

void RegisterJwNumericFieldProperties()
{
    using F = TCustomFloatField;
    // NumFp, DisplayScale and the bounds go through their setters, so the limits, the replacement
    // of a zero scale and the refresh apply to published values too. Increment and DefaultValue
    // are plain members.
    RegisterPublishedProperties<F>({
        MakeProp<F>("NumFp", [](const F& f) { return f.GetNumFp(); }, [](F& f, int32_t v) { f.SetNumFp(v); }),
        MakeProp<F>("DisplayScale", [](const F& f) { return f.GetDisplayScale(); }, [](F& f, double v) { f.SetDisplayScale(v); }),
        MakeProp<F>("MinValue", [](const F& f) { return f.GetMinValueProp(); }, [](F& f, double v) { f.SetMinValue(v); }),
        MakeProp<F>("MaxValue", [](const F& f) { return f.GetMaxValueProp(); }, [](F& f, double v) { f.SetMaxValue(v); }),
        MemberProp("Increment", &F::Increment),
        MemberProp("DefaultValue", &F::DefaultValue),
        MakeSetProp<F>("InherNumOptions", InherNumOptionNames(), [](const F& f) { return f.GetInherNumOptions(); },
                       [](F& f, uint64_t v) { f.SetInherNumOptions(static_cast<TInherNumOptions>(v)); }),
    });
    using P = TPropertyFloatField;
    // FormulaProperty needs its setter, since naming a property also switches formulas on or off;
    // the other two names are only stored.
    RegisterPublishedProperties<P>({
        MemberProp("ValueProperty", &P::ValueProperty),
        MemberProp("DefaultValueProperty", &P::DefaultValueProperty),
        MakeProp<P>("FormulaProperty", [](const P& f) { return f.GetFormulaProperty(); },
                    [](P& f, std::string v) { f.SetFormulaProperty(v); }),
    });
}

void SetUpFloatField(TCustomFloatField* Field, TJwDBRecord* Record, const char* Name, const char* Caption,
                     const char* Units, int Fp, double Min, double Max, double Step)
{
    Field->SetName(Name);
    Field->SetCaption(Caption);
    Field->SetRecord(Record);
    Field->SetUnits(Units);
    Field->SetNumFp(Fp);
    // A bound given as EmptyReal is skipped and the field keeps the one it has, which in a new
    // field is 0 for the minimum and -1 for the maximum.
    if (Min != EmptyReal) Field->SetMinValue(Min);
    if (Max != EmptyReal) Field->SetMaxValue(Max);
    if (Step != 0) Field->Increment = Step;
    Field->SetRequired(false);
}

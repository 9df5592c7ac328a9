#include "datafw/CatVar.h"

#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

TJwCalcVarExpress* GlobalCalcVarExpress = nullptr;

// --- TCatVarItem

TCatVarItem::TCatVarItem() : Value(EmptyReal) {}

TCatVarItem::TCatVarItem(TObjectStream& S)
    : TSDCatItem(S), Value(EmptyReal), FFormula(S.ReadStr())
{
    Value = S.ReadDouble();
    Status = S.ReadByte();
    Invalid = S.ReadByte();
}

TCatVarItem::TCatVarItem(TObjectStream& S, TLoad16 t) : TSDCatItem(S, t), Value(EmptyReal)
{
    SetFormula(S.ReadShortStr());
    Value = S.ReadDouble();
    // An empty value makes no formula.
    if (FFormula.empty() && Value != EmptyReal) SetFormula(FloatToStrF(Value, ffFixed, 18, 3));
    Status = S.ReadByte();
    Invalid = S.ReadByte();
}

void TCatVarItem::Store(TObjectStream& S)
{
    TSDCatItem::Store(S);
    S.WriteStr(FFormula);
    S.WriteDouble(Value);
    S.WriteByte(Status);
    S.WriteByte(Invalid);
}

void TCatVarItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatVarItem;
    TSDCatItem::GetCopy(Target);
    auto& t = static_cast<TCatVarItem&>(*Target);
    t.FFormula = FFormula;
    t.Value = Value;
    t.Status = Status;
    t.Invalid = Invalid;
}

bool TCatVarItem::IsEmpty() const
{
    return Trim(FFormula).empty() && Trim(FSymbol).empty() && Trim(FDescription).empty();
}

void TCatVarItem::SetFormula(const std::string& Value)
{
    if (Value != FFormula) FFormula = Value;
}

// --- variables

int32_t LookUpVariable(TVarCat* Cat, const std::string& Name, double& Value)
{
    auto* item = Cat ? dynamic_cast<TCatVarItem*>(Cat->FindBySymbol(Name, true)) : nullptr;
    if (!item) return 2659;
    if (item->Invalid || item->Value == EmptyReal) return 2661;
    Value = item->Value;
    return 0;
}

// --- TJwCalcVarExpress

void TJwCalcVarExpress::SetExpression(const std::string& Text)
{
    FErrorShown = false;
    TJwCalcExpress::SetExpression(Text);
}

void TJwCalcVarExpress::Report(int32_t Msg, const TFormatArgs& Args) const
{
    if (!ShowErrors || FErrorShown) return;
    FErrorShown = true;
    ShowErrorFmtById(static_cast<uint32_t>(Msg), Args);
    CheckResult->SetKind(Msg == 2650 ? ckWrongValue : ckSymbolError);
    CheckResult->SymbolErrorText = FmtLoadStr(static_cast<uint32_t>(Msg), Args);
    CheckResult->InputText = Expression();
    CheckResult->ValueType = vtReal;
}

void TJwCalcVarExpress::AcceptName(const std::string& Name)
{
    double v = 0;
    if (const int32_t code = LookUpVariable(VarCat, Name, v)) ParseError(code, Name);
}

void TJwCalcVarExpress::ParseError(int32_t Msg, const std::string& Arg)
{
    Error = 1;
    Report(Msg, {Arg});
    throw EFormulaException();
}

double TJwCalcVarExpress::NameValue(const std::string& Name) const
{
    double v = 0;
    return LookUpVariable(VarCat, Name, v) == 0 ? v : 0;
}

void TJwCalcVarExpress::EvaluateError(int32_t Msg, double Base) const
{
    if (Msg == 2655) Report(Msg, {Base});
    else Report(Msg, {});
    throw EFormulaException();
}

// --- evaluation

bool EvaluateText(const std::string& Text, TVarCat* Cat, double& Value, std::string& ErrText)
{
    ErrText.clear();
    Value = EmptyReal;
    if (Trim(Text).empty()) return false;
    if (StrToFloatPlain(Text, Value)) return false;
    if (GlobalCalcVarExpress) {
        const std::string& sep = FormatSettings.DecimalSeparator;
        std::string copy;
        for (char c : Text) {
            if (c == '=') continue;
            if (sep == ".") copy += c == ',' ? '.' : c;
            else if (c == '.') copy += sep;
            else copy += c;
        }
        GlobalCalcVarExpress->VarCat = Cat;
        GlobalCalcVarExpress->SetExpression(copy);
        if (!GlobalCalcVarExpress->Error) {
            Value = GlobalCalcVarExpress->Evaluate();
            return false;
        }
    }
    const TVariableLookup lookup = [Cat](const std::string& n, double& v) { return LookUpVariable(Cat, n, v); };
    if (ParseNumberExpression(Text, Value, &lookup, Cat ? Cat->Caption : std::string())) return false;
    ErrText = CheckResult->GetText();
    return true;
}

bool EvaluateTextOk(const std::string& Text, TVarCat* Cat, double& Value, std::string& ErrText)
{
    return !EvaluateText(Text, Cat, Value, ErrText);
}

// --- TVarCat

TVarCat::TVarCat(TComponent* AOwner) : TCat(AOwner) { SetSortModeFlag(0); }

TVarCat::TVarCat(TComponent* AOwner, TObjectStream& S, bool Form16) : TVarCat(AOwner)
{
    if (Form16) TCustomCat::ReadFrom16(S);
    else TCustomCat::ReadFrom(S);
    ReadSettings(S, Form16);
}

TCustomCat* TVarCat::CreateEmpty(TComponent* AOwner, int32_t) const { return new TVarCat(AOwner); }

void TVarCat::ReadFrom(TObjectStream& S)
{
    SetSortModeFlag(0);
    TCustomCat::ReadFrom(S);
}

void TVarCat::ReadFrom16(TObjectStream& S)
{
    SetSortModeFlag(0);
    TCustomCat::ReadFrom16(S);
    // No writer puts the settings after the body: a stream that ends here keeps the defaults.
    if (S.GetPosition() < S.GetSize()) ReadSettings(S, false);
}

bool TVarCat::LoadFromFile(const std::string& FileName, TFileVerInfo* Signatures, uint8_t, bool ShowMessages)
{
    return TCat::LoadFromFile(FileName, Signatures, 0, ShowMessages);
}

bool TVarCat::LoadFromFile16(const std::string& FileName, TFileVerInfo* Signatures, uint8_t, bool ShowMessages)
{
    return TCat::LoadFromFile16(FileName, Signatures, 0, ShowMessages);
}

void TVarCat::ReadSettings(TObjectStream& S, bool Real48)
{
    S.ReadShortStr();
    MaxSymbolSize = S.ReadByte();
    NumFp = S.ReadByte();
    MinValue = Real48 ? S.ReadReal48() : S.ReadDouble();
    MaxValue = Real48 ? S.ReadReal48() : S.ReadDouble();
}

void TVarCat::AddVariable(const std::string& Name, double Value)
{
    auto* item = new TCatVarItem;
    item->SetProdSymbol(Name);
    item->Value = Value;
    AddItem(item, true);
}

bool TVarCat::EvaluateFloat(const std::string& Text, double& Value)
{
    std::string err;
    const bool ok = !EvaluateText(Text, this, Value, err);
    CheckResult->ValueType = vtReal;
    return ok;
}

namespace {
// EvaluateFloat, then a word or byte: blank or above the limit gives the empty value, a
// negative number 0.
template <class T>
bool VarCatEvaluateUnsigned(TVarCat& Cat, const std::string& Text, T& Value, uint8_t Kind, double Limit, T Empty)
{
    double v = EmptyReal;
    const bool ok = Cat.EvaluateFloat(Text, v);
    CheckResult->ValueType = Kind;
    if (!ok || v == EmptyReal || v > Limit) Value = Empty;
    else if (v < 0) Value = 0;
    else Value = static_cast<T>(Round(v));
    return ok;
}
} // namespace

bool TVarCat::EvaluateInteger(const std::string& Text, int32_t& Value)
{
    double v = EmptyReal;
    const bool ok = EvaluateFloat(Text, v);
    CheckResult->ValueType = vtIntRange;
    if (!ok || v == EmptyReal) Value = EmptyInt;
    else if (v > 2147483647.0) Value = 2147483647;
    else if (v < -2147483646.0) Value = static_cast<int32_t>(0x80000002u);
    else Value = static_cast<int32_t>(Round(v));
    return ok;
}

bool TVarCat::EvaluateWord(const std::string& Text, uint16_t& Value)
{
    return VarCatEvaluateUnsigned<uint16_t>(*this, Text, Value, 4, 65535.0, EmptyWord);
}

bool TVarCat::EvaluateByte(const std::string& Text, uint8_t& Value)
{
    return VarCatEvaluateUnsigned<uint8_t>(*this, Text, Value, 5, 255.0, EmptyByte);
}

bool TVarCat::EvaluateInRange(const std::string& Text, int Mode, double Min, double Max)
{
    double v = EmptyReal;
    if (!EvaluateFloat(Text, v)) return false;
    return CheckRealRange(Mode, v, Min, Max);
}

bool TVarCat::EvaluateIntegerQuiet(const std::string& Text, bool ShowMessages, int32_t& Value)
{
    TMessagesSwitch sw(ShowMessages);
    return EvaluateInteger(Text, Value);
}

bool TVarCat::EvaluateIntegerUnit(const std::string& Text, bool ShowMessages, int32_t& Value, char Unit)
{
    TMessagesSwitch sw(ShowMessages);
    if (Unit == ' ') return EvaluateInteger(Text, Value);
    if (!Text.empty() && Text.back() == Unit) return EvaluateInteger(Text.substr(0, Text.size() - 1), Value);
    CheckResult->SetKind(ckWrongValue);
    CheckResult->ValueType = vtIntRange;
    CheckResult->InputText = Text;
    ShowErrorFmtById(2618, {Text});
    return false;
}

bool TVarCat::EvaluateIntegerUnitInRange(const std::string& Text, bool ShowMessages, int32_t& Value, char Unit,
                                         int32_t Min, int32_t Max)
{
    if (!EvaluateIntegerUnit(Text, ShowMessages, Value, Unit)) return false;
    TMessagesSwitch sw(ShowMessages);
    return CheckIntRange(Value, 0, Min, Max);
}

bool TVarCat::EvaluateIntegerUnitChecked(const std::string& Text, bool ShowMessages, int32_t& Value, char Unit,
                                         int32_t Min, int32_t Max)
{
    const std::string t = Trim(Text);
    if (!t.empty() && t != std::string(1, Unit))
        return EvaluateIntegerUnitInRange(Text, ShowMessages, Value, Unit, Min, Max);
    Value = EmptyInt;
    CheckResult->SetKind(ckInvalid);
    CheckResult->ValueType = vtIntRange;
    TMessagesSwitch sw(ShowMessages);
    ShowErrorById(2612);
    return false;
}

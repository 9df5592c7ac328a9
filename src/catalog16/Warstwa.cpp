/*
 * Reads, writes and formats the layers of a construction. A project layer keeps a material symbol
 * and looks the material up again whenever a property is asked for, so it follows changes in the
 * materials data. A result layer resolves its material once, on loading, and shows the resistance
 * it read. The two meet in the record: StoreResults writes id, thickness, symbol and resistance in
 * the order in which the result layer's Load reads them. Missing numbers are EmptyReal throughout.
 */
#include "catalog16/Warstwa.h"

#include "catalog16/DaneKat0.h"
#include "catalog16/KatMat.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/HvFileStream.h"
#include "foundation/StreamValues16.h"
#include "foundation/Utils16.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/VarKat.h"

namespace {

// Version indexes from this one on are project files of versions 2.10 and 2.00.
constexpr uint8_t WarstwaFirstOldIndex = 7;
constexpr size_t WarstwaSymbolLength = 10;

bool WarstwaOldFile()
{
    // A higher index means an older file: 7 counts as old, 6 does not. Without a version table the
    // file counts as new.
    return CurrentFileVersionTable16 && CurrentFileVersionTable16->VersionIndex >= WarstwaFirstOldIndex;
}

void WarstwaMark(TMatItem* material)
{
    if (material) material->Flags |= KatItemUsedFlag;
}

}  // namespace

// --- TWarstwa

TWarstwa::TWarstwa() : Thickness(EmptyReal), Resistance(EmptyReal) {}

void TWarstwa::Load(TObjectStream16& s)
{
    Id = ReadValue16<int32_t>(s);
    Thickness = ReadReal48Value16(s);
    SetSymbol(s.ReadStr());
    // The older record ends here; reading on would take bytes of whatever follows. Both texts keep
    // their values, which are empty in a new layer.
    if (WarstwaOldFile()) return;
    ThicknessFormula = s.ReadShortStr();
    Text2 = s.ReadShortStr();
}

void TWarstwa::StoreRecord(TObjectStream16& s)
{
    // HasMaterial refreshes the pointer first, so the mark goes to the material that the symbol
    // names now.
    if (HasMaterial()) WarstwaMark(Material);
    WriteValue16<int32_t>(s, Id);
    WriteReal48Value16(s, Thickness);
    s.WriteStr(FSymbol);
}

void TWarstwa::Store(TObjectStream16& s)
{
    StoreRecord(s);
    if (ResultsFileMode16) return;
    s.WriteShortStr(ThicknessFormula);
    s.WriteShortStr(Text2);
}

void TWarstwa::StoreResults(TObjectStream16& s)
{
    StoreRecord(s);
    // Writes the resistance last computed, so GetResistanceAt has to run before with the wanted
    // direction and condition; in a new layer the field is still empty.
    WriteReal48Value16(s, Resistance);
}

void TWarstwa::GetText(int32_t, int32_t, std::string& text) { text = GetLine(LineContext); }

bool TWarstwa::IsEmpty() { return Trim(FSymbol).empty() && Trim(ThicknessFormula).empty(); }

bool TWarstwa::HasMaterial()
{
    // Each call searches again and overwrites Material, with null when there is no data set or no
    // match. The getters below use the pointer only after a true answer.
    TDaneKat0* data = MaterialsData();
    Material = data ? data->FindMaterial(FSymbol) : nullptr;
    return Material != nullptr;
}

// Cut first, trimmed second, so leading blanks use up the limit: two blanks followed by
// "ABCDEFGHIJ" leave "ABCDEFGH".
void TWarstwa::SetSymbol(const std::string& text) { FSymbol = Trim(Utf8Left(text, WarstwaSymbolLength)); }

std::string TWarstwa::GetDescription() { return HasMaterial() ? Material->GetDescription() : std::string(); }

double TWarstwa::GetThickness() { return HasMaterial() ? Material->GetThickness(Thickness) : Thickness; }

double TWarstwa::GetLambda(uint8_t Condition) { return HasMaterial() ? Material->GetLambda(Condition) : EmptyReal; }

double TWarstwa::GetDensity() { return HasMaterial() ? Material->GetDensity() : EmptyReal; }

double TWarstwa::GetResistanceAt(uint8_t Direction, uint8_t Condition, int32_t Value1, int32_t Value2)
{
    // The material gets the thickness it answers for this layer, not the raw field, so the result
    // fits the thickness shown in the table line.
    Resistance = HasMaterial() ? Material->GetResistance(Direction, Condition, Material->GetThickness(Thickness),
                                                         Value1, Value2)
                               : EmptyReal;
    return Resistance;
}

void TWarstwa::EvalThickness(TVarKat* Vars)
{
    // Without variables or a formula a typed thickness stays as it is.
    if (!Vars || Trim(ThicknessFormula).empty()) return;
    double v = EmptyReal;
    // The limits are inclusive and tested again on the result: 0.25 is kept, 12 becomes empty.
    if (!Vars->EvaluateReal(ThicknessFormula, 0.001, 9.999, v) || v < 0.001 || v > 9.999) v = EmptyReal;
    Thickness = v;
}

void TWarstwa::CopyTo(std::unique_ptr<TWarstwa>& Target)
{
    auto copy = std::make_unique<TWarstwa>();
    copy->SetSymbol(FSymbol);
    // The copy's field takes the effective thickness, which may differ from this layer's own
    // field. Id, Resistance and LineContext are not carried over.
    copy->Thickness = GetThickness();
    copy->ThicknessFormula = ThicknessFormula;
    copy->Text2 = Text2;
    Target = std::move(copy);
}

std::string TWarstwa::GetLine(const TLayerLineContext& Context)
{
    // This also replaces the stored Resistance, so asking for a line with another context changes
    // what StoreResults writes.
    const double resistance = GetResistanceAt(Context.Direction, Context.Condition, Context.Value1, Context.Value2);
    return StrPadRight(FSymbol, 10) + "¦" + FloatToStrWidth(5, 3, GetThickness()) + "¦%R" +
           PadRightText(GetDescription(), 40, true) + "¦%R" + FloatToStrWidth(5, 3, GetLambda(Context.Condition)) +
           "¦%R" + FloatToStrWidth(5, 0, GetDensity()) + "¦%R" + FloatToStrWidth(6, 3, resistance);
}

// --- TWWarstwa

TWWarstwa::TWWarstwa() : Thickness(EmptyReal), Resistance(EmptyReal) {}

void TWWarstwa::Load(TObjectStream16& s)
{
    Id = ReadValue16<int32_t>(s);
    Thickness = ReadReal48Value16(s);
    const std::string symbol = s.ReadStr();
    // Cleared first, so that a missing event, or one that sets nothing, does not leave the
    // material of an earlier load.
    Material = nullptr;
    if (TDaneKat0* data = MaterialsData(); data && data->OnFindMaterial) data->OnFindMaterial(symbol, Material);
    // Old files hold no resistance at this place, so nothing is read for them.
    Resistance = WarstwaOldFile() ? EmptyReal : ReadReal48Value16(s);
}

void TWWarstwa::Store(TObjectStream16& s)
{
    WriteValue16<int32_t>(s, Id);
    WriteReal48Value16(s, Thickness);
    s.WriteStr(GetSymbol());
    WriteReal48Value16(s, Resistance);
}

void TWWarstwa::GetText(int32_t, int32_t, std::string& text) { text = GetLine(LineContext); }

// This getter and those after it use the pointer found on loading and search nothing, which lets
// them be const. Without a material, texts are empty and numbers EmptyReal, except the thickness.
std::string TWWarstwa::GetSymbol() const { return Material ? Material->GetSymbol() : std::string(); }

std::string TWWarstwa::GetDescription() const { return Material ? Material->GetDescription() : std::string(); }

double TWWarstwa::GetThickness() const { return Material ? Material->GetThickness(Thickness) : Thickness; }

double TWWarstwa::GetLambda(uint8_t Condition) const { return Material ? Material->GetLambda(Condition) : EmptyReal; }

double TWWarstwa::GetDensity() const { return Material ? Material->GetDensity() : EmptyReal; }

std::string TWWarstwa::GetLine(const TLayerLineContext& Context) const
{
    // The resistance comes from the record and is not recomputed; of the context only Condition
    // matters here.
    return StrPadRight(GetSymbol(), 10) + "¦" + FloatToStrWidth(6, 3, GetThickness()) + "¦" +
           PadRightText(GetDescription(), 40, true) + "¦" + FloatToStrWidth(6, 3, GetLambda(Context.Condition)) +
           "¦" + FloatToStrWidth(7, 0, GetDensity()) + "¦" + FloatToStrWidth(7, 3, Resistance);
}

void RegisterLayerClasses()
{
    RegisterStreamClass16(StreamClass16<TWarstwa>());
    RegisterStreamClass16(StreamClass16<TWWarstwa>());
}

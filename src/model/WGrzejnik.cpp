#include "model/WGrzejnik.h"

#include <algorithm>

#include "catalog16/DKGrz.h"
#include "catalog16/DaneKat.h"
#include "catalog16/DztData.h"
#include "foundation/Errors16.h"
#include "foundation/Formatting.h"
#include "foundation/HvFileStream.h"
#include "foundation/Symbols16.h"
#include "foundation/Utils16.h"
#include "model/HvVectPicture.h"
#include "model/ReceiverShares.h"
#include "model/WObieg.h"
#include "model/Wyniki.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr uint16_t WGrzMsgUnknownRadiator = 54185;
// A Kv this large means the branch has no usable valve.
constexpr double WGrzNoValveKv = 1000000;
// Radiator subtypes that keep the height they were drawn with.
constexpr uint8_t WGrzFixedHeightFirst = 7, WGrzFixedHeightLast = 14;

} // namespace

void TWGrzejnik::Load(TObjectStream16& s)
{
    const uint8_t version = ResultsFileTable16.VersionIndex;
    LoadResults(s);
    SizeValue = SizeInMetres ? ResultLength : ResultSizeValue;
    const size_t tab = ResultItemSymbol.find('\t');
    CatalogSymbol = ResultItemSymbol.substr(0, tab);
    DisplaySymbol = tab == std::string::npos ? std::string() : ResultItemSymbol.substr(tab + 1);
    // The valve-bottom radiators are named by the family's short symbol.
    if (CatalogSymbol.starts_with("VKO")) CatalogSymbol = Utf8Left("V" + CatalogSymbol.substr(3), 20);
    SeriesIndex = static_cast<uint8_t>(SeriesIndex + ResultsSeriesShift);
    FSeriesShifted = true;
    RequiredHeat = GainsShare = EmptyReal;
    // The labels show the output the radiator gives.
    ResultOutput = HeatOutput;
    CatItem = DaneKat && !CatalogSymbol.empty() ? dynamic_cast<TDKGrz0*>(DaneKat->FindRadiator(CatalogSymbol))
                                                : nullptr;
    if (!CatItem) {
        Errors16().AddMessageName(WGrzMsgUnknownRadiator, CatalogSymbol);
    } else if (ObjectSubtype < WGrzFixedHeightFirst || ObjectSubtype > WGrzFixedHeightLast) {
        // At least 10 units high, drawn upward; a height no radiator has is left as drawn.
        const double height = CatItem->GetHeight();
        if (height > 0 && height < 100) SetGeometry(X, Y, DX, std::min(-5 * RoundInt(height * 100 / 5), -10));
    }
    Children.clear();
    StateFlags = 0;
    IsResult = true;
    SetFileVersionIndex16(ResultsFileTable16, version);
}

void TWGrzejnik::Store(TObjectStream16& s)
{
    TGrzejnik::Store(s);
    TResultExtras extras;
    extras.Drop = ReceiverDifference(FInletTemperature, EndTemperature);
    extras.SizeValue = ResultSizeValue;
    extras.Length = ResultLength;
    extras.ItemSymbol = ResultItemSymbol;
    // The record names the project's pipe type, as it was read.
    const uint8_t series = SeriesIndex;
    if (FSeriesShifted) SeriesIndex = static_cast<uint8_t>(series - ResultsSeriesShift);
    StoreResultValues(s, extras);
    SeriesIndex = series;
}

int32_t TWGrzejnik::GetLineCount() { return CircuitTableMode && !IsEmptyReal(ResultValue) ? 2 : 1; }

std::string TWGrzejnik::GetCatalogSymbol() const
{
    if (!DisplaySymbol.empty()) return DisplaySymbol;
    return CatItem ? CatItem->GetSymbol() : CatalogSymbol;
}

double TWGrzejnik::ShownSize() const { return IsEmptyReal(SizeValue) ? Size : SizeValue; }

double TWGrzejnik::CatalogElements() const { return CatItem ? GrzCalcRowValue(*CatItem, SizeRow) : EmptyReal; }

double TWGrzejnik::CatalogRowLength() const { return CatItem ? GrzCalcRowLength(*CatItem, SizeRow) : EmptyReal; }

double TWGrzejnik::RequiredOutput() const { return ReceiverDifference(RequiredHeat, GainsShare); }

double TWGrzejnik::OutputDeficit() const
{
    return ReceiverDifference(ReceiverDifference(RequiredHeat, HeatOutput), GainsShare);
}

double TWGrzejnik::OutputShare() const { return ReceiverOutputShare(HeatOutput, GainsShare); }

double TWGrzejnik::HydraulicCharacteristic() const { return ReceiverQuotient(Flow, CalcFlow); }

void TWGrzejnik::GetLine(int32_t line, std::string& text)
{
    text.clear();
    if (line != 0) return;
    const double drop = ReceiverDifference(FInletTemperature, EndTemperature);
    text = WordToSymbol16(static_cast<uint16_t>(Designation.Prefix), 5) + "¦" + IntToSymbol16(Designation.Number, 7) +
           "¦" + PadStrLeft(RoomName, 8) + "¦" + PadStrRight(GetCatalogSymbol(), 14) + "¦" +
           SmallIntToStrWidth(ReceiverSmallInt(CatalogElements()), 5) + "¦" + FloatToStrWidth(6, 2, CatalogRowLength()) +
           "¦" + FloatToStrWidth(7, 0, RequiredHeat) + "¦" + FloatToStrWidth(7, 0, RequiredOutput()) + "¦" +
           FloatToStrWidth(7, 0, HeatOutput) + "¦" + FloatToStrWidth(7, 0, OutputDeficit()) + "¦" +
           FloatToStrWidth(7, 3, OutputShare()) + "¦" + FloatToStrWidth(7, 2, FInletTemperature) + "¦" +
           FloatToStrWidth(7, 2, drop) + "¦" + FloatToStrWidth(7, 2, HydraulicCharacteristic()) + "¦" +
           FloatToStrWidth(9, 5, Flow) + "¦" + FloatToStrWidth(4, 2, ResultValue) + "¦" +
           FloatToStrWidth(7, 2, BetaLimit);
}

void TWGrzejnik::GetResultTableLine(int32_t line, std::string& text)
{
    const int32_t lines = GetLineCount();
    text.clear();
    if (line < 0 || line >= lines) return;
    text = std::string(21, ' ') + "¦";
    if (line == 0) {
        if (lines == 2) text += "%B";
        text += LoadStr(56060) + PadStrRight(GetCatalogSymbol(), 14) + LoadStr(56049) +
                SmallIntToStrWidth(ReceiverSmallInt(CatalogElements()), 3) + LoadStr(56057) +
                FloatToStrWidth(5, 2, CatalogRowLength()) + LoadStr(56058) + FloatToStrWidth(8, 0, PressureLossValue);
        return;
    }
    text += LoadStr(56061) + FloatToStrWidth(4, 2, ResultValue) + LoadStr(56062) + FloatToStrWidth(4, 2, BetaLimit) +
            LoadStr(56063) + FloatToStrWidth(4, 0, PressureLimit) + LoadStr(56064);
}

void TWGrzejnik::GetRoomTableLine(std::string& text)
{
    text = "        ¦ " + PadStrRight(GetCatalogSymbol(), 14) + " n =" +
           SmallIntToStrWidth(ReceiverSmallInt(CatalogElements()), 3) + LoadStr(56056) +
           FloatToStrWidth(5, 2, CatalogRowLength()) + LoadStr(56058) + FloatToStrWidth(7, 0, HeatOutput) + " ¦" +
           FloatToStrWidth(7, 3, OutputShare()) + " ";
}

void TWGrzejnik::GetCircuitHeaderText(std::string& text)
{
    TOdbiornik::GetCircuitHeaderText(text);
    text += LoadStr(56059) + IntToSymbol16(Designation.Number, 6) + LoadStr(56065) + PadStrLeft(RoomName, 8) + " ";
}

void TWGrzejnik::SetRoomShare(double required, double gains)
{
    RequiredHeat = ReceiverShareOf(SharePercent, required);
    GainsShare = ReceiverShareOf(SharePercent, gains);
}

bool TWGrzejnik::TakesValveFittingResult()
{
    if (!ValveItem || GrzCalcWholeSetKind(ValveItem->GetTypeCode())) return false;
    try {
        return ConnectionResistance() != WGrzNoValveKv;
    } catch (const Exception&) {
        // A branch whose Kv cannot be worked out has no usable valve either.
        return false;
    }
}

void TWGrzejnik::CompleteResults(TWyniki& results)
{
    TRoomHeat heat;
    if (ReceiverJoinRoom(*this, results, heat))
        SetRoomShare(heat.Required, ReceiverLesser(ReceiverShareOf(heat.GainsPercent, heat.Required), heat.Usable));
    if (TakesValveFittingResult()) {
        const TKatItem* item = DaneKat ? DaneKat->FindFitting(ResultValveSymbol) : nullptr;
        results.Materials.AddLinkedFittings(item ? item : ValveItem, SeriesIndex);
    }
    results.Materials.AddRadiator(SeriesIndex, DiameterIndex, DisplaySymbol, ConnectionVariant, SizeRow, CatItem);
}

double TWGrzejnik::WaterVolume()
{
    if (!CatItem) return EmptyReal;
    double capacity = EmptyReal, amount = EmptyReal, third = EmptyReal;
    try {
        CatItem->GetQuantities(SizeRow, 1, capacity, amount, third);
    } catch (const Exception&) {
        return EmptyReal;
    }
    return capacity;
}

void TWGrzRzut::Load(TObjectStream16& s)
{
    TGrzRzut::Load(s);
    IsResult = 1;
}

void TWGrzRzut::ResolveLinks()
{
    TGrzRzut::ResolveLinks();
    auto* radiator = dynamic_cast<TWGrzejnik*>(LinkedObject);
    // A length no radiator has leaves the symbol as drawn.
    if (radiator && radiator->ResultLength > 0 && radiator->ResultLength < 100) SetLength(radiator->ResultLength);
}

void TWGrzejnik::OnSelect()
{
    TellResultObjectSelected(RadiatorsResultTab, *this);
    if (TGraphObject16* symbol = GetLinkedObject()) symbol->Highlight();
}

void TWGrzejnik::AttachedSelected(TGraphObject16* obj) { TellResultObjectSelectedByLabel(RadiatorsResultTab, *this, obj); }

std::string TWGrzejnik::GetPresetDescription() { return LoadStr(56067); }

void TWGrzRzut::OnSelect()
{
    TGrzRzut::OnSelect();
    if (TGraphObject16* radiator = GetLinkedObject()) TellResultObjectSelected(RadiatorsResultTab, *radiator);
}

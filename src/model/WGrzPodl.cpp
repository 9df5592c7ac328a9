#include "model/WGrzPodl.h"

#include "catalog16/DKGrzPodl.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "foundation/Errors16.h"
#include "foundation/Symbols16.h"
#include "foundation/Utils16.h"
#include "model/Dzialka.h"
#include "model/HvVectPicture.h"
#include "model/ReceiverShares.h"
#include "model/Wyniki.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Katalog.h"

namespace {

constexpr uint16_t WGrzPodlMsgUnknownPipe = 54183;
// The results' pipe-type slots.
constexpr int WGrzPodlFirstSlot = ResultsSeriesShift;
constexpr int WGrzPodlSlots = 18;

// The value with one decimal and no blanks around it.
std::string WGrzPodlOneDecimal(double value) { return Trim(FloatToStrWidth(12, 1, value)); }

} // namespace

double TWGrzPodl::RequiredOutput() const { return ReceiverDifference(RequiredHeat, GainsShare); }

double TWGrzPodl::OutputDeficit() const
{
    return ReceiverDifference(ReceiverDifference(RequiredHeat, HeatOutput), GainsShare);
}

double TWGrzPodl::OutputShare() const { return ReceiverOutputShare(HeatOutput, GainsShare); }

double TWGrzPodl::HydraulicCharacteristic() const { return ReceiverQuotient(Flow, CalcFlow); }

int16_t TWGrzPodl::GetNominalDiameter() const
{
    return DaneKat ? DaneKat->PipeDn(SeriesIndex, DiameterIndex) : EmptySmallInt;
}

void TWGrzPodl::GetLine(int32_t line, std::string& text)
{
    text.clear();
    if (line != 0) return;
    text = WordToSymbol16(static_cast<uint16_t>(Designation.Prefix), 5) + "¦" + IntToSymbol16(Designation.Number, 7) +
           "¦" + PadStrLeft(RoomName, 8) + "¦" + PadStrRight(ConstructionSymbol, 14) + "¦" +
           FloatToStrWidth(5, 1, Area) + "¦" + FloatToStrWidth(5, 1, LoopLength) + "¦" +
           FloatToStrWidth(5, 3, Spacing) + "¦" + FloatToStrWidth(6, 2, SurfaceTemp) + "¦" +
           FloatToStrWidth(5, 1, BorderArea) + "¦" + FloatToStrWidth(5, 1, BorderLoopLength) + "¦" +
           FloatToStrWidth(5, 3, BorderSpacing) + "¦" + FloatToStrWidth(6, 2, BorderSurfaceTemp) + "¦" +
           FloatToStrWidth(7, 0, RequiredHeat) + "¦" + FloatToStrWidth(7, 0, RequiredOutput()) + "¦" +
           FloatToStrWidth(7, 0, HeatOutput) + "¦" + FloatToStrWidth(7, 0, OutputDeficit()) + "¦" +
           FloatToStrWidth(7, 3, OutputShare()) + "¦" + SmallIntToStrWidth(GetNominalDiameter(), 4) + "¦" +
           FloatToStrWidth(5, 2, WaterVelocity) + "¦" + FloatToStrWidth(7, 0, PressureLossValue) + "¦" +
           FloatToStrWidth(7, 2, FInletTemperature) + "¦" + FloatToStrWidth(7, 2, WaterCooling) + "¦" +
           FloatToStrWidth(7, 2, HydraulicCharacteristic()) + "¦" + FloatToStrWidth(9, 5, Flow);
}

void TWGrzPodl::GetHintLine(int32_t line, std::string& text)
{
    text.clear();
    switch (line) {
    case 0:
        text = ConstructionSymbol + LoadStr(56009) + Trim(SmallIntToStrWidth(GetNominalDiameter(), 6));
        break;
    case 1:
        text = LoadStr(56070) + WGrzPodlOneDecimal(Area) + LoadStr(56072) + WGrzPodlOneDecimal(LoopLength) +
               LoadStr(56073) + FloatToStrAuto(Spacing);
        break;
    case 2:
        // A heater without a border zone has nothing to say about it.
        if (BorderArea == EmptyReal) break;
        text = LoadStr(56071) + WGrzPodlOneDecimal(BorderArea) + LoadStr(56074) +
               WGrzPodlOneDecimal(BorderLoopLength) + LoadStr(56075) + FloatToStrAuto(BorderSpacing);
        break;
    default: break;
    }
}

void TWGrzPodl::GetResultTableLine(int32_t line, std::string& text)
{
    text.clear();
    if (line != 0) return;
    text = std::string(21, ' ') + "¦" + LoadStr(56132) + PadStrRight(ConstructionSymbol, 33) + "¦" +
           FloatToStrWidth(8, 0, PressureLossValue);
}

void TWGrzPodl::GetRoomTableLine(std::string& text)
{
    text = "        ¦ " + PadStrRight(LoadStr(56130) + ": " + ConstructionSymbol, 36) + "¦" +
           FloatToStrWidth(7, 0, HeatOutput) + " ¦" + FloatToStrWidth(7, 3, OutputShare()) + " ";
}

void TWGrzPodl::GetCircuitHeaderText(std::string& text)
{
    TOdbiornik::GetCircuitHeaderText(text);
    text += LoadStr(56131) + IntToSymbol16(Designation.Number, 6) + LoadStr(56066) + PadStrLeft(RoomName, 8) + " ";
}

void TWGrzPodl::SetRoomShare(double required, double gains)
{
    RequiredHeat = ReceiverShareOf(SharePercent, required);
    GainsShare = ReceiverShareOf(SharePercent, gains);
}

int TWGrzPodl::ResultsPipeSlot(const std::string& pipe)
{
    if (!DaneKat) return -1;
    const std::string name = Trim(pipe);
    int free = -1;
    for (int slot = WGrzPodlFirstSlot; slot < WGrzPodlFirstSlot + WGrzPodlSlots; ++slot) {
        if (!DaneKat->SlotSeries(slot)) {
            if (free < 0) free = slot;
            continue;
        }
        if (Trim(DaneKat->PipeSeriesSymbol(slot)) == name) return slot;
    }
    if (free < 0) return -1;
    TDKRur* series = name.empty() ? nullptr : DaneKat->FindPipe(name);
    if (!series) {
        Errors16().AddMessageName(WGrzPodlMsgUnknownPipe, pipe);
        return -1;
    }
    DaneKat->SetSlotSeries(free, series);
    return free;
}

void TWGrzPodl::CompleteResults(TWyniki& results)
{
    ConstructionItem = results.FloorHeatingCat
                           ? dynamic_cast<TDKGrzPodl0*>(results.FloorHeatingCat->FindBySymbol(ConstructionSymbol))
                           : nullptr;
    if (ConstructionItem) ConstructionItem->Flags |= ConstructionUsed;
    TRoomHeat heat;
    if (ReceiverJoinRoom(*this, results, heat)) SetRoomShare(heat.Required, heat.Usable);
    if (!ConstructionItem) return;
    const int slot = ResultsPipeSlot(ConstructionItem->PipeSymbol);
    if (slot < 0) return;
    SeriesIndex = static_cast<uint8_t>(slot);
    if (LoopLength != EmptyReal) results.Materials.AddPipe(SeriesIndex, DiameterIndex, LoopLength);
}

void TWGrzPodl::OnSelect() { TellResultObjectSelected(FloorHeatingResultTab, *this); }

void TWGrzPodl::AttachedSelected(TGraphObject16* obj) { TellResultObjectSelectedByLabel(FloorHeatingResultTab, *this, obj); }

void TWGrzPodlRzut::OnSelect()
{
    TGrzPodlRzut::OnSelect();
    if (TGraphObject16* heater = GetLinkedObject()) TellResultObjectSelected(FloorHeatingResultTab, *heater);
}

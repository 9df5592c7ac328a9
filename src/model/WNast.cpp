#include "model/WNast.h"

#include "catalog16/Dzt0.h"
#include "catalog16/DztData.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox16.h"
#include "foundation/Symbols16.h"
#include "foundation/Utils16.h"
#include "model/ArmAkces.h"
#include "model/Dzialka.h"
#include "model/Przew.h"
#include "model/WArm.h"

namespace {
constexpr int msgInFlatStation = 56034;
}

std::string ValveLinePlace(TDzialka* Section, const std::string& RoomText)
{
    const uint16_t riser = Section ? static_cast<uint16_t>(Section->Designation.Prefix) : 0xFFFF;
    const int32_t number = Section ? Section->Designation.Number : EmptyInt;
    return "¦ " + WordToSymbol16(riser, 3) + " ¦ " + IntToSymbol16(number, 5) + " ¦" + PadLeftText(RoomText, 8, true) +
           "¦";
}

std::string ValveLineTail(TDKDzt0& Data, int16_t Dn, double G, const std::string& KvText, double DP,
                          bool FlatStation, TDzialka* Owner)
{
    std::string symbol;
    Data.DescriptionLine2(symbol);
    std::string line = symbol + "¦" + FloatToStrWidth(4, 2, Data.LossOffset()) + "¦" + SmallIntToStrWidth(Dn, 4) +
                       " ¦" + FloatToStrWidth(7, 3, G) + "¦" + KvText + "¦" + FloatToStrWidth(8, 0, DP) + "¦";
    if (FlatStation) line += LoadResStr16(msgInFlatStation);
    else if (Owner) line += Owner->GetPresetDescription();
    return line;
}

std::unique_ptr<TWNastawa> TWNastawa::CreateFromPipeData(TDKDzt0& Data, const std::string& Name, TDzialka& Pipe)
{
    auto line = std::make_unique<TWNastawa>();
    line->Data = &Data;
    line->Pipe = &Pipe;
    line->Object = &Pipe;
    line->RoomText = Name;
    const double flow = Pipe.VolumeFlow;
    line->Kv = Data.Kv(Pipe.FittingSizeFor(Data), flow);
    // A valve without a usable Kv has no drop to show.
    if (!IsEmptyReal(line->Kv) && line->Kv > 0 && !IsEmptyReal(flow)) line->DP = DztLossOfKv(flow, line->Kv);
    return line;
}

std::unique_ptr<TWNastawa> TWNastawa::CreateFromFitting(TArmObject& Fitting)
{
    auto line = std::make_unique<TWNastawa>();
    line->Data = Fitting.AssignedItem;
    line->Pipe = Fitting.Section;
    if (auto* result = dynamic_cast<TWArmObject*>(&Fitting)) line->FlatStation = result->InFlatStation;
    line->Object = &Fitting;
    line->Kv = Fitting.Kv;
    line->DP = Fitting.PressureLoss;
    line->RoomText = Fitting.RoomName;
    return line;
}

int32_t TWNastawa::GetLineCount() { return Data ? Data->PresetIndicator() : 0; }

std::string TWNastawa::GetLine()
{
    if (!Data) return {};
    const uint8_t kind = Pipe ? Pipe->ObjectKind : 0;
    std::string mark = PipeKindMark(kind);
    // Heat sources and receivers carry their valves on the supply side.
    if (mark.empty()) mark = PipeKindMark(okSupplyPipe);
    const int16_t dn = Pipe ? Data->InletDn(Pipe->FittingSizeFor(*Data)) : Data->InletDn(NoSize);
    return mark + ValveLinePlace(Pipe, RoomText) +
           ValveLineTail(*Data, dn, Pipe ? Pipe->Flow : EmptyReal, FloatToStrWidth(7, 3, Kv), DP, FlatStation != 0, Pipe);
}

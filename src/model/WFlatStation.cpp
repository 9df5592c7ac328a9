#include "model/WFlatStation.h"

#include "drawing16/VectPicture16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Symbols16.h"
#include "foundation/Utils16.h"
#include "model/Zmiesz.h"
#include "platform/rtl/StrTables.h"

namespace {

int32_t WFlatIdOf(const TGraphObject16* obj) { return obj ? obj->Id : -1; }

} // namespace

void TFlatStation::StoreResults(TObjectStream16& s)
{
    Store(s);
    // No pump is chosen and no zone resistance is set up yet: their fields stay empty.
    s.WriteStr(std::string());
    s.WriteStr(std::string());
    WriteValue16<double>(s, QHW);
    WriteReal48Value16(s, TS() - TR);
    WriteReal48Value16(s, PressureLossValue);
    WriteValue16<double>(s, EmptyReal);
    WriteReal48Value16(s, Flow);
    const TDzialka* circuit = GetSupplyPipe();
    WriteReal48Value16(s, circuit ? circuit->Flow : EmptyReal);
    for (int i = 0; i < 6; ++i) WriteValue16<double>(s, EmptyReal);
    WriteValue16<uint8_t>(s, DiameterIndex);
    WriteValue16<uint8_t>(s, SeriesIndex);
    const bool second = HasSecondConnectorPair();
    WriteValue16<int32_t>(s, second ? WFlatIdOf(GetSupplyPipe()) : -1);
    WriteValue16<int32_t>(s, second ? WFlatIdOf(GetReturnPipe()) : -1);
    for (int i = 0; i < 8; ++i) WriteValue16<int32_t>(s, -1);
}

void TWFlatStation::Load(TObjectStream16& s)
{
    TFlatStation::Load(s);
    IsResult = true;
    D_SymbolPumpHv = s.ReadStr();
    D_SymbolPumpHWcir = s.ReadStr();
    QHW = ReadValue16<double>(s);
    Cooling = ReadReal48Value16(s);
    PressureLossValue = ReadReal48Value16(s);
    dPHv = ReadValue16<double>(s);
    Flow = ReadReal48Value16(s);
    CircuitFlow = ReadReal48Value16(s);
    BaseFlow = CircuitFlow;
    for (double& v : KeptValues) v = ReadValue16<double>(s);
    DiameterIndex = ReadValue16<uint8_t>(s);
    SeriesIndex = static_cast<uint8_t>(ReadValue16<uint8_t>(s) + 18);
    for (int32_t& id : LinkIds) id = ReadValue16<int32_t>(s);
    Links.fill(nullptr);
}

void TWFlatStation::ResolveLinks()
{
    TFlatStation::ResolveLinks();
    const TVectPicture16* picture = GetPicture();
    for (size_t i = 0; i < Links.size(); ++i)
        Links[i] = picture && LinkIds[i] != -1 ? picture->FindObjectById(LinkIds[i]) : nullptr;
    auto section = [this](size_t link) { return dynamic_cast<TDzialka*>(Links[link]); };
    if (auto* module = dynamic_cast<TZmieszObject*>(Links[ModuleLink])) {
        const bool pumpModule = ObjectSubtype == 2 || ObjectSubtype == 3;
        const bool mixModule = ObjectSubtype == 4;
        if (pumpModule)
            module->AssignedSections = {GetSupplySection(), section(ZoneSupplyLink), GetReturnSection(),
                                        section(ZoneReturnLink)};
        else if (mixModule)
            module->AssignedSections = {section(ZoneSupplyLink), section(ZoneReturnLink), section(CircuitSupplyLink),
                                        section(CircuitReturnLink)};
        if (pumpModule || mixModule) {
            module->ObjectNumber = ObjectNumber;
            module->Hidden = 1;
            if (module->Accessory) module->Accessory->Hidden = 1;
        }
    }
    // The station stands for its internal equipment: it is neither drawn nor exported.
    for (size_t link : {ZoneValveLink, ZoneValveAddLink, MixValveLink, MixByPassLink, ZoneBallValveLink, ZoneSupplyLink,
                        ZoneReturnLink})
        if (TGraphObject16* obj = Links[link]) {
            obj->ObjectNumber = ObjectNumber;
            obj->Hidden = 1;
        }
}

void TWFlatStation::GetCircuitHeaderText(std::string& text)
{
    TFlatStation::GetCircuitHeaderText(text);
    text += LoadStr(56234) + IntToSymbol16(Designation.Number, 6);
}

void TWFlatStation::GetFittingLocationText(std::string& text) { text = LoadStr(56067); }

void TWFlatStation::GetResultTableLine(int32_t, std::string& text)
{
    text = std::string(21, ' ') + "¦" + LoadStr(56233) + PadStrRight(Symbol, 54) + "¦" +
           FloatToStrWidth(8, 0, PressureLossValue);
}

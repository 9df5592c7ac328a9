#include "model/WFlatStation.h"

#include "catalogs/EquipmentItems.h"
#include "drawing16/VectPicture16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Symbols16.h"
#include "foundation/Utils16.h"
#include "model/ArmAkces.h"
#include "model/Zmiesz.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/TypInfo.h"

namespace {

int32_t WFlatIdOf(const TGraphObject16* obj) { return obj ? obj->Id : -1; }

} // namespace

void TFlatStation::StoreResults(TObjectStream16& s)
{
    TFlatStation::Store(s);
    TResultParts parts;
    parts.dPHv = ZoneValvesPressureLoss();
    parts.PumpHv = GetPumpDisplaySymbol();
    parts.Cooling = TS() - TR;
    const TDzialka* circuit = GetSupplyPipe();
    parts.CircuitFlow = circuit ? circuit->Flow : EmptyReal;
    parts.Series = SeriesIndex;
    if (HasSecondConnectorPair()) {
        parts.LinkIds[TWFlatStation::CircuitSupplyLink] = WFlatIdOf(GetSupplyPipe());
        parts.LinkIds[TWFlatStation::CircuitReturnLink] = WFlatIdOf(GetReturnPipe());
    }
    const TGraphObject16* internal[] = {ZoneSupplyPipe,        ZoneReturnPipe, ZoneValve, ZoneValveAdd,
                                        MixModuleValve,        MixModuleByPassValve,      ZoneBallValve,
                                        Module};
    for (size_t i = 0; i < std::size(internal); ++i)
        parts.LinkIds[TWFlatStation::ZoneSupplyLink + i] = WFlatIdOf(internal[i]);
    StoreResultValues(s, parts);
}

void TFlatStation::StoreResultValues(TObjectStream16& s, const TResultParts& parts)
{
    s.WriteStr(parts.PumpHv);
    s.WriteStr(parts.PumpHWcir);
    WriteValue16<double>(s, QHW);
    WriteReal48Value16(s, parts.Cooling);
    WriteReal48Value16(s, PressureLossValue);
    WriteValue16<double>(s, parts.dPHv);
    WriteReal48Value16(s, Flow);
    WriteReal48Value16(s, parts.CircuitFlow);
    for (double v : parts.Kept) WriteValue16<double>(s, v);
    WriteValue16<uint8_t>(s, DiameterIndex);
    WriteValue16<uint8_t>(s, parts.Series);
    for (int32_t id : parts.LinkIds) WriteValue16<int32_t>(s, id);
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
    SeriesIndex = static_cast<uint8_t>(ReadValue16<uint8_t>(s) + ResultsSeriesShift);
    for (int32_t& id : LinkIds) id = ReadValue16<int32_t>(s);
    Links.fill(nullptr);
}

void TWFlatStation::Store(TObjectStream16& s)
{
    TFlatStation::Store(s);
    TResultParts parts;
    parts.PumpHv = D_SymbolPumpHv;
    parts.PumpHWcir = D_SymbolPumpHWcir;
    parts.Cooling = Cooling;
    parts.dPHv = dPHv;
    parts.CircuitFlow = CircuitFlow;
    parts.Kept = KeptValues;
    parts.Series = static_cast<uint8_t>(SeriesIndex - ResultsSeriesShift);
    for (size_t i = 0; i < LinkIds.size(); ++i) parts.LinkIds[i] = ResultLinkId(*this, Links[i], LinkIds[i]);
    StoreResultValues(s, parts);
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
            module->HostObject = this;
            module->Hidden = 1;
            if (module->Accessory) {
                module->Accessory->Hidden = 1;
                module->Accessory->HostObject = this;
            }
        }
    }
    // The station stands for its internal equipment: it is neither drawn nor exported.
    for (size_t link : {ZoneValveLink, ZoneValveAddLink, MixValveLink, MixByPassLink, ZoneBallValveLink, ZoneSupplyLink,
                        ZoneReturnLink})
        if (TGraphObject16* obj = Links[link]) {
            obj->ObjectNumber = ObjectNumber;
            obj->HostObject = this;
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

double TWFlatStation::ModuleMixTemperature() const
{
    const auto* module = dynamic_cast<const TZmieszObject*>(Links[ModuleLink]);
    return module ? module->TZmiesz : EmptyReal;
}

void RegisterWFlatStationProperties()
{
    using S = TWFlatStation;
    const auto item = [](const S& s) { return s.FlatStationItem(); };
    RegisterPublishedProperties<S>({
        MakeProp<S>("Symbol", [](const S& s) { return s.Symbol; }, [](S&, const std::string&) {}),
        MakeProp<S>("CatSymbol", [](const S& s) { return s.Symbol; }, [](S&, const std::string&) {}),
        MakeProp<S>("Description", [item](const S& s) { return item(s) ? item(s)->Description() : std::string(); },
                    [](S&, const std::string&) {}),
        MakeProp<S>("Producer", [item](const S& s) { return item(s) ? item(s)->Producer() : std::string(); },
                    [](S&, const std::string&) {}),
        MakeProp<S>("GH2O", [](const S& s) { return s.Flow; }, [](S&, double) {}),
        MakeProp<S>("GHv", [](const S& s) { return s.BaseFlow; }, [](S&, double) {}),
        MakeProp<S>("dPH2O", [](const S& s) { return s.PressureLossValue; }, [](S&, double) {}),
        MakeProp<S>("dTHW", [](const S& s) { return s.Cooling; }, [](S&, double) {}),
        MakeProp<S>("dPHv", [](const S& s) { return s.dPHv; }, [](S&, double) {}),
        MakeProp<S>("Tmix", [](const S& s) { return s.ModuleMixTemperature(); }, [](S&, double) {}),
        // The chosen pump as written; no pick text stands in for a missing one.
        MakeProp<S>("SymbolPumpHv", [](const S& s) { return s.D_SymbolPumpHv; }, [](S&, const std::string&) {}),
    });
}

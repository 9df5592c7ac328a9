#include "catalogs/EquipmentData.h"

#include <algorithm>

#include "catalogs/DMCatFlatStations.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBNumeric.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/ObjStream16.h"
#include "foundation/TextToValue.h"
#include "model/FlatStation.h"
#include "model/Zmiesz.h"
#include "platform/rtl/SysUtils.h"
#include "results/Object16To32Stream.h"

int32_t ForcedFlatStationSystem = EmptyInt;

bool TObjectRefList::Contains(TGraphObject16* obj) const
{
    return std::find(Objects.begin(), Objects.end(), obj) != Objects.end();
}

void TObjectRefList::Add(TGraphObject16* obj)
{
    if (!Contains(obj)) Objects.push_back(obj);
}

bool TObjectRefList::Remove(TGraphObject16* obj)
{
    const auto it = std::find(Objects.begin(), Objects.end(), obj);
    if (it == Objects.end()) return false;
    Objects.erase(it);
    return true;
}

namespace {

// The project-wide settings as record fields: their value stream is what the project file holds.
class TFlatStationRecord {
public:
    TFlatStationRecord()
        : Owner(nullptr)
    {
        R_DatGlobal = new TJwDBRecord(&Owner);
        R_DatGlobal->SetName("R_DatGlobal");
        const char* temperatures[3] = {"PF_TCW", "PF_THW", "PF_TS"};
        for (int i = 0; i < 3; ++i) Temperatures[i] = Field<TDataFloatField>(temperatures[i]);
        const char* connections[5] = {"PF_ConTdq_VVRozdzSprz", "PF_ConTdq_VDNRozdzWe", "PF_ConTdq_VDNRozdzWy",
                                      "PF_ConTdq_VDNSprz", "PF_ConTdq_VDNPompaWy"};
        for (int i = 0; i < 5; ++i) {
            Connections[i] = Field<TDataLookUpField>(connections[i]);
            Connections[i]->DefaultValue = 0;
        }
        PF_System = Field<TDataLookUpField>("PF_System");
        PF_CalcSimultAptStVariant = Field<TDataLookUpField>("PF_CalcSimultAptStVariant");
        PF_CalcSimultAptStVariant->DefaultValue = 0;
        PF_HWPriority = Field<TDataBooleanExtField>("PF_HWPriority");
        PF_DefPipesInsulation = Field<TDataIntegerField>("PF_DefPipesInsulation");
        PF_DefPipesInsulation->DefaultValue = FlatStationDefaultInsulation;
    }

    // The temperatures' defaults are those of the system in force.
    void SetDefaults(const TFlatStationTemperatureLimits (&limits)[3])
    {
        for (int i = 0; i < 3; ++i) Temperatures[i]->DefaultValue = limits[i].Default;
    }

    // A value equal to its default is kept as none, so that it follows the default.
    void Put(const TFlatStationSettings& v)
    {
        const double values[3] = {v.ColdWater, v.HotWater, v.LowestSupply};
        for (int i = 0; i < 3; ++i)
            Temperatures[i]->SetAsFloat(values[i] == Temperatures[i]->DefaultValue ? EmptyReal : values[i]);
        for (int i = 0; i < 5; ++i)
            Connections[i]->SetAsInteger(v.Connections[i] == Connections[i]->DefaultValue ? EmptyInt : v.Connections[i]);
        PF_System->SetAsInteger(v.System);
        PF_CalcSimultAptStVariant->SetAsInteger(v.SimultaneityVariant == 0 ? EmptyInt : v.SimultaneityVariant);
        PF_HWPriority->SetAsInteger(v.HWPriority);
        PF_DefPipesInsulation->SetAsInteger(v.DefaultInsulation == FlatStationDefaultInsulation ? EmptyInt
                                                                                                : v.DefaultInsulation);
    }

    // Every value, its default where the record has none.
    TFlatStationSettings Get() const
    {
        TFlatStationSettings v;
        double* values[3] = {&v.ColdWater, &v.HotWater, &v.LowestSupply};
        for (int i = 0; i < 3; ++i) *values[i] = Temperatures[i]->GetAsFloat();
        for (int i = 0; i < 5; ++i) v.Connections[i] = Connections[i]->GetAsInteger();
        v.System = PF_System->GetAsInteger();
        v.SimultaneityVariant = PF_CalcSimultAptStVariant->GetAsInteger();
        const int32_t priority = PF_HWPriority->GetAsInteger();
        v.HWPriority = priority < 0 ? -1 : priority;
        v.DefaultInsulation = PF_DefPipesInsulation->GetAsInteger();
        return v;
    }

    TComponent Owner;
    TJwDBRecord* R_DatGlobal;
    TDataFloatField* Temperatures[3];
    TDataLookUpField* Connections[5];
    TDataLookUpField* PF_System;
    TDataLookUpField* PF_CalcSimultAptStVariant;
    TDataBooleanExtField* PF_HWPriority;
    TDataIntegerField* PF_DefPipesInsulation;

private:
    template <class TField>
    TField* Field(const char* name)
    {
        auto* f = new TField(&Owner);
        f->SetName(name);
        f->SetRecord(R_DatGlobal);
        return f;
    }
};

} // namespace

TDM_DatFlatStation::TDM_DatFlatStation() { SystemChanged(); }

void TDM_DatFlatStation::ResetProject()
{
    Stations.Objects.clear();
    Settings = TFlatStationSettings();
    SystemChanged();
    double* values[3] = {&Settings.ColdWater, &Settings.HotWater, &Settings.LowestSupply};
    for (int i = 0; i < 3; ++i) *values[i] = Limits[i].Default;
}

void TDM_DatFlatStation::SystemChanged()
{
    if (ForcedFlatStationSystem != EmptyInt) Settings.System = ForcedFlatStationSystem;
    SystemLimits(Settings.System, Limits);
}

void TDM_DatFlatStation::SystemLimits(int32_t system, TFlatStationTemperatureLimits (&limits)[3])
{
    double t[9];
    if (FlatStationTables().SystemTemperatures(system, t)) {
        for (int i = 0; i < 3; ++i) limits[i] = {t[3 * i], t[3 * i + 1], t[3 * i + 2]};
    } else {
        std::copy(std::begin(FieldLimits), std::end(FieldLimits), std::begin(limits));
    }
}

int32_t TDM_DatFlatStation::SystemKind() const
{
    return ForcedFlatStationSystem != EmptyInt ? ForcedFlatStationSystem : Settings.System;
}

bool TDM_DatFlatStation::IsLeftSupplySystem() const { return FlatStationTables().IsLeftSupplySystem(SystemKind()); }

bool TDM_DatFlatStation::HWPriorityOn() const
{
    if (Settings.HWPriority >= 0) return Settings.HWPriority > 0;
    return FlatStationTables().IsHWPrioritySystem(SystemKind());
}

void TDM_DatFlatStation::LoadSettings(TObjectStream16& s)
{
    TFlatStationRecord record;
    TObject16To32Stream values(s);
    record.R_DatGlobal->LoadValues(values, false, false, false);
    // The temperatures a file leaves to their defaults take those of its system.
    Settings.System = record.PF_System->GetAsInteger();
    SystemChanged();
    record.SetDefaults(Limits);
    Settings = record.Get();
    SystemChanged();
}

void TDM_DatFlatStation::StoreSettings(TObjectStream16& s) const
{
    TFlatStationRecord record;
    record.SetDefaults(Limits);
    record.Put(Settings);
    TObject16To32Stream values(s);
    record.R_DatGlobal->StoreValues(values);
}

namespace {

enum : int32_t {
    // Message class 1 in the high word.
    EqDataMsgStationPump = (1 << 16) | 1153,
    EqDataMsgModulePump = (1 << 16) | 1359,
    EqDataMsgHeaderSize = (1 << 16) | 1200,
    EqDataMsgBufferSize = (1 << 16) | 1171,
};

// The failed check's message in the check result, shown when asked.
uint8_t EqDataRefuse(int32_t message, const TFormatArgs& args, bool showMessage)
{
    CheckResult->SetMessage(CheckResult->ValueType, message, args);
    if (showMessage) ShowCheckResult();
    return ckMessage;
}

} // namespace

uint8_t TDM_DatFlatStation::CheckPumpText(const TFlatStation* station, const std::string& text, bool circulation,
                                          bool showMessage) const
{
    if (Trim(text).empty() || !station) return 0;
    const std::string symbol = Trim(text);
    if (circulation ? station->AcceptsHwCirPump(symbol) : station->AcceptsHeatingPump(symbol)) return 0;
    return EqDataRefuse(EqDataMsgStationPump, {station->Symbol, symbol}, showMessage);
}

int32_t TDM_DatFlatStation::PumpCellStyle(const TFlatStation& station, bool circulation, int32_t style)
{
    const TCatFlatStationItem* item = station.FlatStationItem();
    const bool has = item && (circulation ? item->HasHwCirPump() : item->HasHeatingPump());
    return has ? style : DatCellDisabledStyle;
}

uint8_t TDM_DatLowLossHeader::CheckSizeText(TLowLossHeaderObject* header, const std::string& text,
                                            bool showMessage) const
{
    if (Trim(text).empty() || !header || header->SizeFits(text)) return 0;
    return EqDataRefuse(EqDataMsgHeaderSize, {Trim(text), header->Symbol}, showMessage);
}

uint8_t TDM_DatHeatBuffer::CheckSizeText(THeatBufferObject* buffer, const std::string& text, bool showMessage) const
{
    if (Trim(text).empty() || !buffer || buffer->SizeFits(text)) return 0;
    return EqDataRefuse(EqDataMsgBufferSize, {Trim(text), buffer->Symbol}, showMessage);
}

uint8_t TDM_DatPumpModule::CheckPumpText(TPumpModuleObject* module, const std::string& text, bool showMessage) const
{
    if (Trim(text).empty() || !module || module->PumpFitsModule(text)) return 0;
    return EqDataRefuse(EqDataMsgModulePump, {module->Symbol, Trim(text)}, showMessage);
}

int32_t TDM_DatPumpModule::TMixedCellStyle(TPumpModuleObject& module, int32_t style)
{
    return module.IsMixing() ? style : DatCellDisabledStyle;
}

TEquipmentData& EquipmentData()
{
    static TEquipmentData data;
    return data;
}

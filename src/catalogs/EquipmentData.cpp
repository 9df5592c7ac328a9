#include "catalogs/EquipmentData.h"

#include <algorithm>

#include "catalogs/DMCatFlatStations.h"
#include "catalogs/RecordFields.h"
#include "datafw/JwDBString.h"
#include "platform/gui/Controls.h"
#include "tables/TabRecord.h"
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

namespace {

TFlatStation* EqDataStationOf(TCustomJwField* field) { return RecordLinked<TFlatStation>(field); }

// A pump cell: the station's pump text, its check, its pull-down (also as help) and its style.
TEventStringField* EqDataPumpField(TJwDBRecord* record, const char* name, const char* caption, bool circulation)
{
    auto* f = NewRecordField<TEventStringField>(record, name, caption);
    f->OnGetText = [circulation](TCustomJwField* Sender, std::string& Text, bool DisplayText, bool& UseDefault) {
        const TFlatStation* s = EqDataStationOf(Sender);
        UseDefault = false;
        if (!s) return;
        // Shown: the effective text; edited: what was entered.
        if (DisplayText)
            Text = circulation ? s->SymbolPumpHWcir() : s->SymbolPumpHv();
        else
            Text = circulation ? s->D_SymbolPumpHWcir : s->D_SymbolPumpHv;
    };
    f->OnSetText = [circulation](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        UseDefault = false;
        if (TFlatStation* s = EqDataStationOf(Sender)) (circulation ? s->D_SymbolPumpHWcir : s->D_SymbolPumpHv) = Trim(Text);
    };
    f->OnCheckText = [circulation](TCustomJwField* Sender, bool ShowErrMsg, bool, const std::string& Text,
                                   uint8_t& Result, bool& UseDefault) {
        Result = EquipmentData().FlatStations.CheckPumpText(EqDataStationOf(Sender), Text, circulation, ShowErrMsg);
        UseDefault = Result == 0;
    };
    const auto pull = [circulation, f](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text) {
        const TFlatStation* s = EqDataStationOf(f);
        if (!s) return;
        auto* control = dynamic_cast<TControl*>(Sender);
        if (circulation)
            s->FillPumpHWcirList(control, Text, OnSetText);
        else
            s->FillPumpHvList(control, Text, OnSetText);
    };
    f->OnPullDown = [pull](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text, int, int, int,
                           int) { pull(Sender, OnSetText, Text); };
    f->OnHelp = pull;
    f->OnGetTabCellStyle = [circulation](TCustomJwField* Sender, char& Style) {
        if (const TFlatStation* s = EqDataStationOf(Sender))
            Style = static_cast<char>(TDM_DatFlatStation::PumpCellStyle(*s, circulation, Style));
    };
    return f;
}

} // namespace

TDatFlatStationTable::TDatFlatStationTable() : FOwner(std::make_unique<TComponent>(nullptr))
{
    R_DatItem = new TJwDBRecord(FOwner.get());
    R_DatItem->SetName("R_DatItem");
    auto* symbol = NewRecordField<TEventStringField>(R_DatItem, "PF_Symbol", "Символ");
    symbol->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        const TFlatStation* s = EqDataStationOf(Sender);
        Text = s ? s->Symbol : std::string();
        UseDefault = false;
    };
    symbol->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (TFlatStation* s = EqDataStationOf(Sender)) s->SetSymbol(Trim(Text));
        UseDefault = false;
    };
    PF_Symbol = symbol;
    auto* qhw = NewRecordField<TEventFloatField>(R_DatItem, "PF_QHW", TDM_DatFlatStation::QHWCaption);
    qhw->SetUnits(TDM_DatFlatStation::QHWUnits);
    qhw->SetNumFp(TDM_DatFlatStation::QHWDecimals);
    qhw->SetMinValue(1);
    qhw->SetMaxValue(30);
    qhw->OnGetValue = [](TCustomJwField* Sender, double& Value) {
        const TFlatStation* s = EqDataStationOf(Sender);
        Value = s ? s->D_QHW_lmin : EmptyReal;
    };
    qhw->OnGetDefaultValue = [](TCustomJwField* Sender, double& Value) {
        const TFlatStation* s = EqDataStationOf(Sender);
        Value = s ? s->QHW_lmin() : EmptyReal;
    };
    qhw->OnSetValue = [](TCustomJwField* Sender, double Value) {
        if (TFlatStation* s = EqDataStationOf(Sender)) s->D_QHW_lmin = Value;
    };
    PF_QHW = qhw;
    PF_SymbolPumpHv = EqDataPumpField(R_DatItem, "PF_SymbolPumpHv", "Насос H.V.", false);
    auto* tmix = NewRecordField<TEventFloatField>(R_DatItem, "PF_Tmix", "Tпс");
    tmix->SetUnits("°C");
    tmix->SetMinValue(25);
    tmix->SetMaxValue(150);
    tmix->OnGetValue = [](TCustomJwField* Sender, double& Value) {
        const TFlatStation* s = EqDataStationOf(Sender);
        Value = s ? s->Tmix : EmptyReal;
    };
    tmix->OnSetValue = [](TCustomJwField* Sender, double Value) {
        if (TFlatStation* s = EqDataStationOf(Sender)) s->Tmix = Value;
    };
    tmix->OnGetTabCellStyle = [](TCustomJwField* Sender, char& Style) {
        if (const TFlatStation* s = EqDataStationOf(Sender))
            Style = static_cast<char>(TDM_DatFlatStation::PumpCellStyle(*s, false, Style));
    };
    PF_Tmix = tmix;
    PF_SymbolPumpHWcir = EqDataPumpField(R_DatItem, "PF_SymbolPumpHWcir", "Цир. насос гв.", true);
    PF_SymbolPumpHWcir->SetVisible(false);
    auto* cyr = NewRecordField<TEventFloatField>(R_DatItem, "PF_QvlsCyr", "Qцир");
    cyr->SetUnits("л/с");
    cyr->SetNumFp(2);
    cyr->SetReadOnly(true);
    cyr->SetVisible(false);
    cyr->OnGetValue = [](TCustomJwField* Sender, double& Value) {
        const TFlatStation* s = EqDataStationOf(Sender);
        Value = s ? s->QvlsCyr : EmptyReal;
    };
    PF_QvlsCyr = cyr;

    TD_DatItems = new TDBTabData(FOwner.get());
    TD_DatItems->SetName("TD_DatItems");
    TD_DatItems->SetJwDBRecord(R_DatItem);
    TD_DatItems->SetJwDBRowRecord(R_DatItem);
    TD_DatItems->OnGetCount = [](TObject*, int32_t& Count) {
        Count = static_cast<int32_t>(EquipmentData().FlatStations.Stations.Objects.size());
    };
    TD_DatItems->OnGetRecordLinkedObject = [](TObject*, int32_t Row, TObject*& Object) {
        const auto& objects = EquipmentData().FlatStations.Stations.Objects;
        Object = Row >= 0 && static_cast<size_t>(Row) < objects.size() ? objects[static_cast<size_t>(Row)] : nullptr;
    };
}

TDatFlatStationTable::~TDatFlatStationTable() { R_DatItem->LinkObjectQuiet(nullptr); }

TEquipmentData& EquipmentData()
{
    static TEquipmentData data;
    return data;
}

#include "model/EquipmentData.h"

#include <algorithm>

#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/CatPumpModules.h"
#include "catalogs/Edition.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalog/RecordFields.h"
#include "datafw/JwDBString.h"
#include "drawing16/GraphObject16.h"
#include "drawing16/VectPicture16.h"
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
#include "model/ArmAkces.h"
#include "model/FlatStation.h"
#include "model/HotWaterTank.h"
#include "model/ShellServices.h"
#include "model/Zmiesz.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "foundation/Object16To32Stream.h"


const std::unordered_set<TGraphObject16*>& TObjectRefList::Index() const
{
    // Every change through Add and Remove keeps both alike; only an emptied or refilled vector
    // leaves them apart.
    if (FIndex.size() != Objects.size()) FIndex = std::unordered_set<TGraphObject16*>(Objects.begin(), Objects.end());
    return FIndex;
}

bool TObjectRefList::Contains(TGraphObject16* obj) const { return Index().count(obj) != 0; }

void TObjectRefList::Add(TGraphObject16* obj)
{
    if (Contains(obj)) return;
    Objects.push_back(obj);
    FIndex.insert(obj);
}

bool TObjectRefList::Remove(TGraphObject16* obj)
{
    if (!Contains(obj)) return false;
    Objects.erase(std::find(Objects.begin(), Objects.end(), obj));
    FIndex.erase(obj);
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

// The symbol cell of the row's object.
template <class TObj>
TEventStringField* EqDataSymbolField(TJwDBRecord* record)
{
    auto* f = NewRecordField<TEventStringField>(record, "PF_Symbol", "Символ");
    f->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        const TObj* o = RecordLinked<TObj>(Sender);
        Text = o ? o->Symbol : std::string();
        UseDefault = false;
    };
    f->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (TObj* o = RecordLinked<TObj>(Sender)) o->SetSymbol(Trim(Text));
        UseDefault = false;
    };
    return f;
}

// A text cell of the row's object through its getter and setter.
template <class TObj>
TEventStringField* EqDataTextField(TJwDBRecord* record, const char* name, const char* caption,
                                   std::function<std::string(const TObj&, bool DisplayText)> get,
                                   void (TObj::*set)(const std::string&))
{
    auto* f = NewRecordField<TEventStringField>(record, name, caption);
    f->OnGetText = [get](TCustomJwField* Sender, std::string& Text, bool DisplayText, bool& UseDefault) {
        const TObj* o = RecordLinked<TObj>(Sender);
        Text = o ? get(*o, DisplayText) : std::string();
        UseDefault = false;
    };
    f->OnSetText = [set](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (TObj* o = RecordLinked<TObj>(Sender)) (o->*set)(Text);
        UseDefault = false;
    };
    return f;
}

// The table data over the list: a row per object; entering a cell marks the row's object unless
// the table does not mark.
TDBTabData* EqDataRows(TComponent* owner, TJwDBRecord* record, TObjectRefList& list, bool marks = true)
{
    auto* data = new TDBTabData(owner);
    data->SetName("TD_DatItems");
    data->SetJwDBRecord(record);
    data->SetJwDBRowRecord(record);
    data->OnGetCount = [&list](TObject*, int32_t& Count) { Count = static_cast<int32_t>(list.Objects.size()); };
    if (marks)
        data->OnCellEnter = [&list](TObject*, int32_t Row, int32_t) {
            if (Row >= 0 && static_cast<size_t>(Row) < list.Objects.size())
                ShellServices().MarkCurrentObject(list.Objects[static_cast<size_t>(Row)]);
        };
    data->OnGetRecordLinkedObject = [&list](TObject*, int32_t Row, TObject*& Object) {
        Object = Row >= 0 && static_cast<size_t>(Row) < list.Objects.size() ? list.Objects[static_cast<size_t>(Row)]
                                                                             : nullptr;
    };
    return data;
}

// The sizes of the object's catalog item pulled down under the control (an error box without one).
void EqDataPullDownSize(TSymbolSizeZmieszObject* object, TObject* sender, const TSetTextEvent& onSetText,
                        const std::string& text, TPoint at)
{
    if (auto* control = dynamic_cast<TControl*>(sender); object && control)
        object->ShowSizeChoice(control, text, at.X, at.Y, onSetText);
}

// The pumps of the module's catalog item pulled down under the control (an error box without one).
void EqDataPullDownModulePump(TPumpModuleObject* module, TObject* sender, const TSetTextEvent& onSetText,
                              const std::string& text, TPoint at)
{
    if (auto* control = dynamic_cast<TControl*>(sender); module && control)
        module->ShowPumpChoice(control, text, at.X, at.Y, onSetText);
}

// A field's pull-down and help both handled by the routine, the help under the control.
template <class TPull>
void EqDataSetPullDown(TCustomJwField* field, TPull pull)
{
    field->OnPullDown = [pull](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text, int X, int Y,
                               int, int) { pull(Sender, OnSetText, Text, TPoint{X, Y}); };
    field->OnHelp = [pull](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text) {
        const auto* control = dynamic_cast<TControl*>(Sender);
        pull(Sender, OnSetText, Text, control ? control->ClientToScreen({0, control->GetHeight()}) : TPoint{});
    };
}

} // namespace

TDatEquipmentTable::TDatEquipmentTable() : FOwner(std::make_unique<TComponent>(nullptr))
{
    R_DatItem = new TJwDBRecord(FOwner.get());
    R_DatItem->SetName("R_DatItem");
}

TDatEquipmentTable::~TDatEquipmentTable() { R_DatItem->LinkObjectQuiet(nullptr); }

TDatFlatStationTable::TDatFlatStationTable()
{
    PF_Symbol = EqDataSymbolField<TFlatStation>(R_DatItem);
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
    auto* dpCyr = NewRecordField<TEventFloatField>(R_DatItem, "PF_RdPcyr", "dPцир");
    dpCyr->SetUnits("м");
    dpCyr->SetNumFp(3);
    dpCyr->SetReadOnly(true);
    dpCyr->SetVisible(false);
    // The stored value is in units of 0.1 mm of water column.
    dpCyr->OnGetValue = [](TCustomJwField* Sender, double& Value) {
        const Variant v = Sender->ReadLinkedProperty("dPCyr", 0);
        double stored = EmptyReal;
        if (!v.IsEmpty() && !v.IsNull()) {
            try {
                stored = v.AsDouble();
            } catch (const EVariantError&) {
            }
        }
        Value = stored == EmptyReal ? EmptyReal : stored * 0.0001;
    };
    PF_RdPcyr = dpCyr;

    TD_DatItems = EqDataRows(FOwner.get(), R_DatItem, EquipmentData().FlatStations.Stations);
}

TDatSizedEquipmentTable::TDatSizedEquipmentTable(bool HeatBuffers)
{
    PF_Symbol = EqDataSymbolField<TSymbolSizeZmieszObject>(R_DatItem);
    auto* size = NewRecordField<TEventStringField>(R_DatItem, "PF_Size", "Размер");
    // Shown: the size the object goes by; edited: what was entered.
    size->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool DisplayText, bool& UseDefault) {
        const auto* o = RecordLinked<TSymbolSizeZmieszObject>(Sender);
        Text = !o ? std::string() : DisplayText ? o->Size() : o->D_Size;
        UseDefault = false;
    };
    size->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (auto* o = RecordLinked<TSymbolSizeZmieszObject>(Sender)) o->SetSize(Text);
        UseDefault = false;
    };
    size->OnCheckText = [HeatBuffers](TCustomJwField* Sender, bool ShowErrMsg, bool, const std::string& Text,
                                      uint8_t& Result, bool& UseDefault) {
        TEquipmentData& data = EquipmentData();
        Result = HeatBuffers
                     ? data.HeatBuffers.CheckSizeText(RecordLinked<THeatBufferObject>(Sender), Text, ShowErrMsg)
                     : data.LowLossHeaders.CheckSizeText(RecordLinked<TLowLossHeaderObject>(Sender), Text, ShowErrMsg);
        UseDefault = Result == 0;
    };
    EqDataSetPullDown(size, [size](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text, TPoint At) {
        EqDataPullDownSize(RecordLinked<TSymbolSizeZmieszObject>(size), Sender, OnSetText, Text, At);
    });
    PF_Size = size;
    if (!HeatBuffers) {
        auto* ratio = NewRecordField<TEventFloatField>(R_DatItem, "PF_DefPrimLowLossHeaderMInc", "Gит/Gсис");
        ratio->SetNumFp(2);
        ratio->SetMinValue(1);
        ratio->SetMaxValue(2);
        ratio->OnGetValue = [](TCustomJwField* Sender, double& Value) {
            const auto* h = RecordLinked<TLowLossHeaderObject>(Sender);
            Value = h ? h->D_PrimLowLossHeaderMInc : EmptyReal;
        };
        ratio->OnGetDefaultValue = [](TCustomJwField* Sender, double& Value) {
            const auto* h = RecordLinked<TLowLossHeaderObject>(Sender);
            Value = h ? h->GetPrimLowLossHeaderMInc() : EmptyReal;
        };
        ratio->OnSetValue = [](TCustomJwField* Sender, double Value) {
            if (auto* h = RecordLinked<TLowLossHeaderObject>(Sender)) h->D_PrimLowLossHeaderMInc = Value;
        };
        PF_DefPrimLowLossHeaderMInc = ratio;
    }
    TEquipmentData& data = EquipmentData();
    TObjectRefList& list = HeatBuffers ? static_cast<TObjectRefList&>(data.HeatBuffers) : data.LowLossHeaders;
    TD_DatItems = EqDataRows(FOwner.get(), R_DatItem, list);
}

TDatPumpModuleTable::TDatPumpModuleTable()
{
    PF_Symbol = EqDataSymbolField<TPumpModuleObject>(R_DatItem);
    auto* tmixed = NewRecordField<TEventFloatField>(R_DatItem, "PF_TMixed", "tпс");
    tmixed->SetUnits("°C");
    tmixed->SetNumFp(1);
    tmixed->SetMinValue(25);
    tmixed->SetMaxValue(150);
    tmixed->OnGetValue = [](TCustomJwField* Sender, double& Value) {
        const auto* m = RecordLinked<TPumpModuleObject>(Sender);
        Value = m ? m->TZmieszDane : EmptyReal;
    };
    tmixed->OnSetValue = [](TCustomJwField* Sender, double Value) {
        if (auto* m = RecordLinked<TPumpModuleObject>(Sender)) m->TZmieszDane = Value;
    };
    tmixed->OnGetTabCellStyle = [](TCustomJwField* Sender, char& Style) {
        if (auto* m = RecordLinked<TPumpModuleObject>(Sender))
            Style = static_cast<char>(TDM_DatPumpModule::TMixedCellStyle(*m, Style));
    };
    PF_TMixed = tmixed;
    auto* pump = NewRecordField<TEventStringField>(R_DatItem, "PF_SymbolPump", "Насос H.V.");
    pump->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool DisplayText, bool& UseDefault) {
        const auto* m = RecordLinked<TPumpModuleObject>(Sender);
        Text = !m ? std::string() : DisplayText ? m->SymbolPump() : m->D_SymbolPump;
        UseDefault = false;
    };
    pump->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (auto* m = RecordLinked<TPumpModuleObject>(Sender)) m->D_SymbolPump = Trim(Text);
        UseDefault = false;
    };
    pump->OnCheckText = [](TCustomJwField* Sender, bool ShowErrMsg, bool, const std::string& Text, uint8_t& Result,
                           bool& UseDefault) {
        Result = EquipmentData().PumpModules.CheckPumpText(RecordLinked<TPumpModuleObject>(Sender), Text, ShowErrMsg);
        UseDefault = Result == 0;
    };
    EqDataSetPullDown(pump, [pump](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text, TPoint At) {
        EqDataPullDownModulePump(RecordLinked<TPumpModuleObject>(pump), Sender, OnSetText, Text, At);
    });
    PF_SymbolPump = pump;
    auto* dp = NewRecordField<TEventFloatField>(R_DatItem, "PF_dPpump", "dPнасос");
    dp->SetUnits("Пa");
    dp->SetNumFp(0);
    dp->SetMinValue(1000);
    dp->SetMaxValue(900000);
    dp->OnGetValue = [](TCustomJwField* Sender, double& Value) {
        const auto* m = RecordLinked<TPumpModuleObject>(Sender);
        Value = m ? m->D_dPpump : EmptyReal;
    };
    dp->OnSetValue = [](TCustomJwField* Sender, double Value) {
        if (auto* m = RecordLinked<TPumpModuleObject>(Sender)) m->D_dPpump = Value;
    };
    PF_dPpump = dp;
    TObjectRefList& modules = EquipmentData().PumpModules;
    TD_DatItems = EqDataRows(FOwner.get(), R_DatItem, modules);
    TDBTabData* rows = TD_DatItems;
    rows->OnMultiLine = [rows, &modules](TObject*, uint8_t) {
        if (modules.Objects.empty()) return;
        rows->DataChanged();
        if (TVectPicture16* picture = modules.Objects.front()->GetPicture()) picture->RepaintWindows();
    };
}

TDatAccessoryTable::TDatAccessoryTable()
{
    PF_Symbol = EqDataSymbolField<TAkcesObject>(R_DatItem);
    using TGet = std::function<std::string(const TAkcesObject&, bool)>;
    PF_Size = EqDataTextField<TAkcesObject>(R_DatItem, "PF_Size", "Размер",
                                            TGet([](const TAkcesObject& o, bool) { return o.Size; }),
                                            &TAkcesObject::SetSize);
    // Shown: the typed description, else the kind's name; edited: what was typed.
    PF_Description = EqDataTextField<TAkcesObject>(
        R_DatItem, "PF_Description", "Описание",
        TGet([](const TAkcesObject& o, bool DisplayText) { return DisplayText ? o.Description() : o.D_Description; }),
        &TAkcesObject::SetDescription);
    PF_CatNo = EqDataTextField<TAkcesObject>(R_DatItem, "PF_CatNo", "Каталожный номер",
                                             TGet([](const TAkcesObject& o, bool) { return o.CatSymbol; }),
                                             &TAkcesObject::SetCatSymbol);
    PF_Producent = EqDataTextField<TAkcesObject>(R_DatItem, "PF_Producent", "Производитель",
                                                 TGet([](const TAkcesObject& o, bool) { return o.Producer; }),
                                                 &TAkcesObject::SetProducer);
    TD_DatItems = EqDataRows(FOwner.get(), R_DatItem, EquipmentData().Equipment, false);
}

TDatHotWaterTankTable::TDatHotWaterTankTable()
{
    PF_Symbol = EqDataSymbolField<THotWaterTank>(R_DatItem);
    TD_DatItems = EqDataRows(FOwner.get(), R_DatItem, EquipmentData().HotWaterTanks);
}

TEquipmentData& EquipmentData()
{
    static TEquipmentData data;
    return data;
}

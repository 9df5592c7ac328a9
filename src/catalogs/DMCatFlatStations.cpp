#include "catalogs/DMCatFlatStations.h"

#include <algorithm>

#include "datafw/CatDlg.h"
#include "datafw/CatLookUp.h"
#include "datafw/CatManagerDlg.h"
#include "datafw/CustomCat.h"
#include "catalog/StartUpModule.h"
#include "catalogs/CatManifolds.h"
#include "catalogs/CatPumps.h"
#include "catalogs/FCatFlatStationItem.h"
#include "catalog/RecordFields.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBGroups.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "foundation/EmptyValues.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "tables/TabRecord.h"

TFindSimultaneityCurve FindSimultaneityCurve;

TFlatStationTables::TFlatStationTables()
{
    LUp_Types = {
        {0, "Квартирная станция H.V. и H!-2!=O", "HvH2O"},
        {1, "Квартирная станция H!-2!=O", "H2O"},
        {2, "Квартирная станция H!-2!=O с насосом первичного контура H.V.", "H2OPumpHv"},
        {3, "Квартирная станция H!-2!=O с насосом первичного контура H.V. и с насосом циркуляции гор. воды",
         "H2OPumpHvPumpHWCir"},
        {4, "Квартирная станция H.V. со смесительной установкой и H!-2!=O", "HvMIXH2O"},
    };
    LUp_Systems = {
        {0, "Другая система", "VOR|5|10|15|45|50|55|50|65|90"},
        {17, "Danfoss", "DAN|5|10|15|45|50|55|50|65|90"},
        {36, "Talden", "TDQ|5|10|15|45|50|55|50|65|90"},
        {3, "Oventrop", "OVE|10|10|10|45|55|55|50|60|85"},
        {11, "Herz", "HER|5|10|15|45|55|55|50|65|90"},
    };
    LUp_CalcSimultAptStVariants = {
        {EmptyInt, "По умолчанию", ""},
        {0, "Danfoss-REDAN", "DANFOSS_REDAN"},
        {1, "Датская норма DS439", "DS439"},
        {2, "Датский технологический институт", "DANISH_TI"},
        {3, "Дрезденский технический институт ", "TU_DRESDEN"},
        {4, "Шведская ассоциация централизованного теплоснабжения", "SWEDISH_DHA"},
    };
}

void TFlatStationTables::DataModuleCreate(const TFindSimultaneityCurve& find)
{
    // A missing curve is named where it is needed (its variant chosen, a run evaluating it), not
    // at every start: the catalog holds only the curves a public source gives.
    for (TFlatStationLookUpRow& row : LUp_CalcSimultAptStVariants)
        row.Curve = row.Code.empty() || !find ? nullptr : find(row.Code);
    std::erase_if(LUp_Systems, [](const TFlatStationLookUpRow& row) { return row.Id == 17; });
}

const TFlatStationLookUpRow* TFlatStationTables::FindSystem(int32_t id) const
{
    for (const TFlatStationLookUpRow& row : LUp_Systems)
        if (row.Id == id) return &row;
    return nullptr;
}

const TSimultaneityCurve* TFlatStationTables::VariantCurve(int32_t id) const
{
    for (const TFlatStationLookUpRow& row : LUp_CalcSimultAptStVariants)
        if (row.Id == id) return row.Curve;
    return nullptr;
}

std::string TFlatStationTables::VariantCode(int32_t id) const
{
    for (const TFlatStationLookUpRow& row : LUp_CalcSimultAptStVariants)
        if (row.Id == id) return row.Code;
    return std::string();
}

bool TFlatStationTables::SystemTemperatures(int32_t id, double (&t)[9]) const
{
    const TFlatStationLookUpRow* row = FindSystem(id);
    if (!row) return false;
    double values[9];
    size_t start = row->Code.find('|');
    for (double& v : values) {
        if (start == std::string::npos) return false;
        const size_t end = row->Code.find('|', start + 1);
        const std::string field = row->Code.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        if (!TryStrToFloat(field, v, ".")) return false;
        start = end;
    }
    std::copy(std::begin(values), std::end(values), std::begin(t));
    return true;
}

std::string TFlatStationTables::CoefficientEditText(double a)
{
    if (a == EmptyReal) return std::string();
    const std::string text = FloatToStrF(a, ffExponent, 7, 4);
    return text[0] == '-' ? text : " " + text;
}

bool TFlatStationTables::IsHWPrioritySystem(int32_t id) const
{
    return std::find(SLUp_HWPrioritySystems.begin(), SLUp_HWPrioritySystems.end(), id) != SLUp_HWPrioritySystems.end();
}

bool TFlatStationTables::IsLeftSupplySystem(int32_t id) const
{
    return std::find(SLUp_LeftSupplySystems.begin(), SLUp_LeftSupplySystems.end(), id) != SLUp_LeftSupplySystems.end();
}

std::string TFlatStationTables::TypeName(int32_t type) const
{
    for (const TFlatStationLookUpRow& row : LUp_Types)
        if (row.Id == type) return row.Caption;
    return std::string();
}

TFlatStationTables& FlatStationTables()
{
    static TFlatStationTables tables = [] {
        TFlatStationTables created;
        created.DataModuleCreate(FindSimultaneityCurve);
        return created;
    }();
    return tables;
}

// ---------------------------------------------------------------------------------------------
// TDM_CatFlatStations

TDM_CatFlatStations* DM_CatFlatStations = nullptr;

namespace {

TStartUpModule<TDM_CatFlatStations> StartUpCatFlatStations;

// A real field of the record shown with the decimals and, when given, the unit and range.
TEventFloatField* FlatStationRealField(TJwDBRecord* Record, const char* Name, const char* Caption, int32_t Decimals)
{
    auto* f = NewRecordField<TEventFloatField>(Record, Name, Caption);
    f->SetNumFp(Decimals);
    return f;
}

// A field of the item's record over a real member of the station.
template <class TObjectKind>
TEventFloatField* FlatStationMemberField(TJwDBRecord* Record, const char* Name, const char* Caption, int32_t Decimals,
                                         double TObjectKind::*Member)
{
    auto* f = FlatStationRealField(Record, Name, Caption, Decimals);
    f->OnGetValue = [Member](TCustomJwField* Sender, double& Value) {
        const auto* o = RecordLinked<TObjectKind>(Sender);
        Value = o ? o->*Member : EmptyReal;
    };
    f->OnSetValue = [Member](TCustomJwField* Sender, double Value) {
        if (auto* o = RecordLinked<TObjectKind>(Sender)) o->*Member = Value;
    };
    return f;
}

// The pump table of one list of the current station.
struct TFlatStationPumpList {
    int32_t (TCatFlatStationItem::*Count)() const;
    TPumpSymbolAndCatItem* (TCatFlatStationItem::*At)(int32_t) const;
    TPumpSymbolAndCatItem* (TCatFlatStationItem::*Insert)(int32_t);
    void (TCatFlatStationItem::*Delete)(int32_t);
};

}  // namespace

void CreateFlatStationsDataModule()
{
    StartUpCatFlatStations.Create(InitCatFlatStationsUnit,
                                  [](TDM_CatFlatStations& m) { m.LoadCatalogs(1, false, true, true); });
}

void FreeFlatStationsDataModule() { StartUpCatFlatStations.Free(DoneCatFlatStationsUnit); }

TDM_CatFlatStations::TDM_CatFlatStations(TComponent* AOwner) : TDM_CatDnConnDataCommon(AOwner)
{
    if (!FlatStationsFileVerInfo()) InitCatFlatStationsUnit();
    SetName("DM_CatFlatStations");
    FileName = "Wezly mieszkaniowe.fst";
    Cat->Caption = IndCat->Caption = "Каталог квартирных станций";
    Cat->Id = IndCat->Id = 43;
    Cat->DefaultExt = "fst";
    Cat->Filter = "Wszystkie pliki (*.*)|*.*|fst (*.fst)|*.fst";
    Cat->NewItemClass = []() -> TCatItem* { return new TCatFlatStationItem; };
    CatManDlg->SetCaption("Elementy FlatStation");
    CatPictures->Caption = "Katalog węzłów mieszkaniowych - Obrazki";
    CatBlocks->Caption = "Katalog węzłów mieszkaniowych - Bloki";
    CreateTypes();
    CreateItemFields();
    CreateCharacteristicTable();
    CreatePumpTables();
    CreateTestRecord();
    DataModuleCreate();
    for (TDBTabData* table : {TD_HeatExchangerCharItems, TD_HvPumps, TD_HWCirPumps}) table->ReadOnly = true;
    for (TCatDlg* d : {CatDlg, IndCatDlg}) d->SetOptions(d->GetOptions() | CatOption(voNoViewEx));
    for (TCatManagerDlg* d : {CatManDlg, IndCatManDlg}) d->SetOptions(d->GetOptions() | CatOption(voNoViewEx));
    // The curves and the systems are the program's tables: made once, whatever module comes.
    FlatStationTables();
    DM_CatFlatStations = this;
}

TDM_CatFlatStations::~TDM_CatFlatStations()
{
    // The records must not outlive the items they show.
    for (TJwDBRecord* r : {R_HeatExchangerCharItem, R_HvPumps, R_HWCirPumps}) r->LinkObjectQuiet(nullptr);
    if (DM_CatFlatStations == this) DM_CatFlatStations = StartUpCatFlatStations.After(this);
}

TFileVerInfo* TDM_CatFlatStations::GetFileVerInfo() { return FlatStationsFileVerInfo(); }

void TDM_CatFlatStations::CreateTypes()
{
    LUp_Types = new TLookUp(this);
    LUp_Types->SetName("LUp_Types");
    for (const TFlatStationLookUpRow& row : FlatStationTables().LUp_Types)
        LUp_Types->Add(row.Caption, {}, row.Id, row.Code);
    SLUp_Standard = new TSubLookUp(this);
    SLUp_Standard->SetName("SLUp_Standard");
    SLUp_Standard->SetLookUp(LUp_Types);
    for (int32_t id : FlatStationTables().SLUp_Standard) SLUp_Standard->AddId(id);
    CatLUp_Standard = NewCatLookUp("CatLUp_Standard", SLUp_Standard);
    PF_Typ->SetLookUp(LUp_Types);
    Cat->ItemsTypeLookUp = IndCat->ItemsTypeLookUp = LUp_Types;
    const auto previous = PF_Typ->OnChange;
    PF_Typ->OnChange = [this, previous](TCustomJwField* Sender) {
        if (previous) previous(Sender);
        ShowMixModuleFields();
    };

    LUp_HvPumps = new TCatLookUp(this);
    LUp_HvPumps->SetName("LUp_HvPumps");
    LUp_HvPumps->Caption = "Pompy H.V.";
    LUp_HWCirPumps = new TCatLookUp(this);
    LUp_HWCirPumps->SetName("LUp_HWCirPumps");
    LUp_HWCirPumps->Caption = "Pompy cyr. c.w.u.";
}

void TDM_CatFlatStations::CreateItemFields()
{
    const char* const kvH2O[] = {"PF_A0KvH2O", "PF_A1KvH2O", "PF_A2KvH2O", "PF_A3KvH2O"};
    const char* const kvHv[] = {"PF_A0KvHv", "PF_A1KvHv", "PF_A2KvHv", "PF_A3KvHv"};
    double TCatFlatStationItem::*const kvH2OMembers[] = {&TCatFlatStationItem::A0KvH2O, &TCatFlatStationItem::A1KvH2O,
                                                        &TCatFlatStationItem::A2KvH2O, &TCatFlatStationItem::A3KvH2O};
    double TCatFlatStationItem::*const kvHvMembers[] = {&TCatFlatStationItem::A0KvHv, &TCatFlatStationItem::A1KvHv,
                                                       &TCatFlatStationItem::A2KvHv, &TCatFlatStationItem::A3KvHv};
    for (int i = 0; i < 4; ++i) {
        const std::string index = std::to_string(i);
        PF_KvH2OCoefficient[i] = FlatStationMemberField(R_CatItem, kvH2O[i], ("A" + index + " k!-v H2O!=").c_str(), 9,
                                                        kvH2OMembers[i]);
        PF_KvHvCoefficient[i] = FlatStationMemberField(R_CatItem, kvHv[i], ("A" + index + " k!-v H.V.!=").c_str(), 9,
                                                       kvHvMembers[i]);
    }
    struct TKvField {
        const char* Name;
        const char* Caption;
        const char* Hint;
        double TCatFlatStationItem::*Member;
        TCustomJwField** Field;
    };
    const TKvField kvs[] = {
        {"PF_KvH2O", "k!-v H2O!=", "Коэф.k!-v!= пути нагрева горячей воды, [%U].", &TCatFlatStationItem::KvH2O,
         &PF_KvH2O},
        {"PF_KvHv", "k!-v H.V.!=", "Коэф.k!-v!= контура отопления, [%U].", &TCatFlatStationItem::KvHv, &PF_KvHv},
        {"PF_KvHvOut", "k!-v H.V. вых!=", "Коэф.k!-v!= дополнительного сопротивления на выходе отопления, [%U].",
         &TCatFlatStationItem::KvHvOut, &PF_KvHvOut},
    };
    for (const TKvField& d : kvs) {
        auto* f = FlatStationMemberField(R_CatItem, d.Name, d.Caption, 3, d.Member);
        f->SetHint(d.Hint);
        f->SetUnits("м!+3!=/ч");
        f->SetMinValue(0.1);
        f->SetMaxValue(10);
        *d.Field = f;
    }
    auto* qhw = FlatStationRealField(R_CatItem, "PF_QHWmax", "Q!-гв max!=", 2);
    qhw->SetUnits("л/мин");
    qhw->SetHint("Максимальный расход горячей воды, [%U].");
    qhw->OnGetValue = [](TCustomJwField* Sender, double& Value) {
        const auto* item = RecordLinked<TCatFlatStationItem>(Sender);
        Value = item ? item->QHWmax_lmin() : EmptyReal;
    };
    qhw->OnSetValue = [](TCustomJwField* Sender, double Value) {
        if (auto* item = RecordLinked<TCatFlatStationItem>(Sender))
            item->QHWmax_ls = Value == EmptyReal ? EmptyReal : Value / 60;
    };
    PF_QHWmax = qhw;

    struct TValveField {
        const char* Name;
        const char* Caption;
    };
    const TValveField valves[] = {
        {"PF_ZoneHvValveSymbol", "Зонный клапан отопления"},
        {"PF_ZoneHvValveAddSymbol", "Дополнительный зонный клапан"},
        {"PF_MixModuleHvValveSymbol", "Клапан смесительной установки"},
        {"PF_MixModuleHvByPasValveSymbol", "Клапан байпаса смесительной установки"},
        {"PF_HeatMeterSymbol", "Счетчик тепла"},
        {"PF_BallValveSymbol", "Шаровые краны"},
    };
    for (int32_t i = 0; i < 6; ++i) {
        auto* f = NewRecordField<TEventStringField>(R_CatItem, valves[i].Name, valves[i].Caption);
        f->OnGetText = [i](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
            const auto* item = RecordLinked<TCatFlatStationItem>(Sender);
            Text = item ? item->ValveLink(i).GetProdSymbol() : std::string();
            UseDefault = false;
        };
        f->OnSetText = [i](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
            if (auto* item = RecordLinked<TCatFlatStationItem>(Sender)) item->ValveLink(i).SetSymbol(Text);
            UseDefault = false;
        };
        PF_ValveSymbol[i] = f;
    }
    FG_MixModuleHvVisible = new TJwFieldsGroup(this);
    FG_MixModuleHvVisible->SetName("FG_MixModuleHvVisible");
    FG_MixModuleHvVisible->AddItem(PF_ValveSymbol[2]);
    FG_MixModuleHvVisible->AddItem(PF_ValveSymbol[3]);

    PFL_HeatExchangerCharItems = NewRecordField<TLabelField>(R_CatItem, "PFL_HeatExchangerCharItems",
                                                             "Характеристики теплообменника");
    PFL_HvPumps = NewRecordField<TLabelField>(R_CatItem, "PFL_HvPumps", "Насосы отопления");
    PFL_HWCirPumps = NewRecordField<TLabelField>(R_CatItem, "PFL_HWCirPumps", "Циркуляционные насосы гор. воды");
}

void TDM_CatFlatStations::CreateCharacteristicTable()
{
    R_HeatExchangerCharItem = new TJwDBRecord(this);
    R_HeatExchangerCharItem->SetName("R_HeatExchangerCharItem");
    const struct {
        const char* Name;
        const char* Caption;
        double THeatExchangerCharItem::*Member;
        TCustomJwField** Field;
    } temperatures[] = {
        {"PF_TCW", "T!-хв!=", &THeatExchangerCharItem::TCW, &PF_TCW},
        {"PF_THW", "T!-гв!=", &THeatExchangerCharItem::THW, &PF_THW},
        {"PF_TS", "T!-пит!=", &THeatExchangerCharItem::TS, &PF_TS},
    };
    for (const auto& d : temperatures) {
        auto* f = FlatStationMemberField(R_HeatExchangerCharItem, d.Name, d.Caption, 1, d.Member);
        f->SetUnits("°C");
        f->SetTabDisplayLength(6);
        *d.Field = f;
    }
    // Shown with eight decimals, highest power first; edited in the exponent form.
    for (int32_t k = 6; k >= 0; --k) {
        const std::string name = "PF_A" + std::to_string(k);
        auto* f = FlatStationRealField(R_HeatExchangerCharItem, name.c_str(), ("A" + std::to_string(k)).c_str(), 8);
        f->SetTabDisplayLength(14);
        f->OnGetValue = [k](TCustomJwField* Sender, double& Value) {
            const auto* c = RecordLinked<THeatExchangerCharItem>(Sender);
            Value = c ? c->A[static_cast<size_t>(k)] : EmptyReal;
        };
        f->OnSetValue = [k](TCustomJwField* Sender, double Value) {
            if (auto* c = RecordLinked<THeatExchangerCharItem>(Sender)) c->A[static_cast<size_t>(k)] = Value;
        };
        f->OnGetText = [k](TCustomJwField* Sender, std::string& Text, bool DisplayText, bool& UseDefault) {
            UseDefault = DisplayText;
            if (DisplayText) return;
            const auto* c = RecordLinked<THeatExchangerCharItem>(Sender);
            Text = TFlatStationTables::CoefficientEditText(c ? c->A[static_cast<size_t>(k)] : EmptyReal);
        };
        PF_A[k] = f;
    }
    TD_HeatExchangerCharItems = new TDBTabData(this);
    TD_HeatExchangerCharItems->SetName("TD_HeatExchangerCharItems");
    TD_HeatExchangerCharItems->SetJwDBRecord(R_HeatExchangerCharItem);
    TD_HeatExchangerCharItems->SetJwDBRowRecord(R_HeatExchangerCharItem);
    TD_HeatExchangerCharItems->OnGetCount = [this](TObject*, int32_t& Count) {
        const TCatFlatStationItem* item = CurrentStation();
        Count = item ? item->HeatExchangerCharItemCount() : 0;
    };
    TD_HeatExchangerCharItems->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        const TCatFlatStationItem* item = CurrentStation();
        Object = item ? item->HeatExchangerCharItem(Row) : nullptr;
    };
    TD_HeatExchangerCharItems->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TCatFlatStationItem* item = CurrentStation();
        IsOk = item != nullptr;
        if (IsOk) item->InsertHeatExchangerCharItem(Row);
    };
    TD_HeatExchangerCharItems->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TCatFlatStationItem* item = CurrentStation();
        IsOk = item && item->HeatExchangerCharItem(Row);
        if (IsOk) {
            R_HeatExchangerCharItem->LinkObjectQuiet(nullptr);
            item->DeleteHeatExchangerCharItem(Row);
        }
    };
}

void TDM_CatFlatStations::CreatePumpTables()
{
    const struct {
        const char* Record;
        const char* Field;
        const char* Table;
        TFlatStationPumpList List;
        TJwDBRecord** R;
        TCustomJwField** F;
        TDBTabData** T;
    } tables[] = {
        {"R_HvPumps", "PF_HvPumpSymbol", "TD_HvPumps",
         {&TCatFlatStationItem::HeatingPumpCount, &TCatFlatStationItem::HeatingPump,
          &TCatFlatStationItem::InsertHeatingPump, &TCatFlatStationItem::DeleteHeatingPump},
         &R_HvPumps, &PF_HvPumpSymbol, &TD_HvPumps},
        {"R_HWCirPumps", "PF_HWCirPumpSymbol", "TD_HWCirPumps",
         {&TCatFlatStationItem::HwCirPumpCount, &TCatFlatStationItem::HwCirPump, &TCatFlatStationItem::InsertHwCirPump,
          &TCatFlatStationItem::DeleteHwCirPump},
         &R_HWCirPumps, &PF_HWCirPumpSymbol, &TD_HWCirPumps},
    };
    for (const auto& d : tables) {
        auto* record = new TJwDBRecord(this);
        record->SetName(d.Record);
        auto* symbol = NewRecordField<TEventStringField>(record, d.Field, "Символ насоса");
        symbol->SetTabDisplayLength(18);
        symbol->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
            auto* pump = RecordLinked<TPumpSymbolAndCatItem>(Sender);
            Text = pump ? pump->GetProdSymbol() : std::string();
            UseDefault = false;
        };
        symbol->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
            if (auto* pump = RecordLinked<TPumpSymbolAndCatItem>(Sender)) pump->SetSymbol(Text);
            UseDefault = false;
        };
        auto* table = new TDBTabData(this);
        table->SetName(d.Table);
        table->SetJwDBRecord(record);
        table->SetJwDBRowRecord(record);
        const TFlatStationPumpList list = d.List;
        table->OnGetCount = [this, list](TObject*, int32_t& Count) {
            const TCatFlatStationItem* item = CurrentStation();
            Count = item ? (item->*list.Count)() : 0;
        };
        table->OnGetRecordLinkedObject = [this, list](TObject*, int32_t Row, TObject*& Object) {
            const TCatFlatStationItem* item = CurrentStation();
            Object = item ? (item->*list.At)(Row) : nullptr;
        };
        table->OnInsRow = [this, list](TObject*, int32_t Row, bool& IsOk) {
            TCatFlatStationItem* item = CurrentStation();
            IsOk = item != nullptr;
            if (IsOk) (item->*list.Insert)(Row);
        };
        table->OnDelRow = [this, list, record](TObject*, int32_t Row, bool& IsOk) {
            TCatFlatStationItem* item = CurrentStation();
            IsOk = item && (item->*list.At)(Row);
            if (!IsOk) return;
            record->LinkObjectQuiet(nullptr);
            (item->*list.Delete)(Row);
        };
        *d.R = record;
        *d.F = symbol;
        *d.T = table;
    }
}

void TDM_CatFlatStations::CreateTestRecord()
{
    R_Test = new TJwDBRecord(this);
    R_Test->SetName("R_Test");
    const struct {
        const char* Name;
        const char* Caption;
        const char* Units;
        int32_t Decimals;
        double TDM_CatFlatStations::*Member;
        bool Input;
        TCustomJwField** Field;
    } fields[] = {
        {"PF_Test_TCW", "T!-хв!=", "°C", 1, &TDM_CatFlatStations::Test_TCW, true, &PF_Test_TCW},
        {"PF_Test_THW", "T!-гв!=", "°C", 1, &TDM_CatFlatStations::Test_THW, true, &PF_Test_THW},
        {"PF_Test_TS", "T!-пит!=", "°C", 1, &TDM_CatFlatStations::Test_TS, true, &PF_Test_TS},
        {"PF_Test_VlmHW", "V!-гв!=", "л/мин", 2, &TDM_CatFlatStations::Test_VlmHW, false, &PF_Test_VlmHW},
        {"PF_Test_QHW", "Q!-гв!=", "Вт", 0, &TDM_CatFlatStations::Test_QHW, false, &PF_Test_QHW},
        {"PF_Test_TR", "T!-обр!=", "°C", 2, &TDM_CatFlatStations::Test_TR, false, &PF_Test_TR},
        {"PF_Test_VlhHv", "V!-H.V.!=", "л/ч", 1, &TDM_CatFlatStations::Test_VlhHv, false, &PF_Test_VlhHv},
    };
    for (const auto& d : fields) {
        auto* f = FlatStationRealField(R_Test, d.Name, d.Caption, d.Decimals);
        f->SetUnits(d.Units);
        const auto member = d.Member;
        f->OnGetValue = [this, member](TCustomJwField*, double& Value) { Value = this->*member; };
        const bool input = d.Input;
        f->OnSetValue = [this, member, input](TCustomJwField*, double Value) {
            this->*member = Value;
            if (input) CalcTest();
        };
        *d.Field = f;
    }
    R_Test->LinkObject(this);
}

void TDM_CatFlatStations::CalcTest()
{
    Test_QHW = Test_TR = Test_VlhHv = EmptyReal;
    if (const TCatFlatStationItem* item = CurrentStation())
        item->CalcHeatExchanger(Test_QHW, Test_TR, Test_TCW, Test_THW, Test_TS, Test_VlmHW, Test_VlhHv);
    R_Test->UpdateControls(-1, true);
}

void TDM_CatFlatStations::ShowMixModuleFields()
{
    const TCatFlatStationItem* item = CurrentStation();
    FG_MixModuleHvVisible->SetVisible(item && item->HasMixModule());
}

void TDM_CatFlatStations::DoChangeAll(TObject* Object)
{
    TDM_CatDnConnDataCommon::DoChangeAll(Object);
    ShowMixModuleFields();
}

void TDM_CatFlatStations::UpdateControls()
{
    TDM_CatDnConnDataCommon::UpdateControls();
    for (TDBTabData* table : {TD_HeatExchangerCharItems, TD_HvPumps, TD_HWCirPumps}) table->DataChanged();
}

TCatFlatStationItem* TDM_CatFlatStations::CurrentStation() const
{
    return dynamic_cast<TCatFlatStationItem*>(R_CatItem->GetLinkedObject());
}

TCustomCatItemForm0* TDM_CatFlatStations::CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0*,
                                                         TCatDisplayMode)
{
    return dynamic_cast<TCatFlatStationItem*>(Item) ? new TF_CatFlatStationItem(Owner, this) : nullptr;
}

void TDM_CatFlatStations::CheckItemData(TCatItem* Item) { CheckCatItemFields(*this, Item, 307, 67348); }

TCatFlatStationItem* FindCatFlatStation(const std::string& Symbol)
{
    TCatItem* item = nullptr;
    if (Trim(Symbol).empty() || !DM_CatFlatStations || !DM_CatFlatStations->FindCatItem(Symbol, item)) return nullptr;
    return dynamic_cast<TCatFlatStationItem*>(item);
}

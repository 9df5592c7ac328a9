#pragma once
// The flat-station catalog ("Wezly mieszkaniowe.fst") and its tables: station types, the
// flat-station systems with their temperature limits, and the simultaneity variants with their
// curves. The tables are the program's, whether a catalog module lives or not: the project data
// and the calculation read them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalogs/DMCatDnConnData.h"
#include "catalogs/EquipmentItems.h"

// A simultaneity curve: the number of flats drawing hot water at once over the number of flats.
class TSimultaneityCurve {
public:
    virtual ~TSimultaneityCurve() = default;
    virtual double FirstX() const = 0;
    virtual double LastX() const = 0;
    virtual double Value(double x) const = 0;
};

// The curve of that symbol in the curve catalog, or none; the catalog keeps it.
using TFindSimultaneityCurve = std::function<const TSimultaneityCurve*(const std::string& symbol)>;
// Filled by the curve catalog when it is loaded; empty while the program has none.
extern TFindSimultaneityCurve FindSimultaneityCurve;

struct TFlatStationLookUpRow {
    int32_t Id;
    std::string Caption;
    std::string Code;
    // The variants' curves, attached at creation.
    const TSimultaneityCurve* Curve = nullptr;
};

class TFlatStationTables {
public:
    TFlatStationTables();
    // Attaches every variant's curve the finder has (without a finder nothing is attached; a
    // missing curve is not reported here) and takes system 17 out of the systems table. Running
    // it again (once the curve catalog has loaded) attaches the curves anew.
    void DataModuleCreate(const TFindSimultaneityCurve& find);

    const TFlatStationLookUpRow* FindSystem(int32_t id) const;
    // The curve attached to that variant; none without one.
    const TSimultaneityCurve* VariantCurve(int32_t id) const;
    // The symbol of the variant's curve; empty for the default row and an unknown id.
    std::string VariantCode(int32_t id) const;
    // The nine numbers of the system's code: minimum, default and maximum of the cold-water,
    // the hot-water and the lowest supply temperature. False for a system the table lacks.
    bool SystemTemperatures(int32_t id, double (&t)[9]) const;
    bool IsHWPrioritySystem(int32_t id) const;
    // A characteristic's coefficient as it is edited: 15 characters, a blank or the minus sign,
    // seven significant digits and a four-digit exponent; empty for no value.
    static std::string CoefficientEditText(double a);
    bool IsLeftSupplySystem(int32_t id) const;

    std::vector<TFlatStationLookUpRow> LUp_Types;
    std::vector<TFlatStationLookUpRow> LUp_Systems;
    std::vector<TFlatStationLookUpRow> LUp_CalcSimultAptStVariants;
    std::vector<int32_t> SLUp_HWPrioritySystems{0, 36};
    std::vector<int32_t> SLUp_LeftSupplySystems{11, 17};
    std::vector<int32_t> SLUp_Standard{0, 1};
    // The station types' captions by id.
    std::string TypeName(int32_t type) const;
};

// The program's tables, made (and the curves attached) on first use.
TFlatStationTables& FlatStationTables();

class TCatLookUp;
class TDBTabData;
class TJwFieldsGroup;
class TLookUp;
class TSubLookUp;

class TDM_CatFlatStations : public TDM_CatDnConnDataCommon {
public:
    // Becomes DM_CatFlatStations while it lives.
    explicit TDM_CatFlatStations(TComponent* AOwner);
    ~TDM_CatFlatStations() override;
    TFileVerInfo* GetFileVerInfo() override;
    int32_t GetClipboardFormatCode() override { return 10072; }
    // The base refresh, then the three tables recount.
    void UpdateControls() override;

    // The item linked to R_CatItem; none without one.
    TCatFlatStationItem* CurrentStation() const;
    // The exchanger of the current station at the test temperatures and draw-off: the heat, the
    // return temperature and the primary flow go to the test fields (empty without an answer).
    void CalcTest();

    // Station types, the standard ones (types 0 and 1) and the catalog look-up over them that the
    // drawing tool bar offers.
    TLookUp* LUp_Types = nullptr;
    TSubLookUp* SLUp_Standard = nullptr;
    TCatLookUp* CatLUp_Standard = nullptr;
    // The heating and the circulation pumps of a station, over the pump catalog.
    TCatLookUp* LUp_HvPumps = nullptr;
    TCatLookUp* LUp_HWCirPumps = nullptr;

    TCustomJwField* PF_KvH2OCoefficient[4] = {};
    TCustomJwField* PF_KvHvCoefficient[4] = {};
    TCustomJwField* PF_KvH2O = nullptr;
    TCustomJwField* PF_KvHv = nullptr;
    TCustomJwField* PF_KvHvOut = nullptr;
    TCustomJwField* PF_QHWmax = nullptr;
    // In the order of the item's valve links.
    TCustomJwField* PF_ValveSymbol[6] = {};
    TCustomJwField* PFL_HeatExchangerCharItems = nullptr;
    TCustomJwField* PFL_HvPumps = nullptr;
    TCustomJwField* PFL_HWCirPumps = nullptr;
    // The two valves of the mixing unit, shown for type 4 only.
    TJwFieldsGroup* FG_MixModuleHvVisible = nullptr;

    TJwDBRecord* R_HeatExchangerCharItem = nullptr;
    TCustomJwField* PF_TCW = nullptr;
    TCustomJwField* PF_THW = nullptr;
    TCustomJwField* PF_TS = nullptr;
    TCustomJwField* PF_A[7] = {};
    TDBTabData* TD_HeatExchangerCharItems = nullptr;

    TJwDBRecord* R_HvPumps = nullptr;
    TCustomJwField* PF_HvPumpSymbol = nullptr;
    TDBTabData* TD_HvPumps = nullptr;
    TJwDBRecord* R_HWCirPumps = nullptr;
    TCustomJwField* PF_HWCirPumpSymbol = nullptr;
    TDBTabData* TD_HWCirPumps = nullptr;

    // The heat-exchanger test: TCW, THW, TS (°C) and the draw-off (l/min) in; QHW (W), TR (°C)
    // and the primary flow (l/h) out.
    TJwDBRecord* R_Test = nullptr;
    TCustomJwField* PF_Test_TCW = nullptr;
    TCustomJwField* PF_Test_THW = nullptr;
    TCustomJwField* PF_Test_TS = nullptr;
    TCustomJwField* PF_Test_VlmHW = nullptr;
    TCustomJwField* PF_Test_QHW = nullptr;
    TCustomJwField* PF_Test_TR = nullptr;
    TCustomJwField* PF_Test_VlhHv = nullptr;
    double Test_TCW = EmptyReal, Test_THW = EmptyReal, Test_TS = EmptyReal, Test_VlmHW = EmptyReal;
    double Test_QHW = EmptyReal, Test_TR = EmptyReal, Test_VlhHv = EmptyReal;

protected:
    void CheckItemData(TCatItem* Item) override;
    TCustomCatItemForm0* CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0* Old,
                                        TCatDisplayMode Mode) override;
    void DoChangeAll(TObject* Object) override;

private:
    void CreateTypes();
    void CreateItemFields();
    void CreateCharacteristicTable();
    void CreatePumpTables();
    void CreateTestRecord();
    // The mixing-unit valves follow the current type.
    void ShowMixModuleFields();
};

// The program-wide module; nil while none exists. One is made at start-up, its unit started and
// its catalog opened; a module made later serves while it lives.
extern TDM_CatFlatStations* DM_CatFlatStations;
void CreateFlatStationsDataModule();
void FreeFlatStationsDataModule();

// The flat station of that symbol in the catalog; none without the module or such an item.
TCatFlatStationItem* FindCatFlatStation(const std::string& Symbol);

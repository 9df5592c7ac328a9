#pragma once
// The project's equipment data: the object lists of the equipment tables (flat stations, low-loss
// headers, heat buffers, equipment and accessories, pump modules, hot-water tanks), and the
// project-wide flat-station settings that the project file carries.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class TFlatStation;
class TGraphObject16;
class THeatBufferObject;
class TLowLossHeaderObject;
class TObjectStream16;
class TPumpModuleObject;

// The objects of one data table, as they are drawn (references; the pictures own them).
struct TObjectRefList {
    std::vector<TGraphObject16*> Objects;
    bool Modified = false;
    bool Contains(TGraphObject16* obj) const;
    // Added once.
    void Add(TGraphObject16* obj);
    // False when it was not listed.
    bool Remove(TGraphObject16* obj);

private:
    // The listed objects for the look-ups, a drawing's thousands of objects being added one by
    // one; made again whenever Objects was changed around the routines above (emptied).
    mutable std::unordered_set<TGraphObject16*> FIndex;
    const std::unordered_set<TGraphObject16*>& Index() const;
};

// The default insulation of pipes, %.
constexpr int32_t FlatStationDefaultInsulation = 80;

// The settings the flat-station objects and the calculation ask for.
struct TFlatStationSettings {
    double ColdWater = 10;  // °C
    double HotWater = 50;
    double LowestSupply = 65;
    // Connection kinds (0 or 1; 254 no selection): manifold - low-loss header, manifold - pipe in,
    // manifold - pipe out, low-loss header - pipe, pump group - pipe.
    int32_t Connections[5] = {0, 0, 0, 0, 0};
    int32_t System = static_cast<int32_t>(0x80000001u);
    int32_t SimultaneityVariant = 0;
    // -1 follows the system, 0 off, 1 on.
    int32_t HWPriority = -1;
    int32_t DefaultInsulation = FlatStationDefaultInsulation;  // %
    bool operator==(const TFlatStationSettings&) const = default;
};

// The range and default of one of the stations' temperatures, °C.
struct TFlatStationTemperatureLimits {
    double Min, Default, Max;
    bool operator==(const TFlatStationTemperatureLimits&) const = default;
};

class TDM_DatFlatStation {
public:
    TDM_DatFlatStation();
    // Empties the station list and gives every setting its default (the forced system stays).
    void ResetProject();
    void Clear() { ResetProject(); }
    // The settings record as the field values' stream writes it; values missing from it (or
    // unknown to this program, which are skipped) keep their defaults.
    void LoadSettings(TObjectStream16& s);
    void StoreSettings(TObjectStream16& s) const;
    // The forced system when there is one, else the project's.
    int32_t SystemKind() const;
    int32_t SimultaneityVariant() const { return Settings.SimultaneityVariant; }
    // Whether the project's system feeds its stations from the left.
    bool IsLeftSupplySystem() const;
    // The hot-water priority: the setting, or by default the system's.
    bool HWPriorityOn() const;
    // The simultaneity variant is chosen only for system 17.
    bool SimultaneityVariantVisible() const { return SystemKind() == 17; }
    // The system takes its temperature ranges and defaults from the flat-station catalog (the
    // fields' own ranges for a system it does not know); a forced system is written in first.
    void SystemChanged();
    // The temperature limits of a system: the catalog's, else the fields' own.
    static void SystemLimits(int32_t system, TFlatStationTemperatureLimits (&limits)[3]);
    // Cold water, hot water, lowest supply.
    static constexpr TFlatStationTemperatureLimits FieldLimits[3] = {{5, 10, 15}, {45, 50, 60}, {50, 65, 90}};
    TFlatStationTemperatureLimits Limits[3];

    // The check of a pump cell of the station table: 0 passes (an empty text always, and every
    // text without a station); a pump the station does not take gives ckMessage with message
    // 1153 in the check result, shown when asked.
    uint8_t CheckPumpText(const TFlatStation* station, const std::string& text, bool circulation,
                          bool showMessage) const;
    // The heating-pump and mixing-temperature cells (circulation false) or the circulation-pump
    // cell are disabled (style 45) where the station's item has no such pump; else the style stays.
    static int32_t PumpCellStyle(const TFlatStation& station, bool circulation, int32_t style);

    // The draw-off cell of the station table: caption, units and decimals.
    static constexpr const char* QHWCaption = "Q!-ГВ";
    static constexpr const char* QHWUnits = "л/мин";
    static constexpr int32_t QHWDecimals = 1;

    TObjectRefList Stations;
    TFlatStationSettings Settings;
};

// The style of a table cell that takes no input.
constexpr int32_t DatCellDisabledStyle = 45;

class TComponent;
class TCustomJwField;
class TDBTabData;
class TJwDBRecord;

// What every equipment table of the data window holds: its owner, the record of one object's
// cells (unlinked when the table goes), the rows and the symbol cell.
class TDatEquipmentTable {
public:
    TDatEquipmentTable();
    virtual ~TDatEquipmentTable();
    TJwDBRecord* R_DatItem = nullptr;
    TDBTabData* TD_DatItems = nullptr;
    TCustomJwField* PF_Symbol = nullptr;

protected:
    std::unique_ptr<TComponent> FOwner;
};

// The flat stations' table of the data window: the record of one station's cells and the rows
// over the project's stations. Made by the window that shows it.
class TDatFlatStationTable : public TDatEquipmentTable {
public:
    TDatFlatStationTable();
    TCustomJwField* PF_QHW = nullptr;
    // Checked against the station's item, pulled down from its pumps, disabled where it has none.
    TCustomJwField* PF_SymbolPumpHv = nullptr;
    TCustomJwField* PF_Tmix = nullptr;
    TCustomJwField* PF_SymbolPumpHWcir = nullptr;
    TCustomJwField* PF_QvlsCyr = nullptr;
    // The circulation's pressure loss of the station's published dPCyr, shown in metres.
    TCustomJwField* PF_RdPcyr = nullptr;
};

// The low-loss headers' or heat buffers' table of the data window: the record of one object's
// cells and the rows over the project's objects. The size cell is checked against the object's
// catalog item and pulls down that item's sizes. Made by the window that shows it.
class TDatSizedEquipmentTable : public TDatEquipmentTable {
public:
    explicit TDatSizedEquipmentTable(bool HeatBuffers);
    TCustomJwField* PF_Size = nullptr;
    // Headers only: the boiler-side flow per heating-side flow.
    TCustomJwField* PF_DefPrimLowLossHeaderMInc = nullptr;
};

// The pump modules' table of the data window: the mixing temperature (no input for a module that
// does not mix), the pump checked against and pulled down from the module's item, and the pump
// pressure. Made by the window that shows it.
class TDatPumpModuleTable : public TDatEquipmentTable {
public:
    // A bulk change of the table (several lines pasted or filled at once) shows the rows anew and
    // repaints the drawing of the first module.
    TDatPumpModuleTable();
    TCustomJwField* PF_TMixed = nullptr;
    TCustomJwField* PF_SymbolPump = nullptr;
    TCustomJwField* PF_dPpump = nullptr;
};

// The table of the project's equipment and accessories: symbol, size, description, catalog number
// and producer of each, as typed; entering a cell marks nothing. Made by the window that shows it.
class TDatAccessoryTable : public TDatEquipmentTable {
public:
    TDatAccessoryTable();
    TCustomJwField* PF_Size = nullptr;
    TCustomJwField* PF_Description = nullptr;
    TCustomJwField* PF_CatNo = nullptr;
    TCustomJwField* PF_Producent = nullptr;
};

// The hot-water tanks' table: the symbol of each. Made by the window that shows it.
class TDatHotWaterTankTable : public TDatEquipmentTable {
public:
    TDatHotWaterTankTable();
};

// The table of low-loss headers: a size the header's item lacks gives 1200.
struct TDM_DatLowLossHeader : TObjectRefList {
    uint8_t CheckSizeText(TLowLossHeaderObject* header, const std::string& text, bool showMessage) const;
};

// The table of heat buffers: a size the buffer's item lacks gives 1171.
struct TDM_DatHeatBuffer : TObjectRefList {
    uint8_t CheckSizeText(THeatBufferObject* buffer, const std::string& text, bool showMessage) const;
};

// The table of pump modules: a pump the module does not carry gives 1359; the mixed-temperature
// cell takes no input for a module that does not mix.
struct TDM_DatPumpModule : TObjectRefList {
    uint8_t CheckPumpText(TPumpModuleObject* module, const std::string& text, bool showMessage) const;
    static int32_t TMixedCellStyle(TPumpModuleObject& module, int32_t style);
};

// The program's equipment data modules.
struct TEquipmentData {
    TDM_DatFlatStation FlatStations;
    TDM_DatLowLossHeader LowLossHeaders;
    TDM_DatHeatBuffer HeatBuffers;
    TObjectRefList Equipment;
    TDM_DatPumpModule PumpModules;
    TObjectRefList HotWaterTanks;
};
TEquipmentData& EquipmentData();

#pragma once
// The project's equipment data: the object lists of the equipment tables (flat stations, low-loss
// headers, heat buffers, equipment and accessories, pump modules, hot-water tanks), and the
// project-wide flat-station settings that the project file carries.
#include <cstdint>
#include <vector>

class TGraphObject16;
class TObjectStream16;

// The objects of one data table, as they are drawn (references; the pictures own them).
struct TObjectRefList {
    std::vector<TGraphObject16*> Objects;
    bool Modified = false;
    bool Contains(TGraphObject16* obj) const;
    // Added once.
    void Add(TGraphObject16* obj);
    // False when it was not listed.
    bool Remove(TGraphObject16* obj);
};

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
    int32_t DefaultInsulation = 80;  // %
    bool operator==(const TFlatStationSettings&) const = default;
};

class TDM_DatFlatStation {
public:
    // Empties the station list and gives every setting its default (the forced system stays).
    void ResetProject();
    void Clear() { ResetProject(); }
    void LoadSettings(TObjectStream16& s);
    void StoreSettings(TObjectStream16& s) const;
    int32_t SystemKind() const;
    // Whether the project's system feeds its stations from the left.
    bool IsLeftSupplySystem() const;

    TObjectRefList Stations;
    TFlatStationSettings Settings;
};

// The program's equipment data modules.
struct TEquipmentData {
    TDM_DatFlatStation FlatStations;
    TObjectRefList LowLossHeaders;
    TObjectRefList HeatBuffers;
    TObjectRefList Equipment;
    TObjectRefList PumpModules;
    TObjectRefList HotWaterTanks;
};
TEquipmentData& EquipmentData();

// The edition's own flat-station system, forced into the settings while it is set.
extern int32_t ForcedFlatStationSystem;

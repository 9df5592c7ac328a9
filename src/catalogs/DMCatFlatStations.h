#pragma once
// The flat-station catalog with its tables: station types, the flat-station systems with their
// temperature limits, and the simultaneity variants with their curves.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

class TDM_CatFlatStations : public TEquipmentCatalog<TCatFlatStationItem> {
public:
    TDM_CatFlatStations();
    // Attaches every variant's curve (an error names a curve the finder lacks; without a
    // finder nothing is attached) and takes system 17 out of the systems table. Running it again
    // (once the curve catalog has loaded) attaches the curves anew.
    void DataModuleCreate(const TFindSimultaneityCurve& find);

    const TFlatStationLookUpRow* FindSystem(int32_t id) const;
    // The curve attached to that variant; none without one.
    const TSimultaneityCurve* VariantCurve(int32_t id) const;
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
};

// The program's flat-station catalog, created on first use.
TDM_CatFlatStations& DM_CatFlatStations();

#pragma once
// The result tables of the installation's equipment: flat stations, low-loss headers, heat
// buffers, pump modules, accessories and other equipment, hot-water tanks. Each module lists the
// result objects the reader puts into it (they belong to the results picture) and reports them
// as material instances to the module of other equipment.
#include <cstddef>
#include <cstdint>
#include <vector>

class TAkcesObject;
class TDM_ResAddMatItems;
class TWFlatStation;
class TWHeatBufferObject;
class TWHotWaterTank;
class TWLowLossHeaderObject;
class TWPumpModuleObject;

template <class T>
class TDM_ResEquipmentOf {
public:
    // The reader adds the objects in reading order; the list does not own them.
    void Add(T* object) { Items.push_back(object); }
    // The results are dropped.
    void Clear() { Items.clear(); }
    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    // The object of row n; none for a row outside the list.
    T* Item(int32_t n) const { return n >= 0 && n < Count() ? Items[static_cast<size_t>(n)] : nullptr; }
    // Every object as one instance of its product; some kinds report nothing.
    void ReportMaterials(TDM_ResAddMatItems& materials) const;

    std::vector<T*> Items;
};

using TDM_ResFlatStation = TDM_ResEquipmentOf<TWFlatStation>;
using TDM_ResLowLossHeader = TDM_ResEquipmentOf<TWLowLossHeaderObject>;
using TDM_ResHeatBuffer = TDM_ResEquipmentOf<TWHeatBufferObject>;
using TDM_ResPumpModule = TDM_ResEquipmentOf<TWPumpModuleObject>;
using TDM_ResEquipment = TDM_ResEquipmentOf<TAkcesObject>;
using TDM_ResHotWaterTank = TDM_ResEquipmentOf<TWHotWaterTank>;

template <> void TDM_ResFlatStation::ReportMaterials(TDM_ResAddMatItems&) const;
template <> void TDM_ResLowLossHeader::ReportMaterials(TDM_ResAddMatItems&) const;
template <> void TDM_ResHeatBuffer::ReportMaterials(TDM_ResAddMatItems&) const;
template <> void TDM_ResPumpModule::ReportMaterials(TDM_ResAddMatItems&) const;
template <> void TDM_ResEquipment::ReportMaterials(TDM_ResAddMatItems&) const;
template <> void TDM_ResHotWaterTank::ReportMaterials(TDM_ResAddMatItems&) const;

// The program's equipment result modules. The reader fills them from the first results picture
// and empties them when the results go; they never own the objects.
extern TDM_ResFlatStation DM_ResFlatStation;
extern TDM_ResLowLossHeader DM_ResLowLossHeader;
extern TDM_ResHeatBuffer DM_ResHeatBuffer;
extern TDM_ResPumpModule DM_ResPumpModule;
extern TDM_ResEquipment DM_ResEquipment;
extern TDM_ResHotWaterTank DM_ResHotWaterTank;

// Empties every equipment module.
void ClearResEquipment();
// Every equipment module reports its objects to the module of other equipment.
void ReportResEquipment(TDM_ResAddMatItems& materials);

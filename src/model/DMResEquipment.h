#pragma once
// The result tables of the installation's equipment: flat stations, low-loss headers, heat
// buffers, pump modules, accessories and other equipment, hot-water tanks. Each module lists the
// result objects the reader puts into it (they belong to the results picture), shows them one row
// per object and reports them as material instances to the module of other equipment.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/ResultFormats.h"
#include "platform/rtl/Classes.h"

class TAkcesObject;
class TDBTabData;
class TDM_ResAddMatItems;
class TJwDBRecord;
class TTabData16;
class TTabFormat16;
class TWFlatStation;
class TWHeatBufferObject;
class TWHotWaterTank;
class TWLowLossHeaderObject;
class TWPumpModuleObject;

enum class TResEquipmentKind : uint8_t { FlatStations, LowLossHeaders, HeatBuffers, PumpModules, Equipment, HotWaterTanks };

// What a module's row record, table and older table twin show of its objects.
class TResEquipmentTables : public TComponent {
public:
    TResEquipmentTables(TResEquipmentKind Kind, std::function<int32_t()> Count, std::function<TObject*(int32_t)> Item);

    TResEquipmentKind GetKind() const { return FKind; }
    // The row of one object: one field per column, bound by property name.
    TJwDBRecord* R_ResItem = nullptr;
    TDBTabData* TD_ResItems = nullptr;
    // The older table window and the print server read this one: its lines are TD_ResItems' lines.
    TTabData16* TD_ResItems16 = nullptr;
    TTabFormat16* TF_ResItems16 = nullptr;

    // Kind 2 opens the column dialog, kind 4 the sort dialog; "Ok" writes the choice to both
    // tables. Answers whether anything was written.
    bool EditFormat(TComponent* Owner, uint8_t Kind);
    // The order of two objects by the column the sort key names.
    int32_t CompareObjects(TObject* a, TObject* b);
    // Called after the sort key changed.
    std::function<void()> OnSortKeyChanged;

private:
    void CopyHeaderLines();
    TResEquipmentKind FKind;
};

// The column dialog of one module: "Поместить столбцы" with the module's columns.
class TF_WResEquipmentFormat : public TFWResFormat {
public:
    TF_WResEquipmentFormat(TComponent* AOwner, TResEquipmentKind Kind);
};
template <TResEquipmentKind K>
class TF_WResEquipmentFormatOf : public TF_WResEquipmentFormat {
public:
    explicit TF_WResEquipmentFormatOf(TComponent* AOwner) : TF_WResEquipmentFormat(AOwner, K) {}
};
using TF_WFlatStationFormat = TF_WResEquipmentFormatOf<TResEquipmentKind::FlatStations>;
using TF_WLowLossHeaderFormat = TF_WResEquipmentFormatOf<TResEquipmentKind::LowLossHeaders>;
using TF_WHeatBufferFormat = TF_WResEquipmentFormatOf<TResEquipmentKind::HeatBuffers>;
using TF_WPumpModuleFormat = TF_WResEquipmentFormatOf<TResEquipmentKind::PumpModules>;
using TF_WEquipmentFormat = TF_WResEquipmentFormatOf<TResEquipmentKind::Equipment>;
using TF_WHotWaterTankFormat = TF_WResEquipmentFormatOf<TResEquipmentKind::HotWaterTanks>;

// The sort dialog of one module: "Ключ сортировки" with the same items.
class TF_WResEquipmentSort : public TFWResSort {
public:
    TF_WResEquipmentSort(TComponent* AOwner, TResEquipmentKind Kind);
};

// The items of a module's dialogs, in column order.
const std::vector<std::string>& ResEquipmentDialogItems(TResEquipmentKind Kind);

template <class T>
constexpr TResEquipmentKind ResEquipmentKindOf = TResEquipmentKind::Equipment;
template <>
inline constexpr TResEquipmentKind ResEquipmentKindOf<TWFlatStation> = TResEquipmentKind::FlatStations;
template <>
inline constexpr TResEquipmentKind ResEquipmentKindOf<TWLowLossHeaderObject> = TResEquipmentKind::LowLossHeaders;
template <>
inline constexpr TResEquipmentKind ResEquipmentKindOf<TWHeatBufferObject> = TResEquipmentKind::HeatBuffers;
template <>
inline constexpr TResEquipmentKind ResEquipmentKindOf<TWPumpModuleObject> = TResEquipmentKind::PumpModules;
template <>
inline constexpr TResEquipmentKind ResEquipmentKindOf<TWHotWaterTank> = TResEquipmentKind::HotWaterTanks;

template <class T>
class TDM_ResEquipmentOf {
public:
    static constexpr TResEquipmentKind Kind = ResEquipmentKindOf<T>;
    TDM_ResEquipmentOf() = default;
    TDM_ResEquipmentOf(const TDM_ResEquipmentOf&) = delete;
    TDM_ResEquipmentOf& operator=(const TDM_ResEquipmentOf&) = delete;

    // The reader adds the objects; the list does not own them. Flat stations take their place in
    // the table's order, the others keep reading order.
    void Add(T* object);
    // The results are dropped.
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    // The object of row n; none for a row outside the list.
    T* Item(int32_t n) const { return n >= 0 && n < Count() ? Items[static_cast<size_t>(n)] : nullptr; }
    // Every object as one instance of its product; some kinds report nothing.
    void ReportMaterials(TDM_ResAddMatItems& materials) const;
    // The module's tables, made when first asked for.
    TResEquipmentTables& Tables();
    void FreeTables() { FTables.reset(); }

    std::vector<T*> Items;

private:
    void Sort();
    std::unique_ptr<TResEquipmentTables> FTables;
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

extern template class TDM_ResEquipmentOf<TWFlatStation>;
extern template class TDM_ResEquipmentOf<TWLowLossHeaderObject>;
extern template class TDM_ResEquipmentOf<TWHeatBufferObject>;
extern template class TDM_ResEquipmentOf<TWPumpModuleObject>;
extern template class TDM_ResEquipmentOf<TAkcesObject>;
extern template class TDM_ResEquipmentOf<TWHotWaterTank>;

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
// The read-only properties of the result pump modules and accessories their columns bind to.
void RegisterResEquipmentProperties();
// Frees the modules' tables (shut-down).
void DoneResEquipment();

#pragma once
// The catalog module of underfloor radiator constructions: the catalog, the record of the item's
// properties, the calculation data of a room and its results, the layer look-ups, and the room's
// calculation with the current construction.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "catalog/DMCustomDatCat.h"
#include "catalogs/UFRadiatorRoom.h"

class TCat;
class TCatUFRadiatorItem;
class TCustomJwField;
class TDBTabData;
class TDataIntegerField;
class TJwDBRecord;
class TLookUp;
class TTabData;
struct TSize;

// The common data of the project: the design outside and ground temperatures (whole °C, empty
// while not chosen).
class TDM_DataCommon : public TComponent {
public:
    explicit TDM_DataCommon(TComponent* AOwner);
    ~TDM_DataCommon() override;
    TJwDBRecord* R_Data = nullptr;
    TDataIntegerField* PF_Te = nullptr;
    TDataIntegerField* PF_Tg = nullptr;
};

// The program-wide common data module; nil while none exists.
extern TDM_DataCommon* DM_DataCommon;
// The start-up makes the common data module after the catalog documents, before the materials,
// and frees it at the end.
void CreateDataCommonModule();
void FreeDataCommonModule();

class TDM_CatUFRadiators : public TDM_CustomDatCat {
public:
    explicit TDM_CatUFRadiators(TComponent* AOwner);
    ~TDM_CatUFRadiators() override;
    // The constructions are kept with the project; there is no catalog file of them.
    TFileVerInfo* GetFileVerInfo() override { return nullptr; }
    // The catalog's settings, and the room's calculation data for the next session.
    void SaveSettings() override;

    // The room's calculation with the current construction (nothing without one or without its
    // pipe): the data fields' pending edits and formulas first, then the item's derived data.
    void RecalcUFRadiator();
    // True while the calculation writes its outputs.
    bool IsRecalculating() const { return FRecalculating; }
    // Readies the room's calculation of the current construction for showing: false without a
    // construction or when it cannot be calculated; otherwise a size the pipe lacks becomes the
    // pipe's first size and the room is calculated.
    bool PrepareRoomCalculation();
    // The item record, the calculation data and the results follow the selected construction;
    // the room is calculated again.
    void LinkObject(TObject* Object) override;
    void UnlinkItemRecord() override;
    TCatUFRadiatorItem* CurrentItem() const;
    // The rules of the current construction's location: what shows of the room below, and
    // its temperature.
    void PF_LocationChange();

    // The constructions taken in full from the index catalog by its searches: a symbol is looked
    // up here first, else read from the index catalog and kept here.
    TCat* TempCat() const { return FTempCat.get(); }

    // The project's design outside temperature; empty (or no routine) while not set.
    std::function<double()> ProjectOutsideTemperature;

    // Which of Qo, F and L the user typed last, in the main and the border zone.
    uint8_t EntryMode = uemQo;
    uint8_t EntryModeB = uemQo;

    TLookUp* LUp_Types = nullptr;
    TLookUp* LUp_Location = nullptr;
    TLookUp* LUp_CalcMethod = nullptr;
    TLookUp* LUp_ENRadiatorType = nullptr;
    TLookUp* LUp_ENRLambdaB = nullptr;
    TLookUp* LUp_RoomDescription = nullptr;

    TJwDBRecord* R_CalcData = nullptr;
    TJwDBRecord* R_CalcRes = nullptr;
    // The current construction's top and bottom layers, shown through the materials' layer
    // record: no row can be inserted, deleting a row frees its layer.
    TDBTabData* TD_MatLayersTop = nullptr;
    TDBTabData* TD_MatLayersBottom = nullptr;
    // Both layer tables show the current construction's layers anew.
    void RefreshLayerTables();
    // The record's field of that name.
    TCustomJwField* CalcField(const char* Name) const;
    TCustomJwField* ResField(const char* Name) const;
    TCustomJwField* ItemField(const char* Name) const;

    // The printout of the room's calculation: three rows, the room, the results and the plan,
    // each drawn as a system block.
    TTabData* TD_Print = nullptr;
    // The system block of the printout's row, by the border zone.
    std::string PrintBlockName(int32_t Row) const;
    // The print preview of the room's calculation.
    void PrintCalcResults();

protected:
    TCustomCatItemForm0* CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0* Old,
                                        TCatDisplayMode Mode) override;

private:
    bool FRecalculating = false;
    std::unique_ptr<TCat> FTempCat;
    void CreatePrintTable();
    std::string CalcDataSettingsKey() const;
    void CreateLookUps();
    void CreateItemFields();
    void CreateCalcFields();
    TDBTabData* CreateLayerTable(const char* Name, bool Top);
    void PF_PipeSymbolChange();
    void PF_CalcMethodChange();
    // Sizes are taken only when the construction's pipe has them.
    std::function<void(TCustomJwField*, bool, bool, const std::string&, uint8_t&, bool&)> PipeDnCheck();
    // The sizes of the construction's pipe pulled down under the control; the chosen DN goes to
    // the field.
    void SetPipeDnPullDown(TCustomJwField* Field);
    void PF_BorderZoneChange();
};

// The width of the printout in characters.
constexpr int32_t UFPrintLineLength = 75;
// The printed lines of a block of that size drawn across the body (the character width times
// the line length): the block's height scaled like its width, in whole lines, one more when they
// fall short of it; one line without a block.
int32_t UFPrintRowLines(TSize Block, int32_t cXChar, int32_t LineHeight, int32_t LineLength);

// The program-wide module: the start-up's, or the latest made while it lives; nil while none.
extern TDM_CatUFRadiators* DM_CatUFRadiators;

// The start-up makes the module after the building-material modules and frees it before them.
void CreateUFRadiatorsDataModule();
void FreeUFRadiatorsDataModule();

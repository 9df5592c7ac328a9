#include "results/DMResEquipment.h"

#include "catalogs/EquipmentItems.h"
#include "foundation/EmptyValues.h"
#include "model/ArmAkces.h"
#include "model/HotWaterTank.h"
#include "model/WFlatStation.h"
#include "model/Zmiesz.h"
#include "results/DMResAddMatItems.h"

template <>
void TDM_ResFlatStation::ReportMaterials(TDM_ResAddMatItems& materials) const
{
    for (TWFlatStation* s : Items) {
        const TCatFlatStationItem* item = s->FlatStationItem();
        // A result station's catalog number is its symbol.
        materials.AddItem(s->Symbol, item ? item->Description() : std::string(), EmptyReal, s->Symbol, {},
                          item ? item->Producer() : std::string());
    }
}

template <>
void TDM_ResLowLossHeader::ReportMaterials(TDM_ResAddMatItems& materials) const
{
    for (TWLowLossHeaderObject* h : Items)
        materials.AddItem(h->Symbol, h->Description(), EmptyReal, h->CatSymbol, h->Size(), h->Producer());
}

template <>
void TDM_ResHeatBuffer::ReportMaterials(TDM_ResAddMatItems& materials) const
{
    for (TWHeatBufferObject* b : Items)
        materials.AddItem(b->Symbol, b->Description(), EmptyReal, b->CatSymbol, b->Size(), b->Producer());
}

template <>
void TDM_ResPumpModule::ReportMaterials(TDM_ResAddMatItems& materials) const
{
    for (TWPumpModuleObject* m : Items)
        materials.AddItem(m->Symbol, m->Description(), m->GetModulePrice(), m->CatSymbol, {}, m->Producer());
}

template <>
void TDM_ResEquipment::ReportMaterials(TDM_ResAddMatItems& materials) const
{
    for (TAkcesObject* a : Items)
        materials.AddItem(a->Symbol, a->Description(), EmptyReal, a->CatSymbol, a->Size, a->Producer);
}

// The tanks are listed in their table but are no material of the installation.
template <>
void TDM_ResHotWaterTank::ReportMaterials(TDM_ResAddMatItems&) const
{
}

TDM_ResFlatStation DM_ResFlatStation;
TDM_ResLowLossHeader DM_ResLowLossHeader;
TDM_ResHeatBuffer DM_ResHeatBuffer;
TDM_ResPumpModule DM_ResPumpModule;
TDM_ResEquipment DM_ResEquipment;
TDM_ResHotWaterTank DM_ResHotWaterTank;

void ClearResEquipment()
{
    DM_ResFlatStation.Clear();
    DM_ResLowLossHeader.Clear();
    DM_ResHeatBuffer.Clear();
    DM_ResPumpModule.Clear();
    DM_ResEquipment.Clear();
    DM_ResHotWaterTank.Clear();
}

void ReportResEquipment(TDM_ResAddMatItems& materials)
{
    DM_ResFlatStation.ReportMaterials(materials);
    DM_ResLowLossHeader.ReportMaterials(materials);
    DM_ResHeatBuffer.ReportMaterials(materials);
    DM_ResPumpModule.ReportMaterials(materials);
    DM_ResEquipment.ReportMaterials(materials);
    DM_ResHotWaterTank.ReportMaterials(materials);
}

#include "catalog/BlockItemHost.h"

#include "datafw/JwDB.h"
#include "foundation/Services.h"

TJwDBRecord* TBlockItemHost::BlockRecord() { return nullptr; }
void TBlockItemHost::SetBlockTypeLookUp(TCustomLookUp*) {}
TCustomCatItemForm0* TBlockItemHost::NewBlockItemForm(TComponent*) { return nullptr; }
void TBlockItemHost::DrawBlockItemCell(TControl*, TCanvas&, TCatItem*, bool, uint32_t, const TRect&) {}
void TBlockItemHost::MeasureBlockRow(int32_t&) {}

TBlockItemHost* SetBlockItemHost(TBlockItemHost* Host) { return ServiceSlot<TBlockItemHost>().Set(Host); }
TBlockItemHost& BlockItemHost() { return ServiceSlot<TBlockItemHost>().Get(); }

TJwDBRecord* BlockItemRecord() { return BlockItemHost().BlockRecord(); }

void UnlinkBlockItemRecord()
{
    if (TJwDBRecord* record = BlockItemRecord()) record->LinkObjectQuiet(nullptr);
}

#include "catalog/BlockItemHost.h"

#include "datafw/JwDB.h"

namespace {
TBlockItemHost* InstalledHost = nullptr;
}  // namespace

void SetBlockItemHost(TBlockItemHost* Host) { InstalledHost = Host; }

TBlockItemHost* BlockItemHost() { return InstalledHost; }

TJwDBRecord* BlockItemRecord() { return InstalledHost ? InstalledHost->BlockRecord() : nullptr; }

void UnlinkBlockItemRecord()
{
    if (TJwDBRecord* record = BlockItemRecord()) record->LinkObjectQuiet(nullptr);
}

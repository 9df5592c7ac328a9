#pragma once
// Start-up and shut-down of the catalog units.
void InitCatalogUnits();
void DoneCatalogUnits();

// What the writers of the starter catalogs share, and their topics.
#pragma once

#include <cstdint>
#include <string>

class TCatDnConnDataItemCommon;
class TCatItem;
class TCustomCat;
class TStarterTable;
class TFileVerInfo;
class TKat0;
struct TStarterCatalogs;

// The producer of every starter item.
inline constexpr const char* StarterProducer = "Типовой";

// The flag of a fitting that has a setting: the results list its presets.
inline constexpr uint32_t FittingHasSetting = 0x100;

// The connection type of the starter equipment, an internal inch thread, and the connection
// code of that thread in a DN.
inline constexpr int32_t StarterInchThreadType = 105;
inline constexpr int32_t StarterInchThread(int Dn) { return StarterInchThreadType << 16 | Dn; }

// Symbol, description and the producer of a starter item, shown in the lists and shipped as
// predefined (the user copies it to change it).
void SetStarterItem(TCatItem& Item, const std::string& Symbol, const std::string& Description);

// SetStarterItem from the row's symbol and description, then its type and both connections in
// the row's DN, for equipment with one connection on each side.
void SetStarterEquipmentItem(TCatDnConnDataItemCommon& Item, const TStarterTable& Table, int Row);

// Writes an older-form catalog, or a catalog, as CatalogFolder/Name through the program's own
// catalog writer; a file of that name is replaced whole (no backup copy is left beside it).
// Raises an Exception naming the file when it cannot be written.
void WriteStarterKatalog(TKat0& Catalog, const TStarterCatalogs& Out, const std::string& Name,
                         const char* Signature);
void WriteStarterCat(TCustomCat& Catalog, const TStarterCatalogs& Out, const std::string& Name,
                     TFileVerInfo* Signatures);

// The radiator model's factor C1 for an output Q50 at 75/65/20 °C of a conventional area of 1 with
// the exponent N (C2 = 1, no flow term).
double StarterRadiatorC1(double Q50, double N);

void WriteStarterProducers(const TStarterCatalogs& Out);
void WriteStarterPipes(const TStarterCatalogs& Out);
void WriteStarterFittings(const TStarterCatalogs& Out);
void WriteStarterRadiators(const TStarterCatalogs& Out);
void WriteStarterPumps(const TStarterCatalogs& Out);
void WriteStarterMaterials(const TStarterCatalogs& Out);
void WriteStarterEquipment(const TStarterCatalogs& Out);
void WriteStarterCurves(const TStarterCatalogs& Out);
void WriteStarterBlockCatalogs(const TStarterCatalogs& Out);
// The start-up project beside the catalog folder, with the floor-heating constructions.
void WriteStarterStartUpProject(const TStarterCatalogs& Out);

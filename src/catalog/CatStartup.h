#pragma once
// Program-wide values that the catalog units set once at start-up: the edition defaults with
// the signatures of the older files, the register of editable tree lists, and the signature
// set of the producers catalog file.
#include <memory>
#include <string>
#include <vector>

class TFileVerInfo;
class TObject;

extern std::string CatEditionId;
extern std::string CatProgramId;
// The description text of metafiles the program writes.
extern std::string MetafileDescription;

// Each holds its one signature; nullptr outside the start-up's lifetime.
extern std::unique_ptr<TFileVerInfo> OldProducersSignatures;      // "TDQKAPRO3.00"
extern std::unique_ptr<TFileVerInfo> OldPipeSeriesSignatures;     // "TDQDKRUR3.00"
extern std::unique_ptr<TFileVerInfo> OldRadiatorIndexSignatures;  // "TDQDKGRZ3.00"
extern std::unique_ptr<TFileVerInfo> OldRadiatorFittingSignatures;  // "DQDZTGRZ3.00"
extern std::unique_ptr<TFileVerInfo> OldFittingsSignatures;       // "TDQKDZTG3.00"
// The producers catalog file: "TDQCDPRO1.61", and the older "TDQCDPRO1.60".
extern std::unique_ptr<TFileVerInfo> ProducersCatSignatures;

// The editable tree lists that exist (members not owned).
const std::vector<TObject*>& EditTreeLists();
void RegisterEditTreeList(TObject* List);
void UnregisterEditTreeList(TObject* List);

// Run once by the catalog units' start-up and shut-down.
void InitCatalogStartupDefaults();
void DoneCatalogStartupDefaults();

#include "catalog/CatStartup.h"

#include <algorithm>

#include "datafw/CatItems.h"
#include "foundation/FileVerInfo.h"

std::string CatEditionId;
std::string CatProgramId;
std::string MetafileDescription;
std::unique_ptr<TFileVerInfo> OldProducersSignatures;
std::unique_ptr<TFileVerInfo> OldPipeSeriesSignatures;
std::unique_ptr<TFileVerInfo> OldRadiatorIndexSignatures;
std::unique_ptr<TFileVerInfo> OldRadiatorFittingSignatures;
std::unique_ptr<TFileVerInfo> OldFittingsSignatures;
std::unique_ptr<TFileVerInfo> ProducersCatSignatures;

namespace {

std::unique_ptr<std::vector<TObject*>>& CatStartupTreeLists()
{
    static std::unique_ptr<std::vector<TObject*>> lists;
    return lists;
}

}  // namespace

const std::vector<TObject*>& EditTreeLists()
{
    static const std::vector<TObject*> none;
    return CatStartupTreeLists() ? *CatStartupTreeLists() : none;
}

void RegisterEditTreeList(TObject* List)
{
    auto& lists = CatStartupTreeLists();
    if (lists && List && std::find(lists->begin(), lists->end(), List) == lists->end()) lists->push_back(List);
}

void UnregisterEditTreeList(TObject* List)
{
    if (auto& lists = CatStartupTreeLists()) lists->erase(std::remove(lists->begin(), lists->end(), List), lists->end());
}

void InitCatalogStartupDefaults()
{
    // Edition defaults; the edition's own set-up sets them again and opens the settings stores
    // under its keys, so the stores are left as the foundation opened them.
    CatEditionId = "Hv3_8_Talden";
    CatProgramId = "Hv3_8";
    MetafileDescription.clear();
    VersionInfoVersion = 1;
    OldProducersSignatures = std::make_unique<TFileVerInfo>(false, "TDQKAPRO3.00");
    OldPipeSeriesSignatures = std::make_unique<TFileVerInfo>(false, "TDQDKRUR3.00");
    OldRadiatorIndexSignatures = std::make_unique<TFileVerInfo>(false, "TDQDKGRZ3.00");
    OldRadiatorFittingSignatures = std::make_unique<TFileVerInfo>(false, "DQDZTGRZ3.00");
    OldFittingsSignatures = std::make_unique<TFileVerInfo>(false, "TDQKDZTG3.00");

    InitCatalogColors();
    CatStartupTreeLists() = std::make_unique<std::vector<TObject*>>();

    ProducersCatSignatures = std::make_unique<TFileVerInfo>(false, "TDQCDPRO1.61", "TDQCDPRO1.60");
}

void DoneCatalogStartupDefaults()
{
    ProducersCatSignatures.reset();
    // The register never owned its lists.
    CatStartupTreeLists().reset();
    OldFittingsSignatures.reset();
    OldRadiatorFittingSignatures.reset();
    OldRadiatorIndexSignatures.reset();
    OldPipeSeriesSignatures.reset();
    OldProducersSignatures.reset();
}

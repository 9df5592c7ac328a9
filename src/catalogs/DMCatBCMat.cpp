#include "catalogs/DMCatBCMat.h"

#include "catalog/CatManagerDlg.h"
#include "catalog/CustomCat.h"
#include "catalog/DMDatStandards.h"
#include "catalog/StartUpModule.h"
#include "catalogs/CatBCMat.h"
#include "datafw/JwDBLookUp.h"

TDM_CatBCMatLam* DM_CatBCMatLam = nullptr;
TDM_CatBCMatR* DM_CatBCMatR = nullptr;
TDM_CatBCMat* DM_CatBCMat = nullptr;

namespace {

TStartUpModule<TDM_CatBCMatLam> StartUpCatBCMatLam;
TStartUpModule<TDM_CatBCMatR> StartUpCatBCMatR;
TStartUpModule<TDM_CatBCMat> StartUpCatBCMat;

void NoUnitEnd() {}

}  // namespace

void CreateBCMatDataModules()
{
    // The catalogs load when first asked for.
    const auto none = [](auto&) {};
    StartUpCatBCMatLam.Create(InitCatBCMatUnit, none);
    StartUpCatBCMatR.Create(InitCatBCMatUnit, none);
    StartUpCatBCMat.Create(InitCatBCMatUnit, none);
}

void FreeBCMatDataModules()
{
    StartUpCatBCMat.Free(NoUnitEnd);
    StartUpCatBCMatR.Free(NoUnitEnd);
    StartUpCatBCMatLam.Free(DoneCatBCMatUnit);
}

int32_t BCMatUNorm() { return DM_CatBCMat ? DM_CatBCMat->GetUNorm() : 1; }

// --- homogeneous materials

TDM_CatBCMatLam::TDM_CatBCMatLam(TComponent* AOwner) : TDM_CustomDatCat(AOwner)
{
    if (!BCMatLamFileVerInfo()) InitCatBCMatUnit();
    SetName("DM_CatBCMatLam");
    FileName = "Materialy_Lambda.mla";
    Cat->Caption = IndCat->Caption = "Каталог материалов с однородной структурой";
    Cat->DefaultExt = "mla";
    Cat->Filter = "Wszystkie pliki (*.*)|*.*|Materiały jednorodne (*.mla)|*.mla";
    Cat->NewItemClass = [] { return static_cast<TCatItem*>(new TCatBCMatLamItem); };
    DataModuleCreate();
    DM_CatBCMatLam = this;
}

TDM_CatBCMatLam::~TDM_CatBCMatLam()
{
    if (DM_CatBCMatLam == this) DM_CatBCMatLam = StartUpCatBCMatLam.After(this);
}

TFileVerInfo* TDM_CatBCMatLam::GetFileVerInfo() { return BCMatLamFileVerInfo(); }

void TDM_CatBCMatLam::LoadFullCatalog(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures)
{
    const bool needed = Cat->NeedsLoading();
    TDM_CustomDatCat::LoadFullCatalog(SortMode, WithDocuments, WithBlocks, WithPictures);
    if (!needed) return;
    Cat->AddItem(new TCatBCMatWPItem, true);
    Cat->AddItem(new TCatBCMatWPSWItem, true);
    Cat->AddItem(new TCatBCMatWPDWItem, true);
}

TCatBCMatItem0* TDM_CatBCMatLam::FindMaterial(const std::string& Symbol)
{
    return dynamic_cast<TCatBCMatItem0*>(Cat->FindItem(Symbol, true));
}

// --- non-homogeneous layers

TDM_CatBCMatR::TDM_CatBCMatR(TComponent* AOwner) : TDM_CustomDatCat(AOwner)
{
    if (!BCMatRFileVerInfo()) InitCatBCMatUnit();
    SetName("DM_CatBCMatR");
    FileName = "Materialy_R.mr";
    IndCat->Caption = "Каталог многослойного ограждения";
    Cat->Caption = "Каталог слоев с неоднородной структурой";
    Cat->DefaultExt = "mr";
    Cat->Filter = "Wszystkie pliki (*.*)|*.*|Warstwy niejednorodne (*.mr)|*.mr";
    Cat->NewItemClass = [] { return static_cast<TCatItem*>(new TCatBCMatRItem); };
    DataModuleCreate();
    DM_CatBCMatR = this;
}

TDM_CatBCMatR::~TDM_CatBCMatR()
{
    if (DM_CatBCMatR == this) DM_CatBCMatR = StartUpCatBCMatR.After(this);
}

TFileVerInfo* TDM_CatBCMatR::GetFileVerInfo() { return BCMatRFileVerInfo(); }

TCatBCMatItem0* TDM_CatBCMatR::FindMaterial(const std::string& Symbol)
{
    return dynamic_cast<TCatBCMatItem0*>(Cat->FindItem(Symbol, true));
}

// --- shared

TDM_CatBCMat::TDM_CatBCMat(TComponent* AOwner) : TComponent(AOwner)
{
    SetName("DM_CatBCMat");
    if (DM_CatBCMatLam && DM_CatBCMatR) {
        DM_CatBCMatLam->Cat->SetLinkedCat(DM_CatBCMatR->Cat);
        DM_CatBCMatLam->IndCat->SetLinkedCat(DM_CatBCMatR->IndCat);
    }
    DM_CatBCMat = this;
}

TDM_CatBCMat::~TDM_CatBCMat()
{
    if (DM_CatBCMat == this) DM_CatBCMat = StartUpCatBCMat.After(this);
}

TCatBCMatItem0* TDM_CatBCMat::FindBySymbol(const std::string& Symbol)
{
    if (!DM_CatBCMatLam) return DM_CatBCMatR ? DM_CatBCMatR->FindMaterial(Symbol) : nullptr;
    if (TCatBCMatItem0* found = DM_CatBCMatLam->FindMaterial(Symbol)) return found;
    if (DM_CatBCMatLam->Cat->GetLinkedCat() || !DM_CatBCMatR) return nullptr;
    return DM_CatBCMatR->FindMaterial(Symbol);
}

TCatBCMatItem0* TDM_CatBCMat::FindByModelSymbol(const std::string& Symbol)
{
    if (Symbol.empty()) return nullptr;
    for (TDM_CustomDatCat* m : {static_cast<TDM_CustomDatCat*>(DM_CatBCMatLam), static_cast<TDM_CustomDatCat*>(DM_CatBCMatR)}) {
        if (!m) continue;
        for (int32_t i = 0; i < m->Cat->GetCount(); ++i) {
            auto* item = dynamic_cast<TCatBCMatItem0*>(m->Cat->GetItem(i));
            if (item && item->GetModelSymbol() == Symbol) return item;
        }
    }
    return nullptr;
}

void TDM_CatBCMat::EnsureLoaded(uint8_t SortMode)
{
    for (TDM_CustomDatCat* m : {static_cast<TDM_CustomDatCat*>(DM_CatBCMatLam), static_cast<TDM_CustomDatCat*>(DM_CatBCMatR)})
        if (m && m->Cat->NeedsLoading()) m->LoadFullCatalog(SortMode, false, false, true);
}

int32_t TDM_CatBCMat::GetUNorm() const
{
    if (!Standards || !Standards->PF_UNorm) return 1;
    return Standards->PF_UNorm->GetAsInteger();
}

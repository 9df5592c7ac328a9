/*
 * Builds, links and takes down the data modules behind the two material catalogs, and finds
 * materials across both. The λ and R modules must exist before the shared one, whose constructor
 * chains the R catalog behind the λ catalog and gives the fields of both modules their look-ups.
 * Each constructor ends by entering itself in its program-wide pointer, and each destructor passes
 * that pointer on. A search by symbol enters through the λ catalog and reaches R by the link, or
 * directly where there is no link. The U-value standard is read through a field that forwards to
 * the standards module.
 */
#include "catalogs/DMCatBCMat.h"

#include <memory>

#include "datafw/CatDlg.h"
#include "datafw/CatManagerDlg.h"
#include "datafw/CustomCat.h"
#include "catalog/DMDatStandards.h"
#include "catalog/StartUpModule.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/FCatBCMatItem.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "controls/EditTypes.h"
#include "datafw/LookUp.h"
#include "foundation/FileRoutines.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TDM_CatBCMatLam* DM_CatBCMatLam = nullptr;
TDM_CatBCMatR* DM_CatBCMatR = nullptr;
TDM_CatBCMat* DM_CatBCMat = nullptr;

namespace {

TStartUpModule<TDM_CatBCMatLam> StartUpCatBCMatLam;
TStartUpModule<TDM_CatBCMatR> StartUpCatBCMatR;
TStartUpModule<TDM_CatBCMat> StartUpCatBCMat;

// Stands in for the closing routine at the modules freed before the last, so that the real one is
// handed over once.
void NoUnitEnd() {}

// By display symbol, else by product symbol (a stored layer names its material either way),
// through the linked catalogs.
TCatBCMatItem0* BCMatFindInChain(TCustomCat& Cat, const std::string& Symbol)
{
    // An item found by display symbol ends the search even when it is no material: the cast then
    // gives null and the product symbol is not tried.
    TCatItem* found = Cat.FindItem(Symbol, true);
    if (!found) found = Cat.FindBySymbol(Symbol, true);
    return dynamic_cast<TCatBCMatItem0*>(found);
}

}  // namespace

void CreateBCMatDataModules()
{
    // The catalogs load when first asked for.
    const auto none = [](auto&) {};
    // Made before these two, the shared module would find both pointers null and leave the
    // catalogs unlinked and the fields without look-ups.
    StartUpCatBCMatLam.Create(InitCatBCMatUnit, none);
    StartUpCatBCMatR.Create(InitCatBCMatUnit, none);
    // The U-value standard is the project's, kept by the standards module.
    StartUpCatBCMat.Create(InitCatBCMatUnit, [](TDM_CatBCMat& m) { m.SetStandards(DM_DatStandards); });
}

void FreeBCMatDataModules()
{
    // The shared module goes first, while the material fields whose look-ups it must clear still
    // exist.
    StartUpCatBCMat.Free(NoUnitEnd);
    StartUpCatBCMatR.Free(NoUnitEnd);
    StartUpCatBCMatLam.Free(DoneCatBCMatUnit);
}

// The fallback equals the field's own answer without a standards module, so callers get 1 whether
// the shared module or just the standards module is absent.
int32_t BCMatUNorm() { return DM_CatBCMat ? DM_CatBCMat->GetUNorm() : 1; }

// --- homogeneous materials

TDM_CatBCMatLam::TDM_CatBCMatLam(TComponent* AOwner) : TDM_CatBCMatCustom(AOwner)
{
    if (!BCMatLamFileVerInfo()) InitCatBCMatUnit();
    SetName("DM_CatBCMatLam");
    FileName = "Materialy_Lambda.mla";
    Cat->Caption = IndCat->Caption = "Каталог материалов с однородной структурой";
    Cat->DefaultExt = "mla";
    Cat->Filter = "Wszystkie pliki (*.*)|*.*|Materiały jednorodne (*.mla)|*.mla";
    Cat->NewItemClass = [] { return static_cast<TCatItem*>(new TCatBCMatLamItem); };
    CatManDlg->SetCaption("Zestaw materiałów");
    IndCatManDlg->SetCaption("Zestaw materiałów");
    // The order matters: the columns take their captions from PF_ValueSW and PF_ValueW, which
    // CreateLamFields sets, and FinishMaterialFields gives the general change handler to the
    // fields still without one, so the kind's own handlers must be in place by then.
    CreateMaterialFields();
    CreateLamFields();
    // LamW is the property the entry field falls back to, not the entered D_LamW, so the column
    // also has a value for materials without a humid λ of their own.
    CreateTreeListColumns("LamSW", "LamW");
    FinishMaterialFields();
    DM_CatBCMatLam = this;
}

TDM_CatBCMatLam::~TDM_CatBCMatLam()
{
    // The pointer moves on only if it still names this module; destroying an older instance leaves
    // a newer one current.
    if (DM_CatBCMatLam == this) DM_CatBCMatLam = StartUpCatBCMatLam.After(this);
}

TFileVerInfo* TDM_CatBCMatLam::GetFileVerInfo() { return BCMatLamFileVerInfo(); }

void TDM_CatBCMatLam::LoadFullCatalog(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures)
{
    // Asked before the base class loads, as the answer afterwards would no longer tell whether
    // this call did the loading. Without the test each repeated call would add the three air
    // layers again.
    const bool needed = Cat->NeedsLoading();
    TDM_CustomDatCat::LoadFullCatalog(SortMode, WithDocuments, WithBlocks, WithPictures);
    if (!needed) return;
    Cat->AddItem(new TCatBCMatWPItem, true);
    Cat->AddItem(new TCatBCMatWPSWItem, true);
    Cat->AddItem(new TCatBCMatWPDWItem, true);
}

TCatBCMatItem0* TDM_CatBCMatLam::FindMaterial(const std::string& Symbol)
{
    return BCMatFindInChain(*Cat, Symbol);
}

// --- non-homogeneous layers

TDM_CatBCMatR::TDM_CatBCMatR(TComponent* AOwner) : TDM_CatBCMatCustom(AOwner)
{
    if (!BCMatRFileVerInfo()) InitCatBCMatUnit();
    SetName("DM_CatBCMatR");
    FileName = "Materialy_R.mr";
    IndCat->Caption = "Каталог многослойного ограждения";
    Cat->Caption = "Каталог слоев с неоднородной структурой";
    Cat->DefaultExt = "mr";
    Cat->Filter = "Wszystkie pliki (*.*)|*.*|Warstwy niejednorodne (*.mr)|*.mr";
    Cat->NewItemClass = [] { return static_cast<TCatItem*>(new TCatBCMatRItem); };
    CatManDlg->SetCaption("Zestaw warstw niejednorodnych");
    IndCatManDlg->SetCaption("Zestaw warstw niejednorodnych");
    CreateMaterialFields();
    CreateRFields();
    CreateTreeListColumns("RSW", "RW");
    FinishMaterialFields();
    DM_CatBCMatR = this;
}

TDM_CatBCMatR::~TDM_CatBCMatR()
{
    if (DM_CatBCMatR == this) DM_CatBCMatR = StartUpCatBCMatR.After(this);
}

TFileVerInfo* TDM_CatBCMatR::GetFileVerInfo() { return BCMatRFileVerInfo(); }

TCatBCMatItem0* TDM_CatBCMatR::FindMaterial(const std::string& Symbol)
{
    return BCMatFindInChain(*Cat, Symbol);
}

// --- shared

TDM_CatBCMat::TDM_CatBCMat(TComponent* AOwner) : TComponent(AOwner)
{
    SetName("DM_CatBCMat");
    // With one of the two missing no link is made, and FindBySymbol turns to the module that
    // exists.
    if (DM_CatBCMatLam && DM_CatBCMatR) {
        DM_CatBCMatLam->Cat->SetLinkedCat(DM_CatBCMatR->Cat);
        DM_CatBCMatLam->IndCat->SetLinkedCat(DM_CatBCMatR->IndCat);
    }
    CreateLookUps();
    CreateLayerRecord();
    R_Data = new TJwDBRecord(this);
    R_Data->SetName("R_Data");
    auto* uNorm = new TEventLookUpField(R_Data);
    uNorm->SetName("PF_UNorm");
    uNorm->SetCaption("Норма для расчета коэф. U");
    uNorm->SetRecord(R_Data);
    // The standards module keeps the value; without one the newer standard (1) applies.
    uNorm->OnGetValue = [this](TCustomJwField*, int32_t& Value) {
        Value = Standards && Standards->PF_UNorm ? Standards->PF_UNorm->GetAsInteger() : 1;
    };
    // Without a standards module the written value is dropped and the field goes on answering 1.
    uNorm->OnSetValue = [this](TCustomJwField*, int32_t Value) {
        if (Standards && Standards->PF_UNorm) Standards->PF_UNorm->SetAsInteger(Value);
    };
    PF_UNorm = uNorm;
    for (TDM_CatBCMatCustom* m : {static_cast<TDM_CatBCMatCustom*>(DM_CatBCMatLam), static_cast<TDM_CatBCMatCustom*>(DM_CatBCMatR)}) {
        if (!m) continue;
        m->PF_Typ->SetLookUp(LUp_MatTypes);
        m->PF_Roughness->SetLookUp(LUp_Roughness);
        m->PF_DataSource->SetLookUp(LUp_DataSource);
    }
    DM_CatBCMat = this;
}

TDM_CatBCMat::~TDM_CatBCMat()
{
    // The material modules that still live forget the look-ups going with this module.
    for (TDM_CatBCMatCustom* m : {static_cast<TDM_CatBCMatCustom*>(DM_CatBCMatLam), static_cast<TDM_CatBCMatCustom*>(DM_CatBCMatR)}) {
        if (!m) continue;
        // A field that has meanwhile been given the look-ups of another shared module keeps them;
        // clearing without the comparison would empty its list.
        for (TCustomJwField* f : {m->PF_Typ, m->PF_Roughness, m->PF_DataSource})
            if (f->GetLookUp() == LUp_MatTypes || f->GetLookUp() == LUp_Roughness || f->GetLookUp() == LUp_DataSource)
                f->SetLookUp(nullptr);
    }
    if (DM_CatBCMat == this) DM_CatBCMat = StartUpCatBCMat.After(this);
}

TCatBCMatItem0* TDM_CatBCMat::FindBySymbol(const std::string& Symbol)
{
    if (!DM_CatBCMatLam) return DM_CatBCMatR ? DM_CatBCMatR->FindMaterial(Symbol) : nullptr;
    if (TCatBCMatItem0* found = DM_CatBCMatLam->FindMaterial(Symbol)) return found;
    // With a link the search above has already gone through R, so its null is final.
    if (DM_CatBCMatLam->Cat->GetLinkedCat() || !DM_CatBCMatR) return nullptr;
    return DM_CatBCMatR->FindMaterial(Symbol);
}

TCatBCMatItem0* TDM_CatBCMat::FindByModelSymbol(const std::string& Symbol)
{
    if (Symbol.empty()) return nullptr;
    for (TDM_CustomDatCat* m : {static_cast<TDM_CustomDatCat*>(DM_CatBCMatLam), static_cast<TDM_CustomDatCat*>(DM_CatBCMatR)}) {
        if (!m) continue;
        // Nothing is loaded here; a caller that needs the complete catalogs runs EnsureLoaded
        // first. On equal model symbols the λ material wins, then the lower index.
        for (int32_t i = 0; i < m->Cat->GetCount(); ++i) {
            auto* item = dynamic_cast<TCatBCMatItem0*>(m->Cat->GetItem(i));
            if (item && item->GetModelSymbol() == Symbol) return item;
        }
    }
    return nullptr;
}

void TDM_CatBCMat::EnsureLoaded(uint8_t SortMode)
{
    // A missing module is passed over. Loading leaves out documents and blocks but takes the
    // pictures.
    for (TDM_CustomDatCat* m : {static_cast<TDM_CustomDatCat*>(DM_CatBCMatLam), static_cast<TDM_CustomDatCat*>(DM_CatBCMatR)})
        if (m && m->Cat->NeedsLoading()) m->LoadFullCatalog(SortMode, false, false, true);
}

int32_t TDM_CatBCMat::GetUNorm() const { return PF_UNorm->GetAsInteger(); }

void TDM_CatBCMat::SetStandards(TDM_DatStandards* Value)
{
    // The pointer is used again at each later read of PF_UNorm, so it must be set to null or
    // replaced before that standards module is destroyed.
    Standards = Value;
    PF_UNorm->SetLookUp(Standards && Standards->PF_UNorm ? Standards->PF_UNorm->GetLookUp() : nullptr);
}

std::string TDM_CatBCMat::PickMaterial(const std::string& Symbol)
{
    EnsureLoaded();
    if (!DM_CatBCMatLam) return NothingChosen;
    // R gets the mode too, because the editing starts in the λ catalog and that one links R.
    for (TDM_CustomDatCat* m : {static_cast<TDM_CustomDatCat*>(DM_CatBCMatLam), static_cast<TDM_CustomDatCat*>(DM_CatBCMatR)})
        if (m) m->Cat->DisplayMode = cdmEditItems;
    std::string result;
    DM_CatBCMatLam->Cat->EditItem(Symbol, nullptr, result);
    return result;
}

#include "catalogs/CatDzt.h"

#include "datafw/CatCollection.h"
#include "datafw/CatDlg.h"
#include "catalog/CatExtraItems.h"
#include "datafw/CatLookUp.h"
#include "datafw/CatManagerDlg.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCatCustomWithPic.h"
#include "catalog/DMCustomDatCat.h"
#include "catalog/StartUpModule.h"
#include "catalog16/DaneKat.h"
#include "catalog16/Dzt0.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/DMCatPipes.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "foundation/IntSets.h"
#include "foundation/MsgBox.h"
#include "foundation/MsgBox16.h"
#include "foundation/Settings.h"
#include "foundation/SortedColl.h"
#include "graph/DMGraph.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

TDM_CatDzt* DM_CatDzt = nullptr;

namespace {
TStartUpModule<TDM_CatDzt> StartUpCatDzt;
}

void CreateFittingsDataModule()
{
    StartUpCatDzt.Create(InitCatDztUnit, [](TDM_CatDzt& m) {
        m.LoadCatalog();
    });
}

void FreeFittingsDataModule()
{
    StartUpCatDzt.Free(DoneCatDztUnit);
}

namespace {

constexpr int CatDztMsgNoInfo = 1734;
const char* const CatDztFileName = "Global.dzt";

// Whether the program has a class that reads records of the code in the form.
bool CatDztCanRead(int32_t Code, bool Form16)
{
    TStreamRecordsColl* records = StreamRecords();
    if (!records) return false;
    int32_t index = -1;
    if (Form16) return records->FindByOldCode(Code, index) && records->At(index)->ObjClass.Load16;
    return records->Search(Code, index) && records->At(index)->ObjClass.Load;
}

}  // namespace

TDM_CatDzt::TDM_CatDzt(TComponent* AOwner)
    : TComponent(AOwner), FIndCat(std::make_unique<TIndCat>(nullptr)), FCat(std::make_unique<TCat>(nullptr)),
      FIndCatPictures(std::make_unique<TIndCat>(nullptr)), FCatPictures(std::make_unique<TCat>(nullptr)),
      FIndCatBlocks(std::make_unique<TIndCat>(nullptr)), FCatBlocks(std::make_unique<TCat>(nullptr)),
      FIndCatDoc(std::make_unique<TIndCat>(nullptr)), FTempCatDoc(std::make_unique<TCat>(nullptr)),
      FTypes(std::make_unique<TLookUp>()), FTypesExt(std::make_unique<TLookUp>())
{
    // The module reads the kinds and the file signatures of the unit.
    InitCatDztUnit();
    SetName("DM_CatDzt");
    CreateTypes();
    CreateCalcParams();
    CreateItemRecords();
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FIndCat.get()), static_cast<TCustomCat*>(FCat.get())}) {
        cat->Caption = "Каталог арматуры";
        cat->Id = 12;
        cat->ItemsTypeLookUp = FTypesExt.get();
        cat->PicturesCat = FCatPictures.get();
        cat->BlocksCat = FCatBlocks.get();
        cat->IndexSymbols = true;
        cat->OnGetDocItems = [this](TObject*, TCatItem* Item, TObjectCollection*& DocItems) { CatGetDocItems(Item, DocItems); };
    }
    FCat->IndCat = FIndCat.get();
    FCat->Filter = "Wszystkie pliki (*.*)|*.*|Armatura (*.dzt)|*.dzt|Armatura 16 (*.dz#)|*.dz#";
    FCat->FilterIndex = 2;
    FCat->DefaultExt = "dzt";
    FCat->AllowDuplicates = false;
    FCat->AllowEmptySymbols = true;
    FCat->SQLTableName = "catdzt";
    FCat->StoreTitle = "Zachowaj armaturę";
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FIndCatPictures.get()), static_cast<TCustomCat*>(FCatPictures.get())}) {
        cat->Caption = "Armatura - Obrazki";
        cat->Id = 120;
        cat->DefaultExt = "sbl";
        cat->Filter = "Wszystkie pliki (*.*)|*.*|Bloki systemowe (*.sbl)|*.sbl";
        cat->SQLTableName = "catdztpic";
    }
    FCatPictures->IndCat = FIndCatPictures.get();
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FIndCatBlocks.get()), static_cast<TCustomCat*>(FCatBlocks.get())}) {
        cat->Caption = "Armatura - Bloki";
        cat->DefaultExt = "sbl";
        cat->AllowDuplicates = true;
        cat->ItemsTypeLookUp = FTypes.get();
    }
    FCatBlocks->IndCat = FIndCatBlocks.get();
    // Rows drawn as block cells, the block item form, no new items; the pictures stay out of
    // the table export.
    for (TCat* cat : {FCatBlocks.get(), FCatPictures.get()}) {
        BindBlockCatalogEvents(*cat, this);
        cat->OnGetFormEx = [cat](TComponent* Sender, TCatDisplayMode Mode, TCatItem* Item, TCustomCatItemForm0*& Form) {
            BlockCatalogGetFormEx(cat, Sender, Mode, Item, Form);
        };
    }
    FCatPictures->OnBeginSQLExport = [](TObject*, bool& UseDefaultProc) { UseDefaultProc = false; };
    // The window in which the block symbols of a fitting are chosen.
    CatBlocksDlg = NewBlockChoiceDlg(this, "CatBlocksDlg", "Bloki", FCatBlocks.get());
    Fittings = FCat.get();

    FCat->SelectEx = SettingsReadBool("Cat\\" + GetName(), "SelectEx", 1, false);
    FCat->ViewEx = SettingsReadBool("Cat\\" + GetName(), "ViewEx", 1, false);
    FIndCat->SelectEx = SettingsReadBool("IndCat\\" + GetName(), "SelectEx", 1, false);
    FIndCat->ViewEx = SettingsReadBool("IndCat\\" + GetName(), "ViewEx", 1, false);
    IndCatDlg = DatCatNewDlg(this, "IndCatDlg");
    IndCatDlg->SetListCaption("Символы арматуры");
    FIndCat->SetSelectCatDlg(IndCatDlg);
    FIndCat->SetViewCatDlg(IndCatDlg);
    CatDlg = DatCatNewDlg(this, "CatDlg");
    CatDlg->SetListCaption("Символы арматуры");
    FCat->SetEditCatDlg(CatDlg);
    FCat->SetSelectCatDlg(CatDlg);
    FCat->SetViewCatDlg(CatDlg);
    CatDlgDKEd = DatCatNewDlg(this, "CatDlgDKEd");
    IndCatDlgDKEd = DatCatNewDlg(this, "IndCatDlgDKEd");
    SLUp_CatSearchFields = NewCatSearchFields(this, {0, 1, 2, 3, 4, 5, 6, 37, 38});
    for (TCatDlg* dlg : {CatDlg, IndCatDlg, CatDlgDKEd, IndCatDlgDKEd}) dlg->SearchFieldsLookUp = SLUp_CatSearchFields;
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FCat.get()), static_cast<TCustomCat*>(FIndCat.get())}) {
        TCatManagerDlg* manager = DatCatNewManagerDlg(this, cat == FCat.get() ? "CatManDlg" : "IndCatManDlg");
        manager->SetCaption("Комплект арматуры");
        manager->SourCaption = "Доступная арматура";
        manager->DesCaption = "Выбранная арматура";
        cat->SetCatManagerDlg(manager);
    }
    // A catalog look-up over the index catalog for every type subset, and one over all of it.
    for (const auto& [name, subset] : FSubLookUps) {
        auto lookUp = std::make_unique<TCatLookUp>();
        lookUp->SetName("CatLUp_" + name.substr(5));
        lookUp->SetCat(FIndCat.get());
        lookUp->SetSubLookUp(subset.get());
        FCatLookUps[lookUp->GetName()] = std::move(lookUp);
    }
    if (TCatLookUp* imposed = CatLookUp("CatLUp_NarzuconeKvdPDzt"))
        imposed->Caption = FTypes->GetItem(FTypes->IndexOfId(dztSetKv))->Caption;
    auto pullDown = std::make_unique<TCatLookUp>();
    pullDown->SetName("LUp_SelectPullDown");
    pullDown->SetCat(FIndCat.get());
    FCatLookUps["LUp_SelectPullDown"] = std::move(pullDown);
    LUpG_AllSelections = new TLookUpGroup(this);
    LUpG_AllSelections->SetName("LUpG_AllSelections");
    for (const auto& [name, lookUp] : FCatLookUps) LUpG_AllSelections->AddLookUp(lookUp.get());
    FIndCat->OnFindCatItemEx = [this](const std::string& Symbol, const std::string& PipeSymbol, TCatItem*& Item) {
        IndCatFindCatItemEx(Symbol, PipeSymbol, Item);
    };
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FCat.get()), static_cast<TCustomCat*>(FIndCat.get())}) {
        cat->OnGetFormEx = [this](TComponent* Sender, TCatDisplayMode Mode, TCatItem* Item, TCustomCatItemForm0*& Form) {
            CatGetFormEx(Sender, Mode, Item, Form);
        };
        cat->OnItemSelChange = [this](TObject* Sender, TCatItem* Item, bool TakeData) { CatItemSelChange(Sender, Item, TakeData); };
        cat->OnGetNewItem = [this](TObject* Sender, TCatItem*& Item) { CatGetNewItem(Sender, Item); };
        cat->OnInsertItemQuery = [](TObject*, TCatItem*, bool& CanDoIt) { CanDoIt = true; };
    }

    RegisterPictureCatalog("DZTBLO", FIndCatBlocks.get());
    RegisterPictureCatalog("DZTPIC", FIndCatPictures.get());
    DM_CatDzt = this;
    // The older catalog code names and draws the kinds the catalog defines (1000 and above, the
    // extended types) through the catalog's type look-up.
    DztHolder.CatalogKindName = [](int32_t Kind) {
        const int index = DM_CatDzt ? DM_CatDzt->LUp_TypesExt()->IndexOfId(Kind) : -1;
        return index < 0 ? std::string() : DM_CatDzt->LUp_TypesExt()->GetItem(index)->Caption;
    };
    DztHolder.CatalogKindGlyph = [](int32_t Kind) -> const TBitmap* {
        return DM_CatDzt ? DM_CatDzt->Cat()->GetItemTypeGlyph(Kind) : nullptr;
    };
}

TDM_CatDzt::~TDM_CatDzt()
{
    // A module made after the start-up one hands the program back to it.
    if (DM_CatDzt == this) DM_CatDzt = StartUpCatDzt.After(this);
    UnregisterPictureCatalog(FIndCatBlocks.get());
    UnregisterPictureCatalog(FIndCatPictures.get());
    FCatLookUps.clear();
    FSubLookUps.clear();
    ItemChangeNotify.ClearAll();
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FCat.get()), static_cast<TCustomCat*>(FIndCat.get())}) {
        cat->OnGetFormEx = nullptr;
        cat->OnItemSelChange = nullptr;
        cat->OnGetNewItem = nullptr;
    }
    FIndCat->OnFindCatItemEx = nullptr;
    FIndCat->OnGetDocItems = nullptr;
    FCat->OnGetDocItems = nullptr;
    FCat.reset();
    FIndCat.reset();
    FCatBlocks.reset();
    FIndCatBlocks.reset();
    FCatPictures.reset();
    FIndCatPictures.reset();
    FTempCatDoc.reset();
    FIndCatDoc.reset();
    DoneCatDztUnit();
}

void TDM_CatDzt::LoadCatalog() { LoadCatalog(CatalogDataFolder()); }

void TDM_CatDzt::LoadCatalog(const std::string& Folder)
{
    FCat->Close();
    ReadCatalogFile(*FIndCat, Folder, CatDztFileName, true, [&](const std::string& file, bool show) {
        FIndCat->LoadFromFile(file, DztFileVerInfo(), 1, show);
    });
    TCatCollection& items = *FIndCat->GetCollection();
    for (int32_t i = items.Count() - 1; i >= 0; --i) {
        auto* entry = dynamic_cast<TIndCatItem*>(items.Items(i));
        // Kinds this program does not read (older sets, kinds not registered) stay out.
        if (entry && !CatDztCanRead(entry->GetClassCode(), FIndCat->Form16))
            items.AtFree(i);
        else if (items.Items(i)->GetTyp() == dztCirculationTV)
            items.Items(i)->SetTyp(dztThermostatic);
    }
    FIndCat->AttachItems();
    // Items chosen from the catalog read before are gone with it.
    LUpG_AllSelections->RefreshLookUps();
}

bool TDM_CatDzt::FindFitting(const std::string& Symbol, TCatItem*& Item)
{
    Item = FCat->FindBySymbol(Symbol, true);
    return Item != nullptr;
}

bool TDM_CatDzt::FindFittingEx(const std::string& Symbol, TCatItem*& Item)
{
    // The catalog's search already takes over an entry found in the index catalog.
    Item = FCat->FindBySymbol(Symbol, true);
    if (!Item) Item = FIndCat->FindBySymbol(Symbol, true);
    return Item != nullptr;
}

bool TDM_CatDzt::ShowFittingCard(TComponent* Owner, const std::string& Symbol)
{
    TCatItem* item = nullptr;
    if (!FindFitting(Symbol, item)) {
        ShowErrorFmtById(CatDztMsgNoInfo, {Trim(Symbol)});
        return false;
    }
    item->ShowInfo(Owner);
    return true;
}

void TDM_CatDzt::ViewFitting(const std::string& Symbol, std::string& Chosen)
{
    FCat->ViewItem(Symbol, nullptr, Chosen);
    FCat->SetCurrentItemQuiet(nullptr);
}

void TDM_CatDzt::SelectFitting(const std::string& Symbol, const TIntSet* Types, std::string& Chosen)
{
    struct TModeKeeper {
        TCat& Cat;
        TCatDisplayMode Saved;
        ~TModeKeeper() { Cat.SetDialogMode(Saved); }
    } keep{*FCat, FCat->DisplayMode};
    FCat->SetDialogMode(cdmSelectItem);
    FCat->SelectItem(Symbol, Types, Chosen);
    FCat->SetCurrentItemQuiet(nullptr);
}

bool TDM_CatDzt::FindFittingDocuments(const std::string& Symbol, TCatItem*& Item)
{
    return FindOrTakeIndCatItem(Symbol, FTempCatDoc.get(), FIndCatDoc.get(), Item);
}

void TDM_CatDzt::CatGetDocItems(TCatItem* CatItem, TObjectCollection*& DocItems)
{
    DocItems = nullptr;
    TCatItem* doc = nullptr;
    if (CatItem && FindFittingDocuments(CatItem->GetProdSymbol(), doc)) DocItems = doc->GetDocItems();
}

void TDM_CatDzt::IndCatFindCatItemEx(const std::string& Symbol, const std::string& PipeSymbol, TCatItem*& Item)
{
    Item = nullptr;
    TCatPipeItem* pipe = nullptr;
    if (!Trim(PipeSymbol).empty() && DM_CatPipes && DM_CatPipes->FindPipeEx(PipeSymbol, pipe) && pipe->GetFittingsCat()) {
        Item = pipe->GetFittingsCat()->FindBySymbol(Symbol, true);
        return;
    }
    FindFittingEx(Symbol, Item);
}

std::string TDM_CatDzt::GetPipeManifoldDisplaySymbol()
{
    if (!FPipeManifoldAsked) {
        TCatItem* item = nullptr;
        if (FindFittingEx("ROZDZIEL RUR", item)) {
            FPipeManifoldSymbol = item->GetDisplaySymbol();
            FPipeManifoldAsked = true;
        }
    }
    return FPipeManifoldSymbol;
}

TSubLookUp* TDM_CatDzt::SubLookUp(const std::string& Name) const
{
    const auto at = FSubLookUps.find(Name);
    return at == FSubLookUps.end() ? nullptr : at->second.get();
}

TCatLookUp* TDM_CatDzt::CatLookUp(const std::string& Name) const
{
    const auto at = FCatLookUps.find(Name);
    return at == FCatLookUps.end() ? nullptr : at->second.get();
}

TDztCalcParams DztCalcParams() { return DM_CatDzt ? DM_CatDzt->CalcParams() : TDztCalcParams(); }

TCatItem* FindDztBySymbol(const std::string& Symbol)
{
    if (!DM_CatDzt || !DM_CatDzt->Fittings) return nullptr;
    return DM_CatDzt->Fittings->FindBySymbol(Symbol, true);
}

std::string TDM_CatDzt::TypeHint(int32_t Type)
{
    switch (Type) {
    case dztSetKv: return "Арматура с предопределенным коэффициентом расхода Kv [м3/ч]";
    case dztSetdP: return "Арматура с предопределенным перепадом давления dP [Пa]";
    case dztSetZeta: return "Арматура с предопределенным коэффициентом Dzeta";
    default: return {};
    }
}

void TDM_CatDzt::ShowItemInfo(const std::string& symbol)
{
    if (DM_CatDzt) {
        DM_CatDzt->ShowFittingCard(nullptr, symbol);
        return;
    }
    const std::string trimmed = Trim(symbol);
    TDKDzt0* item = !trimmed.empty() && DztHolder.FindFitting ? DztHolder.FindFitting(trimmed) : nullptr;
    if (item)
        item->ShowInfo();
    else
        ShowErrorFmtId(CatDztMsgNoInfo, {trimmed});
}

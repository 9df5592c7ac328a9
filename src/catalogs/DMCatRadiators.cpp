#include "catalogs/DMCatRadiators.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/HeatCarrier.h"
#include "datafw/CatDlg.h"
#include "catalog/CatExtraItems.h"
#include "datafw/CatManagerDlg.h"
#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCatCustomWithPic.h"
#include "catalog/DMCustomDatCat.h"
#include "catalog/StartUpModule.h"
#include "catalog16/DaneKat.h"
#include "catalogs/CatRadiators.h"
#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "datafw/LookUpKinds.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "foundation/TextToValue.h"
#include "foundation/Tools.h"
#include "graph/DMGraph.h"
#include "graph/VectPicture.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

TDM_CatRadiators* DM_CatRadiators = nullptr;

namespace {
TStartUpModule<TDM_CatRadiators> StartUpCatRadiators;
}

void CreateRadiatorsDataModule()
{
    StartUpCatRadiators.Create(InitCatRadiatorsUnit, [](TDM_CatRadiators& m) {
        // The radiators first, then their blocks.
        m.LoadCatalogs();
        m.LoadBlocksCatalog();
    });
}

void FreeRadiatorsDataModule()
{
    StartUpCatRadiators.Free(DoneCatRadiatorsUnit);
}

namespace {

constexpr uint32_t kRadMsgNoRadiator = 1898;
// The texts of "yes" and "no" that boolean fields show and store.
constexpr uint32_t kBoolFieldTrueText = 2901, kBoolFieldFalseText = 2902;

struct TRadTypeRow {
    std::string_view Caption, Code;
    int32_t Id;
};

// In list order. Kinds whose own caption the catalog does not carry show their short symbol.
constexpr TRadTypeRow kRadTypeRows[] = {
    {"Заменитель", "ZAM", 255},
    {"Другие", "INNY", 0},
    {"Отопительный прибор секционный", "CZL", 1},
    {"Панельный радиатор", "PLY", 2},
    {"Отопительный прибор панельный VK", "PLYVK", 3},
    {"Конвектор", "KON", 4},
    {"Конвектор с встроенным клапаном", "KONVK", 5},
    {"Отопительный прибор - полотенцесушитель", "LAZ", 6},
    {"PLYVKZD", "PLYVKZD", 19},
    {"KONVKZD", "KONVKZD", 20},
    {"LAZVKZD", "LAZVKZD", 21},
    {"CZLVK", "CZLVK", 23},
    {"CZLVKZD", "CZLVKZD", 24},
    {"ROZ1", "ROZ1", 7},
    {"ROZ2", "ROZ2", 8},
    {"ROZ3", "ROZ3", 9},
    {"ROZ4", "ROZ4", 10},
    {"RGP1", "RGP1", 11},
    {"RGP2", "RGP2", 12},
    {"RGP3", "RGP3", 13},
    {"RGP4", "RGP4", 14},
    {"SCG", "SCG", 22},
    {"RGLP1", "RGLP1", 15},
    {"RGLP2", "RGLP2", 16},
    {"RGLP3", "RGLP3", 17},
    {"RGLP4", "RGLP4", 18},
};

// The connection variants by id.
constexpr std::string_view kRadConnNames[RadConnRowCount] = {
    "AB", "AD", "BA", "BC", "AC", "BD", "EF", "GH", "IJ", "FH", "KL", "KH", "FL", "KF", "FK",
    "FE", "HG", "JI", "CD", "CB", "DC", "DA", "CA", "DB", "HF", "LK", "LF", "HK", "LH", "HL"};

std::string RadConnPictureHint(int32_t Variant) { return "¤RADPIC." + std::string(kRadConnNames[Variant]) + "¤"; }

// Splits at the separators outside single or double quotes.
std::vector<std::string> RadSplitEntries(const std::string& Text, std::string_view Separators)
{
    std::vector<std::string> entries(1);
    char quote = 0;
    for (const char c : Text) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (Separators.find(c) != std::string_view::npos) {
            entries.emplace_back();
            continue;
        }
        entries.back() += c;
    }
    return entries;
}

std::vector<std::string> RadSplit(const std::string& Text, char Separator)
{
    std::vector<std::string> parts(1);
    for (const char c : Text) {
        if (c == Separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// An entry of the value lists: "_" or a blank for none, else a number (none when it is not one).
double RadListValue(const std::string& Entry)
{
    const std::string text = Trim(Entry);
    double value = EmptyReal;
    if (text.empty() || text == "_" || !TextToRealEx(text, false, value)) return EmptyReal;
    return value;
}

std::string RadListText(double Value, int Decimals)
{
    return Value == EmptyReal ? "_;" : Trim(RealToText(0, Decimals, Value)) + ";";
}

bool RadFlagText(const std::string& Text) { return Text == "T" || Text == "t"; }

}  // namespace

TDM_CatRadiators::TDM_CatRadiators(TComponent* AOwner)
    : TComponent(AOwner), FTypes(std::make_unique<TLookUp>()), FConnTypes(std::make_unique<TLookUp>()),
      FIndCat(std::make_unique<TIndCat>(nullptr)), FCat(std::make_unique<TCat>(nullptr)),
      FIndCatPictures(std::make_unique<TIndCat>(nullptr)), FCatPictures(std::make_unique<TCat>(nullptr)),
      FIndCatBlocks(std::make_unique<TIndCat>(nullptr)), FCatBlocks(std::make_unique<TCat>(nullptr)),
      FIndCatDzt(std::make_unique<TIndCat>(nullptr)), FCatDzt(std::make_unique<TCat>(nullptr))
{
    SetName("DM_CatRadiators");
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FIndCat.get()), static_cast<TCustomCat*>(FCat.get())}) {
        cat->Caption = "Каталог отопительных приборов";
        cat->Id = 13;
        cat->PicturesCat = FCatPictures.get();
        // The item forms draw a radiator's blocks for diagram and plan from the block catalog.
        cat->BlocksCat = FCatBlocks.get();
    }
    FCat->IndCat = FIndCat.get();
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FIndCatBlocks.get()), static_cast<TCustomCat*>(FCatBlocks.get())}) {
        cat->Caption = "Grzejniki - Bloki";
        cat->Hint = "Odbiorniki|Katalog odbiorników.";
        cat->Id = 221;
        cat->AllowDuplicates = true;
        cat->AllowEmptySymbols = true;
    }
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FIndCatPictures.get()), static_cast<TCustomCat*>(FCatPictures.get())}) {
        cat->Caption = "Grzejniki - Obrazki";
        cat->Id = 121;
        cat->SQLTableName = "catradpic";
    }
    for (TCat* cat : {FCatBlocks.get(), FCatPictures.get()}) {
        cat->DefaultExt = "sbl";
        cat->Filter = "Wszystkie pliki (*.*)|*.*|Bloki systemowe (*.sbl)|*.sbl";
        cat->FilterIndex = 2;
        BindBlockCatalogEvents(*cat, this);
    }
    FCatBlocks->IndCat = FIndCatBlocks.get();
    FCatPictures->IndCat = FIndCatPictures.get();
    // The windows in which blocks and pictures are chosen.
    CatBlocksDlg = NewBlockChoiceDlg(this, "CatBlocksDlg", "Symbole odbiorników i przyborów", FCatBlocks.get());
    CatPicturesDlg = NewBlockChoiceDlg(this, "CatPicturesDlg", "Obrazki", FCatPictures.get());
    const std::pair<const char*, TCustomCat*> sections[] = {{"Cat\\", FCat.get()}, {"IndCat\\", FIndCat.get()}};
    for (const auto& [prefix, cat] : sections) {
        const std::string section = prefix + GetName();
        cat->SelectEx = SettingsReadBool(section, "SelectEx", 1, true);
        cat->ViewEx = SettingsReadBool(section, "ViewEx", 1, true);
        cat->InitialDir = SettingsReadString(section, "InitialDir", 1, UserCatalogDataFolder());
    }
    IndCatDlg = DatCatNewDlg(this, "IndCatDlg");
    FIndCat->SetSelectCatDlg(IndCatDlg);
    FIndCat->SetViewCatDlg(IndCatDlg);
    CatDlg = DatCatNewDlg(this, "CatDlg");
    FCat->SetEditCatDlg(CatDlg);
    FCat->SetSelectCatDlg(CatDlg);
    FCat->SetViewCatDlg(CatDlg);
    SLUp_CatSearchFields = NewCatSearchFields(this, {0, 1, 2, 3, 4, 5, 6, 20, 37, 38});
    for (TCatDlg* dlg : {CatDlg, IndCatDlg}) {
        dlg->SetListCaption("Символы отопительных приборов");
        dlg->SearchFieldsLookUp = SLUp_CatSearchFields;
    }
    for (const TRadTypeRow& row : kRadTypeRows) FTypes->Add(std::string(row.Caption), {}, row.Id, std::string(row.Code));
    CreateTypeSelections();
    LoadOptions();
    FConnTypes->Add("По умолчанию", {}, EmptyInt);
    for (int32_t id = 0; id < RadConnRowCount; ++id)
        FConnTypes->Add(std::string(kRadConnNames[id]), RadConnPictureHint(id), id);
    // The window offers the default entry and the first variants only.
    while (FConnTypes->Count() > ConnTableRows) FConnTypes->DeleteItem(FConnTypes->Count() - 1);
    RadConnTypeEntries = FConnTypes->Count();
    // Hints such as "¤RADPIC.AB¤" name the pictures through these names.
    RegisterPictureCatalog("RADBLO", FCatBlocks.get());
    RegisterPictureCatalog("RADPIC", FCatPictures.get());
    CreateValveAndDocCatalogs();
    CreateChoiceLookUps();
    CreateItemRecords();
    FIndCat->OnFindCatItemEx = [this](const std::string& Symbol, const std::string&, TCatItem*& Item) {
        TCatRadiatorItem0* found = nullptr;
        FindRadiator(Symbol, found);
        Item = found;
    };
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FIndCat.get()), static_cast<TCustomCat*>(FCat.get())}) {
        cat->OnGetFormEx = [this](TComponent* Sender, TCatDisplayMode Mode, TCatItem* Item, TCustomCatItemForm0*& Form) {
            CatGetFormEx(Sender, Mode, Item, Form);
        };
        cat->OnItemSelChange = [this](TObject* Sender, TCatItem* Item, bool TakeData) {
            CatItemSelChange(Sender, Item, TakeData);
        };
    }
    DM_CatRadiators = this;
}

TDM_CatRadiators::~TDM_CatRadiators()
{
    // A module made after the start-up one hands the program back to it.
    if (DM_CatRadiators == this) DM_CatRadiators = StartUpCatRadiators.After(this);
    FCatLookUps.clear();
    FSubLookUps.clear();
    FIndCat->OnFindCatItemEx = nullptr;
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FIndCat.get()), static_cast<TCustomCat*>(FCat.get()),
                            static_cast<TCustomCat*>(FIndCatDzt.get()), static_cast<TCustomCat*>(FCatDzt.get())})
        cat->OnGetDocItems = nullptr;
    UnregisterPictureCatalog(FCatBlocks.get());
    UnregisterPictureCatalog(FCatPictures.get());
    // The block record may show a picture of these catalogs.
    if (DM_Graph && DM_Graph->R_Block) DM_Graph->R_Block->LinkObjectQuiet(nullptr);
    // The records show items of these catalogs.
    for (TJwDBRecord* record :
         {R_CatItem, R_SeriesCatItem, R_Series, R_RadKvDnItem, R_RadConnItem, R_RadConnItemNew, R_RadNItem})
        record->LinkObjectQuiet(nullptr);
    FCat.reset();
    FIndCat.reset();
    FCatBlocks.reset();
    FIndCatBlocks.reset();
    FCatPictures.reset();
    FIndCatPictures.reset();
    FCatDzt.reset();
    FIndCatDzt.reset();
}

void TDM_CatRadiators::CreateValveAndDocCatalogs()
{
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FIndCatDzt.get()), static_cast<TCustomCat*>(FCatDzt.get())}) {
        cat->Caption = "Katalog zaworów wbudowanych w grzejnikach";
        cat->Id = 12;
        cat->ImageIndex = 2;
    }
    FCatDzt->DefaultExt = "dztrad";
    FCatDzt->Filter =
        "Wszystkie pliki (*.*)|*.*|Zawory grzejnikowe (*.dztrad)|*.dztrad|Zawory grzejnikowe 16 (*.dz#)|*.dz#";
    FCatDzt->FilterIndex = 2;
    FCatDzt->OpenTitle = "Otwórz zawory grzejnikowe";
    FCatDzt->StoreTitle = "Zachowaj zawory grzejnikowe";
    FCatDzt->AllowDuplicates = false;
    FCatDzt->AllowEmptySymbols = false;
    FCatDzt->IndCat = FIndCatDzt.get();
    CatDztDlg = DatCatNewDlg(this, "CatDztDlg");
    IndCatDztDlg = DatCatNewDlg(this, "IndCatDztDlg");
    FCatDzt->SetEditCatDlg(CatDztDlg);
    FCatDzt->SetSelectCatDlg(CatDztDlg);
    FCatDzt->SetViewCatDlg(CatDztDlg);
    FIndCatDzt->SetSelectCatDlg(IndCatDztDlg);
    FIndCatDzt->SetViewCatDlg(IndCatDztDlg);
    for (TCatDlg* dlg : {CatDztDlg, IndCatDztDlg}) dlg->SetListCaption("Symbole zaworów");

    const auto manager = [this](const char* Name, const char* Available, const char* Chosen) {
        TCatManagerDlg* d = DatCatNewManagerDlg(this, Name);
        d->SourCaption = Available;
        d->DesCaption = Chosen;
        return d;
    };
    CatManDlg = manager("CatManDlg", "Доступные отопит. приборы", "Выбранные отопит. приборы");
    IndCatManDlg = manager("IndCatManDlg", "Доступные отопит. приборы", "Выбранные отопит. приборы");
    CatDztManDlg = manager("CatDztManDlg", "Dostępne zawory", "Wybrane zawory");
    IndCatDztManDlg = manager("IndCatDztManDlg", "Dostępne zawory", "Wybrane zawory");
    FCat->SetCatManagerDlg(CatManDlg);
    FIndCat->SetCatManagerDlg(IndCatManDlg);
    FCatDzt->SetCatManagerDlg(CatDztManDlg);
    FIndCatDzt->SetCatManagerDlg(IndCatDztManDlg);

    IndCatDoc = new TIndCat(this);
    IndCatDoc->SetName("IndCatDoc");
    TempCatDoc = new TCat(this);
    TempCatDoc->SetName("TempCatDoc");
    IndCatDztDoc = new TIndCat(this);
    IndCatDztDoc->SetName("IndCatDztDoc");
    TempCatDztDoc = new TCat(this);
    TempCatDztDoc->SetName("TempCatDztDoc");
    IndCatDoc->OnFindCatItemEx = [this](const std::string& Symbol, const std::string&, TCatItem*& Item) {
        FindDocItem(Symbol, Item);
    };
    IndCatDztDoc->OnFindCatItemEx = [this](const std::string& Symbol, const std::string&, TCatItem*& Item) {
        FindDztDocItem(Symbol, Item);
    };
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FIndCat.get()), static_cast<TCustomCat*>(FCat.get())})
        cat->OnGetDocItems = [this](TObject* Sender, TCatItem* Item, TObjectCollection*& Docs) {
            CatGetDocItems(Sender, Item, Docs);
        };
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FIndCatDzt.get()), static_cast<TCustomCat*>(FCatDzt.get())})
        cat->OnGetDocItems = [this](TObject* Sender, TCatItem* Item, TObjectCollection*& Docs) {
            CatDztGetDocItems(Sender, Item, Docs);
        };
}

bool TDM_CatRadiators::FindDocItem(const std::string& Symbol, TCatItem*& Item)
{
    return FindOrTakeIndCatItem(Symbol, TempCatDoc, IndCatDoc, Item);
}

bool TDM_CatRadiators::FindDztDocItem(const std::string& Symbol, TCatItem*& Item)
{
    return FindOrTakeIndCatItem(Symbol, TempCatDztDoc, IndCatDztDoc, Item);
}

void TDM_CatRadiators::CatGetDocItems(TObject*, TCatItem* Item, TObjectCollection*& DocItems)
{
    DocItems = nullptr;
    TCatItem* doc = nullptr;
    if (Item && FindDocItem(Item->GetProdSymbol(), doc)) DocItems = doc->GetDocItems();
}

void TDM_CatRadiators::CatDztGetDocItems(TObject*, TCatItem* Item, TObjectCollection*& DocItems)
{
    DocItems = nullptr;
    TCatItem* doc = nullptr;
    if (Item && FindDztDocItem(Item->GetProdSymbol(), doc)) DocItems = doc->GetDocItems();
}

namespace {

struct TRadVariantSelection {
    const char* Name;
    std::vector<std::pair<int32_t, int32_t>> Ids;
};

// The variants by side, and the valve-set variants of each side.
const TRadVariantSelection kRadVariantSelections[] = {
    {"SLUp_LeftVariants", {{0, 6}, {8, 15}}},
    {"SLUp_RightVariants", {{7, 7}, {16, 29}}},
    {"SLUp_ValveSetLeft", {{0, 0}, {2, 2}}},
    {"SLUp_ValveSetRight", {{18, 18}, {20, 20}}},
    {"SLUp_ValveSetBottomLeft", {{9, 9}, {12, 12}, {14, 14}}},
    {"SLUp_ValveSetBottomRight", {{24, 24}, {27, 27}, {29, 29}}},
    {"SLUp_ValveSetVKLeft", {{6, 6}, {8, 8}, {15, 15}}},
    {"SLUp_ValveSetVKRight", {{7, 7}, {16, 17}}},
};

struct TRadNumbers {
    const char* Name;
    double Min, Max, Step;
    int Decimals;
    const char* Caption;
    const char* Hint;
};

const TRadNumbers kRadNumbers[] = {
    {"LUp_Lmax", 0.1, 10, 0.1, 2, "%S м", "Максимальная длина %S."},
    {"LUp_Hmax", 0.1, 10, 0.1, 1, "%S m", ""},
    {"LUp_Gmax", 0.1, 10, 0.1, 1, "%S m", ""},
    {"LUp_LByH", 0.1, 10, 0.1, 1, "%S m", ""},
    {"LUp_Qpr", 5, 100, 5, 0, "", "Udział mocy grzejnika %S %%"},
    {"LUp_Beta1Pipe", 0.05, 0.95, 0.05, 2, "", "Współczynnik rozpływu %S."},
    {"LUp_dT", 5, 100, 5, 0, "", "Рекомендуемое охлаждение теплоносителя в отопительном приборе %S К."},
};

}  // namespace

void TDM_CatRadiators::CreateChoiceLookUps()
{
    // Every variant with its picture's hint, before the connection look-up's cut.
    auto all = std::make_unique<TLookUp>();
    for (int32_t id = 0; id < RadConnRowCount; ++id)
        all->Add(std::string(kRadConnNames[id]), RadConnPictureHint(id), id);
    for (const TRadVariantSelection& selection : kRadVariantSelections) {
        auto variants = std::make_unique<TSubLookUp>();
        variants->SetName(selection.Name);
        variants->SetLookUp(all.get());
        for (const auto& [from, to] : selection.Ids)
            for (int32_t id = from; id <= to; ++id) variants->AddId(id);
        FSubLookUps[selection.Name] = std::move(variants);
    }
    FAllConnTypes = std::move(all);

    LUp_ConnPriority = new TLookUp(this);
    LUp_ConnPriority->SetName("LUp_ConnPriority");
    for (const int32_t id : RadConnPriority()) LUp_ConnPriority->Add(std::string(kRadConnNames[id]), {}, id);

    LUp_Beta2Def = new TLookUp(this);
    LUp_Beta2Def->SetName("LUp_Beta2Def");
    LUp_Beta2Def->Add("По умолчанию", {}, EmptyInt);
    LUp_Beta2Def->Add("У наружной стены", {}, 0, "1.00");
    LUp_Beta2Def->Add("У внутренней стены", {}, 1, "1.10");
    LUp_Beta2Def->Add("Под потолком", {}, 2, "1.10");
    LUp_Beta2 = new TSubLookUp(this);
    LUp_Beta2->SetName("LUp_Beta2");
    LUp_Beta2->SetLookUp(LUp_Beta2Def);
    for (int32_t id = 0; id <= 2; ++id) LUp_Beta2->AddId(id);

    LUp_TVCheck = new TLookUp(this);
    LUp_TVCheck->SetName("LUp_TVCheck");
    LUp_TVCheck->Add("По умолчанию", {}, -1);
    LUp_TVCheck->Add("Да", {}, 1, "T");
    LUp_TVCheck->Add("Нет", {}, 0, "N");
    SLUp_TVCheck = new TSubLookUp(this);
    SLUp_TVCheck->SetName("SLUp_TVCheck");
    SLUp_TVCheck->SetLookUp(LUp_TVCheck);
    SLUp_TVCheck->AddId(0);
    SLUp_TVCheck->AddId(1);

    TNumLookUp** numbers[] = {&LUp_Lmax, &LUp_Hmax, &LUp_Gmax, &LUp_LByH, &LUp_Qpr, &LUp_Beta1Pipe, &LUp_dT};
    for (size_t i = 0; i < std::size(kRadNumbers); ++i) {
        const TRadNumbers& n = kRadNumbers[i];
        auto* l = new TNumLookUp(this);
        l->SetName(n.Name);
        l->SetMinValue(n.Min);
        l->SetMaxValue(n.Max);
        l->SetIncrement(n.Step);
        l->SetNumFp(n.Decimals);
        if (*n.Caption) l->SetCaptionMask(n.Caption);
        if (*n.Hint) l->SetHintMask(n.Hint);
        *numbers[i] = l;
    }
    LUp_NL = new TLookUp(this);
    LUp_NL->SetName("LUp_NL");
}

void TDM_CatRadiators::LoadCatalogs() { LoadCatalogs(CatalogDataFolder()); }

void TDM_CatRadiators::LoadCatalogs(const std::string& Folder)
{
    FCat->Close();
    ReadCatalogFile(*FIndCat, Folder, "grzejnik.grz", false, [&](const std::string& file, bool show) {
        FIndCat->LoadFromFile(file, RadiatorFileVerInfo(), 1, show);
    });
    FIndCat->AttachItems();
    // Radiators chosen from the catalog read before are gone with it.
    LUpG_AllSelections->RefreshLookUps();
}

namespace {

struct TRadTypeSelection {
    const char* Name;
    std::vector<std::pair<int32_t, int32_t>> Types;
};

// The kinds, each with the catalog look-up of the same name ("SLUp_" becomes "CatLUp_").
const TRadTypeSelection kRadTypeSelections[] = {
    {"SLUp_Plytowe", {{2, 2}}},
    {"SLUp_PlytoweVK", {{3, 3}, {19, 19}}},
    {"SLUp_Konwektorowe", {{4, 4}}},
    {"SLUp_KonwektoroweVK", {{5, 5}, {20, 20}}},
    {"SLUp_Czlonowe", {{1, 1}, {23, 24}}},
    {"SLUp_Lazienkowe", {{6, 6}, {21, 21}}},
    {"SLUp_RuryH", {{11, 14}}},
    {"SLUp_RuryOzebrH", {{7, 10}}},
    {"SLUp_Scienne", {{22, 22}}},
    {"SLUp_All", {{0, 14}, {19, 24}}},
};

}  // namespace

void TDM_CatRadiators::CreateTypeSelections()
{
    LUpG_AllSelections = new TLookUpGroup(this);
    LUpG_AllSelections->SetName("LUpG_AllSelections");
    const auto catLookUp = [this](const std::string& Name, TSubLookUp* Types) {
        auto lookUp = std::make_unique<TCatLookUp>();
        lookUp->SetName(Name);
        lookUp->SetCat(FIndCat.get());
        lookUp->SetSubLookUp(Types);
        LUpG_AllSelections->AddLookUp(lookUp.get());
        FCatLookUps[Name] = std::move(lookUp);
    };
    for (const TRadTypeSelection& selection : kRadTypeSelections) {
        auto types = std::make_unique<TSubLookUp>();
        types->SetName(selection.Name);
        types->SetLookUp(FTypes.get());
        for (const auto& [from, to] : selection.Types)
            for (int32_t id = from; id <= to; ++id) types->AddId(id);
        TSubLookUp* made = types.get();
        FSubLookUps[selection.Name] = std::move(types);
        const std::string name = selection.Name;
        if (name == "SLUp_All")
            for (const char* all : {"LUp_All", "CatLUp_All1", "CatLUp_All2"}) catLookUp(all, made);
        else
            catLookUp("CatLUp_" + name.substr(5), made);
    }
}

TSubLookUp* TDM_CatRadiators::SubLookUp(const std::string& Name) const
{
    const auto at = FSubLookUps.find(Name);
    return at == FSubLookUps.end() ? nullptr : at->second.get();
}

TCatLookUp* TDM_CatRadiators::CatLookUp(const std::string& Name) const
{
    const auto at = FCatLookUps.find(Name);
    return at == FCatLookUps.end() ? nullptr : at->second.get();
}

std::string TDM_CatRadiators::OptionsKey() const { return "CatCalcData\\" + GetName() + "\\R_CatRadOptions\\"; }

void TDM_CatRadiators::SaveOptions()
{
    const std::string key = OptionsKey();
    const TCatRadOptions& o = CatRadOptions;
    for (const auto& [name, value] : {std::pair{"PF_Tz", o.PF_Tz}, std::pair{"PF_Tp", o.PF_Tp},
                                      std::pair{"PF_Ti", o.PF_Ti}, std::pair{"PF_N", o.PF_N}})
        SettingsWriteString(value == EmptyReal ? std::string() : FloatToStr(value), key + name, "F", 1);
    SettingsWriteString(LoadStr(o.PF_EditNelInTab ? kBoolFieldTrueText : kBoolFieldFalseText),
                        key + "PF_EditNelInTab", "F", 1);
}

void TDM_CatRadiators::LoadOptions()
{
    const std::string key = OptionsKey();
    TCatRadOptions& o = CatRadOptions;
    struct TRange {
        const char* Name;
        double* Value;
        double Min, Max;
    };
    for (const TRange& r : {TRange{"PF_Tz", &o.PF_Tz, 25, 150}, TRange{"PF_Tp", &o.PF_Tp, 25, 150},
                            TRange{"PF_Ti", &o.PF_Ti, 5, 30}, TRange{"PF_N", &o.PF_N, 1, 1000}}) {
        const std::string text = Trim(SettingsReadString(key + r.Name, "F", 1, ""));
        double value = EmptyReal;
        if (!text.empty() && StrToFloatPlain(text, value) && value >= r.Min && value <= r.Max) *r.Value = value;
    }
    // Stored as the texts a boolean field shows.
    const std::string edit = Trim(SettingsReadString(key + "PF_EditNelInTab", "F", 1, ""));
    bool value = o.PF_EditNelInTab;
    if (!edit.empty() && TextToBool(edit, LoadStr(kBoolFieldFalseText), LoadStr(kBoolFieldTrueText), value))
        o.PF_EditNelInTab = value;
}

void TDM_CatRadiators::LoadBlocksCatalog() { LoadBlocksCatalog(CatalogDataFolder()); }

void TDM_CatRadiators::LoadBlocksCatalog(const std::string& Folder)
{
    FIndCatBlocks->LoadFromFile(CatalogFileIn(Folder, "Grzejniki.sbl"), SystemBlockSignatures, 1, false);
    FIndCatBlocks->AttachItems();
}

TCatBlockItem* TDM_CatRadiators::GetPictureBlock(const std::string& Symbol)
{
    if (Trim(Symbol).empty()) return nullptr;
    TCatItem* item = FCatPictures->FindBySymbol(Symbol, true);
    return dynamic_cast<TCatBlockItem*>(item ? item->GetBlockItem() : nullptr);
}

bool TDM_CatRadiators::FindRadiator(const std::string& Symbol, TCatRadiatorItem0*& Item)
{
    Item = dynamic_cast<TCatRadiatorItem0*>(FCat->FindBySymbol(Trim(Symbol), true));
    return Item != nullptr;
}

bool TDM_CatRadiators::ShowRadiatorCard(int32_t, const std::string& Symbol)
{
    const std::string trimmed = Trim(Symbol);
    TCatItem* item = FCat->FindBySymbol(trimmed, true);
    if (!item) {
        ShowErrorFmtById(kRadMsgNoRadiator, {trimmed});
        return false;
    }
    item->ShowInfo(this);
    return true;
}

std::string TDM_CatRadiators::ViewCatalog(const std::string& Symbol)
{
    std::string chosen;
    try {
        FCat->ViewItem(Symbol, nullptr, chosen);
    } catch (...) {
        FCat->SetCurrentItemQuiet(nullptr);
        throw;
    }
    FCat->SetCurrentItemQuiet(nullptr);
    return chosen;
}

std::string TDM_CatRadiators::SelectRadiator(const std::string& Symbol)
{
    std::string chosen;
    FCat->SelectItem(Symbol, nullptr, chosen);
    FCat->SetCurrentItemQuiet(nullptr);
    return chosen;
}

std::string TDM_CatRadiators::ConnVariantHint(int32_t Variant)
{
    return Variant >= 0 && Variant < RadConnRowCount ? RadConnPictureHint(Variant) : std::string();
}

double TDM_CatRadiators::OptionsOutput(const TCatRadiatorItem& Item) const
{
    const TCatRadOptions& o = CatRadOptions;
    if (!(o.PF_Tz - o.PF_Tp > 0.5 && o.PF_Tp - o.PF_Ti > 0.5)) return EmptyReal;
    return CalcRadiatorOutput(o.PF_Tz, o.PF_Tp, o.PF_Ti, Item.C1, Item.C2, Item.MC, Item.A0, Item.A1, o.PF_N, Item.F0,
                              Item.Fel);
}

double TDM_CatRadiators::OptionsSizeOutput(const TCatRadiatorItem& Item, int32_t Row) const
{
    const TCatRadOptions& o = CatRadOptions;
    if (Row < 0 || Row >= Item.GetSizeCount() || Item.C1 == EmptyReal) return EmptyReal;
    const TRadNItem& row = Item.GetSizeRow(Row);
    if (row.Nel == EmptyInt || row.Nel <= 0) return EmptyReal;
    if (!(o.PF_Tz - o.PF_Tp > 0.5 && o.PF_Tp - o.PF_Ti > 0.5)) return EmptyReal;
    return CalcRadiatorOutput(o.PF_Tz, o.PF_Tp, o.PF_Ti, Item.C1 * row.EffectiveQcor(), Item.C2, Item.MC, Item.A0,
                              Item.A1, row.Nel, Item.F0, Item.Fel);
}

double TDM_CatRadiators::OptionsSizeFlow(const TCatRadiatorItem& Item, int32_t Row) const
{
    const double q = OptionsSizeOutput(Item, Row);
    if (q == EmptyReal) return EmptyReal;
    const TCatRadOptions& o = CatRadOptions;
    return q / ((o.PF_Tz - o.PF_Tp) * HeatCarrierSpecificHeat((o.PF_Tz + o.PF_Tp) / 2));
}

// --- text lists

std::string RadSizeItemsText(TCatRadiatorItem& Item)
{
    std::string text;
    for (int32_t i = 0; i < Item.GetSizeCount(); ++i) {
        const TRadNItem& row = Item.GetSizeRow(i);
        text += (row.Nel == EmptyInt ? std::string() : std::to_string(row.Nel)) + "|" + row.GetSymbol() + "|" +
                Item.GetCatSymbol(i) + "|" + std::to_string(row.DztInSeriesIndex) + "|" +
                Trim(RealToText(0, 4, row.Qcor)) + "|" + (row.Flag(TRadNItem::rnNeedOrder) ? "T" : "") + "|" +
                (row.Flag(TRadNItem::rnRemoved) ? "T" : "") + ";";
    }
    return text;
}

void SetRadSizeItemsText(TCatRadiatorItem& Item, const std::string& Text)
{
    while (Item.GetSizeCount() > 0) Item.DeleteSizeRow(Item.GetSizeCount() - 1);
    for (std::string entry : RadSplitEntries(Text, ";\r\n")) {
        entry.erase(0, std::min(entry.find_first_not_of(' '), entry.size()));
        if (entry.empty()) continue;
        const std::vector<std::string> parts = RadSplit(entry, '|');
        const size_t n = parts.size();
        // A field counts only when a "|" follows it; the last flag is the rest of the entry.
        const auto field = [&](size_t k) { return k + 1 < n ? parts[k] : std::string(); };
        auto row = std::make_unique<TRadNItem>();
        int32_t nel = EmptyInt;
        if (TryStrToInt(Trim(parts[0]), nel)) row->Nel = nel;
        row->SetSymbol(field(1));
        uint8_t valve = 255;
        row->DztInSeriesIndex = TextToByte(Trim(field(3)), valve) ? valve : 255;
        row->Qcor = RadListValue(field(4));
        row->SetFlag(TRadNItem::rnNeedOrder, RadFlagText(field(5)));
        std::string rest;
        for (size_t k = 6; k < n; ++k) rest += (k > 6 ? "|" : "") + parts[k];
        row->SetFlag(TRadNItem::rnRemoved, RadFlagText(rest));
        Item.InsertSizeRow(Item.GetSizeCount(), std::move(row));
    }
    for (int32_t i = Item.GetSizeCount() - 1; i >= 0; --i)
        if (Item.GetSizeRow(i).IsEmpty()) Item.DeleteSizeRow(i);
}

std::string RadKvDnItemsText(const TCatRadiatorItem& Item, bool First)
{
    std::string text;
    for (int32_t i = 0; i < Item.GetKvDnCount(); ++i) {
        const TRadKvDnItem& row = Item.GetKvDnRow(i);
        text += RadListText(First ? row.b0 : row.b1, 5);
    }
    return text;
}

void SetRadKvDnItemsText(TCatRadiatorItem& Item, bool First, const std::string& Text)
{
    std::vector<std::string> entries = RadSplit(Text, ';');
    while (!entries.empty() && (Trim(entries.back()).empty() || Trim(entries.back()) == "_")) entries.pop_back();
    // One row per DN of the table at most.
    if (entries.size() > static_cast<size_t>(RadDnCount)) entries.resize(RadDnCount);
    while (Item.GetKvDnCount() < static_cast<int32_t>(entries.size()))
        Item.InsertKvDnRow(Item.GetKvDnCount(), std::make_unique<TRadKvDnItem>());
    for (int32_t i = 0; i < Item.GetKvDnCount(); ++i) {
        const double value = i < static_cast<int32_t>(entries.size()) ? RadListValue(entries[i]) : EmptyReal;
        (First ? Item.GetKvDnRow(i).b0 : Item.GetKvDnRow(i).b1) = value;
    }
    while (Item.GetKvDnCount() > 0 && Item.GetKvDnRow(Item.GetKvDnCount() - 1).IsEmpty())
        Item.DeleteKvDnRow(Item.GetKvDnCount() - 1);
    Item.UpdateSets();
}

std::string RadConnItemsText(const TCatRadiatorItem& Item, bool First)
{
    std::string text;
    for (int32_t i = 0; i < Item.GetConnCount(); ++i) {
        const TRadConnItem& row = Item.GetConnRow(i);
        text += RadListText(First ? row.Beta3 : row.KvCor, 3);
    }
    return text;
}

void SetRadConnItemsText(TCatRadiatorItem& Item, bool First, const std::string& Text)
{
    const std::vector<std::string> entries = RadSplit(Text, ';');
    for (int32_t i = 0; i < Item.GetConnCount(); ++i) {
        const double value = i < static_cast<int32_t>(entries.size()) ? RadListValue(entries[i]) : EmptyReal;
        (First ? Item.GetConnRow(i).Beta3 : Item.GetConnRow(i).KvCor) = value;
    }
}

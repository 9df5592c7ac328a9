#include "catalogs/DMCatPipes.h"

#include <array>
#include <string_view>

#include "foundation/FGlyphs.h"
#include "catalog/CatExtraItems.h"
#include "datafw/CatItems.h"
#include "datafw/CatLookUp.h"
#include "catalog/CatStartup.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCustomDatCat.h"
#include "catalog/StartUpModule.h"
#include "catalog16/DaneKat.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/Connections.h"
#include "catalogs/FSelectDnAl.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpList.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "foundation/Formatting.h"
#include "foundation/TextToValue.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

TDM_CatPipes* DM_CatPipes = nullptr;

namespace {
TStartUpModule<TDM_CatPipes> StartUpCatPipes;
}

void CreatePipesDataModule()
{
    StartUpCatPipes.Create(InitCatPipeUnit, [](TDM_CatPipes& m) {
        // The older holder's pipe file, read once at start as the 16/32 server's creation asks.
        m.LoadCatalog();
    });
}

void FreePipesDataModule()
{
    StartUpCatPipes.Free(DoneCatPipeUnit);
}

namespace {

struct TConnTypeRow {
    std::string_view Caption, Description, Code, Glyph;
    int32_t Id;
};

// In list order; the captions mix scripts as the users type them (Latin M, CU, F and D).
constexpr TConnTypeRow kConnTypeRows[] = {
    {"", "Brak połączenia", "", "", EmptyInt},
    {"РВ", "Резьба внутренняя дюймовая.", "GW", "gl_ConnGW", 105},
    {"РН", "Резьба наружная дюймовая.", "GZ", "gl_ConnGZ", 100},
    {"MВ", "Резьба внутренняя метрическая.", "MW", "gl_ConnMW", 205},
    {"MН", "Резьба наружная метрическая.", "MZ", "gl_ConnMZ", 200},
    {"F10", "Соединение фланцевое PN 10.", "F10", "gl_ConnF10", 120},
    {"F16", "Соединение фланцевое PN 16.", "F16", "gl_ConnF16", 125},
    {"F20", "Соединение фланцевое PN 20.", "F20", "gl_ConnF20", 130},
    {"CUВ", "Диаметр трубопровода Cu, соединение внутреннее паяное.", "CUW", "gl_ConnCUW", 225},
    {"CUН", "Диаметр трубопровода Cu, соединение наружное паяное.", "CUZ", "gl_ConnCUZ", 220},
    {"П", "Пресс-соединение зажимное ", "P", "gl_ConnP", 10},
    {"С", "Соединение зажимное свинчиваемое.", "S", "gl_ConnS", 15},
    {"Флан.", "Соединение фланцевое", "DW", "gl_ConnDW", 5},
    {"D - нар.", "Диаметр трубопровода, соединение наружное ", "DZ", "gl_ConnDZ", 0},
};

struct TPipeTypeRow {
    std::string_view Caption, Code;
    int32_t Id;
};

constexpr TPipeTypeRow kPipeTypeRows[] = {
    {"Zamieniacze", "ZAM", 255}, {"Другой тип", "INNE", 0},          {"Стальные", "STALOWE", 1},
    {"Полимерные", "PLASTIKOWE", 2}, {"Медные", "MIEDZIANE", 3},
};

// The fittings that stand for the local resistances of the fitting types 21 to 30, in type
// order; their Polish letters as the older texts hold them.
constexpr std::array<std::string_view, 10> kResistanceSymbols = {
    "KOLANO90", "ЈUK90", "KOLANO45", "ЈUK45", "KOMP-U", "KOMP-M", "REDUKCJA", "ROZSZERZENIE", "OBEJЊCIE", "ODSADZKA"};

constexpr uint32_t kPipeMsgNoInfo = 67377;
constexpr int32_t kPipeMsgDnNotInSeries = 198460;
constexpr int32_t kPipeMsgNoSymbol = 198471;
constexpr int32_t kPipeMsgNoSeries = 198472;
constexpr uint32_t kPipeMsgDnHeader = 67402;

}  // namespace

TDM_CatPipes::TDM_CatPipes(TComponent* AOwner)
    : TComponent(AOwner), FConnTypes(std::make_unique<TLookUp>()), FTypes(std::make_unique<TLookUp>()), FDn(std::make_unique<TLookUp>()), FDng(std::make_unique<TLookUp>()),
      FIndCat(std::make_unique<TIndCat>(nullptr)), FCat(std::make_unique<TCat>(nullptr))
{
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FIndCat.get()), static_cast<TCustomCat*>(FCat.get())}) {
        cat->Caption = "Каталог труб";
        cat->Id = 11;
    }
    FCat->IndCat = FIndCat.get();
    FCat->DefaultExt = "pipe";
    FCat->Filter = "Wszystkie pliki (*.*)|*.*|Rury (*.pipe)|*.pipe|Rury 16 (*.ru#)|*.ru#";
    FCat->FilterIndex = 2;
    FCat->AllowDuplicates = false;
    FCat->AllowEmptySymbols = false;
    SetName("DM_CatPipes");
    LUp_All = new TCatLookUp(this);
    LUp_All->SetName("LUp_All");
    LUp_All->SetCat(FIndCat.get());
    LUp_All->SetAddEditItem(true);
    IndCatDoc = new TIndCat(this);
    IndCatDoc->SetName("IndCatDoc");
    TempCatDoc = new TCat(this);
    TempCatDoc->SetName("TempCatDoc");
    TempCatDoc->IndCat = IndCatDoc;
    FCat->SelectEx = SettingsReadBool("Cat\\" + GetName(), "SelectEx", 1, true);
    FCat->ViewEx = SettingsReadBool("Cat\\" + GetName(), "ViewEx", 1, true);
    FIndCat->SelectEx = SettingsReadBool("IndCat\\" + GetName(), "SelectEx", 1, true);
    FIndCat->ViewEx = SettingsReadBool("IndCat\\" + GetName(), "ViewEx", 1, true);
    IndCatDlg = DatCatNewDlg(this, "IndCatDlg");
    FIndCat->SetSelectCatDlg(IndCatDlg);
    FIndCat->SetViewCatDlg(IndCatDlg);
    CatDlg = DatCatNewDlg(this, "CatDlg");
    FCat->SetEditCatDlg(CatDlg);
    FCat->SetSelectCatDlg(CatDlg);
    FCat->SetViewCatDlg(CatDlg);
    CatDztDlg = DatCatNewDlg(this, "CatDztDlg");
    CreateRecords();
    CreateProjectRecords();
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FIndCat.get()), static_cast<TCustomCat*>(FCat.get())}) {
        cat->OnGetFormEx = [this](TComponent* Sender, TCatDisplayMode Mode, TCatItem* Item, TCustomCatItemForm0*& Form) {
            CatGetFormEx(Sender, Mode, Item, Form);
        };
        cat->OnItemSelChange = [this](TObject* Sender, TCatItem* Item, bool Take) { IndCatItemSelChange(Sender, Item, Take); };
        cat->OnGetDocItems = [this](TObject* Sender, TCatItem* Item, TObjectCollection*& Docs) {
            CatGetDocItems(Sender, Item, Docs);
        };
    }
    FIndCat->OnFindCatItemEx = [this](const std::string& Symbol, const std::string&, TCatItem*& Item) {
        TCatPipeItem* pipe = nullptr;
        FindPipeEx(Symbol, pipe);
        Item = pipe;
    };
    // A catalog asked for a new item makes none; every insertion is allowed.
    FCat->OnGetNewItem = [](TObject*, TCatItem*& Item) { Item = nullptr; };
    FCat->OnInsertItemQuery = [](TObject*, TCatItem*, bool& Allowed) { Allowed = true; };
    FDng->Add("", "Nie podana średnica.", EmptyInt);
    for (int32_t i = 0; i < StandardDnCount; ++i) FDng->Add(std::to_string(StandardDn(i)), {}, i);
    for (const TPipeTypeRow& row : kPipeTypeRows)
        FTypes->Add(std::string(row.Caption), {}, row.Id, std::string(row.Code));
    for (const TConnTypeRow& row : kConnTypeRows) {
        TCustomLookUpItem& item =
            FConnTypes->Add(std::string(row.Caption), std::string(row.Description), row.Id, std::string(row.Code));
        if (!row.Glyph.empty())
            if (const TBitmap* glyph = GlyphsResGlyph(row.Glyph)) item.SetGlyph(glyph);
    }
    DM_CatPipes = this;
}

TDM_CatPipes::~TDM_CatPipes()
{
    // A module made after the start-up one hands the program back to it.
    if (DM_CatPipes == this) DM_CatPipes = StartUpCatPipes.After(this);
    // The catalogs may announce while they go; the records they reach go with this module.
    for (TCustomCat* cat : {static_cast<TCustomCat*>(FIndCat.get()), static_cast<TCustomCat*>(FCat.get())}) {
        cat->OnGetFormEx = nullptr;
        cat->OnItemSelChange = nullptr;
        cat->OnGetDocItems = nullptr;
        cat->OnFindCatItemEx = nullptr;
    }
    FCat.reset();
    FIndCat.reset();
    // A DN list still pulled down shows no look-up of a module that is gone.
    if (auto* list = dynamic_cast<TLookUpList*>(CurrentLookUpList())) {
        const TCustomLookUp* shown = list->GetLookUp();
        if (shown == FDn.get() || shown == FTypes.get() || shown == FConnTypes.get()) {
            list->SetLookUp(nullptr);
            list->CloseList();
        }
    }
}

void TDM_CatPipes::LoadCatalog() { LoadCatalog(CatalogDataFolder()); }

void TDM_CatPipes::LoadCatalog(const std::string& Folder)
{
    FCat->Close();
    ReadCatalogFile(*FIndCat, Folder, "Rury.rur", false, [&](const std::string& file, bool show) {
        FIndCat->LoadFromFile16(file, OldPipeSeriesSignatures.get(), 1, show);
    });
    FIndCat->AttachItems();
}

std::string TDM_CatPipes::SelectPipe(const std::string& Symbol)
{
    std::string chosen;
    const TCatDisplayMode mode = FCat->DisplayMode;
    FCat->SetDialogMode(cdmSelectItem);
    try {
        FCat->SelectItem(Symbol, nullptr, chosen);
    } catch (...) {
        FCat->SetDialogMode(mode);
        throw;
    }
    FCat->SetDialogMode(mode);
    FCat->SetCurrentItemQuiet(nullptr);
    FIndCat->SetCurrentItemQuiet(nullptr);
    return chosen;
}

std::string TDM_CatPipes::ViewPipe(const std::string& Symbol)
{
    std::string shown;
    FCat->ViewItem(Symbol, nullptr, shown);
    FCat->SetCurrentItemQuiet(nullptr);
    FIndCat->SetCurrentItemQuiet(nullptr);
    return shown;
}

bool TDM_CatPipes::ShowPipeCard(TComponent* Owner, const std::string& Symbol)
{
    TCatPipeItem* pipe = nullptr;
    if (!FindPipe(Symbol, pipe)) {
        ShowErrorFmtById(kPipeMsgNoInfo, {Trim(Symbol)});
        return false;
    }
    pipe->ShowInfo(Owner);
    return true;
}

bool TDM_CatPipes::FindDocItem(const std::string& Symbol, TCatItem*& Item)
{
    return FindOrTakeIndCatItem(Symbol, TempCatDoc, IndCatDoc, Item);
}

void TDM_CatPipes::CatGetDocItems(TObject*, TCatItem* Item, TObjectCollection*& DocItems)
{
    DocItems = nullptr;
    TCatItem* doc = nullptr;
    if (Item && FindDocItem(Item->GetProdSymbol(), doc)) DocItems = doc->GetDocItems();
}

bool TDM_CatPipes::FindPipe(const std::string& Symbol, TCatPipeItem*& Item)
{
    Item = dynamic_cast<TCatPipeItem*>(FCat->FindBySymbol(Trim(Symbol), false));
    return Item != nullptr;
}

bool TDM_CatPipes::FindPipeEx(const std::string& Symbol, TCatPipeItem*& Item)
{
    // The catalog's search reads a series found in the index catalog in full.
    Item = dynamic_cast<TCatPipeItem*>(FCat->FindItemBySymbol(Symbol, 0));
    if (!Item) Item = dynamic_cast<TCatPipeItem*>(FIndCat->FindBySymbol(Trim(Symbol), false));
    return Item != nullptr;
}

bool TDM_CatPipes::FindPipeChecked(const std::string& Symbol, TCatPipeItem*& Item, bool ShowMessage)
{
    Item = nullptr;
    bool found = false;
    if (Trim(Symbol).empty()) {
        CheckResult->SetKind(kPipeMsgNoSymbol);
    } else if (FindPipe(Symbol, Item)) {
        found = true;
    } else {
        CheckResult->SetKind(kPipeMsgNoSeries);
        CheckResult->AddText(Trim(Symbol));
    }
    if (!found && ShowMessage) ShowCheckResult();
    return found;
}

bool TDM_CatPipes::CheckPipeDn(const std::string& Symbol, int32_t Dn, bool ShowMessage)
{
    TCatPipeItem* pipe = nullptr;
    if (!FindPipeChecked(Symbol, pipe, ShowMessage)) return false;
    if (pipe->HasDn(Dn)) return true;
    CheckResult->SetKind(kPipeMsgDnNotInSeries);
    CheckResult->AddInteger(Dn);
    if (ShowMessage) ShowCheckResult();
    return false;
}

bool TDM_CatPipes::FillDnLookUp(bool WithHeader, const std::string& Symbol)
{
    TCatPipeItem* pipe = nullptr;
    if (Trim(Symbol).empty()) {
        ShowErrorFmtById(kPipeMsgNoSymbol, {});
        return false;
    }
    if (!FindPipe(Symbol, pipe)) {
        ShowErrorFmtById(kPipeMsgNoSeries, {Trim(Symbol)});
        return false;
    }
    FDn->Clear();
    if (WithHeader) FDn->Add(LoadStr(kPipeMsgDnHeader));
    for (int32_t i = 0; i < pipe->DnCount(); ++i) {
        const TPipeDnItem& row = *pipe->DnItem(i);
        const std::string dn = IntToShortText(row.Dnom);
        std::string caption = dn;
        if (pipe->ShowsWall() && !IsEmptyReal(row.Dout) && !IsEmptyReal(row.Dins))
            caption += "x" + StrReal((row.GetDoutmm() - row.GetDinsmm()) / 2, 0, 1);
        FDn->Add(caption, {}, row.Dnom, dn);
    }
    return true;
}

void TDM_CatPipes::ShowDnLookUp(TWinControl* Control, bool WithHeader, int32_t X, int32_t Y, const std::string& Symbol)
{
    if (!FillDnLookUp(WithHeader, Symbol)) return;
    const int32_t width = Control ? Control->GetWidth() : 120;
    FDn->PullDownAt(X, Y, width, 0, rsCaption, nullptr, {});
}

TF_SelectDnAl* TDM_CatPipes::ShowSelectDn(TWinControl* Control, int32_t X, int32_t Y, const std::string& Text,
                                          const std::string& PipeSymbol)
{
    auto* form = new TF_SelectDnAl(Control);
    TCatPipeItem* pipe = nullptr;
    FindPipe(PipeSymbol, pipe);
    form->SetPipe(pipe);
    form->SetText(Text);
    form->SetLeft(X);
    form->SetTop(Y);
    form->Show();
    return form;
}

void TDM_CatPipes::LocalResistanceName(int32_t Type, std::string& Text)
{
    Text.clear();
    std::string symbol;
    if (Type >= 21 && Type <= 30)
        symbol = kResistanceSymbols[static_cast<size_t>(Type - 21)];
    else if (Type == 39)
        symbol = "SYGCIЊ";
    else if (Type == 105)
        symbol = "KRYZA";
    else if (Type != 33) {
        Text = "???";
        return;
    }
    if (const auto cached = FResistanceNames.find(Type); cached != FResistanceNames.end()) {
        Text = cached->second;
        return;
    }
    // The fittings module names no pipe-manifold fitting yet: type 33 has no name.
    if (symbol.empty() || !ActivePipeSeries) return;
    TCatItem* fitting = FindPolishSymbol(*ActivePipeSeries->GetFittingsCat(), symbol);
    if (!fitting) return;
    Text = fitting->GetDisplaySymbol();
    if (!Text.empty()) FResistanceNames[Type] = Text;
}

std::string TPipesCatalogServices::ChoosePipe(const std::string& CurrentText)
{
    return DM_CatPipes ? DM_CatPipes->SelectPipe(CurrentText) : std::string();
}

TPipesCatalogServices& PipesCatalogServices()
{
    static TPipesCatalogServices& services = *new TPipesCatalogServices;
    return services;
}

#pragma once
// The radiator catalog data module: the catalog of radiators and its index over the catalog
// file, the look-ups of radiator types and connection variants, the options of the catalog
// window with the output they show, the text lists through which the catalog table edits the
// rows of a radiator, and the services other windows call (load, find, show a card, choose).
#include <array>
#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <string>

#include "catalog/ItemChangeHooks.h"
#include "platform/rtl/Classes.h"

class TCat;
class TCustomCat;
class TCatBlockItem;
class TCatRadiatorsSeriesItem;
class TCustomCatItemForm0;
class TDBTabData;
class TJwDBRecord;
class TRadNItem;
class TCatDlg;
class TCatManagerDlg;
class TCatLookUp;
class TNumLookUp;
class TObjectCollection;
class TLookUpGroup;
class TSubLookUp;
class TCatItem;
class TCatRadiatorItem;
class TCatRadiatorItem0;
class TIndCat;
class TLookUp;

// Options of the catalog window; not linked to an item.
struct TCatRadOptions {
    double PF_Tz = 75;  // supply, 25 .. 150 °C
    double PF_Tp = 65;  // return, 25 .. 150 °C
    double PF_Ti = 20;  // room, 5 .. 30 °C
    double PF_N = 10;   // elements of the shown output, 1 .. 1000
    bool PF_EditNelInTab = true;
};

// A pair of mirrored connection variants, left and right.
class TRadConnPair : public TObject {
public:
    TRadConnPair(int32_t ALeft, int32_t ARight) : Left(ALeft), Right(ARight) {}
    int32_t Left;
    int32_t Right;
};

class TDM_CatRadiators : public TComponent {
public:
    // Connection rows the connection table shows.
    static constexpr int32_t ConnTableRows = 15;

    // Fills the look-ups (the connection variants cut to 15 entries) and becomes
    // DM_CatRadiators while it lives.
    explicit TDM_CatRadiators(TComponent* AOwner = nullptr);
    ~TDM_CatRadiators() override;
    TDM_CatRadiators(const TDM_CatRadiators&) = delete;
    TDM_CatRadiators& operator=(const TDM_CatRadiators&) = delete;

    TCat* Cat() const { return FCat.get(); }
    TIndCat* IndCat() const { return FIndCat.get(); }
    // The pictures and drawing blocks of radiators, each over its index ("RADPIC" and "RADBLO"
    // in the drawing module's picture catalogs).
    TCat* CatPictures() const { return FCatPictures.get(); }
    TIndCat* IndCatPictures() const { return FIndCatPictures.get(); }
    TCat* CatBlocks() const { return FCatBlocks.get(); }
    TIndCat* IndCatBlocks() const { return FIndCatBlocks.get(); }
    // The valves built into radiators, over their index.
    TCat* CatDzt() const { return FCatDzt.get(); }
    TIndCat* IndCatDzt() const { return FIndCatDzt.get(); }
    // The documents of radiators and of built-in valves: each index and the full items taken
    // from it (owned by the module).
    TIndCat* IndCatDoc = nullptr;
    TCat* TempCatDoc = nullptr;
    TIndCat* IndCatDztDoc = nullptr;
    TCat* TempCatDztDoc = nullptr;
    // The documents item of the symbol, taken from its index when needed; false when none.
    bool FindDocItem(const std::string& Symbol, TCatItem*& Item);
    bool FindDztDocItem(const std::string& Symbol, TCatItem*& Item);
    // The documents of a radiator or a built-in valve: those of the documents item of its
    // product symbol; none without one.
    void CatGetDocItems(TObject* Sender, TCatItem* Item, TObjectCollection*& DocItems);
    void CatDztGetDocItems(TObject* Sender, TCatItem* Item, TObjectCollection*& DocItems);
    // The choice windows of the radiators and of the built-in valves (owned by the module).
    TCatManagerDlg* CatManDlg = nullptr;
    TCatManagerDlg* IndCatManDlg = nullptr;
    TCatDlg* CatDztDlg = nullptr;
    TCatDlg* IndCatDztDlg = nullptr;
    TCatManagerDlg* CatDztManDlg = nullptr;
    TCatManagerDlg* IndCatDztManDlg = nullptr;

    // Radiator types: 255 replacer, 0 other, then the kinds with their short symbols.
    TLookUp* LUp_Types() const { return FTypes.get(); }
    // The default entry, then the variants by id.
    TLookUp* LUp_ConnTypes() const { return FConnTypes.get(); }
    // The variants in the order a radiator's default connection is chosen by.
    TLookUp* LUp_ConnPriority = nullptr;
    // The radiator's place ("По умолчанию" and three places with their factors), the places
    // alone, and the yes/no/default switch with its yes/no part (owned by the module).
    TLookUp* LUp_Beta2Def = nullptr;
    TSubLookUp* LUp_Beta2 = nullptr;
    TLookUp* LUp_TVCheck = nullptr;
    TSubLookUp* SLUp_TVCheck = nullptr;
    // Numbers offered to other windows: lengths, heights, depths and length by height in m, the
    // share of output in %, the flow share of a pipe, the cooling in K, and an empty list.
    TNumLookUp* LUp_Lmax = nullptr;
    TNumLookUp* LUp_Hmax = nullptr;
    TNumLookUp* LUp_Gmax = nullptr;
    TNumLookUp* LUp_LByH = nullptr;
    TNumLookUp* LUp_Qpr = nullptr;
    TNumLookUp* LUp_Beta1Pipe = nullptr;
    TNumLookUp* LUp_dT = nullptr;
    TLookUp* LUp_NL = nullptr;

    // The values of the window's options, as the user left them (read at creation; defaults
    // where nothing valid was stored); R_CatRadOptions shows them.
    TCatRadOptions CatRadOptions;

    // The records of the item forms: the radiator or series shown, a member's radiator and its
    // entry, the rows of the three tables of a radiator, and the window's options.
    TJwDBRecord* R_CatItem = nullptr;
    TJwDBRecord* R_SeriesCatItem = nullptr;
    TJwDBRecord* R_Series = nullptr;
    TJwDBRecord* R_RadKvDnItem = nullptr;
    TJwDBRecord* R_RadConnItem = nullptr;
    TJwDBRecord* R_RadNItem = nullptr;
    TJwDBRecord* R_CatRadOptions = nullptr;
    // A pair of mirrored connection variants with the factors of both; the report's page.
    TJwDBRecord* R_RadConnItemNew = nullptr;
    TJwDBRecord* R_RadReport = nullptr;
    // The members of a series, the hydraulic rows by DN, the connection variants and the sizes.
    TDBTabData* TD_Series = nullptr;
    TDBTabData* TD_RadKvDnItems = nullptr;
    TDBTabData* TD_RadConnItems = nullptr;
    // The mirrored pairs of variants, one row each (no window shows it).
    TDBTabData* TD_RadConnItemsNew = nullptr;
    // The items of the working catalog (none without one); rows are inserted only when it is the
    // module's own catalog.
    TDBTabData* TD_CatItems = nullptr;
    TCustomCat* WorkCat = nullptr;
    TDBTabData* TD_RadNItems = nullptr;

    // The item linked to R_CatItem as a radiator or series, as a radiator, as a series; and the
    // size row R_RadNItem shows while a radiator is shown.
    TCatRadiatorItem0* CurrentItem() const;
    TCatRadiatorItem* CurrentRadiator() const;
    TCatRadiatorsSeriesItem* CurrentSeries() const;
    TRadNItem* CurrentSizeRow() const;
    // True while the item shown belongs to a catalog being edited.
    bool IsEditing() const;

    // The catalog's events: the form for the item (a series form or a radiator form, the records
    // read-only outside edit mode) and the item shown.
    void CatGetFormEx(TComponent* Sender, int32_t DisplayMode, TCatItem* Item, TCustomCatItemForm0*& Form);
    void CatItemSelChange(TObject* Sender, TCatItem* Item, bool TakeData);
    // Called after the item shown changed; each open item form registers its routine.
    TItemChangeHooks ItemChangeNotify;
    // The choose and view dialogs of the index catalog and of the catalog (owned by the module).
    TCatDlg* IndCatDlg = nullptr;
    TCatDlg* CatDlg = nullptr;
    // The choose windows of the block and picture catalogs (owned by the module).
    TCatDlg* CatBlocksDlg = nullptr;
    TCatDlg* CatPicturesDlg = nullptr;
    // The fields the two dialogs search: symbol, description, producer, catalog number, other
    // languages, the documents' description and file, the built-in valve's symbol and the
    // visible symbols.
    TSubLookUp* SLUp_CatSearchFields = nullptr;
    // The radiator kinds other windows choose from ("SLUp_Plytowe" ..., "SLUp_All": every type
    // but the vertical smooth pipes), and the connection variants of a side ("SLUp_LeftVariants",
    // "SLUp_RightVariants") and of its valve sets ("SLUp_ValveSetLeft", "SLUp_ValveSetBottomLeft",
    // "SLUp_ValveSetVKLeft" and the same with "Right"); nil for a name the module has none of.
    TSubLookUp* SubLookUp(const std::string& Name) const;
    // The radiators of the index catalog of one kind ("CatLUp_Plytowe" ...), or of every kind
    // of "SLUp_All" ("LUp_All", "CatLUp_All1", "CatLUp_All2"); nil for a name the module has
    // none of.
    TCatLookUp* CatLookUp(const std::string& Name) const;
    // Every catalog look-up of the module; emptied of its chosen radiators whenever the catalog
    // is read again (owned by the module).
    TLookUpGroup* LUpG_AllSelections = nullptr;

    // Opens the index catalog on "grzejnik.grz" of the catalog data folder (or of the folder
    // given), in either generation of the file.
    void LoadCatalogs();
    void LoadCatalogs(const std::string& Folder);
    // Opens the block index on "Grzejniki.sbl" of the catalog data folder (or of the folder
    // given); its blocks are read when asked for.
    void LoadBlocksCatalog();
    void LoadBlocksCatalog(const std::string& Folder);
    // The picture catalog's block of the symbol; nil for a blank symbol or when none.
    TCatBlockItem* GetPictureBlock(const std::string& Symbol);
    // By symbol, searching the index catalog too; false when none.
    bool FindRadiator(const std::string& Symbol, TCatRadiatorItem0*& Item);
    // Shows the card of the radiator of the symbol, or message 1898 with the trimmed symbol.
    bool ShowRadiatorCard(int32_t Mode, const std::string& Symbol);
    // The catalog's view and choice dialogs starting at the symbol; the symbol chosen, empty
    // when none. The catalog has no current item afterwards.
    std::string ViewCatalog(const std::string& Symbol);
    std::string SelectRadiator(const std::string& Symbol);

    // The hint of a connection variant's field: that of the variant with its id, from the
    // full list of variants (the look-up keeps only the first ones).
    static std::string ConnVariantHint(int32_t Variant);
    // The window's output of a radiator (PF_Qo) at the options with N elements, or of a size
    // row (PF_NQo, its Nel and output factor); empty unless the supply exceeds the return and
    // the return the room by more than 0.5 K, and unless every value is set.
    double OptionsOutput(const TCatRadiatorItem& Item) const;
    double OptionsSizeOutput(const TCatRadiatorItem& Item, int32_t Row) const;
    // The flow of a size's output at the options, kg/s (PF_G).
    double OptionsSizeFlow(const TCatRadiatorItem& Item, int32_t Row) const;
    // Writes CatRadOptions where LoadOptions reads them; each change of an option calls it.
    void SaveOptions();

private:
    void CreateTypeSelections();
    void CreateValveAndDocCatalogs();
    void CreateChoiceLookUps();
    // CatRadOptions from the settings, where the options record keeps them.
    void LoadOptions();
    std::string OptionsKey() const;

    void CreateItemRecords();
    void CreateRowRecords();
    void CreateSeriesRecords();
    void CreateTables();
    void SeriesCellEnter(int32_t Row);
    std::unique_ptr<TLookUp> FTypes;
    std::unique_ptr<TLookUp> FConnTypes;
    // Every connection variant, under the variant sub-look-ups.
    std::unique_ptr<TLookUp> FAllConnTypes;
    // The rows of TD_RadConnItemsNew.
    std::array<TRadConnPair, ConnTableRows> FConnPairs{{{0, 18}, {1, 19}, {2, 20}, {3, 21}, {4, 22}, {5, 23}, {9, 24},
                                                        {10, 25}, {11, 26}, {12, 27}, {13, 28}, {14, 29}, {6, 7},
                                                        {15, 16}, {8, 17}}};
    std::unique_ptr<TIndCat> FIndCat;
    std::unique_ptr<TCat> FCat;
    std::unique_ptr<TIndCat> FIndCatPictures;
    std::unique_ptr<TCat> FCatPictures;
    std::unique_ptr<TIndCat> FIndCatBlocks;
    std::unique_ptr<TCat> FCatBlocks;
    std::unique_ptr<TIndCat> FIndCatDzt;
    std::unique_ptr<TCat> FCatDzt;
    // After the look-ups and catalogs they show, so they go first.
    std::map<std::string, std::unique_ptr<TSubLookUp>> FSubLookUps;
    std::map<std::string, std::unique_ptr<TCatLookUp>> FCatLookUps;
};

// The program-wide module: the one made last, else the start-up one; nil while none exists.
extern TDM_CatRadiators* DM_CatRadiators;
// The program's own module, made once at start with its unit and its catalogs and blocks read;
// freed at exit.
void CreateRadiatorsDataModule();
void FreeRadiatorsDataModule();

// The text lists of the catalog table.
// Sizes: Nel|Symbol|CatSymbol|valve|Qcor|on order|withdrawn; per row.
std::string RadSizeItemsText(TCatRadiatorItem& Item);
void SetRadSizeItemsText(TCatRadiatorItem& Item, const std::string& Text);
// b0 (First) or b1 of the hydraulic rows: "value;" or "_;" per row.
std::string RadKvDnItemsText(const TCatRadiatorItem& Item, bool First);
void SetRadKvDnItemsText(TCatRadiatorItem& Item, bool First, const std::string& Text);
// Beta3 (First) or KvCor of the connection rows.
std::string RadConnItemsText(const TCatRadiatorItem& Item, bool First);
void SetRadConnItemsText(TCatRadiatorItem& Item, bool First, const std::string& Text);

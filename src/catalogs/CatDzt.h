#pragma once
// The fittings catalog data module: the fittings catalog over its file, the picture and block
// catalogs of fittings, the fitting types with their subsets, the selection switches that fitting
// rows and items read, the look-ups by symbol and the catalog cards and dialogs, and the drawing
// blocks of fittings and manifolds composed from the block catalog.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalog/ItemChangeHooks.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/Classes.h"

class TCat;
class TCatBlockItem;
class TCatDztOrFittItem0;
class TCatDztSeriesItem;
class TCustomCatItemForm0;
class TDBTabData;
class TDztDNPresetItem0;
class TJwDBRecordsGroup;
class TCatDlg;
class TCatItem;
class TCustomCat;
class TDiagramPlanAnCrossBlocks;
class TFileVerInfo;
class TIndCat;
class TDataBooleanField;
class TDataFloatField;
class TIntSet;
class TJwDBRecord;
class TLookUp;
class TCatLookUp;
class TSubLookUp;
class TLookUpGroup;
class TObjectCollection;

// Fitting type ids of the type look-up that the item rules name.
enum : int32_t {
    dztCirculationTV = 14,
    dztElbow90 = 21,
    dztCompensatorM = 26,
    dztOrifice = 105,
    dztSetKv = 106,
    dztThermostatic = 117,
    dztElbowCu = 118,
    dztSetdP = 121,
    dztSetZeta = 122,
    dztThermostaticRegQ = 10009,
    dztManifold2SideSupply = 20181,
    dztManifold2SideReturn = 30181,
};

// The values of the record of selection switches and limits.
struct TDztCalcParams {
    bool PF_NoSelNeedOrder = true;
    bool PF_NoSelRemoved = true;
    bool PF_NoSelNotRecommend = true;
    double PF_XpTvcyrMax = 5.0;  // K
    // The losses that raise the high-resistance error and the noise warnings, kPa.
    double PF_dPmaxErr = 60;
    double PF_dPmaxNoiseErr = 35;
    double PF_dPmaxRadValveNoiseErr = 35;
};

// The layout of a composed manifold block: its total width, the end and outlet blocks it was
// composed of (not owned) and their widths.
class TManifoldBlockAddData : public TStreamableObject {
public:
    int32_t TotalWidth = 0;
    TCatBlockItem* LeftEnd = nullptr;
    TCatBlockItem* Outlet = nullptr;
    TCatBlockItem* RightEnd = nullptr;
    int32_t LeftWidth = 0;
    int32_t OutletWidth = 0;
    int32_t RightWidth = 0;
};

class TDM_CatDzt : public TComponent {
public:
    // Makes the catalogs, look-ups and dialogs and becomes DM_CatDzt while it lives.
    explicit TDM_CatDzt(TComponent* AOwner = nullptr);
    ~TDM_CatDzt() override;
    TDM_CatDzt(const TDM_CatDzt&) = delete;
    TDM_CatDzt& operator=(const TDM_CatDzt&) = delete;

    TCat* Cat() const { return FCat.get(); }
    TIndCat* IndCat() const { return FIndCat.get(); }
    TCat* CatPictures() const { return FCatPictures.get(); }
    TIndCat* IndCatPictures() const { return FIndCatPictures.get(); }
    TCat* CatBlocks() const { return FCatBlocks.get(); }
    TIndCat* IndCatBlocks() const { return FIndCatBlocks.get(); }
    // The documents of fittings: the index and the recently used items read from it.
    TIndCat* IndCatDoc() const { return FIndCatDoc.get(); }
    TCat* TempCatDoc() const { return FTempCatDoc.get(); }
    // The fitting types, and the same rows with the subtypes (10000 + 1000 k + the base type).
    TLookUp* LUp_Types() const { return FTypes.get(); }
    TLookUp* LUp_TypesExt() const { return FTypesExt.get(); }
    // The type subset of the name ("SLUp_ZaworyOdc" ...), a sub-look-up of the types; nil for a
    // name the module has none of.
    TSubLookUp* SubLookUp(const std::string& Name) const;
    // The catalog look-up of the same subset ("CatLUp_ZaworyOdc" ...) over the index catalog,
    // and LUp_SelectPullDown over all of it; nil for a name the module has none of.
    TCatLookUp* CatLookUp(const std::string& Name) const;
    // The select and view dialogs of the catalog and of its index (owned by the module).
    TCatDlg* CatDlg = nullptr;
    TCatDlg* IndCatDlg = nullptr;
    // Two more dialogs of the same kind that no catalog uses until one is given them.
    TCatDlg* CatDlgDKEd = nullptr;
    TCatDlg* IndCatDlgDKEd = nullptr;
    // The choose window of the block catalog (owned by the module).
    TCatDlg* CatBlocksDlg = nullptr;
    // The fields the four dialogs search: symbol, description, producer, catalog number, other
    // languages, the documents' description and file, and the visible symbols.
    TSubLookUp* SLUp_CatSearchFields = nullptr;
    // Every catalog look-up of the module; emptied of its chosen items whenever the catalog is
    // read again (owned by the module).
    TLookUpGroup* LUpG_AllSelections = nullptr;

    // The selection switches and limits; the fields hold the values (see CalcParams).
    TJwDBRecord* R_CalcParams = nullptr;
    TDataBooleanField* PF_NoSelNeedOrder = nullptr;
    TDataBooleanField* PF_NoSelRemoved = nullptr;
    TDataBooleanField* PF_NoSelNotRecommend = nullptr;
    TDataFloatField* PF_XpTvcyrMax = nullptr;
    TDataFloatField* PF_dPmaxErr = nullptr;
    TDataFloatField* PF_dPmaxNoiseErr = nullptr;
    TDataFloatField* PF_dPmaxRadValveNoiseErr = nullptr;
    // The values of R_CalcParams; an empty limit gives its default.
    TDztCalcParams CalcParams() const;
    // The catalog the fittings' links by symbol resolve in (not owned): the module's catalog.
    TCustomCat* Fittings = nullptr;

    // Reads "Global.dzt" of the program's catalog data folder into the index catalog, in the current form
    // or, for a file of the older holder, as an index of older records. Entries of classes the
    // program cannot read are left out, and circulation valves (type 14) become thermostatic
    // valves (117).
    void LoadCatalog();
    // The same from the folder given.
    void LoadCatalog(const std::string& Folder);

    // The fitting of the symbol in the catalog; true when found.
    bool FindFitting(const std::string& Symbol, TCatItem*& Item);
    // The same, the index catalog's entry read in full when the catalog has none.
    bool FindFittingEx(const std::string& Symbol, TCatItem*& Item);
    // The card of the fitting, or message 1734 with the trimmed symbol; whether it was found.
    bool ShowFittingCard(TComponent* Owner, const std::string& Symbol);
    // The catalog's view dialog at the symbol; the current item is reset afterwards.
    void ViewFitting(const std::string& Symbol, std::string& Chosen);
    // The catalog's select dialog limited to the types (none: every type), in select mode for
    // the call; the catalog's mode is restored however the dialog ends.
    void SelectFitting(const std::string& Symbol, const TIntSet* Types, std::string& Chosen);
    // The documentation item of the symbol, taken from the documents' index when needed.
    bool FindFittingDocuments(const std::string& Symbol, TCatItem*& Item);
    // The documents of a fitting: those of its documentation item, none without one.
    void CatGetDocItems(TCatItem* CatItem, TObjectCollection*& DocItems);
    // The fitting of a pipe series' own fittings catalog when the pipe symbol names a series,
    // else FindFittingEx.
    void IndCatFindCatItemEx(const std::string& Symbol, const std::string& PipeSymbol, TCatItem*& Item);
    // The display symbol of the pipe manifold fitting "ROZDZIEL RUR", looked up once.
    std::string GetPipeManifoldDisplaySymbol();

    // --- blocks. Views: 0 riser diagram, 1 plan, 3 cross-section, any other a diagram.
    // The diagram (plan) block the type look-up keeps for the type, mirrored; nil when none.
    TCatBlockItem* GetTypeDiagramBlock(int32_t Type, bool MirrorH, bool MirrorV);
    TCatBlockItem* GetTypePlanBlock(int32_t Type, bool MirrorH, bool MirrorV);
    // The first block of the symbol (case ignored) usable on diagrams (plans), mirrored; the
    // system block "NOBLOCK" when there is none and UseDefault is set, else nil.
    TCatBlockItem* FindDiagramBlock(const std::string& Symbol, bool MirrorH, bool UseDefault, bool MirrorV);
    TCatBlockItem* FindPlanBlock(const std::string& Symbol, bool MirrorH, bool UseDefault, bool MirrorV);
    // The first block of exactly the symbol usable in the view.
    TCatBlockItem* FindBlockForView(const std::string& Symbol, int32_t View);
    // The picture catalog's block item of the symbol, unmirrored; nil when none.
    TCatBlockItem* GetPictureBlock(const std::string& Symbol);
    // The base text (the type's caption when empty, "ERROR" for a type the look-up lacks), the
    // view's suffix "_P", "_C" or "_D", "_Hv16" for the older form, then "_" and the outlets.
    std::string ComposeBlockSymbol(int32_t View, const std::string& Base, int32_t Outlets, bool Older, int32_t Type) const;
    // Lays the block out as a manifold of n outlets from its end and outlet blocks.
    void BuildManifoldBlock(int32_t View, TCatBlockItem& Block, int32_t Outlets, bool Older, int32_t Type);
    // The composed manifold block, composed and added to the blocks catalog on first use.
    TCatBlockItem* GetManifoldBlock(int32_t View, const std::string& Base, bool UseDefault, bool MirrorH,
                                    bool MirrorV, int32_t Outlets, bool Older, int32_t Type);

    // --- the editing model of the shown fitting
    // The fitting's own fields, one record per kind of DN row, the records of the preset table
    // and the group the DN table shows (its members chosen by the fitting's kind).
    TJwDBRecord* R_CatItem = nullptr;
    TJwDBRecord* R_DnItem0 = nullptr;
    TJwDBRecord* R_DnKvItem = nullptr;
    TJwDBRecord* R_DnKvFQItem = nullptr;
    TJwDBRecord* R_DnFMItem = nullptr;
    TJwDBRecord* R_DnRKvItem = nullptr;
    TJwDBRecord* R_DnTVCyrItem = nullptr;
    TJwDBRecord* R_DnSDPItem = nullptr;
    TJwDBRecord* R_DnItemPreg = nullptr;
    TJwDBRecord* R_DnCompensatorItem = nullptr;
    TJwDBRecord* R_DnManifoldItem = nullptr;
    TJwDBRecord* R_DnRQItem = nullptr;
    TJwDBRecord* R_DnItemQ = nullptr;
    TJwDBRecord* R_DnItem = nullptr;
    TJwDBRecord* R_DnOrificeItem = nullptr;
    TJwDBRecord* R_Presets = nullptr;
    TJwDBRecord* R_Presets1Pipe = nullptr;
    TJwDBRecord* R_PresetsRQ = nullptr;
    TJwDBRecord* R_PresetsRQT = nullptr;
    TJwDBRecord* R_PresetsdP = nullptr;
    TJwDBRecord* R_AddFittItem = nullptr;
    // A circulation or mixing temperature row of a thermostatic valve.
    TJwDBRecord* R_TPresetItem = nullptr;
    // A link of the shown fitting to a built-in fitting by symbol.
    TJwDBRecord* R_AddDztCatItem = nullptr;
    // A Kv preset of a controller's valve.
    TJwDBRecord* R_PresetsAdd = nullptr;
    TJwDBRecordsGroup* R_DnItemGroup = nullptr;
    // A member entry of the shown series, and the fitting of the member last entered.
    TJwDBRecord* R_Series = nullptr;
    TJwDBRecord* R_SeriesCatItem = nullptr;
    // The two parts of a manifold pair and their distance.
    TJwDBRecord* R_Manifold2CatItem = nullptr;
    // The DN rows (or an orifice's bores), the presets of the current preset row, and the
    // additional fittings (always empty).
    TDBTabData* TD_DnItems = nullptr;
    TDBTabData* TD_Presets = nullptr;
    TDBTabData* TD_AddFittItems = nullptr;
    // The circulation temperatures of a circulation valve or the mixing temperatures of a mixing
    // valve; none for other items.
    TDBTabData* TD_TPresetItems = nullptr;
    bool InsertTemperatureRow(int32_t Row);
    bool DeleteTemperatureRow(int32_t Row);
    // The links of the shown fitting to built-in fittings; none for an item without links. Links
    // are inserted only while editing but deleted in any mode.
    TDBTabData* TD_AddDztCatItems = nullptr;
    // The Kv presets of the current preset row when it is a controller's row with a valve.
    TDBTabData* TD_PresetsAdd = nullptr;
    // The members of the shown series; none for another item.
    TDBTabData* TD_Series = nullptr;
    // The series linked to R_CatItem; nil for another item.
    TCatDztSeriesItem* CurrentSeries() const;
    // Entering a row of the series table shows the fitting of its member.
    void SeriesCellEnter(int32_t Row);
    // Member edits; false when refused (outside edit mode, no series, no such row).
    bool InsertSeriesMember(int32_t Row);
    bool DeleteSeriesMember(int32_t Row);
    // The fitting linked to R_CatItem; nil for none or another kind of item.
    TCatDztOrFittItem0* CurrentFitting() const;
    // The shown item is a fitting whose catalog edits items.
    bool IsEditing() const;
    // The DN row last entered (its position is its DN index) and the preset row it holds.
    int32_t CurrentDnRow() const { return FCurrentDnRow; }
    TDztDNPresetItem0* CurrentPresetRow() const { return FCurrentPresetRow; }
    // Entering a cell of the DN table: the row becomes the current one; a row with presets
    // becomes the current preset row and the preset table follows.
    void DnCellEnter(int32_t Row);
    // Sets the DN table's records, the preset table's record and the option fields for the kind.
    void ConfigureItemRecords(TCatItem* Item, int32_t DisplayMode);
    // The record the preset table shows for the current kind.
    TJwDBRecord* PresetRecord() const { return FPresetRecord; }
    // Row edits of the tables; false when refused (outside edit mode, a kind without such
    // rows, or past the size family's row limit).
    bool InsertDnRow(int32_t Row);
    bool DeleteDnRow(int32_t Row);
    bool InsertPreset(int32_t Row);
    bool DeletePreset(int32_t Row);
    // Called after the selection change linked a new item; each open item form registers its routine.
    TItemChangeHooks ItemChangeNotify;
    // The catalog's events.
    void CatGetFormEx(TComponent* Sender, int32_t DisplayMode, TCatItem* Item, TCustomCatItemForm0*& Form);
    void CatItemSelChange(TObject* Sender, TCatItem* Item, bool TakeData);
    void CatGetNewItem(TObject* Sender, TCatItem*& NewItem);
    // A new fitting of the kind a list id of the new-fitting dialog names; nil for ids that
    // name none.
    static TCatItem* NewItemOfKind(int32_t Id);

    // The hint of a type of the type look-up; the three pseudo fittings' hints, empty for others.
    static std::string TypeHint(int32_t Type);
    // The model's information request: the card of the fitting (through the older catalog
    // holder while no module exists), or message 1734 with the trimmed symbol.
    static void ShowItemInfo(const std::string& symbol);

private:
    void CreateTypes();
    void CreateCalcParams();
    void CreateItemRecords();
    void HideKeptFields();
    void CreateRowRecords();
    void CreatePresetRecords();
    void CreateItemTables();
    void CreateSeriesRecords();
    void CreateTemperatureRecords();
    void CreateLinkRecords();
    void CreateValvePresetRecords();
    int32_t FCurrentDnRow = 0;
    TDztDNPresetItem0* FCurrentPresetRow = nullptr;
    TJwDBRecord* FPresetRecord = nullptr;
    // The first block of the catalog (with its index) whose symbol matches and that is usable.
    TCatBlockItem* FindBlock(const std::string& Symbol, bool ExactCase, int32_t View);
    // The blocks the type look-up keeps for the type, and the one of them for the view.
    TDiagramPlanAnCrossBlocks* TypeBlocks(int32_t Type) const;
    TCatBlockItem* TypeBlock(int32_t Type, int32_t View) const;

    std::unique_ptr<TIndCat> FIndCat;
    std::unique_ptr<TCat> FCat;
    std::unique_ptr<TIndCat> FIndCatPictures;
    std::unique_ptr<TCat> FCatPictures;
    std::unique_ptr<TIndCat> FIndCatBlocks;
    std::unique_ptr<TCat> FCatBlocks;
    std::unique_ptr<TIndCat> FIndCatDoc;
    std::unique_ptr<TCat> FTempCatDoc;
    std::unique_ptr<TLookUp> FTypes;
    std::unique_ptr<TLookUp> FTypesExt;
    // After the look-ups and catalogs they show, so they go first.
    std::map<std::string, std::unique_ptr<TSubLookUp>> FSubLookUps;
    std::map<std::string, std::unique_ptr<TCatLookUp>> FCatLookUps;
    std::string FPipeManifoldSymbol;
    bool FPipeManifoldAsked = false;
};

// The program-wide module: the one made last, else the start-up one; nil while none exists.
extern TDM_CatDzt* DM_CatDzt;
// The program's own module, made once at start with its unit and its catalog read; freed at
// exit.
void CreateFittingsDataModule();
void FreeFittingsDataModule();
// The fitting of the symbol in the module's fittings catalog (its index catalog too); nil
// without a module, a catalog or such an item.
TCatItem* FindDztBySymbol(const std::string& Symbol);
// Registers the fitting kinds and makes the signature record of the fittings catalog file, once;
// each Init is matched by a Done.
void InitCatDztUnit();
void DoneCatDztUnit();
// The signatures of the fittings catalog file, the older holder's tried next; nil before Init.
TFileVerInfo* DztFileVerInfo();
// The module's switches, or their defaults without a module.
TDztCalcParams DztCalcParams();

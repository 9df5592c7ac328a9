#pragma once
// The pipe catalog data module: the catalog of pipe series and its index over the older catalog
// file, the look-ups of pipe series by symbol and their checks, the DN choice of a series, the
// connection types, the local-resistance names of the fitting kinds, the switches and
// corrections of the DN choice, the documents of the series, and the tables of the project's
// pipe types.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/rtl/Classes.h"
#include "catalog16/PipeChooser.h"

class TCat;
class TCatDlg;
class TCatLookUp;
class TCustomCatItemForm0;
class TCustomJwDBRecord;
class TDBTabData;
class TJwDBRecord;
class TCatItem;
class TCatPipeItem;
class TDatPipeType;
class TDatPipeTypeDnItem;
class TF_SelectDnAl;
class TIndCat;
class TLookUp;
class TObjectCollection;
class TWinControl;

// Switches and corrections of the DN choice.
struct TPipeCalcParams {
    bool PF_NoSelNeedOrder = true;
    bool PF_NoSelRemoved = true;
    bool PF_NoSelNotRecommend = true;
    double PF_DefWminCHCor = 1.0;
    double PF_DefWmaxCHCor = 3.0;
    double PF_DefWmaxCHCorCU = 1.0;
    double PF_OnePipeBypassWmax = 2.0;  // m/s, at most 100
    // Every field back to its default.
    void Reset() { *this = TPipeCalcParams(); }
};

// The heat-output temperatures of the item form's DN table.
struct TPipeCalcData {
    double PF_Tz = 75;  // fluid, 35 .. 200 °C
    double PF_Ti = 20;  // ambient, -60 .. 32 °C
    // The catalog's temperatures for the loss columns, kept with them.
    double PF_TzforR = 75;
    double PF_TpforR = 65;
    bool operator==(const TPipeCalcData&) const = default;
};

// The project's pipe settings the project pipe types fall back to.
struct TPipeProjectData {
    double PF_RMaxCH = 150;  // Pa/m
    int32_t PF_DefState = 0;  // 0 designed, 1 existing
    std::string PF_InsulationDisplaySymbol;
};

class TDM_CatPipes : public TComponent {
public:
    // Fills the look-ups and records and becomes DM_CatPipes while it lives.
    explicit TDM_CatPipes(TComponent* AOwner = nullptr);
    ~TDM_CatPipes() override;
    TDM_CatPipes(const TDM_CatPipes&) = delete;
    TDM_CatPipes& operator=(const TDM_CatPipes&) = delete;

    // Captions, descriptions as hints, codes as id texts, the type as the id.
    TLookUp* LUp_ConnTypes() const { return FConnTypes.get(); }
    // The series kinds: 255 replacers, 0 other, 1 steel, 2 plastic, 3 copper.
    TLookUp* LUp_Types() const { return FTypes.get(); }
    // The sizes of the DN choice.
    TLookUp* LUp_Dn() const { return FDn.get(); }
    TLookUp* LUp_Dng() const { return FDng.get(); }

    TIndCat* IndCat() const { return FIndCat.get(); }
    TCat* Cat() const { return FCat.get(); }
    // The series the program's pipe-symbol fields offer, over the index catalog, with the
    // add/edit entry.
    TCatLookUp* LUp_All = nullptr;
    // The documents of the series and of their sub-items: the index and the few items taken
    // from it.
    TIndCat* IndCatDoc = nullptr;
    TCat* TempCatDoc = nullptr;
    // The choose and view dialogs of the index catalog and of the catalog (owned by the module).
    TCatDlg* IndCatDlg = nullptr;
    TCatDlg* CatDlg = nullptr;
    // The edit dialog of a series' fittings (TCatPipeItem::EditFittings).
    TCatDlg* CatDztDlg = nullptr;
    TPipeCalcParams R_CalcParams;
    TPipeCalcData R_CalcData;
    // Takes the temperatures; the DN table is redrawn when one changed.
    void SetCalcData(const TPipeCalcData& Data);
    TPipeProjectData R_ProjectData;
    // The project's insulation as typed: a value (a number or a variable, "%" allowed) is kept
    // as per cent with its "%"; "-" and a blank give the default (none); other texts, an
    // insulation's symbol, stay as they are.
    void SetInsulationDisplaySymbol(const std::string& Text);

    // The pipe item form's records: the series, its DN row, and the DN table over the rows.
    TJwDBRecord* R_CatItem = nullptr;
    TJwDBRecord* R_DnItem = nullptr;
    TDBTabData* TD_DnItems = nullptr;
    // The series linked to R_CatItem; nil without one.
    TCatPipeItem* CurrentPipe() const;
    // The catalog's item form (display mode as in TCatDisplayMode): the pipe form for a series;
    // an open form of the same kind stays.
    void CatGetFormEx(TComponent* Sender, int DisplayMode, TCatItem* Item, TCustomCatItemForm0*& Form);
    // Links the records to the selected series and refreshes the DN table.
    void IndCatItemSelChange(TObject* Sender, TCatItem* Item, bool TakeData);
    // The heat output of a row for the table's columns (Vertical: 1 m vertical); empty when it
    // cannot be computed.
    double RowHeatOutput(int32_t Row, bool Vertical) const;
    // Row insertion of the DN table: only while the series' catalog is edited and it has fewer
    // than 254 rows.
    bool CanInsertDn() const;

    // Loads "Rury.rur" of the program's catalog data folder (or of the folder, found whatever
    // the case of its name) into the index catalog in the older form.
    void LoadCatalog();
    void LoadCatalog(const std::string& Folder);

    // The series with the trimmed symbol; false when none.
    bool FindPipe(const std::string& Symbol, TCatPipeItem*& Item);
    // The same, the index catalog's item read in full.
    bool FindPipeEx(const std::string& Symbol, TCatPipeItem*& Item);
    // As FindPipe; an empty symbol sets the check result to 198471, a missing series to 198472
    // with the symbol. ShowMessage shows the check result.
    bool FindPipeChecked(const std::string& Symbol, TCatPipeItem*& Item, bool ShowMessage);
    // The series exists and has the DN; a missing DN sets the check result to 198460.
    bool CheckPipeDn(const std::string& Symbol, int32_t Dn, bool ShowMessage);

    // The catalog's choice of a series starting at the symbol, in select mode for the call (the
    // catalog's mode restored afterwards); the chosen symbol, empty when none was chosen.
    std::string SelectPipe(const std::string& Symbol);
    // The catalog's view dialog at the symbol; the symbol shown last.
    std::string ViewPipe(const std::string& Symbol);
    // The catalog card of the series; error 67377 with the trimmed symbol when there is none.
    bool ShowPipeCard(TComponent* Owner, const std::string& Symbol);

    // The documents item of the symbol, taken from the documents index when needed.
    bool FindDocItem(const std::string& Symbol, TCatItem*& Item);
    // The documents of the item's product symbol; nil when there are none.
    void CatGetDocItems(TObject* Sender, TCatItem* Item, TObjectCollection*& DocItems);

    // Fills LUp_Dn with the DN rows of the series (the caption of message 67402 first with
    // WithHeader); plastic and copper series show their wall. False, with a message, for an
    // empty or unknown symbol.
    bool FillDnLookUp(bool WithHeader, const std::string& Symbol);
    // FillDnLookUp, then pulls the look-up down at the point of the control.
    void ShowDnLookUp(TWinControl* Control, bool WithHeader, int32_t X, int32_t Y, const std::string& Symbol);

    // A connection pull-down owned by the control at the point, with the series of the symbol
    // (none when the catalog has no such series) and the connection text; the caller takes the
    // choice through its result event. The pull-down frees itself when closed.
    TF_SelectDnAl* ShowSelectDn(TWinControl* Control, int32_t X, int32_t Y, const std::string& Text,
                                const std::string& PipeSymbol);

    // The display symbol of the fitting that stands for a local resistance of a fitting type in
    // the series of the active project pipe type; "???" for a type without one, empty without a
    // series or fitting. A name found is kept for later calls.
    void LocalResistanceName(int32_t Type, std::string& Text);
    // The pipe series of the active project pipe type; nothing in the catalog sets it.
    TCatPipeItem* ActivePipeSeries = nullptr;

    // --- the project's pipe types
    // The types by slot, the project table's 16 rows first; not owned, and nothing in the
    // catalog fills them.
    std::array<TDatPipeType*, 18> PipeTypes{};
    // A type of the project table and one DN row of the active type, with their tables.
    TJwDBRecord* R_ProjectPipeData = nullptr;
    TJwDBRecord* R_ProjectPipeDnData = nullptr;
    TDBTabData* TD_ProjectPipeData = nullptr;
    TDBTabData* TD_ProjectPipeDnData = nullptr;
    // The row of the project table whose type the DN table shows; its type may be nil.
    int32_t ActivePipeRow() const { return FActivePipeRow; }
    TDatPipeType* ActivePipeType() const;
    // Entering a row of the project table: its type's rows fill the DN table, whose lines and
    // undo steps start afresh.
    void SetActivePipeRow(int32_t Row);
    // The DN table's title: "Диаметры трубопроводов типа", the letter and the series' symbol.
    std::string ActivePipeDisplaySymbol() const;
    // The DN row linked to R_ProjectPipeDnData.
    TDatPipeTypeDnItem* CurrentPipeTypeDn() const;

private:
    void CreateRecords();
    void R_DnItemLinkObject(TCustomJwDBRecord* Sender);
    // A series whose producer no longer updates its data shows the notice field, in red with the
    // producer.
    void R_CatItemLinkObject(TCustomJwDBRecord* Sender);
    void CreateProjectRecords();
    int32_t FActivePipeRow = 0;

    std::unique_ptr<TLookUp> FConnTypes;
    std::unique_ptr<TLookUp> FTypes;
    std::unique_ptr<TLookUp> FDn;
    std::unique_ptr<TLookUp> FDng;  // the standard DN a size stands for
    std::unique_ptr<TIndCat> FIndCat;
    std::unique_ptr<TCat> FCat;
    std::map<int32_t, std::string> FResistanceNames;
};

// The program-wide module: the one made last, else the start-up one; nil while none exists.
extern TDM_CatPipes* DM_CatPipes;

// The pipes catalog's answer to the older catalogs: a pipe chosen in the pipes module, when one is
// loaded (installed by the shell).
class TPipesCatalogServices : public TPipeChooserServices {
public:
    std::string ChoosePipe(const std::string& CurrentText) override;
};
TPipesCatalogServices& PipesCatalogServices();
// The module the program makes at start-up, with the pipe catalog's unit, and frees at the end.
void CreatePipesDataModule();
void FreePipesDataModule();

#pragma once
// The drawing data module as the catalog modules use it: the record of the current block or
// picture item, the row height of the system-block lists and the cell drawing of a block item.
// The least they need; the drawing module completes it.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "catalog/BlockItemHost.h"
#include "datafw/JwHint.h"
#include "platform/gui/Graphics.h"

class TCatBlockItem;
class TCustomForm;
class TPictureObject;
class TCatItem;
class TCustomCat;
class TCat;
class TColorDialog;
class TDrawWndConfig;
class TColorLookUp;
class TFileVerInfo;
class TControl;
class TCustomJwField;
class TJwField0;
class TJwDBRecord;
class TLayer;
class TCustomLayer;
class TCustomLookUp;
class TCustomTabData;
class TGraphObject;
class TVectPicture;
class TActionList;
class TCustomAction;
class TSubLookUp;
class TCatLookUp;
class TPictureObject;

class TDM_Graph : public TComponent {
public:
    explicit TDM_Graph(TComponent* AOwner);
    ~TDM_Graph() override;
    // Shows the current block or picture item: its type and symbol.
    TJwDBRecord* R_Block = nullptr;
    TCustomJwField* PF_Typ = nullptr;
    TCustomJwField* PF_Symbol = nullptr;
    // The block's description, and the quality look-up of the texture fields.
    TCustomJwField* PF_Description = nullptr;
    std::unique_ptr<TCustomLookUp> LUp_Quality;
    // The texture fields are shown and editable for a texture item only.
    void ShowBlockTextureFields(bool Texture);
    // The engine's drawing settings, bound to the global drawing configuration.
    TJwDBRecord* R_GlobalDrawConfig = nullptr;
    // The settings of one group of drawing windows (scale, grid, snap step, rulers); the
    // settings dialog links it to the configuration of the window it edits.
    TJwDBRecord* R_DrawWndConfig = nullptr;
    // The configuration the drawing windows share, kept with the settings through
    // R_DrawWndConfig (key "DRConf\R_DrawWndConfig").
    TDrawWndConfig* DRConf = nullptr;
    // The picture export and raster settings (data fields kept in the settings store): layers
    // switched off on export, text alignment, how attached DXF/DWG files are stored (the
    // look-up's ids 0 to 2), BMP and ICO turned into TIF, the suggested picture size limit.
    TJwDBRecord* R_RIPVIPConfig = nullptr;
    std::unique_ptr<TCustomLookUp> LUp_DXFDWGAttchedStoreMode;
    // The layers window's record of one layer (linked by the window), and the layers of the
    // picture it edits (not owned): a layer's name is unique among them, letter case counting.
    TJwDBRecord* R_Layer = nullptr;
    // The colour look-ups of the records: the 16 standard colours, "2" without a by-layer entry,
    // LUp_Color3 with a default entry, the line colours drawn as bars. Their edit entry opens
    // ColorDialog and hands the chosen colour back as a decimal number.
    std::unique_ptr<TColorLookUp> LUp_Color, LUp_Color2, LUp_Color3, LUp_LineColor, LUp_LineColor2, LUp_BrushColor;
    std::vector<TCustomLayer*> CurrentLayerList;
    TCustomLayer* CurrentLayer() const;
    // Reads the drawing settings from the user's settings store (at the module's start);
    // connectors are hidden from scale 2 on again afterwards.
    void LoadSettings();
    // Writes them back (at the module's end).
    void SaveSettings();
    // The snap step follows connection support and the automatic connection distance.
    void ConnectionSupportChanged();
    // What the results pictures draw on their pipes: flow direction, insulation, critical
    // branches and circuits (on from the engine's start). Not stored; the settings record's
    // fields show them.
    bool PaintPipeFlowDir = true, PaintPipeInsul = true, PaintCritItems = true;
    // Every drawing window of the engine's two window lists repaints.
    void RepaintPictureWindows();
    // The layers dialog of a picture: the layer chosen, nil when none. The dialog comes with the
    // layers forms; until then nothing is chosen.
    TLayer* ShowLayersDialog(TVectPicture* Picture, const std::string& LayerName, int32_t Mode);
    // The picture kinds, by the kind a picture holds: 0 the unfolded diagram, 1 the plan.
    std::unique_ptr<TCustomLookUp> LUp_PictureType;
    // The plot scales by id (the scale's denominator; -1 the user's own scale, -2 fitted to the
    // sheet) and the colour modes by id, with the modes a picture, a plot and an older plot offer.
    std::unique_ptr<TCustomLookUp> LUp_PlotScale;
    std::unique_ptr<TCustomLookUp> LUp_ColorMode;
    TSubLookUp *SLUp_ColorMode = nullptr, *SLUp_PlotColorMode = nullptr, *SLUp_PlotColorMode16 = nullptr;
    // The property tables of the selected objects (SelectionTables.cpp): one row per listed object,
    // one column per property of its row record. The lists reference objects their pictures own;
    // an object that goes leaves every list at once (ForgetListedObject).
    TCustomTabData* TD_TxtItems = nullptr;
    TCustomTabData* TD_GraphItems = nullptr;
    TCustomTabData* TD_RefPoints = nullptr;
    TCustomTabData* TD_DrawAidGraphItems = nullptr;
    TJwDBRecord* R_TextItem = nullptr;
    TJwDBRecord* R_GraphItem = nullptr;
    TJwDBRecord* R_RefPoint = nullptr;
    TJwDBRecord* R_DrawAidGraphItem = nullptr;
    std::vector<TGraphObject*> TextSelection, GraphicSelection, DrawAidSelection, RefPointSelection;
    // The current row of a table's window when an object last left its list (0 after clearing).
    int32_t RememberedRow[4] = {};
    // Brings a table's tab to the front: 1 texts, 2 graphics, 3 reference points, 5 drawing aids.
    std::function<void(TDM_Graph* Sender, int32_t Kind)> ShowTableCallback;
    int32_t UpdateDepth = 0;
    bool FirstInUpdate = false, CursorMoved = false, SelectionBusy = false;
    int32_t LastSelKind = -1;
    std::vector<TGraphObject*>* CurrentSelectionList = nullptr;
    TCustomTabData* CurrentSelectionTable = nullptr;
    // A picture's selection change and its update brackets, bound by BindSelectionTables.
    void ObjectSelChange(TVectPicture* Sender, TGraphObject* Object, bool Selected, int32_t Extra);
    void BeginSelectionUpdate();
    void EndSelectionUpdate();
    void BindSelectionTables(TVectPicture* Picture);
    void AddToSelection(TGraphObject* Object, std::vector<TGraphObject*>& List, TCustomTabData* Table);
    void AddTextItem(TGraphObject* Object);
    void RemoveTextItem(TGraphObject* Object);
    void AddGraphicItem(TGraphObject* Object);
    void RemoveGraphicItem(TGraphObject* Object);
    void AddDrawAidItem(TGraphObject* Object);
    void RemoveDrawAidItem(TGraphObject* Object);
    void AddRefPoint(TGraphObject* Object);
    void RemoveRefPoint(TGraphObject* Object);
    // Empties the four lists and refreshes the tables.
    void ClearSelectionTables();
    void ResetSelection();
    // The object leaves every list (it is being freed or taken off its picture).
    void ForgetListedObject(TGraphObject* Object);
    // Shows the object in the engine's display window and selects it alone there; the
    // counterpart follows in the other view when plans and diagrams are synchronised.
    void ShowObjectInWindow(TGraphObject* Object, int32_t Extra);
    void ShowCounterpart(TGraphObject* Object, int32_t Extra);
    // Shows or hides the block symbol, id and move-and-scale columns together.
    void ShowAdvancedObjectFields(bool Visible);
    TGraphObject* CurrentGraphItem() const;
    TGraphObject* CurrentDrawAid() const;
    TGraphObject* CurrentRefPoint() const;
    // The point identifier's caption: empty while no captions are given.
    std::string GetPointIdCaption(int32_t Id) const;
    // The option keys of the set bits joined by ";" (the bit number where no key exists).
    std::string PointOptionsText() const;
    std::string MoveScaleOptionsText(TCustomJwField* Field) const;
    // The object's picture marks the object as found (ShowCounterpart also has the other view's
    // window follow it while the plan and diagram synchronisation is on).
    void SyncObject(TGraphObject* Object, bool Flag);
    // The polyline objects (the polygons with them); no Bezier curve exists yet.
    static bool IsPolyLineObject(const TGraphObject* Object);
    static bool IsPolyBezierObject(const TGraphObject*) { return false; }
    // Finishes the object under construction and goes back to the select tool.
    void CancelTool();
    // Back to the select tool when another one is active.
    void CheckSelectTool();
    // A picture processed in a modal window on a working copy moved to 0, 0 (ortho off while
    // it is open): after OK the result replaces the picture at its place and is kept in the
    // drawing limits; true then. MakeWindow makes the window on the copy; TakeResult (nil:
    // the copy itself) copies the result into the picture and answers whether there was one.
    using TPictureWindowMaker = std::function<std::unique_ptr<TCustomForm>(TPictureObject* Work)>;
    using TPictureResultTaker = std::function<bool(TPictureObject* Work, TPictureObject* Picture)>;
    bool ProcessPictureInWindow(TGraphObject* Object, const TPictureWindowMaker& MakeWindow,
                                const TPictureResultTaker& TakeResult = nullptr);
    // The picture manager: straightened, scaled, cropped, mirrored, turned.
    bool ProcessWithPictureManager(TGraphObject* Object);
    // The pictures gluer (reset first; the picture enters as the base sheet), then the glue
    // result dialog.
    bool ProcessWithGluer(TGraphObject* Object);
    // The raster correction window on a raster picture (false at once for any other).
    bool ProcessWithRasterProgram(TGraphObject* Object);

    // ---- the drawing tools' actions (DMGraphActions.cpp)
    TActionList* ActionList = nullptr;
    // The action of that name; nil when there is none.
    TCustomAction* FindAction(const std::string& Name) const;
    // The kinds the shape tools offer, the selector types and the paste formats.
    TSubLookUp *SLUp_Traingle = nullptr, *SLUp_Rectangle = nullptr, *SLUp_PolyLine = nullptr,
               *SLUp_PolyBezier = nullptr, *SLUp_Arc = nullptr, *SLUp_Arc2 = nullptr, *SLUp_Elipse = nullptr,
               *SLUp_Text = nullptr, *SLUp_Trapezium = nullptr;
    TCustomLookUp* LUp_Selectors = nullptr;
    TCustomLookUp* LUp_PicturePasteFormat = nullptr;
    // The blocks the insert-block tool offers; whoever shows blocks sets its catalog.
    TCatLookUp* CLUP_Blocks = nullptr;
    // Told (with 105) when a drawing tool is chosen.
    std::function<void(TObject* Sender, int32_t Code)> OnGraphicsMode;
    // The picture the insert-picture actions prepare; the picture tool places copies of it.
    TPictureObject* PendingPicture();
    // What the "from the clipboard" action does with the bitmap it takes: the picture manager,
    // a correction program (in its window or the first one at once), the format kept (5 TIF,
    // 6 JPG).
    bool ClipboardPictureRunManager = false;
    bool ClipboardPictureRunProgram = false;
    bool ClipboardPictureShowProgram = false;
    int32_t ClipboardPictureFormat = 5;
    // The name the DXF/DWG and metafile exports start from.
    std::string DXFDWGFileName, MetafileFileName;
    // The picture's exports (asking for the file, starting from the names above) and its copy
    // to the clipboard as a metafile (only the selected objects when there are any); the drawing
    // actions of this module and of the application use them. The exports answer whether a file
    // was written.
    bool SavePictureAsDXFDWG(TVectPicture& Picture);
    bool SavePictureAsMetafile(const TVectPicture& Picture);
    static void CopyPictureToClipboard(TVectPicture& Picture);
    // Arms the command tool: the next click makes a command object of that command.
    void StartCommand(uint8_t Command, TCustomAction* Action);
    void ClearCommand() { ResetCommandTool(); }
    // The insert-picture workers: true when a picture is ready to be placed (the picture tool
    // armed); otherwise back to selection.
    bool Doact_DrawFilePictureExecute();
    bool Doact_DrawCipboardWMFPictureExecute();
    bool Doact_DrawCipboardEMFPictureExecute();
    bool Doact_DrawCipboardTIFPictureExecute();
    bool Doact_DrawCipboardPictureExtExecute();
    bool Doact_DrawPicturesGluerExecute();
    // Cuts every selected polygon of the active window's picture by the first selected cutting
    // polyline.
    void DivideSelectedPolygons();
    // The system colours: at least 256 entries after start, numbered 0, 1, 2 ... in catalog
    // order; the colour index graph objects store is that number. R_JwColor (the graph units'
    // colour record, not owned) shows and streams an entry.
    TCat* CatSystemColors = nullptr;
    // The colour dialog of the colour fields; its custom colours are kept with the settings.
    TColorDialog* ColorDialog = nullptr;
    TJwDBRecord* R_JwColor = nullptr;
    // Reads the colours file ("SystemKolory.col" of the catalog data folder at start); a missing,
    // damaged or foreign file leaves the catalog empty without a message. Then pads and numbers.
    void LoadSystemColors(const std::string& FileName);
    // The system blocks ("System.sbl" of the catalog data folder at start): the special-point
    // blocks and NOBLOCK. A missing, damaged or foreign file leaves the catalog empty without a
    // message.
    TCat* Cat_SystemBlocks = nullptr;
    void LoadSystemBlocks(const std::string& FileName);
    // The object kinds by the kind byte of a graph object, which is also the drawing tools' code.
    std::unique_ptr<TCustomLookUp> LUp_Classes;
    // The zoom values the drawing panes' zoom button offers, in per cent (the item ids).
    std::unique_ptr<TCustomLookUp> ZoomLookUp;
    // The option keys of reference points and of moving and scaling, by bit number.
    std::unique_ptr<TCustomLookUp> LUp_PointsOptions, LUp_MoveScaleOptions;
    // The kind's caption; empty for a kind not listed.
    std::string GetKindCaption(uint8_t Kind) const;
    // The kind's hint, else its caption; empty for a kind not listed.
    std::string GetKindHint(uint8_t Kind) const;
    // The special-point blocks of the system blocks, in the order of PointKindSymbols (not owned;
    // nil where the system blocks lack the symbol). Fetched at start and again by the block
    // catalogs' set-up.
    static constexpr int PointKindCount = 18;
    static const char* const PointKindSymbols[PointKindCount];
    TCatBlockItem* PointKindBlocks[PointKindCount] = {};
    void FetchPointKindBlocks();
    // NOBLOCK: drawn for a block whose item is missing.
    TCatBlockItem* GetDefaultBlockItem() const { return PointKindBlocks[17]; }
    TCatBlockItem* GetInsertionPointBlock() const { return PointKindBlocks[7]; }
    TCatBlockItem* GetConnectionPointBlock() const { return PointKindBlocks[8]; }
    TCatBlockItem* GetRelativeInsertionPointBlock() const { return PointKindBlocks[9]; }
    TCatBlockItem* GetMirrorHPointBlock() const { return PointKindBlocks[10]; }
    TCatBlockItem* GetMirrorVPointBlock() const { return PointKindBlocks[11]; }
    TCatBlockItem* GetRotatePointBlock() const { return PointKindBlocks[12]; }
    // Selector types 0, 1, 11 and 12 have their own blocks; any other type draws NOBLOCK.
    TCatBlockItem* GetSelectorPointBlock(int32_t SelectorType) const;
    // A stored block reference: a catalog prefix, a point and the block's symbol. "SYSPIC" names
    // the system blocks, a registered prefix its catalog, "@" and a catalog's live number (after
    // "@P": the product whose block is meant) any catalog of the running program. Nil for
    // anything else or anything not found; never raises, never shows a message.
    TCatBlockItem* ResolveBlockReference(const std::string& Text);
    // A stored field reference: "@" signs and the live number of a record field; nil when the
    // number names no living field.
    TJwField0* ResolveFieldReference(const std::string& Text);
    // The raster correction programs; the first is the current one. Kept for the run of the
    // program only (no file is read or written).
    TCat* Cat_RipProg = nullptr;
    // The command tool remembered for the next command; 255 none.
    uint8_t CommandTool = 255;
    void ResetCommandTool() { CommandTool = 255; }

private:
    void CreateBlockFields();
    void CreateSelectionTables();
    void CreateTextItemRecord();
    void CreateGraphItemRecord();
    void CreateRefPointRecord();
    void CreateDrawAidRecord();
    TCustomTabData* MakeSelectionTable(const char* Name, TJwDBRecord* Record, std::vector<TGraphObject*>& List, int32_t Kind);
    void ShowTable(int32_t Kind);
    void AddItem(TGraphObject* Object, std::vector<TGraphObject*>& List, TCustomTabData* Table, int32_t Kind);
    bool UpdateAllowed() const { return FirstInUpdate || UpdateDepth < 2; }
    void RemoveFromList(TGraphObject* Object, std::vector<TGraphObject*>& List, TCustomTabData* Table, int32_t Index,
                        bool ApplyEdit);
    std::vector<TCustomJwField*> FAdvancedFields;
    void CreateGlobalDrawConfigRecord();
    void CreateDrawWndConfigRecord();
    void CreateColorLookUps();
    void CreateClassesLookUp();
    void CreatePlotLookUps();
    // A subset of Base holding the items of Ids, owned by the module.
    TSubLookUp* NewSubLookUp(const char* Name, TCustomLookUp* Base, std::initializer_list<int32_t> Ids);
    void CreateSystemColors();
    void CreateSystemBlocks();
    void CreateRIPVIPConfigRecord();
    void CreateLayerRecord();
    void CreateDrawActions();
    void ArmTool(TCustomAction* Action, uint8_t Mode, uint32_t CursorMasks);
    bool PictureReady(bool Ready);
    std::unique_ptr<TPictureObject> FPendingPicture;
    void CreateRipProgramCatalog();
};

// The signature sets of "System.sbl" and "SystemKolory.col" (made with the graph units).
extern TFileVerInfo* SystemBlocksFileSignatures;
extern TFileVerInfo* SystemColorsFileSignatures;
// The signature of files of the correction programs.
extern TFileVerInfo* RipProgramFileSignatures;
void InitDrawingDataUnit();
void DoneDrawingDataUnit();


// The zoom values offered by the panes' zoom button and the zoom actions, in per cent, and
// their captions.
inline constexpr int32_t ZoomValues[] = {1, 5, 10, 25, 50, 75, 100, 150, 200, 400, 600, 800};
std::string ZoomValueCaption(int32_t Percent);

// The one drawing data module (created by the application; nullptr until then).
extern TDM_Graph* DM_Graph;
void CreateGraphDataModule();
void FreeGraphDataModule();
// The blocks of a product or item type for the riser diagram, the plan and the cross-section
// (none owned); the drawing set-up attaches one to each row of a catalog's item-type look-up.
class TDiagramPlanAnCrossBlocks : public TObject {
public:
    TCatBlockItem* DiagramBlock = nullptr;
    TCatBlockItem* PlanBlock = nullptr;
    TCatBlockItem* CrossBlock = nullptr;
    void SetDiagramBlock(TCatBlockItem* Item) { DiagramBlock = Item; }
    void SetPlanBlock(TCatBlockItem* Item) { PlanBlock = Item; }
};

// The named picture and block catalogs of the drawings: a name already registered keeps its
// catalog (answers false). A catalog that goes unregisters its names.
bool RegisterPictureCatalog(const std::string& Name, TCustomCat* Cat);
void UnregisterPictureCatalog(TCustomCat* Cat);
// The catalog registered under the name (case ignored); nil when none.
TCustomCat* FindPictureCatalog(const std::string& Name);
// The system block of the name: "NOBLOCK" stands for a missing block of a fitting or manifold.
// Nil for any other name until the drawing module's system blocks are built.
TCatBlockItem* FindSystemBlock(const std::string& Name);

// The hint of an object kind (its caption when it has none); empty when not listed or before
// the drawing module exists.
std::string GetKindHint(int32_t Kind);

// The height of every row of the system-block lists and of the picture and block catalogs.
extern int32_t SystemBlockRowHeight;

// Owner-draws one block item in a list cell: the highlight (selected) or a separator line below
// the row, the glyph and product symbol in a caption as high as the text "Wy" (at least the
// glyph's height plus 2), and, asked for, the item's picture below it.
void DrawBlockItemCell(TControl* Control, TCanvas& Canvas, TCatItem* Item, bool ShowPicture, uint32_t State,
                       const TRect& Rect);

// The drawing module's answers to the folders below it, while the module lives: the block
// record, the block item form and the block cells for the catalogs of pictures and blocks, and
// the catalog items that hint references name. The shell installs them at start-up, and they
// stay installed: the catalogs let go of the record while they go, which may be after the
// engine's shutdown.
class TGraphServices : public TBlockItemHost, public TItemReferenceServices {
public:
    TJwDBRecord* BlockRecord() override;
    void SetBlockTypeLookUp(TCustomLookUp* LookUp) override;
    TCustomCatItemForm0* NewBlockItemForm(TComponent* Owner) override;
    void DrawBlockItemCell(TControl* Control, TCanvas& Canvas, TCatItem* Item, bool ShowPicture, uint32_t State,
                           const TRect& Rect) override;
    void MeasureBlockRow(int32_t& Height) override;
    TCatItem* FindReferencedItem(const std::string& Name) override;
};
TGraphServices& GraphServices();

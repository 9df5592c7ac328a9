#pragma once
// The radiator: a receiver drawn as a rectangle on the radiators layer, naming a radiator or a
// type series of the radiator catalog by its symbol.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog16/KeptHeatOutput.h"
#include "model/Odbior.h"

class TDKGrz0;
class TDaneKat;
class TZawZespObject;
class TDKDzt0;
class TNastDztItems;

// Label masks of the project document that radiators read: data and result drawings.
enum : int { RadiatorDataLabelMask = 2, RadiatorResultLabelMask = 8 };

// The text box a label gives its owner to fill: side 1 or 2 lays the texts horizontally, 4 or 8
// turns them by 90 degrees. The owner sets Width and Height; the box spans from (Left, Top).
struct TRadiatorLabelBox {
    uint8_t Side = 1;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    std::string LayerName;
};

class TGrzejnik : public TOdbiornik {
public:
    static constexpr uint16_t ClassCode = 805;
    static constexpr uint8_t Kind = okRadiator;
    // Connection points on the body and the connection-variant table.
    static constexpr uint8_t PointCount = 12;
    static constexpr uint8_t NoPoint = 255;
    struct TVariantRow {
        uint8_t Supply, Return, MirroredSupply, MirroredReturn;
        const char* Code;
    };
    static const TVariantRow Variants[15];

    TGrzejnik();
    // A new radiator 140 wide and 60 high standing on (X, Y).
    TGrzejnik(int32_t AX, int32_t AY);
    ~TGrzejnik() override;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The section's record, then the radiator's data record.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void Detach() override;

    virtual const std::string& GetSymbol() const { return Symbol; }
    // What the symbol's texts and the label show: the catalog symbol and the size (elements, or
    // metres when SizeInMetres). A radiator read back from the results shows what the run chose.
    virtual std::string ShownSymbol() const { return GetSymbol(); }
    virtual double ShownSize() const { return Size; }

    // Labels and plan symbols.
    void GetLinkableKinds(TKindSet16& kinds) override;

    // ---- texts
    TLayer16* GetLabelLayer() override;
    int32_t GetTextLineCount() override { return 2; }
    // 0 the symbol, else the size with its unit.
    void GetTextLine(int32_t index, std::string& text) override;
    void GetDescription(std::string& text) override;
    // The line of the radiators table.
    void TableLine(std::string& text) const;
    // The two lines of the radiator's label, by the project's switches.
    void LabelTexts(std::string& line1, std::string& line2);
    // Draws the label's texts into its box, sizing the box first; answers true. A box turned
    // by 90 degrees (side 4 or 8) spans Height across and Width along its texts.
    bool DrawLabelFrame(TCanvas& dc, TCanvas& measure, TRadiatorLabelBox& box);
    bool ExportLabelDxf(TDXFCanvas& canvas, TCanvas& measure, TRadiatorLabelBox& box, double fontSize, bool italic);
    // The radiator's label object: sized by the two lines, which fill its text box.
    bool DrawLabel(TCanvas& dc, TCanvas* target, v16::TLabelObject& label) override;
    bool ExportLabel(TDXFCanvas& canvas, TCanvas* target, v16::TLabelObject& label) override;

    // Storey copies step the room number, not the geometry.
    void RoundSize() override;
    void GrowBy(int16_t kind, int32_t amount) override;
    void ShrinkBy(int16_t kind, int32_t amount) override;

    // ---- catalog and connections
    // Takes the symbol and the catalog item's height, moving the pipes at the radiator with the
    // body's top.
    void SetCatSymbol(const std::string& symbol);
    // The cached catalog item, looked up when none is cached.
    TDKGrz0* GetCatalogItem();
    // The connection point for a pipe or valve set of that kind near (AX, AY); 255 refuses.
    uint8_t GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind) override;
    bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind) override
    {
        return GetAnchorPosition(AX, AY, kind) != NoPoint;
    }
    // The connection point lying exactly at the point; 255 when none.
    uint8_t ConnectionPointAt(int32_t AX, int32_t AY);
    void UpdateOrientation() override;
    bool ConnectWithOthers() override;
    bool IsBottomConnectedVK() const;
    double CatalogLength();
    // Where a point stands at the current margin (points 3 and 8 by the catalog's spacing).
    void PointPosition(uint8_t point, int32_t& AX, int32_t& AY);

    // ---- drawing
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    // Whether the head of a VK radiator sits on the left, as the screen and as the DXF output
    // show it.
    bool ValveHeadOnLeft() const;

    // Inset of the connection points from the corners.
    int32_t Margin = 5;
    std::string Symbol;
    // Elements, or metres when SizeInMetres; 0 lets the calculation choose.
    double Size = 0;
    // Flow-in coefficient in a one-pipe system.
    double Beta = EmptyReal;
    double SharePercent = 100;
    double PlacementCoef = 1.0;
    double ShieldingCoef = 1.0;
    // Row of the connection-variant table; 255 while not determined.
    uint8_t ConnectionVariant = 1;
    double MaxLength = 0;
    // Empty finds the room from the room zones under the radiator.
    std::string RoomSymbol;
    uint8_t SizeInMetres = 0;
    // Catalog items (not owned); looked up on demand.
    TDKGrz0* CatItem = nullptr;
    TDKGrz0* SavedCatItem = nullptr;
    uint16_t SizeRow = 0;
    // Beside the size and the kept output: the output passes read it with them.
    double OutputFactor = EmptyReal;
    double HeatOutput = 0;
    // The catalog's last answer for this radiator: the passes ask it again at the same inputs.
    TKeptHeatOutput KeptOutput;
    // ---- the room's values as the run reads them (GrzejnikCalc.cpp)
    // The passes ask the radiator's output some twenty times a run, each time at the room's
    // design temperature. The room's values are taken when the run checks the radiator's data
    // (its room is found and the rooms are checked by then; nothing in a run changes them) and
    // read here, beside the kept output, rather than through the room. ResetState, Load, the
    // drawing check (which finds the room) and the run's end forget them; until they are taken
    // the room is asked.
    struct TRunRoom {
        double Temperature = 20;
        double Demand = 0;
        bool HasLoss = false;
        bool Taken = false;
    };
    TRunRoom RunRoom;
    // Takes the room's design temperature, demand and whether it has a heat loss.
    void TakeRunRoom();
    // The catalog item ResetState looked up at the start of a run, with the catalogs and the
    // symbol it was looked up by: the drawing check of the same run, which looks the item up
    // afresh, takes it while the catalogs, the radiator's symbol and the item's own symbol are
    // the same (nothing in a run changes the catalogs). It serves that one ask; the run's end
    // forgets it.
    struct TRunLookup {
        const TDaneKat* Catalogs = nullptr;
        std::string Symbol;
        TDKGrz0* Item = nullptr;
    };
    TRunLookup RunLookup;
    double ResultOutput = EmptyReal;
    double FlowChange = EmptyReal;
    uint8_t SizeFixed = 0;
    // The built-in valve's item during a run; owned when the item is a copy.
    TDKDzt0* ValveItem = nullptr;
    bool ValveItemIsCopy = false;
    // The variant of the built-in valve ValveItem stands for (from 0; -1 none).
    int ValveVariant = -1;
    uint8_t ValveItemFromSet = 0;

    // One-pipe loops: the share limit the loop gives the radiator and the bypass made for the
    // run (by the radiator itself, or for its valve set).
    double BetaLimit = EmptyReal;
    TGraphObject16* ZZBypass = nullptr;
    // The valve set made for the run from the built-in valve (attached, freed after the run).
    TZawZespObject* RunValveSet = nullptr;
    // The radiator's share of its room's demand (heat loss less gains), at least 10 W; without a
    // room the design heat given, at least 10 W.
    double DesignHeatOutput() override;

    // ---- the calculation (GrzejnikCalc.cpp)
    // The room's heat loss less its gains (W); 0 without a room or loss.
    double RoomDemand() const;
    void CheckData() override;
    // The drawing check: room, overlaps with later radiators of the layer, connections and the
    // height difference; index is the radiator's place in its layer.
    void CheckConnections(int32_t index) override;
    // The first allowed row of the variant table whose points (or mirrored points) are the
    // connections'; 255 and an entry when none (strict also for one-pipe connections).
    void DetermineConnectionVariant(bool strict);
    // Works out OutputFactor once the tree is numbered.
    void AfterNumbering() override;
    // The design flow (kg/s) for the share of the room's demand, at least 100 W worth; without
    // a room the flow of the design heat given.
    double ComputeFlow(double t1, double t2) override;
    double CalculateDesignOutput(double heat) override;
    double CalculateActualOutput(double heat) override;
    double EmittedHeat() override { return HeatOutput; }
    double ActualEmittedHeat() override;
    double GetRoomSharePercent() override { return SharePercent; }
    void SetRoomHeatDemand(double heat) override;
    void ClearOutputDone() override;
    // The equivalent Kv (m3/h at 1 bar) of the branch: diameter changes, valve and radiator.
    double ConnectionResistance();
    // Before a one-pipe valve step: the valve presets itself once, so valve data an earlier step
    // has preset are replaced by fresh ones from the catalog's valve (none when it gives none).
    void RenewValveData();
    // Takes data answered for the valve in its place (the old copy freed); the circuit's and the
    // run's references follow.
    void ReplaceValveItem(TDKDzt0* data);
    double PressureLoss() override;
    void ReportFlowDeviation(double percent) override;
    void ReportPressureExcess(double pressure) override;
    // The valve when its kind is one of kinds: counted, and answered while the count allows;
    // past it an entry with the message.
    TDKDzt0* FindFittingOfKinds(const TFittingKindSet& kinds, int& count, int32_t& id, uint16_t messageId,
                                int maxCount) override;
    void AddPresetItems(TNastDztItems& items) override;
    int32_t ErrorElementKind() override { return 40; }
    // Before a run: the values of the last run go, loose nodes are freed, the catalog item is
    // looked up afresh and the built-in valve copied for the run.
    void ResetState() override;
    // Beta of 1 is no result of its own; what the run made goes.
    void ResetStatePartly() override;
    // The radiator's record, then what the run found.
    void StoreResults(TObjectStream16& s) override;
    // Reads what StoreResults wrote.
    void LoadResults(TObjectStream16& s);
    // What the results record adds: the row's size value and length, the catalog symbol (with
    // the row's name) and the valve's symbol.
    double ResultSizeValue = EmptyReal;
    double ResultLength = EmptyReal;
    std::string ResultItemSymbol;
    std::string ResultValveSymbol;
    uint8_t ResultHasValve = 0;

    // ---- the last size choice of the design output (GrzejnikCalc.cpp)
    // The design passes ask a radiator to choose its size again at the same inlet, flow and heat
    // once the temperatures before it have settled: the last choice serves while everything it
    // was made from is the same. The catalog does not change within a run; ResetState forgets
    // the choice before the next one.
    struct TKeptSizeChoice {
        TDKGrz0* Item = nullptr;
        uint16_t RowBefore = 0;
        double OutputBefore = 0;
        double Supply = 0, Room = 0, Flow = 0, Heat = 0, Factor = 0, MaxLength = 0, SpecificHeat = 0;
        // What the choice gave.
        TDKGrz0* Chosen = nullptr;
        uint16_t Row = 0;
        double Output = 0;
        bool Used = false;
    };
    TKeptSizeChoice KeptChoice;

    // ---- the output asked before the last one (GrzejnikCalc.cpp, ActualEmittedHeat)
    // The result passes ask a radiator's output at the state of the flow analysis, then again at
    // the design state before it: the output kept before the last one serves that ask. Its key
    // holds everything the output is worked out from, as KeptOutput's does.
    TKeptHeatOutput EarlierOutput;

protected:
    // The values of the results record that the radiator takes from elsewhere than its own
    // fields: the temperature drop, the catalog row's size value and length, the catalog symbol.
    struct TResultExtras {
        double Drop = EmptyReal;
        double SizeValue = EmptyReal;
        double Length = EmptyReal;
        std::string ItemSymbol;
    };
    // What the results record holds after the radiator's record.
    void StoreResultValues(TObjectStream16& s, const TResultExtras& extras);

private:
    void FreeValveItem();
    // Swaps the built-in valve for the variant the size row names (when the valve has variants).
    void TakeValveVariant(TDKGrz0& item);
    // A radiator on a one-pipe loop (directly or through a valve set without a bypass of its
    // own) gets a bypass between its connections for the run; the run's end frees it.
    void MakeOwnBypass();
    void FreeOwnBypass();
    // A built-in valve that stands for a whole valve set (codes 83, 84) becomes a valve set
    // between the radiator and its pipes for the run; the run's end puts the pipes back.
    void MakeRunValveSet();
    void RemoveRunValveSet();
    // The size text with its unit, as labels inside the symbol show it.
    std::string SizeText() const;
    // The three texts of the symbol, by the drawing's switches (empty when off).
    void SymbolTexts(std::string& symbol, std::string& size, std::string& third);
    // The vertical offset of a point's spacing rule, or 0 when the catalog gives none.
    int32_t CatalogSpacing();
    // Moves the pipes at the radiator after the body's height changed by dy.
    void MovePipesAfterResize(int32_t dy);
    void ShiftSidePipe(TDzialka& pipe, int32_t d);
};

// The size value and the length of a catalog row; a row the item lacks has none (empty).
double GrzCalcRowValue(TDKGrz0& item, int row);
double GrzCalcRowLength(TDKGrz0& item, int row);
// Kinds of the valve sets whose radiator Kv includes the valve.
bool GrzCalcWholeSetKind(int code);

// Whether a radiator type belongs to the VK family with the valve at the top or below.
bool RadiatorIsVkType(uint8_t type);

// The head of a VK radiator beside the radiator's edge x (the left or the right one) at height v:
// the valve body and its cap.
void DrawRadiatorValveHead(TCanvas& dc, bool left, int32_t x, int32_t v);
// The DXF blocks of the VK heads, "ZAWTERMOSTVKL" and "ZAWTERMOSTVKR", round the edge's point.
void RegisterRadiatorDXFBlocks();

#pragma once
// Supply and return pipes of the installation picture: network sections with the designer's
// pipe data (type letter, length, insulation, DN, room, fitting codes).
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "catalog16/DztInfo.h"
#include "catalog16/KeptHeatEmission.h"
#include "catalog16/KeptUnitLoss.h"
#include "foundation/EmptyValues.h"
#include "model/Przewod0.h"

class TArmObject;
class TDKDzt0;
class TDKSetKVDztDat;
class THvVectPicture;
class TLayer16;
class TMaterialy;
class TNastDztItems;
class TRozdzielaczObject;
class TZawZespObject;
class TWyniki;
class TZmieszObject0;
struct TDztInfoItem;

// State bit of a pipe drawn dimmed.
constexpr uint32_t PipeDimmedFlag = 0x2000000;

class TPrzewod : public TPrzewod0 {
public:
    TPrzewod();
    TPrzewod(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    ~TPrzewod() override;

    // The section record, then the pipe's data record.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The data record, then the calculated values, the chosen size and the fitting list.
    void StoreResults(TObjectStream16& s) override;
    // What StoreResults wrote: a result variant, its series moved to the results' copy of the
    // pipe types.
    virtual void LoadResults(TObjectStream16& s);
protected:
    // The data record a results record starts with; a result variant, whose Load reads the
    // results record, reads it with its model's Load.
    virtual void LoadDataRecord(TObjectStream16& s) { Load(s); }

public:
    // The line's copy, then the pipe's data; a subclass makes the copy object first.
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    // The free end (start or end) joins the mixing system's free connector of the pipe's side
    // nearest to it; one-pipe pipes never join (ZmieszJoin.cpp).
    bool JoinMixingSystem(TZmieszObject0& system, bool start);

    bool IsSupply() const { return ObjectKind == okSupplyPipe; }
    bool IsReturn() const { return ObjectKind == okReturnPipe; }

    // Joins both ends to equipment and pipes; false when the pipe was too short and is gone.
    // Joins the free ends lying near the given manifold, or near the nearest manifold, to
    // its connection points.
    void ConnectToManifold(TRozdzielaczObject* manifold);
    bool ConnectWithOthers() override;
    // Joins a free end to the heat source or receiver at it (or to `target` when given).
    void ConnectToSource(TGraphObject16* target = nullptr);
    // Lets the nearest remote connection with a free end near one of the pipe's ends join.
    void ConnectRemoteConnection();
    // Joins a free end to a free connector of its side of the mixing system at it (or of
    // `target` when given); one-pipe pipes never join.
    void ConnectToMixingSystem(TGraphObject16* target = nullptr);
    // Joins a free end to a free connection of its side of the flat station at it (or of
    // `target`); one-pipe pipes never join.
    void ConnectToFourConnectorReceiver(TGraphObject16* target = nullptr);
    // Joins a free end to the supply or return node of the nearest radiator valve set (or of
    // `target`); a one-pipe pipe takes whichever the set offers.
    void ConnectToValveSet(TGraphObject16* target = nullptr);
    // A new node at (AX, AY) joins the end to the target and goes on the connectors layer; the
    // end moves onto it. The caller stores the node in the target's connection.
    v16::TConnector* JoinEndTo(bool start, TGraphObject16& target, int32_t AX, int32_t AY);
    bool GetConnectionPoint(TGraphObject16* obj, int32_t& AX, int32_t& AY) override;
    void Unlink() override;
    bool SameDataAs(const TPrzewod0& c) const override;
    void GetLinkableKinds(TKindSet16& kinds) override;

    // Series of the type letter: 0 for "A" to 17 for "R"; 255 for a blank or any other letter.
    uint8_t SeriesFromTypeLetter() const;
    // The letter the pipe's series comes from: "R" for a locked pipe.
    char EffectiveTypeLetter() const;
    // Catalog symbol of the pipe's type in the general data; empty without one.
    std::string GetTypeName() const;
    // The pipe's own insulation soundness, else the project's default.
    int16_t GetInsulationSoundness() const
    {
        return InsulationSoundness != static_cast<int16_t>(0x8000) ? InsulationSoundness : DefaultInsulationSoundness();
    }
    void GetDescription(std::string& text) override;
    int32_t GetTextLineCount() override;
    void GetTextLine(int32_t index, std::string& text) override;
    // Number text, type line and flow line of the pipe's label, by the document's label masks.
    virtual void GetLabelTexts(std::string& number, std::string& type, std::string& flow);
    void GetLabelLines(std::string& sizeLine, std::string& valuesLine, std::string& designation) override
    {
        GetLabelTexts(designation, sizeLine, valuesLine);
    }
    void GetLabelText(std::string& text) override;
    void RoundSize() override;
    void GrowBy(int16_t kind, int32_t amount) override;
    void ShrinkBy(int16_t kind, int32_t amount) override;
    void AttachedSelected(TGraphObject16* obj) override;
    void AttachedUnselected(TGraphObject16* obj) override;
    void OnSelect() override;
    void DoUnselect() override;

    // What the heat and pressure losses read of every pipe comes first, in the order they read it
    // (see TDzialka); the kept emissions follow the gain they give.
    // Percent; 0x8000 takes the project's default.
    int16_t InsulationSoundness = static_cast<int16_t>(0x8000);
    // 0x8000 or 0 lets the calculation choose.
    int16_t Dn = static_cast<int16_t>(0x8000);
    // Blank for no type; "A" to "R" one of the project's pipe types.
    char TypeLetter = ' ';
    uint8_t BranchCode = 255;
    uint8_t BendCode = 255;
    // The bend the calculation put on the pipe (fitting kind 21 to 24; 0 none).
    uint8_t AutoBendCode = 0;
    double CalculatedLength = EmptyReal;
    // A further Kv in series with the fittings (0 none).
    double AdditionalKv = 0;
    // Rows of the series the pipe may take.
    uint32_t AdmissibleMask = 0x0FFFFFFF;
    // The admissible sizes as kept while a TAdmissibleSizesKept lives: the number of the
    // keepers' time they were worked out in and the pipe they were worked out for (a copy asks
    // anew).
    uint32_t KeptAdmissibleSizes = 0;
    uint64_t KeptAdmissibleIn = 0;
    const TPrzewod* KeptAdmissibleFor = nullptr;
    // Results of the calculation.
    double HeatGain = EmptyReal;
    // The emission the last heat-loss pass worked out, with its inputs: a pass over an unchanged
    // pipe takes it as it stands.
    TKeptHeatEmission KeptEmission;
    // The unit losses the last pressure-loss passes worked out, with their inputs.
    TKeptUnitLoss KeptUnitLoss;
    double FittingsKvValue = EmptyReal;
    double Velocity = EmptyReal;
    double LocalLoss = EmptyReal;
    double UnitLoss = EmptyReal;
    // DN of the chosen size row; 0x8000 without results.
    int16_t ResultDn = static_cast<int16_t>(0x8000);
    // Held in the pipe: a run fills the lists of thousands of pipes, each its own allocation before.
    std::optional<TDztInfo> FittingList;
    // Entered by the designer; empty finds the room on the drawing.
    std::string RoomSymbol;
    uint8_t PreparationMark = 0;

    // --- in the calculation: the fitting list (PrzewFittings.cpp)
    // Marks of the fittings taken, read by the calculation (in StateFlags).
    static constexpr uint32_t MarkReduction = 0x400, MarkExpansion = 0x800, MarkDnFixed = 0x80;
    static constexpr uint32_t MarkRegulator = 0x8000, MarkKind36 = 0x4000;
    // Empties the values of the last run and gives the pipe a new empty fitting list.
    void ResetCalculation();
    // The fittings on the pipe, the radiator valve sets at its nodes and a fed manifold.
    void FillFittingList();
    // The radiator valve sets whose supply connection is one of the pipe's nodes.
    void CollectValveSets(bool collect);
    // A valve set's valve, with a lower set's second valve.
    void CollectValveSet(TZawZespObject& set, bool collect);
    // A one-pipe valve set whose bypass follows this loop pipe: its valves join the pipe's
    // fittings once (the pipe's series known).
    void TakeValveSet(TZawZespObject& set);
    void CollectFitting(TArmObject& fitting, bool collect);
    // A fitting of another object that acts on this pipe in a run (a mixing system's valve): it
    // takes the pipe's DN, is checked and entered like a fitting on the pipe, and knows the pipe
    // and the data it was entered with.
    // A DN above 0 is taken instead of the pipe's (a pump module's valve takes the module's).
    void MatchFittingDn(TArmObject& fitting, int32_t dn = 0);
    void AddFittingBySymbol(const std::string& text);
    void AddKvFitting(double kv, bool first);
    // A set-Kv entry of count 1 at the front or the end of the fitting list (the item applies the
    // carrier's Kv factor); none when the list is full.
    TDKSetKVDztDat* AddSetKvItem(bool front, double kv);
    // False when the entry was not added (left out, or the list is full).
    bool TakeFitting(TDztInfoItem& entry);
    // The equivalent Kv of the fittings in series at the volume flow (m³/h).
    double FittingsKv(double volumeFlow);
    uint32_t AdmissibleSizes();
    // Reports each catalog fitting that follows the pipe's size but offers none for the pipe's row.
    void CheckFittingsFitSize();
    uint32_t AllowedDiameters() override { return AdmissibleSizes(); }
    TDKDzt0* FindFittingOfKinds(const TFittingKindSet& kinds, int& count, int32_t& objectNo, uint16_t messageId,
                                int limit) override;
    void CheckValves() override;
    TDKDzt0* FindFittingByFlags(uint32_t selection, double& loss) override;
    // Moves the fittings that belong to the other side to the counterpart run and marks the
    // pipe for the fittings kinds 21 to 24 that stay.
    void CheckFittingSides() override;
    // Moves entry index to the last section of the counterpart run; false when there is none
    // or its list is full.
    bool MoveFittingToCounterpart(int index);
    // The fittings whose catalog flags share a bit with the list's wanted flags (all for -1).
    void AddPresetItems(TNastDztItems& presets) override;
    // The fittings' set-pressure surplus times their count.
    double AddedPressure() override;
    int32_t FittingIdOf(const TDKDzt0* item) override;
    // The index of the first entry of those kinds; -1 for none.
    int FindFittingOfKinds(const TFittingKindSet& kinds);
    void CopyMissingFrom(const TPrzewod& neighbour);
    void CopyMissingFromReturn(const TPrzewod& neighbour);

    // --- in the calculation: the pipe's own work (PrzewCalc.cpp)
    void PrepareForCalculation();
    // `rooms` is the rooms layer of `roomsOf`, looked up once by a caller that checks many pipes
    // of that picture; a pipe of another picture looks up its own.
    void CheckConnections(const THvVectPicture* roomsOf = nullptr, TLayer16* rooms = nullptr);
    void SelectDiameter() override;
    double PressureLoss() override;
    void CalculateHeatLoss() override;
    double OutletTemperature() override;
    double WaterVolume() override;
    double GetCalcLength() const { return CalculatedLength; }
    double GetHeatGain() const { return HeatGain; }
    static constexpr uint8_t GetErrorLevel() { return 70; }
    int16_t PipeDn() const;
    int32_t LineCount();
    void GetLineText(int index, std::string& text);
    void GetResultLine(std::string& text) { GetLineText(0, text); }
    void GetDataLine(std::string& text);
    void AddToMaterials(TMaterialy& materials, TWyniki& results) override;
    // The pipe's role, its riser and number, " dn " and the size of its row.
    void GetFittingLocationText(std::string& text) override;
    // The values the results record carries (result DN, velocity, R, local loss) and their
    // checks, for a pipe of the installation picture; empty elsewhere.
    void ComputeResultValues();

    // The manifold that the network walk found at the pipe's end (not owned); its outlets'
    // pipes collect it as a fitting.
    TRozdzielaczObject* FedManifold = nullptr;
    // The Kv of the reducer or expander the pipe's change of size adds, as the fittings' Kv last
    // took it from the series, with what it was taken for; a run starts without one.
    struct TKeptSizeChangeKv {
        const TDKRur* Series = nullptr;
        uint8_t Row = 0;
        bool Expansion = false;
        double Factor = 0;
        double Kv = 0;
    };
    TKeptSizeChangeKv KeptSizeChangeKv;
    // The volume flow (m³/h) the fittings' Kv is computed for.
    double CalcVolumeFlow() const { return VolumeFlow == EmptyReal ? 0 : VolumeFlow; }

    // ---- the pieces the run puts on pipes by symbol (PrzewFittings.cpp)
    // What AddFittingBySymbol does once the item of the symbol (not blank) was looked up in the
    // catalogs for the pipe's series: nil reports the symbol as unknown.
    void AddFoundFitting(TDKDzt0* item, const std::string& symbol);

private:
    int16_t DefaultInsulationSoundness() const;
    void StoreData(TObjectStream16& s, int16_t insulation);
    std::string ReadRoomSymbol(TObjectStream16& s);
};

class TPrzewodZ : public TPrzewod {
public:
    static constexpr uint16_t ClassCode = 800;
    TPrzewodZ();
    TPrzewodZ(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
};

class TPrzewodP : public TPrzewodZ {
public:
    static constexpr uint16_t ClassCode = 801;
    TPrzewodP();
    TPrzewodP(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
};

// A fixed resistance kept on a section for a run: an empty Kv opens an existing one (Kv 1000000)
// and makes none; otherwise an existing one takes Kv times the carrier's factor and a missing one
// is added to the pipe, at the front or the end of its fittings.
void SetKvResistance(TDzialka* section, double kv, TDKSetKVDztDat*& item, bool front);
// (V / Kv)² of the resistance at the section's volume flow; 0 without either or without a flow.
double SetKvLossTerm(const TDzialka* section, const TDKSetKVDztDat* item);

// Rooms of pipes number on by 100 when set, else by 1000.
extern bool SmallRoomNumberingSteps;
// Which of the document's label masks pipes use: data and result labels.
enum : int { PipeDataLabelMask = 1, PipeResultLabelMask = 7 };
// The colour code and mark of a result line by the kind of its pipe: supply, return, one-pipe
// pipe, bypass; empty for any other kind.
std::string PipeKindMark(uint8_t kind);

void RegisterPipeClasses();

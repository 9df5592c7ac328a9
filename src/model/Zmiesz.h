#pragma once
// Mixing systems: the rectangle with four pipe connectors that joins a primary circuit to a
// secondary one, and the catalog equipment drawn as one (low-loss header, heat buffer, pump
// module).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/EditTypes.h"
#include "drawing16/BasgrobjShapes.h"
#include "foundation/EmptyValues.h"
#include "model/HvVectPicture.h"

class TControl;

class TArmObject;
class TAkcesObject;
class TDKSetKVDztDat;
class TCatItem;
class TCatMultiSize2ConnItemCommon;
class TCatPumpItem;
class TItemSize2DnConnDataCommon;
class TDzialka;
class TPrzewod;
class THvVectPicture;

struct TZmieszPoint {
    int32_t X = 0;
    int32_t Y = 0;
};

// One piece of the symbol: the kind, the layer whose pen (and brush, when Filled) it takes
// (empty: the object's own) and its coordinates (two points for lines, a box and two radial
// points for pies and arcs, two corners for rectangles, the corners of an arrow).
struct TZmieszFigure {
    enum TKind { Line, Dashed, Polyline, Arrow, Pie, Arc, Rect, QuarterArc, ClosedPolyline };
    TKind Kind = Line;
    std::string Layer;
    bool Filled = false;
    std::vector<int32_t> V;
};

// Header variants (5, 12, 15) and buffer variants (13, 14) draw a vessel and are never rotated.
bool ZmieszHasVessel(uint8_t variant);

// Geometry and the four connectors; never stored by itself.
class TZmieszObject0 : public v16::TRectangleObject {
public:
    TZmieszObject0();
    TZmieszObject0(int32_t AX, int32_t AY);
    // Leaves its connectors, which list the system without owning it.
    ~TZmieszObject0() override;

    // The line's record, the offsets, the vessel length (3.80 files only), the rotation and the
    // connector ids. Connectors stay empty until ResolveLinks.
    void Load(TObjectStream16& s) override;
    // Takes the connector ids from the connectors (-1 for a free one) before writing.
    void Store(TObjectStream16& s) override;
    // The connectors named by the ids; an id naming none leaves that connector free.
    void ResolveLinks() override;
    void DetachObject(TGraphObject16* obj) override;
    void OwnerRemoved(TGraphObject16* owner) override;
    // A connector handing the system on to another connector: its slot follows.
    void ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner) override;
    // Supply pipes (58) take connector 1 or 2, return pipes (59) 3 or 4: the free one nearest to
    // the point, which moves there.
    bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind) override;
    // Frees connectors left with the system alone, then joins the nearest free pipe end within
    // the catch distance to each free connector (ZmieszJoin.cpp).
    bool ConnectWithOthers() override;
    // The pipes and objects not moving with the system stay behind on connectors of their own.
    void BeginChange() override;
    // Joins the pipes found at the new place.
    void EndChange() override;
    // The corner handles on the connectors.
    void Select() override;
    // Frees the connectors, leaves the queue of objects to connect and lets go of every
    // attached object before the base lets go of the rest.
    void Detach() override;

    // --- geometry (ZmieszGeometry.cpp)
    // Points 1 to 4 are the connectors; the others carry the fittings and the drawing. Another
    // index leaves the point as it is.
    void GetSymbolPoint(int32_t index, TZmieszPoint& point) const;
    TZmieszPoint SymbolPoint(int32_t index) const;
    // The turn (radians) of a fitting placed at the point.
    double GetSymbolPointAngle(int32_t index) const;
    void UpdateVesselLength();
    int32_t HalfVesselLength() const;
    // The connector number a pipe of that kind takes, the point moved onto it: 0 for a label
    // (kind 10), 255 when no connector is free.
    uint8_t AnchorConnector(int32_t& AX, int32_t& AY, int16_t kind) const;
    // The section joined at connector n (1..4): the assigned one, else the first pipe on the
    // connector.
    TDzialka* ConnectionSection(int32_t n) const;
    // Primary supply, secondary return, primary return and secondary supply.
    TDzialka* FirstSection() const;
    TDzialka* SecondSection() const;
    TDzialka* ThirdSection() const;
    TDzialka* FourthSection() const;

    int32_t SupplyOffset = 10;
    int32_t ReturnOffset = 0;
    int32_t VesselLength = 0;
    uint8_t Rotated = 0;
    std::array<int32_t, 4> ConnectorIds{-1, -1, -1, -1};
    bool IsResult = false;
    std::array<v16::TConnector*, 4> Connectors{};
    // Sections the calculation gives the connectors of a system drawn without pipes.
    std::array<TDzialka*, 4> AssignedSections{};

private:
    TDzialka* SectionOrOther(int32_t n, int32_t other, bool keepOwn) const;
};

class TZmieszObject : public TZmieszObject0 {
public:
    static constexpr uint16_t ClassCode = 822;
    static constexpr uint8_t Kind = okMixing;
    TZmieszObject();
    TZmieszObject(int32_t AX, int32_t AY);
    ~TZmieszObject() override;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The base record, the ids of the valves and the pump symbol, then the temperatures, flows
    // and pump pressures.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The record, the second valve's pipe's results, then the ids of the first, fourth, third
    // and second sections (-1 none).
    void StoreResults(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // The connectors, then the valves and the pump symbol by id; they follow the system.
    void ResolveLinks() override;
    void DetachObject(TGraphObject16* obj) override;

    double TZmiesz = EmptyReal;
    double TZmieszDane = EmptyReal;
    double dPpomp = EmptyReal;
    double G1 = EmptyReal;
    double G2 = EmptyReal;
    double D_dPpump = EmptyReal;
    // The variant's valves and its pump symbol (attached to the system).
    TGraphObject16* Valve = nullptr;
    TGraphObject16* SecondValve = nullptr;
    TGraphObject16* Accessory = nullptr;
    int32_t ValveId = -1;
    int32_t SecondValveId = -1;
    int32_t AccessoryId = -1;
    // The pipe that carries the valve and the one that carries the second valve in the
    // calculation; they live from ResetState to ResetStatePartly.
    std::unique_ptr<TPrzewod> ValvePipe;
    std::unique_ptr<TPrzewod> SecondValvePipe;
    // Of a result: the sections in stored order (first, fourth, third, second) and their ids.
    std::array<int32_t, 4> ResultSectionIds{-1, -1, -1, -1};
    std::array<TGraphObject16*, 4> ResultSections{};

    // The variant changes the water temperature.
    bool IsMixing() const;
    // Valves and pump symbol as the variant wants them; repair puts new ones on their layers.
    // width is the tool's width (EmptyInt for 75).
    void SetupFittings(bool repair, int32_t width);
    // Fittings not on a layer yet join the picture's fittings and equipment layers.
    void PutFittingsOnLayers(THvVectPicture* picture);
    bool IsValidValveKind(uint8_t kind) const;
    // Valves without a kind of their own (0 or 106) take the variant's; after a run the
    // one-valve variants take 57 in place of 56.
    void AssignDefaultValveKinds(bool afterRun);
    // The pipes, then the fittings lying free at the variant's points.
    bool ConnectWithOthers() override;
    void AdoptFittings();
    void GetDescription(std::string& text) override;
    void GetLabelText(std::string& text) override;
    void GetDataTableLine(std::string& text) const;
    // Labels hang at point 10.
    bool GetLabelPoint(int32_t& AX, int32_t& AY, int16_t kind) override;
    // The corner handles and the turning handle 5 at point 12 (drawn as a diamond).
    void Select() override;
    // The valves and the pump symbol are selected with the system (without handles) in the
    // picture's first window, and let go with it; the picture hears of both.
    void OnSelect() override;
    void DoUnselect() override;
    // A label of the system picked or let go counts as the system's own selection change.
    void AttachedSelected(TGraphObject16* obj) override;
    void AttachedUnselected(TGraphObject16* obj) override;
    // Handle 5 turns and flips the symbol; the others size the rectangle.
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    int32_t DistanceTo(int32_t AX, int32_t AY) override;

    // --- the symbol (ZmieszDraw.cpp)
    // The figures of the symbol on screen (dragged: the plain form) or in a DXF drawing.
    std::vector<TZmieszFigure> SymbolFigures(bool dxf, bool dragged) const;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    // The valves and the pump symbol on their layers, attached, and (unless printing) at their
    // points.
    void PlaceFittings();

    // --- the calculation (ZmieszCalc.cpp)
    void ResetState() override;
    void ResetStatePartly() override;
    virtual void SelectEquipment() {}
    virtual void CheckConnections();
    virtual void CheckData();
    // The section a fitting of the system acts on.
    virtual TDzialka* GetPrzewForAtmatAkces(TGraphObject16* fitting);
    // The DN the system's own valve is made in, when the system decides it (0: the pipe's).
    virtual int32_t ValveDn() { return 0; }
    bool IsDirectlyOnSource() const;
    void CheckSymmetry();
    // The primary flow (kg/s) for the secondary return's flow, or its base flow.
    double CalculateMixing();
    double CalculateMixingBase();
    double PrimaryHeight() const;
    double SecondaryHeight() const;
    double PrimaryGravityPressure() const;
    double SecondaryGravityPressure() const;
    void SizeSecondValvePipe(uint8_t minIndex);
    double GetTZmiesz() const { return TZmiesz; }
    void SetTZmieszDane(double t) { TZmieszDane = t; }
    double TzPrim() const;
    double TpSec() const;
    double TzSec() const { return TZmiesz; }
    double G1cor() const;
    double TpPrim() const;

protected:
    double Mixing(bool base);
    // What the results record holds after the system's record: the second valve's pipe's results
    // and the section ids.
    void StoreMixingResults(TObjectStream16& s);
    // The ids of the first, fourth, third and second sections (-1 none); a result system's are
    // those of the sections it read (see ResultLinkId).
    std::array<int32_t, 4> ResultRecordSectionIds() const;
    // Errors for a free connector and for crowded supply or return connectors, with the
    // element kind and texts of the kind of system.
    void CheckConnectorCounts(uint8_t elementKind, uint16_t notAll, uint16_t supply, uint16_t ret);
    void CopyMixingTo(TZmieszObject& copy) const;
};

// A mixing system read back from the results file.
class TWZmieszObject : public TZmieszObject {
public:
    static constexpr uint16_t ClassCode = 10822;
    TWZmieszObject() { IsResult = true; }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // What StoreResults wrote; results files before the newest hold no section ids.
    void Load(TObjectStream16& s) override;
    // Writes what Load reads, so that a result system saved again reads back the same.
    void Store(TObjectStream16& s) override;
    // The mixing system's links, then the result sections by id.
    void ResolveLinks() override;
};

// Equipment found by a catalog symbol; never stored by itself (ZmieszEquipment.cpp).
class TSymbolZmieszObject : public TZmieszObject {
public:
    using TZmieszObject::TZmieszObject;
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;

    // Upper-cased and trimmed; a new symbol drops the cached item and takes the new item's style.
    void SetSymbol(const std::string& value);
    // A new variant sets the fittings up again on a layer.
    void SetStyle(uint8_t value) override;
    // The item of the symbol in the class's catalog, looked up once.
    virtual TCatItem* GetCatItem();
    // Kv (m3/h) the product puts on each side; empty without one.
    virtual double GetKvPrimarySupply() { return EmptyReal; }
    virtual double GetKvSecondarySupply() { return EmptyReal; }
    virtual double GetKvPrimaryReturn() { return EmptyReal; }
    virtual double GetKvSecondaryReturn() { return EmptyReal; }
    virtual void CheckResults() {}
    std::string Description();
    std::string Producer();
    // Puts the product's Kv on the four sections as set-Kv fittings: made when missing, updated
    // when present, opened fully (Kv 1000000) when the product gives none.
    void ApplyKvResistances();
    // Pa over the primary (first and third) and the secondary (fourth and second) sections.
    double PrimaryPressureLoss() const;
    double SecondaryPressureLoss() const;
    void ResetState() override;
    void ResetStatePartly() override;

    std::string Symbol;
    TCatItem* CatItem = nullptr;
    // The set-Kv fittings put on the fourth, first, third and second sections (owned by their
    // fitting lists).
    TDKSetKVDztDat* KvSecondarySupply = nullptr;
    TDKSetKVDztDat* KvPrimarySupply = nullptr;
    TDKSetKVDztDat* KvPrimaryReturn = nullptr;
    TDKSetKVDztDat* KvSecondaryReturn = nullptr;

protected:
    virtual TCatItem* FindCatItem() const { return nullptr; }
};

// Equipment with a size typed by the designer; never stored by itself.
class TSymbolSizeZmieszObject : public TSymbolZmieszObject {
public:
    using TSymbolZmieszObject::TSymbolZmieszObject;
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;

    void SetSize(const std::string& value);
    // The typed size, or the text that leaves it to the program.
    std::string Size() const;
    // Without a catalog item every size fits.
    bool SizeFits(const std::string& text);
    // The catalog item's sizes pulled down under a data field at (x, y), the chosen size to
    // onSetText; without an item an error box names what is missing.
    void ShowSizeChoice(TControl* control, const std::string& text, int x, int y, const TSetTextEvent& onSetText);
    TCatMultiSize2ConnItemCommon* MultiSizeItem();
    double GetKvPrimarySupply() override;
    double GetKvSecondarySupply() override;
    double GetKvPrimaryReturn() override;
    double GetKvSecondaryReturn() override;
    void GetLabelText(std::string& text) override;
    // The supply temperature of the project is the system's on both sides.
    void CheckData() override;
    void ResetState() override;

    std::string D_Size;
    // The size row the calculation chose (owned by the catalog item).
    TItemSize2DnConnDataCommon* SizeItem = nullptr;
    // The chosen row's largest flow (header) or capacity (buffer); empty without a row.
    double SizeItemValue() const;

protected:
    // The values of a sized product's results record that it does not keep in its own fields.
    struct TSizedParts {
        double G1 = EmptyReal;
        std::string Size;
        std::string CatSymbol;
        double dPBoiler = EmptyReal;
        double dPInstallation = EmptyReal;
    };
    // As the calculation left them: G1cor, the chosen size row's texts, the two sides' losses.
    TSizedParts CalculatedParts() const;
    // After the record: the section ids, G1, G2, then the size row's texts (empty without a row).
    void StoreSizedResults(TObjectStream16& s, const TSizedParts& parts);
};

class TLowLossHeaderObject : public TSymbolSizeZmieszObject {
public:
    static constexpr uint16_t ClassCode = 869;
    static constexpr uint8_t Kind = okLowLossHeader;
    TLowLossHeaderObject();
    TLowLossHeaderObject(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The flow ratio is stored where the pump pressure would be.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    // The boiler-side flow per heating-side flow: the ratio entered, else 1.2.
    double GetPrimLowLossHeaderMInc() const { return D_PrimLowLossHeaderMInc == EmptyReal ? 1.2 : D_PrimLowLossHeaderMInc; }
    // Codes 0 to 4 turn into the header's variants; 5 and more are variants.
    void SetStyle(uint8_t value) override;
    void SelectEquipment() override;
    void CheckConnections() override;
    void CheckData() override;
    void CheckResults() override;
    // The ratio takes the pump pressure's place, then the flows, the size row and the losses.
    void StoreResults(TObjectStream16& s) override;

    double V = EmptyReal;
    double D_PrimLowLossHeaderMInc = EmptyReal;

protected:
    TCatItem* FindCatItem() const override;
    // The record and what the results record holds after it; vmax and gmax are the size row's
    // volume and mass flows.
    void StoreResultRecord(TObjectStream16& s, const TSizedParts& parts, double vmax, double gmax);
};

class THeatBufferObject : public TSymbolSizeZmieszObject {
public:
    static constexpr uint16_t ClassCode = 870;
    static constexpr uint8_t Kind = okHeatBuffer;
    THeatBufferObject();
    THeatBufferObject(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // A buffer with a pump keeps its variant for every code; others take variant 14.
    void SetStyle(uint8_t value) override;
    void ResetState() override;
    // Sizes the buffer for the flat stations behind its secondary supply.
    void SelectEquipment() override;
    void CheckConnections() override;
    void CheckData() override;
    void CheckResults() override;
    void StoreResults(TObjectStream16& s) override;

    double Vmin = EmptyReal;
    double PowerReserve = EmptyReal;
    double SimultAptStNo = EmptyReal;
    double QhwSim = EmptyReal;
    double QHv = EmptyReal;
    double NeerestFlatStationPipeVolume = EmptyReal;
    double AllFlatStationPipeVolume = EmptyReal;
    // W the buffer takes while charging, left by its equipment step in a run.
    double HeatLoad = EmptyReal;

protected:
    TCatItem* FindCatItem() const override;
    // The record and what the results record holds after it: size is the size row's volume,
    // reserve and simultaneity as the record holds them (the reserve maybe negated, the
    // simultaneity in hundred-thousandths).
    void StoreResultRecord(TObjectStream16& s, const TSizedParts& parts, double size, double reserve,
                           int32_t simultaneity);
};

// Water volumes (m3) of the pipes from the current buffer to its nearest and to all its flat
// stations, left by the calculation's network pass.
extern double CalcNearestStationPipeVolume;
extern double CalcAllStationPipeVolume;

class TPumpModuleObject : public TSymbolZmieszObject {
public:
    static constexpr uint16_t ClassCode = 871;
    static constexpr uint8_t Kind = okPumpModule;
    TPumpModuleObject();
    TPumpModuleObject(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    std::string D_SymbolPump;
    double dPCor = EmptyReal;
    double dPr = EmptyReal;
    double HCor = EmptyReal;
    double H = EmptyReal;
    double Hr = EmptyReal;
    double V = EmptyReal;

    double GetKvPrimarySupply() override;
    double GetKvSecondarySupply() override;
    double GetKvPrimaryReturn() override;
    double GetKvSecondaryReturn() override;
    // The module's symbol and its typed pump, whichever are set.
    void GetLabelText(std::string& text) override;
    // The typed pump, or the text that leaves it to the program.
    std::string SymbolPump() const;
    // Without a catalog item every pump fits.
    bool PumpFitsModule(const std::string& text);
    // The module's pumps pulled down under a data field at (x, y), the chosen pump to onSetText;
    // without an item an error box says the module's symbol is missing.
    void ShowPumpChoice(TControl* control, const std::string& text, int x, int y, const TSetTextEvent& onSetText);
    // The module's price; empty without an item.
    double GetModulePrice();
    // The valve takes the module's mixing valve.
    void ResetState() override;
    void SelectEquipment() override;
    void CheckConnections() override;
    void CheckData() override;
    // The module's installation-side DN.
    int32_t ValveDn() override;
    // The pump's duty against the head the system needs.
    void CheckResults() override;
    // The plain system's record, the pump values, then the pump's symbol and the module's symbol
    // with that pump.
    void StoreResults(TObjectStream16& s) override;

    // The pump the calculation chose (owned by the pump catalog).
    TCatPumpItem* PumpItem = nullptr;

protected:
    TCatItem* FindCatItem() const override;
    // The record, the plain system's results, the pump values, then the pump's symbol and the
    // module's symbol.
    void StoreResultRecord(TObjectStream16& s, const std::string& pump, const std::string& module);
};

// What a pump's pressure shrinks to for a carrier r times as viscous as water.
double PumpViscosityFactor(double r);
// The duty of the pump of a module at its mixing temperature: the volume flow (m3/h) of its
// secondary flow and the head (m of water) of its pump pressure corrected for the carrier's
// viscosity; false (flow empty) while the module has no secondary flow.
bool ModulePumpDuty(const TZmieszObject& module, double& flow, double& head);
// How a pump meets a duty: none; no working point; a head at the duty below 0.95 or above 1.3
// times the one needed; or fitting. pumpHead is the pump's head at the duty (0 without one).
enum class TPumpDutyVerdict { NoPump, NoWorkingPoint, HeadLow, HeadHigh, Fits };
TPumpDutyVerdict JudgePumpDuty(TCatPumpItem* pump, double flow, double head, double& pumpHead);

// The id a result object writes for an object it links by id: on a picture, the id of the
// object found when the links were resolved, -1 when none was or it has gone since; off a
// picture, the id as read.
int32_t ResultLinkId(const TGraphObject16& owner, TGraphObject16* linked, int32_t readId);

// The reserve heat (W) of the results being read: heat-buffer results add theirs to it.
extern double ResultsReserveHeat;

// A low-loss header read back from the results file.
class TWLowLossHeaderObject : public TLowLossHeaderObject {
public:
    static constexpr uint16_t ClassCode = 10869;
    TWLowLossHeaderObject() { IsResult = true; }
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The header's record, the section ids, then what its results record adds.
    void Load(TObjectStream16& s) override;
    // Writes what Load reads, so that a result header saved again reads back the same.
    void Store(TObjectStream16& s) override;
    // Selected on the results drawing: the results window's tab and row of the object, and the
    // label highlighted; letting go tells nobody. A picked label selects the object.
    void OnSelect() override { SelectResultObject(*this, LowLossHeaderResultTab); }
    void DoUnselect() override {}
    void AttachedSelected(TGraphObject16* obj) override { SelectResultObjectByLabel(*this, obj, LowLossHeaderResultTab); }
    void ResolveLinks() override;

    double Vmax = EmptyReal;
    double Gmax = EmptyReal;
    std::string CatSymbol;
    double dPBoilerSide = EmptyReal;
    double dPInstallationSide = EmptyReal;
    // Set once the bill of materials has counted the header's connection piece.
    bool AddedconTdq_VDNSprz = false;
};

// A heat buffer read back from the results file.
class TWHeatBufferObject : public THeatBufferObject {
public:
    static constexpr uint16_t ClassCode = 10870;
    TWHeatBufferObject() { IsResult = true; }
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // A reserve stored negated lowers the results' total and reads back positive.
    void Load(TObjectStream16& s) override;
    // Writes what Load reads, the reserve and simultaneity as they were read.
    void Store(TObjectStream16& s) override;
    // Selected, let go and picked by its label as the result header.
    void OnSelect() override { SelectResultObject(*this, HeatBufferResultTab); }
    void DoUnselect() override {}
    void AttachedSelected(TGraphObject16* obj) override { SelectResultObjectByLabel(*this, obj, HeatBufferResultTab); }
    void ResolveLinks() override;

    double V = EmptyReal;
    std::string CatSymbol;
    double dPBoilerSide = EmptyReal;
    double dPInstallationSide = EmptyReal;
    // The reserve and the simultaneity as the record held them.
    double StoredReserve = EmptyReal;
    int32_t StoredSimultaneity = 0;
};

// A pump module read back from the results file.
class TWPumpModuleObject : public TPumpModuleObject {
public:
    static constexpr uint16_t ClassCode = 10871;
    TWPumpModuleObject() { IsResult = true; }
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The module shows the catalog symbol it had with the chosen pump.
    void Load(TObjectStream16& s) override;
    // Writes what Load reads, so that a result module saved again reads back the same.
    void Store(TObjectStream16& s) override;
    // Selected, let go and picked by its label as the result header.
    void OnSelect() override { SelectResultObject(*this, PumpModuleResultTab); }
    void DoUnselect() override {}
    void AttachedSelected(TGraphObject16* obj) override { SelectResultObjectByLabel(*this, obj, PumpModuleResultTab); }
    void ResolveLinks() override;

    std::string CatSymbol;
};

// The read-only properties of the result header and buffer, by which the results tables bind
// their columns.
void RegisterWSizedEquipmentProperties();

#pragma once
// The heat source: the root of the network the calculation builds. One class serves five kinds,
// chosen by the style byte: floor-standing boiler, wall boiler, heat exchanger, plate heat
// exchanger and the supply point of the installation.
#include <cstdint>
#include <string>

#include "foundation/EmptyValues.h"
#include "model/Zcgrz.h"

class TPrzewod;

// Kinds of heat source (the style byte).
enum : uint8_t { hsFloorBoiler, hsWallBoiler, hsExchanger, hsPlateExchanger, hsSupplyPoint };

class TZCObject : public TZCGrzObject {
public:
    static constexpr uint16_t ClassCode = 810;
    TZCObject();
    TZCObject(int32_t AX, int32_t AY);
    uint16_t GetRegistrationCode() const override { return ClassCode; }

    // The section record, then the symbol text, the mirrored flag, the two kept values and the
    // two design temperatures. Files before 3.00 get the kind's default size.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The results file holds the same record.
    void StoreResults(TObjectStream16& s) override { Store(s); }
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    // DX and DY of the kind; other kinds keep their size.
    void SetDefaultSize();
    void SetSymbolText(const std::string& text) { SymbolText = text; }

    // Supply (code 1) above the symbol, return side (code 2) below; 255 when that side is taken
    // or the kind unknown.
    uint8_t GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind) override;
    bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind) override
    {
        return GetAnchorPosition(AX, AY, kind) != 255;
    }
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    // Boilers and exchangers insert their kind's block at (X, Y); a supply point writes nothing.
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    // The symbol as drawn, in DXF entities on the layer: what the kind's block holds.
    void ExportSymbolDXF(TDXFCanvas& canvas, const std::string& layer) const;
    TSelector16* GetActiveSelector() override { return nullptr; }
    // Boilers and exchangers toggle the mirrored flag; a supply point turns its extent round.
    void MirrorX(int32_t axis) override;
    void GetDescription(std::string& text) override;
    void GetLabelText(std::string& text) override { text = KindName(); }
    // Takes the nearest free pipe end of the supply and of the return pipes' layer.
    bool ConnectWithOthers() override;
    // The end handles move the line's ends; the pipe on the moved end follows.
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    void AddBounds(TUpdateRegion16& region) override;
    void Select() override;

    std::string KindName() const;
    // The general data's design supply temperature and return temperature (degC).
    double GetTemperature() const;
    double OutletTemperature() override;
    // Connection and overlap check of a calculation run; sets the level difference.
    void CheckHeatSource();

    std::string SymbolText;
    double ValueA = EmptyReal;
    double ValueB = EmptyReal;
    int16_t SupplyTemperature = static_cast<int16_t>(0x8000);
    int16_t TemperatureDifference = static_cast<int16_t>(0x8000);

private:
    // Joins the pipe's free ends within the catch distance to the side its kind takes.
    void JoinPipe(TPrzewod& pipe);
};

// The block of a boiler or exchanger kind ("KociolStojacy", "KociolWiszacy", "Wymiennik",
// "WymiennikPlyt"); empty for other kinds.
std::string HeatSourceBlockName(uint8_t kind);
// Registers the four blocks' definitions with the DXF writer: each kind's symbol at its default
// size with its origin at the block's base point.
void RegisterHeatSourceBlocks();

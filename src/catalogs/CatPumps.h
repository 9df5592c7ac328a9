#pragma once
// The pump catalog item and the objects that carry its curves: a pump has characteristics (one
// per kind of control), a characteristic has speeds, a speed has up to four head curves H(Q)
// (flow in m3/h, head in m) and, while a selection runs, the two limit parabolas built from
// its main curve. Also the reference to a pump by symbol and the system parabola.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogs/CatConnItems.h"
#include "datafw/CatItems.h"
#include "catalogs/NRSplineInterpolation.h"
#include "foundation/DatObjects.h"

class TCatPumpItem;
class TPumpCharacteristic;
class TPumpSpeedCharacteristic;

// Pump types (the item's Typ).
enum : int32_t {
    PumpTypeCirculation = 0,
    PumpTypeTwinCirculation = 1,
    PumpTypeManual = 2,
    PumpTypePiston = 3,
    // Has no curves and always delivers the design point.
    PumpTypeVirtual = 254,
};

// The head of the system parabola through the origin and (Qd, Hd) at the flow Q; 0 when Qd is
// below 1e-4.
double SystemCurveHead(double Q, double Qd, double Hd);

class TPumpCharacteristicCubicSpline : public TCubicSplineInterpolationEngine {
public:
    TPumpCharacteristicCubicSpline() = default;
    explicit TPumpCharacteristicCubicSpline(TObjectStream& S) : TCubicSplineInterpolationEngine(S) {}
    void GetCopy(TStreamableObject*& Target) const override;
    bool HoldsPoints() const { return PointCount > 0; }

    // Made by the program (the limit parabolas); never stored.
    bool Generated = false;
};

// What a selection tells of the speed it chose.
struct TPumpSpeedSelection {
    TPumpSpeedCharacteristic* SpeedCharacterictic = nullptr;
    double SystemWorkQ = EmptyReal;
    double SystemWorkH = EmptyReal;
    double PumpNominalWorkH = EmptyReal;
    bool InPolygon = false;
    double SystemPointDistance = EmptyReal;
    double EfficiencyDistance = EmptyReal;
    double Error = EmptyReal;
    int32_t DMaxSpeed = 0;
};

class TPumpSpeedCharacteristic : public TDatOrResObject {
public:
    explicit TPumpSpeedCharacteristic(TPumpCharacteristic* AOwner = nullptr);
    // The speed record; a stored speed keeps at most its first four curves.
    explicit TPumpSpeedCharacteristic(TObjectStream& S);
    ~TPumpSpeedCharacteristic() override;
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    // Without a symbol and without a curve that holds points.
    bool IsEmpty() const override;
    void Pack() override;

    const std::string& GetSymbol() const { return FSymbol; }
    // Trimmed.
    void SetSymbol(const std::string& Value) override;
    std::string GetProdSymbol() override { return FSymbol; }

    TPumpCharacteristic* GetCharacteristic() const;
    // The first curve, or none.
    TPumpCharacteristicCubicSpline* MainCurve() const;
    // The main curve holds points.
    bool HasCurve() const;
    double MinFlow() const;
    double MaxFlow() const;
    int32_t CurveCount() const { return static_cast<int32_t>(Curves.size()); }
    TPumpCharacteristicCubicSpline* GetCurve(int32_t Index) const;
    // Appends empty curves until there are n.
    void EnsureCurves(int32_t n);
    // More than one speed of the characteristic has a curve.
    bool IsMultiSpeed() const;
    // How many speeds with a curve follow this one (0 for the highest, and for a pump of one
    // speed). The characteristic's other empty speeds are freed first.
    int32_t DMaxSpeed() const;
    // With exactly one curve holding points: the generated parabolas through its last and its
    // first point, replacing those of an earlier call.
    void AddLimitParabolas();
    void RemoveGeneratedCurves();

    std::vector<std::unique_ptr<TPumpCharacteristicCubicSpline>> Curves;

private:
    std::string FSymbol;
};

class TPumpCharacteristic : public TDatOrResObject {
public:
    explicit TPumpCharacteristic(TCatPumpItem* AOwner = nullptr);
    explicit TPumpCharacteristic(TObjectStream& S);
    ~TPumpCharacteristic() override;
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    // Without a kind and without a speed that is not empty.
    bool IsEmpty() const override;
    void Pack() override;
    // Frees the empty speeds other than Keep.
    void PackSpeeds(const TPumpSpeedCharacteristic* Keep = nullptr);

    TCatPumpItem* GetPump() const;
    int32_t SpeedCount() const { return static_cast<int32_t>(Speeds.size()); }
    TPumpSpeedCharacteristic* GetSpeed(int32_t Index) const;
    // A new speed at Index (appended at or past the end).
    TPumpSpeedCharacteristic* InsertSpeed(int32_t Index);
    void EnsureSpeeds(int32_t n);
    void DeleteSpeed(int32_t Index);

    // 0 standard, 1 constant and 2 variable differential pressure; empty when new.
    int32_t Typ = EmptyInt;
    std::vector<std::unique_ptr<TPumpSpeedCharacteristic>> Speeds;

private:
    void LinkSpeeds();
};

class TCatPumpItem : public TSDPPicBloCatSymbolCatItem {
public:
    TCatPumpItem() = default;
    explicit TCatPumpItem(TObjectStream& S);
    ~TCatPumpItem() override;
    static int32_t GetRegistrationCode() { return 860; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    void Pack() override;

    int32_t CharacteristicCount() const { return static_cast<int32_t>(Characteristics.size()); }
    TPumpCharacteristic* GetCharacteristic(int32_t Index) const;
    TPumpCharacteristic* InsertCharacteristic(int32_t Index);
    void EnsureCharacteristics(int32_t n);
    void DeleteCharacteristic(int32_t Index);

    // The lowest speed that serves the design flow Qd (m3/h) and head Hd (m), with its duty
    // point and score; false when none does.
    bool SelectSpeed(double Qd, double Hd, TPumpSpeedSelection& Out);
    // The same with the duty point only.
    bool GetDutyPoint(double Qd, double Hd, TPumpSpeedCharacteristic*& SpeedCharacterictic, double& Error,
                      double& SystemWorkQ, double& SystemWorkH, double& PumpNominalWorkH);

    std::vector<std::unique_ptr<TPumpCharacteristic>> Characteristics;

private:
    void LinkCharacteristics();
};

// A pump named by its symbol; the catalog item is looked up on first use.
class TPumpSymbolAndCatItem : public TSymbolAnd_CatItem {
public:
    using TSymbolAnd_CatItem::TSymbolAnd_CatItem;
    void GetCopy(TStreamableObject*& Target) const override;
    // The pump of the pump catalog with this symbol, or none.
    TCatPumpItem* PumpItem();
};

// Registers the pump item for streaming and makes the pump catalog's file signatures.
void InitCatPumpsUnit();
void DoneCatPumpsUnit();
TFileVerInfo* PumpsFileVerInfo();

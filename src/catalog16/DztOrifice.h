#pragma once
// Throttling orifices: the placement computes the bore that takes up the pressure left over in
// its section's pipe, and replaces it by one that can be made or that the catalog lists.
#include <cstdint>

#include "catalog16/DztData.h"
#include "foundation/EmptyValues.h"

// The bore (mm) that throttles the pressure (Pa) at a flow (m³/h) in a pipe of inner diameter
// D (m), and the pressure a bore throttles.
double OrificeBore(double pipeDiameter, double flow, double pressure);
double OrificePressure(double pipeDiameter, double flow, double bore);

class TDKKryza : public TDKKryza0 {
public:
    static constexpr uint16_t ClassCode = 310;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void ShowInfo() override {}
    uint32_t ConnectableSizes() const override { return 0x0FFFFFFF; }
    TDKDzt0* CreateData(bool always) override;
};

class TDKKryzaDat : public TDKDztDat0 {
public:
    explicit TDKKryzaDat(TDKKryza& item) : TDKDztDat0(item), Orifice(item) {}

    bool IsListedPart() const override { return Diameter != EmptyReal; }
    double Kv(int, double) override { return KvValue != EmptyReal ? KvValue : 1000000.0; }
    double PressureLoss(int, double) override { return 0; }
    double PressureLossAtSetting(int size, double setting, double flow) override;
    double PressureLossFor(int size, double setting, double flow, double limit) override;
    TDKDzt0* Select(int size, double& pressure, int mode, double flow) override;
    int DescriptionLineCount() override { return KvValue != EmptyReal ? 1 : 0; }
    void DescriptionLine(int line, std::string& text) override;
    void DescriptionLine2(std::string& text) override;
    void DescriptionLine3(std::string& text) override;
    void DescriptionLine4(int, std::string& text) override;
    double SettingResult() const override { return Diameter; }
    void StorePlacementState(TObjectStream16& s) override;
    void LoadPlacementState(TObjectStream16& s) override;
    void CheckResult(int size, const TCheckContext& context, double flow) override;

    TDKKryza& Orifice;
    double KvValue = EmptyReal;
    // The bore in mm; empty without one.
    double Diameter = EmptyReal;

private:
    // The inner diameter (m) of the pipe at that size.
    double PipeDiameter(int size) const;
};

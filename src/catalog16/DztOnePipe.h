#pragma once
// Valves of one-pipe radiator connections: the loop flow splits between the radiator path and a
// bypass, and the preset sets the radiator's share. A placement chooses the preset for a
// required share, checks its pressure drop and writes its lines of the results tables.
#include <cstdint>
#include <string>

#include "catalog16/DztData.h"
#include "foundation/EmptyValues.h"

class TDKRKvDzt1Rur : public TDKRKvDzt0 {
public:
    static constexpr uint16_t ClassCode = 330;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void ShowInfo() override {}
    TDKDzt0* CreateData(bool always) override;
    // The name of size item i (empty beyond them).
    std::string SizeText(int size) const override;
    // The preset table of a size; a size beyond the items raises EListError.
    const TDynArray16& PresetTable(int size) const;
};

// The Kv of two elements in series.
double OnePipeSeriesKv(double k1, double k2);
// The radiator's share of two parallel paths, at least 0.005.
double OnePipeShare(double radiatorKv, double bypassKv);

class TDKRKvDzt1RurDat : public TDKDztDat0 {
public:
    explicit TDKRKvDzt1RurDat(TDKRKvDzt1Rur& valve) : TDKDztDat0(valve), Valve(valve) {}

    int SelectedSize(int size) const override { return ChosenSize != NoSize ? ChosenSize : size; }
    bool ChooseSize(int size) override;
    // The Kv of the valve with its radiator path; fully open (1e6) until a preset is chosen.
    double Kv(int size, double flow) override;
    int32_t DnCode(int size) const override { return Item.InletDn(SelectedSize(size)); }
    double SizeLimit(int size) const override;
    double SettingResult() const override { return Preset; }
    int DescriptionLineCount() override { return 2; }
    void DescriptionLine(int line, std::string& text) override;
    void DescriptionLine2(std::string& text) override;
    void DescriptionLine3(std::string& text) override;
    void DescriptionLine4(int, std::string& text) override;
    void StorePlacementState(TObjectStream16& s) override;
    void LoadPlacementState(TObjectStream16& s) override;
    // Posts 60127 when the drop at the flow exceeds the allowed drop.
    void CheckResult(int size, const TCheckContext& context, double flow) override;

    // Chooses the first preset row whose radiator share reaches the required share (else the
    // last row) for a radiator path of Kv X and a bypass of Kv Y; an element on the radiator
    // path is sized for what the path has to throttle, and the share follows its Kv.
    TDKDzt0* SelectPreset(TDKDzt0*& element, double& share, double& bypassKv, double& radiatorKv, double y, double x,
                          double z, double required, double loopFlow);

    TDKRKvDzt1Rur& Valve;
    double KvValue = EmptyReal;
    double RadiatorPortKv = EmptyReal;
    double BypassPortKv = EmptyReal;
    double Preset = EmptyReal;
    double ExtraState = EmptyReal;
    // The largest allowed drop, kPa.
    double AllowedDrop = EmptyReal;
};

void RegisterDztOnePipeClasses();

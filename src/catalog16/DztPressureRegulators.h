#pragma once
// Differential-pressure regulators: per size the Kv range, flow range, limits and characteristic
// polynomial with the setting rows (setting, set pressure); the placement chooses size, set
// pressure and setting for the flow and pressure of its branch and checks the operating point.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog16/DztData.h"
#include "foundation/EmptyValues.h"

// One setting row of a regulator size.
struct TNastDPItem {
    double Setting = EmptyReal;
    double DPst = EmptyReal;
    double QMin = EmptyReal;
    double QMax = EmptyReal;
    double A0 = EmptyReal, A1 = EmptyReal, A2 = EmptyReal, A3 = EmptyReal, A4 = EmptyReal;
};

// One regulator size; KvPart below 0 is a fixed pressure loss of its magnitude in kPa.
struct TSDPDNItem {
    double KvMin = EmptyReal;
    double Kvs = EmptyReal;
    double KvPart = EmptyReal;
    double QMin = EmptyReal;
    double QMax = EmptyReal;
    double LossMax = EmptyReal;
    double Value5 = EmptyReal;
    std::string SizeName;
    double A0 = EmptyReal, A1 = EmptyReal, A2 = EmptyReal, A3 = EmptyReal, A4 = EmptyReal;
    std::vector<TNastDPItem> Settings;
};

// The regulator series of the fixed list (exact symbols).
bool IsListedSeries(const TDKDzt0& item);

class TDKSDP0 : public TDKDzt, public TDztPressureRegulatorItem {
public:
    // Reads the current form (count + 10000, sizes with their rows) or the older one (common rows
    // copied into every size with a Kvs), then derives the flags.
    void Load(TObjectStream16& s) override;
    // Always the current form.
    void Store(TObjectStream16& s) override;
    // Pairing hands the fixed-loss flag to the partner fitting.
    bool SignalFlag() const override { return HasFixedLoss; }
    std::string SizeText(int size) const override;

    bool IsPolynomialType() const;
    bool IsCurveType() const;
    bool IsDpf1() const;
    bool IsDpf2() const;

    bool HasFixedLoss = false;
    std::vector<TSDPDNItem> SizeItems;
    // The settings are the set pressure in kPa.
    bool SettingIsPressure = false;

private:
    void LoadCurrent(TObjectStream16& s, int count);
    void LoadOlder(TObjectStream16& s);
    void DeriveFlags();
};

class TDKSDPV0 : public TDKSDP0 {
public:
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The partner valve's sizes: settings and their Kv.
    std::vector<TRDztDNItem> ValveItems;
};

class TDKSDP : public TDKSDP0 {
public:
    static constexpr uint16_t ClassCode = 314;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void ShowInfo() override {}
    TDKDzt0* CreateData(bool always) override;
};

class TDKSDPV : public TDKSDPV0 {
public:
    static constexpr uint16_t ClassCode = 315;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void ShowInfo() override {}
    TDKDzt0* CreateData(bool always) override;
};

class TDKSDPDat : public TDKDztDat0 {
public:
    explicit TDKSDPDat(TDKSDP0& item);

    void StorePlacementState(TObjectStream16& s) override;
    void LoadPlacementState(TObjectStream16& s) override;
    void DescriptionLine(int line, std::string& text) override;
    int DescriptionLineCount() override { return 2; }
    // Notes a partner that the regulator is not meant for, and marks placement data as paired.
    void AttachPartner(TDKDzt0* item) override;
    // The operating point: loss, set pressure and flow range, setting and partner.
    void CheckResult(int size, const TCheckContext& context, double flow) override;
    int SelectedSize(int size) const override { return SizeIndex != NoSize ? SizeIndex : size; }
    double Kv(int size, double flow) override;
    // Chooses size, setting row, Kv and settings for the surplus pressure (Pa) of the branch, which
    // it lowers by what the regulator takes up; nothing changes while Kv is set.
    TDKDzt0* Select(int size, double& surplus, int mode, double flow) override;
    double PressureLoss(int size, double flow) override;
    // Mode 1 with KvPart set: the loss at KvPart, otherwise at KvMin.
    double PressureLossAtSetting(int size, double mode, double flow) override;
    double PressureLossFor(int size, double mode, double flow, double limit) override;
    double SizeLimit(int size) const override;
    void DescriptionLine2(std::string& text) override;
    void DescriptionLine3(std::string& text) override;
    void DescriptionLine4(int, std::string& text) override;
    double SettingResult() const override { return Setting; }
    double FitSetPressure(double required, double flow) override;
    double SetPressureSurplus() const override { return FSetPressureSurplus == EmptyReal ? 0 : FSetPressureSurplus; }
    double SetPressure() const override { return DPst; }
    double MaxSetPressure() const override;

    // Flow range of a size (m³/h); empty when the size gives none.
    double MinFlow(int size) const;
    double MaxFlow(int size) const;
    // The pressure (Pa) of the second setting of a row.
    double SecondSettingLoss(int size, const TNastDPItem& row, double kv, double flow) const;
    int SizeForFlowUp(int size, double flow) const;
    int SizeForFlowDown(int size, double flow) const;
    const TDKSDP0& Regulator() const { return FRegulator; }
    // The regulator's size item; nil beyond its sizes.
    const TSDPDNItem* SizeItem(int size) const;

    double DPst = EmptyReal;
    double KvValue = EmptyReal;
    double Setting = EmptyReal;
    double Setting2 = EmptyReal;
    double QMinOverride = EmptyReal;
    double QMaxOverride = EmptyReal;
    double DPstUsed = EmptyReal;
    double FSetPressureSurplus = EmptyReal;
    double SizeReserve = 0;
    uint8_t SizeIndex = NoSize;
    std::string PartnerSymbol;

protected:
    // The settings as the first and third lines show them.
    std::string SettingsText(bool compact) const;
    std::string DnText() const;

private:
    bool Offered(int size) const;
    int FirstOffered() const;
    int LastOffered() const;
    // The first offered size whose largest flow takes the flow, else the last offered.
    int FirstSizeTaking(double flow) const;
    // The Kv of the size that the regulator's own loss stands on.
    double BaseKv(const TSDPDNItem& item, double flow) const;
    // Answers the setting row taken (nil without rows).
    const TNastDPItem* SelectPolynomial(int size, double flow, double dpst0);
    // The setting row and Kv for the rest of the regulators; answers the row taken (nil without rows).
    const TNastDPItem* SelectRowAndKv(double& surplus, double base, double kvReq, double flow, double dpst0);

    TDKSDP0& FRegulator;
};

class TDKSDPVDat : public TDKSDPDat {
public:
    explicit TDKSDPVDat(TDKSDPV0& item) : TDKSDPDat(item), FValves(item.ValveItems) {}

    void StorePlacementState(TObjectStream16& s) override;
    void LoadPlacementState(TObjectStream16& s) override;
    void DescriptionLine(int line, std::string& text) override;
    TDKDzt0* Select(int size, double& surplus, int mode, double flow) override;
    void DescriptionLine2(std::string& text) override;
    void DescriptionLine3(std::string& text) override;

    double ValveSetting = EmptyReal;

private:
    std::string BothSettings() const;
    const std::vector<TRDztDNItem>& FValves;
};

void RegisterPressureRegulatorClasses();

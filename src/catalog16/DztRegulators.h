#pragma once
// Flow regulators and flow meters: per size a table of settings with the flow each gives and the
// Kv the regulator then has; the placement finds the size and setting for the section's flow.
#include <cstdint>

#include "catalog16/DztData.h"
#include "foundation/EmptyValues.h"

class TDKRG : public TDKRG0 {
public:
    static constexpr uint16_t ClassCode = 313;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void ShowInfo() override {}
    TDKDzt0* CreateData(bool always) override;
    std::string SizeText(int size) const override;
};

class TDKRQT : public TDKRQT0 {
public:
    static constexpr uint16_t ClassCode = 407;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void ShowInfo() override {}
    TDKDzt0* CreateData(bool always) override;
    std::string SizeText(int size) const override;
};

class TDKLC : public TDKRG {
public:
    static constexpr uint16_t ClassCode = 319;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    TDKDzt0* CreateData(bool always) override;
};

class TDKRGDat : public TDKDztDat0 {
public:
    // The size items of either regulator class.
    TDKRGDat(TDKDzt0& item, const std::vector<TRGDNItem>& sizes) : TDKDztDat0(item), Sizes(sizes) {}

    int SelectedSize(int size) const override { return ChosenSize != NoSize ? ChosenSize : size; }
    double Kv(int size, double flow) override;
    double PressureLoss(int size, double flow) override { return DztLossOfKv(flow, Kv(size, flow)); }
    double PressureLossAtSetting(int size, double setting, double flow) override;
    TDKDzt0* Select(int size, double& pressure, int mode, double flow) override;
    double SizeLimit(int size) const override;
    int DescriptionLineCount() override { return 2; }
    void DescriptionLine(int line, std::string& text) override;
    void DescriptionLine2(std::string& text) override;
    void DescriptionLine3(std::string& text) override;
    void DescriptionLine4(int, std::string& text) override;
    double SettingResult() const override { return Setting; }
    void StorePlacementState(TObjectStream16& s) override;
    void LoadPlacementState(TObjectStream16& s) override;
    void CheckResult(int size, const TCheckContext& context, double flow) override;
    // The upper flow of the largest size offered (Kv factor applied).
    double RegulatorMaxFlow() const;

    const std::vector<TRGDNItem>& Sizes;
    double KvValue = EmptyReal;
    double Setting = EmptyReal;
    double WorkingFlow = EmptyReal;
    double QminAll = EmptyReal;
    double QmaxAll = EmptyReal;
    // 0 none, 1 l/h, 2 m³/h, 3 l/s, 4 l/min, 5 percent.
    uint8_t SettingUnit = 0;

protected:
    // The setting and its unit; a blank between them unless packed.
    std::string SettingText(bool packed) const;
    // The DN of the chosen size, right-aligned in 3 characters.
    std::string ChosenDnText() const;
    // The check of the flow range and the regulator pairing.
    void CheckRange(const TCheckContext& context, double flow, int belowMessage, int aboveMessage, bool belowChecked);
    bool Corrected() const;

private:
    const TRGDNItem& SizeItem(int size) const;
    double LowFlow(int size) const;
    double HighFlow(int size) const;
    void LookAt(int size);
    void ChooseRegulatorSize(int size, double flow);
};

class TDKRQTDat : public TDKRGDat {
public:
    using TDKRGDat::TDKRGDat;
};

class TDKLCDat : public TDKRGDat {
public:
    using TDKRGDat::TDKRGDat;
    double PressureLossAtSetting(int size, double, double flow) override { return PressureLoss(size, flow); }
    int DescriptionLineCount() override { return -2; }
    void DescriptionLine(int line, std::string& text) override;
    void DescriptionLine2(std::string& text) override;
    void DescriptionLine3(std::string& text) override { text.clear(); }
    void CheckResult(int size, const TCheckContext& context, double flow) override;
};

#pragma once
// Presettable valves: per size a table of presets (setting, Kv, dPmax) from the most open to the
// most closed; the placement picks the size and setting that take up the pressure left over.
#include <cstdint>
#include <string>

#include "catalog16/DztData.h"
#include "foundation/EmptyValues.h"
#include "foundation/HeatCarrier.h"

class TDKRKvDzt : public TDKRKvDzt0 {
public:
    static constexpr uint16_t ClassCode = 312;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void ShowInfo() override {}
    TDKDzt0* CreateData(bool always) override;
    double SizeLimit(int size) const override;
    std::string SizeText(int size) const override;
    bool Continuous() const { return CalcMode != 0; }
    // Every preset is a variant: the data fixed at that preset in each size.
    bool HasPresetVariants() const override;
    TDKDzt0* Variant(int index) override;

    // The presets of a size (a size beyond the items raises EListError).
    int PresetCount(int size) const { return DnItem(size).Table.Count(); }
    double PresetSetting(int size, int preset) const { return DnItem(size).Table.Real(preset, 0); }
    // The Kv of a preset with the Kv factor applied (a preset beyond the size's raises EListError).
    // The presets are searched Kv by Kv, so the read stands here.
    double PresetKvAt(int size, int preset) const
    {
        const TRDztDNItem& item = DnItem(size);
        if (preset < 0 || preset >= item.Table.Count()) RaiseIndexOutOfRange();
        return item.Table.Real(preset, 1) * KvFactor;
    }
    double PresetDpMaxAt(int size, int preset) const { return DnItem(size).Table.Real(preset, 2); }
    // The setting, dPmax and Kv of a preset, read in that order from one look-up of the size:
    // a preset beyond the size's raises EListError once the first two are read.
    void ReadPreset(int size, int preset, double& setting, double& dpMax, double& kv) const
    {
        const TRDztDNItem& item = DnItem(size);
        setting = item.Table.Real(preset, 0);
        dpMax = item.Table.Real(preset, 2);
        if (preset < 0 || preset >= item.Table.Count()) RaiseIndexOutOfRange();
        kv = item.Table.Real(preset, 1) * KvFactor;
    }

private:
    const TRDztDNItem& DnItem(int size) const
    {
        if (size < 0 || size >= static_cast<int>(DnItems.size())) RaiseIndexOutOfRange();
        return DnItems[static_cast<size_t>(size)];
    }
    // EListError for a size or preset beyond the tables.
    [[noreturn]] static void RaiseIndexOutOfRange();
};

class TDKRKvDztDat : public TDKDztDat0 {
public:
    explicit TDKRKvDztDat(TDKRKvDzt& item) : TDKDztDat0(item), Valve(item) {}

    bool ChooseSize(int size) override;
    int SelectedSize(int size) const override { return ChosenSize != NoSize ? ChosenSize : size; }
    double Kv(int size, double flow) override;
    double PressureLoss(int size, double flow) override;
    double PressureLossAtSetting(int size, double setting, double flow) override;
    double PresetLoss(int size, double setting, double flow) override;
    double PressureLossFor(int size, double setting, double flow, double limit) override;
    TDKDzt0* Select(int size, double& pressure, int mode, double flow) override;
    double SizeLimit(int size) const override { return Valve.SizeLimit(size); }
    int DescriptionLineCount() override { return 2; }
    void DescriptionLine(int line, std::string& text) override;
    void DescriptionLine2(std::string& text) override;
    void DescriptionLine3(std::string& text) override;
    void DescriptionLine4(int, std::string& text) override;
    double SettingResult() const override { return Setting; }
    void SetLossOffset(double value) override { Authority = value; }
    double LossOffset() const override { return Authority; }
    void StorePlacementState(TObjectStream16& s) override;
    void LoadPlacementState(TObjectStream16& s) override;
    void CheckResult(int size, const TCheckContext& context, double flow) override;

    TDKRKvDzt& Valve;
    double Authority = EmptyReal;
    double PresetKv = EmptyReal;
    double Setting = EmptyReal;
    double PresetDpMax = EmptyReal;
    uint8_t Adjusted = 0;
    double LastKv = EmptyReal;
    // The preset a variant is fixed at (-1 none): the placement takes it in whatever size it has
    // (the last preset where a size has fewer) and never presets itself.
    int FixedPreset = -1;
    // Two pressures the receivers compare before they call an authority too big (empty unset).
    double CheckP = EmptyReal;
    double CheckQ = EmptyReal;

private:
    double MinimumLossKv(int size, double flow, double kv);
    void TakePreset(int preset);
};

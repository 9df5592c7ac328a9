#pragma once
// Placement data of the older catalog fittings: the state a fitting keeps once it sits in a
// section (chosen size, preset, authority, pairing), wrapped round the catalog item that one
// item serves every section with. Kv valves, compensators and Kv sets.
#include <cstdint>
#include <string>

#include "catalog16/DztFamilies.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"

// On while the flat-station data leave size index 0 (DN 10) out of what items without a pipe
// series offer.
extern uint8_t DontSelectDN1;

// Kinds that check their loss as thermostatic valves: 14-18, 40-43, 62-71.
bool DztThermostaticKind(int kind);
// Kinds whose placements keep data of their own: 14, 17, 41, 42, 56-62, 65, 68, 69, 71.
bool DztOwnDataKind(int kind);
// Kinds 56 to 61: control valves sized for the pressure left over.
bool DztControlValveKind(int kind);
// 1e5 · (flow / kv)²: the loss in Pa of a Kv at a flow.
double DztLossOfKv(double flow, double kv);

class TDKDztDat0;
// The check limit (kPa) of a valve with that dPmax: thermostatic kinds at most 35 kPa, none for
// the symbol "DANFOSS".
double DztCheckLimit(const TDKDzt0& item, double dpMax);
// Posts 60127 when the loss dp (kPa) lies above a set limit.
void DztCheckLoss(const TDKDzt0& item, const TCheckContext& context, double dp, double dpMax);
// Posts 60221 for a fitting that wants a regulator and has none.
void DztCheckPaired(const TDKDztDat0& data, const TCheckContext& context);

// The catalog items of differential-pressure regulators derive from this as well: it tells the
// placements they pair with whether the regulator gives a pressure signal.
class TDztPressureRegulatorItem {
public:
    virtual ~TDztPressureRegulatorItem() = default;
    virtual bool SignalFlag() const = 0;
};
// The flow-and-pressure regulator types of the fixed list (exact symbols).
bool IsListedFlowPressureRegulatorSymbol(const std::string& symbol);
// Trimmed, centred in the width; a longer text stays whole.
std::string DztCentred(const std::string& text, int width);

class TDKDztDat0 : public TDKDzt0 {
public:
    explicit TDKDztDat0(TDKDzt0& item);

    uint16_t GetRegistrationCode() const override { return 0; }
    std::string GetSymbol() const override { return Item.GetSymbol(); }
    const std::string* KeptSymbol() const override { return Item.KeptSymbol(); }
    std::string GetDescription() override { return Item.GetDescription(); }
    std::string GetProducer() const override { return Item.GetProducer(); }
    uint16_t GetTypeCode() const override { return Item.GetTypeCode(); }
    bool IsListedPart() const override { return Item.IsListedPart(); }
    std::string LinkText() const override { return Item.LinkText(); }
    std::string SecondLinkText() const override { return Item.SecondLinkText(); }
    uint32_t GetFlags() const override { return Item.GetFlags(); }
    uint8_t GetOptions() const override { return Item.GetOptions(); }
    int32_t GetTag() const override { return Item.GetTag(); }
    TDKDzt0* CreateData(bool) override { return Item.CreateData(true); }
    uint32_t GetSizeMask() const override { return WithoutDn10(Item.GetSizeMask()); }
    uint32_t ConnectableSizes() const override { return WithoutDn10(Item.ConnectableSizes()); }
    int NearestSize(int i) const override { return Item.NearestSize(i); }
    int EffectiveSize(int size, int mode) const override { return Item.EffectiveSize(size, mode); }
    int ConnectionKind(int end) const override { return Item.ConnectionKind(end); }
    int RawConnectionKind(int end) const override { return Item.RawConnectionKind(end); }
    TDKDzt0* Member(int i) override { return Item.Member(i); }
    bool HasPresetVariants() const override { return Item.HasPresetVariants(); }
    TDKDzt0* Variant(int index) override { return Item.Variant(index); }
    void RecordUse(int mode, uint8_t kind, int32_t id, const TSectionId16& designation, double flow) override;
    int DescriptionLineCount() override { return 1; }
    bool IsPlacementData() const override { return true; }
    void SetExtraValue(double value) override { ExtraLoss = value < 0 ? 0 : value; }
    double ExtraValue() const override { return ExtraLoss; }
    std::string SizeText(int size) const override { return Item.SizeText(size); }
    // A regulator's data mark the fitting as paired, handing on the regulator's signal flag.
    void AttachPartner(TDKDzt0* fitting) override;
    // The item is a differential-pressure regulator of the fixed list.
    bool IsListedFlowPressureRegulator() const;
    // The item is a differential-pressure regulator that gives a pressure signal.
    bool HasRegulatorSignalFlag() const;

    // The catalog item the data were made from (not owned).
    TDKDzt0& Item;
    double ExtraLoss = 0;
    uint8_t Paired = 0;
    uint8_t PairedSignal = 0;
    // The size the minimum-loss rule of a presettable valve chose (255 none).
    uint8_t MinLossSize = NoSize;
    // The last use registered (RecordUse mode 1): the element's kind, number and designation
    // and its volume flow (m3/h; empty before any).
    uint8_t UseKind = 0;
    int32_t UseId = 0;
    TSectionId16 UseDesignation;
    double UseFlow = EmptyReal;

private:
    uint32_t WithoutDn10(uint32_t sizes) const;
};

// Rows of Kv, dPmax (kPa), a third value and a 21-character size name, at the row's offsets.
struct TKvRowLayout {
    int DpMaxColumn;
    int ThirdColumn;
    int NameOffset;
};

// What Kv valves and compensators share: their size rows, with a layout each.
class TDztKvRows {
public:
    TDztKvRows(const TDynArray16& rows, TKvRowLayout layout) : FRows(rows), FLayout(layout) {}
    // The row's Kv (a row beyond the table raises EListError).
    double RowKv(int size) const
    {
        CheckRow(size);
        return FRows.Real(size, 0);
    }
    double RowDpMax(int size) const
    {
        CheckRow(size);
        return FRows.Real(size, FLayout.DpMaxColumn);
    }
    // The third value when it is 0 or more; empty otherwise and beyond the rows.
    double RowThird(int size) const;
    std::string RowName(int size) const;

private:
    void CheckRow(int size) const
    {
        if (size < 0 || size >= FRows.Count()) RaiseRowOutOfRange();
    }
    [[noreturn]] static void RaiseRowOutOfRange();
    const TDynArray16& FRows;
    TKvRowLayout FLayout;
};

class TDKKvDzt : public TDKKvDzt0 {
public:
    static constexpr uint16_t ClassCode = 311;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void ShowInfo() override {}
    double Kv(int size, double flow) override;
    bool KvFollowsSize() const override { return true; }
    // A plain Kv fitting has no preset: what it takes at a setting is what it takes at all.
    double PresetLoss(int size, double setting, double flow) override;
    double SizeLimit(int size) const override { return KvRows().RowThird(size); }
    void CheckResult(int size, const TCheckContext& context, double flow) override;
    TDKDzt0* CreateData(bool always) override;
    std::string SizeText(int size) const override { return KvRows().RowName(size); }
    TDztKvRows KvRows() const { return TDztKvRows(Rows, {1, 2, 18}); }
};

class TDKCompensatorDzt : public TDKCompensatorDzt0 {
public:
    static constexpr uint16_t ClassCode = 435;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void ShowInfo() override {}
    double Kv(int size, double flow) override;
    bool KvFollowsSize() const override { return true; }
    double SizeLimit(int size) const override { return KvRows().RowThird(size); }
    void CheckResult(int size, const TCheckContext& context, double flow) override;
    TDKDzt0* CreateData(bool always) override;
    std::string SizeText(int size) const override { return KvRows().RowName(size); }
    TDztKvRows KvRows() const { return TDztKvRows(Rows, {3, 4, 30}); }
};

class TDKKvDztDat : public TDKDztDat0 {
public:
    explicit TDKKvDztDat(TDKDzt0& item) : TDKDztDat0(item) {}

    bool ChooseSize(int size) override;
    int SelectedSize(int size) const override { return ChosenSize != NoSize ? ChosenSize : size; }
    double Kv(int size, double flow) override;
    double PressureLoss(int size, double flow) override;
    double PressureLossAtSetting(int size, double setting, double flow) override;
    double PresetLoss(int size, double setting, double flow) override;
    double PressureLossFor(int size, double setting, double flow, double limit) override;
    TDKDzt0* Select(int size, double& pressure, int mode, double flow) override;
    double SizeLimit(int size) const override { return Item.SizeLimit(ChosenSize); }
    int DescriptionLineCount() override { return Authority != EmptyReal || SizeChanged ? -1 : 0; }
    void DescriptionLine(int line, std::string& text) override;
    void SetLossOffset(double value) override { Authority = value; }
    double LossOffset() const override { return Authority; }
    void StorePlacementState(TObjectStream16& s) override;
    void LoadPlacementState(TObjectStream16& s) override;
    void CheckResult(int size, const TCheckContext& context, double flow) override;

    double Authority = EmptyReal;
    uint8_t SizeChanged = 0;

private:
    bool SizedForPressure() const;
};

// A compensator's placement: the elongation (mm) it takes up, with a second one shown after it.
class TDKCompensatorDztDat : public TDKKvDztDat {
public:
    explicit TDKCompensatorDztDat(TDKDzt0& item) : TDKKvDztDat(item) {}
    void StorePlacementState(TObjectStream16& s) override;
    void LoadPlacementState(TObjectStream16& s) override;
    void DescriptionLine2(std::string& text) override;
    void DescriptionLine3(std::string& text) override;

    double ElongationExtra = EmptyReal;
    double Elongation = 0;
};

// A valve described by nothing but a Kv typed after "KV=".
class TDKSetKVDzt : public TDKDzt0 {
public:
    TDKSetKVDzt();
    uint16_t GetRegistrationCode() const override { return 0; }
    std::string GetSymbol() const override { return "KV=?"; }
    std::string GetDescription() override;
    std::string GetProducer() const override { return " "; }
    uint32_t GetFlags() const override { return 0x8003; }
    uint8_t GetOptions() const override { return 1; }
    uint32_t GetSizeMask() const override { return 0x0FFFFFFF; }
    uint32_t ConnectableSizes() const override { return 0x0FFFFFFF; }
};

class TDKSetKVDztDat : public TDKSetKVDzt {
public:
    // The typed Kv; the calculation uses it times the Kv factor.
    explicit TDKSetKVDztDat(double typedKv);

    std::string GetSymbol() const override;
    bool IsPlacementData() const override { return true; }
    bool IsListedPart() const override { return false; }
    double Kv(int, double) override { return KvValue; }
    double PressureLoss(int, double flow) override { return DztLossOfKv(flow, KvValue); }
    double PressureLossAtSetting(int size, double, double flow) override { return PressureLoss(size, flow); }
    double PressureLossFor(int size, double, double flow, double) override { return PressureLoss(size, flow); }
    void SetExtraValue(double value) override { ExtraLoss = value < 0 ? 0 : value; }
    double ExtraValue() const override { return ExtraLoss; }
    void SetLossOffset(double value) override { Authority = value; }
    double LossOffset() const override { return Authority; }
    void StorePlacementState(TObjectStream16& s) override;
    void LoadPlacementState(TObjectStream16& s) override;
    void CheckResult(int size, const TCheckContext& context, double flow) override;

    double KvValue;
    double Authority = EmptyReal;
    double ExtraLoss = 0;
    uint8_t FromResults = 0;
};

void RegisterDztDataClasses();

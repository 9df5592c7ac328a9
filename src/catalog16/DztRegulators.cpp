/*
 * Finds the size, setting and Kv at which a regulator or meter passes the flow of its section,
 * then checks that operating point. A placement works on the size tables of its catalogue item: Kv
 * picks a size, then a row, and keeps the outcome in its fields. Later calls answer the stored Kv
 * whatever size or flow they pass, so Select empties it first to compute afresh. Select may then
 * lower Kv to use up surplus pressure, and CheckResult judges the Kv that stands at that moment.
 */
#include "catalog16/DztRegulators.h"

#include <algorithm>
#include <cmath>

#include "catalog16/DztCurves.h"
#include "foundation/EmptyValues.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/Exceptions.h"

namespace {
constexpr int RegulatorMsgFlowTooLow = 60129;
constexpr int RegulatorMsgFlowTooHigh = 60130;
constexpr int RegulatorMsgMeterFlowTooLow = 60131;
constexpr int RegulatorMsgMeterFlowTooHigh = 60132;
constexpr int RegulatorLastSize = 18;
constexpr int RegulatorOwnLimitsKind = 10009;
// In Pa; Select divides by 100000 to get bar, so it takes up at most 3 bar.
constexpr double RegulatorMaxSurplus = 300000.0;
constexpr double RegulatorSettingTolerance = 0.05;
constexpr double RegulatorEmptyMagnitude = 1e17;

// Values stored by magnitude: the empty value travels as +1e17 and comes back empty.
double RegulatorFromMagnitude(double value) { return value == RegulatorEmptyMagnitude ? EmptyReal : value; }
}  // namespace

// The placement keeps a reference to DnItems, not a copy, so this item must outlive it.
TDKDzt0* TDKRG::CreateData(bool) { return new TDKRGDat(*this, DnItems); }

TDKDzt0* TDKRQT::CreateData(bool) { return new TDKRQTDat(*this, DnItems); }

TDKDzt0* TDKLC::CreateData(bool) { return new TDKLCDat(*this, DnItems); }

namespace {
std::string RegulatorSizeName(const std::vector<TRGDNItem>& sizes, int size)
{
    return size >= 0 && size < static_cast<int>(sizes.size()) ? sizes[static_cast<size_t>(size)].DnName : std::string();
}
}  // namespace

std::string TDKRG::SizeText(int size) const { return RegulatorSizeName(DnItems, size); }

std::string TDKRQT::SizeText(int size) const { return RegulatorSizeName(DnItems, size); }

const TRGDNItem& TDKRGDat::SizeItem(int size) const
{
    // An empty table is refused like a bad index, so callers can read the first and last row
    // without a check of their own.
    if (size < 0 || size >= static_cast<int>(Sizes.size()) || Sizes[static_cast<size_t>(size)].Table.Count() == 0)
        throw EListError(FormatMessage16(MsgIndexOutOfRange, {std::string("TDynArray")}));
    return Sizes[static_cast<size_t>(size)];
}

double TDKRGDat::LowFlow(int size) const { return SizeItem(size).C(0, 1) * KvFactor; }

// Takes the last row as the upper limit, as LowFlow takes the first as the lower one; both need
// rows in rising order of flow.
double TDKRGDat::HighFlow(int size) const
{
    const TRGDNItem& item = SizeItem(size);
    return item.C(item.Table.Count() - 1, 1) * KvFactor;
}

void TDKRGDat::LookAt(int size)
{
    QminAll = std::min(QminAll, LowFlow(size));
    QmaxAll = std::max(QmaxAll, HighFlow(size));
}

bool TDKRGDat::Corrected() const { return FullTypeCode() == RegulatorOwnLimitsKind || GetProducer() == "FLOWCON"; }

void TDKRGDat::ChooseRegulatorSize(int size, double flow)
{
    // The range starts inverted so that the first size passed to LookAt sets both ends.
    QminAll = 1e37;
    QmaxAll = -1e37;
    if (FixedSize != NoSize) {
        ChosenSize = FixedSize;
        QminAll = LowFlow(ChosenSize);
        QmaxAll = HighFlow(ChosenSize);
        return;
    }
    const uint32_t offered = GetSizeMask();
    auto isOffered = [&](int s) { return s >= 0 && s < 32 && (offered & (1u << s)) && s < static_cast<int>(Sizes.size()); };
    ChosenSize = NoSize;
    // Tries the given size and then smaller ones for a range that holds the flow at both ends. If
    // size 4 covers 1.0 to 3.0 and size 3 covers 0.4 to 1.2, a flow of 0.8 passes over 4 and takes
    // 3.
    if (size < 254 && !(GetFlags() & (1u << 6))) {
        for (int s = std::min(size, 31); s >= 0; --s) {
            if (!isOffered(s)) continue;
            LookAt(s);
            if (flow <= HighFlow(s) && flow >= LowFlow(s)) {
                ChosenSize = static_cast<uint8_t>(s);
                return;
            }
        }
    }
    // Otherwise the smallest offered size whose upper limit suffices is taken, even if the flow is
    // below its lower limit. ChosenSize is set before the test, so a flow above every limit leaves
    // the last offered size.
    for (int s = 0; s <= RegulatorLastSize; ++s) {
        if (!isOffered(s)) continue;
        LookAt(s);
        ChosenSize = static_cast<uint8_t>(s);
        if (flow <= HighFlow(s)) return;
    }
}

double TDKRGDat::Kv(int size, double flow)
{
    if (KvValue != EmptyReal) return KvValue;
    WorkingFlow = flow;
    ChooseRegulatorSize(size, flow);
    const TRGDNItem& item = SizeItem(ChosenSize);
    const int rows = item.Table.Count();
    int j = 0;
    while (j < rows - 1 && item.C(j, 1) * KvFactor < flow) ++j;
    const bool reached = item.C(j, 1) * KvFactor >= flow;
    const double rowFlow = item.C(j, 1) * KvFactor;
    // The row is taken as it stands where there is nothing to interpolate: at the first row, on an
    // exact hit, above the last row, or with a negative setting on either side.
    if (j == 0 || rowFlow == flow || !reached || item.C(j, 0) < 0 || item.C(j - 1, 0) < 0) {
        KvValue = item.C(j, 2);
        Setting = item.C(j, 0);
        SettingUnit = item.Unit(j);
    } else if (GetFlags() & (1u << 19)) {
        const double before = item.C(j - 1, 1) * KvFactor;
        // For flows 0.4 and 0.6 with Kv 1.0 and 1.4, a flow of 0.5 gives t = 0.5 and Kv 1.2. This
        // branch returns before the correction below, which would scale by the flow a second time.
        const double t = (flow - before) / (rowFlow - before);
        double reachedFlow = flow;
        Setting = InterpolateSetting(reachedFlow, before, rowFlow, item.C(j - 1, 0), item.C(j, 0), RegulatorSettingTolerance);
        SettingUnit = item.Unit(j - 1);
        KvValue = item.C(j - 1, 2) + t * (item.C(j, 2) - item.C(j - 1, 2));
        return KvValue;
    } else {
        KvValue = item.C(j, 2);
        Setting = item.C(j, 0);
        SettingUnit = item.Unit(j - 1);
    }
    // Scaling Kv with the flow keeps the loss of the row. A row with flow 0.5 and Kv 2.0 gives Kv
    // 1.6 at flow 0.4, and flow / Kv stays 0.25.
    if (Corrected()) KvValue = item.C(j, 2) * flow / rowFlow;
    return KvValue;
}

double TDKRGDat::PressureLossAtSetting(int size, double, double flow)
{
    return PressureLoss(size, flow) + (RegulatorSwitch ? RegulatorMaxSurplus : 0.0);
}

TDKDzt0* TDKRGDat::Select(int size, double& pressure, int, double flow)
{
    KvValue = EmptyReal;
    Kv(size, flow);
    if (RegulatorSwitch && pressure > 0) {
        const double taken = std::min(pressure, RegulatorMaxSurplus);
        // The squared share is the regulator's own loss in bar, to which the surplus is added.
        // Flow 1 at Kv 2 loses 0.25 bar; a surplus of 75000 Pa makes 1.0 bar, so Kv becomes 1 and
        // no surplus remains.
        const double share = flow / KvValue;
        const double x = std::max(share * share + taken / 100000.0, 0.00001);
        KvValue = flow / std::sqrt(x);
        pressure -= taken;
    }
    return this;
}

double TDKRGDat::SizeLimit(int) const
{
    // Goes by the size chosen earlier, not by the argument; empty while no valid size is chosen.
    return ChosenSize < Sizes.size() ? Sizes[ChosenSize].Scale : EmptyReal;
}

double TDKRGDat::RegulatorMaxFlow() const
{
    const uint32_t offered = GetSizeMask();
    for (int s = RegulatorLastSize; s >= 0; --s)
        if ((offered & (1u << s)) && s < static_cast<int>(Sizes.size()) && Sizes[static_cast<size_t>(s)].Table.Count() > 0)
            return HighFlow(s);
    return EmptyReal;
}

void TDKRGDat::StorePlacementState(TObjectStream16& s)
{
    // The unit travels in the signs of the three values.
    static const bool negate[6][3] = {{false, false, false}, {false, true, false}, {false, false, true},
                                      {false, true, true},   {true, false, false}, {true, true, true}};
    const bool* sign = negate[SettingUnit <= 5 ? SettingUnit : 0];
    const double values[3] = {KvValue, WorkingFlow, QmaxAll};
    for (int i = 0; i < 3; ++i) WriteReal48Value16(s, sign[i] ? -std::fabs(values[i]) : std::fabs(values[i]));
    WriteReal48Value16(s, Setting);
    WriteValue16<uint8_t>(s, ChosenSize);
}

void TDKRGDat::LoadPlacementState(TObjectStream16& s)
{
    const double kv = ReadReal48Value16(s);
    const double flow = ReadReal48Value16(s);
    const double qmax = ReadReal48Value16(s);
    // The order of the tests matters: unit 5 also has a negative Kv and unit 3 a negative flow and
    // maximum, so the combined patterns must be tested before the single signs.
    if (kv < 0 && flow < 0 && qmax < 0)
        SettingUnit = 5;
    else if (kv < 0)
        SettingUnit = 4;
    else if (flow < 0 && qmax < 0)
        SettingUnit = 3;
    else if (qmax < 0)
        SettingUnit = 2;
    else if (flow < 0)
        SettingUnit = 1;
    else
        SettingUnit = 0;
    KvValue = RegulatorFromMagnitude(std::fabs(kv));
    WorkingFlow = RegulatorFromMagnitude(std::fabs(flow));
    QmaxAll = RegulatorFromMagnitude(std::fabs(qmax));
    Setting = ReadReal48Value16(s);
    ChosenSize = ReadValue16<uint8_t>(s);
}

void TDKRGDat::CheckRange(const TCheckContext& context, double flow, int belowMessage, int aboveMessage, bool belowChecked)
{
    // A placement read back from results knows no lower limit.
    if (QminAll != EmptyReal && flow < QminAll) {
        // With belowChecked off, a flow that is too low passes without a message; the pairing is
        // checked in either case.
        if (belowChecked) Errors16().AddErrorObjectNameValues(context, belowMessage, GetSymbol(), flow, QminAll);
    } else if (QmaxAll != EmptyReal && flow > QmaxAll) {
        Errors16().AddErrorObjectNameValues(context, aboveMessage, GetSymbol(), flow, QmaxAll);
    }
    DztCheckPaired(*this, context);
}

void TDKRGDat::CheckResult(int size, const TCheckContext& context, double flow)
{
    if (KvValue == EmptyReal) Kv(size, flow);
    const bool ownLimits = FullTypeCode() == RegulatorOwnLimitsKind;
    CheckRange(context, flow, RegulatorMsgFlowTooLow, RegulatorMsgFlowTooHigh, !ownLimits);
    const double share = flow / KvValue;
    // In kPa, as (flow / Kv)² is in bar: flow 1.5 at Kv 1 gives 225, within 300 but above the
    // limit of 60.
    const double dp = 100.0 * share * share;
    const double dpMax = ownLimits ? 60.0 : 300.0;
    if (dp > dpMax) Errors16().AddErrorObjectNameValues(context, MsgLossTooHigh, GetSymbol(), dp, dpMax);
}

void TDKLCDat::CheckResult(int size, const TCheckContext& context, double flow)
{
    // Meters are checked for flow range and pairing only, with no limit on the loss.
    if (KvValue == EmptyReal) Kv(size, flow);
    CheckRange(context, flow, RegulatorMsgMeterFlowTooLow, RegulatorMsgMeterFlowTooHigh, true);
}

/*
 * Chooses size and preset of a valve so that it takes up the pressure left over in its circuit.
 * The catalog item serves the preset tables, and the placement searches them from the most open
 * row to the most closed. A filled PresetKv marks the preset as decided: Kv then returns it and
 * Select leaves the pressure alone. Until then Kv gives a provisional value, the open valve or one
 * throttled to the project's minimum loss. CheckResult runs Select itself if nobody has.
 */
#include "catalog16/DztPreset.h"

#include <algorithm>
#include <cmath>

#include "catalog16/DaneKat.h"
#include "catalog16/DztCurves.h"
#include "foundation/EmptyValues.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/Exceptions.h"

namespace {
// Used in two ways: as an absolute Kv difference when a preset counts as hit, and as a share of
// the required Kv when choosing between two neighbours.
constexpr double PresetKvTolerance = 0.0005;
constexpr double PresetSettingTolerance = 0.1;

// The project's least loss of a presettable valve (Pa); 0.1 and below means none.
double PresetMinimumLoss() { return DaneKat ? DaneKat->MinPresetLoss : 0; }

bool PresetShutOffKind(int kind) { return kind >= 1 && kind <= 6; }
}  // namespace

// --- catalog item

TDKDzt0* TDKRKvDzt::CreateData(bool) { return new TDKRKvDztDat(*this); }

void TDKRKvDzt::RaiseIndexOutOfRange()
{
    throw EListError(FormatMessage16(MsgIndexOutOfRange, {std::string("TDynArray")}));
}

bool TDKRKvDzt::HasPresetVariants() const
{
    // One size with presets is enough, in line with Variant, which offers an index if any size has
    // it.
    for (const TRDztDNItem& item : DnItems)
        if (item.Table.Count() > 0) return true;
    return false;
}

TDKDzt0* TDKRKvDzt::Variant(int index)
{
    if (index < 0) return nullptr;
    bool offered = false;
    // With sizes of 5 and 8 presets index 6 is offered; in the smaller table Kv then falls back to
    // the last preset, row 4.
    for (const TRDztDNItem& item : DnItems) offered = offered || index < item.Table.Count();
    if (!offered) return nullptr;
    auto* data = new TDKRKvDztDat(*this);
    data->FixedPreset = index;
    return data;
}

double TDKRKvDzt::SizeLimit(int size) const
{
    return size >= 0 && size < static_cast<int>(DnItems.size()) ? DnItems[static_cast<size_t>(size)].Dn : EmptyReal;
}

std::string TDKRKvDzt::SizeText(int size) const
{
    return size >= 0 && size < static_cast<int>(DnItems.size()) ? DnItems[static_cast<size_t>(size)].DnName
                                                                : std::string();
}

// --- placement data

bool TDKRKvDztDat::ChooseSize(int size)
{
    // A fixed size overrules the nearest one, and the result tells whether the size kept differs
    // from the one asked for.
    ChosenSize = static_cast<uint8_t>(FixedSize != NoSize ? FixedSize : NearestSize(size));
    return ChosenSize != size;
}

void TDKRKvDztDat::TakePreset(int preset)
{
    // Filling PresetKv here is what ends the search: later calls of Kv and Select take the preset
    // as settled.
    Valve.ReadPreset(ChosenSize, preset, Setting, PresetDpMax, PresetKv);
}

double TDKRKvDztDat::Kv(int size, double flow)
{
    // A fixed preset is read again on each call, so its Kv follows the size asked for.
    if (FixedPreset >= 0) {
        ChooseSize(size);
        const int count = Valve.PresetCount(ChosenSize);
        if (count > 0) {
            TakePreset(std::min(FixedPreset, count - 1));
            LastKv = PresetKv;
            return PresetKv;
        }
    }
    if (PresetKv != EmptyReal) return PresetKv;
    ChooseSize(size);
    double kv = Valve.PresetKvAt(ChosenSize, 0);
    const double dpMin = PresetMinimumLoss();
    if (PresetShutOffKind(GetTypeCode()) && dpMin > 0.1) kv = MinimumLossKv(size, flow, kv);
    // The value goes to LastKv and not to PresetKv, which would keep Select from presetting the
    // valve later.
    LastKv = kv;
    return kv;
}

// Presets a shut-off valve so that it loses at least the project's minimum.
double TDKRKvDztDat::MinimumLossKv(int size, double flow, double kv)
{
    const double dpMin = PresetMinimumLoss();
    const double dpOpen = DztLossOfKv(flow, kv);
    // The valve cannot lose more than at its most closed preset, so the target is capped there.
    const double dpX = std::min(dpMin, PressureLossAtSetting(size, 0, flow));
    // Nothing is throttled if the open valve already loses enough or if closing it would gain
    // nothing.
    if (!(dpOpen < dpMin && dpX >= dpOpen) || dpX <= 0) {
        SetExtraValue(0);
        return kv;
    }
    if (FixedSize == NoSize && (GetFlags() & (1u << 6))) {
        const double kvReq = flow / std::sqrt(dpX / 100000.0);
        // Tries sizes from the smallest up to the one asked for and stops at the first whose open
        // Kv has a reserve: a required Kv of 1.5 needs more than 2.0. If none has it, the last
        // size tried stays.
        for (int s = 0; s <= size; ++s) {
            MinLossSize = static_cast<uint8_t>(s);
            ChooseSize(s);
            if (Valve.PresetKvAt(ChosenSize, 0) * 0.75 > kvReq) break;
        }
    }
    const int count = Valve.PresetCount(ChosenSize);
    if (Valve.Continuous()) {
        double kvReq = flow / std::sqrt(dpX / 100000.0);
        int j = 0;
        while (j < count - 1 && Valve.PresetKvAt(ChosenSize, j) > kvReq) ++j;
        const double kvJ = Valve.PresetKvAt(ChosenSize, j);
        // After the search row j is the first at or below the required Kv, or the last row. It is
        // taken as it stands if there is no more open neighbour, if even the last row is too open,
        // or if it is a hit within the tolerance.
        if (j == 0 || kvJ > kvReq || kvJ >= kvReq - PresetKvTolerance) {
            kv = kvJ;
        } else if (Valve.PresetSetting(ChosenSize, j - 1) >= 0 && Valve.PresetSetting(ChosenSize, j) >= 0) {
            InterpolateSetting2(kvReq, Valve.PresetKvAt(ChosenSize, j - 1), kvJ, Valve.PresetSetting(ChosenSize, j - 1),
                                Valve.PresetSetting(ChosenSize, j), PresetSettingTolerance);
            kv = kvReq;
        } else {
            // For a required 2.0 a row of 1.9992 falls short by 0.04 percent and is taken; a
            // larger gap goes to the more open neighbour.
            kv = (kvReq - kvJ) / kvReq <= PresetKvTolerance ? kvJ : Valve.PresetKvAt(ChosenSize, j - 1);
        }
    } else {
        // The factor 0.995 asks for about one percent more loss, so a row that only just meets the
        // minimum is passed over: at a required 2.0 the limit is 1.99.
        const double kvReq = 0.995 * flow / std::sqrt(dpX / 100000.0);
        int j = 0;
        while (j < count - 1 && Valve.PresetKvAt(ChosenSize, j) > kvReq) ++j;
        kv = Valve.PresetKvAt(ChosenSize, j);
    }
    // Only the loss beyond that of the open valve is recorded, measured against the Kv passed in.
    SetExtraValue(DztLossOfKv(flow, kv) - dpOpen);
    return kv;
}

double TDKRKvDztDat::PressureLoss(int size, double flow)
{
    ChooseSize(size);
    return DztLossOfKv(flow, Valve.PresetKvAt(ChosenSize, 0));
}

double TDKRKvDztDat::PressureLossAtSetting(int size, double setting, double flow)
{
    ChooseSize(size);
    const int closedSize = Valve.EffectiveSize(ChosenSize, static_cast<int>(setting));
    // The last row is the most closed preset, so this is the highest loss the size can give.
    return DztLossOfKv(flow, Valve.PresetKvAt(closedSize, Valve.PresetCount(closedSize) - 1));
}

double TDKRKvDztDat::PresetLoss(int size, double setting, double flow)
{
    if (PairedSignal) return 0;
    return PressureLossAtSetting(size, setting, flow) - PressureLoss(size, flow);
}

double TDKRKvDztDat::PressureLossFor(int size, double setting, double flow, double limit)
{
    ChooseSize(size);
    const double open = PressureLoss(size, flow);
    const double closed = PressureLossAtSetting(size, setting, flow);
    // Clamps the limit to what the valve can do: with 2000 open and 30000 closed, 50000 gives
    // 30000, 500 gives 2000, and 10000 stays.
    if (limit >= closed) return closed;
    if (limit <= open) return open;
    return limit;
}

TDKDzt0* TDKRKvDztDat::Select(int size, double& pressure, int, double flow)
{
    // Set before the early returns, so that CheckResult does not select a second time.
    Adjusted = 1;
    if (FixedPreset >= 0) Kv(size, flow);
    if (PresetKv != EmptyReal) return this;
    pressure += ExtraLoss;
    // This call also settles ChosenSize, which the searches below read. The open valve's own loss
    // is added back because the preset has to take up both.
    const double dp0 = PressureLoss(size, flow);
    const double available = pressure + dp0;
    // Without flow, or with no pressure to take up, the required Kv would be 0/0 or the root of a
    // negative number: the valve stays fully open.
    if (!(flow > 0) || !(available > 0)) {
        TakePreset(0);
        return this;
    }
    const double kvReq = flow / std::sqrt(available / 100000.0);
    const uint32_t offered = GetSizeMask();
    if ((GetFlags() & (1u << 6)) && FixedSize == NoSize) {
        // Goes to a smaller size while even the most closed preset is too open. It stops if no
        // smaller size is offered or if that one, fully open, falls short: at a required 0.8 an
        // open Kv of 0.7 is refused.
        while (Valve.PresetKvAt(ChosenSize, Valve.PresetCount(ChosenSize) - 1) > kvReq) {
            int smaller = ChosenSize - 1;
            while (smaller >= 0 && !(smaller < 32 && (offered & (1u << smaller)))) --smaller;
            if (smaller < 0 || Valve.PresetKvAt(smaller, 0) < kvReq) break;
            ChosenSize = static_cast<uint8_t>(smaller);
        }
    }
    const int count = Valve.PresetCount(ChosenSize);
    int j = 0;
    while (j < count - 1 && Valve.PresetKvAt(ChosenSize, j) > kvReq) ++j;
    const double kvJ = Valve.PresetKvAt(ChosenSize, j);
    if (j == 0 || kvJ > kvReq || kvJ >= kvReq - PresetKvTolerance) {
        TakePreset(j);
    } else {
        // These kinds keep the exact required Kv, even when setting and dPmax come from a listed
        // preset.
        const bool ownData = DztOwnDataKind(GetTypeCode());
        // The settings count only where the valve sets continuously between its presets.
        const bool continuous = Valve.Continuous();
        const double s1 = continuous ? Valve.PresetSetting(ChosenSize, j - 1) : EmptyReal;
        const double s2 = continuous ? Valve.PresetSetting(ChosenSize, j) : EmptyReal;
        if (continuous && s1 >= 0 && s2 >= 0) {
            const double kv1 = Valve.PresetKvAt(ChosenSize, j - 1);
            // A separate variable keeps kvReq as asked while the interpolation works on its own
            // copy.
            double reached = kvReq;
            double t = (kv1 - reached) / (kv1 - kvJ);
            // Linear between the neighbours: with Kv 2 and 1 a required 1.25 gives t = 0.75, and
            // settings 4 and 2 give 2.5.
            Setting = s1 + t * (s2 - s1);
            if (!(GetFlags() & (1u << 10))) {
                Setting = BypassSizingSwitch
                              ? InterpolateSetting2(reached, kv1, kvJ, s1, s2, PresetSettingTolerance)
                              : InterpolateSetting(reached, kv1, kvJ, s1, s2, PresetSettingTolerance);
                // The position is worked out again from the Kv reached, so that dPmax below
                // matches the final setting.
                t = (kv1 - reached) / (kv1 - kvJ);
            }
            const double dp1 = Valve.PresetDpMaxAt(ChosenSize, j - 1);
            PresetDpMax = dp1 + t * (Valve.PresetDpMaxAt(ChosenSize, j) - dp1);
            PresetKv = ownData ? kvReq : reached;
        } else {
            // The bypass switch prefers the more closed row; otherwise the more open one wins
            // unless the gap is within the tolerance.
            const bool closer = BypassSizingSwitch || (kvReq - kvJ) / kvReq <= PresetKvTolerance;
            TakePreset(closer ? j : j - 1);
            if (ownData) PresetKv = kvReq;
        }
    }
    // Hands back what the preset does not take up; a row more closed than required can make it
    // negative.
    pressure = available - DztLossOfKv(flow, PresetKv);
    return this;
}

void TDKRKvDztDat::StorePlacementState(TObjectStream16& s)
{
    // Three values of 6 bytes and the size byte make the 19 announced; LoadPlacementState reads
    // them in the same order. PresetDpMax and Adjusted are not part of the record.
    TRecordWriter16<19> w(s);
    w.Real48(PresetKv);
    w.Real48(Setting);
    w.Real48(Authority);
    w.Value<uint8_t>(ChosenSize);
    w.Done();
}

void TDKRKvDztDat::LoadPlacementState(TObjectStream16& s)
{
    PresetKv = ReadReal48Value16(s);
    Setting = ReadReal48Value16(s);
    Authority = ReadReal48Value16(s);
    ChosenSize = ReadValue16<uint8_t>(s);
}

void TDKRKvDztDat::CheckResult(int size, const TCheckContext& context, double flow)
{
    // A valve that was never selected is preset here with no surplus pressure, so that there is a
    // Kv to check.
    if (!Adjusted) {
        double none = 0;
        Select(SelectedSize(size), none, 1, flow);
    }
    // Pa become kPa before the comparison with the limit.
    DztCheckLoss(*this, context, DztLossOfKv(flow, PresetKv) / 1000.0, DztCheckLimit(*this, PresetDpMax));
    DztCheckPaired(*this, context);
}

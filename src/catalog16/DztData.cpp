/*
 * Checks and sizes valves by their Kv and keeps what belongs to one placement of a catalog item.
 * CreateData wraps an item in placement data where its kind or flags call for it; the wrapper then
 * settles a size through ChooseSize and lets the item compute Kv and loss for that size. Select
 * may go on to a smaller size for control valves, and the chosen size is what gets stored. Losses
 * are computed in Pa, while the checks compare kPa. Kv sets have no catalog rows and work from a
 * single typed or loaded Kv.
 */
#include "catalog16/DztData.h"

#include <cmath>

#include "catalog16/DztOrifice.h"
#include "catalog16/DztPreset.h"
#include "catalog16/DztRegulators.h"
#include "foundation/EmptyValues.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Utils16.h"
#include "platform/rtl/Exceptions.h"

// While this is set, WithoutDn10 drops the smallest size for items without a pipe series.
uint8_t DontSelectDN1 = 0;

namespace {
constexpr int DztDataMsgKvSetDescription = 56145;
constexpr int DztDataMsgKvSetLossTooHigh = 60128;
constexpr int DztDataMsgNeedsRegulator = 60221;
// The three limits are in kPa, to match DztDataLossKpa.
constexpr double DztDataThermostaticDpMax = 35.0;
constexpr double DztDataValveDpMax = 50.0;
constexpr double DztDataKvSetDpMax = 25.0;
constexpr double DztDataKvTolerance = 0.0005;

// Both ends of a range belong to it, so a single kind is written as {14, 14}.
bool DztDataKindIn(int kind, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto& [lo, hi] : ranges)
        if (kind >= lo && kind <= hi) return true;
    return false;
}

// 100 · (flow / kv)²: the loss in kPa the checks compare.
double DztDataLossKpa(double flow, double kv) { return DztLossOfKv(flow, kv) / 1000.0; }

// May return the item itself instead of a new object, so a caller has to compare the pointers
// before deleting the result.
TDKDzt0* DztDataMakeKv(TDKDzt0& item, bool always)
{
    const int kind = item.GetTypeCode();
    if (always || (item.GetFlags() & 0x4000040u) || DztOwnDataKind(kind))
        return new TDKKvDztDat(item);
    return &item;
}
}  // namespace

bool DztThermostaticKind(int kind) { return DztDataKindIn(kind, {{14, 18}, {40, 43}, {62, 71}}); }

// Includes 56 to 61, the control valves: their size is chosen per placement, so they need data of
// their own even when CreateData is not told to make it always.
bool DztOwnDataKind(int kind)
{
    return DztDataKindIn(kind, {{14, 14}, {17, 17}, {41, 42}, {56, 62}, {65, 65}, {68, 69}, {71, 71}});
}

bool DztControlValveKind(int kind) { return kind >= 56 && kind <= 61; }

// The loss in Pa; Kv is the flow at 100000 Pa, so flow 1 through Kv 2 loses 0.25 · 100000 = 25000.
// The Kv must not be zero.
double DztLossOfKv(double flow, double kv)
{
    const double q = flow / kv;
    return q * q * 100000.0;
}

// The check limit of a Kv valve: thermostatic kinds at most 35 kPa, none for the symbol "DANFOSS".
double DztCheckLimit(const TDKDzt0& item, double dpMax)
{
    if (!DztThermostaticKind(item.GetTypeCode())) return dpMax;
    // An empty limit makes DztCheckLoss report nothing.
    if (item.GetSymbol() == "DANFOSS") return EmptyReal;
    // A row limit may only tighten the 35: 20 stays 20, while 50 or an empty one becomes 35.
    return dpMax == EmptyReal || dpMax > DztDataThermostaticDpMax ? DztDataThermostaticDpMax : dpMax;
}

// A loss exactly at the limit passes.
void DztCheckLoss(const TDKDzt0& item, const TCheckContext& context, double dp, double dpMax)
{
    if (dpMax != EmptyReal && dp > dpMax)
        Errors16().AddErrorObjectNameValues(context, MsgLossTooHigh, item.GetSymbol(), dp, dpMax);
}

void DztCheckPaired(const TDKDztDat0& data, const TCheckContext& context)
{
    if (!data.Paired && (data.GetFlags() & 0x4000u))
        Errors16().AddErrorNameObject(context, DztDataMsgNeedsRegulator, data.GetSymbol());
}

// --- TDKDztDat0

TDKDztDat0::TDKDztDat0(TDKDzt0& item) : Item(item)
{
    // Later changes to these fields of the item do not reach the copies; WithoutDn10 reads the
    // item's own PipeSeries.
    TypeCode = item.TypeCode;
    FullType = item.FullType;
    Link = item.Link;
    SecondLink = item.SecondLink;
    PipeSeries = item.PipeSeries;
}

void TDKDztDat0::RecordUse(int mode, uint8_t kind, int32_t id, const TSectionId16& designation, double flow)
{
    // In other modes the use recorded before stays in place.
    if (mode != 1) return;
    UseKind = kind;
    UseId = id;
    UseDesignation = designation;
    UseFlow = flow;
}

uint32_t TDKDztDat0::WithoutDn10(uint32_t sizes) const
{
    // Bit j stands for size index j, so 0b0111 becomes 0b0110.
    return DontSelectDN1 && !Item.PipeSeries ? sizes & ~1u : sizes;
}

// --- size rows of Kv valves and compensators

void TDztKvRows::RaiseRowOutOfRange()
{
    throw EListError(FormatMessage16(MsgIndexOutOfRange, {std::string("TDynArray")}));
}

double TDztKvRows::RowThird(int size) const
{
    if (size < 0 || size >= FRows.Count()) return EmptyReal;
    const double value = FRows.Real(size, FLayout.ThirdColumn);
    // A negative entry means that the row has no value; zero is a valid one.
    return value >= 0 ? value : EmptyReal;
}

std::string TDztKvRows::RowName(int size) const
{
    if (size < 0 || size >= FRows.Count()) return {};
    // The name is a length byte followed by room for 20 characters. All 21 bytes must lie within
    // the data, and the length is capped at 20 so that a larger one cannot read into the next
    // field.
    const size_t at = static_cast<size_t>(size) * FRows.ElementSize + static_cast<size_t>(FLayout.NameOffset);
    if (at + 21 > FRows.Data.size()) return {};
    const size_t length = std::min<size_t>(FRows.Data[at], 20);
    return std::string(reinterpret_cast<const char*>(FRows.Data.data() + at + 1), length);
}

// --- catalog Kv valves and compensators

double TDKKvDzt::Kv(int size, double) { return KvRows().RowKv(size) * KvFactor; }

double TDKKvDzt::PresetLoss(int size, double, double flow)
{
    // The loss at any setting less the loss: the Kv follows from the size alone, so both are the
    // same product (0, or no number when the loss is not finite).
    const double loss = TDKDzt0::PressureLoss(size, flow);
    return loss - loss;
}

void TDKKvDzt::CheckResult(int size, const TCheckContext& context, double flow)
{
    // Takes the Kv with KvFactor applied, the same one the flow calculation uses, against the
    // limit of the size's own row.
    const double dp = DztDataLossKpa(flow, Kv(size, flow));
    DztCheckLoss(*this, context, dp, DztCheckLimit(*this, KvRows().RowDpMax(size)));
}

TDKDzt0* TDKKvDzt::CreateData(bool always) { return DztDataMakeKv(*this, always); }

double TDKCompensatorDzt::Kv(int size, double) { return KvRows().RowKv(size) * KvFactor; }

void TDKCompensatorDzt::CheckResult(int size, const TCheckContext& context, double flow)
{
    const double dp = DztDataLossKpa(flow, Kv(size, flow));
    DztCheckLoss(*this, context, dp, DztCheckLimit(*this, KvRows().RowDpMax(size)));
}

// Ignores the argument: a compensator needs data at every placement to hold its elongation values.
TDKDzt0* TDKCompensatorDzt::CreateData(bool) { return new TDKCompensatorDztDat(*this); }

// --- Kv valve placement data

bool TDKKvDztDat::ChooseSize(int size)
{
    // A fixed size wins over whatever is asked for. SizeChanged refers to the size passed in the
    // latest call.
    ChosenSize = static_cast<uint8_t>(FixedSize != NoSize ? FixedSize : NearestSize(size));
    SizeChanged = ChosenSize != size;
    return SizeChanged;
}

bool TDKKvDztDat::SizedForPressure() const { return FixedSize == NoSize && DztControlValveKind(GetTypeCode()); }

double TDKKvDztDat::Kv(int size, double flow)
{
    // Unlike the loss methods, this keeps a size chosen earlier, even when another size is passed.
    if (ChosenSize == NoSize) ChooseSize(size);
    return Item.Kv(ChosenSize, flow);
}

double TDKKvDztDat::PressureLoss(int size, double flow)
{
    ChooseSize(size);
    return Item.PressureLoss(ChosenSize, flow);
}

double TDKKvDztDat::PressureLossAtSetting(int size, double setting, double flow)
{
    ChooseSize(size);
    // For these valves the setting is itself a size index, so it is cut to an integer and gives
    // the Kv directly.
    if (SizedForPressure())
        return DztLossOfKv(flow, Item.Kv(Item.EffectiveSize(ChosenSize, static_cast<int>(setting)), flow));
    return Item.PressureLossAtSetting(ChosenSize, setting, flow);
}

// The loss the setting adds to that of the chosen size. For valves sized by pressure, Authority is
// taken off as well when it is set.
double TDKKvDztDat::PresetLoss(int size, double setting, double flow)
{
    ChooseSize(size);
    const double loss = PressureLossAtSetting(size, setting, flow) - PressureLoss(size, flow);
    return SizedForPressure() && Authority != EmptyReal ? loss - Authority : loss;
}

// Walks down from the chosen size to the first offered one that loses at least the limit. With
// flow 1, Kv values 4, 2.5 and 1.6 and a limit of 10000, the losses 6250 and 16000 are tried and
// 16000 is returned. If none reaches the limit, the smallest offered size counts; with none
// offered the result is empty.
double TDKKvDztDat::PressureLossFor(int size, double setting, double flow, double limit)
{
    ChooseSize(size);
    if (!SizedForPressure()) return PressureLossAtSetting(size, setting, flow);
    const uint32_t offered = GetSizeMask();
    double loss = EmptyReal;
    for (int j = ChosenSize; j >= 0; --j) {
        // The mask has 32 bits, and shifting by more would be undefined.
        if (j >= 32 || !(offered & (1u << j))) continue;
        loss = DztLossOfKv(flow, Item.Kv(j, flow));
        if (loss >= limit) break;
    }
    return loss;
}

// On entry pressure is what is left to take up beyond the valve's present loss; on return it is
// the rest after the selected size. With flow 1 and 10000 Pa available the required Kv is 3.16.
// Out of 6.3, 4 and 2.5 the walk stops at 2.5, goes back to 4 and leaves 10000 - 6250 = 3750. With
// BypassSizingSwitch set it stays at 2.5 and leaves -6000.
TDKDzt0* TDKKvDztDat::Select(int size, double& pressure, int, double flow)
{
    pressure += ExtraLoss;
    int current = size;
    if (SizedForPressure()) {
        ChooseSize(size);
        const double dp0 = Item.PressureLoss(ChosenSize, flow);
        // The present loss is added back, since the new size replaces it rather than adding to it.
        const double available = pressure + dp0;
        // Without flow, or with no pressure to take up, the valve keeps its size: the required Kv
        // would be 0/0 or the root of a negative number.
        if (flow > 0 && available > 0) {
            const double kvReq = flow / std::sqrt(available / 100000.0);
            const uint32_t offered = GetSizeMask();
            int before = size;
            double kv = Item.Kv(ChosenSize, flow);
            for (int j = ChosenSize; j >= 0; --j) {
                if (j >= 32 || !(offered & (1u << j))) continue;
                kv = Item.Kv(j, flow);
                before = current;
                current = j;
                if (kv <= kvReq + DztDataKvTolerance) break;
            }
            // The size found is too small to pass the flow within the available pressure, so the
            // one tried before it is taken.
            if (!BypassSizingSwitch && kv <= kvReq - DztDataKvTolerance) {
                current = before;
                kv = Item.Kv(current, flow);
            }
            pressure = available - DztLossOfKv(flow, kv);
        } else {
            current = ChosenSize;
        }
    }
    // Makes the result the chosen size for the later loss, check and store calls; a fixed size
    // still prevails.
    ChooseSize(current);
    return this;
}

// LoadPlacementState must read the same fields in the same order and width, or everything after
// them in the stream shifts. Real48 holds fewer digits than a double, so Authority can come back
// slightly rounded.
void TDKKvDztDat::StorePlacementState(TObjectStream16& s)
{
    WriteReal48Value16(s, Authority);
    WriteValue16<uint8_t>(s, ChosenSize);
    WriteValue16<uint8_t>(s, SizeChanged);
}

void TDKKvDztDat::LoadPlacementState(TObjectStream16& s)
{
    Authority = ReadReal48Value16(s);
    ChosenSize = ReadValue16<uint8_t>(s);
    SizeChanged = ReadValue16<uint8_t>(s);
}

void TDKCompensatorDztDat::StorePlacementState(TObjectStream16& s)
{
    // The base part comes first here and in the loading counterpart.
    TDKKvDztDat::StorePlacementState(s);
    WriteReal48Value16(s, ElongationExtra);
    WriteReal48Value16(s, Elongation);
}

void TDKCompensatorDztDat::LoadPlacementState(TObjectStream16& s)
{
    TDKKvDztDat::LoadPlacementState(s);
    ElongationExtra = ReadReal48Value16(s);
    Elongation = ReadReal48Value16(s);
}

void TDKKvDztDat::CheckResult(int size, const TCheckContext& context, double flow)
{
    // Checks the selected size against the fixed 35 or 50 kPa, not against the row limit that the
    // catalog item uses.
    const double dp = DztDataLossKpa(flow, Item.Kv(SelectedSize(size), flow));
    double dpMax = DztThermostaticKind(GetTypeCode()) ? DztDataThermostaticDpMax : DztDataValveDpMax;
    if (DztThermostaticKind(GetTypeCode()) && GetSymbol() == "DANFOSS") dpMax = EmptyReal;
    DztCheckLoss(*this, context, dp, dpMax);
    DztCheckPaired(*this, context);
}

// --- Kv sets

TDKSetKVDzt::TDKSetKVDzt()
{
    TypeCode = 106;
    Link = nullptr;
    SecondLink = nullptr;
    PipeSeries = nullptr;
}

std::string TDKSetKVDzt::GetDescription() { return LoadResStr16(DztDataMsgKvSetDescription); }

TDKSetKVDztDat::TDKSetKVDztDat(double typedKv) : KvValue(typedKv * KvFactor) {}

std::string TDKSetKVDztDat::GetSymbol() const
{
    // The divisor must undo the factor the value was stored with: KvFactor for a typed Kv,
    // ResultsKvFactor for one read by LoadPlacementState, which sets FromResults.
    return "KV=" + FloatToStrAuto(KvValue / (FromResults ? ResultsKvFactor : KvFactor));
}

void TDKSetKVDztDat::StorePlacementState(TObjectStream16& s)
{
    // Kv first, then Authority: not the order TDKKvDztDat starts with.
    WriteReal48Value16(s, KvValue);
    WriteReal48Value16(s, Authority);
}

void TDKSetKVDztDat::LoadPlacementState(TObjectStream16& s)
{
    FromResults = 1;
    KvValue = ReadReal48Value16(s);
    Authority = ReadReal48Value16(s);
}

void TDKSetKVDztDat::CheckResult(int, const TCheckContext& context, double flow)
{
    const double dp = DztDataLossKpa(flow, KvValue);
    // The limit of 25 kPa is reached when the flow is half the Kv, as 100 · 0.5² = 25; only more
    // than that is reported.
    if (dp > DztDataKvSetDpMax) Errors16().AddErrorObjectNameValues(context, DztDataMsgKvSetLossTooHigh, GetSymbol(), dp);
}

// The placement data classes defined above are not registered here.
void RegisterDztDataClasses()
{
    RegisterStreamClass16(StreamClass16<TDKKvDzt>());
    RegisterStreamClass16(StreamClass16<TDKCompensatorDzt>());
    RegisterStreamClass16(StreamClass16<TDKKryza>());
    RegisterStreamClass16(StreamClass16<TDKRKvDzt>());
    RegisterStreamClass16(StreamClass16<TDKRG>());
    RegisterStreamClass16(StreamClass16<TDKRQT>());
    RegisterStreamClass16(StreamClass16<TDKLC>());
}

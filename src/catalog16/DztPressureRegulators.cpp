/*
 * Reads and writes the catalog data of differential-pressure regulators and sizes them for a
 * placement, alone or together with a valve. Loading fills gaps in the setting rows from their
 * size and derives the flags that decide which calculation applies. The placement data picks a
 * size by flow, estimates a Kv, and then Select settles size, setting row, Kv and settings while
 * charging the pressure used to the caller's surplus; CheckResult reports limits that are
 * exceeded. KvValue, SizeIndex, DPst, Setting and Setting2 carry the result between these steps,
 * and a filled KvValue means that selection is done. Set pressures are in kPa, whereas losses and
 * surplus are in Pa.
 */
#include "catalog16/DztPressureRegulators.h"

#include <algorithm>
#include <cmath>

#include "catalog16/DztCurves.h"
#include "foundation/Collections16.h"
#include "foundation/EmptyValues.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "foundation/MessageIds.h"
#include "foundation/NumUtils.h"
#include "foundation/StreamValues16.h"
#include "foundation/Utils16.h"

namespace {
// Marks the current layout: the leading word is this number plus the count of sizes, so 10003
// announces three sizes, while a word below 10000 belongs to the older layout.
constexpr uint16_t SdpCurrentForm = 10000;
constexpr int SdpLastSize = 18;
// Bytes of a size item without its rows, of a setting row and of an older common row.
constexpr int64_t SdpSizeBytes = 7 * 6 + 21 + 5 * 6;
constexpr int64_t SdpRowBytes = 9 * 6;
constexpr int64_t SdpCommonRowBytes = 3 * 6;
// A partner valve's row: the setting and its Kv.
constexpr int SdpValveRowBytes = 2 * 6;
constexpr double SdpKvMinShare = 0.02;
// Large enough that the loss computed from it practically vanishes, yet finite, so later divisions
// by Kv still work.
constexpr double SdpNoLossKv = 1000000.0;
constexpr double SdpDefaultSetPressure = 10.0;
// Used for set pressures in kPa as well as for flows, so that rounding in stored values does not
// reject a row that matches exactly.
constexpr double SdpTolerance = 0.001;
constexpr int SdpBisectionRounds = 50;
constexpr double SdpSettingTolerance = 0.025;
constexpr double SdpValveTolerance = 0.05;
constexpr int SdpPartnerKind = 39;
// Lets Kv and Select look for a size themselves; both ignore it once FixedSize is given.
constexpr uint32_t SdpSearchSize = 1u << 6;
constexpr uint32_t SdpSecondSetting = 1u << 16;
constexpr uint32_t SdpSecondOnKv = 1u << 17;
constexpr uint32_t SdpInterpolated = 1u << 19;
constexpr uint32_t SdpSizeByFlow = 1u << 21;
constexpr uint32_t SdpSecondScaled = 1u << 29;
constexpr int SdpMsgSetPressureTooHigh = 60133;
constexpr int SdpMsgFlowTooHigh = 60135;
constexpr int SdpMsgFlowTooLow = 60136;
constexpr int SdpMsgFlowTooLowForSize = 60125;
constexpr int SdpMsgWrongPartner = 60222;

bool SdpSet(double v) { return v != EmptyReal; }

double SdpPolynomial(const TSDPDNItem& item, double x) { return EvalPolynomial4(x, item.A0, item.A1, item.A2, item.A3, item.A4); }

// The order of the fields is the stream layout and must match SdpWriteHead: seven reals, the
// 21-byte name, then five coefficients. SdpSizeBytes counts the same fields and has to change with
// them.
void SdpReadHead(TObjectStream16& s, TSDPDNItem& item)
{
    for (double* v : {&item.KvMin, &item.Kvs, &item.KvPart, &item.QMin, &item.QMax, &item.LossMax, &item.Value5})
        *v = ReadReal48Value16(s);
    item.SizeName = ReadName21(s);
    for (double* v : {&item.A0, &item.A1, &item.A2, &item.A3, &item.A4}) *v = ReadReal48Value16(s);
}

void SdpWriteHead(TObjectStream16& s, const TSDPDNItem& item)
{
    for (double v : {item.KvMin, item.Kvs, item.KvPart, item.QMin, item.QMax, item.LossMax, item.Value5})
        WriteReal48Value16(s, v);
    WriteName21(s, item.SizeName);
    for (double v : {item.A0, item.A1, item.A2, item.A3, item.A4}) WriteReal48Value16(s, v);
}

// A count of records of that many bytes each must fit the rest of the stream.
void SdpCheckCount(TObjectStream16& s, int64_t count, int64_t bytes)
{
    if (count < 0 || count * bytes > s.Remaining()) s.RaiseCorrupt();
}

// The setting scale is the pressure itself when a row shows the same number in both columns.
bool SdpSettingIsPressure(const TNastDPItem& row) { return std::fabs(row.Setting - row.DPst) < 1e-5; }

void SdpFillFrom(double& value, double from)
{
    if (!SdpSet(value)) value = from;
}
}  // namespace

bool IsListedSeries(const TDKDzt0& item) { return IsListedFlowPressureRegulatorSymbol(item.GetSymbol()); }

// --- catalog items

void TDKSDP0::Load(TObjectStream16& s)
{
    TDKDzt::Load(s);
    SizeItems.clear();
    // The first word tells the layouts apart, but in the older one it is already part of the
    // collection header, so the stream is set back before LoadOlder reads it again.
    const int64_t start = s.GetPosition();
    const uint16_t count = ReadValue16<uint16_t>(s);
    if (count >= SdpCurrentForm) {
        LoadCurrent(s, count - SdpCurrentForm);
    } else {
        s.SetPosition(start);
        LoadOlder(s);
    }
    DeriveFlags();
}

void TDKSDP0::LoadCurrent(TObjectStream16& s, int count)
{
    // The two extra bytes are the row count that follows each size. Checking before the resize
    // keeps a corrupt count from causing a huge allocation.
    SdpCheckCount(s, count, SdpSizeBytes + 2);
    SizeItems.resize(static_cast<size_t>(count));
    for (TSDPDNItem& item : SizeItems) {
        SdpReadHead(s, item);
        const uint16_t rows = ReadValue16<uint16_t>(s);
        SdpCheckCount(s, rows, SdpRowBytes);
        item.Settings.resize(rows);
        for (TNastDPItem& row : item.Settings)
            for (double* v : {&row.Setting, &row.DPst, &row.QMin, &row.QMax, &row.A0, &row.A1, &row.A2, &row.A3, &row.A4})
                *v = ReadReal48Value16(s);
        // The smallest Kv is capped at two percent of Kvs: with Kvs 10, a stored KvMin of 0.5
        // becomes 0.2. Store later writes the capped value.
        if (SdpSet(item.KvMin) && SdpSet(item.Kvs) && item.KvMin > SdpKvMinShare * item.Kvs)
            item.KvMin = SdpKvMinShare * item.Kvs;
    }
}

// The older layout holds one list of rows with three values for the whole regulator, followed by
// the sizes without rows of their own.
void TDKSDP0::LoadOlder(TObjectStream16& s)
{
    const int commonCount = ReadCollectionHeader16(s);
    SdpCheckCount(s, commonCount, SdpCommonRowBytes);
    std::vector<TNastDPItem> common(static_cast<size_t>(commonCount));
    for (TNastDPItem& row : common)
        for (double* v : {&row.Setting, &row.DPst, &row.QMax}) *v = ReadReal48Value16(s);
    const int sizeCount = ReadCollectionHeader16(s);
    SdpCheckCount(s, sizeCount, SdpSizeBytes);
    SizeItems.resize(static_cast<size_t>(sizeCount));
    for (TSDPDNItem& item : SizeItems) {
        SdpReadHead(s, item);
        // Every size with a Kvs gets its own copy, because DeriveFlags completes the rows with
        // values that differ from size to size. A size without Kvs stays without rows.
        if (SdpSet(item.Kvs)) item.Settings = common;
    }
}

// Needs the sizes and rows fully loaded. Values missing in a row are taken from its size first, so
// later code can read limits and coefficients from the row directly.
void TDKSDP0::DeriveFlags()
{
    for (TSDPDNItem& item : SizeItems) {
        for (TNastDPItem& row : item.Settings) {
            SdpFillFrom(row.QMin, item.QMin);
            SdpFillFrom(row.QMax, item.QMax);
            SdpFillFrom(row.A0, item.A0);
            SdpFillFrom(row.A1, item.A1);
            SdpFillFrom(row.A2, item.A2);
            SdpFillFrom(row.A3, item.A3);
            SdpFillFrom(row.A4, item.A4);
        }
    }
    HasFixedLoss = false;
    // The first size that has a KvMin decides for the whole regulator. A negative KvPart there is
    // not a Kv but a fixed loss in kPa.
    for (const TSDPDNItem& item : SizeItems) {
        if (!SdpSet(item.KvMin)) continue;
        HasFixedLoss = SdpSet(item.KvPart) && item.KvPart < 0;
        break;
    }
    SettingIsPressure = false;
    // Judged by the first two rows of the first size that has rows; a single row is enough if
    // there is no second. Listed series are switched off afterwards whatever their rows say.
    for (const TSDPDNItem& item : SizeItems) {
        if (item.Settings.empty()) continue;
        SettingIsPressure = SdpSettingIsPressure(item.Settings[0]) &&
                            (item.Settings.size() < 2 || SdpSettingIsPressure(item.Settings[1]));
        break;
    }
    if (IsListedSeries(*this)) SettingIsPressure = false;
}

void TDKSDP0::Store(TObjectStream16& s)
{
    TDKDzt::Store(s);
    // Writes the current layout even for data read from the older one. The count shares a 16-bit
    // word with the marker, which leaves room for 55535 sizes.
    WriteValue16<uint16_t>(s, static_cast<uint16_t>(SizeItems.size() + SdpCurrentForm));
    for (const TSDPDNItem& item : SizeItems) {
        SdpWriteHead(s, item);
        WriteValue16<uint16_t>(s, static_cast<uint16_t>(item.Settings.size()));
        for (const TNastDPItem& row : item.Settings)
            for (double v : {row.Setting, row.DPst, row.QMin, row.QMax, row.A0, row.A1, row.A2, row.A3, row.A4})
                WriteReal48Value16(s, v);
    }
}

std::string TDKSDP0::SizeText(int size) const
{
    return size >= 0 && size < static_cast<int>(SizeItems.size()) ? SizeItems[static_cast<size_t>(size)].SizeName
                                                                  : std::string();
}

// Listed series of the same producer are excluded because Select computes their setting with a
// linear formula on its other path.
bool TDKSDP0::IsPolynomialType() const
{
    return GetSymbol().find("RP-4002") != std::string::npos ||
           (CompareStrLocale16(GetProducer(), "FRESE") == 0 && !IsListedSeries(*this));
}

// Recognised by parts of the symbol. Select, FitSetPressure and CheckResult test this type so that
// it takes the curve-table path even if IsPolynomialType holds too.
bool TDKSDP0::IsCurveType() const
{
    const std::string symbol = GetSymbol();
    for (const char* part : {"RP-4007", "1 4007 ", "RP-4207", "1 4207 "})
        if (symbol.find(part) != std::string::npos) return true;
    return false;
}

bool TDKSDP0::IsDpf1() const { return CompareStrLocale16(GetSymbol(), "HYDROMA-DPF1") == 0; }

bool TDKSDP0::IsDpf2() const { return CompareStrLocale16(GetSymbol(), "HYDROMA-DPF2") == 0; }

void TDKSDPV0::Load(TObjectStream16& s)
{
    TDKSDP0::Load(s);
    ReadRDztDNItems(s, ValveItems);
    // Select reads two reals from each row, the setting and its Kv, so a table with shorter rows
    // would be read past its element.
    for (const TRDztDNItem& item : ValveItems)
        if (item.Table.Count() > 0 && item.Table.ElementSize < SdpValveRowBytes) s.RaiseCorrupt();
}

void TDKSDPV0::Store(TObjectStream16& s)
{
    TDKSDP0::Store(s);
    WriteRDztDNItems(s, ValveItems);
}

TDKDzt0* TDKSDP::CreateData(bool) { return new TDKSDPDat(*this); }

TDKDzt0* TDKSDPV::CreateData(bool) { return new TDKSDPVDat(*this); }

// --- placement data: sizes and flow ranges

TDKSDPDat::TDKSDPDat(TDKSDP0& item) : TDKDztDat0(item), FRegulator(item) {}

// Null for an index outside the list, which callers must test. The pointer refers into SizeItems
// and is valid as long as that list is not resized.
const TSDPDNItem* TDKSDPDat::SizeItem(int size) const
{
    const std::vector<TSDPDNItem>& items = FRegulator.SizeItems;
    return size >= 0 && size < static_cast<int>(items.size()) ? &items[static_cast<size_t>(size)] : nullptr;
}

bool TDKSDPDat::Offered(int size) const
{
    // The range test has to come first: shifting by a negative or too large size would be
    // undefined. The mask bit alone is not enough, since the catalog item may have fewer sizes
    // than the mask has bits.
    return size >= 0 && size <= SdpLastSize && (GetSizeMask() & (1u << size)) && SizeItem(size);
}

int TDKSDPDat::FirstOffered() const
{
    for (int s = 0; s <= SdpLastSize; ++s)
        if (Offered(s)) return s;
    return NoSize;
}

int TDKSDPDat::LastOffered() const
{
    for (int s = SdpLastSize; s >= 0; --s)
        if (Offered(s)) return s;
    return NoSize;
}

// Sizes whose maximum flow is unknown are passed over. If none reaches the flow, the largest
// offered size is returned, or NoSize when nothing is offered.
int TDKSDPDat::FirstSizeTaking(double flow) const
{
    for (int s = 0; s <= SdpLastSize; ++s) {
        const double max = Offered(s) ? MaxFlow(s) : EmptyReal;
        if (SdpSet(max) && max >= flow) return s;
    }
    return LastOffered();
}

// An override beats everything, then the curves of the two DPF types, then the catalog value of
// the size. Only when these are missing is the limit derived from Kvs, the set pressure and the
// coefficients; empty means there is no limit to test.
double TDKSDPDat::MaxFlow(int size) const
{
    if (SdpSet(QMaxOverride)) return QMaxOverride;
    if (FRegulator.IsDpf1()) return RegCurveHighA(size, DPstUsed);
    if (FRegulator.IsDpf2()) return RegCurveHighB(size, DPstUsed);
    const TSDPDNItem* item = SizeItem(size);
    if (!item) return EmptyReal;
    if (SdpSet(item->QMax)) return item->QMax;
    // Ten kPa stands in while no set pressure is known. With A0 empty and A1 0.4, the root is
    // sqrt(10 / 100 / 0.4) = 0.5, so the limit is half the open Kv. With A0 and A1 both empty, A2
    // divides instead: 25 kPa, Kvs 4 and A2 2 give 4 * 0.5 / 2 = 1.
    const double d = SdpSet(DPstUsed) ? DPstUsed : SdpDefaultSetPressure;
    if (!SdpSet(item->Kvs) || d < 0) return EmptyReal;
    if (!SdpSet(item->A0) && SdpSet(item->A1))
        return item->A1 > 0 ? item->Kvs * KvFactor * std::sqrt(d / 100.0 / item->A1) : EmptyReal;
    if (!SdpSet(item->A0) && !SdpSet(item->A1) && SdpSet(item->A2))
        return item->A2 != 0 ? item->Kvs * std::sqrt(d / 100.0) / item->A2 : EmptyReal;
    return EmptyReal;
}

// Follows the same order of sources as MaxFlow. A derived minimum is a fraction of the maximum:
// divided by A4 if A1 is in use, so 2 with A4 20 gives 0.1, or divided by 50 if A2 is.
double TDKSDPDat::MinFlow(int size) const
{
    if (SdpSet(QMinOverride)) return QMinOverride;
    if (FRegulator.IsDpf1()) return RegCurveLowA(size, DPstUsed);
    if (FRegulator.IsDpf2()) return RegCurveLowB(size, DPstUsed);
    const TSDPDNItem* item = SizeItem(size);
    if (!item) return EmptyReal;
    if (SdpSet(item->QMin)) return item->QMin;
    if (!SdpSet(item->A0) && SdpSet(item->A1)) {
        // Without a divisor there is no lower limit to test.
        const double max = MaxFlow(size);
        return SdpSet(max) && SdpSet(item->A4) && item->A4 != 0 ? max / item->A4 : EmptyReal;
    }
    if (!SdpSet(item->A0) && !SdpSet(item->A1) && SdpSet(item->A2)) {
        const double max = MaxFlow(size);
        return SdpSet(max) ? max / 50.0 : EmptyReal;
    }
    return EmptyReal;
}

// When sizing by flow, the requested size is ignored and the smallest offered size that takes the
// flow wins, with the largest offered one as fallback. Otherwise the requested size stays if it is
// offered.
int TDKSDPDat::SizeForFlowUp(int size, double flow) const
{
    if (GetFlags() & SdpSizeByFlow) {
        int last = NoSize;
        for (int s = 0; s <= SdpLastSize; ++s) {
            if (!Offered(s)) continue;
            last = s;
            const double max = MaxFlow(s);
            if (SdpSet(max) && max >= flow) return s;
        }
        return last;
    }
    return Offered(size) ? size : FirstOffered();
}

int TDKSDPDat::SizeForFlowDown(int size, double flow) const
{
    if (GetFlags() & SdpSizeByFlow) {
        // Going down from the largest size, this keeps the smallest one seen so far whose maximum
        // exceeds the flow, for the case that no size meets the return condition. With minimum
        // flows 0.1 and 0.4, maxima 1 and 2 and requested size 1, a flow of 0.3 passes size 1 and
        // returns size 0.
        int remembered = NoSize;
        for (int s = SdpLastSize; s >= 0; --s) {
            if (!Offered(s)) continue;
            const double min = MinFlow(s);
            const double max = MaxFlow(s);
            if ((SdpSet(min) && min <= flow && s <= size) || (SdpSet(max) && max <= flow)) return s;
            if (SdpSet(max) && max > flow) remembered = s;
        }
        return remembered;
    }
    if (Offered(size)) return size;
    // Looks for the next smaller offered size. The cap keeps the start at 18 or below even when
    // the requested index lies beyond the range.
    for (int s = std::min(size, SdpLastSize + 1) - 1; s >= 0; --s)
        if (Offered(s)) return s;
    return FirstOffered();
}

// --- Kv and pressure losses

double TDKSDPDat::BaseKv(const TSDPDNItem& item, double flow) const
{
    // Otherwise the Kv is worked back from flow and loss: KvPart -25 means 25 kPa, so a flow of 2
    // gives 2 / sqrt(0.25) = 4. Such a Kv changes with the flow.
    if (!FRegulator.HasFixedLoss) return item.Kvs * KvFactor;
    // Without flow a fixed loss stands for no Kv at all: the section loses nothing.
    return flow > 0 && SdpSet(item.KvPart) && item.KvPart < 0 ? flow / std::sqrt(-item.KvPart / 100.0) : SdpNoLossKv;
}

// More than a query: while KvValue is empty it stores SizeIndex, and on most paths the extra value
// that Select reads later.
double TDKSDPDat::Kv(int size, double flow)
{
    if (SdpSet(KvValue)) return KvValue;
    SizeIndex = static_cast<uint8_t>(SizeForFlowDown(size, flow));
    const TSDPDNItem* item = SizeItem(SizeIndex);
    if (!item) return EmptyReal;
    if (FRegulator.HasFixedLoss) return BaseKv(*item, flow);
    if (FRegulator.IsCurveType() || !FRegulator.IsPolynomialType()) {
        double kv = item->Kvs * KvFactor;
        // A required minimum drop above the open valve's loss is met with a smaller Kv, limited by
        // the loss at KvMin. With 2000 Pa when open and 5000 Pa required, the Kv is set for 5000
        // Pa and 3000 Pa is kept as extra value, which Select adds back to the surplus.
        if (SdpSet(MinRegulatorDrop) && MinRegulatorDrop > 0.1) {
            const double loss0 = DztLossOfKv(flow, kv);
            if (MinRegulatorDrop <= loss0) {
                SetExtraValue(0);
            } else {
                const double p = std::min(PressureLossAtSetting(SizeIndex, 0, flow), MinRegulatorDrop);
                if (p > 0) kv = flow / std::sqrt(p / 100000.0);
                SetExtraValue(DztLossOfKv(flow, kv) - loss0);
            }
        }
        return kv;
    }
    SetExtraValue(0);
    if ((GetFlags() & SdpSearchSize) && FixedSize == NoSize) {
        SizeIndex = static_cast<uint8_t>(FirstSizeTaking(flow));
        item = SizeItem(SizeIndex);
        if (!item) return EmptyReal;
    }
    // The polynomial gives a pressure in kPa that includes the set pressure; what is left after
    // subtracting DPst is the regulator's own loss. With 30 kPa, DPst 5 and flow 2 the Kv is 2 /
    // sqrt(0.25) = 4. Without a remainder the no-loss Kv avoids the root of a negative number.
    double r = SdpPolynomial(*item, flow);
    if (SdpSet(r) && SdpSet(DPst)) r -= DPst;
    return !SdpSet(r) || r <= 0.001 ? SdpNoLossKv : flow / std::sqrt(r / 100.0);
}

// Loss in Pa of the open regulator, or its fixed loss. The size is worked out for this call
// without storing it in SizeIndex.
double TDKSDPDat::PressureLoss(int size, double flow)
{
    const TSDPDNItem* item = SizeItem(SizeForFlowDown(size, flow));
    return item ? DztLossOfKv(flow, BaseKv(*item, flow)) : 0;
}

double TDKSDPDat::PressureLossAtSetting(int size, double mode, double flow)
{
    // With the search flag set, the size passed in is replaced, so the loss belongs to the size
    // the search would start from or settle on.
    if (GetFlags() & SdpSearchSize) {
        size = (GetFlags() & SdpSizeByFlow) ? FirstSizeTaking(flow) : FirstOffered();
        if (size == NoSize) return 0;
    }
    const TSDPDNItem* item = SizeItem(size);
    if (!item) return 0;
    const double kv = mode == 1 && SdpSet(item->KvPart) ? item->KvPart * KvFactor : item->KvMin * KvFactor;
    return DztLossOfKv(flow, kv);
}

double TDKSDPDat::PressureLossFor(int size, double mode, double flow, double limit)
{
    const double p = PressureLossAtSetting(size, mode, flow);
    // Above the limit the regulator may open, but not further than its open loss allows. With
    // 30000 Pa at the setting and a limit of 20000, an open loss of 5000 gives 20000 and one of
    // 25000 gives 25000.
    return p > limit ? std::max(PressureLoss(size, flow), limit) : p;
}

double TDKSDPDat::SizeLimit(int) const
{
    const TSDPDNItem* item = SizeItem(SizeIndex);
    return item ? item->Value5 : EmptyReal;
}

// Returns in Pa how far the row's pressure shifts at this flow or Kv, and zero for regulators
// without the second-setting flag. The result can be negative.
double TDKSDPDat::SecondSettingLoss(int size, const TNastDPItem& row, double kv, double flow) const
{
    const uint32_t flags = GetFlags();
    if (!(flags & SdpSecondSetting)) return 0;
    double r = 0;
    if (FRegulator.IsDpf1() || FRegulator.IsDpf2()) {
        const double position = FRegulator.IsDpf1() ? RegPositionA(size, row.DPst, flow) : RegPositionB(size, row.DPst, flow);
        r = SdpSet(position) ? 1000.0 * position : 0;
    } else if (SdpSet(row.A0)) {
        r = 1000.0 * EvalPolynomial4((flags & SdpSecondOnKv) ? kv : flow, row.A0, row.A1, row.A2, row.A3, row.A4);
    } else if (SdpSet(row.A2) && SdpSet(row.A3) && row.A3 != 0) {
        const double qmin = MinFlow(size);
        const double qmax = MaxFlow(size);
        if (!SdpSet(qmin) || !SdpSet(qmax)) return 0;
        // The shift is zero at this flow and runs linearly to +500 * A2 at the minimum and -500 *
        // A2 at the maximum flow. With A2 4, A3 2 and limits 0.2 and 2, it is zero at 1, 1000 Pa
        // at 0.6 and -1000 Pa at 1.5. Equal ends give zero instead of a division by zero.
        const double q = qmax / row.A3;
        if (flow < q)
            r = q != qmin ? 500.0 * row.A2 * (q - flow) / (q - qmin) : 0;
        else
            r = qmax != q ? -500.0 * row.A2 * (flow - q) / (qmax - q) : 0;
    }
    // Here r is a share of the row's pressure in units of 1/100000: 10000 with a row of 20 kPa
    // becomes 2000 Pa.
    if (flags & SdpSecondScaled) r = r / 100000.0 * row.DPst * 1000.0;
    return r;
}

// --- selection

TDKDzt0* TDKSDPDat::Select(int size, double& surplus, int, double flow)
{
    // Selection happens once; a second call must not charge the surplus again.
    if (SdpSet(KvValue)) return this;
    // Row selection may change DPst, so the requested pressure is kept for comparing rows and for
    // the shift reported at the end.
    const double dpst0 = DPst;
    const TNastDPItem* row = nullptr;
    if (FRegulator.IsPolynomialType() && !FRegulator.IsCurveType()) {
        row = SelectPolynomial(size, flow, dpst0);
    } else {
        // Base is the loss of the open regulator, so the extra loss that Kv assumed is returned
        // first; the full difference to base is deducted again once the final Kv is known.
        surplus += ExtraValue();
        const double base = PressureLoss(FixedSize != NoSize ? FixedSize : size, flow);
        const double available = surplus + base;
        // Without pressure to spare any Kv is too small: the regulator opens fully.
        const double kvReq = available > 0 ? flow / std::sqrt(available / 100000.0) : 1e37;
        if ((GetFlags() & SdpSearchSize) && FixedSize == NoSize) {
            // Remembers the last offered size tried, so the largest one is taken when none fits.
            // Fixed-loss sizes fit if one row covers both pressure and flow, the others if their
            // open Kv is at least the required one.
            int found = NoSize;
            for (int s = 0; s <= SdpLastSize; ++s) {
                if (!Offered(s)) continue;
                found = s;
                const TSDPDNItem& item = *SizeItem(s);
                bool fits = false;
                if (FRegulator.HasFixedLoss) {
                    for (const TNastDPItem& r : item.Settings)
                        if (r.DPst >= DPst - SdpTolerance && SdpSet(r.QMax) && r.QMax >= flow - SdpTolerance) fits = true;
                } else {
                    const double max = MaxFlow(s);
                    fits = item.Kvs * KvFactor >= kvReq &&
                           (!(GetFlags() & SdpSizeByFlow) || (SdpSet(max) && max >= flow));
                }
                if (fits) break;
            }
            SizeIndex = static_cast<uint8_t>(found);
        } else if (FixedSize != NoSize) {
            SizeIndex = FixedSize;
        } else if (SizeIndex == NoSize) {
            SizeIndex = static_cast<uint8_t>(SizeForFlowDown(size, flow));
        }
        const TSDPDNItem* item = SizeItem(SizeIndex);
        if (!item) return this;
        row = SelectRowAndKv(surplus, base, kvReq, flow, dpst0);
        if (row) Setting2 = SecondSettingLoss(SizeIndex, *row, KvValue, flow);
        // Just the part above base is charged: a surplus of 12000 Pa, a base of 5000 and a final
        // loss of 13000 leave 4000.
        surplus -= DztLossOfKv(flow, KvValue) - base;
        if (FRegulator.IsCurveType()) {
            const double setting = RegSettingFor(SizeIndex, DPst, flow);
            Setting = SdpSet(setting) ? 10.0 * std::nearbyint(setting) : EmptyReal;
            Setting2 = EmptyReal;
        } else if (IsListedSeries(FRegulator)) {
            // Listed series have a setting linear in flow and set pressure. A result below zero
            // becomes empty, which CheckResult reports as too little flow; a result above A4 is
            // held at A4.
            double setting = item->A1 * flow * 1000.0 + item->A2 * DPst + item->A3;
            if (setting < -0.0001) {
                setting = EmptyReal;
            } else {
                // +0.0 keeps a setting rounded up from just below zero from showing as "-0".
                setting = RoundToStep(setting, 0.1) + 0.0;
                if (SdpSet(item->A4) && item->A4 < setting) setting = item->A4;
            }
            Setting = setting;
            Setting2 = EmptyReal;
        } else if (!(GetFlags() & SdpSecondSetting)) {
            // An empty value, unlike zero, makes DescriptionLine print the form without a second
            // setting.
            Setting2 = EmptyReal;
        }
    }
    if (FRegulator.HasFixedLoss && row) {
        // The limits of the chosen row replace those of the size, so MaxFlow, MinFlow and
        // CheckResult test against this row from now on.
        QMinOverride = row->QMin;
        QMaxOverride = row->QMax;
        // The setting is the flow as a percentage of the row's maximum, rounded up to steps of
        // 2.5: a flow of 0.92 out of 2 is 46 percent and becomes 47.5.
        if (SdpSet(row->QMax) && row->QMax > 0) Setting2 = std::min(100.0, CeilToStep(flow * 100.0 / row->QMax, 2.5));
    }
    RegulatorPressureShift = SdpSet(DPst) && SdpSet(dpst0) ? std::nearbyint((DPst - dpst0) * 1000.0) : 0;
    return this;
}

const TNastDPItem* TDKSDPDat::SelectPolynomial(int size, double flow, double dpst0)
{
    if (SizeIndex == NoSize) SizeIndex = static_cast<uint8_t>(Offered(size) ? size : SizeForFlowDown(size, flow));
    const TSDPDNItem* item = SizeItem(SizeIndex);
    if (!item) return nullptr;
    double r = SdpPolynomial(*item, flow);
    const double open = item->Kvs * KvFactor;
    const double share = flow / open;
    // The highest set pressure this size can hold: the polynomial value less the loss of the open
    // valve. With 40 kPa and a flow of half the open Kv, 40 - 25 leaves 15.
    SizeReserve = SdpSet(r) ? r - share * share * 100.0 : EmptyReal;
    const TNastDPItem* taken = nullptr;
    const TNastDPItem* previous = nullptr;
    for (const TNastDPItem& row : item->Settings) {
        // Relies on rows in rising order of pressure. With 15 kPa possible, 20 requested and rows
        // 5, 10 and 20, the last is out of reach, so row 10 is taken and SizeReserve becomes -10.
        // CheckResult recovers the requested 20 from that negative value.
        if (row.DPst > SizeReserve + SdpTolerance) {
            taken = previous ? previous : &row;
            SizeReserve = taken->DPst - DPst;
            break;
        }
        if ((row.DPst - dpst0) * 1000.0 > -0.1) {
            taken = &row;
            break;
        }
        previous = &row;
    }
    if (!taken) taken = previous;
    double kv = SdpNoLossKv;
    if (taken) {
        if (DPst > taken->DPst + SdpTolerance) SizeReserve = taken->DPst - DPst;
        DPst = taken->DPst;
        DPstUsed = DPst;
        Setting = taken->Setting;
        if (SdpSet(r)) r -= taken->DPst;
    }
    if (SdpSet(r) && r >= 1e-5) kv = flow / std::sqrt(r / 100.0);
    // The valve cannot open beyond its Kvs, even if the pressure left over would call for a larger
    // Kv.
    if (SdpSet(item->Kvs) && kv > open) kv = open;
    KvValue = kv;
    Setting2 = 0;
    return taken;
}

// Select must have settled a valid SizeIndex, since the size item is used without a test. Sets
// KvValue, Setting, Setting2 and DPst and returns the chosen row, or null if the size has no rows.
const TNastDPItem* TDKSDPDat::SelectRowAndKv(double& surplus, double base, double kvReq, double flow, double dpst0)
{
    const TSDPDNItem& item = *SizeItem(SizeIndex);
    const double kvMin = item.KvMin * KvFactor;
    const double kvOpen = item.Kvs * KvFactor;
    const std::vector<TNastDPItem>& rows = item.Settings;
    if (rows.empty()) {
        KvValue = BaseKv(item, flow);
        return nullptr;
    }
    size_t index = 0;
    double a = 0, diff = 0, valve = 0, r = 0;
    // The helpers below share index, a, diff, valve and r by reference, so this one evaluates
    // whichever row index points to at the time of the call.
    auto second = [&](double kv) { return SecondSettingLoss(SizeIndex, rows[index], kv, flow); };
    // Finds the first row that is not below the requested pressure and, with the valve's loss,
    // uses up the surplus. With 10 kPa requested, a surplus of 6000 Pa and 2000 Pa in the valve,
    // row 10 falls short, while row 15 adds 5000 and is taken. If none suffices, the last row
    // stays.
    auto rowSearch = [&] {
        valve = DztLossOfKv(flow, KvValue) - base;
        for (index = 0; index < rows.size(); ++index) {
            a = second(kvOpen);
            Setting2 = second(KvValue);
            diff = Setting2 - a;
            r = (rows[index].DPst - dpst0) * 1000.0 + a;
            if (r > -0.1 && diff + valve + r >= surplus - 0.1) return;
        }
        index = rows.size() - 1;
    };
    // The sum falls as Kv grows, so too large a sum moves the lower bound up. It ends within 1 Pa
    // of the surplus or after a fixed number of halvings, which also covers a target that cannot
    // be reached.
    auto bisection = [&](double low, double high) {
        for (int round = 0; round < SdpBisectionRounds; ++round) {
            KvValue = (low + high) / 2;
            Setting2 = second(KvValue);
            diff = Setting2 - a;
            valve = DztLossOfKv(flow, KvValue) - base;
            const double sum = diff + valve + r;
            if (std::fabs(sum - surplus) < 1) return;
            if (sum > surplus)
                low = KvValue;
            else
                high = KvValue;
        }
    };
    auto interpolated = [&](size_t previous, size_t at) {
        double y = DPst - Setting2 / 1000.0;
        return InterpolateSetting(y, rows[previous].DPst, rows[at].DPst, rows[previous].Setting, rows[at].Setting,
                                  SdpSettingTolerance);
    };
    // Fixed steps: the search starts at the smallest Kv, where the valve takes the most pressure,
    // and the valve is then opened if that exceeds the surplus. What the valve does not use raises
    // DPst, so 4500 Pa left over adds 4.5 kPa.
    if (!(GetFlags() & SdpInterpolated)) {
        KvValue = kvMin;
        rowSearch();
        r = std::max(r, 0.0);
        if (diff + valve + r > surplus) bisection(kvMin, kvOpen);
        Setting = rows[index].Setting;
        const double left = surplus - valve;
        if (left > 0) DPst += left / 1000.0;
        return &rows[index];
    }
    // Continuous scale: the search starts at the Kv that would use the surplus by itself, but not
    // below the smallest one.
    KvValue = std::max(kvMin, kvReq);
    rowSearch();
    if (index == 0) {
        r = std::max(r, 0.0);
        bisection(KvValue, kvOpen);
        const double left = surplus - valve;
        if (left > 0) DPst += left / 1000.0;
        // There is no row below the first, so the line through the first two rows is used; a
        // single row keeps its own setting.
        Setting = rows.size() > 1 ? interpolated(0, 1) : rows[0].Setting;
        return &rows[index];
    }
    const double left = surplus - valve;
    if (left >= 0) {
        DPst += left / 1000.0;
    } else {
        KvValue = kvReq;
        Setting2 = second(KvValue);
    }
    // Interpolates when the row reaches the pressure. Past the last row its own setting is kept,
    // so the scale is not extended beyond its end.
    if (rows[index].DPst + Setting2 / 1000.0 >= DPst - 0.0001)
        Setting = interpolated(index - 1, index);
    else
        Setting = rows[index].Setting;
    return &rows[index];
}

// --- set pressure

double TDKSDPDat::FitSetPressure(double required, double flow)
{
    // The required pressure comes in Pa while the rows are in kPa. The result is the excess of the
    // fitted pressure over it, again in Pa.
    const double d = required / 1000.0;
    if (FRegulator.HasFixedLoss) {
        std::vector<int> sizes;
        if (SizeIndex != NoSize) {
            if (SizeItem(SizeIndex)) sizes.push_back(SizeIndex);
        } else {
            for (int s = 0; s <= SdpLastSize; ++s)
                if (Offered(s)) sizes.push_back(s);
        }
        double best = EmptyReal;
        // Takes the first matching row of each candidate size and keeps the lowest pressure among
        // them.
        for (int s : sizes) {
            for (const TNastDPItem& row : SizeItem(s)->Settings) {
                if (row.DPst >= d - SdpTolerance && SdpSet(row.QMax) && row.QMax >= flow - SdpTolerance &&
                    row.QMin <= flow + SdpTolerance) {
                    if (!SdpSet(best) || row.DPst < best) best = row.DPst;
                    break;
                }
            }
        }
        // No row covers the flow as well, so the flow is dropped and sizes are tried from the
        // largest down. Failing that, the highest pressure found is used, and DPst is still raised
        // to the required value.
        if (!SdpSet(best)) {
            double largest = 0;
            for (auto s = sizes.rbegin(); s != sizes.rend() && !SdpSet(best); ++s) {
                for (const TNastDPItem& row : SizeItem(*s)->Settings) {
                    if (row.DPst >= d - SdpTolerance) {
                        best = row.DPst;
                        break;
                    }
                    largest = std::max(largest, row.DPst);
                }
            }
            if (!SdpSet(best)) best = largest;
        }
        DPst = std::max(best, d);
    } else if (FRegulator.IsCurveType()) {
        DPst = std::max(RegMinSettingValue(SizeIndex, flow), d);
        DPstUsed = DPst;
    } else {
        // Must run before the size item is fetched, because Kv may change SizeIndex.
        const double kv = Kv(SizeIndex, flow);
        const TSDPDNItem* item = SizeItem(SizeIndex);
        if (!item || item->Settings.empty()) {
            DPst = DPstUsed = d;
        } else {
            const std::vector<TNastDPItem>& rows = item->Settings;
            size_t index = 0;
            double reached = 0;
            // Takes the first row whose pressure with its shift is high enough. For 18 kPa with
            // rows 10 and 20 and a shift of -1000 Pa, these reach 9 and 19, so DPst becomes 19 and
            // 1000 Pa is in excess. An interpolating regulator is set to exactly 18.
            for (; index < rows.size(); ++index) {
                Setting2 = SecondSettingLoss(SizeIndex, rows[index], kv, flow);
                reached = rows[index].DPst + Setting2 / 1000.0;
                if (reached >= d - SdpTolerance) break;
            }
            if (index == rows.size()) --index;
            if ((GetFlags() & SdpInterpolated) && index > 0 && d <= reached) {
                DPst = DPstUsed = d;
            } else {
                DPstUsed = rows[index].DPst;
                DPst = reached;
            }
            DPst = std::max(DPst, d);
        }
    }
    FSetPressureSurplus = (DPst - d) * 1000.0;
    return FSetPressureSurplus;
}

double TDKSDPDat::MaxSetPressure() const
{
    if (FRegulator.IsCurveType()) {
        // The highest the last setting's line reaches between its measured points.
        TRegCurveTable table{};
        // Sizes above 6, including one not yet selected, are turned away before the table is
        // requested.
        if (SizeIndex > 6) return EmptyReal;
        GetRegCurveTable(SizeIndex, table);
        return 1000.0 * table[RegCurveRows - 1][2];
    }
    const TSDPDNItem* item = SizeItem(SizeIndex);
    // Takes the last row as the highest, which holds as long as rows are stored in rising order of
    // pressure.
    return item && !item->Settings.empty() ? 1000.0 * item->Settings.back().DPst : EmptyReal;
}

// --- check and pairing

void TDKSDPDat::CheckResult(int size, const TCheckContext& context, double flow)
{
    const double kv = SdpSet(KvValue) ? KvValue : Kv(size, flow);
    const int at = SelectedSize(size);
    const TSDPDNItem* item = SizeItem(at);
    TErrors& errors = Errors16();
    const std::string symbol = GetSymbol();
    const double loss = DztLossOfKv(flow, kv) / 1000.0;
    if (item && SdpSet(item->LossMax) && loss > item->LossMax)
        errors.AddErrorObjectNameValues(context, MsgLossTooHigh, symbol, loss, item->LossMax);
    if (FRegulator.IsCurveType()) {
        const double highest = RegMaxSettingValue(at, flow);
        if (SdpSet(highest) && !(highest >= DPst + SdpTolerance))
            errors.AddErrorObjectNameValues(context, SdpMsgSetPressureTooHigh, symbol, DPst, highest);
        const double max = RegHighFlowForValue(at, DPst);
        const double min = RegLowFlowForValue(at, DPst);
        if (SdpSet(max) && flow > max + SdpTolerance)
            errors.AddErrorObjectNameValues(context, SdpMsgFlowTooHigh, symbol, flow, max);
        else if (SdpSet(min) && flow < min - SdpTolerance)
            errors.AddErrorObjectNameValues(context, SdpMsgFlowTooLow, symbol, flow, min);
    } else {
        if (item && !item->Settings.empty() && SdpSet(DPst)) {
            // Setting2 is a percentage with a fixed loss and must not be added to a pressure;
            // otherwise it is converted from Pa to kPa.
            const double s2 = FRegulator.HasFixedLoss || !SdpSet(Setting2) ? 0 : Setting2 / 1000.0;
            const double top = s2 + item->Settings.back().DPst;
            // A negative reserve was left by SelectPolynomial and is the gap to the requested
            // pressure, so subtracting it from DPst restores the request for the message.
            if (SizeReserve >= 0 && DPst - top > SdpTolerance)
                errors.AddErrorObjectNameValues(context, SdpMsgSetPressureTooHigh, symbol, DPst, top);
            else if (SizeReserve < 0)
                errors.AddErrorObjectNameValues(context, SdpMsgSetPressureTooHigh, symbol, DPst - SizeReserve, DPst);
        }
        const double max = MaxFlow(at);
        const double min = MinFlow(at);
        if (SdpSet(max) && flow > max + SdpTolerance) {
            errors.AddErrorObjectNameValues(context, SdpMsgFlowTooHigh, symbol, flow, max);
        } else if (SdpSet(min) && flow < min - SdpTolerance) {
            errors.AddErrorObjectNameValues(context, SdpMsgFlowTooLow, symbol, flow, min);
        } else if (FRegulator.IsPolynomialType()) {
            // The flows at which the setting would reach the ends of its scale.
            if (item && SdpSet(Setting) && SdpSet(item->A1) && item->A1 != 0) {
                const double a2 = SdpSet(item->A2) ? item->A2 : 0;
                const double a3 = SdpSet(item->A3) ? item->A3 : 0;
                if (Setting < 0.1)
                    errors.AddErrorObjectNameValues(context, SdpMsgFlowTooLow, symbol, flow,
                                                    (0.1 - DPst * a2 - a3) / item->A1 / 1000.0);
                else if (Setting > 6)
                    errors.AddErrorObjectNameValues(context, SdpMsgFlowTooHigh, symbol, flow,
                                                    (6 - DPst * a2 - a3) / item->A1 / 1000.0);
            }
        } else if (IsListedSeries(FRegulator) && !SdpSet(Setting)) {
            // Select leaves the setting empty when its formula falls below zero, which means the
            // flow is too small for this size.
            errors.AddErrorNameObject(context, SdpMsgFlowTooLowForSize, symbol);
        }
    }
    if (!PartnerSymbol.empty())
        errors.AddErrorObjectTwoNames(context, SdpMsgWrongPartner, PartnerSymbol, FRegulator.LinkListText());
}

void TDKSDPDat::AttachPartner(TDKDzt0* item)
{
    // Without an item nothing changes, and an earlier partner symbol is kept too.
    if (!item) return;
    // An item of the partner kind is accepted without a look at the list, and an empty list
    // accepts everything. A symbol kept here is what CheckResult later reports as a wrong partner.
    if (item->GetTypeCode() != SdpPartnerKind && !FRegulator.LinkList.empty())
        PartnerSymbol = FRegulator.InLinkList(item->GetSymbol()) ? std::string() : item->GetSymbol();
    else
        PartnerSymbol.clear();
    TDKDztDat0::AttachPartner(item);
}

// --- placement state

void TDKSDPDat::StorePlacementState(TObjectStream16& s)
{
    // The order is the stream layout, four reals and the size byte, and LoadPlacementState must
    // read it the same way. DPstUsed and the flow overrides are not part of it.
    for (double v : {KvValue, Setting2, DPst, Setting}) WriteReal48Value16(s, v);
    WriteValue16<uint8_t>(s, SizeIndex);
}

void TDKSDPDat::LoadPlacementState(TObjectStream16& s)
{
    for (double* v : {&KvValue, &Setting2, &DPst, &Setting}) *v = ReadReal48Value16(s);
    SizeIndex = ReadValue16<uint8_t>(s);
}

void TDKSDPVDat::StorePlacementState(TObjectStream16& s)
{
    TDKSDPDat::StorePlacementState(s);
    // Follows the base part, so the loading side must also call the base first.
    WriteReal48Value16(s, ValveSetting);
}

void TDKSDPVDat::LoadPlacementState(TObjectStream16& s)
{
    TDKSDPDat::LoadPlacementState(s);
    ValveSetting = ReadReal48Value16(s);
}

TDKDzt0* TDKSDPVDat::Select(int size, double& surplus, int mode, double flow)
{
    if (SdpSet(KvValue)) return this;
    // Taken before the base selection, which may settle on a different Kv; share keeps the loss at
    // this first estimate for the comparison below.
    const double k0 = Kv(size, flow);
    const double q0 = flow / k0;
    const double share = q0 * q0;
    TDKSDPDat::Select(size, surplus, mode, flow);
    if (SizeIndex < FValves.size()) {
        const TDynArray16& table = FValves[SizeIndex].Table;
        const int rows = table.Count();
        // The walk expects Kv values that fall from row to row. With 10, 6 and 3 and a Kv of 5, it
        // stops at the third row and interpolates between 6 and 3. A Kv at or above the first row
        // takes the first setting, and one below the last uses the line of the last two rows.
        int j = 0;
        while (j < rows - 1 && table.Real(j, 1) * KvFactor > KvValue) ++j;
        if (rows > 0 && j == 0) {
            ValveSetting = table.Real(0, 0);
        } else if (rows > 0) {
            double kv = KvValue;
            ValveSetting = InterpolateSetting(kv, table.Real(j - 1, 1) * KvFactor, table.Real(j, 1) * KvFactor,
                                              table.Real(j - 1, 0), table.Real(j, 0), SdpValveTolerance);
        }
    }
    // On this path the base selection leaves the surplus untouched, so the valve takes it here by
    // a smaller Kv. With flow 2, Kv 4 and 75000 Pa left, and no more loss at the first estimate,
    // the total is 0.25 + 0.75 = 1, Kv becomes 2 and the surplus 0.
    if (Regulator().IsPolynomialType() && !Regulator().IsCurveType() && SdpSet(KvValue)) {
        surplus = std::max(surplus, 0.0);
        const double q = flow / KvValue;
        const double x = q * q;
        if (x < share) surplus += (share - x) * 100000.0;
        const double total = x + surplus / 100000.0;
        if (total > 0) KvValue = flow / std::sqrt(total);
        surplus = 0;
    }
    return this;
}

// Registers just the two catalog classes; their placement data is created through CreateData and
// stored by its own state methods.
void RegisterPressureRegulatorClasses()
{
    RegisterStreamClass16(StreamClass16<TDKSDP>());
    RegisterStreamClass16(StreamClass16<TDKSDPV>());
}

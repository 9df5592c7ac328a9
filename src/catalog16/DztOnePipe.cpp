/*
 * Sizes the valve of a one-pipe radiator connection by walking its preset table, then checks,
 * stores and prints the outcome. The catalog item holds one table per size and creates the
 * placement object, which refers back to it and keeps the chosen values. ChosenSize has to be
 * settled by ChooseSize, Kv or a loaded record before SelectPreset runs, because that method reads
 * the table of this size without choosing one. SelectPreset then replaces the provisional Kv with
 * the real one and sets the preset, which the check, the stream record and the text lines read.
 */
#include "catalog16/DztOnePipe.h"

#include <cmath>

#include "foundation/EmptyValues.h"
#include "foundation/Errors16.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Utils16.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int OnePipeMsgDn = 56008;
constexpr int OnePipeMsgMm = 56096;
constexpr int OnePipeMsgM3h = 56100;
constexpr int OnePipeMsgValveName = 56115;
constexpr int OnePipeMsgValveShortName = 56116;
constexpr int OnePipeMsgPreset = 56117;
constexpr int OnePipeMsgN = 56119;
// For this type code SelectPreset sets a practically infinite Kv, and the stored record gets the
// sum of the port Kvs instead.
constexpr uint16_t OnePipeNoLossKind = 71;
constexpr uint32_t OnePipeValveNameFlag = 0x400000;
constexpr uint32_t OnePipeXpFlag = 0x400;
constexpr uint32_t OnePipeXpTextFlag = 0x100;
// Floor of the radiator's share, so that a nearly closed radiator path still counts with half a
// percent of the flow.
constexpr double OnePipeLeastShare = 0.005;
// Columns of a preset table row; every search and read of the table in SelectPreset goes through
// these three.
constexpr int OnePipePresetColumn = 0;
constexpr int OnePipeBypassColumn = 2;
constexpr int OnePipeRadiatorColumn = 3;

const char OnePipeLineStart[] = "                     ¦";
const char OnePipeLineEnd[] = "¦        ";

}  // namespace

// Only the catalog class is registered; the placement's state is written field by field by
// StorePlacementState.
void RegisterDztOnePipeClasses() { RegisterStreamClass16(StreamClass16<TDKRKvDzt1Rur>()); }

// At one flow the losses add up, and each is proportional to 1/Kv², so the inverse squares are
// summed. Kv 3 and 4 give 1/√(1/9 + 1/16) = 2.4, less than either alone.
double OnePipeSeriesKv(double k1, double k2) { return 1 / std::sqrt(1 / (k1 * k1) + 1 / (k2 * k2)); }

double OnePipeShare(double radiatorKv, double bypassKv)
{
    // Parallel paths have the same pressure drop, so the flow divides in proportion to Kv.
    // Radiator 1 and bypass 3 give a ratio of 1/3 and a share of 0.25.
    const double ratio = radiatorKv / bypassKv;
    return std::max(ratio / (ratio + 1), OnePipeLeastShare);
}

// --- catalog item

TDKDzt0* TDKRKvDzt1Rur::CreateData(bool) { return new TDKRKvDzt1RurDat(*this); }

std::string TDKRKvDzt1Rur::SizeText(int size) const
{
    return size >= 0 && size < static_cast<int>(DnItems.size()) ? DnItems[static_cast<size_t>(size)].DnName : std::string();
}

const TDynArray16& TDKRKvDzt1Rur::PresetTable(int size) const
{
    if (size < 0 || size >= static_cast<int>(DnItems.size()))
        throw EListError(FormatMessage16(MsgIndexOutOfRange, {std::string("TDynArray")}));
    return DnItems[static_cast<size_t>(size)].Table;
}

// --- placement

bool TDKRKvDzt1RurDat::ChooseSize(int size)
{
    // A fixed size wins over the catalog's nearest size. The result is true when the size kept
    // differs from the one asked for.
    ChosenSize = static_cast<uint8_t>(FixedSize != NoSize ? FixedSize : Item.NearestSize(size));
    return ChosenSize != size;
}

double TDKRKvDzt1RurDat::Kv(int size, double)
{
    // Once a value is set, by a preset, a loaded record or an earlier call, it is returned
    // whatever size is asked; only the first call chooses the size.
    if (KvValue != EmptyReal) return KvValue;
    ChooseSize(size);
    KvValue = 1000000.0;
    return KvValue;
}

double TDKRKvDzt1RurDat::SizeLimit(int size) const
{
    return size >= 0 && size < static_cast<int>(Valve.DnItems.size()) ? Valve.DnItems[static_cast<size_t>(size)].Dn
                                                                        : EmptyReal;
}

TDKDzt0* TDKRKvDzt1RurDat::SelectPreset(TDKDzt0*& element, double& share, double& bypassKv, double& radiatorKv,
                                        double y, double x, double, double required, double loopFlow)
{
    const TDynArray16& table = Valve.PresetTable(ChosenSize);
    if (table.Count() == 0) throw EListError(FormatMessage16(MsgIndexOutOfRange, {std::string("TDynArray")}));
    // The last row is preset as the answer, so it stands when no row reaches the required share.
    int row = table.Count() - 1;
    double a = 0, b = 0;
    for (int r = 0; r < table.Count(); ++r) {
        // Each port lies in series with its own path, so both branch totals have to be formed anew
        // for every row before the shares can be compared.
        a = OnePipeSeriesKv(x, table.Real(r, OnePipeRadiatorColumn));
        b = OnePipeSeriesKv(y, table.Real(r, OnePipeBypassColumn));
        if (OnePipeShare(a, b) >= required) {
            row = r;
            break;
        }
    }
    RadiatorPortKv = table.Real(row, OnePipeRadiatorColumn);
    BypassPortKv = table.Real(row, OnePipeBypassColumn);
    a = OnePipeSeriesKv(x, RadiatorPortKv);
    b = OnePipeSeriesKv(y, BypassPortKv);
    Preset = table.Real(row, OnePipePresetColumn);
    share = OnePipeShare(a, b);
    if (element) {
        // With b = 3 and r = 0.25 the radiator path needs Kv 3 · 0.25 / 0.75 = 1. At a loop flow
        // of 0.4 the radiator gets 0.1; if a is 2, the element must take 100000 · (0.1² − 0.05²) =
        // 750 Pa.
        const double r = required;
        const double radiatorFlow = loopFlow * r;
        // What the radiator path has to throttle so that it takes no more than its share.
        double throttle = 0;
        // A share above r also means that r is below 1, which keeps the divisor 1 - r above zero.
        if (share > r) {
            const double atShare = radiatorFlow / (b * r / (1 - r));
            const double atOpen = radiatorFlow / a;
            throttle = 100000 * (atShare * atShare - atOpen * atOpen);
        }
        // The element is a reference parameter, so the caller's pointer changes to whatever Select
        // returns.
        element = element->Select(0, throttle, 0, radiatorFlow);
        a = OnePipeSeriesKv(element->Kv(1, radiatorFlow), RadiatorPortKv);
        share = OnePipeShare(a, b);
    }
    radiatorKv = RadiatorPortKv;
    bypassKv = BypassPortKv;
    // The branches are parallel, so their Kvs add. The value 1e37 makes the drop in CheckResult
    // vanish for the kind without loss.
    KvValue = GetTypeCode() == OnePipeNoLossKind ? 1e37 : a + BypassPortKv;
    return this;
}

void TDKRKvDzt1RurDat::CheckResult(int, const TCheckContext& context, double flow)
{
    // Flow over Kv, squared, is the drop in bar, and the factor 100 turns it into kPa: flow 0.5 at
    // Kv 1 gives 25 kPa. Without an AllowedDrop nothing is reported.
    const double q = flow / (KvValue != EmptyReal ? KvValue : 1000000.0);
    const double drop = 100 * q * q;
    if (AllowedDrop != EmptyReal && drop > AllowedDrop)
        Errors16().AddErrorObjectNameValues(context, MsgLossTooHigh, GetSymbol(), drop, AllowedDrop);
}

// --- results

void TDKRKvDzt1RurDat::StorePlacementState(TObjectStream16& s)
{
    // Valves without loss of their own carry the Kv of both ports.
    WriteReal48Value16(s, GetTypeCode() == OnePipeNoLossKind ? RadiatorPortKv + BypassPortKv : KvValue);
    WriteReal48Value16(s, Preset);
    WriteReal48Value16(s, ExtraState);
    WriteValue16<uint8_t>(s, ChosenSize);
}

void TDKRKvDzt1RurDat::LoadPlacementState(TObjectStream16& s)
{
    // The order and widths must match StorePlacementState. The port Kvs are not in the record, and
    // for OnePipeNoLossKind KvValue comes back as their sum.
    KvValue = ReadReal48Value16(s);
    Preset = ReadReal48Value16(s);
    ExtraState = ReadReal48Value16(s);
    ChosenSize = ReadValue16<uint8_t>(s);
}

void TDKRKvDzt1RurDat::DescriptionLine(int line, std::string& text)
{
    const uint32_t flags = GetFlags();
    if (line == 0) {
        text = std::string(OnePipeLineStart) + "%B ";
        text += flags & OnePipeValveNameFlag ? LoadResStr16(OnePipeMsgValveName) : StrPadRight(GetSymbol(), 12);
        text += flags & OnePipeXpFlag ? std::string("   Xp = ") : LoadResStr16(OnePipeMsgPreset);
        text += FormatSettingValue(6, Preset);
        if (flags & OnePipeXpFlag) text += " K ";
        // Padding to a fixed width keeps the nominal size in one column, however long the name and
        // preset are.
        text = StrPadRight(text, 60);
        text += LoadResStr16(OnePipeMsgDn) + IntToStrWidth(DnCode(ChosenSize), 3) + LoadResStr16(OnePipeMsgMm);
    } else {
        text = std::string(OnePipeLineStart) + std::string(31, ' ') + "    Kv =" + FormatValue7(KvValue) +
               LoadResStr16(OnePipeMsgM3h);
    }
    text += OnePipeLineEnd;
}

void TDKRKvDzt1RurDat::DescriptionLine2(std::string& text)
{
    const uint32_t flags = GetFlags();
    text = flags & OnePipeValveNameFlag ? LoadResStr16(OnePipeMsgValveShortName) : StrPadRight(GetSymbol(), 12);
    text += flags & OnePipeXpFlag ? "¦Xp=" : "¦   ";
    text += PadStrLeft(FormatSettingValue(6, Preset), 6);
}

void TDKRKvDzt1RurDat::DescriptionLine3(std::string& text)
{
    text.clear();
    // A preset given as Xp has no number to show here, so the text stays empty.
    if (GetFlags() & OnePipeXpFlag) return;
    text = Trim(LoadResStr16(OnePipeMsgN) + FormatSettingValue(0, Preset));
}

void TDKRKvDzt1RurDat::DescriptionLine4(int, std::string& text)
{
    text.clear();
    const uint32_t flags = GetFlags();
    // Empty unless the valve asks for this text; the Xp flag then only selects the label.
    if (!(flags & OnePipeXpTextFlag)) return;
    text = (flags & OnePipeXpFlag ? std::string("    Xp = ") : LoadResStr16(OnePipeMsgN)) + FloatToStrW(5, 2, Preset);
}

// The lines and short texts that the placements of valves, regulators, meters and orifices write
// into the results tables, and the pairing of placements with differential-pressure regulators.
#include <cmath>

#include "catalog16/DztData.h"
#include "catalog16/DztOrifice.h"
#include "catalog16/DztPreset.h"
#include "catalog16/DztRegulators.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox16.h"
#include "foundation/Utils16.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {
constexpr int LinesMsgDn = 56007;
constexpr int LinesMsgDnWide = 56008;
constexpr int LinesMsgMm = 56095;
constexpr int LinesMsgMmEnd = 56096;
constexpr int LinesMsgMmBore = 56098;
constexpr int LinesMsgM3h = 56099;
constexpr int LinesMsgM3hWide = 56100;
constexpr int LinesMsgAuthorityShort = 56106;
constexpr int LinesMsgAuthority = 56107;
constexpr int LinesMsgBore = 56112;
constexpr int LinesMsgBoreColumn = 56113;
constexpr int LinesMsgBoreXp = 56114;
constexpr int LinesMsgRadiatorValve = 56115;
constexpr int LinesMsgRadiatorValveShort = 56116;
constexpr int LinesMsgSetting = 56117;
constexpr int LinesMsgSettingXp = 56118;
constexpr int LinesMsgPreset = 56119;
constexpr int LinesMsgBorePreset = 1772;
constexpr int LinesMsgM3hUnit = 50668;
constexpr int LinesMsgLhUnit = 50669;
constexpr int LinesMsgLsUnit = 50670;
constexpr int LinesMsgLminUnit = 50671;

// Every line starts in the fitting column of the table and ends with its last column.
const std::string LinesStart = std::string(21, ' ') + "¦";
const std::string LinesEnd = "¦        ";

// Right-aligned in 3 characters, so DN values of different length end in the same column.
std::string LinesDn(const TDKDzt0& data, int size) { return SmallIntToStrWidth(data.InletDn(size), 3); }

// The unit of a regulator setting (none for 0 and 5).
std::string LinesUnitText(uint8_t unit)
{
    switch (unit) {
    case 1: return LoadResStr16(LinesMsgLhUnit);
    case 2: return LoadResStr16(LinesMsgM3hUnit);
    case 3: return LoadResStr16(LinesMsgLsUnit);
    case 4: return LoadResStr16(LinesMsgLminUnit);
    default: return {};
    }
}

std::string LinesPercent(double setting) { return FloatToStrW(3, 0, setting) + "%"; }

// Compared byte for byte, so spellings that end in a Latin D and in the similar Cyrillic letter
// need an entry each.
const char* const LinesListedRegulators[] = {
    "FLOWCON PV", "FLOWCON PV-2", "FRESE PV", "FRESE PV-2", "FRESE PV-30", "FRESE PV-60", "FRESE PV-80",
    "FRESE PV60ИН", "FRESE PV80ИН", "FRESE PV30ИН", "PVC-30", "PVC-60", "PVC-80", "PVC-30D", "PVC-30Д",
    "PVC-60D", "PVC-60Д", "PVC-80D", "PVC-80Д", "PVC-30 1/2", "PVC-60 1/2", "PVC-30 1/4", "PVC-60 1/4",
    "CIM 767 H", "CIM 767 L", "VXL DPV-30", "VXL DPV-60", "MMA PV80", "MMA PV30", "VXL DPV-80", "VXL DPV-80H"};
}  // namespace

bool IsListedFlowPressureRegulatorSymbol(const std::string& symbol)
{
    for (const char* listed : LinesListedRegulators)
        if (symbol == listed) return true;
    return false;
}

std::string DztCentred(const std::string& text, int width)
{
    // The width is counted in characters, not bytes, because texts may hold Cyrillic letters. Text
    // that is too long is returned uncut: "1250 l/h" has 8 characters and stays whole at width 6,
    // which shifts the columns but loses no digits.
    const std::string trimmed = Trim(text);
    return static_cast<int>(Utf8Length(trimmed)) > width ? trimmed : PadStrCenter(trimmed, width);
}

// --- pairing

bool TDKDztDat0::IsListedFlowPressureRegulator() const
{
    // A listed symbol alone is not enough; the item must also be a pressure regulator by its
    // class.
    return dynamic_cast<const TDztPressureRegulatorItem*>(&Item) && IsListedFlowPressureRegulatorSymbol(Item.GetSymbol());
}

bool TDKDztDat0::HasRegulatorSignalFlag() const
{
    const auto* regulator = dynamic_cast<const TDztPressureRegulatorItem*>(&Item);
    return regulator && regulator->SignalFlag();
}

void TDKDztDat0::AttachPartner(TDKDzt0* fitting)
{
    // Called on the regulator's placement and changes only the partner. The cast gives null for a
    // null fitting or one without this placement data, and then nothing is marked; the same holds
    // if this item is no pressure regulator.
    auto* data = dynamic_cast<TDKDztDat0*>(fitting);
    if (!data || !dynamic_cast<const TDztPressureRegulatorItem*>(&Item)) return;
    data->Paired = 1;
    // For the differential-pressure regulators the signal is their fixed-loss flag, so the partner
    // learns here whether its regulator has a fixed loss.
    data->PairedSignal = HasRegulatorSignalFlag() ? 1 : 0;
}

// --- Kv valves

void TDKKvDztDat::DescriptionLine(int, std::string& text)
{
    text = LinesStart + " " + StrPadRight(GetSymbol(), 12) + LoadResStr16(LinesMsgDn) + LinesDn(*this, ChosenSize) +
           LoadResStr16(LinesMsgMm);
    // Without an authority, blanks take the place of label and number so that the Kv after them
    // keeps its column.
    text += Authority != EmptyReal ? LoadResStr16(LinesMsgAuthorityShort) + FloatToStrW(4, 2, Authority)
                                   : std::string(11, ' ');
    // Kv is asked from the catalogue item for the chosen size; with no size chosen the empty value
    // goes to the formatter instead of a bad index to the item.
    const double kv = ChosenSize != NoSize ? Item.Kv(ChosenSize, 1.0) : EmptyReal;
    text += "  Kv=" + FormatValue7(kv) + LoadResStr16(LinesMsgM3h) + "   " + LinesEnd;
}

// --- compensators

void TDKCompensatorDztDat::DescriptionLine2(std::string& text)
{
    const std::string e = RealToText(0, 0, Elongation);
    // The unit loses its blanks only in the longer form, to fit the 9 characters: elongations 12
    // and 5 give "12/+5" directly followed by the unit.
    const std::string shown = ElongationExtra == EmptyReal
                                  ? e + LoadResStr16(LinesMsgMm)
                                  : e + "/+" + RealToText(0, 0, ElongationExtra) + Trim(LoadResStr16(LinesMsgMm));
    text = StrPadRight(GetSymbol(), 12) + "¦" + PadStrCenter(shown, 9);
}

void TDKCompensatorDztDat::DescriptionLine3(std::string& text)
{
    text = " dL " + RealToText(0, 0, Elongation);
    text += ElongationExtra == EmptyReal ? LoadResStr16(LinesMsgMm)
                                         : "/+" + RealToText(0, 0, ElongationExtra) + LoadResStr16(LinesMsgMm);
    // The blanks that the label and the unit text bring along are removed, since this text stands
    // outside the table columns.
    text = Trim(text);
}

// --- presettable valves

void TDKRKvDztDat::DescriptionLine(int line, std::string& text)
{
    const uint32_t flags = GetFlags();
    // Bit 10 means that the setting is an Xp in K, which changes its label and unit; bit 22 puts a
    // general radiator valve text in place of the symbol.
    const bool xp = flags & (1u << 10);
    if (line == 0) {
        text = LinesStart + (DescriptionLineCount() == 2 ? "%B " : " ");
        text += flags & (1u << 22) ? StrPadRight(LoadResStr16(LinesMsgRadiatorValve), 12) : StrPadRight(GetSymbol(), 12);
        text += xp ? "   Xp = " : LoadResStr16(LinesMsgSetting);
        text += FormatSettingValue(6, Setting) + (xp ? " K " : "");
        // Padding to 60 puts the DN at the same position for either kind of setting, as long as
        // the text before it is shorter.
        text = StrPadRight(text, 60) + LoadResStr16(LinesMsgDnWide) + LinesDn(*this, ChosenSize) +
               LoadResStr16(LinesMsgMmEnd) + LinesEnd;
        return;
    }
    text = LinesStart;
    // The 31 blanks replace label and authority together; change them along with the label text,
    // or the Kv column moves.
    text += Authority != EmptyReal ? LoadResStr16(LinesMsgAuthority) + FloatToStrW(4, 2, Authority) : std::string(31, ' ');
    text += "    Kv =" + FormatValue7(PresetKv) + LoadResStr16(LinesMsgM3hWide) + LinesEnd;
}

void TDKRKvDztDat::DescriptionLine2(std::string& text)
{
    const uint32_t flags = GetFlags();
    text = flags & (1u << 22) ? StrPadRight(LoadResStr16(LinesMsgRadiatorValveShort), 12) : StrPadRight(GetSymbol(), 12);
    text += flags & (1u << 10) ? "¦Xp=" : "¦   ";
    text += DztCentred(FormatSettingValue(6, Setting), 6);
}

void TDKRKvDztDat::DescriptionLine3(std::string& text)
{
    // An Xp value gets no preset text here, so the result is empty for valves with bit 10.
    text = GetFlags() & (1u << 10) ? std::string() : Trim(LoadResStr16(LinesMsgPreset) + FormatSettingValue(0, Setting));
}

void TDKRKvDztDat::DescriptionLine4(int, std::string& text)
{
    const uint32_t flags = GetFlags();
    text.clear();
    // Bit 8 decides whether there is any text; bit 10 then only chooses between the Xp and the
    // preset label.
    if (flags & (1u << 8))
        text = (flags & (1u << 10) ? std::string("    Xp = ") : LoadResStr16(LinesMsgPreset)) + FloatToStrW(5, 2, Setting);
}

// --- flow regulators and meters

std::string TDKRGDat::SettingText(bool packed) const
{
    // The percent sign is part of the number text, so packed has no effect for unit 5.
    if (SettingUnit == 5) return LinesPercent(Setting);
    const std::string unit = LinesUnitText(SettingUnit);
    // With unit 0 and packed off this ends in a blank; DescriptionLine gets rid of it because
    // DztCentred trims.
    return FormatSettingValue(0, Setting) + (packed ? "" : " ") + unit;
}

std::string TDKRGDat::ChosenDnText() const { return LinesDn(*this, ChosenSize); }

void TDKRGDat::DescriptionLine(int line, std::string& text)
{
    if (line == 0) {
        // A setting with its unit can exceed the 6 characters and is then written in full; the
        // padding to 60 that follows absorbs the excess, so the DN stays in its column.
        text = LinesStart + "%B " + StrPadRight(GetSymbol(), 12) + LoadResStr16(LinesMsgSetting) +
               DztCentred(SettingText(false), 6);
        text = StrPadRight(text, 60) + LoadResStr16(LinesMsgDnWide) + ChosenDnText() + LoadResStr16(LinesMsgMmEnd) + LinesEnd;
        return;
    }
    // The flow is the one Kv last worked with, and the Kv is the value after Select, so it
    // includes any surplus pressure taken up.
    text = LinesStart + "                Q = " + FloatToStrW(7, 3, WorkingFlow) + LoadResStr16(LinesMsgM3hWide) + "Kv =" +
           FormatValue7(KvValue) + LoadResStr16(LinesMsgM3hWide) + LinesEnd;
}

void TDKRGDat::DescriptionLine2(std::string& text)
{
    // Packed, because number and unit share only 9 characters here.
    text = StrPadRight(GetSymbol(), 12) + "¦" + DztCentred(SettingText(true), 9);
}

void TDKRGDat::DescriptionLine3(std::string& text)
{
    if (SettingUnit == 5) {
        text = LinesPercent(Setting);
        return;
    }
    text = LoadResStr16(LinesMsgPreset) + FormatSettingValue(0, Setting);
    // The blank is added only with a unit, so a setting without one leaves no trailing blank.
    if (SettingUnit >= 1 && SettingUnit <= 4) text += " " + LinesUnitText(SettingUnit);
}

void TDKRGDat::DescriptionLine4(int, std::string& text)
{
    text.clear();
    if (GetFlags() & (1u << 8)) text = LoadResStr16(LinesMsgSettingXp) + FloatToStrW(5, 2, Setting);
}

void TDKLCDat::DescriptionLine(int line, std::string& text)
{
    if (line == 0) {
        // QmaxAll is the highest upper limit among the sizes that the size search looked at, or
        // that of the fixed size; after loading it is the stored value.
        text = LinesStart + "%B " + StrPadRight(GetSymbol(), 12) + "   Qn =" + FloatToStrW(7, 3, QmaxAll) +
               LoadResStr16(LinesMsgM3hWide) + " " + LoadResStr16(LinesMsgDnWide) + ChosenDnText() +
               LoadResStr16(LinesMsgMmEnd) + LinesEnd;
        return;
    }
    text = LinesStart + "                Q  =" + FloatToStrW(7, 3, WorkingFlow) + LoadResStr16(LinesMsgM3hWide) + "Kv =" +
           FormatValue7(KvValue) + LoadResStr16(LinesMsgM3hWide) + LinesEnd;
}

// A meter has no setting to show, but the 9 blanks must stay so that the column keeps its width.
void TDKLCDat::DescriptionLine2(std::string& text) { text = StrPadRight(GetSymbol(), 12) + "¦" + std::string(9, ' '); }

// --- orifices

void TDKKryzaDat::DescriptionLine(int, std::string& text)
{
    text = LinesStart + " " + StrPadRight(SymbolOrWasher(), 12) + LoadResStr16(LinesMsgBore) +
           FormatSettingValue(0, Diameter) + LoadResStr16(LinesMsgMmBore) + "    ";
    // Padding to 56 holds the Kv column in place, since the bore is written without a fixed width.
    text = StrPadRight(text, 56) + " Kv =" + FormatValue7(KvValue) + LoadResStr16(LinesMsgM3hWide) + LinesEnd;
}

void TDKKryzaDat::DescriptionLine2(std::string& text)
{
    // The bore goes through DztCentred, so a longer value widens the column rather than being cut.
    text = StrPadRight(SymbolOrWasher(), 12) + LoadResStr16(LinesMsgBoreColumn) +
           DztCentred(FormatSettingValue(6, Diameter), 6);
}

void TDKKryzaDat::DescriptionLine3(std::string& text)
{
    text = LoadResStr16(LinesMsgBorePreset) + " " + FormatSettingValue(0, Diameter);
}

void TDKKryzaDat::DescriptionLine4(int, std::string& text)
{
    // Written with one decimal, unlike the other lines, which leave the format of the bore to
    // FormatSettingValue.
    text = LoadResStr16(LinesMsgBoreXp) + FloatToStrW(5, 1, Diameter) + LoadResStr16(LinesMsgMm);
}

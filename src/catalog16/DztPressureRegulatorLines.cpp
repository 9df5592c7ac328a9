// The lines and short texts that differential-pressure regulators write into the results tables.
#include "catalog16/DztPressureRegulators.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox16.h"
#include "foundation/Utils16.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {
constexpr int SdpLinesMsgDnWide = 56008;
constexpr int SdpLinesMsgMmEnd = 56096;
constexpr int SdpLinesMsgM3hWide = 56100;
constexpr int SdpLinesMsgKpaXp = 56102;
constexpr int SdpLinesMsgKpaWide = 56103;
constexpr int SdpLinesMsgKpaShort = 56104;
constexpr int SdpLinesMsgKpa = 56105;
constexpr int SdpLinesMsgDpst = 56110;
constexpr int SdpLinesMsgDpstXp = 56111;
constexpr int SdpLinesMsgSetting = 56117;
constexpr int SdpLinesMsgSettingPair = 56118;
constexpr int SdpLinesMsgPreset = 56119;
constexpr int SdpLinesMsgSettingBig = 56120;
constexpr uint32_t SdpLinesBigSetting = 1u << 8;
// The title part of a heading is forced to this width before the DN column is added, so a long
// symbol or setting text cannot push that column to the right.
constexpr int SdpLinesHeadWidth = 60;

const std::string SdpLinesStart = std::string(21, ' ') + "¦";
const std::string SdpLinesEnd = "¦        ";

// Padded with blanks or cut to the width.
std::string SdpLinesFit(const std::string& text, int width)
{
    return Utf8Left(StrPadRight(text, width), static_cast<size_t>(width));
}

// Six columns with two decimals; the blank that SdpLinesXp returns for a missing value is six wide
// as well, so the columns stay aligned.
std::string SdpLinesPressure(double kpa) { return FloatToStrW(6, 2, kpa); }

// The second setting in kPa, blank while there is none.
std::string SdpLinesXp(double pa) { return pa == EmptyReal ? std::string(6, ' ') : SdpLinesPressure(pa / 1000.0); }

std::string SdpLinesKv(double kv) { return "Kv =" + FormatValue7(kv) + LoadResStr16(SdpLinesMsgM3hWide); }
}  // namespace

// With a fixed loss, Setting2 holds a percentage and goes in front of the setting, as in "45% 3",
// or "45%3" when compact. Otherwise the setting stands alone, and the compact form pads it to six
// columns.
std::string TDKSDPDat::SettingsText(bool compact) const
{
    const std::string s1 = FormatSettingValue(0, Setting);
    if (Regulator().HasFixedLoss) return FormatSettingValue(0, Setting2) + (compact ? "%" : "% ") + s1;
    return compact ? PadStrLeft(s1, 6) : s1;
}

std::string TDKSDPDat::DnText() const { return SmallIntToStrWidth(InletDn(SizeIndex), 3); }

void TDKSDPDat::DescriptionLine(int line, std::string& text)
{
    const bool fixedLoss = Regulator().HasFixedLoss;
    if (line == 0) {
        text = SdpLinesStart + "%B " + StrPadRight(GetSymbol(), 12) + LoadResStr16(SdpLinesMsgSetting) + SettingsText(false);
        if (Regulator().SettingIsPressure) text += LoadResStr16(SdpLinesMsgKpa);
        text = SdpLinesFit(text, SdpLinesHeadWidth) + LoadResStr16(SdpLinesMsgDnWide) + DnText() +
               LoadResStr16(SdpLinesMsgMmEnd) + SdpLinesEnd;
        return;
    }
    text = SdpLinesStart;
    // Setting2 is a pressure in Pa just for regulators without a fixed loss. With one it is a
    // percentage, which SdpLinesXp would wrongly divide by 1000, so the short form without a
    // second value is used.
    if (Setting2 == EmptyReal || fixedLoss)
        text += LoadResStr16(SdpLinesMsgDpst) + SdpLinesPressure(DPst) + LoadResStr16(SdpLinesMsgKpaWide);
    else
        text += LoadResStr16(SdpLinesMsgDpstXp) + SdpLinesPressure(DPst) + "/" + SdpLinesXp(Setting2) +
                LoadResStr16(SdpLinesMsgKpaXp);
    text += SdpLinesKv(KvValue) + SdpLinesEnd;
}

void TDKSDPDat::DescriptionLine2(std::string& text)
{
    std::string settings = SettingsText(true);
    if (Regulator().SettingIsPressure) settings += LoadResStr16(SdpLinesMsgKpaShort);
    text = StrPadRight(GetSymbol(), 12) + "¦" + PadStrCenter(settings, 9);
}

void TDKSDPDat::DescriptionLine3(std::string& text)
{
    text = LoadResStr16(SdpLinesMsgPreset) + SettingsText(false);
    // A setting that is itself the pressure needs just its unit. Otherwise the set pressure
    // follows in brackets, trimmed of its column padding, except with a fixed loss, where neither
    // is added.
    if (Regulator().SettingIsPressure)
        text += LoadResStr16(SdpLinesMsgKpa);
    else if (!Regulator().HasFixedLoss)
        text += " (" + Trim(SdpLinesPressure(DPst)) + LoadResStr16(SdpLinesMsgKpaShort) + ")";
}

void TDKSDPDat::DescriptionLine4(int, std::string& text)
{
    // The caller's string may still hold an earlier line, so it is emptied before the flag decides
    // whether there is anything to write.
    text.clear();
    if (GetFlags() & SdpLinesBigSetting) text = LoadResStr16(SdpLinesMsgSettingBig) + FloatToStrW(5, 2, Setting);
}

// Width 0 suits the compact texts; the heading in DescriptionLine formats the same two values six
// wide instead.
std::string TDKSDPVDat::BothSettings() const
{
    return FormatSettingValue(0, Setting) + "/" + FormatSettingValue(0, ValveSetting);
}

void TDKSDPVDat::DescriptionLine(int line, std::string& text)
{
    if (line == 0) {
        text = SdpLinesStart + "%B " + StrPadRight(GetSymbol(), 12) + LoadResStr16(SdpLinesMsgSettingPair) +
               FormatSettingValue(6, Setting) + "/" + FormatSettingValue(6, ValveSetting);
        // Until a size is selected there is no DN to look up, so question marks of the same width
        // keep the column in place.
        text = SdpLinesFit(text, SdpLinesHeadWidth) + LoadResStr16(SdpLinesMsgDnWide) +
               (SizeIndex == NoSize ? std::string("???") : DnText()) + LoadResStr16(SdpLinesMsgMmEnd) + SdpLinesEnd;
        return;
    }
    // The pair form is used here even when Setting2 is empty; the part after the slash is then
    // blank.
    text = SdpLinesStart + LoadResStr16(SdpLinesMsgDpstXp) + SdpLinesPressure(DPst) + "/" + SdpLinesXp(Setting2) +
           LoadResStr16(SdpLinesMsgKpaXp) + SdpLinesKv(KvValue) + SdpLinesEnd;
}

void TDKSDPVDat::DescriptionLine2(std::string& text)
{
    text = StrPadRight(GetSymbol(), 12) + "¦" + PadStrCenter(BothSettings(), 9);
}

void TDKSDPVDat::DescriptionLine3(std::string& text) { text = LoadResStr16(SdpLinesMsgPreset) + BothSettings(); }

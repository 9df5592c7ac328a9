#include "controls/Units.h"

#include "controls/ApplProgress.h"
#include "controls/JwCheckBox.h"
#include "controls/JwClipboard.h"
#include "controls/dxBarForm.h"
#include "foundation/MSUnicode.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Utf8.h"

namespace {
// Text in the "Symbol" font: its characters stand on the Latin code points.
std::string SymbolFontText(std::string_view text)
{
    std::u32string cps = Utf8Decode(text);
    for (char32_t& c : cps)
        if (c >= 32 && c < 256) c = SymbolCharToUnicode(static_cast<uint8_t>(c), true);
    return Utf8Encode(cps);
}
} // namespace

void InitControlsUnits()
{
    SetSymbolFontMapper(&SymbolFontText);
    ApplProgress = new TApplProgress();
    ApplPosLine = new TApplPosLine();
    GaugePanel16 = new TGaugePanel16();
    GlobalShowHints = true;
    InitJwCheckBoxUnit();
    InitJwClipboardUnit();
}

void DoneControlsUnits()
{
    DoneJwClipboardUnit();
    DoneJwCheckBoxUnit();
    delete GaugePanel16;
    GaugePanel16 = nullptr;
    delete ApplPosLine;
    ApplPosLine = nullptr;
    delete ApplProgress;
    ApplProgress = nullptr;
    SetSymbolFontMapper(nullptr);
}

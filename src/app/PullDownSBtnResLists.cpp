// The value lists that the palettes open under edits and table cells.
#include <cstdint>

#include "app/PullDownSBtnRes.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/FPullList.h"
#include "foundation/MsgBox16.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int PalListMsgChoice = 56039;
constexpr int PalListMsgDnHint = 56041;
constexpr int PalListMsgMm = 56095;
constexpr int PalListMsgPipeUnknown = 54179;
constexpr int PalListMsgPipeNotGiven = 54180;

// The value list open now (one at a time), by its serial.
uint64_t PalListOpenSerial = 0;

// Removes the value list still on screen, so that at most one is open. It is looked up by serial
// and not by a kept pointer, because the list may have freed itself since.
void PalListCloseOpen()
{
    auto* open = dynamic_cast<TFPullDownlist*>(FindControlBySerial(PalListOpenSerial));
    PalListOpenSerial = 0;
    // A list put away by its own click frees itself.
    if (open && open->GetVisible()) delete open;
}

TFPullDownlist* PalListOpen(TControl* control)
{
    auto* list = new TFPullDownlist(control, control);
    // Kept so that PalListCloseOpen can find this list later.
    PalListOpenSerial = list->Serial();
    return list;
}

}  // namespace

void TPullDownSBtnRes::ShowDiameterList(TControl* control, bool withChoice,
                                        const std::function<void(TObject*, const char*)>& onSelect,
                                        const std::string& pipeSymbol)
{
    // Done before the symbol is checked, so an earlier list goes away even when an error follows.
    PalListCloseOpen();
    TDKRur* pipe = DaneKat ? DaneKat->FindPipe(pipeSymbol) : nullptr;
    // Without a catalog pipe stays null, and a given symbol is then reported as unknown; a blank
    // one counts as not given.
    if (!pipe) {
        if (Trim(pipeSymbol).empty())
            ShowErrorFmtId(PalListMsgPipeNotGiven);
        else
            ShowErrorFmtId(PalListMsgPipeUnknown, {pipeSymbol});
        return;
    }
    TFPullDownlist* list = PalListOpen(control);
    if (withChoice) list->Lines().Add("   0 |" + LoadResStr16(PalListMsgChoice));
    const std::string hint = LoadResStr16(PalListMsgDnHint), mm = LoadResStr16(PalListMsgMm);
    for (int row = 0; row < pipe->RowCount(); ++row) {
        const int32_t dn = pipe->GetRowDn(row);
        // The DN is padded to four places, so 20 gets two leading spaces and lines up with the 0
        // line.
        list->Lines().Add(Format("%4d", {dn}) + hint + Format("%4d", {dn}) + mm);
    }
    list->OnSetSymbol = onSelect;
    list->Show();
}

/*
 * Feeds the shared grid with lines from a TTabData16 and answers F1 with help for the current
 * cell. Grid and data point at each other through FTabData and FGrid, and SetTabData keeps both
 * ends in step, taking the data away from whatever showed it before. The line queries use FTabData
 * untested, so callers check for data first.
 */
#include "tables/TabGrid16.h"

#include "foundation/MsgBox16.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab16.h"

TTabGrid16::TTabGrid16(TComponent* AOwner) : TCustomTabGrid(AOwner) { Layout(); }

TTabGrid16::~TTabGrid16()
{
    Destroying();
    SetTabData(nullptr);
}

void TTabGrid16::SetTabData(TTabData16* Value)
{
    if (Value == FTabData) return;
    if (FTabData) FTabData->FGrid = nullptr;
    FTabData = Value;
    if (Value) {
        // The data shows in one window at a time.
        if (Value->FWindow) Value->FWindow->SetTabData(nullptr);
        // The other grid clears the data's FGrid as it lets go, so this grid must enter itself
        // afterwards.
        if (Value->FGrid && Value->FGrid != this) Value->FGrid->SetTabData(nullptr);
        Value->FGrid = this;
    }
    if (!HasState(csDestroying)) Layout();
}

int TTabGrid16::HeaderLineCount() { return FTabData->GetHeaderCount(); }
int TTabGrid16::DataRowCount() { return FTabData->GetCount(); }
std::string TTabGrid16::HeaderLineText(int Index) { return FTabData->GetHeaderLine(Index); }
std::string TTabGrid16::DataLineText(int Row) { return FTabData->GetLine(Row); }

std::string TTabGrid16::DataCellHint(int Row, int Col)
{
    std::string hint;
    FTabData->GetCellHint(Row, Col, hint, {});
    return hint;
}

void TTabGrid16::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_F1 && FTabData) {
        bool show = true;
        // CellHelp can set show to false to end the key here; otherwise the second part of the
        // hint is shown, and blank help passes F1 on.
        FTabData->CellHelp(nullptr, GetDataRow(), show, {}, GetCol());
        if (!show) {
            Key = 0;
            return;
        }
        const std::string help = HintSecondPart(DataCellHint(GetDataRow(), GetCol()));
        if (!Trim(help).empty()) {
            Key = 0;
            MessageBox16(50003, help, 0x40);
            return;
        }
    }
    TCustomTabGrid::KeyDown(Key, Shift);
}

// The pickers and value lists that the palettes open under tool buttons, edits and table cells.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/FGlyphs.h"
#include "model/PullDownPickers.h"
#include "model/PullDownSBtnRes.h"
#include "catalog16/DKGrz.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/Dzt0.h"
#include "tables/FPullKat.h"
#include "tables/FPullList.h"
#include "tables/Katalog.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int PalListMsgChoice = 56039;
constexpr int PalListMsgSizeChoice = 56040;
constexpr int PalListMsgDnHint = 56041;
constexpr int PalListMsgMm = 56095;
constexpr int PalListMsgFittingUnknown = 55086;
constexpr int PalListMsgFittingNotGiven = 55087;
constexpr int PalListMsgRadiatorChoice = 56054;
constexpr int PalListMsgRadiatorHint = 56055;
constexpr int PalListMsgMetre = 51024;
constexpr int PalListMsgSections = 56093;
constexpr int PalListMsgRoomFirst = 54146;
constexpr int PalListMsgRoomLast = 54161;
constexpr int PalListMsgYes = 56237;
constexpr int PalListMsgNo = 56238;
// Radiator types sized by their number of sections, and by their length.
constexpr uint8_t RadiatorBySections = 0;
constexpr uint8_t RadiatorByLength = 1;
// The kind of the pipe manifold: it offers only the program's choice of size.
constexpr int32_t PipeManifoldKind = 33;
// The floor-heating constructions' list shows every construction, without a "none" button.
constexpr int32_t FloorConstructionsListKind = 2;

// The picker or list open now (one at a time), by its serial.
uint64_t PalOpenSerial = 0;

template <class T>
T* PalOpen(T* form)
{
    PalOpenSerial = form->Serial();
    return form;
}

TFPullDownlist* PalListOpen(TControl* control) { return PalOpen(new TFPullDownlist(control, control)); }

// The pipe types' first button shows the return pipe for kind 1, the one-pipe loop for 2, else
// the supply pipe.
void SetPipeTypesGlyph(TFPullDownRury& picker, int pipeKind)
{
    const char* glyph = pipeKind == 1 ? "gl_PrzewPow" : pipeKind == 2 ? "gl_Przew1Rur" : "gl_PrzewZas";
    if (const TBitmap* g = GlyphsResGlyph(glyph)) picker.Buttons.front()->SetGlyph(*g);
}

void PalShowList(TFPullDownlist* list, const TPullDownSBtnRes::TSelect& onSelect)
{
    list->OnSetSymbol = onSelect;
    list->Show();
}

}  // namespace

void TPullDownSBtnRes::CloseOpenPicker()
{
    auto* open = dynamic_cast<TPullDownForm16*>(FindControlBySerial(PalOpenSerial));
    PalOpenSerial = 0;
    // A picker put away by its own click frees itself.
    if (open && open->GetVisible()) {
        open->OnSetSymbol = nullptr;
        ClosePullDownPanel(*open);
    }
    FreePullDownKat();
}

void TPullDownSBtnRes::ShowDiameterList(TControl* control, bool withChoice, const TSelect& onSelect,
                                        const std::string& pipeSymbol)
{
    CloseOpenPicker();
    TDKRur* pipe = DaneKat ? DaneKat->FindPipe(pipeSymbol) : nullptr;
    if (!pipe) {
        if (Trim(pipeSymbol).empty())
            ShowErrorFmtId(MsgPipeNotGiven);
        else
            ShowErrorFmtId(MsgPipeUnknown, {pipeSymbol});
        return;
    }
    TFPullDownlist* list = PalListOpen(control);
    if (withChoice) list->Lines().Add("   0 |" + LoadResStr16(PalListMsgChoice));
    const std::string hint = LoadResStr16(PalListMsgDnHint), mm = LoadResStr16(PalListMsgMm);
    for (int row = 0; row < pipe->RowCount(); ++row) {
        const int32_t dn = pipe->GetRowDn(row);
        list->Lines().Add(Format("%4d", {dn}) + hint + Format("%4d", {dn}) + mm);
    }
    PalShowList(list, onSelect);
}

void TPullDownSBtnRes::ShowFittingSizeList(TControl* control, bool withChoice, const TSelect& onSelect,
                                           const std::string& fittingSymbol)
{
    CloseOpenPicker();
    if (Trim(fittingSymbol).empty()) {
        ShowErrorFmtId(PalListMsgFittingNotGiven);
        return;
    }
    TDKDzt0* fitting = DaneKat ? DaneKat->FindFitting(fittingSymbol) : nullptr;
    if (!fitting) {
        ShowErrorFmtId(PalListMsgFittingUnknown, {fittingSymbol});
        return;
    }
    TFPullDownlist* list = PalListOpen(control);
    const bool pipeManifold = fitting->FullTypeCode() == PipeManifoldKind;
    if (withChoice || pipeManifold) list->Lines().Add("   0 |" + LoadResStr16(PalListMsgSizeChoice));
    const uint32_t mask = fitting->GetSizeMask();
    if (!pipeManifold && mask) {
        const std::string hint = LoadResStr16(PalListMsgDnHint), mm = LoadResStr16(PalListMsgMm);
        for (int i = 0; i < v16::StandardDnCount; ++i) {
            if (!(mask & (1u << i))) continue;
            const int32_t dn = v16::StandardDns[i];
            list->Lines().Add(Format("%3d", {dn}) + hint + Format("%3d", {dn}) + mm);
        }
    }
    PalShowList(list, onSelect);
}

void TPullDownSBtnRes::ShowRadiatorSizeList(TControl* control, const std::string& radiatorSymbol,
                                            const TSelect& onSelect)
{
    CloseOpenPicker();
    TDKGrz0* radiator = DaneKat ? DaneKat->FindRadiatorOrReport(radiatorSymbol) : nullptr;
    if (!radiator) return;
    TFPullDownlist* list = PalListOpen(control);
    list->Lines().Add("     0 |" + LoadResStr16(PalListMsgRadiatorChoice));
    const std::string hint = LoadResStr16(PalListMsgRadiatorHint);
    if (auto* sized = dynamic_cast<TDKGrz*>(radiator)) {
        for (int row = 0; row < static_cast<int>(sized->Rows.size()); ++row) {
            if (sized->SizeKind == RadiatorByLength) {
                const double length = sized->GetSizeLength(row);
                const std::string text = Format("%6.2f", {length});
                list->Lines().Add(text + hint + text + LoadResStr16(PalListMsgMetre));
            } else if (sized->SizeKind == RadiatorBySections) {
                const std::string text = Format("%6d", {int32_t(sized->GetSizeCount(row))});
                list->Lines().Add(text + hint + text + LoadResStr16(PalListMsgSections));
            }
        }
    }
    PalShowList(list, onSelect);
}

void TPullDownSBtnRes::ShowNumberList(TControl* control, const TSelect& onSelect)
{
    CloseOpenPicker();
    TFPullDownlist* list = PalListOpen(control);
    for (int32_t n : {5, 8, 12, 16, 20, 25, 32}) list->Lines().Add(Format("%3d ", {n}));
    PalShowList(list, onSelect);
}

void TPullDownSBtnRes::ShowRoomNames(TControl* control, const TSelect& onSelect)
{
    CloseOpenPicker();
    TFPullDownlist* list = PalListOpen(control);
    for (int id = PalListMsgRoomFirst; id <= PalListMsgRoomLast; ++id) list->Lines().Add(LoadResStr16(id));
    PalShowList(list, onSelect);
}

bool TPullDownSBtnRes::ShowRoomSymbols(TControl* control, const THvVectPicture& picture, const TSelect& onSelect)
{
    std::vector<std::string> lines;
    const int32_t count = picture.RoomList ? picture.RoomList->GetCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        const auto* room = dynamic_cast<const TPom*>(picture.RoomList->At(i));
        if (!room || Trim(room->Symbol).empty()) continue;
        lines.push_back(Trim(room->Symbol) + "|" + Trim(room->Description));
    }
    if (lines.empty()) return false;
    CloseOpenPicker();
    TFPullDownlist* list = PalListOpen(control);
    for (const std::string& line : lines) list->Lines().Add(line);
    PalShowList(list, onSelect);
    return true;
}

void TPullDownSBtnRes::ShowYesNo(TControl* control, const TSelect& onSelect)
{
    CloseOpenPicker();
    TFPullDownlist* list = PalListOpen(control);
    list->Lines().Add(LoadResStr16(PalListMsgYes));
    list->Lines().Add(LoadResStr16(PalListMsgNo));
    PalShowList(list, onSelect);
}

// ---- pickers

void TPullDownSBtnRes::ShowPipeTypes(TComponent* owner, TControl* button, int pipeKind,
                                     const std::function<void()>& onChosen)
{
    CloseOpenPicker();
    auto* picker = PalOpen(new TFPullDownRury(owner, button));
    SetPipeTypesGlyph(*picker, pipeKind);
    picker->OnChosen = onChosen;
    picker->Show();
}

void TPullDownSBtnRes::ShowPipeTypesFor(TControl* owner, const TSelect& onSelect, int pipeKind)
{
    CloseOpenPicker();
    auto* picker = PalOpen(new TFPullDownRury(owner, owner));
    SetPipeTypesGlyph(*picker, pipeKind);
    picker->OnSetSymbol = onSelect;
    picker->Show();
}

void TPullDownSBtnRes::ShowBendKinds(TControl* owner, const TSelect& onSelect)
{
    CloseOpenPicker();
    auto* picker = PalOpen(new TFPullDownKolanaLuki(owner, owner));
    picker->OnSetSymbol = onSelect;
    picker->Show();
}

void TPullDownSBtnRes::ShowAlignments(TControl* owner, const TSelect& onSelect)
{
    CloseOpenPicker();
    auto* picker = PalOpen(new TFPullDownAllign(owner, owner));
    picker->OnSetSymbol = onSelect;
    picker->Show();
}

void TPullDownSBtnRes::ShowBranchKinds(TControl* owner, const TSelect& onSelect)
{
    CloseOpenPicker();
    auto* picker = PalOpen(new TFPullDownOdgalezienia(owner, owner));
    picker->OnSetSymbol = onSelect;
    picker->Show();
}

void TPullDownSBtnRes::ShowPictureSource(TComponent* owner, TControl* button, const std::function<void()>& onChosen)
{
    CloseOpenPicker();
    auto* picker = PalOpen(new TFPullDownSelPic(owner, button));
    picker->OnChosen = onChosen;
    picker->Show();
}

void TPullDownSBtnRes::ShowCatalogPullDown(TControl* control, int list, const TSelect& onSelect)
{
    CloseOpenPicker();
    TPullDownKatalog* items = &List(list);
    ShowPullDownKatalog(control, items, [items](TObject*, const TSetSymbolEvent&) { items->EditItems(); }, onSelect);
}

void TPullDownSBtnRes::ShowFloorHeatingConstructions(TControl* control, const TSelect& onSelect)
{
    ShowFloorHeatingConstructionsOf(control, nullptr, nullptr, onSelect);
}

void TPullDownSBtnRes::ShowFloorHeatingConstructionsOf(TControl* control, TKat0* first, TKat0* second,
                                                       const TSelect& onSelect)
{
    CloseOpenPicker();
    TKat0* project = ProjectDocument ? ProjectDocument->FloorConstructions.get() : nullptr;
    FFloorConstructions = std::make_unique<TPullDownKatalog>(nullptr, nullptr, nullptr);
    FFloorConstructions->ShowAll = FloorConstructionsListKind;
    // The list is sorted by symbol and keeps the first of equal symbols.
    for (TKat0* constructions : {first, second, project})
        if (constructions)
            for (int32_t i = 0; i < constructions->GetCount(); ++i) FFloorConstructions->Insert(constructions->Item(i));
    ShowPullDownKatalog(control, FFloorConstructions.get(), nullptr, onSelect);
}

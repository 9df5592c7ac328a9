// The drawing tool bar's commands: each tool sets the drawing engine's tool state, cursor and
// target kinds and records its catalog item and variant for the object factory.
#include <algorithm>

#include "app/DrawToolBar.h"
#include "app/DrawingsFrame.h"
#include "app/FDRozwin.h"
#include "app/Fmain.h"
#include "app/Fmainadd.h"
#include "catalogs/DMCatPumpModules.h"
#include "datafw/PullDownActions.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "foundation/IntSets.h"
#include "graph/ToolCursors.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/PullDownPickers.h"
#include "model/PullDownSBtnRes.h"
#include "model/Wizards.h"
#include "model/Wyniki.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Katalog.h"
#include "tables/Pulldbtn16.h"

namespace {

using F = TDrawToolFamily;
using R = TValveSetRule;

// The pipe buttons whose pipe type goes together.
constexpr const char* PipeButtonNames[] = {"PSBtn_RuryZas", "PSBtn_RuryPow", "PSBtn_Rury1Rur", "PSBtn_Rury1RurA",
                                           "SBtn_BypasV",   "SBtn_BypasH"};

TToolBarSelections* Selections() { return ProjectDocument ? ProjectDocument->ToolBar.get() : nullptr; }

void SetTool(int32_t state, int32_t cursor, const TKindSet16& targets)
{
    SelMode = state;
    SelCursor = static_cast<int16_t>(cursor);
    SelKinds = targets;
    if (cursor == crDrawTool) {
        // The tool's own picture is in the slot now: the next named cursor must load again.
        LastToolCursor = -1;
    } else {
        LoadToolCursor(SelCursor);
    }
    UpdateDrawWndCursors16();
}

// The symbol chosen in a palette list, empty when none.
std::string ListSymbol(int list)
{
    if (list <= 0 || !ProjectDocument || !ProjectDocument->Palettes) return {};
    return ProjectDocument->Palettes->List(list).SelectedSymbol();
}

// State and targets of a fitting after the valve-set rule, by the fitting kind recorded.
void ApplyValveSetRule(R rule, uint8_t kind, int32_t& state, TKindSet16& targets)
{
    const char* setTargets = "58 59 60";
    const char* onePipeTargets = "58 59 60 72";
    int32_t set = 0;
    switch (rule) {
    case R::None: return;
    case R::ValveSet: set = kind == 17 || kind == 18 ? 55 : kind == 40 ? 56 : 0; break;
    case R::ValveSetOnePipe: set = kind == 65 || kind == 66 ? 55 : kind == 67 ? 56 : 0; break;
    case R::ValveSetWithValve: set = kind == 43 ? 55 : 0; break;
    case R::ValveSetWithValveOnePipe: set = kind == 70 ? 55 : 0; break;
    case R::Orifice: set = kind == 41 || kind == 42 ? 55 : 0; break;
    case R::OrificeOnePipe: set = kind == 68 || kind == 69 ? 55 : 0; break;
    }
    const bool onePipe = rule == R::ValveSetOnePipe || rule == R::ValveSetWithValveOnePipe || rule == R::OrificeOnePipe;
    targets = DrawToolKinds(onePipe ? onePipeTargets : setTargets);
    if (set) state = set;
}

}  // namespace

void TDrawToolBar::SelectToolButton(TSpeedButton* button, bool open)
{
    FreePendingPicture();
    for (const auto& [name, b] : FButtons)
        if (b != button && b->GetGroupIndex() == DrawToolGroup && b->GetDown()) b->SetDown(false);
    if (button && button != SBtn_Select && open) OpenDataDrawings();
}

void TDrawToolBar::SelectTool()
{
    SelectToolButton(SBtn_Select, false);
    SetPointerToolValues();
    SBtn_Select->SetDown(true);
    LoadToolCursor(SelCursor);
    UpdateDrawWndCursors16();
}

void TDrawToolBar::PicEditClick()
{
    if (ProjectDocument && ProjectDocument->CurrentPicture) ProjectDocument->CurrentPicture->SetViewOnly(false);
    SBtn_PicEdit->SetDown(true);
    EnableDrawTools(true);
    if (FLayersBox) FLayersBox->SetEnabled(true);
}

void TDrawToolBar::TabEditClick()
{
    if (ProjectDocument && ProjectDocument->CurrentPicture) ProjectDocument->CurrentPicture->SetViewOnly(true);
    const bool pan = Btn_Pan->GetEnabled();
    EnableDrawTools(false);
    Btn_Pan->SetEnabled(pan);
    SBtn_Select->SetEnabled(true);
    SBtn_Select->SetDown(true);
    if (FLayersBox) FLayersBox->SetEnabled(false);
    SelectTool();
}

void TDrawToolBar::PanClick()
{
    SelectToolButton(Btn_Pan, false);
    SetTool(19, 9, {});
}

void TDrawToolBar::ZoomPrevClick()
{
    if (TDrawWnd16* wnd = ActiveDrawWnd16) wnd->ZoomPrevious();
}

void TDrawToolBar::ZoomDynamicClick()
{
    PrevSelMode = SelMode;
    PrevSelCursor = SelCursor;
    PrevSelKinds = SelKinds;
    SetTool(18, 11, {});
}

void TDrawToolBar::RepaintClick()
{
    if (ProjectDocument) ProjectDocument->RepaintPictures();
    if (Wyniki)
        for (const auto& p : Wyniki->Pictures) p->RepaintAllWindows();
}

void TDrawToolBar::EnableDrawTools(bool on)
{
    for (const auto& [name, b] : FButtons)
        if (b->GetGroupIndex() == DrawToolGroup || b->Tag == DrawCommandTag) b->SetEnabled(on);
}

void TDrawToolBar::RefreshToolButtons()
{
    auto* main = dynamic_cast<TF_MainForm*>(FOwner);
    const bool on = main && main->DataDrawingsOpen();
    EnableDrawTools(on);
    for (TSpeedButton* b : {SBtn_TabEdit, SBtn_PicEdit, SBtn_Select}) b->SetEnabled(on);
    SBtn_PicEdit->SetDown(false);
    if (on) {
        PicEditClick();
        SBtn_PicEdit->SetDown(true);
    }
    const bool view = on || (main && main->ResultDrawingsOpen());
    for (TSpeedButton* b : {SBtn_Repaint, Btn_Pan, SB_ZoomDynamic, static_cast<TSpeedButton*>(PullDBtn_ScaleR), SB_ZoomPrev})
        b->SetEnabled(view);
    if (on) P_ToolB_Picture->SetVisible(true);
}

void TDrawToolBar::SyncPipeTypeButtons(TSpeedButton* source)
{
    const size_t from = PipeTypeHintStart(source->Hint);
    const std::string part = from == std::string::npos ? std::string() : source->Hint.substr(from).substr(0, 255);
    for (const char* name : PipeButtonNames) {
        TSpeedButton* b = Button(name);
        if (!b || b == source) continue;
        b->Tag = source->Tag;
        const size_t at = PipeTypeHintStart(b->Hint);
        if (at != std::string::npos && !part.empty()) b->Hint = b->Hint.substr(0, at) + part;
    }
}

void TDrawToolBar::ToolClick(TSpeedButton* button)
{
    const TDrawToolDef* def = DefOf(button);
    if (!def) return;
    if (def->Family == F::Command) {
        CommandClick(button);
        return;
    }
    TToolBarSelections* sel = Selections();
    TToolBarSelections scratch;
    if (!sel) sel = &scratch;
    const int tag = static_cast<int>(button->Tag);
    int32_t state = def->State;
    int32_t cursor = def->Cursor;
    TKindSet16 targets = DrawToolKinds(def->Targets);
    if (def->Family != F::Equipment) SelectToolButton(button, true);
    switch (def->Family) {
    case F::Plain: break;
    case F::Pipe:
        sel->PipeType = static_cast<char16_t>(u'A' + tag);
        sel->Flag1 = 0;
        SyncPipeTypeButtons(button);
        break;
    case F::ShapedFitting:
        cursor = FittingCursorCode(tag);
        sel->FittingSymbol = FittingKindKeyword(tag);
        sel->FittingKind = static_cast<uint8_t>(tag);
        break;
    case F::Radiator:
        cursor = RadiatorCursorCode(tag);
        sel->RadiatorSymbol = ListSymbol(def->List);
        sel->RadiatorKind = static_cast<uint8_t>(tag);
        break;
    case F::OtherReceiver:
        cursor = OtherReceiverCursorCode(tag);
        sel->OtherReceiverKind = static_cast<uint8_t>(tag);
        break;
    case F::FloorHeating: break;
    case F::Fitting:
    case F::Manifold:
        cursor = FittingCursorCode(tag);
        sel->FittingSymbol = ListSymbol(def->List);
        sel->FittingKind = static_cast<uint8_t>(tag);
        if (def->Family == F::Manifold) break;
        targets = DrawToolKinds(sel->FittingKind == 71 ? "75 76" : "56 58 59 72 75 76");
        ApplyValveSetRule(def->Rule, sel->FittingKind, state, targets);
        break;
    case F::PipeManifold:
        sel->FittingSymbol = "ROZDZIEL RUR";
        sel->FittingKind = 33;
        break;
    case F::ManifoldGroup:
        sel->FittingSymbol = ListSymbol(def->List);
        sel->FittingKind = static_cast<uint8_t>(tag);
        if (const TBitmap* glyph = button->GetGlyph()) SetToolCursorFromBitmap(*glyph, 35, 1);
        cursor = crDrawTool;
        break;
    case F::HeatSource:
        cursor = HeatSourceCursorCode(tag);
        sel->HeatSourceKind = static_cast<uint8_t>(tag);
        break;
    case F::Mixing:
        cursor = MixingSystemCursorCode(tag);
        sel->MixingSystemKind = static_cast<uint8_t>(tag);
        break;
    case F::Accessory:
        sel->AccessoryKind = static_cast<uint8_t>(tag);
        if (def->Cursor == 35) {
            if (const TBitmap* glyph = button->GetGlyph()) SetToolCursorFromBitmap(*glyph, 35, 1);
            cursor = crDrawTool;
        } else {
            cursor = AccessoryCursorCode(tag);
        }
        break;
    case F::Equipment: EquipmentTool(ActionOfButton(button)); return;
    case F::Picture: break;
    case F::Link: LinkSource = nullptr; targets.set(255); break;
    case F::Command: return;
    }
    SetTool(state, cursor, targets);
    button->SetDown(true);
}

TLookUpAction* TDrawToolBar::ActionOfButton(const TSpeedButton* button) const
{
    static const std::pair<const char*, const char*> actionOf[] = {
        {"Sbtn_LowLossHeader", "act_LowLossHeader"}, {"Sbtn_LowLossHeaderPump", "act_LowLossHeaderPump"},
        {"SBtn_PumpModuleMix", "act_PumpModuleMix"}, {"SBtn_PumpModule", "act_PumpModule"},
        {"SBtn_PumpModuleMixTR", "act_PumpModuleMixTr"}, {"Sbtn_HeatBuffer", "act_HeatBuffer"},
        {"Sbtn_HeatBufferPump", "act_HeatBufferPump"}, {"PSbtn_FlatStation", "act_FlatStation"}};
    for (const auto& [name, action] : actionOf)
        if (button->GetName() == name) return Action(action);
    return nullptr;
}

void TDrawToolBar::EquipmentTool(TLookUpAction* action)
{
    if (!action) return;
    const std::string name = action->GetName();
    struct TEquipmentRow {
        const char* action;
        const char* button;
        int32_t state;
        int16_t cursorValue;
        const char* targets;
    };
    static const TEquipmentRow rows[] = {
        {"act_FlatStation", "PSbtn_FlatStation", 73, 35, "58 59"},
        {"act_HotWaterTank", "PSbtn_FlatStation", 74, 16419, "58 59"},
        {"act_LowLossHeader", "Sbtn_LowLossHeader", 79, 16419, ""},
        {"act_LowLossHeaderPump", "Sbtn_LowLossHeader", 79, 16419, ""},
        {"act_HeatBuffer", "Sbtn_HeatBuffer", 80, 16419, ""},
        {"act_HeatBufferPump", "Sbtn_HeatBuffer", 80, 16419, ""},
        {"act_PumpModuleMix", "SBtn_PumpModule", 81, 16419, ""},
        {"act_PumpModule", "SBtn_PumpModule", 81, 16419, ""},
        {"act_PumpModuleMixTr", "SBtn_PumpModule", 81, 16419, ""},
    };
    const TEquipmentRow* row = nullptr;
    for (const TEquipmentRow& r : rows)
        if (name == r.action) row = &r;
    if (!row) return;
    TSpeedButton* button = Button(row->button);
    SelectToolButton(button, true);
    TToolBarSelections* sel = Selections();
    TToolBarSelections scratch;
    if (!sel) sel = &scratch;
    const std::string text = action->GetSelectedSymbol();
    const int32_t reported = action->GetSelectedItemType();
    const auto tagOf = [this](const char* b) { return Button(b) ? static_cast<int32_t>(Button(b)->Tag) : 0; };
    if (name == "act_FlatStation") {
        sel->FlatStationSymbol = text;
        sel->FlatStationKind = tagOf("PSbtn_FlatStation");
    } else if (name == "act_HotWaterTank") {
        sel->HotWaterTankKind = 0;
    } else if (name == "act_LowLossHeader" || name == "act_LowLossHeaderPump") {
        sel->LowLossHeaderSymbol = text;
        sel->LowLossHeaderKind = name == "act_LowLossHeader" ? reported : tagOf("Sbtn_LowLossHeaderPump");
    } else if (name == "act_HeatBuffer" || name == "act_HeatBufferPump") {
        sel->HeatBufferSymbol = text;
        sel->HeatBufferKind = name == "act_HeatBuffer" ? reported : 13;
    } else {
        sel->PumpModuleSymbol = text;
        // The look-ups list module groups; the element takes their module kind.
        sel->PumpModuleKind = PumpModuleKindOfType(reported);
    }
    SetToolCursorFromAction(*action, row->cursorValue, 1);
    SetTool(row->state, crDrawTool, DrawToolKinds(row->targets));
    if (button) button->SetDown(true);
}

void TDrawToolBar::ToolPullDown(TSpeedButton* button)
{
    const TDrawToolDef* def = DefOf(button);
    if (!def || !ProjectDocument || !ProjectDocument->Palettes) return;
    TPullDownSBtnRes& palettes = *ProjectDocument->Palettes;
    // The page-4 one-pipe valves hand their look to their page-3 twins.
    if (def->Page == 4 && def->Family == F::Fitting) {
        const std::string twin = std::string(def->Name) + "2";
        auto* source = dynamic_cast<TPullDownSBtn16*>(button);
        auto* target = dynamic_cast<TPullDownSBtn16*>(Button(twin));
        if (source && target) CopyPullDownButton(*source, *target);
    }
    if (def->PipeKind >= 0) {
        palettes.ShowPipeTypes(FOwner, button, def->PipeKind, [this, button] { ToolClick(button); });
        return;
    }
    if (def->List > 0) {
        palettes.ShowCatalogPullDown(button, def->List, [this, button](TObject*, const char*) { ToolClick(button); });
        return;
    }
    if (def->Family == F::FloorHeating) {
        palettes.ShowFloorHeatingConstructions(button, [this, button](TObject*, const char* symbol) {
            if (TToolBarSelections* sel = Selections()) sel->FloorHeatingSymbol = symbol ? symbol : "";
            ToolClick(button);
        });
        return;
    }
    if (def->Family == F::Picture) {
        SelectToolButton(button, true);
        palettes.ShowPictureSource(FOwner, button, [this, button] {
            if (HasPendingPicture()) {
                SetTool(23, 12, {});
                button->SetDown(true);
            } else {
                // Nothing to place: the pointer, and the bar shows it.
                SelectTool();
            }
        });
        return;
    }
    if (def->Family == F::Equipment) {
        BindEquipmentLookUps();
        if (TLookUpAction* a = ActionOfButton(button); a && a->GetLookUp()) a->PullDown(button);
    }
}

void TDrawToolBar::CommandClick(TSpeedButton* button)
{
    const std::string name = button->GetName();
    const auto paste = [] {
        if (ActiveDataDrawWnd) ActiveDataDrawWnd->Command(cmPaste16);
    };
    // The layer buttons of the graphics page act as their menu items and leave the tool as it is.
    if (name == "SBtn_LayEdit") {
        LayersDialog();
        return;
    }
    if (name == "SpeedButton20") {
        ChangeLayerOfSelection();
        return;
    }
    if (name == "SBtn_WizNextFlor" || name == "SBtn_WizNextLeft" || name == "SBtn_WizNextRight") {
        MultiplyDrawing(name == "SBtn_WizNextFlor" ? 0 : name == "SBtn_WizNextLeft" ? 1 : 2);
        return;
    }
    SelectTool();
    if (!Vizards) return;
    if (name == "SBtn_WizFlors") {
        if (Vizards->ShowStoreysWizard(FOwner)) paste();
    } else if (name == "SBtn_NewBlock") {
        MakeBlockOfSelection();
    } else if (name == "SBtn_ManifoldBox") {
        TIntSet boxes;
        for (int k : {0, 1, 2, 3}) boxes.Include(k);
        if (Vizards->ShowCabinets(FOwner, &boxes)) paste();
    } else {
        static const std::pair<const char*, int> catalogs[] = {
            {"SBtn_WizPionoP", 0}, {"SBtn_WizSysMieszk", 1}, {"SBtn_WizSysRozdz", 2}, {"SBtn_WizUser1", 3},
            {"SBtn_WizUser2", 4},  {"SBtn_WizUser3", 5},     {"SBtn_WizUser4", 6},    {"SBtn_WizUser5", 7},
            {"SBtn_WizUser6", 8},  {"SBtn_WizUser7", 9}};
        for (const auto& [b, index] : catalogs)
            if (name == b && Vizards->ShowCatalogN(FOwner, index)) paste();
    }
}

// ---- commands the menu shares with the tool bar

bool MultiplyDrawing(int direction)
{
    if (!F_MainForm || !ProjectDocument) return false;
    TCustomForm* active = F_MainForm->ActiveChild();
    if (!active || active->Tag != DataDrawingsTag) return false;
    switch (direction) {
    case 0: ProjectDocument->CopyStoreyUp(); break;
    case 1: ProjectDocument->CopySectionLeft(); break;
    default: ProjectDocument->CopySectionRight(); break;
    }
    return true;
}

void MakeBlockOfSelection()
{
    if (!Vizards || !ProjectDocument || !ProjectDocument->CurrentPicture) return;
    Vizards->MakeBlock(F_MainForm, *ProjectDocument->CurrentPicture, -1);
}

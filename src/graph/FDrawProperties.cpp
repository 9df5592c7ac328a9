#include "graph/FDrawProperties.h"
#include "foundation/GlobalDrawConfig.h"

#include <algorithm>
#include <cmath>

#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "foundation/Settings.h"
#include "graph/DMGraph.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndBars.h"
#include "graph/DrawWndConfig.h"
#include "graph/Layer.h"
#include "graph/VectPicture.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The standard colours the button puts back.
constexpr int32_t clStdGrey = 8421504, clStdSilver = 12632256, clStdGreen = 32768, clStdLime = 65280,
                  clStdAqua = 16776960;

}  // namespace

uint8_t GreyOfLevelText(const std::string& Text, uint8_t Empty)
{
    const std::string t = Trim(Text);
    if (t.empty()) return Empty;
    int32_t level = 0;
    if (!TryStrToInt(t, level)) return Empty;
    level = std::clamp(level, 0, 255);
    return static_cast<uint8_t>(std::min<long>(255, std::lround(level * 253.0 / 100.0)));
}

TF_DrawProperties::TF_DrawProperties(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetName("F_DrawProperties");
    SetCaption("Настройки рисования");
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    HelpContext = 62180;
    SetClientWidth(920);
    SetClientHeight(574);

    TJwDBRecord* view = DM_Graph->R_DrawWndConfig;
    TJwDBRecord* global = DM_Graph->R_GlobalDrawConfig;
    // Detached until a window is taken.
    view->LinkObjectQuiet(nullptr);

    auto group = [this](const std::string& Name, const std::string& Caption, int L, int T, int W, int H) {
        auto* g = new TGroupBox(this);
        g->SetName(Name);
        g->SetParent(this);
        g->SetCaption(Caption);
        g->SetBounds(L, T, W, H);
        return g;
    };
    auto check = [this](TWinControl* Parent, const std::string& Name, TJwDBRecord* Record, const std::string& Field,
                        int L, int T, int W) {
        auto* c = new TJwDBCheckBox(this);
        c->SetName(Name);
        c->SetParent(Parent);
        c->SetBounds(L, T, W, 20);
        c->SetJwField(Record->FieldByName(Field));
        return c;
    };
    auto edit = [this](TWinControl* Parent, const std::string& Name, TJwDBRecord* Record, const std::string& Field,
                       int L, int T, int W) {
        auto* label = new TLabel(this);
        label->SetName("L_" + Name);
        label->SetParent(Parent);
        label->SetCaption(Record->FieldByName(Field)->GetCaption());
        label->SetBounds(L, T + 3, W - 90, 16);
        auto* e = new TJwDBEdit(this);
        e->SetName(Name);
        e->SetParent(Parent);
        e->SetBounds(L + W - 86, T, 86, 22);
        e->SetJwField(Record->FieldByName(Field));
        return e;
    };

    GB_View = group("GB_View", "Настройки рисования в текущем виде", 8, 8, 370, 250);
    ED_Scale = edit(GB_View, "ED_Scale", view, "PF_Scale", 8, 20, 170);
    CB_ShowGrid = check(GB_View, "CB_ShowGrid", view, "PF_ShowGrid", 190, 22, 170);
    ED_Grid = edit(GB_View, "ED_Grid", view, "PF_Grid", 8, 46, 170);
    CB_SnapOn = check(GB_View, "CB_SnapOn", view, "PF_SnapOn", 190, 48, 170);
    ED_Snap = edit(GB_View, "ED_Snap", view, "PF_Snap", 8, 72, 170);
    CB_HRulerVisible = check(GB_View, "CB_HRulerVisible", view, "PF_HRulerVisible", 8, 100, 350);
    CB_VRulerVisible = check(GB_View, "CB_VRulerVisible", view, "PF_VRulerVisible", 8, 122, 350);
    CB_GrayPrevPicture = check(GB_View, "CB_GrayPrevPicture", view, "PF_GrayPrevPicture", 8, 144, 350);
    L_Layers = new TLabel(this);
    L_Layers->SetName("L_Layers");
    L_Layers->SetParent(GB_View);
    L_Layers->SetCaption("Слой");
    L_Layers->SetBounds(8, 172, 60, 16);
    CBX_Layers = new TComboBox(this);
    CBX_Layers->SetName("CBX_Layers");
    CBX_Layers->SetParent(GB_View);
    CBX_Layers->SetStyle(csDropDownList);
    CBX_Layers->SetBounds(70, 168, 200, 24);
    Btn_EditLayers = new TButton(this);
    Btn_EditLayers->SetName("Btn_EditLayers");
    Btn_EditLayers->SetParent(GB_View);
    Btn_EditLayers->SetCaption("...");
    Btn_EditLayers->Hint = "Редактирование слоев рисунка";
    Btn_EditLayers->SetBounds(276, 168, 30, 24);
    Btn_EditLayers->SetEnabled(false);
    Btn_EditLayers->OnClick = [this](TObject*) {
        if (!FDrawWnd || !FDrawWnd->GetPicture()) return;
        FDrawWnd->GetPicture()->EditLayers({}, 2);
        FillLayers();
    };
    CB_ApplyToAll = new TCheckBox(this);
    CB_ApplyToAll->SetName("CB_ApplyToAll");
    CB_ApplyToAll->SetParent(GB_View);
    CB_ApplyToAll->SetCaption("Применить для всех видов");
    CB_ApplyToAll->SetBounds(8, 200, 350, 20);

    GB_Selection = group("GB_Selection", "Выделение объектов", 8, 264, 370, 150);
    CB_SelectedObjectColor = edit(GB_Selection, "CB_SelectedObjectColor", global, "PF_SelectedObjectColor", 8, 20, 354);
    CB_FoundObjectColor = edit(GB_Selection, "CB_FoundObjectColor", global, "PF_FoundObjectColor", 8, 46, 354);
    CB_FoundSelObjectColor = edit(GB_Selection, "CB_FoundSelObjectColor", global, "PF_FoundSelObjectColor", 8, 72, 354);
    RB_SelInWindow = new TJwDBRadioButton(this);
    RB_SelInWindow->SetName("RB_SelInWindow");
    RB_SelInWindow->SetParent(GB_Selection);
    RB_SelInWindow->SetBounds(8, 100, 354, 20);
    RB_SelInWindow->SetJwField(global->FieldByName("PF_SelInWindow"));
    RB_SelCross = new TJwDBRadioButton(this);
    RB_SelCross->SetName("RB_SelCross");
    RB_SelCross->SetParent(GB_Selection);
    RB_SelCross->SetBounds(8, 122, 354, 20);
    RB_SelCross->SetJwField(global->FieldByName("PF_SelCross"));

    GB_Pictures = group("GB_Pictures", "Рисунки в DXF, DWG, TIF, BMP форматах", 8, 420, 370, 100);
    ED_DefMonoColor = edit(GB_Pictures, "ED_DefMonoColor", global, "PF_DefMonoColor", 8, 20, 354);
    ED_DefMonoColor->OnExit = [this](TObject*) {
        if (Trim(ED_DefMonoColor->GetText()).empty()) ED_DefMonoColor->SetText("8421504");
    };
    CB_DefRipPaintMode = edit(GB_Pictures, "CB_DefRipPaintMode", global, "PF_DefRipPaintMode", 8, 46, 354);
    {
        // The colour mode is chosen from the picture modes' list.
        TCustomJwField* mode = global->FieldByName("PF_DefColorMode");
        auto* label = new TLabel(this);
        label->SetName("L_CB_DefColorMode");
        label->SetParent(GB_Pictures);
        label->SetCaption(mode->GetCaption());
        label->SetBounds(8, 75, 160, 16);
        CB_DefColorMode = new TJwDBLookUpComboBox(this);
        CB_DefColorMode->SetName("CB_DefColorMode");
        CB_DefColorMode->SetParent(GB_Pictures);
        CB_DefColorMode->SetBounds(172, 72, 190, 22);
        CB_DefColorMode->SetJwField(mode);
    }

    GB_Global = group("GB_Global", "Глобальные настройки рисования", 386, 8, 526, 330);
    CB_MoveingObjectPenStyle = edit(GB_Global, "CB_MoveingObjectPenStyle", global, "PF_MovingObjectPenStyle", 8, 20, 510);
    CB_MovingObjectLineWidth = edit(GB_Global, "CB_MovingObjectLineWidth", global, "PF_MovingObjectLineWidth", 8, 46, 510);
    CB_MovingObjectColor = edit(GB_Global, "CB_MovingObjectColor", global, "PF_MovingObjectColor", 8, 72, 510);
    ED_MaxUndoLimit = edit(GB_Global, "ED_MaxUndoLimit", global, "PF_MaxUndoLimit", 8, 98, 510);
    CB_ThreadCursor = check(GB_Global, "CB_ThreadCursor", global, "PF_ThreadCursor", 8, 124, 250);
    CB_ZeroPenWidth = check(GB_Global, "CB_ZeroPenWidth", global, "PF_ZeroPenWidth", 266, 124, 250);
    CB_ThreadCursorColor = edit(GB_Global, "CB_ThreadCursorColor", global, "PF_ThreadCursorColor", 8, 148, 510);
    CB_GridColor = edit(GB_Global, "CB_GridColor", global, "PF_GridColor", 8, 174, 510);
    ED_MinScreenTextHeigh = edit(GB_Global, "ED_MinScreenTextHeigh", global, "PF_MinScreenTextHeigh", 8, 200, 510);
    ED_LightGrayLevel = edit(GB_Global, "ED_LightGrayLevel", global, "PF_LightGrayLevel", 8, 226, 444);
    CB_GrayTypeEQPrevPicture =
        check(GB_Global, "CB_GrayTypeEQPrevPicture", global, "PF_GrayTypeEQPrevPicture", 8, 252, 510);
    ED_InactiveLevel = edit(GB_Global, "ED_InactiveLevel", global, "PF_InactiveLevel", 8, 278, 444);
    for (int i = 0; i < 3; ++i) {
        auto sample = [this, i](const std::string& Name, int Top) {
            auto* s = new TShape(this);
            s->SetName(Name + std::to_string(i + 1));
            s->SetParent(GB_Global);
            s->SetShape(i == 1 ? TShapeType::stEllipse : TShapeType::stRectangle);
            s->SetBounds(458 + i * 18, Top, 14, 18);
            return s;
        };
        SH_LightGray[i] = sample("SH_LightGray", 228);
        SH_Inactive[i] = sample("SH_Inactive", 280);
    }
    ED_LightGrayLevel->OnChange = [this](TObject*) { LightGrayLevelChanged(); };
    ED_MinScreenTextHeigh->OnChange = [this](TObject*) { LightGrayLevelChanged(); };
    ED_InactiveLevel->OnChange = [this](TObject*) { InactiveLevelChanged(); };

    GB_Synchro = group("GB_Synchro", "Синхронизация рисунков", 386, 344, 526, 70);
    CB_SynchroDiagrams = check(GB_Synchro, "CB_SynchroDiagrams", global, "PF_SynchroDiagrams", 8, 20, 250);
    CB_SynchroPlans = check(GB_Synchro, "CB_SynchroPlans", global, "PF_SynchroPlans", 266, 20, 250);
    CB_SynchroPictures = check(GB_Synchro, "CB_SynchroPictures", global, "PF_SynchroPictures", 8, 42, 250);
    CB_SynchroDataRes = check(GB_Synchro, "CB_SynchroDataRes", global, "PF_SynchroDataRes", 266, 42, 250);

    GB_Drawing = group("GB_Drawing", "Рисование", 386, 420, 526, 114);
    CB_ContinuePipesDraw = check(GB_Drawing, "CB_ContinuePipesDraw", global, "PF_ContinuePipesDraw", 8, 20, 250);
    CB_ContinueWallsDraw = check(GB_Drawing, "CB_ContinueWallsDraw", global, "PF_ContinueWallsDraw", 266, 20, 250);
    CB_Orto = check(GB_Drawing, "CB_Orto", global, "PF_Orto", 8, 42, 250);
    CB_ConnSupport = check(GB_Drawing, "CB_ConnSupport", global, "PF_ConnSupport", 266, 42, 250);
    CB_DrawInsertingObject = check(GB_Drawing, "CB_DrawInsertingObject", global, "PF_DrawInsertingObject", 8, 64, 250);
    CB_MouseWheelScroll = check(GB_Drawing, "CB_MouseWheelScroll", global, "PF_MouseWheelScroll", 266, 64, 250);
    CB_ShowGraphObjectHint =
        check(GB_Drawing, "CB_ShowGraphObjectHint", global, "PF_ShowGraphObjectHint", 8, 86, 500);

    auto button = [this](const std::string& Name, const std::string& Caption, int Left, int Width, int Result) {
        auto* b = new TButton(this);
        b->SetName(Name);
        b->SetParent(this);
        b->SetCaption(Caption);
        b->SetBounds(Left, 542, Width, 25);
        b->ModalResult = Result;
        return b;
    };
    Btn_SetDefaultProperites = button("Btn_SetDefaultProperites", "Стандартные настройки", 8, 180, mrNone);
    Btn_SetDefaultProperites->OnClick = [this](TObject*) { SetDefaultProperties(); };
    Btn_Ok = button("Btn_Ok", "OK", 600, 96, mrOk);
    Btn_Ok->SetDefault(true);
    Btn_Cancel = button("Btn_Cancel", "Отмена", 706, 96, mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Help = button("Btn_Help", "Справка", 812, 96, mrNone);

    // The global settings shown are the running engine's.
    if (GlobalDrawConfig) global->LinkObjectAndUpdate(GlobalDrawConfig);
    InactiveLevelChanged();
    LightGrayLevelChanged();
    OnCloseQuery = [this](TObject*, bool& CanClose) { FormCloseQuery(CanClose); };
    OnClose = [this](TObject*, TCloseAction&) { SaveFormPosition(this, 1); };
    RestoreFormPosition(this, 1);
}

TF_DrawProperties::~TF_DrawProperties()
{
    if (DM_Graph) {
        DM_Graph->R_DrawWndConfig->LinkObjectQuiet(nullptr);
        DM_Graph->R_GlobalDrawConfig->LinkObjectQuiet(nullptr);
    }
}

void TF_DrawProperties::SetDrawWnd(TDrawWnd* Value)
{
    if (FDrawWnd || !Value) return;
    FDrawWnd = Value;
    DM_Graph->R_DrawWndConfig->LinkObjectAndUpdate(Value->GetDrawConfig());
    const bool readOnly = Value->GetReadOnly();
    for (TControl* c : std::initializer_list<TControl*>{CB_SnapOn, ED_Snap, CB_Orto, CB_ConnSupport, CB_DrawInsertingObject})
        if (readOnly) c->SetEnabled(false);
    const std::pair<TJwDBCheckBox*, TDrawWndRuler*> rulers[] = {{CB_HRulerVisible, Value->GetHRuler()},
                                                                {CB_VRulerVisible, Value->GetVRuler()}};
    for (const auto& [box, ruler] : rulers) {
        if (ruler) box->SetChecked(ruler->GetVisible());
        else box->SetEnabled(false);
    }
    TVectPicture* picture = Value->GetPicture();
    Btn_EditLayers->SetEnabled(picture && picture->OnEditLayers);
    if (!picture || readOnly)
        for (TControl* c : std::initializer_list<TControl*>{L_Layers, CBX_Layers, CB_SnapOn, ED_Snap}) c->SetEnabled(false);
    FillLayers();
}

void TF_DrawProperties::FillLayers()
{
    CBX_Layers->Items->Clear();
    TVectPicture* picture = FDrawWnd ? FDrawWnd->GetPicture() : nullptr;
    if (!picture || FDrawWnd->GetReadOnly()) return;
    for (TLayer* layer : picture->Layers())
        if (layer->GetCanRemove() || layer->GetName() == "0") {
            const int index = CBX_Layers->Items->AddObject(layer->GetName(), layer);
            if (layer == picture->GetCurLayer()) CBX_Layers->SetItemIndex(index);
        }
}

void TF_DrawProperties::InactiveLevelChanged()
{
    const uint8_t g = GreyOfLevelText(ED_InactiveLevel->GetText(), 152);
    for (TShape* s : SH_Inactive) s->Brush->SetColor(RGB(g, g, g));
}

void TF_DrawProperties::LightGrayLevelChanged()
{
    const uint8_t g = GreyOfLevelText(ED_LightGrayLevel->GetText(), 202);
    for (TShape* s : SH_LightGray) s->Brush->SetColor(RGB(g, g, g));
}

void TF_DrawProperties::SetDefaultProperties()
{
    TVectPicture* picture = FDrawWnd ? FDrawWnd->GetPicture() : nullptr;
    const bool results = picture && picture->IsForResults();
    const bool readOnly = FDrawWnd && FDrawWnd->GetReadOnly();
    const std::pair<TJwDBCheckBox*, bool> switches[] = {
        {CB_ShowGrid, false},         {CB_SnapOn, !results},           {CB_HRulerVisible, !results},
        {CB_VRulerVisible, !results}, {CB_ContinuePipesDraw, true},    {CB_ThreadCursor, true},
        {CB_DrawInsertingObject, true}, {CB_GrayPrevPicture, false},   {CB_ConnSupport, true},
        {CB_Orto, false},             {CB_SynchroDiagrams, true},      {CB_SynchroPlans, true},
        {CB_SynchroPictures, false},  {CB_SynchroDataRes, true},       {CB_GrayTypeEQPrevPicture, true},
        {CB_ShowGraphObjectHint, true},
    };
    for (const auto& [box, on] : switches) box->SetChecked(on);
    // The light grey level is a percentage: 80 gives the grey 202 the samples show by default.
    const std::pair<TJwDBEdit*, int32_t> numbers[] = {
        {ED_Grid, 10},
        {ED_Snap, 5},
        {ED_DefMonoColor, clStdGrey},
        {CB_DefRipPaintMode, 0},
        {CB_ThreadCursorColor, clStdSilver},
        {CB_GridColor, clStdGrey},
        {CB_MovingObjectColor, 0},
        {CB_SelectedObjectColor, clStdGreen},
        {CB_FoundObjectColor, clStdLime},
        {CB_FoundSelObjectColor, clStdAqua},
        {ED_LightGrayLevel, 80},
        {CB_MoveingObjectPenStyle, 2},
        {ED_MinScreenTextHeigh, 3},
        {ED_MaxUndoLimit, 1000},
    };
    for (const auto& [box, value] : numbers) box->SetText(std::to_string(value));
    RB_SelInWindow->SetChecked(true);
    if (readOnly)
        for (TJwDBCheckBox* box : {CB_ShowGrid, CB_HRulerVisible, CB_VRulerVisible}) box->SetChecked(false);
}

void TF_DrawProperties::FormCloseQuery(bool& CanClose)
{
    if (GetModalResult() != mrOk) return;
    // Without a window the window settings are bound to nothing and stay out of it.
    const bool withView = FDrawWnd && FDrawWnd->GetDrawConfig();
    if ((withView && !DM_Graph->R_DrawWndConfig->CheckControls(true)) ||
        !DM_Graph->R_GlobalDrawConfig->CheckControls(true)) {
        CanClose = false;
        return;
    }
    Apply();
}

void TF_DrawProperties::Apply()
{
    TJwDBRecord* view = DM_Graph->R_DrawWndConfig;
    DM_Graph->R_GlobalDrawConfig->PostControls();
    if (!FDrawWnd) return;
    TDrawWndConfig* config = FDrawWnd->GetDrawConfig();
    if (config) view->PostControls();
    TVectPicture* picture = FDrawWnd->GetPicture();
    if (!picture) {
        FDrawWnd->Invalidate();
        return;
    }
    picture->BeginUpdate();
    try {
        const int index = CBX_Layers->GetItemIndex();
        if (!FDrawWnd->GetReadOnly() && index >= 0)
            picture->SetCurLayer(static_cast<TLayer*>(CBX_Layers->Items->Objects(index)));
        if (CB_ApplyToAll->GetChecked() && config)
            for (TObject* window : picture->Windows()) {
                auto* other = dynamic_cast<TDrawWnd*>(window);
                TDrawWndConfig* target = other ? other->GetDrawConfig() : nullptr;
                if (target && target != config) view->CopyValues(config, target, false);
            }
    } catch (...) {
        picture->EndUpdate();
        throw;
    }
    picture->EndUpdate();
    if (CB_ApplyToAll->GetChecked()) picture->RepaintWindows();
    else FDrawWnd->Invalidate();
}

bool ShowDrawProperties(TDrawWnd* Wnd)
{
    TF_DrawProperties form(nullptr);
    form.SetDrawWnd(Wnd);
    return form.ShowModal() == mrOk;
}

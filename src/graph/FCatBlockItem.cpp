#include "graph/FCatBlockItem.h"

#include "foundation/Services.h"

#include <algorithm>

#include "foundation/DMGlyphs.h"
#include "catalog/CatItemPages.h"
#include "catalog/CatListBoxes.h"
#include "datafw/CustomCat.h"
#include "datafw/JwTabsExt.h"
#include "datafw/NumEdit.h"
#include "controls/oxSplits.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpCombo.h"
#include "datafw/LookUpList.h"
#include "foundation/FileRoutines.h"
#include "foundation/Settings.h"
#include "graph/BlockObjects.h"
#include "graph/DMGraph.h"
#include "graph/DrawToolState.h"
#include "graph/DrawWnd.h"
#include "graph/DMBlocks.h"
#include "graph/DrawWndConfig.h"
#include "graph/FDrawWndForms.h"
#include "graph/FSelectionTables.h"
#include "graph/FBlockScale.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/ToolCursors.h"
#include "graph/VectPicture.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

std::vector<TComponent*> TBlockFormServices::BlockFormActionSources() { return {}; }
TBlockFormServices* SetBlockFormServices(TBlockFormServices* Services) { return ServiceSlot<TBlockFormServices>().Set(Services); }
TBlockFormServices& BlockFormServices() { return ServiceSlot<TBlockFormServices>().Get(); }


namespace {

TCustomAction* FindActionIn(TComponent* Owner, const std::string& Name)
{
    if (!Owner) return nullptr;
    for (int i = 0; i < Owner->ComponentCount(); ++i) {
        TComponent* c = Owner->Components(i);
        if (auto* a = dynamic_cast<TCustomAction*>(c); a && SameText(a->GetName(), Name)) return a;
        if (TCustomAction* a = FindActionIn(c, Name)) return a;
    }
    return nullptr;
}

// The tool bar's buttons by the names of their actions; "|" starts a group, "" stands for the
// layer box (the bar is split there).
constexpr const char* ToolBarActions[] = {
    "act_EditExUndo", "act_EditExRedo", "|", "act_EditExCut", "act_EditExCopy", "act_EditExPaste",
    "act_EditExDelete", "|", "act_DrawSelect", "act_DrawPoint", "act_DrawLine", "act_DrawTriangle", "act_DrawRect",
    "act_DrawTrapezium", "act_DrawPolyLine", "act_DrawPolyBezier", "act_DrawArc", "act_DrawArc2", "act_DrawEllipse",
    "|", "act_DrawText", "act_DrawTextlabel", "act_DrawDimH", "act_DrawDimV", "|", "act_DrawInsertBlock",
    "act_DrawInsertPicture", "act_DrawCipboardPictureExt", "|", "*points", "act_DrawSelectorPoint", "|",
    "act_DrawGroup", "act_DrawUnGroup", "|", "", "act_ViewEditLayers", "act_DrawChangeLayer", "|",
    "act_DrawCutObject", "act_DrawGlueObject", "|", "act_DrawMirrorL", "act_DrawMirrorR",
    "act_DrawMirrorT", "act_DrawMirrorB", "|", "act_FileSaveEMF", "act_FileSaveDXF",
    "act_FileCopyEMFToClipboard"};

// The point buttons: name, hint, tool and cursor overlays.
struct TPointButton {
    const char* Name;
    const char* Hint;
    uint8_t SelMode;
    uint32_t Overlays;
};
constexpr uint32_t Bit(int i) { return 1u << i; }
const TPointButton PointButtonTable[6] = {
    {"dxBarButton24", "Punkt wstawiania|Punkt wstawiania bloku.", 35, Bit(5) | Bit(8)},
    {"dxBarButton23", "New Item", 34, Bit(0) | Bit(8) | Bit(12)},
    {"dxBarButton25", "New Item", 36, Bit(0) | Bit(5) | Bit(9)},
    {"dxBarButton26", "Punkt selektora odbicia w poziomie (względem osi Y)", 38, Bit(0) | Bit(30)},
    {"dxBarButton27", "Punkt selektora odbicia w pionie (względem osi X)", 37, Bit(0) | Bit(30)},
    {"dxBarButton28", "Punkt selektora Obracania", 39, Bit(0)},
};

constexpr int LayerEditGlyph = 96, LayerUnknownGlyph = 94;

TSpeedButton* NewSpeedButton(TWinControl* Parent, const char* Name, const char* Hint, int Left, int Top)
{
    auto* b = NewItemFormControl<TSpeedButton>(Parent, Name, Left, Top, 22, 22);
    b->Hint = Hint;
    b->SetShowHint(true);
    return b;
}

}  // namespace

TCustomAction* FindBlockToolAction(const std::string& Name)
{
    if (TCustomAction* a = FindActionIn(DM_Graph, Name)) return a;
    for (TComponent* source : BlockFormServices().BlockFormActionSources())
        if (TCustomAction* a = FindActionIn(source, Name)) return a;
    return nullptr;
}

void DrawBlockSample(TVectPicture* Picture, TCanvas& Canvas, const TRect& Rect)
{
    if (!Picture) return;
    TLayer* base = Picture->FindLayer("0");
    std::vector<TGraphObject*> points;
    if (base)
        for (int32_t i = base->Count() - 1; i >= 0; --i)
            if (auto* p = dynamic_cast<TRelativeSimpleInsertionPointObject*>(base->Object(i))) {
                points.insert(points.begin(), p);
                base->Remove(p);
            }
    struct TPutBack {
        TLayer* Layer;
        std::vector<TGraphObject*>& Points;
        ~TPutBack()
        {
            for (TGraphObject* p : Points)
                if (!Layer->Add(p)) delete p;
        }
    };
    if (base) {
        TPutBack back{base, points};
        Picture->DrawInRect(Canvas, Rect, 0);
    } else {
        Picture->DrawInRect(Canvas, Rect, 0);
    }
}

TF_CatBlockItem::TF_CatBlockItem(TComponent* AOwner) : TCustomCatItemForm0(AOwner)
{
    SetName("F_CatBlockItem");
    SetCaption("Charakterystyka bloku");
    SetClientWidth(900);
    SetClientHeight(600);

    dxBarManager = new TdxBarManager(this);
    dxBarManager->SetName("dxBarManager");
    P_Tools = NewItemFormControl<TPanel>(this, "P_Tools", 0, 0, 900, 26);
    P_Tools->SetAlign(alTop);
    P_Tools->SetBevelOuter(bvNone);
    dxCB_Layers = new TComboBox(this);
    dxCB_Layers->SetName("dxCB_Layers");
    dxCB_Layers->SetStyle(csOwnerDrawFixed);
    dxCB_Layers->Hint = "Wybieranie bieżącej warstwy rysunku oraz edycja warstw.";
    dxCB_Layers->SetShowHint(true);
    PM_InsertPicture = new TdxBarPopupMenu(this, dxBarManager);
    PM_InsertPicture->SetName("PM_InsertPicture");
    BuildToolBar();

    oxSplit = NewItemFormControl<ToxSplit>(this, "oxSplit", 0, 26, 900, 574);
    oxSplit->SetAlign(alClient);
    oxP_Properties = NewItemFormControl<ToxScrollPane>(oxSplit, "oxP_Properties", 0, 0, 360, 400);
    oxP_DrawRight = NewItemFormControl<ToxScrollPane>(oxSplit, "oxP_DrawRight", 0, 0, 540, 400);
    oxP_Tab = NewItemFormControl<ToxScrollPane>(oxSplit, "oxP_Tab", 0, 0, 540, 170);
    oxPane3 = NewItemFormControl<TPanel>(oxP_DrawRight, "oxPane3", 0, 0, 540, 400);
    oxPane3->SetAlign(alClient);
    oxPane3->SetBevelOuter(bvNone);

    JwTabSetExt = NewItemFormControl<TJwTabSetExt>(oxP_Properties, "JwTabSetExt", 0, 0, 360, 22);
    JwTabSetExt->SetAlign(alTop);
    for (const char* tab : {"Blok", "Blok Open GL"}) JwTabSetExt->GetTabs()->Add(tab);
    Notebook = NewItemFormControl<TNotebook>(oxP_Properties, "Notebook", 0, 22, 360, 420);
    Notebook->SetAlign(alTop);
    BuildDefaultPage(Notebook->AddPage("Default"));
    BuildGLPage(Notebook->AddPage("GL"));
    Notebook->SetPageIndex(0);
    JwTabSetExt->SetTabIndex(0);
    JwTabSetExt->OnChange = [this](TObject*, int tab) { JwTabSetExtChange(tab); };

    L_AvaiableBlocks = NewItemFormControl<TLabel>(oxP_Properties, "L_AvaiableBlocks", 0, 450, 360, 16);
    L_AvaiableBlocks->SetCaption("Available blocks");
    L_AvaiableBlocks->SetAlign(alTop);
    CB_SelAvaiableBlocksTyp =
        NewItemFormControl<TTypesComboBox>(oxP_Properties, "CB_SelAvaiableBlocksTyp", 0, 470, 360, 21);
    CB_SelAvaiableBlocksTyp->SetAlign(alTop);
    CB_SelAvaiableBlocksTyp->Hint = "|Wybierz z listy typ urządzeń.";
    LB_Blocks = NewItemFormControl<TCatListBox>(oxP_Properties, "LB_Blocks", 0, 0, 360, 100);
    LB_Blocks->SetAlign(alClient);
    CB_SelAvaiableBlocksTyp->SetCatListBox(LB_Blocks);

    // The block editor's window settings are the block catalogs module's (a form of its own
    // without that module).
    if (!DM_Blocks) DrawConfig = std::make_unique<TDrawWndConfig>(nullptr);
    DrawRight2 = CreateGraphDrawPane(this, "DrawRight2", oxPane3);
    DrawWnd = DrawRight2->DrawWindow;
    DrawWnd->SetDrawConfig(DM_Blocks ? DM_Blocks->DRConf_BlockEdit : DrawConfig.get());
    DrawTabData2 = new TF_GraphTables(this);
    DrawTabData2->SetName("DrawTabData2");
    DockFormInto(DrawTabData2, oxP_Tab, true);

    // Bar style, splitter and tables: the splitter's shares come from the settings.
    const std::string section = "ControlSize\\" + GetName();
    oxSplit->SetPercentX(SettingsReadByte(section, "PercentX", 1, 40));
    oxSplit->SetPercentY(SettingsReadByte(section, "PercentY", 1, 70));
    PF_AutoScale->SetChecked(true);
    PF_AutoScale->SetVisible(false);
    LUpL_SamplePicture->SelectItem(0);
    CB_SamplePicture->SetItemIndex(0);
    OnItemSelChange = [this](TObject*, TCatItem* Item, bool) { ShowItem(Item); };
    ShowItem(nullptr);
}

TF_CatBlockItem::~TF_CatBlockItem()
{
    OnItemSelChange = nullptr;
    // The previews let go of the form's look-up before it goes.
    LUpL_SamplePicture->SetLookUp(nullptr);
    CB_SamplePicture->SetLookUp(nullptr);
    if (DrawWnd) DrawWnd->SetFPicture(nullptr);
    const std::string section = "ControlSize\\" + GetName();
    SettingsWriteByte(static_cast<uint8_t>(std::clamp(oxSplit->GetPercentX(), 0, 255)), section, "PercentX", 1);
    SettingsWriteByte(static_cast<uint8_t>(std::clamp(oxSplit->GetPercentY(), 0, 255)), section, "PercentY", 1);
    if (GlobalDrawConfig && GlobalDrawConfig->LayerBox == dxCB_Layers) GlobalDrawConfig->SetLayerBox(nullptr);
}

void TF_CatBlockItem::BuildToolBar()
{
    ToolBar = dxBarManager->AddBar("ToolBar");
    ToolBar2 = dxBarManager->AddBar("ToolBar2");
    TdxBar* bar = ToolBar;
    bool group = false;
    for (const char* name : ToolBarActions) {
        const std::string n = name;
        if (n == "|") {
            group = true;
            continue;
        }
        if (n.empty()) {
            bar = ToolBar2;
            group = false;
            continue;
        }
        auto link = [&](TdxBarItem* item) {
            TdxBarItemLink* l = bar->ItemLinks()->Add();
            l->SetItem(item);
            l->SetBeginGroup(group);
            group = false;
        };
        if (n == "*points") {
            for (int i = 0; i < 6; ++i) {
                auto* b = new TdxBarButton(this, dxBarManager);
                b->SetName(PointButtonTable[i].Name);
                b->Caption = "New Item";
                b->Hint = PointButtonTable[i].Hint;
                b->OnClick = [this, i](TObject*) { PointButtonClick(i); };
                PointButtons[static_cast<size_t>(i)] = b;
                link(b);
            }
            continue;
        }
        TCustomAction* action = FindBlockToolAction(n);
        if (!action) continue;
        auto* b = new TdxBarButton(this, dxBarManager);
        b->Caption = action->Caption;
        b->Hint = action->Hint;
        b->Enabled = action->Enabled;
        b->OnClick = [action](TObject*) { action->Execute(); };
        if (n == "act_DrawInsertPicture") {
            b->SetButtonStyle(bsDropDown);
            b->DropDownMenu = PM_InsertPicture;
        }
        BoundActions.push_back(n);
        link(b);
    }
    // The picture pop-up: from file / the clipboard kinds (scanning is not offered).
    bool first = true;
    for (const char* name : {"act_DrawFilePicture", "act_DrawCipboardWMFPicture", "act_DrawCipboardEMFPicture",
                             "act_DrawCipboardTIFPicture"}) {
        TCustomAction* action = FindBlockToolAction(name);
        if (!action) continue;
        auto* b = new TdxBarButton(this, dxBarManager);
        b->Caption = action->Caption;
        b->Hint = action->Hint;
        b->OnClick = [action](TObject*) { action->Execute(); };
        TdxBarItemLink* l = PM_InsertPicture->ItemLinks()->Add();
        l->SetItem(b);
        l->SetBeginGroup(!first && std::string(name) == "act_DrawCipboardWMFPicture");
        first = false;
    }
    TdxBarControl* c1 = ToolBar->CreateControl(P_Tools);
    c1->SetAlign(alLeft);
    dxCB_Layers->SetParent(P_Tools);
    dxCB_Layers->SetBounds(c1->GetLeft() + c1->GetWidth() + 1, 1, 121, 22);
    dxCB_Layers->SetAlign(alLeft);
    TdxBarControl* c2 = ToolBar2->CreateControl(P_Tools);
    c2->SetLeft(dxCB_Layers->GetLeft() + 122);
    c2->SetAlign(alLeft);
    dxCB_Layers->OnDropDown = [this](TObject*) { dxCB_LayersDropDown(); };
    dxCB_Layers->OnChange = [this](TObject*) { dxCB_LayersChange(); };
    dxCB_Layers->OnDrawItem = [this](TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
        dxCB_LayersDrawItem(Index, Rect, State);
    };
}

void TF_CatBlockItem::BuildDefaultPage(TWinControl* Page)
{
    TJwDBRecord* r = DM_Graph ? DM_Graph->R_Block : nullptr;
    auto field = [r](const char* Name) { return r ? r->FieldByName(Name) : nullptr; };
    int top = 4;
    auto label = [&](const char* Field, int Top) {
        auto* l = NewItemFormControl<TJwDBCaptionLabel>(Page, (std::string("L_") + (Field + 3)).c_str(), 4, Top + 3,
                                                         110, 16);
        l->SetJwField(field(Field));
    };
    // A control bound to the field, at the right of its caption label.
    auto bound = [&]<class C>(C*, const char* Field, const char* Name, int Width, int Height) {
        label(Field, top);
        auto* c = NewItemFormControl<C>(Page, Name, 118, top, Width, Height);
        c->SetJwField(field(Field));
        top += Height + 4;
        return c;
    };
    ED_Symbol = bound(static_cast<TJwDBEdit*>(nullptr), "PF_Symbol", "ED_Symbol", 200, 21);
    Sbtn_Rename = NewSpeedButton(Page, "Sbtn_Rename", "Zmień symbol bloku", 322, 4);
    Sbtn_Rename->OnClick = [this](TObject*) { Sbtn_RenameClick(); };
    Sbtn_Scale = NewSpeedButton(Page, "Sbtn_Scale", "Skaluj blok", 322, 28);
    Sbtn_Scale->OnClick = [this](TObject*) { Sbtn_ScaleClick(); };
    Sbtn_Test = NewSpeedButton(Page, "Sbtn_Test", "Testuj blok", 322, 52);
    bound(static_cast<TJwDBLookUpComboBox*>(nullptr), "PF_Typ", "CB_BlockTyp", 200, 21);
    bound(static_cast<TJwDBMemo*>(nullptr), "PF_Description", "MB_Description", 200, 42);
    bound(static_cast<TJwDBLookUpComboBox*>(nullptr), "PF_DefaulLayerId", "CB_DefaulLayerId", 200, 21)
        ->DropDownCount = 16;
    top += 2;
    const struct {
        const char* Name;
        const char* Field;
    } boxes[] = {
        {"CB_DrawByLayer", "PF_DrawByLayer"},     {"JwDBCheckBox1", "PF_DrawGrayed"},
        {"CB_HasMirrorH", "PF_HasMirrorH"},       {"CB_HasMirrorV", "PF_HasMirrorV"},
        {"CB_System", "PF_System"},               {"CB_Predefinied", "PF_Predefinied"},
        {"CB_PrecDistCalc", "PF_PrecDistCalc"},   {"CB_SmoothRotation", "PF_SmoothRotation"},
        {"JwDBCheckBox3", "PF_ForDiagram"},       {"JwDBCheckBox2", "PF_ForPlan"},
        {"JwDBCheckBox4", "PF_LogPointsIncm10"},
    };
    int i = 0;
    for (const auto& b : boxes) {
        auto* box = NewItemFormControl<TJwDBCheckBox>(Page, b.Name, 4 + (i % 2) * 170, top + (i / 2) * 20, 166, 18);
        box->SetJwField(field(b.Field));
        ++i;
    }
    top += ((i + 1) / 2) * 20 + 4;
    bound(static_cast<TJwDBEdit*>(nullptr), "PF_TexScale", "JwDBEdit1", 100, 21);
    bound(static_cast<TJwDBLookUpComboBox*>(nullptr), "PF_TexQuality", "JwDBLookUpComboBox1", 150, 21);
    top += 2;
    PF_AutoScale = NewItemFormControl<TCheckBox>(Page, "PF_AutoScale", 4, top, 160, 18);
    PF_AutoScale->SetCaption("Scale automatically");
    CB_DKEDITDrawMode = NewItemFormControl<TCheckBox>(Page, "CB_DKEDITDrawMode", 174, top, 160, 18);
    CB_DKEDITDrawMode->SetCaption("Zero line thickness");
    CB_DKEDITDrawMode->Hint = "Zerowe grubości linii oraz brak wypełnienia obiektów rysunków.";
    top += 22;

    LookUp1 = std::make_unique<TCustomLookUp>();
    LookUp1->SetName("LookUp1");
    LookUp1->Add(std::make_unique<TCustomLookUpItem>("Rysunek", 0));
    LookUp1->GetItem(0)->SetIdStr("Rys");
    LookUp1->SetDrawStyle(ldsLookUpDraw);
    LookUp1->OnDrawItem = [this](TControl*, TCanvas& Canvas, TDisplayStyle, int, int, const TRect& Rect, int,
                                 TOwnerDrawState, int) { DrawBlockSample(LookUp1GetPicture(), Canvas, Rect); };
    NumEdit1 = NewItemFormControl<TNumEdit>(Page, "NumEdit1", 4, top, 60, 21);
    NumEdit1->ValMin = 10;
    NumEdit1->ValMax = 300;
    NumEdit1->SetValue(30);
    NumEdit2 = NewItemFormControl<TNumEdit>(Page, "NumEdit2", 68, top, 60, 21);
    NumEdit2->ValMin = 10;
    NumEdit2->ValMax = 100;
    NumEdit2->SetValue(20);
    top += 24;
    LUpL_SamplePicture = NewItemFormControl<TLookUpList>(Page, "LUpL_SamplePicture", 4, top, 120, 34);
    LUpL_SamplePicture->SetLookUp(LookUp1.get());
    CB_SamplePicture = NewItemFormControl<TLookUpComboBox>(Page, "CB_SamplePicture", 130, top, 120, 24);
    CB_SamplePicture->SetLookUp(LookUp1.get());
    NumEdit1->OnChange = [this](TObject*) { NumEdit1Change(); };
    NumEdit2->OnChange = [this](TObject*) { NumEdit2Change(); };
    NumEdit1Change();
    NumEdit2Change();
}

void TF_CatBlockItem::BuildGLPage(TWinControl* Page)
{
    TJwDBRecord* r = DM_Graph ? DM_Graph->R_Block : nullptr;
    SpeedButton1 = NewSpeedButton(Page, "SpeedButton1", "Skaluj blok", 322, 4);
    SpeedButton1->OnClick = [this](TObject*) { Sbtn_ScaleClick(); };
    int top = 4;
    for (const char* name : {"PF_GLPictureScale", "PF_GLRotXAngle", "PF_GLRotYAngle", "PF_GLRotZAngle"}) {
        TCustomJwField* f = r ? r->FieldByName(name) : nullptr;
        auto* l = NewItemFormControl<TJwDBCaptionLabel>(Page, (std::string("L_") + (name + 3)).c_str(), 4, top + 3,
                                                         110, 16);
        l->SetJwField(f);
        auto* e = NewItemFormControl<TJwDBEdit>(Page, (std::string("ED_") + (name + 3)).c_str(), 118, top, 100, 21);
        e->SetJwField(f);
        top += 24;
    }
}

void TF_CatBlockItem::DoShow()
{
    TCustomCatItemForm0::DoShow();
    DrawRight2->Show();
    DrawTabData2->Show();
    if (DrawWnd->GetPicture()) DrawWnd->RefreshView(0.02);
    DrawWnd->Repaint();
    // The graphics table, then the texts in front.
    DrawTabData2->ShowTable(DM_Graph, 2);
    DrawTabData2->ShowTable(DM_Graph, 1);
}

void TF_CatBlockItem::ShowItem(TCatItem* Item)
{
    if (DM_Graph) DM_Graph->ClearSelectionTables();
    FItem = dynamic_cast<TCatBlockItem*>(Item);
    if (DM_Graph) DM_Graph->ShowBlockTextureFields(false);
    if (FItem) {
        ShowItemPicture();
        TCustomCat* cat = FItem->GetCat();
        if (LB_Blocks->GetCat() != cat || (cat && LB_Blocks->Items->Count() != cat->GetCount())) {
            const int top = LB_Blocks->GetTopIndex(), current = LB_Blocks->GetItemIndex();
            const int typ = CB_SelAvaiableBlocksTyp->GetItemIndex();
            LB_Blocks->SetCat(cat);
            CB_SelAvaiableBlocksTyp->SetCat(cat);
            const int count = LB_Blocks->Items->Count();
            if (top >= 0 && top < count) LB_Blocks->SetTopIndex(top);
            if (current >= 0 && current < count) LB_Blocks->SetItemIndex(current);
            if (typ >= 0 && typ < CB_SelAvaiableBlocksTyp->Items->Count()) CB_SelAvaiableBlocksTyp->SetItemIndex(typ);
        }
        LB_Blocks->Invalidate();
    } else {
        ShowItemPicture();
        LB_Blocks->SetCat(nullptr);
    }
    for (TControl* c : std::initializer_list<TControl*>{LB_Blocks, L_AvaiableBlocks, CB_SelAvaiableBlocksTyp})
        c->SetVisible(FItem != nullptr);
    LUpL_SamplePicture->Invalidate();
    CB_SamplePicture->Invalidate();
}

void TF_CatBlockItem::ShowItemPicture()
{
    const TLayerBoxFillingMark filling;
    if (GlobalDrawConfig) GlobalDrawConfig->SetLayerBox(dxCB_Layers);
    TVectPicture* picture = FItem ? FItem->Picture : nullptr;
    if (!picture) {
        DrawWnd->SetPicture(nullptr);
        dxCB_Layers->Items->Clear();
        return;
    }
    picture->SetSystemPicture((FItem->Flags & TCatBlockItem::bfSystem) != 0);
    picture->EnsureDefaultLayer();
    TLayer* current = FItem->DefaulLayerId >= 0 ? picture->FindLayerByNumber(FItem->DefaulLayerId) : nullptr;
    if (!current) current = picture->FindLayer("0");
    if (current) picture->SetCurLayer(current);
    picture->SetDrawingLayer(current);
    FItem->RestorePoints();
    if (DM_Graph && !picture->OnObjectSelChange) DM_Graph->BindSelectionTables(picture);
    picture->OnGetNewGraphObject = [](TVectPicture* Sender, int32_t SelMode, int32_t X, int32_t Y, TLayer*& Layer,
                                      TGraphObject*& Object, bool& ExtendedDraw, int32_t Typ) {
        CreateNewGraphObject(Sender, SelMode, X, Y, Layer, Object, ExtendedDraw, Typ);
    };
    DrawWnd->SetPicture(picture);
    picture->FillLayerBox();
    if (PF_AutoScale->GetChecked()) DrawWnd->RefreshView(0.02);
}

void TF_CatBlockItem::PointButtonClick(int Index)
{
    if (Index < 0 || Index > 5 || !GlobalDrawConfig) return;
    const TPointButton& p = PointButtonTable[Index];
    GlobalDrawConfig->SetSelMode(p.SelMode);
    ToolCursorId = crDrawTool;
    if (TdxBarButton* b = PointButtons[static_cast<size_t>(Index)])
        SetToolCursorFromBitmap(*b->GetGlyph(), p.Overlays, 1);
    ConnectableKinds.reset();
    TDrawWnd* wnd = ActiveDrawWnd ? ActiveDrawWnd : DrawWnd;
    if (wnd->CanFocus()) wnd->SetFocus();
    wnd->UpdateToolCursor();
}

void TF_CatBlockItem::Sbtn_ScaleClick()
{
    if (ScaleBlockPicture(DrawWnd->GetPicture())) DrawWnd->RefreshView(0.02);
}

void TF_CatBlockItem::Sbtn_RenameClick()
{
    if (!DM_Graph) return;
    auto* item = dynamic_cast<TCatItem*>(DM_Graph->R_Block->GetLinkedObject());
    TCustomCat* cat = item ? item->GetCat() : nullptr;
    if (!cat) return;
    if (cat->RenameItem(item, ED_Symbol->GetText())) DM_Graph->PF_Symbol->UpdateControls(true, false, true);
}

void TF_CatBlockItem::JwTabSetExtChange(int NewTab)
{
    TVectPicture* picture = FItem ? FItem->Picture : nullptr;
    if (picture && Notebook->GetPageIndex() == 0) picture->ClearSelection(nullptr, true);
    if (DM_Graph) DM_Graph->ClearSelectionTables();
    Notebook->SetPageIndex(NewTab);
}

void TF_CatBlockItem::dxCB_LayersDropDown()
{
    FLayersDroppedDown = true;
}

void TF_CatBlockItem::dxCB_LayersChange()
{
    TDrawWnd* wnd = ActiveDrawWnd ? ActiveDrawWnd : DrawWnd;
    TVectPicture* picture = wnd ? wnd->GetPicture() : nullptr;
    const bool dropped = FLayersDroppedDown;
    FLayersDroppedDown = false;
    if (!picture || LayerBoxFilling) return;
    const int i = dxCB_Layers->GetItemIndex();
    if (i < 0) return;
    if (dropped && i == dxCB_Layers->Items->Count() - 1) {
        picture->EditLayersAndSelect();
        return;
    }
    TVectPicture* owner = GlobalDrawConfig && GlobalDrawConfig->LayerBox == dxCB_Layers && GlobalDrawConfig->LayerBoxPicture
                              ? GlobalDrawConfig->LayerBoxPicture
                              : DrawWnd->GetPicture();
    if (!owner) return;
    if (TLayer* layer = owner->FindLayer(dxCB_Layers->Items->Get(i))) {
        owner->SetCurLayer(layer);
        owner->SetDrawingLayer(layer);
    }
}

void TF_CatBlockItem::dxCB_LayersDrawItem(int Index, TRect Rect, uint32_t State)
{
    TCanvas* canvas = dxCB_Layers->GetCanvas();
    if (!canvas || Index < 0 || Index >= dxCB_Layers->Items->Count()) return;
    const bool selected = State & odSelected;
    canvas->Brush->SetColor(selected ? clHighlight : clWindow);
    canvas->FillRect(Rect);
    TVectPicture* picture = GlobalDrawConfig && GlobalDrawConfig->LayerBox == dxCB_Layers ? GlobalDrawConfig->LayerBoxPicture
                                                                                          : DrawWnd->GetPicture();
    const std::string name = dxCB_Layers->Items->Get(Index);
    TLayer* layer = Index < dxCB_Layers->Items->Count() - 1 && picture ? picture->FindLayer(name) : nullptr;
    const TRect glyph{Rect.Left + 2, Rect.Top + (Rect.Bottom - Rect.Top - 14) / 2, Rect.Left + 16,
                      Rect.Top + (Rect.Bottom - Rect.Top - 14) / 2 + 14};
    if (layer) {
        DrawLayerGlyph(*canvas, *layer, glyph);
    } else if (DM_Glyphs && DM_Glyphs->ImageList) {
        const int index = Index == dxCB_Layers->Items->Count() - 1 ? LayerEditGlyph : LayerUnknownGlyph;
        if (index < DM_Glyphs->ImageList->Count())
            DM_Glyphs->ImageList->Draw(*canvas, glyph.Left, glyph.Top, index, dxCB_Layers->GetEnabled());
    }
    canvas->Brush->SetStyle(bsClear);
    canvas->Font->SetColor(!dxCB_Layers->GetEnabled() ? clGrayText : selected ? clHighlightText : clWindowText);
    canvas->TextOut(Rect.Left + 20, Rect.Top + 1, name);
    canvas->Brush->SetStyle(bsSolid);
}

void TF_CatBlockItem::NumEdit1Change()
{
    if (NumEdit1->GetText().empty()) NumEdit1->SetValue(30);
    const double v = NumEdit1->GetValue();
    if (v >= 10 && v <= 300) {
        LUpL_SamplePicture->SetItemHeight(static_cast<int>(v));
        LUpL_SamplePicture->SetHeight(static_cast<int>(v) + 4);
    }
}

void TF_CatBlockItem::NumEdit2Change()
{
    if (NumEdit2->GetText().empty()) NumEdit2->SetValue(20);
    const double v = NumEdit2->GetValue();
    if (v >= 10 && v <= 100) CB_SamplePicture->SetItemHeight(static_cast<int>(v));
}

TVectPicture* TF_CatBlockItem::LookUp1GetPicture() const { return DrawWnd ? DrawWnd->GetPicture() : nullptr; }

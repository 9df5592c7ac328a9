// The drawing module's tool actions and the objects their tools make at a click in a drawing
// window: arming from a look-up choice, every tool code's class and layer, the picture tool's
// size and place, the command tool, frozen layers, read-only windows, the cut of polygons and
// the loupe.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "common/TestUtil.h"
#include "graph/DxfReader.h"
#include "datafw/PullDownActions.h"
#include "graph/BlockObjects.h"
#include "graph/Blocks.h"
#include "graph/CommandObjects.h"
#include "graph/CurveObjects.h"
#include "graph/DMGraph.h"
#include "graph/DimensionObject.h"
#include "graph/DrawToolState.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndConfig.h"
#include "graph/EllipseObjects.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/PictureWindow.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBInteger.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpCombo.h"
#include "datafw/LookUpKinds.h"
#include "graph/FPictureProp.h"
#include "graph/FSelectFontName.h"
#include "graph/Magnifier.h"
#include "platform/gui/Edits.h"
#include "graph/PictureObject.h"
#include "graph/PictureUndo.h"
#include "graph/PointObjects.h"
#include "graph/PolyLineObjects.h"
#include "graph/TextObjects.h"
#include "graph/ToolCursors.h"
#include "graph/TriangleObjects.h"
#include "graph/VIPImage.h"
#include "graph/VectPicture.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/Scrolling.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Metafile.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"

namespace {

struct DrawToolActionsTest : ::testing::Test {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TDrawWnd* Wnd = nullptr;
    std::unique_ptr<TVectPicture> Picture = std::make_unique<TVectPicture>(nullptr);
    std::unique_ptr<TDrawWndConfig> Config = std::make_unique<TDrawWndConfig>(nullptr);
    bool SavedOrto = GlobalDrawConfig->Orto;

    void SetUp() override
    {
        ASSERT_NE(DM_Graph, nullptr);
        ResetToSelectMode();
        Wnd = ShowPictureWindow(*Form, *Config, *Picture);
        Picture->OnGetNewGraphObject = [](TVectPicture* p, int32_t mode, int32_t x, int32_t y, TLayer*& l,
                                          TGraphObject*& o, bool& ext, int32_t typ) {
            CreateNewGraphObject(p, mode, x, y, l, o, ext, typ);
        };
        Wnd->SetFocus();
        Application->ProcessMessages();
        Config->SnapOn = false;
    }
    void TearDown() override
    {
        if (Magnifier) ToggleMagnifier();
        GlobalDrawConfig->FinishConstruction();
        ResetToSelectMode();
        GlobalDrawConfig->Orto = SavedOrto;
    }
    TCustomAction* Act(const char* Name)
    {
        TCustomAction* a = DM_Graph->FindAction(Name);
        EXPECT_NE(a, nullptr) << Name;
        return a;
    }
    TPoint At(int32_t x, int32_t y) const { return Wnd->DrawingToClient({x, y}); }
    void Click(TPoint d)
    {
        SendMouseEvent(Wnd, WM_MOUSEMOVE, At(d.X, d.Y));
        SendMouseEvent(Wnd, WM_LBUTTONDOWN, At(d.X, d.Y), ssLeft);
        SendMouseEvent(Wnd, WM_LBUTTONUP, At(d.X, d.Y));
    }
    // What the handler makes for the tool at (x, y), with its layer.
    TGraphObject* Make(int32_t Tool, int32_t x, int32_t y, TLayer*& Layer, bool& Extended)
    {
        TGraphObject* o = nullptr;
        Layer = nullptr;
        Extended = false;
        CreateNewGraphObject(Picture.get(), Tool, x, y, Layer, o, Extended, EmptyInt);
        return o;
    }
};

TEST_F(DrawToolActionsTest, SaveAsDxfWritesTheActivePictureInCentimetres)
{
    Picture->GetDefaultLayer()->Add(new TLineObject(0, 0, 120, 0));
    const std::string target = TempPath("saved_by_action.dxf");
    std::remove(target.c_str());
    std::string ext;
    SetFileDialogRunner([&](TOpenDialog& d) {
        ext = d.DefaultExt;
        d.FileName = target;
        return true;
    });
    Act("act_FileSaveDXF")->Execute();
    SetFileDialogRunner(nullptr);
    // DWG files are not written: the dialog proposes DXF.
    EXPECT_EQ(ext, "dxf");
    const std::string text = ReadAll(target);
    const TDxfDrawing d = ReadDxf(std::vector<uint8_t>(text.begin(), text.end()));
    EXPECT_NEAR(d.XMax - d.XMin, 120, 1e-6);
}

TEST_F(DrawToolActionsTest, FilledTriangleChosenInTheLookUpIsDrawnWithOrthoOff)
{
    auto* triangle = dynamic_cast<TLookUpAction*>(Act("act_DrawTriangle"));
    ASSERT_NE(triangle, nullptr);
    triangle->Update();
    EXPECT_TRUE(triangle->Enabled);
    triangle->SetSelectedText(nullptr, "Треугольник с заливкой", "");
    EXPECT_EQ(GlobalDrawConfig->SelMode, 4);
    EXPECT_EQ(GetCommandObject(), nullptr);
    GlobalDrawConfig->Orto = true;
    Click({20, 30});
    ASSERT_EQ(Picture->GetDefaultLayer()->Count(), 1);
    auto* made = dynamic_cast<TTriangleObject*>(Picture->GetDefaultLayer()->Object(0));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->GetFilled());
    EXPECT_FALSE(GlobalDrawConfig->Orto);
}

TEST_F(DrawToolActionsTest, EveryToolCodeMakesItsClassOnItsLayer)
{
    auto* user = new TLayer();
    user->SetName("walls");
    Picture->AddLayer(user);
    Picture->SetCurLayer(user);
    struct Row {
        int32_t Tool;
        const std::type_info& Class;
        bool Filled, Extended, BaseLayer, OrthoOff;
    };
    const Row rows[] = {
        {1, typeid(TPointObject), false, false, false, false},
        {2, typeid(TLineObject), false, true, false, false},
        {3, typeid(TTriangleObject), false, true, false, true},
        {4, typeid(TTriangleObject), true, true, false, true},
        {6, typeid(TRectangleObject), true, true, false, true},
        {8, typeid(TPolyLineObject), true, true, false, false},
        {10, typeid(TPolyBezierObject), true, true, false, false},
        {12, typeid(TArcObject), true, true, false, true},
        {16, typeid(TArc2Object), true, true, false, true},
        {18, typeid(TEllipseObject), true, true, false, true},
        {21, typeid(TTextObject), true, false, false, false},
        {23, typeid(TTextLabelObject), false, true, false, true},
        {27, typeid(TBlockObject), false, false, false, true},
        {31, typeid(TDimObject), false, true, false, true},
        {34, typeid(TRelativeConnectionPointObject), false, false, true, false},
        {35, typeid(TRelativeSimpleInsertionPointObject), false, false, true, false},
        {36, typeid(TRelativeInsertionPointObject), false, false, true, false},
        {37, typeid(TRelativeMirrorHPointObject), false, false, true, false},
        {38, typeid(TRelativeMirrorVPointObject), false, false, true, false},
        {39, typeid(TRelativeRotatePointObject), false, false, true, false},
        {55, typeid(TTrapeziumObject), true, false, false, false},
        {56, typeid(TDividePolyLineObject), false, true, false, false},
        {57, typeid(TRelativeSelectorPointObject), false, false, true, false},
    };
    for (const Row& r : rows) {
        TLayer* layer = nullptr;
        bool extended = false;
        GlobalDrawConfig->Orto = true;
        std::unique_ptr<TGraphObject> o(Make(r.Tool, 40, -30, layer, extended));
        EXPECT_EQ(GlobalDrawConfig->Orto, !r.OrthoOff) << r.Tool;
        ASSERT_NE(o, nullptr) << r.Tool;
        EXPECT_EQ(typeid(*o), r.Class) << r.Tool;
        EXPECT_EQ(o->X, 40) << r.Tool;
        EXPECT_EQ(o->Y, -30) << r.Tool;
        EXPECT_EQ(o->GetFilled() != 0, r.Filled) << r.Tool;
        EXPECT_EQ(extended, r.Extended) << r.Tool;
        EXPECT_EQ(layer, r.BaseLayer ? Picture->GetDefaultLayer() : user) << r.Tool;
    }
    // The vertical half ellipse, the framed text and the dimension's direction.
    TLayer* layer = nullptr;
    bool extended = false;
    std::unique_ptr<TGraphObject> arc(Make(14, 0, 0, layer, extended));
    EXPECT_TRUE(static_cast<TArc2Object*>(arc.get())->GetVerticalChord());
    EXPECT_FALSE(arc->GetFilled());
    std::unique_ptr<TGraphObject> text(Make(20, 0, 0, layer, extended));
    EXPECT_TRUE(static_cast<TTextObject*>(text.get())->Framed);
    EXPECT_FALSE(text->GetFilled());
    // The table tool, the label kind and anything unknown make nothing.
    for (int32_t tool : {22, 26, 28, 40, 99}) {
        std::unique_ptr<TGraphObject> none(Make(tool, 0, 0, layer, extended));
        EXPECT_EQ(none, nullptr) << tool;
    }
}

TEST_F(DrawToolActionsTest, FrozenLayerRefusesTheObjectWithAMessage)
{
    Picture->GetDefaultLayer()->SetFrozen(true);
    TGraphObject* o = reinterpret_cast<TGraphObject*>(1);
    const auto boxes = AnswerMessageBoxes(mrOk, [&] {
        TLayer* layer = nullptr;
        bool extended = false;
        o = Make(5, 0, 0, layer, extended);
    });
    EXPECT_EQ(o, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Прямоугольник"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(Picture->GetDefaultLayer()->GetName()), std::string::npos) << boxes[0];
}

TEST_F(DrawToolActionsTest, PictureIsCutToTheLargestSizeAndKeptInsideTheLimits)
{
    const int32_t limit = Picture->GetXLimit();
    ASSERT_GT(limit, 1000);
    TPictureObject* pending = DM_Graph->PendingPicture();
    TBitmap bmp;
    bmp.SetSize(8, 4);
    pending->SetGraphic(&bmp);
    pending->DX = 500;
    pending->DY = 300;
    pending->RecalcLine();
    TLayer* layer = nullptr;
    bool extended = false;
    // Past the right limit: pushed back to end one unit inside the limit less the margin.
    std::unique_ptr<TGraphObject> right(Make(24, limit - 200, 100, layer, extended));
    auto* p = dynamic_cast<TPictureObject*>(right.get());
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, pending);
    EXPECT_EQ(p->DX, 500);
    EXPECT_EQ(p->Y, 100);
    const int32_t margin = limit - (p->X + p->DX + 1);
    EXPECT_GT(margin, 0);
    EXPECT_LT(margin, 1000);
    // Placed just far enough left it stays where it was placed.
    std::unique_ptr<TGraphObject> inside(Make(24, limit - margin - 502, 0, layer, extended));
    EXPECT_EQ(inside->X, limit - margin - 502);
    // 70000 wide is cut to 64000 and, reaching past the limit, pushed back as well.
    pending->DX = 70000;
    std::unique_ptr<TGraphObject> wide(Make(24, 0, 0, layer, extended));
    p = dynamic_cast<TPictureObject*>(wide.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->DX, 64000);
    EXPECT_EQ(p->X, limit - margin - 64000 - 1);
    pending->SetGraphic(nullptr);
}

TEST_F(DrawToolActionsTest, DxfZeroPointIsAskedAboutOnPlansOnly)
{
    TPictureObject* pending = DM_Graph->PendingPicture();
    TVIPImage vip;
    vip.Format = 9;
    vip.XMin = -10;
    vip.YMin = -20;
    vip.XMax = 300;
    vip.YMax = 400;
    vip.Scale = 1;
    vip.SetWidth(310);
    vip.SetHeight(420);
    pending->SetGraphic(&vip);
    ASSERT_NE(dynamic_cast<TVIPImage*>(pending->GetGraphic()), nullptr);
    TLayer* layer = nullptr;
    bool extended = false;
    Picture->Kind = 0;
    std::unique_ptr<TGraphObject> o;
    auto boxes = AnswerMessageBoxes(mrYes, [&] { o.reset(Make(24, 50, 60, layer, extended)); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(o->X, 50);
    EXPECT_EQ(o->Y, 60);
    Picture->Kind = 1;
    Picture->ZeroX = 1000;
    Picture->ZeroY = 2000;
    boxes = AnswerMessageBoxes(mrYes, [&] { o.reset(Make(24, 50, 60, layer, extended)); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Связать ли нулевую точку"), std::string::npos) << boxes[0];
    EXPECT_EQ(o->X, 1000 - 10);
    EXPECT_EQ(o->Y, 2000 - 400);
    // The plan's window shows the whole drawing with a little room around it.
    const TViewRect v = Wnd->GetViewRect();
    EXPECT_LT(v.Left, 1000 - 10);
    EXPECT_GT(v.Right, 1000 + 300);
    EXPECT_LT(v.Top, 2000 - 400);
    EXPECT_GT(v.Bottom, 2000 + 20);
    EXPECT_LT(v.Right - v.Left, 3 * 420);
    // No: placed where clicked.
    boxes = AnswerMessageBoxes(mrNo, [&] { o.reset(Make(24, 50, 60, layer, extended)); });
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(o->X, 50);
    pending->SetGraphic(nullptr);
}

TEST_F(DrawToolActionsTest, MoveArmsTheCommandToolAndAClickMakesOneCommandObject)
{
    Act("act_Move")->Execute();
    EXPECT_EQ(GlobalDrawConfig->SelMode, 25);
    EXPECT_EQ(DM_Graph->CommandTool, 13);
    TLayer* layer = nullptr;
    bool extended = false;
    std::unique_ptr<TGraphObject> o(Make(25, 10, 20, layer, extended));
    ASSERT_NE(dynamic_cast<TCommandGraphObject*>(o.get()), nullptr);
    EXPECT_EQ(static_cast<TCommandGraphObject*>(o.get())->CommandCode, 13);
    EXPECT_EQ(layer, Picture->GetCommandLayer());
    EXPECT_EQ(GlobalDrawConfig->SelMode, 42);
    // Emptying the command layer forgot the pending command.
    EXPECT_EQ(DM_Graph->CommandTool, 255);
    // Any other command makes nothing.
    GlobalDrawConfig->NewObjectTyp = 7;
    std::unique_ptr<TGraphObject> none(Make(25, 10, 20, layer, extended));
    EXPECT_EQ(none, nullptr);
}

TEST_F(DrawToolActionsTest, BlockAndSelectorToolsPlaceTheirArmedObjects)
{
    auto* user = new TLayer();
    user->SetName("symbols");
    Picture->AddLayer(user);
    Picture->SetCurLayer(user);
    // The block tool arms a block template; a click places a copy on the current layer.
    Act("act_DrawInsertBlock")->Execute();
    EXPECT_EQ(GlobalDrawConfig->SelMode, 27);
    ASSERT_NE(dynamic_cast<TBlockObject*>(GetCommandObject()), nullptr);
    Click({30, 40});
    ASSERT_EQ(user->Count(), 1);
    auto* block = dynamic_cast<TBlockObject*>(user->Object(0));
    ASSERT_NE(block, nullptr);
    EXPECT_NE(static_cast<TGraphObject*>(block), GetCommandObject());
    EXPECT_EQ(block->X, 30);
    // A selector of the type chosen goes to the base layer.
    auto* selector = dynamic_cast<TLookUpAction*>(Act("act_DrawSelectorPoint"));
    ASSERT_NE(selector, nullptr);
    selector->SetSelectedText(nullptr, "Obracanie 90", "");
    EXPECT_EQ(GlobalDrawConfig->SelMode, 57);
    EXPECT_EQ(GlobalDrawConfig->NewObjectTyp, 1);
    Click({-60, 20});
    TLayer* base = Picture->GetDefaultLayer();
    ASSERT_EQ(base->Count(), 1);
    auto* point = dynamic_cast<TRelativeSelectorPointObject*>(base->Object(0));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetTyp(), 1);
}

TEST_F(DrawToolActionsTest, ReadOnlyWindowDisablesEveryTool)
{
    const char* tools[] = {"act_DrawPoint", "act_DrawLine", "act_DrawTriangle", "act_DrawRect", "act_DrawText",
                           "act_DrawDimH", "act_DrawCutObject", "act_DrawGlueObject", "act_DrawInsertBlock",
                           "act_DrawFilePicture", "act_DrawSelectorPoint", "act_Move", "act_DrawCrop"};
    for (const char* name : tools) {
        TCustomAction* a = Act(name);
        a->Update();
        EXPECT_TRUE(a->Enabled) << name;
    }
    Picture->SetReadOnly(true);
    for (const char* name : tools) {
        TCustomAction* a = Act(name);
        a->Update();
        EXPECT_FALSE(a->Enabled) << name;
    }
    // Selecting stays possible.
    Act("act_DrawSelect")->Update();
    EXPECT_TRUE(Act("act_DrawSelect")->Enabled);
    Picture->SetReadOnly(false);
}

TEST_F(DrawToolActionsTest, PropertiesActionOpensTheDialogOfTheOneSelectedPicture)
{
    TCustomAction* a = Act("act_DrawEditObjectProperties");
    TLayer* layer = Picture->GetDefaultLayer();
    auto* picture = new TPictureObject(-50, -50, 50, 50);
    auto* line = new TLineObject(0, 0, 40, 40);
    layer->Add(picture);
    layer->Add(line);
    struct TCase {
        const char* What;
        std::vector<TGraphObject*> Selected;
        bool ReadOnly;
        bool Enabled;
    } cases[] = {
        {"nothing selected", {}, false, false},
        {"a line has no dialog", {line}, false, false},
        {"the picture alone", {picture}, false, true},
        {"the picture and a line", {picture, line}, false, false},
        {"a read-only window", {picture}, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Picture->ClearSelection(nullptr, true);
        for (TGraphObject* o : c.Selected) Picture->SelectObject(o, true);
        Picture->SetReadOnly(c.ReadOnly);
        a->Update();
        EXPECT_EQ(a->Enabled, c.Enabled);
    }
    Picture->SetReadOnly(false);
    Picture->ClearSelection(nullptr, true);
    Picture->SelectObject(picture, false);
    // The picture's own properties window opens; Cancel leaves it.
    TCustomForm* opened = nullptr;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        auto* form = dynamic_cast<TF_PictureProp*>(Screen->ActiveForm());
        if (!form) return;
        timer.SetEnabled(false);
        opened = form;
        EXPECT_EQ(form->GetEditedObject(), picture);
        form->Btn_Close->Click();
    };
    a->Update();
    a->Execute();
    EXPECT_NE(opened, nullptr);
    Picture->ClearSelection(nullptr, true);
}

TEST_F(DrawToolActionsTest, ToolCursorsShowTheToolsGlyphBesideTheCross)
{
    // The pixels of the tool cursor that invert the screen, read back from the cursor.
    const auto inverted = [this](const char* Name) {
        Act(Name)->Update();
        Act(Name)->Execute();
        const TCursorHandle* c = CursorSlot(crDrawTool);
        std::vector<TPoint> pixels;
        if (!c) return pixels;
        for (int y = 0; y < c->Height(); ++y)
            for (int x = 0; x < c->Width(); ++x)
                if (c->Pixel(x, y) == cpInverted) pixels.push_back({x, y});
        return pixels;
    };
    const auto line = inverted("act_DrawLine");
    const auto rect = inverted("act_DrawRect");
    ASSERT_GT(line.size(), 8u);
    EXPECT_GT(rect.size(), line.size());
    // The glyph sits in the cursor's bottom-right corner, clear of the cross round (7, 7).
    for (const TPoint& p : line) EXPECT_TRUE(p.X > 14 || p.Y > 14) << p.X << "," << p.Y;
    EXPECT_EQ(GlobalDrawConfig->SelMode, 5);
    // The cutting tool shows its cutting line too.
    EXPECT_GT(inverted("act_DrawCutObject").size(), line.size());
}

TEST_F(DrawToolActionsTest, ClipboardPicturesNeedTheirFormat)
{
    Clipboard()->Clear();
    TBitmap bmp;
    bmp.SetSize(6, 6);
    PutBitmapOnClipboard(bmp);
    struct {
        const char* Name;
        bool Enabled;
    } rows[] = {{"act_DrawCipboardTIFPicture", true},
                {"act_DrawCipboardPictureExt", true},
                {"act_DrawCipboardWMFPicture", false},
                {"act_DrawCipboardEMFPicture", false}};
    for (auto& r : rows) {
        TCustomAction* a = Act(r.Name);
        a->Update();
        EXPECT_EQ(a->Enabled, r.Enabled) << r.Name;
    }
    EXPECT_FALSE(Act("act_DrawScanPicture")->Visible);
    // The bitmap is taken and the picture tool armed; a click places a copy.
    Act("act_DrawCipboardTIFPicture")->Execute();
    EXPECT_EQ(GlobalDrawConfig->SelMode, 24);
    EXPECT_EQ(GetCommandObject(), DM_Graph->PendingPicture());
    Click({-100, -100});
    ASSERT_EQ(Picture->GetDefaultLayer()->Count(), 1);
    auto* placed = dynamic_cast<TPictureObject*>(Picture->GetDefaultLayer()->Object(0));
    ASSERT_NE(placed, nullptr);
    EXPECT_NE(placed->GetGraphic(), nullptr);
    // An empty clipboard leaves the tool.
    Clipboard()->Clear();
    Act("act_DrawCipboardTIFPicture")->Execute();
    EXPECT_EQ(GlobalDrawConfig->SelMode, 42);
    DM_Graph->PendingPicture()->SetGraphic(nullptr);
}

TEST_F(DrawToolActionsTest, HiddenCutActionCutsEverySelectedPolygon)
{
    auto square = [](int32_t x0) {
        auto* p = new TPolygonObject(x0, 0);
        p->AppendPoint(x0 + 40, 0);
        p->AppendPoint(x0 + 40, 40);
        p->AppendPoint(x0, 40);
        return p;
    };
    TLayer* l = Picture->GetDefaultLayer();
    TPolygonObject* a = square(0);
    TPolygonObject* b = square(100);
    auto* line = new TDividePolyLineObject(-10, 20);
    line->AppendPoint(200, 20);
    l->Add(a);
    l->Add(b);
    l->Add(line);
    Picture->SelectObject(a, false);
    Picture->SelectObject(b, false);
    Picture->SelectObject(line, false);
    EXPECT_FALSE(Act("act_DivideObject")->Visible);
    Act("act_DivideObject")->Execute();
    int polygons = 0;
    for (int i = 0; i < l->Count(); ++i)
        if (dynamic_cast<TPolygonObject*>(l->Object(i))) ++polygons;
    EXPECT_EQ(polygons, 4);
    // The line served both polygons and then went, as one undo step.
    EXPECT_FALSE(l->Contains(line));
    EXPECT_EQ(b->GetAbsPoint(2), (TPoint{140, 20}));
    Picture->GetUndo()->Undo();
    EXPECT_TRUE(l->Contains(line));
}

TEST_F(DrawToolActionsTest, ACuttingLineDrawnInTheWindowCutsThePolygon)
{
    TLayer* l = Picture->GetDefaultLayer();
    auto* square = new TPolygonObject(-100, -100);
    square->AppendPoint(100, -100);
    square->AppendPoint(100, 100);
    square->AppendPoint(-100, 100);
    l->Add(square);
    Act("act_DrawDivideObject")->Execute();
    Click({-150, 0});
    Click({150, 0});
    SendMouseEvent(Wnd, WM_RBUTTONDOWN, At(150, 0), ssRight);
    SendMouseEvent(Wnd, WM_RBUTTONUP, At(150, 0));
    TDividePolyLineObject* line = nullptr;
    for (int i = 0; i < l->Count(); ++i)
        if (auto* d = dynamic_cast<TDividePolyLineObject*>(l->Object(i))) line = d;
    ASSERT_NE(line, nullptr);
    ResetToSelectMode();
    Picture->SelectObject(square, false);
    Picture->SelectObject(line, false);
    Act("act_DivideObject")->Execute();
    ASSERT_EQ(l->Count(), 2);
    EXPECT_FALSE(l->Contains(line));
    std::vector<int32_t> heights;
    for (int i = 0; i < l->Count(); ++i) {
        auto* piece = dynamic_cast<TPolygonObject*>(l->Object(i));
        ASSERT_NE(piece, nullptr);
        int32_t top = INT32_MAX, bottom = INT32_MIN;
        for (int32_t k = 0; k < piece->GetPointCount(); ++k) {
            top = std::min(top, piece->GetAbsPoint(k).Y);
            bottom = std::max(bottom, piece->GetAbsPoint(k).Y);
        }
        heights.push_back(bottom - top);
    }
    EXPECT_EQ(heights, (std::vector<int32_t>{100, 100}));
}

TEST_F(DrawToolActionsTest, SwitchActionsWriteAndMirrorTheirSettings)
{
    for (const char* name : {"act_SynchroDataRes", "act_ContinuePipesDraw", "act_ContinueWallsDraw"}) {
        TCustomAction* a = Act(name);
        TCustomJwField* f = DM_Graph->R_GlobalDrawConfig->FieldByName(std::string("PF_") + (name + 4));
        const bool was = f->GetAsBoolean();
        a->Execute();
        EXPECT_EQ(f->GetAsBoolean(), !was) << name;
        EXPECT_EQ(a->Checked, !was) << name;
        f->SetAsBoolean(was);
        a->Update();
        EXPECT_EQ(a->Checked, was) << name;
    }
}

TEST_F(DrawToolActionsTest, LoupeOpensClosesAndTakesTheWorkOnTab)
{
    TCustomAction* loupe = Act("act_ViewMagnifier");
    loupe->Execute();
    ASSERT_NE(Magnifier, nullptr);
    loupe->Update();
    EXPECT_TRUE(loupe->Checked);
    auto* line = new TLineObject(-40, 0, 40, 0);
    Picture->GetDefaultLayer()->Add(line);
    SendMouseEvent(Wnd, WM_MOUSEMOVE, At(10, 10));
    Application->ProcessMessages();
    EXPECT_EQ(Magnifier->SourceWindow, Wnd);
    EXPECT_EQ(Magnifier->DrawWnd->GetPicture(), Picture.get());
    EXPECT_NEAR(Magnifier->DrawWnd->GetZoomPercent(), 200, 1);
    TBitmap shot;
    CopyClientPixels(Magnifier->DrawWnd, shot);
    shot.SaveToFile(ScreenshotPath("graph-loupe.png"));
    // Tab hands the work to the loupe and back.
    SendKeyEvent(Wnd, VK_TAB);
    Application->ProcessMessages();
    EXPECT_TRUE(Magnifier->InUse);
    SendKeyEvent(Magnifier->DrawWnd, VK_TAB);
    Application->ProcessMessages();
    EXPECT_FALSE(Magnifier->InUse);
    // A source window that goes leaves the loupe empty and hidden.
    auto* other = new TDrawWnd(Form.get());
    other->SetParent(Form.get());
    other->SetBounds(500, 0, 140, 140);
    other->SetPicture(Picture.get());
    SendMouseEvent(other, WM_MOUSEMOVE, {20, 20});
    EXPECT_EQ(Magnifier->SourceWindow, other);
    delete other;
    EXPECT_EQ(Magnifier->SourceWindow, nullptr);
    EXPECT_EQ(Magnifier->DrawWnd->GetPicture(), nullptr);
    EXPECT_FALSE(Magnifier->GetVisible());
    // A second command closes it.
    loupe->Execute();
    EXPECT_EQ(Magnifier, nullptr);
    loupe->Update();
    EXPECT_FALSE(loupe->Checked);
}

// The loupe shows with the drawing module's shared window settings: the grid switched on there
// appears in the loupe.
TEST_F(DrawToolActionsTest, TheLoupeShowsWithTheSharedWindowSettings)
{
    TDrawWndConfig* shared = DM_Graph->DRConf;
    const bool grid = shared->GetShowGrid();
    const int32_t step = shared->GetGrid();
    Act("act_ViewMagnifier")->Execute();
    ASSERT_NE(Magnifier, nullptr);
    TDrawWnd* loupe = Magnifier->DrawWnd;
    EXPECT_EQ(loupe->GetDrawConfig(), shared);
    SendMouseEvent(Wnd, WM_MOUSEMOVE, At(10, 10));
    Application->ProcessMessages();
    ASSERT_EQ(loupe->GetPicture(), Picture.get());
    shared->SetGrid(10);
    shared->SetShowGrid(false);
    loupe->HideCursor();
    TBitmap without, with;
    CopyClientPixels(loupe, without);
    shared->SetShowGrid(true);
    loupe->HideCursor();
    CopyClientPixels(loupe, with);
    EXPECT_GT(CountColor(with, TRect{0, 0, with.GetWidth(), with.GetHeight()}, GlobalDrawConfig->GridColor),
              CountColor(without, TRect{0, 0, without.GetWidth(), without.GetHeight()}, GlobalDrawConfig->GridColor) + 20);
    shared->SetGrid(step);
    shared->SetShowGrid(grid);
}

TEST(SelectFontNameTest, UnknownNameSelectsByLayerAndHidesTheSample)
{
    struct Row {
        bool Known;
        int Index;
        bool Sample;
    };
    for (const Row& r : {Row{false, 0, false}, Row{true, 1, true}}) {
        TF_SelectFontName form(nullptr);
        ASSERT_GT(form.FontLookUp->Count(), 1);
        const std::string known = form.FontLookUp->GetItem(1)->Caption;
        form.FontName = r.Known ? known : "No such font 123";
        form.Show();
        Application->ProcessMessages();
        EXPECT_EQ(form.LB_FontNames->GetItemIndex(), r.Index);
        EXPECT_EQ(form.Mem_FontPreview->GetVisible(), r.Sample);
        EXPECT_EQ(form.FontName, form.FontLookUp->GetItem(r.Index)->Caption);
        if (r.Known) {
            EXPECT_EQ(form.Mem_FontPreview->Font->GetName(), known);
            TBitmap shot;
            form.PaintTo(shot);
            shot.SaveToFile(ScreenshotPath("graph-font-name-window.png"));
        }
        form.Hide();
    }
}

TEST(MoveScaleOptionsTest, OneBoxPerOptionAndTheFieldWrittenOnlyOnOk)
{
    TForm owner(nullptr);
    auto* options = new TLookUp(&owner);
    options->Add("MX", "Przesuwanie w osi X", 0);
    options->Add("MY", "", 1);
    options->Add("SC", "Skalowanie", 2);
    auto* record = new TJwDBRecord(&owner);
    auto* field = new TDataIntegerField(&owner);
    field->SetName("PF_MoveScaleOptions");
    field->SetRecord(record);
    field->SetAsInteger(4);
    TF_MoveScaleOptions two(nullptr, options);
    options->Add("RT", "", 3);
    TF_MoveScaleOptions form(nullptr, options);
    // One more option, one and a half lines more.
    EXPECT_GT(form.ClientHeight(), two.ClientHeight());
    form.DB_CheckBoxGroup->SetJwField(field);
    ASSERT_EQ(form.DB_CheckBoxGroup->ItemCount(), 4);
    EXPECT_EQ(form.DB_CheckBoxGroup->Item(0)->GetCaption(), "MX");
    EXPECT_EQ(form.DB_CheckBoxGroup->Item(0)->Hint, "Przesuwanie w osi X");
    EXPECT_TRUE(form.DB_CheckBoxGroup->Item(2)->GetChecked());
    form.Show();
    form.DB_CheckBoxGroup->Item(0)->Click();
    EXPECT_EQ(field->GetAsInteger(), 4) << "nothing written before OK";
    form.DB_CheckBoxGroup->PostValue();
    EXPECT_EQ(field->GetAsInteger(), 5);
    form.Hide();
}

TEST(MoveScaleOptionsTest, ReferencePointOptionsAreWrittenOnOkOnly)
{
    TForm owner(nullptr);
    auto* options = new TLookUp(&owner);
    AddPointsOptions(*options);
    auto* record = new TJwDBRecord(&owner);
    auto* field = new TDataIntegerField(&owner);
    field->SetName("PF_Options");
    field->SetRecord(record);
    // X and VO set.
    field->SetAsInteger(1 | 1 << 9);
    // Ticks H and unticks X in the window shown modally, then presses the button given.
    auto run = [&](bool Ok) {
        TTimer timer(nullptr);
        timer.SetInterval(10);
        timer.OnTimer = [&](TObject*) {
            auto* form = dynamic_cast<TF_RefPointsOptions*>(Screen->ActiveForm());
            if (!form) return;
            timer.SetEnabled(false);
            EXPECT_EQ(form->GetCaption(), "Opcje punktów");
            TJwDBCheckBoxGroup& group = *form->DB_CheckBoxGroup;
            EXPECT_EQ(group.ItemCount(), 11);
            EXPECT_EQ(group.Item(5)->GetCaption(), "(Г) - Отобразить зеркально Г.");
            EXPECT_TRUE(group.Item(0)->GetChecked());
            EXPECT_TRUE(group.Item(9)->GetChecked());
            EXPECT_FALSE(group.Item(5)->GetChecked());
            group.Item(5)->Click();
            group.Item(0)->Click();
            (Ok ? form->Btn_Ok : form->Btn_Cancel)->Click();
        };
        return EditRefPointsOptions(nullptr, options, field);
    };
    EXPECT_FALSE(run(false));
    EXPECT_EQ(field->GetAsInteger(), 1 | 1 << 9) << "Cancel writes nothing";
    EXPECT_TRUE(run(true));
    EXPECT_EQ(field->GetAsInteger(), 1 << 5 | 1 << 9);
}

}  // namespace

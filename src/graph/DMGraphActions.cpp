// The drawing module's action list: one action per drawing tool, the insert-picture actions, the
// cut and glue tools, the exports, the mode switches and the loupe. A tool action only arms the
// engine (tool mode, pending object, cursor); the object is made at the next click in a drawing
// window by CreateNewGraphObject.
#include <string>
#include <vector>

#include "datafw/CatLookUp.h"
#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "datafw/PullDownActions.h"
#include "graph/Blocks.h"
#include "graph/DMGraph.h"
#include "graph/DWGCanvas.h"
#include "graph/DrawClipboard.h"
#include "graph/DrawToolState.h"
#include "graph/DrawWnd.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Magnifier.h"
#include "graph/PictureObject.h"
#include "graph/PolyLineObjects.h"
#include "graph/RIPImage.h"
#include "graph/RipProgram.h"
#include "graph/ToolCursors.h"
#include "graph/VectPicture.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Packs overlay numbers into one bit mask, bit n standing for overlay n: {0, 30} gives 1 + 2^30 =
// 0x40000001. Numbers must lie in 0..31 because the shift works on a 32-bit value; a repeated
// number changes nothing.
constexpr uint32_t Overlays(std::initializer_list<int> Numbers)
{
    uint32_t m = 0;
    for (int n : Numbers) m |= 1u << n;
    return m;
}
constexpr uint32_t ToolOverlays = Overlays({0, 30});

TDrawWnd* ActiveWindow() { return ActiveDrawWnd; }
// The common precondition of the tools that change a drawing. The null test must come first, since
// it guards the GetReadOnly call.
bool ActiveWritableWindow() { return ActiveDrawWnd && !ActiveDrawWnd->GetReadOnly(); }

// The object whose own properties dialog the properties action opens: the one object selected
// in the active writable window, when its class has such a dialog.
TGraphObject* ObjectWithPropertiesEditor()
{
    // The window test runs first because the lines below go through ActiveDrawWnd without asking
    // again; a window without a picture ends here too.
    if (!ActiveWritableWindow() || !ActiveDrawWnd->GetPicture()) return nullptr;
    TGraphObject* object = ActiveDrawWnd->GetPicture()->GetSingleSelected();
    return object && object->HasPropertiesEditor() ? object : nullptr;
}

// The tool code a tool action arms: its look-up's choice (else its default), else its tag.
uint8_t ToolCodeOf(TCustomAction* Action)
{
    if (auto* pull = dynamic_cast<TCustomPullDownAction*>(Action)) {
        const int32_t kind = pull->GetSelectedItemType();
        // Only 1..255 may pass: the code is returned in one byte, so 256 would wrap to 0. An empty
        // or out-of-range choice falls through to the tag. With act_DrawTriangle, choosing kind 4
        // returns 4, while no choice returns its tag 3.
        if (kind != EmptyInt && kind > 0 && kind < 256) return static_cast<uint8_t>(kind);
    }
    return static_cast<uint8_t>(Action->Tag);
}
// The 16 x 16 glyph of a tool: what it draws, in black, its filled parts grey, the cutting line
// navy and the glue point yellow - the colours the tool cursors show beside the cross.
void DrawToolGlyph(TCanvas& C, int32_t Code)
{
    C.Pen->SetColor(clBlack);
    C.Pen->SetWidth(1);
    C.Brush->SetColor(clGray);
    // The filled kinds are the second of a pair in most shape cases below, such as 3 and 4 for the
    // triangle, so one drawing call serves both and only the brush differs. A new filled kind has
    // to be added here as well as to its case.
    const bool filled = Code == 4 || Code == 6 || Code == 8 || Code == 10 || Code == 12 || Code == 18 || Code == 55;
    C.Brush->SetStyle(filled ? bsSolid : bsClear);
    switch (Code) {
    case 1: C.Rectangle(6, 6, 10, 10); break;
    case 2: C.MoveTo(2, 13); C.LineTo(14, 1); break;
    case 3: case 4: C.Polygon({{2, 13}, {8, 2}, {14, 13}}); break;
    case 5: case 6: C.Rectangle(2, 4, 14, 13); break;
    case 54: case 55: C.Polygon({{1, 13}, {5, 4}, {11, 4}, {15, 13}}); break;
    case 7: C.Polyline({{1, 13}, {5, 3}, {10, 11}, {14, 2}}); break;
    case 8: C.Polygon({{1, 13}, {5, 3}, {10, 9}, {14, 2}, {14, 13}}); break;
    case 9: case 10: C.PolyBezier({{1, 13}, {4, 0}, {11, 16}, {14, 2}}); break;
    case 11: case 12: C.Pie(1, 1, 15, 15, 15, 8, 8, 1); break;
    // Both end points lie at y 12, the middle of a box running from 4 to 20, so the chord cuts off
    // half an ellipse. All four kinds share the one glyph.
    case 13: case 14: case 15: case 16: C.Chord(1, 4, 15, 20, 15, 12, 1, 12); break;
    case 17: case 18: C.Ellipse(1, 3, 15, 13); break;
    case 19: case 20: case 21: case 26:
        // Code 19 is the bare letter; 20, 21 and 26 get a frame around it.
        if (Code != 19) C.Rectangle(1, 1, 15, 15);
        C.Brush->SetStyle(bsClear);
        C.Font->SetColor(clBlack);
        C.Font->SetSize(8);
        C.TextOut(4, 1, "A");
        break;
    case 23: C.Rectangle(6, 1, 15, 8); C.MoveTo(6, 8); C.LineTo(1, 14); break;
    case 24: C.Rectangle(1, 2, 15, 14); C.Polyline({{2, 12}, {6, 6}, {9, 10}, {11, 8}, {14, 12}}); break;
    case 27: C.Rectangle(1, 1, 10, 10); C.Rectangle(6, 6, 15, 15); break;
    case 30: C.MoveTo(1, 4); C.LineTo(1, 14); C.MoveTo(14, 4); C.LineTo(14, 14); C.MoveTo(1, 9); C.LineTo(15, 9); break;
    case 31: C.MoveTo(4, 1); C.LineTo(14, 1); C.MoveTo(4, 14); C.LineTo(14, 14); C.MoveTo(9, 1); C.LineTo(9, 15); break;
    case 50: case 51:
        C.MoveTo(1, 13); C.LineTo(14, 2);
        // The first stroke is already drawn in black, so the pen change colours only the second
        // one: navy for 50, black again for 51.
        C.Pen->SetColor(Code == 50 ? clNavy : clBlack);
        C.MoveTo(1, 2); C.LineTo(14, 13);
        if (Code == 51) {
            C.Brush->SetStyle(bsSolid);
            C.Brush->SetColor(clYellow);
            C.Rectangle(6, 6, 10, 10);
        }
        break;
    case 56: C.Pen->SetColor(clNavy); C.Polyline({{1, 8}, {5, 3}, {10, 13}, {14, 8}}); break;
    case 57: C.Ellipse(3, 3, 13, 13); C.MoveTo(8, 1); C.LineTo(8, 15); C.MoveTo(1, 8); C.LineTo(15, 8); break;
    // Any code without a case gets the arrow. That covers 0, which AddToolGlyphs passes for
    // act_Move, and 42, the tag of act_DrawSelect.
    default: C.Polygon({{3, 1}, {3, 13}, {6, 10}, {9, 15}, {11, 14}, {8, 9}, {12, 9}}); break;
    }
}

// Every action of the list that arms a tool gets its glyph (the command tool the arrow).
void AddToolGlyphs(TActionList& List, TComponent* Owner)
{
    auto* images = new TImageList(Owner, 16, 16);
    images->SetName("IL_DrawTools");
    for (int i = 0; i < List.ActionCount(); ++i) {
        TCustomAction* a = List.Actions(i);
        const bool command = a->GetName() == "act_Move";
        // A tag of 0 marks an action that arms no tool, so it keeps its image index untouched.
        // act_Move also has tag 0 but arms a command, hence the exception by name.
        if (a->Tag <= 0 && !command) continue;
        TBitmap glyph(16, 16);
        TCanvas& c = *glyph.GetCanvas();
        // The background must be the same white that AddMasked gets as its mask colour below, or
        // the glyph would keep an opaque square around it. For the same reason DrawToolGlyph must
        // not use white for parts that should show.
        c.Brush->SetColor(clWhite);
        c.FillRect({0, 0, 16, 16});
        DrawToolGlyph(c, command ? 0 : static_cast<int32_t>(a->Tag));
        // The index comes from the image list and not from i, because skipped actions leave the
        // two counts apart.
        a->ImageIndex = images->AddMasked(glyph, clWhite);
    }
    List.SetImages(images);
}

}  // namespace

// Caption of one zoom value, with the first word chosen by size: 399 gives "Масштаб 399%" and 400
// gives "Skala 400%". CreateDrawActions uses it to fill ZoomLookUp.
std::string ZoomValueCaption(int32_t Percent)
{
    return std::string(Percent >= 400 ? "Skala " : "Масштаб ") + IntToStr(Percent) + "%";
}

// The file dialog runs first and the export only if it returns true, so false means either that no
// file was chosen or that the export failed. The same DXFDWGFileName goes to the dialog and then
// to the export.
bool TDM_Graph::SavePictureAsDXFDWG(TVectPicture& Picture)
{
    return SelectDXFDWGSaveFile(DXFDWGFileName) && Picture.ExportDXFDWG(DXFDWGFileName, 1, true);
}

// Works like SavePictureAsDXFDWG, with its own file name variable, so the two exports do not
// disturb each other's name.
bool TDM_Graph::SavePictureAsMetafile(const TVectPicture& Picture)
{
    return SelectMetafileSaveFile(MetafileFileName) && Picture.ExportMetafile(MetafileFileName, true);
}

void TDM_Graph::CopyPictureToClipboard(TVectPicture& Picture)
{
    // Only the selected objects when there are any.
    Picture.PaintToMetafile(!Picture.Selection().empty());
}

// Linear search by exact, case-sensitive name. Returns null before CreateDrawActions has built the
// list and for an unknown name, so callers have to test the result.
TCustomAction* TDM_Graph::FindAction(const std::string& Name) const
{
    if (!ActionList) return nullptr;
    for (int i = 0; i < ActionList->ActionCount(); ++i)
        if (ActionList->Actions(i)->GetName() == Name) return ActionList->Actions(i);
    return nullptr;
}

// Creates the picture object on first use and hands out the same one from then on. FPendingPicture
// owns it and SharedPictureObject is only a plain pointer to it, so replacing the object means
// updating both. Since it is reused, it can still hold the graphic of an earlier insertion.
TPictureObject* TDM_Graph::PendingPicture()
{
    if (!FPendingPicture) {
        FPendingPicture = std::make_unique<TPictureObject>(0, 0, 100, 100);
        SharedPictureObject = FPendingPicture.get();
    }
    return FPendingPicture.get();
}

// The step shared by the tool actions: sets the engine's mode and builds the cursor from the
// action's glyph, with CursorMasks as a bit set made by Overlays. It does not touch the pending
// object; callers set or clear that themselves through SetCommandObject. Without GlobalDrawConfig
// it changes nothing.
void TDM_Graph::ArmTool(TCustomAction* Action, uint8_t Mode, uint32_t CursorMasks)
{
    if (!GlobalDrawConfig) return;
    GlobalDrawConfig->SetSelMode(Mode);
    ToolCursorId = crDrawTool;
    if (Action) SetToolCursorFromAction(*Action, CursorMasks, 1);
    // Nothing can be picked while a tool is armed.
    ConnectableKinds.reset();
}

// Arms a command instead of a shape. All commands share mode 25, so the command itself is passed
// on in CommandTool and NewObjectTyp; act_Move, for example, gives mode 25 with 13 in both. Any
// pending object is cleared first.
void TDM_Graph::StartCommand(uint8_t Command, TCustomAction* Action)
{
    if (!GlobalDrawConfig) return;
    SetCommandObject(nullptr, true);
    ArmTool(Action, 25, Overlays({0, 1, 5, 30}));
    CommandTool = Command;
    GlobalDrawConfig->NewObjectTyp = Command;
}

// The common end of every picture insertion. Ready says whether PendingPicture now holds something
// to place. If not, the selection mode returns, so a cancelled dialog or failed paste does not
// leave a tool armed. If so, mode 24 is set with the picture as pending object and the next click
// places it. The result tells which of the two happened.
bool TDM_Graph::PictureReady(bool Ready)
{
    if (!Ready || !GlobalDrawConfig) {
        ResetToSelectMode();
        return false;
    }
    // These steps stand in for ArmTool, which takes its cursor from an action; here a fixed cursor
    // is selected instead.
    GlobalDrawConfig->SetSelMode(24);
    SetCommandObject(PendingPicture(), true);
    ToolCursorId = 12;
    SelectToolCursor(ToolCursorId);
    ConnectableKinds.reset();
    return true;
}

bool TDM_Graph::Doact_DrawFilePictureExecute()
{
    TPictureObject* p = PendingPicture();
    // The graphic is tested as well as the dialog's result, so a load that leaves the object empty
    // counts as a failure. The previous file name is handed to the dialog.
    return PictureReady(p->LoadViaDialog(p->GetFileName(), true) && p->GetGraphic());
}

// This and the next two differ only in the format number given to PasteFromClipboard. A failed
// paste reaches PictureReady as false and ends in the selection mode.
bool TDM_Graph::Doact_DrawCipboardWMFPictureExecute() { return PictureReady(PendingPicture()->PasteFromClipboard(2)); }
bool TDM_Graph::Doact_DrawCipboardEMFPictureExecute() { return PictureReady(PendingPicture()->PasteFromClipboard(1)); }
bool TDM_Graph::Doact_DrawCipboardTIFPictureExecute() { return PictureReady(PendingPicture()->PasteFromClipboard(3)); }

// Pastes a picture and passes it through up to three optional or configured steps before arming
// it: the picture manager, a raster program, then conversion to ClipboardPictureFormat. Each step
// works on what the one before left in the shared pending object, so their order matters.
bool TDM_Graph::Doact_DrawCipboardPictureExtExecute()
{
    TPictureObject* p = PendingPicture();
    if (!p->PasteFromClipboard(3)) return PictureReady(false);
    if (ClipboardPictureRunManager) ProcessWithPictureManager(p);
    if (ClipboardPictureRunProgram) {
        // Without stored programs, or when asked to, the correction window opens; otherwise the
        // first program runs on the picture at once.
        auto* first = Cat_RipProg && Cat_RipProg->GetCount() > 0 ? dynamic_cast<TRipProgram*>(Cat_RipProg->GetItem(0)) : nullptr;
        // Fetched after the picture manager has run, so that the program works on the graphic
        // present now. If that is not a TRIPImage the cast gives null and the stored program is
        // skipped.
        auto* raster = dynamic_cast<TRIPImage*>(p->GetGraphic());
        if (!first || ClipboardPictureShowProgram) ProcessWithRasterProgram(p);
        else if (raster) first->Run(*raster);
    }
    p->ConvertToRasterFormat(ClipboardPictureFormat);
    // The graphic is checked only now, after every step that could have changed it.
    return PictureReady(p->GetGraphic() != nullptr);
}

bool TDM_Graph::Doact_DrawPicturesGluerExecute()
{
    TPictureObject* p = PendingPicture();
    // The pending object is reused, so the old graphic has to go first; otherwise the test below
    // could take an earlier picture for the gluer's result.
    p->SetGraphic(nullptr);
    if (!ProcessWithGluer(p) || !p->GetGraphic()) return PictureReady(false);
    if (auto* rip = dynamic_cast<TRIPImage*>(p->GetGraphic())) rip->FreeReducedCopy();
    return PictureReady(true);
}

// Cuts the selected polygons along the first selected dividing line; further lines in the
// selection are ignored. Polygons and line must be selected together. Without a window, a picture,
// a selection or a line it does nothing.
void TDM_Graph::DivideSelectedPolygons()
{
    TDrawWnd* wnd = ActiveWindow();
    TVectPicture* pic = wnd ? wnd->GetPicture() : nullptr;
    if (!pic || pic->Selection().empty()) return;
    // The polygons are gathered before any cutting starts, because the cut adds objects to the
    // picture and the selection should not be walked while that happens.
    std::vector<TPolygonObject*> polygons;
    TDividePolyLineObject* line = nullptr;
    for (TGraphObject* o : pic->Selection()) {
        if (auto* polygon = dynamic_cast<TPolygonObject*>(o)) polygons.push_back(polygon);
        else if (auto* l = dynamic_cast<TDividePolyLineObject*>(o); l && !line) line = l;
    }
    if (!line) return;
    // The new polygons already live on the picture's layer; the list only collects them.
    std::vector<TGraphObject*> pieces;
    CutPolygonsByPolyline(polygons, line, pieces);
    pic->RepaintWindows();
}

// Builds everything in dependency order: look-ups first, then the helper lambdas, then the actions
// that use both, and the glyphs last. LUp_Classes must already exist, since the sub look-ups are
// made from it. Handlers stored in actions outlive this call, so they capture by value; the
// helpers that capture by reference are used only while it runs.
void TDM_Graph::CreateDrawActions()
{
    ActionList = new TActionList(this);
    ActionList->SetName("ActionList");
    // Makes a look-up restricted to the given tool codes. The chosen code is what ToolCodeOf later
    // arms, so every number listed here must be a valid tool mode.
    auto sub = [this](const char* Name, std::initializer_list<int32_t> Kinds) {
        return NewSubLookUp(Name, LUp_Classes.get(), Kinds);
    };
    SLUp_Traingle = sub("SLUp_Traingle", {3, 4});
    SLUp_Rectangle = sub("SLUp_Rectangle", {5, 6});
    SLUp_PolyLine = sub("SLUp_PolyLine", {7, 8});
    SLUp_PolyBezier = sub("SLUp_PolyBezier", {9, 10});
    SLUp_Arc = sub("SLUp_Arc", {11, 12});
    SLUp_Arc2 = sub("SLUp_Arc2", {13, 14, 15, 16});
    SLUp_Elipse = sub("SLUp_Elipse", {17, 18});
    SLUp_Text = sub("SLUp_Text", {19, 20, 21});
    SLUp_Trapezium = sub("SLUp_Trapezium", {54, 55});
    LUp_Selectors = new TCustomLookUp(this);
    LUp_Selectors->SetName("LUp_Selectors");
    static const char* const selectors[][2] = {
        {"Standard", "TS_STANDARD"},
        {"Obracanie 90", "TS_ROTATE90"},
        {"Bezier'a", "TS_BEZIER"},
        {"Ukryty", "TS_HIDEN"},
        {"Obracanie", "TS_ROTATE"},
        {"Lustrazne odbicie H", "TS_MIRRORH"},
        {"Lustrazne odbicie V", "TS_MIRRORV"},
        {"Punk podłączenia innego obiektu", "TS_CONNPOINT"},
        {"Punkt wężownicy", "TS_UFRRAD"},
        {"Początek weżownicy", "TS_UFRRADSTART"},
        {"Punkt wężownicy projektanta", "TS_UFRADSETBYDESIGNER"},
        {"Przesuwanie w poziomie", "TS_HMOVEONLY"},
        {"Przesuwanie w pionie", "TS_VMOVEONLY"},
        {"Przesuwanie tylko w osi X", "TS_XMOVEONLY"},
        {"Przesuwanie tylko w osi Y", "TS_YMOVEONLY"},
        {"Przesuwanie tylko w osi X i Z", "TS_XZMOVEONLY"},
        {"Przesuwanie tylko w osi Y i Z", "TS_YZMOVEONLY"},
        {"Przesuwanie równoległe", "TS_PARALLELONLY"},
        {"Ustalanie strefy brzegowej", "TS_BORDERZONE"},
        {"Punkt podłączenia przewodów", "TS_PIPESCONNPOINT"},
    };
    // An item's value is its row in the table, and the selector tool passes that value on as
    // NewObjectTyp: "Bezier'a" is row 2 and so gives 2. Inserting or moving a row renumbers the
    // ones after it.
    for (int32_t i = 0; i < int32_t(std::size(selectors)); ++i) {
        auto item = std::make_unique<TCustomLookUpItem>(selectors[i][0], i, std::string());
        item->SetIdStr(selectors[i][1]);
        LUp_Selectors->Add(std::move(item));
    }
    LUp_PicturePasteFormat = new TCustomLookUp(this);
    LUp_PicturePasteFormat->SetName("LUp_PicturePasteFormat");
    LUp_PicturePasteFormat->Add(std::make_unique<TCustomLookUpItem>("TIF", 5, std::string()));
    LUp_PicturePasteFormat->Add(std::make_unique<TCustomLookUpItem>("JPG", 6, std::string()));
    ZoomLookUp = std::make_unique<TCustomLookUp>();
    ZoomLookUp->SetName("ZoomLookUp");
    for (int32_t v : ZoomValues) ZoomLookUp->Add(ZoomValueCaption(v), {}, v);
    // A window's scale is typed or chosen from the zoom values.
    if (TCustomJwField* scale = R_DrawWndConfig ? R_DrawWndConfig->FieldByName("PF_Scale") : nullptr) {
        // The field gets a plain pointer while ZoomLookUp keeps ownership, so the look-up must
        // live as long as the field may use it.
        scale->SetLookUp(ZoomLookUp.get());
        scale->LookUpReturnStr = rsId;
        scale->SetBtnStyle(btnsArrowDown);
    }
    CLUP_Blocks = new TCatLookUp(this);
    CLUP_Blocks->SetName("CLUP_Blocks");

    // Fills in the common properties and registers the action in ActionList. FindAction and
    // AddToolGlyphs see only what has passed through here.
    auto add = [this](TCustomAction* a, const char* Name, const char* Caption, const char* Hint, const char* Category,
                      intptr_t Tag, int32_t Help) {
        a->SetName(Name);
        a->Caption = Caption;
        a->Hint = Hint;
        a->Category = Category;
        a->Tag = Tag;
        a->HelpContext = Help;
        a->SetActionList(ActionList);
        return a;
    };
    // An action without a look-up. The default tag 0 means that it arms no tool and gets no glyph.
    auto plain = [&](const char* Name, const char* Caption, const char* Hint, intptr_t Tag = 0, int32_t Help = 0,
                     const char* Category = "Draw") {
        return add(new TAction(this), Name, Caption, Hint, Category, Tag, Help);
    };
    // An action with a pull-down choice. Default goes into both the default and the selected type,
    // so the action has a defined choice before the user opens the list. EmptyInt means nothing is
    // chosen yet.
    auto lookUp = [&](const char* Name, const char* Caption, const char* Hint, intptr_t Tag, TCustomLookUp* L,
                      int32_t Default) {
        auto* a = new TLookUpAction(this);
        add(a, Name, Caption, Hint, "Draw", Tag, 8010);
        a->SetLookUp(L);
        a->DefaultItemType = Default;
        a->SelectedItemType = Default;
        return a;
    };
    // Finds the action by name when a tool is run, not now, because act_GraphicsDrawMode is
    // created further down.
    auto graphicsMode = [this] {
        if (TCustomAction* a = FindAction("act_GraphicsDrawMode")) a->Execute();
    };
    // Assigns OnUpdate, of which an action has one, so an action needing a different test sets its
    // own handler instead of calling this.
    auto writable = [](TCustomAction* a) { a->OnUpdate = [a](TObject*) { a->Enabled = ActiveWritableWindow(); }; };

    // Arming a shape tool: the graphics mode first, no pending objects, the tool's code.
    auto arm = [this, graphicsMode](TCustomAction* a) {
        // The pointer is captured by value, so each handler keeps its own action although the
        // variable a is reused below for the next one. ToolCodeOf runs at execution time, so the
        // kind chosen at that moment counts.
        a->OnExecute = [this, a, graphicsMode](TObject*) {
            graphicsMode();
            SetCommandObject(nullptr, true);
            ArmTool(a, ToolCodeOf(a), ToolOverlays);
        };
    };

    TCustomAction* a = plain("act_DrawCrop", "Обрезка", "Обрезка|Изменение размера рисунка.");
    a->OnExecute = [](TObject*) { StartCropSelect(); };
    writable(a);
    a = plain("act_DrawSelect", "Указатель обектов", "Указатель объектов|Указание, выделение и перемещение объектов - Esc.", 42,
              8000);
    a->Checked = true;
    a->OnExecute = [](TObject*) { ResetToSelectMode(); };
    // Unlike the drawing tools, selecting needs only an open window, so it stays available in a
    // read-only one.
    a->OnUpdate = [a](TObject*) { a->Enabled = ActiveWindow() != nullptr; };

    // One row per shape tool. Code serves both as the action's tag and as the look-up's initial
    // choice, so with a look-up it should be one of that look-up's kinds. It need not be the
    // first: act_DrawArc2 starts with 14 although its kinds begin at 13. A null LookUp gives a
    // plain action.
    struct TShapeTool {
        const char* Name;
        const char* Caption;
        const char* Hint;
        intptr_t Code;
        TCustomLookUp* LookUp;
    };
    const TShapeTool shapes[] = {
        {"act_DrawPoint", "Точка", "Точка|Рисование точек.", 1, nullptr},
        {"act_DrawLine", "Линия", "Линия|Рисование линий.", 2, nullptr},
        {"act_DrawTriangle", "Треугольник", "Треугольник|Рисование треугольников", 3, SLUp_Traingle},
        {"act_DrawRect", "Прямоугольник", "Прямоугольник|Рисование прямоугольников.", 5, SLUp_Rectangle},
        {"act_DrawTrapezium", "Trapez", "Трапеция|Рисование трапеций.", 54, SLUp_Trapezium},
        {"act_DrawPolyLine", "Ломаная", "Ломаная|Рисование ломанных.", 7, SLUp_PolyLine},
        {"act_DrawPolyBezier", "Кривая", "Кривая|Рисование кривых.", 9, SLUp_PolyBezier},
        {"act_DrawArc", "Дуга", "Дуга|Рисование дуг.", 11, SLUp_Arc},
        {"act_DrawArc2", "Пол-эллипса", "Пол-эллипса|Рисование пол-эллипса", 14, SLUp_Arc2},
        {"act_DrawEllipse", "Окружность или эллипс", "Окружность или эллипс|Рисование окружности или эллипса.", 17,
         SLUp_Elipse},
        {"act_DrawText", "Текст", "Текст|Изображение текстов.", 19, SLUp_Text},
        {"act_DrawTab", "Tabela", "Таблица|Рисование таблиц.", 26, SLUp_Text},
        {"act_DrawTextlabel", "Текстовая этикетка", "Текстовая этикетка|Рисование текстовых этикеток.", 23, nullptr},
        {"act_DrawDimH", "Нанесение горизонтальных размеров",
         "Нанесение горизонтальных размеров|Рисование горизонтальных размерных линий.", 30, nullptr},
        {"act_DrawDimV", "Нанесение вертикальных размеров",
         "Нанесение вертикальных размеров|Рисование вертикальных размерных линий.", 31, nullptr},
    };
    for (const TShapeTool& t : shapes) {
        // The table tool is listed with the text kinds but keeps its own code.
        a = t.LookUp && t.Code != 26 ? lookUp(t.Name, t.Caption, t.Hint, t.Code, t.LookUp, int32_t(t.Code))
                                     : plain(t.Name, t.Caption, t.Hint, t.Code, 8010);
        arm(a);
        writable(a);
    }

    a = lookUp("act_DrawSelectorPoint", "Selektor", "Selektor|Rysowanie selektorów", 57, LUp_Selectors, 0);
    // Does not use arm, because the look-up here holds selector numbers and not tool codes:
    // through ToolCodeOf, selector 5 would arm tool 5, the rectangle. The mode is therefore fixed
    // at 57 and the choice travels in NewObjectTyp, with 0, the first selector, when nothing is
    // chosen.
    a->OnExecute = [this, a, graphicsMode](TObject*) {
        graphicsMode();
        SetCommandObject(nullptr, true);
        ArmTool(a, 57, ToolOverlays);
        const int32_t typ = static_cast<TLookUpAction*>(a)->GetSelectedItemType();
        GlobalDrawConfig->NewObjectTyp = typ == EmptyInt ? 0 : typ;
    };
    writable(a);
    a = plain("act_DrawCutObject", "Пересечь", "Пересечь|Пересечение кривых или ломаных в месте, указанном курсором.", 50,
              8030);
    // Cutting and gluing work on existing curves, so these handlers clear the pending object and,
    // unlike the shape tools, do not switch to the graphics mode first.
    a->OnExecute = [this, a](TObject*) {
        SetCommandObject(nullptr, true);
        ArmTool(a, 50, Overlays({0, 8, 14}));
    };
    writable(a);
    a = plain("act_DrawGlueObject", "Склеить", "Склеить|Склеить фрагменты кривых или ломаных.", 51, 8040);
    a->OnExecute = [this, a](TObject*) {
        SetCommandObject(nullptr, true);
        ArmTool(a, 51, Overlays({0, 6}));
    };
    writable(a);
    // The first half of cutting polygons: it draws the dividing line that DivideSelectedPolygons
    // looks for, and act_DivideObject below does the cut. Both are hidden, so they have to be
    // started by other means than a visible control.
    a = plain("act_DrawDivideObject", "Rysuj łamaną tnącą", "", 56);
    a->Visible = false;
    a->OnExecute = [this, a](TObject*) {
        ArmTool(a, 56, ToolOverlays);
        SetCommandObject(new TDividePolyLineObject(0, 0), true);
    };
    writable(a);
    a = plain("act_DivideObject", "Ciapaj poligon", "");
    a->Visible = false;
    a->OnExecute = [this](TObject*) { DivideSelectedPolygons(); };
    writable(a);

    a = lookUp("act_DrawInsertBlock", "Вставь блок", "Вставь блок|Вставка блока", 27, CLUP_Blocks, EmptyInt);
    static_cast<TLookUpAction*>(a)->StaticGlyph = static_cast<TLookUpAction*>(a)->StaticHint = true;
    a->OnExecute = [this, a, graphicsMode](TObject*) {
        graphicsMode();
        auto* look = static_cast<TLookUpAction*>(a);
        // Each run prepares a new block from the symbol chosen at that moment. The catalogue is
        // set only when the look-up has one.
        auto* block = new TBlockObject(0, false, 0);
        block->SetBlockSymbol(look->GetSelectedSymbol());
        if (CLUP_Blocks->GetCat()) block->SetBlockCatalog(CLUP_Blocks->GetCat());
        ArmTool(a, 27, ToolOverlays);
        SetCommandObject(block, true);
    };
    writable(a);

    // Has no handler of its own, only an enabled state; the inserting is done by the actions of
    // the table below.
    a = plain("act_DrawInsertPicture", "Вставить рисунок",
              "Вставить рисунок|Вставка рисунка из буфера обмена, из файла или сканирование рисунка.", 0, 8050);
    writable(a);
    struct TPictureAction {
        const char* Name;
        const char* Caption;
        const char* Hint;
        int32_t Help;
        bool (TDM_Graph::*Worker)();
        int Needs;  // 0 nothing, 1 a metafile, 2 a bitmap on the clipboard
    };
    const TPictureAction pictures[] = {
        {"act_DrawFilePicture", "Из файла", "Из файла|Вставка рисунка, записанного в файле.", 8060,
         &TDM_Graph::Doact_DrawFilePictureExecute, 0},
        {"act_DrawCipboardWMFPicture", "Из буфера WMF", "Из буфера EMF|Вставка рисунка из буфера обмена в формате WMF.",
         8080, &TDM_Graph::Doact_DrawCipboardWMFPictureExecute, 1},
        {"act_DrawCipboardEMFPicture", "Из буфера EMF", "Из буфера EMF|Вставка рисунка из буфера обмена в формате EMF.",
         8090, &TDM_Graph::Doact_DrawCipboardEMFPictureExecute, 1},
        {"act_DrawCipboardTIFPicture", "Из буфера TIF", "Из буфера TIF|Вставка рисунка из буфера обмена в формате TIF.",
         8100, &TDM_Graph::Doact_DrawCipboardTIFPictureExecute, 2},
        {"act_DrawCipboardPictureExt", "Ze schowka", "", 0, &TDM_Graph::Doact_DrawCipboardPictureExtExecute, 2},
        {"act_DrawPicturesGluer", "Sklejacz rysunków", "Склеивание нескольких рисунков в один", 0,
         &TDM_Graph::Doact_DrawPicturesGluerExecute, 0},
    };
    for (const TPictureAction& p : pictures) {
        a = plain(p.Name, p.Caption, p.Hint, 24, p.Help);
        // The worker is copied out of the row because the table is local and gone when the handler
        // runs. Its result can be ignored, as PictureReady has already gone back to the selection
        // mode on failure.
        a->OnExecute = [this, graphicsMode, worker = p.Worker](TObject*) {
            graphicsMode();
            (this->*worker)();
        };
        // The clipboard is asked again at each update, so the paste actions follow its content.
        // With needs 0, as for the file and the gluer, a writable window is enough.
        a->OnUpdate = [a, needs = p.Needs](TObject*) {
            a->Enabled = ActiveWritableWindow() && (needs == 0 || (needs == 1 ? ClipboardHasMetafile() : ClipboardHasBitmap()));
        };
    }
    // Scanning is not offered: the scanner's own program saves a file that is inserted.
    a = plain("act_DrawScanPicture", "Сканирование", "Сканирование рисунка|Сканирование рисунка и вставка.", 24, 8070);
    // No OnUpdate is assigned to this action, so nothing here switches it on again.
    a->Visible = false;
    a->Enabled = false;

    a = plain("act_DrawEditObjectProperties", "Параметры...", "Редактирование параметров графического элемента");
    // The object is looked up afresh, since the selection may have changed after the last update.
    // The picture is marked modified and repainted only when EditProperties returns true; a
    // cancelled dialog leaves the flag alone.
    a->OnExecute = [](TObject*) {
        if (TGraphObject* object = ObjectWithPropertiesEditor(); object && object->EditProperties()) {
            if (TVectPicture* picture = object->GetPicture()) {
                picture->Modified = true;
                picture->RepaintWindows();
            }
        }
    };
    a->OnUpdate = [a](TObject*) { a->Enabled = ObjectWithPropertiesEditor() != nullptr; };
    a = plain("act_Move", "Przesuń", "");
    a->OnExecute = [this, a](TObject*) { StartCommand(13, a); };
    writable(a);
    plain("act_ExecuteCommand", "", "");
    a = plain("act_GraphicsDrawMode", "Графика", "");
    // Only forwards to OnGraphicsMode. While no handler is set there, the graphicsMode step of the
    // drawing tools has no effect.
    a->OnExecute = [this](TObject* Sender) {
        if (OnGraphicsMode) OnGraphicsMode(Sender, 105);
    };

    // Switches kept in the settings record: the action's check mark writes and mirrors them.
    auto setting = [this](const char* Field) { return R_GlobalDrawConfig->FieldByName(Field); };
    // Makes an action that flips one boolean field. The field is the only store: execution toggles
    // it and reads the check mark back, and each update reads it again, so a change made elsewhere
    // also shows. Field must name an existing field of R_GlobalDrawConfig. With Writable false the
    // enabled state is never touched.
    auto switchAction = [&](const char* Name, const char* Caption, const char* Hint, const char* Field, bool Writable,
                            std::function<void()> AfterOff) {
        TCustomAction* s = plain(Name, Caption, Hint);
        s->Checked = true;
        s->OnExecute = [s, setting, Field, AfterOff](TObject*) {
            TCustomJwField* f = setting(Field);
            f->SetAsBoolean(!f->GetAsBoolean());
            s->Checked = f->GetAsBoolean();
            // Called after every toggle, on as well as off, so the callback has to check the new
            // setting itself. It is empty for act_SynchroDataRes.
            if (AfterOff) AfterOff();
        };
        s->OnUpdate = [s, setting, Field, Writable](TObject*) {
            s->Checked = setting(Field)->GetAsBoolean();
            if (Writable) s->Enabled = ActiveWritableWindow();
        };
    };
    // Ending continued drawing when neither pipes nor walls continue any more.
    auto endContinued = [setting] {
        if (!setting("PF_ContinuePipesDraw")->GetAsBoolean() && GlobalDrawConfig) GlobalDrawConfig->FinishConstruction();
    };
    switchAction("act_SynchroDataRes", "Синхронизировать данные с итогами",
                 "Включение режима синхронизации между рисунками, содержащими данные и результаты расчета.",
                 "PF_SynchroDataRes", false, nullptr);
    switchAction("act_ContinuePipesDraw", "Рисование трубопрововдов так, как ломаных.",
                 "Выбор этой опции включает режим рисования трубоповодов так, как ломаных, т.е. конец одного "
                 "трубопровода является началом следующего. Для прекращения рисования трубопроводов следует нажать "
                 "клавишу !BEsc!b.",
                 "PF_ContinuePipesDraw", true, endContinued);
    switchAction("act_ContinueWallsDraw", "Рисование стен как ломаных",
                 "Включение этой опции включает режим рисования стен как ломанных, т.е. конец одной стены является "
                 "началом следующей. Чтобы прекратить рисование стен, следует нажать клавишу !BEsc!b.",
                 "PF_ContinueWallsDraw", true, endContinued);

    a = plain("act_FileSaveDXF", "Сохранить в файле &DXF или DWG",
              "Сохранить в файле &DXF или DWG|Сохранить рисунок в формате DXF или DWG в файле с заданным именем. ", 0, 1150,
              "File");
    a->OnExecute = [this](TObject*) {
        if (TVectPicture* pic = CurrentVectPicture()) SavePictureAsDXFDWG(*pic);
    };
    // Exporting and copying do not change the drawing, so a current picture is enough and a
    // read-only window does not disable them.
    auto havePicture = [](TCustomAction* a) { a->OnUpdate = [a](TObject*) { a->Enabled = CurrentVectPicture() != nullptr; }; };
    a = plain("act_FileSaveEMF", "Сохранить в файле &EMF или WMF",
              "Сохранить в файле EMF или WMF|Сохранить рисунок в формате EMF (расширенный Метафайл) или WMF (Windows "
              "Метафайл) в файле с заданным именем. Рекомендуется сохранять файлы в формате EMF.",
              0, 1160, "File");
    a->OnExecute = [this](TObject*) {
        if (TVectPicture* pic = CurrentVectPicture()) SavePictureAsMetafile(*pic);
    };
    havePicture(a);
    a = plain("act_FileCopyEMFToClipboard", "Копировать в буфер обмена Windows",
              "Копировать в буфер обмена Windows|Копировать в буфер обмена Windows рисунок в формате EMF (расширенный "
              "Метафайл). Если на рисунке выделены элементы, то копируются только они, в противном случае копируется "
              "весь рисунок.",
              0, 1170, "File");
    a->OnExecute = [](TObject*) {
        if (TVectPicture* pic = CurrentVectPicture()) CopyPictureToClipboard(*pic);
    };
    havePicture(a);

    a = plain("act_ViewMagnifier", "Лупа", "", 0, 0, "View");
    a->ShortCut = static_cast<uint16_t>(scCtrl | 'Q');
    a->OnExecute = [](TObject*) { ToggleMagnifier(); };
    // The check mark comes from whether a magnifier exists, not from the last click, so it stays
    // right when the loupe is closed in another way.
    a->OnUpdate = [a](TObject*) { a->Checked = Magnifier != nullptr; };
    // Must stay last: it walks the finished list, and an action added after it would get no glyph.
    AddToolGlyphs(*ActionList, this);
}

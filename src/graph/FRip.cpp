/*
 * Edits a program of raster commands and tries it on a small sample before it changes the picture.
 * CropBegin cuts the sample from the picture into FBegin; each line of LB_Commands then works on
 * the result of the line before it, and the paint boxes show the original, the selected line's
 * result and the last result. Any edit of a line, its parameter or the sample goes through
 * RunFrom, which reruns the chain from the first line affected. The image library holds one
 * current image, so an image has to be selected before a library call or a command uses it. The
 * picture's own raster is converted in Closing, after OK.
 */
#include "graph/FRip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "datafw/CustomCat.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/Settings.h"
#include "foundation/TextToValue.h"
#include "graph/DMGraph.h"
#include "graph/PictureObject.h"
#include "graph/RIPImage.h"
#include "graph/RipProgram.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/RasterLib.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Marks an integer parameter as not set; CalcParam stores it before running the command again.
constexpr int32_t EmptyIntParam = -2147483647;
// Side of a sample box in pixels. One pixel on each side goes to the frame, which leaves 158 for
// the image.
constexpr int SampleBox = 160;
// CB_Zoom is filled in this order, and its index is used directly as an index here.
const int32_t ZoomSteps[] = {25, 50, 100, 150, 200, 300, 400};

// Null when the picture holds no graphic or one of another class, so callers have to test the
// result.
TRIPImage* RasterOf(const TPictureObject& Picture) { return dynamic_cast<TRIPImage*>(Picture.GetGraphic()); }

// The one program the window edits when there is no drawing module.
TRipProgram& SpareProgram()
{
    // Static, so the commands saved into it on closing are there again when the window is next
    // opened in the same run.
    static TRipProgram program;
    return program;
}

// An empty caption also means that the command has no parameter to edit: ShowParam hides the label
// and the field by it.
std::string ParamCaption(int32_t Command)
{
    switch (Command) {
    case 4: return "Порог";
    case 7: return "Угол [°]";
    case 9: return "Яркость";
    case 10: return "Контрастность [%]";
    case 11:
    case 12: return "Размер";
    case 13: return "Масштаб";
    case 15:
    case 16: return "Бит на пиксель";
    case 17: return "DPI";
    default: return {};
    }
}

// These two commands keep their value in DoubleParam, the others in IntParam; reading and writing
// the field must both choose by this test.
bool UsesDouble(int32_t Command) { return Command == 7 || Command == 13; }

}  // namespace

// The picture is held by reference and must outlive the window. The order matters: the controls
// exist before the list is loaded, and the zoom is known before MakeSample works out the sample's
// size.
TF_Rip::TF_Rip(TComponent* AOwner, TPictureObject& Picture)
    : TdxBar_Form(AOwner), FPicture(Picture), FBegin(std::make_unique<TRIPImage>())
{
    SetName("F_Rip");
    LUp_Commands = MakeRipCommandsLookUp();
    Build();
    if (DM_Graph && DM_Graph->Cat_RipProg) {
        TCat& cat = *DM_Graph->Cat_RipProg;
        // An empty catalogue gets a first program, so that the lookup of item 0 below has
        // something to find.
        if (cat.GetCount() == 0) cat.AddItem(new TRipProgram, true);
        FProgram = dynamic_cast<TRipProgram*>(cat.GetItem(0));
    }
    if (!FProgram) FProgram = &SpareProgram();
    // Kept for Closing, which puts the mode back however the window ends.
    FSavedColorMode = FPicture.GetColorModeF();
    FPicture.SetColorMode(1);
    FPicture.ClampPictureToLimits();
    SetCaption("Коррекция рисунка - " + FPicture.GetPicFormatName());
    FZoom = SettingsReadInteger("ControlSize\\" + GetName(), "Zoom", 1, 100);
    // A stored zoom that is not one of the steps falls back to 100, so the loop below finds an
    // entry to select.
    if (std::find(std::begin(ZoomSteps), std::end(ZoomSteps), FZoom) == std::end(ZoomSteps)) FZoom = 100;
    for (int i = 0; i < CB_Zoom->Items->Count(); ++i)
        if (ZoomSteps[i] == FZoom) CB_Zoom->SetItemIndex(i);
    MakeSample(true);
    FProgram->LoadToList(*LB_Commands, *LUp_Commands);
    OnShow = [this](TObject*) { Activate(); };
    OnClose = [this](TObject*, TCloseAction&) { Closing(); };
    RestoreFormPosition(this, 1);
}

TF_Rip::~TF_Rip()
{
    // The lines hold the command objects as plain pointers. They are freed here, while the list
    // box still exists; it goes later, with the base class.
    FreeRipCommandLines(*LB_Commands);
}

void TF_Rip::Build()
{
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientWidth(800);
    SetClientHeight(540);
    auto button = [this](const char* Name, const std::string& Caption, int L, int T, int W) {
        auto* b = new TButton(this);
        b->SetName(Name);
        b->SetParent(this);
        b->SetCaption(Caption);
        b->SetBounds(L, T, W, 25);
        return b;
    };
    Btn_AddCommand = button("Btn_AddCommand", "Добавить команду", 8, 8, 150);
    PM_AddCommand = new TPopupMenu(this);
    Btn_AddCommand->OnClick = [this](TObject*) {
        const TPoint p = Btn_AddCommand->ClientToScreen({0, Btn_AddCommand->GetHeight()});
        PM_AddCommand->Popup(p.X, p.Y);
    };
    Btn_Execute = button("Btn_Execute", "Выполни", 162, 8, 96);
    Btn_Execute->OnClick = [this](TObject*) { ExecuteSelected(); };
    Btn_Delete = button("Btn_Delete", "Удалить", 8, 36, 80);
    Btn_Delete->OnClick = [this](TObject*) { DeleteSelected(); };
    Btn_Up = button("Btn_Up", "Вверх", 92, 36, 80);
    Btn_Up->OnClick = [this](TObject*) { MoveSelected(-1); };
    Btn_Down = button("Btn_Down", "Вниз", 176, 36, 82);
    Btn_Down->OnClick = [this](TObject*) { MoveSelected(1); };

    LB_Commands = new TListBox(this);
    LB_Commands->SetName("LB_Commands");
    LB_Commands->SetParent(this);
    LB_Commands->SetBounds(8, 66, 250, 220);
    LB_Commands->SetStyle(lbOwnerDrawFixed);
    LB_Commands->SetItemHeight(18);
    LB_Commands->OnDrawItem = [this](TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
        TCanvas& c = *LB_Commands->GetCanvas();
        const bool selected = State & odSelected;
        c.Brush->SetColor(selected ? clHighlight : clWindow);
        c.FillRect(Rect);
        c.Font->SetColor(selected ? clHighlightText : clWindowText);
        // The number is drawn and not stored in the line's text, so lines renumber themselves when
        // one is moved, inserted or deleted.
        c.TextOut(Rect.Left + 4, Rect.Top + 2, IntToStr(Index + 1) + ". " + LB_Commands->Items->Get(Index));
    };
    LB_Commands->OnClick = [this](TObject*) { Selected(); };
    LB_Commands->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState Shift) {
        if (!(Shift & ssCtrl) || (Key != VK_UP && Key != VK_DOWN)) return;
        MoveSelected(Key == VK_UP ? -1 : 1);
        // Clearing the key keeps the list box from also moving the selection, which MoveSelected
        // has already set.
        Key = 0;
    };

    CB_Command = new TComboBox(this);
    CB_Command->SetName("CB_Command");
    CB_Command->SetParent(this);
    CB_Command->SetStyle(csDropDownList);
    CB_Command->SetBounds(8, 294, 250, 24);
    // Filled in the order of LUp_Commands, because CommandChanged takes the index chosen here as
    // an index into it.
    for (int i = 0; i < LUp_Commands->Count(); ++i) CB_Command->Items->Add(LUp_Commands->GetItem(i)->Caption);
    CB_Command->OnChange = [this](TObject*) { CommandChanged(); };
    L_Param = new TLabel(this);
    L_Param->SetName("L_Param");
    L_Param->SetParent(this);
    L_Param->SetBounds(8, 326, 250, 16);
    ED_Param = new TEdit(this);
    ED_Param->SetName("ED_Param");
    ED_Param->SetParent(this);
    ED_Param->SetBounds(8, 344, 120, 24);
    ED_Param->OnChange = [this](TObject*) { ParamChanged(); };
    Btn_CalcParam = button("Btn_CalcParam", "Dobierz", 136, 344, 80);
    Btn_CalcParam->OnClick = [this](TObject*) { CalcParam(); };
    BB_90Left = button("BB_90Left", "-90°", 8, 374, 60);
    BB_90Left->OnClick = [this](TObject*) { TurnBy(-90); };
    BB_90Right = button("BB_90Right", "+90°", 72, 374, 60);
    BB_90Right->OnClick = [this](TObject*) { TurnBy(90); };
    BB_180 = button("BB_180", "180°", 136, 374, 60);
    // Turning by -180 gives the same position as +180: from 90 it leads to -90, which is 270.
    BB_180->OnClick = [this](TObject*) { TurnBy(-180); };
    CB_Zoom = new TComboBox(this);
    CB_Zoom->SetName("CB_Zoom");
    CB_Zoom->SetParent(this);
    CB_Zoom->SetStyle(csDropDownList);
    CB_Zoom->SetBounds(8, 410, 120, 24);
    for (int32_t z : ZoomSteps) CB_Zoom->Items->Add(IntToStr(z) + " %");
    CB_Zoom->OnChange = [this](TObject*) {
        const int i = CB_Zoom->GetItemIndex();
        if (i >= 0) SetZoom(ZoomSteps[i]);
    };

    L_Begin = new TLabel(this);
    L_Begin->SetName("L_Begin");
    L_Begin->SetParent(this);
    L_Begin->SetCaption("Образец - оригинал");
    L_Begin->SetBounds(270, 8, SampleBox, 16);
    auto box = [this](const char* Name, int Left) {
        auto* b = new TPaintBox(this);
        b->SetName(Name);
        b->SetParent(this);
        b->SetBounds(Left, 26, SampleBox, SampleBox);
        return b;
    };
    PB_Begin = box("PB_Begin", 270);
    // The last argument picks the column of L_Props that receives this image's properties: 0
    // original, 1 command, 2 result.
    PB_Begin->OnPaint = [this](TObject*) { PaintSample(PB_Begin, FBegin.get(), 0); };
    PB_Begin->SetCursor(crSizeAll);
    PB_Begin->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        if (Button == mbLeft) BeginMouseDown(X, Y);
    };
    PB_Begin->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { BeginMouseMove(X, Y); };
    PB_Begin->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { BeginMouseUp(); };
    PB_Command = box("PB_Command", 440);
    PB_Command->OnPaint = [this](TObject*) {
        const TRipCommand* c = SelectedCommand();
        PaintSample(PB_Command, c ? &c->GetResult() : nullptr, 1);
    };
    PB_End = box("PB_End", 610);
    PB_End->OnPaint = [this](TObject*) {
        // With n lines the last result is Sample(n). Sample(0) would be the original, so an empty
        // list passes null and the box stays blank.
        const int n = LB_Commands->Count();
        PaintSample(PB_End, n ? Sample(n) : nullptr, 2);
    };

    TS_Pages = new TTabControl(this);
    TS_Pages->SetName("TS_Pages");
    TS_Pages->SetParent(this);
    TS_Pages->SetBounds(270, 196, 510, 300);
    TS_Pages->GetTabs()->Add("Препросмотр рисунка");
    TS_Pages->GetTabs()->Add("Свойства");
    TS_Pages->SetTabIndex(0);
    // Both pages fill the same area of the tab control, so one has to be hidden whenever the other
    // is shown.
    TS_Pages->OnChange = [this](TObject*) {
        PB_Picture->SetVisible(TS_Pages->GetTabIndex() == 0);
        P_Props->SetVisible(TS_Pages->GetTabIndex() == 1);
    };
    PB_Picture = new TPaintBox(this);
    PB_Picture->SetName("PB_Picture");
    PB_Picture->SetParent(TS_Pages);
    PB_Picture->SetAlign(alClient);
    PB_Picture->OnPaint = [this](TObject*) { PaintPicture(); };
    P_Props = new TPanel(this);
    P_Props->SetName("P_Props");
    P_Props->SetParent(TS_Pages);
    P_Props->SetAlign(alClient);
    P_Props->SetVisible(false);
    // Five captions, one for each line of the text PaintSample puts together; a value added there
    // needs a row here.
    for (int row = 0; row < 5; ++row) {
        auto* l = new TLabel(this);
        l->SetParent(P_Props);
        l->SetCaption(LoadStr(1083001 + row));
        l->SetBounds(8, 30 + row * 20, 150, 16);
    }
    const char* heads[3] = {"Образец - оригинал", "Команда", "Результат"};
    for (int i = 0; i < 3; ++i) {
        auto* head = new TLabel(this);
        head->SetParent(P_Props);
        head->SetCaption(heads[i]);
        head->SetBounds(170 + i * 110, 8, 106, 16);
        L_Props[i] = new TLabel(this);
        L_Props[i]->SetName("L_Props" + IntToStr(i));
        L_Props[i]->SetParent(P_Props);
        L_Props[i]->SetAutoSize(false);
        L_Props[i]->SetWordWrap(true);
        L_Props[i]->SetBounds(170 + i * 110, 30, 106, 100);
    }

    P_Converting = new TPanel(this);
    P_Converting->SetName("P_Converting");
    P_Converting->SetParent(this);
    P_Converting->SetCaption("Преобразование рисунка. Ожидайте");
    P_Converting->SetBounds(250, 240, 300, 60);
    P_Converting->SetVisible(false);

    Btn_Ok = button("Btn_Ok", "OK", 590, 506, 92);
    Btn_Ok->ModalResult = mrOk;
    Btn_Ok->SetDefault(true);
    Btn_Cancel = button("Btn_Cancel", "Отмена", 688, 506, 92);
    Btn_Cancel->ModalResult = mrCancel;
    Btn_Cancel->Cancel = true;
}

void TF_Rip::Activate()
{
    // The window may be shown more than once, but the menu and the first run of the chain are
    // wanted once.
    if (FActivated) return;
    FActivated = true;
    PM_AddCommand->Items->Clear();
    for (int i = 0; i < LUp_Commands->Count(); ++i) {
        const TCustomLookUpItem* item = LUp_Commands->GetItem(i);
        auto* m = new TMenuItem(PM_AddCommand);
        m->Caption = item->Caption;
        m->Hint = item->GetHint();
        // The menu handler keeps a copy of the number and so does not depend on the look-up item.
        const int32_t id = item->GetId();
        m->OnClick = [this, id](TObject*) { InsertCommand(id); };
        PM_AddCommand->Items->Add(m);
    }
    if (LB_Commands->Count() > 0) {
        // The whole chain runs from the first line; the last one stays selected.
        LB_Commands->SetItemIndex(0);
        RunFrom(0);
        LB_Commands->SetItemIndex(LB_Commands->Count() - 1);
        Selected();
    } else {
        // Without lines there is nothing to run; this hides the parameter controls and disables
        // the command list.
        ShowParam();
    }
}

TRipCommand* TF_Rip::SelectedCommand() const
{
    const int i = LB_Commands->GetItemIndex();
    return i >= 0 && i < LB_Commands->Count() ? dynamic_cast<TRipCommand*>(LB_Commands->Items->Objects(i)) : nullptr;
}

// Step counts results, not lines: 0 is the original sample and n the result of line n - 1. The
// input of the line at index 2 is therefore Sample(2), the result of the line at index 1.
const TRIPImage* TF_Rip::Sample(int Step) const
{
    if (Step <= 0) return FBegin.get();
    if (Step > LB_Commands->Count()) return nullptr;
    auto* c = dynamic_cast<TRipCommand*>(LB_Commands->Items->Objects(Step - 1));
    return c ? &c->GetResult() : nullptr;
}

// Drawing units covered by one raster pixel: a picture 2000 units wide with 1000 pixels gives 2.
// The width's ratio serves both directions. DX may be negative, hence fabs; without a raster the
// answer is 1.
double TF_Rip::UnitsPerPixel() const
{
    const TRIPImage* r = RasterOf(FPicture);
    if (!r || r->GetWidth() <= 0) return 1;
    return std::fabs(static_cast<double>(FPicture.DX) / r->GetWidth());
}

void TF_Rip::MakeSample(bool Centred)
{
    const double upp = UnitsPerPixel();
    const int inner = SampleBox - 2;
    // The part of the picture that fills the box at this zoom, in drawing units. With 2 units per
    // pixel, 100 % gives 158 * 2 = 316 units; 200 % gives half of that, 158.
    SampleW = RoundRealToInt(100.0 / FZoom * inner * upp);
    SampleH = RoundRealToInt(100.0 / FZoom * inner * upp);
    if (Centred) {
        // A sample of 316 units on a picture 1000 wide starts 342 units from its left edge. A
        // change of zoom skips this and keeps the corner where it is.
        SampleX = FPicture.X + (std::abs(FPicture.DX) - SampleW) / 2;
        SampleY = FPicture.Y + (std::abs(FPicture.DY) - SampleH) / 2;
    }
    CropBegin();
}

void TF_Rip::CropBegin()
{
    const TRIPImage* r = RasterOf(FPicture);
    if (!r || !r->SelectInLibrary()) {
        // Emptied so that the boxes do not go on showing a sample from an earlier crop.
        FBegin->Clear();
        return;
    }
    const double upp = UnitsPerPixel();
    // From drawing units to raster pixels, relative to the picture's corner. With 2 units per
    // pixel, an offset of 342 and a width of 316 give left 171 and right 329, the 158 pixels of
    // the box.
    const int32_t left = RoundRealToInt((SampleX - FPicture.X) / upp);
    const int32_t top = RoundRealToInt((SampleY - FPicture.Y) / upp);
    const int32_t right = RoundRealToInt(SampleW / upp + left);
    const int32_t bottom = RoundRealToInt(SampleH / upp + top);
    RIPCrop(left, top, right, bottom, 0);
    FBegin->StoreFromLibrary();
}

void TF_Rip::RunLine(int Index)
{
    auto* c = dynamic_cast<TRipCommand*>(LB_Commands->Items->Objects(Index));
    if (!c) return;
    const TRIPImage* input = Sample(Index);
    // Execute takes no image argument, so the result of the step before has to be the library's
    // current image by now.
    if (input) input->SelectInLibrary();
    c->Execute();
}

// Lines before Index keep their results, which are still valid; every later one depends on its
// predecessor and is run again in order. An Index equal to the count runs nothing and only
// repaints. ShowParam comes last, so the field shows the values as they stand after the run.
void TF_Rip::RunFrom(int Index, bool ShowParams)
{
    for (int i = std::max(Index, 0); i < LB_Commands->Count(); ++i) RunLine(i);
    PB_Command->Invalidate();
    PB_End->Invalidate();
    PB_Begin->Invalidate();
    if (ShowParams) ShowParam();
}

void TF_Rip::ExecuteSelected(bool ShowParams)
{
    const int i = LB_Commands->GetItemIndex();
    // With no line selected nothing is run, only the boxes are repainted.
    RunFrom(i < 0 ? LB_Commands->Count() : i, ShowParams);
}

// Nothing has to run here: each line still holds its result from the last run.
void TF_Rip::Selected()
{
    ShowParam();
    PB_Command->Invalidate();
}

void TF_Rip::InsertCommand(int32_t Id)
{
    const int at = LB_Commands->GetItemIndex() >= 0 ? LB_Commands->GetItemIndex() + 1 : LB_Commands->Count();
    auto* c = new TRipCommand(Id);
    const TCustomLookUpItem* item = LUp_Commands->FindItemById(Id);
    LB_Commands->Items->InsertObject(at, item ? item->Caption : std::string(), c);
    const TRIPImage* input = Sample(at);
    // The input of the new line is made current before its defaults are set, so that
    // SetInsertDefaults meets the same image the command will run on.
    if (input) input->SelectInLibrary();
    c->SetInsertDefaults();
    LB_Commands->SetItemIndex(at);
    ExecuteSelected();
}

void TF_Rip::DeleteSelected()
{
    const int i = LB_Commands->GetItemIndex();
    if (i < 0) return;
    // Deleting a line does not free its object, so the command is deleted by hand first, while its
    // pointer can still be read from the list.
    delete LB_Commands->Items->Objects(i);
    LB_Commands->Items->Delete(i);
    LB_Commands->SetItemIndex(std::min(i, LB_Commands->Count() - 1));
    // The line that moved up to index i has a new input. If the last line was deleted, i equals
    // the new count and nothing needs to run.
    RunFrom(std::min(i, LB_Commands->Count()));
}

void TF_Rip::MoveSelected(int Delta)
{
    const int i = LB_Commands->GetItemIndex(), to = i + Delta;
    if (i < 0 || to < 0 || to >= LB_Commands->Count()) return;
    LB_Commands->Items->Move(i, to);
    LB_Commands->SetItemIndex(to);
    RunFrom(std::min(i, to));
}

void TF_Rip::ShowParam()
{
    // Setting the controls below can raise their change events; the flag makes ParamChanged and
    // CommandChanged ignore these, or showing a value would start another run.
    FUpdating = true;
    const TRipCommand* c = SelectedCommand();
    const int32_t id = c ? c->GetCommand() : 0;
    CB_Command->SetEnabled(c != nullptr);
    CB_Command->SetItemIndex(c ? LUp_Commands->IndexOfId(id) : -1);
    const std::string caption = ParamCaption(id);
    L_Param->SetCaption(caption);
    L_Param->SetVisible(!caption.empty());
    ED_Param->SetVisible(!caption.empty());
    if (c && !caption.empty()) {
        if (UsesDouble(id))
            ED_Param->SetText(c->DoubleParam == EmptyReal ? std::string() : Trim(RealToText(0, 1, c->DoubleParam)));
        else
            ED_Param->SetText(c->IntParam < 0 && id != 9 ? std::string() : IntToStr(c->IntParam));
    }
    Btn_CalcParam->SetVisible(id == 4 || (id >= 9 && id <= 13 && id != 7));
    for (TButton* b : {BB_90Left, BB_90Right, BB_180}) b->SetVisible(id == 7);
    FUpdating = false;
}

void TF_Rip::ParamChanged()
{
    if (FUpdating) return;
    TRipCommand* c = SelectedCommand();
    if (!c) return;
    // Text that is not yet a number, such as a lone minus sign, is ignored and the last good value
    // stays in force.
    const std::string text = Trim(ED_Param->GetText());
    if (UsesDouble(c->GetCommand())) {
        double v = 0;
        if (!TryStrToFloat(text, v) || !std::isfinite(v)) return;
        c->DoubleParam = c->GetCommand() == 7 ? std::clamp(v, -360.0, 360.0) : std::clamp(v, 1.0, 10.0);
    } else {
        int32_t v = 0;
        if (!TryStrToInt(text, v)) return;
        // The limited value goes into the command but not back into the field. Typing 15 for
        // command 11 shows why: after the 1 the command gets 2, the lower limit, and after the 5
        // it gets 15. Writing the 2 back would spoil the typing.
        switch (c->GetCommand()) {
        case 4: v = std::clamp(v, 1, 254); break;
        case 9: v = std::clamp(v, -255, 255); break;
        case 10: v = std::clamp(v, 0, 65000); break;
        case 11:
        case 12: v = std::clamp(v, 2, 25); break;
        case 17: v = std::clamp(v, 1, 4800); break;
        default: break;
        }
        c->IntParam = v;
    }
    // The text being typed stays as it is.
    ExecuteSelected(false);
}

void TF_Rip::CommandChanged()
{
    if (FUpdating) return;
    TRipCommand* c = SelectedCommand();
    const int k = CB_Command->GetItemIndex();
    if (!c || k < 0) return;
    const TCustomLookUpItem* item = LUp_Commands->GetItem(k);
    c->SetCommand(item->GetId());
    // The caption is a copy in the list and has to be replaced along with the command; the object
    // of the line stays the same.
    LB_Commands->Items->Put(LB_Commands->GetItemIndex(), item->Caption);
    ExecuteSelected();
}

void TF_Rip::CalcParam()
{
    TRipCommand* c = SelectedCommand();
    if (!c) return;
    // The scale simply goes back to 1. The other commands have their value marked as not set
    // before the run, after which ShowParam displays what IntParam then holds.
    if (c->GetCommand() == 13)
        c->DoubleParam = 1;
    else
        c->IntParam = EmptyIntParam;
    ExecuteSelected();
}

void TF_Rip::TurnBy(double Degrees)
{
    TRipCommand* c = SelectedCommand();
    if (!c || c->GetCommand() != 7) return;
    // An angle not yet set counts as 0. The loops keep the sum strictly between -360 and 360: 300
    // + 90 becomes 30, and -300 - 90 becomes -30.
    double a = (c->DoubleParam == EmptyReal ? 0 : c->DoubleParam) + Degrees;
    while (a <= -360) a += 360;
    while (a >= 360) a -= 360;
    c->DoubleParam = a;
    ExecuteSelected();
}

void TF_Rip::SetZoom(int32_t Percent)
{
    if (std::find(std::begin(ZoomSteps), std::end(ZoomSteps), Percent) == std::end(ZoomSteps)) return;
    FZoom = Percent;
    // The sample's size depends on the zoom, so it is cut anew, and the whole chain has to run on
    // it again.
    MakeSample(false);
    const int keep = LB_Commands->GetItemIndex();
    RunFrom(0);
    LB_Commands->SetItemIndex(keep);
}

void TF_Rip::PaintSample(TPaintBox* Box, const TRIPImage* Image, int Which)
{
    TCanvas& c = *Box->Canvas();
    const TRect all{0, 0, Box->GetWidth(), Box->GetHeight()};
    c.Brush->SetColor(clBtnFace);
    c.FillRect(all);
    std::string props;
    // Selecting the image makes it the one RIPDraw and the RIPGet calls below refer to. A missing
    // or empty image leaves the box grey and its property column blank.
    if (Image && !Image->GetEmpty() && Image->SelectInLibrary()) {
        c.Brush->SetColor(clWhite);
        c.FillRect({1, 1, all.Right - 1, all.Bottom - 1});
        RIPDraw(c, 1, 1, all.Right - 2, all.Bottom - 2, 0, 0, 0, 0, 3);
        // The order must match the row captions made in Build. The size is in kilobytes, so 2048
        // bytes are shown as 2.
        props = IntToStr(RIPGetBpp()) + "\n" + IntToStr(RIPGetYDPI()) + "\n" + IntToStr(RIPGetWidth()) + "\n" +
                IntToStr(RIPGetHeight()) + "\n" + IntToStr(RoundRealToInt(RIPGetSize() / 1024.0));
    }
    // Frame3D shrinks the rectangle it is given, hence the copy.
    TRect frame = all;
    Frame3D(c, frame, clBtnShadow, clBtnHighlight, 1);
    L_Props[Which]->SetCaption(props);
}

void TF_Rip::PaintPicture()
{
    TCanvas& c = *PB_Picture->Canvas();
    const int w = PB_Picture->GetWidth(), h = PB_Picture->GetHeight();
    c.Brush->SetColor(static_cast<TColor>(0xF0F0F0));
    c.FillRect({0, 0, w, h});
    const TRIPImage* r = RasterOf(FPicture);
    const double pw = std::abs(FPicture.DX), ph = std::abs(FPicture.DY);
    if (!r || pw <= 0 || ph <= 0 || !r->SelectInLibrary()) return;
    // The whole picture fitted with a small margin.
    const double scale = std::min((w * 0.96) / pw, (h * 0.96) / ph);
    // Centres the picture in what is left over. A 1000 by 1000 picture in a box of 500 by 270 gets
    // scale 0.2592 from the height, so ox is 120 and oy is 5.
    const int ox = static_cast<int>((w - pw * scale) / 2), oy = static_cast<int>((h - ph * scale) / 2);
    RIPDraw(c, ox, oy, static_cast<int>(pw * scale), static_cast<int>(ph * scale), 0, 0, 0, 0, 3);
    // Without a brush, Rectangle draws just the outline and the picture under the sample's frame
    // stays visible.
    c.Brush->SetStyle(bsClear);
    c.Pen->SetColor(clBlack);
    c.Pen->SetWidth(0);
    c.Pen->SetStyle(psDot);
    // The same scale and offset as the picture's, so the dotted frame lies on the part the sample
    // was cut from.
    const int sx = ox + static_cast<int>((SampleX - FPicture.X) * scale);
    const int sy = oy + static_cast<int>((SampleY - FPicture.Y) * scale);
    c.Rectangle(sx, sy, sx + static_cast<int>(SampleW * scale), sy + static_cast<int>(SampleH * scale));
}

void TF_Rip::BeginMouseDown(int X, int Y)
{
    FDragging = true;
    FDragX = X;
    FDragY = Y;
}

void TF_Rip::BeginMouseMove(int X, int Y)
{
    if (!FDragging) return;
    // The sample follows the hand: a drag to the right shows more of the left.
    const double upp = UnitsPerPixel() * 100.0 / FZoom;
    // The lowest and highest corner that keep the sample on the picture. If the sample is larger
    // than the picture, max makes both ends equal, so clamp has a valid range and the sample stays
    // at the picture's corner.
    const int32_t maxX = FPicture.X + std::max(std::abs(FPicture.DX) - SampleW, 0);
    const int32_t maxY = FPicture.Y + std::max(std::abs(FPicture.DY) - SampleH, 0);
    // At 200 % and 2 units per pixel, one screen pixel is 1 unit, so moving the hand 10 pixels to
    // the right lowers SampleX by 10.
    SampleX = std::clamp(SampleX - RoundRealToInt((X - FDragX) * upp), FPicture.X, maxX);
    SampleY = std::clamp(SampleY - RoundRealToInt((Y - FDragY) * upp), FPicture.Y, maxY);
    // Each move is counted from the one before, so the starting point has to follow the mouse.
    FDragX = X;
    FDragY = Y;
}

void TF_Rip::BeginMouseUp()
{
    // A button released without a drag begun in this box must not start a run.
    if (!FDragging) return;
    FDragging = false;
    // Cropping waits for the release because a new sample means running the whole chain; after it
    // the dotted frame in the picture is redrawn too.
    CropBegin();
    RunFrom(0);
    PB_Picture->Invalidate();
}

void TF_Rip::Closing()
{
    // The list is saved whether the window ends with OK or not, and before Run below, which works
    // from the program and not from the list.
    FProgram->SaveFromList(*LB_Commands);
    SettingsWriteInteger(FZoom, "ControlSize\\" + GetName(), "Zoom", 1);
    SaveFormPosition(this, 1);
    // Cancelling, or a program without commands, leaves the raster as it was.
    if (GetModalResult() == mrOk && FProgram->GetCommandCount() > 0)
        if (TRIPImage* r = RasterOf(FPicture)) {
            P_Converting->SetBounds((ClientWidth() - P_Converting->GetWidth()) / 2,
                                    (ClientHeight() - P_Converting->GetHeight()) / 2, P_Converting->GetWidth(),
                                    P_Converting->GetHeight());
            P_Converting->SetVisible(true);
            // Drawn at once, as no paint message is handled while the conversion runs.
            P_Converting->Repaint();
            // Noted before the conversion to format 5 for the run, so that the raster can go back
            // to its own format afterwards.
            const uint8_t format = r->Format;
            r->ConvertTo(5);
            FProgram->Run(*r);
            r->ConvertTo(format);
            P_Converting->SetVisible(false);
        }
    // Undoes the constructor's change of mode on every way out, after any conversion is finished.
    FPicture.SetColorMode(FSavedColorMode);
}


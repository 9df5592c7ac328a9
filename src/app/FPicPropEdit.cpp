/*
 * Shows the view settings of one drawing window in a modal dialog and writes them back on OK.
 * ShowValues fills the controls from the window, the global configuration and OrthoMode;
 * CloseQuery checks the numbers and then calls Apply, which stores the global settings and passes
 * the rest through ApplyToWindow to one window or to each window of its picture. FLoading is
 * raised while code fills the controls, so the confirmation questions appear only for the user's
 * own ticks. A results drawing has the layer, snap, ortho, selection mode and connection help
 * controls disabled.
 */
#include "app/FPicPropEdit.h"

#include <cmath>

#include "app/DrawingsFrame.h"
#include "app/Fmain.h"
#include "app/Fmainadd.h"
#include "app/MainCommands.h"
#include "controls/GDICtrls16.h"
#include "controls/Rulers.h"
#include "drawing16/Config.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/MsgBox16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Wyniki.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Edit16.h"

namespace {

constexpr int msgConnSupportOn = 52002;
constexpr int msgSnapOn = 52003;
constexpr uint32_t msgGridRange = 52051;
constexpr uint32_t msgSnapRange = 52052;
constexpr uint32_t msgZoomRange = 52053;

struct TRange {
    double Min, Max;
};
// Both ends are allowed. Zoom is in percent, grid and step in centimetres. The lower zoom limit
// also keeps ApplyToWindow from dividing by zero, and the upper limits fit the int16_t that grid
// and step are stored in.
constexpr TRange ZoomRange{1, 200}, GridRange{5, 1000}, SnapRange{1, 1000};

// A box's value within its range, else the message with the value and the range; the box takes
// the focus then.
bool InRange(TNumEdit16* Box, const TRange& Range, uint32_t MessageId)
{
    const double v = Box->GetValue();
    // An empty box holds EmptyReal and fails even if that number would lie in the range; NaN and
    // infinity fail too.
    if (v != EmptyReal && std::isfinite(v) && v >= Range.Min && v <= Range.Max) return true;
    // An empty box is reported as 0 rather than as its internal marker value.
    ShowErrorFmtById(MessageId, {v == EmptyReal ? 0.0 : v, Range.Min, Range.Max});
    // The step box is disabled for a results drawing, so the focus is moved only where the box can
    // take it.
    if (Box->CanFocus()) Box->SetFocus();
    return false;
}

}  // namespace

void PicPropRulersOf(TDrawWnd16& Wnd, TRuler16*& HRuler, TRuler16*& VRuler)
{
    // Cleared first, so each early return below leaves the caller with two nulls.
    HRuler = VRuler = nullptr;
    auto* frame = dynamic_cast<TDrawingsFrame*>(Wnd.GetOwner());
    if (!frame) return;
    TDrawingPane& pane = frame->PaneOf(&Wnd);
    // The returned pane counts only if it really holds this window; otherwise the caller would get
    // the rulers of another one.
    if (pane.DrawWnd != &Wnd) return;
    HRuler = pane.RulerH;
    VRuler = pane.RulerV;
}

TFPicPropEdit::TFPicPropEdit(TComponent* AOwner, TDrawWnd16* Wnd, bool AResults)
    : TNoHelpForm(AOwner), DrawWnd(Wnd), Results(AResults)
{
    SetName("FPicPropEdit");
    SetCaption("Свойства рисунка");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    HelpContext = 60202;
    SetClientWidth(470);
    SetClientHeight(330);

    auto label = [this](const std::string& Name, const std::string& Caption, int Left, int Top, int Width) {
        auto* l = new TLabel(this);
        l->SetName(Name);
        l->SetParent(this);
        l->SetCaption(Caption);
        // Lowered by 3 pixels so that the text lines up with the taller box placed at the same
        // Top.
        l->SetBounds(Left, Top + 3, Width, 16);
        return l;
    };
    auto number = [this](const std::string& Name, int Left, int Top, int Digits) {
        auto* e = new TNumEdit16(this);
        e->SetName(Name);
        e->SetParent(this);
        e->SetBounds(Left, Top, 70, 22);
        e->SetNumLen(Digits);
        e->SetNumFP(0);
        return e;
    };
    auto check = [this](const std::string& Name, const std::string& Caption, int Left, int Top, int Width) {
        auto* c = new TCheckBox(this);
        c->SetName(Name);
        c->SetParent(this);
        c->SetCaption(Caption);
        c->SetBounds(Left, Top, Width, 20);
        return c;
    };
    // One colour row: a label in the right half of the dialog and the colour list beside it. The
    // label is named after the list, with "L_" in front.
    auto color = [this, &label](const std::string& Name, const std::string& Caption, int Top) {
        label("L_" + Name, Caption, 250, Top, 110);
        auto* c = new TColorComboBox16(this);
        c->SetName(Name);
        c->SetParent(this);
        c->SetBounds(362, Top, 100, 22);
        return c;
    };
    auto button = [this](const std::string& Name, const std::string& Caption, int Left, int Top, int Width,
                         int Result) {
        auto* b = new TButton(this);
        b->SetName(Name);
        b->SetParent(this);
        b->SetCaption(Caption);
        b->SetBounds(Left, Top, Width, 25);
        // mrNone leaves the dialog open after the click; mrOk or mrCancel ends it by way of
        // CloseQuery.
        b->ModalResult = Result;
        return b;
    };

    L_Zoom = label("L_Zoom", "Масштаб [%]:", 8, 8, 110);
    ED_Zoom = number("ED_Zoom", 150, 8, 3);
    ED_Zoom->Increment = 5;
    L_Layers = label("L_Layers", "Слой:", 8, 38, 60);
    CBX_Layers = new TComboBox(this);
    CBX_Layers->SetName("CBX_Layers");
    CBX_Layers->SetParent(this);
    CBX_Layers->SetStyle(csDropDownList);
    CBX_Layers->SetBounds(70, 38, 150, 22);
    Cb_ShowGrid = check("Cb_ShowGrid", "Сетка:", 8, 70, 130);
    ED_GridSize = number("ED_GridSize", 150, 70, 4);
    label("L_GridCm", "см", 224, 70, 20);
    CB_Snap = check("CB_Snap", "Шаг:", 8, 98, 130);
    ED_SnapSize = number("ED_SnapSize", 150, 98, 3);
    label("L_SnapCm", "см", 224, 98, 20);
    CB_HRuler = check("CB_HRuler", "Горизонтальная линейка", 8, 128, 230);
    CB_VRuler = check("CB_VRuler", "Вертикальная линейка", 8, 152, 230);
    CB_ConnSupport = check("CB_ConnSupport", "Помощь в соединении", 8, 182, 230);
    CB_Orto = check("CB_Orto", "Рисование в режиме OРTO", 8, 206, 230);
    CB_ApplyToAll = check("CB_ApplyToAll", "Применить для всех видов", 8, 236, 230);
    CBX_SelColor = color("CBX_SelColor", "Выделенные:", 8);
    CBX_FoundColor = color("CBX_FoundColor", "Найденные:", 38);
    CBX_SelFoundColor = color("CBX_SelFoundColor", "Выделенные найденные:", 68);
    RB_WindowSel = new TRadioButton(this);
    RB_WindowSel->SetName("RB_WindowSel");
    RB_WindowSel->SetParent(this);
    RB_WindowSel->SetCaption("Выделить объекты в окне");
    RB_WindowSel->SetBounds(250, 104, 212, 20);
    RB_CrossSel = new TRadioButton(this);
    RB_CrossSel->SetName("RB_CrossSel");
    RB_CrossSel->SetParent(this);
    RB_CrossSel->SetCaption("Выделить пересекающие объекты");
    RB_CrossSel->SetBounds(250, 128, 212, 20);
    BitBtn1 = button("BitBtn1", "Стандартные свойства", 250, 170, 212, mrNone);
    BitBtn1->OnClick = [this](TObject*) { StandardPropertiesClick(); };
    BitBtn2 = button("BitBtn2", "Правка слоя рисунка", 250, 200, 212, mrNone);
    BitBtn2->OnClick = [this](TObject*) { EditLayersClick(); };
    Btn_Ok = button("Btn_Ok", "OK", 200, 296, 84, mrOk);
    Btn_Ok->SetDefault(true);
    Btn_Cancel = button("Btn_Cancel", "Отмена", 290, 296, 84, mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Help = button("Btn_Help", "Справка", 380, 296, 84, mrNone);

    // Connection help and snapping ask for confirmation when they are ticked; unticking them asks
    // nothing.
    CB_ConnSupport->OnClick = [this](TObject*) { AskOnTick(CB_ConnSupport, msgConnSupportOn); };
    CB_Snap->OnClick = [this](TObject*) { AskOnTick(CB_Snap, msgSnapOn); };
    ShowValues();
}

// Asks the question when the user turns the box on, and takes the tick back on any answer but Yes.
void TFPicPropEdit::AskOnTick(TCheckBox* Box, int QuestionId)
{
    if (FLoading || !Box->GetChecked()) return;
    if (AskYesNoId(QuestionId) == mrYes) return;
    // Raised around the untick so that a click event coming from SetChecked returns at the first
    // test.
    FLoading = true;
    Box->SetChecked(false);
    FLoading = false;
}

// Loads the controls from the current state. Without a window only the ortho box is filled.
// FLoading stays up throughout, because setting a tick may raise the same click event as the user
// does.
void TFPicPropEdit::ShowValues()
{
    FLoading = true;
    const TConfig& config = Config();
    CB_Orto->SetChecked(OrthoMode);
    if (DrawWnd) {
        // Scale is the inverse of the zoom: 2 shows as 50 %, 0.5 as 200 %, and 3 is rounded to 33
        // %.
        ED_Zoom->SetValue(std::round(100.0 / DrawWnd->Scale));
        Cb_ShowGrid->SetChecked(DrawWnd->GetShowGrid());
        ED_GridSize->SetValue(DrawWnd->GetGrid());
        CB_Snap->SetChecked(DrawWnd->SnapOn);
        ED_SnapSize->SetValue(DrawWnd->Snap);
        TRuler16 *h, *v;
        PicPropRulersOf(*DrawWnd, h, v);
        CB_HRuler->SetChecked(h && h->GetVisible());
        // A window without this ruler shows the box unticked and disabled, as there is nothing to
        // switch.
        CB_HRuler->SetEnabled(h != nullptr);
        CB_VRuler->SetChecked(v && v->GetVisible());
        CB_VRuler->SetEnabled(v != nullptr);
        CBX_SelColor->SetSelColor(config.SelectionColor);
        CBX_FoundColor->SetSelColor(config.HighlightColor);
        CBX_SelFoundColor->SetSelColor(config.SelHighlightColor);
        CB_ConnSupport->SetChecked(config.GetConnectionHelp());
        (config.SelectInWindow ? RB_WindowSel : RB_CrossSel)->SetChecked(true);
        if (Results)
            for (TControl* c : std::initializer_list<TControl*>{CB_Snap, ED_SnapSize, CB_ConnSupport}) c->SetEnabled(false);
        TVectPicture16* picture = DrawWnd->GetPicture();
        // Without an editable picture the layer list stays empty. Apply never reads it in these
        // cases: it returns early when there is no picture and skips the layer for results.
        if (!picture || Results) {
            for (TControl* c : std::initializer_list<TControl*>{L_Layers, CBX_Layers, CB_Orto, RB_WindowSel,
                                                                 RB_CrossSel, CB_Snap, ED_SnapSize})
                c->SetEnabled(false);
        } else {
            CBX_Layers->Items->Clear();
            // Added by hand, because the loop below lists only the layers that can be removed.
            CBX_Layers->Items->Add("0");
            for (int32_t i = 0; i < picture->LayerCount(); ++i)
                if (picture->GetLayer(i)->GetCanRemove()) CBX_Layers->Items->Add(picture->GetLayer(i)->GetNameStr());
            // The main window lists the same layers sorted: the box shows the layer it shows.
            const int at = F_MainForm ? CBX_Layers->Items->IndexOf(F_MainForm->CBx_Layers->GetText()) : -1;
            // A layer name that is not in the list, or a missing main window, falls back to the
            // first entry, "0".
            CBX_Layers->SetItemIndex(at < 0 ? 0 : at);
        }
    }
    FLoading = false;
}

// Relies on the ranges checked in CloseQuery: the zoom is a divisor here, and grid and step are
// narrowed to int16_t.
void TFPicPropEdit::ApplyToWindow(TDrawWnd16& Wnd)
{
    // The reverse of ShowValues: 50 % becomes 1 / 0.5 = scale 2.
    Wnd.SetScale(1.0 / (ED_Zoom->GetValue() / 100.0));
    Wnd.SetShowGrid(Cb_ShowGrid->GetChecked());
    Wnd.SetGrid(static_cast<int16_t>(std::lround(ED_GridSize->GetValue())));
    Wnd.SnapOn = CB_Snap->GetChecked();
    Wnd.Snap = static_cast<int16_t>(std::lround(ED_SnapSize->GetValue()));
    TRuler16 *h, *v;
    // The rulers are looked up again for each window, since with "apply to all" Wnd need not be
    // the window the dialog was opened for.
    PicPropRulersOf(Wnd, h, v);
    if (h) h->SetVisible(CB_HRuler->GetChecked());
    if (v) v->SetVisible(CB_VRuler->GetChecked());
    // A global setting, so with several windows the same value is simply written again.
    Config().SelectInWindow = RB_WindowSel->GetChecked();
}

bool TFPicPropEdit::CloseQuery()
{
    // Cancel skips the checks, so a wrong number cannot keep the user in the dialog.
    if (GetModalResult() == mrCancel) return TNoHelpForm::CloseQuery();
    // The tests stop at the first bad box, so the user gets one message at a time and the focus
    // goes to that box.
    if (!InRange(ED_Zoom, ZoomRange, msgZoomRange) || !InRange(ED_GridSize, GridRange, msgGridRange) ||
        !InRange(ED_SnapSize, SnapRange, msgSnapRange))
        return false;
    if (!TNoHelpForm::CloseQuery()) return false;
    // Runs last, once both the ranges and the base class have agreed; a refused close changes
    // nothing.
    Apply();
    return true;
}

// Writes the dialog back. The colours, connection help and ortho mode are global and are stored
// even without a window; the rest needs one.
void TFPicPropEdit::Apply()
{
    TConfig& config = Config();
    config.SelectionColor = CBX_SelColor->GetSelColor();
    config.HighlightColor = CBX_FoundColor->GetSelColor();
    config.SelHighlightColor = CBX_SelFoundColor->GetSelColor();
    config.SetConnectionHelp(CB_ConnSupport->GetChecked());
    OrthoMode = CB_Orto->GetChecked();
    if (!DrawWnd) return;
    TVectPicture16* picture = DrawWnd->GetPicture();
    // A window without a picture has no sibling windows and no layers, so the "apply to all" box
    // is not consulted.
    if (!picture) {
        ApplyToWindow(*DrawWnd);
        DrawWnd->Invalidate();
        return;
    }
    // Opens the update bracket for the changes below. Each branch has to lower it again before it
    // asks for the repaint, so an early return must not be added in between.
    picture->SetUpdating(true);
    if (!Results && F_MainForm) {
        // Looked up by name, because the main window's list is in a different order and the same
        // index could mean another layer. An unknown name leaves its selection alone.
        const int at = F_MainForm->CBx_Layers->Items->IndexOf(CBX_Layers->GetText());
        if (at >= 0) F_MainForm->CBx_Layers->SetItemIndex(at);
    }
    if (CB_ApplyToAll->GetChecked()) {
        // Walks a copy of the window list, so a change to picture->Windows during the calls cannot
        // upset the loop.
        for (TDrawWnd16* w : std::vector<TDrawWnd16*>(picture->Windows)) ApplyToWindow(*w);
        picture->SetUpdating(false);
        picture->RepaintWindows();
    } else {
        ApplyToWindow(*DrawWnd);
        picture->SetUpdating(false);
        DrawWnd->Invalidate();
    }
}

// Only fills the controls; nothing reaches the window until OK, and Cancel drops it.
void TFPicPropEdit::StandardPropertiesClick()
{
    // Without this, ticking the step and connection help boxes would bring up their questions.
    FLoading = true;
    ED_Zoom->SetValue(100);
    // A results drawing starts with the grid and both rulers off, any other drawing with them on.
    Cb_ShowGrid->SetChecked(!Results);
    ED_GridSize->SetValue(10);
    CB_Snap->SetChecked(true);
    ED_SnapSize->SetValue(5);
    CB_HRuler->SetChecked(!Results);
    CB_VRuler->SetChecked(!Results);
    CB_ConnSupport->SetChecked(true);
    CBX_SelColor->SetSelColor(clGreen);
    CBX_FoundColor->SetSelColor(clLime);
    CBX_SelFoundColor->SetSelColor(clAqua);
    CB_Orto->SetChecked(false);
    RB_WindowSel->SetChecked(true);
    FLoading = false;
}

// Opens the layer editor that suits the drawing. Its effects do not wait for this dialog's OK, and
// Cancel does not take them back.
void TFPicPropEdit::EditLayersClick()
{
    THvVectPicture* data = ProjectDocument ? ProjectDocument->CurrentPicture : nullptr;
    if (Results) {
        // The results layers go to the project's drawings by name with the command itself.
        EditResultLayers();
        return;
    }
    LayersDialog();
    THvVectPicture* results = Wyniki ? Wyniki->Picture : nullptr;
    // Copying needs two different pictures: either one may be missing, and both pointers may name
    // the same one.
    if (!data || !results || results == data) return;
    // The results drawing takes over the layer settings of the project's drawing and is repainted
    // to show them.
    data->CopyLayerSettings(*results);
    results->RepaintWindows();
}

bool EditPictureProperties(TDrawWnd16* Wnd, bool Results)
{
    TFPicPropEdit form(nullptr, Wnd, Results);
    // The form lives on the stack without an owner. CloseQuery has already applied the settings by
    // the time ShowModal returns mrOk, so the caller has nothing left to store.
    return form.ShowModal() == mrOk;
}

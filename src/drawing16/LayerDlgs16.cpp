/*
 * Two modal dialogs work here on a picture's layers: one edits a single layer's settings, the
 * other lists the layers to add, remove, reorder, toggle or choose them. The grid shows a header
 * and below it one row per layer, so row r stands for layer r - 1, and form and grid meet in
 * CurrentLayer and RowChanged. Edits run on a detached copy that is written back only after OK and
 * a check that the name is free. Toggles, moves and removals act on the picture at once, so
 * closing the manager does not take them back. Run fixes the order of calls: the preselected layer
 * first, then Activated, then ShowModal.
 */
#include "drawing16/LayerDlgs16.h"

#include <algorithm>
#include <utility>

#include "controls/GDICtrls16.h"
#include "datafw/GDICtrls.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/DrawUndo.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "foundation/Utils16.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int LayerMsgCannotRemove = 52035;
constexpr int LayerMsgAskRemove = 52036;
constexpr int LayerMsgNameTaken = 52038;
constexpr int LayerMsgNoName = 52039;
constexpr int LayerMsgWidestName = 52056;
// Header texts are found by adding the column, so columns 0 to 7 use 52057 to 52064; the hints
// follow the same way from 52065 to 52072. A new column needs room in both runs.
constexpr int LayerMsgFirstHeader = 52057;
constexpr int LayerMsgFirstHint = 52065;
constexpr int LayerColumnCount = 8;
constexpr int LayerColVisible = 6;
constexpr int LayerColPrintable = 7;

// The enumerator is a bit number, not a mask: leVisible is 9, so the test looks at bit 512 of
// EditOptions.
bool LayerHas(const TLayer16& layer, TLayerEditOptionss option) { return (layer.EditOptions >> option) & 1; }

// A modalResult other than mrNone closes the modal form on a click; buttons made with mrNone act
// only through a handler.
TButton* LayerDlgButton(TWinControl* parent, TComponent* owner, const TRect& r, const std::string& caption,
                        int modalResult)
{
    auto* b = new TButton(owner);
    b->SetParent(parent);
    b->SetBoundsRect(r);
    b->SetCaption(caption);
    b->ModalResult = modalResult;
    return b;
}

TLabel* LayerDlgLabel(TWinControl* parent, TComponent* owner, int left, int top, const std::string& caption)
{
    auto* l = new TLabel(owner);
    l->SetParent(parent);
    l->SetBounds(left, top, 120, 16);
    l->SetCaption(caption);
    return l;
}

// The shared key handler of the editor's controls: F1 shows the control's hint.
void LayerDlgHintKeys(TWinControl* control)
{
    control->OnKeyDown = [control](TObject*, uint16_t& key, TShiftState) { ShowControlHintOnF1(control, key); };
}

// The square of a switch's check box in a cell (side: row height less 2, centred).
TRect LayerCheckBoxRect(const TRect& cell)
{
    // In a cell 60 wide and 20 high the side is 18, the left offset 21 and the top offset 1.
    // MouseDown uses the same square, so drawing and hit test agree.
    const int side = cell.Height() - 2;
    const int left = cell.Left + (cell.Width() - side) / 2;
    const int top = cell.Top + (cell.Height() - side) / 2;
    return Rect(left, top, left + side, top + side);
}

// Paints the box sunken and, when checked, a tick; an unusable switch is greyed but still shows
// its state.
void LayerDrawCheckBox(TCanvas& c, const TRect& cell, bool checked, bool usable)
{
    TRect box = LayerCheckBoxRect(cell);
    c.Brush->SetColor(usable ? clWhite : clSilver);
    c.FillRect(box);
    Frame3D(c, box, clGray, clWhite, 1);
    if (!checked) return;
    c.Pen->SetColor(usable ? clBlack : clGray);
    c.Pen->SetWidth(2);
    c.Pen->SetStyle(psSolid);
    // Frame3D moves the edges of the rectangle it is given inwards, so the tick is measured from a
    // freshly computed square. With a side of 18 it runs from (3, 9) through (7, 13) to (14, 4).
    const TRect r = LayerCheckBoxRect(cell);
    const int w = r.Width();
    c.MoveTo(r.Left + w / 5, r.Top + w / 2);
    c.LineTo(r.Left + w * 2 / 5, r.Top + w * 3 / 4);
    c.LineTo(r.Left + w * 4 / 5, r.Top + w / 4);
    // The brush sample cell draws its frame without setting a width, so the pen must not stay at
    // 2.
    c.Pen->SetWidth(1);
}

// Carries the settings both ways between a layer and its editing copy. Name, EditOptions and
// CanRemove are left out, so callers deal with the name and the options themselves.
void LayerCopySettings(const TLayer16& from, TLayer16& to)
{
    to.SetFont(from.GetFont());
    to.SetPenColor(from.GetPenColor());
    to.SetPenStyle(from.GetPenStyle());
    to.SetPenWidth(from.GetPenWidth());
    to.SetBrushColor(from.GetBrushColor());
    to.SetBrushStyle(from.GetBrushStyle());
    to.SetVisible(from.GetVisible());
    to.Frozen = from.Frozen;
    to.Printable = from.Printable;
}

} // namespace

// ---------------------------------------------------------------- removal

void RemoveLayerWithObjects(TVectPicture16& picture, TLayer16* layer)
{
    const auto it = std::find_if(picture.Layers.begin(), picture.Layers.end(),
                                 [layer](const auto& l) { return l.get() == layer; });
    // A null layer, or one this picture does not hold, is ignored before anything is changed.
    if (!layer || it == picture.Layers.end()) return;
    picture.ClearSelection();
    // Each object goes while it is still on the layer, so that its picture lets go of it
    // everywhere; what it frees on its way out may shorten the list further.
    while (layer->Count() > 0) {
        TGraphObject16* obj = layer->At(layer->Count() - 1);
        obj->MarkRemoved();
        picture.FreeGraphObject(obj);
    }
    // The undo list is emptied along with the objects, so a layer removal cannot be undone and
    // earlier steps are lost too.
    if (picture.Undo) picture.Undo->Clear();
    picture.RemoveLayer(layer);
}

// ---------------------------------------------------------------- layer editor form

TFLayerEdit::TFLayerEdit(TComponent* AOwner) : TNoHelpForm(AOwner)
{
    SetCaption("Правка слоя");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    HelpContext = 60302;
    SetClientSize(372, 326);

    LayerDlgLabel(this, this, 8, 10, "&Название слоя:");
    Ed_Name = new TEdit(this);
    Ed_Name->SetParent(this);
    Ed_Name->SetBounds(120, 6, 244, 22);
    Ed_Name->SetMaxLength(20);
    LayerDlgHintKeys(Ed_Name);

    Tabs = new TTabControl(this);
    Tabs->SetParent(this);
    Tabs->SetBounds(8, 36, 356, 246);
    for (const char* t : {"&Линия и заливка", "&Шрифты", "&Переключатели"}) Tabs->GetTabs()->Add(t);
    Pages = new TNotebook(this);
    Pages->SetParent(Tabs);
    Pages->SetAlign(alClient);
    TPage* lines = Pages->AddPage("Lines");
    TPage* fonts = Pages->AddPage("Fonts");
    TPage* switches = Pages->AddPage("Switches");
    // Tabs and notebook pages are matched by index alone, so the captions above and the AddPage
    // calls must keep the same order.
    Tabs->OnChange = [this](TObject*) { Pages->SetPageIndex(Tabs->GetTabIndex()); };

    Shape_Sample = new TShape(this);
    Shape_Sample->SetParent(lines);
    Shape_Sample->SetShape(TShapeType::stRoundRect);
    Shape_Sample->SetBounds(16, 12, 312, 44);
    auto* lineBox = new TGroupBox(this);
    lineBox->SetParent(lines);
    lineBox->SetBounds(8, 64, 200, 140);
    lineBox->SetCaption("Линия");
    CBx_PenStyle = new TPenStyleComboBox16(this);
    CBx_PenStyle->SetParent(lineBox);
    CBx_PenStyle->SetBounds(10, 22, 180, 22);
    CBx_PenColor = new TColorComboBox16(this);
    CBx_PenColor->SetParent(lineBox);
    CBx_PenColor->SetBounds(10, 60, 180, 22);
    Cbx_PenWidth = new TPenWidthComboBox16(this);
    Cbx_PenWidth->SetParent(lineBox);
    Cbx_PenWidth->SetBounds(10, 98, 180, 22);
    Cbx_PenWidth->SetPenStyleComboBox(CBx_PenStyle);
    auto* fillBox = new TGroupBox(this);
    fillBox->SetParent(lines);
    fillBox->SetBounds(216, 64, 124, 64);
    fillBox->SetCaption("Заливка");
    CBx_BrushColor = new TColorComboBox16(this);
    CBx_BrushColor->SetParent(fillBox);
    CBx_BrushColor->SetBounds(10, 24, 104, 22);
    CBx_BrushColor->GDITool = GDI_Brush;
    // The four boxes share one sample shape, which shows line and fill together.
    for (TColorStyleWidthCB16* cb : std::initializer_list<TColorStyleWidthCB16*>{CBx_PenStyle, CBx_PenColor,
                                                                                  Cbx_PenWidth, CBx_BrushColor}) {
        cb->SetSampleShape(Shape_Sample);
        LayerDlgHintKeys(cb);
    }

    const TFontPickers pickers = MakeFontPickers(this, fonts, 150, 100, 66, 3, 50, "AaBbЯя");
    Ed_FontName = pickers.NameEcho;
    LB_FontName = pickers.Names;
    Ed_FontStyle = pickers.StyleEcho;
    LB_FontStyle = pickers.Styles;
    Ed_FontSize = pickers.SizeEdit;
    LB_FontSize = pickers.Sizes;
    Mem_Sample = pickers.Sample;
    for (TWinControl* c : std::initializer_list<TWinControl*>{LB_FontName, LB_FontStyle, LB_FontSize, Ed_FontSize})
        LayerDlgHintKeys(c);

    const auto check = [&](int top, const char* caption) {
        auto* c = new TCheckBox(this);
        c->SetParent(switches);
        c->SetBounds(16, top, 300, 20);
        c->SetCaption(caption);
        LayerDlgHintKeys(c);
        return c;
    };
    ChB_Visible = check(16, "Сло&й, видимый на экране");
    ChB_Printable = check(44, "Слой, предназначеный для пе&чати");
    ChB_Frozen = check(72, "Слой &заморожен");
    // The hidden box is still loaded and read back by the editor, so it carries the layer's Frozen
    // flag through an edit unchanged.
    ChB_Frozen->SetVisible(false);

    Btn_Ok = LayerDlgButton(this, this, Rect(112, 292, 194, 317), "Ok", mrOk);
    Btn_Ok->SetDefault(true);
    Btn_Cancel = LayerDlgButton(this, this, Rect(198, 292, 280, 317), "Отмена", mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Help = LayerDlgButton(this, this, Rect(284, 292, 366, 317), "&Справка", mrNone);
    ShowPage(0);
}

// Sets both indices itself, so tab and page agree without waiting for the tab control's OnChange.
void TFLayerEdit::ShowPage(int index)
{
    Tabs->SetTabIndex(index);
    Pages->SetPageIndex(index);
}

// Holds the form open while the name is blank or the font size fails its check. Cancel skips both
// checks, so a user can leave with unfinished input.
bool TFLayerEdit::CloseQuery()
{
    if (GetModalResult() != mrCancel) {
        if (IsBlankStr(Ed_Name->GetText())) {
            ShowErrorFmtId(LayerMsgNoName);
            // The name field is disabled for layers that may not be renamed, and a control that
            // cannot take the focus must not be given it.
            if (Ed_Name->CanFocus()) Ed_Name->SetFocus();
            return false;
        }
        // The font page comes to the front first, so that the size field is on the visible page if
        // its check fails.
        ShowPage(1);
        if (!Ed_FontSize->CheckFontSize()) return false;
    }
    return TNoHelpForm::CloseQuery();
}

// ---------------------------------------------------------------- layer editor

TLayerEditor16::TLayerEditor16(TComponent* AOwner) : TComponent(AOwner) {}

// Loads the form from Layer, shows it and writes the values back on OK only. False means there was
// no layer or the user gave up, and the layer is then untouched.
bool TLayerEditor16::Execute()
{
    if (!Layer) return false;
    // The form is made once and reused, so every control has to be loaded again on each call.
    if (!FForm) FForm = new TFLayerEdit(this);
    TFLayerEdit& f = *FForm;
    TLayer16& l = *Layer;
    const bool named = LayerHas(l, leName);
    // A layer with a fixed name shows its translated name. That text is not written back below, so
    // the stored name stays as it was.
    f.Ed_Name->SetText(named ? l.NameStr : l.GetCountryNameStr());
    f.Ed_Name->SetEnabled(named);
    f.CBx_PenColor->SetSelColor(l.GetPenColor());
    f.CBx_BrushColor->SetSelColor(l.GetBrushColor());
    f.CBx_PenStyle->SetPenStyle(static_cast<int>(l.GetPenStyle()));
    f.Cbx_PenWidth->SetPenWidth(l.GetPenWidth());
    f.LB_FontName->SetFontName(l.GetFont().GetName());
    f.LB_FontStyle->SetFontStyle(l.GetFont().GetStyle() & (fsBold | fsItalic | fsUnderline));
    f.LB_FontSize->SetFontSize(l.GetFont().GetSize());
    f.ChB_Visible->SetChecked(l.GetVisible());
    f.ChB_Printable->SetChecked(l.Printable);
    f.ChB_Frozen->SetChecked(l.Frozen);
    // A setting that may not be changed has its control disabled. The value is still read back
    // after OK, which returns what was loaded. The brush style has no control here at all.
    f.CBx_PenColor->SetEnabled(LayerHas(l, lePenColor));
    f.CBx_PenStyle->SetEnabled(LayerHas(l, lePenStyle));
    f.Cbx_PenWidth->SetEnabled(LayerHas(l, le_PenWidth));
    f.CBx_BrushColor->SetEnabled(LayerHas(l, leBrushColor));
    f.LB_FontName->SetEnabled(LayerHas(l, leFontName));
    f.LB_FontStyle->SetEnabled(LayerHas(l, leFontStyle));
    f.LB_FontSize->SetEnabled(LayerHas(l, leFontSize));
    f.Ed_FontSize->SetEnabled(LayerHas(l, leFontSize));
    f.ChB_Visible->SetEnabled(LayerHas(l, leVisible));
    f.ChB_Printable->SetEnabled(LayerHas(l, lePrintable));
    f.ChB_Frozen->SetEnabled(LayerHas(l, leFrozen));
    // The handler is set on each call because the first control depends on this layer: a disabled
    // name field cannot be active, so the tabs take its place.
    f.OnShow = [&f, named](TObject*) { f.SetActiveControl(named ? static_cast<TWinControl*>(f.Ed_Name) : f.Tabs); };
    if (f.ShowModal() != mrOk) return false;
    if (named) l.NameStr = f.Ed_Name->GetText();
    l.SetPenColor(f.CBx_PenColor->GetSelColor());
    l.SetBrushColor(f.CBx_BrushColor->GetSelColor());
    l.SetPenStyle(static_cast<TPenStyle>(f.CBx_PenStyle->GetPenStyle()));
    l.SetPenWidth(static_cast<int16_t>(f.Cbx_PenWidth->GetPenWidth()));
    // This is the layer's own font, changed in place; SetFont is not called.
    TFont& font = l.GetFont();
    font.SetName(f.LB_FontName->GetFontName());
    font.SetStyle(f.LB_FontStyle->GetFontStyle());
    // The size was loaded through the list but is read from the edit field, the one CloseQuery has
    // checked, so a typed size counts.
    font.SetSize(f.Ed_FontSize->GetFontSize());
    l.SetVisible(f.ChB_Visible->GetChecked());
    l.Printable = f.ChB_Printable->GetChecked();
    l.Frozen = f.ChB_Frozen->GetChecked();
    return true;
}

// ---------------------------------------------------------------- manager grid

TLayerGrid16::TLayerGrid16(TComponent* AOwner, TFLayerManagerDlg& form) : TDrawGrid(AOwner), FForm(form)
{
    SetColCount(LayerColumnCount);
    SetFixedCols(0);
    SetFixedRows(1);
    SetDefaultRowHeight(20);
    SetShowHint(true);
}

// Draws the header from resource texts and each other cell straight from the layer, so after a
// change to a layer an Invalidate is enough to show it.
void TLayerGrid16::DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State)
{
    TCanvas& c = *Canvas();
    // The brush and font sample cells leave the brush clear, so each cell starts by making it
    // solid again.
    c.Brush->SetStyle(bsSolid);
    if (ARow == 0) {
        const std::string text = Trim(LoadResStr16(LayerMsgFirstHeader + ACol));
        c.Brush->SetColor(clBtnFace);
        c.Font->SetColor(clBtnText);
        c.TextOut(Rect.Left + (Rect.Width() - c.TextWidth(text)) / 2, Rect.Top + 2, text);
        return;
    }
    const int index = ARow - 1;
    // The grid keeps one row below the header even without layers, so a row may have no layer
    // behind it.
    if (!FForm.Picture || index >= FForm.Picture->LayerCount()) return;
    const TLayer16& l = *FForm.Picture->GetLayer(index);
    // Compares rows rather than using State, so the whole current row is highlighted and not just
    // one cell.
    const bool selected = ARow == GetRow();
    const TColor back = selected ? clHighlight : GetColor();
    c.Brush->SetColor(back);
    c.FillRect(Rect);
    c.Font->SetColor(selected ? clHighlightText : clWindowText);
    switch (ACol) {
    case 0: c.TextOut(Rect.Left + 2, Rect.Top + 2, l.GetCountryNameStr()); break;
    case 1: {
        const int half = RoundInt(l.GetPenWidth() / 2.0);
        // A pen in the colour of the row's background would vanish, so the highlight text colour
        // replaces it. Both sides go through ColorToRGB because a system colour and a plain one
        // can name the same shade.
        const TColor pen = ColorToRGB(l.GetPenColor()) == ColorToRGB(back) ? clHighlightText : l.GetPenColor();
        c.Pen->SetColor(pen);
        c.Pen->SetStyle(l.GetPenStyle());
        c.Pen->SetWidth(l.GetPenWidth());
        const int y = (Rect.Top + Rect.Bottom) / 2;
        // Both ends are drawn in by half the pen width plus 3, so that a thick line stays inside
        // the cell: width 4 gives an inset of 5.
        c.MoveTo(Rect.Left + half + 3, y);
        c.LineTo(Rect.Right - half - 3, y);
        c.Pen->SetWidth(1);
        c.Pen->SetStyle(psSolid);
        break;
    }
    case 2:
        c.Brush->SetColor(l.GetBrushColor());
        c.Brush->SetStyle(l.GetBrushStyle());
        c.Pen->SetColor(clBlack);
        c.Rectangle(Rect.Left + 5, Rect.Top + 2, Rect.Right - 5, Rect.Bottom - 2);
        c.Brush->SetStyle(bsClear);
        break;
    case 3: c.TextOut(Rect.Left + 2, Rect.Top + 2, l.GetFont().GetName()); break;
    case 4:
    case 5: {
        const std::string text = ACol == 4 ? std::string("S") : std::to_string(l.GetFont().GetSize());
        // The canvas font is shared by all cells, so the layer's style is applied for the sample
        // letter only and then taken back.
        const TFontStyles style = c.Font->GetStyle();
        if (ACol == 4) c.Font->SetStyle(l.GetFont().GetStyle());
        c.Brush->SetStyle(bsClear);
        c.TextOut(Rect.Left + (Rect.Width() - c.TextWidth(text)) / 2, Rect.Top + 2, text);
        c.Font->SetStyle(style);
        break;
    }
    case LayerColVisible: LayerDrawCheckBox(c, Rect, l.GetVisible(), LayerHas(l, leVisible)); break;
    case LayerColPrintable: LayerDrawCheckBox(c, Rect, l.Printable, LayerHas(l, lePrintable)); break;
    default: break;
    }
}

void TLayerGrid16::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TDrawGrid::MouseDown(Button, Shift, X, Y);
    SetFocus();
    int col = -1, row = -1;
    MouseToCell(X, Y, col, row);
    // The flag is read and cleared on each press, before any return, so a double click holds back
    // the check box for the next press only.
    const bool afterDouble = std::exchange(FForm.JustDoubleClicked, false);
    if (Button != mbLeft || row < 1) return;
    // A row that is still not current after the base handler is only selected; its check boxes
    // react to a later click.
    if (row != GetRow()) {
        SetRow(row);
        FForm.RowChanged();
        return;
    }
    TLayer16* l = FForm.CurrentLayer();
    if (afterDouble || !l || (col != LayerColVisible && col != LayerColPrintable)) return;
    TRect box = LayerCheckBoxRect(CellRect(col, row));
    // Two pixels of tolerance on each side: an 18 pixel box can be hit within 22 by 22.
    box = Rect(box.Left - 2, box.Top - 2, box.Right + 2, box.Bottom + 2);
    if (X < box.Left || X >= box.Right || Y < box.Top || Y >= box.Bottom) return;
    if (col == LayerColVisible && LayerHas(*l, leVisible)) {
        l->SetVisible(!l->GetVisible());
    } else if (col == LayerColPrintable && LayerHas(*l, lePrintable)) {
        l->Printable = !l->Printable;
    } else {
        // A switch that EditOptions locks is left alone, and the picture is not marked as
        // modified.
        return;
    }
    FForm.Picture->Modified = true;
    Invalidate();
    Update();
}

void TLayerGrid16::MouseMove(TShiftState Shift, int X, int Y)
{
    TDrawGrid::MouseMove(Shift, X, Y);
    int col = -1, row = -1;
    MouseToCell(X, Y, col, row);
    // Outside the cells the column is -1 and the hint is emptied; otherwise column 6, for example,
    // loads text 52071.
    Hint = col < 0 ? std::string() : LoadResStr16(LayerMsgFirstHint + col);
}

void TLayerGrid16::DblClick()
{
    TDrawGrid::DblClick();
    // Set before the action, so that the next press in MouseDown does not also toggle a check box.
    FForm.JustDoubleClicked = true;
    if (FForm.Mode == 1) {
        FForm.EditCurrent();
    } else if (FForm.Btn_Select->GetEnabled()) {
        FForm.ChooseCurrent();
    }
}

void TLayerGrid16::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TDrawGrid::KeyDown(Key, Shift);
    switch (Key) {
    case VK_UP:
    case VK_DOWN: {
        // The direction must be taken from Key before it is zeroed. Row 0 is the header, so 1 is
        // the lowest row, and the max keeps the upper bound from falling below it, as clamp
        // requires.
        const int row = std::clamp(GetRow() + (Key == VK_UP ? -1 : 1), 1, std::max(1, GetRowCount() - 1));
        Key = 0;
        if (row == GetRow()) return;
        SetRow(row);
        FForm.RowChanged();
        break;
    }
    case VK_RETURN:
        Key = 0;
        FForm.EditCurrent();
        break;
    case VK_ESCAPE:
        Key = 0;
        FForm.SetModalResult(mrCancel);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- manager form

TFLayerManagerDlg::TFLayerManagerDlg(TComponent* AOwner, TVectPicture16* picture, int mode,
                                     TLayerManagerOptions options)
    : TNoHelpForm(AOwner), Mode(mode), Picture(picture)
{
    SetCaption("Слои рисунка");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    HelpContext = 60301;
    SetClientSize(640, 356);
    Editor = new TLayerEditor16(this);

    Grid = new TLayerGrid16(this, *this);
    Grid->SetParent(this);
    Grid->SetBounds(8, 8, 530, 340);

    const auto button = [this](int top, const char* caption, int result) {
        return LayerDlgButton(this, this, Rect(548, top, 632, top + 25), caption, result);
    };
    Btn_Edit = button(8, "&Правка", mrNone);
    Btn_Add = button(38, "&Добавить", mrNone);
    Btn_Remove = button(68, "&Удалить", mrNone);
    Btn_Up = LayerDlgButton(this, this, Rect(548, 104, 588, 129), "▲", mrNone);
    Btn_Down = LayerDlgButton(this, this, Rect(592, 104, 632, 129), "▼", mrNone);
    Btn_Select = button(146, "&Выбрать", mrNone);
    // The two closing buttons share one place. Mode 0 can show only the one giving mrCancel, other
    // modes only the one giving mrOk.
    Btn_Ok = button(176, "&Закрыть", mrOk);
    Btn_Cancel = button(176, "&Закрыть", mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Help = button(206, "&Справка", mrNone);
    Btn_Edit->OnClick = [this](TObject*) { EditCurrent(); };
    Btn_Add->OnClick = [this](TObject*) { AddLayer(); };
    Btn_Remove->OnClick = [this](TObject*) { RemoveCurrent(); };
    Btn_Up->OnClick = [this](TObject*) { MoveCurrent(-1); };
    Btn_Down->OnClick = [this](TObject*) { MoveCurrent(1); };
    Btn_Select->OnClick = [this](TObject*) { ChooseCurrent(); };

    const bool choose = mode == 0;
    Btn_Select->SetVisible(choose && (options & lmsSelect));
    Btn_Cancel->SetVisible(choose && (options & lmsCancel));
    Btn_Ok->SetVisible(!choose);
    Btn_Edit->SetVisible(options & lmsEdit);
    Btn_Add->SetVisible(options & lmsAdd);
    Btn_Remove->SetVisible(options & lmsRemove);
    Btn_Help->SetVisible(options & lmsHelp);
    OnShow = [this](TObject*) { SetActiveControl(Grid); };
}

// The layer behind the current row, or nullptr without a picture, on the header or past the last
// layer. Callers must test it.
TLayer16* TFLayerManagerDlg::CurrentLayer() const
{
    const int index = Grid->GetRow() - 1;
    if (!Picture || index < 0 || index >= Picture->LayerCount()) return nullptr;
    return Picture->GetLayer(index);
}

// Sizes the form to its texts and selects the starting row. Needs a picture, and ChosenLayer must
// be set before the call.
void TFLayerManagerDlg::Activated()
{
    // An empty picture gets a default layer, so the list has a layer to show from the start.
    if (Picture->Layers.empty()) Picture->AddLayer(std::make_unique<TLayer16>(nullptr));
    // The first column fits the widest name, the others their headers.
    TCanvas& c = *Grid->GetCanvas();
    Grid->SetColWidths(0, c.TextWidth(LoadResStr16(LayerMsgWidestName) + "a"));
    for (int col = 1; col < LayerColumnCount; ++col)
        Grid->SetColWidths(col, c.TextWidth(Trim(LoadResStr16(LayerMsgFirstHeader + col)) + "a"));
    // The grid shows every column; the buttons stand beside it.
    int width = 4;
    for (int col = 0; col < LayerColumnCount; ++col) width += Grid->GetColWidths(col) + Grid->GridLineWidth;
    Grid->SetWidth(width);
    // The 108 beside the grid are a gap of 16, a button width of 84 and a margin of 8. The arrow
    // buttons split the 84 into 40, a gap of 4 and 40.
    SetClientSize(width + 108, ClientHeight());
    for (TButton* b : {Btn_Edit, Btn_Add, Btn_Remove, Btn_Select, Btn_Ok, Btn_Cancel, Btn_Help}) b->SetLeft(width + 16);
    Btn_Up->SetLeft(width + 16);
    Btn_Down->SetLeft(width + 60);
    Grid->SetRowCount(std::max(1, Picture->LayerCount()) + 1);
    // Without a ChosenLayer, or when it is not in the picture, the first layer is selected.
    int row = 1;
    for (int i = 0; i < Picture->LayerCount(); ++i)
        if (Picture->GetLayer(i) == ChosenLayer) row = i + 1;
    Grid->SetRow(row);
    RowChanged();
}

// Sets the buttons to what the current layer allows. Call it after each change of row, order or
// layer count, since setting the grid's row from code does not do this here.
void TFLayerManagerDlg::RowChanged()
{
    TLayer16* l = CurrentLayer();
    if (!l) return;
    const int index = Grid->GetRow() - 1;
    if (l->CanRemove) {
        Btn_Remove->SetEnabled(true);
        Btn_Select->SetEnabled(true);
    } else {
        Btn_Remove->SetEnabled(false);
        // Another fixed layer may still be chosen, whatever the row before allowed.
        Btn_Select->SetEnabled(l->NameStr != "0");
        // The fixed layer named "0" can be neither removed, chosen nor moved, so the position
        // rules below are skipped for it.
        if (l->NameStr == "0") {
            Btn_Select->SetEnabled(false);
            Btn_Up->SetEnabled(false);
            Btn_Down->SetEnabled(false);
            return;
        }
    }
    // With three layers the first can only go down, the last only up and the middle one both ways.
    Btn_Up->SetEnabled(index > 0);
    Btn_Down->SetEnabled(index < Picture->LayerCount() - 1);
}

// Repeats the editor until the name is free or the user cancels. The original is left out of the
// comparison so that a layer may keep its own name; a new layer passes nullptr and is checked
// against all.
bool TFLayerManagerDlg::EditCopy(TLayer16& copy, const TLayer16* original)
{
    Editor->Layer = &copy;
    for (;;) {
        if (!Editor->Execute()) return false;
        const auto taken = std::find_if(Picture->Layers.begin(), Picture->Layers.end(), [&](const auto& l) {
            return l.get() != original && l->NameStr == copy.NameStr;
        });
        if (taken == Picture->Layers.end()) return true;
        // The copy already holds what was entered, so the editor opens again with those values.
        ShowErrorFmtId(LayerMsgNameTaken, {copy.NameStr});
    }
}

void TFLayerManagerDlg::EditCurrent()
{
    TLayer16* l = CurrentLayer();
    if (!l) return;
    TLayer16 copy(nullptr);
    copy.NameStr = l->GetCountryNameStr();
    LayerCopySettings(*l, copy);
    copy.SetBrushStyle(l->GetBrushStyle());
    // The editor enables its controls by the copy's options, and a new layer allows everything, so
    // the original's limits have to be handed over.
    copy.EditOptions = l->EditOptions;
    if (!EditCopy(copy, l)) return;
    // The copy carries the translated name; writing it back to a layer with a fixed name would
    // replace the stored one.
    if (LayerHas(*l, leName)) l->NameStr = copy.NameStr;
    LayerCopySettings(copy, *l);
    Picture->Modified = true;
    Grid->Invalidate();
    Grid->SetFocus();
}

void TFLayerManagerDlg::AddLayer()
{
    // Until it is inserted the new layer belongs to this method, so a cancelled dialog frees it.
    auto layer = std::make_unique<TLayer16>(nullptr);
    if (!EditCopy(*layer, nullptr)) return;
    // The new layer goes in before the current one and takes over its row: from row 3 it becomes
    // index 2, shown in row 3 again, so the selection needs no change.
    const int at = std::clamp(Grid->GetRow() - 1, 0, Picture->LayerCount());
    Picture->InsertLayer(at, std::move(layer));
    Grid->SetRowCount(Picture->LayerCount() + 1);
    Picture->Modified = true;
    RowChanged();
    Grid->Invalidate();
}

void TFLayerManagerDlg::RemoveCurrent()
{
    TLayer16* l = CurrentLayer();
    if (!l) return;
    const std::string name = l->GetCountryNameStr();
    // Tested here as well as in RowChanged, because layers holding system block items keep their
    // button enabled and are refused only now.
    if (!l->CanRemove || l->HasSystemBlockItems()) {
        ShowErrorFmtId(LayerMsgCannotRemove, {name});
        return;
    }
    if (AskYesNoId(LayerMsgAskRemove, {name}) != mrYes) return;
    // When the only layer is to go, a default one is added first, so the picture is never left
    // without a layer.
    if (Picture->LayerCount() == 1) Picture->AddLayer(std::make_unique<TLayer16>(nullptr));
    // The selection leaves the last row before the grid shrinks: with three layers, row 3 becomes
    // row 2. Elsewhere the row stays and shows the layer that followed.
    if (Grid->GetRow() == Picture->LayerCount()) Grid->SetRow(Grid->GetRow() - 1);
    RemoveLayerWithObjects(*Picture, l);
    Picture->Modified = true;
    Grid->SetRowCount(Picture->LayerCount() + 1);
    RowChanged();
    Grid->Invalidate();
}

void TFLayerManagerDlg::MoveCurrent(int delta)
{
    const int from = Grid->GetRow() - 1;
    const int to = from + delta;
    if (!CurrentLayer() || to < 0 || to >= Picture->LayerCount()) return;
    auto& layers = Picture->Layers;
    // Only the owning pointers change places; the layers stay where they are in memory, so
    // pointers to them remain valid. The selection then follows the moved layer.
    std::swap(layers[static_cast<size_t>(from)], layers[static_cast<size_t>(to)]);
    Grid->SetRow(to + 1);
    Picture->Modified = true;
    RowChanged();
    Grid->Invalidate();
}

void TFLayerManagerDlg::ChooseCurrent()
{
    ChosenLayer = CurrentLayer();
    SetModalResult(mrOk);
}

// ---------------------------------------------------------------- manager component

TLayerManagerDlg16::TLayerManagerDlg16(TComponent* AOwner) : TComponent(AOwner) {}

// Shows the manager once, on a form that lives for this call. Any result hands back ChosenLayer,
// so after a cancel chosen may still be the preselected layer and the caller must look at the
// result.
int TLayerManagerDlg16::Run(int mode, const std::string& name, TLayer16*& chosen)
{
    TFLayerManagerDlg form(nullptr, Picture, mode, Options);
    form.ChosenLayer = FindLayer(name);
    form.Activated();
    const int result = form.ShowModal();
    chosen = form.ChosenLayer;
    return result;
}

// Mode 1 manages the layers without choosing one, so result and chosen layer are dropped.
void TLayerManagerDlg16::Execute(const std::string& name)
{
    if (!Picture) return;
    TLayer16* chosen = nullptr;
    Run(1, name, chosen);
}

// Mode 0 lets the user pick a layer; anything but OK gives nullptr. The layer returned still
// belongs to the picture.
TLayer16* TLayerManagerDlg16::SelectLayer(const std::string& name)
{
    if (!Picture) return nullptr;
    TLayer16* chosen = nullptr;
    return Run(0, name, chosen) == mrOk ? chosen : nullptr;
}

// Compares the stored names exactly, so a translated name as shown in the grid may not be found.
// The first match wins, and nullptr means there is none.
TLayer16* TLayerManagerDlg16::FindLayer(const std::string& name) const
{
    if (!Picture) return nullptr;
    for (const auto& l : Picture->Layers)
        if (l->NameStr == name) return l.get();
    return nullptr;
}

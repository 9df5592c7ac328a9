/*
 * Implements labels and group boxes, drawn on a canvas, and buttons, check boxes, list boxes and
 * combo boxes, shown by Qt widgets. The widget-backed controls keep their own state and reach the
 * widget through a bridge that may not exist yet, so setters store first and synchronise
 * afterwards. User actions travel the other way: a Qt signal updates the control or sends it
 * CN_COMMAND, and Dispatch turns that into Click or another handler. Owner-drawn items go through
 * CN_DRAWITEM to DrawItem. Pushing entries, selection or check state blocks the widget's signals,
 * so the program's changes are not taken for the user's.
 */
#include "platform/gui/StdCtrls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>

#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {
constexpr intptr_t BN_CLICKED = 0;
} // namespace

// ================================================================ label

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    ControlStyle |= csReplicatable;
    FWidth = 65;
    FHeight = 17;
}

void TCustomLabel::SetAutoSize(bool v)
{
    if (v == FAutoSize) return;
    FAutoSize = v;
    AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment v)
{
    if (v == FAlignment) return;
    FAlignment = v;
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout v)
{
    if (v == FLayout) return;
    FLayout = v;
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool v)
{
    if (v == FWordWrap) return;
    FWordWrap = v;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool v)
{
    if (v == FTransparent) return;
    FTransparent = v;
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool v)
{
    if (v == FShowAccelChar) return;
    FShowAccelChar = v;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::TextChanged()
{
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::FontChanged()
{
    TGraphicControl::FontChanged();
    AdjustBounds();
}

void TCustomLabel::Loaded()
{
    TGraphicControl::Loaded();
    // AdjustBounds skips its work while csReading is set, so the label is measured here once it
    // has been read.
    AdjustBounds();
}

void TCustomLabel::AdjustBounds()
{
    // Not while loading only: forms built in code measure their labels as they lay them out.
    if (HasState(csReading | csDestroying) || !FAutoSize) return;
    // The client rectangle goes in with the present width, at which DT_WORDBREAK breaks the lines,
    // and DT_CALCRECT replaces its right and bottom edges with the text's extent.
    TRect r = GetClientRect();
    DoDrawText(r, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? uint32_t(DT_WORDBREAK) : 0u));
    int x = FLeft;
    // A right-justified label keeps its right edge: at left 100 and width 65, a text 40 wide moves
    // the left edge to 125, and the right one stays at 165.
    if (FAlignment == taRightJustify) x += FWidth - r.Right;
    SetBounds(x, FTop, r.Right, r.Bottom);
}

// Serves both measuring and painting, so both use the same text, font and prefix rule; with
// DT_CALCRECT in Flags the result comes back in r and nothing is drawn.
void TCustomLabel::DoDrawText(TRect& r, uint32_t Flags)
{
    std::string text = GetLabelText();
    // An empty text, or a lone accelerator mark, gets a space for measuring, so that the label
    // keeps the height of a line.
    if ((Flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&"))) text += ' ';
    if (!FShowAccelChar) Flags |= DT_NOPREFIX;
    TCanvas& c = *Canvas();
    c.Font->Assign(*Font);
    if (!GetEnabled()) {
        // A disabled label is drawn twice, a highlight copy one pixel down and right and then the
        // shadow-coloured text over it. r is moved back in between, so the second call starts from
        // the caller's position.
        OffsetRect(r, 1, 1);
        c.Font->SetColor(clBtnHighlight);
        DrawText(c, text, -1, r, Flags);
        OffsetRect(r, -1, -1);
        c.Font->SetColor(clBtnShadow);
    }
    DrawText(c, text, -1, r, Flags);
}

void TCustomLabel::Paint()
{
    TCanvas& c = *Canvas();
    if (!FTransparent) {
        c.Brush->SetColor(GetColor());
        c.Brush->SetStyle(bsSolid);
        c.FillRect(GetClientRect());
    }
    c.Brush->SetStyle(bsClear);
    TRect r = GetClientRect();
    const uint32_t align = FAlignment == taRightJustify ? DT_RIGHT : FAlignment == taCenter ? DT_CENTER : DT_LEFT;
    const uint32_t ds = DT_EXPANDTABS | (FWordWrap ? uint32_t(DT_WORDBREAK) : 0u) | align;
    // The text's own height matters only for the lower layouts: in a label 50 high, a text of 13
    // starts at 37 for tlBottom and at 18 when centred.
    if (FLayout != tlTop) {
        TRect cr = r;
        DoDrawText(cr, ds | DT_CALCRECT);
        OffsetRect(r, 0, FLayout == tlBottom ? FHeight - cr.Bottom : (FHeight - cr.Bottom) / 2);
    }
    DoDrawText(r, ds);
}

// ================================================================ group box

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle |= csAcceptsControls | csSetCaption;
    FWidth = 185;
    FHeight = 105;
}

// Reserves a line for the caption, then one pixel for the frame and another for its 3D double
// line: with a text height of 13, a 185 by 105 area becomes (2, 15) to (183, 103). A separate
// canvas does the measuring, so the control's own canvas is left alone.
void TCustomGroupBox::AdjustClientRect(TRect& r) const
{
    TCanvas probe;
    probe.Font->Assign(*Font);
    r.Top += probe.TextHeight("0");
    InflateRect(r, -1, -1);
    if (Ctl3D) InflateRect(r, -1, -1);
}

void TCustomGroupBox::Paint()
{
    TCanvas& c = *Canvas();
    c.Font->Assign(*Font);
    const int h = c.TextHeight("0");
    // The frame's top line runs through the middle of the caption: a text height of 13 starts it
    // at 5.
    TRect r = Rect(0, h / 2 - 1, FWidth, FHeight);
    if (Ctl3D) {
        // Two frames one pixel apart give the etched line, the shadow lying over the highlight
        // where they cross. r loses a pixel at the left and top before it is moved back, so both
        // frames stay inside the control.
        ++r.Left;
        ++r.Top;
        c.Brush->SetColor(clBtnHighlight);
        c.FrameRect(r);
        OffsetRect(r, -1, -1);
        c.Brush->SetColor(clBtnShadow);
    } else {
        c.Brush->SetColor(clWindowFrame);
    }
    c.FrameRect(r);
    if (!GetCaption().empty()) {
        TRect t = Rect(8, 0, 0, h);
        DrawText(c, GetCaption(), -1, t, DT_SINGLELINE | DT_CALCRECT);
        c.Brush->SetColor(GetColor());
        DrawText(c, GetCaption(), -1, t, DT_SINGLELINE);
    }
}

// ================================================================ native bridges

namespace {

// Shows a TButton as a QPushButton and turns its clicked signal into CN_COMMAND, so a click by
// mouse or keyboard ends in TButton::Dispatch and then Click.
class TButtonBridge : public TWidgetBridge {
public:
    explicit TButtonBridge(TButton* b) : TWidgetBridge(b), Button(b) { OwnPainted = false; }
    QWidget* MakeWidget(QWidget* parent) override
    {
        auto* w = new QPushButton(parent);
        // Qt's own default-button handling of Return stays off, since TButton::Dispatch decides
        // that from CM_DIALOGKEY.
        w->setAutoDefault(false);
        QObject::connect(w, &QPushButton::clicked, [this] { SendMessage(Button, CN_COMMAND, BN_CLICKED, 0); });
        return w;
    }
    void SyncText() override
    {
        if (auto* w = static_cast<QPushButton*>(Widget)) w->setText(ToQString(Button->GetCaption()));
    }
    intptr_t DialogCode() const override
    {
        return DLGC_BUTTON | (Button->GetDefault() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    }
    TButton* Button;
};

// Shows a TCheckBox as a QCheckBox. The click is only reported: Qt has changed its own mark by
// then, and the control's Toggle works out the state that SyncState writes over it.
class TCheckBridge : public TWidgetBridge {
public:
    explicit TCheckBridge(TCheckBox* b) : TWidgetBridge(b), Box(b) { OwnPainted = false; }
    QWidget* MakeWidget(QWidget* parent) override
    {
        auto* w = new QCheckBox(parent);
        QObject::connect(w, &QCheckBox::clicked, [this] { SendMessage(Box, CN_COMMAND, BN_CLICKED, 0); });
        return w;
    }
    void SyncText() override
    {
        if (auto* w = static_cast<QCheckBox*>(Widget)) w->setText(ToQString(Box->GetCaption()));
    }
    void SyncState()
    {
        auto* w = static_cast<QCheckBox*>(Widget);
        if (!w) return;
        const QSignalBlocker block(w);
        w->setTristate(Box->AllowGrayed);
        w->setCheckState(Box->GetState() == cbChecked ? Qt::Checked
                         : Box->GetState() == cbGrayed ? Qt::PartiallyChecked
                                                       : Qt::Unchecked);
    }
    intptr_t DialogCode() const override { return DLGC_BUTTON; }
    TCheckBox* Box;
};

// Paints owner-drawn items through the control's CN_DRAWITEM.
template <class TList>
void PaintOwnerItem(TList* list, TCanvas* canvas, QPainter* painter, const QRect& rect, int index, uint32_t odsExtra,
                    QStyle::State state, uint32_t ctlType)
{
    // The item is drawn into a buffer of its own size, with the canvas origin shifted so that
    // handlers use the widget's coordinates: for an item at (0, 40), a point at y 45 lands in
    // buffer row 5.
    TPaintBuffer buf;
    buf.Resize(rect.width(), rect.height(), clWhite);
    CanvasSetSurface(*canvas, &buf, {-rect.x(), -rect.y()}, nullptr);
    TDrawItemStruct dis;
    dis.CtlType = ctlType;
    dis.itemID = index;
    dis.itemState = odsExtra;
    if (state & QStyle::State_Selected) dis.itemState |= ODS_SELECTED;
    if (state & QStyle::State_HasFocus) dis.itemState |= ODS_FOCUS;
    if (!(state & QStyle::State_Enabled)) dis.itemState |= ODS_DISABLED;
    dis.hwndItem = list;
    dis.hDC = canvas;
    dis.rcItem = Bounds(rect.x(), rect.y(), rect.width(), rect.height());
    // The structure lives in this stack frame and travels as a pointer in LParam, so a receiver
    // must not keep it after the call.
    list->Perform(CN_DRAWITEM, 0, reinterpret_cast<intptr_t>(&dis));
    // Painting is ended and the canvas detached before buf goes out of scope, or the canvas would
    // still refer to a destroyed buffer.
    CanvasEndPaint(*canvas);
    CanvasSetSurface(*canvas, nullptr, {}, nullptr);
    buf.EndPaint();
    painter->drawImage(rect.topLeft(), *buf.Image);
}

// Draws and sizes list items for the view: the standard style stays with Qt, the owner-drawn ones
// go to the control, which also supplies their heights.
class TListDelegate : public QStyledItemDelegate {
public:
    TListDelegate(TCustomListBox* l, QObject* parent) : QStyledItemDelegate(parent), List(l) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (List->GetStyle() == lbStandard) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        PaintOwnerItem(List, List->GetCanvas(), painter, option.rect, index.row(), 0, option.state, ODT_LISTBOX);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        if (List->GetStyle() == lbOwnerDrawVariable) s.setHeight(List->MeasuredItemHeight(index.row()));
        else if (List->GetStyle() != lbStandard) s.setHeight(List->GetItemHeight());
        // Columns share the client width evenly, at least one pixel each: 120 pixels and 3 columns
        // give 40.
        if (List->GetColumns() > 0) s.setWidth(std::max(1, List->ClientWidth() / List->GetColumns()));
        return s;
    }
    TCustomListBox* List;
};

// Carries a TCustomListBox's entries, columns and selection to a QListWidget. The control holds
// the real state, so Rebuild can empty the widget and refill it from there; SelectionChangedByUser
// brings the user's changes back.
class TListBridge : public TWidgetBridge {
public:
    explicit TListBridge(TCustomListBox* l) : TWidgetBridge(l), List(l) { OwnPainted = false; }
    QWidget* MakeWidget(QWidget* parent) override
    {
        auto* w = new QListWidget(parent);
        w->setItemDelegate(new TListDelegate(List, w));
        // Uniform sizes let Qt measure one item for all, which would be wrong where each item has
        // its own height.
        w->setUniformItemSizes(List->GetStyle() != lbOwnerDrawVariable);
        w->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(w, &QListWidget::itemSelectionChanged, [this] { List->SelectionChangedByUser(); });
        return w;
    }
    QListWidget* View() const { return static_cast<QListWidget*>(Widget); }
    void Rebuild()
    {
        QListWidget* w = View();
        if (!w) return;
        const QSignalBlocker block(w);
        w->clear();
        for (int i = 0; i < List->Items->Count(); ++i) w->addItem(ToQString(List->Items->Get(i)));
        SyncColumns();
        // The mode is set before the selection, because single selection would keep just one of
        // several selected items.
        w->setSelectionMode(List->GetMultiSelect() ? QAbstractItemView::ExtendedSelection
                                                   : QAbstractItemView::SingleSelection);
        SyncSelection();
    }
    void SyncColumns()
    {
        QListWidget* w = View();
        if (!w) return;
        const bool columns = List->GetColumns() > 0;
        w->setFlow(QListView::TopToBottom);
        // Wrapping a top-to-bottom flow makes the columns; Adjust lays them out again when the
        // widget is resized.
        w->setWrapping(columns);
        w->setResizeMode(columns ? QListView::Adjust : QListView::Fixed);
        w->doItemsLayout();
    }
    // Reads GetSelected for each widget row, which throws beyond FSelected, so that vector has to
    // be resized before the widget is filled, as ItemsChanged does.
    void SyncSelection()
    {
        QListWidget* w = View();
        if (!w) return;
        const QSignalBlocker block(w);
        for (int i = 0; i < w->count(); ++i) w->item(i)->setSelected(List->GetSelected(i));
        const int cur = List->GetItemIndex();
        // NoUpdate moves the current row without touching the selection just set.
        if (cur >= 0 && cur < w->count()) w->setCurrentRow(cur, QItemSelectionModel::NoUpdate);
    }
    void SyncColor() override
    {
        if (!Widget) return;
        QPalette p = Widget->palette();
        p.setColor(QPalette::Base, QColor::fromRgb(ToQRgb(List->GetColor())));
        Widget->setPalette(p);
    }
    intptr_t DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    QImage Grab() override
    {
        // A list that was never shown lays its items out only when asked.
        if (View()) View()->doItemsLayout();
        return TWidgetBridge::Grab();
    }
    TCustomListBox* List;
};

// A combo box that asks the control before it opens its list and lets it draw the closed box in
// the owner-drawn styles.
class TQtCombo : public QComboBox {
public:
    TQtCombo(TCustomComboBox* c, QWidget* parent) : QComboBox(parent), Combo(c) {}
    void showPopup() override
    {
        // The control is asked first, so its drop-down handler can still fill Items; a non-zero
        // message result keeps the list shut.
        if (Combo->DroppingDown()) QComboBox::showPopup();
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        const TComboBoxStyle s = Combo->GetStyle();
        if (s != csOwnerDrawFixed && s != csOwnerDrawVariable) {
            QComboBox::paintEvent(e);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // The style draws the frame and arrow only; the text is left out because the control draws
        // the current entry into the edit field next.
        opt.currentText.clear();
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        QStyle::State st = QStyle::State_Enabled;
        if (hasFocus()) st |= QStyle::State_Selected | QStyle::State_HasFocus;
        PaintOwnerItem(Combo, Combo->GetCanvas(), &painter, edit, currentIndex(), ODS_COMBOBOXEDIT, st, ODT_COMBOBOX);
    }

private:
    TCustomComboBox* Combo;
};

class TComboDelegate : public QStyledItemDelegate {
public:
    TComboDelegate(TCustomComboBox* c, QObject* parent) : QStyledItemDelegate(parent), Combo(c) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TComboBoxStyle s = Combo->GetStyle();
        if (s != csOwnerDrawFixed && s != csOwnerDrawVariable) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        PaintOwnerItem(Combo, Combo->GetCanvas(), painter, option.rect, index.row(), 0, option.state, ODT_COMBOBOX);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        if (Combo->GetStyle() == csOwnerDrawFixed) s.setHeight(Combo->GetItemHeight());
        else if (Combo->GetStyle() == csOwnerDrawVariable) s.setHeight(Combo->MeasuredItemHeight(index.row()));
        return s;
    }
    TCustomComboBox* Combo;
};

// Carries a TCustomComboBox's entries, index and text to the widget, and hands choices and typed
// text back to ItemChosen and TextEdited.
class TComboBridge : public TWidgetBridge {
public:
    explicit TComboBridge(TCustomComboBox* c) : TWidgetBridge(c), Combo(c) { OwnPainted = false; }
    QWidget* MakeWidget(QWidget* parent) override
    {
        auto* w = new TQtCombo(Combo, parent);
        // Whether the box can be typed in is settled when the widget is made, which is why
        // SetStyle recreates the window.
        const bool editable = Combo->GetStyle() == csDropDown || Combo->GetStyle() == csSimple;
        w->setEditable(editable);
        // Qt would otherwise add a typed text to the list on Return, and the widget would hold an
        // entry that Items lacks.
        w->setInsertPolicy(QComboBox::NoInsert);
        w->setItemDelegate(new TComboDelegate(Combo, w));
        // activated comes only from the user's choice, not from setCurrentIndex, and also when the
        // same entry is picked again.
        QObject::connect(w, qOverload<int>(&QComboBox::activated), [this](int i) { Combo->ItemChosen(i); });
        if (editable)
            QObject::connect(w, &QComboBox::editTextChanged,
                             [this](const QString& t) { Combo->TextEdited(FromQString(t)); });
        return w;
    }
    TQtCombo* Box() const { return static_cast<TQtCombo*>(Widget); }
    void Rebuild()
    {
        TQtCombo* w = Box();
        if (!w) return;
        const QSignalBlocker block(w);
        w->clear();
        for (int i = 0; i < Combo->Items->Count(); ++i) w->addItem(ToQString(Combo->Items->Get(i)));
        w->setMaxVisibleItems(std::max(Combo->DropDownCount, 1));
        // Qt selects the first entry added to an empty box, so the control's own index, perhaps
        // -1, is put back last.
        SyncText();
    }
    void SyncText() override
    {
        TQtCombo* w = Box();
        if (!w) return;
        const QSignalBlocker block(w);
        // The index goes first because Qt copies that entry into the edit part; the control's
        // text, which may match no entry, then replaces it.
        w->setCurrentIndex(Combo->GetItemIndex());
        if (w->isEditable() && w->lineEdit()) {
            // A text set by the program is shown whole even when it is longer than the limit.
            const QString text = ToQString(Combo->GetText());
            const int limit = Combo->GetMaxLength() > 0 ? Combo->GetMaxLength() : 32767;
            // The limit comes before setText, which cuts longer texts: with a limit of 5 and a
            // text of 8 characters, the widget gets 8.
            w->lineEdit()->setMaxLength(std::max(limit, static_cast<int>(text.size())));
            w->lineEdit()->setText(text);
        }
    }
    intptr_t DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    TCustomComboBox* Combo;
};

} // namespace

// ================================================================ TButton

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    ControlStyle &= ~(csClickEvents | csCaptureMouse | csDoubleClicks);
    FWidth = 75;
    FHeight = 25;
    SetTabStop(true);
}

std::unique_ptr<TWidgetBridge> TButton::CreateBridge() { return std::make_unique<TButtonBridge>(this); }

void TButton::SetDefault(bool v) { FDefault = v; }

void TButton::Click()
{
    // The form gets the modal result before the inherited Click, so code run by the click can
    // still change it.
    if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(ModalResult);
    TWinControl::Click();
}

void TButton::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case CN_COMMAND:
        if (m.WParam == BN_CLICKED) Click();
        break;
    case CM_DIALOGKEY: {
        // With the focus in an edit, Return clicks the default button; with it on another button,
        // the default one holds back and the focused one answers. Escape goes to a button with
        // Cancel set, whatever has the focus. Shift, Ctrl or Alt rules out both.
        const bool plain = (GetShiftState() & (ssShift | ssCtrl | ssAlt)) == 0;
        TCustomForm* f = GetParentForm(this);
        // The default button answers Return unless another button has the focus.
        const bool otherButtonFocused = f && f->GetActiveControl() && f->GetActiveControl() != this &&
                                        dynamic_cast<TButton*>(f->GetActiveControl());
        const bool active = (FDefault && !otherButtonFocused) || (f && f->GetActiveControl() == this);
        if (plain && ((m.WParam == VK_RETURN && active) || (m.WParam == VK_ESCAPE && Cancel)) && CanFocus()) {
            Click();
            m.Result = 1;
            return;
        }
        TWinControl::Dispatch(m);
        break;
    }
    default:
        TWinControl::Dispatch(m);
        break;
    }
}

// ================================================================ TCheckBox

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner)
{
    ControlStyle &= ~(csClickEvents | csCaptureMouse | csDoubleClicks);
    FWidth = 97;
    FHeight = 17;
    SetTabStop(true);
}

std::unique_ptr<TWidgetBridge> TCheckBox::CreateBridge() { return std::make_unique<TCheckBridge>(this); }
void TCheckBox::CreateWnd() { static_cast<TCheckBridge*>(Bridge())->SyncState(); }

void TCheckBox::SetState(TCheckBoxState v)
{
    if (v == FState) {
        // The widget is refreshed even when the state stays, which also carries a changed
        // AllowGrayed to it; there is no Click then.
        if (Bridge()) static_cast<TCheckBridge*>(Bridge())->SyncState();
        return;
    }
    FState = v;
    if (Bridge()) static_cast<TCheckBridge*>(Bridge())->SyncState();
    // A change made by the program also ends in Click, after the state is stored and shown, so a
    // handler reads the new value.
    Click();
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it grayed is
// skipped, though a box that is already grayed still goes to checked.
void TCheckBox::Toggle()
{
    switch (FState) {
    case cbUnchecked: SetState(AllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    default: SetState(cbChecked); break;
    }
}

void TCheckBox::Dispatch(TMessage& m)
{
    if (m.Msg == CN_COMMAND && m.WParam == BN_CLICKED) {
        Toggle();
        return;
    }
    TWinControl::Dispatch(m);
    if (m.Msg == CM_ENABLEDCHANGED && Bridge()) static_cast<TCheckBridge*>(Bridge())->SyncState();
}

// ================================================================ TCustomListBox

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), Items(new TStringList()), FItems(Items), FCanvas(std::make_unique<TCanvas>())
{
    ControlStyle &= ~(csCaptureMouse | csClickEvents);
    FWidth = 121;
    FHeight = 97;
    SetTabStop(true);
    Items->OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomListBox::~TCustomListBox()
{
    Destroying();
    // The callback goes first, so the strings cannot call into a half-destroyed control; then the
    // window is released while Items and the canvas, which the bridge and its delegate use, still
    // exist.
    Items->OnChange = nullptr;
    DestroyHandle();
}

std::unique_ptr<TWidgetBridge> TCustomListBox::CreateBridge() { return std::make_unique<TListBridge>(this); }
void TCustomListBox::CreateWnd() { static_cast<TListBridge*>(Bridge())->Rebuild(); }

void TCustomListBox::ItemsChanged()
{
    // Keeps one flag per entry before Rebuild reads them. An index past the new end becomes -1:
    // with index 4 of 5 entries, removing one leaves a count of 4, and 4 is out of range.
    FSelected.resize(static_cast<size_t>(Items->Count()), false);
    if (FItemIndex >= Items->Count()) FItemIndex = -1;
    if (auto* b = static_cast<TListBridge*>(Bridge())) b->Rebuild();
}

int TCustomListBox::GetItemIndex() const { return FItemIndex; }

void TCustomListBox::SetItemIndex(int v)
{
    if (v < -1 || v >= Items->Count()) v = -1;
    FItemIndex = v;
    // In single selection the flags mirror the index; with multiple selection only the current row
    // moves.
    if (!FMultiSelect) {
        std::fill(FSelected.begin(), FSelected.end(), false);
        if (v >= 0) FSelected[static_cast<size_t>(v)] = true;
    }
    if (auto* b = static_cast<TListBridge*>(Bridge())) b->SyncSelection();
}

void TCustomListBox::SetItemHeight(int v)
{
    if (v <= 0 || v == FItemHeight) return;
    FItemHeight = v;
    if (auto* b = static_cast<TListBridge*>(Bridge())) b->Rebuild();
}

void TCustomListBox::SetStyle(TListBoxStyle v)
{
    if (v == FStyle) return;
    FStyle = v;
    if (auto* b = static_cast<TListBridge*>(Bridge()); b && b->View()) {
        b->View()->setUniformItemSizes(v != lbOwnerDrawVariable);
        b->Rebuild();
    }
}

void TCustomListBox::SetColumns(int v)
{
    v = std::max(v, 0);
    if (v == FColumns) return;
    FColumns = v;
    if (auto* b = static_cast<TListBridge*>(Bridge())) b->SyncColumns();
}

void TCustomListBox::SetMultiSelect(bool v)
{
    if (v == FMultiSelect) return;
    FMultiSelect = v;
    if (auto* b = static_cast<TListBridge*>(Bridge())) b->Rebuild();
}

bool TCustomListBox::GetSelected(int index) const
{
    if (index < 0 || index >= static_cast<int>(FSelected.size())) throw EListError(FmtLoadStr(SListIndexError, {index}));
    return FSelected[static_cast<size_t>(index)];
}

void TCustomListBox::SetSelected(int index, bool v)
{
    // Called for its range check alone: a bad index throws before any flag is touched.
    GetSelected(index);
    if (!FMultiSelect && v) {
        SetItemIndex(index);
        return;
    }
    FSelected[static_cast<size_t>(index)] = v;
    if (auto* b = static_cast<TListBridge*>(Bridge())) b->SyncSelection();
}

int TCustomListBox::SelCount() const
{
    if (!FMultiSelect) return -1;
    return static_cast<int>(std::count(FSelected.begin(), FSelected.end(), true));
}

int TCustomListBox::GetTopIndex() const
{
    if (auto* b = static_cast<TListBridge*>(Bridge()); b && b->View()) {
        QListWidget* w = b->View();
        // The item under the point (1, 1) counts as the top one, and an empty spot answers 0.
        // FTopIndex is used only while there is no widget.
        const QModelIndex i = w->indexAt(QPoint(1, 1));
        return i.isValid() ? i.row() : 0;
    }
    return FTopIndex;
}

void TCustomListBox::SetTopIndex(int v)
{
    FTopIndex = std::max(v, 0);
    if (auto* b = static_cast<TListBridge*>(Bridge()); b && b->View() && v < b->View()->count())
        b->View()->scrollToItem(b->View()->item(v), QAbstractItemView::PositionAtTop);
}

TRect TCustomListBox::ItemRect(int Index) const
{
    if (auto* b = static_cast<TListBridge*>(Bridge()); b && b->View() && Index >= 0 && Index < b->View()->count()) {
        const QRect r = b->View()->visualItemRect(b->View()->item(Index));
        return Bounds(r.x(), r.y(), r.width(), r.height());
    }
    // Without a widget the place is calculated. A client area of 120 by 96 with 2 columns and an
    // item height of 16 holds 6 rows, so index 8 is in the second column, third row: (60, 32) to
    // (120, 48).
    if (FColumns > 0) {
        const int rows = std::max(ClientHeight() / std::max(FItemHeight, 1), 1);
        const int width = std::max(ClientWidth() / FColumns, 1);
        const int left = (Index / rows) * width, top = (Index % rows) * FItemHeight;
        return Rect(left, top, left + width, top + FItemHeight);
    }
    const int top = (Index - FTopIndex) * FItemHeight;
    return Rect(0, top, ClientWidth(), top + FItemHeight);
}

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const
{
    if (auto* b = static_cast<TListBridge*>(Bridge()); b && b->View()) {
        const QModelIndex i = b->View()->indexAt(QPoint(Pos.X, Pos.Y));
        if (i.isValid()) return i.row();
        // Off the items the answer is -1 if only existing ones count, else the position after the
        // last.
        return Existing ? -1 : Items->Count();
    }
    const int i = FTopIndex + Pos.Y / std::max(FItemHeight, 1);
    // The sign is checked because division rounds towards zero: -5 / 16 is 0 and would name the
    // top item.
    if (Pos.Y >= 0 && i < Items->Count()) return i;
    return Existing ? -1 : Items->Count();
}

int TCustomListBox::FindStringExact(int StartIndex, const std::string& Text) const
{
    const int count = Items->Count();
    if (count == 0) return -1;
    // The search begins after StartIndex and wraps, so that item is tried last: with 4 items and
    // StartIndex 2 the order is 3, 0, 1, 2. An invalid StartIndex, such as -1, starts at 0.
    const int first = StartIndex < 0 || StartIndex >= count ? 0 : StartIndex + 1;
    // Case folding only: a collating comparison would also match texts that differ in signs.
    const std::string key = AnsiUpperCase(Text);
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        if (AnsiUpperCase(Items->Get(i)) == key) return i;
    }
    return -1;
}

// Flags and index are copied from the widget before the message is sent, so handlers of the click
// see the new selection. Nothing is written back, since the widget already shows it.
void TCustomListBox::SelectionChangedByUser()
{
    auto* b = static_cast<TListBridge*>(Bridge());
    if (!b || !b->View()) return;
    QListWidget* w = b->View();
    for (int i = 0; i < w->count() && i < static_cast<int>(FSelected.size()); ++i)
        FSelected[static_cast<size_t>(i)] = w->item(i)->isSelected();
    FItemIndex = w->currentRow();
    SendMessage(this, CN_COMMAND, MakeLParam(0, LBN_SELCHANGE), 0);
}

int TCustomListBox::MeasuredItemHeight(int Index)
{
    int h = FItemHeight;
    // h goes in with the fixed height, which stands where MeasureItem leaves it alone.
    MeasureItem(Index, h);
    return h;
}

void TCustomListBox::MeasureItem(int, int&) {}

void TCustomListBox::Dispatch(TMessage& m)
{
    if (m.Msg == CN_COMMAND && HiWord(m.WParam) == LBN_SELCHANGE) {
        Click();
        return;
    }
    if (m.Msg == CN_DRAWITEM) {
        auto* d = reinterpret_cast<TDrawItemStruct*>(m.LParam);
        const TOwnerDrawState state = static_cast<TOwnerDrawState>(d->itemState & 0xFFFF);
        TCanvas& c = *FCanvas;
        // Font and brush are set anew for every item, as a handler may have changed them for the
        // one before; a selected item then gets the highlight colours.
        c.Font->Assign(*Font);
        c.Brush->SetColor(GetColor());
        if (d->itemID >= 0 && (state & odSelected)) {
            c.Brush->SetColor(clHighlight);
            c.Font->SetColor(clHighlightText);
        }
        if (d->itemID >= 0) DrawItem(d->itemID, d->rcItem, state);
        else c.FillRect(d->rcItem);
        if (state & odFocused) c.DrawFocusRect(d->rcItem);
        return;
    }
    TWinControl::Dispatch(m);
}

void TCustomListBox::DrawItem(int Index, TRect r, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, r, State);
        return;
    }
    FCanvas->FillRect(r);
    if (Index < Items->Count()) {
        r.Left += 2;
        DrawText(*FCanvas, Items->Get(Index), -1, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

// ================================================================ TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), Items(new TStringList()), FItems(Items), FCanvas(std::make_unique<TCanvas>())
{
    ControlStyle &= ~(csCaptureMouse | csClickEvents | csDoubleClicks);
    FWidth = 145;
    FHeight = 21;
    SetTabStop(true);
    Items->OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomComboBox::~TCustomComboBox()
{
    Destroying();
    Items->OnChange = nullptr;
    DestroyHandle();
}

std::unique_ptr<TWidgetBridge> TCustomComboBox::CreateBridge() { return std::make_unique<TComboBridge>(this); }
void TCustomComboBox::CreateWnd() { static_cast<TComboBridge*>(Bridge())->Rebuild(); }

void TCustomComboBox::ItemsChanged()
{
    if (FItemIndex >= Items->Count()) FItemIndex = -1;
    if (auto* b = static_cast<TComboBridge*>(Bridge())) b->Rebuild();
}

void TCustomComboBox::SetItemIndex(int v)
{
    if (v < -1 || v >= Items->Count()) v = -1;
    FItemIndex = v;
    // The text follows the index, and without an entry it is empty, in the typing styles as well.
    FText = v >= 0 ? Items->Get(v) : std::string();
    if (auto* b = static_cast<TComboBridge*>(Bridge())) b->SyncText();
}

void TCustomComboBox::SetStyle(TComboBoxStyle v)
{
    if (v == FStyle) return;
    FStyle = v;
    RecreateWnd();
}

void TCustomComboBox::SetMaxLength(int v)
{
    FMaxLength = std::max(v, 0);
    if (auto* b = static_cast<TComboBridge*>(Bridge())) b->SyncText();
}

void TCustomComboBox::SetItemHeight(int v)
{
    if (v > 0) FItemHeight = v;
}

bool TCustomComboBox::GetDroppedDown() const
{
    auto* b = static_cast<TComboBridge*>(Bridge());
    return b && b->Box() && b->Box()->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool v)
{
    // Makes the window if needed, so the bridge and its box can be used unchecked below.
    HandleNeeded();
    auto* b = static_cast<TComboBridge*>(Bridge());
    if (v) {
        // Takes the same path as the user's click: TQtCombo::showPopup asks DroppingDown first,
        // and the list may stay shut.
        b->Box()->showPopup();
    } else {
        b->Box()->hidePopup();
        if (OnCloseUp) OnCloseUp(this);
    }
}

void TCustomComboBox::TextChanged()
{
    // These styles can only show an entry, so a text that is not in Items is dropped and the index
    // becomes -1. The typing styles keep any text, and the index as it was.
    if (FStyle == csDropDownList || FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) {
        const int i = Items->IndexOf(FText);
        FItemIndex = i;
        if (i < 0) FText.clear();
    }
    if (auto* b = static_cast<TComboBridge*>(Bridge())) b->SyncText();
}

void TCustomComboBox::TextEdited(const std::string& Text)
{
    // The text comes from the widget, so it is stored without SyncText, which would write it back
    // and move the caret while the user types.
    FText = Text;
    Change();
}

void TCustomComboBox::ItemChosen(int Index)
{
    // As the window shows it when the notification arrives: the entry and its text.
    FItemIndex = Index >= 0 && Index < Items->Count() ? Index : -1;
    FText = FItemIndex >= 0 ? Items->Get(FItemIndex) : std::string();
    SendMessage(this, CN_COMMAND, MakeLParam(0, CBN_SELCHANGE), 0);
}

bool TCustomComboBox::DroppingDown() { return SendMessage(this, CN_COMMAND, MakeLParam(0, CBN_DROPDOWN), 0) == 0; }

int TCustomComboBox::MeasuredItemHeight(int Index)
{
    int h = FItemHeight;
    MeasureItem(Index, h);
    return h;
}

void TCustomComboBox::MeasureItem(int, int&) {}

void TCustomComboBox::Change()
{
    if (OnChange) OnChange(this);
}

void TCustomComboBox::Select()
{
    // Without an OnSelect handler a choice is reported through OnChange instead.
    if (OnSelect) OnSelect(this);
    else Change();
}

void TCustomComboBox::DropDown()
{
    if (OnDropDown) OnDropDown(this);
}

// The edit part of a typing combo box answers the edit and clipboard messages; a combo box
// without one has no selection and nothing to undo.
static bool ComboEditPartMessage(TComboBridge* b, TMessage& m)
{
    // line is null without a widget and in the styles without typing; the messages are still
    // answered, so they do not go on to the inherited Dispatch.
    QLineEdit* line = b && b->Box() ? b->Box()->lineEdit() : nullptr;
    switch (m.Msg) {
    case EM_GETSEL: {
        int start = 0, end = 0;
        if (line && line->hasSelectedText()) {
            start = line->selectionStart();
            end = start + line->selectionLength();
        }
        // Either address may be left out; the result carries both ends as well, start in the low
        // word. Three characters selected from position 2 give 2 and 5, no selection 0 and 0.
        if (m.WParam) *reinterpret_cast<int*>(m.WParam) = start;
        if (m.LParam) *reinterpret_cast<int*>(m.LParam) = end;
        m.Result = MakeLParam(start, end);
        return true;
    }
    case EM_SETSEL:
        if (line) {
            const int len = static_cast<int>(line->text().size());
            int a = static_cast<int>(m.WParam), e = static_cast<int>(m.LParam);
            // A negative start removes the selection; a negative or too large end means the end of
            // the text. In 10 characters, 0 and -1 select everything, and 7 and 3 select the 4
            // from position 3.
            if (a < 0) line->deselect();
            else {
                if (e < 0 || e > len) e = len;
                a = std::min(a, len);
                line->setSelection(std::min(a, e), std::abs(e - a));
            }
        }
        return true;
    case EM_CANUNDO: m.Result = line && line->isUndoAvailable() ? 1 : 0; return true;
    case WM_COPY: if (line) line->copy(); return true;
    case WM_CUT: if (line) line->cut(); return true;
    case WM_PASTE: if (line) line->paste(); return true;
    case WM_CLEAR: if (line) line->del(); return true;
    case WM_UNDO: if (line) line->undo(); return true;
    default: return false;
    }
}

void TCustomComboBox::Dispatch(TMessage& m)
{
    if (m.Msg == CN_COMMAND && HiWord(m.WParam) == CBN_SELCHANGE) {
        // The widget is brought to the stored index and text before Click and Select run the
        // handlers.
        if (auto* b = static_cast<TComboBridge*>(Bridge())) b->SyncText();
        Click();
        Select();
        return;
    }
    if (m.Msg == CN_COMMAND && HiWord(m.WParam) == CBN_DROPDOWN) {
        DropDown();
        return;
    }
    if (ComboEditPartMessage(static_cast<TComboBridge*>(Bridge()), m)) return;
    if (m.Msg == WM_CANCELMODE) {
        // Closes the native list.
        if (auto* b = static_cast<TComboBridge*>(Bridge()); b && b->Box()) b->Box()->hidePopup();
        return;
    }
    if (m.Msg == CN_DRAWITEM) {
        auto* d = reinterpret_cast<TDrawItemStruct*>(m.LParam);
        const TOwnerDrawState state = static_cast<TOwnerDrawState>(d->itemState & 0xFFFF);
        TCanvas& c = *FCanvas;
        c.Font->Assign(*Font);
        c.Brush->SetColor(GetColor());
        if (d->itemID >= 0 && (state & odSelected)) {
            c.Brush->SetColor(clHighlight);
            c.Font->SetColor(clHighlightText);
        }
        // A negative itemID, which the closed box passes when nothing is chosen, gets the
        // background only.
        if (d->itemID >= 0) DrawItem(d->itemID, d->rcItem, state);
        else c.FillRect(d->rcItem);
        if ((state & odFocused) && !(state & odNoFocusRect)) c.DrawFocusRect(d->rcItem);
        return;
    }
    TWinControl::Dispatch(m);
}

void TCustomComboBox::DrawItem(int Index, TRect r, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, r, State);
        return;
    }
    FCanvas->FillRect(r);
    if (Index >= 0 && Index < Items->Count()) FCanvas->TextOut(r.Left + 2, r.Top, Items->Get(Index));
}

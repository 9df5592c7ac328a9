/*
 * Runs single-line and multi-line edits whose text, selection and undo state live in TCustomEdit's
 * own fields, with a Qt widget kept as a mirror that draws them. Typed characters, clipboard
 * commands and undo arrive as messages, pass through WndProc and DefaultHandler, and end in
 * ReplaceText, which updates the fields, pushes them into the widget and then reports the change.
 * In the other direction the widget reports selection changes alone, through the bridge's Report
 * and SelectionFromWidget. Two flags, FSyncing in the control and Blocking in the bridge, keep a
 * push from coming back as a report. Painting and the client area are also settled by messages the
 * control sends itself, so a handler in WndProc can reshape the frame or draw the content.
 */
#include "platform/gui/Edits.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>
#include <functional>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"
#include "platform/rtl/Utf8.h"

// ================================================================ helpers

namespace {

// Positions: the control counts characters (code points), the toolkit UTF-16 units.
int ToUnits(const QString& s, int chars)
{
    // A character outside the basic plane takes two units: in "a😀b" the character position 2
    // becomes unit 1 + 2 = 3. The final min matters when the string ends in a lone high surrogate,
    // where the step of 2 would overshoot.
    int units = 0;
    for (int i = 0; i < chars && units < s.size(); ++i) units += s.at(units).isHighSurrogate() ? 2 : 1;
    return std::min(units, static_cast<int>(s.size()));
}

int ToChars(const QString& s, int units)
{
    // Counts the units that are not the second half of a pair, so unit 3 of "a😀b" gives 2. A
    // position inside the pair (unit 2) also gives 2, as if it stood after the character.
    int chars = 0;
    for (int u = 0; u < units && u < s.size(); ++u)
        if (!s.at(u).isLowSurrogate()) ++chars;
    return chars;
}

// The mouse messages are numbered without gaps from move to middle double click. The wheel lies
// past the end, so its point is not converted in WndProc.
bool IsMouseMsg(uint32_t m) { return m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK; }

// The text as the clipboard holds it, or nothing.
bool ClipboardText(std::string& text)
{
    // The clipboard belongs to the Qt application object, which has to exist before it is asked
    // for.
    EnsureQtApplication();
    const QMimeData* d = QGuiApplication::clipboard()->mimeData();
    if (!d || !d->hasText()) return false;
    text = FromQString(d->text());
    return true;
}

void SetClipboardText(const std::string& text)
{
    EnsureQtApplication();
    QGuiApplication::clipboard()->setText(ToQString(text));
}

// Setting bit 0x20 folds ASCII capitals onto small letters, so one range test covers both.
// Everything above 127 counts as part of a word, non-ASCII punctuation included.
bool IsWordChar(char32_t c) { return c == U'_' || c > 127 || (c >= U'0' && c <= U'9') || ((c | 0x20) >= U'a' && (c | 0x20) <= U'z'); }

} // namespace

// ================================================================ widgets

// The widget of an edit: the toolkit's line edit without its own frame; the margins keep the
// text inside the control's client rectangle, and the frame is painted over the margins.
class TEditBridge : public TWidgetBridge {
public:
    explicit TEditBridge(TCustomEdit* e) : TWidgetBridge(e), Edit(e) { OwnPainted = false; }

    TCustomEdit* const Edit;
    // Set while PutState writes to the widget; Report returns at once when it is set.
    bool Blocking = false;

    virtual QString WidgetText() const = 0;
    // Positions are in characters, as the control counts them; the implementations convert to
    // UTF-16 units.
    virtual void PutState(const QString& text, int selStart, int selLen, bool readOnly, int maxLength) = 0;
    // The client rectangle is in window coordinates, the format rectangle in client coordinates,
    // so the two have to be added to reach a place in the widget.
    virtual void SetMargins(const TRect& client, const TRect& format) = 0;

    void SyncColor() override
    {
        // Colours may be set before the widget exists; CreateWnd calls this again once it does.
        if (!Widget) return;
        QPalette p = Widget->palette();
        p.setColor(QPalette::Base, QColor::fromRgb(ToQRgb(Edit->GetColor())));
        p.setColor(QPalette::Text, QColor::fromRgb(ToQRgb(Edit->Font->GetColor())));
        Widget->setPalette(p);
    }
    void SyncFont() override
    {
        // The font carries the text colour, which Qt keeps in the palette and not in the font, so
        // a font change has to refresh the palette too.
        TWidgetBridge::SyncFont();
        SyncColor();
    }
    intptr_t DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL; }

    // Paints the control's frame over what the toolkit drew. The control may draw the content
    // itself (an edit shows its value so while it has no focus); otherwise native paints it.
    void PaintWidget(QWidget* w, const std::function<void()>& native)
    {
        // Everything the control draws goes into a buffer of the whole window first: content, then
        // frame, then overlay, so later layers cover earlier ones. The buffer reaches the widget
        // in one step at the end.
        const int ww = w->width(), wh = w->height();
        TPaintBuffer buf;
        buf.Resize(std::max(ww, 1), std::max(wh, 1), Edit->GetColor());
        const TRect client = Edit->ClientRectInWindow();
        const TRect whole = Rect(0, 0, ww, wh);
        bool contentPainted = false;
        {
            TCanvas content;
            // The origin is moved to the client corner, so a handler draws in client coordinates,
            // while the clip is the whole window.
            CanvasSetSurface(content, &buf, client.TopLeft(), &whole);
            content.Font->Assign(*Edit->Font);
            content.Brush->SetColor(Edit->GetColor());
            contentPainted = Edit->InternalPaintContent(content);
            CanvasEndPaint(content);
            CanvasSetSurface(content, nullptr, {}, nullptr);
        }
        // Has to run before the QPainter below is opened on the same widget, since Qt allows one
        // active painter on a device at a time.
        if (!contentPainted && native) native();
        {
            TCanvas frame;
            CanvasSetSurface(frame, &buf, {0, 0}, nullptr);
            Edit->InternalPaintFrame(frame);
            CanvasEndPaint(frame);
            CanvasSetSurface(frame, nullptr, {}, nullptr);
        }
        TRect overlay = Edit->ClientOverlayRect();
        if (!IsRectEmpty(overlay)) {
            TCanvas over;
            TRect clip = overlay;
            // The overlay rectangle comes in client coordinates, while the clip is in window
            // coordinates.
            OffsetRect(clip, client.Left, client.Top);
            CanvasSetSurface(over, &buf, client.TopLeft(), &clip);
            over.Font->Assign(*Edit->Font);
            Edit->PaintClientOverlay(over);
            CanvasEndPaint(over);
            CanvasSetSurface(over, nullptr, {}, nullptr);
            // Kept in window coordinates from here on, because the clip region below is built from
            // it.
            overlay = clip;
        }
        buf.EndPaint();
        QPainter p(w);
        // When the toolkit drew the text, the buffer holds nothing but background in the client
        // area and would wipe the text out. The copy is therefore limited to the frame plus the
        // overlay: in a 121 by 21 edit with a border of 2, a ring 2 pixels wide around
        // (2,2)-(119,19).
        if (!contentPainted) {
            QRegion nc(0, 0, ww, wh);
            nc -= QRegion(client.Left, client.Top, client.Width(), client.Height());
            if (!IsRectEmpty(overlay)) nc += QRegion(overlay.Left, overlay.Top, overlay.Width(), overlay.Height());
            p.setClipRegion(nc);
        }
        p.drawImage(0, 0, *buf.Image);
    }

    void Paint(QWidget* w, const std::function<void()>& native)
    {
        // Qt does not support exceptions passing through its event handling, so errors from paint
        // handlers stop here and go to the application's handler. Without an Application object
        // they are dropped.
        try {
            PaintWidget(w, native);
        } catch (const std::exception& ex) {
            if (Application) Application->HandleException(Edit, ex);
        }
    }
};

namespace {

class TQtLineEdit : public QLineEdit {
public:
    TQtLineEdit(TEditBridge* b, QWidget* parent) : QLineEdit(parent), B(b) { setFrame(false); }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The native painting is handed over as a call, so that the bridge can skip it when the
        // control draws its own content.
        B->Paint(this, [&] { QLineEdit::paintEvent(e); });
    }

private:
    // Not owned; the bridge has to be alive whenever the widget paints.
    TEditBridge* B;
};

class TLineEditBridge : public TEditBridge {
public:
    using TEditBridge::TEditBridge;

    // The cast holds because MakeWidget makes the widget. The result is null until then, which
    // PutState and SetMargins check.
    QLineEdit* Line() const { return static_cast<QLineEdit*>(Widget); }

    QWidget* MakeWidget(QWidget* parent) override
    {
        auto* w = new TQtLineEdit(this, parent);
        // Both signals are needed, since a caret that moves with nothing selected leaves the
        // selection unchanged. The connections have no context object, so they last as long as the
        // widget and the bridge must not go before it.
        QObject::connect(w, &QLineEdit::selectionChanged, [this] { Report(); });
        QObject::connect(w, &QLineEdit::cursorPositionChanged, [this](int, int) { Report(); });
        return w;
    }

    void Report()
    {
        if (Blocking) return;
        QLineEdit* w = Line();
        const QString t = w->text();
        // With nothing selected Qt answers -1 for the selection start, so the caret position
        // stands in for it.
        int start = w->hasSelectedText() ? w->selectionStart() : w->cursorPosition();
        int len = w->hasSelectedText() ? static_cast<int>(w->selectedText().size()) : 0;
        // Both ends are converted and then subtracted, because a length in units is not one in
        // characters. Selecting the emoji in "a😀b" is units 1 to 3, which gives start 1 and length
        // 2 - 1 = 1.
        const int cs = ToChars(t, start);
        Edit->SelectionFromWidget(cs, ToChars(t, start + len) - cs);
    }

    QString WidgetText() const override { return Line()->text(); }

    void PutState(const QString& text, int selStart, int selLen, bool readOnly, int maxLength) override
    {
        QLineEdit* w = Line();
        if (!w) return;
        Blocking = true;
        const QSignalBlocker block(w);
        // The limit goes in before the text, as Qt cuts new text to the limit in force. 32767 is
        // QLineEdit's own default and stands for no limit set.
        w->setMaxLength(maxLength > 0 ? maxLength : 32767);
        // Setting the text resets the widget's caret and its undo history, so it is left alone
        // when nothing changed.
        if (w->text() != text) w->setText(text);
        w->setReadOnly(readOnly);
        // Both ends are converted separately for the same reason as in Report; an empty selection
        // becomes a plain caret.
        const int s = ToUnits(text, selStart), e = ToUnits(text, selStart + selLen);
        if (e > s) w->setSelection(s, e - s);
        else w->setCursorPosition(s);
        Blocking = false;
        w->update();
    }

    void SetMargins(const TRect& client, const TRect& format) override
    {
        QLineEdit* w = Line();
        if (!w) return;
        const int ww = Edit->GetWidth(), wh = Edit->GetHeight();
        // The right margin is the frame's share plus what the format rectangle leaves free. With
        // width 121 and client 2 to 119, a format right of 117 gives 2 + 0 = 2, and one of 100
        // gives 2 + 17 = 19. The format rectangle's top and bottom are not used here.
        const int right = ww - client.Right + std::max(0, client.Width() - format.Right);
        w->setTextMargins(client.Left + format.Left, client.Top, right, std::max(0, wh - client.Bottom));
        w->update();
    }
};

class TQtPlainEdit : public QPlainTextEdit {
public:
    TQtPlainEdit(TEditBridge* b, QWidget* parent) : QPlainTextEdit(parent), B(b) { setFrameStyle(QFrame::NoFrame); }
    // Makes the protected setViewportMargins reachable for the bridge.
    void SetMargins(int l, int t, int r, int b) { setViewportMargins(l, t, r, b); }

protected:
    // Event is overridden rather than paintEvent, because Qt sends the viewport's paint events to
    // paintEvent too, and the frame belongs to the outer widget.
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::Paint) return QPlainTextEdit::event(e);
        // The frame is drawn over the margins around the text's viewport.
        bool r = false;
        // The result stays false when the control draws the content itself, as the toolkit's
        // handler is then not run.
        B->Paint(this, [&] { r = QPlainTextEdit::event(e); });
        return r;
    }

private:
    TEditBridge* B;
};

class TMemoBridge : public TEditBridge {
public:
    using TEditBridge::TEditBridge;

    TQtPlainEdit* Plain() const { return static_cast<TQtPlainEdit*>(Widget); }

    QWidget* MakeWidget(QWidget* parent) override
    {
        auto* w = new TQtPlainEdit(this, parent);
        QObject::connect(w, &QPlainTextEdit::selectionChanged, [this] { Report(); });
        QObject::connect(w, &QPlainTextEdit::cursorPositionChanged, [this] { Report(); });
        return w;
    }

    void Report()
    {
        if (Blocking) return;
        const QTextCursor c = Plain()->textCursor();
        // In the plain text a line break is one unit, just as it is one position in the document,
        // so cursor positions serve as indexes into this string.
        const QString t = Plain()->toPlainText();
        const int cs = ToChars(t, c.selectionStart());
        Edit->SelectionFromWidget(cs, ToChars(t, c.selectionEnd()) - cs);
    }

    QString WidgetText() const override { return Plain()->toPlainText(); }

    // The length limit is left unused, since QPlainTextEdit has none; SetSelText enforces it on
    // the control's side.
    void PutState(const QString& text, int selStart, int selLen, bool readOnly, int) override
    {
        TQtPlainEdit* w = Plain();
        if (!w) return;
        Blocking = true;
        const QSignalBlocker block(w);
        if (w->toPlainText() != text) w->setPlainText(text);
        w->setReadOnly(readOnly);
        QTextCursor c = w->textCursor();
        // The first call places the anchor and the second moves the caret while keeping it, so the
        // caret ends up at the end of the selection.
        c.setPosition(ToUnits(text, selStart));
        c.setPosition(ToUnits(text, selStart + selLen), QTextCursor::KeepAnchor);
        w->setTextCursor(c);
        Blocking = false;
        w->viewport()->update();
    }

    // A memo takes its margins from the client rectangle alone; the format rectangle has no effect
    // on it.
    void SetMargins(const TRect& client, const TRect&) override
    {
        if (!Plain()) return;
        Plain()->SetMargins(client.Left, client.Top, Edit->GetWidth() - client.Right, Edit->GetHeight() - client.Bottom);
    }
};

} // namespace

// ================================================================ TCustomEdit

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    ControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csFixedHeight;
    FWidth = 121;
    FHeight = 21;
    // The parent's colour is switched off so that an edit keeps the window colour set on the next
    // line.
    FParentColor = false;
    FColor = clWindow;
    SetTabStop(true);
}

TCustomEdit::~TCustomEdit() = default;

// The cast relies on CreateBridge, whose two results both derive from TEditBridge. Null comes back
// while there is no bridge, and callers that can run that early test for it.
TEditBridge* TCustomEdit::EditBridge() const { return static_cast<TEditBridge*>(Bridge()); }

std::unique_ptr<TWidgetBridge> TCustomEdit::CreateBridge()
{
    if (IsMultiLine()) return std::make_unique<TMemoBridge>(this);
    return std::make_unique<TLineEditBridge>(this);
}

// Brings a newly made widget up to the control's state, including whatever was set while no window
// existed.
void TCustomEdit::CreateWnd()
{
    EditBridge()->SyncColor();
    FrameChanged();
    SyncWidget();
}

// Nothing has to be fetched from the widget, because text and selection are already in the fields
// and CreateWnd puts them back.
void TCustomEdit::DestroyWnd() {}

void TCustomEdit::BoundsChanged()
{
    // The margins are computed from the control's size, so a resize makes them stale.
    TWinControl::BoundsChanged();
    FrameChanged();
}

// Counts characters, not bytes: "é" is two bytes in UTF-8 and counts as one. All selection
// positions use this measure.
int TCustomEdit::TextLength() const { return static_cast<int>(Utf8Length(FText)); }

void TCustomEdit::SyncWidget()
{
    // Without a bridge the fields alone change, and CreateWnd pushes them later. The flag also
    // stops a nested call from starting a second push.
    if (!EditBridge() || FSyncing) return;
    FSyncing = true;
    EditBridge()->PutState(ToQString(FText), FSelStart, FSelLength, FReadOnly, FMaxLength);
    FSyncing = false;
}

int TCustomEdit::BorderWidth() const
{
    if (FBorderStyle != bsSingle) return 0;
    return FCtl3D ? 2 : 1;
}

TRect TCustomEdit::ClientRectInWindow() const
{
    // The whole window goes into WM_NCCALCSIZE, and what the handlers leave of it is the client
    // area. By default the border comes off: 121 by 21 with a 3D border of 2 leaves
    // (2,2)-(119,19).
    TRect r = Rect(0, 0, FWidth, FHeight);
    TMessage m{WM_NCCALCSIZE, 0, reinterpret_cast<intptr_t>(&r), 0};
    const_cast<TCustomEdit*>(this)->WndProc(m);
    // A control smaller than its borders would get a negative size: width 3 with a border of 2
    // gives left 2 and right 1, which becomes an empty rectangle at 2.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

TRect TCustomEdit::GetClientRect() const
{
    const TRect r = ClientRectInWindow();
    return Rect(0, 0, r.Width(), r.Height());
}

TPoint TCustomEdit::ClientOrigin() const
{
    // The inherited origin is the window's corner; the frame's left and top are added to reach the
    // client corner. Code that needs the window's corner calls the inherited method by name.
    const TPoint o = TWinControl::ClientOrigin();
    const TRect r = ClientRectInWindow();
    return {o.X + r.Left, o.Y + r.Top};
}

TRect TCustomEdit::GetFormatRect() const
{
    // In client coordinates. Until EM_SETRECT sets a rectangle, the client area serves and follows
    // each resize.
    if (FFormatRectSet) return FFormatRect;
    return GetClientRect();
}

// Call this after anything that can change the client or format rectangle; it recomputes the
// margins and asks for a repaint.
void TCustomEdit::FrameChanged()
{
    if (!EditBridge()) return;
    const TRect client = ClientRectInWindow();
    TRect format = GetFormatRect();
    EditBridge()->SetMargins(client, format);
    if (Bridge()->Widget) Bridge()->Widget->update();
}

bool TCustomEdit::InternalPaintContent(TCanvas& Canvas)
{
    // The canvas travels in LParam. A handler that draws the content has to set a nonzero Result,
    // otherwise the toolkit's text is painted and the handler's drawing is clipped away.
    TMessage m{WM_PAINT, 0, reinterpret_cast<intptr_t>(&Canvas), 0};
    WndProc(m);
    return m.Result != 0;
}

void TCustomEdit::InternalPaintFrame(TCanvas& Canvas)
{
    TMessage m{WM_NCPAINT, 0, reinterpret_cast<intptr_t>(&Canvas), 0};
    WndProc(m);
}

// ---- state

void TCustomEdit::SetSelStart(int v)
{
    // Ends the run of typing, so the next character typed saves a new undo step.
    FTyping = false;
    FSelStart = std::clamp(v, 0, TextLength());
    FSelLength = 0;
    SyncWidget();
}

void TCustomEdit::SetSelLength(int v)
{
    FTyping = false;
    // Measured from the current start, so the start has to be set first: start 3 in a text of 10
    // limits a length of 20 to 7. SetSelStart also resets the length to 0.
    FSelLength = std::clamp(v, 0, TextLength() - FSelStart);
    SyncWidget();
}

std::string TCustomEdit::GetSelText() const { return Utf8Copy(FText, static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength)); }

void TCustomEdit::SelectAll()
{
    FTyping = false;
    FSelStart = 0;
    FSelLength = TextLength();
    SyncWidget();
}

void TCustomEdit::ReplaceText(const std::string& NewText, int SelStart, int SelLength, bool Undoable)
{
    // The old text and caret are saved before FText is overwritten. Callers pass false within a
    // run of typing and from undo, which arranges the saved text itself.
    if (Undoable) {
        FUndoText = FText;
        FUndoSelStart = FSelStart;
        FCanUndo = true;
    }
    FText = NewText;
    const int len = TextLength();
    // The selection is clamped against the new text, since the caller's numbers may lie past its
    // end.
    FSelStart = std::clamp(SelStart, 0, len);
    FSelLength = std::clamp(SelLength, 0, len - FSelStart);
    FModified = true;
    SyncWidget();
    Invalidate();
    // Comes last, so that an OnChange handler finds fields and widget in agreement and may itself
    // change the text.
    Change();
}

// Replaces the selection and leaves the caret after the inserted text. FReadOnly is not tested
// here: the message handlers and HandleChar do that, so the program can still change a read-only
// edit.
void TCustomEdit::SetSelText(const std::string& v)
{
    std::string insert = v;
    if (!IsMultiLine()) {
        // A single line keeps what stands before the first line break.
        const size_t p = insert.find_first_of("\r\n");
        if (p != std::string::npos) insert.resize(p);
    }
    const int len = TextLength();
    const int start = std::clamp(FSelStart, 0, len);
    const int count = std::clamp(FSelLength, 0, len - start);
    // The selected characters are about to go, so their places count as free: limit 10, text 8 and
    // selection 3 leave room for 10 - (8 - 3) = 5.
    int room = FMaxLength > 0 ? FMaxLength - (len - count) : INT32_MAX;
    // Text already over the limit gives a negative room. Then nothing is inserted, but the
    // selection is still removed.
    if (room < 0) room = 0;
    if (static_cast<int>(Utf8Length(insert)) > room) insert = Utf8Left(insert, static_cast<size_t>(room));
    const std::string before = Utf8Copy(FText, 0, static_cast<size_t>(start));
    const std::string after = Utf8Copy(FText, static_cast<size_t>(start + count));
    // A run of typing is one step of undo; every other change is a step of its own.
    ReplaceText(before + insert + after, start + static_cast<int>(Utf8Length(insert)), 0, !FTyping);
}

// These commands go out as messages, so a handler in WndProc can catch them, and the checks for
// read-only and empty selection stand in one place, DefaultHandler.
void TCustomEdit::ClearSelection() { Perform(WM_CLEAR); }
void TCustomEdit::CopyToClipboard() { Perform(WM_COPY); }
void TCustomEdit::CutToClipboard() { Perform(WM_CUT); }
void TCustomEdit::PasteFromClipboard() { Perform(WM_PASTE); }
void TCustomEdit::Undo() { Perform(WM_UNDO); }

void TCustomEdit::ClearUndo()
{
    FCanUndo = false;
    FUndoText.clear();
    FTyping = false;
}

void TCustomEdit::SetReadOnly(bool v)
{
    if (v == FReadOnly) return;
    FReadOnly = v;
    SyncWidget();
    FrameChanged();
}

void TCustomEdit::SetModified(bool v) { FModified = v; }

void TCustomEdit::SetMaxLength(int v)
{
    // Negative values become 0, which SetSelText reads as no limit.
    FMaxLength = std::max(v, 0);
    SyncWidget();
}

void TCustomEdit::SetBorderStyle(TBorderStyle v)
{
    if (v == FBorderStyle) return;
    FBorderStyle = v;
    FrameChanged();
}

void TCustomEdit::SetBevelKind(TBevelKind v)
{
    FBevelKind = v;
    FrameChanged();
}

void TCustomEdit::SetBevelInner(TBevelCut v)
{
    FBevelInner = v;
    FrameChanged();
}

void TCustomEdit::SetBevelOuter(TBevelCut v)
{
    FBevelOuter = v;
    FrameChanged();
}

void TCustomEdit::SetBevelWidth(int v)
{
    FBevelWidth = std::max(v, 1);
    FrameChanged();
}

void TCustomEdit::SetCtl3D(bool v)
{
    FCtl3D = v;
    FrameChanged();
}

void TCustomEdit::Change()
{
    if (OnChange) OnChange(this);
}

void TCustomEdit::SelectionFromWidget(int SelStart, int SelLength)
{
    // Stores what the widget reports without calling SyncWidget, since the widget already shows
    // it. During a push the report would be an echo and is dropped.
    if (FSyncing) return;
    const int len = TextLength();
    FSelStart = std::clamp(SelStart, 0, len);
    FSelLength = std::clamp(SelLength, 0, len - FSelStart);
}

// ---- messages

void TCustomEdit::WndProc(TMessage& m)
{
    // While this control has the mouse captured the block is skipped, so a drag that leaves the
    // client area does not turn into frame messages.
    if (IsMouseMsg(m.Msg) && GetCaptureControl() != this) {
        // A point of the toolkit's widget is in window coordinates; a point sent by the program
        // is in client coordinates. Points outside the client area go to the frame.
        const TRect client = ClientRectInWindow();
        TPoint p = MessagePos(m);
        // The bridge remembers the message it is delivering, and the address tells it apart from
        // one the program sent. A copy of the message would count as sent by the program.
        const bool fromWidget = Bridge() && Bridge()->Pending == &m;
        // With a border of 2, the widget's point (5,4) becomes the client point (3,2).
        if (fromWidget) p = {p.X - client.Left, p.Y - client.Top};
        if (!PtInRect(Rect(0, 0, client.Width(), client.Height()), p)) {
            const TPoint screen = ClientToScreen(p);
            const intptr_t hit = Perform(WM_NCHITTEST, 0, PointToLParam(screen));
            if (hit != HTCLIENT) {
                // Frame mouse messages are numbered in the same order as the client ones, so the
                // distance from WM_MOUSEMOVE carries over: a left press becomes WM_NCLBUTTONDOWN.
                // The new number lies outside the range tested above, so the nested WndProc does
                // not come back here.
                TMessage nc{m.Msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, hit, PointToLParam(screen), 0};
                WndProc(nc);
                m.Result = nc.Result;
                return;
            }
        }
        // From here on handlers see client coordinates, whichever way the message came.
        m.LParam = PointToLParam(p);
    }
    if (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK) {
        // The old value is put back rather than cleared, also after an exception, so that a nested
        // press does not end the outer one early. CM_ENTER reads the flag through LeftButtonDown
        // when the press brings the focus.
        const bool was = FLeftDown;
        FLeftDown = true;
        try {
            TWinControl::WndProc(m);
        } catch (...) {
            FLeftDown = was;
            throw;
        }
        FLeftDown = was;
        return;
    }
    TWinControl::WndProc(m);
}

bool TCustomEdit::LeftButtonDown() const
{
    // The flag covers presses sent by the program, for which Qt reports no button held.
    return FLeftDown || (QGuiApplication::instance() && (QGuiApplication::mouseButtons() & Qt::LeftButton));
}

void TCustomEdit::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case CM_TEXTCHANGED:
        // The program set the text: caret at the start, no undo, not modified.
        FSelStart = 0;
        FSelLength = 0;
        FModified = false;
        ClearUndo();
        SyncWidget();
        TWinControl::Dispatch(m);
        // Setting the text from the program raises OnChange as well, after caret, undo and
        // modified state have been reset.
        Change();
        break;
    case CM_ENTER:
        // Entered by a click, the click places the caret; otherwise the whole text is selected.
        if (AutoSelect && !IsMultiLine() && !LeftButtonDown()) SelectAll();
        TWinControl::Dispatch(m);
        break;
    case CM_EXIT:
        // Leaving the edit closes the undo step, so typing after a return starts a new one.
        FTyping = false;
        TWinControl::Dispatch(m);
        break;
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
        TWinControl::Dispatch(m);
        if (EditBridge()) EditBridge()->SyncColor();
        break;
    case CM_ENABLEDCHANGED:
        TWinControl::Dispatch(m);
        FrameChanged();
        break;
    default:
        TWinControl::Dispatch(m);
        break;
    }
}

void TCustomEdit::DefaultHandler(TMessage& m)
{
    const bool fromWidget = Bridge() && Bridge()->Pending == &m;
    switch (m.Msg) {
    case WM_NCCALCSIZE: {
        auto* r = reinterpret_cast<TRect*>(m.LParam);
        const int b = BorderWidth();
        InflateRect(*r, -b, -b);
        return;
    }
    case WM_NCHITTEST: {
        const TPoint sp = MessagePos(m);
        // The hit test needs the window's corner, because the client rectangle it compares with is
        // in window coordinates. This class's own ClientOrigin would count the frame twice.
        const TPoint o = TWinControl::ClientOrigin();
        const TPoint p{sp.X - o.X, sp.Y - o.Y};
        const TRect client = ClientRectInWindow();
        const int b = BorderWidth();
        // A handler may have reserved more than the border. With width 121, border 2 and client
        // right 99, x = 105 is HTNOWHERE and x = 120 is HTBORDER.
        if (PtInRect(client, p)) m.Result = HTCLIENT;
        else if (PtInRect(Rect(0, 0, FWidth, FHeight), p) &&
                 !PtInRect(Rect(b, b, FWidth - b, FHeight - b), p))
            m.Result = HTBORDER;
        else m.Result = HTNOWHERE;
        return;
    }
    case WM_NCPAINT: {
        auto* c = reinterpret_cast<TCanvas*>(m.LParam);
        if (FBorderStyle == bsSingle) {
            TRect r = Rect(0, 0, FWidth, FHeight);
            if (FCtl3D) DrawEdge(*c, r, EDGE_SUNKEN, BF_RECT);
            else {
                c->Brush->SetColor(clWindowFrame);
                c->FrameRect(r);
            }
        }
        return;
    }
    case WM_PAINT:
        m.Result = 0; // the toolkit draws the text
        return;
    case WM_GETDLGCODE: {
        m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
        // A memo keeps Return (and, when asked, Tab) for its text.
        if (const auto* memo = dynamic_cast<const TCustomMemo*>(this)) {
            if (memo->WantReturns) m.Result |= DLGC_WANTALLKEYS;
            if (memo->WantTabs) m.Result |= DLGC_WANTTAB;
        }
        return;
    }
    case WM_CHAR:
        // Typing goes through the control's own editing, so the program sees every change.
        HandleChar(static_cast<char32_t>(m.WParam));
        return;
    case WM_KEYDOWN: {
        const uint16_t key = static_cast<uint16_t>(m.WParam);
        const TShiftState shift = GetShiftState();
        const int len = TextLength();
        auto moveTo = [&](int pos) {
            pos = std::clamp(pos, 0, len);
            if (shift & ssShift) {
                const int anchor = FSelStart;
                const int caret = pos;
                FSelStart = std::min(anchor, caret);
                FSelLength = std::abs(caret - anchor);
            } else {
                FSelStart = pos;
                FSelLength = 0;
            }
            FTyping = false;
            SyncWidget();
        };
        switch (key) {
        // Without Shift a selection collapses to its edge and the caret does not step further:
        // with 3 to 7 selected, Left goes to 3 and Right to 7. A bare caret at 3 goes to 2 or 4.
        case VK_LEFT: moveTo(FSelLength > 0 && !(shift & ssShift) ? FSelStart : FSelStart - 1); break;
        case VK_RIGHT:
            moveTo(FSelLength > 0 && !(shift & ssShift) ? FSelStart + FSelLength : FSelStart + FSelLength + 1);
            break;
        case VK_HOME: moveTo(0); break;
        case VK_END: moveTo(len); break;
        case VK_DELETE:
            if (shift & ssShift) Perform(WM_CUT);
            else if (!FReadOnly) {
                // WM_CLEAR does nothing without a selection, so the character after the caret is
                // selected first. At the end of the text there is none, and nothing happens.
                if (FSelLength == 0 && FSelStart < len) FSelLength = 1;
                Perform(WM_CLEAR);
            }
            break;
        case VK_INSERT:
            if (shift & ssCtrl) Perform(WM_COPY);
            else if (shift & ssShift) Perform(WM_PASTE);
            break;
        default: break;
        }
        // F1 as every window has it; the toolkit's own key handling stays out, but for moving
        // between the lines of a memo.
        TWinControl::DefaultHandler(m);
        // For these keys the toolkit moves the caret itself, as it knows the line layout, and the
        // new position comes back through Report.
        if (fromWidget)
            Bridge()->NativeAllowed =
                IsMultiLine() && (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT);
        return;
    }
    case EM_GETSEL:
        // Both pointers are optional; the start and the end are also packed into Result.
        if (m.WParam) *reinterpret_cast<int*>(m.WParam) = FSelStart;
        if (m.LParam) *reinterpret_cast<int*>(m.LParam) = FSelStart + FSelLength;
        m.Result = MakeLParam(FSelStart, FSelStart + FSelLength);
        return;
    case EM_SETSEL: {
        int a = static_cast<int>(m.WParam), b = static_cast<int>(m.LParam);
        const int len = TextLength();
        // A negative start drops the selection and leaves the caret at its beginning. Otherwise a
        // negative end means the end of the text, so 0 and -1 select everything, and reversed ends
        // are sorted: 5 and 2 give start 2, length 3.
        if (a < 0) {
            FSelLength = 0;
        } else {
            if (b < 0 || b > len) b = len;
            a = std::min(a, len);
            FSelStart = std::min(a, b);
            FSelLength = std::abs(b - a);
        }
        FTyping = false;
        SyncWidget();
        return;
    }
    case EM_GETRECT:
        *reinterpret_cast<TRect*>(m.LParam) = GetFormatRect();
        return;
    case EM_SETRECT:
    case EM_SETRECTNP:
        // A null rectangle returns to the default, the client area.
        if (m.LParam) {
            FFormatRect = *reinterpret_cast<TRect*>(m.LParam);
            FFormatRectSet = true;
        } else {
            FFormatRectSet = false;
        }
        FrameChanged();
        return;
    case EM_GETMODIFY: m.Result = FModified ? 1 : 0; return;
    case EM_SETMODIFY: FModified = m.WParam != 0; return;
    case EM_LIMITTEXT: SetMaxLength(static_cast<int>(m.WParam)); return;
    case EM_CANUNDO: m.Result = FCanUndo ? 1 : 0; return;
    case EM_EMPTYUNDOBUFFER: ClearUndo(); return;
    case EM_SETREADONLY: SetReadOnly(m.WParam != 0); m.Result = 1; return;
    case EM_UNDO:
    case WM_UNDO: {
        m.Result = 0;
        if (!FCanUndo || FReadOnly) return;
        // One level, as the system's edit: undoing again redoes.
        const std::string redo = FText;
        const int redoSel = FSelStart;
        const std::string text = FUndoText;
        const int sel = FUndoSelStart;
        // Current and saved text change places: with "abc" shown and "ab" saved, undo shows "ab"
        // and saves "abc". The local copies are needed because FUndoText is overwritten here
        // before its old value is used.
        FUndoText = redo;
        FUndoSelStart = redoSel;
        FTyping = false;
        ReplaceText(text, sel, 0, false);
        m.Result = 1;
        return;
    }
    case WM_COPY:
        // An empty selection leaves the clipboard as it was.
        if (FSelLength > 0) SetClipboardText(GetSelText());
        return;
    case WM_CUT:
        // In a read-only edit cutting does not even copy.
        if (FReadOnly || FSelLength == 0) return;
        SetClipboardText(GetSelText());
        FTyping = false;
        SetSelText(std::string());
        return;
    case WM_CLEAR:
        if (FReadOnly || FSelLength == 0) return;
        FTyping = false;
        SetSelText(std::string());
        return;
    case WM_PASTE: {
        std::string t;
        if (FReadOnly || !ClipboardText(t)) return;
        PasteText(t);
        return;
    }
    case WM_LBUTTONDOWN:
        // A click focuses the edit (the toolkit does it for its own clicks).
        if (!fromWidget && !Focused() && CanFocus()) SetFocus();
        TWinControl::DefaultHandler(m);
        return;
    default:
        TWinControl::DefaultHandler(m);
        return;
    }
}

void TCustomEdit::PasteText(const std::string& Text)
{
    // Makes a paste its own undo step, even in the middle of typing.
    FTyping = false;
    SetSelText(Text);
}

void TCustomEdit::HandleChar(char32_t ch)
{
    // Control keys arrive as characters numbered by their letter. They are handled before the
    // read-only test so that selecting all and copying still work there; the other commands test
    // it themselves.
    switch (ch) {
    case 1: SelectAll(); return;             // Ctrl+A
    case 3: Perform(WM_COPY); return;        // Ctrl+C
    case 22: Perform(WM_PASTE); return;      // Ctrl+V
    case 24: Perform(WM_CUT); return;        // Ctrl+X
    case 26: Perform(WM_UNDO); return;       // Ctrl+Z
    default: break;
    }
    if (FReadOnly) return;
    if (ch == 8) {
        if (FSelLength == 0) {
            if (FSelStart == 0) return;
            // Selects the character before the caret, so that replacing the selection with nothing
            // deletes it.
            --FSelStart;
            FSelLength = 1;
        }
        SetSelText(std::string());
        FTyping = true;
        return;
    }
    if (ch == 127) {
        // Ctrl+Backspace: the word before the caret.
        const std::u32string s = Utf8Decode(FText);
        int p = FSelStart;
        while (p > 0 && !IsWordChar(s[static_cast<size_t>(p - 1)])) --p;
        while (p > 0 && IsWordChar(s[static_cast<size_t>(p - 1)])) --p;
        // The length needs the old start, so it is computed before the start moves. In "foo bar"
        // followed by two spaces with the caret at 9, p passes the spaces to 7 and the word to 4;
        // the length is 9 + 0 - 4 = 5 and "foo " remains.
        FSelLength = FSelStart + FSelLength - p;
        FSelStart = p;
        SetSelText(std::string());
        FTyping = true;
        return;
    }
    if (ch == 13 || ch == 10) {
        const auto* memo = dynamic_cast<const TCustomMemo*>(this);
        // Both Return codes are stored as a single line feed. A single-line edit inserts nothing.
        if (memo && memo->WantReturns) SetSelText("\n");
        FTyping = true;
        return;
    }
    if (ch == 27) return;
    if (ch == 9) {
        const auto* memo = dynamic_cast<const TCustomMemo*>(this);
        // A memo that does not want tabs ignores the character; a single-line edit inserts one
        // that reaches it.
        if (memo && !memo->WantTabs) return;
    }
    if (ch < 32 && ch != 9) return;
    std::string s;
    Utf8Append(s, ch);
    SetSelText(s);
    // Set after SetSelText, which reads the old value to decide about undo. Typing "abc" after "x"
    // saves "x" at the first letter and nothing at the next two, so one undo brings back "x".
    FTyping = true;
}

// ================================================================ TCustomMemo

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner)
{
    FWidth = 185;
    FHeight = 89;
    AutoSelect = false;
    // The base constructor has already set the fixed height that suits a single line, so it is
    // taken out again here.
    ControlStyle &= ~csFixedHeight;
}

#pragma once
// The private seam between the platform's GUI sources and Qt. Only forward declarations of Qt
// types stand here, so no Qt header reaches the rest of the program; the definitions live in
// the platform's .cpp files.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gui/Graphics.h"

class QImage;
class QPainter;
class QFont;
class QWidget;
class QString;
class QObject;
class QRegion;
class QPaintDevice;
class QCursor;

// The platform cursor of a cursor value: a standard cursor (below 0), the application's cursor
// slot of that number (above 0; the arrow while the slot is empty), the arrow for crDefault.
QCursor QtCursorOf(int16_t cursor);
// Puts the cursor value on the widget; crDefault leaves it the parent's.
void ApplyWidgetCursor(QWidget* widget, int16_t cursor);

// Pixels that canvases draw on: a bitmap's picture or a control's back buffer. Only one canvas
// paints into a buffer at a time; a canvas that starts drawing ends the other's painter.
struct TPaintBuffer {
    TPaintBuffer();
    ~TPaintBuffer();
    TPaintBuffer(const TPaintBuffer&) = delete;
    TPaintBuffer& operator=(const TPaintBuffer&) = delete;

    // Ends the painting of whichever canvas draws here (before the pixels are read or resized).
    void EndPaint();
    // New size; kept pixels stay, new ones take the fill colour.
    void Resize(int w, int h, TColor fill);
    int Width() const;
    int Height() const;
    // A monochrome buffer keeps white and turns every other colour black when painting ends.
    void Threshold();

    QImage* Image;                      // owned
    // The size last asked for: while one side is 0 the buffer holds no pixels, yet the other side
    // stays as set, so that setting a width and then a height gives a bitmap of both.
    int AskedWidth = 0, AskedHeight = 0;
    QPainter* Painter;                  // owned; active while a canvas paints
    TCanvas::TImpl* Active = nullptr;   // the canvas that paints now
    bool Monochrome = false;
    // The device the pixels stand for: its resolution, and for a printer page the paper
    // around the printable part (Image) in pixels.
    int DpiX = 96, DpiY = 96;
    bool PrinterPage = false;
    int PaperWidth = 0, PaperHeight = 0, OffsetX = 0, OffsetY = 0;
    // A device that records instead of keeping pixels (a metafile, a printer's page), of this
    // size; not owned.
    QPaintDevice* Device = nullptr;
    int DeviceWidth = 0, DeviceHeight = 0;
    // Where the buffer's (0, 0) lies on the device (a printer page's printable part on paper).
    TPoint DeviceOrigin;
    // The painter is the device's own for a whole document (a printer's): canvases draw
    // through it while it is active and never end it.
    bool KeepPainter = false;
    // A printer page held as drawing records: lines, shapes and texts stay vector drawings.
    bool VectorPage() const { return PrinterPage && Device; }
};

// Creates the Qt application object the first time a window, font or timer needs it.
void EnsureQtApplication();
// Installs the toolkit's own Russian texts (made once, with the application object).
void InstallToolkitTranslations();

QFont ToQFont(const TFont& font);
// 0xAARRGGBB of a colour (system colours resolved, alpha 255).
unsigned int ToQRgb(TColor color);
TColor FromQRgb(unsigned int rgb);
QString ToQString(std::string_view s);
std::string FromQString(const QString& s);
QRegion ToQRegion(const TRegion& region);
TRegion FromQRegion(const QRegion& region);

// Points a canvas at a buffer: its logical (0, 0) lies at origin inside the buffer and its
// drawing stays inside clip (buffer coordinates; nullptr: the whole buffer). Resets the
// canvas's own clipping and origins.
void CanvasSetSurface(TCanvas& canvas, TPaintBuffer* buffer, TPoint origin, const TRect* clip);
// Limits the canvas's drawing further to a region of its buffer (the part of a window being
// painted), until the next CanvasSetSurface.
void CanvasLimitToRegion(TCanvas& canvas, const TRegion& region);
// A canvas whose surface is looked up anew each time it starts drawing (a control's canvas
// follows its control's position and its parent's buffer).
void CanvasSetSurfaceProvider(TCanvas& canvas, std::function<void(TCanvas&)> provider);
// Ends the canvas's painter, if it paints.
void CanvasEndPaint(TCanvas& canvas);

// The surface a canvas draws on now (nullptr when none) and where its (0, 0) lies in it.
TPaintBuffer* CanvasTarget(TCanvas& canvas);
TPoint CanvasBaseOrigin(TCanvas& canvas);
// Draws an image at (x, y) of the canvas (logical coordinates).
void CanvasDrawImage(TCanvas& canvas, int x, int y, const QImage& image);

class TControl;
class TWinControl;
class QEvent;
struct TMessage;

// The window of a TWinControl: one QWidget that forwards its events into the control's
// WndProc as messages. Own controls paint their back buffer into it; native controls (buttons,
// lists ...) are Qt widgets of their own kind and let Qt handle what the control's
// DefaultHandler passes on.
class TWidgetBridge {
public:
    explicit TWidgetBridge(TWinControl* control);
    virtual ~TWidgetBridge();
    TWidgetBridge(const TWidgetBridge&) = delete;
    TWidgetBridge& operator=(const TWidgetBridge&) = delete;

    // Makes the widget (parent: the parent control's widget, or nullptr for a window).
    virtual QWidget* MakeWidget(QWidget* parent);
    void Create(QWidget* parent);

    TWinControl* const Control;
    QWidget* Widget = nullptr; // owned
    QObject* Forwarder = nullptr; // child of Widget
    bool OwnPainted = true;
    // Cut off from its control (see DisposeBridge): the widget only waits to be deleted.
    bool Detached = false;
    // What must be painted again, in client coordinates: everything, or the dirty region.
    bool AllDirty = true;
    TRegion Dirty;
    // The region the WM_PAINT under way paints (empty outside of it).
    TRegion Painting;
    bool InPaint = false;
    // The message being delivered from a Qt event, and whether it reached DefaultHandler.
    TMessage* Pending = nullptr;
    bool NativeAllowed = false;
    // Deliveries from the widget's events under way (nested ones too), and a disposal that waits
    // for the outermost of them to return (see DisposeBridge).
    int Delivering = 0;
    bool DisposeWhenDelivered = false;
    // The cursor of the windowless child under the mouse that the widget shows now; crDefault
    // while it shows the control's own.
    int16_t ChildCursor = 0;

    virtual void SyncGeometry();
    virtual void SyncVisible();
    virtual void SyncEnabled();
    virtual void SyncText() {}
    virtual void SyncFont();
    virtual void SyncColor() {}
    // WM_GETDLGCODE of the native control.
    virtual intptr_t DialogCode() const { return 0; }
    // Repaints through WM_PAINT at the next paint: everything, or a region of the client area.
    void Invalidate();
    void InvalidateRegion(const TRegion& region);
    // Paints what is dirty through one WM_PAINT clipped to it.
    void PaintDirty();
    // Pixels of the rectangle moved by (dx, dy): the dirty region inside moves with them and
    // the strip they uncovered becomes dirty.
    void ScrollDirty(const TRect& rect, int dx, int dy);
    // Shows the back buffer as it is (drawing done outside of painting).
    void Blit();
    // The control's pixels as they look now.
    virtual QImage Grab();
    // Events the generic forwarding leaves to the bridge; true when taken.
    virtual bool NativeEvent(QEvent* e) { return false; }
    // Wheel turns not yet sent: a message goes out for each whole notch of 120.
    int WheelRestX = 0;
    int WheelRestY = 0;

protected:
    // The widget is cut off from its control and may outlive it (deleted later by the event
    // loop): nothing of the widget may reach the control's data any more.
    virtual void Detaching() {}

private:
    friend void DisposeBridge(std::unique_ptr<TWidgetBridge> bridge);
    void Detach();
};

// A window of the desktop other than the main form's is kept above the main form (for dialogs
// and floating tool bars, as a window owned by it).
void OwnByMainWindow(QWidget* window);

// Frees a control's window. While an event is being delivered (the window may be the one
// handling it, its handler re-creating or destroying it), the widget is cut off from the
// control, hidden, taken from its parent and deleted with its bridge by the event loop; a widget
// whose own event is being delivered waits until that delivery has returned, even when a modal
// loop inside the handler runs the event loop meanwhile.
void DisposeBridge(std::unique_ptr<TWidgetBridge> bridge);

// A message made from one of the widget's events, delivered to the control for as long as it
// lives (bridge may be nullptr: nothing is recorded).
class TBridgeDelivery {
public:
    TBridgeDelivery(TWidgetBridge* bridge, TMessage& message);
    ~TBridgeDelivery();
    TBridgeDelivery(const TBridgeDelivery&) = delete;
    TBridgeDelivery& operator=(const TBridgeDelivery&) = delete;
    // Whether the message reached the control's DefaultHandler (the native widget may have it).
    bool NativeAllowed() const { return FBridge && FBridge->NativeAllowed; }

private:
    TWidgetBridge* FBridge;
    TMessage* FOuter;
};
// Number of Qt events being delivered now (nested), 0 outside of any event.
int EventDepth();

// Delivers a message record through the thread's message hook to the window procedure.
void DeliverMessage(TControl* control, TMessage& message);
// Whether a message to the control or to a control inside it is being delivered now, other than
// the one given (the message that asks).
bool MessageInProgress(const TControl* control, const TMessage* besides);
// A form released while messages to it are under way: it is released again once they returned.
void DeferRelease(TControl* form);
// A key press from the keyboard (see KeyboardKeyDown); answers whether the bridge's native
// widget may handle it too.
bool KeyboardKeyDownInternal(TWinControl* target, uint16_t key, uint16_t shift, TMessage* record,
                             TWidgetBridge* bridge);
bool MouseInputInternal(TWinControl* target, uint32_t msg, TPoint clientPos, uint16_t shift, TWidgetBridge* bridge);

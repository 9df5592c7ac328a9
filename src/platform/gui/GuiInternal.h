#pragma once
// The private seam between the platform's GUI sources and Qt. Only forward declarations of Qt
// types stand here, so no Qt header reaches the rest of the program; the definitions live in
// the platform's .cpp files.
#include <functional>

#include "platform/gui/Graphics.h"

class QImage;
class QPainter;
class QFont;
class QWidget;
class QString;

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
    QPainter* Painter;                  // owned; active while a canvas paints
    TCanvas::TImpl* Active = nullptr;   // the canvas that paints now
    bool Monochrome = false;
};

// Creates the Qt application object the first time a window, font or timer needs it.
void EnsureQtApplication();

QFont ToQFont(const TFont& font);
// 0xAARRGGBB of a colour (system colours resolved, alpha 255).
unsigned int ToQRgb(TColor color);
TColor FromQRgb(unsigned int rgb);
QString ToQString(std::string_view s);
std::string FromQString(const QString& s);

// Points a canvas at a buffer: its logical (0, 0) lies at origin inside the buffer and its
// drawing stays inside clip (buffer coordinates; nullptr: the whole buffer). Resets the
// canvas's own clipping and origins.
void CanvasSetSurface(TCanvas& canvas, TPaintBuffer* buffer, TPoint origin, const TRect* clip);
// A canvas whose surface is looked up anew each time it starts drawing (a control's canvas
// follows its control's position and its parent's buffer).
void CanvasSetSurfaceProvider(TCanvas& canvas, std::function<void(TCanvas&)> provider);
// Ends the canvas's painter, if it paints.
void CanvasEndPaint(TCanvas& canvas);

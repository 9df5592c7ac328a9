#pragma once
// Scrolling windows: a custom control that owns a scroller and scrolls in whole units
// (character cells, table lines, drawing units), and the window measured in character cells of
// its font. Tables, the error list, previews and drawing windows derive from them.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gui/Controls.h"

class TWindow;

// round(a * b / c) in floating point (halves to even); 0 for c = 0.
int32_t MulDivReal(int32_t a, int32_t b, int32_t c);

// Called with the window and the new position.
using TScrollPosEvent = std::function<void(TObject* Window, int32_t Pos)>;
// Called after a control was shown or hidden.
using TVisibleChangeEvent = std::function<void(TObject* Sender, bool IsVisible)>;

class TScroller : public TObject {
public:
    // The scroll bars hold at most this range; larger ranges are scaled onto it.
    static constexpr int32_t MaxBarRange = 512000;

    // The bars come from the window style (WS_HSCROLL, WS_VSCROLL). A nil window is allowed:
    // such a scroller never scrolls.
    TScroller(TWindow* window, uint32_t style, int32_t xUnit, int32_t yUnit, int32_t xRange, int32_t yRange);
    TScroller(const TScroller&) = delete;
    TScroller& operator=(const TScroller&) = delete;

    virtual void SetPageSize();
    virtual void SetSBarRange();
    // One step of scrolling towards the cursor when it is outside the client area.
    virtual void AutoScroll();
    virtual void ScrollTo(int32_t x, int32_t y);
    // A scroll-bar request (SB_LINEUP ... SB_THUMBTRACK) with the bar's thumb position.
    virtual void VScroll(int code, int32_t pos);
    virtual void HScroll(int code, int32_t pos);
    // Around painting: moves the canvas origin by the scroll offset, then brings the thumbs up to date.
    virtual void BeginView(TCanvas& canvas);
    virtual void EndView();

    void SetRange(int32_t xRange, int32_t yRange);
    void SetUnits(int32_t xUnit, int32_t yUnit);
    void ScrollBy(int32_t dx, int32_t dy);
    void SetBarsFromStyle(uint32_t style);
    // A position as the bar shows it, and a thumb position back as a position.
    int32_t PosToBar(int32_t pos, int32_t range) const;
    int32_t BarToPos(int32_t bar, int32_t range) const;

    TScrollPosEvent HPosChanged;
    TScrollPosEvent VPosChanged;
    bool HasHScrollBar = false;
    bool HasVScrollBar = false;
    TWindow* const Window;
    int32_t XPos = 0, YPos = 0;
    int32_t XUnit, YUnit;
    int32_t XRange, YRange;
    int32_t XLine = 1, YLine = 1;
    int32_t XPage = 1, YPage = 1;
    bool TrackMode = true;
    bool AutoOrg = true;
    bool RepaintMode = false;

protected:
    bool HasHandle() const;
    void ThumbTrack(int bar, int32_t pos);
    // On while the vertical thumb is dragged; a window may paint lighter meanwhile.
    virtual void SetThumbTracking(bool) {}
};

class TWindow : public TCustomControl {
public:
    explicit TWindow(TComponent* AOwner);
    ~TWindow() override;

    void Dispatch(TMessage& Message) override;

    bool GetTracking() const { return FTracking; }
    void SetTracking(bool v);
    // 0 none, 1 horizontal, 2 vertical, 3 both.
    int GetScrollBars() const { return FScrollBars; }
    virtual void SetScrollBars(int v);
    // WS_HSCROLL / WS_VSCROLL of the scroll-bar setting.
    uint32_t GetScrollBarStyle() const;
    virtual void FocusChanged() {}

    // Lets auto-scroll go on while the window does not have the focus.
    bool KeepScrolling = false;
    // Made by descendants, usually when the window is created; nil until then.
    std::unique_ptr<TScroller> Scroller;

protected:
    void CreateWnd() override;
    void Resize() override;
    // Scrolls while the left button stays down with the cursor outside (runs its own message loop).
    virtual void WMLButtonDown(TMessage& Message);
    void SizeChanged(bool minimized);
    // Brings the scroll bars of a new window in line with the setting and the scroller.
    void ShowBars();

private:
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
    bool FTracking = true;
    bool FAutoScrollTick = false;
    bool FInDragLoop = false;
    bool FButtonReleased = false;
    int FScrollBars = 0;
};

// A window measured in character cells of its font.
class TFontWindow : public TWindow {
public:
    explicit TFontWindow(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;

    double GetccYMul() const { return FccYMul; }
    // Ignored outside 0.9 .. 20.
    void SetccYMul(double x);
    bool GetDefaultFont() const { return FDefaultFont; }
    void SetDefaultFont(bool on);
    // Paints the lines; the canvas is set up with the scroll origin and the window's font.
    virtual void PaintLines(TCanvas& canvas) {}

    int16_t CharWidth = 10;
    int16_t CharHeight = 20;
    int16_t Leading = 5;
    int32_t LineHeight = 35;

protected:
    void Loaded() override;
    void FontChanged() override;
    // Sets up the canvas (scroll origin, font, colour) around PaintLines.
    void Paint() override;
    virtual void WMMouseWheel(TMessage& Message);
    // Measures the cell of the font.
    void UpdateMetrics();

private:
    double FccYMul = 1.4;
    bool FDefaultFont = true;
    bool FInFontChange = false;
};

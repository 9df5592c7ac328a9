#pragma once
// Scrolling windows of the older generation: the same design as the newer windows, without
// scroll-bar scaling, with auto-scroll switched by the scroller and run on every pass of the
// drag loop; and a form base that shows no help.
#include <cstdint>
#include <functional>
#include <memory>

#include "controls/Basic.h"
#include "platform/gui/Forms.h"

class TWindow16;

class TScroller16 : public TObject {
public:
    // A nil window raises the run-time error 204.
    TScroller16(TWindow16* window, uint32_t style, int32_t xUnit, int32_t yUnit, int32_t xRange, int32_t yRange);
    TScroller16(const TScroller16&) = delete;
    TScroller16& operator=(const TScroller16&) = delete;

    virtual void SetPageSize();
    virtual void SetSBarRange();
    virtual void BeginView(TCanvas& canvas);
    virtual void EndView();
    virtual void VScroll(int code, int32_t pos);
    virtual void HScroll(int code, int32_t pos);
    virtual void ScrollTo(int32_t x, int32_t y);
    // One step towards the cursor when it is outside the client area (only in AutoMode).
    virtual void AutoScroll();

    // Clamps the positions to the new range and gives the bars the range; the thumbs and the
    // view follow at the next scroll or paint.
    void SetRange(int32_t xRange, int32_t yRange);
    void SetUnits(int32_t xUnit, int32_t yUnit);
    void ScrollBy(int32_t dx, int32_t dy);
    void SetBarsFromStyle(uint32_t style);

    TScrollPosEvent HPosChanged;
    TScrollPosEvent VPosChanged;
    int32_t YPos = 0, XPos = 0;
    TWindow16* const Window;
    int32_t XUnit, YUnit;
    int32_t XRange, YRange;
    int32_t XLine = 1, YLine = 1;
    int32_t XPage = 1, YPage = 1;
    bool AutoMode = true;
    bool TrackMode = true;
    bool AutoOrg = true;
    bool RepaintMode = false;
    bool HasHScrollBar = false;
    bool HasVScrollBar = false;

protected:
    bool HasHandle() const;
    void ThumbTrack(int bar, int32_t pos);
    // On while the vertical thumb is dragged; a window may paint lighter meanwhile.
    virtual void SetThumbTracking(bool) {}
};

class TWindow16 : public TCustomControl {
public:
    explicit TWindow16(TComponent* AOwner);
    ~TWindow16() override;

    void Dispatch(TMessage& Message) override;

    // 0 none, 1 horizontal, 2 vertical, 3 both.
    int GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(int v);
    // WS_HSCROLL / WS_VSCROLL of the scroll-bar setting.
    uint32_t GetScrollBarStyle() const;
    virtual void FocusChanged() {}
    // On while the window has the focus.
    bool HasFocus() const { return FFocused; }

    // Lets auto-scroll go on while the window does not have the focus.
    bool KeepScrolling = false;
    std::unique_ptr<TScroller16> Scroller;

protected:
    void CreateWnd() override;
    void Resize() override;
    virtual void WMLButtonDown(TMessage& Message);
    void SizeChanged(bool minimized);
    void ShowBars();

private:
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
    int FScrollBars = 3;
    bool FFocused = false;
    bool FInDragLoop = false;
    bool FButtonReleased = false;
};

class TFontWindow16 : public TWindow16 {
public:
    explicit TFontWindow16(TComponent* AOwner);

    virtual void PaintLines(TCanvas& canvas) {}

    int16_t CharWidth = 10;
    int16_t CharHeight = 20;
    int16_t Leading = 5;
    int32_t LineHeight = 35;

protected:
    void FontChanged() override;
    void Paint() override;
};

// A form that answers F1 as handled, so that no help shows for it or its dialogs.
class TNoHelpForm : public TForm {
public:
    using TForm::TForm;
    void Dispatch(TMessage& Message) override;
};

// The pull-down button of the older editors: button face with a black outline and a line left
// of it, a 3-D frame (sunken when pressed) and a black triangle pointing down.
void DrawPullDownButton16(TCanvas& canvas, const TRect& rect, bool pressed);

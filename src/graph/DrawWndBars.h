#pragma once
// The rulers and scroll bars that frame a drawing window on its forms: each follows one window's
// scroll position, passes the focus on to it and tells it which axis the wheel should scroll
// while the mouse is over it.
#include <cstdint>

#include "controls/JwRuler.h"
#include "platform/gui/ScrollBar.h"

class TDrawWnd;

class TDrawWndRuler : public TJwRuler {
public:
    explicit TDrawWndRuler(TComponent* AOwner);
    ~TDrawWndRuler() override;
    void Dispatch(TMessage& Message) override;
    // Ticks follow drawing units one to one.
    int32_t GetUnit() override { return 1; }
    void AttachDrawWnd(TDrawWnd* Wnd);
    TDrawWnd* GetDrawWnd() const { return FDrawWnd; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TDrawWnd* FDrawWnd = nullptr;
};

class TDrawWndScrollBar : public TScrollBar {
public:
    explicit TDrawWndScrollBar(TComponent* AOwner);
    ~TDrawWndScrollBar() override;
    void Dispatch(TMessage& Message) override;
    TDrawWnd* GetDrawWnd() const { return FDrawWnd; }
    void SetDrawWnd(TDrawWnd* Wnd);
    // The window's scroll position on the bar's axis, shown without scrolling the window back.
    void SetPosFromWnd(int32_t Pos);
    // Line and page steps from the window's scroller.
    void UpdateFromWnd();
    // Set while the bar itself changes its position.
    uint8_t OwnChange = 0;

protected:
    void Change() override;
    void DoEnter() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TDrawWnd* FDrawWnd = nullptr;
};

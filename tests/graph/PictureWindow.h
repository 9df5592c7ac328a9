#pragma once
// A drawing window of 500 x 400 pixels on a shown form, showing a picture on its default layer at
// scale 1, drawing point (0, 0) at client (250, 200).
#include <memory>

#include "graph/DrawWnd.h"
#include "graph/DrawWndConfig.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/VectPicture.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"

// The window is owned by the form.
inline TDrawWnd* ShowPictureWindow(TForm& Form, TDrawWndConfig& Config, TVectPicture& Picture)
{
    Form.SetBounds(0, 0, 640, 520);
    auto* wnd = new TDrawWnd(&Form);
    wnd->SetParent(&Form);
    wnd->SetBounds(0, 0, 500, 400);
    wnd->SetDrawConfig(&Config);
    wnd->SetPicture(&Picture);
    Picture.EnsureDefaultLayer();
    Picture.SetCurLayer(Picture.GetDefaultLayer());
    Form.Show();
    Application->ProcessMessages();
    wnd->SetView(-250, -200, 250, 200);
    return wnd;
}

// A drawing window at scale 1 on a picture, drawing point (0, 0) at client (250, 200), with the
// select tool; mouse gestures go through the toolkit's events.
struct TPictureWindow {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    std::unique_ptr<TDrawWndConfig> Config = std::make_unique<TDrawWndConfig>(nullptr);
    TDrawWnd* Wnd = nullptr;
    uint8_t SavedMode = GlobalDrawConfig->SelMode;
    bool SavedOrto = GlobalDrawConfig->Orto;

    explicit TPictureWindow(TVectPicture& Picture)
    {
        GlobalDrawConfig->SelMode = 42;
        GlobalDrawConfig->Orto = false;
        Wnd = ShowPictureWindow(*Form, *Config, Picture);
    }
    ~TPictureWindow()
    {
        Wnd->SetPicture(nullptr);
        GlobalDrawConfig->SelMode = SavedMode;
        GlobalDrawConfig->Orto = SavedOrto;
    }
    TPoint At(TPoint d) const { return Wnd->DrawingToClient(d); }
    void Move(TPoint d, TShiftState s = 0) { SendMouseEvent(Wnd, WM_MOUSEMOVE, At(d), s); }
    void Click(TPoint d, TShiftState s = 0)
    {
        Move(d, s);
        SendMouseEvent(Wnd, WM_LBUTTONDOWN, At(d), s | ssLeft);
        SendMouseEvent(Wnd, WM_LBUTTONUP, At(d), s);
    }
    void Drag(TPoint From, TPoint To)
    {
        Move(From);
        SendMouseEvent(Wnd, WM_LBUTTONDOWN, At(From), ssLeft);
        Move({(From.X + To.X) / 2, (From.Y + To.Y) / 2}, ssLeft);
        Move(To, ssLeft);
        SendMouseEvent(Wnd, WM_LBUTTONUP, At(To));
    }
};

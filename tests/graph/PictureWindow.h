#pragma once
// A drawing window of 500 x 400 pixels on a shown form, showing a picture on its default layer at
// scale 1, drawing point (0, 0) at client (250, 200).
#include "graph/DrawWnd.h"
#include "graph/DrawWndConfig.h"
#include "graph/VectPicture.h"
#include "platform/gui/Forms.h"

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

#include "graph/Magnifier.h"

#include <cmath>

#include "foundation/Settings.h"
#include "graph/DMGraph.h"
#include "graph/DrawWnd.h"
#include "graph/VectPicture.h"

TF_Magnifier* Magnifier = nullptr;

namespace {
void LoupeFollow(TDrawWnd* Window, TPoint P)
{
    if (Magnifier && Window != Magnifier->DrawWnd) Magnifier->Follow(Window, P);
}
bool LoupeTab(TDrawWnd* Window) { return Magnifier && Magnifier->SwitchFrom(Window); }
void LoupeForget(TDrawWnd* Window)
{
    if (Magnifier) Magnifier->ForgetWindow(Window);
}
}  // namespace

TF_Magnifier::TF_Magnifier(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetName("F_Magnifier");
    SetCaption("Лупа");
    SetBounds(0, 0, 300, 240);
    DrawWnd = new TDrawWnd(this);
    DrawWnd->SetParent(this);
    DrawWnd->SetAlign(alClient);
    // The drawing module's loupe shows with the module's shared window settings, which its
    // settings keep.
    if (DM_Graph) DrawWnd->SetDrawConfig(DM_Graph->DRConf);
    RestoreFormSize(this, 1);
    DrawWndLoupeFollow = LoupeFollow;
    DrawWndLoupeTab = LoupeTab;
    DrawWndLoupeForget = LoupeForget;
    Magnifier = this;
}

TF_Magnifier::~TF_Magnifier()
{
    SaveFormSize(this, 1);
    if (Magnifier == this) {
        Magnifier = nullptr;
        DrawWndLoupeFollow = nullptr;
        DrawWndLoupeTab = nullptr;
        DrawWndLoupeForget = nullptr;
    }
}

void TF_Magnifier::Follow(TDrawWnd* Source, TPoint P)
{
    TVectPicture* picture = Source ? Source->GetPicture() : nullptr;
    if (picture != DrawWnd->GetPicture()) {
        DrawWnd->SetPicture(picture);
        if (!picture) Hide();
        else if (!GetVisible()) Show();
    }
    if (InUse || !picture) return;
    SourceWindow = Source;
    const double scale = 100.0 / ZoomPercent;
    const int32_t w = static_cast<int32_t>(std::lround(DrawWnd->ClientWidth() * scale / 2));
    const int32_t h = static_cast<int32_t>(std::lround(DrawWnd->ClientHeight() * scale / 2));
    DrawWnd->SetView(P.X - w, P.Y - h, P.X + w, P.Y + h);
}

bool TF_Magnifier::SwitchFrom(TDrawWnd* Window)
{
    if (!Window) return false;
    if (Window == DrawWnd) {
        if (!SourceWindow) return false;
        InUse = false;
        if (SourceWindow->CanFocus()) SourceWindow->SetFocus();
        SourceWindow->CursorPos = DrawWnd->CursorPos;
        return true;
    }
    if (Window != SourceWindow || !DrawWnd->GetPicture()) return false;
    InUse = true;
    DrawWnd->CursorPos = Window->CursorPos;
    DrawWnd->LastPoint = Window->LastPoint;
    if (DrawWnd->CanFocus()) DrawWnd->SetFocus();
    return true;
}

void TF_Magnifier::ForgetWindow(TDrawWnd* Window)
{
    if (Window != SourceWindow || Window == DrawWnd) return;
    SourceWindow = nullptr;
    InUse = false;
    DrawWnd->SetPicture(nullptr);
    Hide();
}

void TF_Magnifier::Activate()
{
    TdxBar_Form::Activate();
    if (FirstActivation) {
        FirstActivation = false;
        return;
    }
    InUse = true;
    if (DrawWnd->CanFocus()) DrawWnd->SetFocus();
}

void TF_Magnifier::Deactivate()
{
    TdxBar_Form::Deactivate();
    InUse = false;
}

void ToggleMagnifier()
{
    if (Magnifier) {
        delete Magnifier;
        return;
    }
    TDrawWnd* active = ActiveDrawWnd;
    auto* loupe = new TF_Magnifier(Application ? Application->MainForm : nullptr);
    loupe->Show();
    if (active && active->CanFocus()) active->SetFocus();
}

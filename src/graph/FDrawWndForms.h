#pragma once
// Drawing panes for embedding in other windows: TF_GraphDrawWnd, the full pane with rulers,
// scroll bars, a zoom button and a column of toggles kept in step with the drawing settings
// (every open pane follows), and TF_DrawWnd, a lighter pane with grid, ortho and temporary
// zoom buttons.
#include <cstdint>
#include <string>

#include "controls/dxBarForm.h"

class TDrawWnd;
class TDrawWndRuler;
class TDrawWndScrollBar;
class TPullDownSBtn;
class TShape;
class TSpeedButton;
class TWinControl;

// The zoom button's text at scale S: 100 / S with no decimals, or (Fine) with one decimal while
// 1 / S is 10 or less.
std::string ZoomCaption(double Scale, bool Fine);

class TF_DrawWnd : public TdxBar_Form {
public:
    explicit TF_DrawWnd(TComponent* AOwner);
    TSpeedButton* Btn_Grid = nullptr;
    TSpeedButton* Btn_Orto = nullptr;
    TSpeedButton* Btn_TempZoom = nullptr;
    TPullDownSBtn* Btn_Zoom = nullptr;
    TDrawWndRuler* RulerV = nullptr;
    TDrawWndRuler* RulerH = nullptr;
    TDrawWndScrollBar* ScrollBarH = nullptr;
    TDrawWndScrollBar* ScrollBarV = nullptr;
    TDrawWnd* DrawWindow = nullptr;
    bool ShowDrawing = true;

protected:
    void DoShow() override;
    void Resize() override;

private:
    bool FCollapsed = false;
};

class TF_GraphDrawWnd : public TdxBar_Form {
public:
    explicit TF_GraphDrawWnd(TComponent* AOwner);
    ~TF_GraphDrawWnd() override;
    TShape* Selection = nullptr;
    TSpeedButton* Btn_Grid = nullptr;
    TSpeedButton* Btn_Snap = nullptr;
    TSpeedButton* Btn_AutoConn = nullptr;
    TSpeedButton* Btn_Orto = nullptr;
    TSpeedButton* Btn_SelCross = nullptr;
    TSpeedButton* Btn_GrayPrevPicture = nullptr;
    TSpeedButton* SB_PicPropR = nullptr;
    TDrawWndRuler* RulerH = nullptr;
    TDrawWndRuler* RulerV = nullptr;
    TPullDownSBtn* Btn_Zoom = nullptr;
    TDrawWndScrollBar* ScrollBarH = nullptr;
    TDrawWndScrollBar* ScrollBarV = nullptr;
    TDrawWnd* DrawWindow = nullptr;
    bool ShowDrawing = true;
    // Brings the toggles in step with the settings, and every other open pane too.
    void SyncButtons();
    void LayoutControls();

protected:
    void DoShow() override;
    void Resize() override;

private:
    void ToggleClick(TSpeedButton* Button);
    void DrawWindowEnter();
    bool FSyncing = false;
    bool FCollapsed = false;
};

// Creates a pane owned by the owner, named, docked client-aligned into the parent and shown.
TF_GraphDrawWnd* CreateGraphDrawPane(TComponent* Owner, const std::string& Name, TWinControl* Parent);
// The open panes (in the order they were made).
int32_t GraphDrawPaneCount();

#include "platform/gui/Notebooks.h"

#include <algorithm>

#include "platform/gui/ImgList.h"
#include "platform/gui/Scrolling.h"

// ================================================================ notebook

TPage::TPage(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle |= csAcceptsControls;
    SetAlign(alClient);
    SetVisible(false);
}

void TPage::Paint()
{
    Canvas()->Brush->SetColor(GetColor());
    Canvas()->FillRect(GetClientRect());
}

TNotebook::TNotebook(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 150, 150);
}

TNotebook::~TNotebook() = default;

TPage* TNotebook::AddPage(const std::string& Caption)
{
    auto* page = new TPage(this);
    page->SetCaption(Caption);
    page->SetParent(this);
    page->FreeNotification(this);
    FPages.push_back(page);
    if (FPageIndex < 0) SetPageIndex(0);
    return page;
}

int TNotebook::IndexOfPage(const TControl* Page) const
{
    for (size_t i = 0; i < FPages.size(); ++i)
        if (FPages[i] == Page) return static_cast<int>(i);
    return -1;
}

void TNotebook::SetPageIndex(int Value)
{
    if (Value < 0 || Value >= PageCount() || Value == FPageIndex) return;
    Pages(Value)->SetVisible(true);
    Pages(Value)->BringToFront();
    if (FPageIndex >= 0 && FPageIndex < PageCount()) Pages(FPageIndex)->SetVisible(false);
    FPageIndex = Value;
    if (OnPageChanged) OnPageChanged(this);
}

void TNotebook::ShowControl(TControl* AControl)
{
    const int i = IndexOfPage(AControl);
    if (i >= 0) SetPageIndex(i);
    else if (auto* nb = dynamic_cast<TNotebook*>(GetParent() ? GetParent()->GetParent() : nullptr)) nb->ShowControl(GetParent());
}

void TNotebook::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    const auto it = std::find(FPages.begin(), FPages.end(), AComponent);
    if (it == FPages.end()) return;
    const int i = static_cast<int>(it - FPages.begin());
    FPages.erase(it);
    if (i == FPageIndex) {
        FPageIndex = -1;
        SetPageIndex(std::min(i, PageCount() - 1));
    } else if (i < FPageIndex) {
        --FPageIndex;
    }
}

// ================================================================ tab control

TCustomTabControl::TCustomTabControl(TComponent* AOwner)
    : TCustomControl(AOwner), FTabs(std::make_unique<TStringList>())
{
    SetBounds(0, 0, 289, 193);
    FTabs->OnChange = [this](TObject*) {
        if (FTabIndex >= FTabs->GetCount()) FTabIndex = FTabs->GetCount() - 1;
        if (FTabIndex < 0 && FTabs->GetCount() > 0) FTabIndex = 0;
        Invalidate();
    };
}

TCustomTabControl::~TCustomTabControl() = default;

void TCustomTabControl::SetTabIndex(int Value)
{
    if (Value < -1 || Value >= FTabs->GetCount() || Value == FTabIndex) return;
    FTabIndex = Value;
    Invalidate();
}

void TCustomTabControl::SetTabPosition(TTabPosition Value)
{
    FTabPosition = Value;
    Realign();
    Invalidate();
}

void TCustomTabControl::SetTabWidth(int Value)
{
    FTabWidth = std::max(Value, 0);
    Invalidate();
}

void TCustomTabControl::SetTabHeight(int Value)
{
    FTabHeight = std::max(Value, 0);
    Realign();
    Invalidate();
}

void TCustomTabControl::SetImages(TCustomImageList* Value)
{
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (Value) Value->FreeNotification(this);
    Invalidate();
}

void TCustomTabControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

std::string TCustomTabControl::TabText(int Index) const { return FTabs->Get(Index); }

int TCustomTabControl::TabExtent(int Index)
{
    if (FTabWidth > 0) return FTabWidth;
    TCanvas* c = Canvas();
    c->Font->Assign(*Font);
    // The caption's width as drawn: an accelerator mark takes no room.
    TRect text{0, 0, 0, 0};
    DrawText(*c, TabText(Index), -1, text, DT_SINGLELINE | DT_CALCRECT);
    int w = text.Width() + 12;
    if (FImages) w += FImages->GetWidth() + 4;
    return w;
}

TRect TCustomTabControl::TabRect(int Index)
{
    if (Index < 0 || Index >= FTabs->GetCount()) return {};
    const int band = FTabHeight > 0 ? FTabHeight : 20;
    int at = 2;
    for (int i = 0; i < Index; ++i) at += TabExtent(i);
    const int e = TabExtent(Index);
    switch (FTabPosition) {
    case tpTop: return Rect(at, 0, at + e, band);
    case tpBottom: return Rect(at, GetHeight() - band, at + e, GetHeight());
    case tpLeft: return Rect(0, at, band, at + e);
    case tpRight: return Rect(GetWidth() - band, at, GetWidth(), at + e);
    }
    return {};
}

int TCustomTabControl::IndexOfTabAt(int X, int Y)
{
    for (int i = 0; i < FTabs->GetCount(); ++i)
        if (PtInRect(TabRect(i), {X, Y})) return i;
    return -1;
}

void TCustomTabControl::AdjustClientRect(TRect& Rect) const
{
    const int band = FTabHeight > 0 ? FTabHeight : 20;
    switch (FTabPosition) {
    case tpTop: Rect.Top += band; break;
    case tpBottom: Rect.Bottom -= band; break;
    case tpLeft: Rect.Left += band; break;
    case tpRight: Rect.Right -= band; break;
    }
}

void TCustomTabControl::Paint()
{
    TCanvas& c = *Canvas();
    c.Brush->SetColor(clBtnFace);
    c.FillRect(GetClientRect());
    c.Font->Assign(*Font);
    for (int i = 0; i < FTabs->GetCount(); ++i) {
        TRect r = TabRect(i);
        c.Brush->SetColor(i == FTabIndex ? clBtnFace : cl3DLight);
        c.Pen->SetColor(clBtnShadow);
        c.Rectangle(r);
        int x = r.Left + 6;
        if (FImages) x += FImages->GetWidth() + 4;
        c.Brush->SetStyle(bsClear);
        // "&" underlines the next letter, as in the other captions.
        TRect text{x, r.Top, r.Right, r.Bottom};
        DrawText(c, TabText(i), -1, text, DT_SINGLELINE | DT_VCENTER);
        c.Brush->SetStyle(bsSolid);
    }
}

void TCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const int i = Button == mbLeft ? IndexOfTabAt(X, Y) : -1;
    if (i >= 0 && i != FTabIndex) {
        bool allow = true;
        if (OnChanging) OnChanging(this, allow);
        if (allow) {
            SetTabIndex(i);
            if (OnChange) OnChange(this);
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

// ================================================================ scroll box

void TControlScrollBar::SetRange(int Value)
{
    FRange = std::max(Value, 0);
    FBox->UpdateScrollBars();
}

void TControlScrollBar::SetPosition(int Value)
{
    const int client = FBar == SB_HORZ ? FBox->ClientWidth() : FBox->ClientHeight();
    Value = std::clamp(Value, 0, std::max(FRange - client, 0));
    const int delta = Value - FPosition;
    if (delta == 0) return;
    FPosition = Value;
    FBox->DisableAlign();
    for (int i = 0; i < FBox->ControlCount(); ++i) {
        TControl* c = FBox->Controls(i);
        if (FBar == SB_HORZ) c->SetLeft(c->GetLeft() - delta);
        else c->SetTop(c->GetTop() - delta);
    }
    FBox->EnableAlign();
    if (FBox->HandleAllocated()) SetScrollPos(FBox, FBar, FPosition);
    FBox->Invalidate();
}

TScrollBox::TScrollBox(TComponent* AOwner)
    : TCustomControl(AOwner), FHorz(std::make_unique<TControlScrollBar>(this, SB_HORZ)),
      FVert(std::make_unique<TControlScrollBar>(this, SB_VERT))
{
    ControlStyle |= csAcceptsControls;
    SetBounds(0, 0, 185, 41);
}

TScrollBox::~TScrollBox() = default;

void TScrollBox::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    Invalidate();
}

void TScrollBox::UpdateScrollBars()
{
    if (!HandleAllocated()) return;
    for (TControlScrollBar* b : {FHorz.get(), FVert.get()}) {
        const int client = b->FBar == SB_HORZ ? ClientWidth() : ClientHeight();
        if (b->FRange > client) {
            SetScrollRange(this, b->FBar, 0, b->FRange - client);
            SetScrollPos(this, b->FBar, b->FPosition);
        } else {
            SetScrollRange(this, b->FBar, 0, 0);
        }
    }
}

void TScrollBox::Resize()
{
    TCustomControl::Resize();
    UpdateScrollBars();
}

void TScrollBox::Paint()
{
    Canvas()->Brush->SetColor(GetColor());
    Canvas()->FillRect(GetClientRect());
    if (FBorderStyle == bsSingle) {
        TRect r = GetClientRect();
        DrawEdge(*Canvas(), r, EDGE_SUNKEN, BF_RECT);
    }
}

void TScrollBox::Dispatch(TMessage& m)
{
    if (m.Msg == WM_HSCROLL || m.Msg == WM_VSCROLL) {
        TControlScrollBar* b = m.Msg == WM_HSCROLL ? FHorz.get() : FVert.get();
        const int page = m.Msg == WM_HSCROLL ? ClientWidth() : ClientHeight();
        int pos = b->GetPosition();
        switch (ScrollCode(m)) {
        case SB_LINEUP: pos -= 8; break;
        case SB_LINEDOWN: pos += 8; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: pos = ScrollThumbPos(m); break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = b->GetRange(); break;
        default: return;
        }
        b->SetPosition(pos);
        return;
    }
    if (m.Msg == WM_SIZE) UpdateScrollBars();
    TCustomControl::Dispatch(m);
}

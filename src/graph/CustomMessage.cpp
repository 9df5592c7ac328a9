#include "graph/CustomMessage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "controls/JwControls.h"
#include "datafw/JwHint.h"
#include "foundation/MarkedText.h"
#include "foundation/SharedUtils.h"
#include "datafw/PictureWnd.h"
#include "graph/VectPicture.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Scrolling.h"
#include "platform/rtl/RtlMath.h"

namespace {

constexpr TColor IconKey = clFuchsia;

// The five message icons: error, question, warning, information and the user icon.
void AddIcons(TImageList& list)
{
    TBitmap strip(5 * 32, 32);
    TCanvas& c = *strip.GetCanvas();
    c.Brush->SetColor(IconKey);
    c.FillRect(Rect(0, 0, 5 * 32, 32));
    c.Font->SetName("Arial");
    c.Font->SetHeight(-22);
    c.Font->SetStyle(fsBold);
    auto sign = [&](int x0, const char* text, TColor color) {
        c.Brush->SetStyle(bsClear);
        c.Font->SetColor(color);
        const TSize e = c.TextExtent(text);
        c.TextOut(x0 + (32 - e.cx) / 2, (32 - e.cy) / 2 + 1, text);
    };
    auto disc = [&](int x0, TColor fill) {
        c.Pen->SetColor(clBlack);
        c.Brush->SetColor(fill);
        c.Ellipse(x0 + 2, 2, x0 + 30, 30);
    };
    auto triangle = [&](int x0, TColor fill) {
        c.Pen->SetColor(clBlack);
        c.Brush->SetColor(fill);
        c.Polygon({{x0 + 16, 2}, {x0 + 30, 28}, {x0 + 2, 28}});
    };
    disc(0, RGB(220, 0, 0));
    c.Pen->SetColor(clWhite);
    c.Pen->SetWidth(3);
    c.MoveTo(10, 10);
    c.LineTo(22, 22);
    c.MoveTo(22, 10);
    c.LineTo(10, 22);
    c.Pen->SetWidth(1);
    disc(32, RGB(0, 90, 200));
    sign(32, "?", clWhite);
    triangle(64, RGB(255, 210, 0));
    sign(64, "!", clBlack);
    disc(96, RGB(0, 90, 200));
    sign(96, "i", clWhite);
    triangle(128, RGB(230, 0, 230));
    sign(128, "!", clWhite);
    list.AddMasked(strip, IconKey);
}

} // namespace

TF_CustomMessage::TF_CustomMessage(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetBorderStyle(bsNone);
    Font->SetName("Tahoma");
    Font->SetSize(8);

    IL_MsgType = new TImageList(this, 32, 32);
    AddIcons(*IL_MsgType);

    Pic_MsgType = new TImage(this);
    Pic_MsgType->SetBounds(8, 8, 32, 32);
    Pic_MsgType->SetAutoSize(true);
    Pic_MsgType->SetTransparent(true);
    Pic_MsgType->SetVisible(false);
    Pic_MsgType->SetParent(this);

    L_Help = new TJwLabel(this);
    L_Help->SetAutoSize(false);
    L_Help->SetBounds(144, 8, 100, 20);
    L_Help->SetWordWrap(true);
    L_Help->SetTransparent(true);
    L_Help->SetLineSpaceing(1.0);
    L_Help->SetParent(this);

    Pic_Drawing = new TPictureWnd(this);
    Pic_Drawing->SetBounds(8, 38, 130, 130);
    Pic_Drawing->SetColor(clWindow);
    Pic_Drawing->SetBorderColor(clGray);
    Pic_Drawing->SetVisible(false);
    Pic_Drawing->SetParent(this);
}

TF_CustomMessage::~TF_CustomMessage() = default;

void TF_CustomMessage::SetMessageText(const std::string& Text)
{
    if (Text == FText) return;
    FText = Text;
    L_Help->SetCaption(ExpandLinkMarkup(Text));
}

void TF_CustomMessage::SetMessageType(int Type)
{
    if (Type == FMsgType) return;
    FMsgType = Type;
    int image = -1;
    TColor color = clBtnFace;
    switch (Type) {
    case 16: image = 0; color = RGB(255, 193, 193); break;
    case 32: image = 1; color = clWindow; break;
    case 48: image = 2; color = RGB(255, 255, 217); break;
    case 64: image = 3; color = clBtnFace; break;
    case 128: image = 4; color = RGB(255, 206, 255); break;
    default: break;
    }
    SetColor(color);
    if (image < 0) {
        Pic_MsgType->SetVisible(false);
        return;
    }
    TBitmap icon;
    IL_MsgType->BkColor = IconKey;
    IL_MsgType->GetBitmap(image, icon);
    Pic_MsgType->GetPicture()->SetGraphic(&icon);
    Pic_MsgType->SetVisible(true);
}

void TF_CustomMessage::PlaceDrawing()
{
    const size_t bar = FText.find('|');
    const std::string longPart = bar == std::string::npos ? FText : FText.substr(bar + 1);
    TCustomVectPicture* picture = nullptr;
    double factor = 1;
    if (!FindTextDrawing(longPart, picture, factor) || !picture) {
        Pic_Drawing->SetVisible(false);
        return;
    }
    double units = std::min(factor, 3.0);
    if (units * 130 > ClientWidth() - 16) units = (ClientWidth() - 16) / 130.0;
    const int side = RoundInt(units * 130);
    TRect r = Rect(0, 0, side, side);
    TCanvas probe;
    FitPictureRect(picture, probe, r, 0);
    InflateRect(r, -5, -5);
    Pic_Drawing->SetBounds(Pic_Drawing->GetLeft(), Pic_Drawing->GetTop(), r.Width(), r.Height());
    Pic_Drawing->SetPicture(picture);
    Pic_Drawing->SetVisible(true);
}

void TF_CustomMessage::CalcSize(int MinWidth, int MaxWidth, int MaxHeight, double Ratio, int& Width, int& Height)
{
    const int frameW = GetWidth() - ClientWidth() + 16;
    const int frameH = GetHeight() - ClientHeight() + 16;
    PlaceDrawing();
    const bool icon = Pic_MsgType->GetVisible(), drawing = Pic_Drawing->GetVisible();
    int picW = (icon || drawing) ? 14 : 0;
    int picH = (icon && drawing) ? 8 : 0;
    if (icon) {
        picW += Pic_MsgType->GetWidth();
        picH += Pic_MsgType->GetHeight();
    }
    if (drawing) {
        picW += Pic_Drawing->GetWidth() - (icon ? Pic_MsgType->GetWidth() : 0);
        picH += Pic_Drawing->GetHeight();
    }
    int rectW = std::min(Screen ? Screen->Width() : MaxWidth, MaxWidth - frameW - picW);
    int textW = 0, textH = 0, previous = -1;
    // The box narrows by a tenth a pass while it is flatter than the ratio asks; a text that
    // cannot get narrower keeps its width and ends the loop (the bound only guards the loop).
    for (int pass = 0; pass < 400; ++pass) {
        const TSize measured = MeasureText(rectW);
        textW = measured.cx;
        textH = measured.cy;
        Width = frameW + picW + textW;
        Height = std::max(textH, frameH + picH);
        if (pass > 40 || (Height > 0 && static_cast<double>(Width) / Height < 6)) {
            if (Width == previous || Ratio <= 0 || (textH > 0 && static_cast<double>(textW) / textH <= Ratio) ||
                Height >= MaxHeight || Width < 0.7 * MaxWidth)
                break;
        }
        previous = Width;
        rectW = RoundInt(0.9 * rectW);
    }
    Width = std::max(frameW + picW + textW, MinWidth);
    Height = std::max(frameH + textH, frameH + picH);
}

TSize TF_CustomMessage::MeasureText(int Width) const
{
    TCanvas probe;
    probe.Font->Assign(*L_Help->Font);
    TRect r = Rect(0, 0, std::max(Width, 0), 10000);
    DrawTextMarked(probe, L_Help->GetCaption(), -1, DT_CALCRECT | DT_WORDBREAK, r);
    return {r.Width(), r.Height()};
}

void TF_CustomMessage::ArrangeControls()
{
    const bool icon = Pic_MsgType->GetVisible(), drawing = Pic_Drawing->GetVisible();
    int picW = (icon || drawing) ? 14 : 0;
    if (icon) {
        Pic_MsgType->SetBounds(8, 8, Pic_MsgType->GetWidth(), Pic_MsgType->GetHeight());
        picW += Pic_MsgType->GetWidth();
    }
    if (drawing) {
        const int top = icon ? 8 + Pic_MsgType->GetHeight() + 8 : 8;
        Pic_Drawing->SetBounds(8, top, Pic_Drawing->GetWidth(), Pic_Drawing->GetHeight());
        picW += Pic_Drawing->GetWidth() - (icon ? Pic_MsgType->GetWidth() : 0);
    }
    const int room = ClientHeight() - 16;
    int textH = MeasureText(ClientWidth() - picW - 14).cy;
    if (textH > room) {
        // The bar lives on the window; with it the text is narrower and so taller.
        HandleNeeded();
        SetScrollRange(this, SB_VERT, 0, textH - room);
        textH = MeasureText(ClientWidth() - picW - 14).cy;
        SetScrollRange(this, SB_VERT, 0, std::max(textH - room, 0));
    } else if (HandleAllocated()) {
        SetScrollRange(this, SB_VERT, 0, 0);
    }
    L_Help->SetBounds(picW + 6, 8, ClientWidth() - picW - 14, std::max(room, textH));
    ScrollTextTo(GetScrollPos(this, SB_VERT));
}

TRect TF_CustomMessage::GetClientRect() const { return ExcludeScrollBars(this, TdxBar_Form::GetClientRect()); }

void TF_CustomMessage::ScrollTextTo(int Pos)
{
    int32_t lo = 0, hi = 0;
    GetScrollRange(this, SB_VERT, lo, hi);
    Pos = std::clamp(Pos, 0, std::max(hi, 0));
    SetScrollPos(this, SB_VERT, Pos);
    L_Help->SetTop(8 - Pos);
}

void TF_CustomMessage::Dispatch(TMessage& m)
{
    auto line = [this] {
        TCanvas probe;
        probe.Font->Assign(*L_Help->Font);
        return std::max(probe.TextHeight("Wg"), 1);
    };
    switch (m.Msg) {
    case WM_VSCROLL: {
        const int pos = GetScrollPos(this, SB_VERT), page = std::max(ClientHeight() - 16, 1);
        switch (ScrollCode(m)) {
        case SB_LINEUP: ScrollTextTo(pos - line()); break;
        case SB_LINEDOWN: ScrollTextTo(pos + line()); break;
        case SB_PAGEUP: ScrollTextTo(pos - page); break;
        case SB_PAGEDOWN: ScrollTextTo(pos + page); break;
        case SB_THUMBTRACK: case SB_THUMBPOSITION: ScrollTextTo(ScrollThumbPos(m)); break;
        case SB_TOP: ScrollTextTo(0); break;
        case SB_BOTTOM: ScrollTextTo(INT32_MAX); break;
        default: break;
        }
        return;
    }
    case WM_MOUSEWHEEL:
        if (ScrollBarVisible(this, SB_VERT)) {
            const int delta = static_cast<int16_t>(HiWord(m.WParam));
            ScrollTextTo(GetScrollPos(this, SB_VERT) + (delta > 0 ? -3 : 3) * line());
            m.Result = 1;
            return;
        }
        break;
    default: break;
    }
    TdxBar_Form::Dispatch(m);
}

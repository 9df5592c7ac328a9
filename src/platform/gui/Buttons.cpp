/*
 * Runs a button that paints its own frame, glyph and caption and can stay down as one of a group.
 * FDown is the lasting state and FState the look: the mouse methods and SetDown set both, and
 * Paint picks the edge, the glyph image and the one-pixel shift from FState. Buttons of a group
 * keep no list of each other. A change goes out through the parent as CM_BUTTONPRESSED, and the
 * receiving buttons adjust themselves in Dispatch.
 */
#include "platform/gui/Buttons.h"

#include <algorithm>

namespace {

// A disabled button without a disabled image of its own shows its glyph greyed: the dark
// pixels of the glyph embossed, in the highlight colour one pixel down and right, then in the
// shadow colour. Light parts (white fills) stay open, so the shape still reads.
void DrawGlyphGreyed(TCanvas& c, int x, int y, const TBitmap& glyph, TColor key)
{
    const TColor keyRgb = ColorToRGB(key);
    // Tells whether a pixel is dark enough to draw. The weights add up to 100, so the limit of 192
    // is scaled by 100 too and the sum stays in integers. A grey of 128 gives 12800, below 19200,
    // and is drawn; a grey of 192 gives exactly 19200 and stays open, as does the key colour.
    const auto ink = [&](int i, int j) {
        const TColor p = ColorToRGB(glyph.GetPixel(i, j));
        if (p == keyRgb) return false;
        const int r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
        return r * 30 + g * 59 + b * 11 < 192 * 100;
    };
    // The highlight pass must come first: where the two shapes overlap, the shadow pixels have to
    // win.
    for (const auto& [dx, color] : {std::pair{1, clBtnHighlight}, std::pair{0, clBtnShadow}})
        for (int j = 0; j < glyph.GetHeight(); ++j)
            for (int i = 0; i < glyph.GetWidth(); ++i)
                if (ink(i, j)) c.SetPixel(x + i + dx, y + j + dx, color);
}

}  // namespace

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>())
{
    ControlStyle = csCaptureMouse | csDoubleClicks;
    FWidth = 23;
    FHeight = 22;
    FColor = clBtnFace;
    FParentColor = false;
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGlyph(const TBitmap& v)
{
    FGlyph->Assign(v);
    // A strip whose width is a multiple of its height is taken as square images: 64 x 16 gives 4,
    // and 96 x 16 gives 6, cut to 4. With other sizes, such as 40 x 16, the count stays as it was
    // and must be set by SetNumGlyphs.
    if (!FGlyph->GetEmpty() && FGlyph->GetHeight() > 0 && FGlyph->GetWidth() % FGlyph->GetHeight() == 0)
        SetNumGlyphs(std::clamp(FGlyph->GetWidth() / FGlyph->GetHeight(), 1, 4));
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(int v)
{
    v = std::clamp(v, 1, 4);
    if (v == FNumGlyphs) return;
    FNumGlyphs = v;
    Invalidate();
}

void TSpeedButton::SetDown(bool v)
{
    // Without a group a button cannot stay down.
    if (FGroupIndex == 0) v = false;
    if (v == FDown) return;
    // With FAllowAllUp off, a down button refuses to be released here. It comes up when another
    // button of the group goes down, because Dispatch clears FDown directly.
    if (FDown && !v && !FAllowAllUp) return;
    FDown = v;
    if (v) {
        // During a click FState is already bsDown, and MouseUp repaints after this call; only a
        // change from the up state needs a repaint from here.
        if (FState == bsUp) Invalidate();
        FState = bsExclusive;
    } else {
        FState = bsUp;
        Repaint();
    }
    // Sent after FDown is set, since the receivers ask the sender for its Down state.
    if (v) UpdateExclusive();
}

void TSpeedButton::SetGroupIndex(int v)
{
    if (v == FGroupIndex) return;
    FGroupIndex = v;
    UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool v)
{
    if (v == FAllowAllUp) return;
    FAllowAllUp = v;
    // The broadcast carries the new setting to the rest of the group, which copies it from the
    // sender.
    UpdateExclusive();
}

void TSpeedButton::SetFlat(bool v)
{
    FFlat = v;
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout v)
{
    FLayout = v;
    Invalidate();
}

void TSpeedButton::SetMargin(int v)
{
    FMargin = std::max(v, -1);
    Invalidate();
}

void TSpeedButton::SetSpacing(int v)
{
    FSpacing = v;
    Invalidate();
}

// Tells the other buttons of the group (CM_BUTTONPRESSED: group index, sender).
void TSpeedButton::UpdateExclusive()
{
    // Index 0 means no group, and without a parent there is nobody to tell.
    if (FGroupIndex == 0 || !GetParent()) return;
    TMessage m{CM_BUTTONPRESSED, FGroupIndex, reinterpret_cast<intptr_t>(this), 0};
    GetParent()->Broadcast(m);
}

void TSpeedButton::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case CM_BUTTONPRESSED:
        // The sender gets its own broadcast too and must skip it. LParam is cast unchecked, so
        // whoever sends this message has to pass a TSpeedButton.
        if (m.WParam == FGroupIndex && reinterpret_cast<TControl*>(m.LParam) != this) {
            auto* sender = reinterpret_cast<TSpeedButton*>(m.LParam);
            // A sender that is up only passes on its settings; it releases nobody.
            if (sender->GetDown() && FDown) {
                FDown = false;
                FState = bsUp;
                Invalidate();
            }
            // Written to the field directly, because SetAllowAllUp would broadcast again from
            // every receiver.
            FAllowAllUp = sender->GetAllowAllUp();
        }
        break;
    case CM_MOUSEENTER:
        TGraphicControl::Dispatch(m);
        if (!FMouseInControl && GetEnabled() && m.LParam == 0) {
            FMouseInControl = true;
            // Only a flat button looks different under the mouse, by its raised edge.
            if (FFlat) Invalidate();
        }
        break;
    case CM_MOUSELEAVE:
        TGraphicControl::Dispatch(m);
        if (FMouseInControl && m.LParam == 0) {
            FMouseInControl = false;
            if (FFlat) Invalidate();
        }
        break;
    case CM_ENABLEDCHANGED:
        // Enabling brings a button that was down back to its down look, as FDown is kept while
        // disabled.
        FState = GetEnabled() ? (FDown ? bsExclusive : bsUp) : bsDisabled;
        TGraphicControl::Dispatch(m);
        break;
    default:
        TGraphicControl::Dispatch(m);
        break;
    }
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !GetEnabled()) return;
    // A button that is already down keeps its look, but the drag still starts so that the release
    // can toggle it.
    if (!FDown) {
        FState = bsDown;
        Invalidate();
    }
    FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FDragging) return;
    // While the button is held, leaving it shows it up and coming back shows it pressed. A button
    // that is down stays bsExclusive wherever the mouse goes.
    const TButtonState want = FDown ? bsExclusive : (PtInRect(GetClientRect(), {X, Y}) ? bsDown : bsUp);
    if (want != FState) {
        FState = want;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!FDragging) return;
    // Cleared before Click, so that a handler finds the drag finished.
    FDragging = false;
    const bool inside = PtInRect(GetClientRect(), {X, Y});
    if (FGroupIndex == 0) {
        FState = bsUp;
        Invalidate();
    } else if (inside) {
        // Toggles the button. If it is down and FAllowAllUp is off, SetDown refuses and the button
        // stays down, yet Click still follows.
        SetDown(!FDown);
        if (FDown) Repaint();
    } else {
        FState = FDown ? bsExclusive : bsUp;
        Invalidate();
    }
    // Runs last, so a click handler already sees the new Down state; a release outside the button
    // is no click.
    if (inside) Click();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::Paint()
{
    TCanvas& c = *Canvas();
    const TRect client = GetClientRect();
    // Brings FState in line with the enabled state once more, since the glyph and text choices
    // below depend on it.
    if (!GetEnabled()) FState = bsDisabled;
    else if (FState == bsDisabled) FState = FDown ? bsExclusive : bsUp;
    const bool pressed = FState == bsDown || FState == bsExclusive;
    if (!Transparent || !FFlat) {
        c.Brush->SetColor(GetColor());
        c.FillRect(client);
    }
    TRect r = client;
    if (FFlat) {
        if (pressed || FMouseInControl) DrawEdge(c, r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    } else {
        DrawFrameControl(c, client, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0u));
    }
    // Glyph and caption, moved by one pixel while pressed.
    const int off = pressed ? 1 : 0;
    int gw = 0, gh = 0;
    if (!FGlyph->GetEmpty()) {
        gw = FGlyph->GetWidth() / FNumGlyphs;
        gh = FGlyph->GetHeight();
    }
    c.Font->Assign(*Font);
    const std::string caption = GetCaption();
    TRect tr;
    if (!caption.empty()) {
        // DT_CALCRECT draws nothing and only stores the text's size in tr; without a caption tr
        // stays empty and takes no room.
        tr = Rect(0, 0, client.Width(), 0);
        DrawText(c, caption, -1, tr, DT_CALCRECT | DT_SINGLELINE);
    }
    const int tw = tr.Width(), th = tr.Height();
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    // The gap counts only between two parts, so a glyph or caption alone is centred exactly.
    const int spacing = (gw > 0 && tw > 0) ? FSpacing : 0;
    const int totalW = horizontal ? gw + spacing + tw : std::max(gw, tw);
    const int totalH = horizontal ? std::max(gh, th) : gh + spacing + th;
    int x = (client.Width() - totalW) / 2, y = (client.Height() - totalH) / 2;
    // A margin of -1 keeps the block centred; from 0 on it fixes the distance to the edge on the
    // glyph's side. With a width of 100, a glyph of 16, a gap of 4 and a caption of 40, the block
    // is 60 wide: x is 20 centred, 5 with margin 5 and the glyph left, 35 with the glyph right.
    if (FMargin >= 0) {
        if (FLayout == blGlyphLeft) x = FMargin;
        else if (FLayout == blGlyphRight) x = client.Width() - FMargin - totalW;
        else if (FLayout == blGlyphTop) y = FMargin;
        else y = client.Height() - FMargin - totalH;
    }
    TPoint gp, tp;
    // Along the layout direction the parts follow each other; across it each is centred in the
    // block.
    switch (FLayout) {
    case blGlyphLeft: gp = {x, y + (totalH - gh) / 2}; tp = {x + gw + spacing, y + (totalH - th) / 2}; break;
    case blGlyphRight: tp = {x, y + (totalH - th) / 2}; gp = {x + tw + spacing, y + (totalH - gh) / 2}; break;
    case blGlyphTop: gp = {x + (totalW - gw) / 2, y}; tp = {x + (totalW - tw) / 2, y + gh + spacing}; break;
    case blGlyphBottom: tp = {x + (totalW - tw) / 2, y}; gp = {x + (totalW - gw) / 2, y + th + spacing}; break;
    }
    if (gw > 0) {
        // A strip too short to hold the image for a state falls back to the first image.
        int index = 0;
        if (FState == bsDisabled && FNumGlyphs > 1) index = 1;
        else if (FState == bsDown && FNumGlyphs > 2) index = 2;
        else if (FState == bsExclusive && FNumGlyphs > 3) index = 3;
        TBitmap part(gw, gh);
        part.GetCanvas()->CopyRect(Rect(0, 0, gw, gh), *FGlyph->GetCanvas(), Bounds(index * gw, 0, gw, gh));
        // The transparent colour is the bottom left pixel of the first image and holds for all
        // images of the strip.
        const TColor key = FGlyph->GetPixel(0, gh - 1);
        if (FState == bsDisabled && index == 0) DrawGlyphGreyed(c, gp.X, gp.Y, part, key);
        else c.DrawTransparent(gp.X + off, gp.Y + off, part, key);
    }
    if (tw > 0) {
        c.Brush->SetStyle(bsClear);
        TRect t = Bounds(tp.X + off, tp.Y + off, tw, th);
        if (FState == bsDisabled) {
            // The disabled caption is embossed like the greyed glyph: a highlight copy one pixel
            // down and right, then the shadow copy by the shared DrawText below.
            OffsetRect(t, 1, 1);
            c.Font->SetColor(clBtnHighlight);
            DrawText(c, caption, -1, t, DT_SINGLELINE);
            OffsetRect(t, -1, -1);
            c.Font->SetColor(clBtnShadow);
        }
        DrawText(c, caption, -1, t, DT_SINGLELINE);
    }
}

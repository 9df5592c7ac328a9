#include "controls/JwCheckBox.h"

#include <algorithm>

#include "controls/dxBarForm.h"
#include "foundation/MarkedText.h"
#include "foundation/MsgBox.h"
#include "foundation/ScopeExit.h"
#include "platform/gui/Themes.h"

namespace {

std::unique_ptr<TBitmap> Strip;
std::unique_ptr<TBitmap> Scratch;
int UnitUsers = 0;

constexpr int Cell = 13;
// The notification of a clicked button (WParam of CN_COMMAND).
constexpr intptr_t ButtonClicked = 0;

// Draws one cell of the strip: a box of the group's look, with or without the check mark.
void DrawCell(TCanvas& c, int x, int style, bool checked, bool disabled)
{
    const TRect box = Rect(x, 0, x + Cell, Cell);
    c.Brush->SetColor(clFuchsia);
    c.FillRect(box);
    TRect inner = box;
    if (style == 1) {
        Frame3D(c, inner, clBtnShadow, clBtnHighlight, 1);
        Frame3D(c, inner, cl3DDkShadow, clBtnFace, 1);
    } else {
        c.Brush->SetColor(style == 2 ? clBtnShadow : clGray);
        c.FrameRect(inner);
        InflateRect(inner, -1, -1);
    }
    c.Brush->SetColor(disabled ? clBtnFace : clWindow);
    c.FillRect(inner);
    if (!checked) return;
    const TColor mark = disabled ? clGrayText : clWindowText;
    c.Pen->SetColor(mark);
    c.Pen->SetWidth(1);
    // The check mark: three pixels thick, from the left middle down and up to the right.
    for (int d = 0; d < 3; ++d) {
        c.MoveTo(x + 3, 5 + d);
        c.LineTo(x + 5, 7 + d);
        c.LineTo(x + 10, 2 + d);
    }
}

std::unique_ptr<TBitmap> MakeStrip()
{
    auto b = std::make_unique<TBitmap>(Cell * 12, Cell);
    TCanvas& c = *b->GetCanvas();
    for (int style = 1; style <= 3; ++style)
        for (int cell = 0; cell < 4; ++cell)
            DrawCell(c, Cell * ((style - 1) * 4 + cell), style, cell == 1 || cell == 3, cell >= 2);
    return b;
}

// Copies one cell of the strip, leaving out its background.
void DrawStripCell(TCanvas& c, int cell, int x, int y)
{
    TBitmap* s = CheckBoxStrip();
    const int h = s->GetHeight();
    TBitmap one(h, h);
    one.GetCanvas()->CopyRect(Rect(0, 0, h, h), *s->GetCanvas(), Rect(cell * h, 0, cell * h + h, h));
    c.DrawTransparent(x, y, one, one.GetPixel(0, h - 1));
}

} // namespace

TBitmap* CheckBoxStrip()
{
    if (!Strip) Strip = MakeStrip();
    return Strip.get();
}

TBitmap* CheckBoxScratch()
{
    if (!Scratch) Scratch = std::make_unique<TBitmap>();
    return Scratch.get();
}

void InitJwCheckBoxUnit()
{
    if (UnitUsers++ > 0) return;
    CheckBoxStrip();
    CheckBoxScratch();
}

void DoneJwCheckBoxUnit()
{
    if (UnitUsers == 0 || --UnitUsers > 0) return;
    Strip.reset();
    Scratch.reset();
}

// ================================================================ TJwCustomCheckBox

void TJwCustomCheckBox::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case CN_COMMAND:
        if (m.WParam == ButtonClicked && ReadOnly) {
            // The toolkit has drawn the new state already: put the kept one back.
            SetState(GetState());
            return;
        }
        break;
    case WM_KEYDOWN:
        if (m.WParam == VK_F1) {
            uint16_t key = VK_F1;
            ShowHintAsHelp(this, key);
            return;
        }
        break;
    case CM_HINTSHOW:
        if (RefuseHintWhenOff(m)) return;
        break;
    default: break;
    }
    TCheckBox::Dispatch(m);
}

// ================================================================ TJwCustomExtCheckBox

TJwCustomExtCheckBox::TJwCustomExtCheckBox(TComponent* AOwner)
    : TCustomControl(AOwner), FGlyphChecked(std::make_unique<TBitmap>()), FGlyphUnChecked(std::make_unique<TBitmap>())
{
    ControlStyle |= csClickEvents | csDoubleClicks | csOpaque;
    ControlStyle &= ~csAcceptsControls;
    FWidth = 100;
    FHeight = 17;
    SetTabStop(true);
}

TJwCustomExtCheckBox::~TJwCustomExtCheckBox() = default;

TSize TJwCustomExtCheckBox::GlyphSize() const
{
    const int cell = CheckBoxStrip()->GetHeight();
    auto size = [cell](const TBitmap& b) {
        return b.GetEmpty() ? TSize{cell, cell} : TSize{b.GetWidth(), b.GetHeight()};
    };
    const TSize a = size(*FGlyphChecked), b = size(*FGlyphUnChecked);
    return {std::max(a.cx, b.cx), std::max(a.cy, b.cy)};
}

void TJwCustomExtCheckBox::SetChecked(bool Value)
{
    if (Value == FChecked) return;
    const bool refused = GroupIndex != 0 && FChecked && !Value && !(GroupIndex > 0 && AllowAllUp);
    if (!refused) {
        FChecked = Value;
        Invalidate();
        if (GroupIndex > 0 && FChecked && GetParent()) {
            TMessage m{WM_CHECKBOXGROUP, GroupIndex, reinterpret_cast<intptr_t>(this), 0};
            GetParent()->Broadcast(m);
        }
    }
    if (FClickNotify && OnClick) OnClick(this);
}

void TJwCustomExtCheckBox::Click()
{
    FClickNotify = false;
    {
        const TScopeExit finally([&] { FClickNotify = true; });
        if (!ReadOnly) SetChecked(!FChecked);
    }
    TCustomControl::Click();
    if (CanFocus() && !Focused()) SetFocus();
    if (OnChange) OnChange(this, FChecked);
}

void TJwCustomExtCheckBox::DblClick()
{
    TCustomControl::DblClick();
    Click();
}

void TJwCustomExtCheckBox::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_F1) {
        ShowHintAsHelp(this, Key);
        Key = 0;
        return;
    }
    TCustomControl::KeyDown(Key, Shift);
}

void TJwCustomExtCheckBox::KeyUp(uint16_t& Key, TShiftState Shift)
{
    TCustomControl::KeyUp(Key, Shift);
    if (Key == VK_SPACE) Click();
}

void TJwCustomExtCheckBox::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    AdjustSize();
    Invalidate();
}

void TJwCustomExtCheckBox::SetAlignment(TJwCBAlignment Value)
{
    if (Value == FAlignment) return;
    FAlignment = Value;
    Invalidate();
}

void TJwCustomExtCheckBox::SetGlyphChecked(const TBitmap& Value)
{
    FGlyphChecked->Assign(Value);
    AdjustSize();
    Invalidate();
}

void TJwCustomExtCheckBox::SetGlyphUnChecked(const TBitmap& Value)
{
    FGlyphUnChecked->Assign(Value);
    AdjustSize();
    Invalidate();
}

void TJwCustomExtCheckBox::SetStyle(int32_t Value)
{
    const TBitmap* s = CheckBoxStrip();
    const int groups = s->GetHeight() > 0 ? s->GetWidth() / (4 * s->GetHeight()) : 0;
    if (Value < 1) Value = 1;
    if (Value > groups) Value = groups;
    FStyle = Value;
    Invalidate();
}

void TJwCustomExtCheckBox::AdjustSize()
{
    if (!FAutoSize || FAdjusting) return;
    FAdjusting = true;
    TCanvas probe;
    probe.Font->Assign(*Font);
    const TSize g = GlyphSize();
    const std::string caption = GetCaption();
    const int w = g.cx + (caption.empty() ? 0 : MarkedTextExtentWidth(probe, caption) + 4);
    const int h = std::max(g.cy, probe.TextHeight("Wg") + 2);
    SetBounds(GetLeft(), GetTop(), w, h);
    FAdjusting = false;
}

void TJwCustomExtCheckBox::Resize()
{
    TCustomControl::Resize();
    Invalidate();
}

void TJwCustomExtCheckBox::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_CHECKBOXGROUP:
        if (m.WParam == GroupIndex && !ReadOnly && m.LParam != reinterpret_cast<intptr_t>(this) && FChecked) {
            FChecked = false;
            Invalidate();
        }
        return;
    case WM_LBUTTONDBLCLK:
        TCustomControl::Dispatch(m);
        // The double click is this press's click: its release clicks no more.
        ControlState &= ~csClicked;
        return;
    case WM_ERASEBKGND:
        m.Result = 1;
        return;
    case CM_MOUSEENTER:
        if (m.LParam == 0) {
            FMouseOver = true;
            Invalidate();
        }
        break;
    case CM_MOUSELEAVE:
        if (m.LParam == 0) {
            FMouseOver = false;
            Invalidate();
        }
        break;
    case CM_FONTCHANGED:
        TCustomControl::Dispatch(m);
        AdjustSize();
        Invalidate();
        return;
    case CM_TEXTCHANGED:
        TCustomControl::Dispatch(m);
        if (HandleAllocated()) AdjustSize();
        Invalidate();
        return;
    case CM_ENTER:
    case CM_EXIT:
    case CM_ENABLEDCHANGED:
        TCustomControl::Dispatch(m);
        Invalidate();
        return;
    case CM_HINTSHOW:
        if (RefuseHintWhenOff(m)) return;
        break;
    default: break;
    }
    TCustomControl::Dispatch(m);
}

void TJwCustomExtCheckBox::Paint()
{
    const int w = GetWidth(), h = GetHeight();
    TBitmap* scratch = CheckBoxScratch();
    // The scratch bitmap grows to the largest box painted and never shrinks.
    if (scratch->GetWidth() < w || scratch->GetHeight() < h)
        scratch->SetSize(std::max(scratch->GetWidth(), w), std::max(scratch->GetHeight(), h));
    TCanvas& c = *scratch->GetCanvas();
    c.Font->Assign(*Font);
    c.Brush->SetStyle(bsSolid);
    c.Brush->SetColor(GetColor());
    c.FillRect(Rect(0, 0, w, h));

    const TSize g = GlyphSize();
    const int gw = g.cx, gh = g.cy;
    const TRect glyphRect = FAlignment == cbaRightJustify ? Bounds(0, (h - gh) / 2, gw, gh) : Bounds(w - gw, (h - gh) / 2, gw, gh);
    const bool disabled = !GetEnabled();
    if (ThemeServicesEnabled() && FStyle == 3) {
        int state;
        if (FChecked) state = disabled || ReadOnly ? 8 : (FMouseOver ? 6 : 5);
        else state = disabled || ReadOnly ? 4 : (FMouseOver ? 2 : 1);
        DrawThemedCheckBox(c, glyphRect, state);
    } else {
        const TBitmap& own = FChecked ? *FGlyphChecked : *FGlyphUnChecked;
        if (!own.GetEmpty()) {
            c.DrawTransparent(glyphRect.Left + (gw - own.GetWidth()) / 2, glyphRect.Top + (gh - own.GetHeight()) / 2, own,
                              own.GetTransparentColor());
        } else if (!CheckBoxStrip()->GetEmpty()) {
            const int cell = 4 * (FStyle - 1) + (FChecked ? 1 : 0) + (disabled ? 2 : 0);
            const int s = CheckBoxStrip()->GetHeight();
            DrawStripCell(c, cell, glyphRect.Left + (gw - s) / 2, glyphRect.Top + (gh - s) / 2);
        }
    }

    const std::string caption = GetCaption();
    if (!caption.empty()) {
        const int th = MarkedTextExtentHeight(c, caption);
        const int tw = MarkedTextExtentWidth(c, caption);
        const int cy = (h - th) / 2;
        TRect box = FAlignment == cbaRightJustify ? Rect(gw + 2, cy - 1, gw + tw + 6, cy + th + 1)
                                                  : Rect(0, cy - 2, std::min(tw + 2, w - gw - 2), cy + th + 2);
        box.Top = std::max(box.Top, 0);
        box.Right = std::min(box.Right, w);
        box.Bottom = std::min(box.Bottom, h);
        TRect text = box;
        InflateRect(text, -1, -1);
        c.Brush->SetStyle(bsClear);
        if (disabled) {
            TRect shadow = text;
            OffsetRect(shadow, 1, 1);
            c.Font->SetColor(clWhite);
            TextRectMarked(c, shadow, shadow.Left, shadow.Top, 0, caption);
            c.Font->SetColor(clGray);
        } else {
            c.Font->SetColor(Font->GetColor());
        }
        TextRectMarked(c, text, text.Left, text.Top, 0, caption);
        c.Brush->SetStyle(bsSolid);
        if (Focused()) c.DrawFocusRect(box);
    }
    Canvas()->CopyRect(Rect(0, 0, w, h), *scratch->GetCanvas(), Rect(0, 0, w, h));
}

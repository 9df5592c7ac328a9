#include "platform/gui/Caret.h"

#include "platform/gui/Controls.h"

namespace {

struct TCaretState {
    TWinControl* Owner = nullptr;
    TRect Rect;
    bool Shown = false;
};

TCaretState& CaretState()
{
    static TCaretState state;
    return state;
}

void InvalidateCaret()
{
    TCaretState& c = CaretState();
    if (c.Owner && c.Owner->HandleAllocated()) c.Owner->InvalidateRect(c.Rect);
}

} // namespace

int CaretWidthFor(int textHeight) { return textHeight / 10 + 1; }

void CreateCaret(TWinControl* owner, int width, int height)
{
    InvalidateCaret();
    TCaretState& c = CaretState();
    c.Owner = owner;
    c.Rect = TRect{0, 0, width, height};
    c.Shown = false;
}

void DestroyCaret(TWinControl* owner)
{
    TCaretState& c = CaretState();
    if (c.Owner != owner) return;
    InvalidateCaret();
    c = TCaretState{};
}

void SetCaretPos(TWinControl* owner, int x, int y)
{
    TCaretState& c = CaretState();
    if (c.Owner != owner) return;
    if (c.Rect.Left == x && c.Rect.Top == y) return;
    InvalidateCaret();
    const int w = c.Rect.Width(), h = c.Rect.Height();
    c.Rect = TRect{x, y, x + w, y + h};
    InvalidateCaret();
}

void ShowCaret(TWinControl* owner)
{
    TCaretState& c = CaretState();
    if (c.Owner != owner || c.Shown) return;
    c.Shown = true;
    InvalidateCaret();
}

void HideCaret(TWinControl* owner)
{
    TCaretState& c = CaretState();
    if (c.Owner != owner || !c.Shown) return;
    c.Shown = false;
    InvalidateCaret();
}

TRect CaretRect(const TWinControl* owner)
{
    const TCaretState& c = CaretState();
    if (c.Owner != owner || !c.Shown || !owner) return TRect{};
    return c.Rect;
}

void DrawCaret(TCanvas& canvas, const TWinControl* owner)
{
    const TRect r = CaretRect(owner);
    if (r.Width() <= 0 || r.Height() <= 0) return;
    canvas.BitBlt(r.Left, r.Top, r.Width(), r.Height(), canvas, r.Left, r.Top, DSTINVERT);
}

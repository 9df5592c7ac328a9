/*
 * Keeps the caret as one static record of owner, client rectangle and shown flag. CreateCaret
 * takes it over for a new owner; the other calls do nothing for a control that does not own it.
 * Changes here only invalidate the rectangle, and the caret appears when the owner's painting
 * calls DrawCaret.
 */
#include "platform/gui/Caret.h"

#include "platform/gui/Controls.h"

namespace {

struct TOwnCaretState {
    TWinControl* Owner = nullptr;
    TRect Rect;
    bool Shown = false;
};

TOwnCaretState& OwnCaretState()
{
    static TOwnCaretState state;
    return state;
}

void InvalidateOwnCaret()
{
    TOwnCaretState& c = OwnCaretState();
    if (c.Owner && c.Owner->HandleAllocated()) c.Owner->InvalidateRect(c.Rect);
}

} // namespace

// Integer division: a height of 9 gives 1, 16 gives 2 and 30 gives 4.
int CaretWidthFor(int textHeight) { return textHeight / 10 + 1; }

void CreateCaret(TWinControl* owner, int width, int height)
{
    // Must run before the record changes, so that the old caret's place is repainted.
    InvalidateOwnCaret();
    TOwnCaretState& c = OwnCaretState();
    c.Owner = owner;
    c.Rect = TRect{0, 0, width, height};
    c.Shown = false;
}

void DestroyCaret(TWinControl* owner)
{
    TOwnCaretState& c = OwnCaretState();
    if (c.Owner != owner) return;
    InvalidateOwnCaret();
    c = TOwnCaretState{};
}

void SetCaretPos(TWinControl* owner, int x, int y)
{
    TOwnCaretState& c = OwnCaretState();
    if (c.Owner != owner) return;
    if (c.Rect.Left == x && c.Rect.Top == y) return;
    // Both the old and the new place need a repaint, hence one call on each side of the move.
    InvalidateOwnCaret();
    const int w = c.Rect.Width(), h = c.Rect.Height();
    c.Rect = TRect{x, y, x + w, y + h};
    InvalidateOwnCaret();
}

void ShowCaret(TWinControl* owner)
{
    TOwnCaretState& c = OwnCaretState();
    if (c.Owner != owner || c.Shown) return;
    c.Shown = true;
    InvalidateOwnCaret();
}

void HideCaret(TWinControl* owner)
{
    TOwnCaretState& c = OwnCaretState();
    if (c.Owner != owner || !c.Shown) return;
    c.Shown = false;
    InvalidateOwnCaret();
}

TRect CaretRect(const TWinControl* owner)
{
    const TOwnCaretState& c = OwnCaretState();
    // Owner is null while no caret exists, so a null argument would match it without the last
    // test.
    if (c.Owner != owner || !c.Shown || !owner) return TRect{};
    return c.Rect;
}

void DrawCaret(TCanvas& canvas, const TWinControl* owner)
{
    const TRect r = CaretRect(owner);
    if (r.Width() <= 0 || r.Height() <= 0) return;
    // DSTINVERT uses only the destination, so the canvas can serve as its own source.
    canvas.BitBlt(r.Left, r.Top, r.Width(), r.Height(), canvas, r.Left, r.Top, DSTINVERT);
}

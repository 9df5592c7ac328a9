#pragma once
// The caret: one per program, owned by the control that created it. The owner draws it in its
// paint routine (DrawCaret), so it shows the same on screen and in off-screen renderings.
#include "platform/gui/Graphics.h"

class TWinControl;

// The width of a caret for a text of that height.
int CaretWidthFor(int textHeight);
// Replaces any caret of another control; hidden until ShowCaret.
void CreateCaret(TWinControl* owner, int width, int height);
// Only the owner's call removes it.
void DestroyCaret(TWinControl* owner);
void SetCaretPos(TWinControl* owner, int x, int y);
void ShowCaret(TWinControl* owner);
void HideCaret(TWinControl* owner);
// The caret's rectangle in the owner's client area; empty when the control has no shown caret.
TRect CaretRect(const TWinControl* owner);
// Inverts the caret's rectangle when the control has a shown caret.
void DrawCaret(TCanvas& canvas, const TWinControl* owner);

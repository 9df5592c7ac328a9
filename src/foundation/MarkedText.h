#pragma once
// Drawing and measuring of texts with mark-up: "!" followed by one character switches bold,
// italic, underline, strike-out, colours, fonts, sizes, raised and lowered text, symbol font and
// links; "&" underlines the next character unless DT_NOPREFIX is given. Texts without "!" go to
// the platform's plain text output unchanged.
#include <cstdint>
#include <string>

#include "platform/gui/Graphics.h"

// The orientation, in tenths of a degree, the renderer gives the fonts it writes with (0: the
// canvas font's own); callers set it around a call and put it back.
extern int MarkedTextOrientation;

// The engine. Align: 0 left, 1 right, 2 centred. Flags: DT_WORDBREAK, DT_CALCRECT (measure only:
// Rect receives the size), DT_NOPREFIX. LineSpacing multiplies the row height.
void DrawMarkedText(TCanvas& canvas, const std::string& text, TRect& rect, int align, uint32_t flags,
                    double lineSpacing);

void TextOutMarked(TCanvas& canvas, int x, int y, const std::string& text);
// As TextOutMarked on a device context: font colour from the pen colour, clear brush, and the
// canvas state restored afterwards.
void TextOutMarkedDC(TCanvas& dc, int x, int y, const std::string& text);
void ExtTextOutMarked(TCanvas& canvas, int x, int y, int count, const std::string& text, const TRect& rect,
                      uint32_t options);
// The platform's DrawText for texts that may hold mark-up; count < 0 draws the whole text.
int DrawTextMarked(TCanvas& canvas, const std::string& text, int count, uint32_t format, TRect& rect);
void TextRectMarked(TCanvas& canvas, const TRect& rect, int x, int y, uint32_t flags, const std::string& text);

int MarkedTextExtentWidth(TCanvas& canvas, const std::string& text);
int MarkedTextExtentHeight(TCanvas& canvas, const std::string& text);
// With a separator that occurs in the text: the widest part between separators, as plain text.
int MarkedTextWidth(TCanvas& canvas, const std::string& text, const std::string& separator = {});
int MarkedTextHeight(TCanvas& canvas, const std::string& text);
void CalcMarkedTextRect(TCanvas& canvas, const std::string& text, bool wordBreak, TRect& rect, int maxWidth);
void MarkedTextSize(TCanvas& canvas, const std::string& text, int& width, int maxWidth, bool wordBreak, int& height);

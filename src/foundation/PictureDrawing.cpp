/*
 * Draws catalog pictures into rectangles, alone or in a column beside a caption. The caption form
 * finds out what kind of picture it was given, hands catalog items to the simpler form and fits
 * vector pictures itself. The simpler form goes through the item's block to its picture.
 */
#include "foundation/PictureDrawing.h"

#include <algorithm>

#include "foundation/DatObjects.h"
#include "foundation/DrawRoutines.h"
#include "platform/rtl/RtlMath.h"

int FitPictureRect(const TCustomVectPicture* Picture, TCanvas&, TRect& Rect, int Margin)
{
    const int w = Rect.Right - Rect.Left;
    if (w < 2) return w - 1;
    const int h = Rect.Bottom - Rect.Top;
    if (h < 2) return h - 1;
    if (!Picture) return Rect.Bottom;
    // Selection grips would enlarge the extent, so they go before measuring, although the caller's
    // pointer is const.
    const_cast<TCustomVectPicture*>(Picture)->DropSelection();
    const TSize e = Picture->Extent();
    const double ew = e.cx, eh = e.cy;
    // The tighter direction sets the divisor: an extent of 200 by 100 in a 50 by 50 rectangle
    // gives 4, so 50 by 25; a margin of 25 gives 5, so 40 by 20.
    double s = std::max(eh / h, ew / w) * (Margin + 100) / 100.0;
    // Limits enlargement to five times.
    if (s < 0.2) s = 0.2;
    Rect.Right = Rect.Left + RoundInt(ew / s);
    Rect.Bottom = Rect.Top + RoundInt(eh / s);
    return Rect.Bottom;
}

void DrawCatBlockPicture(const TPictureBlock* Item, TCanvas& Canvas, const TRect& Rect, int Margin)
{
    if (TCustomVectPicture* picture = Item ? Item->GetPicture() : nullptr) {
        picture->DrawInRect(Canvas, Rect, Margin);
        return;
    }
    Canvas.MoveTo(Rect.Left, Rect.Top);
    Canvas.LineTo(Rect.Right, Rect.Bottom);
}

void DrawCatItemPicture(TCanvas& Canvas, TDatObject* Item, const TRect& Rect, int)
{
    // An item without a picture block draws nothing; a block without a picture gets the diagonal.
    if (auto* block = dynamic_cast<TPictureBlock*>(Item ? Item->GetBlockItem() : nullptr))
        DrawCatBlockPicture(block, Canvas, Rect, 0);
}

void DrawCatItemPicture(TCanvas& Canvas, int Spacing, const TRect& Rect, TObject* Picture, const std::string& Text,
                        int Alignment, uint16_t State, int PictureWidth, uint32_t TextFlags)
{
    TRect pic = Rect;
    pic.Right = std::min(Rect.Right, Rect.Left + std::max(PictureWidth, 0));
    if (pic.Width() > 1 && pic.Height() > 1) {
        if (auto* item = dynamic_cast<TDatObject*>(Picture)) {
            DrawCatItemPicture(Canvas, item, pic, 32);
        } else if (auto* vect = dynamic_cast<TCustomVectPicture*>(Picture)) {
            TRect fitted = pic;
            FitPictureRect(vect, Canvas, fitted, 0);
            vect->DrawInRect(Canvas, fitted, 0);
        } else if (auto* graphic = dynamic_cast<TGraphic*>(Picture)) {
            Canvas.StretchDraw(pic, *graphic);
        }
    }
    if (Text.empty()) return;
    TRect text = Rect;
    // Without a picture column the text starts at the left edge, with no spacing.
    text.Left = pic.Right + (PictureWidth > 0 ? Spacing : 0);
    DrawGlyphAndCaption(Canvas, Spacing, text, TextFlags, 0, (State & 6) ? 2 : 0, Alignment, Text, nullptr);
}

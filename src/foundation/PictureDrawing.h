#pragma once
// What the controls, look-ups, table cells and catalog windows ask of a vector picture and of a
// catalog item drawn by one: its extent, drawing it into a rectangle, fitting a rectangle to it.
// The drawing engine's picture and block item implement these.
#include <cstdint>
#include <string>

#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"

class TDatObject;

class TCustomVectPicture : public TComponent {
public:
    using TComponent::TComponent;
    // The picture's extent in its own units.
    virtual TSize Extent() const = 0;
    // Draws the whole picture centred and scaled into the rectangle.
    virtual void DrawInRect(TCanvas& Canvas, const TRect& Rect, int Margin) const = 0;
    // Set while the picture holds its painting back.
    virtual bool IsUpdateLocked() const = 0;
    // Takes the selection (and its grips) away, so that the picture is measured as drawn.
    virtual void DropSelection() = 0;
};

// A catalog item drawn by a vector picture (none: the item has no picture yet).
class TPictureBlock {
public:
    virtual ~TPictureBlock() = default;
    virtual TCustomVectPicture* GetPicture() const = 0;
};

// Shrinks Rect (top-left kept) to the picture's proportions; answers the new bottom.
int FitPictureRect(const TCustomVectPicture* Picture, TCanvas& Canvas, TRect& Rect, int Margin);
// Draws the block item's picture into the rectangle; a diagonal line when it has none.
void DrawCatBlockPicture(const TPictureBlock* Item, TCanvas& Canvas, const TRect& Rect, int Margin);
// Draws a catalog item's picture into the rectangle (state 32 normal, 4 disabled): the picture
// of its block item; items without one have none.
void DrawCatItemPicture(TCanvas& Canvas, TDatObject* Item, const TRect& Rect, int State);
// The look-ups' form: the picture (a catalog item's block picture, a vector picture fitted, a
// bitmap scaled) in a column of PictureWidth at the rectangle's left, the text beside it (state
// bits odDisabled and odGrayed draw it greyed).
void DrawCatItemPicture(TCanvas& Canvas, int Spacing, const TRect& Rect, TObject* Picture, const std::string& Text,
                        int Alignment, uint16_t State, int PictureWidth, uint32_t TextFlags);

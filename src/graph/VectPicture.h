#pragma once
// Vector pictures and block items: the least the hints and the message panel ask of the drawing
// engine until it is built. Pictures named in texts answer "no picture", except picture files.
#include <memory>
#include <string>
#include <vector>

#include "catalog/CatItemKinds.h"
#include "platform/gui/Graphics.h"

class TVectPicture : public TObject {
public:
    // Objects of a read-only picture take no parts and refuse edits.
    bool ReadOnly = false;
    // Set when copying objects onto the picture added layers it lacked.
    bool LayersAddedOnPaste = false;
    // The picture's extent in its own units.
    virtual TSize Extent() const { return {0, 0}; }
    // Draws the whole picture scaled into the rectangle.
    virtual void DrawInRect(TCanvas& Canvas, const TRect& Rect, int Margin) const {}
};

// A catalog item drawn by a block picture: its symbol, fit, mirror variants, the views it may be
// drawn in, its width and the composition of a block from others (the scale of its picture and
// the pictures inserted into it, recorded), and its self-freeing rule, until the drawing module
// completes it.
class TCatBlockItem : public TSCatItem {
public:
    TVectPicture* Picture = nullptr;
    // The views the block may be drawn in: bit 0 riser diagrams, bit 1 plans, bit 2 cross-sections.
    enum : uint8_t { bvDiagram = 1, bvPlan = 2, bvCross = 4 };
    uint8_t Views = bvDiagram | bvPlan | bvCross;
    // View 1 is the plan, 3 the cross-section, any other a diagram.
    bool UsableInView(int32_t View) const;
    // The block's width in drawing units.
    int32_t Width = 0;
    // The block this one stands for, when linked (not owned).
    TCatBlockItem* LinkedItem = nullptr;
    // Data a composer attaches to the block (owned).
    std::unique_ptr<TStreamableObject> AddData;
    // The composition: the factor the picture was scaled by and the pictures inserted at x.
    struct TInsert {
        TCatBlockItem* Block;  // not owned
        double X;
    };
    double Scale = 1;
    std::vector<TInsert> Inserts;
    void ScalePicture(double Factor) { Scale *= Factor; }
    void InsertPicture(TCatBlockItem* Block, double X) { Inserts.push_back({Block, X}); }
    // Counts the times the block was brought up to date after a composition.
    int32_t Updates = 0;
    void UpdateBlock() { ++Updates; }
    // A new block of the same symbol, type, picture, views, width and link, without mirror
    // variants, added data or composition.
    std::unique_ptr<TCatBlockItem> CopyBlock();
    // The items that draw the block mirrored horizontally, vertically and both ways (not owned).
    TCatBlockItem* MirrorH = nullptr;
    TCatBlockItem* MirrorV = nullptr;
    TCatBlockItem* MirrorHV = nullptr;
    TCatItem* GetBlockItem() override { return this; }
    TVectPicture* GetPicture() const { return Picture; }
    // Shrinks the rectangle to the proportions of the block's picture.
    void FitPictureRect(TCanvas& Canvas, TRect& Rect, int Margin) const;
    // The item to draw for the mirroring asked; this one when none is asked or set.
    TCatBlockItem* GetMirrorVariant(bool Horizontally, bool Vertically);
    // Left without users, an item that is not predefined leaves its catalog and frees itself
    // while the catalog release switch is on.
    void RemoveUser(TLinesItem* User) override;
};

// Shrinks Rect (top-left kept) to the picture's proportions; answers the new bottom.
int FitPictureRect(const TVectPicture* Picture, TCanvas& Canvas, TRect& Rect, int Margin);
// Draws the block item's picture into the rectangle; a diagonal line when it has none.
void DrawCatBlockPicture(const TCatBlockItem* Item, TCanvas& Canvas, const TRect& Rect, int Margin);

// Draws a catalog item's picture into the rectangle (state 32 normal, 4 disabled): the picture
// of a block item; other items have none yet.
void DrawCatItemPicture(TCanvas& Canvas, TCatItem* Item, const TRect& Rect, int State);
// The look-ups' form: the picture (a block item's vector picture fitted, a bitmap scaled) in a
// column of PictureWidth at the rectangle's left, the text beside it (state bits odDisabled and
// odGrayed draw it greyed).
void DrawCatItemPicture(TCanvas& Canvas, int Spacing, const TRect& Rect, TObject* Picture, const std::string& Text,
                        int Alignment, uint16_t State, int PictureWidth, uint32_t TextFlags);

// Set while a hint draws a picture.
extern bool HintDrawingFlag;

// The vector picture of the block item referred to between two "¤" in a text, and its factor.
bool FindTextDrawing(const std::string& Text, TVectPicture*& Picture, double& Factor);
// The catalog of blocks the drawing data module holds (set by it; none until then).
extern TCustomCat* DrawingBlocksCat;
// A hint reference ("¤", a name, optionally "%S" and a factor) to an item of DrawingBlocksCat;
// the factor is 1 when it is no number.
bool ParseItemWithFactor(const std::string& Text, TCatItem*& Item, double& Factor);
// A hint reference to a picture: a file name (with ".") is loaded into Loaded; other names are
// looked up as named pictures. The factor is 1 when empty.
bool ParsePictureWithFactor(const std::string& Text, std::unique_ptr<TGraphic>& Loaded, TObject*& Picture,
                            double& Factor);

#pragma once
// What the catalogs of pictures and blocks ask of the drawing module: its block record (the
// fields a block item form edits, linked to the item shown), the block item form, and the cells
// in which block items are listed. The drawing module installs it at start-up; without it there
// is no block record, no block item form, and the cells are drawn by the list itself.
#include <cstdint>

#include "platform/gui/Graphics.h"

class TCatItem;
class TComponent;
class TControl;
class TCustomCatItemForm0;
class TCustomLookUp;
class TJwDBRecord;

class TBlockItemHost {
public:
    virtual ~TBlockItemHost() = default;
    // The drawing module's block record; nil while the module is not there.
    virtual TJwDBRecord* BlockRecord() = 0;
    // The block record's type and symbol fields choose from the look-up.
    virtual void SetBlockTypeLookUp(TCustomLookUp* LookUp) = 0;
    // A new block item form owned by Owner.
    virtual TCustomCatItemForm0* NewBlockItemForm(TComponent* Owner) = 0;
    // A catalog row of a block item: its glyph and caption, and its picture when asked.
    virtual void DrawBlockItemCell(TControl* Control, TCanvas& Canvas, TCatItem* Item, bool ShowPicture,
                                   uint32_t State, const TRect& Rect) = 0;
    // The height of such a row.
    virtual int32_t BlockRowHeight() = 0;
};

// Nil takes the host away.
void SetBlockItemHost(TBlockItemHost* Host);
TBlockItemHost* BlockItemHost();
// The host's block record; nil without a host or a record.
TJwDBRecord* BlockItemRecord();
// The block record shows no item any more (nothing without one).
void UnlinkBlockItemRecord();

#pragma once
// What the catalogs of pictures and blocks ask of the drawing module: its block record (the
// fields a block item form edits, linked to the item shown), the block item form, and the cells
// in which block items are listed. The shell installs the drawing module's at start-up; without
// it there is no block record, no block item form, and the cells are drawn by the list itself.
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
    virtual TJwDBRecord* BlockRecord();
    // The block record's type and symbol fields choose from the look-up.
    virtual void SetBlockTypeLookUp(TCustomLookUp* LookUp);
    // A new block item form owned by Owner; nil when there is none.
    virtual TCustomCatItemForm0* NewBlockItemForm(TComponent* Owner);
    // A catalog row of a block item: its glyph and caption, and its picture when asked.
    virtual void DrawBlockItemCell(TControl* Control, TCanvas& Canvas, TCatItem* Item, bool ShowPicture,
                                   uint32_t State, const TRect& Rect);
    // The height of such a row (left as it is without a host).
    virtual void MeasureBlockRow(int32_t& Height);
};

TBlockItemHost* SetBlockItemHost(TBlockItemHost* Host);
TBlockItemHost& BlockItemHost();
// The host's block record; nil without a host or a record.
TJwDBRecord* BlockItemRecord();
// The block record shows no item any more (nothing without one).
void UnlinkBlockItemRecord();

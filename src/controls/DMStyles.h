#pragma once
// The styles data module: the colours with which fields mark values shown from a default,
// calculated values and values that are not required. The least the fields use; the
// application shell completes it.
#include <memory>
#include <string>

#include "controls/EditTypes.h"
#include "platform/gui/CellStyle.h"
#include "platform/gui/Graphics.h"

struct TFieldStyle {
    TColor Color;
    TColor TextColor;
};

class TDM_Styles {
public:
    TFieldStyle St_DefaultValue{clNone, 0x808080};
    TFieldStyle St_CalculatedValue{0xF0F0F0, 0x800000};
    TFieldStyle St_NotRequiredValue{0xF8F8F8, 0x000000};
    // The placeholder of a default value in a focused edit.
    TFieldStyle st_FocusedDefaultText{clNone, 0xA0A0A0};
    // Selected cells of the flat-look tables.
    TFieldStyle St_Flat_Selection{0xF0D8C0, clWindowText};
    // Cells of a catalog tree list's symbol column.
    TcxStyle St_Flat_SymbolColumnContent{0xF7F3EE, 0x602000};
    // Notes added to the texts of look-up lists (a fitting's Kv or flow range beside its DN).
    TFieldStyle St_LookUpIrtemAddText{clNone, 0x808080};
    // The lines above and below the table cells of the object being inserted.
    TFieldStyle St_ObjectToInsertCell{clRed, clNone};
    // The dimension aid drawn around the pointer while a block is placed (its threads lighter).
    TFieldStyle St_DimAidThread{0xC08040, clNone};
    // "!C", the default-value text colour as a number and "¤": list captions shown from a default.
    std::string DefaultValuePrefix() const;
    // Image Index of the pattern images; image 0 is the 8 x 8 hatch of cells that take no
    // input (black lines on white). Nothing for another index.
    TBitmap* Wzorek(int Index);

private:
    std::unique_ptr<TBitmap> FWzorek0;
};

// The one instance (created on first use).
TDM_Styles* DM_Styles();


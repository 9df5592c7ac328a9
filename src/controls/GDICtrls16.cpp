/*
 * Combo boxes that draw their own items and let the user pick a palette colour, a pen style or a
 * pen width, and show the choice on a sample shape. A pick goes through Select to the setter,
 * which checks the value, moves the item index and updates the shape; FillItems ends in the same
 * setter, because clearing the items loses the selection. Item indexes serve directly as table
 * indexes or widths, so lists and tables must keep the same order. A style box and a width box can
 * be linked and then correct each other. Shapes and partners are not owned, and Notification drops
 * the pointers when they go.
 */
#include "controls/GDICtrls16.h"

#include <algorithm>

#include "platform/rtl/StrTables.h"

namespace {

// Red is in the lowest byte, as in a Windows colour value: Rgb(255, 0, 0) is 255 and Rgb(0, 0,
// 255) is 16711680.
constexpr TColor Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr TColor GreyBlack = Rgb(0, 0, 0), GreyGrey = Rgb(128, 128, 128), GreySilver = Rgb(192, 192, 192),
                 GreyWhite = Rgb(255, 255, 255);

// The captions have consecutive string ids in the order of PaletteColors16, so the last one is
// 50659.
constexpr int FirstColorCaption = 50644;

// Runs parallel to PaletteColors16: entry 6 is the grey for yellow, silver. Reordering one table
// means reordering the other.
const std::array<TColor, 16> Greys = {GreyBlack,  GreyBlack,  GreySilver, GreySilver, GreyGrey,  GreyBlack,
                                      GreySilver, GreyWhite,  GreyBlack,  GreyGrey,   GreyGrey,  GreyGrey,
                                      GreyBlack,  GreyGrey,   GreyGrey,   GreySilver};

// Entry 0 must stay the solid style, because the link between the style and width boxes tests for
// 0.
const TPenStyle PenStyles[5] = {psSolid, psDash, psDot, psDashDot, psDashDotDot};

} // namespace

const std::array<TColor, 16> PaletteColors16 = {
    Rgb(0, 0, 0),     Rgb(0, 0, 255),   Rgb(0, 255, 255), Rgb(0, 255, 0),     Rgb(255, 0, 255), Rgb(255, 0, 0),
    Rgb(255, 255, 0), Rgb(255, 255, 255), Rgb(0, 0, 128), Rgb(0, 128, 128),   Rgb(0, 128, 0),   Rgb(128, 0, 128),
    Rgb(128, 0, 0),   Rgb(128, 128, 0), Rgb(128, 128, 128), Rgb(192, 192, 192)};

TColor PaletteColorToGray16(TColor Colour)
{
    // Only exact matches count; a colour outside the palette, such as Rgb(1, 0, 0), comes out
    // black.
    for (size_t i = 0; i < PaletteColors16.size(); ++i)
        if (PaletteColors16[i] == Colour) return Greys[i];
    return GreyBlack;
}

// ================================================================ TColorStyleWidthCB16

TColorStyleWidthCB16::TColorStyleWidthCB16(TComponent* AOwner) : TCustomComboBox(AOwner)
{
    SetStyle(csOwnerDrawFixed);
}

void TColorStyleWidthCB16::SetSampleShape(TShape* Value)
{
    if (Value == FSampleShape) return;
    // The notification moves along with the pointer, so only the shape in use reports its removal
    // here.
    if (FSampleShape) FSampleShape->RemoveFreeNotification(this);
    FSampleShape = Value;
    if (Value) Value->FreeNotification(this);
}

void TColorStyleWidthCB16::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomComboBox::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSampleShape) FSampleShape = nullptr;
}

// The DrawItem methods call this first. It fills the background and leaves the text colour in the
// canvas font, from which the pen boxes take the colour of their lines.
void TColorStyleWidthCB16::PrepareItem(const TRect& Rect, TOwnerDrawState State)
{
    TCanvas& c = *Canvas();
    const bool selected = State & odSelected;
    c.Brush->SetStyle(bsSolid);
    c.Brush->SetColor(selected ? clHighlight : clWindow);
    c.FillRect(Rect);
    c.Font->Assign(*Font);
    // Disabled wins over selected, so a disabled box shows grey text even on the highlighted item.
    c.Font->SetColor(!GetEnabled() ? clGrayText : (selected ? clHighlightText : clWindowText));
}

// ================================================================ TColorComboBox16

TColorComboBox16::TColorComboBox16(TComponent* AOwner) : TColorStyleWidthCB16(AOwner) { FillItems(); }

void TColorComboBox16::Loaded()
{
    // Filled again once loading is done, so that the selection and the shape match the values that
    // were read.
    TColorStyleWidthCB16::Loaded();
    FillItems();
}

void TColorComboBox16::FillItems()
{
    Items->BeginUpdate();
    Items->Clear();
    for (int i = 0; i < 16; ++i) Items->Add(LoadStr(static_cast<uint32_t>(FirstColorCaption + i)));
    Items->EndUpdate();
    SetSelColor(FSelColor);
}

void TColorComboBox16::SetSelColor(TColor Value)
{
    // A colour outside the palette is kept and passed to the shape, although the box then shows
    // item 0.
    FSelColor = Value;
    const auto it = std::find(PaletteColors16.begin(), PaletteColors16.end(), Value);
    SetItemIndex(it == PaletteColors16.end() ? 0 : static_cast<int>(it - PaletteColors16.begin()));
    if (!FSampleShape) return;
    if (GDITool == GDI_Pen) FSampleShape->Pen->SetColor(Value);
    else FSampleShape->Brush->SetColor(Value);
}

void TColorComboBox16::Select()
{
    // The index is -1 when nothing is selected; the colour then stays as it was.
    const int i = GetItemIndex();
    if (i >= 0 && i < 16) SetSelColor(PaletteColors16[static_cast<size_t>(i)]);
    TColorStyleWidthCB16::Select();
}

void TColorComboBox16::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    PrepareItem(Rect, State);
    if (Index < 0 || Index >= 16) return;
    TCanvas& c = *Canvas();
    const int h = Rect.Height();
    c.Brush->SetStyle(bsClear);
    // Measuring "Wg" instead of the caption gives all items the same text height. In an item 16
    // high the text starts at 20, behind a colour box from 2 to 17.
    c.TextOut(Rect.Left + h + 4, Rect.Top + (h - c.TextHeight("Wg")) / 2, Items->Get(Index));
    c.Brush->SetStyle(bsSolid);
    c.Brush->SetColor(PaletteColors16[static_cast<size_t>(Index)]);
    c.Pen->SetColor(clBlack);
    c.Rectangle(Rect.Left + 2, Rect.Top + 1, Rect.Left + h + 2 - 1, Rect.Bottom - 1);
}

// ================================================================ TPenStyleComboBox16

TPenStyleComboBox16::TPenStyleComboBox16(TComponent* AOwner) : TColorStyleWidthCB16(AOwner) { FillItems(); }

void TPenStyleComboBox16::Loaded()
{
    TColorStyleWidthCB16::Loaded();
    FillItems();
}

void TPenStyleComboBox16::FillItems()
{
    Items->BeginUpdate();
    Items->Clear();
    // The numbers only provide five items; DrawItem shows a line instead of the text.
    for (int i = 0; i < 5; ++i) Items->Add(std::to_string(i));
    Items->EndUpdate();
    SetPenStyle(FPenStyle);
}

void TPenStyleComboBox16::Notification(TComponent* AComponent, TOperation Operation)
{
    TColorStyleWidthCB16::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FWidthCombo) FWidthCombo = nullptr;
}

void TPenStyleComboBox16::SetPenStyle(int Value)
{
    // Values out of range become solid, including the -1 of an empty selection that Select may
    // pass.
    FPenStyle = Value > 4 || Value < 0 ? 0 : Value;
    SetItemIndex(FPenStyle);
    if (FSampleShape) FSampleShape->Pen->SetStyle(PenStyles[FPenStyle]);
    // Only solid lines can be wider than one pixel.
    if (FWidthCombo && FPenStyle != 0 && FWidthCombo->GetPenWidth() != 0) FWidthCombo->SetPenWidth(0);
}

void TPenStyleComboBox16::Select()
{
    SetPenStyle(GetItemIndex());
    TColorStyleWidthCB16::Select();
}

void TPenStyleComboBox16::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    PrepareItem(Rect, State);
    if (Index < 0 || Index > 4) return;
    TCanvas& c = *Canvas();
    const int h = Rect.Height();
    const int y = Rect.Top + h / 2;
    // The font colour set by PrepareItem keeps the line visible on a highlighted item too.
    c.Pen->SetColor(c.Font->GetColor());
    c.Pen->SetWidth(1);
    c.Pen->SetStyle(PenStyles[Index]);
    c.Brush->SetStyle(bsClear);
    c.MoveTo(Rect.Left + h, y);
    c.LineTo(Rect.Right - h, y);
    c.Pen->SetStyle(psSolid);
    c.Brush->SetStyle(bsSolid);
}

// ================================================================ TPenWidthComboBox16

TPenWidthComboBox16::TPenWidthComboBox16(TComponent* AOwner) : TColorStyleWidthCB16(AOwner) { FillItems(); }

void TPenWidthComboBox16::Loaded()
{
    TColorStyleWidthCB16::Loaded();
    FillItems();
}

void TPenWidthComboBox16::FillItems()
{
    Items->BeginUpdate();
    Items->Clear();
    for (int i = 0; i <= 8; ++i) Items->Add(std::to_string(i));
    Items->EndUpdate();
    SetPenWidth(FPenWidth);
}

void TPenWidthComboBox16::Notification(TComponent* AComponent, TOperation Operation)
{
    TColorStyleWidthCB16::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FStyleCombo) FStyleCombo = nullptr;
}

void TPenWidthComboBox16::SetPenWidth(int Value)
{
    // Clamped at both ends: -1 gives 0 and 12 gives 8.
    FPenWidth = std::clamp(Value, 0, 8);
    SetItemIndex(FPenWidth);
    if (FSampleShape) FSampleShape->Pen->SetWidth(FPenWidth);
    // The two setters call each other but stop after one step: setting width 3 beside style 2
    // calls SetPenStyle(0), whose own test for a style other than 0 then fails.
    if (FStyleCombo && FPenWidth > 0 && FStyleCombo->GetPenStyle() != 0) FStyleCombo->SetPenStyle(0);
}

void TPenWidthComboBox16::SetPenStyleComboBox(TPenStyleComboBox16* Value)
{
    if (Value == FStyleCombo) return;
    if (FStyleCombo) {
        // The old partner must forget this box before the new one is linked, or it would go on
        // resetting this width.
        FStyleCombo->FWidthCombo = nullptr;
        FStyleCombo->RemoveFreeNotification(this);
    }
    FStyleCombo = Value;
    if (Value) {
        Value->FWidthCombo = this;
        // Registered both ways, because each box holds a pointer to the other and either may be
        // destroyed first.
        Value->FreeNotification(this);
        FreeNotification(Value);
    }
}

void TPenWidthComboBox16::Select()
{
    SetPenWidth(GetItemIndex());
    TColorStyleWidthCB16::Select();
}

void TPenWidthComboBox16::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    PrepareItem(Rect, State);
    if (Index < 0 || Index > 8) return;
    TCanvas& c = *Canvas();
    const int h = Rect.Height();
    const int y = Rect.Top + h / 2;
    c.Pen->SetColor(c.Font->GetColor());
    c.Pen->SetStyle(psSolid);
    // Width 0 is drawn one pixel wide, so items 0 and 1 differ only in their number.
    c.Pen->SetWidth(std::max(Index, 1));
    c.MoveTo(Rect.Left + h, y);
    c.LineTo(Rect.Right - h, y);
    c.Pen->SetWidth(1);
    // With a clear brush the number is written over the item without painting a background box of
    // its own.
    c.Brush->SetStyle(bsClear);
    c.TextOut(Rect.Left, Rect.Top, Items->Get(Index));
    c.Brush->SetStyle(bsSolid);
}

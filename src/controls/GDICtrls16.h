#pragma once
// Older pickers for drawing tools: owner-drawn combo boxes of the 16-colour palette, of pen
// styles and of pen widths, each able to show the choice on a sample shape, and the grey levels
// of the palette colours for monochrome drawing.
#include <array>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"

// The palette in item order.
extern const std::array<TColor, 16> PaletteColors16;
// The grey level of a palette colour (black for any other colour).
TColor PaletteColorToGray16(TColor Colour);

class TColorStyleWidthCB16 : public TCustomComboBox {
public:
    explicit TColorStyleWidthCB16(TComponent* AOwner);
    TShape* GetSampleShape() const { return FSampleShape; }
    void SetSampleShape(TShape* Value);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The item's background and the text colour for its drawing.
    void PrepareItem(const TRect& Rect, TOwnerDrawState State);
    TShape* FSampleShape = nullptr;
};

enum TGDIToolType { GDI_Pen, GDI_Brush };

class TColorComboBox16 : public TColorStyleWidthCB16 {
public:
    explicit TColorComboBox16(TComponent* AOwner);
    TColor GetSelColor() const { return FSelColor; }
    void SetSelColor(TColor Value);
    TGDIToolType GDITool = GDI_Pen;

protected:
    void Loaded() override;
    void Select() override;
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;

private:
    void FillItems();
    TColor FSelColor = clBlack;
};

class TPenWidthComboBox16;

class TPenStyleComboBox16 : public TColorStyleWidthCB16 {
public:
    explicit TPenStyleComboBox16(TComponent* AOwner);
    int GetPenStyle() const { return FPenStyle; }
    void SetPenStyle(int Value);

protected:
    friend class TPenWidthComboBox16;
    void Loaded() override;
    void Select() override;
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void FillItems();
    int FPenStyle = 0;
    TPenWidthComboBox16* FWidthCombo = nullptr;
};

class TPenWidthComboBox16 : public TColorStyleWidthCB16 {
public:
    explicit TPenWidthComboBox16(TComponent* AOwner);
    int GetPenWidth() const { return FPenWidth; }
    void SetPenWidth(int Value);
    TPenStyleComboBox16* GetPenStyleComboBox() const { return FStyleCombo; }
    // Links the two combo boxes both ways.
    void SetPenStyleComboBox(TPenStyleComboBox16* Value);

protected:
    void Loaded() override;
    void Select() override;
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void FillItems();
    int FPenWidth = 0;
    TPenStyleComboBox16* FStyleCombo = nullptr;
};

#pragma once
// Tables put onto a drawing: a free rectangle that draws a table in its frame, and a label that
// shows its owner's table at the end of its leader. Both keep the size the table last took, so
// that selection, redraw and hit tests follow the drawn table.
#include <cstdint>

#include "graph/LabelObjects.h"
#include "graph/LineObjects.h"

class TCustomDBTabData;

// Draws the table at (X, Y) on the context with the context's pen and font (the font in the
// pen's colour, no background); Width and Height take the size the table took.
void DrawSheetTable(TCustomDBTabData& Data, TCanvas& DC, int32_t X, int32_t Y, int32_t& Width, int32_t& Height);
// Writes the table within (X, Y, X + Width, Y + Height), measured on the text context.
void ExportSheetTable(TCustomDBTabData& Data, TDXFDWGCanvas& Canvas, int32_t X, int32_t Y, int32_t Width,
                      int32_t Height);

class TTabObject : public TRectangleObject {
public:
    // A 10 by 10 rectangle at the point.
    TTabObject(int32_t AX, int32_t AY);
    explicit TTabObject(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 737; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    // The table to draw; none here (a subclass or an owner supplies it).
    virtual TCustomDBTabData* GetTabData() { return nullptr; }
    void CreateSelectors() override {}
    // The table while its text can be read at the scale, else the rectangle.
    void Draw(TCanvas& DC, double Scale) override;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
};

class TTabLabelObject : public TLabelObject {
public:
    TTabLabelObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    explicit TTabLabelObject(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 738; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;

    // The size of the table drawn last.
    int32_t TabWidth = 0, TabHeight = 0;
    // The table of the owner's data object; nil when the owner has none.
    TCustomDBTabData* GetTabData() const;
    // The table's rectangle beside the far end by the placement (2 right, 4 above, 8 below,
    // others left); the frame's size follows it so that hits and redraws cover the table.
    TRect CalcTableFrame();
    // Kind code 79.
    static bool ConnectsTo(int32_t KindCode) { return KindCode == 79; }
    void DrawLabel(TCanvas& DC, double Scale) override;
    void WriteLabel(TDXFDWGCanvas& Canvas) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
};

#pragma once
// The sheets of the pictures gluer: a list item holding the untouched sheet as it was read, and
// the picture that stands for it in the working drawing, kept as the source turned and scaled
// by one combined transform.
#include <cstdint>
#include <memory>

#include "graph/PictureObject.h"
#include "graph/VectPicture.h"

class TCatPictureForGlueBlockItem;

class TPictureForGlueObject : public TPictureObject {
public:
    using TPictureObject::TPictureObject;
    ~TPictureForGlueObject() override;
    // Not owned; kept by copies.
    TCatPictureForGlueBlockItem* Item = nullptr;
    // Corners relative to the insertion point; all empty until the first transform.
    TPoint P[4] = {{EmptyIntValue, EmptyIntValue}, {EmptyIntValue, EmptyIntValue},
                   {EmptyIntValue, EmptyIntValue}, {EmptyIntValue, EmptyIntValue}};
    bool CornersSet() const;
    // Sheets draw a frame in the colour of their state while the gluer's list is shown.
    static bool StateFrames;
    // 0 not placed, 1 placed and waiting to be glued, 2 glued.
    int32_t GlueState() const;

    // The picture turned (its pixels for a raster) by the angle in degrees about (CX, CY);
    // corners and the item's accumulated rotation follow. False when the picture refused.
    bool TurnAbout(double CX, double CY, double Angle);
    // Scaled in width (height) by the factor about the vertical (horizontal) line through A.
    bool ScaleWidthBy(double A, double Factor);
    bool ScaleHeightBy(double A, double Factor);

    void Draw(TCanvas& DC, double Scale) override;
    void CreateSelectors() override {}
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;

    // The picture's own transforms, leaving corners and the item alone.
    bool TurnPicture(double CX, double CY, double Angle);
    bool ScalePicture(bool Width, double A, double Factor);

private:
    static constexpr int32_t EmptyIntValue = static_cast<int32_t>(0x80000001u);
    void CornersOrFrame(TPoint (&Out)[4]) const;
};

class TCatPictureForGlueBlockItem : public TCatBlockItem {
public:
    // Takes the sheet; the symbol names it in the list.
    TCatPictureForGlueBlockItem(std::unique_ptr<TPictureForGlueObject> Sheet, const std::string& ASymbol);
    ~TCatPictureForGlueBlockItem() override;
    std::string GetProdSymbol() override { return FSymbol; }
    void SetProdSymbol(const std::string& Value) override { FSymbol = Value; }
    void GetCopy(TStreamableObject*& Target) const override;

    TPictureForGlueObject* GluePicture() const { return FGlue.get(); }
    // The sheet's picture in the working drawing; nil while not placed.
    TPictureForGlueObject* Placed = nullptr;
    double Rotation = 0, ScaleX = 1, ScaleY = 1;
    int32_t GlueState() const;
    bool CanDelete() const { return GlueState() == 0; }
    // The placed picture made again from the source by one combined transform, about its
    // centre.
    void Rebuild();

private:
    std::unique_ptr<TPictureForGlueObject> FGlue;
    std::string FSymbol;
};

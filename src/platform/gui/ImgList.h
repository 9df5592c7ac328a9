#pragma once
// Lists of equally sized images with masks, drawn normally or greyed.
#include <memory>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"

class TCustomImageList : public TComponent {
public:
    explicit TCustomImageList(TComponent* AOwner);
    TCustomImageList(TComponent* AOwner, int AWidth, int AHeight);
    ~TCustomImageList() override;

    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }
    // A new size clears the list.
    void SetSize(int AWidth, int AHeight);
    int Count() const { return static_cast<int>(FImages.size()); }
    TColor BkColor = clNone;
    bool Masked = true;

    // Adds the images of a bitmap (a strip of images of the list's width); the mask's white
    // pixels are transparent. Answers the index of the first one.
    int Add(const TBitmap& Image, const TBitmap* Mask);
    // The same with the pixels of MaskColor transparent.
    int AddMasked(const TBitmap& Image, TColor MaskColor);
    void Replace(int Index, const TBitmap& Image, const TBitmap* Mask);
    void Delete(int Index);
    void Clear();
    void Move(int CurIndex, int NewIndex);
    // Draws an image; a disabled one greyed.
    void Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled = true) const;
    // The image on a background of BkColor (clBtnFace when none).
    void GetBitmap(int Index, TBitmap& Image) const;
    TNotifyEvent OnChange;

    struct TImpl;

private:
    void Changed();
    int FWidth = 16;
    int FHeight = 16;
    std::vector<std::unique_ptr<TImpl>> FImages;
};

class TImageList : public TCustomImageList {
public:
    using TCustomImageList::TCustomImageList;
};

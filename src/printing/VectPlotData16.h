#pragma once
// The plot data of older-engine pictures: the pictures a plot or its preview shows. A picture
// belongs to one plot data at a time; plot data may be chained (data pictures, then result
// pictures) for one preview or plot dialog.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing16/VectPlotDataLink16.h"
#include "printing/PicturePlotData.h"

class TVectPicture16;

class TVectPicturesPlotData16 : public TCustomPicturePlotData, public TVectPlotDataLink16 {
public:
    explicit TVectPicturesPlotData16(TComponent* AOwner = nullptr);
    ~TVectPicturesPlotData16() override;

    // Back to the data's own layout, reset.
    void ResetPictureLayOut();

    // Detaches every picture.
    void Clear();
    // Binds an older-engine picture (anything else is ignored); one bound to another plot data
    // raises EPrinter with message 2633.
    void AddPicture(TComponent* Picture);
    // Drops the picture (also when a picture goes away).
    void RemovePicture(TVectPicture16* Picture) override;
    const std::vector<TVectPicture16*>& Pictures() const { return FPictures; }
    // The listed picture of Index, none past the end.
    TVectPicture16* Picture(int32_t Index) const;
    // Options 1: the name and whether the picture holds data or results; 2: "Data: drawing" or
    // "Results: drawing" and the name; 3: the name; else empty. OnGetPictureText answers first.
    std::string GetPictureText(int32_t Index, uint32_t Options) override;

    // Asked before a preview of the picture opens; clearing the flag (true on entry) refuses it.
    std::function<void(TVectPicture16* Picture, bool& Allow)> OnBeforePreview;

private:
    std::vector<TVectPicture16*> FPictures;
    std::unique_ptr<TPictureLayOut> FOwnLayOut;
};

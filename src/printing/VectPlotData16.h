#pragma once
// The plot data of older-engine pictures: the pictures a plot or its preview shows. A picture
// belongs to one plot data at a time.
#include <functional>
#include <vector>

#include "platform/rtl/System.h"

class TVectPicture16;

class TVectPicturesPlotData16 : public TObject {
public:
    TVectPicturesPlotData16() = default;
    ~TVectPicturesPlotData16() override;
    TVectPicturesPlotData16(const TVectPicturesPlotData16&) = delete;
    TVectPicturesPlotData16& operator=(const TVectPicturesPlotData16&) = delete;

    // Detaches every picture.
    void Clear();
    // Binds the picture; one bound to another plot data raises EPrinter with message 2633.
    void AddPicture(TVectPicture16* picture);
    const std::vector<TVectPicture16*>& Pictures() const { return FPictures; }
    // Asked before a preview of the picture opens; clearing the flag (true on entry) refuses it.
    std::function<void(TVectPicture16* Picture, bool& Allow)> OnBeforePreview;

private:
    std::vector<TVectPicture16*> FPictures;
};

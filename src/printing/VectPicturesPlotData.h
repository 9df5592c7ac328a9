#pragma once
// The plot data of vector pictures: the pictures plotted on its pages. The least the pictures
// need; printing completes it.
#include <cstdint>
#include <vector>

#include "platform/rtl/Classes.h"

class TVectPicture;

class TVectPicturesPlotData : public TObject {
public:
    ~TVectPicturesPlotData() override { Clear(); }
    // Binds the picture once; EPrinter 199241 when other plot data holds it.
    void AddPicture(TVectPicture* Picture);
    // Unbinds the picture; the current page stays within the pages left.
    void RemovePicture(TVectPicture* Picture);
    // Unbinds every picture.
    void Clear();
    const std::vector<TVectPicture*>& Pictures() const { return FPictures; }
    int32_t CurrentPage = 0;

private:
    std::vector<TVectPicture*> FPictures;
};

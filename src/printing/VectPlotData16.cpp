#include "printing/VectPlotData16.h"

#include <algorithm>

#include "drawing16/VectPicture16.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/StrTables.h"

TVectPicturesPlotData16::~TVectPicturesPlotData16() { Clear(); }

void TVectPicturesPlotData16::Clear()
{
    for (TVectPicture16* p : FPictures)
        if (p->PlotData == this) p->PlotData = nullptr;
    FPictures.clear();
}

void TVectPicturesPlotData16::AddPicture(TVectPicture16* picture)
{
    if (!picture) return;
    if (picture->PlotData && picture->PlotData != this) throw EPrinter(FmtLoadStr(2633, {picture->NameStr}));
    picture->PlotData = this;
    if (std::find(FPictures.begin(), FPictures.end(), picture) == FPictures.end()) FPictures.push_back(picture);
}

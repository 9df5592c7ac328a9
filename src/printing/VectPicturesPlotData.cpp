#include "printing/VectPicturesPlotData.h"

#include <algorithm>

#include "graph/VectPicture.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

void TVectPicturesPlotData::AddPicture(TVectPicture* Picture)
{
    if (!Picture) return;
    if (Picture->GetPlotData() && Picture->GetPlotData() != this)
        throw EPrinter(Format(LoadStr(199241), {Picture->GetName()}));
    if (std::find(FPictures.begin(), FPictures.end(), Picture) == FPictures.end()) FPictures.push_back(Picture);
    Picture->SetPlotData(this);
}

void TVectPicturesPlotData::RemovePicture(TVectPicture* Picture)
{
    if (!Picture) return;
    if (Picture->GetPlotData() == this) Picture->SetPlotData(nullptr);
    std::erase(FPictures, Picture);
    const int32_t pages = static_cast<int32_t>(FPictures.size());
    if (CurrentPage >= pages) CurrentPage = std::max(pages - 1, 0);
}

void TVectPicturesPlotData::Clear()
{
    for (TVectPicture* p : FPictures)
        if (p->GetPlotData() == this) p->SetPlotData(nullptr);
    FPictures.clear();
    CurrentPage = 0;
}

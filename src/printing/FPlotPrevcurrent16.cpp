/*
 * Opens the plot preview window on the server's current-picture plot data; the null layout handed
 * to the base class means no layout is loaded from or saved to the settings.
 */
#include "printing/FPlotPrevcurrent16.h"

#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "printing/VectPlotData16.h"
#include "results/DMHv16_32Server.h"

TF_PlotPrevcurrent16::TF_PlotPrevcurrent16(TComponent* owner)
    : TF_CustomPlotPrev(owner, &DM_Hv16_32Server().currentPicturePlotData(), nullptr),
      B_Close(M_Close),
      B_PlotFormat(M_PlotFormat),
      B_Plot(M_PrintPrevPrint),
      PlotData(&DM_Hv16_32Server().currentPicturePlotData())
{
    SetName("F_PlotPrevcurrent16");
    SetCaption(LoadStr(52022));
    Tag = 110;
}

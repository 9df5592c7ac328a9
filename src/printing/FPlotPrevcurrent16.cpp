#include "printing/FPlotPrevcurrent16.h"

#include <algorithm>

#include "drawing16/PictureExport16.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Metafile.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "printing/VectPlotData16.h"
#include "results/DMHv16_32Server.h"

namespace {
constexpr int PlotPrevMargin = 8;
constexpr uint32_t PlotFormatCaption = 83001;
constexpr const char* PlotFormatHint =
    "Формат печати|Определяются параметры и масштаб печатаемого рисунка. Формат печати|Определяются параметры и "
    "масштаб печатаемого рисунка.";
constexpr const char* PlotCaption = "&Печать рисунка ...";
constexpr const char* PlotHint = "Печать рисунка|Печать рисунка на плоттере или принтере.";
}

TF_PlotPrevcurrent16::TF_PlotPrevcurrent16(TComponent* owner)
    : TForm(owner), PlotPrev(&DM_Hv16_32Server().currentPicturePlotData())
{
    SetCaption(LoadStr(52022));
    Tag = 110;
    HelpContext = 62051;
    SetBorderIcons(biSystemMenu | biMaximize);
    SetPosition(poScreenCenter);
    SetClientSize(640, 480);

    P_Buttons = new TPanel(this);
    P_Buttons->SetParent(this);
    P_Buttons->SetAlign(alBottom);
    P_Buttons->SetHeight(41);
    B_Close = new TButton(P_Buttons);
    B_Close->SetParent(P_Buttons);
    B_Close->SetBounds(8, 8, 75, 25);
    B_Close->SetCaption(LoadStr(52023));
    B_Close->ModalResult = mrCancel;
    B_PlotFormat = new TButton(P_Buttons);
    B_PlotFormat->SetParent(P_Buttons);
    B_PlotFormat->SetBounds(91, 8, 120, 25);
    B_PlotFormat->SetCaption(LoadStr(PlotFormatCaption));
    B_PlotFormat->Hint = PlotFormatHint;
    B_PlotFormat->OnClick = [this](TObject*) {
        PlotPrev->PlotFormat();
        PB_Preview->Invalidate();
    };
    B_Plot = new TButton(P_Buttons);
    B_Plot->SetParent(P_Buttons);
    B_Plot->SetBounds(219, 8, 140, 25);
    B_Plot->SetCaption(PlotCaption);
    B_Plot->Hint = PlotHint;
    B_Plot->OnClick = [this](TObject*) { PlotPrev->Plot(); };

    PB_Preview = new TPaintBox(this);
    PB_Preview->SetParent(this);
    PB_Preview->SetAlign(alClient);
    PB_Preview->OnPaint = [this](TObject* s) { PB_PreviewPaint(s); };
}

void TF_PlotPrevcurrent16::PB_PreviewPaint(TObject*)
{
    TCanvas& c = *PB_Preview->Canvas();
    const TRect area = PB_Preview->GetClientRect();
    c.Brush->SetColor(clGray);
    c.FillRect(area);
    if (PlotPrev->Pictures().empty()) return;
    // Each picture as it would be exported, scaled to fit a sheet within the margins.
    const int w = area.Width() - 2 * PlotPrevMargin, h = area.Height() - 2 * PlotPrevMargin;
    if (w <= 0 || h <= 0) return;
    for (TVectPicture16* picture : PlotPrev->Pictures()) {
        TMetafile metafile;
        try {
            MakePictureMetafile16(*picture, metafile, false, true);
        } catch (const Exception&) {
            continue;
        }
        const double scale = std::min(double(w) / std::max(1, metafile.GetWidth()),
                                      double(h) / std::max(1, metafile.GetHeight()));
        const int pw = std::max(1, static_cast<int>(metafile.GetWidth() * scale));
        const int ph = std::max(1, static_cast<int>(metafile.GetHeight() * scale));
        const TRect sheet{area.Left + (area.Width() - pw) / 2, area.Top + (area.Height() - ph) / 2, 0, 0};
        const TRect rect{sheet.Left, sheet.Top, sheet.Left + pw, sheet.Top + ph};
        c.Brush->SetColor(clWhite);
        c.FillRect(rect);
        PlayEnhMetaFile(c, metafile, rect);
    }
}

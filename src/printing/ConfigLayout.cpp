#include "printing/ConfigLayout.h"

#include "drawing16/Config.h"
#include "printing/PicturePlotData.h"
#include "printing/PrintData.h"
#include "printing/PrintingServices.h"

namespace {

// The table print layout through the stored page layout of the print tables: the printer's
// name is kept as the record held it, so an unchanged layout is written back byte for byte.
void ConfigReadTablePage(TObjectStream16& s, TConfigPageLayout& p)
{
    TPageLayOut16Interface layout;
    layout.Load16(s, true);
    LayoutToConfigPage(layout, p);
    p.PrinterName = layout.StoredPrinterName;
}

void ConfigWriteTablePage(TObjectStream16& s, const TConfigPageLayout& p)
{
    TPageLayOut16Interface layout;
    ConfigPageToLayout(p, layout);
    layout.PrinterIndex = InstalledPrinterIndex(p.PrinterName);
    layout.StoredPrinterName = p.PrinterName;
    layout.Store16(s);
}

// The plot layout through the stored picture layout, the printer's name kept as the record held it.
void ConfigReadPictureLayout(TObjectStream16& s, TConfigPictureLayout& p)
{
    TPictureLayOut16Interface layout;
    layout.Load16(s, true);
    LayoutToConfigPage(layout, p.Page);
    p.Page.PrinterName = layout.StoredPrinterName;
    p.StandardScale = layout.StandardScale;
    p.Scale = layout.Scale;
    p.PlotWindow = layout.PlotWindow ? 1 : 0;
    p.ShowPageNumbers = layout.ShowPageNumbers ? 1 : 0;
    p.ShowPagenation = layout.ShowPagenation ? 1 : 0;
    p.ColorMode = layout.GetColorMode();
}

void ConfigWritePictureLayout(TObjectStream16& s, const TConfigPictureLayout& p)
{
    TPictureLayOut16Interface layout;
    ConfigPageToLayout(p.Page, layout);
    layout.PrinterIndex = InstalledPrinterIndex(p.Page.PrinterName);
    layout.StoredPrinterName = p.Page.PrinterName;
    layout.StandardScale = p.StandardScale;
    layout.Scale = p.Scale;
    layout.PlotWindow = p.PlotWindow != 0;
    layout.ShowPageNumbers = p.ShowPageNumbers != 0;
    layout.ShowPagenation = p.ShowPagenation != 0;
    layout.SetColorMode(p.ColorMode);
    layout.Store16(s);
}

}  // namespace

void ConfigPageToLayout(const TConfigPageLayout& p, TPageLayOut& l)
{
    l.MargT = p.MargT;
    l.MargB = p.MargB;
    l.MargL = p.MargL;
    l.MargR = p.MargR;
    l.Gutter = p.Gutter;
    l.PenWidth = p.PenWidth;
    l.PaperSize = p.PaperSize;
    l.PaperSource = p.PaperSource;
    l.Orientation = p.Orientation;
    l.PrintPageNumber = p.PrintPageNumber != 0;
    l.PrintHeader = p.PrintHeader != 0;
    l.PrintFooter = p.PrintFooter != 0;
    l.StartPageNo = p.StartPageNo;
}

void LayoutToConfigPage(const TPageLayOut& l, TConfigPageLayout& p)
{
    p.MargT = l.MargT;
    p.MargB = l.MargB;
    p.MargL = l.MargL;
    p.MargR = l.MargR;
    p.Gutter = l.Gutter;
    p.PenWidth = l.PenWidth;
    p.PaperSize = l.PaperSize;
    p.PaperSource = l.PaperSource;
    p.Orientation = l.Orientation;
    p.PrintPageNumber = l.PrintPageNumber ? 1 : 0;
    p.PrintHeader = l.PrintHeader ? 1 : 0;
    p.PrintFooter = l.PrintFooter ? 1 : 0;
    p.StartPageNo = l.StartPageNo;
}

// The parameters read and write their page and plot layouts as the print layouts' records.
void TPrintingServices::ReadPage(TObjectStream16& Stream, TConfigPageLayout& Layout) { ConfigReadTablePage(Stream, Layout); }
void TPrintingServices::WritePage(TObjectStream16& Stream, const TConfigPageLayout& Layout)
{
    ConfigWriteTablePage(Stream, Layout);
}
void TPrintingServices::ReadPicture(TObjectStream16& Stream, TConfigPictureLayout& Layout)
{
    ConfigReadPictureLayout(Stream, Layout);
}
void TPrintingServices::WritePicture(TObjectStream16& Stream, const TConfigPictureLayout& Layout)
{
    ConfigWritePictureLayout(Stream, Layout);
}

#pragma once
// Plotting drawings: the page layout that spreads a drawing at a plot scale over glued sheets,
// and the plot data that stands for a list of drawings without knowing how they are stored (it
// asks its handlers). Plot data are chained, so that one dialog or preview offers several lists
// (data drawings, result drawings) one after the other.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/Types.h"
#include "printing/PrintData.h"

class TCanvas;
class TCustomForm;
class TLayer;
class TObjectStream16;
class TF_Plot;
class TPlotPrev;
class TCustomPicturePlotData;

// The page layout of plots. Paper lengths in tenths of a millimetre, drawing lengths in drawing
// units; a Scale S means 1:S, S drawing units on one centimetre of paper.
class TPictureLayOut : public TPageLayOut {
public:
    explicit TPictureLayOut(TComponent* AOwner = nullptr);

    TCustomPicturePlotData* OwnerPlotData = nullptr;
    int32_t Scale = 100;
    int32_t EdgeX = 0, EdgeY = 0;
    int32_t OverlapX = 0, OverlapY = 0;
    // 10 .. 1000 that scale, -1 the own Scale, -2 the drawing fitted to one sheet.
    int32_t StandardScale = 100;
    int32_t FirstColumnWidth = 0, ColumnWidth = 0, FirstRowHeight = 0, RowHeight = 0;
    int32_t RowCount = 1, ColumnCount = 1;
    // Page breaks on the glued-together sheet: the first one and the distance to the next.
    int32_t FirstColumnPaper = 0, ColumnPaper = 0, FirstRowPaper = 0, RowPaper = 0;
    int32_t SheetWidth = 0, SheetHeight = 0;
    bool PlotWindow = false;
    bool PlotAll = true;
    bool ShowPageNumbers = true;
    bool ShowPagenation = true;
    // The extent of the drawing to plot, filled by the plot data.
    TRect PictureExtent{0, 0, 1, 1};
    int32_t MinOverlapX = 50, MinOverlapY = 50, MinEdgeX = 100, MinEdgeY = 100;

    uint8_t GetColorMode() const { return FColorMode; }
    // 0 default, 1 colour, 2 and 3 greys, 4 black and white, 5 and 6 of the drawing engine, 7
    // monochrome, 8 monochrome all; values outside are brought to the nearest end.
    void SetColorMode(int32_t Value);

    // Margins 2, A4 portrait, scale 1:100, colour, the edge bands to be measured.
    void Reset() override;
    void Assign(const TPictureLayOut& Source);
    // Measures the chosen printer and lays the page grid of PictureExtent out. EPrinter 2680
    // when the margins or the unprintable edges leave no paper.
    void UpdateFromPrinter() override;
    int32_t PageCount() const { return RowCount * ColumnCount; }
    // What the plot record does not keep, under Section of the user's settings: the font and
    // the page decorations (header, footer, page number, pen width, first page) in the page
    // layout's own subsections. Loading also takes the plotting values that earlier versions
    // kept beside them, so a layout saved before the record is not lost; values not stored, or
    // no plot can use, keep what is held.
    void LoadPlotSettings(const std::string& Section);
    void SavePlotSettings(const std::string& Section) const;

private:
    uint8_t FColorMode = 1;
};

// A picture layout as the project and parameters files keep it.
class TPictureLayOut16Interface : public TPictureLayOut {
public:
    using TPictureLayOut::TPictureLayOut;
    // Reads the newer form (NewForm) or the older one. The printer goes by its name (-1 when this
    // machine has none of that name); empty values keep what the layout held; the edge bands are
    // left to be measured. A record cut short raises the stream's read error and changes nothing.
    void Load16(TObjectStream16& S, bool NewForm);
    // Writes the newer form; a printer this machine lacks is written under the name read.
    void Store16(TObjectStream16& S) const;
    std::string StoredPrinterName;
};

// A list of drawings to plot, told by its handlers.
class TCustomPicturePlotData : public TComponent {
public:
    explicit TCustomPicturePlotData(TComponent* AOwner = nullptr);
    ~TCustomPicturePlotData() override;
    TCustomPicturePlotData(const TCustomPicturePlotData&) = delete;
    TCustomPicturePlotData& operator=(const TCustomPicturePlotData&) = delete;

    std::string Hint;
    std::string Caption;
    std::string JobTitle;

    // Draws drawing Index on the device context.
    std::function<void(TObject* Sender, TCanvas& DC, int32_t Index)> OnDrawPicture;
    // Fills the extent to plot of drawing Index; VisibleFragment asks for the part the active
    // drawing window shows.
    std::function<void(TObject* Sender, int32_t Index, TRect& Extent, bool VisibleFragment)> OnGetPictureExtent;
    std::function<void(TObject* Sender, int32_t& Count)> OnGetPictureCount;
    std::function<void(TObject* Sender, int32_t Index, TComponent*& Picture)> OnGetPicture;
    std::function<void(TObject* Sender, int32_t Index, uint32_t Options, std::string& Text)> OnGetPictureText;
    // Before the plot-format dialog and before plotting: clearing UseDefaultProc takes over.
    std::function<void(TObject* Sender, bool& UseDefaultProc)> OnPlotFormat;
    std::function<void(TObject* Sender)> OnFormatChanged;
    std::function<void(TObject* Sender, bool& UseDefaultProc)> OnPlot;
    // The plot dialog switched to the data tab Index.
    std::function<void(TObject* Sender, int32_t Index)> OnPictureGroupChange;
    // Layer editing from a preview, starting at LayerName in the layer window's Mode; SelLayer is
    // the layer chosen. Clearing UseDefaultProc keeps the data's own editing from running.
    std::function<void(TObject* Sender, const std::string& LayerName, int32_t Mode, bool& UseDefaultProc,
                       TLayer*& SelLayer)>
        OnEditLayers;
    // Label editing of the drawing LabelObject from a preview.
    std::function<void(TObject* Sender, TComponent* LabelObject, bool& UseDefaultProc)> OnEditLabels;
    std::function<void(TObject* Sender)> OnEditLayersEnd;
    std::function<void(TObject* Sender)> OnEditLabelsEnd;

    TPictureLayOut* GetPictureLayOut() const { return FPictureLayOut; }
    void SetPictureLayOut(TPictureLayOut* Value);
    TCustomPicturePlotData* GetNextPicturePlotData() const { return FNext; }
    void SetNextPicturePlotData(TCustomPicturePlotData* Value);
    TPlotPrev* GetPreview() const { return FPreview; }
    // Set by the preview that shows the data.
    void SetPreview(TPlotPrev* Value);

    // The current drawing, counted over the whole chain.
    int32_t GetPictureIndex() const { return FPictureIndex; }
    // Negative values become 0; an attached preview measures and paints anew.
    void SetPictureIndex(int32_t Index);

    bool PreviewPainting = false;
    bool Plotting = false;
    // The data plots the current drawing only.
    bool PlotingcurrentPicture = false;
    bool NeedsLayout = false;

    // The drawings of this data (0 without the handler).
    int32_t GetPictureCount();
    // The drawing of Index; past this data's drawings the next data's, with the rest.
    TComponent* GetPicture(int32_t Index);
    int32_t IndexOfPicture(const TComponent* Picture);
    void UpdatePictureExtent(int32_t Index);
    // Sheets of drawing Index, measured on the layout (0 for -1).
    int32_t GetPicturePageCount(int32_t Index);
    int32_t GetPagesBefore(int32_t Index);
    int32_t GetTotalPageCount();
    virtual std::string GetPictureText(int32_t Index, uint32_t Options);
    // Draws the current drawing (PictureIndex over the chain) on the device context.
    void DrawPicture(TCanvas& DC);

    // Edits the layers through OnEditLayers (nothing without it) and repaints the preview; the
    // layer chosen.
    virtual TLayer* EditLayers(const std::string& LayerName, int32_t Mode);
    // Edits the labels of the current drawing through OnEditLabels (nothing without it) and
    // repaints the preview.
    void EditLabels();

    // The plot-format command: 2944 without a printer driver; OnPlotFormat, else the dialog on
    // the layout. The previews of the chain measure anew; an OK fires OnFormatChanged.
    void PlotFormat();
    // The plot command: 2944 without a printer driver; OnPlot, else the plot dialog and the run.
    void Plot();
    // Asks for a plot file starting from Name; false when the user cancelled.
    static bool ExecutePlotFileDialog(std::string& Name);
    // The plot file of this run of the program, offered to the next plot.
    static std::string& PlotFileName();
    // Answers the plot-format dialog in place of the user (nil: the dialog is shown modally).
    static std::function<int(TCustomForm* Dialog)>& FormatDialogRunner();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DefaultPlot();
    // OnEditLayersEnd and a preview repaint.
    void EditLayersDone();
    // Sends the chosen sheets of this data's drawings, as the dialog says.
    void PlotPages(TF_Plot& Dialog, int32_t TotalPages);

private:
    TPictureLayOut* FPictureLayOut = nullptr;  // not owned
    TCustomPicturePlotData* FNext = nullptr;   // not owned
    TPlotPrev* FPreview = nullptr;             // not owned
    int32_t FPictureIndex = 0;
};

// The text of a drawing named Name for the plot lists. Options 1: the name and whether the
// drawing holds data or results; 2: "Data: drawing" or "Results: drawing" and the name; 3: the
// name; any other: empty.
std::string PlotPictureText(const std::string& Name, bool Results, uint32_t Options);
// EPrinter 2633 for a drawing that other plot data holds.
[[noreturn]] void RaisePictureInUse(const std::string& Name);

// The extent handlers' view of the active drawing window: Extent grown by 9 units on every side,
// then cut to Visible unless that is empty.
void CutExtentToWindow(TRect& Extent, const TRect& Visible);

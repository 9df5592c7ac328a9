#pragma once
// The plot data of older-engine pictures: the pictures a plot or its preview shows, with the
// picture layout they are plotted with. A picture belongs to one plot data at a time; plot data
// may be chained (data pictures, then result pictures) for one preview.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Types.h"
#include "printing/PrintData.h"

class TBitmap;
class TCanvas;
class TPlotPrev;
class TVectPicture16;

// The page layout of plots and the plotting values.
class TPictureLayOut : public TPageLayOut {
public:
    explicit TPictureLayOut(TComponent* AOwner = nullptr) : TPageLayOut(AOwner) {}
    int32_t StandardScale = 100, Scale = 100;
    bool PlotWindow = false, PlotAll = true, ShowPageNumbers = false, ShowPagenation = false;
    int32_t ColorMode = 1;
    void Reset();
};

class TVectPicturesPlotData16 : public TComponent {
public:
    explicit TVectPicturesPlotData16(TComponent* AOwner = nullptr);
    ~TVectPicturesPlotData16() override;
    TVectPicturesPlotData16(const TVectPicturesPlotData16&) = delete;
    TVectPicturesPlotData16& operator=(const TVectPicturesPlotData16&) = delete;

    std::string Caption;
    std::string Hint;
    std::string JobTitle;
    // The next plot data of a preview's chain (not owned).
    TVectPicturesPlotData16* NextPicturePlotData = nullptr;
    TPictureLayOut* GetPictureLayOut() const { return FLayOut; }
    // Another layout (not owned), or nil for the data's own.
    void SetPictureLayOut(TPictureLayOut* Value);
    void ResetPictureLayOut();

    // Detaches every picture.
    void Clear();
    // Binds the picture; one bound to another plot data raises EPrinter with message 2633.
    void AddPicture(TVectPicture16* picture);
    // Drops the picture (when a picture goes away).
    void RemovePicture(TVectPicture16* picture);
    const std::vector<TVectPicture16*>& Pictures() const { return FPictures; }
    int32_t PictureCount() const { return static_cast<int32_t>(FPictures.size()); }
    TVectPicture16* GetPicture(int32_t Index) const;
    // -1 when the picture is not in the list.
    int32_t IndexOfPicture(const TVectPicture16* Picture) const;
    // Every picture takes one page.
    int32_t FirstPageOfPicture(int32_t Index) const { return Index; }
    int32_t GetCurrentPicture() const { return FCurrent; }
    // Negative indexes become 0; the attached preview repaints.
    void SetCurrentPicture(int32_t Index);
    // The tab text of a picture: the event's answer, else its name without the kind letter.
    std::string GetPictureText(int32_t Index, uint32_t Options);
    std::function<void(TVectPicturesPlotData16* Sender, int32_t Index, uint32_t Options, std::string& Text)>
        OnGetPictureText;

    // Plots every picture, one page each, to the PDF file or, for an empty name, the printer;
    // 2944 without a printer driver. False when nothing was plotted.
    bool Plot(const std::string& FileName = std::string());
    // The plot-format command: OnPlotFormat when set, else the layout's format dialog; a change
    // fires OnFormatChanged.
    void PlotFormat();
    // The page of a picture, drawn fitted into the paper's margins on the canvas's rectangle.
    void DrawPicturePage(TCanvas& Canvas, const TRect& Paper, int32_t Index);
    // A page bitmap of the picture at the resolution (nil for an index out of range).
    std::unique_ptr<TBitmap> RenderPicturePage(int32_t Index, int Dpi);

    // Asked before a preview of the picture opens; clearing the flag (true on entry) refuses it.
    std::function<void(TVectPicture16* Picture, bool& Allow)> OnBeforePreview;
    std::function<void(TObject* Sender)> OnPlot;
    std::function<void(TObject* Sender, bool& Changed)> OnPlotFormat;
    std::function<void(TObject* Sender)> OnFormatChanged;
    std::function<void(TObject* Sender)> OnEditLayers;
    std::function<void(TObject* Sender)> OnEditLabels;

    // The preview that shows the data (set by the preview).
    TPlotPrev* Preview = nullptr;

private:
    std::vector<TVectPicture16*> FPictures;
    int32_t FCurrent = 0;
    std::unique_ptr<TPictureLayOut> FOwnLayOut;
    TPictureLayOut* FLayOut = nullptr;
};

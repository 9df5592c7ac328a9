#pragma once
// The preview windows of pages: the print preview shows a print data's pages one at a time as
// the printer prints them, the plot preview the current picture of a plot data on its paper.
// Both draw the pages scaled onto a white sheet with a frame and a shadow.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <string>

#include "platform/gui/Controls.h"
#include "platform/gui/Notebooks.h"

class TCustomItemViewFormat;
class TPrinterPage;
class TPrintData;
class TCustomPicturePlotData;

class TPrintPrev : public TCustomControl {
public:
    explicit TPrintPrev(TComponent* AOwner);
    ~TPrintPrev() override;

    TPrintData* GetPrintData() const { return FPrintData; }
    // Lays the pages out anew (nil detaches).
    void SetPrintData(TPrintData* Value);
    int32_t PageCount() const { return static_cast<int32_t>(FPages.size()); }
    int32_t GetPage() const { return FPage; }
    // Pages count from 0; the number is kept within the pages.
    void SetPage(int32_t Page);
    // Asks for a page number (the shown page's number offered) and shows that page.
    void GoToPageDialog();
    bool HasData() const { return !FPages.empty(); }
    // The page (0-based) as the printer prints it; nullptr outside the pages.
    const TPrinterPage* PreviewPage(int32_t Page) const;
    // Where the shown page's sheet lies: as wide as the window less 14 pixels, or as high when
    // that is too high, centred; empty without a page.
    TRect SheetRect() const;
    bool CanPrint() const { return HasData(); }
    void Print();
    // The format command: OnFormatCommand when set (the preview form's format panel), else the
    // data's format dialog, whose OK lays the pages out anew (ApplyFormat).
    void PrintFormat();
    std::function<void()> OnFormatCommand;
    // Lays the shown data's pages out again after its format changed, keeping the page where
    // the new count allows.
    void ApplyFormat();
    // Shows the first page of the shown group's member that Format stands for (or of the shown
    // data itself); nothing when no member has it or its page is outside the pages.
    void ShowMemberPage(TCustomItemViewFormat* Format);
    // The shown page changed.
    TNotifyEvent OnPageChange;

protected:
    void Paint() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TPrintData* FPrintData = nullptr;  // not owned
    std::vector<std::unique_ptr<TPrinterPage>> FPages;
    int32_t FPage = 0;
};

class TPlotPrev0;
class TPanel;

// How the drawing of a plot data falls on its glued-together sheet: a white sheet the size of
// all its pages with the drawing at the plot scale, the page breaks as dotted red lines and the
// page numbers in small red boxes. The sheet is a page window inside the scroll box, with a
// shadow panel behind it.
class TPlotPrev : public TScrollBox {
public:
    explicit TPlotPrev(TComponent* AOwner);
    ~TPlotPrev() override;

    TCustomPicturePlotData* GetPlotData() const { return FPlotData; }
    void SetPlotData(TCustomPicturePlotData* Value);
    // The drawing shown changed: measured and painted anew.
    void PictureChanged();
    // Zoom in percent of the visible area, 97 .. 500.
    int32_t GetScale() const { return FScale; }
    void SetScale(int32_t Value);
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();
    static const std::vector<int32_t>& ZoomSteps();
    // Added to the page numbers of the labels' second line.
    int32_t PageOffset = 0;
    // Paints the page window and the box.
    void Repaint();
    TPlotPrev0* PageWindow() const { return FPage; }
    TPanel* ShadowPanel() const { return FShadow; }
    // Sizes the page window for the sheet and the zoom.
    void LayoutPage();

protected:
    void Resize() override;
    void Paint() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TPlotPrev0;
    void PlaceShadow(int Offset);
    TCustomPicturePlotData* FPlotData = nullptr;  // not owned
    TPlotPrev0* FPage = nullptr;
    TPanel* FShadow = nullptr;
    int32_t FScale = 97;
    bool FLayingOut = false;
};

// The sheet of a plot preview.
class TPlotPrev0 : public TCustomControl {
public:
    TPlotPrev0(TComponent* AOwner, TPlotPrev* Preview);
    // The page labels drawn by the last paint, in their order.
    const std::vector<std::string>& Labels() const { return FLabels; }

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    // The white sheet with its frame; with a layout, the mapping of the drawing onto it.
    void DrawSheet(TCanvas& c, int32_t SheetWidth, int32_t SheetHeight, TCustomPicturePlotData* Data);
    TPlotPrev* FPreview;
    std::vector<std::string> FLabels;
};

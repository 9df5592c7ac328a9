#pragma once
// The preview windows of pages: the print preview shows a print data's pages one at a time, the
// plot preview the current picture of a plot data on its paper. Both draw page bitmaps scaled
// onto a white sheet with a frame and a shadow.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gui/Controls.h"

class TBitmap;
class TPrintData;
class TVectPicturesPlotData16;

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
    bool HasData() const { return !FPages.empty(); }
    const TBitmap* PageBitmap(int32_t Page) const;
    // Where the shown page's sheet lies: as wide as the window less 14 pixels, or as high when
    // that is too high, centred; empty without a page.
    TRect SheetRect() const;
    bool CanPrint() const { return HasData(); }
    void Print();
    // The data's format dialog; an OK lays the pages out anew (ApplyFormat).
    void PrintFormat();
    // Lays the shown data's pages out again after its format changed, keeping the page where
    // the new count allows.
    void ApplyFormat();
    // The shown page changed.
    TNotifyEvent OnPageChange;
    // Page bitmaps per inch.
    static constexpr int PreviewDpi = 72;

protected:
    void Paint() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TPrintData* FPrintData = nullptr;  // not owned
    std::vector<std::unique_ptr<TBitmap>> FPages;
    int32_t FPage = 0;
};

class TPlotPrev : public TCustomControl {
public:
    explicit TPlotPrev(TComponent* AOwner);
    ~TPlotPrev() override;

    TVectPicturesPlotData16* GetPlotData() const { return FPlotData; }
    void SetPlotData(TVectPicturesPlotData16* Value);
    // The plot data's current picture was changed: the page is drawn anew.
    void PictureChanged();
    // The page's scale in percent of the window's fit.
    int32_t GetScale() const { return FScale; }
    void SetScale(int32_t Percent);
    void ZoomIn();
    void ZoomOut();
    void ZoomAll();
    bool ShowPagination = false;
    bool ShowPageNumbers = false;
    // The page as last painted.
    const TBitmap* PageBitmap() const { return FPage.get(); }

protected:
    void Paint() override;

private:
    TVectPicturesPlotData16* FPlotData = nullptr;  // not owned
    std::unique_ptr<TBitmap> FPage;
    int32_t FScale = 100;
    int FPageDpi = 0;
};

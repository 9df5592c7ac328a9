#pragma once
// A document of a given number of pages that notes each page it prints.
#include <cstdint>
#include <functional>
#include <vector>

#include "printing/PrintData.h"

class TNumberedPages : public TDocPrintData {
public:
    TNumberedPages(int32_t count, TPageLayOut& layout) : TDocPrintData(nullptr), Count(count)
    {
        SetName("PD_Numbered");
        SetPageLayOut(&layout);
    }
    bool BeginPrint(TCanvas& ACanvas, bool PaperOrigin, bool Paginate) override
    {
        if (!TDocPrintData::BeginPrint(ACanvas, PaperOrigin, Paginate)) return false;
        PageCount = Count;
        return true;
    }
    int32_t Count;
    // The pages printed, in the order of the sheets.
    std::vector<int> Sheets;
    std::function<void(int32_t)> OnBody;

protected:
    void PrintBody(int32_t PageIndex) override
    {
        Sheets.push_back(PageIndex + 1);
        if (OnBody) OnBody(PageIndex);
    }
};

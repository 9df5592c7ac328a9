#pragma once
// Plot data the plotting tests share: drawings of a given extent that note each sheet drawn.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "drawing16/GraphCon.h"
#include "foundation/Tools.h"
#include "graph/Units.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Printers.h"
#include "printing/PicturePlotData.h"

class PlotPrinters : public TPrinterSystem {
public:
    explicit PlotPrinters(std::vector<std::string> names) : Names(std::move(names)) {}
    std::vector<std::string> PrinterNames() override { return Names; }
    std::vector<TPrinterPaper> Papers(int) override { return {{"A4", 9}, {"A3", 8}}; }
    std::vector<TPrinterPaper> Bins(int) override { return {{"Upper", 1}, {"Lower", 2}}; }
    std::vector<std::string> Names;
};

// Drawings as wide as the test says, each a row of sheets at 1:100 on A4 portrait with 2 cm
// margins: the first sheet shows 1900 units, every further one 2000 (1800 past the overlap).
// Each sheet drawn is noted as (drawing, sheet), the sheet told by the drawing offset.
class TSheetDrawings : public TCustomPicturePlotData {
public:
    explicit TSheetDrawings(std::vector<TRect> extents) : Extents(std::move(extents))
    {
        SetPictureLayOut(&Layout);
        for (size_t i = 0; i < Extents.size(); ++i) {
            Pictures.push_back(std::make_unique<TComponent>(nullptr));
            Pictures.back()->SetName("Drawing" + std::to_string(i + 1));
        }
        OnGetPictureCount = [this](TObject*, int32_t& n) { n = static_cast<int32_t>(Extents.size()); };
        OnGetPicture = [this](TObject*, int32_t i, TComponent*& p) {
            p = i >= 0 && i < static_cast<int32_t>(Pictures.size()) ? Pictures[static_cast<size_t>(i)].get() : nullptr;
        };
        OnGetPictureText = [this](TObject*, int32_t i, uint32_t, std::string& text) {
            text = "K" + Pictures[static_cast<size_t>(i)]->GetName();
        };
        OnGetPictureExtent = [this](TObject*, int32_t i, TRect& e, bool) { e = Extents[static_cast<size_t>(i)]; };
        OnDrawPicture = [this](TObject*, TCanvas& dc, int32_t i) {
            const int column = EngineOutputOffset.X == 0 ? 1 : 2 + (-EngineOutputOffset.X - 1800) / 2000;
            const int row = EngineOutputOffset.Y == 0 ? 1 : 2 + (-EngineOutputOffset.Y - 2670) / 2870;
            EXPECT_EQ(PrintOffsetX, EngineOutputOffset.X) << "both engines are moved alike";
            if (Plotting) { EXPECT_TRUE(EnginePrinting) << "the engine prints for the whole run"; }
            Sheets.emplace_back(i + 1, column + (row - 1) * Columns);
            PortsSeen.push_back(Printer()->FileName);
            ModesSeen.push_back(ActivityMode);
            if (OnSheet) OnSheet(dc);
        };
    }
    TPictureLayOut Layout;
    std::vector<TRect> Extents;
    std::vector<std::unique_ptr<TComponent>> Pictures;
    int Columns = 1;
    std::vector<std::pair<int, int>> Sheets;
    std::vector<std::string> PortsSeen;
    std::vector<uint8_t> ModesSeen;
    std::function<void(TCanvas&)> OnSheet;
};

// A drawing of n sheets in one row.
inline TRect Wide(int sheets) { return TRect{0, 0, sheets == 1 ? 1000 : 1900 + 2000 * (sheets - 2) + 1000, 100}; }


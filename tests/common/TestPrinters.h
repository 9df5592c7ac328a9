#pragma once
// A print system of the tests' own: printers by name that all leave the same edges of the paper
// unreached.
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Printers.h"

class TEdgedPrinters : public TPrinterSystem {
public:
    // Edges in tenths of a millimetre: left, top, right, bottom of portrait paper.
    TEdgedPrinters(std::vector<std::string> names, TRect edges) : Names(std::move(names)), Edges(edges) {}
    std::vector<std::string> PrinterNames() override { return Names; }
    std::vector<TPrinterPaper> Papers(int) override { return {{"A4", 9}, {"A3", 8}}; }
    std::vector<TPrinterPaper> Bins(int) override { return {}; }
    TRect UnprintableMargins(int) override { return Edges; }
    std::vector<std::string> Names;
    TRect Edges;
};

#pragma once
// The fittings catalog's services to the drawings: the information about a fitting symbol.
#include <string>

class TDM_CatDzt {
public:
    // Shows the catalog information of the fitting with the symbol, or message 1734 with the
    // trimmed symbol when the catalog has no item of it.
    static void ShowItemInfo(const std::string& symbol);
};

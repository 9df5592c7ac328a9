#pragma once
// Start-up and shut-down of the record and look-up framework's units.
#include <string>

#include "foundation/SharedUtils.h"

void InitDatafwUnits();
void DoneDatafwUnits();

// The framework's answers to the text routines below it: hint tokens resolve to their fields'
// hints, and a line item's unit is the system module's "piece". The shell installs them at
// start-up.
class TDatafwServices : public TTextServices {
public:
    void ResolveText(const std::string& Text, std::string& Result) override;
    std::string LinesItemUnitText() override;
};
TDatafwServices& DatafwServices();

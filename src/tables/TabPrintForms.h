#pragma once
// The print preview and the spreadsheet export of a table's lines: the printing module installs
// them while it lives; without them the commands do nothing.
#include <cstdint>
#include <functional>
#include <string>

class TCustomTabData;

using TTabPrintForm = std::function<void(TCustomTabData& Data, uint8_t Mode, const std::string& SettingsName)>;
struct TTabPrintForms {
    TTabPrintForm Preview;
    TTabPrintForm Export;
};
TTabPrintForms& TabPrintForms();

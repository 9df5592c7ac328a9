#pragma once
// What a table asks of the printing module: the print preview and the spreadsheet export of its
// lines, while the module lives; without it the commands do nothing.
#include <cstdint>
#include <string>

class TCustomTabData;

class TTablePrintServices {
public:
    virtual ~TTablePrintServices() = default;
    virtual void PreviewTable(TCustomTabData& Data, uint8_t Mode, const std::string& SettingsName);
    virtual void ExportTable(TCustomTabData& Data, uint8_t Mode, const std::string& SettingsName);
};
TTablePrintServices* SetTablePrintServices(TTablePrintServices* Services);
TTablePrintServices& TablePrintServices();

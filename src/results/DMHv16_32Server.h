#pragma once
// The 16/32 server data module, as far as the older tables use it: the spreadsheet export of an
// older table (the results subsystem completes it).
#include <functional>

class TTabData16;

class TDM_Hv16_32Server {
public:
    // Exports the table's lines, with the header lines when Showheader is set.
    void ExportTab16(bool Showheader, TTabData16* Data);
};

TDM_Hv16_32Server& DM_Hv16_32Server();
// The routine that carries the export out until the spreadsheet export exists (nil: nothing).
void SetExportTab16Handler(std::function<void(bool Showheader, TTabData16* Data)> Handler);

#pragma once
// The 16/32 server data module, as far as the older tables use it: the spreadsheet export of an
// older table through the adapter that reads its lines (the results subsystem completes it).
#include <functional>
#include <memory>

class TCustomTabData;
class TTabData16;
class TTabData16Interface;

class TDM_Hv16_32Server {
public:
    TDM_Hv16_32Server();
    ~TDM_Hv16_32Server();
    TDM_Hv16_32Server(const TDM_Hv16_32Server&) = delete;
    TDM_Hv16_32Server& operator=(const TDM_Hv16_32Server&) = delete;

    // Exports the table's lines, with the header lines when Showheader is set: the adapter is
    // linked to the older table for the export and unlinked afterwards.
    void ExportTab16(bool Showheader, TTabData16* Data);
    TTabData16Interface* TD_Tab16Excel() const { return FTab16Excel.get(); }

private:
    std::unique_ptr<TTabData16Interface> FTab16Excel;
};

TDM_Hv16_32Server& DM_Hv16_32Server();
// The routine that carries the export of the adapter out until the spreadsheet export exists
// (nil: nothing).
void SetExportTab16Handler(std::function<void(bool Showheader, TCustomTabData* Data)> Handler);

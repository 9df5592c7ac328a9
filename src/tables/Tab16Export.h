#pragma once
// What the older table window asks of the results' server: its export command hands the
// table's lines to the spreadsheet export. Nothing happens until the shell installs the server's.
class TTabData16;

class TTab16ExportServices {
public:
    virtual ~TTab16ExportServices() = default;
    virtual void ExportTab16(bool Showheader, TTabData16* Data);
};
TTab16ExportServices* SetTab16ExportServices(TTab16ExportServices* Services);
TTab16ExportServices& Tab16ExportServices();

#pragma once
// The older table window's export command: the table hands its lines to the spreadsheet export,
// which the results' server installs at start-up.
#include <functional>

class TTabData16;

using TTab16Export = std::function<void(bool Showheader, TTabData16* Data)>;
void SetTab16Export(TTab16Export Export);
// The installed export of the table's lines; nothing while none is installed.
void ExportTab16Lines(bool Showheader, TTabData16* Data);

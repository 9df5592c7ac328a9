#pragma once
// Connection codes of the fitting, radiator and pipe catalogs: the connection type in the high
// word, the size in the low word. The least the catalog framework uses: the catalogs of
// fittings and pipes will read the texts and sizes.
#include <cstdint>
#include <string>

class TCatItem;

// The code of a connection text; the empty integer until the fittings catalogs read texts.
int32_t ParseConnection(const std::string& Text, TCatItem* PipeItem);
// The DN index of a code; the empty byte until the pipe catalogs answer sizes.
uint8_t ConnectionDnIndex(TCatItem* PipeItem, int32_t Code);

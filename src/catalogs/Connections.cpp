#include "catalogs/Connections.h"

#include "foundation/EmptyValues.h"

int32_t ParseConnection(const std::string&, TCatItem*) { return EmptyInt; }

uint8_t ConnectionDnIndex(TCatItem*, int32_t) { return EmptyByte; }

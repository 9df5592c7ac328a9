#pragma once
// The material catalog: its items stand for items of a source catalog. The least the catalog
// framework uses; the material catalogs complete it.
#include "catalog/CustomCat.h"

class TMatCat : public TCat {
public:
    using TCat::TCat;
    // The catalog whose items the material items stand for (not owned).
    TCustomCat* SourceCat = nullptr;
};

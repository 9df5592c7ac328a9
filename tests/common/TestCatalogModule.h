#pragma once
// A catalog module made for a test: it serves as the program's module while it lives, and the
// items added are its catalog's.
#include <memory>

#include "datafw/CustomCat.h"

template <class TModule, class TItem>
class TTestCatalogModule {
public:
    TTestCatalogModule() : Module(nullptr) {}
    TItem& Add(std::unique_ptr<TItem> Item)
    {
        TItem* raw = Item.release();
        Module.Cat->AddItem(raw, true);
        return *raw;
    }
    TModule Module;
};

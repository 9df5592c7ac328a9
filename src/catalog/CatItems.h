#pragma once
// Catalog items: the least the hints and tab sets ask of them until the catalog framework is built.
#include <string>

#include "platform/rtl/Classes.h"

class TCatItem : public TObject {
public:
    // The block item that draws the item (none yet).
    virtual TCatItem* GetBlockItem() { return nullptr; }
    // Opens the item's information window (none yet).
    virtual void ShowInfo(TComponent* Owner) {}
    // A predefined item stays as long as its catalog (none yet).
    virtual bool GetPredefinied() const { return false; }
    virtual std::string GetSymbol() const { return {}; }
    virtual std::string GetDisplaySymbol() const { return GetSymbol(); }
    virtual std::string GetDescription() const { return {}; }
};

#pragma once
// The picture control of a catalog item: the block picture of the item with the symbol in the
// catalog; no picture for another kind of item, a blank symbol or no catalog.
#include <string>

#include "datafw/PictureWnd.h"

class TCustomCat;

class TCatPictureWnd : public TCustomPictureWnd {
public:
    explicit TCatPictureWnd(TComponent* AOwner);
    TCustomCat* GetCat() const { return FCat; }
    void SetCat(TCustomCat* Catalog);
    const std::string& GetSymbol() const { return FSymbol; }
    // Kept trimmed.
    void SetSymbol(const std::string& Symbol);

private:
    void Refresh();
    TCustomCat* FCat = nullptr;
    std::string FSymbol;
};

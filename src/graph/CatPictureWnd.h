#pragma once
// The picture control of a catalog item's block: the least the catalog windows ask of it until
// the drawing engine draws blocks; it keeps the catalog and symbol and shows its empty frame.
#include <string>

#include "graph/PictureWnd.h"

class TCustomCat;

class TCatPictureWnd : public TCustomPictureWnd {
public:
    explicit TCatPictureWnd(TComponent* AOwner);
    TCustomCat* GetCat() const { return FCat; }
    void SetCat(TCustomCat* Catalog);
    const std::string& GetSymbol() const { return FSymbol; }
    void SetSymbol(const std::string& Symbol);

private:
    TCustomCat* FCat = nullptr;
    std::string FSymbol;
};

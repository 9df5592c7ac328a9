/*
 * Shows the picture of the catalog item that has the given symbol; both setters end in Refresh,
 * which looks the item up anew.
 */
#include "catalog/CatPictureWnd.h"

#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "foundation/PictureDrawing.h"
#include "platform/rtl/SysUtils.h"

TCatPictureWnd::TCatPictureWnd(TComponent* AOwner) : TCustomPictureWnd(AOwner) { SetBounds(0, 0, 100, 100); }

void TCatPictureWnd::SetCat(TCustomCat* Catalog)
{
    if (Catalog == FCat) return;
    FCat = Catalog;
    Refresh();
}

void TCatPictureWnd::SetSymbol(const std::string& Symbol)
{
    const std::string trimmed = Trim(Symbol);
    if (trimmed == FSymbol) return;
    FSymbol = trimmed;
    Refresh();
}

void TCatPictureWnd::Refresh()
{
    TCatItem* item = FCat && !FSymbol.empty() ? FCat->FindBySymbol(FSymbol, false) : nullptr;
    auto* block = dynamic_cast<TPictureBlock*>(item);
    // An item that is no picture block clears the former picture, just as an unknown symbol does.
    FPicture = block ? block->GetPicture() : nullptr;
    Invalidate();
}

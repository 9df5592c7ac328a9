/*
 * Starts the control at 100 by 100 and repaints it only when its catalog or symbol really changes.
 */
#include "graph/CatPictureWnd.h"

TCatPictureWnd::TCatPictureWnd(TComponent* AOwner) : TCustomPictureWnd(AOwner) { SetBounds(0, 0, 100, 100); }

void TCatPictureWnd::SetCat(TCustomCat* Catalog)
{
    if (Catalog == FCat) return;
    FCat = Catalog;
    Invalidate();
}

void TCatPictureWnd::SetSymbol(const std::string& Symbol)
{
    if (Symbol == FSymbol) return;
    FSymbol = Symbol;
    Invalidate();
}

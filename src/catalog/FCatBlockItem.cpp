/*
 * Builds the block item form, giving it a name and caption.
 */
#include "catalog/FCatBlockItem.h"

TF_CatBlockItem::TF_CatBlockItem(TComponent* AOwner) : TCustomCatItemForm0(AOwner)
{
    SetName("F_CatBlockItem");
    SetCaption("Charakterystyka bloku");
}

#pragma once
// The item form of a block catalog item. The drawing of the block's picture and its fields
// come with the drawing module; until then the form shows the item's page empty.
#include "catalog/CatItemForm.h"

class TF_CatBlockItem : public TCustomCatItemForm0 {
public:
    explicit TF_CatBlockItem(TComponent* AOwner);
};

#pragma once
// Block items with drawings of their own for the tests of forms that draw an item's blocks and
// picture: each drawing is a frame with Lines crossing strokes, so two blocks look different.
#include <memory>
#include <string>

#include "datafw/CustomCat.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/VectPicture.h"

inline TCatBlockItem* AddDrawnBlock(TCustomCat& Cat, const std::string& Symbol, int Lines)
{
    auto* block = new TCatBlockItem;
    block->SetProdSymbol(Symbol);
    block->Views = TCatBlockItem::bvDiagram | TCatBlockItem::bvPlan | TCatBlockItem::bvCross;
    auto picture = std::make_unique<TVectPicture>(nullptr);
    TLayer* layer = picture->GetDefaultLayer();
    layer->Add(new TRectangleObject(0, 0, 400, 200));
    for (int i = 0; i < Lines; ++i) layer->Add(new TLineObject(i * 400 / Lines, 0, (i + 1) * 400 / Lines, 200));
    block->OwnPicture(std::move(picture));
    block->ComputeExtents();
    Cat.AddItem(block, true);
    return block;
}

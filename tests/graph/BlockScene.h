#pragma once
// A catalog holding one block item "ZAW" and a picture that finds its blocks in that catalog.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "datafw/CustomCat.h"
#include "graph/BlockObjects.h"
#include "graph/Blocks.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/VectPicture.h"

struct TBlockScene {
    TCat Cat{nullptr};
    TVectPicture Picture{nullptr};
    TCatBlockItem* Item = nullptr;

    // The item drawn by the objects given (its relative points taken out of the drawing).
    TBlockScene(int32_t Flags, std::initializer_list<TGraphObject*> Objects)
    {
        auto item = std::make_unique<TCatBlockItem>(uint8_t{0});
        item->SetProdSymbol("ZAW");
        item->Flags = Flags;
        for (TGraphObject* o : Objects) item->Picture->GetDefaultLayer()->Add(o);
        item->ExtractPoints();
        Item = item.get();
        Cat.SetSortMode(0);
        Cat.AddItem(item.release(), false);
        Cat.AttachItems();
        Picture.Catalog = &Cat;
        Picture.EnsureDefaultLayer();
    }
    // A 40 x 20 block with a turning point at (50, 0).
    explicit TBlockScene(int32_t Flags)
        : TBlockScene(Flags, {new TRectangleObject(0, 0, 40, 20), new TRelativeRotatePointObject(50, 0)})
    {
    }
    TBlockObject* Place(int32_t X, int32_t Y, const std::string& Symbol = "ZAW")
    {
        auto* b = new TBlockObject(X, false, Y);
        Picture.GetDefaultLayer()->Add(b);
        b->SetBlockSymbol(Symbol);
        return b;
    }
};

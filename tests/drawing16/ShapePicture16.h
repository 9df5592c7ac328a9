#pragma once
// A picture with one layer "Stropy" (a default layer name) whose origin is (100, 200), for the
// tests of the drawing shapes.
#include <gtest/gtest.h>

#include <memory>

#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"

class ShapePicture16 : public testing::Test {
protected:
    void SetUp() override
    {
        NextObjectId = 0;
        Picture = std::make_unique<TVectPicture16>(nullptr);
        auto layer = std::make_unique<TLayer16>(nullptr);
        layer->NameStr = "Stropy";
        Layer = layer.get();
        Picture->AddLayer(std::move(layer));
        Picture->OriginX = 100;
        Picture->OriginY = 200;
    }
    template <class T>
    T* Add(T* obj)
    {
        Layer->AddObject(obj);
        return obj;
    }
    std::unique_ptr<TVectPicture16> Picture;
    TLayer16* Layer = nullptr;
};

#pragma once
// A new project document with its riser picture at hand; pipe ends within 6 units join.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"

class RiserDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedCatch = ConnectionCatchDistance;
        ConnectionCatchDistance = 6;
        Fresh();
    }
    void TearDown() override
    {
        doc.reset();
        ConnectionCatchDistance = savedCatch;
    }
    // A new document; the fixtures add what their riser holds.
    virtual void Fresh()
    {
        doc.reset();
        doc = std::make_unique<TDane>();
        picture = doc->Pictures.front().get();
    }
    // An object of class T from (x1, y1) to (x2, y2) on the picture's layer of that name.
    template <class T>
    T* AddTo(const char* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        auto* p = new T(x1, y1, x2, y2);
        EXPECT_TRUE(picture->TypedLayer(layer)->AddObject(p));
        return p;
    }

    int32_t savedCatch = 6;
    std::unique_ptr<TDane> doc;
    THvVectPicture* picture = nullptr;
};

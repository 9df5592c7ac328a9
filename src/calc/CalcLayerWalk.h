#pragma once
// The walk over the objects of a named layer of every picture. A template, so that the routine is
// called directly for each object; kept out of calc/CalcRun.h, which stays light.
#include "calc/CalcRun.h"
#include "drawing16/Layer16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"

template <class Fn>
void TCalcObject::ForEachOnLayer(const char* layer, Fn&& routine)
{
    for (int p = 0; p < Document.PictureCount(); ++p) {
        TLayer16* objects = Document.Picture(p)->TypedLayer(layer);
        if (!objects) continue;
        for (int32_t i = 0; i < objects->Count(); ++i) routine(*objects->At(i));
    }
}

#pragma once
// Lays a loose object (one a test made on its own, off any layer) on a document's picture while
// the guard lives: what the object's calculation reads of its project (the general data, a
// cooling run) it then reads from that document, as an object drawn in it does. The object is
// not added to the layer's list, so nothing numbers or draws it; the guard must go first.
#include "drawing16/GraphObject16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"

class TOnDocument {
public:
    TOnDocument(TDane& document, TGraphObject16& object) : FObject(object)
    {
        FObject.Layer = document.Pictures.front()->GetLayer(0);
    }
    ~TOnDocument() { FObject.Layer = nullptr; }
    TOnDocument(const TOnDocument&) = delete;
    TOnDocument& operator=(const TOnDocument&) = delete;

private:
    TGraphObject16& FObject;
};

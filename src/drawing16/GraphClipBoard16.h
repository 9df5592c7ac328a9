#pragma once
// The drawing clipboard of the older engine: copies of objects kept on copies of their layers
// between a copy and a paste, so that a paste puts every object back on the layer of the same
// name; mirrored copies of the selection are made through it as well.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "drawing16/GraphObject16.h"

class TLayer16;
class TVectPicture16;

namespace v16 {

class TGraphClipBoard {
public:
    TGraphClipBoard();
    ~TGraphClipBoard();
    TGraphClipBoard(const TGraphClipBoard&) = delete;
    TGraphClipBoard& operator=(const TGraphClipBoard&) = delete;

    std::unique_ptr<TLayer16> GroupsLayer;
    // Copies of the source layers (owned), made as objects of those layers arrive.
    std::vector<TLayer16*> Layers;
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
    // Box of the copied objects.
    TUpdateRegion16 Bounds;

    // A copy of an object that is not inside a group (its group is copied instead), or nil.
    TGraphObject16* AddObject(TGraphObject16* obj);
    void CopySelection(TVectPicture16& picture);
    void CopyPicture(TVectPicture16& picture);
    void ForEachObject(const std::function<void(TGraphObject16*)>& action) const;
    void MoveAll(int32_t DX, int32_t DY);
    bool IsEmpty() const { return Layers.empty(); }
    // Copies everything into the picture, shifted by the offset, and selects the copies.
    void PasteInto(TVectPicture16& picture);
    // Mirrors the copies about the right (left) edge of their box; false, after message 52004,
    // when the mirrored copy would leave the drawing space.
    bool MirrorRight();
    bool MirrorLeft();

private:
    void MirrorAll(int32_t axis);
};

} // namespace v16

// The engine's clipboard, replaced by every copy.
extern std::unique_ptr<v16::TGraphClipBoard> GraphClipBoard16;
// Set when a picture refused some of the objects pasted into it.
extern bool RefusedObjects16;

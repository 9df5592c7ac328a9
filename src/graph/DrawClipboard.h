#pragma once
// The drawing clipboard: copies of graph objects held between a copy and a paste, on copies of
// their layers (groups on a groups layer of its own), with their extent; it also serves the
// mirrored copies. It lives in memory only.
#include <cstdint>
#include <memory>
#include <vector>

#include "graph/VectorSettings.h"
#include "platform/gui/Graphics.h"

class TGraphObject;
class TLayer;
class TVectPicture;

class TGraphClipBoard : public TObject {
public:
    TGraphClipBoard();
    ~TGraphClipBoard() override;
    TGraphClipBoard(const TGraphClipBoard&) = delete;
    TGraphClipBoard& operator=(const TGraphClipBoard&) = delete;

    TLayer* GetGroupsLayer() const { return FGroups.get(); }
    // Copies of the source layers, each with the copies of the objects that lay on it (owned).
    const std::vector<TLayer*>& Layers() const { return FLayers; }
    TPoint PasteOffset{0, 0};
    // The bounds of the copies widened to the grid, and as copied.
    TUpdateRegion Extent{false};
    TUpdateRegion RawExtent{false};

    void Copy(TVectPicture* Picture);
    void CopyAll(TVectPicture* Picture);
    // Copies of the held objects put into the picture (selected unless PlaceOnly or their
    // source was drawn normal), each moved by PasteOffset; one paste step unless NoUndo.
    void Paste(TVectPicture* Picture, bool JoinUndo, bool NoUndo, bool PlaceOnly,
               std::vector<TGraphObject*>* NewObjects);
    void ShiftBy(int32_t DX, int32_t DY);
    // True while no layer copy is held.
    bool IsEmpty() const { return FLayers.empty(); }
    // Mirror the held objects beside their extent (198816 when that leaves the drawing area).
    bool MirrorLeft(int32_t Origin, int32_t Grid);
    bool MirrorRight(int32_t Origin, int32_t Grid);
    bool MirrorTop(int32_t Origin, int32_t Grid);
    bool MirrorBottom(int32_t Origin, int32_t Grid);

private:
    void CopyObject(TGraphObject* Object);
    bool Mirror(int32_t Side, int32_t Origin, int32_t Grid);
    std::unique_ptr<TLayer> FGroups;
    std::vector<TLayer*> FLayers;
};

// The program's drawing clipboard (made anew by every copy); nil before the first.
extern TGraphClipBoard* DrawClipboard;
// Replaces the drawing clipboard (the previous one is freed); nil frees it.
void SetDrawClipboard(TGraphClipBoard* Clipboard);
// The groups layer copies of groups go onto while objects are copied (nil: by layer name).
extern TLayer* CopyGroupsLayer;

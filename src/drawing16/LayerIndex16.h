#pragma once
// A bucket index of a layer's objects by their boxes, so that searches near a point visit the
// few objects there instead of the whole layer. A line's box spans its two ends; any other
// object's box is its point (X, Y). The layer keeps it up to date as objects join, move and
// leave; searches made outside a connection session check every box again first, which also
// finds the list changed behind its back (it is then made again).
#include <cstdint>
#include <unordered_map>
#include <vector>

class TGraphObject16;
class TLayer16;
struct TDrawRect16;

class TLayerIndex16 {
public:
    explicit TLayerIndex16(TLayer16& layer);

    // The object was appended to the layer, or left it.
    void Insert(TGraphObject16* obj);
    void Erase(TGraphObject16* obj);
    // The object's box may have changed.
    void Update(TGraphObject16* obj);
    // Every box checked against its object; the index is made again when the layer's list
    // does not match it.
    void Sync();
    // Sync, unless already done in the connection session running.
    void Refresh();
    // The objects whose box meets the rectangle, in the layer's order.
    void Query(const TDrawRect16& rect, std::vector<TGraphObject16*>& found);
    // The same for the point's neighbourhood of the given reach.
    void QueryNear(int32_t x, int32_t y, int32_t reach, std::vector<TGraphObject16*>& found);
    // The same for the object's own box grown by reach.
    void QueryAround(const TGraphObject16& obj, int32_t reach, std::vector<TGraphObject16*>& found);

private:
    struct TEntry {
        TGraphObject16* Obj = nullptr;
        int64_t Order = 0;
        int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
        uint32_t Stamp = 0;
        bool Oversized = false;
        bool Line = false;
    };

    void Rebuild();
    void Place(TEntry& e);
    void Unplace(TEntry& e);
    static void BoxOf(const TGraphObject16& o, bool line, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);

    TLayer16& FLayer;
    std::unordered_map<const TGraphObject16*, TEntry> FEntries;
    std::unordered_map<uint64_t, std::vector<TEntry*>> FCells;
    std::vector<TEntry*> FOversized;
    int64_t FNextOrder = 0;
    uint32_t FStamp = 0;
    uint64_t FSyncedIn = 0;
};

// While one lives, the searches trust the indexes once each has been checked (the connection
// code's own changes keep them up to date).
class TLayerIndexSession16 {
public:
    TLayerIndexSession16();
    ~TLayerIndexSession16();
    TLayerIndexSession16(const TLayerIndexSession16&) = delete;
    TLayerIndexSession16& operator=(const TLayerIndexSession16&) = delete;
};

// The layer's index, made on first use; outside a session every box is checked again first.
TLayerIndex16& LayerBoxIndex16(TLayer16& layer);
// What the layer tells its index: an object appended or gone, every object gone.
void LayerIndexAdded16(TLayer16& layer, TGraphObject16* obj);
void LayerIndexRemoved16(TLayer16& layer, TGraphObject16* obj);
void LayerIndexDrop16(const TLayer16& layer);
// The object's box may have changed: its layer's index follows.
void IndexNoteMoved16(TGraphObject16& obj);

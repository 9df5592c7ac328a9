/*
 * Spreads a layer's objects over a grid of square cells, so that a search reads the cells its
 * rectangle touches plus a list of oversized boxes. Each entry remembers the box it was filed
 * under; moving and removing work from that stored box, and Query trusts it. LayerBoxIndex16 is
 * the way in: it finds or makes the index and brings it up to date before handing it out. Sessions
 * and indexes share one session number, which lets a check be skipped once it was done under the
 * running session.
 */
#include "drawing16/LayerIndex16.h"

#include <algorithm>
#include <memory>

#include "drawing16/BasgrobjShapes.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"

namespace {

// Cells of 128 units; an object over more than 256 cells is looked at by every search instead.
constexpr int BoxIndexCellShift = 7;
// Counted inclusively on both axes: a level line from 0 to 32767 fills 256 cells and is still
// filed by cell, one from 0 to 32768 fills 257 and goes to the oversized list.
constexpr int64_t BoxIndexMostCells = 256;

int BoxIndexSessionDepth = 0;
// Raised by each outermost session, so a running session has at least 1 and a 0 in FSyncedIn can
// stand for no session.
uint64_t BoxIndexSessionId = 0;

// The shift rounds down for negatives too: -1 falls in cell -1, 0 to 127 in cell 0.
int64_t BoxIndexCell(int32_t v) { return int64_t(v) >> BoxIndexCellShift; }

// Cell numbers come from 32-bit coordinates, so different cells never share a key; the inner casts
// keep a negative cy from filling the upper half with ones.
uint64_t BoxIndexKey(int64_t cx, int64_t cy) { return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cy); }

} // namespace

TLayerIndex16::TLayerIndex16(TLayer16& layer) : FLayer(layer)
{
    Rebuild();
    FSyncedIn = BoxIndexSessionDepth > 0 ? BoxIndexSessionId : 0;
}

void TLayerIndex16::BoxOf(const TGraphObject16& o, bool line, int32_t& left, int32_t& top, int32_t& right,
                          int32_t& bottom)
{
    left = right = o.X;
    top = bottom = o.Y;
    if (!line) return;
    const auto& l = static_cast<const v16::TLineObject&>(o);
    const int32_t ex = AddCoord16(o.X, l.DX), ey = AddCoord16(o.Y, l.DY);
    left = std::min(left, ex);
    right = std::max(right, ex);
    top = std::min(top, ey);
    bottom = std::max(bottom, ey);
}

void TLayerIndex16::Place(TEntry& e)
{
    BoxOf(*e.Obj, e.Line, e.Left, e.Top, e.Right, e.Bottom);
    const int64_t cx1 = BoxIndexCell(e.Left), cx2 = BoxIndexCell(e.Right), cy1 = BoxIndexCell(e.Top), cy2 = BoxIndexCell(e.Bottom);
    e.Oversized = (cx2 - cx1 + 1) * (cy2 - cy1 + 1) > BoxIndexMostCells;
    if (e.Oversized) {
        FOversized.push_back(&e);
        return;
    }
    for (int64_t cx = cx1; cx <= cx2; ++cx)
        for (int64_t cy = cy1; cy <= cy2; ++cy) FCells[BoxIndexKey(cx, cy)].push_back(&e);
}

// Finds the cells from the box stored in the entry, not from the object, so it has to run before
// that box is overwritten.
void TLayerIndex16::Unplace(TEntry& e)
{
    const auto drop = [&e](std::vector<TEntry*>& list) {
        auto it = std::find(list.begin(), list.end(), &e);
        if (it != list.end()) list.erase(it);
    };
    if (e.Oversized) {
        drop(FOversized);
        return;
    }
    const int64_t cx1 = BoxIndexCell(e.Left), cx2 = BoxIndexCell(e.Right), cy1 = BoxIndexCell(e.Top), cy2 = BoxIndexCell(e.Bottom);
    for (int64_t cx = cx1; cx <= cx2; ++cx)
        for (int64_t cy = cy1; cy <= cy2; ++cy) {
            auto cell = FCells.find(BoxIndexKey(cx, cy));
            if (cell == FCells.end()) continue;
            drop(cell->second);
            // Query weighs its range against FCells.size(), so emptied cells must not linger in
            // that count.
            if (cell->second.empty()) FCells.erase(cell);
        }
}

void TLayerIndex16::Rebuild()
{
    FEntries.clear();
    FCells.clear();
    FOversized.clear();
    FNextOrder = 0;
    for (int32_t i = 0; i < FLayer.Count(); ++i) Insert(FLayer.At(i));
}

void TLayerIndex16::Insert(TGraphObject16* obj)
{
    // The cells keep pointers into FEntries, which stay valid when an unordered_map grows. An
    // object already present leaves its old cells first and moves to the end of the order.
    auto [it, added] = FEntries.try_emplace(obj);
    if (!added) Unplace(it->second);
    TEntry& e = it->second;
    e.Obj = obj;
    e.Order = FNextOrder++;
    e.Line = dynamic_cast<v16::TLineObject*>(obj) != nullptr;
    Place(e);
}

void TLayerIndex16::Erase(TGraphObject16* obj)
{
    auto it = FEntries.find(obj);
    if (it == FEntries.end()) return;
    Unplace(it->second);
    FEntries.erase(it);
}

void TLayerIndex16::Update(TGraphObject16* obj)
{
    auto it = FEntries.find(obj);
    if (it == FEntries.end()) return;
    TEntry& e = it->second;
    int32_t left, top, right, bottom;
    // Measured into locals because Unplace still needs the old box.
    BoxOf(*e.Obj, e.Line, left, top, right, bottom);
    if (left == e.Left && top == e.Top && right == e.Right && bottom == e.Bottom) return;
    Unplace(e);
    Place(e);
}

void TLayerIndex16::Sync()
{
    bool matches = FEntries.size() == static_cast<size_t>(FLayer.Count());
    int64_t previous = -1;
    for (int32_t i = 0; matches && i < FLayer.Count(); ++i) {
        auto it = FEntries.find(FLayer.At(i));
        // Equal sizes and strictly rising Order values prove that list and index hold the same
        // objects in the same sequence. Gaps are fine: after a removal 0, 2, 3 still matches,
        // while 2, 0, 3 forces a rebuild.
        matches = it != FEntries.end() && it->second.Order > previous;
        if (!matches) break;
        previous = it->second.Order;
        Update(FLayer.At(i));
    }
    if (!matches) Rebuild();
}

void TLayerIndex16::Refresh()
{
    if (BoxIndexSessionDepth > 0 && FSyncedIn == BoxIndexSessionId) return;
    Sync();
    FSyncedIn = BoxIndexSessionDepth > 0 ? BoxIndexSessionId : 0;
}

void TLayerIndex16::Query(const TDrawRect16& rect, std::vector<TGraphObject16*>& found)
{
    found.clear();
    // Each query has its own stamp, so an object filed in several cells is tested once. When the
    // counter wraps to 0 the old stamps are wiped, as they could equal a coming one.
    if (++FStamp == 0) {
        for (auto& [obj, e] : FEntries) e.Stamp = 0;
        FStamp = 1;
    }
    std::vector<TEntry*> hits;
    const auto take = [&](TEntry* e) {
        if (e->Stamp == FStamp) return;
        e->Stamp = FStamp;
        if (e->Right < rect.Left || e->Left > rect.Right || e->Bottom < rect.Top || e->Top > rect.Bottom) return;
        hits.push_back(e);
    };
    const int64_t cx1 = BoxIndexCell(rect.Left), cx2 = BoxIndexCell(rect.Right), cy1 = BoxIndexCell(rect.Top), cy2 = BoxIndexCell(rect.Bottom);
    // When the range has more cells than are occupied, walking the occupied ones is shorter: 0 to
    // 1000 on both axes makes 8 by 8 = 64 cells, too many if only 40 exist.
    if ((cx2 - cx1 + 1) * (cy2 - cy1 + 1) > int64_t(FCells.size())) {
        for (auto& [key, list] : FCells)
            for (TEntry* e : list) take(e);
    } else {
        for (int64_t cx = cx1; cx <= cx2; ++cx)
            for (int64_t cy = cy1; cy <= cy2; ++cy) {
                auto cell = FCells.find(BoxIndexKey(cx, cy));
                if (cell == FCells.end()) continue;
                for (TEntry* e : cell->second) take(e);
            }
    }
    for (TEntry* e : FOversized) take(e);
    // The cells yield hits in no fixed order; sorting by Order restores the layer's.
    std::sort(hits.begin(), hits.end(), [](const TEntry* a, const TEntry* b) { return a->Order < b->Order; });
    found.reserve(hits.size());
    for (const TEntry* e : hits) found.push_back(e->Obj);
}

void TLayerIndex16::QueryNear(int32_t x, int32_t y, int32_t reach, std::vector<TGraphObject16*>& found)
{
    const TDrawRect16 rect{SubCoord16(x, reach), SubCoord16(y, reach), AddCoord16(x, reach), AddCoord16(y, reach)};
    Query(rect, found);
}

void TLayerIndex16::QueryAround(const TGraphObject16& obj, int32_t reach, std::vector<TGraphObject16*>& found)
{
    TDrawRect16 rect;
    BoxOf(obj, dynamic_cast<const v16::TLineObject*>(&obj) != nullptr, rect.Left, rect.Top, rect.Right, rect.Bottom);
    Query({SubCoord16(rect.Left, reach), SubCoord16(rect.Top, reach), AddCoord16(rect.Right, reach),
           AddCoord16(rect.Bottom, reach)},
          found);
}

TLayerIndexSession16::TLayerIndexSession16()
{
    // A nested session keeps the outer number, so indexes checked under the outer one are not
    // checked again.
    if (BoxIndexSessionDepth++ == 0) ++BoxIndexSessionId;
}

TLayerIndexSession16::~TLayerIndexSession16() { --BoxIndexSessionDepth; }

namespace {

// The layers' indexes; a layer has one once a search asked for it.
std::unordered_map<const TLayer16*, std::unique_ptr<TLayerIndex16>>& BoxIndexes()
{
    // Never freed: layers of objects that live until the program ends still tell it.
    static auto* indexes = new std::unordered_map<const TLayer16*, std::unique_ptr<TLayerIndex16>>;
    return *indexes;
}

TLayerIndex16* BoxIndexOf(const TLayer16& layer)
{
    auto& indexes = BoxIndexes();
    if (indexes.empty()) return nullptr;
    auto it = indexes.find(&layer);
    return it == indexes.end() ? nullptr : it->second.get();
}

} // namespace

TLayerIndex16& LayerBoxIndex16(TLayer16& layer)
{
    if (TLayerIndex16* index = BoxIndexOf(layer)) {
        index->Refresh();
        return *index;
    }
    auto& made = BoxIndexes()[&layer];
    made = std::make_unique<TLayerIndex16>(layer);
    return *made;
}

void LayerIndexAdded16(TLayer16& layer, TGraphObject16* obj)
{
    // A layer without an index needs no notice: the first search reads its whole list.
    if (TLayerIndex16* index = BoxIndexOf(layer)) index->Insert(obj);
}

void LayerIndexRemoved16(TLayer16& layer, TGraphObject16* obj)
{
    if (TLayerIndex16* index = BoxIndexOf(layer)) index->Erase(obj);
}

void LayerIndexDrop16(const TLayer16& layer)
{
    if (!BoxIndexOf(layer)) return;
    // The map is keyed by address, so the index has to go before the layer does, and a reference
    // got from LayerBoxIndex16 ends here.
    BoxIndexes().erase(&layer);
}

void IndexNoteMoved16(TGraphObject16& obj)
{
    if (!obj.Layer) return;
    if (TLayerIndex16* index = BoxIndexOf(*obj.Layer)) index->Update(&obj);
}

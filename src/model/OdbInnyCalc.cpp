// The other heat receiver in a calculation run: a fixed heat and a fixed resistance; its flow or
// its cooling follows from the other.
#include <algorithm>
#include <climits>
#include <iterator>
#include <cmath>
#include <cstdlib>

#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/HvFileStream.h"
#include "foundation/StreamValues16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/OdbInny.h"
#include "model/Pipe1.h"
#include "foundation/CachedCast.h"

namespace {

// Field codes of the other receivers' table.
enum : uint8_t { OdbCalcHeat = 0, OdbCalcFlow = 1, OdbCalcCooling = 2, OdbCalcResistance = 3, OdbCalcCapacity = 4 };
constexpr uint8_t OdbCalcKind = 80;
// The coefficient of a receiver without a given resistance: 0.01 Pa at its flow.
constexpr double OdbCalcLeastResistance = 0.01;

bool OdbCalcEmpty(double v) { return v == EmptyReal; }

// The design temperature difference of the receiver's general data (0 when not given).
double OdbCalcDesignDrop(const TOdbInny& r)
{
    const TDOgol* general = GeneralDataOf(r);
    return general && general->TemperatureDifference != TDOgol::EmptyInt16 ? general->TemperatureDifference : 0;
}

void OdbCalcPost(TOdbInny& r, uint16_t message, uint8_t field = 0, double v1 = EmptyReal, double v2 = EmptyReal)
{
    TCheckContext context;
    context.Place = OdbCalcKind;
    context.ObjectNo = r.ElementNumber();
    context.Section1 = r.GetDesignation();
    context.Column = field;
    Errors16().AddErrorObjectNameValues(context, message, std::string(), v1, v2);
}

int32_t OdbCalcHalf(int32_t v) { return static_cast<int32_t>(std::nearbyint(v / 2.0)); }

// Ends nearer than 5 units by their rounded distance. Ends 5 or more apart along one axis are not,
// and within 2^30 along both their distance cannot overflow either: it is worked out for the rest.
bool OdbCalcEndsNear(int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    const int64_t dx = std::llabs(int64_t(ax) - bx), dy = std::llabs(int64_t(ay) - by);
    constexpr int64_t sure = int64_t(1) << 30;
    if ((dx >= 5 || dy >= 5) && dx <= sure && dy <= sure) return false;
    return PointDistance16(ax, ay, bx, by) < 5;
}

} // namespace

bool TOdbInny::OverlapsReceiver(TGraphObject16& other)
{
    if (&other == this) return false;
    auto* line = CachedCast<v16::TLineObject>(&other);
    if (!line) return false;
    if (auto* marks = CachedCast<TOdbInny>(&other); marks && marks->ObjectSubtype == 0) {
        for (const auto& [ox, oy] : {std::pair{marks->X, marks->Y}, std::pair{marks->X + marks->DX, marks->Y + marks->DY}})
            for (const auto& [px, py] : {std::pair{X, Y}, std::pair{X + DX, Y + DY}})
                if (OdbCalcEndsNear(ox, oy, px, py)) return true;
        return false;
    }
    const int32_t h = OdbCalcHalf(DX), v = OdbCalcHalf(DY);
    const int32_t points[9][2] = {{X, Y},         {X + DX, Y + DY}, {X + DX, Y},     {X, Y + DY}, {X + h, Y},
                                  {X + h, Y + DY}, {X + DX, Y + v},  {X, Y + v},      {X + h, Y + v}};
    const int32_t rx = std::min(line->X, line->X + line->DX), ry = std::min(line->Y, line->Y + line->DY);
    const int32_t w = std::abs(line->DX), hgt = std::abs(line->DY);
    for (const auto& p : points)
        if (PointInRectOpen(p[0], p[1], rx, ry, w, hgt)) return true;
    return false;
}

namespace {

// Cells of the overlap grid are 2^8 = 256 drawing units wide: the cell of a place is a shift
// (rounding down, below the origin too).
constexpr int OdbGridCellBits = 8;
// A box over more cells than this is kept apart.
constexpr int64_t OdbGridMaxCells = 64;
// How far beyond its box another object can still overlap a receiver (connection marks count
// ends nearer than 5 units).
constexpr int64_t OdbGridReach = 6;

const TReceiverOverlapGrid* OdbCurrentGrid = nullptr;

int64_t OdbGridKey(int64_t cx, int64_t cy) { return cx * 0x100000000LL + cy; }

int64_t OdbGridCellOf(int64_t v) { return v >> OdbGridCellBits; }

// A box over at most this many cells looks each of them up by its key; a larger one searches the
// keys column by column.
constexpr int64_t OdbGridProbeCells = 16;

size_t OdbGridSlot(int64_t key, size_t mask)
{
    return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
}

} // namespace

TReceiverOverlapGrid::TReceiverOverlapGrid(std::initializer_list<TLayer16*> layers) : FPrevious(OdbCurrentGrid)
{
    Build(layers.begin(), layers.end());
}

TReceiverOverlapGrid::TReceiverOverlapGrid(const THvVectPicture& picture, std::initializer_list<const char*> names)
    : FPrevious(OdbCurrentGrid)
{
    std::vector<TLayer16*> layers;
    for (const char* name : names) {
        TLayer16* layer = picture.TypedLayer(name);
        FNamed.push_back({&picture, name, layer});
        layers.push_back(layer);
    }
    Build(layers.data(), layers.data() + layers.size());
}

TLayer16* TReceiverOverlapGrid::TypedLayerOf(const THvVectPicture& picture, const char* name)
{
    for (const TReceiverOverlapGrid* grid = Current(); grid; grid = grid->FPrevious)
        for (const TNamedLayer& kept : grid->FNamed)
            if (kept.Name == name && kept.Picture == &picture) return kept.Layer;
    return picture.TypedLayer(name);
}

void TReceiverOverlapGrid::Build(TLayer16* const* first, TLayer16* const* last)
{
    // The cells each object's box covers, in layer order.
    struct TCover {
        int32_t Place;
        int64_t X1, Y1, X2, Y2;
    };
    std::vector<TCover> covers;
    std::vector<std::pair<int64_t, int32_t>> cells;
    for (TLayer16* const* it = first; it != last; ++it) {
        TLayer16* layer = *it;
        if (!layer) continue;
        TLayerGrid& grid = FLayers.emplace_back();
        grid.Layer = layer;
        covers.clear();
        size_t entries = 0;
        int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
        for (int32_t i = 0; i < layer->Count(); ++i) {
            TGraphObject16* obj = layer->At(i);
            if (!obj) continue;
            // A line object by its box, any other by its point.
            auto* line = CachedCast<v16::TLineObject>(obj);
            const int64_t dx = line ? line->DX : 0, dy = line ? line->DY : 0;
            const int64_t x1 = OdbGridCellOf(std::min<int64_t>(obj->X, obj->X + dx));
            const int64_t x2 = OdbGridCellOf(std::max<int64_t>(obj->X, obj->X + dx));
            const int64_t y1 = OdbGridCellOf(std::min<int64_t>(obj->Y, obj->Y + dy));
            const int64_t y2 = OdbGridCellOf(std::max<int64_t>(obj->Y, obj->Y + dy));
            const int64_t area = (x2 - x1 + 1) * (y2 - y1 + 1);
            if (area > OdbGridMaxCells) {
                grid.Large.push_back(i);
                grid.LargeBoxes.push_back({std::min<int64_t>(obj->X, obj->X + dx), std::min<int64_t>(obj->Y, obj->Y + dy),
                                           std::max<int64_t>(obj->X, obj->X + dx), std::max<int64_t>(obj->Y, obj->Y + dy)});
                continue;
            }
            covers.push_back({i, x1, y1, x2, y2});
            entries += static_cast<size_t>(area);
            left = std::min(left, x1), top = std::min(top, y1), right = std::max(right, x2), bottom = std::max(bottom, y2);
        }
        // (A layer of large boxes alone covers no cell: its field has no size.)
        const int64_t columns = covers.empty() ? 0 : right - left + 1, rows = covers.empty() ? 0 : bottom - top + 1;
        if (!covers.empty() && columns * rows <= 4 * static_cast<int64_t>(entries) + 1024) {
            // The boxes lie close together: the cells of their field are counted, and the places
            // handed out in layer order, each cell's ascending.
            grid.Field = true;
            grid.Left = left, grid.Top = top, grid.Columns = columns, grid.Rows = rows;
            const auto at = [left, top, rows](int64_t cx, int64_t cy) {
                return static_cast<size_t>((cx - left) * rows + (cy - top));
            };
            const size_t field = static_cast<size_t>(columns * rows);
            // Counted one further on, Starts[cell + 1] becomes the cell's start; handing out the
            // places moves it on to the cell's end, which is the next cell's start.
            grid.Starts.assign(field + 2, 0);
            for (const TCover& c : covers)
                for (int64_t cx = c.X1; cx <= c.X2; ++cx)
                    for (int64_t cy = c.Y1; cy <= c.Y2; ++cy) ++grid.Starts[at(cx, cy) + 2];
            for (size_t cell = 1; cell <= field; ++cell) grid.Starts[cell + 1] += grid.Starts[cell];
            grid.Places.resize(entries);
            for (const TCover& c : covers)
                for (int64_t cx = c.X1; cx <= c.X2; ++cx)
                    for (int64_t cy = c.Y1; cy <= c.Y2; ++cy)
                        grid.Places[static_cast<size_t>(grid.Starts[at(cx, cy) + 1]++)] = c.Place;
            grid.Starts.pop_back();
            continue;
        }
        // Far apart: by cell, and within a cell by place.
        cells.clear();
        cells.reserve(entries);
        for (const TCover& c : covers)
            for (int64_t cx = c.X1; cx <= c.X2; ++cx)
                for (int64_t cy = c.Y1; cy <= c.Y2; ++cy) cells.emplace_back(OdbGridKey(cx, cy), c.Place);
        std::sort(cells.begin(), cells.end());
        grid.Places.reserve(cells.size());
        for (const auto& [key, place] : cells) {
            if (grid.Keys.empty() || grid.Keys.back() != key) {
                grid.Keys.push_back(key);
                grid.Starts.push_back(static_cast<int32_t>(grid.Places.size()));
            }
            grid.Places.push_back(place);
        }
        grid.Starts.push_back(static_cast<int32_t>(grid.Places.size()));
        if (grid.Keys.empty()) continue;
        size_t size = 2;
        while (size < 2 * grid.Keys.size()) size *= 2;
        grid.Slots.assign(size, 0);
        for (size_t cell = 0; cell < grid.Keys.size(); ++cell) {
            size_t slot = OdbGridSlot(grid.Keys[cell], size - 1);
            while (grid.Slots[slot] != 0) slot = (slot + 1) & (size - 1);
            grid.Slots[slot] = static_cast<int32_t>(cell + 1);
        }
    }
    OdbCurrentGrid = this;
}

TReceiverOverlapGrid::~TReceiverOverlapGrid() { OdbCurrentGrid = FPrevious; }

const TReceiverOverlapGrid* TReceiverOverlapGrid::Current() { return OdbCurrentGrid; }

bool TReceiverOverlapGrid::Holds(const TLayer16* layer) const
{
    return std::any_of(FLayers.begin(), FLayers.end(), [layer](const TLayerGrid& g) { return g.Layer == layer; });
}

int32_t TReceiverOverlapGrid::TLayerGrid::CellOf(int64_t key) const
{
    if (Slots.empty()) return -1;
    const size_t mask = Slots.size() - 1;
    for (size_t slot = OdbGridSlot(key, mask); Slots[slot] != 0; slot = (slot + 1) & mask)
        if (Keys[static_cast<size_t>(Slots[slot] - 1)] == key) return Slots[slot] - 1;
    return -1;
}

// Asked once for every point: in line where it is asked.
[[gnu::always_inline]] inline void TReceiverOverlapGrid::TLayerGrid::PlacesOf(int64_t cx, int64_t cy, const int32_t*& first, const int32_t*& last) const
{
    first = last = nullptr;
    size_t cell;
    if (Field) {
        if (cx < Left || cx - Left >= Columns || cy < Top || cy - Top >= Rows) return;
        cell = static_cast<size_t>((cx - Left) * Rows + (cy - Top));
    } else {
        const int32_t found = CellOf(OdbGridKey(cx, cy));
        if (found < 0) return;
        cell = static_cast<size_t>(found);
    }
    first = Places.data() + Starts[cell];
    last = Places.data() + Starts[cell + 1];
}

void TReceiverOverlapGrid::Lists(const TLayerGrid& grid, int32_t from, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                 std::vector<TPlaces>& lists)
{
    lists.clear();
    const auto take = [&lists, from](const int32_t* first, const int32_t* last) {
        if (first != last && *first < from) first = std::lower_bound(first, last, from);
        if (first != last) lists.push_back({first, last});
    };
    const auto takeCell = [&grid, &take](size_t cell) {
        take(grid.Places.data() + grid.Starts[cell], grid.Places.data() + grid.Starts[cell + 1]);
    };
    // A large box that misses the box asked about is not tried: a point in a room meets no
    // list but its cell's unless it lies in a large room.
    for (size_t i = static_cast<size_t>(std::lower_bound(grid.Large.begin(), grid.Large.end(), from) - grid.Large.begin());
         i < grid.Large.size(); ++i) {
        const std::array<int64_t, 4>& b = grid.LargeBoxes[i];
        if (b[0] <= x2 && x1 <= b[2] && b[1] <= y2 && y1 <= b[3]) lists.push_back({&grid.Large[i], &grid.Large[i] + 1});
    }
    const int64_t cx1 = OdbGridCellOf(x1), cx2 = OdbGridCellOf(x2);
    const int64_t cy1 = OdbGridCellOf(y1), cy2 = OdbGridCellOf(y2);
    if (grid.Field) {
        // The cells of the box within the field, each found by its place in it.
        const int64_t fx1 = std::max(cx1, grid.Left), fx2 = std::min(cx2, grid.Left + grid.Columns - 1);
        const int64_t fy1 = std::max(cy1, grid.Top), fy2 = std::min(cy2, grid.Top + grid.Rows - 1);
        for (int64_t cx = fx1; cx <= fx2; ++cx)
            for (int64_t cy = fy1; cy <= fy2; ++cy)
                if (const auto cell = static_cast<size_t>((cx - grid.Left) * grid.Rows + (cy - grid.Top));
                    grid.Starts[cell] != grid.Starts[cell + 1])
                    takeCell(cell);
        return;
    }
    if (cx2 - cx1 < OdbGridProbeCells && cy2 - cy1 < OdbGridProbeCells &&
        (cx2 - cx1 + 1) * (cy2 - cy1 + 1) <= OdbGridProbeCells) {
        for (int64_t cx = cx1; cx <= cx2; ++cx)
            for (int64_t cy = cy1; cy <= cy2; ++cy)
                if (const int32_t cell = grid.CellOf(OdbGridKey(cx, cy)); cell >= 0) takeCell(static_cast<size_t>(cell));
        return;
    }
    // The cells of one column are neighbours among the keys: one search finds the column's first
    // cell in the box, the rest follow it.
    for (int64_t cx = cx1; cx <= cx2; ++cx) {
        const int64_t last = OdbGridKey(cx, cy2);
        for (auto it = std::lower_bound(grid.Keys.begin(), grid.Keys.end(), OdbGridKey(cx, cy1));
             it != grid.Keys.end() && *it <= last; ++it)
            takeCell(static_cast<size_t>(it - grid.Keys.begin()));
    }
}

void TReceiverOverlapGrid::Merge(const std::vector<TPlaces>& lists, std::vector<int32_t>& found)
{
    for (const TPlaces& list : lists) found.insert(found.end(), list.First, list.Last);
    // Each list is ascending without repeats: only where two lists gave places are they sorted.
    if (lists.size() < 2) return;
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

std::vector<int32_t> TReceiverOverlapGrid::Near(const TLayer16* layer, int64_t x1, int64_t y1, int64_t x2,
                                                int64_t y2) const
{
    std::vector<int32_t> found;
    for (const TLayerGrid& grid : FLayers)
        if (grid.Layer == layer) {
            std::vector<TPlaces> lists;
            Lists(grid, INT32_MIN, x1, y1, x2, y2, lists);
            Merge(lists, found);
            break;
        }
    return found;
}

const TReceiverOverlapGrid::TLayerGrid* TReceiverOverlapGrid::GridOf(const TLayer16* layer,
                                                                    const TReceiverOverlapGrid*& owner)
{
    for (owner = Current(); owner; owner = owner->FPrevious)
        for (const TLayerGrid& grid : owner->FLayers)
            if (grid.Layer == layer) return &grid;
    return nullptr;
}

bool TReceiverOverlapGrid::PointPlaces(const TLayer16& layer, int64_t x, int64_t y, TPointPlaces& met)
{
    const TReceiverOverlapGrid* owner = nullptr;
    const TLayerGrid* cells = GridOf(&layer, owner);
    if (!cells) return false;
    const auto& b = cells->LargeBoxes;
    for (size_t i = 0; i < cells->Large.size(); ++i)
        if (b[i][0] <= x && x <= b[i][2] && b[i][1] <= y && y <= b[i][3]) {
            if (met.LargeCount == std::size(met.Large)) return false;
            met.Large[met.LargeCount++] = cells->Large[i];
        }
    cells->PlacesOf(OdbGridCellOf(x), OdbGridCellOf(y), met.First, met.Last);
    return true;
}

bool TReceiverOverlapGrid::AnyPassing(TLayer16& layer, int32_t from, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                      TTest test, const void* callable)
{
    const TReceiverOverlapGrid* owner = nullptr;
    const TLayerGrid* cells = GridOf(&layer, owner);
    // Within one cell (or without a grid) the question costs no gathering anyway.
    if (!cells || (OdbGridCellOf(x1) == OdbGridCellOf(x2) && OdbGridCellOf(y1) == OdbGridCellOf(y2)))
        return FirstPassing(layer, from, x1, y1, x2, y2, test, callable) != nullptr;
    std::vector<TPlaces> lists = std::move(owner->FLists);
    Lists(*cells, from, x1, y1, x2, y2, lists);
    // A place met in several cells is tried once: it is marked with the question. (A question the
    // test asks marks its own: at worst a place is tried again, which changes no answer.)
    if (cells->Tried.size() < static_cast<size_t>(layer.Count())) cells->Tried.resize(static_cast<size_t>(layer.Count()));
    if (++cells->Question == 0) {
        std::fill(cells->Tried.begin(), cells->Tried.end(), 0);
        cells->Question = 1;
    }
    const uint32_t question = cells->Question;
    bool found = false;
    for (const TPlaces& list : lists) {
        for (const int32_t* i = list.First; i != list.Last && !found; ++i) {
            if (*i >= layer.Count() || cells->Tried[static_cast<size_t>(*i)] == question) continue;
            cells->Tried[static_cast<size_t>(*i)] = question;
            if (TGraphObject16* obj = layer.At(*i); obj && test(callable, *obj)) found = true;
        }
        if (found) break;
    }
    owner->FLists = std::move(lists);
    return found;
}

TGraphObject16* TReceiverOverlapGrid::FirstPassing(TLayer16& layer, int32_t from, int64_t x1, int64_t y1, int64_t x2,
                                                   int64_t y2, TTest test, const void* callable)
{
    const auto first = [&layer, test, callable](const int32_t* i, const int32_t* last) -> TGraphObject16* {
        for (; i != last; ++i)
            if (*i < layer.Count())
                if (TGraphObject16* obj = layer.At(*i); obj && test(callable, *obj)) return obj;
        return nullptr;
    };
    const TReceiverOverlapGrid* owner = nullptr;
    if (const TLayerGrid* cells = GridOf(&layer, owner)) {
        // A question within one cell (a point, the most asked) meets that cell's list and the few
        // large boxes that reach it: the two are walked side by side in layer order, without
        // gathering them first. A large box is never in a cell's list.
        const int64_t cx = OdbGridCellOf(x1), cy = OdbGridCellOf(y1);
        if (cx == OdbGridCellOf(x2) && cy == OdbGridCellOf(y2)) {
            constexpr size_t most = 8;
            int32_t large[most];
            size_t met = 0;
            bool many = false;
            const auto& b = cells->LargeBoxes;
            for (size_t i = cells->Large.empty() || cells->Large.front() >= from
                                ? 0
                                : static_cast<size_t>(std::lower_bound(cells->Large.begin(), cells->Large.end(), from) -
                                                      cells->Large.begin());
                 i < cells->Large.size(); ++i)
                if (b[i][0] <= x2 && x1 <= b[i][2] && b[i][1] <= y2 && y1 <= b[i][3]) {
                    if (met == most) {
                        many = true;
                        break;
                    }
                    large[met++] = cells->Large[i];
                }
            if (!many) {
                const int32_t* begin;
                const int32_t* end;
                cells->PlacesOf(cx, cy, begin, end);
                if (begin != end && *begin < from) begin = std::lower_bound(begin, end, from);
                if (met == 0) return first(begin, end);
                for (size_t k = 0;;) {
                    const bool fromCell = begin != end && (k == met || *begin < large[k]);
                    if (!fromCell && k == met) return nullptr;
                    const int32_t* place = fromCell ? begin++ : &large[k++];
                    if (TGraphObject16* obj = first(place, place + 1)) return obj;
                }
            }
        }
        // The rooms are taken while the test runs: a question the test itself asks gets its own.
        std::vector<TPlaces> lists = std::move(owner->FLists);
        Lists(*cells, from, x1, y1, x2, y2, lists);
        TGraphObject16* found = nullptr;
        if (lists.size() == 1) {
            // One list is in layer order already.
            found = first(lists.front().First, lists.front().Last);
        } else if (lists.size() >= 2) {
            std::vector<int32_t> places = std::move(owner->FFound);
            places.clear();
            Merge(lists, places);
            found = first(places.data(), places.data() + places.size());
            owner->FFound = std::move(places);
        }
        owner->FLists = std::move(lists);
        return found;
    }
    for (int32_t i = std::max(from, 0); i < layer.Count(); ++i)
        if (layer.At(i) && test(callable, *layer.At(i))) return layer.At(i);
    return nullptr;
}

bool TOdbInny::OverlapsAnyIn(TLayer16& layer, int32_t from)
{
    const int64_t x1 = std::min<int64_t>(X, int64_t(X) + DX) - OdbGridReach;
    const int64_t x2 = std::max<int64_t>(X, int64_t(X) + DX) + OdbGridReach;
    const int64_t y1 = std::min<int64_t>(Y, int64_t(Y) + DY) - OdbGridReach;
    const int64_t y2 = std::max<int64_t>(Y, int64_t(Y) + DY) + OdbGridReach;
    return TReceiverOverlapGrid::AnyFrom(layer, from, x1, y1, x2, y2,
                                         [this](TGraphObject16& other) { return OverlapsReceiver(other); });
}

void TOdbInny::CheckConnections(int32_t index)
{
    if (Layer && OverlapsAnyIn(*Layer, index + 1)) OdbCalcPost(*this, 59107);
    auto* picture = CachedCast<THvVectPicture>(GetPicture());
    if (TLayer16* floors = picture ? picture->TypedLayer(hvlayer::FloorHeating) : nullptr)
        if (OverlapsAnyIn(*floors, 0)) OdbCalcPost(*this, 59107);
    if (!StartNode && !EndNode)
        OdbCalcPost(*this, 59109);
    else if (!StartNode)
        OdbCalcPost(*this, 59110);
    else if (!EndNode)
        OdbCalcPost(*this, 59111);
    if (!StartNode || !EndNode) {
        FHeightDifference = 0;
        return;
    }
    FHeightDifference = (StartNode->Y - EndNode->Y) / 100.0;
    TDzialka* section = GetSupplySection();
    if (!section) section = GetReturnSection();
    if (section && (section->ObjectKind == okOnePipe || section->ObjectKind == okBypassV || section->ObjectKind == okBypassH))
        OdbCalcPost(*this, 60200);
}

void TOdbInny::CheckData()
{
    const double c = CalcSpecificHeat;
    const bool hasHeat = HeatOutput != EmptyInt;
    const double heat = hasHeat ? HeatOutput : 0;
    const bool hasCooling = DesignCooling != EmptyByte;
    const bool hasFlow = !OdbCalcEmpty(DesignFlow);
    if (!hasHeat) OdbCalcPost(*this, 59097, OdbCalcHeat);
    if (hasCooling && hasFlow) {
        OdbCalcPost(*this, 59102, OdbCalcCooling);
    } else {
        if (hasCooling)
            WorkCooling = DesignCooling;
        else if (!hasFlow)
            WorkCooling = static_cast<uint8_t>(std::min(std::fabs(OdbCalcDesignDrop(*this)), 254.0));
        if (hasFlow) {
            Flow = DesignFlow;
            const double t = heat / (DesignFlow * c);
            if (t > 50)
                OdbCalcPost(*this, 59100, OdbCalcResistance, t);
            else if (t < 1 && heat > 0)
                OdbCalcPost(*this, 59101, OdbCalcFlow, t);
            else
                WorkCooling = static_cast<uint8_t>(std::max(std::nearbyint(t), 0.0));
        } else if (heat == 0) {
            OdbCalcPost(*this, 59103, OdbCalcFlow);
        } else if (WorkCooling > 0) {
            Flow = heat / (WorkCooling * c);
        }
        CalcFlow = Flow;
        // Without a flow the coefficient tells nothing; the run stops on the error posted.
        if (Flow > 0 && !OdbCalcEmpty(Flow))
            ResistanceCoef = (Resistance != EmptyInt && Resistance > 0 ? Resistance : OdbCalcLeastResistance) / (Flow * Flow);
        else
            ResistanceCoef = 0;
    }
    DesignHeat = heat;
    if (Resistance == EmptyInt) OdbCalcPost(*this, 59099, OdbCalcResistance);
    if (Capacity == EmptySmallInt) OdbCalcPost(*this, 59096, OdbCalcCapacity);
}

double TOdbInny::ComputeFlow(double, double)
{
    Flow = OdbCalcEmpty(DesignFlow) ? CalcFlow : DesignFlow;
    DesignHeat = EmittedHeat();
    return Flow;
}

double TOdbInny::EmittedHeat() { return HeatOutput == EmptyInt ? 0 : HeatOutput; }

double TOdbInny::OutletTemperature()
{
    const double c = CalcSpecificHeat;
    double dt = OdbCalcDesignDrop(*this);
    if (DesignCooling != EmptyByte)
        dt = DesignCooling;
    else if (!OdbCalcEmpty(DesignFlow) && HeatOutput != EmptyInt && DesignFlow > 0)
        dt = HeatOutput / (c * DesignFlow);
    return std::max(InletTemperature() - dt, TDzialka::OutletTemperature());
}

void TOdbInny::SelectDiameter()
{
    if (Parent) DiameterIndex = Parent->DiameterIndex;
}

double TOdbInny::PressureLoss()
{
    if (OdbCalcEmpty(ResistanceCoef) || OdbCalcEmpty(Flow)) return 0;
    return ResistanceCoef * Flow * Flow;
}

void TOdbInny::AddToTotals()
{
    TDOgol* general = GeneralDataOf(*this);
    if (general) general->SetSummary(48, general->GetSummary(48) + EmittedHeat());
}

void TOdbInny::ReportFlowDeviation(double percent)
{
    const double p = PressureExcess();
    if (percent > 10)
        OdbCalcPost(*this, 59104, 0, p, percent);
    else if (percent < -10 && p >= 0)
        OdbCalcPost(*this, 59106, 0, -percent);
    else if (percent < -10)
        OdbCalcPost(*this, 59105, 0, -p, -percent);
}

void TOdbInny::ReportPressureExcess(double pressure)
{
    // Without an available pressure no share of it can be told.
    if (!(pressure > 0)) return;
    const double p = PressureExcess();
    if (!OdbCalcEmpty(p) && p / pressure > 0.2) OdbCalcPost(*this, 60119, 0, p, p / pressure * 100);
}

void TOdbInny::StoreResults(TObjectStream16& s)
{
    // The results show the cooling the calculation used.
    const uint8_t given = DesignCooling;
    DesignCooling = WorkCooling;
    TOdbInny::Store(s);
    DesignCooling = given;
    StoreResultValues(s);
}

void TOdbInny::StoreResultValues(TObjectStream16& s)
{
    TRecordWriter16<36> w(s);
    for (double v : {PressureLossValue, PressureExcess(), RingPressure, InletTemperature(), Flow, ResultValue}) w.Real48(v);
    for (const std::string* text : {&DisplaySymbol, &Size, &DisplayProducer, &CatSymbol}) w.Str(*text);
    w.Done();
}

void TOdbInny::LoadResults(TObjectStream16& s)
{
    TOdbInny::Load(s);
    IsResult = true;
    WorkCooling = DesignCooling;
    for (double* v : {&PressureLossValue, &CalcValues[0], &RingPressure, &FInletTemperature, &Flow})
        *v = ReadReal48Value16(s);
    // 3.10 files end before the result value, and only 3.80 files carry the catalog texts.
    const uint8_t version = ResultsFileTable16.VersionIndex;
    ResultValue = version < 5 ? ReadReal48Value16(s) : EmptyReal;
    if (version == 0)
        for (std::string* text : {&DisplaySymbol, &Size, &DisplayProducer, &CatSymbol}) *text = s.ReadStr();
}


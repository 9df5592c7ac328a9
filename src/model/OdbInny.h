#pragma once
// The other heat receiver: a consumer given by its heat output and its flow or cooling, with its
// resistance and water capacity, on the other-receivers layer.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "model/Odbior.h"

class THvVectPicture;

class TOdbInny : public TOdbiornik {
public:
    static constexpr uint16_t ClassCode = 815;
    static constexpr uint8_t Kind = okOtherReceiver;
    TOdbInny();
    TOdbInny(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The section's record, then the receiver's data; text offsets from 3.00 files on, the
    // display texts from 3.80 files only.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    // The subtype's extent and the heat text centred above it.
    void SetDefaultGeometry();
    // ---- drawing (OdbInnyDraw.cpp)
    // The subtype's form and the heat text; SymbolWidth becomes the wider of the two.
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    // Connection marks as circles, the other forms as their blocks; the heat text.
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    // The DXF block of the subtype (the water heater's by its side).
    std::string DxfBlockName() const;

    // The data table takes up to 99999 l: a larger capacity than the field holds stays at its top.
    void SetCapacity(int32_t litres);
    // The texts of the data table, trimmed; the description is kept as given.
    void SetDisplaySymbol(const std::string& value);
    void SetSize(const std::string& value);
    void SetDisplayProducer(const std::string& value);
    void SetCatSymbol(const std::string& value);
    void SetDescription(const std::string& value) { Description = value; }

    // ---- on the drawing (OdbInnyEdit.cpp)
    // The name of the subtype.
    std::string SubtypeName() const;
    // The symbol and the size, as labels show them.
    void GetSymbolSizeText(std::string& text) const;
    void GetLabelText(std::string& text) override;
    // Every line of a label is the description.
    void GetTextLine(int32_t index, std::string& text) override { text = Description; }
    void GetDescription(std::string& text) override;
    // The row of the other receivers' table.
    void GetDataTableLine(std::string& text) const;
    TSelector16* GetActiveSelector() override { return nullptr; }
    // Connection marks: 1 supply, 2 return; the point moves onto the answered connection, 255
    // refuses (the slot of the pipe's kind is taken).
    uint8_t GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind) override;
    bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind) override
    {
        return GetAnchorPosition(AX, AY, kind) != 255;
    }
    // How near a pipe end is to a connection: the marks' distance (0 within 2) for subtype 0,
    // the symbol's for the others.
    int32_t ConnectorDistance(int32_t AX, int32_t AY);
    // Connection marks are also hit at their heat text.
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    void AddBounds(TUpdateRegion16& region) override;
    // Connection marks get a handle at each mark and one at the heat text.
    void Select() override;
    // Handles 1 and 2 move a mark with its pipe (the text stays put), handle 3 the text.
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    // Connection marks keep the supply mark first; the other forms turn round.
    void MirrorX(int32_t axis) override;
    // The nearest free end of a supply pipe and of a return pipe joins an empty connection.
    bool ConnectWithOthers() override;
    // The receiver's reset; nodes joining nothing else go.
    void ResetState() override;

    // ---- the calculation (OdbInnyCalc.cpp)
    // Overlaps, connections and the height difference; index is the place in its layer.
    void CheckConnections(int32_t index) override;
    // One of this receiver's points strictly inside the other (for connection marks: ends
    // nearer than 5).
    bool OverlapsReceiver(TGraphObject16& other);
    // True when an object of the layer from place `from` on overlaps this receiver.
    bool OverlapsAnyIn(TLayer16& layer, int32_t from);
    // The flow or the cooling from the other, and the resistance coefficient.
    void CheckData() override;
    // The flow that CheckData derived (the design flow when given).
    double ComputeFlow(double t1, double t2) override;
    double EmittedHeat() override;
    double ActualEmittedHeat() override { return EmittedHeat(); }
    double OutletTemperature() override;
    void SelectDiameter() override;
    double PressureLoss() override;
    int32_t ErrorElementKind() override { return 80; }
    // Adds its heat to the general data's total of other receivers.
    void AddToTotals() override;
    void ReportFlowDeviation(double percent) override;
    void ReportPressureExcess(double pressure) override;
    // The record with the cooling the calculation used, the run's values and the texts again.
    void StoreResults(TObjectStream16& s) override;
    void LoadResults(TObjectStream16& s);
    int32_t TextX = 0;
    int32_t TextY = 0;
    std::string DisplaySymbol;
    std::string Size;
    std::string DisplayProducer;
    std::string CatSymbol;
    int32_t HeatOutput = EmptyInt;
    double DesignFlow = EmptyReal;
    // 255 when not given.
    uint8_t DesignCooling = EmptyByte;
    uint8_t WorkCooling = EmptyByte;
    int32_t Resistance = EmptyInt;
    int16_t Capacity = EmptySmallInt;
    std::string Description;
    double ResistanceCoef = EmptyReal;

protected:
    // What the results record holds after the receiver's record.
    void StoreResultValues(TObjectStream16& s);
};

// While it lives, the drawing check's questions about a layer it was given (overlapping receivers,
// rooms and fittings, the room at a point) look the layer's objects up in a grid instead of walking
// the layer whole; the layers must not change meanwhile. Grids made inside one another all answer.
class TReceiverOverlapGrid {
public:
    explicit TReceiverOverlapGrid(std::initializer_list<TLayer16*> layers);
    // The grid of the picture's typed layers of the names, which it also keeps by name: while it
    // lives, TypedLayerOf answers for them without searching the picture's layers.
    TReceiverOverlapGrid(const THvVectPicture& picture, std::initializer_list<const char*> names);
    ~TReceiverOverlapGrid();
    TReceiverOverlapGrid(const TReceiverOverlapGrid&) = delete;
    TReceiverOverlapGrid& operator=(const TReceiverOverlapGrid&) = delete;
    // The grid in use, or null.
    static const TReceiverOverlapGrid* Current();
    // picture.TypedLayer(name), kept by a grid in use (asked by the same name, hvlayer's) or else
    // asked of the picture.
    static TLayer16* TypedLayerOf(const THvVectPicture& picture, const char* name);
    bool Holds(const TLayer16* layer) const;
    // Places in the layer of the line objects whose boxes reach the given box, ascending.
    std::vector<int32_t> Near(const TLayer16* layer, int64_t x1, int64_t y1, int64_t x2, int64_t y2) const;
    // Whether an object of the layer from place `from` on passes the test: with the grid in use
    // holding the layer only those whose boxes reach the given box are tried, else all of them.
    template <class Test>
    static bool AnyFrom(TLayer16& layer, int32_t from, int64_t x1, int64_t y1, int64_t x2, int64_t y2, Test&& test)
    {
        return FirstFrom(layer, from, x1, y1, x2, y2, test) != nullptr;
    }
    // The first object of the layer (in layer order) from place `from` on whose box reaches the
    // given box and that passes the test, or null. The places are tried ascending, each once.
    template <class Test>
    static TGraphObject16* FirstFrom(TLayer16& layer, int32_t from, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                     Test&& test)
    {
        // The test is called through a plain function: a question costs no wrapper to be made.
        using TCallable = std::remove_reference_t<Test>;
        return FirstPassing(layer, from, x1, y1, x2, y2,
                            [](const void* callable, TGraphObject16& obj) -> bool {
                                return (*static_cast<TCallable*>(const_cast<void*>(callable)))(obj);
                            },
                            &test);
    }

    // AnyFrom for a test that changes nothing and throws nothing, so that the order the objects
    // are tried in does not matter: the places of the cells a box meets are tried as the cells
    // give them, each once, without being put in layer order first.
    template <class Test>
    static bool AnyFromPure(TLayer16& layer, int32_t from, int64_t x1, int64_t y1, int64_t x2, int64_t y2, Test&& test)
    {
        using TCallable = std::remove_reference_t<Test>;
        return AnyPassing(layer, from, x1, y1, x2, y2,
                          [](const void* callable, TGraphObject16& obj) -> bool {
                              return (*static_cast<TCallable*>(const_cast<void*>(callable)))(obj);
                          },
                          &test);
    }
    // FirstFrom(layer, 0, x, y, x, y, test) for a point: the places met are walked here with the
    // test in line, as the rooms are looked up at the ends and middles of every section. (The
    // layer's class is a parameter: it is needed only where a point is asked.)
    template <class Layer, class Test>
    static TGraphObject16* FirstAt(Layer& layer, int64_t x, int64_t y, Test&& test)
    {
        TPointPlaces met;
        if (!PointPlaces(layer, x, y, met)) return FirstFrom(layer, 0, x, y, x, y, test);
        // The cell's places and the large boxes that hold the point, side by side in layer order.
        const int32_t* cell = met.First;
        for (size_t k = 0;;) {
            const bool fromCell = cell != met.Last && (k == met.LargeCount || *cell < met.Large[k]);
            if (!fromCell && k == met.LargeCount) return nullptr;
            const int32_t place = fromCell ? *cell++ : met.Large[k++];
            if (place < layer.Count())
                if (TGraphObject16* obj = layer.At(place); obj && test(*obj)) return obj;
        }
    }

private:
    // What a point meets in a grid: its cell's places and the few large boxes that hold it.
    struct TPointPlaces {
        const int32_t* First = nullptr;
        const int32_t* Last = nullptr;
        int32_t Large[8];
        size_t LargeCount = 0;
    };
    // False when no grid in use holds the layer, or the point lies in more large boxes than kept.
    static bool PointPlaces(const TLayer16& layer, int64_t x, int64_t y, TPointPlaces& met);
    struct TLayerGrid {
        const TLayer16* Layer = nullptr;
        // Boxes lying close together fill a field of cells, Columns by Rows from cell (Left, Top):
        // Starts holds where each of its cells' places start in Places (by column, each column by
        // row, and one start more than cells), and Keys and Slots stay empty.
        bool Field = false;
        int64_t Left = 0, Top = 0, Columns = 0, Rows = 0;
        // Else the cells that hold a box, ascending, with where each cell's places start in
        // Places (one start more than cells). The places of a cell are ascending.
        std::vector<int64_t> Keys;
        std::vector<int32_t> Starts;
        std::vector<int32_t> Places;
        // Boxes too large for the cells, ascending, each with its box (x1, y1, x2, y2): these
        // are tried by their boxes.
        std::vector<int32_t> Large;
        std::vector<std::array<int64_t, 4>> LargeBoxes;
        // Open addressing over Keys (a cell's place in Keys plus one, 0 where free; the size a
        // power of two): a small box finds its cells without searching Keys.
        std::vector<int32_t> Slots;
        // Each place's mark of the last AnyPassing question that tried it, and that question's.
        mutable std::vector<uint32_t> Tried;
        mutable uint32_t Question = 0;
        // The cell of the key in Keys, or -1.
        int32_t CellOf(int64_t key) const;
        // The places of the cell (cx, cy), ascending; none when it holds no box.
        void PlacesOf(int64_t cx, int64_t cy, const int32_t*& first, const int32_t*& last) const;
    };
    // A run of ascending places of one list.
    struct TPlaces {
        const int32_t* First;
        const int32_t* Last;
    };
    // The grid of the layer in this grid or one it was made inside, or null.
    static const TLayerGrid* GridOf(const TLayer16* layer, const TReceiverOverlapGrid*& owner);
    // The lists of the places from `from` on (none empty) of the objects whose boxes may reach the
    // box, into lists.
    static void Lists(const TLayerGrid& grid, int32_t from, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                      std::vector<TPlaces>& lists);
    // The places of all the lists, ascending without repeats, added to found.
    static void Merge(const std::vector<TPlaces>& lists, std::vector<int32_t>& found);
    using TTest = bool (*)(const void* callable, TGraphObject16& obj);
    static bool AnyPassing(TLayer16& layer, int32_t from, int64_t x1, int64_t y1, int64_t x2, int64_t y2, TTest test,
                           const void* callable);
    static TGraphObject16* FirstPassing(TLayer16& layer, int32_t from, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                        TTest test, const void* callable);
    void Build(TLayer16* const* first, TLayer16* const* last);
    // A typed layer of a picture by the name it was asked by (null when the picture has none).
    struct TNamedLayer {
        const THvVectPicture* Picture;
        const char* Name;
        TLayer16* Layer;
    };
    std::vector<TNamedLayer> FNamed;
    std::vector<TLayerGrid> FLayers;
    // The rooms FirstFrom gathers in, kept between questions.
    mutable std::vector<int32_t> FFound;
    mutable std::vector<TPlaces> FLists;
    const TReceiverOverlapGrid* FPrevious = nullptr;
};

// The DXF blocks of the drawn forms of other receivers, at their new sizes, without the heat text.
void RegisterOtherReceiverDXFBlocks();

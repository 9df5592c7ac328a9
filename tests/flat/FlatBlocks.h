#pragma once
// An installation a designer would draw for blocks of flats: blocks standing side by side in rows,
// each block a steel riser rising from its row's basement main, on each storey a copper storey
// main running from the riser through the flats, each flat the sample flat's five rooms with a
// panel radiator, thermostatic valve and lockshield in each; one floor boiler with its pump. A
// balancing valve at each riser's foot and one on each storey take up the pressure the block and
// the storey have over the farthest circuit. With lobbies, each block's ground floor holds an
// entrance hall heated by floor-heating loops behind a mixing set at the riser's foot, a preset
// valve on the set's return taking up what the storeys above leave the hall. With manifolds, the
// last flat of every storey is fed from a supply and a return manifold in its first room, each
// radiator on a circuit of its own in multilayer pipe. The calculation benchmark draws it at up to
// 100,000 sections, the tests at a few storeys.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FlatDrawing.h"
#include "FlatSample.h"
#include "model/ArmAkces.h"
#include <memory>
#include <utility>

#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/GrzPodl.h"
#include "model/ZCObject.h"
#include "model/Zmiesz.h"
#include "platform/rtl/Files.h"

class TFlatBlocks {
public:
    // Where the installation is drawn: the drawing space runs 64,000 units either side of the
    // origin (units are centimetres; y grows downwards). Blocks stand in rows from its top left
    // corner, each row on a basement main fed from the boiler's column down the left edge. Every
    // room, staircase and basement is a room zone: the zones tile the rows.
    static constexpr int kFlats = 2;
    static constexpr int kRooms = static_cast<int>(FlatSampleRooms.size());
    static constexpr int32_t kEdge = -63000;
    static constexpr int32_t kPitch = 300;  // between radiator tees
    static constexpr int32_t kStoreyHeight = 500;
    static constexpr int32_t kBlockPitch = (kFlats * kRooms + 1) * kPitch + 50;  // riser to riser
    static constexpr int32_t kFirstRiser = kEdge + 200;
    static constexpr int kBlocksPerRow = (63000 - kFirstRiser - kPitch * (kFlats * kRooms + 1)) / kBlockPitch + 1;
    // A storey's rooms reach from kAbove over its main to kStoreyHeight - kAbove under it: the
    // risers' pieces, whose middles lie half a storey over a main, stay clear of the rooms' edges.
    static constexpr int32_t kAbove = 230;
    // The rooms' losses are the sample flat's at half: a block of the 2020s.
    static constexpr int32_t kLoadShare = 2;

    // The balancing valve of the risers and storeys, presettable, and its kind as drawn.
    static constexpr const char* kBalancingValve = "BAL";
    static constexpr uint8_t kBalancingValveKind = 112;

    // The entrance halls: their floor-heating loops, the construction of the start-up project they
    // are laid in (a floor on the ground), the mixing set's supply temperature (°C), the hall's
    // design temperature (°C) and loss (W), and the area of each loop (m²).
    static constexpr int kLoops = 4;
    static constexpr const char* kFloorConstruction = "WP-PL-G";
    static constexpr const char* kMixingValve = "MIX3";
    static constexpr double kMixedSupply = 45;
    static constexpr int16_t kHallTemperature = 16;
    static constexpr int32_t kHallLoss = 2600;
    static constexpr double kLoopArea = 12;
    static constexpr int16_t kLoopDn = 16;
    // The presettable valve on each set's return, sized for the set's small primary flow (a DN15
    // balancing valve at its most closed would take only 3.6 kPa of it).
    static constexpr const char* kSetValve = FlatSampleLockshield;
    static constexpr uint8_t kSetValveKind = TFlatDrawing::ReturnValveKind;

    // The manifold flats: which flat of a storey, and the manifolds' catalog symbol and size.
    static constexpr int kManifoldFlat = kFlats - 1;
    static constexpr const char* kManifold = "ROZDZ2-12";
    static constexpr int16_t kManifoldDn = 20;

    explicit TFlatBlocks(int storeys, bool lobbies = false, bool manifolds = false)
        : Storeys(storeys), Lobbies(lobbies), Manifolds(manifolds)
    {
    }

    // Rows of blocks the drawing space holds, and blocks in all.
    int Rows() const { return (63000 - kEdge - kStoreyHeight) / RowPitch(); }
    int MaxBlocks() const { return kBlocksPerRow * Rows(); }
    // Sections of a block: per storey two riser pieces and five a radiator (two main pieces, two
    // connections, the radiator), two pieces of the row's main.
    // With lobbies: two riser pieces more, four pieces to the mixing set and back, two from it to
    // its circuit's mains and back, and per loop two main pieces, two connections and the loop.
    // With manifolds, a manifold flat in place of a branch flat on every storey.
    int BlockSections() const
    {
        return Storeys * (2 + 5 * kFlats * kRooms + (Manifolds ? ManifoldFlatSections() - 5 * kRooms : 0)) + 2 +
               (Lobbies ? 8 + 5 * kLoops : 0);
    }
    // A manifold flat's sections: the mains to its manifolds and per circuit j (to the j-th room)
    // the drop from the manifold, j pieces along the rooms, the radiator with its two connections,
    // and back along the rooms (at least one piece) and up to the return manifold.
    static constexpr int ManifoldFlatSections()
    {
        int sections = 2;
        for (int j = 0; j < kRooms; ++j) sections += (1 + j) + 3 + (std::max(j, 1) + 1);
        return sections;
    }

    // Draws `blocks` blocks with their general data into the new document; answers the sections
    // drawn.
    int Draw(TDane& document, int blocks)
    {
        TDOgol& g = *document.General;
        g.SupplyTemperature = 75;
        g.TemperatureDifference = 20;
        g.Variant = 0;
        g.Zone = 20;
        g.SourcePressureLoss = 5000;
        g.WaterVolume = 100;
        g.Params.AnalyseFlow = 1;
        // The valves are preset to balance the circuits, not also for the thermostatic valves'
        // authority against the whole pump head: the smallest radiators' valves cannot take that
        // much at their flows.
        g.Params.RequiredAuthority = 0;
        // "A": the steel of the risers and mains; "B": the copper of the flats.
        // The steel is sized for a fifth of the usual velocities: on a long main the near blocks'
        // surplus over the farthest must stay within what their balancing valves can take up.
        g.PipeTypes[0] = {"FE", 15, 500, 0, 0, 1, 0.2};
        g.PipeTypes[1] = {FlatSamplePipeSeries, 12, 28, 0, 0, 1, 1};
        if (Lobbies) {
            // "C": the PE-X of the mixing sets' circuits, at one and a half times the catalog's
            // velocities (ten times the bore): a loop's flow fits its own size of connection.
            g.PipeTypes[2] = {"PEX", 16, 32, 0, 0, 1, 1.5};
            // The flows are not analysed behind mixing sets: the program asks for the option off.
            g.Params.AnalyseFlow = 0;
            TakeFloorConstructions(document);
        }
        // "D": the multilayer pipe of the manifolds' circuits.
        if (Manifolds) g.PipeTypes[3] = {kCircuitSeries, kCircuitDn, kCircuitDn, 0, 0, 1, 1};
        TFlatDrawing d(*document.Pictures.front());
        Drawing = &d;

        const int rows = (blocks + kBlocksPerRow - 1) / kBlocksPerRow;
        auto* boiler = d.Add(hvlayer::HeatSources, new TZCObject(kEdge - 50, kEdge - 200));
        boiler->SetStyle(hsFloorBoiler);
        boiler->SetDefaultSize();
        d.Joined.Join(boiler, kEdge, kEdge - 200, kEdge + 10, kEdge - 200);
        TPrzewod* first = d.Pipe(true, kEdge, kEdge - 200, kEdge, kEdge);
        d.Pipe(false, kEdge + 10, kEdge + 10, kEdge + 10, kEdge - 200);
        auto* pump = d.Add(hvlayer::Equipment, new TAkcesObject(kEdge, kEdge - 100));
        pump->SetStyle(0);
        first->AttachObject(pump);
        for (int row = 0; row < rows; ++row) {
            const int32_t y = RowY(row);
            const int inRow = std::min(blocks - row * kBlocksPerRow, kBlocksPerRow);
            const int32_t right = kFirstRiser - 150 + inRow * kBlockPitch;
            // The basement (the first holds the boiler) and the shaft down to the next row.
            const int32_t below = kStoreyHeight - kAbove;
            // With lobbies the basement is the strip along the main over the halls.
            d.Room(kEdge - 250, y - (row == 0 ? 450 : kAbove), right, Lobbies ? y + kHallTop : y + below,
                   "P" + std::to_string(row), 16, 0);
            if (Lobbies) d.Room(kEdge - 250, y + kHallTop, kFirstRiser - 150, y + below, "B" + std::to_string(row), 16, 0);
            if (row + 1 < rows) {
                d.Room(kEdge - 250, y + below, kFirstRiser - 150, y + RowPitch() - kAbove, "S" + std::to_string(row), 16,
                       0);
                // In two pieces down the shaft: a pipe lies in at most two rooms.
                const int32_t half = y + RowPitch() / 2;
                d.Pipe(true, kEdge, y, kEdge, half);
                d.Pipe(true, kEdge, half, kEdge, y + RowPitch());
                d.Pipe(false, kEdge + 10, y + RowPitch() + 10, kEdge + 10, half + 10);
                d.Pipe(false, kEdge + 10, half + 10, kEdge + 10, y + 10);
            }
            int32_t x = kEdge;
            for (int b = 0; b < inRow; ++b) {
                const int32_t riser = kFirstRiser + b * kBlockPitch;
                d.Pipe(true, x, y, riser, y);
                d.Pipe(false, riser + 10, y + 10, x + 10, y + 10);
                Block(row * kBlocksPerRow + b, riser, y);
                x = riser;
            }
        }
        Drawing = nullptr;
        return d.Joined.Joined;
    }

    const int Storeys;
    // The valve drawn on each mixing set's return; none without a symbol.
    const char* SetValve = kSetValve;

private:
    int32_t RowPitch() const { return (Storeys + 1) * kStoreyHeight; }
    int32_t RowY(int row) const { return kEdge + row * RowPitch(); }
    // A block whose riser leaves its row's main at (x0, y0): the storeys' mains at every storey
    // height below it, each storey's rooms between half a storey above and below its main.
    void Block(int block, int32_t x0, int32_t y0)
    {
        TFlatDrawing& d = *Drawing;
        if (Lobbies) Lobby(block, x0, y0);
        for (int k = 1; k <= Storeys; ++k) {
            const int32_t y = y0 + k * kStoreyHeight;
            // The hall's tees lie on the riser's foot.
            const int32_t foot = k == 1 && Lobbies ? kTee : 0;
            d.Pipe(true, x0, y - kStoreyHeight + foot, x0, y);
            TPrzewod* riserBack = d.Pipe(false, x0 + 10, y + 10, x0 + 10, y - kStoreyHeight + 10 + foot);
            // The balancing valve at the riser's foot takes up what the block has over the
            // farthest one, each storey's what the storey has over the top one.
            if (k == 1 && !Lobbies) d.Valve(*riserBack, kBalancingValveKind, kBalancingValve);
            for (int f = 0; f < kFlats; ++f) {
                if (Manifolds && f == kManifoldFlat) {
                    ManifoldFlat(block, k, f, x0, y);
                    continue;
                }
                for (int j = 0; j < kRooms; ++j) {
                    const int n = f * kRooms + j;
                    const int32_t x = x0 + (n + 1) * kPitch;
                    d.Pipe(true, x - kPitch, y, x, y, 'B');
                    TPrzewod* back = d.Pipe(false, x + 10, y + 10, x + 10 - kPitch, y + 10, 'B');
                    if (n == 0) d.Valve(*back, kBalancingValveKind, kBalancingValve);
                    FlatRoom(block, k, f, j, x0, y);
                    d.Radiator(x, y, FlatSampleRadiator, FlatSampleThermostaticValve, FlatSampleLockshield, 'B');
                }
            }
        }
    }

    // Room j of flat f on storey k of the block whose riser stands at x0, the storey's main at y.
    void FlatRoom(int block, int k, int f, int j, int32_t x0, int32_t y)
    {
        const TFlatSampleRoom& room = FlatSampleRooms[j];
        const int n = f * kRooms + j;
        const int32_t x = x0 + (n + 1) * kPitch;
        Drawing->Room(n == 0 ? x0 - 150 : x - 100, y - kAbove, x + kPitch - 100, y + kStoreyHeight - kAbove,
                      std::to_string(block) + "." + std::to_string(k) + "." + std::to_string(f) + "." + room.Symbol,
                      room.Temperature, room.HeatLoss / kLoadShare);
    }

    // The circuits' multilayer pipe: 16 x 2 in every circuit.
    static constexpr const char* kCircuitSeries = "PEXAL";
    static constexpr int16_t kCircuitDn = 16;
    // How much of a lane's heat its insulation keeps in (%): at the program's default of 80 % the
    // lanes of all circuits passing through the flat's first room would give it more than its loss.
    static constexpr int16_t kCircuitInsulation = 95;
    // The circuits' lanes under the radiators: the first room's supply this far under the main,
    // each farther room's 20 lower, each return 10 under its supply.
    static constexpr int32_t kLane = 130;

    // Flat f fed from manifolds in its first room, where the branch flat has its first tee: the
    // storey's mains end at the left ends of the supply manifold and of the return manifold, which
    // hangs lower to the left of it, clear of the supply's outlets. Each room's radiator has its
    // own circuit, the nearest room on the rightmost outlets: down from the supply manifold to the
    // circuit's lane under the radiators, along it through the room boundaries to the room's
    // radiator (15 farther into the room than a branch flat's, clear of the manifold's outlets),
    // back along a lane 10 lower and up to the return manifold. The lanes of farther rooms lie
    // lower, so that no supply circuit crosses another.
    void ManifoldFlat(int block, int k, int f, int32_t x0, int32_t y)
    {
        TFlatDrawing& d = *Drawing;
        const auto tee = [&](int j) { return x0 + (f * kRooms + j + 1) * kPitch; };
        for (int j = 0; j < kRooms; ++j) FlatRoom(block, k, f, j, x0, y);
        const int32_t before = tee(0) - kPitch;
        TRozdzielaczObject& supply = *d.Manifold(true, tee(0) - 20, y, kRooms, kManifold, kManifoldDn);
        TRozdzielaczObject& back = *d.Manifold(false, tee(0) - 95, y + 40, kRooms, kManifold, kManifoldDn);
        d.Pipe(true, before, y, supply.X, supply.Y, 'B');
        TPrzewod* main = d.Pipe(false, back.X, back.Y, before + 10, y + 10, 'B');
        if (f == 0) d.Valve(*main, kBalancingValveKind, kBalancingValve);
        // The lanes lie in the floor under insulation; the connections to the radiators are not.
        const auto run = [&d](bool side, const std::vector<TFlatDrawing::TPoint>& points) {
            for (size_t i = 1; i < points.size(); ++i)
                d.Pipe(side, points[i - 1].first, points[i - 1].second, points[i].first, points[i].second, 'D')
                    ->InsulationSoundness = kCircuitInsulation;
        };
        for (int j = 0; j < kRooms; ++j) {
            const auto from = d.ManifoldOutlet(supply, kRooms - 1 - j);
            const auto to = d.ManifoldOutlet(back, kRooms - 1 - j);
            const int32_t lane = y + kLane + 20 * j;
            std::vector<TFlatDrawing::TPoint> there{from, {from.first, lane}};
            for (int i = 1; i <= j; ++i) there.push_back({tee(i) + 30, lane});
            run(true, there);
            std::vector<TFlatDrawing::TPoint> home{{tee(j) + 40, lane + 10}};
            for (int i = j - 1; i >= 1; --i) home.push_back({tee(i) + 40, lane + 10});
            home.push_back({to.first, lane + 10});
            home.push_back(to);
            d.Radiator(there.back(), {tee(j) + 55, y + 55}, home.front(), FlatSampleRadiator,
                       FlatSampleThermostaticValve, FlatSampleLockshield, 'D');
            run(false, home);
        }
    }

    // The hall's tees on the riser's foot lie this far under the row's main, and the halls begin
    // this far under it: the main's heat stays in the basement strip over them, the first storey's
    // riser pieces (their middles in the hall) give theirs to the hall as they gave it to the
    // basement without halls.
    static constexpr int32_t kTee = 15;
    static constexpr int32_t kHallTop = 12;

    // The floor constructions of the start-up project beside the program, as a new project has them.
    static void TakeFloorConstructions(TDane& document)
    {
        auto startUp = std::make_unique<TDane>(TDane::TLoadFromFile{}, ExecutableFolder() + "hvini.grd", true);
        std::swap(document.FloorConstructions, startUp->FloorConstructions);
        startUp.reset();
        ProjectDocument = &document;
    }

    // Block's entrance hall in the basement under its flats: the riser's foot, with the balancing
    // valve, up to the hall's tees; a mixing set beside the riser; its circuit of PE-X along the
    // hall with the floor-heating loops on it.
    void Lobby(int block, int32_t x0, int32_t y0)
    {
        TFlatDrawing& d = *Drawing;
        const int32_t below = kStoreyHeight - kAbove;
        const std::string hall = "L" + std::to_string(block);
        d.Room(x0 - 150, y0 + kHallTop, x0 - 150 + kBlockPitch, y0 + below, hall, kHallTemperature, kHallLoss);
        d.Pipe(true, x0, y0, x0, y0 + kTee);
        d.Valve(*d.Pipe(false, x0 + 10, y0 + kTee + 10, x0 + 10, y0 + 10), kBalancingValveKind, kBalancingValve);
        // The mixing set's connectors: primary in at (mx, my), secondary out 20 to the right of it,
        // primary out 20 and secondary in 10 to the left.
        const int32_t mx = x0 + 150, my = y0 + 180;
        // Copper, as the flats' branches: the steel's low velocities are for the long mains.
        d.Pipe(true, x0, y0 + kTee, mx, y0 + kTee, 'B');
        // The hall stands at the riser's foot, with all the pressure the storeys above need: the
        // valve on the set's return takes up what the set does not need.
        d.Pipe(true, mx, y0 + kTee, mx, my, 'B');
        TPrzewod* setReturn = d.Pipe(false, mx - 20, my, mx - 20, y0 + kTee + 10, 'B');
        if (SetValve) d.Valve(*setReturn, kSetValveKind, SetValve);
        d.Pipe(false, mx - 20, y0 + kTee + 10, x0 + 10, y0 + kTee + 10, 'B');
        auto* mixing = d.Add(hvlayer::MixingSystems, new TZmieszObject(mx, my));
        mixing->SetStyle(1);
        const int32_t points[4][2] = {{mx, my}, {mx + 20, my}, {mx - 20, my}, {mx - 10, my}};
        for (int k = 0; k < 4; ++k) {
            mixing->Connectors[k] = d.Joined.Node(points[k][0], points[k][1]);
            mixing->Connectors[k]->AttachObject(mixing);
        }
        mixing->SetupFittings(true, EmptyInt);
        if (auto* valve = dynamic_cast<TArmObject*>(mixing->Valve)) valve->SetSymbol(kMixingValve);
        mixing->SetTZmieszDane(kMixedSupply);
        // The circuit: supply main 50 under the set, return main 10 under that.
        const int32_t ys = my + 50, yr = ys + 10;
        d.Pipe(true, mx + 20, my, mx + 20, ys, 'C');
        d.Pipe(false, mx - 10, yr, mx - 10, my, 'C');
        int32_t sx = mx + 20, rx = mx - 10;
        for (int j = 0; j < kLoops; ++j) {
            const int32_t x = mx + 20 + (j + 1) * kPitch;
            d.Pipe(true, sx, ys, x, ys, 'C');
            d.Pipe(false, x + 10, yr, rx, yr, 'C');
            auto* loop = d.Add(hvlayer::FloorHeating, new TGrzPodl(x + 60, my - 60));
            loop->ConstructionSymbol = kFloorConstruction;
            loop->SharePercent = 100.0 / kLoops;
            loop->TotalArea = kLoopArea;
            loop->LoopDiameter = kLoopDn;
            loop->RoomSymbol = hall;
            loop->SetStateBit(true);
            d.Joined.Join(loop, x + 40, my - 20, x + 50, my - 20);
            // The connections are of the loop's own size.
            d.Pipe(true, x, ys, x + 40, my - 20, 'C')->Dn = kLoopDn;
            d.Pipe(false, x + 50, my - 20, x + 10, yr, 'C')->Dn = kLoopDn;
            sx = x;
            rx = x + 10;
        }
    }

    TFlatDrawing* Drawing = nullptr;
    const bool Lobbies;
    const bool Manifolds;
};

#pragma once
// Drawing a two-pipe installation of panel radiators through the program's classes: pipes joined
// at their ends, radiators on a supply and a return connection carrying a thermostatic valve and
// a lockshield, room zones. The sample flat and the calculation benchmark draw with it.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/JoinedSections.h"
#include "drawing16/Layer16.h"
#include "model/ArmAkces.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Pom.h"
#include "model/Przew.h"

class TFlatDrawing {
public:
    // Kinds of the valves as drawn, and of the manifolds (with a valve on each outlet).
    static constexpr uint8_t ThermostaticValveKind = 14, ReturnValveKind = 16, ManifoldKind = 32;

    explicit TFlatDrawing(THvVectPicture& picture) : Picture(picture), Joined(picture) {}

    template <class T>
    T* Add(const char* layer, T* obj)
    {
        if (!Picture.TypedLayer(layer)->AddObject(obj)) throw std::runtime_error(std::string("layer ") + layer);
        return obj;
    }
    // A pipe of the pipe type `type` joined at its ends.
    TPrzewod* Pipe(bool supply, int32_t x1, int32_t y1, int32_t x2, int32_t y2, char type = 'A')
    {
        TPrzewod* pipe = supply ? static_cast<TPrzewod*>(Add(hvlayer::SupplyPipes, new TPrzewodZ(x1, y1, x2, y2)))
                                : Add(hvlayer::ReturnPipes, new TPrzewodP(x1, y1, x2, y2));
        Joined.Join(pipe, x1, y1, x2, y2);
        pipe->TypeLetter = type;
        // Circuit 1; the sections numbered in drawing order, return sections negative.
        int32_t& last = supply ? LastSupply : LastReturn;
        pipe->Designation = {1, supply ? ++last : -++last};
        return pipe;
    }
    // A valve of the catalog symbol in the middle of the pipe.
    void Valve(TPrzewod& pipe, uint8_t kind, const char* symbol)
    {
        auto* valve = Add(hvlayer::Fittings, new TArmObject(pipe.X + pipe.DX / 2, pipe.Y + pipe.DY / 2));
        valve->SetStyle(kind);
        valve->SetSymbol(symbol);
        pipe.AttachObject(valve);
    }
    // A manifold of the catalog symbol and size with its bar from (x, y) and room for `outlets`
    // outlets, serving the supply or the return; the pipe that feeds it ends at its left end.
    TRozdzielaczObject* Manifold(bool supply, int32_t x, int32_t y, int outlets, const char* symbol, int16_t dn)
    {
        auto* manifold = Add(hvlayer::Fittings, new TRozdzielaczObject(ManifoldKind, x, y));
        manifold->HalfWidth = static_cast<int16_t>((outlets - 1) * manifold->OutletPitch + 2 * manifold->EndMargin);
        manifold->UpdateOutletCount();
        // The side a pipe drawn to it would give it.
        manifold->Flags |= supply ? 1 : 2;
        manifold->SetSymbol(symbol);
        manifold->Dn = dn;
        JoinManifold(*manifold, x, y);
        return manifold;
    }
    // The point of the manifold's outlet k, joined to it: its circuit's pipe starts or ends there.
    std::pair<int32_t, int32_t> ManifoldOutlet(TRozdzielaczObject& manifold, int k)
    {
        const int32_t x = manifold.X + manifold.EndMargin + k * manifold.OutletPitch;
        const int32_t y = manifold.Y + manifold.ExtentDown;
        JoinManifold(manifold, x, y);
        return {x, y};
    }
    // A room zone of the rectangle with its symbol, design temperature (°C) and heat loss (W).
    TPomObject* Room(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& symbol, int16_t temperature,
                     int32_t heatLoss, const char* name = nullptr)
    {
        auto* zone = Add(hvlayer::Rooms, new TPomObject(x1, y1, x2, y2));
        zone->EnsureRoom();
        zone->Room->Symbol = symbol;
        if (name) zone->Room->Description = name;
        zone->Room->DesignTemperature = temperature;
        zone->Room->HeatLoss = heatLoss;
        return zone;
    }
    // A point of the drawing.
    using TPoint = std::pair<int32_t, int32_t>;

    // A radiator of the catalog symbol 60 units below the mains' tee at (x, y), the return main
    // 10 to the right of and below the supply's: supplied at the top left, returned at the bottom
    // left, the thermostatic valve on its supply connection and the lockshield on its return.
    TGrzejnik* Radiator(int32_t x, int32_t y, const char* symbol, const char* valve, const char* lockshield,
                        char type = 'A')
    {
        return Radiator({x, y}, {x + 40, y + 55}, {x + 10, y + 10}, symbol, valve, lockshield, type);
    }
    // The same radiator with its top left corner at `corner`, its supply connection from `from` and
    // its return connection to `to`.
    TGrzejnik* Radiator(TPoint from, TPoint corner, TPoint to, const char* symbol, const char* valve,
                        const char* lockshield, char type = 'A')
    {
        const auto [rx, top] = corner;
        auto* radiator = Add(hvlayer::Radiators, new TGrzejnik(rx, top + 55));
        radiator->SetStyle(2);
        radiator->Symbol = symbol;
        radiator->SupplyPosition = 3;
        radiator->ReturnPosition = 2;
        Joined.Join(radiator, rx, top, rx, top + 50);
        Valve(*Pipe(true, from.first, from.second, rx, top, type), ThermostaticValveKind, valve);
        Valve(*Pipe(false, rx, top + 50, to.first, to.second, type), ReturnValveKind, lockshield);
        return radiator;
    }

    THvVectPicture& Picture;
    TJoinedSections Joined;
    int32_t LastSupply = 0, LastReturn = 0;

private:
    // The connector at the point carries the manifold and is one of its outlets.
    void JoinManifold(TRozdzielaczObject& manifold, int32_t x, int32_t y)
    {
        v16::TConnector* node = Joined.Node(x, y);
        node->AttachObject(&manifold);
        manifold.Outlets.push_back(node);
    }
};

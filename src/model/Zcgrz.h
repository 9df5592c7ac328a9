#pragma once
// The common base of heat sources and receivers: a network section whose start node is its
// supply connection and whose end node its return connection. Its record is the section's; the
// subclasses add their own.
#include <cstdint>

#include "model/Dzialka.h"

class TZCGrzObject : public TDzialka {
public:
    TZCGrzObject() = default;
    TZCGrzObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TDzialka(X1, Y1, X2, Y2) {}

    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void DetachObject(TGraphObject16* obj) override;
    void OwnerRemoved(TGraphObject16* owner) override;

    // The valve set carrying the object (not owned); found among the attached objects on demand.
    TGraphObject16* ValveSet = nullptr;
    uint8_t CalculationMark = 0;
    uint8_t OnValveSet = 0;
    // With OnValveSet 1 a pipe may still join the object itself only when this is 1.
    uint8_t DirectConnection = 0;
    // Connection-point codes of the supply and return nodes; 255 while the node is empty.
    uint8_t SupplyPosition = 255;
    uint8_t ReturnPosition = 255;
    uint8_t Mirrored = 0;
};

// Kind codes of the valve sets that carry heat sources and receivers.
bool IsValveSetKind(uint8_t kind);

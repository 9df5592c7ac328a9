#pragma once
// A circuit read back from the results file: the receiver's number and the circuit's figures as
// the run wrote them.
#include "calc/Obieg.h"

class TWObieg : public TObieg {
public:
    static constexpr uint16_t ClassCode = 10811;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // Receiver number, dH, circuit pressure drop, gravitational pressure, flow change.
    void Load(TObjectStream16& s) override;
    // Writes what Load reads.
    void Store(TObjectStream16& s) override;
};

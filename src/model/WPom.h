#pragma once
// A room read back from the results file: the room with the output of its heaters and the heat
// gains the run counted, and its line in the rooms table.
#include <cstdint>
#include <string>

#include "model/HvVectPicture.h"

class TWPom : public TPom {
public:
    static constexpr uint16_t ClassCode = 10809;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The room's record, then the heaters' output and the gains.
    void Load(TObjectStream16& s) override;
    // Writes what Load reads, so a saved result room reads again.
    void Store(TObjectStream16& s) override;
    // Symbol, temperature, heat load, gains, deficit, heaters' output and their share, in cells
    // separated by "¦".
    std::string RoomLine() const;
    // Heat load less gains and heaters' output (below 1 W counts as none); empty without a load.
    double Deficit() const;
    // The heaters' share of what the room gets (0 without heaters).
    double HeatersShare() const;

    // W given by the heaters in the room.
    double QHeaters = 0;
    // W the pipes and the room's own gains gave.
    int32_t QGains = 0;
};

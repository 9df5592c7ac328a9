#pragma once
// Supply and return pipes of the installation picture: network sections with the designer's
// pipe data (type letter, length, insulation, DN, room, fitting codes).
#include <cstdint>
#include <string>

#include "model/Dzialka.h"

// Kind codes of the pipes.
enum : uint8_t { okSupplyPipe = 58, okReturnPipe = 59 };

class TPrzewod : public TDzialka {
public:
    TPrzewod() = default;
    TPrzewod(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);

    // The section record, then the pipe's data record.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The line's copy, then the pipe's data; a subclass makes the copy object first.
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    bool IsSupply() const { return ObjectKind == okSupplyPipe; }
    bool IsReturn() const { return ObjectKind == okReturnPipe; }

    // Blank for no type; "A" to "R" one of the project's pipe types.
    char TypeLetter = ' ';
    double EnteredLength = -1e17;
    double CalculatedLength = -1e17;
    // Percent; 0x8000 takes the project's default.
    int16_t InsulationSoundness = static_cast<int16_t>(0x8000);
    // 0x8000 or 0 lets the calculation choose.
    int16_t Dn = static_cast<int16_t>(0x8000);
    // Entered by the designer; empty finds the room on the drawing.
    std::string RoomSymbol;
    uint8_t BranchCode = 255;
    uint8_t BendCode = 255;
    uint8_t PreparationMark = 0;
};

class TPrzewodZ : public TPrzewod {
public:
    static constexpr uint16_t ClassCode = 800;
    TPrzewodZ();
    TPrzewodZ(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};

class TPrzewodP : public TPrzewodZ {
public:
    static constexpr uint16_t ClassCode = 801;
    TPrzewodP();
    TPrzewodP(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};

void RegisterPipeClasses();

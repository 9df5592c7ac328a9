#pragma once
// Supply and return pipes of the installation picture: network sections with the designer's
// pipe data (type letter, length, insulation, DN, room, fitting codes).
#include <cstdint>
#include <memory>
#include <string>

#include "model/Dzialka.h"

class TDztInfo;

// Kind codes of the pipes.
enum : uint8_t { okSupplyPipe = 58, okReturnPipe = 59 };

class TPrzewod : public TDzialka {
public:
    TPrzewod();
    TPrzewod(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    ~TPrzewod() override;

    // The section record, then the pipe's data record.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The data record, then the calculated values, the chosen size and the fitting list.
    void StoreResults(TObjectStream16& s) override;
    // What StoreResults wrote: a result variant, its series moved to the results' copy of the
    // pipe types.
    virtual void LoadResults(TObjectStream16& s);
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
    // Results of the calculation.
    double HeatGain = -1e17;
    double FittingsKv = -1e17;
    double Velocity = -1e17;
    double LocalLoss = -1e17;
    double UnitLoss = -1e17;
    // DN of the chosen size row; 0x8000 without results.
    int16_t ResultDn = static_cast<int16_t>(0x8000);
    std::unique_ptr<TDztInfo> FittingList;

private:
    void StoreData(TObjectStream16& s, int16_t insulation);
    std::string ReadRoomSymbol(TObjectStream16& s);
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

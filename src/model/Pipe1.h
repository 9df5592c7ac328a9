#pragma once
// One-pipe systems: the loop pipe and its plan-view counterpart, the three forms of bypass that
// carry the radiators along a loop, and the receiver that stands for a whole loop in the
// calculation.
#include <array>
#include <cstdint>
#include <vector>

#include "model/PrzewRzut.h"
#include "model/Przew.h"
#include "model/Odbior.h"

enum : uint8_t {
    okOnePipe = 72, okBypassV = 75, okBypassH = 76, okBypassZZ = 77, okOnePipeView = 107, okOnePipeLoop = 108
};

// Stored as a supply pipe; only the code tells it apart.
class TPipe1Pipe : public TPrzewodZ {
public:
    static constexpr uint16_t ClassCode = 828;
    TPipe1Pipe();
    TPipe1Pipe(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};

class TPipe1PipeView : public TPrzewodZRzut {
public:
    static constexpr uint16_t ClassCode = 829;
    TPipe1PipeView();
    TPipe1PipeView(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void GetLinkableKinds(TKindSet16& kinds) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};

// The vertical bypass, base of the other two forms. The project file holds the loop pipe's
// record; the links to receivers and their connection pipes exist in results files only.
class TByPass1PipeV : public TPipe1Pipe {
public:
    static constexpr uint16_t ClassCode = 830;
    TByPass1PipeV();
    TByPass1PipeV(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // The nodes, then the bypass goes first in its return node's list (and its supply node's on
    // result objects), where the calculation looks for it.
    void ResolveLinks() override;
    // The pipe's results record, then the six stored ids.
    void StoreResults(TObjectStream16& s) override;
    void LoadResults(TObjectStream16& s) override;

    // Receiver 1's supply and return connection pipes, receiver 2's, receiver 1, receiver 2.
    std::array<int32_t, 6> StoredIds{-1, -1, -1, -1, -1, -1};

protected:
    void MakeFirstOn(v16::TConnector* node);
};

class TByPass1PipeH : public TByPass1PipeV {
public:
    static constexpr uint16_t ClassCode = 831;
    TByPass1PipeH();
    TByPass1PipeH(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};

// The bypass built into a radiator valve set.
class TByPass1PipeZZ : public TByPass1PipeV {
public:
    static constexpr uint16_t ClassCode = 833;
    TByPass1PipeZZ();
    TByPass1PipeZZ(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    // The valve set that carries it (not owned); none after creation and loading.
    TGraphObject16* ValveSet = nullptr;
};

// A whole one-pipe loop as one receiver of the main network. The calculation makes it; the
// project file never holds it, the results file does (with the ids of the loop's elements).
class TOnePipeOdb : public TOdbiornik {
public:
    static constexpr uint16_t ClassCode = 832;
    TOnePipeOdb();
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    // The section record, the element ids (count, capacity, element size 4, the ids), then the
    // ids of the feeding supply section and of the return section.
    void StoreResults(TObjectStream16& s) override;
    void LoadResults(TObjectStream16& s);

    // Ids of the loop's elements in flow order.
    std::vector<int32_t> ElementIds;
    int32_t SupplySectionId = -1;
    int32_t ReturnSectionId = -1;
};

#pragma once
// What the loss summation, the valve authorities and the presets share: the state bits of the
// sections they read and set, and the small questions they ask of a section.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Dzialka.h"
#include "model/Przew.h"

class TCalcObject;
class TDOgol;
class TGraphObject16;
class TOdbiornik;

// State bits of a section within a run.
constexpr uint32_t PressureInTreeMark = 0x1;
constexpr uint32_t PressureDoneMark = 0x4;
constexpr uint32_t PressureSignalMark = 0x8;
constexpr uint32_t PressureControllerMark = 0x10;
constexpr uint32_t PressureGovernedMark = 0x40;
constexpr uint32_t PressureSignalFirstMark = 0x4000000;

inline bool PressureIsPipe(const TDzialka& s) { return s.ObjectKind == okSupplyPipe || s.ObjectKind == okReturnPipe; }
// A run starts at a section without parent or below a branching.
inline bool PressureStartsRun(const TDzialka& s) { return !s.Parent || s.Parent->ChildCount() >= 2; }
// The heat source's loss; 0 while not given.
double PressureSourceLoss(const TDOgol& general);
// The rise of the heat source (m).
double PressureSourceRise(TGraphObject16* source);
// A receiver's return section.
TDzialka* PressureReturnOf(TDzialka& receiver);
// Pa the receiver's connection and valve add (0 while not worked out).
double PressureExtraResistance(const TOdbiornik& receiver);
// The run's gravitational pressure difference between the main-tree circuits (0 without them).
void PressureUpdateGravityDifference(TCalcObject& calc);

// The losses one summation has worked out for its pipes, by section.
class TKeptPipeLosses {
public:
    // Forgets every loss kept (a new summation).
    void Clear();
    void Keep(const TDzialka* section, double loss)
    {
        if (2 * (Count + 1) > Entries.size()) Grow();
        TEntry& e = Entries[Slot(section)];
        if (!e.Section) {
            e.Section = section;
            ++Count;
        }
        e.Loss = loss;
    }
    // The loss kept for the section; null when none is.
    const double* Find(const TDzialka* section) const
    {
        if (!Count) return nullptr;
        const TEntry& e = Entries[Slot(section)];
        return e.Section ? &e.Loss : nullptr;
    }

private:
    struct TEntry {
        const TDzialka* Section = nullptr;
        double Loss = 0;
    };
    // The top bits of the address times the golden ratio pick the first slot; the next free or
    // matching one follows.
    size_t Slot(const TDzialka* section) const
    {
        size_t i = static_cast<size_t>((reinterpret_cast<uintptr_t>(section) * 0x9E3779B97F4A7C15ull) >> Shift);
        while (Entries[i].Section && Entries[i].Section != section) i = (i + 1) & Mask;
        return i;
    }
    void Grow();
    std::vector<TEntry> Entries;
    size_t Count = 0;
    size_t Mask = 0;
    unsigned Shift = 63;
};

// What one summation works out once and takes again.
// - The pipes' losses: the circuits' gravity step asks for the pipes of every circuit first; the
//   walks of the same summation take those answers instead of asking each pipe a second time.
//   Nothing between the two asks changes a pipe's loss: asking one section changes no other
//   section's inputs, and asking a pipe again changes nothing.
// - The receivers' return sections, searched at the return node by the gravity step, the supply
//   walk and the return walk. None of them, nor a section's loss, gravity or valve in between,
//   connects, moves or reparents a section, so each search would find the same section. The
//   receiver keeps the section with the number of the summation that found it; every summation
//   takes a number never used before.
class TSummationKept {
public:
    // Forgets everything kept (a new summation); pipes' losses are kept from now on only when
    // losses is set.
    void Clear(bool losses);
    void KeepLoss(const TDzialka* section, double loss)
    {
        if (KeepsLosses) Losses.Keep(section, loss);
    }
    // The loss kept for the pipe; null when none is.
    const double* FindLoss(const TDzialka* section) const { return Losses.Find(section); }
    // The receiver's return section (PressureReturnOf), searched once per summation.
    TDzialka* ReturnOf(TOdbiornik& receiver);

private:
    bool KeepsLosses = false;
    uint64_t Summation = 0;
    TKeptPipeLosses Losses;
};

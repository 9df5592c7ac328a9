#pragma once
// What the loss summation, the valve authorities and the presets share: the state bits of the
// sections they read and set, and the small questions they ask of a section.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/Dzialka.h"
#include "model/Odbior.h"
#include "model/Przew.h"

class TCalcObject;
class TDOgol;
class TGraphObject16;
class TNastDztItems;
class TSectionOrder;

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
// The presettable fittings a run's presets share its surplus among: those of the run from start
// and of its partner's run (the pipes only of the one not in the calculated tree).
void PressureAddRunPresets(TDzialka& start, TNastDztItems& items);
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
// The summation (SumPressureLosses), then the surplus below root (DistributeSurplus) walked over
// the trees the summation walked. circuitsLater: a summation to come works out the receivers'
// gravity surplus again before anything reads it (no controller's loop nor authority step sets a
// receiver's stabiliser, the only reader of it), so this one leaves the circuits' step out.
void PressureSumAndDistribute(TCalcObject& calc, TDzialka* root, bool circuitsLater = false);
// The record of the supply tree that the summations of the stage of unchanged trees under way
// walk (made now when none of them has yet), for a step of the stage before its summations.
const TSectionOrder& PressureStageSupply(TCalcObject& calc);
// A stage whose steps link, unlink and reorder no section while one of these lives (a valve's,
// a size's or a loss's change is no such step): the summations of the thread record the supply
// and return trees once and walk the same records until it ends. A stage inside another records
// its own; the outer one's summations record afresh after it.
class TUnchangedTrees {
public:
    TUnchangedTrees();
    ~TUnchangedTrees();
    TUnchangedTrees(const TUnchangedTrees&) = delete;
    TUnchangedTrees& operator=(const TUnchangedTrees&) = delete;
};

// The losses one summation has worked out for its pipes, by section.
class TKeptPipeLosses {
public:
    // Forgets every loss kept (a new summation).
    void Clear();
    // Room for n sections' losses without growing on the way (while none is kept).
    void Reserve(size_t n);
    void Keep(const TDzialka* section, double loss)
    {
        if (2 * (Count + 1) > Entries.size()) Grow();
        TEntry& e = Entries[Slot(section)];
        if (!e.Section) {
            e.Section = section;
            ++Count;
        }
        e.Loss = loss;
        e.Kept = true;
    }
    // The loss kept for the section; null when none is.
    const double* Find(const TDzialka* section) const
    {
        if (!Count) return nullptr;
        const TEntry& e = Entries[Slot(section)];
        return e.Section && e.Kept ? &e.Loss : nullptr;
    }
    // The section's loss is asked again (its slot stays taken until the next Clear).
    void Forget(const TDzialka* section)
    {
        if (!Count) return;
        TEntry& e = Entries[Slot(section)];
        if (e.Section) e.Kept = false;
    }

private:
    struct TEntry {
        const TDzialka* Section = nullptr;
        double Loss = 0;
        bool Kept = false;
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

// The sections of a tree in the order ForEachSectionOfTree visits them (parents first, down through
// pipes only), each with the extent of its subtree and its receiver, recorded once for the walks
// that follow while the tree stays as it is.
class TSectionOrder {
public:
    struct TEntry {
        TDzialka* Section;
        // One past the last entry below the section.
        uint32_t End;
        // The entry of the parent the walk came from (Root for the root).
        uint32_t Up;
        bool Pipe;
        bool IsReceiver;
        // A mixing zone (a receiver of its own kind).
        bool IsZone;
        // The section as a receiver; null for any other.
        TOdbiornik* Receiver() const { return IsReceiver ? static_cast<TOdbiornik*>(Section) : nullptr; }
    };
    static constexpr uint32_t Root = UINT32_MAX;

    // Records the tree below root (empty without one); room for sections entries is made first.
    void Record(TDzialka* root, size_t sections = 0);
    std::span<const TEntry> Entries() const { return List; }
    // Every section recorded has the section it was reached from as its parent (the root none),
    // and every pipe is of the root's kind.
    bool Regular() const { return FRegular; }
    // As Regular, asked of the pipes only: a receiver the walk meets from its return section may
    // have its supply section as its parent.
    bool PipesRegular() const { return FPipesRegular; }
    // Every section recorded is a pipe, a radiator or an other receiver: a receiver whose loss and
    // gravity follow its own flow, rows, valve, heights and temperatures.
    bool Plain() const { return FPlain; }

    // A recursive walk's calls in a recursive walk's order: enter(e) on each entry, answering
    // whether the walk goes below it; leave(e) after everything below an entry it went below
    // (at once when nothing is). Below an entry not gone below, nothing is called.
    template <class Enter, class Leave>
    void Walk(Enter&& enter, Leave&& leave) const
    {
        const uint32_t n = static_cast<uint32_t>(List.size());
        uint32_t open = Root;
        for (uint32_t i = 0; i < n;) {
            while (open != Root && List[open].End <= i) {
                leave(List[open]);
                open = List[open].Up;
            }
            const TEntry& e = List[i];
            if (!enter(e)) {
                i = e.End;
            } else if (e.End == i + 1) {
                leave(e);
                ++i;
            } else {
                open = i++;
            }
        }
        for (; open != Root; open = List[open].Up) leave(List[open]);
    }

private:
    void Add(TDzialka& s, uint32_t up);
    std::vector<TEntry> List;
    bool FRegular = true;
    bool FPipesRegular = true;
    bool FPlain = true;
    uint8_t RootKind = 0;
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
//   takes a number never used before. The summations of a stage of unchanged trees (which walk
//   one record) take the sections the first of them found.
// - Across two summations, the pipes' losses when the stage between them changed no pipe (see
//   TCarriedPipeLosses): the second one takes every loss the first one worked out.
class TSummationKept {
public:
    // A new summation: forgets the receivers' return sections, and the pipes' losses unless carry
    // is set and the last summation kept them (answers whether they are carried over); pipes'
    // losses are kept from now on only when losses is set.
    bool Clear(bool losses, bool carry = false);
    void KeepLoss(const TDzialka* section, double loss)
    {
        if (KeepsLosses) Losses.Keep(section, loss);
    }
    // The loss kept for the pipe; null when none is.
    const double* FindLoss(const TDzialka* section) const { return Losses.Find(section); }
    void ForgetLoss(const TDzialka* section) { Losses.Forget(section); }
    // Room for the losses of n sections (a summation that keeps none yet).
    void Reserve(size_t n) { Losses.Reserve(n); }
    // The receiver's return section (PressureReturnOf), searched once per summation, or once for
    // the summations of a stage of unchanged trees that walk the same records.
    TDzialka* ReturnOf(TOdbiornik& receiver);
    // The summation walks trees recorded afresh: the return sections are searched anew.
    void NewTrees();
    // The receiver's loss, asked once per summation while pipes' losses are kept, of radiators
    // and other receivers: theirs follows their own flow, rows and valve, which nothing of the
    // summation between the circuits' step and the supply walk changes (a valve's extra drop,
    // set to 0 on the way, is no part of its Kv). Any other receiver is asked each time.
    double ReceiverLoss(TOdbiornik& receiver);
    // Every pipe's loss the summation works out is kept, not only the circuits' (a summation to
    // come may take them).
    bool KeepsAll = false;

private:
    bool KeepsLosses = false;
    uint64_t Summation = 0;
    // The summation that recorded the trees the return sections were searched in.
    uint64_t Trees = 0;
    TKeptPipeLosses Losses;
};

// The pipes' losses carried from a summation of the thread to the next one. A stage opens one
// before its first summation; every summation then keeps each pipe's loss it works out. When the
// stage has changed no pipe since its last summation but those it forgets (a pipe whose preset or
// row it set, or whose fittings it asked at another row, and the pipes below a row it set: a
// pipe's loss counts the change from its parent's row; the surpluses and the receivers'
// authorities are no pipe's), it says so, and the next summation takes the kept losses instead
// of asking the pipes again, and the gravity of the pipes, radiators and other receivers as the
// last summation left it (theirs follows their heights and temperatures, which no row, preset or
// surplus moves).
// Without controllers and without the authorities' step only: a controller's loop changes its
// valves within the summation, the authorities' step the receivers' valves, which pipes carry.
class TCarriedPipeLosses {
public:
    TCarriedPipeLosses();
    ~TCarriedPipeLosses();
    TCarriedPipeLosses(const TCarriedPipeLosses&) = delete;
    TCarriedPipeLosses& operator=(const TCarriedPipeLosses&) = delete;
    // The section may have changed: the next summation asks it again.
    void Forget(const TDzialka& section);
    // No pipe but those forgotten has changed since the last summation: the next one takes the
    // losses it kept and the gravity it summed for the pipes.
    void Unchanged();
    // As Unchanged, and the stage has changed nothing since the last summation but surpluses and
    // the receivers' authorities, which no summation reads: no pipe, receiver, fitting or valve.
    // When that summation left only the circuits' gravity step to a later one, walked the same
    // records, kept every pipe's loss and forgot none since, and every section of the records is
    // plain (TSectionOrder::Plain), the next summation would write what it wrote: it runs the
    // circuits' step alone, with the losses of pipes and receivers that one asked.
    void SurplusesOnly();

private:
    bool Outer;
};

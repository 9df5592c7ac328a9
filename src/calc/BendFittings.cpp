// The shaped fittings the designer does not draw: an elbow or an arc where a run turns, a tee, a
// cross or a branching piece on each pipe that leaves a branching node. Each is put on the pipe
// by its catalog symbol; the catalog item gives its loss.
#include <array>
#include <string>

#include "calc/CalcRun.h"
#include "foundation/Errors16.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "drawing16/Layer16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Pipe1.h"
#include "model/Przew.h"
#include "model/PrzewCalc.h"
#include "foundation/CachedCast.h"

namespace {

enum : uint16_t { BranchTrp = 1, BranchTro = 2, BranchCzwp = 4, BranchCzwo = 8, BranchRozg = 16 };
constexpr uint32_t BendByRemote = 0x400000;
constexpr double BendRightAngleBelow = 120;
constexpr double BendStraightFrom = 165;

const TDKRur* BendSeries(const TPrzewod& pipe) { return DaneKat ? DaneKat->SlotSeries(pipe.SeriesIndex) : nullptr; }

bool BendHasKinds(TPrzewod& pipe, const TFittingKindSet& kinds)
{
    return pipe.FittingList && pipe.FindFittingOfKinds(kinds) >= 0;
}

// The bends, and the branch pieces a branching pipe may carry already.
const TFittingKindSet& BendKinds()
{
    static const TFittingKindSet kinds = FittingKinds({21, 22, 23, 24});
    return kinds;
}

const TFittingKindSet& BendBranchKinds()
{
    static const TFittingKindSet kinds = FittingKinds({31, 32, 33, 181, 182, 183, 188, 34, 35, 36, 37, 38});
    return kinds;
}

// The symbols of the pieces the walk puts on pipes, made once: a pipe is given its piece by the
// catalog symbol without building the text again.
enum TBendPiece { bpElbow90, bpElbow45, bpArc90, bpArc45 };
const std::string& BendSymbol(TBendPiece piece)
{
    static const std::string symbols[] = {"KOLANO90", "KOLANO45", "ЈUK90", "ЈUK45"};
    return symbols[piece];
}

// Branch pieces, each with the letter of its side: "Z" on the supply, "P" on the return.
enum TBranchPiece { bpRozg, bpTro, bpCzwo, bpTrp, bpCzwp };
const std::string& BranchSymbol(TBranchPiece piece, bool supply)
{
    static const std::string symbols[][2] = {
        {"ROZGZ", "ROZGP"}, {"TROZ", "TROP"}, {"CZWOZ", "CZWOP"}, {"TRPZ", "TRPP"}, {"CZWPZ", "CZWPP"}};
    return symbols[piece][supply ? 0 : 1];
}

// The catalog items of the pieces by slot, each looked up once while the stage puts pieces on
// pipes (the catalogs do not change meanwhile): the bends first, then each branch piece's supply
// and return symbols.
class TPieceItems {
public:
    static constexpr int Pieces = 4 + 2 * 5;

    void Put(TPrzewod& pipe, int piece, const std::string& symbol)
    {
        const int slot = pipe.SeriesIndex;
        if (!DaneKat || slot < 0 || slot >= TDaneKat::SlotCount) {
            pipe.AddFittingBySymbol(symbol);
            return;
        }
        TEntry& entry = Entries[static_cast<size_t>(slot)][static_cast<size_t>(piece)];
        if (!entry.Known) entry = {DaneKat->FindPipeFitting(slot, symbol), true};
        pipe.AddFoundFitting(entry.Item, symbol);
    }

private:
    struct TEntry {
        TDKDzt0* Item = nullptr;
        bool Known = false;
    };
    std::array<std::array<TEntry, Pieces>, TDaneKat::SlotCount> Entries{};
};

// The table of the stage under way; none outside it (each piece is then looked up).
TPieceItems* StagePieces = nullptr;

void PutBend(TPrzewod& pipe, TBendPiece piece)
{
    if (StagePieces)
        StagePieces->Put(pipe, piece, BendSymbol(piece));
    else
        pipe.AddFittingBySymbol(BendSymbol(piece));
}

void PutBranch(TPrzewod& pipe, TBranchPiece piece, bool supply)
{
    if (StagePieces)
        StagePieces->Put(pipe, 4 + 2 * piece + (supply ? 0 : 1), BranchSymbol(piece, supply));
    else
        pipe.AddFittingBySymbol(BranchSymbol(piece, supply));
}

// The elbow when the series has it and the designer asked for elbows (or there are no arcs),
// else the arc when the series has it.
void BendPut(TPrzewod& pipe, bool rightAngle)
{
    const TDKRur* series = BendSeries(pipe);
    if (!series) return;
    const bool elbows = pipe.BendCode == 1;
    const bool hasElbow = rightAngle ? series->HasElbow90 : series->HasElbow45;
    const bool hasArc = rightAngle ? series->HasBend90 : series->HasBend45;
    if (hasElbow && (elbows || !hasArc)) {
        PutBend(pipe, rightAngle ? bpElbow90 : bpElbow45);
        pipe.AutoBendCode = rightAngle ? 21 : 23;
    } else if (hasArc) {
        PutBend(pipe, rightAngle ? bpArc90 : bpArc45);
        pipe.AutoBendCode = rightAngle ? 22 : 24;
    }
}

void BendByAngle(TPrzewod& pipe, double angle)
{
    if (angle < BendRightAngleBelow)
        BendPut(pipe, true);
    else if (angle < BendStraightFrom)
        BendPut(pipe, false);
}

bool BendIsTreePipe(const TDzialka& s) { return s.ObjectKind == okSupplyPipe || s.ObjectKind == okReturnPipe; }

class TBendWalk {
public:
    void Tree(TDzialka& n) { Tree(n, CachedCast<TPrzewod>(&n)); }

private:
    // The children are cast once: the first few are kept here, the rest (seldom any) cast again.
    static constexpr size_t CastsKept = 8;

    void Tree(TDzialka& n, TPrzewod* node)
    {
        if (!node || !BendIsTreePipe(n)) return;
        Branches = 0;
        Straight = false;
        const size_t count = n.Children.size();
        TPrzewod* pipes[CastsKept];
        const auto pipeAt = [&](size_t i) { return i < CastsKept ? pipes[i] : CachedCast<TPrzewod>(n.Children[i]); };
        for (size_t i = 0; i < count; ++i) {
            TDzialka* c = n.Children[i];
            auto* child = CachedCast<TPrzewod>(c);
            if (i < CastsKept) pipes[i] = child;
            if (!child || c->ObjectKind != n.ObjectKind) continue;
            c->WorkValue = AngleBetweenPipes(*node, *child);
            if (c->WorkValue >= BendStraightFrom) Straight = true;
        }
        for (size_t i = 0; i < count; ++i) {
            TPrzewod* child = pipeAt(i);
            if (child && child->ObjectKind == n.ObjectKind) Apply(*node, *child);
        }
        for (size_t i = 0; i < count; ++i) Tree(*n.Children[i], pipeAt(i));
    }

    void Apply(TPrzewod& n, TPrzewod& c)
    {
        if (c.StateFlags & BendByRemote) {
            Branches = c.BranchCode < 5 ? static_cast<uint16_t>(1u << c.BranchCode) : 0;
            if (LeavesDevice(n)) BendPut(c, true);
            return;
        }
        if (c.IsEquipmentConnection()) return;
        const double angle = c.WorkValue;
        if (n.ChildCount() == 1) {
            if (!BendHasKinds(c, BendKinds())) BendByAngle(c, angle);
            return;
        }
        if (BendHasKinds(c, BendBranchKinds())) return;
        const bool supply = c.ObjectKind == okSupplyPipe;
        const TDKRur* series = BendSeries(c);
        const bool crosses = series && series->HasTee;
        const int children = n.ChildCount();
        if ((Branches & BranchRozg) || (!Straight && !(Branches & (BranchTrp | BranchTro | BranchCzwp | BranchCzwo)))) {
            PutBranch(c, bpRozg, supply);
        } else if (angle < BendStraightFrom || (Branches & (BranchTro | BranchCzwo))) {
            PutBranch(c, children > 2 && crosses ? bpCzwo : bpTro, supply);
        } else if (children == 2) {
            PutBranch(c, bpTrp, supply);
        } else if (children == 3 && crosses) {
            PutBranch(c, bpCzwp, supply);
        } else {
            for (int i = 1; i < children; ++i) PutBranch(c, bpTrp, supply);
        }
    }

    // A pipe that starts at a mixing system or equipment, or leaves a manifold.
    static bool LeavesDevice(const TPrzewod& n)
    {
        if (n.IsEquipmentConnection()) return true;
        const auto* above = CachedCast<const TPrzewod>(n.Parent);
        return above && above->FedManifold;
    }

    uint16_t Branches = 0;
    bool Straight = false;
};

// The branch piece at one node of a connection element, as at a tree node whose outgoing pipes
// are the element and the receivers' connection pipes: `angle` between the element and the loop
// pipe on that side, `second` when a second receiver branches off there.
void BendElementPiece(TPrzewod& element, double angle, bool second, bool supply)
{
    const uint16_t branches = element.BranchCode < 5 ? static_cast<uint16_t>(1u << element.BranchCode) : 0;
    const TDKRur* series = BendSeries(element);
    const bool crosses = series && series->HasTee;
    if (branches & BranchRozg) {
        PutBranch(element, bpRozg, supply);
    } else if (angle < BendStraightFrom || (branches & (BranchTro | BranchCzwo))) {
        PutBranch(element, second && crosses ? bpCzwo : bpTro, supply);
    } else if (!second) {
        PutBranch(element, bpTrp, supply);
    } else if (crosses) {
        PutBranch(element, bpCzwp, supply);
    } else {
        PutBranch(element, bpTrp, supply);
        PutBranch(element, bpTrp, supply);
    }
}

// The loop's own pipes turn like any run, except that a sharp turn takes a 45 degree bend when
// the series has no 90 degree one. The bypasses where the receivers' branches leave and rejoin
// the loop carry the branch pieces of both their nodes; a valve set's bypass is part of the set.
void BendOnePipeLoop(TOnePipeOdb& loop)
{
    for (TPrzewod* pipe : loop.Elements) {
        if (!pipe || pipe->ObjectKind != okOnePipe) continue;
        auto* parent = CachedCast<TPrzewod>(pipe->Parent);
        if (!parent || parent->ObjectKind != okOnePipe) continue;
        pipe->WorkValue = AngleBetweenPipes(*parent, *pipe);
        const TDKRur* series = BendSeries(*pipe);
        const bool rightAngle = series && (series->HasElbow90 || series->HasBend90);
        if (pipe->WorkValue < BendRightAngleBelow && rightAngle)
            BendPut(*pipe, true);
        else if (pipe->WorkValue < BendStraightFrom)
            BendPut(*pipe, false);
    }
    for (TPrzewod* element : loop.Elements) {
        auto* bypass = CachedCast<TByPass1PipeV>(element);
        if (!bypass || (bypass->ObjectKind != okBypassV && bypass->ObjectKind != okBypassH)) continue;
        auto* in = CachedCast<TPrzewod>(bypass->Parent ? bypass->Parent : loop.GetSupplySection());
        TDzialka* after = bypass->Children.empty() ? loop.GetReturnSection() : bypass->Children.front();
        auto* out = CachedCast<TPrzewod>(after);
        if (in) BendElementPiece(*bypass, AngleBetweenPipes(*in, *bypass), bypass->ConnectionPipes[2], true);
        if (out) BendElementPiece(*bypass, AngleBetweenPipes(*bypass, *out), bypass->ConnectionPipes[3], false);
    }
}

}  // namespace

bool TCalcObject::BendFittings() { return AssignBendAndBranchFittings(); }

bool TCalcObject::AssignBendAndBranchFittings()
{
    TPieceItems pieces;
    struct TStage {
        explicit TStage(TPieceItems& pieces) { StagePieces = &pieces; }
        ~TStage() { StagePieces = nullptr; }
        TStage(const TStage&) = delete;
        TStage& operator=(const TStage&) = delete;
    } stage(pieces);
    TBendWalk walk;
    if (MainSupply) walk.Tree(*MainSupply);
    if (MainReturn) walk.Tree(*MainReturn);
    for (int p = 0; p < Document.PictureCount(); ++p) {
        TLayer16* loops = Document.Picture(p)->TypedLayer(hvlayer::OnePipeInstallations);
        for (int32_t i = 0; loops && i < loops->Count(); ++i)
            if (auto* loop = CachedCast<TOnePipeOdb>(loops->At(i))) BendOnePipeLoop(*loop);
    }
    return !Errors16().HasErrors;
}

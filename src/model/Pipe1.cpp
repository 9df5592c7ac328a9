/*
 * Supplies the pipes of one-pipe loops, their bypasses and the receiver that stands for a loop.
 * Constructors set the object kind, and each Load sets it again after the base's Load, so the kind
 * of the most derived class is the one that stays. A copy is likewise made by the most derived
 * class and then filled by its bases. Links found by a calculation are saved as object ids: a
 * bypass reads them in LoadResults, turns them into pointers in ResolveLinks and takes them from
 * the pointers again in StoreResults.
 */
#include "model/Pipe1.h"

#include <algorithm>
#include <cstring>

#include "drawing16/GraphCon.h"
#include "drawing16/VectPicture16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Utils16.h"
#include "model/Armakce2.h"
#include "model/Grzejnik.h"

// ---------------------------------------------------------------- loop pipes

TPipe1Pipe::TPipe1Pipe() { ObjectKind = okOnePipe; }

TPipe1Pipe::TPipe1Pipe(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TPrzewodZ(X1, Y1, X2, Y2)
{
    ObjectKind = okOnePipe;
}

void TPipe1Pipe::Load(TObjectStream16& s)
{
    TPrzewodZ::Load(s);
    ObjectKind = okOnePipe;
}

void TPipe1Pipe::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    // A copy that already exists was made by a derived class and is only filled. The constructor
    // takes two end points while the pipe keeps a start and an offset: X 100 and DX 40 give 100
    // and 140.
    if (!copy) copy = new TPipe1Pipe(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TPrzewodZ::CopyTo(layers, refLayer, copy);
}

TPipe1PipeView::TPipe1PipeView() { ObjectKind = okOnePipeView; }

TPipe1PipeView::TPipe1PipeView(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TPrzewodZRzut(X1, Y1, X2, Y2)
{
    ObjectKind = okOnePipeView;
}

void TPipe1PipeView::Load(TObjectStream16& s)
{
    TPrzewodZRzut::Load(s);
    ObjectKind = okOnePipeView;
}

// Replaces whatever the set held. Of the bypasses only the V and H kinds are let in, not ZZ.
void TPipe1PipeView::GetLinkableKinds(TKindSet16& kinds)
{
    kinds.reset();
    kinds.set(okOnePipe);
    kinds.set(okBypassV);
    kinds.set(okBypassH);
}

void TPipe1PipeView::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TPipe1PipeView(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TPrzewodZRzut::CopyTo(layers, refLayer, copy);
}

// ---------------------------------------------------------------- bypasses

TByPass1PipeV::TByPass1PipeV() { ObjectKind = okBypassV; }

TByPass1PipeV::TByPass1PipeV(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TPipe1Pipe(X1, Y1, X2, Y2)
{
    ObjectKind = okBypassV;
}

void TByPass1PipeV::Load(TObjectStream16& s)
{
    TPipe1Pipe::Load(s);
    ObjectKind = okBypassV;
    // -1 stands for no link. The ids come from LoadResults, which has to run after this reset or
    // they would be lost.
    StoredIds.fill(-1);
}

void TByPass1PipeV::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TByPass1PipeV(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TPipe1Pipe::CopyTo(layers, refLayer, copy);
}

// Moves the bypass to the front of the node's list and keeps the order of the rest: a, b, bypass,
// c becomes bypass, a, b, c. A null node, or one that does not list the bypass, is left as it is.
void TByPass1PipeV::MakeFirstOn(v16::TConnector* node)
{
    if (!node) return;
    auto& list = node->Attached;
    const auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) std::rotate(list.begin(), it, it + 1);
}

void TByPass1PipeV::ResolveLinks()
{
    TPipe1Pipe::ResolveLinks();
    MakeFirstOn(EndNode);
    // A bypass that is not a result leads only at its end node and has no stored links to look up.
    if (!IsResult) return;
    MakeFirstOn(StartNode);
    TVectPicture16* picture = GetPicture();
    if (!picture) return;
    // An id that names nothing, or no section, leaves the link empty.
    const auto find = [picture](int32_t id) { return id < 0 ? nullptr : picture->FindObjectById(id); };
    for (size_t i = 0; i < ConnectionPipes.size(); ++i) ConnectionPipes[i] = dynamic_cast<TDzialka*>(find(StoredIds[i]));
    // Slots 4 and 5 follow the four pipes, in the order StoreResults fills them; both places must
    // keep that order.
    Receiver1 = dynamic_cast<TOdbiornik*>(find(StoredIds[4]));
    Receiver2 = dynamic_cast<TOdbiornik*>(find(StoredIds[5]));
}

void TByPass1PipeV::StoreResults(TObjectStream16& s)
{
    // The links of the run give the ids; slots without one keep what was read.
    const TGraphObject16* links[6] = {ConnectionPipes[0], ConnectionPipes[1], ConnectionPipes[2],
                                      ConnectionPipes[3], Receiver1, Receiver2};
    for (size_t i = 0; i < StoredIds.size(); ++i)
        if (links[i]) StoredIds[i] = links[i]->Id;
    // The base's part goes first and the six ids after it, as LoadResults expects.
    TPipe1Pipe::StoreResults(s);
    for (int32_t id : StoredIds) WriteValue16<int32_t>(s, id);
}

void TByPass1PipeV::LoadResults(TObjectStream16& s)
{
    TPipe1Pipe::LoadResults(s);
    // Only the numbers are taken here; the objects they name are looked up later, in ResolveLinks.
    for (int32_t& id : StoredIds) id = ReadValue16<int32_t>(s);
}

TByPass1PipeH::TByPass1PipeH() { ObjectKind = okBypassH; }

TByPass1PipeH::TByPass1PipeH(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TByPass1PipeV(X1, Y1, X2, Y2)
{
    ObjectKind = okBypassH;
}

void TByPass1PipeH::Load(TObjectStream16& s)
{
    TByPass1PipeV::Load(s);
    ObjectKind = okBypassH;
}

void TByPass1PipeH::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TByPass1PipeH(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TByPass1PipeV::CopyTo(layers, refLayer, copy);
}

TByPass1PipeZZ::TByPass1PipeZZ() { ObjectKind = okBypassZZ; }

TByPass1PipeZZ::TByPass1PipeZZ(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TByPass1PipeV(X1, Y1, X2, Y2)
{
    ObjectKind = okBypassZZ;
}

TByPass1PipeZZ::~TByPass1PipeZZ()
{
    // The back link is cleared only if it still names this bypass, since the set may have been
    // given another. The cast looks into the object, so ValveSet must be null or still alive.
    if (auto* set = dynamic_cast<TZawZespObject*>(ValveSet); set && set->BypassPipe == this) set->BypassPipe = nullptr;
    // DirectRadiator is looked at only when the radiator made the bypass; in other cases it holds
    // no ZZBypass link to clear.
    if (!MadeByRadiator) return;
    if (auto* radiator = dynamic_cast<TGrzejnik*>(DirectRadiator); radiator && radiator->ZZBypass == this)
        radiator->ZZBypass = nullptr;
}

// Takes the bypass off its links first, then lets its picture free it, or deletes it directly when
// it is in none. The argument must not be null, and the pointer is dead afterwards.
void FreeRunBypass(TByPass1PipeZZ* bypass)
{
    bypass->Unlink();
    if (TVectPicture16* picture = bypass->GetPicture())
        picture->FreeGraphObject(bypass);
    else
        delete bypass;
}

void TByPass1PipeZZ::Load(TObjectStream16& s)
{
    TByPass1PipeV::Load(s);
    ObjectKind = okBypassZZ;
    // The valve set is not taken from the stream, so a loaded bypass starts without one.
    ValveSet = nullptr;
}

void TByPass1PipeZZ::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TByPass1PipeZZ(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TByPass1PipeV::CopyTo(layers, refLayer, copy);
}

// ---------------------------------------------------------------- loop receiver

TOnePipeOdb::TOnePipeOdb() : TOdbiornik(0, 0, 5, 5) { ObjectKind = okOnePipeLoop; }

// Runs before the base destructors, which therefore find no nodes and leave them alone.
TOnePipeOdb::~TOnePipeOdb() { StartNode = EndNode = nullptr; }

void TOnePipeOdb::Load(TObjectStream16& s)
{
    TOdbiornik::Load(s);
    ObjectKind = okOnePipeLoop;
}

void TOnePipeOdb::StoreResults(TObjectStream16& s)
{
    // In the calculated tree the loop hangs below its supply section and above its return.
    if (Parent) SupplySectionId = Parent->Id;
    // Without a tree link both section ids keep the values they had, such as those read by
    // LoadResults.
    if (!Children.empty()) ReturnSectionId = Children.front()->Id;
    TOdbiornik::Store(s);
    // The first argument is kept between 10 and the largest 16-bit value: 3 ids give 10, 250 give
    // 250 and 40000 give 32767.
    TDynArray ids(static_cast<int16_t>(std::clamp<size_t>(ElementIds.size(), 10, 32767)), sizeof(int32_t));
    for (int32_t id : ElementIds) ids.Add(&id);
    ids.Store(s);
    WriteValue16<int32_t>(s, SupplySectionId);
    WriteValue16<int32_t>(s, ReturnSectionId);
}

void TOnePipeOdb::LoadResults(TObjectStream16& s)
{
    // The loop's own record: its result variant's Load reads the whole results record.
    TOnePipeOdb::Load(s);
    TDynArray ids;
    ids.Load(s);
    // An empty array passes with any element size. Otherwise the size must match, because the loop
    // below copies exactly four bytes for each id.
    if (ids.GetCount() > 0 && ids.GetElementSize() != sizeof(int32_t)) s.RaiseCorrupt();
    ElementIds.resize(static_cast<size_t>(ids.GetCount()));
    for (int32_t i = 0; i < ids.GetCount(); ++i)
        std::memcpy(&ElementIds[static_cast<size_t>(i)], ids.ItemPtr(i), sizeof(int32_t));
    // Supply comes before return, in the order StoreResults writes them.
    SupplySectionId = ReadValue16<int32_t>(s);
    ReturnSectionId = ReadValue16<int32_t>(s);
}

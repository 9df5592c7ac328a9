// The pieces a run puts in front of a flat station with a heating circuit: the station moves onto
// a connector of its own behind a short pipe, and its circuit pipe joins it there, so that the
// riser feeds the station and its circuit through one section. The undo puts the drawing back.
#include <algorithm>

#include "calc/CalcRun.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Layer16.h"
#include "model/FlatStation.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "foundation/CachedCast.h"

namespace {

constexpr uint32_t PieceMadeByRun = 0x8000000;

// The station's primary node and its circuit node on the side.
v16::TConnector*& PieceStationNode(TFlatStation& station, bool supply)
{
    return supply ? station.StartNode : station.EndNode;
}

v16::TConnector*& PieceCircuitNode(TFlatStation& station, bool supply)
{
    return supply ? station.SecondSupplyNode : station.SecondReturnNode;
}

// The pipe's end at the node moves to the other node.
void PieceMoveEnd(TDzialka& pipe, v16::TConnector& from, v16::TConnector& to)
{
    const bool atStart = pipe.StartNode == &from;
    from.DetachObject(&pipe);
    (atStart ? pipe.StartNode : pipe.EndNode) = &to;
    to.AttachObject(&pipe);
}

}  // namespace

TDzialka* TCalcObject0::SubstituteStationPiece(TFlatStation& station, bool supply)
{
    v16::TConnector* node = PieceStationNode(station, supply);
    v16::TConnector* circuitNode = PieceCircuitNode(station, supply);
    TDzialka* circuit = supply ? station.GetSupplyPipe() : station.GetReturnPipe();
    auto* picture = CachedCast<THvVectPicture>(station.GetPicture());
    TLayer16* layer = picture ? picture->TypedLayer(supply ? hvlayer::SupplyPipes : hvlayer::ReturnPipes) : nullptr;
    if (!node || !circuitNode || !circuit || !layer) return nullptr;

    TPrzewod* piece = supply ? static_cast<TPrzewod*>(new TPrzewodZ(node->X, node->Y, node->X, node->Y))
                             : new TPrzewodP(node->X, node->Y, node->X, node->Y);
    if (!layer->AddObject(piece)) {
        delete piece;
        return nullptr;
    }
    piece->ResetCalculation();
    piece->StateFlags |= PieceMadeByRun;
    piece->ObjectNumber = station.ObjectNumber;
    piece->EnteredLength = 0;
    (supply ? SupplyPieces : ReturnPieces).push_back(piece);

    auto* end = new v16::TConnector(node->X, node->Y);
    picture->AddToConnectorsLayer(end);
    // The piece takes the station's place at its node; the station and its circuit pipe meet
    // behind it.
    node->DetachObject(&station);
    piece->StartNode = node;
    node->AttachObject(piece);
    piece->EndNode = end;
    end->AttachObject(piece);
    PieceStationNode(station, supply) = end;
    end->AttachObject(&station);
    PieceMoveEnd(*circuit, *circuitNode, *end);
    return piece;
}

void TCalcObject0::UndoFlatStationSubstitutions()
{
    for (const bool supply : {true, false}) {
        std::vector<TDzialka*>& pieces = supply ? SupplyPieces : ReturnPieces;
        for (TDzialka* piece : pieces) {
            v16::TConnector* end = piece->EndNode;
            v16::TConnector* node = piece->StartNode;
            if (!end || !node) continue;
            TFlatStation* station = nullptr;
            for (size_t i = 0; i < std::min<size_t>(2, end->Attached.size()) && !station; ++i)
                station = CachedCast<TFlatStation>(end->Attached[i]);
            if (!station) continue;
            node->DetachObject(piece);
            end->DetachObject(station);
            PieceStationNode(*station, supply) = node;
            node->AttachObject(station);
            // The circuit pipe goes back onto the station's own circuit node.
            v16::TConnector* circuitNode = PieceCircuitNode(*station, supply);
            const uint8_t kind = supply ? okSupplyPipe : okReturnPipe;
            for (TGraphObject16* obj : std::vector<TGraphObject16*>(end->Attached)) {
                auto* pipe = CachedCast<TDzialka>(obj);
                if (pipe && pipe != piece && pipe->ObjectKind == kind && circuitNode)
                    PieceMoveEnd(*pipe, *end, *circuitNode);
            }
        }
        for (TDzialka* piece : pieces) {
            try {
                v16::TConnector* end = piece->EndNode;
                // A freed piece leaves its layer and its nodes; its own connector goes with it.
                delete piece;
                if (end && end->Attached.empty()) delete end;
            } catch (...) {
            }
        }
        pieces.clear();
    }
}

#pragma once
// The pipe base: what every pipe of the installation shares. Its ends meet other pipes and
// equipment at nodes; it joins them when it is drawn or moved, splits a pipe whose middle it
// meets, and lets go of its nodes when it starts to move.
#include <cstdint>
#include <string>

#include "foundation/EmptyValues.h"
#include "model/Dzialka.h"

// Kinds of the bypasses, which never join each other.
// State bit of a pipe connecting in split mode (only around one ConnectWithOthers call).
constexpr uint32_t sfSplitMode16 = 0x10000;
// State bits of nodes: split off while a pipe moves, already rejoined.
constexpr uint32_t sfNodeSplit16 = 0x4000;
constexpr uint32_t sfNodeRejoined16 = 0x8000;

// On while a radiator shifts its pipes; on while touching pipes rejoin (no nesting).
extern bool PipeRearrangeMode;
extern bool PipeReconnectMode;

class TPrzewod0 : public TDzialka {
public:
    TPrzewod0() = default;
    TPrzewod0(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TDzialka(X1, Y1, X2, Y2) {}

    // Metres as the user typed it; -1e17 when not given.
    double EnteredLength = EmptyReal;
    void SetLength(double value) { EnteredLength = value; }

    // A node of the pipe lets it go: the objects staying put move to a new node, and two
    // collinear pipes left alone there become one.
    void LeaveNode(v16::TConnector* node);
    // Joins each end to the pipe or node met there, splitting a pipe met in its middle.
    void ConnectEnds();
    // Fittings lying loose on the pipe become its own.
    void AttachNearbyFittings();
    // Pipes whose end touches this one connect again, splitting it where they touch.
    void ReconnectTouchingPipes();
    // The node at join point (jx, jy) of candidate pipe c for an end whose node is `node`; the
    // join point moves onto a node of c that lies near it.
    v16::TConnector* JoinAt(v16::TConnector* node, TPrzewod0& c, int32_t& jx, int32_t& jy);

    // Whether the pipe and c may merge; the descendants compare their data.
    virtual bool SameDataAs(const TPrzewod0& c) const { return EnteredLength == EmptyReal && c.EnteredLength == EmptyReal; }

    // The three lines of the pipe's label: size, values and the designation.
    virtual void GetLabelLines(std::string& sizeLine, std::string& valuesLine, std::string& designation) = 0;
    // The two lines divided by a line, the designation in a rounded box at one end.
    bool DrawLabel(TCanvas& dc, TCanvas* target, v16::TLabelObject& label) override;
    bool ExportLabel(TDXFCanvas& canvas, TCanvas* target, v16::TLabelObject& label) override;

    TLayer16* GetLabelLayer() override;
    bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind) override;
    void BeginChange() override;
    void EndChange() override;
    void Detach() override;

protected:
    // Frees the pipe through the picture so that no list keeps it; the caller returns at once.
    void RemoveFromPicture();
    // The start (or end) moves onto the point, the pipe keeping its drawing state.
    void MoveEndTo(bool start, int32_t AX, int32_t AY);
    bool IsTooShort() const { return std::abs(int64_t(DX)) < 5 && std::abs(int64_t(DY)) < 5; }

private:
    void ConnectEnd(bool start, int32_t tolerance);
    TPrzewod0* FindCandidate(int32_t px, int32_t py, int32_t tolerance, bool split);
    void MergeAt(v16::TConnector* node);
    // A node split off while pipes moved takes back the pipes of this layer ending on it.
    void RejoinSplitNode(v16::TConnector* node);
};

// The layer of the installation picture that pipes of that kind go on; nil outside one.
TLayer16* PipeLayerForKind(TVectPicture16* picture, uint8_t kind);
bool IsPipeKind(uint8_t kind);

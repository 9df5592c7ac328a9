// How loop pipes and bypasses join and look: the loop pipe's anchor for its neighbours, the
// bypasses' end marks, their bounds and the forms their handles keep.
#include "drawing16/Basgrobj.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "model/HvVectPicture.h"
#include "model/Pipe1.h"

namespace {

// Half the length of a bypass's end marks.
constexpr int32_t Pipe1MarkHalf = 10;

// The ZZ bypass is not in this list, so a neighbour of that kind gets the base class's anchor
// instead of a pipe end.
bool Pipe1JoinsAtEnds(int16_t kind)
{
    return kind == okSupplyPipe || kind == okReturnPipe || kind == okOnePipe || kind == okBypassV || kind == okBypassH;
}

} // namespace

// AX and AY come in as the point asked about and go out as the nearer of the pipe's two ends, (X,
// Y) or (X + DX, Y + DY).
bool TPipe1Pipe::GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind)
{
    if (!Pipe1JoinsAtEnds(kind)) return TPrzewodZ::GetAnchorPoint(AX, AY, kind);
    ChooseNearerPoint16(AX, AY, X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    return true;
}

void TByPass1PipeV::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    TPrzewodZ::Draw(dc, target, scale);
    if (IsResult) return;
    // A dragged bypass keeps the pen the canvas already has, so the pen is neither changed here
    // nor put back below.
    const bool dragged = DrawState == dsDragged16;
    if (!dragged) {
        GraphPen16().SetWidth(1);
        SelectPen16(dc);
    }
    const int32_t ex = AddCoord16(X, DX), ey = AddCoord16(Y, DY);
    if (ObjectKind == okBypassV) {
        DrawLine16(dc, SubCoord16(X, Pipe1MarkHalf), Y, AddCoord16(X, Pipe1MarkHalf), Y);
        DrawLine16(dc, SubCoord16(X, Pipe1MarkHalf), ey, AddCoord16(X, Pipe1MarkHalf), ey);
    } else {
        DrawLine16(dc, X, SubCoord16(Y, Pipe1MarkHalf), X, AddCoord16(Y, Pipe1MarkHalf));
        DrawLine16(dc, ex, SubCoord16(Y, Pipe1MarkHalf), ex, AddCoord16(Y, Pipe1MarkHalf));
    }
    // The marks were drawn one unit wide; the layer's own width goes back into the shared pen, or
    // whatever is drawn next would come out thin.
    if (dragged) return;
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    TLayer16* layer = picture ? picture->TypedLayer(hvlayer::OnePipePipes) : Layer;
    if (!layer) return;
    GraphPen16().SetWidth(layer->GetPenWidth());
    SelectPen16(dc);
}

// The marks stick out across the line, so the region grows by their half length: a vertical bypass
// at X = 100 adds the strip from 90 to 110.
void TByPass1PipeV::AddBounds(TUpdateRegion16& region)
{
    TPrzewodZ::AddBounds(region);
    if (ObjectKind == okBypassV)
        region.AddRect(SubCoord16(X, Pipe1MarkHalf), Y, AddCoord16(X, Pipe1MarkHalf), AddCoord16(Y, DY));
    else
        region.AddRect(X, SubCoord16(Y, Pipe1MarkHalf), AddCoord16(X, DX), AddCoord16(Y, Pipe1MarkHalf));
}

// Keeps the bypass vertical: the X arguments are ignored and DX is forced to 0 before the
// recompute.
void TByPass1PipeV::MoveHandle(int16_t kind, int32_t, int32_t AY, int32_t, int32_t ADY)
{
    TPrzewodZ::MoveHandle(kind, X, AY, 0, ADY);
    DX = 0;
    Recompute();
}

// The horizontal counterpart: Y stays and DY is forced to 0.
void TByPass1PipeH::MoveHandle(int16_t kind, int32_t AX, int32_t, int32_t ADX, int32_t)
{
    TPrzewodZ::MoveHandle(kind, AX, Y, ADX, 0);
    DY = 0;
    Recompute();
}

void TByPass1PipeZZ::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t ADX, int32_t ADY)
{
    TPrzewodZ::MoveHandle(kind, AX, AY, ADX, ADY);
}

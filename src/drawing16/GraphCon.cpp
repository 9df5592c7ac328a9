#include "drawing16/GraphCon.h"

#include <memory>

#include "platform/gui/Graphics.h"

int32_t DrawOffset = 64000;
int32_t DrawLimit = 128000;
bool DrawingSuspended = false;
bool HighlightEnabled = true;
bool AutoScrolling = false;
TGraphObject16* LinkSource = nullptr;
int32_t NextObjectId = 0;
int32_t PaintOffsetX = 0;
int32_t PaintOffsetY = 0;
int32_t PrintOffsetX = 0;
int32_t PrintOffsetY = 0;
bool PrintingMark16 = false;
bool MonochromeMark16 = false;
int32_t ProgressMin = 0;
int32_t ProgressMax = 100;
bool LayersAdded = false;
TDrawClipRect16 DrawClipRect16{-128000, -128000, 128000, 128000};

namespace {
struct TGraphTools16 {
    TPen Pen;
    TBrush Brush;
    TFont Font;
};
std::unique_ptr<TGraphTools16> GGraphTools16;

TGraphTools16& GraphTools16()
{
    if (!GGraphTools16) GGraphTools16 = std::make_unique<TGraphTools16>();
    return *GGraphTools16;
}
} // namespace

TPen& GraphPen16() { return GraphTools16().Pen; }
TBrush& GraphBrush16() { return GraphTools16().Brush; }
TFont& GraphFont16() { return GraphTools16().Font; }

void SelectPen16(TCanvas& dc) { dc.Pen->Assign(GraphPen16()); }
void SelectBrush16(TCanvas& dc) { dc.Brush->Assign(GraphBrush16()); }
void CreateObjectFont16(TCanvas& dc) { dc.Font->Assign(GraphFont16()); }

int32_t AddCoord16(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_add_overflow(a, b, &r)) throw EIntOverflow("Integer overflow");
    return r;
}

int32_t SubCoord16(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_sub_overflow(a, b, &r)) throw EIntOverflow("Integer overflow");
    return r;
}

void InitGraphConUnit()
{
    DrawOffset = 64000;
    DrawLimit = 128000;
    GraphTools16();
}

void DoneGraphConUnit() { GGraphTools16.reset(); }

// The floor heater on the riser diagram: its box and texts, DXF output, connection points and
// the lines of its table and label.
#include <algorithm>
#include <cmath>

#include "catalog16/DKGrzPodl.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/MsgBox16.h"
#include "foundation/Symbols16.h"
#include "foundation/Utils16.h"
#include "model/Dane.h"
#include "model/GrzPodl.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/rtl/StrTables.h"
#include "drawing16/DXFCanvas.h"

namespace {
constexpr uint32_t GrzPodlTxtDn = 56007, GrzPodlTxtArea = 56070, GrzPodlTxtBorderArea = 56071,
                   GrzPodlTxtLength = 56072, GrzPodlTxtSpacing = 56073, GrzPodlTxtBorderLength = 56074,
                   GrzPodlTxtBorderSpacing = 56075, GrzPodlTxtWatts = 51026, GrzPodlTxtName = 55002,
                   GrzPodlTxtType = 56001, GrzPodlTxtCorrects = 56237, GrzPodlTxtKeeps = 56238;
constexpr int GrzPodlMsgNoSymbol = 55014, GrzPodlMsgUnknown = 55015, GrzPodlMsgNoPipe = 55016;
// Scale beyond which the texts are left out.
constexpr double GrzPodlTextScaleLimit = 19;

std::string GrzPodlValue(int decimals, double value) { return FloatToStrWidth(0, decimals, value); }

// Width is counted in characters, not UTF-8 bytes, so symbols with accented letters still line up
// in the table. "101" at width 8 gets five leading spaces; text that already fills the width comes
// back trimmed but never cut.
std::string GrzPodlRightAligned(const std::string& text, int width)
{
    const std::string trimmed = Trim(text);
    const int length = static_cast<int>(Utf8Length(trimmed));
    return length >= width ? trimmed : std::string(static_cast<size_t>(width - length), ' ') + trimmed;
}
} // namespace

// The flag is stored the other way round: true clears NoAreaCorrection, false sets it. Other bits
// of Flags are left as they are.
void TGrzPodl0::SetStateBit(bool value)
{
    if (value)
        Flags &= static_cast<uint16_t>(~TGrzPodl::NoAreaCorrection);
    else
        Flags |= TGrzPodl::NoAreaCorrection;
}

// The border line goes only when a result exists and shows practically no border zone; before a
// calculation three lines are counted.
int32_t TGrzPodl0::GetTextLineCount() { return IsResult && BorderArea <= 1e-4 ? 2 : 3; }

std::string TGrzPodl0::DrawnLine(int32_t index)
{
    std::string text;
    GetTextLine(index, text);
    if (index != 0) return text;
    if (IsResult) return text + " Q=" + GrzPodlValue(0, ResultHeat) + LoadStr(GrzPodlTxtWatts);
    return text + "   ," + GrzPodlValue(0, SharePercent) + "%";
}

// Besides painting, this leaves TextHeight and SymbolWidth behind. AddBounds and ExportDXF read
// TextHeight later, and a draw without texts keeps its previous value while SymbolWidth falls back
// to the box width.
void TGrzPodl0::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    TCanvas& measure = target ? *target : dc;
    const int32_t right = AddCoord16(X, DX), top = AddCoord16(Y, DY);
    dc.Rectangle(X, Y, right, top);
    // The first mark stands even on a box too short for it.
    for (int32_t q = 10; q == 10 || q < DX; q += 20) DrawRoundMarker16(dc, AddCoord16(X, q), SubCoord16(Y, 10), 2);
    // Starts from the box and grows to the widest text plus 4. With DX 60 and a text of 58, 56 <
    // 58 makes it 62.
    int32_t width = DX;
    if (DrawState != dsDragged16 && std::fabs(scale) < GrzPodlTextScaleLimit) {
        SetBkMode(dc, TRANSPARENT);
        const int32_t h = TextHeight16(measure, "W");
        const int32_t lines = !IsResult || BorderArea > 0 ? 3 : 2;
        // The block of lines ends at the lower edge of the box. With Y 100, DY 40 and three lines
        // of 12, they start at 104, 116 and 128 and end at 140; a taller block sticks out above Y.
        TextHeight = lines * h;
        for (int32_t i = 0; i < lines; ++i) {
            const std::string text = DrawnLine(i);
            const int32_t w = TextWidth16(measure, text);
            if (width - 4 < w) width = w + 4;
            TextOut16(dc, AddCoord16(X, RoundInt(DX / 2.0 - w / 2.0)), Y - TextHeight + DY + i * h, text);
        }
    }
    SymbolWidth = width;
}

// The block name has to match the one ExportDXF inserts.
void RegisterFloorHeaterDXFBlocks()
{
    // The box at its new size with its marks; the texts go beside the insert.
    RegisterPaintedDXFBlock("GrzPodl2", [](TCanvas& dc) {
        TGrzPodl0 symbol(0, 0);
        // The dragged state makes Draw skip the texts, which differ from heater to heater and so
        // cannot be part of a shared block.
        symbol.DrawState = dsDragged16;
        symbol.Draw(dc, nullptr, 1);
    });
}

void TGrzPodl0::ExportDXF(TDXFCanvas& canvas, TCanvas* target)
{
    const std::string& layer = v16::ShapesLayerName(*this);
    canvas.InsertBlock(layer, "GrzPodl2", X, Y);
    // Without a canvas to measure on there is no line height, so just the box is exported.
    if (!target) return;
    const double h = TextHeight16(*target, "W");
    const double size = Layer ? Layer->GetFont().GetSize() : h;
    const bool italic = Layer && Layer->IsFontItalic();
    const int32_t lines = !IsResult || BorderArea > 0 ? 3 : 2;
    // Same top of the text block as in Draw, taken from the TextHeight stored there; the half line
    // added below puts each text at the middle of its row.
    const double x = X + RoundInt(DX / 2.0), base = double(Y) - TextHeight + DY;
    for (int32_t i = 0; i < lines; ++i) canvas.Text(layer, 0, DrawnLine(i), italic, size, x, base + h * (i + 0.5));
}

void TGrzPodl0::GetDescription(std::string& text)
{
    text = LoadStr(GrzPodlTxtName) + LoadStr(GrzPodlTxtType) + " " + ConstructionSymbol +
           "  X=" + v16::ShapesHundredths(v16::ShapesPictureX(*this, X)) +
           "  Y=" + v16::ShapesHundredths(v16::ShapesPictureY(*this, Y)) + "  dX=" + v16::ShapesHundredths(DX) +
           "  dY=" + v16::ShapesHundredths(DY);
}

// Supply is handled before return, and a side that already has its node is skipped. Finding no
// free pipe end is not a failure: the result is true either way.
bool TGrzPodl0::ConnectWithOthers()
{
    for (const bool supply : {true, false}) {
        if (supply ? StartNode : EndNode) continue;
        bool atStart = false;
        if (TPrzewod* nearest =
                NearestFreePipeEnd(*this, {supply ? hvlayer::SupplyPipes : hvlayer::ReturnPipes}, atStart))
            nearest->ConnectToSource(this);
    }
    return true;
}

void TGrzPodl0::AddBounds(TUpdateRegion16& region)
{
    TOdbiornik::AddBounds(region);
    // Reaches a full TextHeight above the box, which covers texts taller than the box, since their
    // block hangs from its lower edge.
    region.AddRect(X, SubCoord16(Y, TextHeight), AddCoord16(X, DX), AddCoord16(Y, DY));
}

// Returns 255 when the connection is refused, and then AX and AY stay untouched. Otherwise they
// are moved to the nearest of four corner points. Even a mere query resets the stored position of
// a side that has no node.
uint8_t TGrzPodl0::GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind)
{
    if (!StartNode) SupplyPosition = 255;
    if (!EndNode) ReturnPosition = 255;
    // A side takes one pipe, and a heater on a valve set refuses the whole range of kinds from
    // okValveSet to okReturnPipe.
    if ((kind == okSupplyPipe && StartNode) || (kind == okReturnPipe && EndNode) ||
        (kind >= okValveSet && kind <= okReturnPipe && OnValveSet))
        return 255;
    // The points lie 5 units above and below the box, at its left and right edges.
    const int32_t right = AddCoord16(X, DX), top = SubCoord16(Y, 5), bottom = AddCoord16(AddCoord16(Y, DY), 5);
    const int32_t points[4][2] = {{X, top}, {X, bottom}, {right, top}, {right, bottom}};
    int best = 0;
    int32_t bestDistance = PointDistance16(AX, AY, points[0][0], points[0][1]);
    for (int i = 1; i < 4; ++i) {
        const int32_t d = PointDistance16(AX, AY, points[i][0], points[i][1]);
        // The strict comparison lets the earlier point win a tie, so the upper left one is
        // preferred.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    AX = points[best][0];
    AY = points[best][1];
    // The upper left point is position 1; the other three share position 2.
    return best == 0 ? 1 : 2;
}

// On success AX and AY have been moved to the chosen point, as GetAnchorPosition does.
bool TGrzPodl0::GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind)
{
    return GetAnchorPosition(AX, AY, kind) != 255;
}

// ---------------------------------------------------------------- the placed floor heater

void TGrzPodl::GetTextLine(int32_t index, std::string& text)
{
    // Spacings shown here are the given ones, not the calculated ones; an empty diameter leaves
    // nothing after the equals sign.
    switch (index) {
    case 0:
        text = ConstructionSymbol + " " + LoadStr(GrzPodlTxtDn) + "=" +
               (LoopDiameter == EmptySmallInt ? std::string() : std::to_string(LoopDiameter));
        break;
    case 1:
        text = LoadStr(GrzPodlTxtArea) + GrzPodlValue(1, TotalArea) + LoadStr(GrzPodlTxtLength) +
               GrzPodlValue(1, LoopLength) + LoadStr(GrzPodlTxtSpacing) + FloatToStrAuto(GivenSpacing);
        break;
    case 2:
        text = LoadStr(GrzPodlTxtBorderArea) + GrzPodlValue(1, GivenBorderArea) + LoadStr(GrzPodlTxtBorderLength) +
               GrzPodlValue(1, BorderLoopLength) + LoadStr(GrzPodlTxtBorderSpacing) +
               FloatToStrAuto(GivenBorderSpacing);
        break;
    default: text.clear();
    }
}

// Counterpart of TGrzPodlRzut::GetLinkableKinds, which accepts this kind in turn; a link between
// the two needs both lists to agree.
void TGrzPodl::GetLinkableKinds(TKindSet16& kinds)
{
    kinds.reset();
    kinds.set(okObjectLabel);
    kinds.set(TGrzPodlRzut::Kind);
}

void TGrzPodl::RoundSize() { GrowBy(0, SmallRoomNumberingSteps ? 100 : 1000); }

// Growing means raising the room numbers here, not changing a size. A symbol that IncSymbolNumber
// cannot raise keeps its old text, independently of the other one.
void TGrzPodl::GrowBy(int16_t, int32_t amount)
{
    std::string raised;
    if (IncSymbolNumber(RoomBelowSymbol, raised, amount)) RoomBelowSymbol = raised;
    if (IncSymbolNumber(RoomSymbol, raised, amount)) RoomSymbol = raised;
}

void TGrzPodl::ShrinkBy(int16_t kind, int32_t amount) { GrowBy(kind, -amount); }

void TGrzPodl::GetTableLine(std::string& line)
{
    const std::string bar = "¦";
    // Both area columns carry this mark while a plan area is linked, because UpdateFromPlanArea
    // then overwrites those values.
    const std::string area = PlanArea() ? "%R" : "";
    line = StrPadRight(ConstructionSymbol, 14) + bar + FloatToStrWidth(5, 1, SharePercent) + bar + area +
           FloatToStrWidth(5, 1, TotalArea) + bar + FloatToStrWidth(5, 3, GivenSpacing) + bar + area +
           FloatToStrWidth(5, 1, GivenBorderArea) + bar + FloatToStrWidth(5, 3, GivenBorderSpacing) + bar +
           FloatToStrWidth(4, 1, DesignCooling) + bar + SmallIntToStrWidth(LoopDiameter, 4) + bar +
           GrzPodlRightAligned(RoomSymbol, 8) + bar + GrzPodlRightAligned(RoomBelowSymbol, 8) + bar + "%P" +
           LoadStr(CorrectsArea() ? GrzPodlTxtCorrects : GrzPodlTxtKeeps);
}

// Stops at the first failure with its own message. Construction is assigned only after the last
// check, so a failed call leaves the earlier pointer in place.
bool TGrzPodl::CheckConstruction()
{
    if (IsBlankStr(ConstructionSymbol)) {
        ShowErrorFmtId(GrzPodlMsgNoSymbol);
        return false;
    }
    // With no project open the search result is null and ends in the message for an unknown
    // construction.
    TDKGrzPodl* found = ProjectDocument ? ProjectDocument->FindFloorConstruction(ConstructionSymbol) : nullptr;
    if (!found) {
        ShowErrorFmtId(GrzPodlMsgUnknown, {ConstructionSymbol});
        return false;
    }
    if (IsBlankStr(found->PipeSymbol)) {
        ShowErrorFmtId(GrzPodlMsgNoPipe, {ConstructionSymbol});
        return false;
    }
    Construction = found;
    return true;
}

// Null when nothing is linked and also when the link is of another kind, such as an object label.
TGrzPodlRzut* TGrzPodl::PlanArea() const { return dynamic_cast<TGrzPodlRzut*>(LinkedObject); }

void TGrzPodl::UpdateFromPlanArea()
{
    TGrzPodlRzut* area = PlanArea();
    if (!area) return;
    // Must come before the layout, which measures the loop with the spacings stored in the plan
    // area.
    area->RefreshSpacing();
    double borderArea = 0;
    area->GetLayoutResults(TotalArea, borderArea, BendCount, BorderLoopLength, LoopLength);
    GivenBorderArea = borderArea;
    // RefreshSpacing puts a default in place of an empty spacing so that a loop can still be
    // drawn. Lengths measured that way say nothing about the design, so they are marked empty;
    // areas and bends are kept.
    if (GivenSpacing == EmptyReal || (GivenBorderSpacing == EmptyReal && GivenBorderArea > 0))
        LoopLength = BorderLoopLength = EmptyReal;
}

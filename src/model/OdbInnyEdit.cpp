// The other heat receiver on the drawing: its texts, where pipes join it, its hit tests, handles
// and mirroring.
#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing16/Basgrobj.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/Utils16.h"
#include "model/HvVectPicture.h"
#include "model/OdbInny.h"
#include "model/Przew.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Names of the subtypes follow this string.
constexpr int OdbEditSubtypeNames = 54136;
constexpr uint8_t OdbEditSupply = 1, OdbEditReturn = 2, OdbEditNone = 255;
// A pipe end this near to a connection mark lies on it.
constexpr int32_t OdbEditOnMark = 2;

int32_t OdbEditRound(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

} // namespace

// ---------------------------------------------------------------- texts

std::string TOdbInny::SubtypeName() const { return LoadStr(OdbEditSubtypeNames + ObjectSubtype); }

void TOdbInny::GetSymbolSizeText(std::string& text) const
{
    if (DisplaySymbol.empty())
        text = Size;
    else
        text = Size.empty() ? DisplaySymbol : DisplaySymbol + " " + Size;
}

void TOdbInny::GetLabelText(std::string& text)
{
    GetSymbolSizeText(text);
    if (!text.empty()) return;
    text = Trim(Description).empty() ? SubtypeName() : Description;
}

void TOdbInny::GetDescription(std::string& text) { text = SubtypeName() + PositionText(); }

void TOdbInny::GetDataTableLine(std::string& text) const
{
    const std::string bar = "¦";
    text = IntToStrWidth(HeatOutput, 6) + bar + FloatToStrWidth(7, 4, DesignFlow) + bar +
           ByteToStrWidth(DesignCooling, 3) + " " + bar + IntToStrWidth(Resistance, 6) + bar +
           SmallIntToStrWidth(Capacity, 4) + " " + bar + StrPadRight(DisplaySymbol, 20) + bar + StrPadRight(Size, 20) +
           bar + StrPadRight(Description, 40);
}

// ---------------------------------------------------------------- connections

uint8_t TOdbInny::GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind)
{
    if (!StartNode) SupplyPosition = OdbEditNone;
    if (!EndNode) ReturnPosition = OdbEditNone;
    if ((kind == okSupplyPipe && StartNode) || (kind == okReturnPipe && EndNode)) return OdbEditNone;
    struct TCandidate {
        int32_t X, Y;
        uint8_t Code;
    };
    std::vector<TCandidate> candidates;
    if (ObjectSubtype == 0) {
        candidates = {{AddCoord16(X, 5), AddCoord16(Y, 5), OdbEditSupply},
                      {SubCoord16(AddCoord16(X, DX), 5), AddCoord16(AddCoord16(Y, DY), 5), OdbEditReturn}};
    } else if (ObjectSubtype <= 3) {
        const int32_t d = ObjectSubtype == 2 ? 20 : 5;
        const int32_t right = AddCoord16(X, DX), below = AddCoord16(AddCoord16(Y, DY), d), above = SubCoord16(Y, d);
        candidates = {{X, above, OdbEditSupply},
                      {X, below, OdbEditReturn},
                      {right, above, OdbEditReturn},
                      {right, below, OdbEditReturn}};
    } else {
        return OdbEditNone;
    }
    const TCandidate* best = &candidates.front();
    int32_t bestDistance = PointDistance16(AX, AY, best->X, best->Y);
    for (const TCandidate& c : candidates) {
        const int32_t d = PointDistance16(AX, AY, c.X, c.Y);
        if (d >= bestDistance) continue;
        best = &c;
        bestDistance = d;
    }
    AX = best->X;
    AY = best->Y;
    if (kind == okSupplyPipe) SupplyPosition = best->Code;
    if (kind == okReturnPipe) ReturnPosition = best->Code;
    return best->Code;
}

int32_t TOdbInny::ConnectorDistance(int32_t AX, int32_t AY)
{
    if (ObjectSubtype != 0) return TOdbiornik::DistanceTo(AX, AY);
    const int32_t d = std::min(PointDistance16(AX, AY, AddCoord16(X, 5), AddCoord16(Y, 5)),
                               PointDistance16(AX, AY, SubCoord16(AddCoord16(X, DX), 5), AddCoord16(AddCoord16(Y, DY), 5)));
    return d <= OdbEditOnMark ? 0 : d;
}

bool TOdbInny::ConnectWithOthers()
{
    const auto measure = [this](int32_t x, int32_t y) { return ConnectorDistance(x, y); };
    for (const bool supply : {true, false}) {
        if (supply ? StartNode : EndNode) continue;
        bool atStart = false;
        if (TPrzewod* nearest =
                NearestFreePipeEnd(*this, {supply ? hvlayer::SupplyPipes : hvlayer::ReturnPipes}, atStart, measure))
            nearest->ConnectToSource(this);
    }
    return true;
}

void TOdbInny::ResetState()
{
    TOdbiornik::ResetState();
    FreeLooseEndNodes();
}

// ---------------------------------------------------------------- hit tests and handles

int32_t TOdbInny::DistanceTo(int32_t AX, int32_t AY)
{
    const int32_t marks = ConnectorDistance(AX, AY);
    if (ObjectSubtype != 0) return marks;
    const double half = TextHeight / 2.0;
    int32_t text = PointDistance16(AX, AY, AddCoord16(X, TextX), OdbEditRound(AddCoord16(Y, TextY) - half));
    if (text < half) text = 0;
    return std::min(marks, text);
}

bool TOdbInny::IntersectsRect(const TDrawRect16& r)
{
    if (ObjectSubtype != 0) return TOdbiornik::IntersectsRect(r);
    if (RectMeetsSelection(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY), r.Left, r.Top, r.Right, r.Bottom)) return true;
    const int32_t cx = AddCoord16(X, TextX), base = AddCoord16(Y, TextY), half = SymbolWidth / 2;
    return RectMeetsSelection(SubCoord16(cx, half), SubCoord16(base, TextHeight), AddCoord16(cx, half), base, r.Left,
                              r.Top, r.Right, r.Bottom);
}

void TOdbInny::AddBounds(TUpdateRegion16& region)
{
    TOdbiornik::AddBounds(region);
    if (ObjectSubtype == 0) {
        const int32_t right = AddCoord16(X, DX), bottom = AddCoord16(Y, DY);
        region.AddRect(AddCoord16(X, 2), AddCoord16(Y, 2), AddCoord16(X, 8), AddCoord16(Y, 8));
        region.AddRect(SubCoord16(right, 8), AddCoord16(bottom, 2), SubCoord16(right, 2), AddCoord16(bottom, 8));
    }
    const int32_t cx = AddCoord16(X, TextX), base = AddCoord16(Y, TextY), half = SymbolWidth / 2;
    region.AddRect(SubCoord16(cx, half), SubCoord16(base, TextHeight), AddCoord16(cx, half), base);
}

void TOdbInny::Select()
{
    TOdbiornik::Select();
    if (ObjectSubtype != 0) return;
    if (TVectPicture16* picture = PlaceMarkHandles())
        picture->PlaceSelector(3, this, AddCoord16(X, TextX), SubCoord16(AddCoord16(Y, TextY), TextHeight), 3);
    if (Owner) Owner->AttachedSelected(this);
}

void TOdbInny::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t ADX, int32_t ADY)
{
    // The orientation as the pipes now stand: mirrored when the supply is not at the start mark.
    if (StartNode)
        Mirrored = StartNode->X != AddCoord16(X, 5) || StartNode->Y != AddCoord16(Y, 5) ? 1 : 0;
    else if (EndNode)
        Mirrored = EndNode->X != SubCoord16(AddCoord16(X, DX), 5) || EndNode->Y != AddCoord16(AddCoord16(Y, DY), 5) ? 1 : 0;
    switch (kind) {
    case 1:
        TLineObject::MoveHandle(kind, AX, AY, ADX, ADY);
        TextX = SubCoord16(TextX, ADX);
        TextY = SubCoord16(TextY, ADY);
        DragSidePipe(!Mirrored, AX, AY, ADX, ADY);
        break;
    case 2:
        TLineObject::MoveHandle(kind, AX, AY, ADX, ADY);
        DragSidePipe(Mirrored != 0, AX, AY, ADX, ADY);
        break;
    case 3:
        TextX = AddCoord16(TextX, ADX);
        TextY = AddCoord16(TextY, ADY);
        break;
    default: break;
    }
}

void TOdbInny::MirrorX(int32_t axis)
{
    if (ObjectSubtype != 0) {
        TOdbiornik::MirrorX(axis);
        return;
    }
    MirrorConnectionMarks(axis);
    TextX = -TextX;
}

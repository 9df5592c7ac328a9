// What a ceiling draws and tells, and the lines, layer and description of the labels linked to
// installation objects and to rooms.
#include <algorithm>
#include <cstdlib>

#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "foundation/Utils16.h"
#include "model/GrHvobj.h"
#include "model/HvVectPicture.h"
#include "model/Pom.h"

namespace {

constexpr int StropMsgName = 54145, StropMsgLevel = 56045, StropMsgThickness = 56046, StropMsgLength = 56047;
constexpr int LabelMsgUnlinked = 56123, LabelMsgRoomUnlinked = 56124, LabelMsgLinked = 56147,
              LabelMsgLinkedNot = 56146, LabelMsgRoom = 56149, LabelMsgRoomNot = 56148, LabelMsgLayer = 51000;

std::string LabelNumber(double value) { return FloatToStrWidth(0, 2, value); }

// The layer of a label linked to an object of that kind.
const char* LabelLayerFor(uint8_t kind)
{
    // A kind without a case goes to the general layer. Of the kinds that GetLinkableKinds offers,
    // only 64 takes that way.
    switch (kind) {
    case 52: case 55: case 57: return "Etykiety armatury";
    case 58: case 59: case 72: case 75: case 76: return "Etykiety przewodów";
    case 60: case 68: return "Grzejniki rzuty";
    case 61: return "Inne odbiorniki";
    case 63: return "Etykiety pomieszczeń";
    default: return "Etykiety";
    }
}

// The description's tail: the position on the picture and the layer.
std::string LabelPlaceText(const TGraphObject16& o)
{
    // Without a layer the object's own coordinates stand for the picture's. The shown value is a
    // hundredth of the coordinate, so 250 is given as 2.5.
    const int32_t px = o.Layer ? o.Layer->ToPictureX(o.X) : o.X, py = o.Layer ? o.Layer->ToPictureY(o.Y) : o.Y;
    std::string text = "  X=" + LabelNumber(px / 100.0) + "  Y=" + LabelNumber(py / 100.0);
    if (o.Layer) text += "  " + LoadResStr16(LabelMsgLayer) + ": " + GetLayerDisplayName(o.Layer->GetNameStr());
    return text;
}

} // namespace

// ---------------------------------------------------------------- ceiling

void TStropObject::Draw(TCanvas& dc, TCanvas*, double)
{
    // The slab shows its top and bottom faces only; a slab whose line-symbol byte (its variant) is
    // set draws them dashed.
    const auto face = ObjectSubtype != 0 ? DrawLineSymbol16 : DrawLine16;
    // The faces lie at Y and Y + DY. Either may be the upper one, as DY is signed, and drawing
    // does not depend on which.
    face(dc, X, Y, AddCoord16(X, DX), Y);
    face(dc, X, AddCoord16(Y, DY), AddCoord16(X, DX), AddCoord16(Y, DY));
}

void TStropObject::ExportDXF(TDXFCanvas& canvas, TCanvas*)
{
    const std::string& layer = v16::ShapesLayerName(*this);
    canvas.LineRel(layer, X, Y, DX, 0);
    // Widened to double before adding, so the sum cannot overflow as an integer.
    canvas.LineRel(layer, X, double(Y) + DY, DX, 0);
}

// With Y = 500 and DY = -20 the upper face is at 480; with DY = 20 it stays at 500. A zero DY
// takes the first branch and still gives Y.
int32_t TStropObject::TopEdge() const { return DY < 1 ? AddCoord16(Y, DY) : Y; }

void TStropObject::GetDescription(std::string& text)
{
    const int32_t top = TopEdge();
    // The level is that of the upper face in picture coordinates. Thickness and length drop their
    // sign below, and are made double first because std::abs has no valid result for the smallest
    // int32.
    const double level = (Layer ? Layer->ToPictureY(top) : top) / 100.0;
    text = LoadResStr16(StropMsgName) + "  " + LoadResStr16(StropMsgLevel) + "=" + LabelNumber(level) + "  " +
           LoadResStr16(StropMsgThickness) + "=" + LabelNumber(std::abs(double(DY)) / 100) + "  " +
           LoadResStr16(StropMsgLength) + "=" + LabelNumber(std::abs(double(DX)) / 100);
}

bool TStropObject::GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t)
{
    const int32_t end = AddCoord16(X, DX);
    // DX may be negative, and std::clamp needs its lower bound first, so the ends are ordered
    // here. With X = 300 and DX = -200 the slab spans 100 to 300, and an AX of 50 becomes 100.
    AX = std::clamp(AX, std::min(X, end), std::max(X, end));
    AY = TopEdge();
    // The point lies on the slab, but a ceiling joins nothing.
    return false;
}

// ---------------------------------------------------------------- object label

int32_t TObjectLabel::GetTextLineCount() { return LinkedObject ? LinkedObject->GetTextLineCount() : 1; }

void TObjectLabel::GetTextLine(int32_t index, std::string& text)
{
    // The label holds no text of its own: the index goes unchecked to the linked object, whose
    // line count GetTextLineCount also passes on.
    if (LinkedObject)
        LinkedObject->GetTextLine(index, text);
    else
        text = LoadResStr16(LabelMsgUnlinked);
}

void TObjectLabel::GetLinkableKinds(TKindSet16& kinds)
{
    kinds.reset();
    for (const uint8_t k : {52, 55, 57, 58, 59, 60, 61, 63, 64, 68, 72, 75, 76}) kinds.set(k);
}

void TObjectLabel::SetLinkedObject(TGraphObject16* obj)
{
    // Setting the same link again neither relinks nor moves the label.
    if (obj == LinkedObject) return;
    TTextObject0::SetLinkedObject(obj);
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    // The target is null when the label is being unlinked or its picture is not a THvVectPicture;
    // the link itself has been changed by then in either case.
    TLayer16* target = obj && picture ? picture->TypedLayer(LabelLayerFor(obj->ObjectKind)) : nullptr;
    // Unlinked, or already there, the label stays on its layer.
    if (!target || !Layer || target == Layer) return;
    // Kept across Erase and put back after the move, so the redraw starts from the state the label
    // had before, whatever Erase does to it.
    const int16_t state = DrawState;
    // Erased while Layer is still the old one, since the label's place on the picture is worked
    // out through its layer.
    Erase();
    // The label changes lists only: it stays the same object on the picture.
    Layer->Objects().Delete(this);
    target->Objects().Insert(this);
    Layer = target;
    DrawState = state;
    RedrawWithAttached();
}

void TObjectLabel::Select()
{
    if (LinkedObject) LinkedObject->Highlight();
    TTextObject0::Select();
}

void TObjectLabel::GetDescription(std::string& text)
{
    text = LoadResStr16(LinkedObject ? LabelMsgLinked : LabelMsgLinkedNot) + LabelPlaceText(*this);
}

// ---------------------------------------------------------------- room label on plans

void TPomLabelObjectRzut::GetRoomLines(std::string& line1, std::string& line2, std::string& line3) const
{
    // Without a linked room the three strings stay as they were, so callers pass in empty ones.
    if (auto* room = dynamic_cast<TPomObject*>(LinkedObject)) room->GetLabelLines(line1, line2, line3);
}

int32_t TPomLabelObjectRzut::GetTextLineCount()
{
    // The single line counted here is the unlinked text that GetTextLine gives. A linked room
    // whose three lines are all empty counts 0 instead.
    if (!dynamic_cast<TPomObject*>(LinkedObject)) return 1;
    std::string lines[3];
    GetRoomLines(lines[0], lines[1], lines[2]);
    return static_cast<int32_t>(std::count_if(std::begin(lines), std::end(lines), [](const std::string& l) { return !l.empty(); }));
}

void TPomLabelObjectRzut::GetTextLine(int32_t index, std::string& text)
{
    if (!dynamic_cast<TPomObject*>(LinkedObject)) {
        text = "%B" + LoadResStr16(LabelMsgRoomUnlinked);
        return;
    }
    // The lines are fetched anew on each call, so the label follows changes in the room. When only
    // the second is empty, the third moves up: "101", "" and "20" count as two lines, index 0
    // gives "%B101" and index 1 gives "20".
    std::string l1, l2, l3;
    GetRoomLines(l1, l2, l3);
    if (index == 0)
        text = "%B" + (!l1.empty() ? l1 : !l2.empty() ? l2 : l3);
    else if (index == 1)
        text = !l2.empty() ? l2 : l3;
    else
        text = l3;
}

void TPomLabelObjectRzut::GetLinkableKinds(TKindSet16& kinds)
{
    // The inherited list is not called, so a room label offers these two kinds alone.
    kinds.reset();
    kinds.set(okRoomRect);
    kinds.set(okRoomLabel);
}

void TPomLabelObjectRzut::GetDescription(std::string& text)
{
    text = LoadResStr16(LinkedObject ? LabelMsgRoom : LabelMsgRoomNot) + LabelPlaceText(*this);
}

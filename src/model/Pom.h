#pragma once
// Room rectangles: where a room of the picture's room list lies on the drawing.
#include <cstdint>
#include <string>

#include "drawing16/BasgrobjLabels.h"
#include "drawing16/BasgrobjShapes.h"

class TCanvas;
class TPom;
class TPomLabelObject;

class TPomObject : public v16::TRectangleObject {
public:
    static constexpr uint16_t ClassCode = 804;
    TPomObject() { ObjectKind = okRoomRect; }
    TPomObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TRectangleObject(X1, Y1, X2, Y2)
    {
        ObjectKind = okRoomRect;
    }
    // Leaves its room: a room left without rectangles goes with it unless it was imported; the
    // private room of a copy on no picture always goes. The label goes too.
    ~TPomObject() override;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The rectangle's record, then the element number and the room's id (-1 none). A rectangle
    // under 5 in both directions reads as 5 by 5.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The room at the stored id's place in the room list (ids run on from the first room's);
    // an id outside the list leaves the rectangle without room until it needs one.
    void ResolveLinks() override;
    // A plain copy joins the room; a clipboard copy takes a private copy of the room; a pasted
    // copy joins the target picture's room of that symbol, or brings its room along.
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // The label that goes is no longer the rectangle's label.
    void DetachObject(TGraphObject16* obj) override;
    // The label goes with the rectangle.
    void Detach() override;
    // Makes sure of a room and a label (placed where a copied label stood); a rectangle of at
    // most 4 by 4 grows to 5 by 5.
    void EndChange() override;
    // A selected rectangle highlights its partner, gets its room and tells the picture; so does
    // a selected label of a rectangle not selected itself. Losing the selection tells it too.
    void OnSelect() override;
    void DoUnselect() override;
    void AttachedSelected(TGraphObject16* obj) override;
    void AttachedUnselected(TGraphObject16* obj) override;
    void MirrorX(int32_t axis) override;
    // Room numbers on the next storey: by 100 or 1000; GrowBy and ShrinkBy by the amount.
    void RoundSize() override;
    void GrowBy(int16_t kind, int32_t amount) override;
    void ShrinkBy(int16_t kind, int32_t amount) override;
    // Two lines without a description: symbol, description, values.
    int32_t GetTextLineCount() override;
    void GetTextLine(int32_t index, std::string& text) override;
    void GetDescription(std::string& text) override;

    // The label's three lines by the project's room label switches.
    void GetLabelLines(std::string& line1, std::string& line2, std::string& line3);
    // The rooms table's line; empty without room.
    void GetTableLine(std::string& text);
    // A rectangle without room makes an empty one in its picture's room list.
    void EnsureRoom();
    // The run's drawing check: a rectangle reaching into a later one of the rooms layer is
    // reported once, by the earlier.
    void CheckOverlap(int32_t index);
    // The first rectangle of the rooms layer (in layer order) holding the point inside its edges,
    // or null; withRoom: only rectangles that carry a room.
    static TPomObject* FirstAt(TLayer16& rooms, int32_t x, int32_t y, bool withRoom);
    // One of nine points of this rectangle lies strictly inside the other, or the other's centre
    // strictly inside this one.
    bool OverlapsRoom(const TPomObject& other) const;
    // The label's lines about its text point: the first in a rounded frame, the others centred
    // below; sets the label's text box. The DXF form measures in the target.
    bool DrawLabel(TCanvas& dc, TCanvas* target, v16::TLabelObject& label) override;
    bool ExportLabel(TDXFCanvas& canvas, TCanvas* target, v16::TLabelObject& label) override;

    int32_t RoomId = -1;
    uint8_t ShowsResults = 0;
    TPom* Room = nullptr;
    // The room label among the attached objects.
    TGraphObject16* Label = nullptr;
    int32_t PendingLabelDX = static_cast<int32_t>(0x80000001u);
    int32_t PendingLabelDY = static_cast<int32_t>(0x80000001u);

private:
    void StepSymbol(int32_t step);
};

// The label of a room rectangle, owned by it: the engine's label with the Outside flag.
class TPomLabelObject : public v16::TLabelObject {
public:
    static constexpr uint16_t ClassCode = 806;
    TPomLabelObject() { ObjectKind = okRoomLabel; }
    TPomLabelObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TLabelObject(X1, Y1, X2, Y2)
    {
        ObjectKind = okRoomLabel;
    }
    // A new label of the rectangle: a point 30 below its top, centred.
    explicit TPomLabelObject(TPomObject& rect);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The label's record, then Outside.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The label's owner; a rectangle owner takes the label as its label.
    void ResolveLinks() override;
    // No copy: a copied rectangle makes its own label.
    void CopyTo(std::vector<TLayer16*>*, TLayer16*, TGraphObject16*&) override {}
    // After a move: Outside tells whether the text point left the rectangle; an outside label's
    // leader starts on the rectangle's outline.
    bool ConnectWithOthers() override;
    // Room labels stay where they are, also when their rectangle takes them.
    void MirrorX(int32_t) override {}
    void OwnerAttached(TGraphObject16*) override {}
    // An outside label draws as a label with its leader; an inside one only its text box. A
    // label without rectangle draws nothing.
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void DrawLabelText(TCanvas& dc, TCanvas* target) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    // An outside label gets one handle at its start; the rectangle's partner is highlighted.
    void Select() override;
    // Inside labels are hit on their text box.
    int32_t DistanceTo(int32_t AX, int32_t AY) override;

    // The text point lies outside the rectangle.
    uint8_t Outside = 0;
};

void RegisterPomClasses();

#pragma once
// Labels: a line from the owner's label point to the leader end, with a shelf and a text box.
// The plain label shows its owner's text, the text label a text of its own.
#include <cstdint>
#include <string>

#include "drawing16/BasgrobjShapes.h"

namespace v16 {

// Shelf directions.
enum : uint8_t { ldLeft16 = 1, ldRight16 = 2, ldUp16 = 4, ldDown16 = 8 };

class TLabelObject : public TLineObject {
public:
    static constexpr uint16_t ClassCode = 706;
    TLabelObject() { ObjectKind = okLabel16; }
    TLabelObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TLineObject(X1, Y1, X2, Y2) { ObjectKind = okLabel16; }

    // The owner's id as stored; -1 for none.
    int32_t OwnerId = -1;
    uint8_t Direction = ldRight16;
    // The part the last hit test found: 1 the leader, 2 the text box, 0 neither.
    uint8_t Grip = 2;
    int32_t Length = 20;
    int32_t Thickness = 3;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // The stored owner becomes the owner again; an id naming nothing leaves the label without one.
    void ResolveLinks() override;

    // The text box beside the leader end by the owner's kind, and the shelf's far end.
    TDrawRect16 TextBox() const;
    void ShelfEnd(int32_t& AX, int32_t& AY) const;
    // The shelf turns to the side the leader end lies on.
    void UpdateDirection();
    int32_t MinShelfLength() const { return 20; }

    void GetDescription(std::string& text) override;
    void GetLabelText(std::string& text) override;
    // Nothing at scales above 19; else the leader and the text on its shelf.
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    virtual void DrawLabelText(TCanvas& dc, TCanvas* target);
    // The leader, then the text box as its owner writes it.
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    // The text and shelf, written by the owner when it does so, else measured in target.
    virtual void ExportLabelText(TDXFCanvas& canvas, TCanvas* target);
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    void AddBounds(TUpdateRegion16& region) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    bool IsInsideRect(const TDrawRect16& rect) override;
    void Select() override;
    void OnSelect() override;
    void DoUnselect() override;
    TSelector16* GetActiveSelector() override { return nullptr; }
    // Handle 1 moves the owner point, handle 2 turns the shelf.
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    void DragBy(int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    void MoveSelfBy(int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    void MoveWithAttached(int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    void MirrorX(int32_t axis) override;
    bool LeavesOwnerOnChange() const override;
    void OwnerAttached(TGraphObject16* owner) override;
    // Finds an owner at the label point (once more with a catch distance of 6); always true.
    bool ConnectWithOthers() override;
    void EndChange() override;
    void Detach() override;
    void DoubleClick(TDrawWnd16* window) override;

protected:
    void CopyLabelFields(TLabelObject& copy) const;
};

class TTextLabelObject : public TLabelObject {
public:
    static constexpr uint16_t ClassCode = 707;
    TTextLabelObject() { ObjectKind = okTextLabel16; }
    TTextLabelObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TLabelObject(X1, Y1, X2, Y2)
    {
        ObjectKind = okTextLabel16;
    }

    std::string Text;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    using TGraphObject16::GetText;
    void GetText(std::string& text) override { text = Text; }
    void SetText(const std::string& text) override { Text = text; }
    void GetLabelText(std::string& text) override { text = Text; }
    void GetDescription(std::string& text) override;
    void OnSelect() override;
    void DoUnselect() override;
};

// Fits the label's text box to the text measured in `measure` (the text's width, the height of
// a tall letter with a descender, a margin of a tenth of that height on each side, at least the
// shortest shelf) and answers the margin.
int32_t FitLabelBox(TLabelObject& label, TCanvas& measure, const std::string& text);
// The outline of the text box (a dragged label).
void DrawLabelOutline(TCanvas& dc, const TLabelObject& label);
// The text in the fitted box on the shelf, turned by 90 degrees for a shelf up or down.
void DrawLabelOnShelf(TCanvas& dc, TCanvas& measure, TLabelObject& label, const std::string& text);
// The same to DXF on the layer of `layerOf` with its font's size and slant: the text centred in
// the box, then the shelf.
void ExportLabelOnShelf(TDXFCanvas& canvas, TCanvas* measure, TLabelObject& label, const TGraphObject16& layerOf,
                        const std::string& text);

// The object of the picture that a stored id names, when it may own `obj`: not `obj` itself
// nor one of the objects `obj` owns, directly or further down. Nil otherwise.
TGraphObject16* FindStoredOwner16(TGraphObject16& obj, int32_t id);

void RegisterBasgrobjLabels();

} // namespace v16

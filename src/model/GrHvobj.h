#pragma once
// Ceilings between storeys on the riser diagram, and the labels that show the lines of one
// installation object on a storey plan.
#include <cstdint>
#include <string>

#include "drawing16/BasgrobjShapes.h"
#include "drawing16/BasgrobjText.h"

// A floor slab: its left end, its length (DX) and its thickness (DY).
class TStropObject : public v16::TRectangleObject {
public:
    static constexpr uint16_t ClassCode = 808;
    TStropObject() { ObjectKind = okCeiling; }
    TStropObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TRectangleObject(X1, Y1, X2, Y2)
    {
        ObjectKind = okCeiling;
    }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // The top and bottom faces; no sides.
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    // Name, level of the upper face, thickness and length in metres.
    void GetDescription(std::string& text) override;
    // The point moves onto the upper face within the slab's length; a ceiling joins nothing.
    bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind) override;
    // The face with the smaller Y.
    int32_t TopEdge() const;
};

// A text showing the lines of one linked installation object. Its record starts with the
// rectangle's, which is all of the text object's base that it stores.
class TObjectLabel : public v16::TTextObject0 {
public:
    static constexpr uint16_t ClassCode = 823;
    TObjectLabel() : TObjectLabel(0, 0) {}
    TObjectLabel(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The rectangle's record, then the linked object's id (-1 none) and the alignment, which
    // places the text about X.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The linked object from its id; an id that names nothing leaves the label unlinked.
    void ResolveLinks() override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // The linked object's lines; one line "Unlinked" without one.
    int32_t GetTextLineCount() override;
    void GetTextLine(int32_t index, std::string& text) override;
    void GetLinkableKinds(TKindSet16& kinds) override;
    // Links both ways and moves the label onto the label layer of the linked object's kind.
    void SetLinkedObject(TGraphObject16* obj) override;
    // Highlights the linked object.
    void Select() override;
    void GetDescription(std::string& text) override;

    // 0x10 centred on X, 0x20 ending at X.
    uint8_t Alignment = 0x10;
    int32_t LinkedObjectId = -1;
    bool OnResultPicture = false;
};

// The label of a room rectangle on plans.
class TPomLabelObjectRzut : public TObjectLabel {
public:
    static constexpr uint16_t ClassCode = 827;
    TPomLabelObjectRzut() : TPomLabelObjectRzut(0, 0) {}
    TPomLabelObjectRzut(int32_t AX, int32_t AY) : TObjectLabel(AX, AY) { ObjectKind = okPlanRoomLabel; }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // The room's non-empty label lines, the first in bold.
    int32_t GetTextLineCount() override;
    void GetTextLine(int32_t index, std::string& text) override;
    void GetLinkableKinds(TKindSet16& kinds) override;
    void GetDescription(std::string& text) override;

private:
    void GetRoomLines(std::string& line1, std::string& line2, std::string& line3) const;
};

// The object label of result pictures.
class TWObjectLabel : public TObjectLabel {
public:
    static constexpr uint16_t ClassCode = 10823;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
};

// Registers the ceiling and label classes on its first call only.
void RegisterGrHvobjClasses();
void CloseGrHvobjUnit();

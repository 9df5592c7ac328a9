#pragma once
// Labels: a leader line from an anchor on the owner to a text point that carries a framed text.
// The frame lies on one side of the text point, chosen by the placement, and is sized from the
// measured text.
#include <cstdint>
#include <string>

#include "graph/LineObjects.h"

// Placement codes: the frame's side of the text point.
enum : uint8_t {
    lpLeft = 1,
    lpRight = 2,
    lpAbove = 4,
    lpBelow = 8,
    lpCentred = 16,
    lpCentredVertical = 32,
    lpLeftCentred = 33,
    lpRightCentred = 34,
    lpCentredBoth = 48,
};

// Which part of a label the last distance query found nearer.
enum : uint8_t { lhNone = 0, lhLeader = 1, lhFrame = 2 };

// The height sample of label frames and the painting tolerance of a turned frame (0.01 degree).
constexpr double LabelAngleTolerance = 0.00017453292519943296;

class TCustomLabelObject : public TLineObject {
public:
    TCustomLabelObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint8_t APlacement = lpRight);
    explicit TCustomLabelObject(TObjectStream& S);
    TCustomLabelObject(TObjectStream& S, TLoad16 t) : TLineObject(S, t) {}
    void Store(TObjectStream& S) override;

    uint8_t Placement = lpRight;
    uint8_t HitPart = lhFrame;
    int32_t FrameWidth = 20, FrameHeight = 3, FrameDepth = 0;
    uint8_t LabelStyle = 255;

    // Erases and repaints when the value changes.
    void SetPlacement(uint8_t Value);
    int32_t GetTextX() const { return FarEnd(X, DX); }
    int32_t GetTextY() const { return FarEnd(Y, DY); }
    // The frame's turn about the text point (radians); 0 here.
    virtual double GetLabelAngle() const { return 0; }
    virtual void SetLabelAngle(double) {}
    virtual void AssignLabelAngle(double) {}
    std::string GetDisplayText() override { return "    "; }
    // Kind name, anchor position and layer.
    virtual std::string HintText();

    // Measures the text on the context: sets the frame's size and gives the margin.
    int32_t Measure(TCanvas& DC);
    // The frame of the placement (left, top, right, bottom); R stays as given for a placement
    // without a rule.
    void CalcFrame(TRect& R) const;
    // The frame's corners left-top, right-top, right-bottom, left-bottom, turned by the angle.
    void FrameCorners(const TRect& R, double Angle, TPoint (&P)[4]) const;
    // The text point moved 5 units beyond the far end of the frame.
    TPoint GetTextGripPoint() const;
    int32_t FrameDistance(int32_t PX, int32_t PY) const;
    // Placement 2 dragged left of the anchor becomes 1 and back, 8 dragged above becomes 4 and back.
    void FlipPlacementToText();

    void Draw(TCanvas& DC, double Scale) override;
    virtual void DrawLabel(TCanvas& DC, double Scale);
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override { WriteLabel(Canvas); }
    virtual void WriteLabel(TDXFDWGCanvas& Canvas);
    void Rotate(int32_t OX, int32_t OY, double S, double C) override;
    void MirrorX(int32_t A) override;
    void MirrorY(int32_t A) override;
    int32_t GetSnapPointCount() const override { return 2; }
    TPoint GetSnapPoint(int32_t i) const override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    bool IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels) override;
    void AddBounds(TUpdateRegion& Region) override;
    void OwnerReleased(TGraphObject* Object) override;
    bool DeleteWhenEmpty() const override { return false; }
    // Leaves the picture's index of changed objects, then its layer.
    void Detach() override;
    // Moves the anchor to (AX, AY), the text point keeping its offset; nothing while the tools
    // are creating an object or when the anchor is there already.
    void PlaceAt(TVectPicture* Picture, int32_t AX, int32_t AY, double Angle) override;
    // The key the owner's data object (a project item or a catalog item) gives its labels; 0
    // without owner and for other data objects.
    int32_t GetLabelOwnerKey() const;
    // Asks the picture of the label (its own, else its container's, else its owner's) to edit it.
    bool Edit(TDrawWnd* Window) override;

protected:
    // The frame drawn as lines (moving, or a text too small to read).
    void DrawFrameOutline(TCanvas& DC, const TRect& R);
    void DrawLeader(TCanvas& DC);
};

// A label bound to an owner object, showing the owner's display text.
class TLabelObject : public TCustomLabelObject {
public:
    TLabelObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint8_t APlacement = lpRight);
    explicit TLabelObject(TObjectStream& S);
    // The older record: the line, the owner's id, the placement and the frame's size.
    TLabelObject(TObjectStream& S, TLoad16 t);
    TLabelObject(TObjectStream& S, TLoadVersioned) : TLabelObject(S) {}
    static int32_t GetRegistrationCode() { return 706; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;

    std::string GetDisplayText() override;
    bool LeavesOwnerOnSelect() const override;
    void CreateSelectors() override;
    // Grips 1 and 2 move the anchor and the text point; the text grip turns the frame.
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;
    // Picked by its frame as the only selected object, only the text point moves.
    void MoveAll(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY) override;
    void Highlight() override;
    // An ownerless label is listed for the owner search once the edit ends.
    void Deselect() override;
    // The owner search: the object the picture finds under the anchor becomes the owner.
    bool UpdateAfterChange(TUpdateRegion* Region) override;
    void FindOwner();
    void OwnerMoved(TGraphObject* Owner) override;
    // The owners a label may be glued to: element kinds, and 63 on data and block pictures only.
    std::bitset<256> ConnectKinds() const override;
    // Those kinds while a command object follows the pointer and nothing is being drawn.
    std::bitset<256> ActiveConnectKinds() const override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    void DrawLabel(TCanvas& DC, double Scale) override;
    void WriteLabel(TDXFDWGCanvas& Canvas) override;
};

// A label with a text of its own (kind 23).
class TTextLabelObject : public TLabelObject {
public:
    TTextLabelObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    explicit TTextLabelObject(TObjectStream& S);
    TTextLabelObject(TObjectStream& S, TLoad16 t);
    TTextLabelObject(TObjectStream& S, TLoadVersioned) : TTextLabelObject(S) {}
    static int32_t GetRegistrationCode() { return 707; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;

    std::string Text;
    std::string GetIdStr() const { return FIdStr; }
    void SetIdStr(const std::string& Value);
    // Repaints when the text changes.
    void SetText(const std::string& Value);
    int32_t GetAlign() const { return 1; }
    // The text editor in single-line mode; true when the user confirmed.
    bool EditText();
    bool Edit(TDrawWnd*) override;
    std::string GetDisplayText() override { return Text; }
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;

private:
    std::string FIdStr;
};

// The label a zone makes for itself (kind 62). While its text point lies inside the zone the
// zone paints and writes it; outside, it draws itself with a leader to the zone's border.
class TZoneLabelObject : public TLabelObject {
public:
    // At the zone's label point (the origin without a zone), placement 2, style 3.
    explicit TZoneLabelObject(TGraphObject* Zone);
    explicit TZoneLabelObject(TObjectStream& S);
    TZoneLabelObject(TObjectStream& S, TLoad16 t);
    TZoneLabelObject(TObjectStream& S, TLoadVersioned) : TZoneLabelObject(S) {}
    ~TZoneLabelObject() override;
    static int32_t GetRegistrationCode() { return 905; }
    // The room label of the older engine.
    static int32_t GetOldRegistrationCode() { return 806; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;

    bool Outside = false;
    TGraphObject* GetZone() const { return FOwner; }
    // The synchronise tool picks the zone (nothing without one).
    TGraphObject* GetPickTarget() override { return GetZone(); }
    // Outside the zone: style 255 and the anchor on the zone's border; inside: style 3.
    void UpdateOutside();

    bool LeavesOwnerOnSelect() const override { return false; }
    void CreateSelectors() override;
    void MoveBy(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY) override;
    // The picture's update of changed objects: inside or outside the zone again.
    bool UpdateAfterChange(TUpdateRegion*) override
    {
        UpdateOutside();
        return true;
    }
    void Detach() override;
    // Zone labels are never copied: a copied zone makes its own.
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    void MirrorX(int32_t) override {}
    void MirrorY(int32_t) override {}
    // Nothing moves; the zone that takes the label on keeps it as its zone label.
    void OwnerMoved(TGraphObject* Zone) override;
    void Draw(TCanvas& DC, double Scale) override;
    // Outside its zone the label has the ordinary look, without asking the zone.
    void DrawLabel(TCanvas& DC, double Scale) override { TCustomLabelObject::DrawLabel(DC, Scale); }
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
};

// Every owned label record holds at least its code, the bare object and line, the label's fields,
// the owner's id, the tag and the angle.
constexpr int64_t OwnedLabelLeastRecord = 4 + 17 + 8 + 14 + 4 + 4 + 8;

// A label that belongs to its owner (kind 22): it heads the owner's sub-objects, is stored in
// the owner's record, painted and moved by the owner, and turns its frame about the text point.
class TLabelOwnedByGraphObject : public TLabelObject {
public:
    TLabelOwnedByGraphObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t ATag = 0,
                             uint8_t APlacement = lpRight);
    explicit TLabelOwnedByGraphObject(TObjectStream& S);
    // The older record is an ordinary label's.
    TLabelOwnedByGraphObject(TObjectStream& S, TLoad16 t) : TLabelObject(S, t) {}
    TLabelOwnedByGraphObject(TObjectStream& S, TLoadVersioned) : TLabelOwnedByGraphObject(S) {}
    static int32_t GetRegistrationCode() { return 941; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;

    // Given by the owner that made the label; kept, not interpreted.
    int32_t Tag = 0;
    double GetLabelAngle() const override { return Angle; }
    void AssignLabelAngle(double Value) override { Angle = Value; }
    // Nothing within 0.01 degree of the current angle; repaints unless moving.
    void SetLabelAngle(double Value) override;

    // The owner deselects it.
    void Deselect() override {}
    // The owner places it: it never joins a layer of its own.
    void OwnerMoved(TGraphObject* Owner) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;

private:
    double Angle = 0;
};

// Layers being painted: a zone label found without its zone leaves its picture once no layer
// is painted any more (never while one walks its objects).
struct TLayerPaintScope {
    TLayerPaintScope();
    ~TLayerPaintScope();
    TLayerPaintScope(const TLayerPaintScope&) = delete;
    TLayerPaintScope& operator=(const TLayerPaintScope&) = delete;
};

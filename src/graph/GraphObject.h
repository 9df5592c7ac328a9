#pragma once
// The base of every object a vector picture holds: its record, its pen/font/brush, its data
// object and owned labels, its geometry, and how it is selected, owned, grouped and linked.
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DatObjects.h"
#include "graph/ProjectGraphItems.h"
#include "platform/gui/Graphics.h"

class TLayer;
class TVectPicture;
class TUpdateRegion;
class TDXFDWGCanvas;
class TGraphObject;
class TPopupMenu;
class TDrawWnd;

// State flags (never stored).
enum : uint32_t {
    gsSelected = 0x1,
    gsOffsetToZoneLabel = 0x8,
    gsOffsetUnchanged = 0x10,
    gsShownSelected = 0x20,
    gsDetached = 0x200,
    gsSelectMark = 0x2000,
    gsCreating = 0x4000,
    gsSelectMark2 = 0x8000,
    gsRelayoutLabels = 0x20000,
    gsChangingCurrent = 0x80000,
    gsRedrawing = 0x100000,
    gsNotPainted = 0x400000,
};

// Bits of the stored flag word.
enum : uint16_t {
    gfDataEnterSource = 0x000F,
    gfColourVariant1 = 0x0010,
    gfColourVariant2 = 0x0020,
    gfBlockOption = 0x0040,
    gfLocked = 0x0080,
    gfColourVariant3 = 0x0400,
    gfHasOwnedLabels = 0x0800,
    gfContainer = 0x1000,
    gfPart = 0x2000,
    gfBlockGroup = 0x4000,
    gfDataObjectStored = 0x8000,
};

// Draw modes.
enum : uint8_t { dmNormal = 1, dmErased = 2, dmSelected = 4, dmFound = 8, dmFoundSelected = 16, dmMoving = 32 };

// Raises EGraphError "Index out of range" (a point index an object does not have).
[[noreturn]] void IndexOutOfRange();
// A coordinate plus an extent for hit tests and painting, kept within the integer range.
inline int32_t FarEnd(int32_t A, int64_t D)
{
    const int64_t v = A + D;
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// The spacing a dimension-aid grid starts with, one metre, which is also the side of the
// dimension aid the drawing windows show around the pointer.
constexpr int32_t DimAidSpacing = 100;

// Where lines align to a block: the start and end points with the flag numbers of their options,
// the middle point and a further point; empty integers where none.
struct TAlignPoints {
    TPoint Start, End, Middle, Further;
    int32_t StartFlag = 0, EndFlag = 0;
    TAlignPoints() { Reset(); }
    void Reset();
    // Whether any, or all, of the start, end and middle points are filled.
    bool AnyMain() const;
    bool AllMain() const;
};

// An object being freed leaves every connector that holds it.
void ForgetConnections(TGraphObject* Object);

// A point turned by (S, C) about the origin and moved by (OX, OY), rounded; the placement of a
// shape drawn inside a turned block.
TPoint RoundMapPoint(double PX, double PY, int32_t OX, int32_t OY, double S, double C);

// The kind code as kinds are compared: codes of 130 and more count 70 less.
int32_t KindFilterCode(int32_t Kind);

// An object's own pen, brush and font; -1 (an empty name) leaves a field to the layer.
class TPenFontBrush : public TObject {
public:
    int32_t PenColor = -1, PenWidth = -1, PenStyle = -1;
    int32_t BrushColor = -1, BrushStyle = -1;
    int32_t FontColor = -1;
    std::string FontName;
    int32_t FontSize = -1, FontStyle = -1, FontCharSet = -1;

    bool PenUnset() const { return PenColor == -1 && PenWidth == -1 && PenStyle == -1; }
    bool BrushUnset() const { return BrushColor == -1 && BrushStyle == -1; }
    bool FontUnset() const
    {
        return FontColor == -1 && FontSize == -1 && FontStyle == -1 && FontCharSet == -1 && FontName.empty();
    }
    bool IsUnset() const { return PenUnset() && BrushUnset() && FontUnset(); }
    void Load(TObjectStream& S);
    void Store(TObjectStream& S) const;
};

// The data object of an ordinary picture object: the key and options by which a layer moves
// and scales chosen objects.
class TDatMoveScaleObject : public TDatObject {
public:
    TDatMoveScaleObject() = default;
    explicit TDatMoveScaleObject(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 734; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    std::string GetMoveScaleIdStr() const override { return FMoveScaleIdStr; }
    // Trimmed and upper-cased.
    void SetMoveScaleIdStr(const std::string& Value) override;
    int32_t GetMoveScaleOptions() const override { return MoveScaleOptions; }
    void SetMoveScaleOptions(int32_t Value) override { MoveScaleOptions = Value; }
    int32_t MoveScaleOptions = 0;

private:
    std::string FMoveScaleIdStr;
};

class TGraphObject : public TLinesItem {
public:
    TGraphObject(int32_t AX, int32_t AY);
    explicit TGraphObject(TObjectStream& S);
    TGraphObject(TObjectStream& S, TLoad16);
    ~TGraphObject() override;
    TGraphObject(const TGraphObject&) = delete;
    TGraphObject& operator=(const TGraphObject&) = delete;

    // Fields.
    int32_t X = 0, Y = 0;
    uint32_t State = 0;
    uint8_t ObjClass = 0;
    uint16_t FlagWord = 0;
    bool GetFilled() const { return FFilled; }
    virtual void SetFilled(bool Value);
    // Kinds that can be given a fill (3 to 18, 20, 21, 24, 55), and the text kinds (19 to 21).
    bool CanFill() const;
    bool IsText() const;

    // Record.
    void Store(TObjectStream& S) override;
    void StoreVersioned(TObjectStream& S) override { Store(S); }
    // The results form of an object is its plain record under its own code.
    uint32_t GetVersionOffset() const override { return 0; }
    // Copies this object into Target (made when nil). With Layers, the copy is put on the layer
    // of the same name there (a copy of this object's layer is added when missing); Picture is
    // then the picture those layers belong to. Answers nil when that layer refuses the copy.
    virtual TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target);
    // Makes an empty object of this class at the point (CopyTo's target).
    virtual std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const;

    // Typ: the data object's when it has one, else the stored word (0xFFFF none).
    int32_t GetTyp() override;
    void SetTyp(int32_t Value) override;
    void AssignTyp(int32_t Value);
    uint16_t GetTypWord() const { return FTyp; }

    int32_t GetDataEnterSource() override { return FlagWord & gfDataEnterSource; }
    // Raises EGraphError "Index out of range" outside 0..15.
    void SetDataEnterSource(int32_t Value) override;
    int32_t GetState() override { return static_cast<int32_t>(State); }
    void SetState(int32_t Value) override { State = static_cast<uint32_t>(Value); }
    bool GetLocked() const { return (FlagWord & gfLocked) != 0; }
    void SetLocked(bool Value);
    int32_t GetObjectNumber() override { return FObjectNumber; }
    void SetObjectNumber(int32_t Value) override { FObjectNumber = Value; }
    void Changed() override;

    // Draw mode (1 normal, 2 erased, 4 selected, 8 found, 16 found and selected, 32 moving).
    // Every object reads as normal while a picture is drawn into a rectangle; a normal object
    // hidden by its owner reads as erased.
    uint8_t GetDrawMode() const;
    // The mode as stored, for putting it back after a temporary look.
    uint8_t StoredDrawMode() const { return FDrawMode; }
    // Marked as not painted, or held by a container (or its container) that hides its parts.
    bool IsHiddenByOwner() const;
    // Changes the look and repaints: shown and erased objects through the windows at once (an
    // erasure into the engine's pending region when a batch gathers one), the highlighted looks
    // through the layer, the moving one with its outline; the indexed parts follow.
    virtual void SetDrawMode(uint8_t Mode);
    // Stores the mode without repaint; owned labels take the object's look.
    void AssignDrawMode(uint8_t Mode);
    // Back to the look its selection gives it (selected or normal), repainted.
    void ReapplyDrawState();
    // Hooks called as SetDrawMode gives the object a look; nothing in the base.
    virtual void EnteredNormal() {}
    virtual void EnteredSelected() {}
    virtual void EnteredFound() {}
    virtual void EnteredFoundSelected() {}

    // ---- Repainting
    // Has the object drawn anew in the windows of its picture (not while the picture holds its
    // updates).
    void RefreshInWindows();
    // The object and what is attached to it (not group members nor connectors) drawn anew in
    // every window; a failure takes the object off its layer.
    void UpdateLinks();
    // Erased look for the object and its attached objects, without repaint.
    virtual void MarkErased();
    // Erased at once: its place repainted in every window, or added to the pending region.
    virtual void EraseNow();
    // Erased with its attached objects, their places added to the region (a new one, repainted
    // at once, when nil).
    virtual void EraseInRegion(TUpdateRegion* Region);
    // The normal look again, for the object and its attached objects that were erased.
    virtual void MarkNormal();
    // Shown again at once.
    virtual void ShowNow();
    // Enters the moving look with its attached objects (connectors stay) and joins the change
    // list of its picture; BeginMoveRepaint repaints the place it leaves.
    void BeginMove();
    void BeginMoveRepaint();

    // Pen, brush and font of the object (-1, an empty name: the layer's).
    int32_t GetPenColor() const { return FPFB ? FPFB->PenColor : -1; }
    int32_t GetBrushColor() const { return FPFB ? FPFB->BrushColor : -1; }
    int32_t GetPenWidth() const { return FPFB ? FPFB->PenWidth : -1; }
    int32_t GetPenStyle() const { return FPFB ? FPFB->PenStyle : -1; }
    int32_t GetBrushstyle() const { return FPFB ? FPFB->BrushStyle : -1; }
    int32_t GetFontColor() const { return FPFB ? FPFB->FontColor : -1; }
    std::string GetFontName() const { return FPFB ? FPFB->FontName : std::string(); }
    int32_t GetFontSize() const { return FPFB ? FPFB->FontSize : -1; }
    int32_t GetFontStyle() const { return FPFB ? FPFB->FontStyle : -1; }
    void SetPenColor(int32_t Value);
    void SetBrushColor(int32_t Value);
    // Setting one of them to a wide pen or a broken style resets the other (a wide pen is solid).
    void SetPenWidth(int32_t Value);
    void SetPenStyle(int32_t Value);
    // The style as the object's properties show it: a pen that has become wide (through its
    // layer) is made solid first.
    int32_t ReadPenStyle();
    // Own values, else the layer's.
    int32_t EffectivePenWidth() const;
    int32_t EffectivePenStyle() const;
    void SetBrushstyle(int32_t Value);
    void SetFontColor(int32_t Value);
    void SetFontName(const std::string& Value);
    void SetFontSize(int32_t Value);
    void SetFontStyle(int32_t Value);
    int32_t GetPenWidth_cm() const;
    void SetPenWidth_cm(int32_t Value);
    int32_t GetFontSize_cm() const;
    void SetFontSize_cm(int32_t Value);
    const TPenFontBrush* GetPenFontBrush() const { return FPFB.get(); }
    void DropEmptyPenFontBrush();

    // Data object and its move/scale key.
    TDatOrResObject* GetDataObject() const { return FDataObject; }
    void SetDataObject(TDatOrResObject* Value) { FDataObject = Value; }
    bool IsPrimaryGraphic() const;
    bool OwnsDataObject() const { return FDataObject && IsPrimaryGraphic(); }
    bool DataObjectHasNoGraphic() const;
    std::string GetMoveScaleIdStr() const;
    void SetMoveScaleIdStr(const std::string& Value);
    int32_t GetMoveScaleOptions() const;
    void SetMoveScaleOptions(int32_t Value);
    std::string GetIdStr() const { return GetMoveScaleIdStr(); }
    void SetIdStr(const std::string& Value);
    std::string GetD_Remarks() const;
    void SetD_Remarks(const std::string& Value);

    // Layer and picture.
    TLayer* GetLayer() const { return FLayer; }
    void AssignLayer(TLayer* Value);
    // The layer's Add gives the object its layer through here (reading and the tools' lent layers
    // assign it directly); an object with state of its own about its place takes it up here.
    virtual void SetLayer(TLayer* Value) { AssignLayer(Value); }
    TVectPicture* GetPicture() const;
    std::string GetLayerName() const;
    virtual bool AcceptsLayer(TLayer*) { return true; }
    bool IsReadOnly() const;

    // --- geometry ---
    virtual int32_t GetPointCount() const { return 1; }
    int32_t GetLastPointIndex() const { return GetPointCount() - 1; }
    // Point i as an offset from the insertion point; EGraphError "Index out of range".
    virtual TPoint GetPoint(int32_t i) const;
    virtual void SetPoint(int32_t i, const TPoint& P);
    TPoint GetAbsPoint(int32_t i) const;
    void SetAbsPoint(int32_t i, const TPoint& P);
    // The point nearest to (PX, PY), the earlier of equally near ones; Dist stays MaxInt without
    // points.
    void NearestPoint(int32_t PX, int32_t PY, int32_t& Dist, int32_t& NX, int32_t& NY) const;
    // Each point in turn replaced by its oblique projection at the height.
    void ProjectPointsOblique(double Height);
    virtual void SetX(int32_t Value);
    virtual void SetY(int32_t Value);
    virtual bool HasOffset() const { return false; }
    virtual int32_t GetOffsetX() const;
    virtual int32_t GetOffsetY() const;
    virtual void SetOffsetX(int32_t) {}
    virtual void SetOffsetY(int32_t) {}
    virtual void GetOwnedLabelAnchor(int32_t i, TGraphObject* Label);
    void RelayoutOwnedLabels();

    virtual void MoveBy(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY);
    virtual void MoveAll(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY);
    void MoveTree(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY);
    virtual void ShiftBy(int32_t DX, int32_t DY);

    virtual double GetRotation() const { return 0; }
    virtual double GetOwnerRotation() const { return 0; }
    double GetAngle() const { return GetRotation() + GetOwnerRotation(); }
    bool IsRotated() const;
    virtual double GetRotationSin() const { return 0; }
    virtual double GetRotationCos() const { return 1; }
    virtual void Rotate(int32_t OX, int32_t OY, double S, double C);
    virtual void SetRotation(double) {}
    virtual void SetRotationAboutCentre(double) {}
    virtual void AssignRotation(double) {}
    void SetAngle(double A) { SetRotation(A - GetOwnerRotation()); }
    void SetAngleAboutCentre(double A) { SetRotationAboutCentre(A - GetOwnerRotation()); }
    virtual double BaseAlfaNatural() const { return 0; }
    // Degrees, within (-180, 180].
    double AlfaNaturalAll() const;
    TPoint ToLocal(const TPoint& P) const;
    TPoint ToWorld(const TPoint& L) const;

    virtual bool GetMirroredH() const { return false; }
    virtual bool GetMirroredV() const { return false; }
    virtual void ApplyMirrorH(bool) { State |= gsRelayoutLabels; }
    virtual void ApplyMirrorV(bool) { State |= gsRelayoutLabels; }
    virtual void MirrorX(int32_t A);
    virtual void MirrorY(int32_t A);
    virtual void Scale(double FX, double FY);

    virtual int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels);
    virtual bool HitsPoint(int32_t PX, int32_t PY) { return PX == X && PY == Y; }
    virtual bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels);
    virtual bool IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    virtual void AddBounds(TUpdateRegion& Region);
    void AddBoundsWithMargin(TUpdateRegion& Region);
    // (min X, max X, min Y, max Y).
    void GetBoundsRect(int32_t (&R)[4]);

    // --- selection ---
    virtual void Select();
    virtual void Deselect();
    virtual void UpdateAfterEdit() {}
    // Brings the object up to date after it changed (its connections); true when its bounds
    // changed. Nothing in the base.
    virtual bool UpdateAfterChange(TUpdateRegion*) { return false; }
    // Highlighted objects are the picture's selection: highlighting reports the object selected
    // and puts it into the selection (grips excepted), unhighlighting the reverse.
    virtual void Highlight();
    virtual void Unhighlight();
    // Highlight, the picture's grips cleared (unless a grip) and the object repainted.
    virtual void HighlightAndRefresh();
    void UnhighlightAndRedraw()
    {
        Unhighlight();
        RefreshInWindows();
    }
    // The grips of the single selected object, put into the picture's grip list; nothing in the
    // base. A grip moves point Index of its owner to (NX, NY) by (DX, DY).
    virtual void CreateSelectors() {}
    virtual void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) {}
    // A member of this group left it (was freed or detached).
    virtual void GroupMemberLeft(TGraphObject*) {}
    bool GetSelected() override { return FDrawMode == dmSelected || FDrawMode == dmFoundSelected; }
    void SetSelected(bool Value) override;
    virtual bool LeavesOwnerOnSelect() const;
    virtual void LabelChanged(TGraphObject*) {}
    virtual void LabelRemoved(TGraphObject*) {}
    // An owner's side of its labels: the text they show, painting or writing a label's text
    // itself (true when it did), the layer they belong on (nil: any) and the anchor moved onto
    // the owner (kept here).
    virtual std::string GetDisplayText() { return {}; }
    virtual bool DrawLabelFor(TCanvas&, TGraphObject*) { return false; }
    virtual bool WriteLabelFor(TDXFDWGCanvas&, TGraphObject*) { return false; }
    virtual TLayer* GetLabelLayer() { return nullptr; }
    virtual void GetLabelAnchor(int32_t&, int32_t&) {}
    // Where a zone puts the label it makes for itself.
    virtual TPoint GetLabelPoint() { return {X, Y}; }
    bool CanHighlight() const { return !GetLocked(); }
    bool IsUnlocked() const { return !GetLocked(); }
    virtual bool CanEdit() const;
    // The object kinds a grip of this object may glue to, and those it glues to now (a dragged
    // grip takes them as the connectable set). None in the base.
    virtual std::bitset<256> ConnectKinds() const { return {}; }
    virtual std::bitset<256> ActiveConnectKinds() const { return ConnectKinds(); }
    // The kinds this object looks for when it searches something to glue to: the current tool's
    // set for the objects the tools move (the construction and the inserting objects), else its
    // ActiveConnectKinds.
    std::bitset<256> GlueSearchKinds() const;
    // Where another object attaches to this one near Point; Point is moved onto the place and
    // Angle takes this object's total angle. The base attaches at Point itself: the shared
    // connection point records Point's offset from the insertion point and is the answer. Nil
    // when nothing attaches here.
    virtual TGraphObject* FindAttachPoint(TGraphObject* Object, TPoint& Point, double& Angle);
    // The object of the picture this one can glue to near (X, Y), within Tolerance, among the
    // kinds of GlueSearchKinds; Offset takes the place of this object that meets it, relative to
    // the point searched ((0, 0) in the base). Nil without picture or target.
    virtual TGraphObject* FindConnectionTarget(int32_t X, int32_t Y, int32_t Tolerance, TPoint& Offset);
    // Alignment with this object's points: a point whose x (y) lies within Tolerance of X (Y) pulls
    // X (Y) onto it, the nearest to (X, Y) among them; only in a direction whose found object is
    // still nil. The point goes to XOut (YOut), this object to XFound (YFound), the offset of the
    // point from the insertion point to the shared connection point. This object, or nil when
    // nothing aligned.
    TGraphObject* FindAlignment(int32_t& X, int32_t& Y, int32_t Tolerance, TPoint& XOut, TPoint& YOut,
                                TGraphObject*& XFound, TGraphObject*& YFound);
    // The point of this object nearest to P that lines align to, with its place on the picture in
    // At; nil in the base.
    virtual TGraphObject* FindPointNear(TPoint P, TPoint& At);
    // The points lines align to at this object, of the connection-point group asked (EmptyInt:
    // any group); the record is emptied first. False, nothing filled, in the base.
    virtual bool GetAlignPoints(TAlignPoints& Points, int32_t Group);
    // The alignment points of the group of this object's point nearest to P; false when no
    // point is near or none fills the record.
    bool IsAlignPointOf(TPoint P, TAlignPoints& Points);
    // What a pick of the synchronise tool takes this object for: itself in the base.
    virtual TGraphObject* GetPickTarget() { return this; }
    // The dimension aid shown around the pointer while this object follows it before it is
    // placed: its side (none when not positive; blocks show one), and whether the wide lines
    // three half sides away are asked for as well.
    virtual int32_t GetAidSize() const { return 0; }
    virtual bool WantsWideAid() const { return false; }
    virtual TPoint GetReferencePoint() const { return {X, Y}; }
    // A search asked by this object measures areas from inside too.
    virtual bool HitsInsideAreas() const { return false; }
    // The edit a double click (or F1) on the object starts in the window; true when the object
    // should be redrawn afterwards. Nothing in the base.
    virtual bool Edit(TDrawWnd*) { return false; }
    // The object's own properties dialog, where its class has one: HasPropertiesEditor says so,
    // EditProperties opens it and answers whether it was confirmed.
    virtual bool HasPropertiesEditor() const { return false; }
    virtual bool EditProperties() { return false; }
    // The context menu the object offers in a drawing window; none in the base.
    virtual TPopupMenu* GetPopupMenu() { return nullptr; }
    // Objects of the interactive tools: never stored with their layer.
    virtual bool IsTransient() const { return false; }
    virtual bool CanBeSelectedAlone() const;
    bool IsMovable() const;
    bool CanResize() const;
    bool CanMoveOrResize() const { return IsMovable() || CanResize(); }

    // --- owner and sub-objects ---
    TGraphObject* GetOwner() const { return FOwner; }
    TObject* GetOwnerObject() override { return FOwner; }
    const std::vector<TGraphObject*>& SubObjects() const { return FSubObjects; }
    virtual void AddSubObject(TGraphObject* Child);
    virtual void RemoveSubObject(TGraphObject* Child);
    void SetOwnerObject(TGraphObject* NewOwner);
    virtual void OwnerReleased(TGraphObject* Object);
    virtual void OwnerMoved(TGraphObject*) {}
    // Places the object at (AX, AY) and the angle on the picture; nothing in the base.
    virtual void PlaceAt(TVectPicture*, int32_t, int32_t, double) {}
    // Makes the object's connection again (a connectable block finds its partner and answers
    // true). Nothing in the base.
    virtual bool Connect() { return true; }
    // The first pass after a picture is read: links by the numbers read. Nothing in the base.
    virtual void ResolveLinks() {}
    // Reads the object's catalog item again (after its type, mirroring or the catalog changed).
    // Nothing in the base.
    virtual void RefreshCatItem() {}
    virtual void LinkChanged(TGraphObject* Object, int32_t Code);
    virtual void SetChildNumber(int32_t) {}
    virtual int32_t GetChildNumber(TGraphObject*) const;
    // The number of owned labels at the front of the sub-object collection.
    int32_t OwnedLabelCount() const;
    bool IsOwnedLabel() const;
    bool IsOrdinaryLabel() const;
    bool HasOrdinaryLabel() const;
    // Owned labels take part with the object while no ordinary label is attached.
    bool OwnedLabelsActive() const { return (FlagWord & gfHasOwnedLabels) && !HasOrdinaryLabel(); }

    virtual TGraphObject* GetSubObject(int32_t) const { return nullptr; }
    virtual int32_t GetSubObjectCount() const { return 0; }
    virtual void SetSubObject(int32_t i, TGraphObject* Object);
    virtual void SetContainer(TGraphObject*) {}
    void RemoveSubObjectAt(TGraphObject* Object);
    bool HasSubObjects() const { return (FlagWord & gfContainer) || GetSubObjectCount() > 0; }
    TGraphObject* GetContainer() const;
    TGraphObject* GetPartContainer() const;
    bool IsHeldPart() const { return (FlagWord & gfPart) && GetPartContainer(); }
    virtual bool CanDetachPart(TGraphObject* Part);
    bool MayDetachPart();

    virtual int32_t GetConnPointCount() const { return 0; }
    virtual TGraphObject* GetConnPoint(int32_t) const { return nullptr; }
    virtual void SetConnPoint(int32_t, TGraphObject*) {}

    TGraphObject* GetGroup() const { return FGroup; }
    void SetGroup(TGraphObject* Group) { FGroup = Group; }

    virtual TGraphObject* GetZoneLabel() const { return nullptr; }
    virtual void SetZoneLabel(TGraphObject*) {}
    TGraphObject* GetLinkedObject() override { return FLinkedObject; }
    void SetLinkedObject(TObject* Object) override;
    // Sets the reference alone (the other side is not told).
    void SetLinkedObjectQuiet(TGraphObject* Object) { FLinkedObject = Object; }

    int32_t GetOwnerId() const { return FOwnerId; }
    void SetOwnerId(int32_t Value) { FOwnerId = Value; }
    // The group id of the older record, until the picture resolves it (-1: none).
    int32_t GroupId16 = -1;

    // Writes the object's entities (nothing in the base); the layer sets the attributes first.
    virtual void ExportToCanvas(TDXFDWGCanvas&) {}

    // ---- Painting
    // The shape's own lines and texts with the tools already selected; nothing in the base.
    virtual void Draw(TCanvas& DC, double Scale) {}
    // Selects the pen, brush and font of the draw mode (own record over the layer's, the
    // configuration's colours for the highlighted, erased and moving looks), then draws the
    // object and its owned labels.
    void PaintObject(TCanvas& DC, double Scale);
    // Painted as PaintObject does, but turned by (S, C) and moved to (OX, OY) (inside a turned
    // block): the object itself does not change.
    void PaintTransformed(TCanvas& DC, int32_t OX, int32_t OY, double Angle, double S, double C, double Scale);
    // Drawn as if turned by Rotate(OX, OY, S, C); the base moves the insertion point alone and
    // puts it back. Shapes of more points turn them all.
    virtual void DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double Angle, double S, double C, double Scale);
    void PaintOwnedLabels(TCanvas& DC, double Scale);
    // The object, then its owned labels.
    void ExportWithLabels(TDXFDWGCanvas& Canvas);

    // Ends the object's life on its layer and with its owner, parts and links.
    virtual void Detach();
    virtual bool DoCommand(int32_t) { return false; }
    // The tool made another object the current one.
    virtual void CurrentObjectReleased() {}

protected:
    uint8_t FDrawMode = dmNormal;
    TLayer* FLayer = nullptr;
    TGraphObject* FGroup = nullptr;
    TGraphObject* FOwner = nullptr;
    TGraphObject* FLinkedObject = nullptr;
    TDatOrResObject* FDataObject = nullptr;
    int32_t FObjectNumber = -1;
    int32_t FOwnerId = -1;
    uint16_t FTyp = 0xFFFF;
    bool FFilled = false;
    std::unique_ptr<TPenFontBrush> FPFB;
    // Attached objects, owned labels first; only the owned labels are owned.
    std::vector<TGraphObject*> FSubObjects;

private:
    TPenFontBrush& PFB();
    void ApplyDrawTools(TCanvas& DC);
    void PFBChanged();
    void FreeDataObject();
};

// Made before a change that may move or resize an object: collects the place the object covers.
// Finish repaints that place in the picture's windows (with the place it covers then, when asked)
// and, when asked, draws the object anew.
class TPlaceRepaint {
public:
    explicit TPlaceRepaint(TGraphObject& AObject);
    ~TPlaceRepaint();
    TPlaceRepaint(const TPlaceRepaint&) = delete;
    TPlaceRepaint& operator=(const TPlaceRepaint&) = delete;
    void Finish(bool WithNewPlace, bool DrawAnew);

private:
    TGraphObject& FObject;
    std::unique_ptr<TUpdateRegion> FRegion;
};


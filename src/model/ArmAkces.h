#pragma once
// Objects that sit on the pipes of the installation picture: the common base that keeps an
// object on its owner pipe, fittings and valves, manifolds and their double-manifold group, and
// the accessories (pumps, vents, gauges, supports).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drawing16/BasgrobjGroup.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/BasgrobjShapes.h"
#include "foundation/EmptyValues.h"

class TDKDzt0;
class TDzialka;

// The project's label switches of fittings on data and on result drawings.
enum : int { ArmDataLabelMask = 3, ArmResultLabelMask = 9 };

// The base of every object on a pipe: the owner is the pipe (or manifold, valve set) it sits
// on; the owner's id, the pipe's direction, the user's half turn and the direction switch are
// stored with it.
class TOnPrzewObject : public v16::TPointObject {
public:
    TOnPrzewObject() = default;
    TOnPrzewObject(int32_t AX, int32_t AY) : TPointObject(AX, AY) {}

    // The point's record, then owner id, direction, turn and direction switch.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The owner from its id; an id that names nothing (or the object itself) leaves no owner.
    void ResolveLinks() override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    // The owner when it is a pipe.
    virtual TGraphObject16* GetPipe();
    // The drawing point of a point of the symbol's frame (x along the pipe, y across it).
    void LocalToDrawing(int32_t x, int32_t y, int32_t& AX, int32_t& AY) const;
    // The direction of the owner pipe at the object; redraws when it changed.
    virtual void UpdateDirection();
    // The owner found near the point (supply, return, one-pipe pipes, then manifold and valve
    // set), with 3 drawing units and then 6; nil when none lies near.
    virtual TGraphObject16* FindOwner();

    bool IsInsideRect(const TDrawRect16& rect) override;
    void MirrorX(int32_t axis) override;
    // Finds the owner when there is none and joins it; always true.
    bool ConnectWithOthers() override;
    void OnSelect() override;
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    void AddBounds(TUpdateRegion16& region) override;
    // Leaves the connection queue; attached objects that are not selected go with it.
    void Detach() override;
    void EndChange() override;
    // The owner's geometry changed: the direction follows.
    void ChangeDone() override;
    // Moves onto the new owner's anchor point and takes its direction.
    void OwnerAttached(TGraphObject16* owner) override;

    int32_t ExtentUp = 5;
    int32_t ExtentDown = 5;
    uint8_t Reversed = 0;
    int32_t OwnerId = -1;
    double Angle = 0;
    int16_t HalfWidth = 5;
    double Rotation = 0;
    uint8_t InResults = 0;
};

// Draws a fitting by its kind; it stores nothing of its own.
class TArmObject0 : public TOnPrzewObject {
public:
    using TOnPrzewObject::TOnPrzewObject;

    // The two lines of the fitting's label.
    virtual void GetLabelTexts(TGraphObject16* label, std::string& upper, std::string& lower);
    // Bit 12 of the object's or its owner's flags word: the object is drawn small; the
    // object's own bit follows.
    bool IsReduced();
    // The DXF block of the kind (by the direction switch for check valves and filters); empty
    // for kinds written as lines or not at all.
    std::string DxfBlockName() const;

    // The kind's symbol in the pipe's direction; it sets the hit box.
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    TLayer16* GetLabelLayer() override;
    // Handle 1 turns the symbol by half a revolution, handle 2 reverses a filter.
    void Select() override;
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    // Two lines across the label's box, divided by a line.
    bool DrawLabel(TCanvas& dc, TCanvas* target, v16::TLabelObject& label) override;
    bool ExportLabel(TDXFCanvas& canvas, TCanvas* target, v16::TLabelObject& label) override;

protected:
    // Draws the symbol of that kind and sets the hit box.
    void DrawSymbol(TCanvas& dc, uint8_t kind);
    void ExportSymbol(TDXFCanvas& canvas, uint8_t kind);

private:
    // Where the handles were at selection time, their mirrors through the point, and the turn
    // and direction switch then.
    struct THandleMemo {
        int32_t X = 0, Y = 0, MirrorX = 0, MirrorY = 0;
        double Rotation = 0;
        uint8_t Reversed = 0;
    };
    THandleMemo Handle1, Handle2;
};

class TArmObject : public TArmObject0 {
public:
    static constexpr uint16_t ClassCode = 803;
    TArmObject() : TArmObject(0, 0) {}
    TArmObject(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The on-pipe record, then element number, symbol, DN and the two entry values.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The record, then the room name, Kv and the pressure loss the calculation left.
    void StoreResults(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    // A new symbol; the cached catalog item is forgotten.
    virtual void SetSymbol(const std::string& text);
    // The placement check before a calculation; index is the position after this fitting in
    // the fittings layer (negated for shaped parts).
    virtual void CheckPlacement(int32_t index);
    void SetDn(int16_t value) { Dn = value; }
    void AssignKv(double value) { Kv = value; }
    std::string GetCatSymbol() const { return Symbol; }
    // The item that the symbol names in the fittings catalog, looked up on first use.
    TDKDzt0* GetCatalogItem();
    // The name of the first room whose rectangle holds the point strictly inside.
    void FindRoomName();
    // The kinds listed in the fittings data table.
    bool ShowsInFittingsTable() const;
    // The fittings table line: symbol, then DN; a locked fitting in the locked format.
    void FormatTableLine(std::string& line) const;
    // "dn " and the DN (nothing when not set).
    std::string DiameterText() const;
    // Shows the catalog information of the symbol; message 1734 when the catalog has none.
    void ShowInfo();
    // The kinds drawn as another: a thermostatic catalog item draws as a thermostatic valve.
    uint8_t DrawnKind();

    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    int32_t GetTextLineCount() override { return 2; }
    void GetTextLine(int32_t index, std::string& text) override;
    void GetDescription(std::string& text) override;
    // Supply, return and one-pipe pipes, then valve sets; kind 71 only on bypasses and the
    // orifice on one-pipe pipes first.
    TGraphObject16* FindOwner() override;
    void OnSelect() override;
    void DoUnselect() override;
    // Its label selected selects the fitting with it (once); the label let go, the fitting is
    // reported unselected.
    void AttachedSelected(TGraphObject16* obj) override;
    void AttachedUnselected(TGraphObject16* obj) override;
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    void GetLinkableKinds(TKindSet16& kinds) override;
    void GetLabelTexts(TGraphObject16* label, std::string& upper, std::string& lower) override;

    TDKDzt0* CatalogItem = nullptr;
    bool CatalogLooked = false;
    TDzialka* Section = nullptr;
    TDKDzt0* AssignedItem = nullptr;

    std::string Symbol;
    int16_t Dn = -32768;
    uint8_t OwnedByReceiver = 0;
    double Kv = EmptyReal;
    double EntryValue1 = EmptyReal;
    double EntryValue2 = EmptyReal;
    double PressureLoss = EmptyReal;
    std::string RoomName;
};

class TRozdzielaczGroupObject;
class TPrzewCONObject;

// A manifold: a bar from X to X + HalfWidth with outlet positions at a fixed pitch, and the
// connectors of the pipes at its outlets. For the calculation all its outlets are one node.
class TRozdzielaczObject : public TArmObject {
public:
    static constexpr uint16_t ClassCode = 814;
    static constexpr uint8_t MostOutlets = 26;
    TRozdzielaczObject() : TRozdzielaczObject(0, 0, 0) {}
    TRozdzielaczObject(uint8_t kind, int32_t AX, int32_t AY);
    ~TRozdzielaczObject() override;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The fitting's record, then the length and the ids of the outlet connectors.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The fitting's results, then the id of the first section after the manifold (-1 none).
    void StoreResults(TObjectStream16& s) override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    bool IsInsideRect(const TDrawRect16& rect) override;
    void MirrorX(int32_t axis) override;
    // Takes the nearest free pipe ends of its role's layers, pass after pass.
    bool ConnectWithOthers() override;
    // Kind 1 moves the left end, kind 2 the right end towards AX in whole outlet pitches,
    // keeping between 1 and 26 outlets.
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    // The distance to the bar; double kinds also to their connection points.
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    void AddBounds(TUpdateRegion16& region) override;
    // Outside a group: a handle at each end of the bar.
    void Select() override;
    void Detach() override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind) override
    {
        return GetAnchorPosition(AX, AY, kind) != 255;
    }
    bool GetLabelPoint(int32_t& AX, int32_t& AY, int16_t kind) override;
    // Outlet ids back to connectors; ids that name none are dropped.
    void ResolveLinks() override;
    void Changed() override;
    void EndChange() override;
    void BeginDrag() override;
    void ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner) override;
    // An outlet connector that goes leaves the outlets; the last one takes the role with it.
    void OwnerRemoved(TGraphObject16* owner) override;
    void ResetState() override;
    void ResetStatePartly() override;
    void GetLabelTexts(TGraphObject16* label, std::string& upper, std::string& lower) override;
    void SetSymbol(const std::string& text) override;
    void CheckPlacement(int32_t index) override;

    // Pitch, margin and extents of the kind, and the length of a new manifold of it.
    void SetGeometryByKind();
    // The outlet positions that the length holds, at most 26.
    void UpdateOutletCount();
    // Outlets and labels in line with a changed length.
    void RebuildOutlets();
    // Kind 32: the outlet position of a label on the valve row; 255 none.
    uint8_t OutletIndexOf(const TGraphObject16* obj) const;
    bool HasOutletAt(int32_t x, int32_t y) const;
    // One more outlet position, unless there are 26.
    void AddOutletPosition();
    // Takes a remote connection at its first free bottom outlet, lengthening the manifold by a
    // pitch when all are taken; false (message 55041) at the most outlets.
    bool ConnectRemote(TPrzewCONObject* connection);
    // The connection point nearest to (AX, AY) for an object of that kind: 1 or more, 255 when
    // the manifold's role refuses the object.
    uint8_t GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind);
    int32_t Length() const { return HalfWidth; }
    TRozdzielaczGroupObject* GetGroup() const;
    // 1 supply, 2 return, 0 none.
    uint8_t GetRole() const { return Flags & 3; }
    // The node that stands for all outlets in a calculation run.
    void CreateConnector();

    std::unique_ptr<std::vector<std::unique_ptr<v16::TConnector>>> TempNodes;
    int32_t OutletPitch = 20;
    int32_t EndMargin = 10;
    std::vector<v16::TConnector*> Outlets;
    // The stored outlet ids until ResolveLinks.
    std::vector<int32_t> OutletIds;
    uint8_t OutletCount = 3;
    std::unique_ptr<v16::TConnector> MergedNode;

private:
    void SetGeometryOfKind(bool newManifold);
    bool IsDoubleKind() const;
    // Its connection points for an object of that kind, ends first.
    std::vector<std::pair<int32_t, int32_t>> AnchorCandidates(int32_t AY, int16_t kind);
    // Takes the pipe's end on at its nearest connection point when it lies near; the first
    // pipe gives the manifold its role.
    void JoinPipeEnd(TDzialka& pipe, bool start);
    friend class TPrzewod;
    void ClearRoleWhenFree();
    void FreeMergedNode();
    // The remote connections at the outlets follow the bar by the distance it moved since its
    // drag began, their far ends staying where they are joined.
    void MoveRemoteConnections();
    bool DragBegun = false;
    int32_t DragFromX = 0;
    int32_t DragFromY = 0;
};

// A double manifold: a group holding a supply and a return manifold that move, store and
// resize as one object.
class TRozdzielaczGroupObject : public v16::TBlockGroupObject {
public:
    static constexpr uint16_t ClassCode = 868;
    TRozdzielaczGroupObject() { ObjectKind = okManifoldGroup; }
    // An empty group at the point, or one with a new supply manifold there and a return manifold
    // 30 below it.
    TRozdzielaczGroupObject(int32_t AX, int32_t AY, bool withMembers);
    // Frees the manifolds that never reached a layer.
    ~TRozdzielaczGroupObject() override;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    // Members without a layer go onto the fittings layer.
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    // Resizes both manifolds by whole outlet pitches, at least two at a time.
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    // A handle at each end of the supply manifold.
    void Select() override;
    void Detach() override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // Finds the two manifolds among the members again.
    void Changed() override;
    // Both manifolds are members; the group's box holds them.
    void UpdateBounds();
    TRozdzielaczObject* GetSupplyManifold();
    TRozdzielaczObject* GetReturnManifold();
    // The supply manifold's style; the return manifold's without one; 255 without both.
    uint8_t GetGroupStyle();
    void SetGroupSymbol(const std::string& text);
    void SetGroupStyle(uint8_t style);

    TRozdzielaczObject* SupplyManifold = nullptr;
    TRozdzielaczObject* ReturnManifold = nullptr;
};

class TWPompa;

// A pump, vent, gauge, vessel, safety valve, circulation bridge or pipe support on a pipe.
class TAkcesObject : public TOnPrzewObject {
public:
    static constexpr uint16_t ClassCode = 807;
    TAkcesObject() : TAkcesObject(0, 0) {}
    TAkcesObject(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The on-pipe record, then five texts (only files of the newest version have them).
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The kind's symbol; its extents follow the kind.
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    void GetDescription(std::string& text) override;
    // Dragging the handle across the symbol reverses a pump or turns a thermometer.
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    void OnSelect() override;
    void DoUnselect() override;
    void GetLabelText(std::string& text) override;
    // On a mixing system or its equipment the owner is selected instead.
    void Select() override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void AttachedSelected(TGraphObject16* obj) override;
    void AttachedUnselected(TGraphObject16* obj) override;
    // The label stays where it is put.
    bool GetLabelPoint(int32_t& AX, int32_t& AY, int16_t kind) override { return true; }

    // The typed description, or the kind's name.
    std::string Description() const;
    // A pump (style 0) belongs on the main pump's pipe or in a mixing system; elsewhere 60116.
    void CheckPumpPlacement();

    // Each setter keeps the text trimmed.
    void SetSymbol(const std::string& v);
    void SetSize(const std::string& v);
    void SetDescription(const std::string& v);
    void SetCatSymbol(const std::string& v);
    void SetProducer(const std::string& v);

    std::string Symbol;
    std::string Size;
    std::string D_Description;
    std::string CatSymbol;
    std::string Producer;
    TWPompa* PumpResult = nullptr;

private:
    // The handle point at selection time, its mirror through the point, and the kept value.
    int32_t HandleX = 0, HandleY = 0, HandleMirrorX = 0, HandleMirrorY = 0;
    uint8_t KeptReversed = 0;
    double KeptRotation = 0;
};

// The pipe on which the calculation found the installation's pump before its checks; nil
// when it found none.
extern TGraphObject16* MainPumpPipe;

// The object of obj's picture with that id when it may become obj's owner: not obj itself, not
// one that obj already carries (directly or further down), and only while obj has no owner.
TGraphObject16* FindOwnerById(TGraphObject16& obj, int32_t id);
// Puts obj into the owner's attached list (once) without the owner's attach hooks.
void JoinOwnerDirectly(TGraphObject16& obj, TGraphObject16& owner);
// Takes obj off the node's list of the objects that meet there, without telling obj.
void LeaveNode(v16::TConnector* node, TGraphObject16* obj);
// The connector of the object's picture with that id; nil when none has it.
v16::TConnector* FindNodeById(const TGraphObject16& obj, int32_t id);

void RegisterArmAkcesClasses();

// The DXF blocks of the fittings written as inserts, unturned and full size.
void RegisterFittingDXFBlocks();
// The DXF blocks of the pumps, vents, gauges, vessels and safety valves, unturned.
void RegisterAccessoryDXFBlocks();

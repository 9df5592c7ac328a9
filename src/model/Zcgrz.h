#pragma once
// The common base of heat sources and receivers: a network section whose start node is its
// supply connection and whose end node its return connection. Its record is the section's; the
// subclasses add their own.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "model/Dzialka.h"

class TPrzewod;
class TVectPicture16;

class TZCGrzObject : public TDzialka {
public:
    TZCGrzObject() = default;
    TZCGrzObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TDzialka(X1, Y1, X2, Y2) {}

    void Load(TObjectStream16& s) override;
    // The right edge becomes the left one about the axis; the extents stay, the flag toggles.
    void MirrorX(int32_t axis) override;
    // 0 inside the rectangle of the base line's two points.
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    void Select() override { OnSelect(); }
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void DetachObject(TGraphObject16* obj) override;
    bool GetLabelPoint(int32_t&, int32_t&, int16_t) override { return false; }
    // Lets go of the pipes that were dragged along and has them and itself connected anew.
    void EndChange() override;
    // Unselected pipes on the nodes are dragged along.
    void BeginDrag() override;
    void ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner) override;
    void OwnerRemoved(TGraphObject16* owner) override;

    virtual double GetLevelDifference() { return FHeightDifference; }
    virtual void AddToTotals() {}
    virtual void CheckData() {}
    virtual void CheckConnections(int32_t) {}
    virtual void ConnectionsChanged() {}
    // Radiators take the side of their connections as their orientation.
    virtual void UpdateOrientation() {}
    // The supply pipe (or one-pipe loop pipe) serving the object, nil when none.
    virtual TDzialka* GetSupplySection() { return FindSection(true); }
    virtual TDzialka* GetReturnSection() { return FindSection(false); }
    // A one-pipe loop connection made first gives up the slot a real supply (58) or return (59)
    // pipe about to be connected needs.
    void ShiftOnePipeConnection(uint8_t kind);
    // Where a pipe of that kind joins the object: the point and a position code; 255 refuses.
    virtual uint8_t GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind)
    {
        return GetAnchorPoint(AX, AY, kind) ? 0 : 255;
    }

    // "  X=...  Y=..." of the origin in picture units (metres, two decimals) for descriptions.
    std::string PositionText() const;
    // Frees the end nodes that join nothing but the object.
    void FreeLooseEndNodes();

    // The valve set carrying the object (not owned); found among the attached objects on demand.
    TGraphObject16* ValveSet = nullptr;
    uint8_t CalculationMark = 0;
    uint8_t OnValveSet = 0;
    // With OnValveSet 1 a pipe may still join the object itself only when this is 1.
    uint8_t DirectConnection = 0;
    // Connection-point codes of the supply and return nodes; 255 while the node is empty.
    uint8_t SupplyPosition = 255;
    uint8_t ReturnPosition = 255;
    uint8_t Mirrored = 0;

protected:
    // Objects drawn as two connection marks, at (X + 5, Y + 5) and (X + DX - 5, Y + DY + 5):
    // mirrored, each mark lands on its mirror image and the start mark stays the start.
    void MirrorConnectionMarks(int32_t axis);
    // Their handles: 1 below the start mark, 2 below the end mark; the picture that shows them
    // (nil for none or a grouped object).
    TVectPicture16* PlaceMarkHandles();
    // A handle moved by (ADX, ADY) drags the supply or return pipe along, unless the pipe moves
    // by itself (selected, grouped or removed).
    void DragSidePipe(bool supply, int32_t AX, int32_t AY, int32_t ADX, int32_t ADY);

private:
    TDzialka* FindSection(bool supply);
    TDzialka* FindSectionOnValveSet(bool supply);
};

// The node lets go of the holder and is freed (by its picture when it lies on one).
void FreeNodeOf(v16::TConnector* node, TGraphObject16* holder);
// Unselected pipes on the nodes are attached to the holder, so that they follow its dragging.
void AttachNodePipes(TGraphObject16& holder, std::initializer_list<v16::TConnector*> nodes);
// The holder lets go of its attached pipes: each unselected one ends its change, and every one
// goes on the picture's queue of objects to connect.
void ReleaseAttachedPipes(TGraphObject16& holder);
// The pipe whose free end lies nearest to the holder, strictly within the catch distance, on the
// first of the picture's typed layers that has one; atStart tells which of its ends.
// measure, when given, replaces the holder's DistanceTo.
TPrzewod* NearestFreePipeEnd(TGraphObject16& holder, std::initializer_list<const char*> layers, bool& atStart,
                             const std::function<int32_t(int32_t, int32_t)>& measure = {});
// Kind codes of the valve sets that carry heat sources and receivers.
bool IsValveSetKind(uint8_t kind);

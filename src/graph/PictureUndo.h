#pragma once
// Undo and redo of the edits of a vector picture. Each list holds steps, oldest first; undoing
// performs the last step backwards and hands its inverse to the other list. A step holds the
// objects it concerns without owning them (a deletion owns what it deleted). Every object held
// by a step is counted, and an object that is freed is forgotten by every step of every list,
// so that no step is ever performed on a freed object.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/UndoBase.h"
#include "platform/gui/Types.h"

class TWaitCursor;

class TCustomTabData;
class TGraphObject;
class TGroupObject;
class TLayer;
class TVectPicture;

// The engine's undo steps live in their own namespace: the table windows have steps of the same
// names.
namespace jwgraph {

// Objects held by steps, each once per holding; the references drop out when an object is freed.
class TUndoRefs {
public:
    TUndoRefs() = default;
    ~TUndoRefs() { Clear(); }
    TUndoRefs(const TUndoRefs&) = delete;
    TUndoRefs& operator=(const TUndoRefs&) = delete;
    void Add(TGraphObject* Object);
    // False when the object was not held.
    bool Remove(TGraphObject* Object);
    bool Contains(TGraphObject* Object) const;
    void Clear();
    // Hands the objects over without their references (the caller holds them now).
    std::vector<TGraphObject*> Release();
    const std::vector<TGraphObject*>& Items() const { return FItems; }
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }

private:
    std::vector<TGraphObject*> FItems;
};

// One object held by a step.
class TUndoRef {
public:
    explicit TUndoRef(TGraphObject* Object = nullptr) { Set(Object); }
    ~TUndoRef() { Set(nullptr); }
    TUndoRef(const TUndoRef&) = delete;
    TUndoRef& operator=(const TUndoRef&) = delete;
    void Set(TGraphObject* Object);
    TGraphObject* Get() const { return FObject; }
    // Clears the reference when it holds the object.
    void Forget(TGraphObject* Object)
    {
        if (FObject == Object) Set(nullptr);
    }

private:
    TGraphObject* FObject = nullptr;
};

class TUndoItem : public TCustomUndoItem {
public:
    // The step that will redo what this one undoes (or undo what it redoes), made before this
    // step is performed; nil when there is none.
    virtual std::unique_ptr<TUndoItem> CreateReverse(TVectPicture* Picture) { return nullptr; }
    virtual bool RefersTo(TGraphObject* Object) const { return false; }
    virtual void Execute(bool Undoing, TVectPicture* Picture) {}
    // Drops every reference the step holds to the object.
    virtual void ForgetObject(TGraphObject* Object) {}
    // Puts an object into a collecting step (a deletion or a paste).
    virtual void AddObject(TGraphObject* Object) {}
    // A layer is going: objects the step would put back onto it are freed.
    virtual void ForgetLayer(TLayer* Layer) {}
};

class TPictureUndo : public TCustomUndoRedo {
public:
    TPictureUndo(TVectPicture* AOwner, TVectPicture* APicture);
    ~TPictureUndo() override;
    TVectPicture* Picture;
    uint8_t Busy = 0;

    void Undo() override;
    void Redo() override;
    // Records a new step (freed at once while the list is busy).
    void Add(TUndoItem* Step);
    // Joins a step to the last one (which becomes a compound step).
    void AddToLast(TUndoItem* Step);
    void AddReverse(TUndoItem* Step);
    void AddReverseToLast(TUndoItem* Step);
    void RemoveStepOf(TGraphObject* Object);
    void ForgetObject(TGraphObject* Object);
    // Takes a step out of the list and frees it; false when the list no longer holds it.
    bool Discard(TUndoItem* Step);
    bool Holds(const TUndoItem* Step) const;
    TUndoItem* Step(int32_t Index) const;
    TUndoItem* Last() const { return Count() > 0 ? Step(Count() - 1) : nullptr; }
    // Frees every step; a step that fails to go is dropped.
    void Clear() override;

private:
    // A busy list frees what it is given; a new step ends what could be redone.
    bool Refused(TUndoItem* Step, bool ClearsRedo);
    void FreeOldest();
    void Append(TUndoItem* Step);
    void AppendToLast(TUndoItem* Step);
    void Perform(bool Undoing);
};

// The most steps a list keeps: the configuration's limit, 1 when that is below 1.
int32_t UndoLimit();

// The deletion or paste step that takes the objects a deletion removes from a picture instead
// of their being freed; nil when none.
extern TUndoItem* CurrentCollectingStep;
// Set when a compound step produced no inverse; cleared after every undo and redo.
extern bool NoReverseMade;
// The table that lists the properties of the selected objects, and its rows (graph objects in
// row order; not owned). Set by the drawing module while it shows the table.
extern TCustomTabData* ObjectTableData;
extern std::vector<TGraphObject*>* ObjectTableRows;

// Whether some step holds the object.
bool UndoHolds(TGraphObject* Object);
// Sets a value for the life of the guard and puts the old one back.
template <class T>
class TKeepValue {
public:
    TKeepValue(T& Ref, T Value) : FRef(Ref), FSaved(Ref) { FRef = Value; }
    ~TKeepValue() { FRef = FSaved; }
    TKeepValue(const TKeepValue&) = delete;
    TKeepValue& operator=(const TKeepValue&) = delete;

private:
    T& FRef;
    T FSaved;
};

// The wait cursor and the progress display of a long edit, shown only when asked; the percent
// is pushed only when it grows by more than the margin.
class TLongEdit {
public:
    TLongEdit(bool Shown, int32_t TextId);
    ~TLongEdit();
    TLongEdit(const TLongEdit&) = delete;
    TLongEdit& operator=(const TLongEdit&) = delete;
    void Percent(int32_t P, int32_t Margin = 0);

private:
    bool FShown;
    int32_t FLast = 0;
    std::unique_ptr<TWaitCursor> FCursor;
};

// Called by every graph object as it is freed: every step of every list forgets it.
void UndoObjectFreed(TGraphObject* Object);
// Called by a layer as it is freed: deleted objects that would go back onto it are freed.
void UndoLayerFreed(TLayer* Layer);

// ---- the steps

// A step about one object.
class TUndoObjectItem : public TUndoItem {
public:
    explicit TUndoObjectItem(TGraphObject* AObject) : Object(AObject) {}
    bool RefersTo(TGraphObject* O) const override { return O && Object.Get() == O; }
    void ForgetObject(TGraphObject* O) override { Object.Forget(O); }
    TUndoRef Object;
};

class TUndoSynchroObject : public TUndoItem {
public:
    TUndoSynchroObject(TGraphObject* AFirst, TGraphObject* ASecond) : First(AFirst), Second(ASecond) {}
    std::string GetCaption() override;
    std::unique_ptr<TUndoItem> CreateReverse(TVectPicture* Picture) override;
    bool RefersTo(TGraphObject* Object) const override;
    void Execute(bool Undoing, TVectPicture* Picture) override;
    void ForgetObject(TGraphObject* Object) override;
    TUndoRef First, Second;
};

class TUndoMove : public TUndoItem {
public:
    TUndoMove(int32_t ADX, int32_t ADY) : DX(ADX), DY(ADY) {}
    std::string GetCaption() override;
    std::unique_ptr<TUndoItem> CreateReverse(TVectPicture* Picture) override;
    bool RefersTo(TGraphObject* Object) const override { return Objects.Contains(Object); }
    void Execute(bool Undoing, TVectPicture* Picture) override;
    void ForgetObject(TGraphObject* Object) override { Objects.Remove(Object); }
    // Takes the selected objects on unfrozen layers.
    void CollectSelection(TVectPicture* Picture);
    TUndoRefs Objects;
    int32_t DX, DY;
};

// A grouping; its object is the group.
class TUndoGroup : public TUndoObjectItem {
public:
    explicit TUndoGroup(TGraphObject* AGroup) : TUndoObjectItem(AGroup) {}
    // A group that a later step took apart and that no step keeps any more is freed here.
    ~TUndoGroup() override;
    std::string GetCaption() override;
    std::string GetSecondCaption() override;
    std::unique_ptr<TUndoItem> CreateReverse(TVectPicture* Picture) override;
    void Execute(bool Undoing, TVectPicture* Picture) override;
};

// An ungrouping: the groups taken apart, which the step keeps (it frees those still off the
// picture when it goes).
class TUndoUnGroup : public TUndoItem {
public:
    TUndoUnGroup() = default;
    // The selected groups that belong to no group.
    explicit TUndoUnGroup(TVectPicture* Picture);
    ~TUndoUnGroup() override;
    std::string GetCaption() override;
    std::string GetSecondCaption() override;
    std::unique_ptr<TUndoItem> CreateReverse(TVectPicture* Picture) override;
    bool RefersTo(TGraphObject* Object) const override { return Groups.Contains(Object); }
    void Execute(bool Undoing, TVectPicture* Picture) override;
    void ForgetObject(TGraphObject* Object) override;
    // Each group with the members it had when it was taken apart.
    TUndoRefs Groups;
    std::vector<std::unique_ptr<TUndoRefs>> Members;
    void AddGroup(TGroupObject* Group);
    void Empty();
};

class TUndoMultyGroup : public TUndoUnGroup {
public:
    std::string GetCaption() override { return TUndoItem::GetCaption(); }
    std::string GetSecondCaption() override;
    std::unique_ptr<TUndoItem> CreateReverse(TVectPicture* Picture) override;
    void Execute(bool Undoing, TVectPicture* Picture) override;
};

class TUndoPaste : public TUndoItem {
public:
    std::string GetCaption() override;
    std::string GetSecondCaption() override;
    std::unique_ptr<TUndoItem> CreateReverse(TVectPicture* Picture) override;
    bool RefersTo(TGraphObject* Object) const override { return Objects.Contains(Object); }
    void Execute(bool Undoing, TVectPicture* Picture) override;
    void ForgetObject(TGraphObject* Object) override { Objects.Remove(Object); }
    void AddObject(TGraphObject* Object) override;
    TUndoRefs Objects;
};

// A deletion: owns the deleted objects, each with the layer it lay on.
class TUndoDelete : public TUndoItem {
public:
    ~TUndoDelete() override;
    std::string GetCaption() override;
    std::string GetSecondCaption() override;
    std::unique_ptr<TUndoItem> CreateReverse(TVectPicture* Picture) override;
    bool RefersTo(TGraphObject* Object) const override { return Objects.Contains(Object); }
    void Execute(bool Undoing, TVectPicture* Picture) override;
    void ForgetObject(TGraphObject* Object) override;
    void AddObject(TGraphObject* Object) override;
    void ForgetLayer(TLayer* Layer) override;
    TUndoRefs Objects;
    std::vector<TLayer*> Layers;
    // The group each object belonged to (itself deleted in the same step), or nil.
    std::vector<TGraphObject*> Groups;
    // The objects the deleted ones stay linked to, so that a link to a freed object is dropped.
    TUndoRefs Linked;

private:
    void FreeObject(TGraphObject* Object);
    void Take(TGraphObject* Object, TGraphObject* Group);
};

class TUndoMovePoint : public TUndoObjectItem {
public:
    TUndoMovePoint(TGraphObject* AObject, int32_t AIndex, double AValue, int32_t AX, int32_t AY, int32_t ADX,
                   int32_t ADY)
        : TUndoObjectItem(AObject), Index(AIndex), Value(AValue), StartX(AX), StartY(AY), DX(ADX), DY(ADY)
    {
    }
    std::string GetCaption() override;
    std::unique_ptr<TUndoItem> CreateReverse(TVectPicture* Picture) override;
    void Execute(bool Undoing, TVectPicture* Picture) override;
    int32_t Index;
    double Value;
    int32_t StartX, StartY, DX, DY;
};

// A label dragged alone: its text point moved by the offset (start minus end), the hit part that
// moved and the placement it had.
class TUndoMoveLabel : public TUndoObjectItem {
public:
    TUndoMoveLabel(TGraphObject* ALabel, uint8_t AHitPart, int32_t ADX, int32_t ADY, uint8_t APlacement)
        : TUndoObjectItem(ALabel), HitPart(AHitPart), DX(ADX), DY(ADY), Placement(APlacement)
    {
    }
    std::string GetCaption() override;
    std::unique_ptr<TUndoItem> CreateReverse(TVectPicture* Picture) override;
    void Execute(bool Undoing, TVectPicture* Picture) override;
    uint8_t HitPart;
    int32_t DX, DY;
    uint8_t Placement;
};

class TUndoRotate : public TUndoObjectItem {
public:
    TUndoRotate(TGraphObject* AObject, double AOwn, double AOwner) : TUndoObjectItem(AObject), Own(AOwn), OfOwner(AOwner)
    {
    }
    std::unique_ptr<TUndoItem> CreateReverse(TVectPicture* Picture) override;
    void Execute(bool Undoing, TVectPicture* Picture) override;
    double Own, OfOwner;
};

// A vertex was inserted into a polyline: undoing removes it.
class TUndoCatObject : public TUndoObjectItem {
public:
    TUndoCatObject(TGraphObject* AObject, int32_t AIndex) : TUndoObjectItem(AObject), Index(AIndex) {}
    std::string GetCaption() override;
    std::string GetSecondCaption() override;
    std::unique_ptr<TUndoItem> CreateReverse(TVectPicture* Picture) override;
    void Execute(bool Undoing, TVectPicture* Picture) override;
    int32_t Index;
    // In a Bezier chain: the control point before the next anchor is smoothed with the
    // node; HasFar gives it back the value it had without the node.
    bool HasFar = false;
    TPoint Far{0, 0};
};

// A vertex was removed from a polyline: undoing puts it back (relative to the insertion point).
class TUndoGlueObject : public TUndoObjectItem {
public:
    TUndoGlueObject(TGraphObject* AObject, int32_t AIndex, int32_t AX, int32_t AY)
        : TUndoObjectItem(AObject), Index(AIndex), X(AX), Y(AY)
    {
    }
    std::string GetCaption() override;
    std::string GetSecondCaption() override;
    std::unique_ptr<TUndoItem> CreateReverse(TVectPicture* Picture) override;
    void Execute(bool Undoing, TVectPicture* Picture) override;
    int32_t Index, X, Y;
};

// A vertex was removed from a Bezier chain: undoing puts it back with the two control points it
// had (relative to the insertion point).
class TUndoGlueBezierObject : public TUndoGlueObject {
public:
    TUndoGlueBezierObject(TGraphObject* AObject, int32_t AIndex, TPoint APrev, TPoint AAnchor, TPoint ANext)
        : TUndoGlueObject(AObject, AIndex, AAnchor.X, AAnchor.Y), Prev(APrev), Next(ANext)
    {
    }
    std::unique_ptr<TUndoItem> CreateReverse(TVectPicture* Picture) override;
    void Execute(bool Undoing, TVectPicture* Picture) override;
    TPoint Prev, Next;
    // The control point two after the node, as it was with the node (see TUndoCatObject).
    bool HasFar = false;
    TPoint Far{0, 0};
};

// A cell of an object's row in the property table was edited: the text before the change.
class TUndoChangeCell : public TUndoObjectItem {
public:
    TUndoChangeCell(TGraphObject* AObject, int32_t AColumn, std::string AText)
        : TUndoObjectItem(AObject), Column(AColumn), Text(std::move(AText))
    {
    }
    std::string GetCaption() override;
    void Execute(bool Undoing, TVectPicture* Picture) override;
    int32_t Column;
    std::string Text;
};

// Steps joined into one, undone from the last to the first.
class TUndoSubItems : public TUndoItem {
public:
    ~TUndoSubItems() override;
    std::string GetCaption() override;
    std::string GetSecondCaption() override;
    std::unique_ptr<TUndoItem> CreateReverse(TVectPicture* Picture) override;
    bool RefersTo(TGraphObject* Object) const override;
    void Execute(bool Undoing, TVectPicture* Picture) override;
    void ForgetObject(TGraphObject* Object) override;
    void ForgetLayer(TLayer* Layer) override;
    std::vector<TUndoItem*> Steps;  // owned
};

}  // namespace jwgraph

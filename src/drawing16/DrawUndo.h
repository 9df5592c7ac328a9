#pragma once
// The one-step undo of a picture: the item of the last editing action, which reverses a move,
// a handle move, a grouping, an ungrouping, a creation or a deletion.
#include <cstdint>
#include <memory>
#include <vector>

class TGraphObject16;
class TLayer16;
class TVectPicture16;

namespace draw16 {

class TUndoItem {
public:
    TUndoItem() = default;
    TUndoItem(const TUndoItem&) = delete;
    TUndoItem& operator=(const TUndoItem&) = delete;
    virtual ~TUndoItem();
    virtual void Undo(TVectPicture16& picture) = 0;
    // Drops every reference to an object destroyed elsewhere.
    virtual void Forget(TGraphObject16* obj) {}
    // Takes an object that left the picture during the step: the item forgets it and frees it
    // when it goes.
    void Hold(TGraphObject16* obj);

private:
    std::vector<TGraphObject16*> FHeld;
};

class TUndoMove : public TUndoItem {
public:
    TUndoMove(int32_t startX, int32_t startY) : DX(startX), DY(startY) {}
    std::vector<TGraphObject16*> Objects;
    // The start point until the drag ends, then start minus end.
    int32_t DX, DY;
    void Record(TVectPicture16& picture);
    void Undo(TVectPicture16& picture) override;
    void Forget(TGraphObject16* obj) override;
};

class TUndoMovePoint : public TUndoItem {
public:
    TUndoMovePoint(TGraphObject16* target, int16_t handleKind, int32_t startX, int32_t startY)
        : Target(target), HandleKind(handleKind), StartX(startX), StartY(startY)
    {
    }
    TGraphObject16* Target;
    int16_t HandleKind;
    int32_t StartX, StartY;
    int32_t DX = 0, DY = 0;
    void Undo(TVectPicture16& picture) override;
    void Forget(TGraphObject16* obj) override;
};

class TUndoGroup : public TUndoItem {
public:
    explicit TUndoGroup(TGraphObject16* group) : Group(group) {}
    TGraphObject16* Group;
    void Undo(TVectPicture16& picture) override;
    void Forget(TGraphObject16* obj) override;
};

class TUndoUnGroup : public TUndoItem {
public:
    // Member lists of the selected groups.
    explicit TUndoUnGroup(TVectPicture16& picture);
    std::vector<std::vector<TGraphObject16*>> Groups;
    void Undo(TVectPicture16& picture) override;
    void Forget(TGraphObject16* obj) override;
};

class TUndoPaste : public TUndoItem {
public:
    ~TUndoPaste() override;
    std::vector<TGraphObject16*> Objects;
    void Undo(TVectPicture16& picture) override;
    void Forget(TGraphObject16* obj) override;
};

// Owns the objects taken out of the picture until it is undone or discarded.
class TUndoDelete : public TUndoItem {
public:
    ~TUndoDelete() override;
    struct THeld {
        TGraphObject16* Object;
        TLayer16* Layer;
        TGraphObject16* Partner;
        // A group's members, linked to it again by the undo.
        std::vector<TGraphObject16*> Members;
    };
    std::vector<THeld> Objects;
    virtual void AddObject(TGraphObject16* obj);
    // An object that its layer refuses stays held and goes with the item.
    void Undo(TVectPicture16& picture) override;
    void Forget(TGraphObject16* obj) override;

protected:
    // Before the held objects come back.
    virtual void BeforeRestore(TVectPicture16& picture) {}
    // An object back on its layer, before the objects end their change.
    virtual void Restored(TGraphObject16* obj) {}
};

// The paste item of the gesture or paste in progress: its copies join it, and a drag of them
// adds no move item. Nil outside; cleared when the item goes.
extern TUndoPaste* PendingUndoPaste16;

class TDrawUndo {
public:
    explicit TDrawUndo(TVectPicture16* picture) : Picture(picture) {}
    TVectPicture16* Picture;
    // Replaces the held item.
    void Add(std::unique_ptr<TUndoItem> item);
    // Takes the item out again when it is the held one (a gesture that changed nothing).
    void Remove(TUndoItem* item);
    void Undo();
    bool CanUndo() const { return Item != nullptr; }
    void Forget(TGraphObject16* obj);
    void Clear() { Item.reset(); }
    TUndoItem* Held() const { return Item.get(); }

private:
    std::unique_ptr<TUndoItem> Item;
};

} // namespace draw16

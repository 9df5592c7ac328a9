#pragma once
// A group of drawing objects: its members stay on their own layers and list the group as
// theirs; the group itself lives on the picture's groups layer. A group led by its first
// member (style 1) selects that member with it and passes handle moves to its members.
#include "drawing16/GraphObject16.h"

namespace v16 {

class TGroupObject : public TGraphObject16 {
public:
    static constexpr uint16_t ClassCode = 704;
    TGroupObject() { ObjectKind = okGroup16; }
    // A group of those objects that may join, its rectangle their box.
    explicit TGroupObject(const std::vector<TGraphObject16*>& members);
    // An empty group led by its first member, at (X, Y).
    TGroupObject(int32_t AX, int32_t AY);

    // The group rectangle's extents from (X, Y).
    int32_t Width = 0;
    int32_t Height = 0;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // Objects in another group and room labels stay out.
    static bool MayJoin(const TGraphObject16* obj);
    void AddObject(TGraphObject16* obj);
    // Whether a member text keeps its selection to itself instead of telling the picture (the
    // texts of a placed system symbol belong to the symbol).
    virtual bool HidesMemberTextSelection() const { return false; }
    bool IsLed() const { return ObjectSubtype == 1; }
    void SetText(const std::string&) override {}
    void GetDescription(std::string& text) override;
    // Never drawn itself: the members draw themselves on their layers.
    void Draw(TCanvas&, TCanvas*, double) override {}
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    void MoveBy(int32_t DX, int32_t DY) override;
    void DragBy(int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    // Both tests take the group rectangle.
    bool IntersectsRect(const TDrawRect16& rect) override;
    bool IsInsideRect(const TDrawRect16& rect) override;
    void AddBounds(TUpdateRegion16& region) override;
    // Selects every member with the group and lists it in the picture's selection.
    void Select() override;
    void OnSelect() override { Select(); }
    // Changes nothing on screen: the picture unselects the members.
    void Unselect() override {}
    void DoUnselect() override { Unselect(); }
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // Ungrouping: the members stay on their layers as free objects.
    void Detach() override;
    void BeginChange() override;
    void EndChange() override;
    // Every member takes the state, selected ones included.
    void EraseAttached() override;
    void ShowAttached() override;
    void DragAttached() override;

private:
    // Takes those of the objects that may join; the rectangle becomes their box.
    void Build(const std::vector<TGraphObject16*>& members);
    // The rectangle becomes the region's box; an empty region leaves it as it is.
    void TakeRect(const TUpdateRegion16& region);
};

// The group under another class name, so that block groups can be told apart; it reads and
// writes as the group and is not registered under a code of its own.
class TBlockGroupObject : public TGroupObject {
public:
    using TGroupObject::TGroupObject;
};

void RegisterBasgrobjGroup();

} // namespace v16

#pragma once
// The group: binds objects that stay on their own layers so that they are picked, highlighted,
// moved, mirrored and copied as one. It draws nothing and keeps their common bounds.
#include <cstdint>
#include <string>
#include <vector>

#include "graph/GraphObject.h"

class TGroupObject : public TGraphObject {
public:
    // Takes the given objects that have no group yet and may be selected alone.
    explicit TGroupObject(const std::vector<TGraphObject*>& Objects = {});
    explicit TGroupObject(TObjectStream& S);
    TGroupObject(TObjectStream& S, TLoad16 t);
    TGroupObject(TObjectStream& S, TLoadVersioned) : TGroupObject(S) {}
    ~TGroupObject() override;
    static int32_t GetRegistrationCode() { return 704; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;

    int32_t Width = 0, Height = 0;
    const std::vector<TGraphObject*>& Members() const { return FMembers; }
    void AddMember(TGraphObject* Object);
    void RemoveMember(TGraphObject* Object);
    void GroupMemberLeft(TGraphObject* Object) override { RemoveMember(Object); }
    // The identifiers read with the group, until the picture resolves them.
    std::vector<int32_t> MemberIds;
    void RecalcBounds();
    bool SelectsAsWhole() const { return true; }

    // "Группа объектов."
    std::string HintText() const;
    // Every member may be edited, each judged on its own.
    bool CanEdit() const override;
    // Repaints the members, descending into member groups.
    void RedrawMembers();
    void HighlightAndRefresh() override;
    // The members are copied onto the layers of the list, the group onto the groups layer of the
    // copy (CopyGroupsLayer), made of the member copies.
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    void Highlight() override;
    void Unhighlight() override;
    void Detach() override;
    void MoveAll(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY) override;
    void ShiftBy(int32_t DX, int32_t DY) override;
    void Scale(double FX, double FY) override;
    void MirrorX(int32_t A) override;
    void MirrorY(int32_t A) override;
    bool IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels) override;
    void AddBounds(TUpdateRegion& Region) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;

private:
    std::vector<TGraphObject*> FMembers;
};

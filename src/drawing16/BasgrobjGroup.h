#pragma once
// A group of drawing objects: its members stay on their own layers and list the group as
// theirs; the group itself lives on the picture's groups layer.
#include "drawing16/GraphObject16.h"

namespace v16 {

class TGroupObject : public TGraphObject16 {
public:
    static constexpr uint16_t ClassCode = 704;
    TGroupObject() { ObjectKind = okGroup16; }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void AddMember(TGraphObject16* obj);
    void SetText(const std::string&) override {}
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void MoveHandle(int16_t, int32_t, int32_t, int32_t, int32_t) override {}
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    bool IsInsideRect(const TDrawRect16& rect) override;
    void AddBounds(TUpdateRegion16& region) override;
    void Select() override;
    void DoUnselect() override;
};

} // namespace v16

#include "drawing16/BasgrobjGroup.h"

#include <algorithm>
#include <climits>

#include "drawing16/GraphCon.h"
#include "platform/gui/Graphics.h"

namespace v16 {

void TGroupObject::AddMember(TGraphObject16* obj)
{
    if (Attached.empty()) {
        TUpdateRegion16 r;
        obj->AddBounds(r);
        X = r.IsEmpty() ? obj->X : r.MinX;
        Y = r.IsEmpty() ? obj->Y : r.MinY;
    }
    Attached.push_back(obj);
    obj->Group = this;
}

void TGroupObject::Draw(TCanvas& dc, TCanvas*, double scale)
{
    // Members draw themselves on their layers; a selected group shows its frame.
    if (DrawState != dsSelected16 && DrawState != dsSelHighlighted16 && scale != -1) return;
    TUpdateRegion16 r;
    AddBounds(r);
    if (r.IsEmpty()) return;
    dc.Brush->SetStyle(bsClear);
    dc.Rectangle(r.MinX, r.MinY, r.MaxX, r.MaxY);
}

int32_t TGroupObject::DistanceTo(int32_t AX, int32_t AY)
{
    int32_t best = INT32_MAX;
    for (TGraphObject16* m : Attached) best = std::min(best, m->DistanceTo(AX, AY));
    return best;
}

bool TGroupObject::IntersectsRect(const TDrawRect16& rect)
{
    return std::any_of(Attached.begin(), Attached.end(), [&](TGraphObject16* m) { return m->IntersectsRect(rect); });
}

bool TGroupObject::IsInsideRect(const TDrawRect16& rect)
{
    return !Attached.empty() &&
           std::all_of(Attached.begin(), Attached.end(), [&](TGraphObject16* m) { return m->IsInsideRect(rect); });
}

void TGroupObject::AddBounds(TUpdateRegion16& region)
{
    for (TGraphObject16* m : Attached) m->AddBounds(region);
}

void TGroupObject::Select()
{
    OnSelect();
    for (TGraphObject16* m : Attached)
        if (m->DrawState == dsNormal16) {
            m->DrawState = dsSelected16;
            m->Redraw();
        }
}

void TGroupObject::DoUnselect()
{
    for (TGraphObject16* m : Attached)
        if (m->DrawState == dsSelected16) {
            m->DrawState = dsNormal16;
            m->Redraw();
        }
}

} // namespace v16

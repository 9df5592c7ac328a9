// The double manifold: a group of a supply and a return manifold that move, store and resize as
// one object; and the texts of a fitting symbol on a floor plan.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "catalog16/Dzt0.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/HvVectPicture.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Marks the supply member in its Flags; Changed tells the two manifolds apart by it.
// Rozdzielacz.cpp tests the same value under its own constant, so the two must stay equal.
constexpr uint16_t RozdzGroupSupplyBit = 0x200;
// The return manifold of a new double manifold lies this far below the supply manifold.
constexpr int32_t RozdzGroupReturnDrop = 30;
constexpr int RozdzGroupMsgUnlinked = 56122, RozdzGroupMsgFitting = 56125;

// Styles whose two manifolds lie on one line: SetGroupStyle gives the return manifold the supply
// manifold's Y.
bool RozdzGroupOneRow(uint8_t style) { return style == 182 || style == 183 || style == 188; }

bool RozdzGroupResizes(uint8_t style) { return style == 181 || RozdzGroupOneRow(style); }

} // namespace

// CopyTo passes false, since a copy takes its manifolds from its attached members. Manifolds made
// here belong to no layer until Draw places them.
TRozdzielaczGroupObject::TRozdzielaczGroupObject(int32_t AX, int32_t AY, bool withMembers)
    : TBlockGroupObject(AX, AY)
{
    ObjectKind = okManifoldGroup;
    if (!withMembers) return;
    SupplyManifold = new TRozdzielaczObject(255, AX, AY);
    SupplyManifold->Flags |= RozdzGroupSupplyBit;
    ReturnManifold = new TRozdzielaczObject(255, AX, AddCoord16(AY, RozdzGroupReturnDrop));
    UpdateBounds();
}

// Deleting a member runs its destructor, which clears this group's pointer to it and calls
// UpdateBounds. The loop walks a copy of both pointers, so that does not disturb it.
TRozdzielaczGroupObject::~TRozdzielaczGroupObject()
{
    // A group freed before it was first drawn still holds the manifolds it made: no layer
    // owns them.
    for (TRozdzielaczObject* m : {SupplyManifold, ReturnManifold})
        if (m && !m->Layer && m->Group == this) delete m;
}

void TRozdzielaczGroupObject::Load(TObjectStream16& s)
{
    TBlockGroupObject::Load(s);
    ObjectKind = okManifoldGroup;
}

// The copy starts without manifolds, and Changed then looks for them among its attached members.
void TRozdzielaczGroupObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TRozdzielaczGroupObject(X, Y, false);
    TBlockGroupObject::CopyTo(layers, refLayer, copy);
    Changed();
}

// Fills only pointers that are still nil, so the first match stays. A member with the supply bit
// can never become the return manifold, nor one without it the supply manifold.
void TRozdzielaczGroupObject::Changed()
{
    TBlockGroupObject::Changed();
    for (TGraphObject16* member : Attached) {
        auto* manifold = dynamic_cast<TRozdzielaczObject*>(member);
        if (!manifold) continue;
        if (!SupplyManifold && (manifold->Flags & RozdzGroupSupplyBit))
            SupplyManifold = manifold;
        else if (!ReturnManifold && !(manifold->Flags & RozdzGroupSupplyBit))
            ReturnManifold = manifold;
    }
    UpdateBounds();
}

// Also repairs membership: a manifold that does not yet point to this group is linked and listed
// once. With default extents of 10 and manifolds at Y 100 and 130, the box runs from 90 to 140,
// giving Y 90 and Height 50. With no manifold the old bounds stay.
void TRozdzielaczGroupObject::UpdateBounds()
{
    TUpdateRegion16 box;
    for (TRozdzielaczObject* m : {SupplyManifold, ReturnManifold}) {
        if (!m) continue;
        if (m->Group != this) {
            m->Group = this;
            if (std::find(Attached.begin(), Attached.end(), m) == Attached.end()) Attached.push_back(m);
        }
        box.AddRect(m->X, m->Y - m->ExtentUp, m->X + m->Length(), m->Y + m->ExtentDown);
    }
    if (box.IsEmpty()) return;
    X = box.MinX;
    Y = box.MinY;
    Width = box.MaxX - box.MinX;
    Height = box.MaxY - box.MinY;
}

TRozdzielaczObject* TRozdzielaczGroupObject::GetSupplyManifold()
{
    // A nil pointer triggers a new search, as the members may have been attached since the last
    // one. The answer can still be nil.
    if (!SupplyManifold) Changed();
    return SupplyManifold;
}

TRozdzielaczObject* TRozdzielaczGroupObject::GetReturnManifold()
{
    if (!ReturnManifold) Changed();
    return ReturnManifold;
}

uint8_t TRozdzielaczGroupObject::GetGroupStyle()
{
    if (TRozdzielaczObject* supply = GetSupplyManifold()) return supply->ObjectSubtype;
    // A group read without the supply bit on its members answers for the manifold it has.
    TRozdzielaczObject* ret = GetReturnManifold();
    return ret ? ret->ObjectSubtype : 255;
}

void TRozdzielaczGroupObject::SetGroupSymbol(const std::string& text)
{
    // Each manifold's SetSymbol also passes the text to its partner; the partner's check for an
    // equal text ends the exchange.
    for (TRozdzielaczObject* m : {GetSupplyManifold(), GetReturnManifold()})
        if (m) m->SetSymbol(text);
}

// Style comes first because the geometry is derived from it. SetGeometryByKind also resets the
// length to the new kind's default, so an earlier resize is lost: style 182 gives 3 * 25 + 2 * 10
// = 95.
void TRozdzielaczGroupObject::SetGroupStyle(uint8_t style)
{
    TRozdzielaczObject* supply = GetSupplyManifold();
    TRozdzielaczObject* ret = GetReturnManifold();
    for (TRozdzielaczObject* m : {supply, ret})
        if (m) m->SetStyle(style);
    if (RozdzGroupOneRow(style) && supply && ret) {
        ret->Y = supply->Y;
        UpdateBounds();
    }
    for (TRozdzielaczObject* m : {supply, ret})
        if (m) m->SetGeometryByKind();
    UpdateBounds();
}

void TRozdzielaczGroupObject::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    TBlockGroupObject::Draw(dc, target, scale);
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    TLayer16* fittings = picture ? picture->TypedLayer(hvlayer::Fittings) : nullptr;
    if (!fittings) return;
    for (TRozdzielaczObject* m : {SupplyManifold, ReturnManifold}) {
        // A manifold made by the constructor gets its layer at the first drawing, when the picture
        // is known; later drawings skip it.
        if (!m || m->Layer) continue;
        fittings->AddObject(m);
        m->RedrawWithAttached();
    }
}

void TRozdzielaczGroupObject::Select()
{
    TBlockGroupObject::Select();
    TVectPicture16* picture = GetPicture();
    TRozdzielaczObject* supply = GetSupplyManifold();
    // Without its supply manifold the group has nothing to size by.
    if (Group || !Layer || !picture || !supply) return;
    // Both handles stand at half the group's height, at the ends of the supply manifold.
    const int32_t y = Y + static_cast<int32_t>(Round(Height / 2.0));
    picture->PlaceSelector(1, this, supply->X, y, 1);
    picture->PlaceSelector(2, this, AddCoord16(supply->X, supply->Length()), y, 2);
}

// Turns the drag into a growth g, limits it, and hands it to both manifolds. Take style 182,
// supply X 100, length 95, handle 2 dragged to 260: g is 65, within the limits and above two
// pitches (50). Each member then gets its own end plus 65, and its MoveHandle uses the whole
// pitches in that, 50.
void TRozdzielaczGroupObject::MoveHandle(int16_t kind, int32_t AX, int32_t, int32_t, int32_t)
{
    TRozdzielaczObject* supply = GetSupplyManifold();
    if (!supply || (kind != 1 && kind != 2)) return;
    const uint8_t style = supply->ObjectSubtype;
    if (!RozdzGroupResizes(style)) return;
    const int64_t p = supply->OutletPitch, m = supply->EndMargin, L = supply->Length();
    int64_t g = kind == 1 ? int64_t(supply->X) - AX : int64_t(AX) - supply->X - L;
    // The shortest length is two margins plus three pitches, 95 at pitch 25 and margin 10.
    // Shrinking a bar of that length gives g = 0, which is dropped below.
    if (L + g < 2 * m + 3 * p) g = 2 * m + 3 * p - L;
    TDKDzt0* item = supply->GetCatalogItem();
    const bool named = item && !Trim(item->GetProducer()).empty();
    // The upper limit in pitches is ten times smaller when the catalog item names a producer.
    const int64_t n = style == 181 ? (named ? 5 : 50) : (named ? 7 : 70);
    if (2 * m + n * p < L + g) g = 2 * m + n * p - L;
    if (std::llabs(g) < 2 * p) return;
    for (TRozdzielaczObject* member : {supply, GetReturnManifold()}) {
        if (!member) continue;
        member->Redraw();
        // Computed from each member's own X and length, so both change by the same amount even if
        // their ends do not line up.
        const int64_t x = kind == 1 ? int64_t(member->X) - g : int64_t(member->X) + member->Length() + g;
        member->MoveHandle(kind, static_cast<int32_t>(x), member->Y, 0, 0);
        member->Redraw();
    }
    UpdateBounds();
}

void TRozdzielaczGroupObject::Detach()
{
    // The members let go of their outlets before the group itself is detached.
    for (TRozdzielaczObject* m : {SupplyManifold, ReturnManifold})
        if (m) m->Detach();
    TBlockGroupObject::Detach();
}

// ---------------------------------------------------------------- plan-view fitting texts

void TArmObjectRzut::GetDescription(std::string& text)
{
    if (LinkedObject)
        LinkedObject->GetDescription(text);
    else
        text = LoadResStr16(RozdzGroupMsgUnlinked) + " " + LoadResStr16(RozdzGroupMsgFitting);
}

void TArmObjectRzut::GetLabelTexts(TGraphObject16* label, std::string& upper, std::string& lower)
{
    // Only a linked TArmObject0 supplies label texts; with another linked object, or none, the
    // label shows the two fallback messages.
    if (auto* fitting = dynamic_cast<TArmObject0*>(LinkedObject)) {
        fitting->GetLabelTexts(label, upper, lower);
        return;
    }
    upper = LoadResStr16(RozdzGroupMsgUnlinked);
    lower = LoadResStr16(RozdzGroupMsgFitting);
}

void TArmObjectRzut::AttachedSelected(TGraphObject16* obj)
{
    // Selecting a label selects its symbol too; the state check keeps a selected symbol from being
    // selected again.
    if (dynamic_cast<v16::TLabelObject*>(obj) && DrawState != dsSelected16) OnSelect();
}

#include "model/SysGroupObject.h"

#include <algorithm>

#include "drawing16/BasgrobjShapes.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream16.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"
#include "model/PictureKatItems.h"
#include "model/Przew.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"

namespace v16 {

namespace {

constexpr int32_t SysGroupMaxOutlets = 26;

bool SysGroupIsOutlet(const TGraphObject16* obj, uint8_t kind)
{
    auto* pipe = dynamic_cast<const TPrzewod*>(obj);
    return pipe && pipe->ObjectKind == kind && pipe->DX == 0;
}

void SysGroupRedrawAll(TGroupObject& group)
{
    for (TGraphObject16* m : group.Attached) m->RedrawWithAttached();
}

}  // namespace

void TSysGroupObject::Load(TObjectStream16& s)
{
    TGroupObject::Load(s);
    Symbol = s.ReadStr();
}

void TSysGroupObject::Store(TObjectStream16& s)
{
    TGroupObject::Store(s);
    s.WriteStr(Symbol);
}

void TSysGroupObject::SetSymbol(const std::string& text)
{
    Symbol = AnsiUpperCase(Trim(text));
    KatItem = nullptr;
}

THvSysVectPictureKatItem* TSysGroupObject::GetKatItem()
{
    if (!KatItem)
        if (TKat0* catalog = SystemSymbolCatalog16())
            KatItem = dynamic_cast<THvSysVectPictureKatItem*>(catalog->FindBySymbol(Symbol));
    return KatItem;
}

void TSysGroupObject::GetDescription(std::string& text)
{
    if (THvSysVectPictureKatItem* item = GetKatItem())
        text = item->GetSymbol() + " " + item->GetDescription();
    else
        TGroupObject::GetDescription(text);
}

void TSysGroupObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TSysGroupObject();
    TGroupObject::CopyTo(layers, refLayer, copy);
    auto* group = dynamic_cast<TSysGroupObject*>(copy);
    if (!group) return;
    group->Symbol = Symbol;
    group->KatItem = nullptr;
    for (TGraphObject16* m : group->Attached) {
        auto* pipe = dynamic_cast<TPrzewod*>(m);
        if (!pipe || pipe->DX != 0) continue;
        pipe->Flags |= gfBeingCopied16;
        for (TGraphObject16* a : pipe->Attached)
            if (dynamic_cast<TArmObject*>(a)) a->Flags |= gfBeingCopied16;
    }
}

void TSysGroupObject::MirrorX(int32_t axis)
{
    TGroupObject::MirrorX(axis);
    Flags ^= gfMirroredCabinet16;
}

// ---------------------------------------------------------------- members by role

TRozdzielaczObject* TSysGroupObject::ManifoldWithFlag(uint16_t bit) const
{
    for (TGraphObject16* m : Attached)
        if (auto* manifold = dynamic_cast<TRozdzielaczObject*>(m); manifold && (manifold->Flags & bit)) return manifold;
    return nullptr;
}

TRozdzielaczObject* TSysGroupObject::SupplyManifold() const { return ManifoldWithFlag(0x0001); }
TRozdzielaczObject* TSysGroupObject::ReturnManifold() const { return ManifoldWithFlag(0x0002); }

TRectangleObject* TSysGroupObject::FrameRect() const
{
    for (TGraphObject16* m : Attached)
        if (auto* rect = dynamic_cast<TRectangleObject*>(m)) return rect;
    return nullptr;
}

int32_t TSysGroupObject::FirstOutlet(const TRozdzielaczObject& manifold) const
{
    return IsMirrored() ? manifold.X + manifold.Length() - manifold.EndMargin : manifold.X + manifold.EndMargin;
}

TPrzewod* TSysGroupObject::LeadPipe(TRozdzielaczObject* manifold, uint8_t kind) const
{
    if (!manifold) return nullptr;
    const int32_t x = FirstOutlet(*manifold);
    for (TGraphObject16* m : Attached)
        if (SysGroupIsOutlet(m, kind) && m->X == x) return static_cast<TPrzewod*>(m);
    return nullptr;
}

TPrzewod* TSysGroupObject::SupplyLeadPipe() const { return LeadPipe(SupplyManifold(), okSupplyPipe); }
TPrzewod* TSysGroupObject::ReturnLeadPipe() const { return LeadPipe(ReturnManifold(), okReturnPipe); }

int32_t TSysGroupObject::CircuitCount() const
{
    TRozdzielaczObject* supply = SupplyManifold();
    return supply ? supply->OutletCount : EmptyInt;
}

// ---------------------------------------------------------------- circuits

int32_t TSysGroupObject::ResizeManifold(TRozdzielaczObject& manifold, int32_t n)
{
    if (manifold.OutletCount == n) return 0;
    const int32_t old = manifold.Length();
    manifold.HalfWidth = static_cast<int16_t>((n - 1) * manifold.OutletPitch + 2 * manifold.EndMargin);
    manifold.UpdateOutletCount();
    const int32_t d = old - manifold.Length();
    // A mirrored cabinet keeps its right end: the manifold grows to the left.
    if (IsMirrored()) manifold.X = AddCoord16(manifold.X, d);
    return d;
}

void TSysGroupObject::SetCircuitCount(int32_t n)
{
    if (ObjectSubtype >= 4) return;
    if (THvSysVectPictureKatItem* item = GetKatItem(); item && item->HasVariants())
        n = std::min(std::max(n, item->MinCircuits()), item->MaxCircuits());
    // A manifold holds 1 to 26 outlets.
    n = std::min(std::max(n, 1), SysGroupMaxOutlets);
    TRozdzielaczObject* supply = SupplyManifold();
    TRozdzielaczObject* ret = ReturnManifold();
    if (supply) {
        const int32_t d = ResizeManifold(*supply, n);
        if (TRectangleObject* frame = FrameRect())
            frame->DX = IsMirrored() ? AddCoord16(frame->DX, d) : SubCoord16(frame->DX, d);
    }
    if (ret) ResizeManifold(*ret, n);
    UpdateOutlets(supply, okSupplyPipe, hvlayer::SupplyPipes, n);
    UpdateOutlets(ret, okReturnPipe, hvlayer::ReturnPipes, n);
}

void TSysGroupObject::RemoveOutlet(TPrzewod* pipe)
{
    TVectPicture16* picture = pipe->GetPicture();
    // The attached objects and the pipe leave every list of the picture (selection, dragged
    // objects, pending connections, the undo step, the document's lists) before they go.
    for (TGraphObject16* a : std::vector<TGraphObject16*>(pipe->Attached)) {
        a->Redraw();
        if (picture)
            picture->FreeGraphObject(a);
        else
            delete a;
    }
    pipe->Redraw();
    // An outlet node that only joined the pipe to its manifold goes too: the manifold lets
    // go of the outlet.
    for (v16::TConnector* node : {pipe->StartNode, pipe->EndNode == pipe->StartNode ? nullptr : pipe->EndNode}) {
        if (!node || node->Attached.size() != 2 ||
            std::none_of(node->Attached.begin(), node->Attached.end(),
                         [](TGraphObject16* o) { return dynamic_cast<TRozdzielaczObject*>(o) != nullptr; }))
            continue;
        node->DetachObject(pipe);
        if (pipe->StartNode == node) pipe->StartNode = nullptr;
        if (pipe->EndNode == node) pipe->EndNode = nullptr;
        if (TVectPicture16* own = node->GetPicture())
            own->FreeGraphObject(node);
        else
            delete node;
    }
    pipe->Unlink();
    if (picture)
        picture->FreeGraphObject(pipe);
    else
        delete pipe;
}

void TSysGroupObject::UpdateOutlets(TRozdzielaczObject* manifold, uint8_t kind, const char* layerName, int32_t n)
{
    if (!manifold) return;
    TPrzewod* lead = LeadPipe(manifold, kind);
    if (lead) lead->AttachNearbyFittings();
    const int32_t start = manifold->X + manifold->EndMargin;
    const int32_t end = start + (n - 1) * manifold->OutletPitch;
    for (size_t i = Attached.size(); i-- > 0;) {
        if (i >= Attached.size()) continue;
        TGraphObject16* m = Attached[i];
        if (!SysGroupIsOutlet(m, kind) || (m->X >= start && m->X <= end)) continue;
        if (m == lead) lead = nullptr;
        RemoveOutlet(static_cast<TPrzewod*>(m));
    }
    if (!lead) return;
    TVectPicture16* picture = GetPicture();
    auto* hv = dynamic_cast<THvVectPicture*>(picture);
    TLayer16* pipeLayer = hv ? hv->TypedLayer(layerName) : nullptr;
    const int32_t from = IsMirrored() ? 0 : 1, to = IsMirrored() ? n - 2 : n - 1;
    for (int32_t i = from; i <= to; ++i) {
        const int32_t x = start + i * manifold->OutletPitch;
        const bool present = std::any_of(Attached.begin(), Attached.end(),
                                         [&](TGraphObject16* m) { return SysGroupIsOutlet(m, kind) && m->X == x; });
        if (present) continue;
        TGraphObject16* copy = nullptr;
        lead->CopyTo(nullptr, nullptr, copy);
        auto* pipe = dynamic_cast<TPrzewod*>(copy);
        if (!pipe) {
            delete copy;
            continue;
        }
        pipe->X = x;
        if (pipeLayer) pipeLayer->AddObject(pipe);
        if (picture) {
            picture->Selection.push_back(pipe);
            picture->Dragged.push_back(pipe);
        }
        // In the group first: a locked cabinet's pipe joins only its own group's manifold.
        pipe->Group = this;
        pipe->ConnectToManifold(manifold);
        Attached.push_back(pipe);
        pipe->DrawState = dsDragged16;
        pipe->Redraw();
        for (TGraphObject16* a : std::vector<TGraphObject16*>(lead->Attached)) {
            if (!dynamic_cast<TArmObject*>(a)) continue;
            TGraphObject16* fitting = nullptr;
            a->CopyTo(nullptr, nullptr, fitting);
            if (!fitting) continue;
            fitting->X = AddCoord16(fitting->X, x - lead->X);
            if (a->Layer) a->Layer->AddObject(fitting);
            if (picture) {
                picture->Selection.push_back(fitting);
                picture->Dragged.push_back(fitting);
            }
            pipe->AttachObject(fitting);
            fitting->Group = this;
            Attached.push_back(fitting);
            fitting->DrawState = dsDragged16;
            fitting->Redraw();
        }
    }
}

// ---------------------------------------------------------------- handles

void TSysGroupObject::TakeMembersBounds()
{
    TUpdateRegion16 region;
    for (TGraphObject16* m : Attached) m->AddBounds(region);
    if (region.IsEmpty()) return;
    X = region.MinX;
    Y = region.MinY;
    Width = region.MaxX - region.MinX;
    Height = region.MaxY - region.MinY;
}

void TSysGroupObject::Select()
{
    TGroupObject::Select();
    TVectPicture16* picture = GetPicture();
    THvSysVectPictureKatItem* item = GetKatItem();
    if (!picture || !Layer || !item || !item->HasVariants() || !SupplyManifold()) return;
    for (int slot = 0; slot < 2; ++slot) {
        delete picture->Handles[slot];
        picture->Handles[slot] = nullptr;
    }
    SetCircuitCount(CircuitCount());
    int32_t left = X, right = X, top = Y, bottom = Y;
    if (TRectangleObject* frame = FrameRect()) {
        left = std::min(frame->X, AddCoord16(frame->X, frame->DX));
        right = std::max(frame->X, AddCoord16(frame->X, frame->DX));
        top = std::min(frame->Y, AddCoord16(frame->Y, frame->DY));
        bottom = std::max(frame->Y, AddCoord16(frame->Y, frame->DY));
    }
    const int32_t hx = IsMirrored() ? left : right;
    const auto hy = static_cast<int32_t>(Round((double(top) + bottom) / 2));
    picture->PlaceSelector(1, this, hx, hy, 1);
    TSelector16* flip = picture->PlaceSelector(2, this, hx, SubCoord16(hy, 20), 2);
    flip->ObjectSubtype = 1;
}

void TSysGroupObject::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY)
{
    if (kind == 1) {
        RedrawWithAttached();
        TUpdateRegion16 box;
        AddBounds(box);
        TRozdzielaczObject* supply = SupplyManifold();
        TRozdzielaczObject* ret = ReturnManifold();
        const bool mirrored = IsMirrored();
        const bool refused = !supply || (supply->OutletCount < 2 && (mirrored ? DX >= 1 : DX < 0));
        if (!refused) {
            const int32_t old = supply->Length();
            for (TRozdzielaczObject* m : {supply, ret}) {
                if (!m) continue;
                if (mirrored) {
                    const int32_t e = AX - box.MinX;
                    m->MoveHandle(1, AddCoord16(m->X, e), AY, e, 0);
                } else {
                    const int32_t e = AX - box.MaxX;
                    m->MoveHandle(2, AddCoord16(AddCoord16(m->X, m->Length()), e), AY, e, 0);
                }
            }
            const int32_t c = old - supply->Length();
            if (c != 0) {
                if (TRectangleObject* frame = FrameRect())
                    frame->DX = mirrored ? AddCoord16(frame->DX, c) : SubCoord16(frame->DX, c);
                TGroupObject::MoveHandle(kind, AX, AY, DX, DY);
            }
        }
        TakeMembersBounds();
        if (supply) SetCircuitCount(supply->OutletCount);
        RedrawWithAttached();
    } else if (kind == 2) {
        TUpdateRegion16 box;
        AddBounds(box);
        const bool past = IsMirrored() ? AX > box.MaxX : AX < box.MinX;
        if (past) {
            SysGroupRedrawAll(*this);
            const auto axis = static_cast<int32_t>(Round((double(box.MinX) + box.MaxX) * 0.5));
            MirrorX(axis);
            for (TGraphObject16* m : Attached) m->MirrorX(axis);
            SysGroupRedrawAll(*this);
        }
        TakeMembersBounds();
    } else {
        TGroupObject::MoveHandle(kind, AX, AY, DX, DY);
    }
}

void RegisterSysGroupObject() { RegisterStreamClass16(StreamClass16<TSysGroupObject>()); }

}  // namespace v16

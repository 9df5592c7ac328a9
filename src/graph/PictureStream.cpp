// The picture's record: the current layout, the results form and the older layout, the
// numbering of objects before writing and the fix-ups after reading.
#include <algorithm>
#include <cmath>

#include "controls/ApplProgress.h"
#include "foundation/ObjStream.h"
#include "graph/GroupObject.h"
#include "graph/Layer.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

namespace {

// The share of the application progress that a picture's layers fill while they are written or
// read, when the progress counts no steps.
constexpr int32_t PictureProgressLow = 0;
constexpr int32_t PictureProgressHigh = 100;

// Before the I-th (1-based) of N layers.
void LayerProgress(int32_t I, int32_t N)
{
    if (!ApplProgress || !ApplProgress->Running() || N <= 0 || ApplProgress->TotalCount > 0) return;
    const double share = std::min(static_cast<double>(I) / N, 1.0);
    ApplProgress->SetPercent(PictureProgressLow +
                             static_cast<int32_t>(std::nearbyint(share * (PictureProgressHigh - PictureProgressLow))));
}

// After a layer: its objects counted when the progress counts steps.
void LayerSteps(const TLayer& Layer)
{
    if (ApplProgress && ApplProgress->Running()) ApplProgress->StepBy(Layer.Count());
}

// The fewest bytes a view and a layer record take (a layer of the current record without a
// name, of the older record with an empty name and no objects), to refuse counts that the
// bytes left cannot hold before anything is allocated.
constexpr int64_t MinViewBytes = 18;
constexpr int64_t MinLayerBytes = 34;
constexpr int64_t MinLayer16Bytes = 58;

void CheckCount(TObjectStream& S, int64_t Count, int64_t Each)
{
    if (Count < 0 || Count * Each > S.GetSize() - S.GetPosition()) throw EReadError(LoadStr(SReadError));
}

// Whether Object is Target or holds it, through owners or groups.
bool IsAncestorOrSelf(const TGraphObject* Object, const TGraphObject* Target)
{
    for (const TGraphObject* a = Target; a; a = a->GetOwner())
        if (a == Object) return true;
    for (const TGraphObject* a = Target; a; a = a->GetGroup())
        if (a == Object) return true;
    return false;
}

}  // namespace

std::unique_ptr<TVectPicture> TVectPicture::Load(TComponent* AOwner, TObjectStream& S)
{
    std::unique_ptr<TVectPicture> p(new TVectPicture(AOwner, TLoading{}));
    p->ReadRecord(S);
    return p;
}

std::unique_ptr<TVectPicture> TVectPicture::LoadForResults(TComponent* AOwner, TObjectStream& S)
{
    std::unique_ptr<TVectPicture> p(new TVectPicture(AOwner, TLoading{}));
    p->FForResults = true;
    p->ReadRecord(S);
    return p;
}

std::unique_ptr<TVectPicture> TVectPicture::Load16(TComponent* AOwner, TObjectStream& S)
{
    std::unique_ptr<TVectPicture> p(new TVectPicture(AOwner, TLoading{}));
    p->ReadRecord16(S);
    return p;
}

void TVectPicture::ReadLayerList(TObjectStream& S, int32_t Count, bool Older)
{
    FLayers.reserve(static_cast<size_t>(Count));
    for (int32_t i = 0; i < Count; ++i) {
        LayerProgress(i + 1, Count);
        auto layer = Older         ? std::make_unique<TLayer>(S, TLoad16{})
                     : FForResults ? std::make_unique<TLayer>(S, TLoadVersioned{})
                                   : std::make_unique<TLayer>(S);
        layer->SetPicture(this);
        TLayer* l = layer.release();
        FLayers.push_back(l);
        if (Older)
            for (int32_t j = 0; j < l->Count(); ++j) ResolveOwner16(l->Object(j));
        LayerSteps(*l);
    }
}

void TVectPicture::ReadRecord(TObjectStream& S)
{
    FNameStr = S.ReadStr();
    int8_t kind = S.ReadShortInt();
    if (kind == 4) kind = 1;
    if (kind == 1) kind = 2;
    Kind = static_cast<uint8_t>(kind);
    ReservedInt = S.ReadInteger();
    S.ReadInteger();
    S.ReadInteger();
    FXLimit = FYLimit = DrawAreaLimit;
    FirstId = S.ReadInteger();
    LastId = S.ReadInteger();
    FirstId2 = S.ReadInteger();
    LastId2 = S.ReadInteger();
    const int32_t views = S.ReadInteger();
    if (views >= 0) {
        CheckCount(S, views, MinViewBytes);
        FViews = std::make_unique<std::vector<TView>>();
        FViews->reserve(static_cast<size_t>(views));
        for (int32_t i = 0; i < views; ++i) FViews->emplace_back(S);
    }
    FConnectors = std::make_unique<TLayer>(S);
    LayerSteps(*FConnectors);
    FGroups = std::make_unique<TLayer>(S);
    LayerSteps(*FGroups);
    FGroups->SetPicture(this);
    SetupFixedLayer(*FConnectors, "L");
    const int32_t n = S.ReadInteger();
    ZeroX = S.ReadInteger();
    ZeroY = S.ReadInteger();
    CheckCount(S, n, MinLayerBytes);
    ReadLayerList(S, n, false);
    for (int32_t i = 0; i < FGroups->Count(); ++i)
        if (auto* g = dynamic_cast<TGroupObject*>(FGroups->Object(i))) {
            for (int32_t id : g->MemberIds) {
                TGraphObject* o = FindObjectById(id);
                if (!o) o = FGroups->FindById(id);
                if (o && !IsAncestorOrSelf(o, g)) g->AddMember(o);
            }
            g->MemberIds.clear();
        }
    FinishLoad();
}

void TVectPicture::ReadRecord16(TObjectStream& S)
{
    FNameStr = S.ReadShortStr();
    S.ReadInteger();
    S.ReadInteger();
    FXLimit = FYLimit = DrawAreaLimit;
    FConnectors = std::make_unique<TLayer>(S, TLoad16{});
    LayerSteps(*FConnectors);
    FGroups = std::make_unique<TLayer>(S, TLoad16{});
    LayerSteps(*FGroups);
    FGroups->SetPicture(this);
    for (int32_t i = 0; i < FGroups->Count(); ++i) ResolveOwner16(FGroups->Object(i));
    SetupFixedLayer(*FConnectors, "L");
    for (int32_t i = 0; i < FConnectors->Count(); ++i) ResolveOwner16(FConnectors->Object(i));
    int32_t n = S.ReadSmallIntEx();
    if (n == EmptyInt || n < 1) n = 0;
    ZeroX = S.ReadInteger();
    ZeroY = S.ReadInteger();
    CheckCount(S, n, MinLayer16Bytes);
    ReadLayerList(S, n, true);
    FinishLoad();
    NormaliseLayers();
    ResetDefaultLayerSettings();
    SetDrawingLayer(FDefaultLayer);
}

void TVectPicture::ResolveOwner16(TGraphObject* Object)
{
    const int32_t id = Object->GroupId16;
    Object->GroupId16 = -1;
    if (id == -1 || id == EmptyInt) return;
    TGraphObject* found = FGroups ? FGroups->FindById(id) : nullptr;
    // An owner that the object already holds would close a ring, and a label of its own would be
    // freed twice (by its layer and by its owner): both are dropped like a missing owner.
    if (!found || found == Object || IsAncestorOrSelf(Object, found)) return;
    if (Object->IsOwnedLabel() && !dynamic_cast<TGroupObject*>(found)) return;
    if (auto* g = dynamic_cast<TGroupObject*>(found))
        g->AddMember(Object);
    else
        found->AddSubObject(Object);
}

void TVectPicture::FinishLoad()
{
    FCurLayer = FLayers.empty() ? nullptr : FLayers.front();
    FGroups->AllowDuplicates();
    FSelection.reserve(50);
    FChangeList.reserve(50);
    FSelectors = std::make_unique<TLayer>();
    SetupFixedLayer(*FSelectors, "S");
    // A group left without members goes; its own group may then be left without members too.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (int32_t i = FGroups->Count() - 1; i >= 0; --i)
            if (auto* g = dynamic_cast<TGroupObject*>(FGroups->Object(i)); g && g->Members().empty()) {
                delete g;
                dropped = true;
            }
    }
    FGroups->ShrinkList();
    FindDefaultLayer();
    SetDrawingLayer(FDefaultLayer);
}

void TVectPicture::WriteRecord(TObjectStream& S, bool ForResults)
{
    S.WriteStr(FNameStr);
    S.WriteShortInt(static_cast<int8_t>(Kind));
    S.WriteInteger(ReservedInt);
    S.WriteInteger(FXLimit);
    S.WriteInteger(FYLimit);
    S.WriteInteger(FirstId);
    S.WriteInteger(LastId);
    S.WriteInteger(FirstId2);
    S.WriteInteger(LastId2);
    if (ForResults || !FViews) {
        S.WriteInteger(-1);
    } else {
        S.WriteInteger(static_cast<int32_t>(FViews->size()));
        for (const TView& v : *FViews) v.Store(S);
    }
    FConnectors->Store(S);
    LayerSteps(*FConnectors);
    FGroups->Store(S);
    LayerSteps(*FGroups);
    const auto stored = [ForResults](TLayer* l) { return ForResults ? !l->GetDontStoreForRes() : !l->GetDontStore(); };
    const auto n = static_cast<int32_t>(std::count_if(FLayers.begin(), FLayers.end(), stored));
    S.WriteInteger(n);
    S.WriteInteger(ZeroX);
    S.WriteInteger(ZeroY);
    int32_t i = 0;
    for (TLayer* l : FLayers) {
        // Every layer moves the progress, stored or not.
        LayerProgress(++i, n);
        if (stored(l)) {
            if (ForResults)
                l->StoreVersioned(S);
            else
                l->Store(S);
        }
        LayerSteps(*l);
    }
}

void TVectPicture::Store(TObjectStream& S)
{
    RemoveLooseConnectors();
    WriteRecord(S, false);
    Modified = false;
}

void TVectPicture::StoreRenumbered(TObjectStream& S, int32_t StartId)
{
    RenumberObjects(StartId);
    Store(S);
}

void TVectPicture::StoreForResults(TObjectStream& S) { WriteRecord(S, true); }

void TVectPicture::RemoveLooseConnectors()
{
    // A connector that joins nothing holds no objects and belongs to none.
    bool dropped = false;
    for (int32_t i = FConnectors->Count() - 1; i >= 0; --i) {
        TGraphObject* c = FConnectors->Object(i);
        if (c->SubObjects().empty() && !c->GetOwner()) {
            c->Detach();
            delete c;
            dropped = true;
        }
    }
    if (dropped) FConnectors->ShrinkList();
}

void TVectPicture::RenumberObjects(int32_t& Next)
{
    FirstId = Next;
    FConnectors->RenumberObjects(Next);
    FGroups->RenumberObjects(Next);
    for (TLayer* l : FLayers) l->RenumberObjects(Next);
    LastId = Next - 1;
}

void TVectPicture::RenumberObjects2(int32_t& Next)
{
    FirstId2 = Next;
    for (TLayer* l : {FConnectors.get(), FGroups.get()})
        for (int32_t i = 0; i < l->Count(); ++i) l->Object(i)->SetObjectNumber(Next++);
    for (TLayer* l : FLayers)
        for (int32_t i = 0; i < l->Count(); ++i) l->Object(i)->SetObjectNumber(Next++);
    LastId2 = Next - 1;
}

void TVectPicture::AfterLoadFirst()
{
    if (!(StateWord & psLoading)) return;
    StateWord |= psPostLoad;
    struct TClear {
        uint16_t& Word;
        ~TClear() { Word &= ~psPostLoad; }
    } clear{StateWord};
    for (TLayer* l : FLayers)
        for (int32_t i = 0; i < l->Count(); ++i) {
            TGraphObject* o = l->Object(i);
            // A first failure is passed over and the object's links tried once more.
            try {
                o->ResolveLinks();
            } catch (const Exception&) {
                o->ResolveLinks();
            }
        }
}

void TVectPicture::AfterLoadSecond()
{
    if (!(StateWord & psLoading)) return;
    StateWord |= psPostLoad;
    struct TClear {
        uint16_t& Word;
        ~TClear() { Word &= ~(psPostLoad | psLoading); }
    } clear{StateWord};
    for (TLayer* l : FLayers)
        for (int32_t i = 0; i < l->Count(); ++i) {
            TGraphObject* o = l->Object(i);
            if (o->GetOwnerId() < 0 || o->GetOwner()) continue;
            TGraphObject* owner = FindObjectById(o->GetOwnerId());
            if (owner && !o->IsOwnedLabel() && !IsAncestorOrSelf(o, owner)) owner->AddSubObject(o);
        }
}

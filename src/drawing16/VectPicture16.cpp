#include "drawing16/VectPicture16.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "controls/ApplProgress.h"
#include "drawing16/DrawUndo.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/LayerIndex16.h"
#include "drawing16/VectPlotDataLink16.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "foundation/ScopeExit.h"
#include "foundation/TextToValue.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf8.h"

const char* const GroupsLayerName16 = "Grupy";
const char* const SelectorsLayerName16 = "Selektory";
const char* const ConnectorsLayerName16 = "Ј№czniki";

namespace {

// Loading and storing report each layer within the range the caller gave the progress panel.
void VectReportLayer(int32_t done, int32_t count)
{
    if (!GaugePanel16 || !GaugePanel16->Running() || count <= 0) return;
    GaugePanel16->SetProgress(RoundRealToInt(static_cast<double>(done) / count * (ProgressMax - ProgressMin)) +
                              ProgressMin);
}

// A layer name in the bytes a file of the older program holds it in: that program's own Polish
// names went there as code page 1250 bytes (and read back as code page 1251 text), every other
// name as code page 1251 bytes. A name neither page holds stays as it is.
std::string VectLayerNameBytes(std::string_view name)
{
    for (TCodePage page : {TCodePage::Cp1250, TCodePage::Cp1251}) {
        std::string bytes;
        bool whole = true;
        for (size_t pos = 0; whole && pos < name.size();) {
            const int b = CodePointToByte(Utf8Next(name, pos), page);
            whole = b >= 0;
            bytes += static_cast<char>(b);
        }
        if (whole) return bytes;
    }
    return std::string(name);
}

// The bytes of a layer name (as above), made once per name: layer names are few and compared
// many times over while a picture makes its layers. Past the bound (names a file made up), a
// name's bytes are made into Spare each time.
const std::string& VectLayerNameKey(const std::string& name, std::string& spare)
{
    thread_local std::unordered_map<std::string, std::string> keys;
    if (auto it = keys.find(name); it != keys.end()) return it->second;
    std::string key = VectLayerNameBytes(name);
    if (keys.size() >= 1024) {
        spare = std::move(key);
        return spare;
    }
    return keys.emplace(name, std::move(key)).first->second;
}

bool VectIsAscii(std::string_view name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One layer under either spelling of a Polish name: as the program writes it, or as an older file
// had it read in the other code page ("Kształtki" and "Ksztaіtki"). A name of plain ASCII is the
// same in both pages and only ever equals itself.
bool VectSameLayerName(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    if (VectIsAscii(a) || VectIsAscii(b)) return false;
    std::string spareA, spareB;
    return VectLayerNameKey(a, spareA) == VectLayerNameKey(b, spareB);
}

template <class T>
void VectEraseFrom(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

std::unique_ptr<TLayer16> VectSpecialLayer(const char* name)
{
    auto layer = std::make_unique<TLayer16>(nullptr);
    layer->NameStr = name;
    return layer;
}

// What another picture's layer of the same name takes over: the tools and the switches.
void VectCopyDrawSettings(const TLayer16& from, TLayer16& to)
{
    to.SetPenColor(from.GetPenColor());
    to.SetBrushColor(from.GetBrushColor());
    to.SetPenWidth(from.GetPenWidth());
    to.SetPenStyle(from.GetPenStyle());
    to.SetBrushStyle(from.GetBrushStyle());
    to.SetFont(from.GetFont());
    to.Printable = from.Printable;
    to.SetVisible(from.GetVisible());
    to.Frozen = from.Frozen;
}

void VectSetConnectorsLayer(TLayer16& layer)
{
    layer.NameStr = ConnectorsLayerName16;
    layer.SetBrushColor(clWhite);
    layer.SetPenColor(clBlack);
}

} // namespace

TVectPicture16::TVectPicture16(TComponent* AOwner) : TComponent(AOwner)
{
    SelectorsLayer = VectSpecialLayer(SelectorsLayerName16);
    SelectorsLayer->SetBrushColor(clGreen);
    GroupsLayer = VectSpecialLayer(GroupsLayerName16);
    GroupsLayer->SetPenColor(clBlack);
    ConnectorsLayer = VectSpecialLayer(ConnectorsLayerName16);
    VectSetConnectorsLayer(*ConnectorsLayer);
    for (TLayer16* l : {SelectorsLayer.get(), GroupsLayer.get(), ConnectorsLayer.get()}) l->Picture = this;
    XLimit = YLimit = DrawLimit;
}

TVectPicture16::~TVectPicture16()
{
    // A plot data must not keep a picture that is gone.
    if (PlotData) PlotData->RemovePicture(this);
    Timer.reset();
    ActiveHandle.reset();
    for (TSelector16*& h : Handles) {
        delete h;
        h = nullptr;
    }
    for (TDrawWnd16* w : Windows) w->PictureChanged(nullptr);
    Windows.clear();
    Selection.clear();
    Dragged.clear();
    PendingConnections.clear();
    Highlighted = PointedObject = CurrentObject = nullptr;
    GroupsLayer.reset();
    SelectorsLayer.reset();
    ConnectorsLayer.reset();
    for (auto& l : Layers) l->Picture = nullptr;
    Layers.clear();
}

void TVectPicture16::StartTimer()
{
    if (!Timer) {
        Timer = std::make_unique<TTimer>(nullptr);
        Timer->SetEnabled(false);
        Timer->SetInterval(static_cast<int>(DragDelay16.count()));
        // One shot: the handler only stops it again.
        Timer->OnTimer = [this](TObject*) { StopTimer(); };
    }
    // Disabled first, so that a press while it runs counts the pause anew.
    Timer->SetEnabled(false);
    Timer->SetEnabled(true);
}

void TVectPicture16::StopTimer()
{
    if (Timer) Timer->SetEnabled(false);
}

bool TVectPicture16::TimerRunning() const { return Timer && Timer->GetEnabled(); }

// ---------------------------------------------------------------- stream

void TVectPicture16::LinkToGroup(TGraphObject16* obj)
{
    if (obj->GroupId == -1) return;
    // Ids are written cut to 16 bits; the groups of one picture differ in their low 16 bits.
    const uint16_t key = static_cast<uint16_t>(obj->GroupId);
    for (int32_t i = 0; i < GroupsLayer->Count(); ++i) {
        TGraphObject16* group = GroupsLayer->At(i);
        if (group == obj || static_cast<uint16_t>(group->Id) != key) continue;
        // A damaged file may make groups contain each other: such a link is left out.
        for (TGraphObject16* up = group; up; up = up->Group)
            if (up == obj) return;
        if (std::find(group->Attached.begin(), group->Attached.end(), obj) == group->Attached.end())
            group->Attached.push_back(obj);
        obj->Group = group;
        return;
    }
}

std::unique_ptr<TVectPicture16> TVectPicture16::Load(TComponent* AOwner, TObjectStream16& s)
{
    auto picture = std::make_unique<TVectPicture16>(AOwner);
    picture->LoadRecord(s);
    return picture;
}

void TVectPicture16::LoadRecord(TObjectStream16& s)
{
    TVectPicture16& p = *this;
    for (auto& l : Layers) l->Picture = nullptr;
    Layers.clear();
    p.NameStr = s.ReadShortStr();
    s.ReadBuffer(&p.XLimit, 4);
    s.ReadBuffer(&p.YLimit, 4);
    if (p.XLimit != DrawLimit) p.XLimit = DrawLimit;
    if (p.YLimit != DrawLimit) p.YLimit = DrawLimit;
    p.ConnectorsLayer = TLayer16::Load(nullptr, s);
    p.GroupsLayer = TLayer16::Load(nullptr, s);
    p.GroupsLayer->Picture = &p;
    for (int32_t i = 0; i < p.GroupsLayer->Count(); ++i) p.LinkToGroup(p.GroupsLayer->At(i));
    VectSetConnectorsLayer(*p.ConnectorsLayer);
    p.ConnectorsLayer->Picture = &p;
    int16_t count = 0;
    s.ReadBuffer(&count, 2);
    if (count < 0) s.RaiseCorrupt();
    s.ReadBuffer(&p.OriginX, 4);
    s.ReadBuffer(&p.OriginY, 4);
    // A layer record takes at least 58 bytes (no name, no objects): a count the stream
    // cannot hold reserves nothing.
    if (count > s.Remaining() / 58) s.RaiseCorrupt();
    p.Layers.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        VectReportLayer(i + 1, count);
        auto layer = TLayer16::Load(nullptr, s);
        layer->Picture = &p;
        for (int32_t k = 0; k < layer->Count(); ++k) p.LinkToGroup(layer->At(k));
        p.Layers.push_back(std::move(layer));
    }
    p.CurLayer = p.Layers.empty() ? nullptr : p.Layers.front().get();
    p.Modified = false;
    p.AreaSelection = true;
    p.DropEmptyGroups();
    p.GroupsLayer->Objects().SetCapacity(p.GroupsLayer->Count());
}

void TVectPicture16::AfterLoad()
{
    for (auto& l : Layers) l->ResolveAllLinks();
    for (auto& l : Layers) l->NotifyAllChanged();
}

void TVectPicture16::Renumber(int32_t startId)
{
    NextObjectId = startId;
    GroupsLayer->Objects().Renumber(NextObjectId);
    const TDrawRect16 space{-64000, -64000, XLimit - 64000, YLimit - 64000};
    for (size_t i = 0; i < Layers.size(); ++i) {
        TLayer16& layer = *Layers[i];
        layer.Index = static_cast<int16_t>(i);
        for (int32_t k = layer.Count() - 1; k >= 0; --k) {
            if (k >= layer.Count()) continue;
            TGraphObject16* o = layer.At(k);
            if (!o->IntersectsRect(space)) FreeGraphObject(o);
        }
        layer.Objects().Renumber(NextObjectId);
    }
    ConnectorsLayer->Objects().Renumber(NextObjectId);
}

void TVectPicture16::DropEmptyGroups()
{
    // A group whose members were only groups dropped here is left without members too.
    for (bool freed = true; freed;) {
        freed = false;
        for (int32_t i = GroupsLayer->Count() - 1; i >= 0; --i) {
            if (i >= GroupsLayer->Count()) continue;
            TGraphObject16* group = GroupsLayer->At(i);
            if (!group->Attached.empty()) continue;
            FreeGraphObject(group);
            freed = true;
        }
    }
}

void TVectPicture16::NumberForStore()
{
    DropEmptyGroups();
    Renumber(NextObjectId);
}

void TVectPicture16::Store(TObjectStream16& s)
{
    NumberForStore();
    StoreRecord(s, false);
}

void TVectPicture16::StoreResults(TObjectStream16& s)
{
    DropEmptyGroups();
    ConnectorsLayer->Objects().Renumber(NextObjectId);
    StoreRecord(s, true);
}

void TVectPicture16::StoreRecord(TObjectStream16& s, bool results)
{
    // A read layer keeps room for its objects alone: so does a written one, also when the
    // numbering before dropped some, and a picture read and written again gives the same bytes.
    ForEachLayer([](TLayer16& layer) { layer.Objects().SetCapacity(layer.Count()); });
    s.WriteShortStr(NameStr);
    s.WriteBuffer(&XLimit, 4);
    s.WriteBuffer(&YLimit, 4);
    ConnectorsLayer->Store(s);
    GroupsLayer->Store(s);
    if (Layers.size() > 32767) throw EGraphError("Too many layers");
    const int16_t count = static_cast<int16_t>(Layers.size());
    s.WriteBuffer(&count, 2);
    s.WriteBuffer(&OriginX, 4);
    s.WriteBuffer(&OriginY, 4);
    for (int32_t i = 0; i < count; ++i) {
        VectReportLayer(i + 1, count);
        TLayer16* l = Layers[static_cast<size_t>(i)].get();
        if (results) l->StoreResults(s);
        else l->Store(s);
    }
}

// ---------------------------------------------------------------- layers

void TVectPicture16::CheckNewLayer(TLayer16& layer) const
{
    if (layer.NameStr.empty()) layer.NameStr = layer.GetName();
    if (FindLayer(layer.NameStr))
        throw EGraphError(Format(LoadResStr16(52031), {GetName(), layer.NameStr}));
}

void TVectPicture16::AddLayer(std::unique_ptr<TLayer16> layer)
{
    InsertLayer(LayerCount(), std::move(layer));
}

void TVectPicture16::InsertLayer(int32_t index, std::unique_ptr<TLayer16> layer)
{
    if (!layer) return;
    for (auto& l : Layers)
        if (l.get() == layer.get()) {
            layer.release();
            return;
        }
    CheckNewLayer(*layer);
    layer->Picture = this;
    TLayer16* added = layer.get();
    index = std::clamp<int32_t>(index, 0, LayerCount());
    Layers.insert(Layers.begin() + index, std::move(layer));
    if (Layers.size() == 1) CurLayer = added;
    RepaintWindows();
}

std::unique_ptr<TLayer16> TVectPicture16::RemoveLayer(TLayer16* layer)
{
    auto it = std::find_if(Layers.begin(), Layers.end(), [layer](const auto& l) { return l.get() == layer; });
    if (it == Layers.end()) return nullptr;
    Selection.clear();
    Dragged.clear();
    ActiveHandle.reset();
    SelectorsLayer->ReleaseAll();
    for (TSelector16*& h : Handles) {
        delete h;
        h = nullptr;
    }
    std::unique_ptr<TLayer16> removed = std::move(*it);
    Layers.erase(it);
    removed->Picture = nullptr;
    if (CurLayer == layer) CurLayer = Layers.empty() ? nullptr : Layers.front().get();
    RepaintWindows();
    return removed;
}

TLayer16* TVectPicture16::FindLayer(const std::string& name, const std::string& altName1,
                                    const std::string& altName2) const
{
    auto find = [this](const std::string& n) -> TLayer16* {
        for (auto& l : Layers)
            if (l->NameStr == n) return l.get();
        if (VectIsAscii(n)) return nullptr;
        std::string spare, spareOther;
        const std::string& key = VectLayerNameKey(n, spare);
        for (auto& l : Layers)
            if (!VectIsAscii(l->NameStr) && VectLayerNameKey(l->NameStr, spareOther) == key) return l.get();
        return nullptr;
    };
    if (TLayer16* l = find(name)) return l;
    if (!altName1.empty())
        if (TLayer16* l = find(altName1)) return l;
    if (!altName2.empty()) return find(altName2);
    return nullptr;
}

TLayer16* TVectPicture16::RenameFixedLayer(const std::string& name, const std::string& altName1,
                                           const std::string& altName2)
{
    const auto spelledAs = [&](const TLayer16& layer) {
        return VectSameLayerName(layer.NameStr, name) ||
               (!altName1.empty() && VectSameLayerName(layer.NameStr, altName1)) ||
               (!altName2.empty() && VectSameLayerName(layer.NameStr, altName2));
    };
    TLayer16* found = FindLayer(name, altName1, altName2);
    // A damaged file can give a layer of the user's the name of a fixed one: the fixed layer is
    // the one that cannot be removed, under whichever spelling, and a picture that has one must
    // not be given another beside it on every read.
    if (found && found->GetCanRemove())
        for (auto& l : Layers)
            if (!l->GetCanRemove() && spelledAs(*l)) {
                found = l.get();
                break;
            }
    if (!found || found->GetCanRemove()) return found;
    found->NameStr = name;
    for (size_t i = 0; i < Layers.size();) {
        TLayer16* other = Layers[i].get();
        const bool merge = other != found && !other->GetCanRemove() && spelledAs(*other);
        if (!merge) {
            ++i;
            continue;
        }
        while (other->Count() > 0) {
            TGraphObject16* o = other->At(other->Count() - 1);
            other->RemoveObject(o);
            found->AddObject(o);
        }
        RemoveLayer(other);
    }
    return found;
}

void TVectPicture16::CopyLayerSettings(TVectPicture16& target) const
{
    for (auto& l : Layers) {
        TLayer16* t = target.FindLayer(l->SavedName.empty() ? l->NameStr : l->SavedName);
        if (!t) continue;
        if (!l->SavedName.empty()) t->NameStr = l->NameStr;
        VectCopyDrawSettings(*l, *t);
    }
}

void TVectPicture16::TakeLayerOrderOf(const TVectPicture16& source)
{
    for (int32_t i = 0; i < source.LayerCount(); ++i) {
        TLayer16* own = FindLayer(source.GetLayer(i)->NameStr);
        if (!own) continue;
        const auto from = std::find_if(Layers.begin(), Layers.end(), [own](const auto& l) { return l.get() == own; });
        const auto to = Layers.begin() + std::min<ptrdiff_t>(i, static_cast<ptrdiff_t>(Layers.size()) - 1);
        if (from < to) std::rotate(from, from + 1, to + 1);
        else if (to < from) std::rotate(to, from, from + 1);
    }
    for (size_t k = 0; k < Layers.size(); ++k) Layers[k]->Index = static_cast<int16_t>(k);
}

void TVectPicture16::AddMissingLayers(TVectPicture16& target) const
{
    for (auto& l : Layers) {
        TLayer16* t = target.FindLayer(l->NameStr);
        if (!t) {
            auto layer = std::make_unique<TLayer16>(nullptr);
            layer->NameStr = l->NameStr;
            t = layer.get();
            const bool updating = target.Updating;
            target.Updating = true;
            target.AddLayer(std::move(layer));
            target.Updating = updating;
        }
        VectCopyDrawSettings(*l, *t);
    }
}

void TVectPicture16::DropLayersMissingIn(TVectPicture16& target) const
{
    for (int32_t i = target.LayerCount() - 1; i >= 0; --i) {
        TLayer16* t = target.GetLayer(i);
        if (!FindLayer(t->NameStr)) target.RemoveLayer(t);
    }
}

void TVectPicture16::SaveLayerNames()
{
    for (auto& l : Layers) l->SavedName = l->NameStr;
}

void TVectPicture16::ClearSavedLayerNames()
{
    for (auto& l : Layers) l->SavedName.clear();
}

bool TVectPicture16::IsEmpty() const
{
    return std::all_of(Layers.begin(), Layers.end(), [](const auto& l) { return l->Count() == 0; });
}

void TVectPicture16::MirrorAll(int32_t axis)
{
    for (auto& l : Layers) l->MirrorAll(axis);
}

void TVectPicture16::ForEachLayer(const std::function<void(TLayer16&)>& action) const
{
    for (auto& l : Layers) action(*l);
    action(*GroupsLayer);
    action(*ConnectorsLayer);
}

// ---------------------------------------------------------------- windows

void TVectPicture16::AddWindow(TDrawWnd16* window)
{
    if (std::find(Windows.begin(), Windows.end(), window) != Windows.end()) return;
    Windows.push_back(window);
    window->PictureChanged(this);
    window->ZeroPosChanged(OriginX, OriginY);
}

void TVectPicture16::RemoveWindow(TDrawWnd16* window)
{
    auto it = std::find(Windows.begin(), Windows.end(), window);
    if (it == Windows.end()) return;
    Windows.erase(it);
    window->PictureChanged(nullptr);
    if (!Updating && !DrawingSuspended) window->Invalidate();
}

void TVectPicture16::RepaintWindows()
{
    if (Updating || DrawingSuspended) return;
    for (TDrawWnd16* w : Windows)
        if (w->Showing()) w->Invalidate();
}

void TVectPicture16::RepaintAllWindows()
{
    for (TDrawWnd16* w : Windows) w->Invalidate();
}

void TVectPicture16::SetViewOnly(bool value)
{
    if (value == ViewOnly) return;
    ViewOnly = value;
    const bool updating = Updating;
    Updating = true;
    for (TSelector16*& h : Handles) {
        delete h;
        h = nullptr;
    }
    SelectorsLayer->SetVisible(!value);
    Updating = updating;
}

bool TVectPicture16::SetOrigin(int32_t X, int32_t Y)
{
    if (X == OriginX && Y == OriginY) return false;
    OriginX = X;
    OriginY = Y;
    for (TDrawWnd16* w : Windows) w->ZeroPosChanged(X, Y);
    RepaintWindows();
    return true;
}

void TVectPicture16::SetXLimit(int32_t)
{
    if (XLimit == DrawLimit) return;
    XLimit = DrawLimit;
    for (TDrawWnd16* w : Windows) w->UpdateMapping();
}

void TVectPicture16::SetYLimit(int32_t)
{
    if (YLimit == DrawLimit) return;
    YLimit = DrawLimit;
    for (TDrawWnd16* w : Windows) w->UpdateMapping();
}

// ---------------------------------------------------------------- objects

void TVectPicture16::AddToConnectorsLayer(TGraphObject16* obj)
{
    if (obj->Layer) return;
    ConnectorsLayer->AddObject(obj);
    obj->Redraw();
}

TGraphObject16* TVectPicture16::FindNearestObject(int32_t X, int32_t Y, int32_t maxDistance, TGraphObject16* except)
{
    TGraphObject16* best = nullptr;
    int32_t bestDistance = maxDistance;
    for (auto& l : Layers) {
        if (!l->GetVisible()) continue;
        TGraphObject16* o = l->FindGraphObject(X, Y, bestDistance, except);
        if (o) {
            best = o;
            bestDistance = o->DistanceTo(X, Y);
        }
    }
    return best;
}

TGraphObject16* TVectPicture16::FindObjectById(int32_t id) const
{
    for (auto& l : Layers)
        if (TGraphObject16* o = l->FindObjectByIdFast(id); o && o->Id == id) return o;
    for (auto& l : Layers)
        if (TGraphObject16* o = l->FindObjectById(id)) return o;
    return nullptr;
}

std::unique_ptr<draw16::TUndoDelete> TVectPicture16::CreateDeleteUndo()
{
    return std::make_unique<draw16::TUndoDelete>();
}

TGraphObject16* TVectPicture16::FindConnector(int32_t id) const { return ConnectorsLayer->FindObjectByIdFast(id); }

TGraphObject16* TVectPicture16::GetObjectFor(TGraphObject16* obj, int32_t X, int32_t Y)
{
    TGraphObject16* found = nullptr;
    if (OnGetObjectFor) OnGetObjectFor(this, obj, X, Y, found);
    return found;
}

void TVectPicture16::DoObjectSelChange(TGraphObject16* obj, bool selected)
{
    if (OnObjectSelChange) OnObjectSelChange(this, obj, selected);
}

void TVectPicture16::DoBeginMulSelect()
{
    if (OnBeginMulSelect) OnBeginMulSelect(this);
}

void TVectPicture16::DoEndMulSelect()
{
    if (OnEndMulSelect) OnEndMulSelect(this);
}

bool TVectPicture16::CanUndo() const { return Undo && Undo->CanUndo(); }

void TVectPicture16::ForgetInUndo(TGraphObject16* obj)
{
    if (Undo) Undo->Forget(obj);
}

void TVectPicture16::ObjectLeft(TGraphObject16* obj)
{
    if (CurrentObject == obj) CurrentObject = nullptr;
}

void TVectPicture16::SetCurrentObject(TGraphObject16* obj)
{
    TGraphObject16* previous = CurrentObject;
    if (previous && previous != obj && previous->DrawState == dsSelHighlighted16) {
        previous->DrawState = previous->IsSelected() ? dsSelected16 : dsNormal16;
        previous->Redraw();
    }
    CurrentObject = obj;
    if (!obj) return;
    // Only the drawing state: the selection flag stays as it was, so the object goes back to it.
    obj->DrawState = dsSelHighlighted16;
    obj->Redraw();
}

int32_t TVectPicture16::AddToConnect(TGraphObject16* obj)
{
    auto it = std::find(PendingConnections.begin(), PendingConnections.end(), obj);
    if (it != PendingConnections.end()) return static_cast<int32_t>(it - PendingConnections.begin()) + 1;
    auto at = std::upper_bound(PendingConnections.begin(), PendingConnections.end(), obj,
                               [](TGraphObject16* a, TGraphObject16* b) { return GraphObjKindCompare16(a, b) < 0; });
    PendingConnections.insert(at, obj);
    return 0;
}

void TVectPicture16::RemoveFromConnect(TGraphObject16* obj) { VectEraseFrom(PendingConnections, obj); }

namespace {
constexpr size_t ConnectGaugeAbove16 = 10;

struct TConnectGaugeShown16 {
    TConnectGaugeShown16()
    {
        if (GaugePanel16) GaugePanel16->Start(LoadResStr16(52024));
    }
    ~TConnectGaugeShown16()
    {
        if (GaugePanel16) GaugePanel16->Stop();
    }
    TConnectGaugeShown16(const TConnectGaugeShown16&) = delete;
    TConnectGaugeShown16& operator=(const TConnectGaugeShown16&) = delete;
    TWaitCursor Wait;
};
} // namespace

void TVectPicture16::ConnectPending()
{
    // Each object runs once: one that answers false without leaving the queue, or that
    // queues itself again, is taken off, so the loop always ends.
    std::set<TGraphObject16*> done;
    TLayerIndexSession16 indexSession;
    // A long queue shows the wait cursor and a gauge; objects queued meanwhile stretch the total.
    size_t total = PendingConnections.size();
    std::optional<TConnectGaugeShown16> gauge;
    if (total > ConnectGaugeAbove16) gauge.emplace();
    try {
        while (!PendingConnections.empty()) {
            TGraphObject16* first = PendingConnections.front();
            if (!done.insert(first).second) {
                RemoveFromConnect(first);
                continue;
            }
            if (gauge) {
                total = std::max(total, done.size() - 1 + PendingConnections.size());
                GaugePanel16->SetProgress(static_cast<int32_t>((done.size() - 1) * 100 / total));
            }
            first->ConnectWithOthers();
            auto it = std::find(PendingConnections.begin(), PendingConnections.end(), first);
            if (it != PendingConnections.end()) PendingConnections.erase(it);
        }
    } catch (...) {
        PendingConnections.clear();
        throw;
    }
    PendingConnections.clear();
}

void TVectPicture16::RemoveLooseConnectors()
{
    for (int32_t i = ConnectorsLayer->Count() - 1; i >= 0; --i) {
        if (i >= ConnectorsLayer->Count()) continue;
        TGraphObject16* c = ConnectorsLayer->At(i);
        if (c->Attached.empty()) FreeGraphObject(c);
    }
}

TSelector16* TVectPicture16::PlaceSelector(int32_t slot, TGraphObject16* target, int32_t X, int32_t Y, int16_t kind)
{
    TSelector16*& held = Handles.at(static_cast<size_t>(slot - 1));
    delete held;
    held = new TSelector16(target, X, Y, kind);
    SelectorsLayer->AddObject(held);
    held->Redraw();
    return held;
}

void TVectPicture16::FreeGraphObject(TGraphObject16* obj)
{
    if (!obj) return;
    VectEraseFrom(Selection, obj);
    VectEraseFrom(Dragged, obj);
    RemoveFromConnect(obj);
    if (Highlighted == obj) Highlighted = nullptr;
    if (PointedObject == obj) PointedObject = nullptr;
    ObjectLeft(obj);
    for (TSelector16*& h : Handles)
        if (h && h->Target == obj) {
            delete h;
            h = nullptr;
        }
    if (ActiveHandle && ActiveHandle->Target == obj) ActiveHandle.reset();
    delete obj;
}

void TVectPicture16::CopyPicture(TVectPicture16*& target)
{
    if (!target) target = new TVectPicture16(nullptr);
    target->NameStr = NameStr;
    target->XLimit = XLimit;
    target->YLimit = YLimit;
    target->ResultsPicture = ResultsPicture;
    std::vector<TLayer16*> layers;
    for (auto& l : target->Layers) layers.push_back(l.get());
    TLayer16* ref = target->Layers.empty() ? nullptr : target->Layers.front().get();
    auto copyLayer = [&](TLayer16& l) {
        for (int32_t i = 0; i < l.Count(); ++i) {
            TGraphObject16* o = l.At(i);
            if (o->Group) continue;
            o->Flags |= gfBeingCopied16;
            TGraphObject16* copy = nullptr;
            const TScopeExit finally([&] { o->Flags &= ~gfBeingCopied16; });
            o->CopyTo(&layers, ref, copy);
        }
    };
    for (auto& l : Layers) copyLayer(*l);
    copyLayer(*GroupsLayer);
    // Layers made on the way while the target had none to refer to join it now.
    for (TLayer16* l : layers)
        if (!l->Picture) target->AddLayer(std::unique_ptr<TLayer16>(l));
}

void TVectPicture16::GetBounds(bool onlySelected, TDrawRect16& rect)
{
    TUpdateRegion16 region;
    for (auto& l : Layers) {
        if (!l->GetVisible()) continue;
        for (int32_t i = 0; i < l->Count(); ++i) {
            TGraphObject16* o = l->At(i);
            if (onlySelected && o->DrawState != dsSelected16 && o->DrawState != dsSelHighlighted16) continue;
            o->AddBounds(region);
        }
    }
    if (region.IsEmpty()) {
        rect = {0, 0, 1, 1};
        return;
    }
    rect = {region.MinX - 7, region.MinY - 7, region.MaxX + 7, region.MaxY + 7};
}

// ---------------------------------------------------------------- painting

void TVectPicture16::Paint(TCanvas& dc, const TDrawRect16& rect, double scale)
{
    for (auto& l : Layers)
        if (l->GetVisible()) l->PaintLayer(dc, rect, scale);
    GroupsLayer->PaintLayer(dc, rect, scale);
}

void TVectPicture16::PaintForPrint(TCanvas& dc, bool monochrome)
{
    Printing = true;
    const TRect box = GetClipBox(dc);
    DrawClipRect16 = {box.Left, box.Top, box.Right, box.Bottom};
    const TScopeExit finally([&] { DrawClipRect16 = {-128000, -128000, 128000, 128000}; Printing = false; });
    for (auto& l : Layers)
        if (l->Printable) l->PaintLayerForPrint(dc, monochrome, {box.Left, box.Top, box.Right, box.Bottom});
}

void TVectPicture16::PaintForExport(TCanvas& dc1, TCanvas& dc2, bool onlySelected)
{
    const HPEN pen = CreatePenFrom(GraphPen16());
    const HBRUSH brush = CreateBrushFrom(GraphBrush16());
    const HFONT font = CreateFontFrom(GraphFont16());
    const HGDIOBJ oldPen = SelectObject(dc1, pen), oldBrush = SelectObject(dc1, brush), oldFont = SelectObject(dc1, font);
    auto done = [&] {
        SelectObject(dc1, oldPen);
        SelectObject(dc1, oldBrush);
        SelectObject(dc1, oldFont);
        DeleteObject(pen);
        DeleteObject(brush);
        DeleteObject(font);
    };
    try {
        for (auto& l : Layers)
            if (l->Printable) l->PaintLayerShifted(dc1, dc2, 1, onlySelected);
    } catch (...) {
        done();
        throw;
    }
    done();
}

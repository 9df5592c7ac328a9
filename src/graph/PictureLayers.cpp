// The picture's layers: unique names, the default layer "0", the command layer, the drawing
// layer and the tool bar's layer box, layer editing and the copying of layer settings.
#include <algorithm>

#include "drawing16/GraphCon.h"
#include "graph/DMGraph.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GraphObject.h"
#include "graph/Layer.h"
#include "graph/Selector.h"
#include "graph/VectPicture.h"
#include "graph/VectPlotDataLink.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The default layer's properties.
void MakeDefaultLayer(TLayer& L)
{
    // Number 0 is how FindDefaultLayer, SetDrawingLayer and FillLayerBox recognise this layer, so
    // it must not be given to another one.
    L.Id = 0;
    L.SetPenColor(0);
    L.SetPenWidth(1);
    L.SetBrushColor(16777215);
    L.SetCanRemove(false);
    L.SetNeedStoreForRes(true);
    L.EditOptions = 8190;
}

// What CopyLayerSettingsTo and SyncLayersTo carry over.
void CopyLayerProperties(const TLayer& From, TLayer& To, bool WithName)
{
    // A system layer keeps its own name even when WithName is set; the other settings are copied
    // either way.
    if (WithName && To.UserLayer()) To.SetName(From.GetName());
    To.AssignSettings(From);
    To.Id = From.Id;
    To.AllowDuplicates();
}

}  // namespace

// Drops the pointer from the number index only; the layer itself stays alive, and a layer that is
// not indexed changes nothing.
void TVectPicture::RemoveFromIndex(TLayer* Layer) { std::erase(FNumberIndex, Layer); }

// Returns the name in upper case even when it is free. The comparison ignores case: with "Wall"
// present, "wall" gives "WALL 1", and if that is taken too, "WALL 2".
std::string TVectPicture::UniqueLayerName(const std::string& Name) const
{
    const std::string upper = AnsiUpperCase(Name);
    std::string candidate = upper;
    const auto taken = [&](const std::string& c) {
        return std::any_of(FLayers.begin(), FLayers.end(), [&](TLayer* l) { return AnsiUpperCase(l->GetName()) == c; });
    };
    for (int32_t n = 1; taken(candidate); ++n) candidate = upper + " " + std::to_string(n);
    return candidate;
}

// To is the index the layer has after the move. Moving 0 to 2 in A, B, C, D first leaves B, C, D
// and then gives B, C, A, D. Indexes out of range are ignored.
void TVectPicture::MoveLayer(int32_t From, int32_t To)
{
    const auto n = static_cast<int32_t>(FLayers.size());
    if (From < 0 || To < 0 || From >= n || To >= n || From == To) return;
    TLayer* layer = FLayers[static_cast<size_t>(From)];
    FLayers.erase(FLayers.begin() + From);
    FLayers.insert(FLayers.begin() + To, layer);
}

// Settles a clash before a layer joins the list. A new user layer gives way, otherwise the
// existing user layer does; two system layers of one name cannot be settled and throw. FindLayer
// compares exactly, so names that differ only in case pass here.
void TVectPicture::CheckLayerName(TLayer* Layer)
{
    TLayer* existing = FindLayer(Layer->GetName());
    if (!existing) return;
    if (Layer->UserLayer())
        Layer->SetName(UniqueLayerName(Layer->GetName()));
    else if (existing->UserLayer())
        existing->SetName(UniqueLayerName(existing->GetName()));
    else
        throw EGraphError(Format(LoadStr(198776), {GetName(), Layer->GetName()}));
}

// The list holds plain pointers. When CheckLayerName throws, nothing has been added and the caller
// still owns the layer, which is why callers release their unique_ptr only after this returns.
void TVectPicture::AddLayer(TLayer* Layer)
{
    if (!Layer) return;
    // Adding a layer twice only renews its link to the picture; it gets no second entry and no new
    // name.
    if (std::find(FLayers.begin(), FLayers.end(), Layer) != FLayers.end()) {
        Layer->SetPicture(this);
        return;
    }
    // Must come before the push, or FindLayer could find the new layer itself and rename it.
    CheckLayerName(Layer);
    FLayers.push_back(Layer);
    // The index holds positive numbers only, one layer for each number, and the first one added
    // keeps the place.
    if (Layer->Id > 0 && std::none_of(FNumberIndex.begin(), FNumberIndex.end(), [&](TLayer* l) { return l->Id == Layer->Id; })) {
        // Keeps the index in ascending order: with 2, 5 and 9 present, number 7 goes in before 9.
        const auto at = std::upper_bound(FNumberIndex.begin(), FNumberIndex.end(), Layer->Id,
                                         [](int32_t id, TLayer* l) { return id < l->Id; });
        FNumberIndex.insert(at, Layer);
    }
    Layer->SetPicture(this);
    if (FLayers.size() == 1) SetCurLayer(Layer);
    Modified = true;
    RepaintWindows();
}

// Detaches the layer without deleting it, so the caller decides about its memory. Selection,
// change list and selectors are cleared even when the layer is not in this picture.
void TVectPicture::RemoveLayer(TLayer* Layer)
{
    const auto it = std::find(FLayers.begin(), FLayers.end(), Layer);
    if (FDrawingLayer == Layer) FDrawingLayer = nullptr;
    const bool wasCurrent = FCurLayer == Layer;
    if (wasCurrent) FCurLayer = nullptr;
    FSelection.clear();
    FChangeList.clear();
    ClearSelectorsQuiet();
    if (it == FLayers.end()) return;
    Layer->SetPicture(nullptr);
    FLayers.erase(it);
    RemoveFromIndex(Layer);
    if (FCommandLayer == Layer) FCommandLayer = nullptr;
    if (FDefaultLayer == Layer) FDefaultLayer = nullptr;
    // Chosen after the erase, so the first layer still in the list becomes current, or none when
    // the list is empty.
    if (wasCurrent) FCurLayer = FLayers.empty() ? nullptr : FLayers.front();
    ClearUndo();
    ClearRedo();
    Modified = true;
    RepaintWindows();
}

// Exact, case-sensitive match; the first hit wins and null means there is none.
TLayer* TVectPicture::FindLayer(const std::string& Name) const
{
    for (TLayer* l : FLayers)
        if (l->GetName() == Name) return l;
    return nullptr;
}

int32_t TVectPicture::IndexOfLayer(const std::string& Name) const
{
    for (size_t i = 0; i < FLayers.size(); ++i)
        if (FLayers[i]->GetName() == Name) return static_cast<int32_t>(i);
    return -1;
}

// Searches the list and not FNumberIndex, because the index leaves out number 0.
TLayer* TVectPicture::FindLayerByNumber(int32_t Number) const
{
    for (TLayer* l : FLayers)
        if (l->Id == Number) return l;
    return nullptr;
}

// Goes by the name "0" and creates the layer when it is missing, whereas FindDefaultLayer goes by
// number first and may end with null.
void TVectPicture::EnsureDefaultLayer()
{
    if (!FDefaultLayer) FDefaultLayer = FindLayer("0");
    if (FDefaultLayer) return;
    auto layer = std::make_unique<TLayer>();
    MakeDefaultLayer(*layer);
    AddLayer(layer.get());
    FDefaultLayer = layer.release();
}

void TVectPicture::FindDefaultLayer()
{
    FDefaultLayer = FindLayerByNumber(0);
    if (FDefaultLayer) return;
    FDefaultLayer = FindLayer("0");
    // A layer found by name alone is given number 0, so that later searches by number find it too.
    if (FDefaultLayer) FDefaultLayer->Id = 0;
}

// Renames user layers that follow a system layer of the same name, ignoring case. With a system
// layer "Axis" and a later user layer "axis", the user layer becomes "AXIS 1". The user layer "0"
// is left alone.
void TVectPicture::NormaliseLayers()
{
    FindDefaultLayer();
    for (size_t i = 0; i < FLayers.size(); ++i) {
        if (FLayers[i]->UserLayer()) continue;
        const std::string system = AnsiLowerCase(FLayers[i]->GetName());
        for (size_t j = i + 1; j < FLayers.size(); ++j) {
            TLayer* user = FLayers[j];
            if (!user->UserLayer() || user->GetName() == "0") continue;
            if (AnsiLowerCase(user->GetName()) == system) user->SetName(UniqueLayerName(FLayers[i]->GetName()));
        }
    }
}

// The layer is made on first use and then kept in FCommandLayer until RemoveLayer clears that
// pointer.
TLayer* TVectPicture::GetCommandLayer()
{
    if (!FCommandLayer) {
        auto layer = std::make_unique<TLayer>();
        // A name that is already unique keeps CheckLayerName in AddLayer from renaming anything.
        layer->SetName(UniqueLayerName(LoadStr(198890)));
        layer->Id = 1000;
        layer->SetPenColor(0);
        layer->SetPenWidth(0);
        layer->SetNeedStoreForRes(false);
        layer->EditOptions = 0;
        AddLayer(layer.get());
        FCommandLayer = layer.release();
    }
    // Done on each call, so a layer switched off in the meantime is active again for its next
    // user.
    FCommandLayer->SetActive(true);
    return FCommandLayer;
}

void TVectPicture::ClearCommandLayer()
{
    if (DM_Graph) DM_Graph->ResetCommandTool();
    // The loop takes object 0 until the count is zero, so it relies on FreeObject removing the
    // object from its layer.
    if (!FCommandLayer) return;
    while (FCommandLayer->Count() > 0) FreeObject(FCommandLayer->Object(0));
}

void TVectPicture::RemoveEmptyLayers()
{
    // The index advances only past a layer that stays; after a removal the next layer has moved
    // into the same place.
    for (size_t i = 0; i < FLayers.size();) {
        TLayer* l = FLayers[i];
        if (l->Count() > 0) {
            ++i;
            continue;
        }
        if (l == FDrawingLayer) FDrawingLayer = nullptr;
        RemoveLayer(l);
        if (FDefaultLayer == l) FDefaultLayer = nullptr;
        // RemoveLayer has only detached the layer, so it is freed here, once the picture's
        // pointers to it are gone.
        delete l;
    }
}

int32_t TVectPicture::ClearLayers(bool FreeLayers)
{
    FSelection.clear();
    FFoundObject = nullptr;
    // Walks a copy, since RemoveLayer erases from FLayers. The default layer survives even with
    // FreeLayers and is only emptied.
    for (TLayer* l : std::vector<TLayer*>(FLayers)) {
        if (FreeLayers && l != FDefaultLayer) {
            RemoveLayer(l);
            delete l;
        } else {
            l->Clear();
        }
    }
    return LayerCount();
}

// The box is shared through the global configuration. Only the picture that last filled it gets it
// here, so another picture cannot change the selection shown.
TCustomComboBox* TVectPicture::GetLayerBox() const
{
    const TGlobalDrawConfig* cfg = GlobalDrawConfig;
    return cfg && cfg->LayerBoxPicture == this ? cfg->LayerBox : nullptr;
}

void TVectPicture::SetDrawingLayer(TLayer* Layer)
{
    // Null gets past the first test on purpose of the second step, which then picks layer number
    // 0. A read-only picture keeps its drawing layer.
    if ((Layer && Layer == FDrawingLayer) || FReadOnly) return;
    FDrawingLayer = Layer ? Layer : FindLayerByNumber(0);
    TCustomComboBox* box = GetLayerBox();
    if (!box || !FDrawingLayer) return;
    // A layer missing from the box leads to a refill, which may itself choose another drawing
    // layer.
    const int32_t i = box->Items->IndexOf(FDrawingLayer->GetName());
    if (i >= 0) {
        box->SetItemIndex(i);
        return;
    }
    FillLayerBox();
}

bool LayerBoxFilling = false;

void TVectPicture::FillLayerBox()
{
    // Declared ahead of the returns, so the mark lasts until the method ends by whichever path.
    const TLayerBoxFillingMark filling;
    TGlobalDrawConfig* cfg = GlobalDrawConfig;
    if (!cfg || !cfg->LayerBox || FReadOnly) return;
    cfg->LayerBoxPicture = this;
    TCustomComboBox* box = cfg->LayerBox;
    const int32_t current = box->GetItemIndex();
    // Read before the list is cleared. The drawing layer's name comes first, then the text
    // selected so far.
    const std::string reselect = FDrawingLayer ? FDrawingLayer->GetName()
                                 : current >= 0  ? box->Items->Get(current)
                                                 : std::string();
    TStringList& items = *box->Items;
    items.Clear();
    // Sorting is on only while layer names are added. It is off again before "0" goes to the front
    // and the closing text to the end, which sorting would displace. Layers B, A and number 0 give
    // "0", A, B and the closing text.
    items.SetSorted(true);
    for (TLayer* l : FLayers)
        if (l->Id != 0 && (l->GetCanRemove() || SystemPicture)) items.Add(l->GetName());
    items.SetSorted(false);
    if (FindLayerByNumber(0)) items.Insert(0, "0");
    items.Add(LoadStr(67698));
    const int32_t i = items.IndexOf(reselect);
    if (i >= 0 && !reselect.empty()) {
        box->SetItemIndex(i);
        return;
    }
    box->SetItemIndex(0);
    // More than one item means that a layer precedes the closing text; that first layer then
    // becomes the drawing layer, in step with the box.
    if (items.GetCount() > 1)
        if (TLayer* first = FindLayer(items.Get(0))) FDrawingLayer = first;
}

TLayer* TVectPicture::EditLayers(const std::string& Name, int32_t Mode)
{
    bool useDefault = true;
    TLayer* chosen = nullptr;
    // The event, the plot data and the built-in dialog are asked in turn. Each step runs only
    // while useDefault is still true, and the dialog's answer replaces an earlier choice.
    if (OnEditLayers) OnEditLayers(this, Name, Mode, useDefault, chosen);
    // Then the layer editing of the plot data the picture belongs to.
    if (useDefault && FPlotData) FPlotData->DoEditLayers(this, Name, Mode, useDefault, chosen);
    if (useDefault && DM_Graph) chosen = DM_Graph->ShowLayersDialog(this, Name, Mode);
    if (OnEditLayersEnd) OnEditLayersEnd(this);
    RepaintWindows();
    return chosen;
}

void TVectPicture::EditLabels(TCustomLabelObject* Label)
{
    bool useDefault = true;
    if (OnEditLabels) OnEditLabels(this, Label, useDefault);
    // Then the label editing of the plot data the picture belongs to (the label format).
    if (useDefault && FPlotData) FPlotData->DoEditLabels(this, useDefault);
    RepaintWindows();
}

// Works on layers that both pictures have by exact name; nothing is created or removed.
void TVectPicture::CopyLayerSettingsTo(TVectPicture* Other)
{
    if (!Other) return;
    for (TLayer* l : FLayers)
        if (TLayer* namesake = Other->FindLayer(l->GetName())) CopyLayerProperties(*l, *namesake, true);
}

void TVectPicture::ResetDefaultLayerSettings()
{
    TLayer* zero = FindLayer("0");
    if (!zero) return;
    // A local template that never joins the picture. The name is not carried over, so the layer
    // remains "0".
    TLayer fresh;
    MakeDefaultLayer(fresh);
    CopyLayerProperties(fresh, *zero, false);
}

// Creates the missing layers in Other, copies the settings and then brings the order into line.
// Layers known only to Other remain.
void TVectPicture::SyncLayersTo(TVectPicture* Other)
{
    if (!Other) return;
    for (TLayer* l : FLayers) {
        TLayer* m = Other->FindLayer(l->GetName());
        if (!m) {
            auto made = std::make_unique<TLayer>();
            made->SetName(l->GetName());
            made->Id = l->Id;
            // EndUpdate must follow on both paths, or Other would stay in its updating state after
            // an exception.
            Other->BeginUpdate();
            try {
                Other->AddLayer(made.get());
            } catch (...) {
                Other->EndUpdate();
                throw;
            }
            Other->EndUpdate();
            m = made.release();
        }
        CopyLayerProperties(*l, *m, false);
    }
    // Puts each namesake at its own index, front to back. For A, B, C here and C, A, B, X there,
    // the steps give A, C, B, X and then A, B, C, X; the extra layer ends up last.
    std::vector<TLayer*>& theirs = Other->FLayers;
    for (size_t i = 0; i < FLayers.size() && i < theirs.size(); ++i) {
        const auto it = std::find_if(theirs.begin(), theirs.end(),
                                     [&](TLayer* m) { return m->GetName() == FLayers[i]->GetName(); });
        if (it == theirs.end()) continue;
        const size_t j = static_cast<size_t>(it - theirs.begin());
        if (j == i) continue;
        TLayer* moved = theirs[j];
        theirs.erase(theirs.begin() + static_cast<std::ptrdiff_t>(j));
        theirs.insert(theirs.begin() + static_cast<std::ptrdiff_t>(i), moved);
    }
}

void TVectPicture::SyncLayersExactlyTo(TVectPicture* Other)
{
    if (!Other) return;
    // Walks a copy because RemoveLayer changes the list. With the surplus gone first, SyncLayersTo
    // has only namesakes to put in order.
    for (TLayer* m : std::vector<TLayer*>(Other->FLayers))
        if (!FindLayer(m->GetName())) Other->RemoveLayer(m);
    SyncLayersTo(Other);
}

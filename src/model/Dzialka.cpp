#include "model/Dzialka.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/HeatCarrier.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/Dzt0.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/Collections16.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/StreamValues16.h"
#include "model/SectionRecord.h"
#include "foundation/Symbols.h"
#include "model/Dane.h"
#include "foundation/CachedCast.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

int32_t SectionNumberingStep = 100;

namespace {

constexpr uint8_t DzBypassKinds[] = {okBypassV, okBypassH};
// No number: the stored none and its absolute value.
constexpr int32_t DzNoNumber = EmptyInt, DzNoNumberAbs = 0x7FFFFFFF;
// Temperatures (in magnitude) below which every carrier's density is finite and raises nothing:
// a glycol's polynomial works the temperature's powers up to the third, which must stay within
// the 48-bit real's range (1.7e38).
constexpr double GravityFiniteDensityBound = 1e12;

bool DzHasNumber(int32_t number) { return number != DzNoNumber && number != DzNoNumberAbs; }

// |number| as the designation arithmetic takes it: -2^31 has no magnitude in 32 bits and stays.
int32_t DzMagnitude(int32_t number) { return number < 0 && number != INT32_MIN ? -number : number; }

// The catalog's pipe series of the section's slot; nil without a catalog.
const TDKRur* DzSeries(const TDzialka& s)
{
    return DaneKat && s.SeriesIndex < 37 ? DaneKat->SlotSeries(s.SeriesIndex) : nullptr;
}

// Series compare by their catalog object; without a catalog by their slot.
bool DzSameSeries(const TDzialka& a, const TDzialka& b)
{
    const TDKRur* sa = DzSeries(a);
    return sa == DzSeries(b) && (sa || a.SeriesIndex == b.SeriesIndex);
}

uint32_t DzBit(uint8_t index) { return index < 32 ? 1u << index : 0; }

bool DzIsRunStop(const TDzialka& s) { return s.IsEquipmentConnection(); }

}  // namespace

TDzialka::TDzialka() = default;

TDzialka::TDzialka(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TLineObject(X1, Y1, X2, Y2) {}

TDzialka::~TDzialka()
{
    if (StartNode) StartNode->DetachObject(this);
    if (EndNode) EndNode->DetachObject(this);
}

void TDzialka::Load(TObjectStream16& s)
{
    TLineObject::Load(s);
    ObjectNumber = ReadValue16<int32_t>(s);
    StartNodeIndex = ReadValue16<int32_t>(s);
    EndNodeIndex = ReadValue16<int32_t>(s);
    Designation.Prefix = ReadValue16<int16_t>(s);
    Designation.Number = ReadValue16<int32_t>(s);
    StartNode = EndNode = nullptr;
    IsResult = false;
}

void TDzialka::Store(TObjectStream16& s)
{
    TRecordWriter16<SectionRoom> w(s);
    PutSectionFields(w, *this);
    w.Done();
}

v16::TConnector* ResolveNodeOf(TGraphObject16& obj, int32_t id)
{
    TVectPicture16* picture = obj.GetPicture();
    if (id < 0 || !picture) return nullptr;
    auto* node = CachedCast<v16::TConnector>(picture->FindConnector(id));
    if (node && node->Id != id) node = nullptr;
    // The node lists the objects that meet there.
    if (node) node->AttachObject(&obj);
    return node;
}

v16::TConnector* TDzialka::ResolveNode(int32_t id) { return ResolveNodeOf(*this, id); }

void TDzialka::ResolveLinks()
{
    StartNode = ResolveNode(StartNodeIndex);
    EndNode = ResolveNode(EndNodeIndex);
}

void TDzialka::OwnerRemoved(TGraphObject16* owner)
{
    if (!owner || (owner != StartNode && owner != EndNode)) {
        TLineObject::OwnerRemoved(owner);
        return;
    }
    // A damaged file may give both ends the same node.
    if (owner == StartNode) StartNode = nullptr;
    if (owner == EndNode) EndNode = nullptr;
}


void TDzialka::ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner)
{
    if (oldOwner != StartNode && oldOwner != EndNode) {
        if (oldOwner && oldOwner->ObjectKind == okConnector16)
            oldOwner->DetachObject(this);
        else
            TLineObject::ChangeOwner(oldOwner, newOwner);
        return;
    }
    auto* node = CachedCast<v16::TConnector>(newOwner);
    const bool start = oldOwner == StartNode, end = oldOwner == EndNode;
    oldOwner->DetachObject(this);
    if (node) node->AttachObject(this);
    if (start) StartNode = node;
    if (end) EndNode = node;
}

void TDzialka::Unlink()
{
    v16::TConnector* nodes[2] = {StartNode, EndNode == StartNode ? nullptr : EndNode};
    for (v16::TConnector* node : nodes) {
        if (!node) continue;
        node->DetachObject(this);
        if (!node->Attached.empty()) continue;
        if (TVectPicture16* picture = node->GetPicture())
            picture->FreeGraphObject(node);
        else
            delete node;
    }
    StartNode = EndNode = nullptr;
}

void TDzialka::Detach()
{
    Unlink();
    TVectPicture16* picture = GetPicture();
    if (picture) picture->RemoveFromConnect(this);
    while (!Attached.empty()) {
        TGraphObject16* obj = Attached.front();
        DetachObject(obj);
        // Valve sets stay with their radiator; selected objects are deleted by whoever selected them.
        if (obj->IsSelected() || (obj->ObjectKind >= okValveSet && obj->ObjectKind <= okLastValveSet)) continue;
        if (TVectPicture16* own = obj->GetPicture())
            own->FreeGraphObject(obj);
        else
            delete obj;
    }
    TLineObject::Detach();
}

// ---------------------------------------------------------------- designation

void TDzialka::RoundSize()
{
    TLineObject::RoundSize();
    int32_t& number = Designation.Number;
    if (!DzHasNumber(number)) return;
    int32_t n = DzMagnitude(number);
    IncSymbolDigits(n, SectionNumberingStep);
    if (n == EmptyInt) return;
    number = ObjectKind == okReturnPipe ? -n : n;
}

void TDzialka::GrowBy(int16_t kind, int32_t amount)
{
    TLineObject::GrowBy(kind, amount);
    StepDesignation(kind, amount);
}

void TDzialka::ShrinkBy(int16_t kind, int32_t amount)
{
    TLineObject::ShrinkBy(kind, amount);
    StepDesignation(kind, -amount);
}

void TDzialka::StepDesignation(int16_t kind, int32_t amount)
{
    if (kind == 1) {
        // The magnitude moves and a return pipe's number is negated again; the symbol arithmetic
        // leaves "no number" (|0x80000001| = 0x7FFFFFFF) as it is, so a supply section without a
        // number ends with 0x7FFFFFFF and a return pipe with 0x80000001, and a number moved out
        // of the symbols' range becomes "no number" (0x80000001, on a return pipe 0x7FFFFFFF).
        int32_t n = DzMagnitude(Designation.Number);
        AdvanceSymbol(n, amount);
        Designation.Number = ObjectKind == okReturnPipe && n != INT32_MIN ? -n : n;
    } else if (kind == 2) {
        uint16_t riser = static_cast<uint16_t>(Designation.Prefix);
        if (riser != EmptyWord) AdvanceWordSymbol(riser, amount);
        Designation.Prefix = static_cast<int16_t>(riser);
    }
}

// ---------------------------------------------------------------- tree

void TDzialka::AddChild(TDzialka* child)
{
    Children.push_back(child);
    child->Parent = this;
}

void TDzialka::RemoveChild(TDzialka* child)
{
    Children.erase(std::remove(Children.begin(), Children.end(), child), Children.end());
    child->Parent = nullptr;
}

TDzialka* TDzialka::GetChild(int32_t index) const
{
    if (index < 0 || index >= ChildCount()) TCollection16::Error(LoadStr(SListIndexError).c_str(), index);
    return Children[static_cast<size_t>(index)];
}

TDzialka* TDzialka::FirstSectionOfRun()
{
    TDzialka* section = this;
    while (!DzIsRunStop(*section) && section->Parent && section->Parent->ChildCount() == 1) section = section->Parent;
    return section;
}

TDzialka* TDzialka::LastSectionOfRun(TDzialka* section)
{
    while (section && section->ChildCount() == 1) {
        TDzialka* child = section->Children.front();
        if ((child->ObjectKind != okSupplyPipe && child->ObjectKind != okReturnPipe) || DzIsRunStop(*child))
            break;
        section = child;
    }
    return section;
}

TDzialka* TDzialka::LastSectionOfRunSameKind()
{
    TDzialka* section = this;
    while (section->ChildCount() == 1 && section->ObjectKind == ObjectKind && !DzIsRunStop(*section->Children.front()))
        section = section->Children.front();
    return section;
}

namespace {

// One section of a run walk narrows the set by its sizes; a fixed size ends the walk.
bool DzRunStep(TDzialka& s, uint32_t& r, uint32_t& last, bool& fixed)
{
    const uint32_t c = s.AllowedDiameters() & r;
    last = r;
    r = c;
    if (!s.HasFixedDiameter()) return false;
    fixed = true;
    r &= DzBit(s.DiameterIndex);
    return true;
}

}  // namespace

uint32_t TDzialka::RunDiameterMask(uint32_t mask, TDzialka* start, bool& fixed)
{
    fixed = HasFixedDiameter();
    uint32_t last = mask, r = fixed ? mask & DzBit(DiameterIndex) : mask;
    for (TDzialka* s = fixed || DzIsRunStop(*this) ? nullptr : start; s; s = s->Parent) {
        if (!DzSameSeries(*s, *this) || s->ChildCount() != 1 || static_cast<int32_t>(r) <= 0) break;
        if (DzRunStep(*s, r, last, fixed) || DzIsRunStop(*s)) break;
    }
    if (!fixed && ChildCount() == 1) {
        TDzialka* d = Children.front();
        if (std::find(std::begin(DzBypassKinds), std::end(DzBypassKinds), d->ObjectKind) != std::end(DzBypassKinds))
            d = d->Children.empty() ? nullptr : d->Children.front();
        if (d && !DzIsRunStop(*d) && DzSameSeries(*d, *this) && d->ObjectKind == ObjectKind && d->HasFixedDiameter()) {
            fixed = true;
            r &= DzBit(d->DiameterIndex);
        }
    }
    return r != 0 ? r : last;
}

uint32_t TDzialka::RunDiameterMaskDown(uint32_t mask, TDzialka* section, bool& fixed)
{
    fixed = HasFixedDiameter();
    uint32_t last = mask, r = fixed ? mask & DzBit(DiameterIndex) : mask;
    while (!fixed && section && !DzIsRunStop(*section) && (!section->Parent || section->Parent->ChildCount() == 1) &&
           section->ObjectKind == ObjectKind) {
        if (!DzSameSeries(*section, *this) || static_cast<int32_t>(r) <= 0) break;
        if (DzRunStep(*section, r, last, fixed)) break;
        section = section->Children.empty() ? nullptr : section->Children.front();
    }
    return r != 0 ? r : last;
}

// ---------------------------------------------------------------- calculation

void TDzialka::ResetFlatStationSums()
{
    FFlatStationCount = 0;
    FCircuitHeatMax = FCircuitHeatSum = FStationHeatMax = FStationHeatSum = 0;
    FCircuitFlowMax = FCircuitFlowSum = FStationFlowMax = FStationFlowSum = 0;
}

void TDzialka::ResetState()
{
    TLineObject::ResetState();
    Equipment = nullptr;
    MixingSystem = nullptr;
    ResetFlatStationSums();
    Parent = nullptr;
    LevelValue = 0;
    DiameterIndex = 255;
    Partner = nullptr;
    PartnerMismatch = false;
    SetInletTemperature(EmptyReal);
    AvailablePressure = 0;
    Flow = EmptyReal;
    ShownValue = EmptyReal;
    DesignHeat = 0;
    AccumulatedValue = 0;
    StaticHeight = HeightSpan = CarriedHeightOffset = WorkValue = 0;
    CumulativeLoss = OwnLoss = Surplus = GravitySum = 0;
    // A manifold's outlet adds its rise to the section in each run anew.
    ExtraLength = ExtraHeight = 0;
    DownstreamNode = nullptr;
    Children.clear();
}

void TDzialka::ResetStatePartly()
{
    TLineObject::ResetStatePartly();
    // The next run links the same sections again: the room for them stays.
    Children.clear();
    Equipment = nullptr;
}

void TDzialka::MarkRemovedWithAttached()
{
    for (TGraphObject16* obj : Attached) obj->MarkRemoved();
    MarkRemoved();
}

double TDzialka::EmittedHeat() { RunErrorCode(211); }

TDKDzt0* TDzialka::FindFittingByFlags(uint32_t, double&) { RunErrorCode(211); }

void TDzialka::GetResultTableLine(int32_t, std::string&) { RunErrorCode(211); }

void TDzialka::AddToMaterials(TMaterialy&, TWyniki&) { RunErrorCode(211); }

void TDzialka::GetFittingLocationText(std::string&) { RunErrorCode(211); }

TDKDzt0* TDzialka::FindFittingOfKinds(const TFittingKindSet&, int&, int32_t&, uint16_t, int) { return nullptr; }

TFittingKindSet FittingKinds(std::initializer_list<int> kinds)
{
    TFittingKindSet set;
    for (int kind : kinds)
        if (kind >= 0 && kind < 256) set.set(static_cast<size_t>(kind));
    return set;
}

int TDzialka::PipeSizeCode() const
{
    const TDKRur* series = DzSeries(*this);
    return series && series->IsRowIndex(DiameterIndex) ? series->GetSizeCode(DiameterIndex) : NoSize;
}

int TDzialka::FittingSizeFor(const TDKDzt0& item) const
{
    // Asked for every fitting of every pipe in each pass: the series and the row's standard size
    // are looked up once.
    const TDKRur* series = DzSeries(*this);
    if (!series || !series->IsRowIndex(DiameterIndex)) return NoSize;
    if (!item.UsesStandardDns()) return series->GetSizeCode(DiameterIndex);
    const int standard = v16::StandardDnIndex(series->Row(DiameterIndex)->Dn);
    if (standard != NoSize) return item.GetSizeMask() & (1u << standard) ? standard : NoSize;
    // A copper or plastic size (12, 18 ...) is no standard DN: its row's size code names the DN
    // it counts as.
    const int code = series->GetSizeCode(DiameterIndex);
    return code >= 0 && code < 32 && (item.GetSizeMask() & (1u << code)) ? code : NoSize;
}

double TDzialka::ActualEmittedHeat() { return RoundToReal48(EmittedHeat()); }

int32_t TDzialka::ErrorElementKind() { RunErrorCode(211); }

double TDzialka::OutletTemperature()
{
    const double inlet = InletTemperature();
    if (Flow <= 1e-9) return RoundToReal48(inlet);
    const double q = ObjectKind == okFloorHeating ? EmittedHeat() : ActualEmittedHeat();
    const double change = q / (CalcSpecificHeat * Flow);
    const bool cooling = CoolingRunOf(*this);
    return RoundToReal48(cooling ? inlet + change : inlet - change);
}

double TDzialka::GravityPressure()
{
    const double t = RoundToReal48((InletTemperature() + OutletTemperature()) / 2);
    const double height = HeightDifference();
    // A level section weighs no column of water. Below GravityFiniteDensityBound the carrier's
    // formulas give a finite density without raising, so the product is 0 without asking them.
    if (height == 0 && std::fabs(t) < GravityFiniteDensityBound) return 0;
    return RoundToReal48(height * 9.81 * HeatCarrierDensity(t));
}

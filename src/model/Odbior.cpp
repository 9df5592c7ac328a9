#include "model/Odbior.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "catalog16/DztPreset.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Symbols16.h"
#include "foundation/Utils16.h"
#include "model/CircuitTrace.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/OdbInny.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "foundation/CachedCast.h"

namespace {

// Authorities above this are too big.
constexpr double OdbMaxAuthority = 0.7;
constexpr double OdbNoMessageUpTo = 0.705;
// Above these the message is the stronger one (its id plus 1000).
constexpr double OdbMuchTooBig = 0.9;
constexpr double OdbTooSmallShare = 0.983333333333;
constexpr double OdbMuchTooSmallShare = 0.666666666667;
// The summary value (byte offset) that sums the heat of the four-connector devices.
constexpr int OdbTotalsOffset = 48;

// Half the amount by which the symbol is wider than the line, halves to even.
int32_t OdbSymbolOverhang(int32_t width, int32_t dx)
{
    return static_cast<int32_t>(Round(SubCoord16(width, dx) / 2.0));
}

} // namespace

// ---------------------------------------------------------------- receiver

TOdbiornik::TOdbiornik() = default;

TOdbiornik::TOdbiornik(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TZCGrzObject(X1, Y1, X2, Y2) {}

TOdbiornik::~TOdbiornik() = default;

void TOdbiornik::SetValveData(std::unique_ptr<TDKDzt0> data) { ValveData = std::move(data); }

int32_t TOdbiornik::DistanceTo(int32_t AX, int32_t AY)
{
    const int32_t top = SubCoord16(AddCoord16(Y, DY), TextHeight);
    if (DX >= SymbolWidth) return PointRectDistance16(AX, AY, X, top, AddCoord16(X, DX), Y);
    const int32_t g = OdbSymbolOverhang(SymbolWidth, DX);
    return PointRectDistance16(AX, AY, SubCoord16(X, g), top, AddCoord16(AddCoord16(X, DX), g), Y);
}

bool TOdbiornik::IntersectsRect(const TDrawRect16& r)
{
    const int32_t left = SubCoord16(X, OdbSymbolOverhang(SymbolWidth, DX));
    if (r.Right < left || AddCoord16(left, SymbolWidth) < r.Left) return false;
    return !(r.Bottom < SubCoord16(AddCoord16(Y, DY), TextHeight) || Y < r.Top);
}

void TOdbiornik::AddBounds(TUpdateRegion16& region)
{
    const int32_t left = SubCoord16(X, OdbSymbolOverhang(SymbolWidth, DX));
    region.AddRect(left, Y, AddCoord16(left, SymbolWidth), SubCoord16(AddCoord16(Y, DY), TextHeight));
    for (TGraphObject16* a : Attached)
        if (!a->IsSelected()) a->AddBounds(region);
}

void TOdbiornik::OnSelect()
{
    TVectPicture16* picture = GetPicture();
    if (!picture) return;
    picture->DoObjectSelChange(this, true);
    if (LinkedObject) LinkedObject->Highlight();
}

void TOdbiornik::DoUnselect()
{
    if (TVectPicture16* picture = GetPicture()) picture->DoObjectSelChange(this, false);
}

void TOdbiornik::AttachedSelected(TGraphObject16* obj) { ReportLabelSelChange(*this, obj, true); }

void TOdbiornik::AttachedUnselected(TGraphObject16* obj) { ReportLabelSelChange(*this, obj, false); }

void TOdbiornik::ResetCalculation()
{
    CalculationMark = 0;
    CircuitMark = 0;
    Circuit = nullptr;
    CalcValues.fill(EmptyReal);
    ValveSection = StabiliserSection = nullptr;
    RadiatorValve = nullptr;
    Stabiliser = nullptr;
    ValveData.reset();
    CircuitValve = nullptr;
    CalcFlow = PressureLimit = RingPressure = EmptyReal;
    OutputDone = 0;
    ReportedNumber = -1;
    // The tree of the last run goes: its sections may be gone by the next one.
    Parent = nullptr;
    Children.clear();
    Partner = nullptr;
    PartnerMismatch = false;
    LevelValue = 0;
}

double TOdbiornik::ComputeFlow(double t1, double t2)
{
    const double output = DesignHeatOutput();
    if (output == EmptyReal || !(t1 > t2)) return EmptyReal;
    return output / (HeatCarrierSpecificHeat((t1 + t2) / 2) * (t1 - t2));
}

double TOdbiornik::CalculateDesignOutput(double)
{
    OutputDone = 1;
    return EmittedHeat();
}

double TOdbiornik::CalculateActualOutput(double)
{
    OutputDone = 1;
    return EmittedHeat();
}

void TOdbiornik::GetCircuitHeaderText(std::string& text)
{
    text = "%H" + LoadStr(56142) + WordToSymbol16(static_cast<uint16_t>(Designation.Prefix), 6) + LoadStr(56143);
}

// What the walks of one scope have learnt, by section: whether some remembered rest of a walk reads
// it, and the walk position (with the return section it was at) from which the rest of the walk is
// known to change nothing while the epoch stands. Any change to a read section starts a new epoch.
struct TCircuitTraceScope::TState {
    struct TSlot {
        const TDzialka* Key = nullptr;
        const TDzialka* MarkReturn = nullptr;
        uint64_t MarkEpoch = 0;
        bool Read = false;
    };
    // A step of the current walk since its last change: where it started, and the two sections
    // whose values it read.
    struct TStep {
        const TDzialka* S;
        const TDzialka* R;
        const TDzialka* ReadS;
        const TDzialka* ReadR;
    };

    // By object number; a section whose number another holds goes to Slots.
    std::vector<TSlot> ByNumber;
    std::vector<TSlot> Slots = std::vector<TSlot>(1024);
    size_t Used = 0;
    uint64_t Epoch = 1;
    std::vector<TStep> Pending;

    // The numbered slot of the key, null when its number is out of range. A slot is never emptied:
    // an empty one means the key was never placed, neither here nor in Slots.
    TSlot* Numbered(const TDzialka* key)
    {
        const int32_t n = key->ObjectNumber;
        return n > 0 && static_cast<size_t>(n) < ByNumber.size() ? &ByNumber[static_cast<size_t>(n)] : nullptr;
    }

    size_t Home(const TDzialka* key) const
    {
        const uint64_t h = (reinterpret_cast<uintptr_t>(key) >> 3) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & (Slots.size() - 1);
    }
    TSlot* Find(const TDzialka* key)
    {
        if (TSlot* slot = Numbered(key)) {
            if (slot->Key == key) return slot;
            if (!slot->Key) return nullptr;
        }
        for (size_t i = Home(key);; i = (i + 1) & (Slots.size() - 1)) {
            if (Slots[i].Key == key) return &Slots[i];
            if (!Slots[i].Key) return nullptr;
        }
    }
    TSlot& Slot(const TDzialka* key)
    {
        if (TSlot* slot = Find(key)) return *slot;
        if (TSlot* slot = Numbered(key); slot && !slot->Key) return *slot = TSlot{key};
        if (2 * (Used + 1) > Slots.size()) {
            std::vector<TSlot> old(Slots.size() * 2);
            old.swap(Slots);
            for (const TSlot& slot : old)
                if (slot.Key) Place(slot);
        }
        ++Used;
        return Place({key});
    }
    TSlot& Place(const TSlot& slot)
    {
        size_t i = Home(slot.Key);
        while (Slots[i].Key) i = (i + 1) & (Slots.size() - 1);
        return Slots[i] = slot;
    }

    bool RestUnchanged(const TDzialka* s, const TDzialka* r)
    {
        const TSlot* slot = Find(s);
        return slot && slot->MarkEpoch == Epoch && slot->MarkReturn == r;
    }
    // Before a step writes new values into these sections.
    void Changing(std::initializer_list<const TDzialka*> sections)
    {
        Pending.clear();
        for (const TDzialka* section : sections)
            if (const TSlot* slot = section ? Find(section) : nullptr; slot && slot->Read) {
                ++Epoch;
                return;
            }
    }
    // The end of a walk: each step since its last change begins a rest that changes nothing.
    void Settle()
    {
        for (const TStep& step : Pending) {
            TSlot& at = Slot(step.S);
            at.MarkReturn = step.R;
            at.MarkEpoch = Epoch;
            Slot(step.ReadS).Read = true;
            if (step.ReadR) Slot(step.ReadR).Read = true;
        }
        Pending.clear();
    }
};

namespace {
TCircuitTraceScope::TState* OdbTraceState = nullptr;
}  // namespace

TCircuitTraceScope::TCircuitTraceScope(int32_t lastNumber) : FState(std::make_unique<TState>()), FOuter(OdbTraceState)
{
    if (lastNumber > 0) FState->ByNumber.resize(static_cast<size_t>(lastNumber) + 1);
    OdbTraceState = FState.get();
}

TCircuitTraceScope::~TCircuitTraceScope() { OdbTraceState = FOuter; }

TCircuitTraceScope::TState* TCircuitTraceScope::Current() { return OdbTraceState; }

void TOdbiornik::TraceCircuit()
{
    if (!Parent) return;
    TCircuitTraceScope::TState* known = TCircuitTraceScope::Current();
    TDzialka* s = GetSupplySection();
    TDzialka* r = GetReturnSection();
    if (known) known->Pending.clear();
    while (s) {
        // Where the step starts fixes where it and every later step go: the tree does not change
        // while the receivers are traced.
        if (known && known->RestUnchanged(s, r)) break;
        const TDzialka* const startS = s;
        const TDzialka* const startR = r;
        bool changed;
        s = s->FirstSectionOfRun();
        while (r && s->LevelValue > r->LevelValue) r = r->FirstSectionOfRun()->Parent;
        if (r && r->LevelValue == s->LevelValue && !s->PartnerMismatch) {
            r = r->FirstSectionOfRun();
            changed = r->Partner != s || s->Partner != r;
            if (changed && known) known->Changing({r, s});
            r->Partner = s;
            s->Partner = r;
        } else {
            changed = s->Partner || !s->PartnerMismatch || (r && (r->Partner || !r->PartnerMismatch));
            if (changed && known) known->Changing({s->Partner, s, r});
            if (s->Partner) {
                s->Partner->Partner = nullptr;
                s->Partner->PartnerMismatch = true;
            }
            s->Partner = nullptr;
            s->PartnerMismatch = true;
            if (r) {
                r->Partner = nullptr;
                r->PartnerMismatch = true;
            }
        }
        if (known && !changed) known->Pending.push_back({startS, startR, s, r});
        s = s->Parent;
        if (r && (r->StateFlags & sfEquipmentConnection)) r = r->Parent;
    }
    if (known) known->Settle();
}

void TOdbiornik::AssignRoomAt(int32_t AX, int32_t AY, bool& changed, bool& missing)
{
    auto* picture = CachedCast<THvVectPicture>(GetPicture());
    // The drawing check's grid keeps the rooms layer while it lives.
    TLayer16* rooms = picture ? TReceiverOverlapGrid::TypedLayerOf(*picture, hvlayer::Rooms) : nullptr;
    TPomObject* rect = rooms ? TPomObject::FirstAt(*rooms, AX, AY, false) : nullptr;
    if (!rect) {
        missing = true;
        return;
    }
    if (Room && Room != rect->Room) changed = true;
    Room = rect->Room;
}

double TOdbiornik::GetAvailablePressure(double pressure) const
{
    if (!Stabiliser) return pressure + CalcValues[2];
    return Stabiliser->SetPressure() * 1000 + CalcValues[2] - CalcValues[3];
}

void TOdbiornik::ComputeValveAuthority(double pressure)
{
    ValvePressure = GetAvailablePressure(pressure);
    if (!ValveData) return;
    const double kv = ValveData->Kv(DiameterIndex, VolumeFlow);
    // Without a Kv, a flow or a pressure the authority stays unknown (and is not checked).
    if (!(kv > 0) || VolumeFlow == EmptyReal || ValvePressure == EmptyReal || ValvePressure == 0) {
        ValveData->SetLossOffset(EmptyReal);
        return;
    }
    const double dp = (VolumeFlow / kv) * (VolumeFlow / kv) * 100000;
    ValveData->SetLossOffset(dp / ValvePressure);
}

void TOdbiornik::CheckValves()
{
    if (!ValveData) return;
    const double a = ValveData->LossOffset();
    if (a == EmptyReal) return;
    const TDOgol* general = GeneralDataOf(*this);
    const double amin = general ? general->MinAuthority : 0.3;
    const bool option = general ? general->Params.RequiredAuthority != 0 : true;

    uint16_t message;
    double limit;
    if (a < OdbTooSmallShare * amin) {
        message = 58001;
        limit = amin;
        if (a < OdbMuchTooSmallShare * amin) message += 1000;
    } else if (a <= OdbNoMessageUpTo) {
        return;
    } else {
        const auto* valve = CachedCast<const TDKRKvDztDat>(ValveData.get());
        if (valve && valve->CheckP != EmptyReal && valve->CheckP - valve->CheckQ > 0.05 * valve->CheckP) return;
        message = 58000;
        limit = OdbMaxAuthority;
        if (a > OdbMuchTooBig) message += 1000;
    }
    if (option) message += StabiliserSection ? 4 : 2;

    TCheckContext context;
    context.Place = ReportsOwnNumber() ? 40 : 50;
    context.ObjectNo = ReportsOwnNumber() ? ElementNumber() : ReportedNumber;
    if (ValveSection) context.Section1 = ValveSection->Designation;
    if (StabiliserSection) context.Section2 = StabiliserSection->Designation;
    const std::string name = ValveData->GetSymbol();
    if (option && StabiliserSection)
        Errors16().AddErrorTwoObjectsTwoNamesValues(context, message, name, Stabiliser ? Stabiliser->GetSymbol() : "", a,
                                             limit);
    else
        Errors16().AddErrorObjectNameValues(context, message, name, a, limit);
}

// ---------------------------------------------------------------- four-connector receiver

namespace {

TDzialka* OdbPipeOnNode(const v16::TConnector* node, uint8_t kind)
{
    if (!node) return nullptr;
    const int32_t count = node->AttachedCount();
    for (int32_t i = 0; i < count && i < 3; ++i)
        if (node->Attached[i]->ObjectKind == kind) return CachedCast<TDzialka>(node->Attached[i]);
    return nullptr;
}

// A pipe end that a receiver may take: its node is missing or joins nothing else yet.
bool OdbEndIsFree(const v16::TConnector* node) { return !node || node->AttachedCount() < 2; }

} // namespace

TReciver4Connectors::~TReciver4Connectors()
{
    if (SecondSupplyNode) SecondSupplyNode->DetachObject(this);
    if (SecondReturnNode) SecondReturnNode->DetachObject(this);
}

void TReciver4Connectors::Load(TObjectStream16& s)
{
    TOdbiornik::Load(s);
    Symbol = s.ReadStr();
    SecondSupplyNodeId = ReadValue16<int32_t>(s);
    SecondReturnNodeId = ReadValue16<int32_t>(s);
    Mirrored = ReadValue16<uint8_t>(s);
    SecondSupplyNode = SecondReturnNode = nullptr;
    CatalogItem = nullptr;
    Room = nullptr;
    OnValveSet = 0;
}

void TReciver4Connectors::Store(TObjectStream16& s)
{
    SecondSupplyNodeId = SecondSupplyNode ? SecondSupplyNode->Id : -1;
    SecondReturnNodeId = SecondReturnNode ? SecondReturnNode->Id : -1;
    TOdbiornik::Store(s);
    s.WriteStr(Symbol);
    WriteValue16<int32_t>(s, SecondSupplyNodeId);
    WriteValue16<int32_t>(s, SecondReturnNodeId);
    WriteValue16<uint8_t>(s, Mirrored);
}

void TReciver4Connectors::CopyReceiverTo(TReciver4Connectors& copy) const { copy.Symbol = Symbol; }

void TReciver4Connectors::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TReciver4Connectors(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TZCGrzObject::CopyTo(layers, refLayer, copy);
    if (auto* target = CachedCast<TReciver4Connectors>(copy)) CopyReceiverTo(*target);
}

void TReciver4Connectors::ResolveLinks()
{
    TOdbiornik::ResolveLinks();
    SecondSupplyNode = ResolveNode(SecondSupplyNodeId);
    SecondReturnNode = ResolveNode(SecondReturnNodeId);
}

void TReciver4Connectors::DetachObject(TGraphObject16* obj)
{
    TOdbiornik::DetachObject(obj);
    if (obj == SecondSupplyNode)
        SecondSupplyNode = nullptr;
    else if (obj == SecondReturnNode)
        SecondReturnNode = nullptr;
}

void TReciver4Connectors::OwnerRemoved(TGraphObject16* owner)
{
    if (owner && owner == SecondSupplyNode)
        SecondSupplyNode = nullptr;
    else if (owner && owner == SecondReturnNode)
        SecondReturnNode = nullptr;
    else
        TOdbiornik::OwnerRemoved(owner);
}

void TReciver4Connectors::ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner)
{
    v16::TConnector** slot = nullptr;
    if (oldOwner && oldOwner == SecondSupplyNode)
        slot = &SecondSupplyNode;
    else if (oldOwner && oldOwner == SecondReturnNode)
        slot = &SecondReturnNode;
    if (!slot) {
        TOdbiornik::ChangeOwner(oldOwner, newOwner);
        return;
    }
    oldOwner->DetachObject(this);
    *slot = CachedCast<v16::TConnector>(newOwner);
    if (*slot) (*slot)->AttachObject(this);
}

void TReciver4Connectors::BeginDrag()
{
    for (v16::TConnector* node : {SecondSupplyNode, SecondReturnNode}) {
        if (!node) continue;
        for (TGraphObject16* obj : std::vector<TGraphObject16*>(node->Attached))
            if (CachedCast<TPrzewod>(obj) && !obj->IsSelected()) AttachObject(obj);
    }
    TOdbiornik::BeginDrag();
}

void TReciver4Connectors::GetTextLine(int32_t, std::string& text) { text = StrPadRight(Symbol, 20); }

void TReciver4Connectors::FreeLooseNodes()
{
    for (v16::TConnector** slot : {&StartNode, &EndNode, &SecondSupplyNode, &SecondReturnNode}) {
        v16::TConnector* node = *slot;
        if (!node || node->AttachedCount() >= 2) continue;
        *slot = nullptr;
        FreeNodeOf(node, this);
    }
}

void TReciver4Connectors::ResetCalculation()
{
    TOdbiornik::ResetCalculation();
    FreeLooseNodes();
}

void TReciver4Connectors::AddToTotals()
{
    TDOgol* general = GeneralDataOf(*this);
    if (!general) return;
    const double heat = GetHeatGain();
    if (heat == EmptyReal) return;
    const double sum = general->GetSummary(OdbTotalsOffset);
    general->SetSummary(OdbTotalsOffset, (sum == EmptyReal ? 0 : sum) + heat);
}

bool TReciver4Connectors::ConnectWithOthers()
{
    auto* picture = CachedCast<THvVectPicture>(GetPicture());
    const TDrawWhileJoining drawing(picture);
    FreeLooseNodes();
    if (!picture) return true;
    struct TSlot {
        v16::TConnector** Node;
        const char* LayerName;
    };
    std::vector<TSlot> slots = {{&StartNode, hvlayer::SupplyPipes}, {&EndNode, hvlayer::ReturnPipes}};
    if (HasSecondConnectorPair()) {
        slots.push_back({&SecondSupplyNode, hvlayer::SupplyPipes});
        slots.push_back({&SecondReturnNode, hvlayer::ReturnPipes});
    }
    for (const TSlot& slot : slots) {
        TLayer16* layer = picture->TypedLayer(slot.LayerName);
        if (!layer) continue;
        for (int32_t made = 0; !*slot.Node;) {
            TPrzewod* best = nullptr;
            bool bestAtStart = true;
            int32_t bestDistance = ConnectionCatchDistance;
            for (int32_t i = 0; i < layer->Count(); ++i) {
                auto* pipe = CachedCast<TPrzewod>(layer->At(i));
                if (!pipe) continue;
                for (bool atStart : {true, false}) {
                    if (!OdbEndIsFree(atStart ? pipe->StartNode : pipe->EndNode)) continue;
                    const int32_t px = atStart ? pipe->X : AddCoord16(pipe->X, pipe->DX);
                    const int32_t py = atStart ? pipe->Y : AddCoord16(pipe->Y, pipe->DY);
                    const int32_t distance = DistanceTo(px, py);
                    if (distance >= bestDistance) continue;
                    best = pipe;
                    bestAtStart = atStart;
                    bestDistance = distance;
                }
            }
            if (!best) break;
            JoinPipeEnd(*best, bestAtStart);
            // A pipe that fills no slot would be found again and again.
            if (++made > layer->Count() + 1) return true;
        }
    }
    return true;
}

void TReciver4Connectors::JoinPipeEnd(TPrzewod& pipe, bool atStart)
{
    v16::TConnector** slot = nullptr;
    if (pipe.ObjectKind == okSupplyPipe)
        slot = !StartNode ? &StartNode : (HasSecondConnectorPair() && !SecondSupplyNode ? &SecondSupplyNode : nullptr);
    else if (pipe.ObjectKind == okReturnPipe)
        slot = !EndNode ? &EndNode : (HasSecondConnectorPair() && !SecondReturnNode ? &SecondReturnNode : nullptr);
    if (!slot) return;
    v16::TConnector*& end = atStart ? pipe.StartNode : pipe.EndNode;
    if (!end) {
        // The pipe joins by its own rule when the receiver offers it a connection point.
        pipe.ConnectToFourConnectorReceiver(this);
        if (end) return;
    }
    if (!end) {
        end = new v16::TConnector(atStart ? pipe.X : AddCoord16(pipe.X, pipe.DX),
                                  atStart ? pipe.Y : AddCoord16(pipe.Y, pipe.DY));
        if (TVectPicture16* picture = GetPicture()) picture->AddToConnectorsLayer(end);
        end->AttachObject(&pipe);
    }
    end->AttachObject(this);
    *slot = end;
    ConnectionsChanged();
}

TDzialka* TReciver4Connectors::GetSupplyPipe() const { return OdbPipeOnNode(SecondSupplyNode, okSupplyPipe); }

TDzialka* TReciver4Connectors::GetReturnPipe() const { return OdbPipeOnNode(SecondReturnNode, okReturnPipe); }

void TReciver4Connectors::SetSymbol(const std::string& value)
{
    const std::string upper = AnsiUpperCase(value);
    if (upper == Symbol) return;
    Symbol = upper;
    CatalogItem = nullptr;
    if (const void* item = GetCatalogItem()) ObjectSubtype = CatalogItemSubtype(item);
}

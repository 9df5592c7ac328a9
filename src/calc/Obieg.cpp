/*
 * Streams the circuits of a run and works out two gravity figures from them.
 * GravityPressureDifference turns the span of circuit heights into one pressure; that value goes
 * into GravitySurplus, which takes the losses of the unbranched runs at each receiver off it and
 * leaves the rest on the receiver. Given a TSummationKept, it fetches losses and return sections
 * through it, so the walks of the same summation can take those answers again. StoreCircuitResults
 * writes the circuits of the current calculation object, or an empty collection when there are
 * none.
 */
#include "calc/Obieg.h"

#include <algorithm>

#include "calc/CalcRun.h"
#include "calc/PressureWalks.h"
#include "foundation/CachedCast.h"
#include "foundation/HeatCarrier.h"
#include "foundation/StreamValues16.h"
#include "foundation/TypedItems16.h"
#include "model/DOgol.h"
#include "model/Odbior.h"

namespace {

int ObiegInitCount = 0;

// The pressure values of the section and of the parents above it while each is there, has at most
// one child and starts at no equipment.
double ObiegRunLoss(TDzialka* start, TSummationKept* kept)
{
    const auto loss = [kept](TDzialka& s) {
        if (!kept) return s.PressureLoss();
        if (!PressureIsPipe(s)) {
            auto* receiver = CachedCast<TOdbiornik>(&s);
            return receiver ? kept->ReceiverLoss(*receiver) : s.PressureLoss();
        }
        // A loss the summation keeps already (carried from the last one) is the pipe's answer.
        if (const double* value = kept->FindLoss(&s)) return *value;
        const double value = s.PressureLoss();
        kept->KeepLoss(&s, value);
        return value;
    };
    if (!start) return 0;
    double sum = loss(*start);
    // The start section counts whatever its own kind; the climb stops before the first parent that
    // forks or starts at equipment. With losses of 50, 30 and 20 Pa going up, where the third
    // section has two children, the sum is 80.
    for (TDzialka* s = start->Parent; s && s->ChildCount() <= 1 && !s->IsEquipmentConnection(); s = s->Parent)
        sum += loss(*s);
    return sum;
}

}  // namespace

TObieg::TObieg(TOdbiornik* receiver, double height) : Receiver(receiver), Height(height)
{
    if (receiver) ReceiverNumber = receiver->ObjectNumber;
}

void TObieg::Load(TObjectStream16& s)
{
    ReceiverNumber = ReadValue16<int32_t>(s);
    for (double* v : {&Height, &CircuitPressureDrop, &SecondResult, &FlowChange, &GravityPressure})
        *v = ReadReal48Value16(s);
}

void TObieg::Store(TObjectStream16& s)
{
    // Until a receiver is linked, the number that was read stands in for it, so a circuit that was
    // loaded stores the same number back.
    WriteValue16<int32_t>(s, Receiver ? Receiver->ObjectNumber : ReceiverNumber);
    for (double v : {Height, CircuitPressureDrop, SecondResult, FlowChange, GravityPressure}) WriteReal48Value16(s, v);
}

void TObieg::StoreResults(TObjectStream16& s)
{
    if (Receiver) GravityPressure = Receiver->CircuitGravityPressure();
    // The size is a 4-byte number and four 6-byte reals, 28 bytes; a value added to the record
    // below must be added here too.
    TRecordWriter16<4 + 4 * 6> w(s);
    w.Value<int32_t>(Receiver ? Receiver->ObjectNumber : ReceiverNumber);
    w.Real48(Height);
    w.Real48(CircuitPressureDrop);
    w.Real48(GravityPressure);
    w.Real48(FlowChange);
    w.Done();
}

TObiegi::TObiegi(bool ownsItems) : TLinesColl16(DefaultCapacity, nullptr), OwnsItems(ownsItems) {}

TObiegi::~TObiegi()
{
    // The base frees through its own FreeItem: a collection that only refers lets go first.
    if (!OwnsItems) DeleteAll();
}

void TObiegi::FreeItem(TObject* item)
{
    if (OwnsItems) delete item;
}

std::unique_ptr<TStreamableObject16> TObiegi::GetItem(TObjectStream16& s) { return GetItemOf16<TObieg>(s); }

double TObiegi::GravityPressureDifference(const TDOgol& general) const
{
    if (GetCount() <= 1 || general.Params.SkipMinPresetLoss != 0) return 0;
    const double supply = general.SupplyTemperature;
    const double back = supply - general.TemperatureDifference;
    // Pascals per metre of height, positive as cooler water is denser. Densities of 978 and 962
    // give 16 * 9.81 = 157, so circuits at 2 m and 8 m differ by about 942 Pa.
    const double drg = (HeatCarrierDensity(back) - HeatCarrierDensity(supply)) * 9.81;
    double lowest = 1000000, highest = -1000000;
    for (int32_t i = 0; i < GetCount(); ++i) {
        lowest = std::min(lowest, Circuit(i)->Height);
        highest = std::max(highest, Circuit(i)->Height);
    }
    return (highest - lowest) * drg;
}

void TObiegi::GravitySurplus(double difference, TSummationKept* kept) const
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        TOdbiornik* receiver = Circuit(i)->Receiver;
        if (!receiver) continue;
        // In the calculated tree the receiver has no children; its return section is found at its
        // return node.
        TDzialka* back = kept ? kept->ReturnOf(*receiver) : PressureReturnOf(*receiver);
        const double sum = ObiegRunLoss(receiver, kept) + ObiegRunLoss(back, kept);
        // A difference of 900 Pa over runs losing 250 and 150 leaves 500; a difference of 300
        // would leave 0.
        receiver->SetGravitySurplus(difference > sum ? difference - sum : 0);
    }
}

void StoreCircuitResults(TObjectStream16& s)
{
    if (CurrentCalcObject && CurrentCalcObject->AllCircuits) {
        CurrentCalcObject->AllCircuits->StoreResults(s);
        return;
    }
    TObiegi none;
    none.StoreResults(s);
}

void InitObiegUnit()
{
    if (ObiegInitCount++ == 0) RegisterStreamClass16(StreamClass16<TObieg>());
}

void DoneObiegUnit()
{
    if (ObiegInitCount > 0) --ObiegInitCount;
}

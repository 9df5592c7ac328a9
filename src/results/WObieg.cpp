#include "results/WObieg.h"

#include "foundation/StreamValues16.h"

void TWObieg::Load(TObjectStream16& s)
{
    ReceiverNumber = ReadValue16<int32_t>(s);
    for (double* v : {&Height, &CircuitPressureDrop, &GravityPressure, &FlowChange}) *v = ReadReal48Value16(s);
}

void TWObieg::Store(TObjectStream16& s)
{
    // The results record is the one the run writes.
    StoreResults(s);
}

// What the fitting settings of a section take up of a pressure that the section has to lose.
#include "model/NastDzt.h"

#include "catalog16/DztPreset.h"
#include "model/Dzialka.h"

namespace {

bool NastTakesPressure(const TDKDzt0* item) { return dynamic_cast<const TDKRKvDztDat*>(item) != nullptr; }

// The entry's size: the one the valve chose, else the entry's, else the section's.
int NastEntrySize(const TNastDztItems::TEntry& e)
{
    if (e.Item->ChosenSize != NoSize) return e.Item->ChosenSize;
    if (e.Size != NoSize) return e.Size;
    return e.Section ? e.Section->DiameterIndex : NoSize;
}

} // namespace

double TNastDztItems::Absorbs(double pressure) const
{
    if (!(pressure > 0)) return 0;
    for (const TEntry& e : Entries)
        if (e.Item && NastTakesPressure(e.Item)) return pressure;
    return 0;
}

void TNastDztItems::UpdateItems(double pressure)
{
    double left = pressure > 0 ? pressure : 0;
    for (const TEntry& e : Entries) {
        if (!e.Item || !NastTakesPressure(e.Item)) continue;
        const double flow = e.Section && e.Section->VolumeFlow > 0 ? e.Section->VolumeFlow : 0;
        e.Item->Select(NastEntrySize(e), left, 0, flow);
        if (left < 0) left = 0;
    }
}

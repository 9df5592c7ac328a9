#include "results/WPom.h"

#include <cmath>

#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"

void TWPom::Load(TObjectStream16& s)
{
    TPom::Load(s);
    QHeaters = ReadReal48Value16(s);
    QGains = ReadValue16<int32_t>(s);
}

void TWPom::Store(TObjectStream16& s)
{
    TPom::Store(s);
    WriteReal48Value16(s, QHeaters);
    WriteValue16<int32_t>(s, QGains);
}

std::string TWPom::RoomLine() const
{
    const double heaters = IsEmptyReal(QHeaters) ? 0 : QHeaters;
    const double gains = QGains == EmptyInt ? 0 : QGains;
    double deficit = EmptyReal;
    if (HeatLoss != EmptyInt) {
        deficit = HeatLoss - gains - heaters;
        if (std::abs(deficit) < 1) deficit = 0;
    }
    const double share = heaters != 0 ? heaters / (heaters + gains) : 0;
    return PadRightText(Symbol, 8, true) + "¦ " + SmallIntToText(DesignTemperature, 4) + "  ¦" + IntToText(HeatLoss, 8) +
           " ¦" + IntToText(QGains, 8) + " ¦" + RealToText(8, 0, deficit) + " ¦" + RealToText(7, 0, QHeaters) + " ¦" +
           RealToText(7, 3, share) + " ";
}

#include "model/WPom.h"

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

double TWPom::Deficit() const
{
    if (HeatLoss == EmptyInt) return EmptyReal;
    const double heaters = IsEmptyReal(QHeaters) ? 0 : QHeaters;
    const double gains = QGains == EmptyInt ? 0 : QGains;
    const double deficit = HeatLoss - gains - heaters;
    return std::abs(deficit) < 1 ? 0 : deficit;
}

double TWPom::HeatersShare() const
{
    const double heaters = IsEmptyReal(QHeaters) ? 0 : QHeaters;
    const double gains = QGains == EmptyInt ? 0 : QGains;
    return heaters != 0 ? heaters / (heaters + gains) : 0;
}

std::string TWPom::RoomLine() const
{
    return PadRightText(Symbol, 8, true) + "¦ " + SmallIntToText(DesignTemperature, 4) + "  ¦" + IntToText(HeatLoss, 8) +
           " ¦" + IntToText(QGains, 8) + " ¦" + RealToText(8, 0, Deficit()) + " ¦" + RealToText(7, 0, QHeaters) + " ¦" +
           RealToText(7, 3, HeatersShare()) + " ";
}

#include "model/WOdbInny.h"

#include "foundation/Symbols16.h"
#include "foundation/Utils16.h"
#include "model/DMResAddMatItems.h"
#include "model/HvVectPicture.h"
#include "model/WOgol.h"
#include "model/Wyniki.h"
#include "platform/rtl/StrTables.h"

void TWOdbInny::Load(TObjectStream16& s)
{
    LoadResults(s);
    Children.clear();
    StateFlags = 0;
    IsResult = true;
}

void TWOdbInny::Store(TObjectStream16& s)
{
    // The cooling read is the one the calculation used: the record holds it already.
    TOdbInny::Store(s);
    StoreResultValues(s);
}

double TWOdbInny::WaterVolume() { return Capacity == EmptySmallInt ? EmptyReal : Capacity; }

void TWOdbInny::GetLine(int32_t line, std::string& text)
{
    text.clear();
    if (line != 0) return;
    text = WordToSymbol16(static_cast<uint16_t>(Designation.Prefix), 5) + "¦" + IntToSymbol16(Designation.Number, 7) +
           "¦" + IntToStrWidth(HeatOutput, 6) + "¦" + FloatToStrWidth(7, 4, Flow) + "¦" +
           FloatToStrWidth(6, 2, FInletTemperature) + "¦" + ByteToStrWidth(DesignCooling, 3) + " ¦" +
           IntToStrWidth(Resistance, 6) + "¦" + SmallIntToStrWidth(Capacity, 4) + " ¦" + PadStrRight(Description, 40);
}

void TWOdbInny::GetResultTableLine(int32_t line, std::string& text)
{
    text.clear();
    if (line != 0) return;
    text = std::string(21, ' ') + "¦" + LoadStr(56233) + PadStrRight(Description, 42) + "¦" +
           FloatToStrWidth(8, 0, PressureLossValue);
}

void TWOdbInny::GetCircuitHeaderText(std::string& text)
{
    TOdbiornik::GetCircuitHeaderText(text);
    text += LoadStr(56232) + IntToSymbol16(Designation.Number, 6) + "  " + PadStrRight(Description, 40);
}

void TWOdbInny::CompleteResults(TWyniki& results)
{
    const double volume = WaterVolume();
    if (results.General && volume != EmptyReal) {
        double& total = results.General->InstallationWaterVolume;
        total = (total == EmptyReal ? 0 : total) + volume;
    }
    if (DM_ResAddMatItems)
        DM_ResAddMatItems->AddItem(DisplaySymbol, Description, EmptyReal, CatSymbol, Size, DisplayProducer);
}

void TWOdbInny::OnSelect() { TellResultObjectSelected(OtherReceiversResultTab, *this); }

void TWOdbInny::AttachedSelected(TGraphObject16* obj) { TellResultObjectSelectedByLabel(OtherReceiversResultTab, *this, obj); }

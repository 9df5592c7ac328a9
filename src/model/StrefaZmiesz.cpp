#include "model/StrefaZmiesz.h"

#include "foundation/EmptyValues.h"
#include "foundation/HeatCarrier.h"
#include "model/Zmiesz.h"

TStrefaZmiesz::TStrefaZmiesz(TDzialka* section, int32_t level) : TOdbiornik(0, 0, 0, 0), Level(level)
{
    ResetState();
    SupplySection = section;
    ReturnSection = section ? section->Partner : nullptr;
    if (ReturnSection && ReturnSection->Parent) {
        Designation = ReturnSection->Parent->Designation;
        Parent = ReturnSection->Parent;
    }
    if (SupplySection && SupplySection->Parent) Children.push_back(SupplySection->Parent);
    MixingSystem = ReturnSection ? ReturnSection->Equipment : nullptr;
    const uint8_t variant = MixingSystem ? MixingSystem->ObjectSubtype : 0;
    ObjectKind = variant == 3 || variant == 4 ? AdmixingKind : Kind;
    SetStyle(variant);
    SetInletTemperature(MixingSystem ? MixingSystem->TZmiesz : EmptyReal);
    FHeightDifference = MixingSystem ? MixingSystem->PrimaryHeight() : 0;
    DesignHeat = 0;
    FAddedPressure = 0;
    CalcValues[0] = 0;
    NeededPressure = EmptyReal;
    PrimaryPressure = RequiredPumpPressure = 0;
}

TStrefaZmiesz::~TStrefaZmiesz() { Attached.clear(); }

void TStrefaZmiesz::DetachSubNetwork()
{
    if (Parent) {
        Parent->Children.clear();
        Parent->Children.push_back(this);
    }
    if (!Children.empty() && Children.front()) {
        TDzialka* first = Children.front();
        first->Children.clear();
        first->Children.push_back(this);
    }
    if (SupplySection) SupplySection->Parent = nullptr;
    if (ReturnSection) ReturnSection->Parent = nullptr;
}

void TStrefaZmiesz::ReattachSubNetwork()
{
    // The secondary sections hang on their primary sections again, both ways.
    if (Parent) {
        Parent->Children.clear();
        if (ReturnSection) {
            Parent->Children.push_back(ReturnSection);
            ReturnSection->Parent = Parent;
        }
    }
    if (!Children.empty() && Children.front()) {
        TDzialka* first = Children.front();
        first->Children.clear();
        if (SupplySection) {
            first->Children.push_back(SupplySection);
            SupplySection->Parent = first;
        }
    }
}

double TStrefaZmiesz::EmittedHeat()
{
    if (DesignHeat == 0 && ReturnSection) DesignHeat = ReturnSection->DesignHeat;
    return DesignHeat;
}

double TStrefaZmiesz::GravityPressure()
{
    const double primaryReturn = Parent ? Parent->InletTemperature() : InletTemperature();
    const double secondarySupply = SupplySection ? SupplySection->InletTemperature() : InletTemperature();
    return -9.81 * HeatCarrierDensity((primaryReturn + secondarySupply) / 2) * HeightDifference();
}

double TStrefaZmiesz::PressureLoss()
{
    const uint8_t v = ObjectSubtype;
    if ((v == 3 || v == 4) && NeededPressure != EmptyReal) return NeededPressure;
    return 0;
}

double TStrefaZmiesz::ComputeFlow(double, double)
{
    Flow = Parent ? Parent->Flow : EmptyReal;
    return Flow;
}

double TStrefaZmiesz::CalculateActualOutput(double)
{
    ComputeFlow(0, 0);
    return 0;
}

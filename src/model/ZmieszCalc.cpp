// The mixing system in the calculation: its checks, the temperatures on its four sides, the
// primary flow its mixing draws, gravity pressures and the sizing of the second valve's pipe.
#include <algorithm>
#include <cmath>

#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "model/ArmAkces.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"
#include "platform/rtl/Utf8.h"
#include "foundation/CachedCast.h"

namespace {

constexpr uint8_t ZmCalcElementKind = 75;
// Mark of a mixing module inside a flat station: its connections are the station's.
constexpr uint32_t ZmCalcInStation = 0x8000000;
// The mixing iteration stops after this many passes even when it has not settled.
constexpr int ZmCalcMaxPasses = 100;

constexpr uint16_t ZmMsgNoMixingTemperature = 60058, ZmMsgTooWarm = 60059, ZmMsgNotAllPipes = 60060;
constexpr uint16_t ZmMsgSupplyPipes = 60061, ZmMsgReturnPipes = 60062, ZmMsgAsymmetric = 60063;
constexpr uint16_t ZmMsgBadFitting = 60124;

double ZmCalcValue(double v) { return v == EmptyReal ? 0 : v; }

double& ZmCalcFlowOf(TDzialka& s, bool base) { return base ? s.BaseFlow : s.Flow; }

std::unique_ptr<TPrzewod> ZmCalcInternalPipe(const TZmieszObject& owner)
{
    auto pipe = std::make_unique<TPrzewod>(0, 0, 0, 0);
    pipe->InternalOf = &owner;
    pipe->ResetState();
    return pipe;
}

} // namespace

void TZmieszObject::ResetState()
{
    TZmieszObject0::ResetState();
    ValvePipe = ZmCalcInternalPipe(*this);
    SecondValvePipe = ZmCalcInternalPipe(*this);
}

void TZmieszObject::ResetStatePartly()
{
    TZmieszObject0::ResetStatePartly();
    dPpomp = EmptyReal;
    ValvePipe.reset();
    SecondValvePipe.reset();
    AssignDefaultValveKinds(true);
}

void TZmieszObject::CheckConnectorCounts(uint8_t elementKind, uint16_t notAll, uint16_t supply, uint16_t ret)
{
    TErrors& errors = Errors16();
    if (std::any_of(Connectors.begin(), Connectors.end(), [](const v16::TConnector* c) { return !c; }))
        errors.AddError(elementKind, ObjectNumber, 0, 0, notAll);
    const auto crowded = [this](int a, int b) {
        return (Connectors[a] && Connectors[a]->AttachedCount() > 2) ||
               (Connectors[b] && Connectors[b]->AttachedCount() > 2);
    };
    if (crowded(0, 1)) errors.AddError(elementKind, ObjectNumber, 0, 0, supply);
    if (crowded(2, 3)) errors.AddError(elementKind, ObjectNumber, 0, 0, ret);
}

void TZmieszObject::CheckConnections()
{
    if (StateFlags & ZmCalcInStation) return;
    CheckConnectorCounts(ZmCalcElementKind, ZmMsgNotAllPipes, ZmMsgSupplyPipes, ZmMsgReturnPipes);
    TErrors& errors = Errors16();
    const auto test = [this, &errors](TGraphObject16* fitting) {
        if (!fitting || IsValidValveKind(fitting->ObjectSubtype)) return;
        const auto* arm = CachedCast<const TArmObject>(fitting);
        std::string symbol = arm ? arm->Symbol : std::string();
        symbol = Utf8Left(symbol, 32);
        errors.AddErrorName(0, fitting->ObjectNumber, 0, 0, ZmMsgBadFitting, symbol);
    };
    switch (ObjectSubtype) {
    case 0: case 3:
        if (!Valve || !SecondValve) SetupFittings(true, EmptyInt);
        test(Valve);
        test(SecondValve);
        break;
    case 1: case 2: case 6: case 7: case 8: case 9: case 10: case 11:
        if (!Valve) SetupFittings(true, EmptyInt);
        test(Valve);
        break;
    default: break;
    }
}

void TZmieszObject::CheckData()
{
    dPpomp = D_dPpump;
    TZmiesz = TZmieszDane;
    TErrors& errors = Errors16();
    if (IsMixing() && ObjectKind != okPumpModule) {
        const TDOgol* general = GeneralDataOf(*this);
        if (TZmiesz == EmptyReal) {
            errors.AddError(ZmCalcElementKind, ObjectNumber, 0, 0, ZmMsgNoMixingTemperature);
        } else if (general && general->SupplyTemperature != TDOgol::EmptyInt16 &&
                   !(TZmiesz < general->SupplyTemperature + 0.0001)) {
            errors.AddErrorNameValues(ZmCalcElementKind, ObjectNumber, 0, 0, ZmMsgTooWarm, std::string(), TZmiesz,
                                      general->SupplyTemperature);
        }
    }
    const uint8_t v = ObjectSubtype;
    auto* valve = CachedCast<TArmObject>(Valve);
    const bool throughValvePipe = (v >= 1 && v <= 2) || (v >= 6 && v <= 11) || v == 16;
    if (Valve && throughValvePipe && ValvePipe) {
        if (TDzialka* s = GetPrzewForAtmatAkces(Valve)) {
            ValvePipe->SeriesIndex = s->SeriesIndex;
            ValvePipe->DiameterIndex = s->DiameterIndex;
            // Like the second valve's pipe, it carries only the mark of an internal pipe.
            ValvePipe->StateFlags &= 2;
            if (valve) ValvePipe->MatchFittingDn(*valve, ValveDn());
        }
    } else if (valve && !throughValvePipe) {
        if (auto* s = CachedCast<TPrzewod>(GetPrzewForAtmatAkces(Valve))) s->MatchFittingDn(*valve, ValveDn());
    }
    if (SecondValve && SecondValvePipe && (v == 0 || v == 3)) {
        if (TDzialka* s2 = GetPrzewForAtmatAkces(SecondValve)) {
            const TZmieszPoint p6 = SymbolPoint(6), p10 = SymbolPoint(10);
            TPrzewod& pipe = *SecondValvePipe;
            pipe.SeriesIndex = s2->SeriesIndex;
            pipe.DiameterIndex = s2->DiameterIndex;
            const double length = std::abs(Rotated ? p6.X - p10.X : p6.Y - p10.Y) / 100.0;
            pipe.SetLength(length);
            pipe.CalculatedLength = length;
            pipe.X = p10.X;
            pipe.Y = p10.Y;
            pipe.DX = p10.X - p6.X;
            pipe.DY = p10.Y - p6.Y;
            pipe.DiameterIndex = 254;
            pipe.StateFlags &= 2;
            if (auto* second = CachedCast<TArmObject>(SecondValve)) pipe.MatchFittingDn(*second);
        }
    }
}

TDzialka* TZmieszObject::GetPrzewForAtmatAkces(TGraphObject16* fitting)
{
    switch (ObjectSubtype) {
    case 0: case 3:
        if (fitting && fitting == Valve) return FirstSection();
        if (fitting && fitting == SecondValve) return SecondSection();
        return nullptr;
    case 6: case 11: return SecondSection();
    case 5: case 12: case 13: case 14: case 15: return nullptr;
    default: return fitting && fitting == Valve ? FourthSection() : nullptr;
    }
}

bool TZmieszObject::IsDirectlyOnSource() const
{
    for (TDzialka* s : {FirstSection(), ThirdSection()})
        for (; s; s = s->Parent)
            if (s->ChildCount() > 1) return false;
    return true;
}

void TZmieszObject::CheckSymmetry()
{
    TDzialka* second = SecondSection();
    TDzialka* fourth = FourthSection();
    if (second && fourth && fourth->Partner == second)
        second->Partner = fourth;
    else
        Errors16().AddError(ZmCalcElementKind, ObjectNumber, 0, 0, ZmMsgAsymmetric);
}

double TZmieszObject::Mixing(bool base)
{
    TDzialka* p = FirstSection();
    TDzialka* r = SecondSection();
    // Without its sections there is nothing to work out: the system passes no flow.
    if (!p || !r) return ZmCalcValue(G1);
    if (!FlowAnalysisRunning) {
        const double tR = r->OutletTemperature();
        G2 = ZmCalcValue(ZmCalcFlowOf(*r, base));
        double tP = p->OutletTemperature();
        if (!IsMixing()) {
            TZmiesz = tP;
            G1 = G2;
        } else {
            // The primary supply's temperature depends on its flow through its heat loss: repeat
            // until it settles, or stops settling (a bounded number of passes, or no number).
            for (int pass = 0; pass < ZmCalcMaxPasses; ++pass) {
                const double tOld = tP;
                TZmiesz = TZmieszDane;
                if (tP > TZmiesz) {
                    const double tr = tR > TZmiesz - 3 ? TZmiesz - 10 : tR;
                    G1 = G2 - G2 * (TZmiesz - tP) / (tr - tP);
                } else {
                    G1 = G2;
                    TZmiesz = tP;
                }
                ZmCalcFlowOf(*p, base) = G1;
                tP = p->OutletTemperature();
                if (!(std::abs(tP - tOld) >= 0.01)) break;
            }
            if (!base) p->Flow = 0;
        }
    }
    if (TDzialka* fourth = FourthSection()) fourth->SetInletTemperature(TZmiesz);
    return ZmCalcValue(G1);
}

double TZmieszObject::CalculateMixing() { return Mixing(false); }

double TZmieszObject::CalculateMixingBase() { return Mixing(true); }

double TZmieszObject::TzPrim() const
{
    TDzialka* s = FirstSection();
    return s ? s->OutletTemperature() : EmptyReal;
}

double TZmieszObject::TpSec() const
{
    TDzialka* s = SecondSection();
    return s ? s->OutletTemperature() : EmptyReal;
}

double TZmieszObject::G1cor() const
{
    const uint8_t v = ObjectSubtype;
    if (v == 5 || v == 12 || v == 15)
        if (const auto* header = CachedCast<const TLowLossHeaderObject>(this))
            return G1 * header->GetPrimLowLossHeaderMInc();
    return G1;
}

double TZmieszObject::TpPrim() const
{
    const double g1 = G1cor();
    if (G2 >= g1) return TpSec();
    return ((g1 - G2) * TzPrim() + G2 * TpSec()) / g1;
}

double TZmieszObject::PrimaryHeight() const
{
    if (!Connectors[0] || !Connectors[2]) return 0;
    return (Connectors[2]->Y - Connectors[0]->Y) / 100.0;
}

double TZmieszObject::SecondaryHeight() const
{
    if (!Connectors[1] || !Connectors[3]) return 0;
    return (Connectors[3]->Y - Connectors[1]->Y) / 100.0;
}

double TZmieszObject::PrimaryGravityPressure() const
{
    return -PrimaryHeight() * 9.81 * HeatCarrierDensity((TzPrim() + TpPrim()) / 2);
}

double TZmieszObject::SecondaryGravityPressure() const
{
    return SecondaryHeight() * 9.81 * HeatCarrierDensity((TzSec() + TpSec()) / 2);
}

void TZmieszObject::SizeSecondValvePipe(uint8_t minIndex)
{
    if (!SecondValvePipe) return;
    TPrzewod& pipe = *SecondValvePipe;
    TDKRur* series = DaneKat && pipe.SeriesIndex < 37 ? DaneKat->SlotSeries(pipe.SeriesIndex) : nullptr;
    int m = minIndex;
    if (series) m = std::max<int>(m, DaneKat->SlotLowestRow(pipe.SeriesIndex));
    const double rho = HeatCarrierDensity(pipe.InletTemperature());
    pipe.VolumeFlow = ZmCalcValue(pipe.Flow) / rho;
    if (series) {
        const TDOgol* general = GeneralDataOf(*this);
        pipe.DiameterIndex = series->SelectSize(0xFFFF, m, pipe.VolumeFlow, DaneKat->SlotRoughness(pipe.SeriesIndex) / 1000,
                                                DaneKat->SlotScale(pipe.SeriesIndex) / 1000,
                                                DaneKat->SlotMaxFactor(pipe.SeriesIndex),
                                                general ? general->Params.Rmax : 150,
                                                DaneKat->SlotHighestRow(pipe.SeriesIndex));
    }
    pipe.VolumeFlow *= 3600;
}

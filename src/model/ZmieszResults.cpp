// Catalog equipment read back from the results file.
#include <cmath>
#include <memory>

#include "drawing16/VectPicture16.h"
#include "foundation/StreamValues16.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"

double ResultsReserveHeat = EmptyReal;

namespace {

void ZmResReadSectionIds(TZmieszObject& m, TObjectStream16& s)
{
    for (int32_t& id : m.ResultSectionIds) id = ReadValue16<int32_t>(s);
}

void ZmResResolveSections(TZmieszObject& m)
{
    TVectPicture16* picture = m.GetPicture();
    for (size_t i = 0; i < m.ResultSections.size(); ++i) {
        TGraphObject16* found =
            picture && m.ResultSectionIds[i] >= 0 ? picture->FindObjectById(m.ResultSectionIds[i]) : nullptr;
        m.ResultSections[i] = dynamic_cast<TDzialka*>(found) ? found : nullptr;
    }
}

} // namespace

void TWLowLossHeaderObject::Load(TObjectStream16& s)
{
    TLowLossHeaderObject::Load(s);
    ZmResReadSectionIds(*this, s);
    IsResult = true;
    G1 = ReadReal48Value16(s);
    G2 = ReadReal48Value16(s);
    D_Size = s.ReadStr();
    CatSymbol = s.ReadStr();
    V = ReadValue16<double>(s);
    Vmax = ReadValue16<double>(s);
    Gmax = ReadValue16<double>(s);
    dPBoilerSide = ReadValue16<double>(s);
    dPInstallationSide = ReadValue16<double>(s);
    AddedconTdq_VDNSprz = false;
}

void TWLowLossHeaderObject::Store(TObjectStream16& s)
{
    StoreResultRecord(s, {G1, D_Size, CatSymbol, dPBoilerSide, dPInstallationSide}, Vmax, Gmax);
}

void TWLowLossHeaderObject::ResolveLinks()
{
    TLowLossHeaderObject::ResolveLinks();
    ZmResResolveSections(*this);
}

void TWHeatBufferObject::Load(TObjectStream16& s)
{
    THeatBufferObject::Load(s);
    IsResult = true;
    ZmResReadSectionIds(*this, s);
    G1 = ReadReal48Value16(s);
    G2 = ReadReal48Value16(s);
    D_Size = s.ReadStr();
    CatSymbol = s.ReadStr();
    Vmin = ReadValue16<double>(s);
    V = ReadValue16<double>(s);
    PowerReserve = StoredReserve = ReadValue16<double>(s);
    const int32_t k = StoredSimultaneity = ReadValue16<int32_t>(s);
    SimultAptStNo = k >= 100000 ? k / 100000.0 : k;
    QhwSim = ReadValue16<double>(s);
    QHv = ReadValue16<double>(s);
    NeerestFlatStationPipeVolume = ReadValue16<double>(s);
    dPBoilerSide = ReadValue16<double>(s);
    dPInstallationSide = ReadValue16<double>(s);
    if (ResultsReserveHeat == EmptyReal) ResultsReserveHeat = 0;
    if (PowerReserve != EmptyReal) {
        ResultsReserveHeat += PowerReserve;
        PowerReserve = std::abs(PowerReserve);
    }
}

void TWHeatBufferObject::Store(TObjectStream16& s)
{
    StoreResultRecord(s, {G1, D_Size, CatSymbol, dPBoilerSide, dPInstallationSide}, V, StoredReserve,
                      StoredSimultaneity);
}

void TWHeatBufferObject::ResolveLinks()
{
    THeatBufferObject::ResolveLinks();
    ZmResResolveSections(*this);
}

void TWPumpModuleObject::Load(TObjectStream16& s)
{
    TPumpModuleObject::Load(s);
    IsResult = true;
    auto pipe = std::make_unique<TPrzewodP>();
    pipe->LoadResults(s);
    SecondValvePipe = std::move(pipe);
    ZmResReadSectionIds(*this, s);
    G2 = ReadReal48Value16(s);
    dPpomp = ReadReal48Value16(s);
    for (double* v : {&H, &dPr, &Hr, &dPCor, &HCor, &V}) *v = ReadValue16<double>(s);
    D_SymbolPump = s.ReadStr();
    CatSymbol = s.ReadStr();
    if (!CatSymbol.empty()) {
        GetCatItem();
        Symbol = CatSymbol;
    }
}

void TWPumpModuleObject::Store(TObjectStream16& s)
{
    StoreResultRecord(s, D_SymbolPump, CatSymbol);
}

void TWPumpModuleObject::ResolveLinks()
{
    TPumpModuleObject::ResolveLinks();
    ZmResResolveSections(*this);
}

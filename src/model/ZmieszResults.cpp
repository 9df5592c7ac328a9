// Catalog equipment read back from the results file.
#include <cmath>
#include <memory>

#include "drawing16/VectPicture16.h"
#include "foundation/StreamValues16.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"
#include "platform/rtl/TypInfo.h"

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
    pipe->InternalOf = this;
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

namespace {

// The properties both sized result kinds show, then the kind's own.
template <class S>
std::vector<TPropInfo> SizedResultProperties(std::vector<TPropInfo> own)
{
    std::vector<TPropInfo> props{
        MakeProp<S>("Symbol", [](const S& s) { return s.Symbol; }, [](S&, const std::string&) {}),
        MakeProp<S>("D_Size", [](const S& s) { return s.D_Size; }, [](S&, const std::string&) {}),
        MakeProp<S>("Size", [](const S& s) { return s.Size(); }, [](S&, const std::string&) {}),
        MakeProp<S>("G2", [](const S& s) { return s.G2; }, [](S&, double) {}),
        MakeProp<S>("dPBoilerSide", [](const S& s) { return s.dPBoilerSide; }, [](S&, double) {}),
        MakeProp<S>("dPInstallationSide", [](const S& s) { return s.dPInstallationSide; }, [](S&, double) {}),
    };
    for (auto& p : own) props.push_back(std::move(p));
    return props;
}

}  // namespace

void RegisterWSizedEquipmentProperties()
{
    using H = TWLowLossHeaderObject;
    RegisterPublishedProperties<H>(SizedResultProperties<H>({
        MakeProp<H>("G1", [](const H& s) { return s.G1; }, [](H&, double) {}),
        MakeProp<H>("Gmax", [](const H& s) { return s.Gmax; }, [](H&, double) {}),
    }));
    using B = TWHeatBufferObject;
    RegisterPublishedProperties<B>(SizedResultProperties<B>({
        MakeProp<B>("Vmin", [](const B& s) { return s.Vmin; }, [](B&, double) {}),
        MakeProp<B>("V", [](const B& s) { return s.V; }, [](B&, double) {}),
        MakeProp<B>("PowerReserve", [](const B& s) { return s.PowerReserve; }, [](B&, double) {}),
    }));
}

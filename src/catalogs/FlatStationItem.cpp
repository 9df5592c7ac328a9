/*
 * Keeps a flat station's measured heat-exchanger data, pumps and valve links, and works out the
 * primary flow and return temperature for a hot-water draw-off. The stream constructors and Store
 * share one fixed field order. CalcHeatExchanger takes the heat from the water side and the flow
 * from CharacteristicFlow, which walks the characteristic and evaluates the polynomials around the
 * request. That walk relies on the ascending order made by Pack, so Pack has to run after edits
 * and before a calculation. Pump selection and the zone-valve tests look their symbols up in the
 * catalogs at the time of the call.
 */
#include "catalogs/FlatStationItem.h"

#include <algorithm>
#include <cmath>

#include "datafw/CatItems.h"
#include "datafw/CatLookUp.h"
#include "catalogs/CatDzt.h"
#include "catalogs/CatManifolds.h"
#include "catalogs/CatPumps.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/DMCatPumps.h"
#include "catalogs/EquipmentItems.h"
#include "catalogs/PumpSelection.h"
#include "foundation/FileVerInfo.h"
#include "foundation/HeatCarrier.h"
#include "foundation/ObjStream.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

// An empty coefficient must not enter the sum as the marker value EmptyReal, so it becomes 0.
double FlatItemTerm(double a) { return a == EmptyReal ? 0 : a; }

double FlatItemInterpolate(double x, double xLo, double yLo, double xUp, double yUp)
{
    // Equal abscissas would divide by zero, so the lower ordinate is taken as it is.
    if (xLo == xUp) return yLo;
    // Each ordinate is weighted by the distance to the other point: x = 55 between (50, 600) and
    // (60, 800) gives (5 * 800 + 5 * 600) / 10 = 700.
    return ((x - xLo) * yUp + (xUp - x) * yLo) / (xUp - xLo);
}

// Walks the characteristic by one temperature after another (cold water, hot water, supply); a
// request outside the measured temperatures fails instead of reading past the list.
class FlatItemWalk {
public:
    FlatItemWalk(const std::vector<std::unique_ptr<THeatExchangerCharItem>>& items, double tcw, double thw, double ts, double vhw)
        : Items(items), Tcw(tcw), Thw(thw), Ts(ts), Vhw(vhw)
    {
    }

    bool Run(double& flow) { return Level(0, 0, flow); }

private:
    double Field(size_t i, int level) const
    {
        const THeatExchangerCharItem& item = *Items[i];
        return level == 0 ? item.TCW : item.THW;
    }

    // Chains the levels: cold water (0) leads to hot water (1), and hot water leads to the supply
    // temperature. With both water temperatures between measured values, one request ends in up to
    // four supply-temperature searches.
    bool Next(size_t start, int level, double& flow) { return level == 0 ? Level(start, 1, flow) : TsLevel(start, flow); }

    bool Level(size_t start, int level, double& flow)
    {
        const double request = level == 0 ? Tcw : Thw;
        size_t i = start;
        bool hasLower = false;
        size_t lower = 0;
        double lowerValue = 0;
        // Stops at the first item not below the request. Lower moves only when the value changes,
        // so it marks the first item of the nearest lower group: for cold-water values 5, 5, 10,
        // 10 and a request of 8, i ends at 2 and lower at 0. The next level can then search that
        // group from its beginning.
        while (i < Items.size() && Field(i, level) < request) {
            if (!hasLower || Field(i, level) != lowerValue) {
                hasLower = true;
                lower = i;
                lowerValue = Field(i, level);
            }
            ++i;
        }
        // Also the way out for an empty characteristic and for a request above the remaining
        // values.
        if (i >= Items.size()) return false;
        // An exact hit needs no lower neighbour, so a request equal to the lowest measured value
        // still succeeds.
        if (Field(i, level) == request) return Next(i, level, flow);
        if (!hasLower) return false;
        double yLo = 0, yUp = 0;
        // Both neighbours must give a flow; one failing makes the whole request fail, and the
        // caller's flow stays unchanged.
        if (!Next(lower, level, yLo) || !Next(i, level, yUp)) return false;
        // A request of 8 between cold-water values 5 (700 l/h) and 10 (500 l/h) gives (3 * 500 + 2
        // * 700) / 5 = 580 l/h.
        flow = FlatItemInterpolate(request, lowerValue, yLo, Field(i, level), yUp);
        return true;
    }

    bool TsLevel(size_t a, double& flow) const
    {
        while (a < Items.size() && Items[a]->TS < Ts) ++a;
        if (a >= Items.size()) return false;
        // An exact supply temperature is the item's own: the item before may belong to another
        // temperature group with the same supply temperature.
        if (Items[a]->TS == Ts) {
            flow = Items[a]->PrimaryFlow(Vhw);
            return true;
        }
        const size_t b = a > 0 ? a - 1 : 0;
        flow = FlatItemInterpolate(Ts, Items[b]->TS, Items[b]->PrimaryFlow(Vhw), Items[a]->TS, Items[a]->PrimaryFlow(Vhw));
        return true;
    }

    // Held by reference: the walk must not outlive the station's list, nor may the list change
    // during it.
    const std::vector<std::unique_ptr<THeatExchangerCharItem>>& Items;
    double Tcw, Thw, Ts, Vhw;
};

} // namespace

// Sums A[0] + A[1] * x + A[2] * x^2 and so on up to the sixth power. With A[0] = 50, A[1] = 40 and
// the rest empty, a draw-off of 10 l/min gives 450 l/h.
double THeatExchangerCharItem::PrimaryFlow(double x) const
{
    double result = FlatItemTerm(A[0]);
    double power = 1;
    for (size_t i = 1; i < A.size(); ++i) {
        power *= x;
        result += FlatItemTerm(A[i]) * power;
    }
    return result;
}

std::string THeatExchangerCharItem::HvParamsStr() const
{
    const auto text = [](double t) { return FloatToStrF(t, ffFixed, 15, 0); };
    return text(TS) + "/??  " + text(THW) + "/" + text(TCW);
}

int CompareHeatExchangerCharItems(const THeatExchangerCharItem& a, const THeatExchangerCharItem& b)
{
    // The first differing temperature decides: (10, 50, 65) comes before (10, 55, 60), although
    // its supply temperature is higher.
    for (const auto& [x, y] : {std::pair{a.TCW, b.TCW}, std::pair{a.THW, b.THW}, std::pair{a.TS, b.TS}}) {
        if (x < y) return -1;
        if (x > y) return 1;
    }
    return 0;
}

// Reads in the order Store writes: the base part, three temperatures, seven coefficients. These
// ten reals are the 80 bytes the station's reader assumes as the least size of an element, so a
// changed layout has to change that figure too.
THeatExchangerCharItem::THeatExchangerCharItem(TObjectStream& S) : TLinesItem(S)
{
    TCW = S.ReadDouble();
    THW = S.ReadDouble();
    TS = S.ReadDouble();
    for (double& a : A) a = S.ReadDouble();
}

void THeatExchangerCharItem::Store(TObjectStream& S)
{
    TLinesItem::Store(S);
    S.WriteDouble(TCW);
    S.WriteDouble(THW);
    S.WriteDouble(TS);
    for (double a : A) S.WriteDouble(a);
}

void THeatExchangerCharItem::GetCopy(TStreamableObject*& Target) const
{
    // With a null Target the new object belongs to the caller; a given Target must already be of
    // this class, since the cast does not check it.
    if (!Target) Target = new THeatExchangerCharItem;
    auto& t = static_cast<THeatExchangerCharItem&>(*Target);
    t.TCW = TCW;
    t.THW = THW;
    t.TS = TS;
    t.A = A;
}

bool THeatExchangerCharItem::IsEmpty() const
{
    // A coefficient of 0 counts as data here, although PrimaryFlow treats it like an empty one.
    return TLinesItem::IsEmpty() && TCW == EmptyReal && THW == EmptyReal && TS == EmptyReal &&
           std::all_of(A.begin(), A.end(), [](double a) { return a == EmptyReal; });
}

// Returns true only with vdh set; on failure vdh keeps the value it came with. The list must be in
// packed order.
bool TCatFlatStationItem::CharacteristicFlow(double tcw, double thw, double ts, double vhw, double& vdh) const
{
    return FlatItemWalk(FCharacteristic, tcw, thw, ts, vhw).Run(vdh);
}

bool TCatFlatStationItem::CalcHeatExchanger(double& qhw, double& tr, double tcw, double thw, double ts, double vhw,
                                            double& vdh) const
{
    const double tm = (tcw + thw) / 2;
    // Dividing by 60000 turns l/min into m3/s, so this is in kg/s: 12 l/min at a density of 1000
    // kg/m3 gives 0.2 kg/s. Warmed by 40 K at 4200 J/(kg K), that takes 33600 W.
    const double massFlow = HeatCarrierDensity(tm) * vhw / 60000;
    qhw = HeatCarrierSpecificHeat(tm) * (thw - tcw) * massFlow;
    // The heat is already valid when the characteristic fails, so a caller getting false can still
    // use qhw, while tr stays empty.
    tr = EmptyReal;
    if (!CharacteristicFlow(tcw, thw, ts, vhw, vdh)) {
        vdh = EmptyReal;
        return false;
    }
    // Without primary flow the exchanger cannot give the heat: no return temperature follows.
    if (!(vdh > 0)) return false;
    tr = ts;
    // Dividing by 3600000 turns l/h into m3/s. The specific heat is taken once at the supply
    // temperature; only the density is refined in the rounds below.
    const double c = HeatCarrierSpecificHeat(ts) * vdh / 3600000;
    // The return temperature depends on the density at the mean of supply and return, which
    // depends on the return temperature, so it is found by repetition starting from tr = ts. With
    // 33600 W, 720 l/h, 1000 kg/m3 and 4200 J/(kg K) the drop is 40 K, so a 65 °C supply returns
    // at 25 °C. It ends once a round moves tr by less than 0.01 K, or after ten rounds.
    for (int round = 0; round < 10; ++round) {
        const double previous = tr;
        tr = ts - qhw / (HeatCarrierDensity((ts + tr) / 2) * c);
        if (std::fabs(tr - previous) < 0.01) break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// TCatFlatStationItem

namespace {

// A list of one item class read after its 32-bit count; a count the bytes left cannot hold (each
// element takes at least MinBytes) fails the read.
template <class T>
void ReadFlatStationList(TObjectStream& S, std::vector<std::unique_ptr<T>>& List, int64_t MinBytes, const char* What)
{
    // The count is checked before any memory is reserved, so a damaged record cannot ask for a
    // huge list. With 200 bytes left and MinBytes 80 at most 2 elements fit, and a count of 3
    // throws. Dividing the bytes left avoids the overflow that multiplying the count could bring.
    const int32_t count = S.ReadInteger();
    if (count < 0 || count > (S.GetSize() - S.GetPosition()) / MinBytes)
        throw EReadError(std::string(What) + " past the end of the record.");
    List.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) List.push_back(std::make_unique<T>(S));
}

template <class T>
void StoreFlatStationList(TObjectStream& S, const std::vector<std::unique_ptr<T>>& List)
{
    S.WriteInteger(static_cast<int32_t>(List.size()));
    for (const auto& element : List) element->Store(S);
}

template <class T>
void CopyFlatStationList(const std::vector<std::unique_ptr<T>>& From, std::vector<std::unique_ptr<T>>& To)
{
    // The target is emptied first, so From and To must be different lists.
    To.clear();
    for (const auto& element : From) {
        // A null pointer makes GetCopy create the element, and the list takes ownership of it.
        TStreamableObject* copy = nullptr;
        element->GetCopy(copy);
        To.emplace_back(static_cast<T*>(copy));
    }
}

template <class T>
T* FlatStationListAt(const std::vector<std::unique_ptr<T>>& List, int32_t Index)
{
    // An index outside the list, negative ones included, gives nil instead of failing.
    return Index >= 0 && static_cast<size_t>(Index) < List.size() ? List[static_cast<size_t>(Index)].get() : nullptr;
}

template <class T>
T* FlatStationListInsert(std::vector<std::unique_ptr<T>>& List, int32_t Index)
{
    // A negative index inserts at the front and one past the end appends: index 7 in a list of 3
    // becomes 3. The returned pointer stays valid while the list grows, since the elements live on
    // the heap, and ends with the element's deletion.
    const size_t at = Index < 0 ? 0 : std::min(static_cast<size_t>(Index), List.size());
    return List.insert(List.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<T>())->get();
}

template <class T>
void FlatStationListDelete(std::vector<std::unique_ptr<T>>& List, int32_t Index)
{
    // An index outside the list is ignored; a pointer taken earlier to the deleted element is no
    // longer usable.
    if (Index >= 0 && static_cast<size_t>(Index) < List.size()) List.erase(List.begin() + Index);
}

template <class T>
bool FlatStationListEmpty(const std::vector<std::unique_ptr<T>>& List)
{
    // A list without elements counts as empty, and so does one holding nothing but empty elements.
    return std::all_of(List.begin(), List.end(), [](const auto& element) { return element->IsEmpty(); });
}

TPumpSymbolAndCatItem* FlatStationFindPump(const std::vector<std::unique_ptr<TPumpSymbolAndCatItem>>& pumps,
                                           const std::string& symbol)
{
    // Both sides are upper-cased, so case does not matter; among duplicates the first in list
    // order is found.
    const std::string wanted = AnsiUpperCase(symbol);
    for (const auto& pump : pumps)
        if (AnsiUpperCase(pump->GetProdSymbol()) == wanted) return pump.get();
    return nullptr;
}

bool FlatStationIsDpStabiliser(TCatItem* fitting) { return fitting && (fitting->GetTyp() == 7 || fitting->GetTyp() == 8); }

void FlatStationShowPumps(const std::vector<std::unique_ptr<TPumpSymbolAndCatItem>>& pumps, bool heating,
                          TControl* Control, const std::string& Text, const TSetTextEvent& OnSetText)
{
    if (!DM_CatFlatStations) return;
    TCatLookUp* list = heating ? DM_CatFlatStations->LUp_HvPumps : DM_CatFlatStations->LUp_HWCirPumps;
    // The pump catalog serving now: a reloaded or later one replaces the one of the last call.
    list->SetCat(DM_CatPumps ? DM_CatPumps->IndCat : nullptr);
    // The look-up belongs to the catalog module and is shared by the stations, so the symbols of
    // the previous call have to go first.
    list->Clear();
    for (const auto& pump : pumps) {
        const std::string symbol = pump->GetProdSymbol();
        if (!Trim(symbol).empty()) list->AddChosenSymbol(symbol);
    }
    // Only a windowed control can carry the pull-down; for another control the list is filled but
    // not shown.
    if (auto* control = dynamic_cast<TWinControl*>(Control))
        list->PullDown(control, rsCaption, OnSetText, Text);
}

}  // namespace

TCatFlatStationItem::TCatFlatStationItem()
{
    // All six links exist from construction on, because the symbol accessors and ValveLink
    // dereference them without a test.
    for (auto& valve : FValves) valve = std::make_unique<TSymbolAndDztCatItem>();
}

TCatFlatStationItem::TCatFlatStationItem(TObjectStream& S) : TCatDnConnDataItemCommon(S)
{
    // The order here is the file format and must match Store: twelve reals, six valve links, then
    // the three lists. A field changed on one side only would shift everything read after it.
    for (double* d : {&A0KvH2O, &A1KvH2O, &A2KvH2O, &A3KvH2O, &A0KvHv, &A1KvHv, &A2KvHv, &A3KvHv, &KvH2O, &KvHv,
                      &KvHvOut, &QHWmax_ls})
        *d = S.ReadDouble();
    for (auto& valve : FValves) valve = std::make_unique<TSymbolAndDztCatItem>(S);
    // A characteristic takes ten reals, a pump entry at least its string length.
    ReadFlatStationList(S, FCharacteristic, 80, "Heat-exchanger characteristics");
    ReadFlatStationList(S, FHeatingPumps, 2, "Heating pumps");
    ReadFlatStationList(S, FHwCirPumps, 2, "Circulation pumps");
}

// Defined here because the header only declares the pump and valve link classes, and the owning
// pointers need the complete types to delete them.
TCatFlatStationItem::~TCatFlatStationItem() = default;

void TCatFlatStationItem::Store(TObjectStream& S)
{
    TCatDnConnDataItemCommon::Store(S);
    for (double d : {A0KvH2O, A1KvH2O, A2KvH2O, A3KvH2O, A0KvHv, A1KvHv, A2KvHv, A3KvHv, KvH2O, KvHv, KvHvOut,
                     QHWmax_ls})
        S.WriteDouble(d);
    for (const auto& valve : FValves) valve->Store(S);
    StoreFlatStationList(S, FCharacteristic);
    StoreFlatStationList(S, FHeatingPumps);
    StoreFlatStationList(S, FHwCirPumps);
}

void TCatFlatStationItem::GetCopy(TStreamableObject*& Target) const
{
    // The station is created before the base part is copied, so the base is handed an object of
    // this class to fill.
    if (!Target) Target = new TCatFlatStationItem;
    TCatDnConnDataItemCommon::GetCopy(Target);
    auto& t = static_cast<TCatFlatStationItem&>(*Target);
    t.A0KvH2O = A0KvH2O;
    t.A1KvH2O = A1KvH2O;
    t.A2KvH2O = A2KvH2O;
    t.A3KvH2O = A3KvH2O;
    t.A0KvHv = A0KvHv;
    t.A1KvHv = A1KvHv;
    t.A2KvHv = A2KvHv;
    t.A3KvHv = A3KvHv;
    t.KvH2O = KvH2O;
    t.KvHv = KvHv;
    t.KvHvOut = KvHvOut;
    t.QHWmax_ls = QHWmax_ls;
    for (size_t i = 0; i < FValves.size(); ++i) {
        TStreamableObject* valve = nullptr;
        FValves[i]->GetCopy(valve);
        // Replaces the target's own link and frees it; the two stations share no link afterwards.
        t.FValves[i].reset(static_cast<TSymbolAndDztCatItem*>(valve));
    }
    CopyFlatStationList(FCharacteristic, t.FCharacteristic);
    CopyFlatStationList(FHeatingPumps, t.FHeatingPumps);
    CopyFlatStationList(FHwCirPumps, t.FHwCirPumps);
}

bool TCatFlatStationItem::IsEmpty() const
{
    for (double d : {A0KvH2O, A1KvH2O, A2KvH2O, A3KvH2O, A0KvHv, A1KvHv, A2KvHv, A3KvHv, KvH2O, KvHv, KvHvOut,
                     QHWmax_ls})
        if (d != EmptyReal) return false;
    return TCatDnConnDataItemCommon::IsEmpty() &&
           std::all_of(FValves.begin(), FValves.end(), [](const auto& v) { return v->IsEmpty(); }) &&
           FlatStationListEmpty(FCharacteristic) && FlatStationListEmpty(FHeatingPumps) &&
           FlatStationListEmpty(FHwCirPumps);
}

void TCatFlatStationItem::Pack()
{
    TCatDnConnDataItemCommon::Pack();
    for (const auto& c : FCharacteristic) c->Pack();
    for (const auto& p : FHeatingPumps) p->Pack();
    for (const auto& p : FHwCirPumps) p->Pack();
    // CharacteristicFlow finds the neighbours of a request by scanning upwards, so it needs this
    // order. Equal temperature combinations keep their order, and at an exact supply temperature
    // the first of them is used.
    std::stable_sort(FCharacteristic.begin(), FCharacteristic.end(),
                     [](const auto& a, const auto& b) { return CompareHeatExchangerCharItems(*a, *b) < 0; });
}

THeatExchangerCharItem* TCatFlatStationItem::HeatExchangerCharItem(int32_t Index) const
{
    return FlatStationListAt(FCharacteristic, Index);
}

THeatExchangerCharItem* TCatFlatStationItem::InsertHeatExchangerCharItem(int32_t Index)
{
    // The new item stands where it was asked for, not where its temperatures belong; Pack restores
    // the order.
    return FlatStationListInsert(FCharacteristic, Index);
}

void TCatFlatStationItem::DeleteHeatExchangerCharItem(int32_t Index) { FlatStationListDelete(FCharacteristic, Index); }

TPumpSymbolAndCatItem* TCatFlatStationItem::HeatingPump(int32_t Index) const { return FlatStationListAt(FHeatingPumps, Index); }

TPumpSymbolAndCatItem* TCatFlatStationItem::InsertHeatingPump(int32_t Index) { return FlatStationListInsert(FHeatingPumps, Index); }

void TCatFlatStationItem::DeleteHeatingPump(int32_t Index) { FlatStationListDelete(FHeatingPumps, Index); }

TPumpSymbolAndCatItem* TCatFlatStationItem::HwCirPump(int32_t Index) const { return FlatStationListAt(FHwCirPumps, Index); }

TPumpSymbolAndCatItem* TCatFlatStationItem::InsertHwCirPump(int32_t Index) { return FlatStationListInsert(FHwCirPumps, Index); }

void TCatFlatStationItem::DeleteHwCirPump(int32_t Index) { FlatStationListDelete(FHwCirPumps, Index); }

// Inserting at the current count appends. A symbol already listed is not refused; searches then
// keep finding the earlier entry.
void TCatFlatStationItem::AddHeatingPump(const std::string& Symbol) { InsertHeatingPump(HeatingPumpCount())->SetSymbol(Symbol); }

void TCatFlatStationItem::AddHwCirPump(const std::string& Symbol) { InsertHwCirPump(HwCirPumpCount())->SetSymbol(Symbol); }

TPumpSymbolAndCatItem* TCatFlatStationItem::FindHeatingPump(const std::string& symbol) const
{
    return FlatStationFindPump(FHeatingPumps, symbol);
}

TPumpSymbolAndCatItem* TCatFlatStationItem::FindHwCirPump(const std::string& symbol) const
{
    return FlatStationFindPump(FHwCirPumps, symbol);
}

bool TCatFlatStationItem::IsValidHeatingPumpSymbol(const std::string& symbol) const
{
    // Being on the station's list is enough; whether the pump catalog holds the pump is not tested
    // here.
    return AnsiSameText(symbol, PickSizeText) || FindHeatingPump(symbol);
}

bool TCatFlatStationItem::IsValidHwCirPumpSymbol(const std::string& symbol) const
{
    return AnsiSameText(symbol, PickSizeText) || FindHwCirPump(symbol);
}

TCatPumpItem* TCatFlatStationItem::SelectHeatingPump(const std::string& symbol, double flow, double head) const
{
    // Looked up at each call: the pump catalog may have been reloaded under the station.
    std::vector<TCatPumpItem*> listed;
    for (const auto& pump : FHeatingPumps) listed.push_back(FindCatPump(pump->GetProdSymbol()));
    // Three cases are told apart: no value when no name was given, a null pump when the name is
    // not on the station's list, and otherwise the result of the catalog search for the listed
    // entry.
    std::optional<TCatPumpItem*> named;
    if (!symbol.empty()) {
        const TPumpSymbolAndCatItem* entry = FindHeatingPump(symbol);
        named = entry ? FindCatPump(const_cast<TPumpSymbolAndCatItem*>(entry)->GetProdSymbol()) : nullptr;
    }
    return SelectListedPump(listed, named, flow, head);
}

void TCatFlatStationItem::ShowHeatingPumpList(TControl* Control, const std::string& Text,
                                              const TSetTextEvent& OnSetText) const
{
    FlatStationShowPumps(FHeatingPumps, true, Control, Text, OnSetText);
}

void TCatFlatStationItem::ShowHwCirPumpList(TControl* Control, const std::string& Text,
                                            const TSetTextEvent& OnSetText) const
{
    FlatStationShowPumps(FHwCirPumps, false, Control, Text, OnSetText);
}

double TCatFlatStationItem::KvH2OAt(double volumeFlow) const
{
    if (KvH2O != EmptyReal) return KvH2O;
    double kv = 0, power = 1;
    for (double a : {A0KvH2O, A1KvH2O, A2KvH2O, A3KvH2O}) {
        if (a != EmptyReal) kv += a * power;
        // The power advances even past an empty coefficient, so later ones keep their exponent: 1,
        // empty, 0.25 and empty at a flow of 2 m3/h give 1 + 0.25 * 4 = 2.
        power *= volumeFlow;
    }
    return kv;
}

// Each accessor pair is tied to a fixed slot, 0 to 5. Store writes the links in slot order, so
// exchanging two slots would give the valves of saved stations other roles.
std::string TCatFlatStationItem::ZoneHvValveSymbol() const { return FValves[0]->GetProdSymbol(); }
void TCatFlatStationItem::SetZoneHvValveSymbol(const std::string& Value) { FValves[0]->SetSymbol(Value); }
std::string TCatFlatStationItem::ZoneHvValveAddSymbol() const { return FValves[1]->GetProdSymbol(); }
void TCatFlatStationItem::SetZoneHvValveAddSymbol(const std::string& Value) { FValves[1]->SetSymbol(Value); }
std::string TCatFlatStationItem::MixModuleHvValveSymbol() const { return FValves[2]->GetProdSymbol(); }
void TCatFlatStationItem::SetMixModuleHvValveSymbol(const std::string& Value) { FValves[2]->SetSymbol(Value); }
std::string TCatFlatStationItem::MixModuleHvByPasValveSymbol() const { return FValves[3]->GetProdSymbol(); }
void TCatFlatStationItem::SetMixModuleHvByPasValveSymbol(const std::string& Value) { FValves[3]->SetSymbol(Value); }
std::string TCatFlatStationItem::HeatMeterSymbol() const { return FValves[4]->GetProdSymbol(); }
void TCatFlatStationItem::SetHeatMeterSymbol(const std::string& Value) { FValves[4]->SetSymbol(Value); }
std::string TCatFlatStationItem::BallValveSymbol() const { return FValves[5]->GetProdSymbol(); }
void TCatFlatStationItem::SetBallValveSymbol(const std::string& Value) { FValves[5]->SetSymbol(Value); }

TCatItem* TCatFlatStationItem::ZoneHvValveItem() const { return FindDztBySymbol(ZoneHvValveSymbol()); }
TCatItem* TCatFlatStationItem::ZoneHvValveAddItem() const { return FindDztBySymbol(ZoneHvValveAddSymbol()); }

bool TCatFlatStationItem::ZoneHvValveIsDpStabiliser() const
{
    // The station type is tested first, so without a heating path of its own (types 0 and 4 have
    // one) no catalog search is made.
    return HasHeating() && FlatStationIsDpStabiliser(ZoneHvValveItem());
}

bool TCatFlatStationItem::ZoneHvValveAddIsDpStabiliser() const
{
    return HasHeating() && FlatStationIsDpStabiliser(ZoneHvValveAddItem());
}

bool TCatFlatStationItem::HasZoneHvValve() const
{
    // A named fitting that the catalog does not find still counts as a zone valve, as only types 7
    // and 8 rule it out. The same link therefore never counts as both a zone valve and a
    // stabiliser.
    return HasHeating() && !ZoneHvValveSymbol().empty() && !FlatStationIsDpStabiliser(ZoneHvValveItem());
}

bool TCatFlatStationItem::HasZoneHvValveAdd() const
{
    return HasHeating() && !ZoneHvValveAddSymbol().empty() && !FlatStationIsDpStabiliser(ZoneHvValveAddItem());
}

// Independent of the station type, and a symbol of blanks alone counts as none.
bool TCatFlatStationItem::HasBallValves() const { return !Trim(BallValveSymbol()).empty(); }

bool TCatFlatStationItem::LeftSupplied() const
{
    // The producers' names as those catalogs spell them, case and all.
    const std::string producer = Producer();
    return producer == "DANFOSS" || producer == "HERZ";
}

namespace {
std::unique_ptr<TFileVerInfo> gFlatStationsSignature;
}  // namespace

void InitCatFlatStationsUnit()
{
    RegisterStreamClass<TCatFlatStationItem>();
    // A repeated start keeps the existing signature object, so pointers already handed out by
    // FlatStationsFileVerInfo stay valid.
    if (!gFlatStationsSignature)
        gFlatStationsSignature = std::make_unique<TFileVerInfo>(true, "TDQCDFST1.61", "TDQCDFST1.60");
}

// Pointers obtained earlier end here; FlatStationsFileVerInfo gives nil from now on until the unit
// is initialised again.
void DoneCatFlatStationsUnit() { gFlatStationsSignature.reset(); }

TFileVerInfo* FlatStationsFileVerInfo() { return gFlatStationsSignature.get(); }

#include "results/ResultCompare.h"

#include <cstdlib>

#include "foundation/Utils16.h"
#include "model/WPom.h"
#include "tables/Kat0.h"

int CompareResultItemNumbers(const TResultItemNumber& a, const TResultItemNumber& b)
{
    if (a.Riser != b.Riser) return a.Riser < b.Riser ? -1 : 1;
    const int64_t ma = std::llabs(static_cast<int64_t>(a.Section));
    const int64_t mb = std::llabs(static_cast<int64_t>(b.Section));
    if (ma != mb) return ma < mb ? -1 : 1;
    if ((a.Section > 0) == (b.Section > 0)) return 0;
    return a.Section > 0 ? -1 : 1;
}

namespace {

struct TSortValueCompare {
    int operator()(const TResultItemNumber& a, const TResultItemNumber& b) const
    {
        return CompareResultItemNumbers(a, b);
    }
    int operator()(double a, double b) const { return CompareReal(a, b); }
    int operator()(const std::string& a, const std::string& b) const { return CompareStrLocale16(a, b); }
    template <class A, class B> int operator()(const A&, const B&) const { return 0; }
};

int CompareOneKey(int32_t Key, const TResultSortKeys& a, const TResultSortKeys& b)
{
    if (Key < 0 || static_cast<size_t>(Key) >= a.size() || static_cast<size_t>(Key) >= b.size()) return 0;
    return std::visit(TSortValueCompare{}, a[static_cast<size_t>(Key)], b[static_cast<size_t>(Key)]);
}

} // namespace

int CompareResultSortKeys(int32_t Key, const TResultSortKeys& a, const TResultSortKeys& b,
                          std::initializer_list<int32_t> Ties)
{
    if (int r = CompareOneKey(Key, a, b)) return r;
    for (int32_t t : Ties)
        if (int r = CompareOneKey(t, a, b)) return r;
    return 0;
}

TResultSortKeys RoomSortKeys(const TWPom& Room)
{
    return {Room.Symbol,
            static_cast<double>(Room.DesignTemperature),
            static_cast<double>(Room.HeatLoss),
            static_cast<double>(Room.QGains),
            Room.Deficit(),
            Room.QHeaters,
            Room.HeatersShare()};
}

int CompareRooms(int32_t Key, const TWPom& a, const TWPom& b)
{
    return CompareResultSortKeys(Key, RoomSortKeys(a), RoomSortKeys(b), {0});
}

int CompareRadiators(int32_t Key, const TResultSortKeys& a, const TResultSortKeys& b)
{
    return CompareResultSortKeys(Key, a, b, {0, 2, 1});
}

int CompareFloorHeaters(int32_t Key, const TResultSortKeys& a, const TResultSortKeys& b)
{
    return CompareResultSortKeys(Key, a, b, {0, 2, 1});
}

int CompareFloorConstructions(int32_t Key, TKatItem& a, TKatItem& b)
{
    if (Key == 1)
        if (int r = CompareStrLocale16(a.GetDescription(), b.GetDescription())) return r;
    return StrCompareLocale16(a.GetSymbol().c_str(), b.GetSymbol().c_str());
}

#include "model/PullDownSBtnRes.h"

#include <initializer_list>
#include <vector>

#include "catalog16/DaneKat.h"
#include "catalog16/FResource.h"
#include "foundation/IntSets.h"
#include "platform/rtl/Exceptions.h"
#include "tables/Katalog.h"

namespace {

// Which catalog a list is taken from.
enum TPaletteCatalog { PalRadiators, PalFittings };

struct TPaletteKind {
    TPaletteCatalog Catalog;
    std::vector<int32_t> Kinds;
    std::vector<int32_t> Extra;
};

std::vector<int32_t> PalRange(int32_t from, int32_t to)
{
    std::vector<int32_t> v;
    for (int32_t k = from; k <= to; ++k) v.push_back(k);
    return v;
}

std::vector<int32_t> PalJoin(std::initializer_list<std::vector<int32_t>> parts)
{
    std::vector<int32_t> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

// Lists 1 to 45 of a new project.
const std::vector<TPaletteKind>& PalTable()
{
    static const std::vector<TPaletteKind> table = {
        {PalRadiators, {2}, {}},
        {PalRadiators, {3, 19}, {}},
        {PalRadiators, {4}, {}},
        {PalRadiators, {5, 20}, {}},
        {PalRadiators, {1, 23, 24}, {}},
        {PalRadiators, {6, 21}, {}},
        {PalRadiators, PalRange(11, 14), {}},
        {PalRadiators, PalRange(7, 10), {}},
        {PalRadiators, {22}, {}},
        {PalRadiators, {}, {}},
        {PalRadiators, {}, {}},
        {PalFittings, {14, 15, 16, 62, 71}, {10009, 10014, 11014, 12014, 13014, 14014, 15014, 10015, 10016, 11016}},
        {PalFittings, {17, 18, 40}, {10017, 11017, 10018, 11018}},
        {PalFittings, {62, 63, 64, 71}, {10071}},
        {PalFittings, {65, 66, 67}, {10065, 11065, 10066, 11066}},
        {PalFittings, PalRange(0, 6), {10000, 10001, 11001, 12001, 13001, 14001, 10002, 11002, 12002, 10003, 10162}},
        {PalFittings, {7, 8}, {10007, 10008}},
        {PalFittings, {9, 10}, {}},
        {PalFittings, {9, 10, 56, 57, 60, 61}, {10060}},
        {PalFittings, {11}, {}},
        {PalFittings, {12, 13}, {}},
        {PalFittings, {31}, {10031}},
        {PalFittings, {32}, {10032}},
        {PalFittings, {181}, {}},
        {PalFittings, {182, 188}, {}},
        {PalFittings, {183}, {}},
        {PalFittings, {184}, {}},
        {PalFittings, {19}, {10019, 11019}},
        {PalFittings, {20}, {10020}},
        {PalFittings, {}, {}},
        {PalFittings, {}, {}},
        {PalFittings, {}, {}},
        {PalFittings, {56, 57}, {}},
        {PalFittings, {58, 59}, {}},
        {PalFittings, {72, 73}, {}},
        {PalFittings, PalJoin({PalRange(0, 6), {9, 10, 12, 13, 14, 16, 60, 61, 106}}), {10009, 10060}},
        {PalFittings, {56, 57, 74, 75}, {}},
        {PalFittings, {56, 57}, {}},
        {PalFittings, {58, 59, 76, 77}, {}},
        {PalFittings, {80, 81}, {10080}},
        {PalFittings, {70}, {10070}},
        {PalFittings, {43}, {10043, 11043}},
        {PalFittings, PalRange(56, 59), {10056, 11056, 12056}},
        {PalFittings, {41, 42}, {10042}},
        {PalFittings, {68, 69}, {10069}},
    };
    return table;
}

// The stored lists in file order.
constexpr int PalStoredFirst[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 16, 18, 17, 20, 21, 22, 23, 28, 29, 30, 31, 32};
constexpr int PalStoredSince6[] = {33, 34, 19};
constexpr int PalStoredSince4[] = {14, 15, 9};
constexpr uint8_t PalVersionWith33 = 6;
constexpr uint8_t PalVersionWith14 = 4;
// Lists 1 to 11 are over the radiators; their dialog takes at most 46 items, and the panel
// shows no more.
constexpr int PalRadiatorListLast = 11;
constexpr int32_t PalListMostItems = 46;

TKat0* PalCatalog(TPaletteCatalog c)
{
    if (!DaneKat) return nullptr;
    return c == PalRadiators ? static_cast<TKat0*>(DaneKat->RadiatorIndex.get())
                             : static_cast<TKat0*>(DaneKat->FittingIndex.get());
}

// The tool bar's lists of radiators and of fittings are edited by the resource form's dialogs.
TDKMenItemsDlg16* PalDialog(TPaletteCatalog c)
{
    if (!FResource) return nullptr;
    return c == PalRadiators ? FResource->DKMenPullDown_Grzejniki : FResource->DKMenPullDown_Armatura;
}

void PalSetKinds(TPullDownKatalog& list, std::initializer_list<std::vector<int32_t>> kinds)
{
    list.TypeSet().LowBits = {};
    for (const auto& part : kinds)
        for (int32_t k : part) list.TypeSet().Include(k);
}

}  // namespace

TPullDownSBtnRes::TPullDownSBtnRes()
{
    for (int n = 1; n <= ListCount; ++n) MakeList(n);
    // A new project's lists are the ones it reads back after its first save.
    ApplyKindRules();
    ApplyRemovalsAndExtras();
}

TPullDownSBtnRes::~TPullDownSBtnRes() { CloseOpenPicker(); }

std::string FittingKindKeyword(int kind)
{
    static const std::pair<int, const char*> keywords[] = {
        {21, "KOLANO90"}, {22, "ЈUK90"},        {23, "KOLANO45"}, {24, "ЈUK45"},     {25, "KOMP-U"},
        {26, "KOMP-M"},   {27, "REDUKCJA"},     {28, "ROZSZERZENIE"}, {29, "OBEJЊCIE"}, {30, "ODSADZKA"},
        {39, "SYGCIЊ"},   {54, "СОЕДИН.-П"},    {55, "СОЕДИН.-У"}, {105, "KRYZA"},    {106, "KV="}};
    for (const auto& [k, word] : keywords)
        if (k == kind) return word;
    return {};
}

void TPullDownSBtnRes::MakeList(int n)
{
    const TPaletteKind& kind = PalTable()[static_cast<size_t>(n - 1)];
    auto list = std::make_unique<TPullDownKatalog>(PalCatalog(kind.Catalog), nullptr, PalDialog(kind.Catalog));
    for (int32_t k : kind.Kinds) list->TypeSet().Include(k);
    FLists[static_cast<size_t>(n - 1)] = std::move(list);
}

void TPullDownSBtnRes::ReadList(TObjectStream16& s, int n)
{
    const TPaletteKind& kind = PalTable()[static_cast<size_t>(n - 1)];
    FLists[static_cast<size_t>(n - 1)] = TPullDownKatalog::LoadFrom(s, PalDialog(kind.Catalog), PalCatalog(kind.Catalog));
}

void TPullDownSBtnRes::ApplyRemovalsAndExtras()
{
    // The valve-set lists leave out what the valve-set tools with buttons of their own offer.
    for (int other : {42, 44}) List(13).TypeSet().SubtractSmallSet(List(other).TypeSet().LowBits);
    for (int other : {41, 45}) List(15).TypeSet().SubtractSmallSet(List(other).TypeSet().LowBits);
    for (int n = 1; n <= ListCount; ++n)
        for (int32_t code : PalTable()[static_cast<size_t>(n - 1)].Extra) List(n).TypeSet().Include(code);
}

bool TPullDownSBtnRes::Load(TObjectStream16& s, uint8_t versionIndex)
{
    ReadComplete = true;
    ReadFailure.clear();
    for (int n : PalStoredFirst) ReadList(s, n);
    if (versionIndex <= PalVersionWith33) {
        for (int n : PalStoredSince6) ReadList(s, n);
    } else {
        for (int n : PalStoredSince6) MakeList(n);
        PalSetKinds(List(33), {{56, 57}});
        PalSetKinds(List(34), {{58, 59}});
        PalSetKinds(List(19), {{9, 10, 56, 57, 60, 61}});
    }
    if (versionIndex <= PalVersionWith14) {
        ReadList(s, 14);
        ReadList(s, 15);
        try {
            ReadList(s, 9);
        } catch (const Exception& e) {
            ReadComplete = false;
            ReadFailure = e.Message;
            MakeList(9);
        }
    } else {
        for (int n : PalStoredSince4) MakeList(n);
    }
    for (int n : {24, 25, 26, 27}) MakeList(n);
    for (int n = 35; n <= ListCount; ++n) MakeList(n);
    ApplyKindRules();
    ApplyRemovalsAndExtras();
    return ReadComplete;
}

void TPullDownSBtnRes::ApplyKindRules()
{
    PalSetKinds(List(13), {{17, 18, 40, 41, 42, 43}});
    List(21).TypeSet().Include(13);
    for (int32_t k : {0, 56, 57, 60, 61}) List(16).TypeSet().Include(k);
    PalSetKinds(List(9), {{22}});
    PalSetKinds(List(5), {{1, 23, 24}});
    PalSetKinds(List(2), {{3, 19}});
    PalSetKinds(List(4), {{5, 20}});
    PalSetKinds(List(6), {{6, 21}});
    PalSetKinds(List(12), {{14, 15, 16, 62, 71}});
    PalSetKinds(List(14), {{62, 63, 64, 71}});
    PalSetKinds(List(15), {PalRange(65, 70)});
    for (int32_t k : {9, 56, 57, 10}) List(19).TypeSet().Include(k);
}

bool TPullDownSBtnRes::ListRadiatorType(const std::string& symbol)
{
    for (int n = 1; n <= PalRadiatorListLast; ++n) {
        TPullDownKatalog& list = List(n);
        TKatItem* item = list.Catalog ? list.Catalog->FindBySymbol(symbol) : nullptr;
        if (!item) return false;
        if (!list.TypeSet().Contains(item->GetTypeCode())) continue;
        int32_t at = 0;
        if (list.Search(list.KeyOf(item), at)) return true;
        return list.GetCount() < PalListMostItems && list.Insert(item);
    }
    return false;
}

void TPullDownSBtnRes::Store(TObjectStream16& s)
{
    for (int n : PalStoredFirst) List(n).Store(s);
    for (int n : PalStoredSince6) List(n).Store(s);
    for (int n : PalStoredSince4) List(n).Store(s);
}

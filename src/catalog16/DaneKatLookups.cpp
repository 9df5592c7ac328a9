// The holder's look-ups of items, its slot table and the checks of project input.
#include <cmath>
#include <utility>

#include "foundation/Services.h"
#include "catalog16/DKGrz.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/Dzt0.h"
#include "catalog16/FGrzDialogs.h"
#include "catalog16/FKatalog16.h"
#include "catalog16/FMaterialy.h"
#include "catalog16/KatMat.h"
#include "catalog16/FResource.h"
#include "catalog16/FRurSelDn.h"
#include "tables/Katalog.h"
#include "catalog16/PipeChooser.h"
#include "foundation/EmptyValues.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/Utils16.h"
#include "platform/rtl/SysUtils.h"

namespace {
constexpr double DaneKatRoughnessSlack = 1e-8;
constexpr int DaneKatMsgRadiatorNotGiven = 54176;
constexpr int DaneKatMsgRadiatorUnknown = 54177;

bool DaneKatIsPipe(TKatItem* item) { return dynamic_cast<TDKRur*>(item) != nullptr; }
bool DaneKatIsFitting(TKatItem* item) { return dynamic_cast<TDKDzt0*>(item) != nullptr; }
bool DaneKatIsRadiator(TKatItem* item) { return dynamic_cast<TDKGrz0*>(item) != nullptr; }
}  // namespace

// --- items

TKatItem* TDaneKat::LoadOnFirstUse(TKatalog& cache, TIndKatalog* index, const std::string& symbol,
                                   bool (*accepts)(TKatItem*))
{
    if (TKatItem* cached = cache.FindBySymbol(symbol)) return cached;
    auto* entry = index ? dynamic_cast<TIndKatItem*>(index->FindBySymbol(symbol)) : nullptr;
    if (!entry) return nullptr;
    std::unique_ptr<TStreamableObject16> loaded;
    try {
        loaded = entry->ReadFullItem();
    } catch (const Exception& e) {
        ShowErrorCaption(MsgReadingCatalogs, e.Message);
        return nullptr;
    }
    auto* item = dynamic_cast<TKatItem*>(loaded.get());
    if (!item || !accepts(item)) return nullptr;
    // A replacement entry of the index names an item that may be cached already.
    if (TKatItem* cached = cache.FindBySymbol(item->GetSymbol())) return cached;
    if (!cache.Insert(item)) return nullptr;
    loaded.release();
    item->AttachToCatalog(index);
    if (auto* fitting = dynamic_cast<TDKDzt0*>(item)) fitting->ResolveSecondLink(index);
    return item;
}

TDKRur* TDaneKat::FindPipe(const std::string& symbol)
{
    if (auto* pipe = dynamic_cast<TDKRur*>(LoadOnFirstUse(*PipeCache, PipeIndex.get(), symbol, DaneKatIsPipe))) return pipe;
    const std::string key = Trim(symbol);
    if (key == "CU") return DefaultCopperPipe.get();
    if (key == "FE") return DefaultSteelPipe.get();
    return nullptr;
}

TDKDzt0* TDaneKat::FindFitting(const std::string& symbol)
{
    return dynamic_cast<TDKDzt0*>(LoadOnFirstUse(*FittingCache, FittingIndex.get(), symbol, DaneKatIsFitting));
}

TKatItem* TDaneKat::FindRadiator(const std::string& symbol)
{
    if (!RunLookupsKept) return LoadOnFirstUse(*RadiatorCache, RadiatorIndex.get(), symbol, DaneKatIsRadiator);
    // Every radiator asks for its item when a run sets it up, most of them by a few symbols. A
    // found item stays in its cache until the caches are freed, which forgets what was kept.
    if (auto found = RunRadiators.find(symbol); found != RunRadiators.end()) return found->second;
    TKatItem* item = LoadOnFirstUse(*RadiatorCache, RadiatorIndex.get(), symbol, DaneKatIsRadiator);
    if (item) RunRadiators.emplace(symbol, item);
    return item;
}

TDKDzt0* TDaneKat::FindPipeFitting(int slot, const std::string& symbol)
{
    if (!HasPipeSeries(slot)) return nullptr;
    TDKRur* series = Slots[static_cast<size_t>(slot)];
    if (!RunLookupsKept) {
        if (TDKDzt0* fitting = series->FindFitting(symbol)) return fitting;
        return FindFitting(symbol);
    }
    // Only the series' own pieces are kept: the fittings cache may let its items go. A symbol the
    // series lacks is kept as null, so that the series is not searched for it again.
    auto& kept = RunFittings[static_cast<size_t>(slot)];
    auto found = kept.find(symbol);
    if (found == kept.end()) found = kept.emplace(symbol, series->FindFitting(symbol)).first;
    if (found->second) return found->second;
    return FindFitting(symbol);
}

void TDaneKat::KeepRunLookups(bool on)
{
    RunLookupsKept = on;
    ForgetRunFittings();
}

void TDaneKat::ForgetRunFittings()
{
    for (auto& kept : RunFittings) kept.clear();
    for (auto& kept : RunFittingsOrKv) kept.clear();
    RunRadiators.clear();
}

TDKDzt0* TDaneKat::FindFittingForSlot(int slot, const std::string& symbol)
{
    if (HasPipeSeries(slot))
        if (auto* item = dynamic_cast<TDKDzt0*>(Slots[static_cast<size_t>(slot)]->KvDataCatalog->FindBySymbol(symbol)))
            return item;
    if (TDKDzt0* item = FindKvData(symbol)) return item;
    return FindPipeFitting(slot, symbol);
}

TDKDzt0* TDaneKat::FindPipeFittingOrKvData(int slot, const std::string& symbol)
{
    if (RunLookupsKept && HasPipeSeries(slot)) {
        // Every placed fitting asks this once a run; most are pieces of the general catalog, found
        // only after the series' own search. A found item stays in its cache until the caches are
        // freed, which forgets what was kept; a symbol not found is asked again.
        auto& kept = RunFittingsOrKv[static_cast<size_t>(slot)];
        if (auto found = kept.find(symbol); found != kept.end()) return found->second;
        TDKDzt0* item = FindPipeFittingOrKvDataUnkept(slot, symbol);
        if (item) kept.emplace(symbol, item);
        return item;
    }
    return FindPipeFittingOrKvDataUnkept(slot, symbol);
}

TDKDzt0* TDaneKat::FindPipeFittingOrKvDataUnkept(int slot, const std::string& symbol)
{
    if (TDKDzt0* fitting = FindPipeFitting(slot, symbol)) return fitting;
    if (HasPipeSeries(slot))
        if (auto* item = dynamic_cast<TDKDzt0*>(Slots[static_cast<size_t>(slot)]->KvDataCatalog->FindBySymbol(symbol)))
            return item;
    return FindKvData(symbol);
}

TKatItem* TDaneKat::FindAnyFitting(int slot, const std::string& symbol)
{
    if (TDKDzt0* fitting = FindPipeFittingOrKvData(slot, symbol)) return fitting;
    return FindRadiatorFitting(symbol);
}

TDKDzt0* TDaneKat::FindKvData(const std::string& symbol) { return dynamic_cast<TDKDzt0*>(KvData->FindBySymbol(symbol)); }

TKatItem* TDaneKat::FindRadiatorFitting(const std::string& symbol)
{
    if (TKatItem* item = RadiatorFittings->FindBySymbol(symbol)) return item;
    return FittingIndex->FindBySymbol(symbol);
}

bool TDaneKat::HasPipeInIndex(const std::string& symbol) { return PipeIndex->FindBySymbol(symbol) != nullptr; }

bool TDaneKat::RadiatorType(const std::string& symbol, int32_t& type)
{
    TKatItem* entry = RadiatorIndex->FindBySymbol(symbol);
    if (entry) type = entry->FullTypeCode();
    return entry != nullptr;
}

bool TDaneKat::FittingType(const std::string& symbol, int32_t& type)
{
    TKatItem* entry = FittingIndex->FindBySymbol(symbol);
    if (entry) type = entry->FullTypeCode();
    return entry != nullptr;
}

// --- slots

void TDaneKat::SetSlotSeries(int slot, TDKRur* series)
{
    if (slot < 0 || slot >= SlotCount) return;
    // Another series has other pieces.
    ForgetRunFittings();
    Slots[static_cast<size_t>(slot)] = series;
    if (series) series->Slot = static_cast<uint8_t>(slot);
}

void TDaneKat::FillSlot(int slot, const std::string& symbol, int lowestDn, int highestDn, double roughness,
                        double scale, double minFactor, double maxFactor)
{
    if (slot < 0 || slot >= SlotCount) return;
    TDKRur* series = FindPipe(symbol);
    SetSlotSeries(slot, series);
    if (slot < FactorSlots) {
        const auto i = static_cast<size_t>(slot);
        Valid[i] = series ? 1 : 0;
        Roughness[i] = roughness;
        ScaleLayer[i] = scale;
        MinVelocityFactor[i] = minFactor;
        MaxVelocityFactor[i] = maxFactor;
    }
    if (slot < RowLimitSlots) {
        uint8_t row = PipeNoRow;
        PipeRowOfDn(slot, lowestDn, row);
        LowestRow[static_cast<size_t>(slot)] = row;
        PipeRowOfDn(slot, highestDn, row);
        HighestRow[static_cast<size_t>(slot)] = row;
    }
}

double TDaneKat::SlotRoughness(int slot) const
{
    return slot >= 0 && slot < FactorSlots ? Roughness[static_cast<size_t>(slot)] : 0;
}

double TDaneKat::SlotScale(int slot) const
{
    return slot >= 0 && slot < FactorSlots ? ScaleLayer[static_cast<size_t>(slot)] : 0;
}

double TDaneKat::SlotMinFactor(int slot) const
{
    return slot >= 0 && slot < FactorSlots ? MinVelocityFactor[static_cast<size_t>(slot)] : 1.0;
}

double TDaneKat::SlotMaxFactor(int slot) const
{
    return slot >= 0 && slot < FactorSlots ? MaxVelocityFactor[static_cast<size_t>(slot)] : 1.0;
}

uint8_t TDaneKat::SlotLowestRow(int slot) const
{
    return slot >= 0 && slot < RowLimitSlots ? LowestRow[static_cast<size_t>(slot)] : 0;
}

uint8_t TDaneKat::SlotHighestRow(int slot) const
{
    return slot >= 0 && slot < RowLimitSlots ? HighestRow[static_cast<size_t>(slot)] : PipeNoRow;
}

bool TDaneKat::SlotValid(int slot) const { return slot >= 0 && slot < FactorSlots && Valid[static_cast<size_t>(slot)]; }

std::string TDaneKat::PipeSeriesSymbol(int slot) const
{
    return HasPipeSeries(slot) ? SlotSeries(slot)->GetSymbol() : std::string();
}

bool TDaneKat::PipeRowOfDn(int slot, int dn, uint8_t& row) const
{
    row = HasPipeSeries(slot) ? SlotSeries(slot)->RowOfDn(dn) : PipeNoRow;
    return row != PipeRowNotFound;
}

int16_t TDaneKat::PipeDn(int slot, int row) const
{
    return HasPipeSeries(slot) ? SlotSeries(slot)->GetRowDn(row) : EmptySmallInt;
}

std::string TDaneKat::PipeSizeText(int slot, int row, bool withWall) const
{
    return HasPipeSeries(slot) ? SlotSeries(slot)->SizeText(row, withWall) : std::string();
}

double TDaneKat::PipeLinkedValue(int slot, int row) const
{
    return HasPipeSeries(slot) ? SlotSeries(slot)->ReducerKv(row) : 1000000.0;
}

double TDaneKat::PipeLinkedValue2(int slot, int row) const
{
    return HasPipeSeries(slot) ? SlotSeries(slot)->ExpansionKv(row) : 1000000.0;
}

double TDaneKat::PipeMinVelocity(int slot, int row) const
{
    return HasPipeSeries(slot) ? SlotSeries(slot)->RowMinVelocity(row) * SlotMinFactor(slot) : 0;
}

double TDaneKat::PipeRowValueScaled(int slot, int row) const
{
    if (!HasPipeSeries(slot)) return 0;
    return std::min(SlotSeries(slot)->RowMaxVelocity(row) * SlotMaxFactor(slot), PipeVelocityCap);
}

double TDaneKat::PipeUnitPressureLoss(int slot, int row, double flow, double t) const
{
    if (!HasPipeSeries(slot)) return 0;
    return SlotSeries(slot)->UnitPressureLoss(row, flow, t, SlotRoughness(slot) / 1000, SlotScale(slot) / 1000);
}

double TDaneKat::PipeVelocity(int slot, int row, double flow) const
{
    return HasPipeSeries(slot) ? SlotSeries(slot)->Velocity(row, flow, SlotScale(slot) / 1000) : 0;
}

double TDaneKat::PipeLossCoefficient(int slot, int row, double kv) const
{
    return HasPipeSeries(slot) ? SlotSeries(slot)->LossCoefficient(row, kv) : EmptyReal;
}

bool TDaneKat::SameSeriesAs(int slot, const TDKRur* series) const
{
    const TDKRur* own = SlotSeries(slot);
    if (!own || !series) return false;
    if (own == series) return true;
    if (own->SeriesGroup.empty() || series->SeriesGroup.empty()) return false;
    return own->SeriesGroup == series->SeriesGroup;
}

bool TDaneKat::SameSeries(int a, int b) const { return a == b || SameSeriesAs(a, SlotSeries(b)); }

bool TDaneKat::PipeTypesCompatible(int a, int b) const
{
    if (a == b) return true;
    const TDKRur* first = SlotSeries(a);
    const TDKRur* second = SlotSeries(b);
    if (!first || !second) return false;
    return first == second || first->GetSymbol() == second->GetSymbol();
}

// --- checks

int TDaneKat::CheckPipeDn(const std::string& symbol, double dn)
{
    if (dn == EmptyReal) return PipeCheckEmpty;
    TDKRur* pipe = FindPipe(symbol);
    if (!pipe) return PipeCheckUnknown;
    return pipe->HasDn(dn) ? PipeCheckOk : PipeCheckNotAllowed;
}

int TDaneKat::CheckPipeRoughness(const std::string& symbol, double& roughness)
{
    if (roughness == EmptyReal) return PipeCheckEmpty;
    TDKRur* pipe = FindPipe(symbol);
    if (!pipe) return PipeCheckUnknown;
    if (roughness == 0) {
        roughness = pipe->Roughness * 1000;
        return PipeCheckOk;
    }
    // Steel pipes may be given a smoother wall than the catalog's, down to a quarter of it.
    const double least = pipe->GetTypeCode() == 1 ? pipe->Roughness / 4 : pipe->Roughness;
    return roughness / 1000 >= least - DaneKatRoughnessSlack ? PipeCheckOk : PipeCheckNotAllowed;
}

// --- dialogs

std::optional<std::string> TDaneKat::PickPipeSymbol(TComponent* owner, const std::string& current)
{
    return ChooseKatalogSymbol(owner, *PipeIndex, FResource ? FResource->KatalogDlg_Rury : nullptr, current);
}

std::optional<std::string> TDaneKat::PickPipeSize(TComponent* owner, const std::string& symbol, bool withAutomaticRow,
                                                  const std::string& currentText)
{
    TDKRur* pipe = FindPipe(symbol);
    if (!pipe) {
        if (Trim(symbol).empty())
            ShowErrorFmtId(MsgPipeNotGiven);
        else
            ShowErrorFmtId(MsgPipeUnknown, {symbol});
        return std::nullopt;
    }
    int32_t dn = 0;
    const int row = TryStrToInt(Trim(currentText), dn) && dn != 0 ? pipe->RowOfDn(dn) : PipeRowNotFound;
    return ChoosePipeDn(pipe, owner, row, withAutomaticRow);
}

std::string TPipeChooserServices::ChoosePipe(const std::string&) { return {}; }
TPipeChooserServices* SetPipeChooserServices(TPipeChooserServices* Services)
{
    return ServiceSlot<TPipeChooserServices>().Set(Services);
}
TPipeChooserServices& PipeChooserServices() { return ServiceSlot<TPipeChooserServices>().Get(); }

std::optional<std::string> TDaneKat::SelectPipe(const std::string& currentText)
{
    std::string chosen = PipeChooserServices().ChoosePipe(currentText);
    if (Trim(chosen).empty()) return std::nullopt;
    return chosen;
}

// --- texts

std::string TDaneKat::ConnectionCode(int index)
{
    static const char* const codes[] = {"GDJ", "GDD", "DGJ", "DGD", "GGD", "DDD", "DDL", "DDP",
                                        "DDS", "DDV", "GGV", "GDK", "DGK", "GDV", "DGV"};
    return index >= 0 && index < 15 ? codes[index] : "   ";
}

std::string FittingDisplayName(const std::string& symbol)
{
    static const struct {
        const char* Symbol;
        const char* Name;
    } names[] = {
        {"ŁUK45", "ДУГА45"},       {"LUK45", "ДУГА45"},       {"ЈUK45", "ДУГА45"},      {"ŁUK90", "ДУГА90"},
        {"LUK90", "ДУГА90"},       {"ЈUK90", "ДУГА90"},       {"OBEJŚCIE", "ОБХОД"},    {"OBEJЊCIE", "ОБХОД"},
        {"OBEJSCIE", "ОБХОД"},     {"KOLANO45", "ОТВОД45"},   {"KOLANO90", "ОТВОД90"},  {"KOMP-M", "KOMП-С"},
        {"KOMP-U", "KOMП-П"},      {"ODSADZKA", "ИЗГИБ"},     {"REDUKCJA", "ПЕРЕХОДНИК"},
        {"ROZSZERZENIE", "РАСШИРЕНИЕ"},
    };
    for (const auto& n : names)
        if (symbol == n.Symbol) return n.Name;
    return symbol;
}

std::string FormatFittingDnCode(int32_t code)
{
    if (code == EmptyInt) return {};
    // Small codes stand alone (their right-aligned form is trimmed and centred like the rest).
    std::string text = IntToStr(code);
    if (code >= 1000000)
        text = IntToStr(code / 1000000) + "/" + IntToStr(code % 1000000 / 1000) + "/" + IntToStr(code % 1000);
    else if (code >= 1000)
        text = IntToStr(code / 1000) + "/" + IntToStr(code % 1000);
    return PadStrCenter(text, 11);
}

TDKGrz0* TDaneKat::FindRadiatorOrReport(const std::string& symbol)
{
    if (auto* radiator = dynamic_cast<TDKGrz0*>(FindRadiator(symbol))) return radiator;
    if (Trim(symbol).empty())
        ShowErrorFmtId(DaneKatMsgRadiatorNotGiven);
    else
        ShowErrorFmtId(DaneKatMsgRadiatorUnknown, {symbol});
    return nullptr;
}

bool TDaneKat::CheckRadiatorSize(const std::string& symbol, double size)
{
    TDKGrz0* radiator = FindRadiatorOrReport(symbol);
    return radiator && radiator->IsSizeValue(size);
}

std::optional<std::string> TDaneKat::PickRadiatorSize(TComponent* owner, const std::string& symbol,
                                                      bool withAutomaticRow)
{
    TDKGrz0* radiator = FindRadiatorOrReport(symbol);
    return radiator ? radiator->PickSize(owner, withAutomaticRow) : std::nullopt;
}

std::optional<std::string> TDaneKat::PickRadiatorPlacement(TComponent* owner) { return RunPlacementDialog(owner); }

std::optional<std::string> TDaneKat::PickRadiatorCover(TComponent* owner) { return RunCoverDialog(owner); }

int TDaneKat::EditCatalogs(TComponent* owner, uint8_t mode, std::string& symbol)
{
    const int result = ShowMaterialsWindow(owner, mode, symbol);
    if (KatMatLam->Modified || KatMatR->Modified) SaveUserMaterials(CatalogFolder, UserFolder);
    return result;
}

#pragma once
// The holder of the older catalog files: pipes, fittings and radiators, read on first use into
// caches; the pipe series the project uses by slot with the project's factors; the default copper
// and steel series; and the look-ups and checks the model, the calculation and the bill of
// materials call.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "catalog16/CatalogFolders.h"
#include "catalog16/DaneKat0.h"
#include "foundation/HvFileStream.h"

class TComponent;
class TDKDzt0;
class TDKGrz0;
class TDKRur;
class TIndKatalog;
class TKatItem;
class TKatalog;

// Check answers of project input.
enum : int { PipeCheckOk = 0, PipeCheckUnknown = 1, PipeCheckNotAllowed = 2, PipeCheckEmpty = 3 };

class TDaneKat : public TDaneKat0 {
public:
    static constexpr int SlotCount = 37;
    // The slots the project fills with its rows, and the slots that keep the project's factors.
    static constexpr int RowLimitSlots = 18;
    static constexpr int FactorSlots = 36;
    static constexpr uint8_t NoSlot = 255;

    explicit TDaneKat(const std::string& catalogFolder);
    ~TDaneKat() override;

    void OpenFiles();
    void ResetCaches();
    // Keeps "CU" (else "МЕДЬ", else "MIEDZ") and "FE" as the default pipes: their index entries
    // go, and the cache lets them go to the holder.
    void KeepDefaultPipes();

    TDKRur* FindPipe(const std::string& symbol);
    TDKDzt0* FindFitting(const std::string& symbol);
    TKatItem* FindRadiator(const std::string& symbol);
    TDKDzt0* FindPipeFitting(int slot, const std::string& symbol);
    TDKDzt0* FindFittingForSlot(int slot, const std::string& symbol);
    TDKDzt0* FindPipeFittingOrKvData(int slot, const std::string& symbol);
    TKatItem* FindAnyFitting(int slot, const std::string& symbol);
    TDKDzt0* FindKvData(const std::string& symbol);
    // The radiator fittings file, else the fitting index entry.
    TKatItem* FindRadiatorFitting(const std::string& symbol);
    bool HasPipeInIndex(const std::string& symbol);
    bool RadiatorType(const std::string& symbol, int32_t& type);
    bool FittingType(const std::string& symbol, int32_t& type);

    // Fills a slot of the project: the series of the symbol, its lowest and highest DN, k and
    // scale layer in mm, the velocity factors.
    void FillSlot(int slot, const std::string& symbol, int lowestDn, int highestDn, double roughness, double scale,
                  double minFactor, double maxFactor);
    // Puts a series into a slot without the project's values (the calculation's slot 36).
    void SetSlotSeries(int slot, TDKRur* series);
    TDKRur* SlotSeries(int slot) const { return HasPipeSeries(slot) ? Slots[static_cast<size_t>(slot)] : nullptr; }

    bool HasPipeSeries(int slot) const
    {
        return slot >= 0 && slot < SlotCount && Slots[static_cast<size_t>(slot)] != nullptr;
    }
    // While a calculation runs, the fittings a slot's series gives by symbol are kept: the run
    // asks for the same few pieces on every pipe. Turning it on or off forgets what was kept, so
    // a run sees the catalogs as they were when it began.
    void KeepRunLookups(bool on);
    std::string PipeSeriesSymbol(int slot) const;
    bool PipeRowOfDn(int slot, int dn, uint8_t& row) const;
    int16_t PipeDn(int slot, int row) const;
    std::string PipeSizeText(int slot, int row, bool withWall) const;
    double PipeLinkedValue(int slot, int row) const;
    double PipeLinkedValue2(int slot, int row) const;
    double PipeMinVelocity(int slot, int row) const;
    double PipeRowValueScaled(int slot, int row) const;
    double PipeUnitPressureLoss(int slot, int row, double flow, double t) const;
    double PipeVelocity(int slot, int row, double flow) const;
    double PipeLossCoefficient(int slot, int row, double kv) const;
    bool SameSeries(int a, int b) const;
    // Two pipe types whose rows mean the same sizes: one type, one series, or series of one symbol.
    bool PipeTypesCompatible(int a, int b) const;
    bool SameSeriesAs(int slot, const TDKRur* series) const;

    // The project's values of a slot; a slot past the tables has k 0, scale 0, factors 1.0 and
    // no row limit.
    double SlotRoughness(int slot) const;
    double SlotScale(int slot) const;
    double SlotMinFactor(int slot) const;
    double SlotMaxFactor(int slot) const;
    uint8_t SlotLowestRow(int slot) const;
    uint8_t SlotHighestRow(int slot) const;
    bool SlotValid(int slot) const;

    int CheckPipeDn(const std::string& symbol, double dn);
    // k in mm; 0 takes the series' own roughness.
    int CheckPipeRoughness(const std::string& symbol, double& roughness);

    // The size window of the series over the size of the current text; the chosen DN as text,
    // "0" for the program's choice, nothing when cancelled or when the series is unknown (54180,
    // 54179).
    std::optional<std::string> PickPipeSize(TComponent* owner, const std::string& symbol, bool withAutomaticRow,
                                            const std::string& currentText);
    // The pipe catalog's symbol choice over the series of "RURY.RUR", opened on the current
    // symbol; the chosen symbol, nothing when cancelled.
    std::optional<std::string> PickPipeSymbol(TComponent* owner, const std::string& current);
    // The pipe catalog's choice of a series starting at the current text; nothing when none was
    // chosen or no pipe catalog is loaded.
    static std::optional<std::string> SelectPipe(const std::string& currentText);
    // The radiator of the symbol; message 54176 (blank symbol) or 54177 (unknown) and nil when
    // there is none.
    TDKGrz0* FindRadiatorOrReport(const std::string& symbol);
    // Whether the radiator offers the size; false (with the message of FindRadiatorOrReport)
    // when the radiator is missing.
    bool CheckRadiatorSize(const std::string& symbol, double size);
    // The size window of the radiator: "0" for the program's choice, the size as text, nothing
    // when cancelled or the radiator is missing.
    std::optional<std::string> PickRadiatorSize(TComponent* owner, const std::string& symbol, bool withAutomaticRow);
    // The placement and cover factors picked in their windows; nothing when cancelled.
    std::optional<std::string> PickRadiatorPlacement(TComponent* owner);
    std::optional<std::string> PickRadiatorCover(TComponent* owner);
    // The building-materials window (mode 0 chooses a material, mode 1 maintains the catalogs)
    // opened on the symbol, which takes the chosen one. The user's own materials are written to
    // their files when either catalog changed. Answers the window's result.
    int EditCatalogs(TComponent* owner, uint8_t mode, std::string& symbol);

    static std::string ConnectionCode(int index);

    std::unique_ptr<TIndKatalog> PipeIndex;
    std::unique_ptr<TIndKatalog> RadiatorIndex;
    std::unique_ptr<TIndKatalog> FittingIndex;
    std::unique_ptr<TKatalog> KvData;
    std::unique_ptr<TKatalog> ExtraFittings;
    std::unique_ptr<TKatalog> RadiatorFittings;
    std::unique_ptr<TDKRur> DefaultCopperPipe;
    std::unique_ptr<TDKRur> DefaultSteelPipe;
    std::unique_ptr<TKatalog> RadiatorCache;
    std::unique_ptr<TKatalog> PipeCache;
    std::unique_ptr<TKatalog> FittingCache;

    std::array<TDKRur*, SlotCount> Slots{};
    std::array<uint8_t, RowLimitSlots> LowestRow{};
    std::array<uint8_t, RowLimitSlots> HighestRow{};
    std::array<double, FactorSlots> Roughness{};
    std::array<double, FactorSlots> ScaleLayer{};
    std::array<double, FactorSlots> MinVelocityFactor{};
    std::array<double, FactorSlots> MaxVelocityFactor{};
    std::array<uint8_t, FactorSlots> Valid{};
    // Set from the results file by the results reader.
    uint8_t ResultsFlag = 0;
    // The project's least loss of a presettable valve, Pa (0.1 and below: none).
    double MinPresetLoss = 0;
    // True while the radiator fittings are read and linked.
    bool RadiatorFileLoading = false;

    FileSignatureTable16 KvDataTable;
    FileSignatureTable16 FittingTable;
    FileSignatureTable16 PipeTable;
    FileSignatureTable16 RadiatorFittingTable;
    FileSignatureTable16 RadiatorTable;

private:
    // The fittings found by slot and symbol in the slot's series while a run keeps them, by slot.
    bool RunLookupsKept = false;
    std::array<std::unordered_map<std::string, TDKDzt0*>, SlotCount> RunFittings;
    void ForgetRunFittings();
    // The whole answers of FindPipeFittingOrKvData found while a run keeps them, by slot (only
    // items found: a symbol without one is searched for again).
    std::array<std::unordered_map<std::string, TDKDzt0*>, SlotCount> RunFittingsOrKv;
    TDKDzt0* FindPipeFittingOrKvDataUnkept(int slot, const std::string& symbol);
    // The radiators found by symbol while a run keeps its look-ups (only items found: a
    // symbol without one is searched for again), forgotten with the run's kept fittings.
    std::unordered_map<std::string, TKatItem*> RunRadiators;
    // The cached item of the symbol, read from the index on first use.
    // An item of another kind than the cache keeps is not taken.
    TKatItem* LoadOnFirstUse(TKatalog& cache, TIndKatalog* index, const std::string& symbol,
                             bool (*accepts)(TKatItem*));
    void FreeCaches();
};

// The holder of the running program (nil until the start-up creates it).
extern TDaneKat* DaneKat;

// The name a bill of materials shows for a pipe fitting's symbol.
std::string FittingDisplayName(const std::string& symbol);
// A packed DN code for the fittings bill of materials: "a/b" or "a/b/c" centred in 11 characters.
std::string FormatFittingDnCode(int32_t code);

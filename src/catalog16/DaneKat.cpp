#include "catalog16/DaneKat.h"

#include "catalog16/DKGrz.h"
#include "catalog16/DKRur.h"
#include "catalog16/Dzt0.h"
#include "foundation/MsgBox16.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Katalog.h"

TDaneKat* DaneKat = nullptr;

namespace {

// The holder whose look-ups the fittings' links call.
TDaneKat* DaneKatLinksOwner = nullptr;

constexpr uint8_t DaneKatPipeType = 1;
constexpr uint8_t DaneKatRadiatorType = 2;
constexpr uint8_t DaneKatFittingType = 3;

// The newer fittings catalog knows the older kind 14 as its type 117; the other kinds by their code.
int32_t NewerFittingType(int32_t type) { return type == 14 ? 117 : type; }

FileSignatureTable16 DaneKatTable(const char* signature)
{
    FileSignatureTable16 table;
    table.Signatures[0] = signature;
    return table;
}

}  // namespace

TDaneKat::TDaneKat(const std::string& catalogFolder)
    : TDaneKat0(catalogFolder, catalogFolder),
      KvDataTable(DaneKatTable("TDQKDZTG3.00")),
      FittingTable(DaneKatTable("TDQKDZTG3.00")),
      PipeTable(DaneKatTable("TDQDKRUR3.00")),
      RadiatorFittingTable(DaneKatTable("DQDZTGRZ3.00")),
      RadiatorTable(DaneKatTable("TDQDKGRZ3.00"))
{
    PipeIndex = std::make_unique<TIndKatalog>("", false, DaneKatPipeType, nullptr, nullptr);
    RadiatorIndex = std::make_unique<TIndKatalog>("", false, DaneKatRadiatorType, nullptr, nullptr);
    FittingIndex = std::make_unique<TIndKatalog>("", false, DaneKatFittingType, nullptr, nullptr);
    KvData = std::make_unique<TKatalog>(0, DaneKatFittingType, nullptr);
    ExtraFittings = std::make_unique<TKatalog>(0, DaneKatFittingType, nullptr);
    RadiatorFittings = std::make_unique<TKatalog>(0, DaneKatFittingType, nullptr);
    ResetCaches();

    DaneKatLinksOwner = this;
    DztHolder.SeriesBeingLoaded = []() -> TObject* { return PipeBeingLinked; };
    DztHolder.RadiatorFileLoading = [this] { return RadiatorFileLoading; };
    DztHolder.FindFitting = [this](const std::string& symbol) -> TDKDzt0* {
        if (TDKDzt0* item = FindKvData(symbol)) return item;
        if (TDKDzt0* item = FindFitting(symbol)) return item;
        return dynamic_cast<TDKDzt0*>(ExtraFittings->FindBySymbol(symbol));
    };
    DztHolder.FindListFitting = [this](uint8_t slot, const std::string& symbol, bool isSet) -> TDKDzt0* {
        TDKDzt0* item = ResultsFlag && isSet ? FindFittingForSlot(slot, symbol) : FindPipeFitting(slot, symbol);
        if (!item) item = FindFittingForSlot(slot, symbol);
        if (!item) item = dynamic_cast<TDKDzt0*>(FindRadiatorFitting(symbol));
        return item;
    };
    DztHolder.FindCompanion = [](TObject* series, const std::string& symbol) -> TDKDzt0* {
        auto* pipe = dynamic_cast<TDKRur*>(series);
        return pipe ? pipe->FindFitting(symbol) : nullptr;
    };
    DztHolder.SeriesRowDn = [](TObject* series, int row) -> int16_t {
        auto* pipe = dynamic_cast<TDKRur0*>(series);
        return pipe ? pipe->GetRowDn(row) : int16_t(-32768);
    };
    DztHolder.SeriesRowForDn = [](TObject* series, int dn) -> int {
        auto* pipe = dynamic_cast<TDKRur0*>(series);
        return pipe ? pipe->RowOfDn(dn) : NoSize;
    };
    DztHolder.SeriesRowInnerDiameter = [](TObject* series, int row) -> double {
        auto* pipe = dynamic_cast<TDKRur0*>(series);
        return pipe ? pipe->RowInnerDiameter(row) : 0.0;
    };
}

TDaneKat::~TDaneKat()
{
    if (DaneKatLinksOwner == this) {
        DztHolder = TDztHolderLinks();
        DaneKatLinksOwner = nullptr;
    }
    if (DaneKat == this) DaneKat = nullptr;
    for (FileSignatureTable16* table : {&KvDataTable, &FittingTable, &PipeTable, &RadiatorFittingTable, &RadiatorTable})
        if (CurrentFileVersionTable16 == table) CurrentFileVersionTable16 = nullptr;
    FreeCaches();
}

void TDaneKat::FreeCaches()
{
    Slots.fill(nullptr);
    ForgetRunFittings();
    FittingCache.reset();
    PipeCache.reset();
    RadiatorCache.reset();
}

void TDaneKat::ResetCaches()
{
    FreeCaches();
    RadiatorCache = std::make_unique<TKatalog>(200, DaneKatRadiatorType, nullptr);
    PipeCache = std::make_unique<TKatalog>(50, DaneKatPipeType, nullptr);
    FittingCache = std::make_unique<TKatalog>(200, DaneKatFittingType, nullptr);
}

void TDaneKat::OpenFiles()
{
    ResetCaches();
    ResultsFlag = 0;
    // A user's catalog that is refused gives way to the program's of the name.
    const auto load = [this](TKatalog& catalog, const char* name, bool report, FileSignatureTable16* table) {
        ReadCatalogFile(CatalogFolder, name, [&](const std::string& file, bool told) {
            catalog.LoadFromFile(file, report && told, table);
            return !catalog.LoadFailed;
        });
    };
    const auto index = [this](const char* name, uint8_t type, FileSignatureTable16* table) {
        std::unique_ptr<TIndKatalog> made;
        ReadCatalogFile(CatalogFolder, name, [&](const std::string& file, bool report) {
            made = std::make_unique<TIndKatalog>(file, report, type, nullptr, table);
            return !made->LoadFailed;
        });
        return made;
    };
    KvData = std::make_unique<TKatalog>(0, DaneKatFittingType, nullptr);
    load(*KvData, "GLOBAL.DZL", false, &KvDataTable);
    ExtraFittings = std::make_unique<TKatalog>(0, DaneKatFittingType, nullptr);
    PipeIndex = index("RURY.RUR", DaneKatPipeType, &PipeTable);
    FittingIndex = index("GLOBAL.DZT", DaneKatFittingType, &FittingTable);
    RadiatorFittings = std::make_unique<TKatalog>(0, DaneKatFittingType, nullptr);
    RadiatorFileLoading = true;
    load(*RadiatorFittings, "GRZEJNIK.DZT", true, &RadiatorFittingTable);
    RadiatorFileLoading = false;
    RadiatorIndex = index("GRZEJNIK.GRZ", DaneKatRadiatorType, &RadiatorTable);

    for (TKatalog* catalog : {KvData.get(), ExtraFittings.get(), RadiatorFittings.get()}) {
        RadiatorFileLoading = catalog == RadiatorFittings.get();
        for (int32_t i = 0; i < catalog->GetCount(); ++i) {
            TKatItem* item = catalog->Item(i);
            item->AttachToCatalog(catalog);
            if (auto* fitting = dynamic_cast<TDKDzt0*>(item)) fitting->ResolveSecondLink(catalog);
        }
    }
    RadiatorFileLoading = false;
    for (TIndKatalog* index : {RadiatorIndex.get(), PipeIndex.get(), FittingIndex.get()}) index->AttachItems();
    PipeIndex->OnTypeName = [](int32_t type) {
        TDKRur0 kind;
        kind.TypeCode = static_cast<uint16_t>(type);
        return kind.GetKindName();
    };
    PipeIndex->OnTypeGlyph = [](int32_t type) {
        TDKRur0 kind;
        kind.TypeCode = static_cast<uint16_t>(type);
        return kind.GetBitmap();
    };
    RadiatorIndex->OnTypeName = [](int32_t type) { return RadiatorTypeText(type); };
    RadiatorIndex->OnTypeGlyph = [](int32_t type) { return RadiatorTypeGlyph(type); };
    FittingIndex->OnTypeName = [](int32_t type) {
        const std::string name = DztHolder.CatalogKindName ? DztHolder.CatalogKindName(NewerFittingType(type)) : "";
        return name.empty() ? FittingKindName(type) : name;
    };
    FittingIndex->OnTypeGlyph = [](int32_t type) {
        const TBitmap* glyph = DztHolder.CatalogKindGlyph ? DztHolder.CatalogKindGlyph(NewerFittingType(type)) : nullptr;
        return glyph ? glyph : FittingKindGlyph(type);
    };
}

void TDaneKat::KeepDefaultPipes()
{
    const auto take = [this](std::initializer_list<const char*> symbols) -> std::unique_ptr<TDKRur> {
        for (const char* symbol : symbols) {
            if (!HasPipeInIndex(symbol)) continue;
            TDKRur* pipe = FindPipe(symbol);
            // The holder owns the default now; other series stay the cache's.
            if (pipe && PipeCache->Delete(pipe) >= 0) return std::unique_ptr<TDKRur>(pipe);
        }
        return nullptr;
    };
    if (auto copper = take({"CU", "МЕДЬ", "MIEDZ"})) DefaultCopperPipe = std::move(copper);
    if (auto steel = take({"FE"})) DefaultSteelPipe = std::move(steel);
    for (const char* symbol : {"CU", "FE"}) {
        while (TKatItem* entry = PipeIndex->FindBySymbol(symbol)) {
            if (entry->GetSymbol() != symbol) break;
            PipeIndex->Free(entry);
        }
    }
}

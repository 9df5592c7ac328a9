#include "catalog16/DaneKat0.h"

#include "catalog16/CatalogFolders.h"
#include "catalog16/DaneKat.h"
#include "catalog16/KatMat.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr uint8_t DaneKat0ProducerType = 4;
constexpr uint8_t DaneKat0MatLamType = 9;
constexpr uint8_t DaneKat0MatRType = 10;

FileSignatureTable16 DaneKat0Table(std::initializer_list<const char*> signatures)
{
    FileSignatureTable16 table;
    size_t i = 0;
    for (const char* s : signatures) table.Signatures[i++] = s;
    return table;
}

bool DaneKat0OtherFolder(const std::string& catalogFolder, const std::string& userFolder)
{
    return userFolder != catalogFolder && !Trim(userFolder).empty();
}

}  // namespace

TDaneKat0* MaterialsData() { return DaneKat; }

TDaneKat0::TDaneKat0(const std::string& catalogFolder, const std::string& userFolder)
    : CatalogFolder(catalogFolder), UserFolder(userFolder),
      ProdTable(DaneKat0Table({"TDQKAPRO3.00"})),
      MatLamTable(DaneKat0Table({"DKMATLAM3.50", "DKMATLAM3.20", "DKMATLAM3.10", "DKMATLAM3.00", "DKMATLAM1.20",
                                 "DKMATLAM1.00"})),
      MatRTable(DaneKat0Table({"DKMATR3.50  ", "DKMATR3.20  ", "DKMATR3.10  ", "DKMATR3.00  ", "DKMATR1.20  ",
                               "DKMATR1.00  "}))
{
    // A user's catalog that is refused gives way to the program's of the name.
    const auto load = [&](TKatalog& catalog, const char* name, FileSignatureTable16& table) {
        ReadCatalogFile(catalogFolder, name, [&](const std::string& file, bool report) {
            catalog.LoadFromFile(file, report, &table);
            return !catalog.LoadFailed;
        });
    };
    KatProd = std::make_unique<TKatalog>(0, DaneKat0ProducerType, nullptr);
    load(*KatProd, "PRODUC.PRO", ProdTable);
    KatMatLam = std::make_unique<TKatMatLam>(0, DaneKat0MatLamType, nullptr);
    load(*KatMatLam, "MatLam.MLA", MatLamTable);
    KatMatR = std::make_unique<TKaTMatR>(0, DaneKat0MatRType, nullptr);
    load(*KatMatR, "MatR.MR", MatRTable);

    const bool other = DaneKat0OtherFolder(catalogFolder, userFolder);
    MergeUserFile(*KatMatLam, FileInFolder(catalogFolder, "User.MLA"), MatLamTable);
    if (other) MergeUserFile(*KatMatLam, FileInFolder(userFolder, "User.MLA"), MatLamTable);
    MergeUserFile(*KatMatR, FileInFolder(catalogFolder, "User.MR"), MatRTable);
    if (other) MergeUserFile(*KatMatR, FileInFolder(userFolder, "User.MR"), MatRTable);

    KatMatLam->Insert(new TMatWP);
    KatMatLam->Insert(new TMatSWWP);
    KatMatLam->Insert(new TMatDWWP);
}

TDaneKat0::~TDaneKat0()
{
    // The material readers consult the table of the last file read: it must not outlive us.
    for (FileSignatureTable16* table : {&ProdTable, &MatLamTable, &MatRTable})
        if (CurrentFileVersionTable16 == table) CurrentFileVersionTable16 = nullptr;
}

void TDaneKat0::MergeUserFile(TKatalog& target, const std::string& fileName, FileSignatureTable16& table)
{
    TKatalog user(0, target.ItemType, nullptr);
    // The user's own materials have no other copy: a file that is there but does not read is told.
    user.LoadFromFile(fileName, FileExists(fileName), &table);
    // A user's item never replaces one the catalog already holds under its symbol.
    while (user.GetCount() > 0) {
        TKatItem* item = user.Item(0);
        user.AtDelete(0);
        if (target.FindBySymbol(item->GetSymbol()) || !target.Insert(item)) delete item;
    }
}

TKatItem* TDaneKat0::FindProducer(const std::string& symbol) { return KatProd->FindBySymbol(symbol); }

TMatItem* TDaneKat0::FindMaterial(const std::string& symbol)
{
    KatMatLam->Chained = KatMatR.get();
    TKatItem* found = KatMatLam->FindBySymbol(symbol);
    KatMatLam->Unchain();
    return dynamic_cast<TMatItem*>(found);
}

void TDaneKat0::SaveUserMaterials(const std::string& catalogFolder, const std::string& userFolder)
{
    TKatalog* catalogs[] = {KatMatLam.get(), KatMatR.get()};
    for (TKatalog* catalog : catalogs) {
        catalog->ClearFlags(KatItemUsedFlag);
        for (int32_t i = 0; i < catalog->GetCount(); ++i)
            if (auto* m = dynamic_cast<TMatItem*>(catalog->Item(i)); m && !m->Predefined)
                m->Flags |= KatItemUsedFlag;
    }
    const auto write = [&](const std::string& folder) {
        if (KatMatLam->StoreFlagged(FileInFolder(folder, "User.MLA"), MatLamTable, KatItemUsedFlag))
            KatMatLam->Modified = false;
        if (KatMatR->StoreFlagged(FileInFolder(folder, "User.MR"), MatRTable, KatItemUsedFlag))
            KatMatR->Modified = false;
    };
    write(catalogFolder);
    if (DaneKat0OtherFolder(catalogFolder, userFolder)) write(userFolder);
    for (TKatalog* catalog : catalogs) catalog->ClearFlags(KatItemUsedFlag);
}

void TDaneKat0::ClearUsedMarks()
{
    KatMatLam->ClearFlags(KatItemUsedFlag);
    KatMatR->ClearFlags(KatItemUsedFlag);
}

void TDaneKat0::MergeProjectMaterials(TKatalog& layered, TKatalog& resistance)
{
    for (TKatalog* source : {&layered, &resistance}) {
        while (source->GetCount() > 0) {
            std::unique_ptr<TKatItem> item(source->Item(0));
            source->AtDelete(0);
            auto* material = dynamic_cast<TMatItem*>(item.get());
            if (!material) continue;
            TKatalog* own = dynamic_cast<TMatR*>(material) ? static_cast<TKatalog*>(KatMatR.get())
                                                            : static_cast<TKatalog*>(KatMatLam.get());
            const std::string symbol = material->GetSymbol();
            TKatalog* holding = KatMatLam.get();
            TKatItem* found = KatMatLam->FindBySymbol(symbol);
            if (!found) {
                holding = KatMatR.get();
                found = KatMatR->FindBySymbol(symbol);
            }
            if (!found) {
                if (own->Insert(material)) item.release();
                continue;
            }
            auto* present = dynamic_cast<TMatItem*>(found);
            const int32_t index = present ? holding->IndexOf(present) : -1;
            if (!present || present->Predefined || index < 0) continue;
            // The project's copy takes the place of the user's own; a copy of the other kind
            // goes to the catalog of its kind.
            holding->AtFree(index);
            if (own == holding)
                own->AtInsert(index, item.release());
            else if (own->Insert(material))
                item.release();
        }
    }
}

TUsedMaterialsPositions StoreUsedMaterials(TObjectStream16& s)
{
    TUsedMaterialsPositions positions;
    TDaneKat0* data = MaterialsData();
    TKatalog noLayered(0, DaneKat0MatLamType, nullptr), noResistance(0, DaneKat0MatRType, nullptr);
    TKatalog* catalogs[] = {data ? static_cast<TKatalog*>(data->KatMatLam.get()) : &noLayered,
                            data ? static_cast<TKatalog*>(data->KatMatR.get()) : &noResistance};
    int32_t* starts[] = {&positions.Layered, &positions.Resistance};
    for (int i = 0; i < 2; ++i) {
        TKatalog& catalog = *catalogs[i];
        // Only the user's own materials travel with the project: the predefined ones are in
        // every program's catalogs.
        for (int32_t k = 0; k < catalog.GetCount(); ++k)
            if (auto* m = dynamic_cast<TMatItem*>(catalog.Item(k)); !m || m->Predefined)
                catalog.Item(k)->Flags &= ~KatItemUsedFlag;
        *starts[i] = static_cast<int32_t>(s.GetPosition());
        const bool modified = catalog.Modified;
        catalog.StoreMarked(s, KatItemUsedFlag);
        // Writing a project is no saving of the catalog.
        catalog.Modified = modified;
    }
    if (data) data->ClearUsedMarks();
    return positions;
}

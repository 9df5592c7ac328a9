#include "catalog16/DaneKat0.h"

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

// The file as it is spelled on disk, else the name as given.
std::string DaneKat0File(const std::string& folder, const char* name)
{
    const std::string path = folder + name;
    const std::string found = FindFileNoCase(path);
    return found.empty() ? path : found;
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
    KatProd = std::make_unique<TKatalog>(0, DaneKat0ProducerType, nullptr);
    KatProd->LoadFromFile(DaneKat0File(catalogFolder, "PRODUC.PRO"), true, &ProdTable);
    KatMatLam = std::make_unique<TKatMatLam>(0, DaneKat0MatLamType, nullptr);
    KatMatLam->LoadFromFile(DaneKat0File(catalogFolder, "MatLam.MLA"), true, &MatLamTable);
    KatMatR = std::make_unique<TKaTMatR>(0, DaneKat0MatRType, nullptr);
    KatMatR->LoadFromFile(DaneKat0File(catalogFolder, "MatR.MR"), true, &MatRTable);

    const bool other = DaneKat0OtherFolder(catalogFolder, userFolder);
    MergeUserFile(*KatMatLam, DaneKat0File(catalogFolder, "User.MLA"), MatLamTable);
    if (other) MergeUserFile(*KatMatLam, DaneKat0File(userFolder, "User.MLA"), MatLamTable);
    MergeUserFile(*KatMatR, DaneKat0File(catalogFolder, "User.MR"), MatRTable);
    if (other) MergeUserFile(*KatMatR, DaneKat0File(userFolder, "User.MR"), MatRTable);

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
    user.LoadFromFile(fileName, false, &table);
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
        if (KatMatLam->StoreFlagged(DaneKat0File(folder, "User.MLA"), MatLamTable, KatItemUsedFlag))
            KatMatLam->Modified = false;
        if (KatMatR->StoreFlagged(DaneKat0File(folder, "User.MR"), MatRTable, KatItemUsedFlag))
            KatMatR->Modified = false;
    };
    write(catalogFolder);
    if (DaneKat0OtherFolder(catalogFolder, userFolder)) write(userFolder);
    for (TKatalog* catalog : catalogs) catalog->ClearFlags(KatItemUsedFlag);
}

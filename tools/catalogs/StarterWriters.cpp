#include "StarterWriters.h"

#include <filesystem>

#include "StarterCatalogs.h"
#include "StarterTables.h"
#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "tables/Kat0.h"
#include "catalogs/CatDnConnData.h"
#include "foundation/FileRoutines.h"
#include "foundation/HvFileStream.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The program's writers keep the file they replace as a backup copy: the generator replaces
// its own output, so the old file goes first.
std::string StarterTarget(const TStarterCatalogs& Out, const std::string& Name)
{
    const std::string path = Out.CatalogFolder + "/" + Name;
    if (FileExists(path) && !DeleteFile(path)) throw Exception(path + ": the old file cannot be removed");
    return path;
}

// The backup the writer keeps goes too, also one of a file whose name differs only in case (the
// writer takes such a file for the one it replaces; two generations keep such pairs of names).
void DropStarterBackups(const TStarterCatalogs& Out, const std::string& Name)
{
    const std::string backup = LowerCase(BackupFileName(Name));
    for (const auto& entry : std::filesystem::directory_iterator(Out.CatalogFolder))
        if (LowerCase(entry.path().filename().string()) == backup) std::filesystem::remove(entry.path());
}

}  // namespace

void SetStarterItem(TCatItem& Item, const std::string& Symbol, const std::string& Description)
{
    Item.SetSymbol(Symbol);
    Item.SetDescription(Description);
    Item.SetProducer(StarterProducer);
    Item.SetVisible(true);
    Item.SetPredefinied(true);
}

void SetStarterEquipmentItem(TCatDnConnDataItemCommon& Item, const TStarterTable& Table, int Row)
{
    SetStarterItem(Item, Table.Text(Row, "symbol"), Table.Text(Row, "description"));
    Item.SetTyp(Table.Integer(Row, "type"));
    const int32_t connection = StarterInchThread(Table.Integer(Row, "dn"));
    Item.SetConnCode(csBoilerSide, connection);
    Item.SetConnCode(csInstallationSide, connection);
}

void WriteStarterKatalog(TKat0& Catalog, const TStarterCatalogs& Out, const std::string& Name,
                         const char* Signature)
{
    const std::string path = StarterTarget(Out, Name);
    FileSignatureTable16 table;
    table.Signatures[0] = Signature;
    if (!TKat0::SaveToFile(Catalog, path, table)) throw Exception(path + ": the catalog was not written");
    DropStarterBackups(Out, Name);
}

void WriteStarterCat(TCustomCat& Catalog, const TStarterCatalogs& Out, const std::string& Name,
                     TFileVerInfo* Signatures)
{
    const std::string path = StarterTarget(Out, Name);
    if (!Catalog.SaveToFile(path, Signatures)) throw Exception(path + ": the catalog was not written");
    DropStarterBackups(Out, Name);
}

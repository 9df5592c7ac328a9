/*
 * Holds the fixed tables of document kinds and the entry that refers to them by id, with its
 * loading, saving and copying. A file name inside the documentation folder is kept as ":" plus the
 * rest: SetFileName shortens it and GetFileName joins it to the folder set at that moment, so
 * changing the folder redirects such entries without touching them. A caption type id found in the
 * table supplies the caption when the entry has none of its own, and also its image. The stream
 * constructor and Store must keep the same field order.
 */
#include "catalog/CatDocItems.h"

#include <cctype>

#include "foundation/FileRoutines.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

std::string& DocFolderSetting()
{
    // Built on the first call, so UserDataFolder() is asked once; after that only
    // SetDocumentationFolder changes the value.
    static std::string folder = UserDataFolder() + "/Vorplan/Documentation/";
    return folder;
}

constexpr int32_t DocNoId = static_cast<int32_t>(0x80000001u);

// Rows stand in display order, not by id (10 comes between 2 and 3), so look them up with
// FindDocRow and not by index. Entries store these ids in streams, so renumbering a row changes
// what saved entries mean.
const TDocTableRow DocCaptionTypeRows[] = {
    {"", "USER", DocNoId, -1},
    {"Temat związany z przodkiem", "Related", 250, 11},
    {"Firma wszystko", "FIRMAALL", 0, -1},
    {"Opis", "OPIS", 1, -1},
    {"Produkty", "PRODUKTY", 2, -1},
    {"Grupa produktów", "GRUPPROD", 10, -1},
    {"Cennik", "CENNIK", 3, 4},
    {"O firmie", "FIRMA", 4, -1},
    {"Charakterystyka hydrauliczna", "CHARHYD", 5, -1},
    {"Charakterystyka cieplna", "CHARCIEP", 6, -1},
    {"Zdjęcie", "FOT", 7, -1},
    {"Rysunek", "RYS", 8, -1},
    {"Dodatkowe informacje", "DODINFO", 9, -1},
    {"Izolacja cieplna", "IZOL", 11, -1},
    {"Wskazówki montażowe", "MONT", 12, -1},
    {"Nastawa wstępna", "NAST", 13, -1},
    {"Programy komputerowe", "PROG", 14, -1},
    {"Program TQV", "TQV", 15, -1},
    {"Program H.V.", "HV", 16, -1},
    {"Program W2Q", "W2Q", 17, -1},
    {"Producent", "PROD", 18, -1},
    {"Dystrybutorzy", "DYS", 19, -1},
    {"Przedstawiciele handlowi", "PRZEDH", 20, -1},
    {"Referencje", "REF", 21, -1},
    {"Przykłady zastosowania", "ZAST", 22, -1},
    {"Podręcznik", "PODR", 23, -1},
    {"Ulotka", "ULOT", 24, -1},
    {"Materiały reklamowe", "MATREK", 25, -1},
    {"Współczynniki poprawkowe dla glikoli", "GLIKOLWSP", 26, -1},
    {"Regulacja i pomiary", "REGIPOM", 27, -1},
    {"Katalog", "KAT", 28, -1},
};

// Ids 0, 1, 2 and 255 are the results of GetDocFileType; keep the two in step.
const TDocTableRow DocFileTypeRows[] = {
    {"Plik PDF", "PDF", 0, 2},
    {"Plik Video SWF", "SWF", 1, 12},
    {"Plik Video WMV", "WMV", 2, 12},
    {"Temat związany z przodkiem", "PERREL", 250, 11},
    {"Zbiór plików zamknięty", "CLOSED", 252, 0},
    {"Zbiór plików otwarty", "OPEN", 253, 1},
    {"Nieznay format", "UNKONOW", 255, 2},
};

const TDocTableRow DocFileStateRows[] = {
    {"OK", "OK", 0, 7},
    {"Brak pliku", "NOFILE", 1, 6},
    {"Do użytku wewnętrznego", "INT", 2, 8},
    {"Jest w folderze usuniętych plików", "DEL", 3, 5},
    {"Plik w złym miejscu", "WP", 4, 9},
    {"W katalogu brak elementu", "NOLINK", 5, 6},
    {"Plik jest w starym katalogu", "InOldCat", 6, 10},
};

// The count is deduced from the array, so a table can grow without a number to update.
template <size_t N>
const TDocTableRow* DocRows(const TDocTableRow (&Rows)[N], int32_t& Count)
{
    Count = static_cast<int32_t>(N);
    return Rows;
}

}  // namespace

const std::string& GetDocumentationFolder() { return DocFolderSetting(); }
void SetDocumentationFolder(const std::string& Folder) { DocFolderSetting() = Folder; }

const TDocTableRow* DocCaptionTypes(int32_t& Count) { return DocRows(DocCaptionTypeRows, Count); }
const TDocTableRow* DocFileTypes(int32_t& Count) { return DocRows(DocFileTypeRows, Count); }
const TDocTableRow* DocFileStates(int32_t& Count) { return DocRows(DocFileStateRows, Count); }

const TDocTableRow* FindDocRow(const TDocTableRow* Rows, int32_t Count, int32_t Id)
{
    for (int32_t i = 0; i < Count; ++i)
        if (Rows[i].Id == Id) return &Rows[i];
    return nullptr;
}

TDocItem0::TDocItem0(TObjectStream& S) : TLinesItem(S)
{
    FLevel = S.ReadInteger();
    FCaption = S.ReadStr();
    FHint = S.ReadStr();
    // Lower case is applied on reading only; Store writes the name as it is held.
    FFileName = AnsiLowerCase(S.ReadStr());
    Visible = S.ReadByte() != 0;
    FPages = S.ReadStr();
    FDestination = S.ReadStr();
    CaptionTyp = S.ReadInteger();
    FTyp = S.ReadInteger();
}

void TDocItem0::Store(TObjectStream& S)
{
    TLinesItem::Store(S);
    S.WriteInteger(FLevel);
    S.WriteStr(FCaption);
    S.WriteStr(FHint);
    S.WriteStr(FFileName);
    S.WriteByte(Visible ? 1 : 0);
    // The setters keep pages and destination as given, so outer blanks last in memory until the
    // entry is saved.
    S.WriteStr(Trim(FPages));
    S.WriteStr(Trim(FDestination));
    S.WriteInteger(CaptionTyp);
    S.WriteInteger(FTyp);
}

void TDocItem0::GetCopy(TStreamableObject*& Target) const
{
    // A caller that passes its own target must pass a TDocItem0 or a descendant, because the cast
    // below is not checked.
    if (!Target) Target = new TDocItem0;
    TLinesItem::GetCopy(Target);
    auto& t = static_cast<TDocItem0&>(*Target);
    t.FLevel = FLevel;
    t.FCaption = FCaption;
    t.FHint = FHint;
    t.FFileName = FFileName;
    t.Visible = Visible;
    t.FPages = FPages;
    t.FDestination = FDestination;
    t.CaptionTyp = CaptionTyp;
    t.FTyp = FTyp;
}

// With no own caption and CaptionTyp 3 this gives "Cennik"; an id without a row gives an empty
// text.
std::string TDocItem0::OwnOrTypeCaption() const
{
    if (!FCaption.empty()) return FCaption;
    int32_t n = 0;
    const TDocTableRow* rows = DocCaptionTypes(n);
    const TDocTableRow* row = FindDocRow(rows, n, CaptionTyp);
    return row ? row->Caption : std::string();
}

bool TDocItem0::IsEmpty() const { return OwnOrTypeCaption().empty(); }

std::string TDocItem0::GetCaption() { return OwnOrTypeCaption(); }

std::string TDocItem0::GetFileName() const
{
    // No separator is added, so the folder has to end with one: ":a/b.pdf" becomes the folder
    // followed by "a/b.pdf".
    if (!FFileName.empty() && FFileName[0] == ':') return GetDocumentationFolder() + FFileName.substr(1);
    return FFileName;
}

void TDocItem0::SetFileName(const std::string& Value)
{
    std::string name = Trim(Value);
    const std::string& folder = GetDocumentationFolder();
    // Only a name that begins with the folder lies inside it; one that merely contains the
    // folder's text elsewhere keeps its whole name.
    const size_t folderLength = Utf8Length(folder);
    // Letter case is ignored. An empty folder is left out because it would count as the beginning
    // of every name.
    if (!folder.empty() && AnsiUpperCase(Utf8Left(name, folderLength)) == AnsiUpperCase(folder))
        name = ":" + Utf8Copy(name, folderLength);
    // Converted last, so that a folder with Polish letters in its path can still be matched above.
    PolishToAscii(name, FFileName);
}

void TDocItem0::SetPages(const std::string& Value) { FPages = Value; }

void TDocItem0::SetDestination(const std::string& Value) { FDestination = Value; }

bool TDocItem0::IsDocItem() const
{
    // The length test also keeps front() and back() off an empty string; "<>" has length 2 and is
    // refused.
    return Utf8Length(FCaption) >= 3 && FCaption.front() == '<' && FCaption.back() == '>';
}

uint8_t TDocItem0::GetDocFileType() const
{
    const std::string ext = AnsiUpperCase(ExtractFileExt(GetFileName()));
    if (ext == ".PDF") return 0;
    if (ext == ".SWF") return 1;
    if (ext == ".WMV") return 2;
    return 255;
}

bool TDocItem0::IsShownEntry() { return Visible && !GetCaption().empty(); }

// "12-15" gives 12 and "abc" gives 1; digits too large for an integer also fall back to 1.
int32_t TDocItem0::FirstPage() const
{
    const std::string pages = Trim(FPages);
    if (pages.empty()) return 1;
    size_t digits = pages[0] == '-' ? 1 : 0;
    while (digits < pages.size() && std::isdigit(static_cast<unsigned char>(pages[digits]))) ++digits;
    // A leading minus counts only when digits alone follow: "-3" gives -3, while "-" and "-3a"
    // give 0.
    if (pages[0] == '-') return digits == pages.size() && digits > 1 ? StrToIntDef(pages, 0) : 0;
    return digits == 0 ? 1 : StrToIntDef(pages.substr(0, digits), 1);
}

int32_t TDocItem0::GetCaptionTypImage() const
{
    int32_t n = 0;
    const TDocTableRow* rows = DocCaptionTypes(n);
    const TDocTableRow* row = FindDocRow(rows, n, CaptionTyp);
    return row ? row->Image : -1;
}

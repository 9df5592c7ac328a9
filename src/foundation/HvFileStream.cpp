#include "foundation/HvFileStream.h"

#include <climits>
#include <vector>

#include "foundation/MsgBox16.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/CodePages.h"

FileSignatureTable16 ProjectFileTable16 = {0, {"G_HV-DAT3.80", "G_HV-DAT3.70", "G_HV-DAT3.60", "G_HV-DAT3.50", "G_HV-DAT3.20",
                                               "G_HV-DAT3.10", "G_HV-DAT3.00", "G_HV-DAT2.10", "G_HV-DAT2.00"},
                                       50585};
FileSignatureTable16 ResultsFileTable16 = {0, {"G_HV-RES3.80", "G_HV-RES3.70", "G_HV-RES3.60", "G_HV-RES3.50", "G_HV-RES3.20",
                                               "G_HV-RES3.10"}};
FileSignatureTable16 ErrorsFileTable16 = {0, {"G_HV-ERR3.80", "G_HV-ERR3.70", "G_HV-ERR3.60", "G_HV-ERR3.50", "G_HV-ERR3.20",
                                              "G_HV-ERR3.10"}};
FileSignatureTable16 ParamsFileTable16 = {0, {"G_HV-PAR3.00"}};
FileSignatureTable16 BlockCatalogTable16 = {0, {"VORBLOKI3.80", "VORBLOKI3.70", "VORBLOKI3.60", "VORBLOKI3.50", "VORBLOKI3.20",
                                                "VORBLOKI3.10"}};
FileSignatureTable16 LayerMaterialsTable16 = {0, {"DKMATLAM3.50", "DKMATLAM3.20", "DKMATLAM3.10", "DKMATLAM3.00",
                                                  "DKMATLAM1.20", "DKMATLAM1.00"}};
FileSignatureTable16 MaterialsTable16 = {0, {"DKMATR3.50  ", "DKMATR3.20  ", "DKMATR3.10  ", "DKMATR3.00  ", "DKMATR1.20  ",
                                             "DKMATR1.00  "}};
FileSignatureTable16 SiblingResults1Table16 = {0, {"TQVA-RES3.00", "TQVA-RES1.20", "TQVA-RES1.10"}};
FileSignatureTable16 SiblingResults4Table16 = {0, {"TQV__RES4.80", "TQV__RES4.70", "TQV__RES4.60", "TQV__RES4.50",
                                                   "TQV__RES4.00"}};
FileSignatureTable16 SiblingResults6Table16 = {0, {"TQV__RES6.70", "TQV__RES6.60", "TQV__RES6.50", "TQV__RES6.10",
                                                   "TQV__RES6.00", "TQV__RES5.10", "TQV__RES5.00"}};

FileSignatureTable16* CurrentFileVersionTable16 = nullptr;
TPosLine* PosLine16 = nullptr;
int CurrentActivity16 = 0;
std::string Blanks16;
std::string TextBuffer16;
TFont* FixedFontBold16 = nullptr;
TFont* FixedFont16 = nullptr;
TFont* CurrentFont16 = nullptr;

namespace {

constexpr int SignatureLength = 12;
constexpr int MsgWrongVersion = 50568;

// Whether the signature names this kind of file in some version: the letters of the table's
// newest signature up to its version, then only digits, points, underlines and blanks.
bool SignatureOfKind(const FileSignatureTable16& table, const std::string& signature)
{
    const std::string newest = Utf8ToAnsi(table.Signatures[0]);
    const size_t kindLength = newest.find_first_of("0123456789");
    if (kindLength == std::string::npos || kindLength == 0 || signature.size() != SignatureLength ||
        signature.compare(0, kindLength, newest, 0, kindLength) != 0)
        return false;
    const std::string version = signature.substr(kindLength);
    return version.find_first_of("0123456789") != std::string::npos &&
           version.find_first_not_of("0123456789._ ") == std::string::npos;
}

// The entry the signature selects, or -1: an alternative signature (a "3_6" file read as
// "3.0") selects the newest version. Only the file's first 12 bytes get an alternative.
int MatchSignature(const FileSignatureTable16& table, const TVersionInfoHeader& header, bool withAlternative)
{
    std::string alternative;
    if (withAlternative && !header.HasBlock) {
        if (const size_t p = header.Signature.find("3_6"); p != std::string::npos)
            alternative = std::string(header.Signature).replace(p, 3, "3.0");
    }
    for (size_t i = 0; i < table.Signatures.size(); ++i) {
        const std::string entry = Utf8ToAnsi(table.Signatures[i]);
        if (entry.size() != SignatureLength) continue;
        if (!alternative.empty() && alternative == entry) return 0;
        if (header.Signature == entry) return alternative.empty() ? static_cast<int>(i) : 1;
    }
    return -1;
}

// Opening for writing reads the signature first, so the file is opened for both.
uint16_t OpenMode(uint16_t mode)
{
    return mode == fmOpenWrite ? fmOpenReadWrite : mode;
}

}  // namespace

THvFileStream::THvFileStream(int captionId, uint16_t mode, FileSignatureTable16& table, const std::string& fileName)
    : TObjectStream16(fileName, OpenMode(mode)), CaptionId(captionId)
{
    if (mode == fmCreate) {
        if (table.VersionIndex >= table.Signatures.size() || table.Signatures[table.VersionIndex].empty())
            throw EFVersionError(FormatMessage16(MsgWrongVersion, {fileName}));
        std::string signature = Utf8ToAnsi(table.Signatures[table.VersionIndex]);
        signature.resize(SignatureLength, ' ');
        WriteBuffer(signature.data(), SignatureLength);
        return;
    }
    TVersionInfoHeader header;
    const bool whole = ReadVersionInfoHeader(Stream(), header);
    const int index = whole ? MatchSignature(table, header, true) : -1;
    if (index < 0) {
        const bool otherVersion = whole && SignatureOfKind(table, header.Signature);
        throw EFVersionError(
            FormatMessage16(otherVersion || table.NotOfKindId == 0 ? MsgWrongVersion : table.NotOfKindId, {fileName}));
    }
    table.VersionIndex = static_cast<uint8_t>(index);
    CurrentFileVersionTable16 = &table;
}

bool CheckFileSignature16(const std::string& fileName, const FileSignatureTable16& table)
{
    try {
        TFileStream f(fileName, fmOpenRead);
        TVersionInfoHeader header;
        if (!ReadVersionInfoHeader(f, header)) return false;
        return MatchSignature(table, header, false) >= 0;
    } catch (...) {
        return false;
    }
}

void SetFileVersionIndex16(FileSignatureTable16& table, uint8_t index)
{
    table.VersionIndex = index;
}

void TPosLine::SetText(const std::string& text)
{
    FText = text;
    if (Display) Display->SetCaption(FText);
}

void TPosLine::SetTextFmt(const std::string& format, const TFormatArgs& args)
{
    SetText(Format(format, args));
}

void InitHvFileStreamUnit()
{
    if (PosLine16) return;
    Blanks16.assign(1024, ' ');
    TextBuffer16.clear();
    CurrentActivity16 = 0;
    PosLine16 = new TPosLine;
    FixedFontBold16 = new TFont;
    FixedFontBold16->SetName(LoadResStr16(51048));
    FixedFontBold16->SetSize(10);
    FixedFontBold16->SetStyle(fsBold);
    FixedFont16 = new TFont;
    FixedFont16->SetName(LoadResStr16(51048));
    FixedFont16->SetSize(10);
    CurrentFont16 = FixedFontBold16;
}

void DoneHvFileStreamUnit()
{
    delete PosLine16;
    PosLine16 = nullptr;
    CurrentFont16 = nullptr;
    delete FixedFontBold16;
    FixedFontBold16 = nullptr;
    delete FixedFont16;
    FixedFont16 = nullptr;
    Blanks16.clear();
    TextBuffer16.clear();
}

void ReadSignedFile16(int captionId, FileSignatureTable16& table, const std::string& fileName, TObjectStream16& into)
{
    THvFileStream file(captionId, fmOpenRead, table, fileName);
    const int64_t start = file.GetPosition();
    const int64_t size = file.GetSize();
    if (size > INT32_MAX) file.RaiseCorrupt();
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.SetPosition(0);
    if (size > 0) file.ReadBuffer(bytes.data(), static_cast<int32_t>(size));
    if (size > 0) into.WriteBuffer(bytes.data(), static_cast<int32_t>(size));
    into.SetPosition(start);
    into.SetFileName(fileName);
}

#pragma once
// The file stream of the older framework for files that begin with a 12-character
// signature naming their kind and version, the signature tables of those files, and the
// status-line text.
#include <array>
#include <cstdint>
#include <string>

#include "foundation/FileVerInfo.h"
#include "foundation/ObjStream16.h"

class TControl;
class TFont;

// The signatures one kind of file may carry, newest first; an unused entry is empty,
// a used one exactly 12 characters.
struct FileSignatureTable16 {
    // The entry matched by the last read, or the one to write (0 = newest).
    uint8_t VersionIndex = 0;
    std::array<std::string, 9> Signatures;
    // The text for a file whose signature is not one of this kind at all (garbage, a file cut
    // inside its signature, another kind of file); 0: the version text serves for every refusal.
    int NotOfKindId = 0;
};

// The tables of the program's signed files.
extern FileSignatureTable16 ProjectFileTable16;      // *.grd
extern FileSignatureTable16 ResultsFileTable16;      // *.grr
extern FileSignatureTable16 ErrorsFileTable16;       // *.gre
extern FileSignatureTable16 ParamsFileTable16;       // *.grp
extern FileSignatureTable16 BlockCatalogTable16;     // older graphic block catalogs
extern FileSignatureTable16 LayerMaterialsTable16;   // older layered-materials and plain older catalogs
extern FileSignatureTable16 MaterialsTable16;        // older materials catalog
extern FileSignatureTable16 SiblingResults1Table16;  // the sibling program's results, first form
extern FileSignatureTable16 SiblingResults4Table16;  // ... version 4
extern FileSignatureTable16 SiblingResults6Table16;  // ... versions 5 and 6

// The table matched by the last successful read; nil at start.
extern FileSignatureTable16* CurrentFileVersionTable16;

class THvFileStream : public TObjectStream16 {
public:
    // Opens the file. Creating writes the bare signature of the table's current entry;
    // every other mode checks the signature (after an optional version-info header) and
    // records the entry matched, or raises EFVersionError: message 50568 with the name for a
    // signature of this kind in a version the table does not know, the table's own text for a
    // file that is not of this kind.
    THvFileStream(int captionId, uint16_t mode, FileSignatureTable16& table, const std::string& fileName);

    // The string number naming the operation, for the caller's progress display.
    int CaptionId;
};

// Opens the signed file for reading as THvFileStream does and takes its bytes into the memory
// stream, positioned after the signature and named by the file (records of many small values
// read faster so).
void ReadSignedFile16(int captionId, FileSignatureTable16& table, const std::string& fileName, TObjectStream16& into);

// True when the file's signature is one of the table's; never raises, never changes the table.
bool CheckFileSignature16(const std::string& fileName, const FileSignatureTable16& table);
// Writers set 0 before creating a file.
void SetFileVersionIndex16(FileSignatureTable16& table, uint8_t index);

// The status-line text; shown as the caption of a control the application shell attaches.
class TPosLine : public TObject {
public:
    void SetText(const std::string& text);
    const std::string& GetText() const { return FText; }
    void SetTextFmt(const std::string& format, const TFormatArgs& args);

    // The main window's status-bar text control; nil until the shell attaches it.
    TControl* Display = nullptr;

private:
    std::string FText;
};

extern TPosLine* PosLine16;
// 1 while a calculation writes its errors file, 3 while a table is printed, 0 otherwise.
extern int CurrentActivity16;
// 1024 blanks, and the scratch text of LoadResText.
extern std::string Blanks16;
extern std::string TextBuffer16;
// The fixed-pitch fonts of the older tables: the face of string 51048, 10 points, bold and
// regular; CurrentFont16 refers to the bold one.
extern TFont* FixedFontBold16;
extern TFont* FixedFont16;
extern TFont* CurrentFont16;

void InitHvFileStreamUnit();
void DoneHvFileStreamUnit();

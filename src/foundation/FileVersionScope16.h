#pragma once
// The version index a signed file's readers test, set for the length of one read.
#include <cstdint>

#include "foundation/HvFileStream.h"

// Sets a signature table's version index for the life of the object and gives the old one back.
class TFileVersionIndexScope16 {
public:
    TFileVersionIndexScope16(FileSignatureTable16& table, uint8_t index) : FTable(table), FSaved(table.VersionIndex)
    {
        SetFileVersionIndex16(table, index);
    }
    ~TFileVersionIndexScope16() { SetFileVersionIndex16(FTable, FSaved); }
    TFileVersionIndexScope16(const TFileVersionIndexScope16&) = delete;
    TFileVersionIndexScope16& operator=(const TFileVersionIndexScope16&) = delete;

private:
    FileSignatureTable16& FTable;
    uint8_t FSaved;
};

// The results form of the objects a project file of this version holds. The two tables count the
// same versions from 3.80 down; files older than the oldest results file take its form.
inline uint8_t ResultsVersionOfProject16(uint8_t projectIndex)
{
    uint8_t last = 0;
    while (last + 1u < ResultsFileTable16.Signatures.size() && !ResultsFileTable16.Signatures[last + 1].empty()) ++last;
    return projectIndex < last ? projectIndex : last;
}

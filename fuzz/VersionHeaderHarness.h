#pragma once
// The version header: the first byte picks the opening mode, the form and whether the set
// carries the version-info block; the rest is the file, opened with a signature set that has
// an older set behind it, and read through the header reader alone. Shared with the test
// that replays the inputs found.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "foundation/FileVerInfo.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/Streams.h"

namespace fuzzver {

inline std::string& InputFile()
{
    static std::string file;
    return file;
}

inline void Setup(const std::string& folder)
{
    InputFile() = folder + "/input.dat";
}

// A stream that keeps what the header tells it, as the streams of other subsystems do.
class TRecordingStream : public TObjectStream {
public:
    TRecordingStream(const std::string& fileName, TFileVerInfo* set, uint16_t mode, uint8_t& headerFlag, bool versioned)
        : TObjectStream(TDeferOpen{})
    {
        OpenFile(7, fileName, set, mode, headerFlag, versioned);
    }
    void SetProgramId(const std::string& s) override { ProgramId = s; }
    void SetLanguage(const std::string& s) override { Language = s; }
    std::string ProgramId;
    std::string Language;
};

inline void RunInput(const uint8_t* data, size_t size)
{
    if (size < 1) return;
    const uint8_t mode = data[0];
    ++data;
    --size;
    {
        std::ofstream f(InputFile(), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TFileVerInfo older(false, "OLDER_KIND_1", "OLDER_KIND_0");
    TFileVerInfo set((mode & 1) != 0, "SIGNATURE_01", "SIGNATURE_00");
    set.OlderSet = &older;
    try {
        uint8_t headerFlag = 0;
        TRecordingStream s(InputFile(), &set, (mode & 2) ? fmOpenReadWrite : fmOpenRead, headerFlag, (mode & 4) != 0);
        while (s.GetPosition() + 4 <= s.GetSize()) s.ReadInteger();
        s.GetProgramId();
        s.GetLanguage();
    } catch (const Exception&) {
    }
    CanOpenWithSignatures(InputFile(), &set);
    TMemoryStream m;
    if (size > 0) m.WriteBuffer(data, static_cast<int32_t>(size));
    m.SetPosition(0);
    TVersionInfoHeader header;
    try {
        ReadVersionInfoHeader(m, header);
    } catch (const Exception&) {
    }
}

}  // namespace fuzzver

#pragma once
// File signatures and the version-info header that data files written through the object
// stream begin with.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Exceptions.h"

class TStream;

// A file whose signature is not accepted.
HV_DECLARE_EXCEPTION(EFVersionError, EStreamError)

// The signatures one kind of file may carry, newest first.
class TFileVerInfo : public TObject {
public:
    // Each given signature is cut or padded with blanks to 12 characters; one not given becomes
    // 12 blanks. Slots 5 to 11 stay empty.
    TFileVerInfo(bool writeVersionInfo, const std::string& s1, const std::string& s2 = {}, const std::string& s3 = {},
                 const std::string& s4 = {}, const std::string& s5 = {});

    // The index as 0 or a negative number (the form of TObjectStream::VersionIndex).
    int32_t GetReadIndex() const { return -static_cast<int32_t>(ReadIndex); }
    int32_t GetWriteIndex() const { return -static_cast<int32_t>(WriteIndex); }
    // Store |n|; the empty integer stores 255.
    void SetReadIndex(int32_t n) { ReadIndex = IndexByte(n); }
    void SetWriteIndex(int32_t n) { WriteIndex = IndexByte(n); }

    uint8_t ReadIndex = 0;
    uint8_t WriteIndex = 0;
    uint8_t WriteVersionInfo = 0;
    // Empty, or exactly 12 characters.
    std::array<std::string, 12> Signatures;
    // Other sets, not owned: the catalog loaders try AltSet; the stream tries OlderSet when no
    // signature of this set matches.
    TFileVerInfo* AltSet = nullptr;
    TFileVerInfo* OlderSet = nullptr;

private:
    static uint8_t IndexByte(int32_t n);
};

// The start of a signed file as read: the 12 signature bytes and, when the tag leads, what
// the version-info block holds.
struct TVersionInfoHeader {
    std::string Signature;
    bool HasBlock = false;
    uint8_t HeaderFlag = 0;
    uint8_t ExtFlag = 0;
    std::string ProgramId;
    std::string Language;
    std::string Edition;
};
// Reads the optional tag, the signature and the version-info block from the stream's
// position and leaves the stream at the data; false when they are cut short or the block
// is malformed. Both generations of file streams read their headers through it.
bool ReadVersionInfoHeader(TStream& s, TVersionInfoHeader& header);

// The text's first 12 characters, padded with blanks to 12.
std::string PadSignature(const std::string& text);

// Opens the file for reading with the set (header read and matched) and closes it again;
// false when anything raised.
bool CanOpenWithSignatures(const std::string& fileName, TFileVerInfo* signatures);

// What files written by the running program record about it; set at start-up by the edition
// set-up. The texts are padded to 15 characters.
extern std::string VersionInfoTag;
extern uint16_t VersionInfoVersion;
extern std::string VersionInfoProgramId;
extern std::string VersionInfoLanguage;
extern std::string VersionInfoBaseLanguage;
extern std::string VersionInfoEdition;
extern std::string VersionInfoReserved;

// The block length written after the signature: five 16-byte texts.
constexpr int32_t VersionInfoBlockLength = 80;

// The signature sets created by this unit: "STANDARD_4.0" with the version-info block, and an
// empty set.
extern std::unique_ptr<TFileVerInfo> StandardSignatures;
extern std::unique_ptr<TFileVerInfo> EmptySignatures;
// The language index a stream answers by default.
extern int32_t DefaultStreamLanguageIndex;

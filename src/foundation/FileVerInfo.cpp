#include "foundation/FileVerInfo.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

std::string VersionInfoTag;
uint16_t VersionInfoVersion = 1;
std::string VersionInfoProgramId;
std::string VersionInfoLanguage;
std::string VersionInfoBaseLanguage;
std::string VersionInfoEdition;
std::string VersionInfoReserved;

std::unique_ptr<TFileVerInfo> StandardSignatures;
std::unique_ptr<TFileVerInfo> EmptySignatures;
int32_t DefaultStreamLanguageIndex = 0;

namespace {

constexpr int kSignatureLength = 12;
constexpr int kTextFieldLength = 16;
constexpr int kTextFields = 5;

// Exactly n ANSI bytes: the text cut or padded with blanks.
std::string AnsiField(const std::string& utf8, size_t n)
{
    std::string s = Utf8ToAnsi(utf8);
    s.resize(n, ' ');
    return s;
}

// "Wrong file version '%s'. The file is meant only for version '%s'."
constexpr uint32_t kVersionErrorText = 2521;

}  // namespace

// --- TFileVerInfo ---

TFileVerInfo::TFileVerInfo(bool writeVersionInfo, const std::string& s1, const std::string& s2, const std::string& s3,
                           const std::string& s4, const std::string& s5)
    : WriteVersionInfo(writeVersionInfo ? 1 : 0)
{
    const std::string* given[] = {&s1, &s2, &s3, &s4, &s5};
    for (int i = 0; i < 5; ++i) Signatures[static_cast<size_t>(i)] = PadSignature(*given[i]);
}

uint8_t TFileVerInfo::IndexByte(int32_t n)
{
    if (n == EmptyInt) return 255;
    const int64_t a = n < 0 ? -static_cast<int64_t>(n) : n;
    return static_cast<uint8_t>(a);
}

std::string PadSignature(const std::string& text)
{
    std::string s = Utf8Left(text, kSignatureLength);
    for (size_t n = Utf8Length(s); n < kSignatureLength; ++n) s += ' ';
    return s;
}

bool CanOpenWithSignatures(const std::string& fileName, TFileVerInfo* signatures)
{
    try {
        TObjectStream s(0, fileName, signatures, fmOpenRead, false);
        return true;
    } catch (...) {
        return false;
    }
}

// --- the header, written and read by the object stream ---

void TObjectStream::OpenFile(int32_t captionId, const std::string& fileName, TFileVerInfo* signatures,
                             uint16_t mode, uint8_t& headerFlag, bool versioned)
{
    CaptionId = captionId;
    VersionedPut = versioned ? 1 : 0;
    const bool writes = mode == fmOpenWrite || mode == fmCreate;
    const bool reads = mode == fmOpenRead || mode == fmOpenReadWrite;
    // A file read takes its language from its header; a file written keeps the one it was given.
    if (!writes) SetLanguageIndex(EmptyInt);
    if (!signatures || !(writes || reads)) {
        FStream = std::make_unique<TFileStream>(fileName, mode);
        Opened = 1;
        return;
    }
    if (writes) {
        if (signatures->WriteIndex >= signatures->Signatures.size())
            throw EFVersionError("No signature to write at index " + std::to_string(signatures->WriteIndex) + ".");
        FStream = std::make_unique<TFileStream>(fileName, mode);
        Opened = 1;
        WriteHeader(*signatures, headerFlag);
        return;
    }
    // Read: try the set, then its older sets (each once, so a loop of sets ends).
    std::vector<const TFileVerInfo*> tried;
    std::string edition, programId;
    for (TFileVerInfo* set = signatures; set; set = set->OlderSet) {
        if (std::find(tried.begin(), tried.end(), set) != tried.end()) break;
        tried.push_back(set);
        FStream = std::make_unique<TFileStream>(fileName, mode);
        if (ReadHeader(*set, headerFlag, edition, programId)) {
            Opened = 1;
            return;
        }
        FStream.reset();
    }
    throw EFVersionError(FmtLoadStr(kVersionErrorText, {fileName, TrimRight(edition) + " " + Trim(programId)}));
}

void TObjectStream::WriteHeader(TFileVerInfo& signatures, uint8_t headerFlag)
{
    const bool withBlock = signatures.WriteVersionInfo != 0;
    std::string header;
    if (withBlock) header += AnsiField(VersionInfoTag, kSignatureLength);
    VersionIndex = signatures.GetWriteIndex();
    header += AnsiField(signatures.Signatures[signatures.WriteIndex], kSignatureLength);
    if (withBlock) {
        const uint16_t version = VersionInfoVersion;
        const int32_t length = VersionInfoBlockLength;
        header.append(reinterpret_cast<const char*>(&version), sizeof version);
        header.append(reinterpret_cast<const char*>(&length), sizeof length);
        if (version > 1) header += static_cast<char>(headerFlag);
        if (version > 2) header += static_cast<char>(ExtFlag);
        const std::string language = GetLanguage();
        for (const std::string* text : std::initializer_list<const std::string*>{
                 &VersionInfoProgramId, &language, &VersionInfoBaseLanguage, &VersionInfoEdition, &VersionInfoReserved}) {
            // At most 16 characters, a zero byte after a shorter text, zeros to the field's end.
            std::string field = Utf8ToAnsi(*text);
            field.resize(kTextFieldLength, '\0');
            header += field;
        }
    }
    Write(header.data(), static_cast<int32_t>(header.size()));
}

bool ReadVersionInfoHeader(TStream& s, TVersionInfoHeader& header)
{
    header = TVersionInfoHeader();
    // Short reads leave a signature that matches nothing: the file is refused.
    char first[kSignatureLength];
    if (s.Read(first, kSignatureLength) != kSignatureLength) return false;
    header.Signature.assign(first, kSignatureLength);
    if (header.Signature != AnsiField(VersionInfoTag, kSignatureLength)) return true;

    char sig[kSignatureLength];
    uint16_t version = 0;
    int32_t length = 0;
    if (s.Read(sig, kSignatureLength) != kSignatureLength || s.Read(&version, 2) != 2 || s.Read(&length, 4) != 4)
        return false;
    header.Signature.assign(sig, kSignatureLength);
    int64_t blockEnd = s.GetPosition() + length;
    if (version > 1) {
        if (s.Read(&header.HeaderFlag, 1) != 1) return false;
        ++blockEnd;
    }
    if (version > 2) {
        if (s.Read(&header.ExtFlag, 1) != 1) return false;
        ++blockEnd;
    }
    char texts[kTextFields][kTextFieldLength];
    if (s.Read(texts, sizeof texts) != static_cast<int32_t>(sizeof texts)) return false;
    auto text = [&](int i) { return AnsiToUtf8(std::string(texts[i], strnlen(texts[i], kTextFieldLength))); };
    // Taken before the block is judged, so that a refused file still tells who wrote it.
    header.ProgramId = text(0);
    header.Language = text(1);
    header.Edition = text(3);
    // The writer always gives the five texts; a shorter block, or one that runs past the
    // end of the file, is not a file of ours.
    if (length < VersionInfoBlockLength || blockEnd > s.GetSize()) return false;
    header.HasBlock = true;
    s.SetPosition(blockEnd);
    return true;
}

bool TObjectStream::ReadHeader(TFileVerInfo& signatures, uint8_t& headerFlag, std::string& edition,
                               std::string& programId)
{
    TVersionInfoHeader header;
    const bool read = ReadVersionInfoHeader(*FStream, header);
    edition = header.Edition;
    programId = header.ProgramId;
    if (!read) return false;
    if (header.HasBlock) {
        headerFlag = header.HeaderFlag;
        SetProgramId(header.ProgramId);
        SetLanguage(header.Language);
    }
    ExtFlag = header.ExtFlag;
    const std::string& signature = header.Signature;

    std::string alternative;
    if (const size_t p = signature.find("3_6"); p != std::string::npos) alternative = std::string(signature).replace(p, 3, "3.0");
    for (size_t i = 0; i < signatures.Signatures.size(); ++i) {
        if (signatures.Signatures[i].empty()) continue;
        const std::string slot = AnsiField(signatures.Signatures[i], kSignatureLength);
        if (!alternative.empty() && alternative == slot) {
            VersionIndex = 0;
            signatures.SetReadIndex(0);
            return true;
        }
        if (signature == slot) {
            VersionIndex = -static_cast<int32_t>(i);
            signatures.SetReadIndex(VersionIndex);
            return true;
        }
    }
    return false;
}

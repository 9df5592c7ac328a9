#include "foundation/ObjStream16.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/CachedCast.h"
#include "foundation/Collections16.h"
#include "foundation/MsgBox16.h"
#include "foundation/ScopeExit.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf8.h"

bool ResultsFileMode16 = false;

namespace {

// Objects nest (collections of collections); a corrupt file must not nest deep enough
// to exhaust the stack.
constexpr int MaxNesting = 256;

// The registry: the class registered under each 16-bit code, nullptr where none is. Looked up on
// every object a stream reads or writes, so by the code itself.
std::unique_ptr<const TStreamClass16*[]> StreamClasses16;

const TStreamClass16* FindClass(uint16_t code) { return StreamClasses16 ? StreamClasses16[code] : nullptr; }

std::string ErrorText16(int baseId, int32_t code, int32_t maxCode, const TFormatArgs& args)
{
    if (code < 0 && code >= -maxCode) return FormatMessage16(baseId - code, args);
    return FormatMessage16(baseId, {code});
}

}  // namespace

uint64_t Real48Bits16Beyond(double v)
{
    uint8_t r[8] = {};
    DoubleToReal48(std::clamp(v, -1.7e38, 1.7e38), r);
    uint64_t real48;
    std::memcpy(&real48, r, sizeof real48);
    return real48;
}

void TStreamableObject16::StoreResults(TObjectStream16&)
{
    throw EObjectStream16(-9, {ClassName()});
}

EObjectStream16::EObjectStream16(int32_t code, const TFormatArgs& args)
    : EStreamError(ErrorText16(2502, code, 12, args)), ErrorCode(code)
{
}

ECollectionError16::ECollectionError16(int32_t code, const TFormatArgs& args)
    : EListError(ErrorText16(2515, code, 3, args)), ErrorCode(code)
{
}

// --- TObjectStream16 ---

TObjectStream16::TObjectStream16()
{
    auto memory = std::make_unique<TMemoryStream>();
    FMemory = memory.get();
    FStream = std::move(memory);
}

TObjectStream16::TObjectStream16(const std::string& fileName, uint16_t mode)
    : FStream(std::make_unique<TFileStream>(fileName, mode)), FFileName(fileName)
{
}

TObjectStream16::~TObjectStream16() = default;

int32_t TObjectStream16::Read(void* buffer, int32_t count) { return FStream->Read(buffer, count); }
int32_t TObjectStream16::Write(const void* buffer, int32_t count) { return FStream->Write(buffer, count); }

void TObjectStream16::ReadBuffer(void* buffer, int32_t count)
{
    if (count <= 0) return;
    if ((FMemory ? FMemory->ReadInline(buffer, count) : FStream->Read(buffer, count)) != count) RaiseCorrupt();
}

int64_t TObjectStream16::Seek(int64_t offset, TSeekOrigin origin) { return FStream->Seek(offset, origin); }
int64_t TObjectStream16::GetPosition() { return FStream->GetPosition(); }
void TObjectStream16::SetPosition(int64_t pos) { FStream->SetPosition(pos); }
int64_t TObjectStream16::GetSize() { return FStream->GetSize(); }
int64_t TObjectStream16::Remaining() { return FStream->Remaining(); }

void TObjectStream16::RaiseCorrupt()
{
    // A record cut short or a count beyond the data: the file's kind and version were accepted,
    // so the file itself is damaged.
    throw EReadError(FFileName.empty() ? LoadResStr16(50586) : FormatMessage16(50584, {FFileName}));
}

std::string TObjectStream16::ReadText(uint16_t n)
{
    if (n == 0) return {};
    // From a memory stream the text is converted where it lies.
    if (FMemory) {
        const uint8_t* bytes = FMemory->ReadInPlace(n);
        if (!bytes) RaiseCorrupt();
        return AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(bytes), n));
    }
    if (n > Remaining()) RaiseCorrupt();
    std::string bytes(n, '\0');
    ReadBuffer(bytes.data(), n);
    return AnsiToUtf8(bytes);
}

std::string TObjectStream16::ReadStr()
{
    uint16_t n = 0;
    ReadBuffer(&n, 2);
    return ReadText(n);
}

bool TObjectStream16::WriteAscii(std::string_view s, int32_t countBytes)
{
    if (!IsAsciiText16(s)) return false;
    const auto n = static_cast<uint16_t>(s.size());
    if (!FMemory) {
        WriteBuffer(&n, countBytes);
        WriteBuffer(s.data(), n);
        return true;
    }
    // Into a memory stream the count and the characters go in place.
    uint8_t* at = FMemory->WriteRoom(countBytes + n);
    FMemory->WriteCommit(static_cast<int32_t>(PutAsciiText16(at, s, countBytes) - at));
    return true;
}

void TObjectStream16::WriteStr(const std::string& s)
{
    if (s.size() <= 0xFFFF && WriteAscii(s, 2)) return;
    // A character never takes more bytes in the code page than in UTF-8, so a text of at
    // most 65535 bytes fits and goes straight into a memory stream's buffer.
    if (FMemory && s.size() <= 0xFFFF) {
        WriteAnsiText16(*FMemory, s);
        return;
    }
    const std::string bytes = Utf8ToAnsi(s);
    if (bytes.size() > 0xFFFF)
        throw EWriteError("Text of " + std::to_string(bytes.size()) + " characters is too long for the stream");
    const auto n = static_cast<uint16_t>(bytes.size());
    WriteBuffer(&n, 2);
    WriteBuffer(bytes.data(), n);
}

std::string TObjectStream16::ReadShortStr()
{
    uint8_t n = 0;
    ReadBuffer(&n, 1);
    return ReadText(n);
}

void TObjectStream16::WriteShortStr(const std::string& s)
{
    if (s.size() <= 255 && WriteAscii(s, 1)) return;
    // As WriteStr: a text of at most 255 bytes is never cut and goes straight into a memory
    // stream's buffer.
    if (FMemory && s.size() <= 255) {
        WriteAnsiShortText16(*FMemory, s);
        return;
    }
    std::string bytes = Utf8ToAnsi(s);
    if (bytes.size() > 255) bytes.resize(255);
    const auto n = static_cast<uint8_t>(bytes.size());
    WriteBuffer(&n, 1);
    WriteBuffer(bytes.data(), n);
}

std::unique_ptr<char[]> TObjectStream16::StrRead()
{
    uint16_t n = 0;
    ReadBuffer(&n, 2);
    if (n == 0) return nullptr;
    const std::string text = ReadText(n);
    auto result = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(result.get(), text.c_str(), text.size() + 1);
    return result;
}

void TObjectStream16::StrWrite(const char* s)
{
    WriteStr(s ? std::string(s) : std::string());
}

std::string TObjectStream16::ReadWideStr()
{
    uint16_t n = 0;
    ReadBuffer(&n, 2);
    if (int64_t(n) * 2 > Remaining()) RaiseCorrupt();
    std::vector<uint16_t> units(n);
    ReadBuffer(units.data(), n * 2);
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(units.data()), units.size()));
}

std::unique_ptr<TStreamableObject16> TObjectStream16::Get()
{
    uint16_t code = 0;
    ReadBuffer(&code, 2);
    const TStreamClass16* cls = FindClass(code);
    if (!cls) {
        // No class of the program writes that code: the data are damaged from the record on.
        EObjectStream16 e(-6, {int32_t(code)});
        const int64_t at = GetPosition() - 2;
        e.Message = FFileName.empty() ? FormatMessage16(50855, {at, GetSize()})
                                      : FormatMessage16(50854, {FFileName, at, GetSize()});
        throw e;
    }
    if (FDepth >= MaxNesting) RaiseCorrupt();
    auto obj = cls->Make();
    ++FDepth;
    {
        const TScopeExit finally([&] { --FDepth; });
        obj->Load(*this);
    }
    return obj;
}

void TObjectStream16::PutCode(TStreamableObject16& obj, uint16_t offset)
{
    const uint16_t code = obj.GetRegistrationCode();
    if (!FindClass(code)) throw EObjectStream16(-9, {obj.ClassName()});
    const auto stored = static_cast<uint16_t>(code + offset);
    WriteBuffer(&stored, 2);
}

void TObjectStream16::Put(TStreamableObject16& obj)
{
    PutCode(obj, 0);
    obj.Store(*this);
}

void TObjectStream16::PutResults(TStreamableObject16& obj)
{
    PutCode(obj, ResultsCodeOffset);
    obj.StoreResults(*this);
}

void TObjectStream16::FindItemClass(TObject* item, const std::type_info* type)
{
    auto* obj = CachedCast<TStreamableObject16>(item);
    if (!obj) throw EObjectStream16(-9, {item ? item->ClassName() : std::string("nil")});
    const uint16_t code = obj->GetRegistrationCode();
    if (!FindClass(code)) throw EObjectStream16(-9, {obj->ClassName()});
    // Classes are only ever added to the registry: a code found stays found.
    FItemClass = {type, reinterpret_cast<char*>(obj) - reinterpret_cast<char*>(item), code};
}

// --- registry ---

void RegisterStreamClass16(const TStreamClass16* cls)
{
    RegisterStreamClassAs16(cls, cls->Code);
}

void RegisterStreamClassAs16(const TStreamClass16* cls, uint16_t code)
{
    if (!StreamClasses16) StreamClasses16 = std::make_unique<const TStreamClass16*[]>(size_t{1} << 16);
    if (const TStreamClass16* held = StreamClasses16[code]) {
        if (held == cls) return;
        throw EObjectStream16(-4, {cls->Name, held->Name, int32_t(code)});
    }
    StreamClasses16[code] = cls;
}

const TStreamClass16* FindStreamClass16(uint16_t code) { return FindClass(code); }

void RegisterCollections16()
{
    RegisterStreamClass16(StreamClass16<TCollection16>());
    RegisterStreamClassAs16(StreamClass16<TCollection16>(), 50);
}

void InitObjStream16Unit()
{
    if (!StreamClasses16) {
        StreamClasses16 = std::make_unique<const TStreamClass16*[]>(size_t{1} << 16);
        ResultsFileMode16 = false;
    }
    RegisterCollections16();
}

void DoneObjStream16Unit()
{
    StreamClasses16.reset();
}

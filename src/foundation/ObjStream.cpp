#include "foundation/ObjStream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <cxxabi.h>

#include "foundation/EmptyValues.h"
#include "foundation/FileVerInfo.h"
#include "foundation/SortedColl.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Utf8.h"

static_assert(std::endian::native == std::endian::little, "the stream writes values as they lie in memory");

namespace {

constexpr size_t kMaxStrLength = 0xFFFF;

std::unique_ptr<TStreamRecordsColl> gStreamRecords;

// Texts 2503..2514 belong to codes -1..-12; 2502 names any other code.
constexpr uint32_t kStreamErrorTexts = 2502;

std::string StreamErrorText(int32_t code, const TFormatArgs& args)
{
    if (code >= -12 && code <= -1) return FmtLoadStr(kStreamErrorTexts + static_cast<uint32_t>(-code), args);
    return FmtLoadStr(kStreamErrorTexts, {code});
}

// Whether a class (by its type_info) is `base` or derives from it, walking the base classes
// that the C++ ABI records for every polymorphic class.
bool DerivesFrom(const std::type_info& derived, const std::type_info& base)
{
    if (derived == base) return true;
    if (const auto* si = dynamic_cast<const abi::__si_class_type_info*>(&derived))
        return DerivesFrom(*si->__base_type, base);
    if (const auto* vmi = dynamic_cast<const abi::__vmi_class_type_info*>(&derived)) {
        for (unsigned i = 0; i < vmi->__base_count; ++i)
            if (DerivesFrom(*vmi->__base_info[i].__base_type, base)) return true;
    }
    return false;
}

}  // namespace

// A 48-bit real: byte 0 the exponent biased by 129 (0 for the value 0), then 39 bits of
// fraction below an implied leading 1, least significant byte first, the sign in bit 47.
void DoubleToReal48(double v, uint8_t out[6])
{
    uint64_t real48 = 0;
    if (!Real48BitsInRange(v, real48)) {
        // NaN, infinities and the two ends of the range; a value that raises leaves zeros.
        std::memset(out, 0, 6);
        if (std::isnan(v)) throw EInvalidOp("Invalid floating point operation");
        if (std::isinf(v)) throw EOverflow("Floating point overflow");
        const uint64_t bits = std::bit_cast<uint64_t>(v);
        const bool negative = (bits >> 63) != 0;
        const int biased = static_cast<int>((bits >> 52) & 0x7FF);
        uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
        // Round the 52-bit fraction to 39 bits, halves to even.
        const uint64_t dropped = fraction & 0x1FFF;
        fraction >>= 13;
        if (dropped > 0x1000 || (dropped == 0x1000 && (fraction & 1))) ++fraction;
        int exponent = biased - 1023 + 129;
        if (fraction >> 39) {
            fraction = 0;
            ++exponent;
        }
        if (exponent > 255) throw EOverflow("Floating point overflow");
        // Too small to show: zero.
        if (exponent >= 1)
            real48 = static_cast<uint64_t>(exponent) | (fraction << 8) | (uint64_t{negative} << 47);
    }
    std::memcpy(out, &real48, 6);
}

namespace {

}  // namespace

// --- EObjectStream ---

EObjectStream::EObjectStream(int32_t code, const TFormatArgs& args)
    : EStreamError(StreamErrorText(code, args)), ErrorCode(code)
{
}

// --- TStreamableObject ---

void TStreamableObject::GetCopy(TStreamableObject*& Target) const
{
    if (Target && !DerivesFrom(typeid(*Target), typeid(*this))) throw EObjectStream("Class mismatch.");
}

// --- class registry ---

TStreamRecordsColl* StreamRecords() { return gStreamRecords.get(); }

void RegisterStreamClass(const TStreamClass& cls, int32_t code, int32_t oldCode)
{
    if (!gStreamRecords) gStreamRecords = std::make_unique<TStreamRecordsColl>(true, true);
    int32_t index;
    if (gStreamRecords->Search(code, index)) {
        const TStreamRec* held = gStreamRecords->At(index);
        if (held->ObjClass.SameClass(cls)) return;
        throw EObjectStream(-4, {cls.Name, held->ObjClass.Name, code});
    }
    auto rec = std::make_unique<TStreamRec>();
    rec->Code = code;
    rec->OldCode = oldCode;
    rec->ObjClass = cls;
    gStreamRecords->Insert(rec.release());
}

// --- TObjectStream ---

TObjectStream::TObjectStream() : Opened(1)
{
    auto memory = std::make_unique<TMemoryStream>();
    FMemory = memory.get();
    FStream = std::move(memory);
    SetLanguageIndex(EmptyInt);
}

TObjectStream::TObjectStream(std::unique_ptr<TStream> stream) : Opened(1)
{
    FStream = std::move(stream);
    SetLanguageIndex(EmptyInt);
}

TObjectStream::TObjectStream(const std::string& fileName, uint16_t mode, bool versioned)
    : VersionedPut(versioned ? 1 : 0)
{
    SetLanguageIndex(EmptyInt);
    FStream = std::make_unique<TFileStream>(fileName, mode);
    Opened = 1;
}

TObjectStream::TObjectStream(int32_t captionId, const std::string& fileName, TFileVerInfo* signatures,
                             uint16_t mode, uint8_t& headerFlag, bool versioned)
{
    OpenFile(captionId, fileName, signatures, mode, headerFlag, versioned);
}

TObjectStream::TObjectStream(int32_t captionId, const std::string& fileName, TFileVerInfo* signatures,
                             uint16_t mode, bool versioned)
{
    uint8_t headerFlag = 0;
    OpenFile(captionId, fileName, signatures, mode, headerFlag, versioned);
}

TObjectStream::~TObjectStream() = default;

std::string TObjectStream::GetLanguage() { return VersionInfoLanguage; }
void TObjectStream::SetLanguage(const std::string&) {}
int32_t TObjectStream::GetLanguageIndex() { return DefaultStreamLanguageIndex; }
void TObjectStream::SetLanguageIndex(int32_t) {}
std::string TObjectStream::GetProgramId() { return VersionInfoProgramId; }
void TObjectStream::SetProgramId(const std::string&) {}

void TObjectStream::RaiseReadError() { throw EReadError(LoadStr(SReadError)); }

TMemoryStream& TObjectStream::MemoryOnly()
{
    if (!FMemory) throw EObjectStream(-12, {FStream->ClassName(), "TMemoryStream"});
    return *FMemory;
}

void TObjectStream::ClearMemory() { MemoryOnly().Clear(); }

void TObjectStream::SaveMemoryTo(TStream& dest) { MemoryOnly().SaveToStream(dest); }

int32_t TObjectStream::ReadSmallIntEx()
{
    const auto v = ReadValue<int16_t>();
    return v == INT16_MIN ? EmptyInt : v;
}

void TObjectStream::WriteSmallIntEx(int32_t v)
{
    if (v < -32767 || v > 32767) v = INT16_MIN;  // the empty integer too
    WriteValue(static_cast<int16_t>(v));
}

double TObjectStream::ReadReal48()
{
    uint8_t b[6];
    ReadRaw(b, 6);
    return Real48ToDouble(b);
}

void TObjectStream::WriteReal48(double v)
{
    uint8_t b[6];
    DoubleToReal48(v, b);
    WriteRaw(b, 6);
}

std::string TObjectStream::ReadBytes(uint32_t n)
{
    // A length read from the data must not make us allocate more than the stream still holds;
    // small counts are left to the read itself, which fails just the same.
    if ((FMemory || n > 256) && static_cast<int64_t>(n) > FStream->Remaining()) RaiseReadError();
    std::string s(n, '\0');
    ReadRaw(s.data(), static_cast<int32_t>(n));
    return s;
}

std::string TObjectStream::ReadWideText(uint32_t n)
{
    if (n == 0) return {};
    if (static_cast<int64_t>(n) * 2 > FStream->Remaining()) RaiseReadError();
    std::u16string units(n, u'\0');
    ReadRaw(units.data(), static_cast<int32_t>(n * 2));
    return Utf16ToUtf8(units);
}

void TObjectStream::WriteStrCounted(std::string_view s)
{
    const std::string bytes = Utf8ToAnsi(s, FCodePage);
    if (bytes.size() > kMaxStrLength)
        throw EObjectStream("Text too long for the stream: " + std::to_string(bytes.size()) +
                            " characters, at most 65535.");
    WriteValue(static_cast<uint16_t>(bytes.size()));
    WriteRaw(bytes.data(), static_cast<int32_t>(bytes.size()));
}

std::unique_ptr<char16_t[]> TObjectStream::ReadPChar()
{
    const uint16_t n = ReadWord();
    if (n == 0) return nullptr;
    const std::u16string text = Utf8ToUtf16(ReadCounted(n));
    auto out = std::make_unique<char16_t[]>(static_cast<size_t>(n) + 2);  // zero-filled
    std::copy(text.begin(), text.end(), out.get());
    return out;
}

void TObjectStream::WritePChar(const char16_t* text)
{
    if (!text) {
        WriteValue<uint16_t>(0);
        return;
    }
    WriteStr(Utf16ToUtf8(std::u16string_view(text)));
}

// --- object records ---

namespace {

TStreamRec* FindRegistered(int32_t code)
{
    TStreamRec* rec = nullptr;
    if (!gStreamRecords || !gStreamRecords->Find(code, rec)) return nullptr;
    return rec;
}

[[noreturn]] void RaiseNoConstructor(const TStreamRec& rec, const char* form)
{
    throw EObjectStream("Class " + rec.ObjClass.Name + " cannot be read from its " + form + " form.");
}

}  // namespace

std::unique_ptr<TStreamableObject> TObjectStream::Get()
{
    const int32_t code = ReadInteger();
    TStreamRec* rec = FindRegistered(code);
    if (!rec) throw EObjectStream(-6, {code});
    if (!rec->ObjClass.Load) RaiseNoConstructor(*rec, "binary");
    return rec->ObjClass.Load(*this);
}

void TObjectStream::Put(TStreamableObject& obj)
{
    const int32_t code = obj.RegistrationCode();
    if (!FindRegistered(code)) throw EObjectStream(-9, {obj.ClassName()});
    WriteInteger(code);
    obj.Store(*this);
}

std::unique_ptr<TStreamableObject> TObjectStream::Get16()
{
    const int32_t code = ReadValue<int16_t>();
    int index = -1;
    if (!gStreamRecords || !gStreamRecords->FindByOldCode(code, index)) throw EObjectStream(-6, {code});
    const TStreamRec& rec = *gStreamRecords->At(index);
    if (!rec.ObjClass.Load16) RaiseNoConstructor(rec, "16-bit-code");
    return rec.ObjClass.Load16(*this);
}

void TObjectStream::Put16(TStreamableObject& obj)
{
    const TStreamRec* rec = FindRegistered(obj.RegistrationCode());
    if (!rec) throw EObjectStream(-9, {obj.ClassName()});
    WriteValue(static_cast<int16_t>(rec->OldCode));
    obj.Store16(*this);
}

std::unique_ptr<TStreamableObject> TObjectStream::GetVersioned()
{
    const int32_t code = ReadInteger();
    TStreamRec* rec = FindRegistered(code);
    if (!rec) throw EObjectStream(-6, {code});
    if (!rec->ObjClass.LoadVersioned) RaiseNoConstructor(*rec, "versioned");
    return rec->ObjClass.LoadVersioned(*this);
}

void TObjectStream::PutVersioned(TStreamableObject& obj)
{
    const int32_t code = obj.RegistrationCode();
    if (!FindRegistered(code)) throw EObjectStream(-9, {obj.ClassName()});
    WriteLongWord(static_cast<uint32_t>(code) + obj.GetVersionOffset());
    obj.StoreVersioned(*this);
}

// --- unit start-up ---

void InitObjStreamUnit()
{
    DefaultStreamLanguageIndex = 0;
    VersionInfoTag = "JWFILEVERINF";
    VersionInfoVersion = 1;
    StandardSignatures = std::make_unique<TFileVerInfo>(true, "STANDARD_4.0");
    EmptySignatures = std::make_unique<TFileVerInfo>(false, "");
    if (!gStreamRecords) gStreamRecords = std::make_unique<TStreamRecordsColl>(true, true);
    // The collections register their classes in their own unit's start-up.
}

void DoneObjStreamUnit()
{
    StandardSignatures.reset();
    EmptySignatures.reset();
    gStreamRecords.reset();
    for (std::string* s : {&VersionInfoProgramId, &VersionInfoLanguage, &VersionInfoBaseLanguage, &VersionInfoEdition,
                           &VersionInfoReserved, &VersionInfoTag})
        s->clear();
}

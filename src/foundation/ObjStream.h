#pragma once
// Streamable objects, the class registry and the binary object stream.
//
// A streamable class re-creates itself from a stream through a constructor that takes the
// stream: the binary form `T(TObjectStream&)`, the 16-bit-code form `T(TObjectStream&, TLoad16)`,
// the versioned form `T(TObjectStream&, TLoadVersioned)` and the XML form `T(TObjectXMLStream&)`.
// Each loading constructor first runs its parent's constructor of the same form, then reads its
// own fields; each writer (Store, Store16, StoreVersioned, StoreXML) first calls its parent's.
// A class with a code of its own declares
//     static int32_t GetRegistrationCode() { return 150; }
//     int32_t RegistrationCode() const override { return GetRegistrationCode(); }
// (and `static int32_t GetOldRegistrationCode()` when its 16-bit code differs), and is
// registered once at start-up with RegisterStreamClass<T>().
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "foundation/Real48.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"

class TObjectStream;
class TObjectXMLStream;
class TFileVerInfo;

// Tags that select the 16-bit-code and the versioned loading constructors.
struct TLoad16 {};
struct TLoadVersioned {};

// --- errors ------------------------------------------------------------------------------

class EObjectStream : public EStreamError {
public:
    // A stream error by code; the message is the text of string 2502 + |code| (2502 with the
    // code for codes outside -12..-1), formatted with the arguments.
    EObjectStream(int32_t code, const TFormatArgs& args);
    // A plain message ("Class mismatch.").
    explicit EObjectStream(std::string msg) : EStreamError(std::move(msg)) {}

    int32_t ErrorCode = 0;
};

// --- streamable objects ------------------------------------------------------------------

class TStreamableObject : public TObject {
public:
    TStreamableObject() = default;
    explicit TStreamableObject(TObjectStream&) {}
    TStreamableObject(TObjectStream&, TLoad16) {}
    TStreamableObject(TObjectStream&, TLoadVersioned) {}
    explicit TStreamableObject(TObjectXMLStream&) {}
    ~TStreamableObject() override = default;

    // Added to the registration code of a versioned record (0 for the drawing objects).
    virtual uint32_t GetVersionOffset() const { return 0x80000000u; }

    // Reads the object's binary record into this object again, in place: the fields the record
    // holds are replaced, every other state stays (collections reload their held items so). An
    // item class whose record has fields of its own overrides it, reading its parent's part
    // first and then its own fields through the same routine as its binary loading constructor.
    virtual void LoadFields(TObjectStream&) {}

    virtual void Store(TObjectStream&) {}
    virtual void StoreXML(TObjectXMLStream&) {}
    virtual void Store16(TObjectStream&) {}
    virtual void StoreVersioned(TObjectStream&) {}

    virtual void DeleteEmptyItems() {}
    virtual void DeleteTrailingEmptyItems() {}
    virtual bool IsEmpty() const { return true; }
    virtual TStreamableObject* Refresh() { return this; }
    virtual void Pack() {}
    // Copies this object into Target. An empty Target is made by the copying class (the caller
    // then owns it); a Target of another class raises EObjectStream "Class mismatch.".
    // The base copies nothing.
    virtual void GetCopy(TStreamableObject*& Target) const;
    virtual std::string GetClassText() const { return ClassName(); }

    static int32_t GetRegistrationCode() { return 0; }
    // The code of the class's 16-bit records; the registration code unless a class says otherwise.
    static int32_t GetOldRegistrationCode() { return GetRegistrationCode(); }
    virtual int32_t RegistrationCode() const { return GetRegistrationCode(); }
};

// --- class registry ----------------------------------------------------------------------

// A class reference: the class's name and identity and how to construct it from each form.
struct TStreamClass {
    std::string Name;
    const std::type_info* Type = nullptr;
    std::unique_ptr<TStreamableObject> (*Load)(TObjectStream&) = nullptr;
    std::unique_ptr<TStreamableObject> (*Load16)(TObjectStream&) = nullptr;
    std::unique_ptr<TStreamableObject> (*LoadVersioned)(TObjectStream&) = nullptr;
    std::unique_ptr<TStreamableObject> (*LoadXML)(TObjectXMLStream&) = nullptr;

    bool SameClass(const TStreamClass& other) const { return *Type == *other.Type; }
};

class TStreamRec : public TObject {
public:
    int32_t Code = 0;
    int32_t OldCode = 0;
    TStreamClass ObjClass;
};

// The registry's records sorted by code (a sorted collection, SortedColl.h).
class TStreamRecordsColl;

// The program's registry; nullptr before the first registration and after shut-down.
TStreamRecordsColl* StreamRecords();

void RegisterStreamClass(const TStreamClass& cls, int32_t code, int32_t oldCode);

namespace objstream_detail {

template <class T, class... A>
std::unique_ptr<TStreamableObject> Construct(A&... a)
{
    return std::make_unique<T>(a...);
}
template <class T>
std::unique_ptr<TStreamableObject> Construct16(TObjectStream& s)
{
    return std::make_unique<T>(s, TLoad16{});
}
template <class T>
std::unique_ptr<TStreamableObject> ConstructVersioned(TObjectStream& s)
{
    return std::make_unique<T>(s, TLoadVersioned{});
}

}  // namespace objstream_detail

// The class reference of T, with a factory for each loading constructor T has.
template <class T>
TStreamClass StreamClassOf()
{
    static_assert(std::is_base_of_v<TStreamableObject, T>);
    TStreamClass c;
    c.Name = ClassNameOf<T>();
    c.Type = &typeid(T);
    if constexpr (std::is_constructible_v<T, TObjectStream&>)
        c.Load = &objstream_detail::Construct<T, TObjectStream>;
    if constexpr (std::is_constructible_v<T, TObjectStream&, TLoad16>)
        c.Load16 = &objstream_detail::Construct16<T>;
    if constexpr (std::is_constructible_v<T, TObjectStream&, TLoadVersioned>)
        c.LoadVersioned = &objstream_detail::ConstructVersioned<T>;
    if constexpr (std::is_constructible_v<T, TObjectXMLStream&>)
        c.LoadXML = &objstream_detail::Construct<T, TObjectXMLStream>;
    return c;
}

// T's old code: its own (or an ancestor's) GetOldRegistrationCode when one of them declares
// it, else its registration code.
template <class T>
int32_t OldRegistrationCodeOf()
{
    if (&T::GetOldRegistrationCode == &TStreamableObject::GetOldRegistrationCode) return T::GetRegistrationCode();
    return T::GetOldRegistrationCode();
}

// Registers T under its registration code. Registering T again does nothing; another class
// under a taken code raises EObjectStream -4.
template <class T>
void RegisterStreamClass()
{
    RegisterStreamClass(StreamClassOf<T>(), T::GetRegistrationCode(), OldRegistrationCodeOf<T>());
}

// --- binary object stream ----------------------------------------------------------------

class TObjectStream : public TObject {
public:
    // Over a new, empty memory stream.
    TObjectStream();
    // CreateFileRaw: over a file opened with the platform's mode; no header work.
    TObjectStream(const std::string& fileName, uint16_t mode, bool versioned);
    // CreateFileEx: opens the file and, with a signature set, writes (modes 1 and 0xFFFF) or
    // reads and checks (modes 0 and 2) the signature and version-info header.
    TObjectStream(int32_t captionId, const std::string& fileName, TFileVerInfo* signatures, uint16_t mode,
                  uint8_t& headerFlag, bool versioned);
    // CreateFile: CreateFileEx with a header flag of its own, initially 0.
    TObjectStream(int32_t captionId, const std::string& fileName, TFileVerInfo* signatures, uint16_t mode,
                  bool versioned);
    ~TObjectStream() override;
    TObjectStream(const TObjectStream&) = delete;
    TObjectStream& operator=(const TObjectStream&) = delete;

    virtual std::string GetLanguage();
    virtual void SetLanguage(const std::string& language);
    virtual int32_t GetLanguageIndex();
    virtual void SetLanguageIndex(int32_t index);
    virtual std::string GetProgramId();
    virtual void SetProgramId(const std::string& programId);

    uint8_t ExtFlag = 0;
    uint8_t VersionedPut = 0;
    int32_t CaptionId = 0;
    uint8_t Opened = 0;
    int32_t VersionIndex = 0;
    // The ANSI code page of the stream's single-byte strings (1251 unless set).
    TCodePage GetCodePage() const { return FCodePage; }
    void SetCodePage(TCodePage Value) { FCodePage = Value; }
    // Strings stored with two bytes per character: a 16-bit count of UTF-16 units, then the
    // units. Set by readers whose file header says so; the writers keep single bytes.
    bool WideStrings = false;
    // The underlying platform stream, owned; values may also be moved on it directly.
    TStream& GetStream() { return *FStream; }

    // Raw bytes. A read that cannot be satisfied raises EReadError, a short write EWriteError.
    void Read(void* buffer, int32_t count) { ReadRaw(buffer, count); }
    void Write(const void* buffer, int32_t count) { WriteRaw(buffer, count); }
    int64_t GetPosition() { return FStream->GetPosition(); }
    void SetPosition(int64_t pos) { FStream->SetPosition(pos); }
    int64_t GetSize() { return FStream->GetSize(); }
    int64_t CopyFrom(TStream& source, int64_t count) { return FStream->CopyFrom(source, count); }
    // Memory streams only (EObjectStream -12 over a file).
    void ClearMemory();
    void SaveMemoryTo(TStream& dest);

    int32_t ReadInteger() { return ReadValue<int32_t>(); }
    uint32_t ReadLongWord() { return ReadValue<uint32_t>(); }
    uint16_t ReadWord() { return ReadValue<uint16_t>(); }
    void ReadWord(uint16_t& value) { value = ReadWord(); }
    int32_t ReadSmallIntEx();
    uint8_t ReadByte() { return ReadValue<uint8_t>(); }
    int8_t ReadShortInt() { return ReadValue<int8_t>(); }
    bool ReadBoolean() { return ReadValue<uint8_t>() != 0; }
    double ReadDouble() { return ReadValue<double>(); }
    int64_t ReadInt64() { return ReadValue<int64_t>(); }
    double ReadReal48();
    void ReadReal48(double& value) { value = ReadReal48(); }

    void WriteInteger(int32_t v) { WriteValue(v); }
    void WriteLongWord(uint32_t v) { WriteValue(v); }
    void WriteWord(uint16_t v) { WriteValue(v); }
    void WriteSmallIntEx(int32_t v);
    void WriteByte(uint8_t v) { WriteValue(v); }
    void WriteShortInt(int8_t v) { WriteValue(v); }
    void WriteDouble(double v) { WriteValue(v); }
    void WriteInt64(int64_t v) { WriteValue(v); }
    void WriteReal48(double v);
    // A single zero byte.
    void WriteNil() { WriteValue<uint8_t>(0); }

    // 16-bit character count, then the text in the ANSI code page.
    std::string ReadStr() { return ReadCounted(ReadWord()); }
    void ReadStrVar(std::string& s) { s = ReadStr(); }
    // 8-bit character count, then the text in the ANSI code page.
    std::string ReadShortStr() { return ReadCounted(ReadByte()); }
    // Raises EObjectStream (nothing written) for a text of more than 65535 characters.
    void WriteStr(std::string_view s)
    {
        if (s.empty()) {  // optional fields are often empty
            WriteValue<uint16_t>(0);
            return;
        }
        // A character never takes more bytes in the code page than in UTF-8, so a text of at
        // most 65535 bytes fits and goes straight into a memory stream's buffer.
        if (FMemory && s.size() <= 0xFFFF)
            WriteAnsiText16(*FMemory, s, FCodePage);
        else
            WriteStrCounted(s);
    }
    void WriteShortStr(std::string_view s) { WriteStr(s); }
    // The string form as a new null-terminated UTF-16 text with room for n + 2 characters;
    // nullptr for an empty text.
    std::unique_ptr<char16_t[]> ReadPChar();
    void WritePChar(const char16_t* text);

    // Object records: the registration code, then the object's own writer.
    std::unique_ptr<TStreamableObject> Get();
    void Put(TStreamableObject& obj);
    std::unique_ptr<TStreamableObject> Get16();
    void Put16(TStreamableObject& obj);
    std::unique_ptr<TStreamableObject> GetVersioned();
    void PutVersioned(TStreamableObject& obj);

protected:
    // For descendants that keep per-stream values: construct without a stream, then call
    // OpenFile from their own constructor so the header reaches their SetProgramId/SetLanguage.
    struct TDeferOpen {};
    explicit TObjectStream(TDeferOpen) {}
    // Over a stream of the descendant's making (an adapter onto another stream).
    explicit TObjectStream(std::unique_ptr<TStream> stream);
    void OpenFile(int32_t captionId, const std::string& fileName, TFileVerInfo* signatures, uint16_t mode,
                  uint8_t& headerFlag, bool versioned);

private:
    std::unique_ptr<TStream> FStream;
    TCodePage FCodePage = TCodePage::Cp1251;
    // The stream when it is a memory stream: values then move without a virtual call.
    TMemoryStream* FMemory = nullptr;

    [[noreturn]] static void RaiseReadError();
    void ReadRaw(void* buffer, int32_t count)
    {
        const int32_t n = FMemory ? FMemory->ReadInline(buffer, count) : FStream->Read(buffer, count);
        if (n != count) RaiseReadError();
    }
    void WriteRaw(const void* buffer, int32_t count)
    {
        if (FMemory)
            FMemory->WriteInline(buffer, count);
        else
            FStream->WriteBuffer(buffer, count);
    }
    template <class V>
    V ReadValue()
    {
        V v;
        ReadRaw(&v, sizeof v);
        return v;
    }
    template <class V>
    void WriteValue(V v)
    {
        WriteRaw(&v, sizeof v);
    }
    // Reads n bytes that must lie within the stream (checked before anything is allocated).
    std::string ReadBytes(uint32_t n);
    // n bytes of ANSI text as UTF-8; from a memory stream converted where they lie.
    std::string ReadText(uint32_t n)
    {
        if (n == 0) return {};  // optional fields are often empty
        if (!FMemory) return CodePageToUtf8(ReadBytes(n), FCodePage);
        const uint8_t* bytes = FMemory->ReadInPlace(static_cast<int32_t>(n));
        if (!bytes) RaiseReadError();
        return CodePageToUtf8(std::string_view(reinterpret_cast<const char*>(bytes), n), FCodePage);
    }
    // n characters of the stream's string form.
    std::string ReadCounted(uint32_t n) { return WideStrings ? ReadWideText(n) : ReadText(n); }
    // n UTF-16 units as UTF-8 (checked against the bytes left before anything is allocated).
    std::string ReadWideText(uint32_t n);
    // The text converted first, its length checked, then written.
    void WriteStrCounted(std::string_view s);
    TMemoryStream& MemoryOnly();
    void WriteHeader(TFileVerInfo& signatures, uint8_t headerFlag);
    bool ReadHeader(TFileVerInfo& signatures, uint8_t& headerFlag, std::string& edition, std::string& programId);
};

// Start-up and shut-down of this unit (called by the foundation's units).
void InitObjStreamUnit();
void DoneObjStreamUnit();

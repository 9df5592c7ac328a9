#pragma once
// The older object framework: objects stored in binary streams under a 16-bit
// registration code, the class registry of those codes and its two error classes.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/System.h"

class TObjectStream16;
class TStreamableObject16;

// A class reference of the older framework: the class's name, its own registration
// code and a maker of a fresh instance, which the stream then fills with Load.
struct TStreamClass16 {
    std::string Name;
    uint16_t Code;
    std::unique_ptr<TStreamableObject16> (*Make)();
};

// The one class reference of T; T needs a static ClassCode and a default constructor.
template <class T>
const TStreamClass16* StreamClass16()
{
    static const TStreamClass16 ref{ClassNameOf<T>(), T::ClassCode,
                                    []() -> std::unique_ptr<TStreamableObject16> { return std::make_unique<T>(); }};
    return &ref;
}

class TStreamableObject16 : public TObject {
public:
    // The class's registration code (a descendant answers its ClassCode).
    virtual uint16_t GetRegistrationCode() const = 0;
    // Reads into a freshly made object exactly what Store writes.
    virtual void Load(TObjectStream16& s) = 0;
    virtual void Store(TObjectStream16& s) = 0;
    // The result variant kept in results files; a class without one refuses.
    virtual void StoreResults(TObjectStream16& s);
};

// Errors of the older framework carry a code; the message comes from the string table.
class EObjectStream16 : public EStreamError {
public:
    EObjectStream16(int32_t code, const TFormatArgs& args);
    int32_t ErrorCode;
};

class ECollectionError16 : public EListError {
public:
    ECollectionError16(int32_t code, const TFormatArgs& args);
    int32_t ErrorCode;
};

// Set by the results-file reader and writer while they run; model objects leave parts
// of their record out meanwhile.
extern bool ResultsFileMode16;

class TObjectStream16 : public TObject {
public:
    // Over a new memory stream.
    TObjectStream16();
    // Over a file opened with fmOpenRead, fmOpenWrite, fmOpenReadWrite or fmCreate.
    TObjectStream16(const std::string& fileName, uint16_t mode);
    ~TObjectStream16() override;
    TObjectStream16(const TObjectStream16&) = delete;
    TObjectStream16& operator=(const TObjectStream16&) = delete;

    // Raw bytes: they answer the count moved and raise nothing; a short read leaves
    // the rest of the buffer as it was.
    int32_t Read(void* buffer, int32_t count);
    int32_t Write(const void* buffer, int32_t count);
    // As Read and Write, but a short count raises (EReadError names the file).
    void ReadBuffer(void* buffer, int32_t count);
    // Into a memory stream the bytes are copied where they go, a value's few bytes without a
    // call.
    void WriteBuffer(const void* buffer, int32_t count)
    {
        if (FMemory)
            FMemory->WriteInline(buffer, count);
        else
            FStream->WriteBuffer(buffer, count);
    }

    int64_t Seek(int64_t offset, TSeekOrigin origin);
    int64_t GetPosition();
    void SetPosition(int64_t pos);
    int64_t GetSize();
    int64_t Remaining();

    // Texts: 16-bit count and ANSI bytes.
    std::string ReadStr();
    void WriteStr(const std::string& s);
    // 8-bit count and ANSI bytes; a longer text is cut to 255 characters.
    std::string ReadShortStr();
    void WriteShortStr(const std::string& s);
    // Null-terminated texts in the string form; nil is count 0 and count 0 reads as nil.
    std::unique_ptr<char[]> StrRead();
    void StrWrite(const char* s);
    // 16-bit count of UTF-16 code units.
    std::string ReadWideStr();

    // The next object record, made by its class's Load.
    std::unique_ptr<TStreamableObject16> Get();
    void Put(TStreamableObject16& obj);
    // Under code + 10000, written by StoreResults.
    void PutResults(TStreamableObject16& obj);
    // Put, or PutResults, of a collection's item; an item that is no streamable object raises
    // EObjectStream16 -9 with its class's name. A collection holds runs of objects of one class: the
    // way from the item to its streamable object and the class's checked code are found for the
    // first of a run and read back for the others.
    void PutItem(TObject* item, bool results)
    {
        const std::type_info* type = item ? &typeid(*item) : nullptr;
        if (!type || type != FItemClass.Type) [[unlikely]]
            FindItemClass(item, type);
        auto* obj = reinterpret_cast<TStreamableObject16*>(reinterpret_cast<char*>(item) + FItemClass.Delta);
        const auto stored = static_cast<uint16_t>(FItemClass.Code + (results ? ResultsCodeOffset : 0));
        WriteBuffer(&stored, 2);
        if (results)
            obj->StoreResults(*this);
        else
            obj->Store(*this);
    }

    TStream& Stream() { return *FStream; }
    // The file behind the stream; empty for a memory stream.
    const std::string& FileName() const { return FFileName; }
    // A memory stream holding a file's bytes names that file in its errors.
    void SetFileName(const std::string& fileName) { FFileName = fileName; }

    // A read that cannot be completed: the record is cut short or a count exceeds what
    // is left. Raises EReadError saying that the file, named, is damaged (the data, when the
    // stream has no file).
    [[noreturn]] void RaiseCorrupt();

private:
    // A result record's code is its class's code plus this.
    static constexpr uint16_t ResultsCodeOffset = 10000;

    std::unique_ptr<TStream> FStream;
    // The stream when it is a memory stream: values then move without a virtual call.
    TMemoryStream* FMemory = nullptr;
    std::string FFileName;
    // The class of the collection item last put: the distance from the item to its streamable
    // object and the registered code of the class.
    struct TItemClass {
        const std::type_info* Type = nullptr;
        std::ptrdiff_t Delta = 0;
        uint16_t Code = 0;
    } FItemClass;

    // Finds and checks the item's class for PutItem; raises as Put does.
    void FindItemClass(TObject* item, const std::type_info* type);

    // n bytes of ANSI text as UTF-8; raises when fewer are left.
    std::string ReadText(uint16_t n);
    // A text of plain ASCII, its own code-page text, after its count in countBytes (1 or 2)
    // bytes; false (nothing written) for any other text.
    bool WriteAscii(std::string_view s, int32_t countBytes);
    void PutCode(TStreamableObject16& obj, uint16_t offset);
    int FDepth = 0;
};

// Registers the class under its own code, or under an explicit one (older codes that
// name the same class, result variants under code + 10000).
void RegisterStreamClass16(const TStreamClass16* cls);
void RegisterStreamClassAs16(const TStreamClass16* cls, uint16_t code);
// The class registered under the code, or nil.
const TStreamClass16* FindStreamClass16(uint16_t code);
// TCollection16 under 150 and under its older code 50.
void RegisterCollections16();

void InitObjStream16Unit();
void DoneObjStream16Unit();

#pragma once
// Byte streams: the abstract TStream, a growable memory stream and a file stream.
// Read and Write answer the number of bytes moved and never raise on a short count;
// ReadBuffer and WriteBuffer raise EReadError / EWriteError when the count falls short.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

enum TSeekOrigin : int { soBeginning = 0, soCurrent = 1, soEnd = 2 };

// File-open modes as the class library numbers them.
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyNone = 0x0040;
constexpr uint16_t fmCreate = 0xFFFF;

class TStream : public TObject {
public:
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    virtual int32_t Write(const void* buffer, int32_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    int64_t GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, soBeginning); }
    virtual int64_t GetSize();
    virtual void SetSize(int64_t newSize);
    // Bytes left between the position and the end.
    int64_t Remaining() { return GetSize() - GetPosition(); }

    void ReadBuffer(void* buffer, int32_t count);
    void WriteBuffer(const void* buffer, int32_t count);
    // Copies count bytes from source (the whole source, from its start, when count is 0).
    int64_t CopyFrom(TStream& source, int64_t count);
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;
    TMemoryStream(const TMemoryStream&) = delete;
    TMemoryStream& operator=(const TMemoryStream&) = delete;

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() override { return FSize; }
    void SetSize(int64_t newSize) override;

    // Read and Write for small values, inline for streams that code value after value.
    int32_t ReadInline(void* buffer, int32_t count)
    {
        if (count > 0 && FPosition + count <= FSize) {
            std::memcpy(buffer, FMemory + FPosition, static_cast<size_t>(count));
            FPosition += count;
            return count;
        }
        return TMemoryStream::Read(buffer, count);
    }
    void WriteInline(const void* buffer, int32_t count)
    {
        const int64_t end = FPosition + count;
        if (count > 0 && end <= FCapacity && FPosition <= FSize) {
            std::memcpy(FMemory + FPosition, buffer, static_cast<size_t>(count));
            FPosition = end;
            if (end > FSize) FSize = end;
            return;
        }
        TMemoryStream::Write(buffer, count);
    }
    // The next count bytes where they lie, the position moved past them; nullptr (position
    // kept) when fewer are left. Valid until the stream next changes.
    const uint8_t* ReadInPlace(int32_t count)
    {
        if (count < 0 || FPosition + count > FSize) return nullptr;
        const uint8_t* p = FMemory + FPosition;
        FPosition += count;
        return p;
    }
    // Room for count bytes at the position, for a writer that fills it in place and then
    // moves the position with WriteCommit (a gap before the position reads as zeros).
    uint8_t* WriteRoom(int32_t count)
    {
        if (FPosition + count <= FCapacity && FPosition <= FSize) return FMemory + FPosition;
        return GrowRoom(count);
    }
    // WriteRoom when the position is the end of the stream, so that the room holds none of
    // its bytes; nullptr when the position lies within the stream.
    uint8_t* AppendRoom(int32_t count) { return FPosition < FSize ? nullptr : WriteRoom(count); }
    // Counts the first count bytes of the room as written.
    void WriteCommit(int32_t count)
    {
        FPosition += count;
        if (FPosition > FSize) FSize = FPosition;
    }

    void Clear();
    void SaveToStream(TStream& dest);
    void LoadFromStream(TStream& source);
    void SaveToFile(const std::string& fileName);
    void LoadFromFile(const std::string& fileName);

    uint8_t* Memory() { return FMemory; }
    const uint8_t* Memory() const { return FMemory; }
    // A copy of the content.
    std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(FMemory, FMemory + FSize); }

private:
    void Reserve(int64_t capacity);
    uint8_t* GrowRoom(int32_t count);

    // A realloc'ed block: growing a large block moves its pages instead of copying them.
    uint8_t* FMemory = nullptr;
    int64_t FSize = 0;
    int64_t FCapacity = 0;
    int64_t FPosition = 0;
};

class TFileStream : public TStream {
public:
    // mode: fmOpenRead, fmOpenWrite, fmOpenReadWrite (share bits ignored) or fmCreate.
    TFileStream(const std::string& fileName, uint16_t mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t newSize) override;

    const std::string& FileName() const { return FFileName; }
    int Handle() const { return FHandle; }

private:
    std::string FFileName;
    int FHandle = -1;
};

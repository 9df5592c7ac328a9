#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Files.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

int64_t TStream::GetSize()
{
    const int64_t pos = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::SetSize(int64_t) { throw EStreamError(LoadStr(SStreamSetSize)); }

void TStream::ReadBuffer(void* buffer, int32_t count)
{
    if (count != 0 && Read(buffer, count) != count) throw EReadError(LoadStr(SReadError));
}

void TStream::WriteBuffer(const void* buffer, int32_t count)
{
    if (count != 0 && Write(buffer, count) != count) throw EWriteError(LoadStr(SWriteError));
}

int64_t TStream::CopyFrom(TStream& source, int64_t count)
{
    if (count == 0) {
        source.SetPosition(0);
        count = source.GetSize();
    }
    const int64_t result = count;
    std::vector<uint8_t> buf(static_cast<size_t>(std::min<int64_t>(count, 0xF000)));
    while (count > 0) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(buf.size())));
        source.ReadBuffer(buf.data(), n);
        WriteBuffer(buf.data(), n);
        count -= n;
    }
    return result;
}

// --- TMemoryStream ---

namespace {

#ifdef __linux__
// Large blocks are mapped and grown with mremap, with huge pages asked for: growing moves no
// bytes, and a big stream takes a few page faults instead of thousands.
constexpr int64_t kMappedBlock = int64_t{2} << 20;
// The largest block kept for reuse once its stream is gone.
constexpr int64_t kLargestSpare = int64_t{64} << 20;

// The last large block freed, kept for the next stream that grows past the mapped size: a
// document writes its results again after every run, and pages already touched need no fresh
// zeroing by the kernel.
struct TSpareBlock {
    std::mutex Lock;
    uint8_t* Memory = nullptr;
    int64_t Capacity = 0;
};

TSpareBlock& Spare()
{
    static TSpareBlock spare;
    return spare;
}

// A mapped block of at least capacity bytes (more when the spare one is larger), old's bytes
// kept; nullptr when none can be had.
uint8_t* MapBlock(uint8_t* old, int64_t oldCapacity, int64_t& capacity)
{
    bool spared = false;
    if (!old) {
        TSpareBlock& spare = Spare();
        const std::lock_guard<std::mutex> hold(spare.Lock);
        if (spare.Memory) {
            old = std::exchange(spare.Memory, nullptr);
            oldCapacity = std::exchange(spare.Capacity, 0);
            if (oldCapacity >= capacity) {
                capacity = oldCapacity;
                return old;
            }
            spared = true;
        }
    }
    void* p = old ? ::mremap(old, static_cast<size_t>(oldCapacity), static_cast<size_t>(capacity), MREMAP_MAYMOVE)
                  : ::mmap(nullptr, static_cast<size_t>(capacity), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        // A spare block that cannot grow is nobody's.
        if (spared) ::munmap(old, static_cast<size_t>(oldCapacity));
        return nullptr;
    }
    ::madvise(p, static_cast<size_t>(capacity), MADV_HUGEPAGE);
    return static_cast<uint8_t*>(p);
}
#else
constexpr int64_t kMappedBlock = INT64_MAX;
uint8_t* MapBlock(uint8_t*, int64_t, int64_t&) { return nullptr; }
#endif

void FreeBlock(uint8_t* p, int64_t capacity)
{
#ifdef __linux__
    if (capacity >= kMappedBlock) {
        // The larger of the kept block and this one stays for the next large stream.
        if (capacity <= kLargestSpare) {
            TSpareBlock& spare = Spare();
            const std::lock_guard<std::mutex> hold(spare.Lock);
            if (capacity > spare.Capacity) {
                std::swap(p, spare.Memory);
                std::swap(capacity, spare.Capacity);
            }
        }
        if (p) ::munmap(p, static_cast<size_t>(capacity));
        return;
    }
#endif
    std::free(p);
}

}  // namespace

TMemoryStream::~TMemoryStream() { FreeBlock(FMemory, FCapacity); }

void TMemoryStream::Reserve(int64_t capacity)
{
    if (capacity <= FCapacity) return;
    int64_t grown = std::max<int64_t>({capacity, FCapacity * 2, 256});
    uint8_t* p = nullptr;
    if (grown < kMappedBlock) {
        p = static_cast<uint8_t*>(std::realloc(FMemory, static_cast<size_t>(grown)));
    } else {
        grown = (grown + kMappedBlock - 1) / kMappedBlock * kMappedBlock;
        if (FCapacity >= kMappedBlock) {
            p = MapBlock(FMemory, FCapacity, grown);
        } else if ((p = MapBlock(nullptr, 0, grown))) {
            if (FSize) std::memcpy(p, FMemory, static_cast<size_t>(FSize));
            std::free(FMemory);
        }
    }
    if (!p) throw EOutOfMemory(LoadStr(SOutOfMemory));
    FMemory = p;
    FCapacity = grown;
}

int32_t TMemoryStream::Read(void* buffer, int32_t count)
{
    if (count <= 0 || FPosition >= FSize) return 0;
    const auto n = static_cast<int32_t>(std::min<int64_t>(count, FSize - FPosition));
    std::memcpy(buffer, FMemory + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count)
{
    if (count <= 0) return 0;
    const int64_t end = FPosition + count;
    Reserve(end);
    // Bytes between the old end and a position beyond it read as zeros.
    if (FPosition > FSize) std::memset(FMemory + FSize, 0, static_cast<size_t>(FPosition - FSize));
    std::memcpy(FMemory + FPosition, buffer, static_cast<size_t>(count));
    FPosition = end;
    if (end > FSize) FSize = end;
    return count;
}

uint8_t* TMemoryStream::GrowRoom(int32_t count)
{
    Reserve(FPosition + std::max(count, 0));
    if (FPosition > FSize) {
        std::memset(FMemory + FSize, 0, static_cast<size_t>(FPosition - FSize));
        FSize = FPosition;
    }
    return FMemory + FPosition;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    switch (origin) {
    case soBeginning: FPosition = offset; break;
    case soCurrent: FPosition += offset; break;
    case soEnd: FPosition = FSize + offset; break;
    }
    if (FPosition < 0) FPosition = 0;
    return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize)
{
    if (newSize < 0) newSize = 0;
    if (newSize > FSize) {
        Reserve(newSize);
        std::memset(FMemory + FSize, 0, static_cast<size_t>(newSize - FSize));
    }
    FSize = newSize;
    if (FPosition > newSize) FPosition = newSize;
}

void TMemoryStream::Clear()
{
    FreeBlock(FMemory, FCapacity);
    FMemory = nullptr;
    FSize = FCapacity = FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& dest)
{
    if (FSize != 0) dest.WriteBuffer(FMemory, static_cast<int32_t>(FSize));
}

void TMemoryStream::LoadFromStream(TStream& source)
{
    source.SetPosition(0);
    const int64_t size = source.GetSize();
    SetSize(size);
    if (size != 0) source.ReadBuffer(FMemory, static_cast<int32_t>(size));
    FPosition = 0;
}

void TMemoryStream::SaveToFile(const std::string& fileName)
{
    WriteFileAtomic(fileName, std::string_view(reinterpret_cast<const char*>(FMemory), static_cast<size_t>(FSize)));
}

void TMemoryStream::LoadFromFile(const std::string& fileName)
{
    TFileStream f(fileName, fmOpenRead);
    LoadFromStream(f);
}

// --- TFileStream ---

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : FFileName(fileName)
{
    if (mode == fmCreate) {
        FHandle = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (FHandle < 0)
            throw EFCreateError(FileErrorText(SFCreateErrorEx, fileName, errno));
        return;
    }
    int flags = O_RDONLY;
    switch (mode & 0x3) {
    case fmOpenWrite: flags = O_WRONLY; break;
    case fmOpenReadWrite: flags = O_RDWR; break;
    default: break;
    }
    FHandle = ::open(fileName.c_str(), flags | O_CLOEXEC);
    if (FHandle >= 0) {
        struct stat st {};
        if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(FHandle);
            FHandle = -1;
            errno = EISDIR;
        }
    }
    if (FHandle < 0)
        throw EFOpenError(FileErrorText(SFOpenErrorEx, fileName, errno));
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0) ::close(FHandle);
}

int32_t TFileStream::Read(void* buffer, int32_t count)
{
    if (count <= 0) return 0;
    int32_t done = 0;
    auto* p = static_cast<uint8_t*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(FHandle, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<int32_t>(n);
    }
    return done;
}

int32_t TFileStream::Write(const void* buffer, int32_t count)
{
    if (count <= 0) return 0;
    int32_t done = 0;
    const auto* p = static_cast<const uint8_t*>(buffer);
    while (done < count) {
        const ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<int32_t>(n);
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    const off_t r = ::lseek(FHandle, static_cast<off_t>(offset), whence);
    return r < 0 ? -1 : static_cast<int64_t>(r);
}

void TFileStream::SetSize(int64_t newSize)
{
    const int64_t pos = GetPosition();
    if (::ftruncate(FHandle, static_cast<off_t>(newSize)) != 0) {
        const std::string reason = SysErrorMessage(errno);
        throw EStreamError(LoadStr(SStreamSetSize) + " " + reason);
    }
    if (pos > newSize) SetPosition(newSize);
}

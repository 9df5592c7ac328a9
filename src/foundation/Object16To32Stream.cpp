#include "foundation/Object16To32Stream.h"

#include "foundation/ObjStream16.h"

namespace {

// Moves the bytes through to the older stream's own stream, which stays its owner's.
class TStream16Share : public TStream {
public:
    explicit TStream16Share(TObjectStream16& source) : Source(source) {}
    int32_t Read(void* buffer, int32_t count) override { return Source.Stream().Read(buffer, count); }
    int32_t Write(const void* buffer, int32_t count) override { return Source.Stream().Write(buffer, count); }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override { return Source.Stream().Seek(offset, origin); }
    int64_t GetSize() override { return Source.Stream().GetSize(); }
    void SetSize(int64_t newSize) override { Source.Stream().SetSize(newSize); }

private:
    TObjectStream16& Source;
};

} // namespace

TObject16To32Stream::TObject16To32Stream(TObjectStream16& source)
    : TObjectStream(std::make_unique<TStream16Share>(source))
{
}

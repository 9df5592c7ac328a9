#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "platform/rtl/Streams.h"

namespace {

// Grows well past the size where the block is mapped instead of allocated.
constexpr int32_t kValues = 1'500'000;

TEST(MemoryStreamGrowth, LargeStreamKeepsEveryByte)
{
    TMemoryStream m;
    for (int32_t i = 0; i < kValues; ++i) {
        if (i % 3 == 0)
            m.WriteInline(&i, 4);
        else
            m.Write(&i, 4);
    }
    ASSERT_EQ(m.GetSize(), int64_t{kValues} * 4);
    m.SetPosition(0);
    for (int32_t i = 0; i < kValues; ++i) {
        int32_t v = -1;
        ASSERT_EQ(i % 2 ? m.ReadInline(&v, 4) : m.Read(&v, 4), 4);
        ASSERT_EQ(v, i);
    }
    int32_t v;
    EXPECT_EQ(m.ReadInline(&v, 4), 0);

    TMemoryStream copy;
    copy.LoadFromStream(m);
    EXPECT_EQ(copy.GetSize(), m.GetSize());
    EXPECT_EQ(std::memcmp(copy.Memory(), m.Memory(), static_cast<size_t>(m.GetSize())), 0);

    m.Clear();
    EXPECT_EQ(m.GetSize(), 0);
    m.WriteInline("ab", 2);
    EXPECT_EQ(HexBytes(m.Bytes()), "61 62");
}

TEST(MemoryStreamGrowth, GapsAndGrownSizeReadAsZeros)
{
    for (int64_t gapAt : {int64_t{10}, int64_t{3} << 20}) {
        SCOPED_TRACE(gapAt);
        TMemoryStream m;
        m.SetSize(gapAt);
        std::memset(m.Memory(), 0xFF, static_cast<size_t>(gapAt));
        m.SetSize(4);  // shrink, then grow again: the bytes come back as zeros
        m.SetSize(6);
        m.SetPosition(8);
        m.WriteInline("x", 1);  // beyond the end: the inline path hands over
        EXPECT_EQ(HexBytes(m.Bytes()), "FF FF FF FF 00 00 00 00 78");
        m.SetPosition(gapAt + 2);
        m.Write("y", 1);
        EXPECT_EQ(m.GetSize(), gapAt + 3);
        EXPECT_EQ(m.Memory()[gapAt], 0);
        EXPECT_EQ(m.Memory()[gapAt + 2], 'y');
    }
}

// A large block outlives its stream for the next large one: what the old stream held must never
// show through, whether the next one is smaller, as large or grows past it.
TEST(MemoryStreamGrowth, ABlockLeftByAFreedStreamShowsNoneOfItsBytes)
{
    constexpr int64_t kOld = int64_t{5} << 20;
    for (int64_t next : {int64_t{3} << 20, kOld, int64_t{11} << 20}) {
        SCOPED_TRACE(next);
        {
            TMemoryStream old;
            old.SetSize(kOld);
            std::memset(old.Memory(), 0xAB, static_cast<size_t>(kOld));
        }
        TMemoryStream m;
        m.SetSize(next);
        const std::vector<uint8_t> zeros(static_cast<size_t>(next));
        EXPECT_EQ(std::memcmp(m.Memory(), zeros.data(), zeros.size()), 0);
        m.SetPosition(next + 100);
        m.Write("z", 1);
        EXPECT_EQ(m.Memory()[next + 99], 0);
        EXPECT_EQ(m.Memory()[next + 100], 'z');
    }
    // Streams alive together each have their own block.
    TMemoryStream a, b;
    for (TMemoryStream* m : {&a, &b}) m->SetSize(int64_t{3} << 20);
    std::memset(a.Memory(), 1, 3 << 20);
    std::memset(b.Memory(), 2, 3 << 20);
    EXPECT_EQ(a.Memory()[(3 << 20) - 1], 1);
    EXPECT_EQ(b.Memory()[0], 2);
}

}  // namespace

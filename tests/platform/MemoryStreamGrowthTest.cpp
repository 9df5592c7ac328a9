#include <cstring>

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

}  // namespace

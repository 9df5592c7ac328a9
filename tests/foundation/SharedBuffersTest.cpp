#include <gtest/gtest.h>

#include <memory>

#include "common/TestUtil.h"
#include "foundation/SharedBuffers.h"

namespace {

std::string Hex(TObjectStream& s)
{
    return HexBytes(dynamic_cast<TMemoryStream&>(s.GetStream()).Bytes());
}

} // namespace

TEST(SharedBuffers, UseCountReleasesTheBytesNotTheObject)
{
    TSharedBufferWithName b;
    b.SetData("abc", 3);
    b.Name = "pic";
    EXPECT_TRUE(b.IsEmpty());
    b.AddRef();
    b.AddRef();
    EXPECT_FALSE(b.IsEmpty());
    b.Release();
    EXPECT_EQ(b.Size(), 3);
    b.Release();
    EXPECT_EQ(b.RefCount, 0);
    EXPECT_TRUE(b.IsDataEmpty());
    EXPECT_EQ(b.Name, "");
    b.Release();
    EXPECT_EQ(b.RefCount, 0);
}

TEST(SharedBuffers, StoredFormOfEachVariant)
{
    TSharedBuffer empty;
    TObjectStream s;
    empty.Store(s);
    EXPECT_EQ(Hex(s), "00 00 00 00");
    s.SetPosition(0);
    TSharedBuffer back(s);
    EXPECT_TRUE(back.IsDataEmpty());

    TSharedBufferWithNameTimeDate timed;
    timed.SetData("\x01\x02", 2);
    timed.Name = "Лист";
    timed.TimeDate = 45000.5;
    TObjectStream t;
    timed.Store(t);
    EXPECT_EQ(t.GetSize(), 4 + 2 + 2 + 4 + 8);
    t.SetPosition(0);
    TSharedBufferWithNameTimeDate loaded(t, TLoad16{});
    EXPECT_EQ(loaded.Size(), 2);
    EXPECT_EQ(loaded.Data()[1], 2);
    EXPECT_EQ(loaded.Name, "Лист");
    EXPECT_EQ(loaded.TimeDate, 45000.5);
    EXPECT_EQ(t.GetPosition(), t.GetSize());
}

TEST(SharedBuffers, SizeBeyondTheStreamLeavesTheBufferEmpty)
{
    for (int32_t size : {0x7FFFFFFF, 100, -4}) {
        TObjectStream s;
        s.WriteInteger(size);
        s.WriteInteger(0x11223344);
        s.SetPosition(0);
        TSharedBuffer b(s);
        EXPECT_TRUE(b.IsDataEmpty()) << size;
        EXPECT_EQ(s.GetPosition(), 4) << size;
    }
}

TEST(SharedBuffers, CopyReplacesBytesAndNameAndResetsTheUseCount)
{
    TSharedBufferWithName source;
    source.SetData("xyz", 3);
    source.Name = "new";
    TSharedBufferWithName target;
    target.SetData("old bytes", 9);
    target.Name = "old";
    target.AddRef();
    TStreamableObject* t = &target;
    source.GetCopy(t);
    EXPECT_EQ(target.Size(), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.Data()), 3), "xyz");
    EXPECT_EQ(target.Name, "new");
    EXPECT_EQ(target.RefCount, 0);

    TStreamableObject* fresh = nullptr;
    source.GetCopy(fresh);
    std::unique_ptr<TStreamableObject> owned(fresh);
    EXPECT_EQ(dynamic_cast<TSharedBufferWithName&>(*fresh).Name, "new");

    TSharedBuffer plain;
    TStreamableObject* p = &plain;
    EXPECT_THROW(source.GetCopy(p), EObjectStream);
}

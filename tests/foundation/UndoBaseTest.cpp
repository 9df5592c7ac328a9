#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "foundation/UndoBase.h"

namespace {

class TStep : public TCustomUndoItem {
public:
    static inline int Live = 0;
    TStep() { ++Live; }
    ~TStep() override { --Live; }
};

class TTestUndo : public TCustomUndoRedo {
public:
    using TCustomUndoRedo::TCustomUndoRedo;
    void Undo() override {}
    void Redo() override {}
};

} // namespace

TEST(UndoBase, StepsAndList)
{
    TStep step;
    EXPECT_EQ(step.GetCaption(), "???");
    EXPECT_EQ(step.GetSecondCaption(), "???");

    TTestUndo list(nullptr);
    EXPECT_FALSE(list.CanUndo());
    EXPECT_EQ(list.Capacity(), 100);
    list.Insert(new TStep);
    list.Insert(new TStep);
    EXPECT_TRUE(list.CanUndo());
    EXPECT_EQ(TStep::Live, 3);
    list.Clear();  // the list's clear frees its steps
    EXPECT_FALSE(list.CanUndo());
    EXPECT_EQ(TStep::Live, 1);
}

TEST(UndoBase, BlockHeaderFramesRecords)
{
    TObjectStream s;
    WriteBlockHeader(s, 3, 10);
    const std::vector<uint8_t> records(30, 0xAB);
    s.Write(records.data(), 30);
    s.WriteInteger(77);
    EXPECT_EQ(HexBytes(dynamic_cast<TMemoryStream&>(s.GetStream()).Bytes().data(), 6), "03 00 03 00 0A 00");

    s.SetPosition(0);
    EXPECT_EQ(ReadBlockHeader(s), 3);
    EXPECT_EQ(s.GetPosition(), 6);
    s.SetPosition(0);
    EXPECT_EQ(SkipBlock(s), 3);
    EXPECT_EQ(s.GetPosition(), 36);
    EXPECT_EQ(s.ReadInteger(), 77);

    // A header whose block would leave the stream is refused.
    for (int32_t count : {-1, 100}) {
        TObjectStream bad;
        WriteBlockHeader(bad, count, 10);
        bad.Write(records.data(), 30);
        bad.SetPosition(0);
        EXPECT_EQ(ReadBlockHeader(bad), count);
        bad.SetPosition(0);
        EXPECT_THROW(SkipBlock(bad), EReadError) << count;
    }
}

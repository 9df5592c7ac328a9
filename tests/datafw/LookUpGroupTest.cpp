// Look-up groups store the remembered choices of their look-ups as one block of an object stream
// and read it back, skipping what they cannot use; sub-look-ups show a subset of another
// look-up's items by id or by position.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datafw/CatLookUp.h"
#include "datafw/LookUpGroup.h"
#include "foundation/EmptyValues.h"
#include "foundation/IntSets.h"
#include "foundation/ObjStream.h"

namespace {

// Little-endian bytes of a block written by hand.
class TGroupBytes {
public:
    std::string Bytes;
    TGroupBytes& Tag()
    {
        for (char c : std::string("LOOKUP_4.00")) Bytes += std::string{c, '\0'};
        Bytes += std::string(2, '\0');
        return *this;
    }
    TGroupBytes& Int(int32_t v)
    {
        for (int i = 0; i < 4; ++i) Bytes += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    TGroupBytes& Str(const std::string& s)
    {
        Bytes += static_cast<char>(s.size() & 0xFF);
        Bytes += static_cast<char>(s.size() >> 8);
        Bytes += s;
        return *this;
    }
    // A record's header with its end position counted from the block's start at Base.
    TGroupBytes& Record(int32_t Base, uint32_t Kind, const std::string& Name, const std::string& Data)
    {
        const int32_t end = Base + static_cast<int32_t>(Bytes.size()) + 4 + 4 + 2 + static_cast<int32_t>(Name.size()) +
                            static_cast<int32_t>(Data.size());
        Int(end).Int(static_cast<int32_t>(Kind)).Str(Name);
        Bytes += Data;
        return *this;
    }
};

// A catalog look-up's record: its current symbol and its chosen list.
std::string GroupSelectionData(const std::string& Text, const std::vector<std::string>& Chosen)
{
    TGroupBytes b;
    b.Str(Text).Int(static_cast<int32_t>(Chosen.size()));
    for (const std::string& c : Chosen) b.Str(c);
    return b.Bytes;
}

std::string GroupStreamBytes(TObjectStream& S)
{
    const int64_t at = S.GetPosition();
    std::string bytes(static_cast<size_t>(S.GetSize()), '\0');
    S.SetPosition(0);
    S.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    S.SetPosition(at);
    return bytes;
}

void GroupWrite(TObjectStream& S, const std::string& Bytes) { S.Write(Bytes.data(), static_cast<int32_t>(Bytes.size())); }

class LookUpGroups : public testing::Test {
protected:
    void SetUp() override
    {
        Root = std::make_unique<TComponent>(nullptr);
        Group = new TLookUpGroup(Root.get());
        Pipes = AddCat("LU_Pipes");
        Plain = new TLookUp(Root.get());
        Plain->SetName("LU_Plain");
        Plain->SetLookUpGroup(Group);
    }
    TCatLookUp* AddCat(const std::string& Name, TCustomLookUpGroup* InGroup = nullptr)
    {
        auto* l = new TCatLookUp(Root.get());
        l->SetName(Name);
        l->SetLookUpGroup(InGroup ? InGroup : Group);
        return l;
    }
    std::unique_ptr<TComponent> Root;
    TLookUpGroup* Group = nullptr;
    TCatLookUp* Pipes = nullptr;
    TLookUp* Plain = nullptr;
};

TEST_F(LookUpGroups, TheBlockHoldsEachLookUpsRecord)
{
    Pipes->RememberedText = "DN20";
    TObjectStream s;
    Group->StoreSelections(s);

    TGroupBytes expected;
    expected.Tag().Int(2);
    expected.Record(0, 1, "LU_Pipes", GroupSelectionData("DN20", {}));
    expected.Record(0, 0, "LU_Plain", "");
    EXPECT_EQ(GroupStreamBytes(s), expected.Bytes);

    TComponent other(nullptr);
    TLookUpGroup group(&other);
    auto* pipes = new TCatLookUp(&other);
    pipes->SetName("LU_Pipes");
    pipes->SetLookUpGroup(&group);
    s.SetPosition(0);
    group.LoadSelections(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(pipes->RememberedText, "DN20");

    Group->RefreshLookUps();
    EXPECT_EQ(Pipes->RememberedText, "") << "the group's look-ups forget their choices";
}

TEST_F(LookUpGroups, RecordsTheGroupCannotUseAreSkipped)
{
    // A block from a group with one look-up more, followed by data of the caller.
    TCatLookUp* extra = AddCat("LU_Extra");
    extra->RememberedText = "extra";
    Pipes->RememberedText = "DN25";
    TObjectStream s;
    Group->StoreSelections(s);
    const int64_t blockEnd = s.GetPosition();
    s.WriteInteger(4242);

    TComponent other(nullptr);
    TLookUpGroup group(&other);
    auto* pipes = new TCatLookUp(&other);
    pipes->SetName("LU_Pipes");
    pipes->SetLookUpGroup(&group);
    auto* wrongKind = new TLookUp(&other);
    wrongKind->SetName("LU_Extra");
    wrongKind->SetLookUpGroup(&group);
    s.SetPosition(0);
    group.LoadSelections(s);
    EXPECT_EQ(s.GetPosition(), blockEnd) << "the whole block was read";
    EXPECT_EQ(pipes->RememberedText, "DN25");
    EXPECT_EQ(s.ReadInteger(), 4242);

    // A record that fails to read is skipped by its end position; the next one still counts.
    TGroupBytes damaged;
    damaged.Tag().Int(2);
    TGroupBytes broken;
    broken.Str("x").Int(1000000);
    damaged.Record(0, 1, "LU_Pipes", broken.Bytes);
    damaged.Record(0, 1, "LU_Extra", GroupSelectionData("kept", {"h"}));
    TObjectStream d;
    GroupWrite(d, damaged.Bytes);
    d.WriteInteger(77);
    d.SetPosition(0);
    Pipes->RememberedText = "before";
    Group->LoadSelections(d);
    EXPECT_EQ(extra->RememberedText, "kept");
    EXPECT_EQ(Pipes->RememberedText, "before");
    EXPECT_EQ(d.ReadInteger(), 77) << "the caller's data follows the block";
}

TEST_F(LookUpGroups, BadBlocksLeaveTheStreamWhereTheBlockBegan)
{
    Pipes->RememberedText = "before";
    TGroupBytes backward;
    backward.Tag().Int(1).Int(24).Int(1).Str("LU_Pipes");
    backward.Bytes += GroupSelectionData("after", {});
    TGroupBytes pastEnd;
    pastEnd.Tag().Int(1).Int(100000).Int(1).Str("LU_Pipes");
    TGroupBytes longName;
    longName.Tag().Int(1).Int(60).Int(1);
    longName.Bytes += std::string("\xFF\xFF", 2) + "LU";
    struct Case {
        const char* What;
        std::string Bytes;
    } cases[] = {
        {"no tag", std::string(40, 'x')},
        {"shorter than a tag", "LOOK"},
        {"count beyond the stream", TGroupBytes().Tag().Int(0x7FFFFFFF).Bytes},
        {"end position not forward", backward.Bytes},
        {"end position past the stream", pastEnd.Bytes},
        {"name longer than the stream", longName.Bytes},
    };
    for (const Case& c : cases) {
        TObjectStream s;
        s.WriteInteger(5);
        GroupWrite(s, c.Bytes);
        s.SetPosition(4);
        Group->LoadSelections(s);
        EXPECT_EQ(s.GetPosition(), 4) << c.What;
        EXPECT_EQ(Pipes->RememberedText, "before") << c.What;
    }
}

TEST_F(LookUpGroups, MembershipFollowsTheLookUpsAndTheGroup)
{
    EXPECT_EQ(Group->Count(), 2);
    TLookUpGroup second(Root.get());
    Plain->SetLookUpGroup(&second);
    EXPECT_EQ(Group->Count(), 1);
    EXPECT_EQ(second.Count(), 1);
    delete Plain;
    EXPECT_EQ(second.Count(), 0) << "a freed look-up leaves its group";
    delete Group;
    EXPECT_EQ(Pipes->GetLookUpGroup(), nullptr);
}

TEST(SubLookUps, ItemsChosenByIdOrPosition)
{
    TComponent root(nullptr);
    auto* base = new TLookUp(&root);
    base->Add("A", {}, 10);
    base->Add("B", {}, 20);
    base->Add("C", {}, 30);
    auto* sub = new TSubLookUp(&root);
    sub->SetLookUp(base);
    sub->AddId(30);
    sub->AddId(10);
    sub->AddId(99);
    ASSERT_EQ(sub->Count(), 2);
    EXPECT_EQ(sub->GetItem(0)->Caption, "A") << "in the base's order";
    EXPECT_EQ(sub->GetItem(1)->Caption, "C");
    EXPECT_FALSE(sub->HasId(99)) << "an id no item has leaves the set";

    sub->SetSubSetType(ss_OrdSubset);
    EXPECT_TRUE(sub->HasId(0));
    EXPECT_TRUE(sub->HasId(2));
    EXPECT_FALSE(sub->HasId(10));
    ASSERT_EQ(sub->Count(), 2);
    EXPECT_EQ(sub->GetItem(1)->Caption, "C") << "positions show the same items";
    sub->AddId(5);
    EXPECT_FALSE(sub->HasId(5)) << "a position beyond the base leaves the set";
    sub->SetSubSetType(ss_IdSubset);
    EXPECT_TRUE(sub->HasId(10));
    EXPECT_TRUE(sub->HasId(30));
    EXPECT_EQ(sub->Count(), 2);

    // The base's changes reach the sub-look-up.
    base->DeleteItemById(10);
    ASSERT_EQ(sub->Count(), 1);
    EXPECT_EQ(sub->GetItem(0)->Caption, "C");
    base->Add("none", {}, EmptyInt);
    sub->AddId(EmptyInt);
    EXPECT_EQ(sub->Count(), 2);
    EXPECT_EQ(sub->GetItem(1)->Caption, "none");

    // Ids far apart: the set's members are walked, not the numbers between them.
    base->Add("far", {}, 2000000000);
    base->Add("low", {}, -2000000000);
    sub->AddId(2000000000);
    sub->AddId(-2000000000);
    EXPECT_EQ(sub->Count(), 4);
    EXPECT_TRUE(sub->HasId(-2000000000));

    delete base;
    EXPECT_EQ(sub->Count(), 0);
    EXPECT_EQ(sub->GetLookUp(), nullptr);
}

} // namespace

#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "controls/JwClipboard.h"
#include "foundation/ObjStream.h"

namespace {

// A copied object that tells when it is freed.
struct ClipboardProbeItem : TLinesItem {
    explicit ClipboardProbeItem(int& freed) : Freed(freed) {}
    ~ClipboardProbeItem() override { ++Freed; }
    int& Freed;
};

// Codes of these tests stay apart from any the program registers.
constexpr int32_t ClipBase = 910000;

} // namespace

TEST(JwClipboard, RegistryKeepsCodesInOrderAndRefusesAnotherCaption)
{
    RegisterClipboardFormat(ClipBase + 5, "Five", "Fifth");
    RegisterClipboardFormat(ClipBase + 2, "Two", "");
    RegisterClipboardFormat(ClipBase + 9, "Nine", "   ");
    EXPECT_EQ(FindClipboardFormat(ClipBase + 7), nullptr);
    ASSERT_NE(FindClipboardFormat(ClipBase + 2), nullptr);
    EXPECT_EQ(FindClipboardFormat(ClipBase + 9)->Caption, "Nine");
    EXPECT_EQ(GetClipboardFormatHint(ClipBase + 5), "Fifth");
    // A blank hint answers the caption.
    EXPECT_EQ(GetClipboardFormatHint(ClipBase + 2), "Two");
    EXPECT_EQ(GetClipboardFormatHint(ClipBase + 9), "Nine");

    // The same caption again is accepted silently, another one names both.
    EXPECT_NO_THROW(RegisterClipboardFormat(ClipBase + 5, "Five", "other hint"));
    try {
        RegisterClipboardFormat(ClipBase + 5, "Fünf", "");
        FAIL() << "no error";
    } catch (const EObjectStream& e) {
        EXPECT_EQ(e.Message, "Attempt to register Five and Fünf under the same clipboard format registration code " +
                                 std::to_string(ClipBase + 5));
    }
    EXPECT_THROW(GetClipboardFormatCaption(ClipBase + 7), EObjectStream);
    EXPECT_THROW(GetClipboardFormatHint(ClipBase + 7), EObjectStream);
}

TEST(JwClipboard, DataOwnsItsItemsAndTheClipboardOwnsItsData)
{
    RegisterClipboardFormat(ClipBase + 20, "Nodes", "Tree nodes");
    int freed = 0;
    auto* data = new TCollectionClipboardData(ClipBase + 20);
    auto* a = new ClipboardProbeItem(freed);
    auto* b = new ClipboardProbeItem(freed);
    data->Add(a);
    data->Add(b);
    EXPECT_EQ(data->IndexOf(b), 1);
    EXPECT_EQ(data->GetCaption(), "Nodes");
    EXPECT_EQ(data->GetHint(), "Tree nodes");

    TCustomClipboard clip;
    EXPECT_EQ(clip.DataType(), 0);
    clip.SetData(data);
    clip.SetData(data);
    EXPECT_EQ(freed, 0) << "setting the data already held frees nothing";
    EXPECT_EQ(clip.DataType(), ClipBase + 20);

    auto* next = new TCollectionClipboardData(ClipBase + 20);
    clip.SetData(next);
    EXPECT_EQ(freed, 2) << "the old data goes with its items";
    next->Add(new ClipboardProbeItem(freed));
    clip.Clear();
    EXPECT_EQ(freed, 3);
    EXPECT_EQ(clip.GetData(), nullptr);

    TCustomClipboardData untyped(0);
    EXPECT_THROW(untyped.GetCaption(), EObjectStream);
    EXPECT_THROW(untyped.GetHint(), EObjectStream);
}

TEST(JwClipboard, PastingWhatDoesNotFitAnswersNothingToPaste)
{
    RegisterClipboardFormat(ClipBase + 30, "Pipes", "");
    RegisterClipboardFormat(ClipBase + 31, "Pumps", "");
    ASSERT_NE(TheClipboard, nullptr);
    TheClipboard->Clear();
    const size_t logStart = SilentLogText().size();

    // An empty clipboard, quietly and reported: no registry error.
    EXPECT_FALSE(TheClipboard->CheckDataType(ClipBase + 30, false));
    EXPECT_EQ(SilentLogText().size(), logStart);
    EXPECT_NO_THROW(EXPECT_FALSE(TheClipboard->CheckDataType(ClipBase + 30, true)));
    std::string log = SilentLogText().substr(logStart);
    EXPECT_NE(log.find("Формат данных буфера обмена '' не отвечает формату вводимых в данный момент данных 'Pipes'."),
              std::string::npos)
        << log;

    // Data of another type names both captions.
    TheClipboard->SetData(new TCollectionClipboardData(ClipBase + 31));
    EXPECT_TRUE(TheClipboard->CheckDataType(ClipBase + 31, true));
    EXPECT_FALSE(TheClipboard->CheckDataType(ClipBase + 30, true));
    log = SilentLogText().substr(logStart);
    EXPECT_NE(log.find("'Pumps' не отвечает формату вводимых в данный момент данных 'Pipes'"), std::string::npos) << log;

    // Data of a type nobody registered, asked for an unregistered type too.
    TheClipboard->SetData(new TCollectionClipboardData(ClipBase + 99));
    EXPECT_NO_THROW(EXPECT_FALSE(TheClipboard->CheckDataType(ClipBase + 98, true)));
    TheClipboard->Clear();
}

// What pipes say of themselves: descriptions, text lines, label texts by the document's masks,
// type names and series, numbering steps; plan-view pipes with and without their linked pipe.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "drawing16/Layer16.h"
#include "foundation/ObjStream16.h"
#include "foundation/Symbols.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/PrzewRzut.h"

namespace {

class PipeTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.General->PipeTypes[0].Symbol = "CU";
        doc.General->PipeTypes[17].Symbol = "FE";
        supply = doc.Pictures.front()->TypedLayer(hvlayer::SupplyPipes);
        pipe = new TPrzewodZ(0, 0, 300, -400);
        ASSERT_TRUE(supply->AddObject(pipe));
        pipe->Dn = 20;
    }
    TDane doc;
    TLayer16* supply = nullptr;
    TPrzewodZ* pipe = nullptr;
};

TEST_F(PipeTexts, DescriptionNamesTheTypeOnlyWhenTheLetterIsSet)
{
    std::string text;
    pipe->GetDescription(text);
    EXPECT_EQ(text.rfind("Трубопровод подающий  X=", 0), 0u) << text;
    EXPECT_NE(text.find("dX=3.00  dY=-4.00  Lрис=5.00"), std::string::npos) << text;
    pipe->TypeLetter = 'A';
    pipe->GetDescription(text);
    EXPECT_EQ(text.rfind("Трубопровод подающий: Tип A - CU  X=", 0), 0u) << text;
}

TEST_F(PipeTexts, TextLinesByNumbers)
{
    struct TCase {
        int16_t Circuit;
        int32_t Number;
        int Count;
        const char* First;
    };
    const TCase cases[] = {
        {-1, 0x7FFFFFFF, 1, "dn 20 A"},
        {-1, static_cast<int32_t>(0x80000001u), 1, "dn 20 A"},
        {2, 0x7FFFFFFF, 2, "%B2/"},
        {-1, 37, 2, "%B/11"},
        {2, -37, 2, "%B2/11"},
    };
    pipe->TypeLetter = 'A';
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.First);
        pipe->Designation.Prefix = c.Circuit;
        pipe->Designation.Number = c.Number;
        EXPECT_EQ(pipe->GetTextLineCount(), c.Count);
        std::string line;
        pipe->GetTextLine(0, line);
        EXPECT_EQ(line, c.First);
        pipe->GetTextLine(1, line);
        EXPECT_EQ(line, "dn 20 A");
    }
}

TEST_F(PipeTexts, LabelTextsFollowTheMaskBits)
{
    struct TCase {
        int32_t Mask;
        char Letter;
        uint8_t Subtype;
        const char *Number, *Type, *Flow;
    };
    const TCase cases[] = {
        {0x1F, 'A', 0, "2/11", "dn 20 A", "L 3.50 80%"},
        {0x06, ' ', 0, "", "dn 20  ", ""},
        {0x04, 'B', 2, "", " Q ", ""},
        {0x08, 'A', 0, "", "", "L 3.50"},
        {0x00, 'A', 0, "", "", ""},
    };
    pipe->Designation.Prefix = 2;
    pipe->Designation.Number = 37;
    pipe->SetLength(3.5);
    pipe->InsulationSoundness = 80;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mask);
        // The second of the project's masks holds the pipes' data labels; the first is the rooms'.
        doc.LabelMasks[0] = 0;
        doc.LabelMasks[1] = c.Mask;
        pipe->TypeLetter = c.Letter;
        pipe->ObjectSubtype = c.Subtype;
        std::string number, type, flow;
        pipe->GetLabelTexts(number, type, flow);
        EXPECT_EQ(number, c.Number);
        EXPECT_EQ(type, c.Type);
        EXPECT_EQ(flow, c.Flow);
    }
}

TEST_F(PipeTexts, TypeLettersGiveSeriesOnlyFromAToR)
{
    struct TCase {
        char Letter;
        bool Locked;
        uint8_t Series;
        const char* Name;
    };
    const TCase cases[] = {
        {'A', false, 0, "CU"}, {'R', false, 17, "FE"}, {' ', false, 255, ""},
        {'S', false, 255, ""}, {'Z', false, 255, ""},  {' ', true, 17, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.Letter));
        pipe->TypeLetter = c.Letter;
        pipe->SetLocked(c.Locked);
        EXPECT_EQ(pipe->SeriesFromTypeLetter(), c.Series);
        EXPECT_EQ(pipe->GetTypeName(), c.Name);
    }
}

TEST_F(PipeTexts, RoundSizeStepsTheRoomAndTheSection)
{
    // The section number's last digit run grows by the numbering step; the room by 100 or 1000.
    struct TCase {
        bool Small;
        const char* Room;
        const char* Number;
        const char* RoomAfter;
        const char* NumberAfter;
    };
    const TCase cases[] = {
        {true, "12", "12", "112", "112"},
        {false, "12", "A100", "1012", "A200"},
        {true, "", "", "", ""},
    };
    const bool saved = SmallRoomNumberingSteps;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Room);
        SmallRoomNumberingSteps = c.Small;
        pipe->RoomSymbol = c.Room;
        SymbolToInt(c.Number, pipe->Designation.Number);
        pipe->RoundSize();
        EXPECT_EQ(pipe->RoomSymbol, c.RoomAfter);
        std::string number;
        IntToSymbol(pipe->Designation.Number, 0, number);
        EXPECT_EQ(number, c.NumberAfter);
    }
    SmallRoomNumberingSteps = saved;
}

TEST_F(PipeTexts, PlanViewPipesShowTheirLinkedPipe)
{
    auto* view = new TPrzewodZRzut(0, 0, 100, 0);
    ASSERT_TRUE(doc.Pictures[1]->TypedLayer(hvlayer::SupplyPipes)->AddObject(view));
    std::string text, number, type, flow;
    view->GetDescription(text);
    EXPECT_EQ(text, "Несвязанный трубопровод");
    view->GetLabelTexts(number, type, flow);
    EXPECT_EQ(number, "Несвязанный ");
    EXPECT_EQ(type, "трубопровод");
    EXPECT_EQ(flow, "");

    view->SetLinkedObject(pipe);
    EXPECT_EQ(pipe->LinkedObject, view);
    std::string own;
    pipe->GetDescription(own);
    view->GetDescription(text);
    EXPECT_EQ(text, own);
    std::string pn, pt, pf;
    pipe->GetLabelTexts(pn, pt, pf);
    view->GetLabelTexts(number, type, flow);
    EXPECT_EQ(number + type + flow, pn + pt + pf);
}

TEST_F(PipeTexts, EachPipeLinksOnlyItsOwnKinds)
{
    struct TCase {
        const char* Name;
        std::unique_ptr<TGraphObject16> Pipe;
        std::vector<int> Kinds;
    };
    TCase cases[3] = {
        {"supply", std::make_unique<TPrzewodZ>(0, 0, 10, 0), {100, 104}},
        {"return", std::make_unique<TPrzewodP>(0, 0, 10, 0), {100, 105}},
        {"plan-view supply", std::make_unique<TPrzewodZRzut>(0, 0, 10, 0), {58}},
    };
    for (TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TKindSet16 kinds;
        c.Pipe->GetLinkableKinds(kinds);
        EXPECT_EQ(kinds.count(), c.Kinds.size());
        for (int k : c.Kinds) EXPECT_TRUE(kinds.test(static_cast<size_t>(k)));
    }
    TKindSet16 kinds;
    TPrzewodPRzut(0, 0, 10, 0).GetLinkableKinds(kinds);
    EXPECT_EQ(kinds.count(), 1u);
    EXPECT_TRUE(kinds.test(59));
}

} // namespace

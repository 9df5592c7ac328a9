// Valves of one-pipe radiator connections: the preset for a required radiator share, the Kv that
// follows from it, the drop check, the results state and the lines of the results tables.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/HeatCarrier.h"
#include "catalog16/DztOnePipe.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/Exceptions.h"
#include "DztFixtures.h"
#include "OnePipeValveFixture.h"

TEST(OnePipeValves, PresetForTheRequiredShare)
{
    EXPECT_DOUBLE_EQ(OnePipeShare(1.0, 3.0), 0.25);
    EXPECT_DOUBLE_EQ(OnePipeShare(1.0, 999.0), 0.005) << "the floor";
    EXPECT_NEAR(OnePipeSeriesKv(3.0, 4.0), 2.4, 1e-12);

    auto valve = OnePipeTestValve(62, OnePipeRows);
    const struct {
        double Required;
        double Preset;
        double Share;
        double Bypass;
        double Radiator;
    } cases[] = {
        {0.2, 1, 0.25, 3.0, 1.0},
        {0.25, 1, 0.25, 3.0, 1.0},
        {0.3, 2, 0.5, 1.0, 1.0},
        {0.6, 3, 0.75, 1.0, 3.0},
        {0.9, 3, 0.75, 1.0, 3.0},  // none reaches it: the last row and its smaller share
    };
    for (const auto& c : cases) {
        auto data = OnePipeData(*valve);
        TDKDzt0* element = nullptr;
        double share = 0, bypass = 0, radiator = 0;
        EXPECT_EQ(data->SelectPreset(element, share, bypass, radiator, 1e37, 1e37, 0, c.Required, 0.2), data.get());
        EXPECT_NEAR(share, c.Share, 1e-12) << c.Required;
        EXPECT_EQ(data->Preset, c.Preset) << c.Required;
        EXPECT_EQ(data->SettingResult(), c.Preset);
        EXPECT_EQ(bypass, c.Bypass);
        EXPECT_EQ(radiator, c.Radiator);
        EXPECT_EQ(data->BypassPortKv, c.Bypass);
        EXPECT_NEAR(data->Kv(1, 0.2), c.Radiator + c.Bypass, 1e-9) << "radiator path plus bypass port";
    }

    // A throttling bypass valve (Y) and radiator path (X) enter in series with the ports.
    auto data = OnePipeData(*valve);
    TDKDzt0* element = nullptr;
    double share = 0, bypass = 0, radiator = 0;
    data->SelectPreset(element, share, bypass, radiator, 4.0, 1.0, 0, 0.3, 0.2);
    EXPECT_NEAR(share, OnePipeShare(OnePipeSeriesKv(1.0, 1.0), OnePipeSeriesKv(4.0, 1.0)), 1e-12);
    EXPECT_EQ(data->Preset, 2);
}

TEST(OnePipeValves, ElementOnTheRadiatorPathSetsTheShare)
{
    auto valve = OnePipeTestValve(62, OnePipeRows);
    auto element = KvTestValve(0, {{0, 2.0}, {1, 2.0}}, "EL");
    auto data = OnePipeData(*valve);
    TDKDzt0* path = element.get();
    double share = 0, bypass = 0, radiator = 0;
    data->SelectPreset(path, share, bypass, radiator, 1e37, 1e37, 0, 0.2, 0.2);
    EXPECT_EQ(path, element.get()) << "the element's own answer";
    const double a = OnePipeSeriesKv(2.0, 1.0);
    EXPECT_NEAR(share, OnePipeShare(a, 3.0), 1e-12);
    EXPECT_NEAR(data->Kv(1, 0.2), a + 3.0, 1e-9);
}

TEST(OnePipeValves, KvBeforeAPresetAndWithoutLoss)
{
    auto valve = OnePipeTestValve(62, OnePipeRows);
    std::unique_ptr<TDKDzt0> fresh(valve->CreateData(false));
    EXPECT_EQ(fresh->Kv(4, 0.1), 1000000.0);
    EXPECT_EQ(fresh->SelectedSize(9), 1) << "the nearest offered size";
    EXPECT_EQ(fresh->DnCode(0), 15);
    EXPECT_EQ(fresh->SizeLimit(1), 15);
    EXPECT_EQ(valve->SizeText(1), "DN15");
    EXPECT_EQ(valve->SizeText(5), "");

    // No size chosen: no preset table.
    auto unsized = std::unique_ptr<TDKRKvDzt1RurDat>(dynamic_cast<TDKRKvDzt1RurDat*>(valve->CreateData(false)));
    TDKDzt0* element = nullptr;
    double share = 0, bypass = 0, radiator = 0;
    EXPECT_THROW(unsized->SelectPreset(element, share, bypass, radiator, 1e37, 1e37, 0, 0.2, 0.2), EListError);

    // Kind 71 takes no loss of its own; its results carry the Kv of both ports.
    auto noLoss = OnePipeTestValve(71, OnePipeRows);
    auto data = OnePipeData(*noLoss);
    data->SelectPreset(element, share, bypass, radiator, 1e37, 1e37, 0, 0.3, 0.2);
    EXPECT_EQ(data->Kv(1, 0.2), 1e37);
    data->ExtraState = 12.5;
    TObjectStream16 s;
    data->StorePlacementState(s);
    EXPECT_EQ(s.GetSize(), 19);
    s.SetPosition(0);
    auto read = std::unique_ptr<TDKRKvDzt1RurDat>(dynamic_cast<TDKRKvDzt1RurDat*>(noLoss->CreateData(false)));
    read->LoadPlacementState(s);
    EXPECT_EQ(read->KvValue, 2.0);
    EXPECT_EQ(read->Preset, 2);
    EXPECT_EQ(read->ExtraState, 12.5);
    EXPECT_EQ(read->ChosenSize, 1);
}

TEST(OnePipeValves, DropCheck)
{
    auto valve = OnePipeTestValve(62, OnePipeRows);
    auto data = OnePipeData(*valve);
    TDKDzt0* element = nullptr;
    double share = 0, bypass = 0, radiator = 0;
    data->SelectPreset(element, share, bypass, radiator, 1e37, 1e37, 0, 0.2, 0.2);
    TCheckContext context;
    context.Place = 3;
    context.ObjectNo = 17;
    TKvTestErrors errors;
    data->CheckResult(0, context, 2.0);
    EXPECT_TRUE(errors.Items().empty()) << "no allowed drop";
    data->AllowedDrop = 30;
    data->CheckResult(0, context, 2.0);
    EXPECT_TRUE(errors.Items().empty()) << "25 kPa within 30";
    data->AllowedDrop = 10;
    data->CheckResult(0, context, 2.0);
    const auto items = errors.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->MessageId, 60127);
    EXPECT_EQ(items[0]->Name1, "OPV");
    EXPECT_EQ(items[0]->ObjectNo, 17);
    EXPECT_NEAR(items[0]->Value1, 25, 1e-6);
    EXPECT_NEAR(items[0]->Value2, 10, 1e-6);
}

TEST(OnePipeValves, ReportLines)
{
    const std::string start = std::string(21, ' ') + "¦";
    const std::string end = "¦        ";
    const std::string opv = "OPV" + std::string(9, ' ');
    const struct {
        uint32_t Flags;
        std::string Line0;
        std::string Columns;
        std::string PresetText;
        std::string XpText;
    } cases[] = {
        {0, "%B " + opv + "  настройка 1.5" + std::string(8, ' '), opv + "¦      1.5", "n 1.5", ""},
        {0x100, "%B " + opv + "  настройка 1.5" + std::string(8, ' '), opv + "¦      1.5", "n 1.5", "n  1.50"},
        {0x400500, "%B Вент.отоп.пр   Xp = 1.5    K" + std::string(7, ' '), "Вент.от.пр¦Xp=   1.5", "", "    Xp =  1.50"},
    };
    for (const auto& c : cases) {
        auto valve = OnePipeTestValve(62, {{1.5, 3.0, 1.0}}, c.Flags);
        auto data = OnePipeData(*valve);
        TDKDzt0* element = nullptr;
        double share = 0, bypass = 0, radiator = 0;
        data->SelectPreset(element, share, bypass, radiator, 1e37, 1e37, 0, 0.2, 0.2);
        EXPECT_EQ(data->DescriptionLineCount(), 2);
        std::string text;
        data->DescriptionLine(0, text);
        EXPECT_EQ(text, start + c.Line0 + " dn  15 мм        " + end) << c.Flags;
        data->DescriptionLine(1, text);
        EXPECT_EQ(text, start + std::string(31, ' ') + "    Kv =  4.000 м3/ч   " + end) << c.Flags;
        data->DescriptionLine2(text);
        EXPECT_EQ(text, c.Columns) << c.Flags;
        data->DescriptionLine3(text);
        EXPECT_EQ(text, c.PresetText) << c.Flags;
        data->DescriptionLine4(0, text);
        EXPECT_EQ(text, c.XpText) << c.Flags;
    }
}

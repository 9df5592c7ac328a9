// The result station's valve settings and chosen pump beside its symbol, on screen and in DXF.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../drawing16/DxfRead16.h"
#include "FlatStationFixture.h"
#include "catalog16/Dzt0.h"
#include "common/TestUtil.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"
#include "model/WFlatStation.h"
#include "platform/gui/Graphics.h"

namespace {

constexpr const char* ResultDrawLabels = "Etykiety grzejników";

// A fitting item whose results line shows the given setting after its symbol.
class TResultDrawValveItem : public TDKDzt0 {
public:
    explicit TResultDrawValveItem(std::string setting) : Setting(std::move(setting)) {}
    uint16_t GetRegistrationCode() const override { return 9903; }
    void DescriptionLine2(std::string& text) override { text = "ZV          ¦" + Setting + "   "; }
    std::string Setting;
};

class FlatStationResultDraw : public FlatStationDocument {
protected:
    void SetUp() override
    {
        FlatStationDocument::SetUp();
        Item("MIX", TCatFlatStationItem::HvMIXH2O).SetZoneHvValveSymbol("ZV");
        Item("PLAIN", TCatFlatStationItem::HvH2O).SetZoneHvValveSymbol("ZV");
        Item("PUMP", TCatFlatStationItem::H2OPumpHv).AddHeatingPump("P1");
    }
    TCatFlatStationItem& Item(const char* symbol, uint8_t type)
    {
        auto item = std::make_unique<TCatFlatStationItem>();
        item->SetSymbol(symbol);
        item->SetTyp(type);
        return Stations->Add(std::move(item));
    }
    // A result station at (x, 600) whose zone valves (ids 31 and 32) carry the given settings; a
    // preset style makes the first valve preset.
    TWFlatStation* Station(const char* symbol, int32_t x, bool mirrored, uint8_t zoneStyle = 0)
    {
        auto* s = new TWFlatStation();
        s->SetGeometry(x, 600, 70, -100);
        s->SetSymbol(symbol);
        s->Mirrored = mirrored;
        s->D_SymbolPumpHv = "PX 25";
        EXPECT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(s));
        s->LinkIds[TWFlatStation::ZoneValveLink] = Valve(x, 31 + 10 * x, "Xp=3.5", zoneStyle);
        s->LinkIds[TWFlatStation::ZoneValveAddLink] = Valve(x, 32 + 10 * x, "5", 0);
        s->ResolveLinks();
        return s;
    }
    int32_t Valve(int32_t x, int32_t id, const char* setting, uint8_t style)
    {
        auto* v = new TArmObject(x, 700);
        v->ObjectSubtype = style;
        Items.push_back(std::make_unique<TResultDrawValveItem>(setting));
        v->AssignedItem = Items.back().get();
        EXPECT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(v));
        v->Id = id;
        return id;
    }
    TLayer16& Labels() { return *picture->TypedLayer(ResultDrawLabels); }
    std::vector<std::unique_ptr<TResultDrawValveItem>> Items;
};

TEST_F(FlatStationResultDraw, LabelsByModuleAndValveKind)
{
    struct TCase {
        const char* Name;
        const char* Symbol;
        uint8_t ZoneStyle;
        std::vector<std::string> Texts;
        std::vector<int32_t> Ys;
    } cases[] = {
        // Zone valve at y 540 above a module, 560 without; pump centre at 560, its text 9 below.
        {"mixing module, plain valve", "MIX", 0, {"Xp=3.5", "PX 25"}, {534, 569}},
        {"mixing module, preset valve: nothing", "MIX", 7, {"", "PX 25"}, {534, 569}},
        {"no module, preset valve: the added one", "PLAIN", 8, {"5"}, {554}},
        {"no module, plain valve", "PLAIN", 0, {"Xp=3.5"}, {554}},
        {"pump module, no zone valve", "PUMP", 0, {"PX 25"}, {569}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWFlatStation* s = Station(c.Symbol, 400, false, c.ZoneStyle);
        // A text 13 high is lifted by 6 (half of it, halves to even).
        const auto labels = s->ResultLabels(13);
        ASSERT_EQ(labels.size(), c.Texts.size());
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(labels[i].Text, c.Texts[i]);
            EXPECT_EQ(labels[i].Y, c.Ys[i]);
        }
        EXPECT_EQ(s->ResultLabels(15)[0].Y, c.Ys[0] - (labels[0].Pump ? 0 : 2));
        Fresh();
    }
}

TEST_F(FlatStationResultDraw, LabelsStandOnTheOpenSide)
{
    TWFlatStation* s = Station("MIX", 400, false);
    TWFlatStation* m = Station("MIX", 200, true);
    const auto valve = s->ResultLabels(13)[0], pump = s->ResultLabels(13)[1];
    EXPECT_EQ(s->ResultLabelX(valve, 30), 400 + 70 - 30 - 20);
    EXPECT_EQ(s->ResultLabelX(pump, 30), 400 + 70 - 30 - 4);
    EXPECT_EQ(m->ResultLabelX(valve, 30), 200 + 23);
    EXPECT_EQ(m->ResultLabelX(pump, 30), 200 + 4);
}

TEST_F(FlatStationResultDraw, MissingValveOrItemGivesNoText)
{
    TWFlatStation* s = Station("PLAIN", 400, false);
    s->LinkIds[TWFlatStation::ZoneValveLink] = 999;
    s->ResolveLinks();
    ASSERT_EQ(s->ResultLabels(13).size(), 1u);
    EXPECT_EQ(s->ResultLabels(13)[0].Text, "");
    dynamic_cast<TArmObject*>(picture->FindObjectById(4032))->AssignedItem = nullptr;
    s->LinkIds[TWFlatStation::ZoneValveLink] = 4032;
    s->ResolveLinks();
    EXPECT_EQ(s->ResultLabels(13)[0].Text, "");
    std::string line = "x";
    s->GetText(0, 0, line);
    EXPECT_EQ(line, "") << "a result station has no lines item text";
}

TEST_F(FlatStationResultDraw, DxfTextsFollowTheLabelsLayer)
{
    TWFlatStation* s = Station("MIX", 400, false);
    TBitmap b(10, 10);
    Labels().SetVisible(true);
    const auto texts = DxfOfKind16(DxfEntities16(*s, b.GetCanvas()), "TEXT");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text(1), "Xp=3.5");
    EXPECT_EQ(texts[1].Text(1), "PX 25");
    EXPECT_DOUBLE_EQ(texts[1].Real(40), 4) << "the pump in the small font";
    EXPECT_DOUBLE_EQ(texts[0].Real(40), Labels().GetFont().GetSize());
    EXPECT_EQ(texts[0].Text(8), texts[1].Text(8)) << "both on the station's own layer";
    EXPECT_EQ(texts[0].Has(51), Labels().IsFontItalic());
    EXPECT_TRUE(DxfOfKind16(DxfEntities16(*s, nullptr), "TEXT").empty()) << "nothing to measure with";
    Labels().SetVisible(false);
    EXPECT_TRUE(DxfOfKind16(DxfEntities16(*s, b.GetCanvas()), "TEXT").empty());
}

TEST_F(FlatStationResultDraw, ScreenShowsTextsOnlyWithLabelsAtSmallScale)
{
    const int32_t w = 560, h = 260;
    struct TCase {
        const char* Name;
        bool Visible;
        double Scale;
        bool Dragged;
        bool Texts;
    } cases[] = {
        {"labels shown", true, 1.0, false, true},
        {"labels hidden", false, 1.0, false, false},
        {"large scale", true, 19.0, false, false},
        {"dragged", true, 1.0, true, false},
    };
    int plain = -1;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Labels().SetVisible(c.Visible);
        TBitmap b(w, h);
        TCanvas& dc = *b.GetCanvas();
        dc.Brush->SetColor(clWhite);
        dc.FillRect({0, 0, w, h});
        const char* symbols[] = {"MIX", "PLAIN", "PUMP"};
        int i = 0;
        for (bool mirrored : {false, true})
            for (const char* symbol : symbols) {
                TWFlatStation* s = Station(symbol, 20 + 90 * i++, mirrored);
                s->SetGeometry(s->X, 220, 70, -100);
                if (c.Dragged) s->DrawState = dsDragged16;
                GraphPen16().SetColor(clBlack);
                GraphBrush16().SetColor(clWhite);
                SelectPen16(dc);
                SelectBrush16(dc);
                s->Draw(dc, nullptr, c.Scale);
            }
        const int white = CountColor(b, {0, 0, w, h}, clWhite);
        if (c.Visible && !c.Dragged && c.Scale < 19) {
            b.SaveToFile(ScreenshotPath("model-flat-station-results.png"));
            plain = white;
        } else if (plain >= 0 && !c.Dragged && c.Scale < 19) {
            EXPECT_GT(white, plain) << "the texts are gone";
        }
        Fresh();
    }
}

} // namespace

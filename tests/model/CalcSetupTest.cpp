// The run's set-up and drawing check on small drawings: loop pipes continuing ordinary pipes
// become ordinary pipes pass by pass, bypass pieces of an earlier run go, state words are cleared,
// and connectors lying too close stop the drawing check at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RiserFixture.h"
#include "calc/CalcRun.h"
#include "common/TestUtil.h"
#include "drawing16/BasgrobjShapes.h"
#include "foundation/ErrorItem16.h"
#include "foundation/Errors16.h"
#include "model/DOgol.h"
#include "model/Pipe1.h"
#include "model/Przew.h"

namespace {

class CalcSetupTest : public RiserDocument {
protected:
    void SetUp() override
    {
        RiserDocument::SetUp();
        TDOgol& general = *doc->General;
        general.SupplyTemperature = 70;
        general.TemperatureDifference = 20;
        general.Variant = 0;
        general.Zone = 20;
        general.SourcePressureLoss = 5000;
        general.WaterVolume = 100;
        SetErrorsMode(ErrorsCalculationMode);
        Errors16().OpenFile(TempPath("calc-setup.gre"));
    }
    void TearDown() override
    {
        Errors16().CloseFile();
        SetErrorsMode(0);
        RiserDocument::TearDown();
    }
    std::vector<uint16_t> Posted()
    {
        Errors16().CloseFile();
        std::vector<uint16_t> ids;
        const std::string name = TempPath("calc-setup.gre");
        for (int i = 0; i < ErrorsFileRecordCount(name); ++i) ids.push_back(ReadErrorsFileRecord(name, i)->MessageId);
        Errors16().OpenFile(TempPath("calc-setup-more.gre"));
        return ids;
    }
    template <class T>
    T* Add(const char* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        return AddTo<T>(layer, x1, y1, x2, y2);
    }
    v16::TConnector* Node(int32_t x, int32_t y)
    {
        auto* node = new v16::TConnector(x, y);
        picture->AddToConnectorsLayer(node);
        return node;
    }
    static void Join(v16::TConnector* node, TDzialka* section, bool atStart)
    {
        node->AttachObject(section);
        (atStart ? section->StartNode : section->EndNode) = node;
    }
    int Count(const char* layer) const { return picture->TypedLayer(layer)->Count(); }

    TSilentCalcReporter Reporter;
};

TEST_F(CalcSetupTest, LoopPipesContinuingOrdinaryPipesBecomeThemPassByPass)
{
    struct TCase {
        const char* Name;
        bool Supply;
    };
    for (const TCase& c : {TCase{"supply", true}, TCase{"return", false}}) {
        SCOPED_TRACE(c.Name);
        Fresh();
        const char* layerName = c.Supply ? hvlayer::SupplyPipes : hvlayer::ReturnPipes;
        TPrzewod* feed = c.Supply ? static_cast<TPrzewod*>(Add<TPrzewodZ>(layerName, 0, 0, 100, 0))
                                  : Add<TPrzewodP>(layerName, 0, 0, 100, 0);
        // Two loop pipes in a row from the feed: the second touches only the first.
        auto* first = Add<TPipe1Pipe>(hvlayer::OnePipePipes, 100, 0, 100, 100);
        auto* second = Add<TPipe1Pipe>(hvlayer::OnePipePipes, 100, 100, 200, 100);
        Join(Node(100, 0), feed, false);
        Join(feed->EndNode, first, true);
        Join(Node(100, 100), first, false);
        Join(first->EndNode, second, true);
        // A loop pipe apart from everything stays one, and the bypass piece of an earlier run goes.
        Add<TPipe1Pipe>(hvlayer::OnePipePipes, 500, 500, 500, 600);
        Add<TByPass1PipeZZ>(hvlayer::OnePipePipes, 700, 0, 700, 100);

        TCalcObject calc(*doc, Reporter);
        calc.CreateRunCollections();
        EXPECT_EQ(Count(hvlayer::OnePipePipes), 1);
        EXPECT_EQ(picture->TypedLayer(hvlayer::OnePipePipes)->At(0)->ObjectKind, okOnePipe);
        EXPECT_EQ(Count(layerName), 3);
        for (int32_t i = 0; i < Count(layerName); ++i)
            EXPECT_EQ(picture->TypedLayer(layerName)->At(i)->ObjectKind, c.Supply ? okSupplyPipe : okReturnPipe);
    }
}

TEST_F(CalcSetupTest, ALoopPipeAtABypassNodeStaysALoopPipe)
{
    auto* feed = Add<TPrzewodZ>(hvlayer::SupplyPipes, 0, 0, 100, 0);
    auto* loop = Add<TPipe1Pipe>(hvlayer::OnePipePipes, 100, 0, 200, 0);
    auto* bypass = Add<TByPass1PipeV>(hvlayer::OnePipePipes, 100, 0, 100, 100);
    v16::TConnector* node = Node(100, 0);
    Join(node, feed, false);
    Join(node, loop, true);
    Join(node, bypass, true);
    TCalcObject calc(*doc, Reporter);
    calc.CreateRunCollections();
    EXPECT_EQ(Count(hvlayer::OnePipePipes), 2);
    EXPECT_EQ(Count(hvlayer::SupplyPipes), 1);
}

TEST_F(CalcSetupTest, StateWordsAreClearedAndTheGeneralDataChecked)
{
    auto* pipe = Add<TPrzewodZ>(hvlayer::SupplyPipes, 0, 0, 100, 0);
    pipe->StateFlags = 0x80 | 0x80000;
    doc->General->WaterVolume = -1e17;
    TCalcObject calc(*doc, Reporter);
    calc.ResetModelState();
    EXPECT_EQ(pipe->StateFlags, 0u);
    calc.CreateRunCollections();
    EXPECT_EQ(Posted(), std::vector<uint16_t>{59030});
    EXPECT_DOUBLE_EQ(doc->General->GetSummary(12), 50) << "the return temperature";
}

TEST_F(CalcSetupTest, ConnectorsTooCloseStopTheDrawingCheckAtOnce)
{
    // Two pipes that a drawing check would find loose, and two connectors 2 units apart.
    Add<TPrzewodZ>(hvlayer::SupplyPipes, 0, 0, 100, 0);
    Add<TPrzewodZ>(hvlayer::SupplyPipes, 300, 0, 400, 0);
    Node(1000, 1000)->ObjectNumber = 7;
    Node(1002, 1001)->ObjectNumber = 8;
    TCalcObject calc(*doc, Reporter);
    calc.DrawingCheck();
    EXPECT_EQ(Posted(), (std::vector<uint16_t>{59133, 59133}));
    EXPECT_TRUE(Reporter.Progress.empty()) << "no later step ran";
}

}  // namespace

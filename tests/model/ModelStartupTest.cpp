// Start-up of the model units: the classes that stored objects are read back as, and a
// repeated start-up that changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "foundation/ObjStream16.h"
#include "model/GrHvobj.h"
#include "model/NetworkClasses.h"
#include "model/PrzewCalc.h"
#include "model/Przewod0.h"
#include "model/PrzewRzut.h"

namespace {

TEST(ModelStartup, StoredCodesReadBackAsTheirClasses)
{
    struct TCase {
        uint16_t Code;
        std::function<std::unique_ptr<TGraphObject16>()> Make;
    };
    const TCase cases[] = {
        {808, [] { return std::make_unique<TStropObject>(0, 0, 100, 20); }},
        {823, [] { return std::make_unique<TObjectLabel>(5, 5); }},
        {10823, [] { return std::make_unique<TWObjectLabel>(); }},
        {827, [] { return std::make_unique<TPomLabelObjectRzut>(5, 5); }},
        {825, [] { return std::make_unique<TPrzewodZRzut>(0, 0, 100, 0); }},
        {826, [] { return std::make_unique<TPrzewodPRzut>(0, 0, 100, 0); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        std::unique_ptr<TGraphObject16> original = c.Make();
        EXPECT_EQ(original->GetRegistrationCode(), c.Code);
        TObjectStream16 s;
        s.Put(*original);
        s.SetPosition(0);
        auto read = s.Get();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(typeid(*read), typeid(*original));
    }
}

TEST(ModelStartup, RepeatedStartUpChangesNothing)
{
    PipeBranchCodes[1] = "XX";
    PipeBendCodes[0] = "YY";
    PipeRearrangeMode = true;
    PipeReconnectMode = true;
    RegisterNetworkClasses();
    StartPrzew2Unit();
    StartPrzewUnit();
    RegisterGrHvobjClasses();
    EXPECT_EQ(PipeBranchCodes[1], "XX");
    EXPECT_EQ(PipeBendCodes[0], "YY");
    EXPECT_TRUE(PipeRearrangeMode);
    EXPECT_TRUE(PipeReconnectMode);
    FillPipeCodeTables();
    PipeRearrangeMode = PipeReconnectMode = false;
    EXPECT_EQ(BranchCodeIndex("TRO"), 1);
}

} // namespace

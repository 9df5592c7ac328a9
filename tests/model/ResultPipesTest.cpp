// Pipes, bypasses, plan-view pipes, distant-pipe connections and one-pipe loops written to the
// results file and read back as result objects, each under its model's code plus 10000.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "RiserFixture.h"
#include "foundation/ObjStream16.h"
#include "model/HvVectPicture.h"
#include "model/Pipe1.h"
#include "model/Pom.h"
#include "model/PrzewCon.h"
#include "model/PrzewRzut.h"
#include "model/Przew.h"
#include "results/ResultPipes.h"
#include "model/Wyniki.h"
#include "model/Grzejnik.h"

namespace {

std::string ResultPipesBytes(TObjectStream16& s, int64_t from = 0)
{
    const int64_t end = s.GetPosition();
    std::string bytes(static_cast<size_t>(end - from), '\0');
    s.SetPosition(from);
    s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// Writes the object as the results writer does and reads it back through the object stream;
// the whole record must be taken.
std::unique_ptr<TStreamableObject16> ResultPipesRoundTrip(TStreamableObject16& model, std::string& record)
{
    TObjectStream16 s;
    s.PutResults(model);
    const int64_t end = s.GetPosition();
    record = ResultPipesBytes(s, 2);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject16> read = s.Get();
    EXPECT_EQ(s.GetPosition(), end);
    return read;
}

// A result object saved (as a project saves it) and read again through the object stream: the
// copy read, whose own save must give the same bytes.
std::unique_ptr<TStreamableObject16> ResultPipesResave(TStreamableObject16& result)
{
    TObjectStream16 s;
    s.Put(result);
    const int64_t end = s.GetPosition();
    const std::string first = ResultPipesBytes(s, 2);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject16> copy = s.Get();
    EXPECT_EQ(s.GetPosition(), end);
    TObjectStream16 again;
    copy->Store(again);
    EXPECT_EQ(ResultPipesBytes(again), first);
    return copy;
}

TEST(ResultPipes, PipesAndBypassesReadTheirResultsAndSaveTheSameRecord)
{
    struct Case {
        const char* label;
        std::function<std::unique_ptr<TPrzewod>()> make;
        uint16_t code;
        uint8_t kind;
        int32_t yShift;
    };
    const Case cases[] = {
        {"supply pipe", [] { return std::make_unique<TPrzewodZ>(10, 20, 30, 40); }, 10800, 58, 0},
        {"return pipe", [] { return std::make_unique<TPrzewodP>(10, 20, 30, 40); }, 10801, 59, 0},
        {"one-pipe pipe", [] { return std::make_unique<TPipe1Pipe>(10, 20, 30, 40); }, 10828, 72, 0},
        {"vertical bypass", [] { return std::make_unique<TByPass1PipeV>(10, 20, 30, 40); }, 10830, 75, 0},
        {"horizontal bypass", [] { return std::make_unique<TByPass1PipeH>(10, 20, 30, 40); }, 10831, 76, 0},
        {"ZZ bypass", [] { return std::make_unique<TByPass1PipeZZ>(10, 20, 30, 40); }, 10833, 77, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<TPrzewod> model = c.make();
        model->SeriesIndex = 2;
        model->DiameterIndex = 3;
        model->Flow = 0.125;
        model->DesignHeat = 1500;
        model->ResultDn = 20;
        if (auto* bypass = dynamic_cast<TByPass1PipeV*>(model.get())) bypass->StoredIds = {1, 2, 3, 4, 5, 6};
        std::string record;
        std::unique_ptr<TStreamableObject16> read = ResultPipesRoundTrip(*model, record);
        auto* pipe = dynamic_cast<TPrzewod*>(read.get());
        ASSERT_NE(pipe, nullptr);
        EXPECT_EQ(pipe->GetRegistrationCode(), c.code);
        EXPECT_EQ(pipe->ObjectKind, c.kind);
        EXPECT_TRUE(pipe->IsResult);
        EXPECT_EQ(pipe->SeriesIndex, 2 + 18) << "the results' copy of the pipe types";
        EXPECT_EQ(pipe->DiameterIndex, 3);
        EXPECT_DOUBLE_EQ(pipe->Flow, 0.125);
        EXPECT_DOUBLE_EQ(pipe->DesignHeat, 1500);
        EXPECT_EQ(pipe->Dn, 20);
        EXPECT_EQ(pipe->Y, model->Y + c.yShift);
        if (auto* bypass = dynamic_cast<TByPass1PipeV*>(pipe)) {
            const std::array<int32_t, 6> ids{1, 2, 3, 4, 5, 6};
            EXPECT_EQ(bypass->StoredIds, ids);
        }

        // Saved and read again, the result object is the same.
        std::unique_ptr<TStreamableObject16> copy = ResultPipesResave(*pipe);
        auto* copied = dynamic_cast<TPrzewod*>(copy.get());
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->SeriesIndex, pipe->SeriesIndex);
        EXPECT_EQ(copied->Dn, pipe->Dn);
        EXPECT_DOUBLE_EQ(copied->Flow, pipe->Flow);
        EXPECT_EQ(copied->Y, pipe->Y);
        EXPECT_EQ(pipe->Y, model->Y + c.yShift) << "saving leaves it where it is";
    }
}

TEST(ResultPipes, PlanViewsConnectionsAndTheSourceKeepTheModelsRecord)
{
    struct Case {
        const char* label;
        std::function<std::unique_ptr<TGraphObject16>()> make;
        uint16_t code;
    };
    const Case cases[] = {
        {"connection", [] { return std::make_unique<TPrzewCONObject>(10, 20, 30, 40); }, 10802},
        {"supply plan view", [] { return std::make_unique<TPrzewodZRzut>(10, 20, 30, 40); }, 10825},
        {"return plan view", [] { return std::make_unique<TPrzewodPRzut>(10, 20, 30, 40); }, 10826},
        {"one-pipe plan view", [] { return std::make_unique<TPipe1PipeView>(10, 20, 30, 40); }, 10829},
        {"heat source", [] { return std::make_unique<TZCObject>(10, 20); }, 10810},
        {"room rectangle", [] { return std::make_unique<TPomObject>(10, 20, 300, 400); }, 10804},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<TGraphObject16> model = c.make();
        std::string record;
        std::unique_ptr<TStreamableObject16> read = ResultPipesRoundTrip(*model, record);
        auto* object = dynamic_cast<TGraphObject16*>(read.get());
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetRegistrationCode(), c.code);
        EXPECT_EQ(object->ObjectKind, model->ObjectKind);
        EXPECT_EQ(object->X, 10);
        std::unique_ptr<TStreamableObject16> copy = ResultPipesResave(*object);
        EXPECT_EQ(copy->GetRegistrationCode(), c.code);
    }
}

TEST(ResultPipes, OnePipeLoopReadsItsIdsAndSavesThem)
{
    TOnePipeOdb loop;
    loop.ElementIds = {7, 8, 9};
    loop.SupplySectionId = 3;
    loop.ReturnSectionId = 4;
    std::string record;
    std::unique_ptr<TStreamableObject16> read = ResultPipesRoundTrip(loop, record);
    auto* result = dynamic_cast<TWOnePipeOdb*>(read.get());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->ObjectKind, 108);
    EXPECT_TRUE(result->IsResult);
    EXPECT_EQ(result->ElementIds, (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(result->SupplySectionId, 3);
    EXPECT_EQ(result->ReturnSectionId, 4);
    EXPECT_TRUE(result->Children.empty());
    TObjectStream16 again;
    result->Store(again);
    EXPECT_EQ(ResultPipesBytes(again), record);
    ResultPipesResave(*result);
}

class ResultLoop : public RiserDocument {};

TEST_F(ResultLoop, MembersFoundByIdInStoredOrderWithTheBypassesAmongThem)
{
    auto* supply = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 0, 0, 0, 100);
    auto* back = AddTo<TPrzewodP>(hvlayer::ReturnPipes, 50, 0, 50, 100);
    auto* pipe = AddTo<TPipe1Pipe>(hvlayer::OnePipePipes, 200, 0, 300, 0);
    auto* vertical = AddTo<TByPass1PipeV>(hvlayer::OnePipePipes, 400, 0, 400, 100);
    auto* zz = AddTo<TByPass1PipeZZ>(hvlayer::OnePipePipes, 500, 0, 500, 100);
    auto* horizontal = AddTo<TByPass1PipeH>(hvlayer::OnePipePipes, 600, 0, 700, 0);
    int32_t id = 100;
    for (TGraphObject16* o : std::initializer_list<TGraphObject16*>{supply, back, pipe, vertical, zz, horizontal})
        o->Id = ++id;

    TOnePipeOdb loop;
    // 999 names nothing.
    loop.ElementIds = {horizontal->Id, 999, pipe->Id, zz->Id, vertical->Id};
    loop.SupplySectionId = supply->Id;
    loop.ReturnSectionId = back->Id;
    std::string record;
    std::unique_ptr<TStreamableObject16> read = ResultPipesRoundTrip(loop, record);
    auto* result = dynamic_cast<TWOnePipeOdb*>(read.release());
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::OnePipeInstallations)->AddObject(result));
    result->ResolveLinks();

    EXPECT_EQ(result->Members, (std::vector<TGraphObject16*>{horizontal, pipe, zz, vertical}));
    EXPECT_EQ(result->Bypasses, (std::vector<TByPass1PipeV*>{horizontal, vertical})) << "a ZZ bypass is no bypass here";
    EXPECT_EQ(result->ResultSupplySection(), supply);
    EXPECT_EQ(result->ResultReturnSection(), back);
    EXPECT_TRUE(result->ElementIds.empty());

    // Saved, it names the members it found.
    TObjectStream16 s;
    result->Store(s);
    s.SetPosition(0);
    TOnePipeOdb saved;
    saved.LoadResults(s);
    EXPECT_EQ(saved.ElementIds, (std::vector<int32_t>{horizontal->Id, pipe->Id, zz->Id, vertical->Id}));
    EXPECT_EQ(saved.SupplySectionId, supply->Id);
    EXPECT_EQ(saved.ReturnSectionId, back->Id);
}

TEST_F(ResultLoop, NoMembersAndNoPicture)
{
    TOnePipeOdb loop;
    loop.ElementIds = {5, 6};
    std::string record;
    std::unique_ptr<TStreamableObject16> read = ResultPipesRoundTrip(loop, record);
    auto* result = dynamic_cast<TWOnePipeOdb*>(read.get());
    ASSERT_NE(result, nullptr);
    // Off any picture nothing is found and the ids stay for a later look.
    result->ResolveLinks();
    EXPECT_TRUE(result->Members.empty());
    EXPECT_EQ(result->ElementIds, (std::vector<int32_t>{5, 6}));
    auto* placed = dynamic_cast<TWOnePipeOdb*>(read.release());
    ASSERT_TRUE(picture->TypedLayer(hvlayer::OnePipeInstallations)->AddObject(placed));
    placed->ResolveLinks();
    EXPECT_TRUE(placed->Members.empty());
    EXPECT_TRUE(placed->Bypasses.empty());
    EXPECT_EQ(placed->ResultSupplySection(), nullptr);
}

TEST_F(ResultLoop, ObjectsByNumberRadiatorsBeforePipes)
{
    TWyniki results;
    EXPECT_EQ(results.FindObjectById(7), nullptr) << "no picture";
    results.Picture = picture;
    auto* pipe = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 0, 0, 0, 100);
    auto* other = AddTo<TPrzewodP>(hvlayer::ReturnPipes, 50, 0, 50, 100);
    auto* radiator = new TGrzejnik(200, 200);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Radiators)->AddObject(radiator));
    pipe->ObjectNumber = 7;
    radiator->ObjectNumber = 7;
    other->ObjectNumber = 8;
    EXPECT_EQ(results.FindObjectById(7), radiator);
    EXPECT_EQ(results.FindObjectById(8), other);
    EXPECT_EQ(results.FindObjectById(9), nullptr);
}

}  // namespace

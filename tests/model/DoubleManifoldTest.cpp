// The double manifold group: its two manifolds, style and symbol set on both, resizing by its
// handles within the limits, a group read without a supply manifold; and the fitting symbol on
// a floor plan with its link.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalog16/Dzt0.h"
#include "common/TestUtil.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/ObjStream16.h"
#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Graphics.h"
#include "RiserFixture.h"

namespace {

// A catalog fitting whose producer is named.
class TDmanNamedItem : public TDKDzt0 {
public:
    uint16_t GetRegistrationCode() const override { return 9903; }
    std::string GetSymbol() const override { return "RDN"; }
    std::string GetProducer() const override { return "Maker"; }
};

class DoubleManifolds : public RiserDocument {
protected:
    TRozdzielaczGroupObject* AddGroup(uint8_t style, const std::string& symbol = "RD")
    {
        auto* g = new TRozdzielaczGroupObject(100, 100, true);
        EXPECT_TRUE(picture->GroupsLayer->AddObject(g));
        g->SetGroupStyle(style);
        g->SetGroupSymbol(symbol);
        return g;
    }
};

TEST_F(DoubleManifolds, NewGroupHoldsBothManifoldsStyleAndSymbol)
{
    auto* g = new TRozdzielaczGroupObject(100, 100, true);
    ASSERT_TRUE(picture->GroupsLayer->AddObject(g));
    TRozdzielaczObject* s = g->GetSupplyManifold();
    TRozdzielaczObject* r = g->GetReturnManifold();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(s->Flags & 0x200);
    EXPECT_FALSE(r->Flags & 0x200);
    EXPECT_EQ(r->Y - s->Y, 30);
    EXPECT_EQ(g->GetGroupStyle(), 255);
    g->SetGroupStyle(181);
    EXPECT_EQ(r->Y - s->Y, 30) << "side supply keeps the bars apart";
    g->SetGroupStyle(182);
    EXPECT_EQ(r->Y, s->Y);
    EXPECT_EQ(g->GetGroupStyle(), 182);
    EXPECT_EQ(r->ObjectSubtype, 182);
    EXPECT_EQ(s->Length(), 95);
    g->SetGroupSymbol("RD4");
    EXPECT_EQ(s->Symbol, "RD4");
    EXPECT_EQ(r->Symbol, "RD4");
    // A symbol set on one manifold reaches the other.
    r->SetSymbol("RD5");
    EXPECT_EQ(s->Symbol, "RD5");
    // The group's box holds both bars.
    EXPECT_EQ(g->X, 100);
    EXPECT_EQ(g->Width, 95);
}

TEST_F(DoubleManifolds, HandlesResizeByTwoPitchesWithinTheLimits)
{
    TDmanNamedItem named;
    const auto savedFind = DztHolder.FindFitting;
    DztHolder.FindFitting = [&](const std::string& s) -> TDKDzt0* { return s == "RDN" ? &named : nullptr; };
    struct TCase {
        const char* Name;
        uint8_t Style;
        const char* Symbol;
        int16_t Handle;
        int32_t By;
        int32_t Length, X;
    };
    // Pitch 25, margin 10, length 95 (three gaps).
    const TCase cases[] = {
        {"less than two pitches", 181, "RD", 2, 49, 95, 100},
        {"two pitches right", 181, "RD", 2, 50, 145, 100},
        {"two pitches left", 181, "RD", 1, 50, 145, 50},
        {"shorter than three gaps", 181, "RD", 2, -60, 95, 100},
        {"named producer: five gaps at most", 181, "RDN", 2, 500, 145, 100},
        {"named producer: seven gaps at most", 182, "RDN", 2, 500, 195, 100},
        {"no producer: far more", 181, "RD", 2, 500, 595, 100},
        {"other styles stay", 31, "RD", 2, 100, 50, 100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        TRozdzielaczGroupObject* g = AddGroup(c.Style, c.Symbol);
        TRozdzielaczObject* s = g->GetSupplyManifold();
        const int32_t at = c.Handle == 2 ? s->X + s->Length() + c.By : s->X - c.By;
        g->MoveHandle(c.Handle, at, 0, 0, 0);
        EXPECT_EQ(s->Length(), c.Length);
        EXPECT_EQ(g->GetReturnManifold()->Length(), c.Length);
        EXPECT_EQ(s->X, c.X);
    }
    DztHolder.FindFitting = savedFind;
}

TEST_F(DoubleManifolds, HandlesStandAtTheSupplyManifoldsEnds)
{
    TRozdzielaczGroupObject* g = AddGroup(181);
    g->Select();
    TSelector16* left = picture->Handles[0];
    TSelector16* right = picture->Handles[1];
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->Target, g);
    EXPECT_EQ(left->X, 100);
    EXPECT_EQ(right->X, 195);
    EXPECT_EQ(left->HandleKind, 1);
    EXPECT_EQ(right->HandleKind, 2);
    // Halfway down the group: between the supply bar and the return bar 30 below it.
    EXPECT_GT(left->Y, 100);
    EXPECT_LT(left->Y, 130);
    EXPECT_EQ(right->Y, left->Y);
}

// A group read from a file whose members lost the supply bit: no handles, drags change
// nothing, and its style is its return manifold's.
TEST_F(DoubleManifolds, GroupWithoutSupplyManifoldUsesWhatItHas)
{
    auto* g = new TRozdzielaczGroupObject(100, 100, false);
    ASSERT_TRUE(picture->GroupsLayer->AddObject(g));
    auto* first = new TRozdzielaczObject(182, 100, 100);
    auto* second = new TRozdzielaczObject(182, 100, 100);
    for (TRozdzielaczObject* m : {first, second}) {
        ASSERT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(m));
        g->AddObject(m);
    }
    g->Changed();
    EXPECT_EQ(g->SupplyManifold, nullptr);
    EXPECT_EQ(g->GetReturnManifold(), first);
    EXPECT_EQ(g->GetGroupStyle(), 182);
    picture->ClearSelectors();
    g->Select();
    EXPECT_EQ(picture->Handles[0], nullptr);
    g->MoveHandle(2, 1000, 100, 0, 0);
    EXPECT_EQ(first->Length(), 95);
    auto* empty = new TRozdzielaczGroupObject(0, 0, false);
    ASSERT_TRUE(picture->GroupsLayer->AddObject(empty));
    EXPECT_EQ(empty->GetGroupStyle(), 255);
}

TEST_F(DoubleManifolds, PlanFittingLinksTakesTheStyleAndTexts)
{
    auto* fitting = new TArmObject(100, 100);
    fitting->SetStyle(14);
    fitting->Symbol = "TV15";
    fitting->SetDn(15);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(fitting));
    auto* plan = new TArmObjectRzut(300, 300);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(plan));
    EXPECT_EQ(plan->ObjectSubtype, 1);
    std::string text, upper, lower;
    plan->GetDescription(text);
    EXPECT_EQ(text, "Несвязанная  арматура") << "two blanks between the words";
    plan->GetLabelTexts(nullptr, upper, lower);
    EXPECT_EQ(upper, "Несвязанная ");
    EXPECT_EQ(lower, "арматура");

    plan->SetLinkedObject(fitting);
    EXPECT_EQ(plan->ObjectSubtype, 14);
    EXPECT_EQ(fitting->LinkedObject, plan);
    std::string fittingText;
    fitting->GetDescription(fittingText);
    plan->GetDescription(text);
    EXPECT_EQ(text, fittingText);
    plan->SetLinkedObject(nullptr);
    EXPECT_EQ(plan->ObjectSubtype, 1);

    // Stored with a fitting that is gone: unlinked, style 0.
    plan->LinkedFittingId = 4711;
    plan->ResolveLinks();
    EXPECT_EQ(plan->LinkedObject, nullptr);
    EXPECT_EQ(plan->ObjectSubtype, 0);
}

TEST_F(DoubleManifolds, DoubleManifoldPicture)
{
    TBitmap b(420, 160);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 420, 160});
    TRozdzielaczGroupObject* side = AddGroup(181);
    side->Draw(dc, &dc, 1.0);
    side->GetSupplyManifold()->Flags |= 1;
    side->GetReturnManifold()->Flags |= 2;
    auto* below = new TRozdzielaczGroupObject(250, 100, true);
    ASSERT_TRUE(picture->GroupsLayer->AddObject(below));
    below->SetGroupStyle(183);
    below->Draw(dc, &dc, 1.0);
    picture->Paint(dc, {-64000, -64000, 64000, 64000}, 1.0);
    b.SaveToFile(ScreenshotPath("model-double-manifolds.png"));
    EXPECT_LT(CountColor(b, {100, 85, 195, 140}, clWhite), 95 * 55);
    EXPECT_LT(CountColor(b, {250, 85, 345, 115}, clWhite), 95 * 30);
}

} // namespace

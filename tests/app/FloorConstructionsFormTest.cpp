// The project's floor-heating constructions form, opened through the project document.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FDogol.h"
#include "app/Fgrzpodl.h"
#include "app/FormSteps.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/Katalog.h"
#include "common/TestUtil.h"
#include "foundation/Boxes16.h"
#include "foundation/ErrorItem16.h"
#include "model/Dane.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"

namespace {

using TGrzPodlStep = TFormStep<TF_GrzPodl>;

// Runs act; a form still open after the last step is cancelled.
void GrzPodlSteps(const std::vector<TGrzPodlStep>& steps, const std::function<void()>& act)
{
    RunFormSteps<TF_GrzPodl>(steps, [](TF_GrzPodl& f) { f.SetModalResult(mrCancel); }, act);
}

void GrzPodlClick(TWinControl* control)
{
    const TPoint p{control->GetWidth() / 2, control->GetHeight() / 2};
    SendMouseEvent(control, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(control, WM_LBUTTONUP, p);
}

std::vector<std::string> Symbols(TKatalog& catalog)
{
    std::vector<std::string> symbols;
    for (int32_t i = 0; i < catalog.GetCount(); ++i) symbols.push_back(catalog.Item(i)->GetSymbol());
    return symbols;
}

class FloorConstructionsFormTest : public ::testing::Test {
protected:
    void SetUp() override { InstallShellDocumentForms(); }
    void Add(const std::string& symbol, int32_t number)
    {
        auto c = std::make_unique<TDKGrzPodl>();
        c->SetSymbol(symbol);
        c->Number = number;
        FProject.FloorConstructions->Insert(c.release());
    }
    TDane FProject;
};

}  // namespace

TEST_F(FloorConstructionsFormTest, SelectModePicksTheCurrentLineOrNothing)
{
    std::optional<std::string> chosen;
    bool editVisible = true, selectVisible = false;
    GrzPodlSteps({[&](TF_GrzPodl& f) {
                     editVisible = f.Btn_Edit->GetVisible();
                     selectVisible = f.Btn_Select->GetVisible();
                     GrzPodlClick(f.Btn_Select);
                 }},
                 [&] { chosen = FProject.EditFloorConstructions(nullptr, false, nullptr, "X"); });
    EXPECT_FALSE(editVisible);
    EXPECT_TRUE(selectVisible);
    EXPECT_EQ(chosen, std::optional<std::string>("")) << "no lines: an empty symbol";

    Add("K1", 1);
    Add("K2", 2);
    Add("K3", 3);
    int shownLine = -1;
    GrzPodlSteps({[&](TF_GrzPodl& f) {
                     shownLine = f.LB_Grzejniki->GetItemIndex();
                     TBitmap shot(f.ClientWidth(), f.ClientHeight());
                     f.PaintTo(shot);
                     shot.SaveToFile(ScreenshotPath("app-floor-constructions.png"));
                     SendKeyEvent(f.LB_Grzejniki, VK_DOWN);
                     GrzPodlClick(f.Btn_Select);
                 }},
                 [&] { chosen = FProject.EditFloorConstructions(nullptr, false, nullptr, "K2"); });
    EXPECT_EQ(shownLine, 1) << "the given symbol's line comes first";
    EXPECT_EQ(chosen, std::optional<std::string>("K3"));
}

TEST_F(FloorConstructionsFormTest, AnEntryOfALostConstructionIsReportedAndTheFormOpens)
{
    Add("K1", 1);
    Add("K2", 2);
    TErrorItem16 error(46, 99, 0, 0, 0);
    bool opened = false;
    TBoxRecorder16 boxes;
    GrzPodlSteps({[&](TF_GrzPodl& f) {
                     opened = true;
                     EXPECT_TRUE(f.Btn_OK->GetVisible());
                     EXPECT_EQ(f.LB_Grzejniki->GetItemIndex(), 0);
                 }},
                 [&] { FProject.EditFloorConstructions(nullptr, true, &error, ""); });
    EXPECT_TRUE(opened);
    ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u);
    EXPECT_NE(TBoxRecorder16::Shown()[0].Text.find("Не найдена конструкция"), std::string::npos);
}

TEST_F(FloorConstructionsFormTest, DeletingRemovesEverySelectedConstruction)
{
    Add("K1", 1);
    Add("K2", 2);
    Add("K3", 3);
    TBoxRecorder16 boxes;
    TBoxRecorder16::Answer() = mrYes;
    int lineAfter = -1;
    GrzPodlSteps({[&](TF_GrzPodl& f) {
                     f.LB_Grzejniki->SetItemIndex(1);
                     f.LB_Grzejniki->SetSelected(0, false);
                     f.LB_Grzejniki->SetSelected(1, true);
                     f.LB_Grzejniki->SetSelected(2, true);
                     GrzPodlClick(f.Btn_Del);
                     lineAfter = f.LB_Grzejniki->GetItemIndex();
                 }},
                 [&] { FProject.EditFloorConstructions(nullptr, true, nullptr, ""); });
    TBoxRecorder16::Answer() = 1;
    ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u);
    EXPECT_NE(TBoxRecorder16::Shown()[0].Text.find("'K2'"), std::string::npos) << TBoxRecorder16::Shown()[0].Text;
    EXPECT_EQ(Symbols(*FProject.FloorConstructions), (std::vector<std::string>{"K1"}));
    EXPECT_TRUE(FProject.FloorConstructions->Modified);
    EXPECT_EQ(lineAfter, 0) << "the first deleted position is past the end";
}

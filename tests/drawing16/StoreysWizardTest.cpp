// The storeys wizard: the slabs and level marks it draws and the checks of its storeys table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "datafw/NumEdit.h"
#include "drawing16/BasgrobjLevels.h"
#include "drawing16/FWizStr.h"
#include "drawing16/GraphClipBoard16.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox.h"
#include "model/GrHvobj.h"
#include "model/HvVectPicture.h"
#include "model/WizStrData.h"
#include "model/Wizards.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Tab16.h"

namespace {

using TWizStep = std::function<void(TFWizStropy&)>;

class StoreysWizard : public testing::Test {
protected:
    void SetUp() override
    {
        savedEnabled = MessagesEnabled;
        MessagesEnabled = true;
        savedSilent = SilentMode;
        SilentMode = false;
        SetSystemMessageBoxHandler([this](const std::string& text, const std::string&, uint32_t) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetSystemMessageBoxHandler(nullptr);
        MessagesEnabled = savedEnabled;
        SilentMode = savedSilent;
    }
    int Run(TFWizStropy& form, const std::vector<TWizStep>& steps)
    {
        size_t next = 0;
        TTimer timer(nullptr);
        timer.SetInterval(30);
        timer.OnTimer = [&](TObject*) {
            if (Screen->ActiveForm() != &form || next >= steps.size()) return;
            steps[next++](form);
        };
        const int result = form.ShowModal();
        EXPECT_EQ(next, steps.size()) << "the wizard closed before its last step";
        return result;
    }
    static std::vector<int32_t> WizKinds(TLayer16* layer)
    {
        std::vector<int32_t> kinds;
        for (int32_t i = 0; i < layer->Count(); ++i) kinds.push_back(layer->At(i)->ObjectKind);
        return kinds;
    }
    THvVectPicture installation{nullptr};
    TWizStrData data;
    std::vector<std::string> boxes;
    bool savedEnabled = true;
    bool savedSilent = false;
};

TEST_F(StoreysWizard, TheDefaultsDrawFiveSlabsWithAZeroMarkAtTheLowest)
{
    TFWizStropy form(nullptr, data, &installation);
    installation.AddMissingLayers(*form.Picture);
    const int result = Run(form, {[](TFWizStropy& f) {
                                      TBitmap shot(f.ClientWidth(), f.ClientHeight());
                                      f.PaintTo(shot);
                                      shot.SaveToFile(ScreenshotPath("drawing16-storeys-wizard.png"));
                                      ASSERT_NE(f.SlabsLayer, nullptr);
                                      ASSERT_EQ(f.SlabsLayer->Count(), 5);
                                      for (int32_t i = 0; i < 5; ++i) {
                                          auto* slab = static_cast<TStropObject*>(f.SlabsLayer->At(i));
                                          EXPECT_EQ(slab->DX, 5000);
                                          EXPECT_EQ(slab->DY, 30);
                                          EXPECT_EQ(slab->X, -2500);
                                          if (i > 0) { EXPECT_EQ(f.SlabsLayer->At(i - 1)->Y - slab->Y, 300); }
                                      }
                                      EXPECT_EQ(WizKinds(f.MarksLayer), (std::vector<int32_t>{15, 14, 14, 14, 14}));
                                      EXPECT_EQ(f.MarksLayer->At(0)->Y, f.SlabsLayer->At(0)->Y);
                                      SendKeyEvent(f.Btn_OK, VK_SPACE);
                                  }});
    EXPECT_EQ(result, mrOk);
    ASSERT_TRUE(GraphClipBoard16);
    int32_t copied = 0;
    GraphClipBoard16->ForEachObject([&](TGraphObject16*) { ++copied; });
    EXPECT_EQ(copied, 10);
}

TEST_F(StoreysWizard, AZeroMarkOnTheDrawingMakesEveryMarkOrdinaryAndTallBuildingsStopAtTheTop)
{
    TLayer16* marks = installation.FindLayer("Rzędne", "Rzкdne");
    ASSERT_NE(marks, nullptr);
    marks->AddObject(new v16::TKota0Object(0, 0));
    data.Count = 50;
    data.Height = 20;
    data.RebuildItems();
    TFWizStropy form(nullptr, data, &installation);
    installation.AddMissingLayers(*form.Picture);
    Run(form, {[](TFWizStropy& f) {
        const std::vector<int32_t> kinds = WizKinds(f.MarksLayer);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 15), 0);
        // The drawing is 32000 units high: 16 storeys of 20 m fit.
        EXPECT_EQ(f.SlabsLayer->Count(), 16);
        for (int32_t i = 0; i < f.SlabsLayer->Count(); ++i) EXPECT_GE(f.SlabsLayer->At(i)->Y, -16000);
        SendKeyEvent(f.Btn_Cancel, VK_SPACE);
    }});
}

TEST_F(StoreysWizard, TableCellsAreCheckedAndAnEmptyCellTakesTheDefault)
{
    TFWizStropy form(nullptr, data, &installation);
    Run(form, {[this](TFWizStropy& f) {
        const auto check = [&f](int32_t row, int32_t col, const std::string& text) {
            bool ok = true;
            f.TabData->OnCheckCell(f.TabData, row, col, text, "", ok);
            return ok;
        };
        struct Case {
            int32_t col;
            const char* text;
            bool ok;
            double height, thickness;  // of the top storey afterwards
            const char* message;
        };
        const Case cases[] = {
            {1, "25", false, 3.0, 0.3, "высота этажа 25"},
            {2, "2", false, 3.0, 0.3, "толщина перекрытия 2"},
            {1, "abc", false, 3.0, 0.3, nullptr},
            {1, "3,5", true, 3.5, 0.3, nullptr},
            {2, "0.45", true, 3.5, 0.45, nullptr},
            {0, "9", true, 3.5, 0.45, nullptr},
            {3, "1", false, 3.5, 0.45, nullptr},
        };
        for (const Case& c : cases) {
            boxes.clear();
            EXPECT_EQ(check(0, c.col, c.text), c.ok) << c.text;
            EXPECT_DOUBLE_EQ(data.Item(4)->Height, c.height) << c.text;
            EXPECT_DOUBLE_EQ(data.Item(4)->Thickness, c.thickness) << c.text;
            if (c.message) {
                ASSERT_EQ(boxes.size(), 1u) << c.text;
                EXPECT_NE(boxes[0].find(c.message), std::string::npos) << boxes[0];
            } else {
                EXPECT_TRUE(boxes.empty()) << c.text;
            }
        }
        EXPECT_DOUBLE_EQ(data.Item(0)->Height, 3.0) << "only the top storey changed";
        std::string line;
        f.TabData->OnGetLine(f.TabData, 0, line);
        EXPECT_EQ(line, "%R   5  ¦ 3.50  ¦  0.45  ");

        f.ED_HKond->SetValue(4);
        EXPECT_TRUE(check(0, 1, ""));
        EXPECT_DOUBLE_EQ(data.Item(4)->Height, 4.0) << "an emptied cell takes the edit's height";
        f.ED_HKond->SetFocus();
        f.ED_HKond->SetValue(3.2);
        f.Tab->SetFocus();
        for (int32_t i = 0; i < data.ItemCount(); ++i) EXPECT_DOUBLE_EQ(data.Item(i)->Height, 3.2) << i;
        SendKeyEvent(f.Btn_Cancel, VK_SPACE);
    }});
    EXPECT_DOUBLE_EQ(data.Height, 3.2);
}

}  // namespace

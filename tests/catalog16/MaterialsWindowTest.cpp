// The materials window over the data set's catalogs, driven by real input events.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/SystemButtons.h"
#include "catalog16/DaneKat.h"
#include "catalog16/FMaterialy.h"
#include "catalog16/KatMat.h"
#include "common/TestUtil.h"
#include "controls/JwControls.h"
#include "foundation/CustomMessage.h"
#include "foundation/MsgBox.h"
#include "foundation/MsgBoxExt.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "MaterialFixtures.h"

namespace {

using TMatWinStep = std::function<void(TFMaterialy&)>;

class MaterialsWindow : public testing::Test {
protected:
    void SetUp() override
    {
        holder = std::make_unique<TDaneKat>("");
        holder->KatMatLam->Insert(MakeLamMaterial("BETON", 1.7, 1).release());
        holder->KatMatLam->Insert(MakeLamMaterial("MY1", 0.5).release());
        holder->KatMatLam->Insert(MakeLamMaterial("MY2", 0.6).release());
        holder->KatMatR->Insert(MakeResistanceMaterial("PLATE", 0.5, 0.04).release());
        holder->KatMatR->Insert(MakeResistanceMaterial("STROP", 0.2, 0.2).release());
        saved = DaneKat;
        DaneKat = holder.get();
    }
    void TearDown() override { DaneKat = saved; }

    // Runs the window, one step per tick while it is active; questions get the answer, other
    // boxes their OK.
    int Run(uint8_t mode, std::string& symbol, const std::vector<TMatWinStep>& steps, int answer = mrYes)
    {
        size_t next = 0;
        boxes.clear();
        TTimer boxTimer(nullptr);
        boxTimer.SetInterval(10);
        TF_MessageBoxExt* answered = nullptr;
        boxTimer.OnTimer = [&](TObject*) {
            auto* box = dynamic_cast<TF_MessageBoxExt*>(Screen->ActiveForm());
            if (!box) {
                answered = nullptr;
                return;
            }
            if (box == answered) return;
            answered = box;
            boxes.push_back(box->Panel->L_Help->GetCaption());
            TButton* chosen = nullptr;
            for (TButton* b : box->Buttons().Buttons())
                if (b->Tag == answer || (!chosen && b->Tag == mrOk)) chosen = b;
            if (chosen) chosen->Click();
        };
        TTimer timer(nullptr);
        timer.SetInterval(30);
        timer.OnTimer = [&](TObject*) {
            auto* form = dynamic_cast<TFMaterialy*>(Screen->ActiveForm());
            if (!form || next >= steps.size()) return;
            steps[next++](*form);
        };
        const bool silent = SilentMode;
        SilentMode = false;
        const int result = ShowMaterialsWindow(nullptr, mode, symbol);
        SilentMode = silent;
        EXPECT_EQ(next, steps.size()) << "the window closed before its last step";
        return result;
    }

    static void Click(TWinControl* control)
    {
        const TPoint p{control->GetWidth() / 2, control->GetHeight() / 2};
        SendMouseEvent(control, WM_LBUTTONDOWN, p, ssLeft);
        SendMouseEvent(control, WM_LBUTTONUP, p);
    }

    std::unique_ptr<TDaneKat> holder;
    TDaneKat* saved = nullptr;
    std::vector<std::string> boxes;
};

}  // namespace

TEST_F(MaterialsWindow, OpensOnThePageAndLineOfTheSymbol)
{
    const struct {
        const char* symbol;
        int page;
        int line;
        const char* chosen;
    } cases[] = {{"STROP", 1, 1, "STROP"}, {" MY1 ", 0, 1, "MY1"}, {"NONE", 0, 0, "BETON"}};
    for (const auto& c : cases) {
        std::string symbol = c.symbol;
        int page = -1, line = -1;
        const int result = Run(0, symbol, {[&](TFMaterialy& f) {
                                   page = f.Notebook->GetPageIndex();
                                   line = (page == 1 ? f.Lb_MatR : f.LB_MatLam)->GetItemIndex();
                                   Click(f.Btn_Select);
                               }});
        EXPECT_EQ(page, c.page) << c.symbol;
        EXPECT_EQ(line, c.line) << c.symbol;
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(symbol, c.chosen);
    }
}

TEST_F(MaterialsWindow, PredefinedItemsCanNeitherBeEditedNorDeleted)
{
    std::string symbol = "BETON";
    bool delEnabled = true, editEnabled = true;
    Run(1, symbol, {[&](TFMaterialy& f) {
                        delEnabled = f.Btn_Del->GetEnabled();
                        editEnabled = f.Btn_Edit->GetEnabled();
                        TBitmap shot(f.ClientWidth(), f.ClientHeight());
                        f.PaintTo(shot);
                        shot.SaveToFile(ScreenshotPath("catalog16-materials.png"));
                        f.LB_MatLam->SetFocus();
                        SendKeyEvent(f.LB_MatLam, VK_DELETE);
                        SendKeyEvent(f.LB_MatLam, 'E', ssCtrl);
                    },
                    [](TFMaterialy& f) { Click(f.Btn_OK); }});
    EXPECT_FALSE(delEnabled);
    EXPECT_FALSE(editEnabled);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("не может быть удален"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("не может быть исправлен"), std::string::npos) << boxes[1];
    EXPECT_NE(holder->KatMatLam->FindBySymbol("BETON"), nullptr);
}

TEST_F(MaterialsWindow, DeletingTheLastLineSelectsTheNewLastLine)
{
    std::string symbol = "MY2";
    int selected = -1, count = -1;
    Run(1, symbol, {[&](TFMaterialy& f) {
                        f.LB_MatLam->SetFocus();
                        SendKeyEvent(f.LB_MatLam, VK_DELETE);
                        selected = f.LB_MatLam->GetItemIndex();
                        count = f.LB_MatLam->Count();
                        Click(f.Btn_OK);
                    }});
    EXPECT_EQ(count, 2);
    EXPECT_EQ(selected, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("'MY2'"), std::string::npos) << boxes[0];
    EXPECT_EQ(holder->KatMatLam->FindBySymbol("MY2"), nullptr);
    EXPECT_TRUE(holder->KatMatLam->Modified);
}

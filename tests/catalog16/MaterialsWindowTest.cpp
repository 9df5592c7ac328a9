// The materials window over the data set's catalogs, driven by real input events.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog16/DaneKat.h"
#include "catalog16/FMaterialy.h"
#include "catalog16/KatMat.h"
#include "common/TestUtil.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Menus.h"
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
        holder->KatMatLam->Insert(MakeLamMaterial("ZZ1", 0.5).release());
        holder->KatMatLam->Insert(MakeLamMaterial("ZZ2", 0.6).release());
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
        // Questions get the answer, other boxes their OK.
        SetSystemMessageBoxHandler([&](const std::string& text, const std::string&, uint32_t flags) {
            boxes.push_back(text);
            return (flags & 0xF) != 0 ? answer : mrOk;
        });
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
        SetSystemMessageBoxHandler(nullptr);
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

TEST_F(MaterialsWindow, OpensOnThePageAndLineOfTheSymbol)
{
    const struct {
        const char* symbol;
        int page;
        int line;
        const char* chosen;
    } cases[] = {{"STROP", 1, 1, "STROP"}, {" ZZ1 ", 0, 1, "ZZ1"}, {"NONE", 0, 0, "BETON"}};
    for (const auto& c : cases) {
        std::string symbol = c.symbol;
        int page = -1, line = -1, lines = 0;
        const int result = Run(0, symbol, {[&](TFMaterialy& f) {
                                   page = f.Notebook->GetPageIndex();
                                   TListBox* list = page == 1 ? f.Lb_MatR : f.LB_MatLam;
                                   line = list->GetItemIndex();
                                   lines = list->Count();
                                   Click(f.Btn_Select);
                               }});
        EXPECT_EQ(page, c.page) << c.symbol;
        // A negative line counts from the end (the air layers come with the data set).
        EXPECT_EQ(line, c.line < 0 ? lines + c.line : c.line) << c.symbol;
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
                        f.Btn_DelClick(nullptr);
                        f.LB_MatLam->SetFocus();
                        SendKeyEvent(f.LB_MatLam, 'E', ssCtrl);
                    },
                    [](TFMaterialy& f) { Click(f.Btn_OK); }});
    EXPECT_FALSE(delEnabled);
    EXPECT_FALSE(editEnabled);
    ASSERT_EQ(boxes.size(), 2u) << testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find("не может быть удален"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("не может быть исправлен"), std::string::npos) << boxes[1];
    EXPECT_NE(holder->KatMatLam->FindBySymbol("BETON"), nullptr);
}

TEST_F(MaterialsWindow, TheListsMenuAnswersItsKeys)
{
    const struct {
        const char* name;
        uint16_t key;
        TShiftState shift;
        const char* message;
    } cases[] = {
        {"Delete", VK_DELETE, 0, "не может быть удален"},
        {"hidden Ctrl+Backspace", VK_BACK, ssCtrl, "не может быть удален"},
        {"Ctrl+E", 'E', ssCtrl, "не может быть исправлен"},
    };
    for (const auto& c : cases) {
        std::string symbol = "BETON";
        bool menuOnList = false, deleteHidden = false;
        Run(1, symbol, {[&](TFMaterialy& f) {
                            menuOnList = f.LB_MatLam->GetPopupMenu() == f.LBMenu && f.Lb_MatR->GetPopupMenu() == f.LBMenu;
                            deleteHidden = !f.Usun2->Visible && f.Usu1->Visible;
                            f.LB_MatLam->SetFocus();
                            SendKeyEvent(f.LB_MatLam, c.key, c.shift);
                        },
                        [](TFMaterialy& f) { Click(f.Btn_OK); }});
        EXPECT_TRUE(menuOnList) << c.name;
        EXPECT_TRUE(deleteHidden) << c.name;
        ASSERT_EQ(boxes.size(), 1u) << c.name << testing::PrintToString(boxes);
        EXPECT_NE(boxes[0].find(c.message), std::string::npos) << c.name << boxes[0];
    }
}

TEST_F(MaterialsWindow, DeletingTheLastLineSelectsTheNewLastLine)
{
    std::string symbol = "STROP";
    int selected = -1, count = -1, before = -1, deleted = -1;
    Run(1, symbol, {[&](TFMaterialy& f) {
                        before = f.Lb_MatR->Count();
                        deleted = f.Lb_MatR->GetItemIndex();
                        f.Btn_DelClick(nullptr);
                        selected = f.Lb_MatR->GetItemIndex();
                        count = f.Lb_MatR->Count();
                        Click(f.Btn_OK);
                    }});
    EXPECT_EQ(deleted, before - 1) << "STROP is the last layer";
    EXPECT_EQ(count, before - 1);
    EXPECT_EQ(selected, count - 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("'STROP'"), std::string::npos) << boxes[0];
    EXPECT_EQ(holder->KatMatR->FindBySymbol("STROP"), nullptr);
    EXPECT_TRUE(holder->KatMatR->Modified);
}

}  // namespace

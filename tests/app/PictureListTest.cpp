// The list of the project's drawings through the project's own command: names shown without
// their kind letter, renaming, adding after the first, removing with the question, moving, the
// letters written back and blank names numbered, and the project marked changed by every change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/FDogol.h"
#include "app/Services.h"
#include "app/FPictureList.h"
#include "common/TestUtil.h"
#include "model/Dane.h"
#include "model/ShellServices.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {

std::vector<std::string> Names(const TDane& d)
{
    std::vector<std::string> out;
    for (int i = 0; i < d.PictureCount(); ++i) out.push_back(d.Picture(i)->NameStr);
    return out;
}

// Runs the project's list command; the steps act on the open list, one a tick.
void RunList(TDane& Project, const std::vector<std::function<void(TFPictureList&)>>& Steps)
{
    size_t next = 0;
    TTimer timer(nullptr);
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) {
        auto* form = dynamic_cast<TFPictureList*>(Screen->ActiveForm());
        if (!form) return;
        if (next < Steps.size()) Steps[next++](*form);
        else {
            timer.SetEnabled(false);
            form->BB_Ok->Click();
        }
    };
    Project.EditPictureList(nullptr);
}

void Choose(TFPictureList& F, int Index)
{
    F.LB_Pictures->SetItemIndex(Index);
    F.LB_Pictures->OnClick(F.LB_Pictures);
}

class PictureList : public ::testing::Test {
protected:
    void SetUp() override
    {
        FKept = SetShellServices(nullptr);
        InstallServices();
        Project.Pictures.clear();
        for (const char* n : {"RRiser", "KPlan 1", "KPlan 2", "KPlan 3"}) {
            auto p = Project.NewPicture();
            p->NameStr = n;
            Project.Pictures.push_back(std::move(p));
        }
        Project.Modified = false;
    }
    void TearDown() override { SetShellServices(FKept); }
    TDane Project;

private:
    TShellServices* FKept = nullptr;
};

TEST_F(PictureList, NamesAreShownWithoutTheirLetterAndBlankOnesNumbered)
{
    std::vector<std::string> shown;
    bool firstLocked = false;
    RunList(Project, {[&](TFPictureList& f) {
                          for (int i = 0; i < f.LB_Pictures->Count(); ++i) shown.push_back(f.LB_Pictures->Items->Get(i));
                          firstLocked = !f.BB_Remove->GetEnabled() && !f.Btn_Up->GetEnabled() && !f.Btn_Down->GetEnabled();
                          TBitmap shot;
                          f.PaintTo(shot);
                          shot.SaveToFile(ScreenshotPath("picture_list.png"));
                          Choose(f, 1);
                          EXPECT_EQ(f.ED_Name->GetText(), "Plan 1");
                          EXPECT_TRUE(f.BB_Remove->GetEnabled());
                          EXPECT_FALSE(f.Btn_Up->GetEnabled()) << "nothing moves in front of the first";
                          Choose(f, 3);
                          f.ED_Name->SetText("");
                      },
                      [&](TFPictureList& f) {
                          Choose(f, 2);
                          f.ED_Name->SetText("Attic");
                      }});
    EXPECT_EQ(shown, (std::vector<std::string>{"Riser", "Plan 1", "Plan 2", "Plan 3"}));
    EXPECT_TRUE(firstLocked);
    EXPECT_EQ(Names(Project), (std::vector<std::string>{"RRiser", "KPlan 1", "KAttic", "K??? 3"}));
    EXPECT_TRUE(Project.Modified);
}

TEST_F(PictureList, AddingRemovingAndMovingMarkTheProjectChanged)
{
    const THvVectPicture* plan2 = Project.Picture(2);
    RunList(Project, {[&](TFPictureList& f) {
        Choose(f, 0);
        f.BB_Add->Click();
        EXPECT_EQ(f.LB_Pictures->GetItemIndex(), 1) << "added on the first, the new drawing is the second";
        EXPECT_EQ(f.ED_Name->GetText(), "???");
    }});
    EXPECT_EQ(Names(Project), (std::vector<std::string>{"RRiser", "K???", "KPlan 1", "KPlan 2", "KPlan 3"}));
    EXPECT_TRUE(Project.Modified);

    Project.Modified = false;
    RunList(Project, {[&](TFPictureList& f) {
        Choose(f, 3);
        f.Btn_Up->Click();
        EXPECT_EQ(f.LB_Pictures->GetItemIndex(), 2);
    }});
    EXPECT_EQ(Project.Picture(2), plan2);
    EXPECT_EQ(Names(Project), (std::vector<std::string>{"RRiser", "K???", "KPlan 2", "KPlan 1", "KPlan 3"}));
    EXPECT_TRUE(Project.Modified) << "a move alone changes the project";

    // The question names the drawing; the silent run answers it with its first button (Yes).
    Project.Modified = false;
    const size_t log = SilentLogText().size();
    RunList(Project, {[&](TFPictureList& f) {
                          Choose(f, 4);
                          f.BB_Remove->Click();
                      },
                      [&](TFPictureList& f) {
                          EXPECT_EQ(f.LB_Pictures->Count(), 4);
                          EXPECT_EQ(f.LB_Pictures->GetItemIndex(), 3) << "the last one removed: the new last";
                          EXPECT_EQ(f.ED_Name->GetText(), "Plan 1");
                      }});
    EXPECT_NE(SilentLogText().find("удалить из проекта рисунок Plan 3?", log), std::string::npos);
    EXPECT_EQ(Names(Project), (std::vector<std::string>{"RRiser", "K???", "KPlan 2", "KPlan 1"}));
    EXPECT_TRUE(Project.Modified);

    // Nothing done, nothing changed.
    Project.Modified = false;
    RunList(Project, {});
    EXPECT_FALSE(Project.Modified);
}

}  // namespace

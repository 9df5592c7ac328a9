// The main window's update command in the Help menu.
#include <fstream>

#include <gtest/gtest.h>

#include "FormSteps.h"
#include "MainWindowFixture.h"
#include "app/DMCatMessages.h"
#include "app/FMessages.h"
#include "autoupdate/FActuOptions.h"
#include "autoupdate/DMAutoUpdate.h"
#include "autoupdate/UpdateCommands.h"
#include "common/LocalHttpServer.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Bars.h"

namespace {

TEST(UpdateCommand, HelpItemChecksNowAndKeepsTheWindowWithoutASetup)
{
    TMainWindow w({});
    TDM_AutoUpdate update;
    TGlobalOverride<TDM_AutoUpdate> module(DM_AutoUpdate, &update);
    ASSERT_FALSE(w.form->MenuItem("M_AutoUpdate")->Enabled);
    BindUpdateCommands(*w.form);
    TdxBarButton* item = w.form->MenuItem("M_AutoUpdate");
    ASSERT_TRUE(item->Enabled);
    // No way to the update service: message 3038, the window stays.
    const std::string closed = "127.0.0.1:" + std::to_string(ClosedLoopbackPort());
    std::ofstream(ProgramFolder + "/config.ini") << "[internet]\nUpdateService=http://" << closed << "\nPublicHost=" << closed
                                                 << "\nMakerHost=" << closed << "\nMakerUrl=http://" << closed << "\n";
    // The options with their check-now button; checking now reports it.
    std::vector<std::string> boxes;
    bool checkNowShown = false;
    RunFormSteps<TF_ActuOptions>(
        {[&](TF_ActuOptions& f) {
             checkNowShown = f.Btn_CheckActuNow->GetVisible();
             boxes = AnswerMessageBoxes(mbrOk, [&] { ClickControl(f.Btn_CheckActuNow); });
         },
         [](TF_ActuOptions& f) { ClickControl(f.Btn_Cancel); }},
        [](TF_ActuOptions& f) { f.SetModalResult(mrCancel); }, [&] { item->Click(); });
    EXPECT_TRUE(checkNowShown);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Невозможно установить связь с Интернетом!"), std::string::npos);
    EXPECT_TRUE(w.form->GetVisible());
    std::remove((ProgramFolder + "/config.ini").c_str());
}

TEST(MessagesCommand, HelpItemOpensTheMessagesOptions)
{
    TMainWindow w({});
    TDM_CatMessages messages(false);
    TGlobalOverride<TDM_CatMessages> module(DM_CatMessages, &messages);
    ASSERT_FALSE(w.form->MenuItem("M_Messages")->Enabled);
    BindMessagesCommands(*w.form);
    TdxBarButton* item = w.form->MenuItem("M_Messages");
    ASSERT_TRUE(item->Enabled);
    int steps = 0;
    RunFormSteps<TF_MessagesOptions>({[](TF_MessagesOptions& f) { ClickControl(f.B_Close); }},
                                     [](TF_MessagesOptions& f) { f.SetModalResult(mrCancel); },
                                     [&] { item->Click(); }, &steps);
    EXPECT_EQ(steps, 1);
}

}  // namespace

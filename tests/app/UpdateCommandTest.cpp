// The main window's update command in the Help menu.
#include <fstream>

#include <gtest/gtest.h>

#include "MainWindowFixture.h"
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
    const auto boxes = AnswerMessageBoxes(mbrOk, [&] { item->Click(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Невозможно установить связь с Интернетом!"), std::string::npos);
    EXPECT_TRUE(w.form->GetVisible());
    std::remove((ProgramFolder + "/config.ini").c_str());
}

}  // namespace

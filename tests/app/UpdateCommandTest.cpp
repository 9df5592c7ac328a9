// The main window's update command in the Help menu.
#include <fstream>

#include <gtest/gtest.h>

#include "FormSteps.h"
#include "MainWindowFixture.h"
#include "app/DMCatMessages.h"
#include "catalogs/Edition.h"
#include "app/FMessages.h"
#include "autoupdate/FActuOptions.h"
#include "autoupdate/DMAutoUpdate.h"
#include "app/UpdateCommands.h"
#include "common/LocalHttpServer.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"

namespace {

// The menu item starts disabled and works once BindUpdateCommands has run. Its click opens the
// options form, where checking against a port nobody listens on must end in a single message box.
TEST(UpdateCommand, HelpItemChecksNowAndKeepsTheWindowWithoutASetup)
{
    TMainWindow w({});
    TDM_AutoUpdate update;
    // Declared after the module, so it is destroyed first and the global does not outlast the
    // object it points to.
    TGlobalOverride<TDM_AutoUpdate> module(DM_AutoUpdate, &update);
    ASSERT_FALSE(w.form->MenuItem("M_AutoUpdate")->Enabled);
    BindUpdateCommands(*w.form);
    TdxBarButton* item = w.form->MenuItem("M_AutoUpdate");
    ASSERT_TRUE(item->Enabled);
    // No way to the update service: message 3038, the window stays.
    const std::string closed = "127.0.0.1:" + std::to_string(ClosedLoopbackPort());
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before the click below needs it.
    std::ofstream(ProgramFolder + "/config.ini") << "[internet]\nUpdateService=http://" << closed << "\nPublicHost=" << closed
                                                 << "\nMakerHost=" << closed << "\nMakerUrl=http://" << closed << "\n";
    // The options with their check-now button; checking now reports it.
    std::vector<std::string> boxes;
    bool checkNowShown = false;
    RunFormSteps<TF_ActuOptions>(
        {[&](TF_ActuOptions& f) {
             checkNowShown = f.Btn_CheckActuNow->GetVisible();
             // The box is answered with OK while the click is still running, and its text is kept
             // for the checks after the form has closed.
             boxes = AnswerMessageBoxes(mbrOk, [&] { ClickControl(f.Btn_CheckActuNow); });
         },
         [](TF_ActuOptions& f) { ClickControl(f.Btn_Cancel); }},
        [](TF_ActuOptions& f) { f.SetModalResult(mrCancel); }, [&] { item->Click(); });
    EXPECT_TRUE(checkNowShown);
    // Stops the test here if no box came, since the next line reads the first one.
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
    // Counts the steps that ran; the 1 expected below is what shows that the options form really
    // opened.
    int steps = 0;
    RunFormSteps<TF_MessagesOptions>({[](TF_MessagesOptions& f) { ClickControl(f.B_Close); }},
                                     [](TF_MessagesOptions& f) { f.SetModalResult(mrCancel); },
                                     [&] { item->Click(); }, &steps);
    EXPECT_EQ(steps, 1);
}

TEST(MessagesCommand, FirstPaintOfTheMainWindowStartsTheMessagesDownload)
{
    TLocalHttpServer server;
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const std::string folder = TempPath("program");
    ForceDirectories(folder);
    std::ofstream(folder + "/config.ini") << "[internet]\nMessagesService=http://" << host << "\nPublicHost=" << host
                                          << "\nMakerHost=" << host << "\n";
    // These globals are shared with other tests, so their values are kept here and put back at the
    // end.
    const std::string savedFolder = ProgramFolder, savedCatalog = EditionFolders.LocalCatalog;
    const int32_t savedIds[] = {EditionFirmId, EditionLanguageId, EditionProgramId};
    ProgramFolder = folder;
    // The slash at the end is needed because file names are appended to this folder directly.
    EditionFolders.LocalCatalog = TempPath("messages-catalog") + "/";
    ForceDirectories(EditionFolders.LocalCatalog);
    // Removes a catalog left by an earlier run, so the message found later comes from this
    // download.
    std::remove((EditionFolders.LocalCatalog + "Messages.mes").c_str());
    EditionFirmId = 36;
    EditionLanguageId = 2;
    EditionProgramId = 19;
    {
        // The enclosing block destroys the module before the folders and ids it was made with are
        // put back.
        TDM_CatMessages messages(false);
        TGlobalOverride<TDM_CatMessages> module(DM_CatMessages, &messages);
        ASSERT_TRUE(messages.Connected);
        const std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<messages><message ID=\"7\"><MsgType>0</MsgType>"
                                 "<MsgTitle>t</MsgTitle><PublishDate>20260101</PublishDate><ValidDate>20261231</ValidDate>"
                                 "</message></messages>";
        const std::string base = "http://" + host;
        // The server is given the path without scheme and host, so the base is cut off the front
        // of the request address.
        server.Serve(messages.NewMessagesRequest().substr(base.size()),
                     {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(list.size()), list});
        // Made, the module asks nothing yet.
        EXPECT_FALSE(messages.Downloading());
        // The connection check's pings are accepted by the server's thread in its own time: count them
        // all before comparing (on a busy machine the last came after the count was taken).
        int before = server.Connections();
        // Samples the count every 100 ms and stops when two samples in a row agree, but not before
        // the third. Counts of 1, 2, 2 end the wait after 300 ms; a count that keeps changing ends
        // it after 3 seconds.
        for (int i = 0; i < 30; ++i) {
            Pause(100);
            const int now = server.Connections();
            if (now == before && i >= 2) break;
            before = now;
        }
        // A silent run (as the tests run) downloads nothing at the first paint.
        {
            TMainWindow w({});
            // Leaves time for a paint and for any download it might start, so the unchanged count
            // below means something.
            Pause(300);
            EXPECT_FALSE(messages.Downloading());
            EXPECT_EQ(server.Connections(), before);
        }
        // Otherwise the first paint starts the download. Not silent, the boxes about the catalogs
        // the test folder lacks are closed as they come.
        const bool silent = SilentMode;
        SilentMode = false;
        // Every 10 ms this closes the active form if it is modal; the check for fsModal leaves the
        // main window alone. System message boxes are answered separately by the handler below.
        TTimer closer(nullptr);
        closer.SetInterval(10);
        closer.OnTimer = [](TObject*) {
            TCustomForm* f = Screen->ActiveForm();
            if (f && (f->FormState() & fsModal)) f->SetModalResult(mrOk);
        };
        SetSystemMessageBoxHandler([](const std::string&, const std::string&, uint32_t) { return IDOK; });
        {
            TMainWindow w({});
            // Waits for the finished result, one message in the catalog, for up to 5 seconds while
            // the window is still alive.
            EXPECT_TRUE(WaitFor([&] { return messages.Catalog.Items.size() == 1; }, 5000));
        }
        // The handler and the timer stay in place until the window is gone, as boxes may come up
        // for as long as it lives.
        SetSystemMessageBoxHandler(nullptr);
        closer.SetEnabled(false);
        SilentMode = silent;
        EXPECT_GT(server.Connections(), before);
        ASSERT_EQ(messages.Catalog.Items.size(), 1u);
        // The id is the one in the list served above, so the message came through the request and
        // was parsed.
        EXPECT_EQ(messages.Catalog.Items[0].Id, 7);
    }
    std::remove((folder + "/config.ini").c_str());
    ProgramFolder = savedFolder;
    EditionFolders.LocalCatalog = savedCatalog;
    EditionFirmId = savedIds[0];
    EditionLanguageId = savedIds[1];
    EditionProgramId = savedIds[2];
}

}  // namespace

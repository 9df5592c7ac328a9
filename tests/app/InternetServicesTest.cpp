// The connectivity test, the usage-data collector and the update check against a local server.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/AppDataCollector.h"
#include "app/CatMessages.h"
#include "app/DMCatMessages.h"
#include "foundation/DMFirms.h"
#include "app/FMessages.h"
#include "datafw/CatDlg.h"
#include "catalog/FCat.h"
#include "catalog/FCatBrowser.h"
#include "catalog/CatListBoxes.h"
#include "platform/gui/BitBtn.h"
#include "app/Fmain.h"
#include "FormSteps.h"
#include "controls/Progress.h"
#include "autoupdate/DMAutoUpdate.h"
#include "autoupdate/FActuOptions.h"
#include "autoupdate/FUpdateMsg.h"
#include "datafw/SystemButtons.h"
#include "graph/CustomMessage.h"
#include "graph/MsgBoxExt.h"
#include "platform/rtl/SysUtils.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/WebBrowser.h"
#include "platform/gui/Graphics.h"
#include "catalogs/Edition.h"
#include "foundation/PingMultiThread.h"
#include "common/LocalHttpServer.h"
#include "common/TestUtil.h"
#include "foundation/Internet.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/MainThread.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

namespace fs = std::filesystem;

namespace {

// A loopback port whose queue of waiting connections is full: further connection attempts get
// no answer until they time out.
class TFullListener {
public:
    TFullListener()
    {
        FListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(FListen, reinterpret_cast<sockaddr*>(&a), len);
        ::listen(FListen, 0);
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &len);
        FPort = ntohs(a.sin_port);
        for (int& c : FClients) {
            c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(c, reinterpret_cast<sockaddr*>(&a), len);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~TFullListener()
    {
        for (int c : FClients) ::close(c);
        ::close(FListen);
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(FPort); }

private:
    int FListen = -1;
    int FClients[3] = {-1, -1, -1};
    uint16_t FPort = 0;
};

TEST(PingMultiThread, SilentHostFailsAfterTheTimeOutWhileWindowsStayAlive)
{
    TFullListener silent;
    TPingMultiThread ping;
    int ticks = 0;
    TTimer timer(nullptr);
    timer.SetInterval(50);
    timer.OnTimer = [&](TObject*) { ++ticks; };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ping.Ping(silent.Host(), 1000));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(ms, 900);
    EXPECT_LT(ms, 2500);
    // The message loop ran during the wait (timers, and so repaints, were handled).
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(ping.Pending(), 0u);
    EXPECT_FALSE(ping.Ping("", 1000));
    EXPECT_FALSE(ping.Ping("127.0.0.1:" + std::to_string(ClosedLoopbackPort()), 1000));
}

TEST(PingMultiThread, TwoTestsOfOneHostAreBothAnswered)
{
    TLocalHttpServer server;
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    TPingMultiThread ping;
    bool inner = false;
    size_t pendingInside = 0;
    // The second test starts while the first one waits for its worker.
    QueueMainThreadCall([&] {
        pendingInside = ping.Pending();
        inner = ping.Ping(host, 1000);
    });
    EXPECT_TRUE(ping.Ping(host, 1000));
    EXPECT_TRUE(WaitFor([&] { return inner; }, 2000));
    EXPECT_EQ(pendingInside, 1u);
    EXPECT_EQ(ping.Pending(), 0u);
}

// A program folder with config.ini and a TEMP of its own for each test.
class InternetServices : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        FFolder = TempPath(std::string("services-") + info->name());
        fs::remove_all(FFolder);
        fs::create_directories(FFolder + "/tmp");
        ProgramFolder = FFolder;
        const char* old = std::getenv("TMPDIR");
        FOldTmp = old ? old : "";
        FHadTmp = old != nullptr;
        setenv("TMPDIR", (FFolder + "/tmp").c_str(), 1);
        FSaved[0] = EditionFirmId;
        FSaved[1] = EditionLanguageId;
        FSaved[2] = EditionProgramId;
        EditionFirmId = 36;
        EditionLanguageId = 2;
        EditionProgramId = 19;
    }
    void TearDown() override
    {
        ProgramFolder.clear();
        if (FHadTmp)
            setenv("TMPDIR", FOldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
        EditionFirmId = FSaved[0];
        EditionLanguageId = FSaved[1];
        EditionProgramId = FSaved[2];
    }
    void Config(const std::string& text) { std::ofstream(FFolder + "/config.ini") << text; }
    std::string FFolder, FOldTmp;
    bool FHadTmp = false;
    int32_t FSaved[3] = {};
};

TEST_F(InternetServices, TempFolderIsPrivateAndRefusesAForeignOne)
{
    const std::string folder = InternetTempFolder();
    ASSERT_EQ(folder.back(), '/');
    struct stat sb {};
    ASSERT_EQ(::lstat(folder.c_str(), &sb), 0);
    EXPECT_TRUE(S_ISDIR(sb.st_mode));
    EXPECT_EQ(sb.st_mode & 0777, 0700u);
    // Opened up by someone: closed again.
    ::chmod(folder.c_str(), 0777);
    EXPECT_EQ(InternetTempFolder(), folder);
    ASSERT_EQ(::lstat(folder.c_str(), &sb), 0);
    EXPECT_EQ(sb.st_mode & 0777, 0700u);
    // A link planted in its place is not followed.
    fs::remove_all(folder);
    fs::create_directories(FFolder + "/elsewhere");
    fs::create_directory_symlink(FFolder + "/elsewhere", folder.substr(0, folder.size() - 1));
    EXPECT_THROW(InternetTempFolder(), EInOutError);
}

TEST_F(InternetServices, GetAppDataPrintsTheFactsInOrder)
{
    std::ostringstream out;
    EXPECT_FALSE(RunAppDataCollector({"project.grd"}, out));
    EXPECT_FALSE(RunAppDataCollector({}, out));
    EXPECT_EQ(out.str(), "");

    // A full setup in the download area named by arguments 2 to 5 is not looked for outside it.
    ASSERT_TRUE(RunAppDataCollector({"GetAppData", "..", "x", "y", "1"}, out));
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::vector<std::string> keys = {
        "firm_id", "lang_id", "program_id", "exe_date", "exe_size", "auto_update", "messages", "ifc",
        "full_setup_date", "full_setup_size", "patch_setup_date", "patch_setup_size", "marker_date", "HBTN",
        "HintsCopy", "LocalizationAdmin", "LocalizationTrans", "REP_PREV_EDIT", "REP", "RTFEd", "SCMD", "Trans",
        "TransDFM", "TRANSLATOR", "TransSDfm16", "TransTXT", "NDWB", "MSDEBUG", "DebugCheck", "SetsEditMode", "DEBUG"};
    ASSERT_EQ(lines.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(lines[i].substr(0, lines[i].find('=')), keys[i]) << i;
    EXPECT_EQ(lines[0], "firm_id=36");
    EXPECT_EQ(lines[1], "lang_id=2");
    EXPECT_EQ(lines[2], "program_id=19");
    EXPECT_NE(lines[3], "exe_date=0");  // the test program itself
    EXPECT_EQ(lines[3].size(), std::string("exe_date=dd.mm.yyyy").size());
    EXPECT_NE(lines[4], "exe_size=0");
    EXPECT_EQ(lines[5], "auto_update=1");
    EXPECT_EQ(lines[6], "messages=1");
    EXPECT_EQ(lines[7], "ifc=0");
    for (int i = 8; i < 12; ++i) EXPECT_EQ(lines[i].substr(lines[i].find('=')), "=0") << lines[i];
    for (size_t i = 13; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(lines[i].find('=')), "=0");

    // Missing arguments 2 to 5 name no file.
    std::ostringstream bare;
    ASSERT_TRUE(RunAppDataCollector({"getappdata"}, bare));
    EXPECT_NE(bare.str().find("\nfull_setup_date=0\nfull_setup_size=0\npatch_setup_date=0\npatch_setup_size=0\n"),
              std::string::npos);
}

TEST_F(InternetServices, SendAppDataSendsTheQueryAndKeepsTheAnswer)
{
    TLocalHttpServer server;
    Config("[internet]\nAppDataService=http://127.0.0.1:" + std::to_string(server.Port()) + "/\n");
    const std::vector<std::string> facts = AppDataFacts({"sendappdata"});
    const std::string url = AppDataRequestUrl(facts);
    server.Serve(url.substr(url.find("/services")), {"HTTP/1.1 200 OK\r\nContent-Length: 2", "OK"});
    EXPECT_EQ(url.rfind("http://127.0.0.1:" + std::to_string(server.Port()) +
                            "/services/appdatacollector/collect.php?data&firm_id=36&lang_id=2&program_id=19&exe_date=",
                        0),
              0u)
        << url;
    EXPECT_NE(url.find("&marker_date=&HBTN=0&"), std::string::npos);
    std::ostringstream out;
    ASSERT_TRUE(RunAppDataCollector({"sendappdata"}, out));
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(ReadAll(InternetTempFolder() + "app_data_result.txt"), "OK");

    // A bare host is reached over https; no service, no request, no stale answer left.
    Config("[internet]\nAppDataService=collector.example\n");
    EXPECT_EQ(AppDataRequestUrl({"a=1"}), "https://collector.example/services/appdatacollector/collect.php?data&a=1");
    Config("[internet]\n");
    EXPECT_EQ(AppDataRequestUrl({"a=1"}), "");
    ASSERT_TRUE(RunAppDataCollector({"SENDAPPDATA"}, out));
    EXPECT_FALSE(fs::exists(InternetTempFolder() + "app_data_result.txt"));
}

// The update check with the edition's look-ups, a setup-information file dated 2025-01-01
// and the update service on the local server.
class AutoUpdate : public InternetServices {
protected:
    void SetUp() override
    {
        InternetServices::SetUp();
        FFirms = std::make_unique<TGlobalOverride<TDM_Firms>>(DM_Firms, &FFirmsModule);
        FPrograms = std::make_unique<TGlobalOverride<TDM_Programs>>(DM_Programs, &FProgramsModule);
        Service("http://127.0.0.1:" + std::to_string(FServer.Port()));
        SetupInfo(";TALDEN;3.8;RUS;x;20250101;more;");
    }
    void TearDown() override
    {
        FPrograms.reset();
        FFirms.reset();
        InternetServices::TearDown();
    }
    void Service(const std::string& url, const std::string& more = "")
    {
        Config("[internet]\nUpdateService=" + url + "\n" + more);
    }
    void SetupInfo(const std::string& line) { std::ofstream(FUpdate.SetupInfoFileName()) << line << "\r\nsecond;line\n"; }
    static std::string AnswerXml(const std::string& exists, const std::string& url, const std::string& date)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<answer><fileexists>" + exists + "</fileexists><Url>" + url +
               "</Url><NEWDATE> " + date + " </NEWDATE></answer>";
    }
    void Answer(const std::string& xml) { std::ofstream(FUpdate.AnswerFileName()) << xml; }
    std::string SetupUrl() const { return FServer.Url("/files/setup.exe"); }

    TDM_Firms FFirmsModule;
    TDM_Programs FProgramsModule;
    std::unique_ptr<TGlobalOverride<TDM_Firms>> FFirms;
    std::unique_ptr<TGlobalOverride<TDM_Programs>> FPrograms;
    TLocalHttpServer FServer;
    TDM_AutoUpdate FUpdate;
};

bool Has(const std::vector<std::string>& boxes, size_t i, const std::string& text)
{
    return i < boxes.size() && boxes[i].find(text) != std::string::npos;
}

// Answers what is asked while Act runs, in turn with Codes (the last code for anything further):
// a message box by its button of that code, the update windows and the update options by a
// click on their button of that modal result. Answers the texts asked (the options dialog as
// "options", "options+now" with its check-now button).
std::vector<std::string> AnswerAsked(const std::vector<int>& Codes, const std::function<void()>& Act)
{
    std::vector<std::string> asked;
    uint64_t answered = 0;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        TCustomForm* form = Screen->ActiveForm();
        if (!form || form->Serial() == answered) return;
        std::string text;
        std::vector<TButton*> buttons;
        if (auto* box = dynamic_cast<TF_MessageBoxExt*>(form)) {
            text = box->Panel->L_Help->GetCaption();
            buttons = box->Buttons().Buttons();
        } else if (auto* update = dynamic_cast<TF_UpdateMsg*>(form)) {
            text = update->L_Text->GetCaption();
        } else if (auto* options = dynamic_cast<TF_ActuOptions*>(form)) {
            text = options->Btn_CheckActuNow->GetVisible() ? "options+now" : "options";
        } else {
            return;
        }
        answered = form->Serial();
        asked.push_back(text);
        const int code = Codes[std::min(asked.size(), Codes.size()) - 1];
        if (!buttons.empty()) {
            for (TButton* b : buttons)
                if (b->Tag == code) b->Click();
            return;
        }
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (auto* b = dynamic_cast<TButton*>(form->Components(i)); b && b->GetVisible() && b->ModalResult == code) {
                ClickControl(b);
                return;
            }
        ADD_FAILURE() << "No button " << code << " for " << text;
    };
    // Asked, not logged as in a silent run.
    const bool silent = SilentMode;
    SilentMode = false;
    try {
        Act();
    } catch (...) {
        SilentMode = silent;
        throw;
    }
    SilentMode = silent;
    return asked;
}

TEST_F(AutoUpdate, NamesOfTheRequestAndItsFiles)
{
    const std::string temp = InternetTempFolder();
    EXPECT_EQ(FUpdate.CheckRequest(), "/messages/check_update.php?program_id=19&firm_id=36&lang_id=2&setup_type=1");
    EXPECT_EQ(FUpdate.AnswerFileName(), temp + "0019_0036_0002.xml");
    EXPECT_EQ(FUpdate.DownloadedSetupName(), temp + "Update_TaldenH.V.3.8.exe");
    EXPECT_EQ(FUpdate.DownloadedDateName(), temp + "0019_0036_0002.dat");
    EXPECT_EQ(FUpdate.SetupInfoFileName(), FFolder + "/0019_0036_0002.txt");
    FUpdate.ProgramIdOverride = 7;
    EXPECT_EQ(FUpdate.CheckRequest(), "/messages/check_update.php?program_id=7&firm_id=36&lang_id=2&setup_type=1");
    EXPECT_THROW(FUpdate.EditionCode(), EConvertError);  // no program 7 among the look-ups
    FUpdate.ProgramIdOverride = static_cast<int32_t>(0x80000001u);
    EditionLanguageId = static_cast<int32_t>(0x80000001u);
    EXPECT_THROW(FUpdate.CheckRequest(), EConvertError);
    EXPECT_THROW(FUpdate.AnswerFileName(), EConvertError);

    // Field n lies between the n-th and the next separator.
    EXPECT_EQ(SetupInfoField(";a;b;c;d;20250101;f;", 5), "20250101");
    EXPECT_EQ(SetupInfoField("a;b;c;d;20250101;f;", 5), "f");
    EXPECT_EQ(SetupInfoField(";a;b;c;d;20250101", 5), "");  // no closing separator
    EXPECT_EQ(SetupInfoField(";x;", 1), "x");
}

TEST_F(AutoUpdate, WhetherAnUpdateIsAvailable)
{
    struct TCase {
        const char* Info;  // nullptr: no setup-information file
        std::string Answer;  // empty: no answer file
        bool Available;
        bool AnswerKept;
    };
    const TCase cases[] = {
        {";a;b;c;d;20250101;", AnswerXml("1", "u", "20250101"), false, true},
        {";a;b;c;d;20250101;", AnswerXml("1", "u", "20250102"), true, true},
        {";a;b;c;d;20250101;", AnswerXml("1", "u", "20241231"), false, true},
        {";a;b;c;d;20250101;", AnswerXml("1", "u", "next week"), true, true},
        {";a;b;c;d;not a date;", AnswerXml("1", "u", "20250101"), true, true},
        {";a;b;c;d;20250101;", AnswerXml("1", "u", ""), false, true},
        {";a;b;c;d;20250101;", AnswerXml("0", "u", "20990101"), false, true},
        {";a;b;c;d;20250101;", AnswerXml("yes", "u", "20990101"), false, true},
        {";a;b;c;d;20250101;", "<answer><FileExists>1</FileExists><NewDate>20990101</NewDate>", false, false},
        {";a;b;c;d;20250101;", "\xff\xfe<<>>", false, false},
        {";a;b;c;d;20250101;", "", false, false},
        {nullptr, AnswerXml("1", "u", "20250101"), true, true},
        {nullptr, "", true, false},
    };
    for (const auto& c : cases) {
        fs::remove(FUpdate.SetupInfoFileName());
        fs::remove(FUpdate.AnswerFileName());
        if (c.Info) SetupInfo(c.Info);
        if (!c.Answer.empty()) Answer(c.Answer);
        const auto boxes = AnswerAsked({mrOk}, [&] { EXPECT_EQ(FUpdate.CheckForUpdate(false, false), c.Available) << c.Answer; });
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(fs::exists(FUpdate.AnswerFileName()), c.AnswerKept) << c.Answer;
    }
    // Asked to tell: no update is said so.
    Answer(AnswerXml("1", "u", "20250101"));
    SetupInfo(";a;b;c;d;20250101;");
    const auto boxes = AnswerAsked({mrOk}, [&] { EXPECT_FALSE(FUpdate.CheckForUpdate(true, true)); });
    EXPECT_TRUE(Has(boxes, 0, "Нет новых обновлений.")) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_TRUE(FUpdate.MessageShown);
}

TEST_F(AutoUpdate, OptionsFromTheOfferThenTheOfferAgain)
{
    const std::string offer = "Доступно новое обновление.\nЗагрузить его?";
    Answer(AnswerXml("1", SetupUrl(), "20250201"));
    // "Опции..." opens the options without their check-now button; after them the offer comes
    // back, and "Нет" drops the answer without a download.
    const auto asked = AnswerAsked({mrUpdateOptions, mrCancel, mrUpdateOptions, mrOk, mrNo},
                                   [&] { EXPECT_TRUE(FUpdate.CheckForUpdate(false, true)); });
    const std::vector<std::string> expected = {offer, "options", offer, "options", offer};
    EXPECT_EQ(asked, expected);
    EXPECT_FALSE(fs::exists(FUpdate.AnswerFileName()));
    EXPECT_FALSE(FUpdate.InstallRequested);
    EXPECT_EQ(FServer.Connections(), 0);

    // The three windows as the user sees them.
    TF_UpdateExistsMsg exists(nullptr);
    TF_UpdateNotExistsMsg none(nullptr);
    TF_UpdateDownloadedMsg downloaded(nullptr);
    for (auto [form, name] : {std::pair<TF_UpdateMsg*, const char*>{&exists, "update-exists.png"},
                              {&none, "update-none.png"}, {&downloaded, "update-downloaded.png"}}) {
        EXPECT_EQ(form->GetCaption(), "Автоматическое обновление");
        form->Show();
        Pause(20);
        TBitmap shot;
        form->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath(name));
        form->Hide();
    }
    std::vector<std::string> captions;
    for (TButton* b : {exists.Btn_yes, exists.Btn_no, exists.Btn_Options}) captions.push_back(b->GetCaption());
    EXPECT_EQ(captions, (std::vector<std::string>{"Да", "Нет", "Опции..."}));
    // Silent: nothing is shown and nothing accepted.
    const bool silent = SilentMode;
    SilentMode = true;
    EXPECT_EQ(RunUpdateMsg(downloaded), mrNone);
    SilentMode = silent;
}

TEST_F(AutoUpdate, StartGateChecksOnlyWhenDueInTheFirstCopy)
{
    const double now = Now();
    struct TCase {
        bool Auto;
        int Days;
        double Last;
        bool Due;
    };
    const TCase due[] = {
        {false, 0, -1e17, false}, {true, 0, now, true}, {true, 1, -1e17, true},
        {true, 1, now - 0.5, false}, {true, 1, now - 1.5, true}, {true, 14, now - 13, false},
    };
    for (const auto& c : due) {
        FUpdate.Options = {c.Auto, c.Days, c.Last};
        EXPECT_EQ(FUpdate.IsCheckDue(now), c.Due) << c.Days << " " << c.Last - now;
    }

    FUpdate.Options = {true, 0, now};
    const std::string answer = AnswerXml("1", SetupUrl(), "20250201");
    for (int start = 0; start < 2; ++start) {
        Answer(answer);
        const auto boxes = AnswerAsked({mrNo}, [&] { EXPECT_FALSE(FUpdate.CheckAtStart(true, false, false)); });
        ASSERT_EQ(boxes.size(), 1u) << start;
        EXPECT_TRUE(Has(boxes, 0, "Доступно новое обновление."));
        // Declined: the answer is dropped.
        EXPECT_FALSE(fs::exists(FUpdate.AnswerFileName()));
    }
    Answer(answer);
    for (auto [first, usage, silent] :
         {std::tuple{false, false, false}, std::tuple{true, true, false}, std::tuple{true, false, true}}) {
        const auto boxes = AnswerAsked({mrNo}, [&] { EXPECT_FALSE(FUpdate.CheckAtStart(first, usage, silent)); });
        EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(FServer.Connections(), 0);
}

TEST_F(AutoUpdate, OptionsDialogKeepsAcceptedChangesOnly)
{
    FUpdate.Options = {};
    FUpdate.Options.Save();
    // Changed and accepted: stored; the check-now button only where asked for.
    RunFormSteps<TF_ActuOptions>(
        {[](TF_ActuOptions& f) {
             EXPECT_FALSE(f.Btn_CheckActuNow->GetVisible());
             EXPECT_TRUE(f.LUpCB_AutoActuFrequency->GetEnabled());
             f.LUpCB_AutoActuFrequency->ItemChosen(6);  // "10 дней"
             SendMouseEvent(f.JwCB_AutoMaticActualization, WM_LBUTTONDOWN, {7, 10}, ssLeft);
             SendMouseEvent(f.JwCB_AutoMaticActualization, WM_LBUTTONUP, {7, 10});
             Pause(20);
             EXPECT_FALSE(f.LUpCB_AutoActuFrequency->GetEnabled());
             EXPECT_FALSE(f.L_ActuFrequency->GetEnabled());
             TBitmap shot;
             f.PaintTo(shot);
             shot.SaveToFile(ScreenshotPath("update-options.png"));
             ClickControl(f.Btn_Ok);
         }},
        [](TF_ActuOptions& f) { f.SetModalResult(mrCancel); }, [&] { FUpdate.ShowOptions(false); });
    TAutoUpdateOptions stored;
    stored.Load();
    EXPECT_FALSE(stored.AutoAct);
    EXPECT_EQ(stored.AutoActuTime, 10);
    EXPECT_FALSE(FUpdate.Options.AutoAct);

    // Changed and cancelled: nothing changes.
    RunFormSteps<TF_ActuOptions>(
        {[](TF_ActuOptions& f) {
             EXPECT_FALSE(f.LUpCB_AutoActuFrequency->GetEnabled());
             SendMouseEvent(f.JwCB_AutoMaticActualization, WM_LBUTTONDOWN, {7, 10}, ssLeft);
             SendMouseEvent(f.JwCB_AutoMaticActualization, WM_LBUTTONUP, {7, 10});
             f.LUpCB_AutoActuFrequency->ItemChosen(0);
             ClickControl(f.Btn_Cancel);
         }},
        [](TF_ActuOptions& f) { f.SetModalResult(mrCancel); }, [&] { FUpdate.ShowOptions(true); });
    stored.Load();
    EXPECT_FALSE(stored.AutoAct);
    EXPECT_EQ(stored.AutoActuTime, 10);
    // The start-up gate reads the stored options: automatic checking is off.
    Answer(AnswerXml("1", SetupUrl(), "20250201"));
    const auto boxes = AnswerAsked({mrNo}, [&] { EXPECT_FALSE(FUpdate.CheckAtStart(true, false, false)); });
    EXPECT_TRUE(boxes.empty());
    // An interval off the list reads as one day.
    SettingsWriteInteger(4, "MsgSystem\\MsgOptions", "PF_AutoActuTime", ssUserEdition);
    stored.Load();
    EXPECT_EQ(stored.AutoActuTime, 1);
    TAutoUpdateOptions{}.Save();
}

TEST_F(AutoUpdate, DownloadAcceptedPreparesTheCommandWithoutRunningIt)
{
    FServer.Serve("/files/setup.exe", {"HTTP/1.1 200 OK\r\nContent-Length: 9", "MZ setup!"});
    Answer(AnswerXml("1", SetupUrl(), "20250201"));
    const auto boxes = AnswerAsked({mrYes}, [&] { EXPECT_TRUE(FUpdate.CheckForUpdate(false, true)); });
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(Has(boxes, 1, "Обновление загружено успешно."));
    EXPECT_EQ(ReadAll(FUpdate.DownloadedSetupName()), "MZ setup!");
    EXPECT_EQ(ReadAll(FUpdate.DownloadedDateName()), "20250201\n");
    EXPECT_TRUE(FUpdate.InstallRequested);
    const std::vector<std::string> command = {FFolder + "/CheckRun", ExecutablePath(), FUpdate.DownloadedSetupName(), "0",
                                              "TaldenH.V.3.8", FFolder + "/"};
    EXPECT_EQ(FUpdate.Command, command);
    EXPECT_EQ(ProgressWindow(), nullptr);
    // Nothing at the prepared path: starting it reports the failure.
    EXPECT_THROW(FUpdate.StartSetup(), EInOutError);

    // The same or an older update again: the setup already there is offered without a download.
    const int connections = FServer.Connections();
    for (const char* date : {"20250201", "20250115"}) {
        Answer(AnswerXml("1", SetupUrl(), date));
        const auto again = AnswerAsked({mrYes, mrNo}, [&] { EXPECT_TRUE(FUpdate.CheckForUpdate(false, true)); });
        EXPECT_EQ(again.size(), 2u);
        EXPECT_FALSE(FUpdate.InstallRequested);
        EXPECT_EQ(FServer.Connections(), connections);
    }
    // A newer one is downloaded.
    Answer(AnswerXml("1", SetupUrl(), "20250301"));
    AnswerAsked({mrYes, mrNo}, [&] { FUpdate.CheckForUpdate(false, true); });
    EXPECT_EQ(FServer.Connections(), connections + 1);
    EXPECT_EQ(ReadAll(FUpdate.DownloadedDateName()), "20250301\n");
}

TEST_F(AutoUpdate, DownloadFailuresAndRefusedAddresses)
{
    FServer.Serve("/files/setup.exe", {"HTTP/1.1 200 OK\r\nContent-Length: 9", "MZ setup!"});
    FServer.Serve("/files/cut.exe", {"HTTP/1.1 200 OK\r\nContent-Length: 4000", std::string(4000, 'x'), true});
    const std::string port = std::to_string(FServer.Port());
    struct TCase {
        std::string Url;
        const char* Message;
    };
    const TCase cases[] = {
        // Not the update service: never fetched.
        {"http://localhost:" + port + "/files/setup.exe", "Появилась ошибка при обновлении."},
        {"https://127.0.0.1:" + port + "/files/setup.exe", "Появилась ошибка при обновлении."},
        {"http://127.0.0.1:" + port + "@elsewhere.example/files/setup.exe", "Появилась ошибка при обновлении."},
        {"file:///etc/passwd", "Появилась ошибка при обновлении."},
        {"", "Появилась ошибка при обновлении."},
        // The service, but the transfer fails.
        {FServer.Url("/files/missing.exe"), "Невозможно установить связь с Интернетом!"},
        {FServer.Url("/files/cut.exe"), "Невозможно установить связь с Интернетом!"},
    };
    for (const auto& c : cases) {
        const int before = FServer.Connections();
        const auto boxes = AnswerAsked({mrOk}, [&] { EXPECT_FALSE(FUpdate.DownloadAndOffer(c.Url, true, "20250201")); });
        ASSERT_EQ(boxes.size(), 1u) << c.Url;
        EXPECT_TRUE(Has(boxes, 0, c.Message)) << c.Url << ": " << boxes[0];
        if (std::string(c.Message).find("ошибка") != std::string::npos) {
            EXPECT_EQ(FServer.Connections(), before) << c.Url;
        }
        EXPECT_FALSE(fs::exists(FUpdate.DownloadedSetupName()));
        EXPECT_FALSE(FUpdate.InstallRequested);
    }
    // The administrator's https service accepts only https setups of its own host.
    Service("updates.example");
    EXPECT_TRUE(FUpdate.IsTrustedSetupUrl("https://updates.example/setup.exe"));
    EXPECT_TRUE(FUpdate.IsTrustedSetupUrl("HTTPS://Updates.Example:443/setup.exe"));
    EXPECT_FALSE(FUpdate.IsTrustedSetupUrl("http://updates.example/setup.exe"));
    EXPECT_FALSE(FUpdate.IsTrustedSetupUrl("https://updates.example.evil/setup.exe"));
    EXPECT_FALSE(FUpdate.IsTrustedSetupUrl("https://updates.example:8443/setup.exe"));

    // No setup after a download that was not asked for.
    const auto boxes = AnswerAsked({mrOk}, [&] { EXPECT_FALSE(FUpdate.DownloadAndOffer("", false, "20250201")); });
    EXPECT_TRUE(Has(boxes, 0, "Появилась ошибка при обновлении."));
}

TEST_F(AutoUpdate, CancelledDownloadSavesNothing)
{
    FServer.Serve("/files/setup.exe", {"HTTP/1.1 200 OK\r\nContent-Length: 200000", std::string(200000, 'x')});
    // The user presses the progress window's cancel button while the request runs.
    QueueMainThreadCall([] {
        if (ProgressWindow()) ProgressWindow()->btnCancel->Click();
    });
    const auto boxes = AnswerAsked({mrYes}, [&] { EXPECT_FALSE(FUpdate.DownloadAndOffer(SetupUrl(), true, "20250201")); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(FUpdate.Cancelled);
    EXPECT_FALSE(fs::exists(FUpdate.DownloadedSetupName()));
    EXPECT_FALSE(fs::exists(FUpdate.DownloadedDateName()));
    EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(AutoUpdate, CheckNowAsksTheServiceAndReportsFailures)
{
    const std::string hosts = "PublicHost=127.0.0.1:" + std::to_string(FServer.Port()) + "\nMakerHost=127.0.0.1:" +
                              std::to_string(FServer.Port()) + "\n";
    Service(FServer.Url(""), hosts);
    FServer.Serve("/messages/check_update.php?program_id=19&firm_id=36&lang_id=2&setup_type=1",
                  {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(AnswerXml("1", SetupUrl(), "20250101").size()),
                   AnswerXml("1", SetupUrl(), "20250101")});
    auto boxes = AnswerAsked({mrOk}, [&] { FUpdate.CheckNow(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Has(boxes, 0, "Нет новых обновлений."));
    EXPECT_EQ(ReadAll(FUpdate.AnswerFileName()), AnswerXml("1", SetupUrl(), "20250101"));

    // An HTTP error: its text in message 3039.
    FUpdate.SetupType = 2;
    boxes = AnswerAsked({mrOk}, [&] { FUpdate.CheckNow(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Has(boxes, 0, "404")) << boxes[0];

    // No connection: 3038, nothing asked.
    const int before = FServer.Connections();
    const std::string closed = "127.0.0.1:" + std::to_string(ClosedLoopbackPort());
    Service("http://" + closed, "PublicHost=" + closed + "\nMakerHost=" + closed + "\nMakerUrl=http://" + closed + "\n");
    boxes = AnswerAsked({mrOk}, [&] { FUpdate.CheckNow(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Has(boxes, 0, "Невозможно установить связь с Интернетом!"));
    EXPECT_EQ(FServer.Connections(), before);
}

TEST_F(AutoUpdate, AcceptedSetupRunsAfterTheProgramEnded)
{
    const std::string temp = InternetTempFolder();
    const std::string marker = temp + "ran";
    const std::string runner = ExecutableFolder() + "CheckRun";
    ASSERT_TRUE(fs::exists(runner));
    struct TCase {
        mode_t Mode;
        bool Runs;
    };
    // A setup others may change is not run.
    for (const TCase c : {TCase{0755, true}, TCase{0777, false}}) {
        fs::remove(marker);
        const std::string setup = FUpdate.DownloadedSetupName();
        std::ofstream(setup) << "#!/bin/sh\necho \"$#\" > '" << marker << "'\n";
        ::chmod(setup.c_str(), c.Mode);
        FUpdate.Command = {runner, ExecutablePath(), setup, "0", "TaldenH.V.3.8", FFolder + "/"};
        // The program: starts the runner and ends.
        const pid_t program = fork();
        if (program == 0) {
            try {
                FUpdate.StartSetup();
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(program, &status, 0), program);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(WaitFor([&] { return fs::exists(marker) && ReadAll(marker) == "0\n"; }, 3000), c.Runs) << c.Mode;
        if (!c.Runs) {
            Pause(300);
            EXPECT_FALSE(fs::exists(marker));
        }
    }
}

std::string MessageXml(int id, int type, const std::string& title, const std::string& publish, const std::string& valid,
                       const std::string& extra = "")
{
    return "<message ID=\"" + std::to_string(id) + "\"><MsgType>" + std::to_string(type) + "</MsgType><MsgTitle>" +
           title + "</MsgTitle><PublishDate>" + publish + "</PublishDate><ValidDate>" + valid +
           "</ValidDate><Width>400</Width><Height>300</Height><Interval>5</Interval>" + extra + "</message>";
}

std::string MessagesXml(const std::string& items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<messages>" + items + "</messages>";
}

TEST(Messages, ReadingTheListOfNewMessages)
{
    TMessagesCatalog catalog;
    EXPECT_EQ(catalog.HighestId(), -1);
    const std::string first = MessagesXml(MessageXml(5, 3, "Новое", "20260101", "20261231") +
                                          MessageXml(2, 1, "Второе", "20260101", "20261231",
                                                     "<Width>99999</Width><Unknown>x</Unknown>") +
                                          "<message><MsgType>1</MsgType></message>" +
                                          "<message ID=\"x7\"><MsgType>1</MsgType></message>");
    EXPECT_EQ(ReadNewMessages(first, catalog, 1920, 1080), "5,2");
    ASSERT_EQ(catalog.Items.size(), 2u);
    EXPECT_EQ(catalog.HighestId(), 5);
    EXPECT_EQ(catalog.Items[0].MsgTitle, "Новое");
    EXPECT_EQ(catalog.Items[0].PublishDate, 20260101);
    EXPECT_EQ(catalog.Items[0].Interval, 5);
    EXPECT_EQ(catalog.Items[1].Width, 1920);  // beyond the screen: clamped to it
    EXPECT_EQ(catalog.Items[1].Height, 300);

    // Known ids are updated, only higher ones are new.
    catalog.Items[0].Displayed = true;
    const std::string second = MessagesXml(MessageXml(5, 2, "Изменено", "20260101", "20261231") +
                                           MessageXml(9, 0, "Девятое", "soon", "never"));
    EXPECT_EQ(ReadNewMessages(second, catalog), "9");
    ASSERT_EQ(catalog.Items.size(), 3u);
    EXPECT_EQ(catalog.Items[0].MsgType, 2);
    EXPECT_EQ(catalog.Items[0].MsgTitle, "Изменено");
    EXPECT_TRUE(catalog.Items[0].Displayed);
    EXPECT_EQ(catalog.Items[2].PublishDate, 0);

    // Nothing readable: nothing changes.
    // A title that is no UTF-8 makes the document unreadable.
    const std::string notUtf8 = MessagesXml(MessageXml(11, 3, "\xC0\xFF", "20260101", "20261231"));
    for (const std::string& bad :
         {std::string(""), std::string("<messages><message ID=\"10\">"), std::string("\xff\xfe<"), notUtf8})
        EXPECT_EQ(ReadNewMessages(bad, catalog), "") << bad;
    EXPECT_EQ(catalog.Items.size(), 3u);

    // A huge list: all kept, the id list ends once it is past 1800 characters.
    TMessagesCatalog big;
    std::string items;
    for (int id = 100000; id < 101000; ++id) items += MessageXml(id, 0, "t", "20260101", "20261231");
    const std::string ids = ReadNewMessages(MessagesXml(items), big);
    EXPECT_EQ(big.Items.size(), 1000u);
    EXPECT_GT(ids.size(), 1800u);
    EXPECT_LE(ids.size(), 1807u);
    EXPECT_EQ(ids.substr(0, 14), "100000,100001,");
}

TEST(Messages, WhichMessagePopsUpAndWhichAreArchived)
{
    const double today = EncodeDate(2026, 6, 15);
    TMessagesCatalog catalog;
    catalog.Items = {
        {1, 0, "basic", 20260101, 20261231},
        {2, 2, "side, past", 20250101, 20260614},
        {3, 1, "central, later", 20260616, 20261231},
        {4, 2, "side", 20260615, 20260615},
        {5, 3, "priority", 20260101, 20261231},
        {-1, 3, "no symbol", 20260101, 20261231},
    };
    EXPECT_EQ(NextMessageCandidate(catalog, true, today), 4);   // priority first
    EXPECT_EQ(NextMessageCandidate(catalog, false, today), 4);
    catalog.Items[4].Displayed = true;
    EXPECT_EQ(NextMessageCandidate(catalog, true, today), 3);   // on its only day
    EXPECT_EQ(NextMessageCandidate(catalog, false, today), -1); // only priority ones then
    catalog.Items[3].Displayed = true;
    EXPECT_EQ(NextMessageCandidate(catalog, true, today), -1);  // basic never, past never

    TMessagesOptions options;
    options.ArchiveRange = 365;
    EXPECT_EQ(ArchiveIds(catalog, options, today), "1,4,5");
    options.ShowBasic = false;
    catalog.Items[4].Closed = true;
    EXPECT_EQ(ArchiveIds(catalog, options, today), "4");
    options.ShowClosed = true;
    options.ArchiveRange = 3;
    EXPECT_EQ(ArchiveIds(catalog, options, today), "4");
    options.ArchiveRange = 365;
    EXPECT_EQ(ArchiveIds(catalog, options, today), "4,5");
}

TEST(Messages, NavigationOfTheMessageBrowsers)
{
    TMessagesCatalog catalog;
    catalog.Items = {{5, 2, "five"}, {6, 2, "six"}};
    struct TCase {
        const char* Url;
        TNavigation Expected;
        bool Reload;
    };
    const TCase cases[] = {
        {"https://messages.example/messages/messages.php?rt=1&x$$$5,2", TNavigation::Cancel, true},
        {"about:blank$$$6,0", TNavigation::Cancel, true},
        {"https://messages.example/x$$$", TNavigation::Allow, false},
        {"https://messages.example/x$$$6", TNavigation::Allow, false},
        {"https://messages.example/page_changing?p=2", TNavigation::Allow, false},
        {"https://messages.example/messages/messages.php?rt=2", TNavigation::Allow, false},
        {"https://elsewhere.example/offer", TNavigation::OpenOutside, false},
        {"HTTP://elsewhere.example/", TNavigation::OpenOutside, false},
        {"file:///etc/passwd", TNavigation::Cancel, false},
        {"javascript:alert(1)", TNavigation::Cancel, false},
        {"mailto:someone@example.com", TNavigation::Cancel, false},
        {"", TNavigation::Cancel, false},
    };
    for (const auto& c : cases) {
        bool reload = !c.Reload;
        EXPECT_EQ(MessagesNavigation(c.Url, catalog, reload), c.Expected) << c.Url;
        EXPECT_EQ(reload, c.Reload) << c.Url;
    }
    EXPECT_TRUE(catalog.Items[0].Closed);   // "$$$5,2"
    EXPECT_FALSE(catalog.Items[1].Closed);  // action 0 only stays
}

TEST_F(InternetServices, MessagesRequestsAndTheDownloadOnAWorker)
{
    TLocalHttpServer server;
    const std::string port = std::to_string(server.Port());
    Config("[internet]\nMessagesService=http://127.0.0.1:" + port + "\nPublicHost=127.0.0.1:" + port +
           "\nMakerHost=127.0.0.1:" + port + "\n");
    TDM_CatMessages messages(false);
    EXPECT_TRUE(messages.Connected);
    const std::string base = "http://127.0.0.1:" + port;
    EXPECT_EQ(messages.NewMessagesRequest(),
              base + "/messages/messages.php?rt=0&firm=36&language=2&program=19&lastmsgid=-1&days=400&limit=100");
    EXPECT_EQ(messages.MessagePageRequest(5), base + "/messages/messages.php?rt=1&idsmsgs=5&language=2");
    messages.Options.SortMsg = 1;
    messages.Options.Msg4Page = 10;
    EXPECT_EQ(messages.ArchiveRequest("5,2"),
              base + "/messages/messages.php?rt=2&idsmsgs=5,2&sort=1&msgmax4page=10&language=2");
    TDM_CatMessages testing(true);
    EXPECT_EQ(testing.MessagePageRequest(5), base + "/messages/messages.php?rt=1&idsmsgs=5&language=2&testing=1");

    const std::string list = MessagesXml(MessageXml(5, 3, "t", "20260101", "20261231"));
    server.Serve(messages.NewMessagesRequest().substr(base.size()),
                 {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(list.size()), list});
    EXPECT_FALSE(fs::exists(InternetTempFolder() + "NewMessages_19.xml"));
    // Not in silent or usage-data mode.
    messages.StartMessagesCheck(false, true);
    messages.StartMessagesCheck(true, false);
    EXPECT_FALSE(messages.Downloading());
    messages.StartMessagesCheck(false, false);
    EXPECT_TRUE(messages.Downloading());
    // The worker has long finished, but the catalog waits for the main thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(messages.Catalog.Items.empty());
    ASSERT_TRUE(WaitFor([&] { return !messages.Downloading(); }, 3000));
    ASSERT_EQ(messages.Catalog.Items.size(), 1u);
    EXPECT_EQ(messages.Catalog.Items[0].Id, 5);
    EXPECT_EQ(ReadAll(InternetTempFolder() + "NewMessages_19.xml"), list);
    EXPECT_NE(messages.NewMessagesRequest().find("&program=19&lastmsgid=5&days="), std::string::npos);

    // A module gone before its worker answered: nothing is touched.
    {
        TDM_CatMessages early(false);
        early.StartMessagesCheck(false, false);
    }
    Pause(300);
}


// The messages module with its catalog folder, the services on the local server and the pages it
// serves.
class MessagesModule : public InternetServices {
protected:
    void SetUp() override
    {
        InternetServices::SetUp();
        FSavedCatalog = EditionFolders.LocalCatalog;
        EditionFolders.LocalCatalog = FFolder + "/catalog/";
        fs::create_directories(EditionFolders.LocalCatalog);
        Base = "http://127.0.0.1:" + std::to_string(Server.Port());
        Config("[internet]\nMessagesService=" + Base + "\nPublicHost=127.0.0.1:" + std::to_string(Server.Port()) +
               "\nMakerHost=127.0.0.1:" + std::to_string(Server.Port()) + "\n");
    }
    void TearDown() override
    {
        EditionFolders.LocalCatalog = FSavedCatalog;
        InternetServices::TearDown();
    }
    void Page(const std::string& url, const std::string& html)
    {
        Server.Serve(url.substr(Base.size()), {"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                                   std::to_string(html.size()),
                                               html});
    }
    static void Shot(TWinControl& form, const std::string& name)
    {
        TBitmap shot;
        form.PaintTo(shot);
        shot.SaveToFile(ScreenshotPath(name));
    }
    TLocalHttpServer Server;
    std::string Base;
    std::string FSavedCatalog;
};

TEST_F(MessagesModule, TheCatalogFileKeepsTheMessagesAndTheirMarks)
{
    const std::string file = TDM_CatMessages::CatalogFileName();
    EXPECT_EQ(file, FFolder + "/catalog/Messages.mes");
    TMessagesCatalog catalog;
    catalog.Items = {{12, 3, "Важно ✓ – €", 20260101, 20261231, 640, 480, 30, true, false},
                     {7, 0, "", 20250101, 20250202, 0, 0, 0, false, true}};
    ASSERT_TRUE(SaveMessagesCatalog(file, catalog));
    EXPECT_NE(ReadAll(file).substr(0, 64).find("VORCDXM_1.60"), std::string::npos);
    TMessagesCatalog back;
    back.Items = {{99, 1, "old"}};
    ASSERT_TRUE(LoadMessagesCatalog(file, back, true));
    ASSERT_EQ(back.Items.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const TMessageItem &a = catalog.Items[i], &b = back.Items[i];
        EXPECT_EQ(std::tie(a.Id, a.MsgType, a.MsgTitle, a.PublishDate, a.ValidDate, a.Width, a.Height, a.Interval,
                           a.Closed, a.Displayed),
                  std::tie(b.Id, b.MsgType, b.MsgTitle, b.PublishDate, b.ValidDate, b.Width, b.Height, b.Interval,
                           b.Closed, b.Displayed));
    }

    // The module reads it at creation, so a message shown once is never shown again, and
    // writes what it learnt when it ends.
    {
        TDM_CatMessages messages(false);
        ASSERT_EQ(messages.Catalog.Items.size(), 2u);
        EXPECT_EQ(messages.Catalog.HighestId(), 12);
        EXPECT_NE(messages.NewMessagesRequest().find("&lastmsgid=12&"), std::string::npos);
        messages.Catalog.Items[0].Displayed = true;
    }
    ASSERT_TRUE(LoadMessagesCatalog(file, back, false));
    EXPECT_TRUE(back.Items[0].Displayed);

    // No file yet: an empty catalog and nothing reported.
    fs::remove(file);
    const size_t before = SilentLogText().size();
    EXPECT_TRUE(LoadMessagesCatalog(file, back, true));
    EXPECT_TRUE(back.Items.empty());
    EXPECT_EQ(SilentLogText().size(), before);
}

std::string Replaced(std::string text, const std::string& what, const std::string& by)
{
    const size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), by);
    return text;
}

TEST_F(MessagesModule, ADamagedCatalogFileIsRefusedWithAMessage)
{
    const std::string file = TDM_CatMessages::CatalogFileName();
    TMessagesCatalog catalog;
    for (int id = 1; id <= 3; ++id) catalog.Items.push_back({id, 2, "Сообщение " + std::to_string(id), 20260101, 20261231});
    ASSERT_TRUE(SaveMessagesCatalog(file, catalog));
    const std::string good = ReadAll(file);
    std::string title = good;
    // A title length of 2 GB in the first record.
    const size_t at = good.find("\xD0\xA1");  // the first title's first byte
    ASSERT_NE(at, std::string::npos);
    title.replace(at - 4, 4, std::string("\xff\xff\xff\x7f", 4));
    std::string type = good;
    type[at - 8] = 9;  // a message type the program does not know
    const std::string cases[] = {
        good.substr(0, good.size() / 2), good.substr(0, 20), title, type, Replaced(good, "VORCDXM_1.60", "VORCDXM_1.59"),
        std::string(5000, '\xff'),
    };
    for (const std::string& bytes : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        TMessagesCatalog back;
        back.Items = {{99, 1, "old"}};
        const size_t before = SilentLogText().size();
        EXPECT_FALSE(LoadMessagesCatalog(file, back, true)) << bytes.size();
        EXPECT_TRUE(back.Items.empty()) << bytes.size();
        EXPECT_NE(SilentLogText().substr(before).find("Messages.mes"), std::string::npos) << bytes.size();
        // The module starts with an empty catalog.
        TDM_CatMessages messages(false);
        EXPECT_TRUE(messages.Catalog.Items.empty());
    }
}

TEST_F(MessagesModule, OptionsAreStoredAndAFirmEditionAlwaysShowsMessages)
{
    TMessagesOptions options;
    options.DisplayMsg = false;
    options.SortMsg = 1;
    options.Msg4Page = 50;
    options.ShowSide = false;
    options.ShowClosed = true;
    options.ArchiveRange = 90;
    options.LastDateCheckMsg = 46000.5;
    options.Save();
    TMessagesOptions back;
    back.Load();
    EXPECT_EQ(std::tie(back.DisplayMsg, back.SortMsg, back.Msg4Page, back.ShowSide, back.ShowClosed, back.ArchiveRange,
                       back.LastDateCheckMsg),
              std::tie(options.DisplayMsg, options.SortMsg, options.Msg4Page, options.ShowSide, options.ShowClosed,
                       options.ArchiveRange, options.LastDateCheckMsg));
    // Values off their lists take the defaults.
    options.Msg4Page = 7;
    options.ArchiveRange = -1;
    options.SortMsg = 5;
    options.Save();
    back.Load();
    EXPECT_EQ(back.Msg4Page, 5);
    EXPECT_EQ(back.ArchiveRange, 3);
    EXPECT_EQ(back.SortMsg, 1);

    options.DisplayMsg = false;
    options.Save();
    const int32_t firm = EditionFirmId;
    EditionFirmId = static_cast<int32_t>(0x80000001u);
    {
        TDM_CatMessages plain(false);
        EXPECT_FALSE(plain.Options.DisplayMsg);
        EXPECT_FALSE(plain.DisplayMsgLocked);
    }
    EditionFirmId = firm;
    TDM_CatMessages firmEdition(false);
    EXPECT_TRUE(firmEdition.Options.DisplayMsg);
    EXPECT_TRUE(firmEdition.DisplayMsgLocked);
    TMessagesOptions defaults;
    defaults.Save();
}

TEST_F(MessagesModule, CheckingForNewMessagesOnDemand)
{
    TDM_CatMessages messages(false);
    const std::string list = MessagesXml(MessageXml(5, 2, "t", "20260101", "20261231") +
                                         MessageXml(6, 0, "u", "20260101", "20261231"));
    Page(messages.NewMessagesRequest(), list);
    std::string ids;
    auto boxes = AnswerMessageBoxes(mrOk, [&] { ids = messages.CheckNewMessages(); });
    EXPECT_EQ(ids, "5,6");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ReadAll(messages.NewMessagesFileName()), list);
    EXPECT_GT(messages.Options.LastDateCheckMsg, Now() - 1);
    TMessagesOptions stored;
    stored.Load();
    EXPECT_EQ(stored.LastDateCheckMsg, messages.Options.LastDateCheckMsg);
    TMessagesCatalog file;
    ASSERT_TRUE(LoadMessagesCatalog(TDM_CatMessages::CatalogFileName(), file, false));
    EXPECT_EQ(file.Items.size(), 2u);

    // Nothing newer (the list is asked for from the highest id on): 3061.
    Page(messages.NewMessagesRequest(), MessagesXml(""));
    boxes = AnswerMessageBoxes(mrOk, [&] { ids = messages.CheckNewMessages(); });
    EXPECT_EQ(ids, "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Нет новых сообщений"), std::string::npos);
    // The service failing: 3061 too, the old file gone.
    Server.Serve(messages.NewMessagesRequest().substr(Base.size()), {"HTTP/1.1 500 Oops\r\nContent-Length: 0", ""});
    boxes = AnswerMessageBoxes(mrOk, [&] { ids = messages.CheckNewMessages(); });
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(fs::exists(messages.NewMessagesFileName()));

    // Internet use forbidden: 3060, nothing asked.
    Config("[internet]\nBlockInternet=true\nMessagesService=" + Base + "\nPublicHost=127.0.0.1:" +
           std::to_string(Server.Port()) + "\n");
    const int asked = Server.Connections();
    boxes = AnswerMessageBoxes(mrOk, [&] { ids = messages.CheckNewMessages(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("существуют ли новые сообщения"), std::string::npos);
    EXPECT_EQ(Server.Connections(), asked);
}

// A page whose first line is one big link.
std::string LinkPage(const std::string& href, const std::string& text)
{
    return "<html><body style=\"margin:0\"><p style=\"margin:0\"><a href=\"" + href +
           "\" style=\"font-size:40px\">XXXXXXXXXXXX</a></p><p>" + text + "</p></body></html>";
}

void ClickAt(TWinControl* control, TPoint p)
{
    SendMouseEvent(control, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(control, WM_LBUTTONUP, p);
    Pause(20);
}

TEST_F(MessagesModule, MessagesPopUpInTheirWindowsAndTheirLinksAct)
{
    TDM_CatMessages messages(false);
    const std::string today = FormatDateTime("yyyymmdd", Now());
    ReadNewMessages(MessagesXml(MessageXml(3, 0, "Основное", "20200101", "20991231") +
                                MessageXml(4, 2, "Сбоку", "20200101", "20991231") +
                                MessageXml(5, 3, "Срочно", "20200101", today) +
                                MessageXml(6, 1, "Устарело", "20200101", "20200102")),
                    messages.Catalog);
    messages.Catalog.Items[1].Height = 60;
    Page(messages.MessagePageRequest(5), LinkPage("$$$5,2", "Первая страница"));
    Page(messages.MessagePageRequest(4), LinkPage("https://elsewhere.example/offer", "Вторая"));

    // The priority message first, in the central window, sized by the message.
    messages.ShowNextMessage();
    TF_WebBrowser* central = messages.CentralWindow();
    ASSERT_NE(central, nullptr);
    EXPECT_TRUE(central->GetVisible());
    EXPECT_EQ(messages.ShownWindow, 2);
    EXPECT_EQ(central->GetCaption(), "Срочно");
    EXPECT_EQ(central->ClientWidth(), 400);
    EXPECT_EQ(central->WebBrowser->GetHeight(), 300);
    EXPECT_EQ(central->WebBrowser->GetLocationURL(), messages.MessagePageRequest(5));
    EXPECT_NE(central->WebBrowser->GetDocumentText().find("Первая страница"), std::string::npos);
    EXPECT_TRUE(messages.Catalog.Find(5)->Displayed);
    // The side message follows after its predecessor's interval (5 minutes).
    EXPECT_EQ(messages.NextMessageTimer->GetInterval(), 5 * 60000);
    EXPECT_FALSE(messages.NextMessageTimer->GetEnabled());
    Pause(100);
    Shot(*central, "message-central.png");

    // Its "$$$5,2" link closes message 5 and the page stays.
    ClickAt(central->WebBrowser, {20, 20});
    EXPECT_TRUE(messages.Catalog.Find(5)->Closed);
    EXPECT_EQ(central->WebBrowser->GetLocationURL(), messages.MessagePageRequest(5));
    TMessagesCatalog file;
    ASSERT_TRUE(LoadMessagesCatalog(TDM_CatMessages::CatalogFileName(), file, false));
    EXPECT_TRUE(file.Find(5)->Closed && file.Find(5)->Displayed);

    // Closing the window frees it and lets the next message come.
    ClickControl(static_cast<TF_ImportantMsg*>(central)->BtnClose);
    ASSERT_TRUE(WaitFor([&] { return messages.CentralWindow() == nullptr; }, 2500));
    EXPECT_EQ(messages.ShownWindow, 0);
    EXPECT_TRUE(messages.NextMessageTimer->GetEnabled());

    // The side message slides in at the lower right corner of the work area.
    messages.ShowNextMessage();
    TF_WebBrowser* side = messages.SideWindow();
    ASSERT_NE(side, nullptr);
    EXPECT_TRUE(side->GetVisible());
    EXPECT_EQ(messages.ShownWindow, 1);
    const TRect area = Screen->MonitorCount() > 1 ? Screen->Monitors(0)->WorkareaRect : Screen->WorkAreaRect();
    EXPECT_EQ(side->GetLeft() + side->GetWidth(), area.Right);
    EXPECT_EQ(side->GetTop() + side->GetHeight(), area.Bottom);
    EXPECT_EQ(side->WebBrowser->GetHeight(), 60);  // the page gets the message's height
    Shot(*side, "message-side.png");
    // While it is up, no other message pops up; basic and outdated ones never do.
    messages.ShowNextMessage();
    EXPECT_EQ(messages.SideWindow(), side);
    EXPECT_EQ(NextMessageCandidate(messages.Catalog, true, Date()), -1);
    EXPECT_FALSE(messages.Catalog.Find(3)->Displayed);
    EXPECT_FALSE(messages.Catalog.Find(6)->Displayed);
}

TEST_F(MessagesModule, TheBrowserAsksBeforeEveryAddressAndOpensNoOtherScheme)
{
    TDM_CatMessages messages(false);
    TF_ImportantMsg window(nullptr);
    std::vector<std::string> asked;
    window.WebBrowser->OnBeforeNavigate2 = [&](TObject*, const std::string& url, bool& cancel) {
        asked.push_back(url);
        messages.BeforeNavigate(url, cancel);
    };
    window.SetClientSize(400, 200);
    window.Show();
    const std::string start = Base + "/messages/messages.php?rt=1&idsmsgs=8&language=2";
    const std::string next = Base + "/messages/messages.php?rt=1&idsmsgs=9&language=2";
    struct TCase {
        std::string Href;
        std::string Expected;  // the page shown after the click
    };
    const TCase cases[] = {
        {"messages.php?rt=1&idsmsgs=9&language=2", next},  // relative: on the service
        {"file:///etc/passwd", start},
        {"javascript:alert(1)", start},
        {"$$$8,0", start},
    };
    for (const TCase& c : cases) {
        Page(start, LinkPage(c.Href, "start"));
        Page(next, "<p>next</p>");
        window.WebBrowser->Navigate(start);
        ASSERT_EQ(window.WebBrowser->GetLocationURL(), start);
        asked.clear();
        ClickAt(window.WebBrowser, {20, 20});
        ASSERT_EQ(asked.size(), 1u) << c.Href;
        EXPECT_EQ(window.WebBrowser->GetLocationURL(), c.Expected) << c.Href;
    }
    // Nothing but the page is fetched.
    const int before = Server.Connections();
    Page(start, "<p>text</p><img src=\"/pic.png\"><link rel=\"stylesheet\" href=\"/s.css\">");
    window.WebBrowser->Navigate(start);
    Pause(50);
    EXPECT_EQ(Server.Connections(), before + 1);
}

// Drives modal windows: each step acts on the active form once it is ready for it (pages load
// while the message loop runs, so a fixed pace would act on a page still loading). Whatever is
// still open after ten seconds is cancelled.
struct TReadyStep {
    std::function<bool(TCustomForm&)> Ready;
    std::function<void(TCustomForm&)> Act;
};

size_t RunReadySteps(const std::vector<TReadyStep>& steps, const std::function<void()>& act)
{
    size_t next = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        TCustomForm* f = Screen->ActiveForm();
        if (!f) return;
        if (std::chrono::steady_clock::now() > deadline) {
            f->SetModalResult(mrCancel);
            return;
        }
        if (next < steps.size() && steps[next].Ready(*f)) steps[next++].Act(*f);
    };
    act();
    return next;
}

template <class T>
T* As(TCustomForm& f)
{
    return dynamic_cast<T*>(&f);
}

bool Shows(TCustomForm& f, const std::string& text)
{
    auto* archive = As<TF_MessagesArchive>(f);
    return archive && archive->WebBrowser->GetDocumentText().find(text) != std::string::npos;
}

TEST_F(MessagesModule, TheArchiveListsByItsSettingsAndTheOptionsOpenIt)
{
    TDM_CatMessages messages(false);
    const std::string day = FormatDateTime("yyyymmdd", Now());
    ReadNewMessages(MessagesXml(MessageXml(3, 0, "basic", day, "20991231") + MessageXml(4, 2, "side", day, "20991231")),
                    messages.Catalog);
    messages.Options = TMessagesOptions{};
    Page(messages.ArchiveRequest("3,4"), "<h3>Архив: 3 и 4</h3>");
    Page(messages.ArchiveRequest("4"), "<h3>Архив: только 4</h3>");
    Page(messages.ArchiveRequest("7"), "<h3>Архив: новое 7</h3>");
    const std::vector<TReadyStep> steps = {
        {[](TCustomForm& f) { return As<TF_MessagesOptions>(f) != nullptr; },
         [&](TCustomForm& f) {
             auto* options = As<TF_MessagesOptions>(f);
             Shot(*options, "messages-options.png");
             // Firm editions always show messages.
             EXPECT_FALSE(options->CB_DisplMsg->GetEnabled());
             // Queued, as the window system queues it: the archive's modal loop then runs outside
             // of this step.
             const TPoint p{options->B_HistMsg->GetWidth() / 2, options->B_HistMsg->GetHeight() / 2};
             PostMouseEvent(options->B_HistMsg, WM_LBUTTONDOWN, p, ssLeft);
             PostMouseEvent(options->B_HistMsg, WM_LBUTTONUP, p);
         }},
        {[](TCustomForm& f) { return Shows(f, "Архив: 3 и 4"); },
         [&](TCustomForm& f) {
             Shot(f, "messages-archive.png");
             // On its box: a click beside a short caption misses it.
             TCheckBox* box = As<TF_MessagesArchive>(f)->CB_ShowBasic;
             SendMouseEvent(box, WM_LBUTTONDOWN, {7, box->GetHeight() / 2}, ssLeft);
             SendMouseEvent(box, WM_LBUTTONUP, {7, box->GetHeight() / 2});
         }},
        {[](TCustomForm& f) { return Shows(f, "Архив: только 4"); },
         [&](TCustomForm& f) {
             EXPECT_FALSE(messages.Options.ShowBasic);
             Page(messages.NewMessagesRequest(), MessagesXml(MessageXml(7, 1, "new", day, "20991231")));
             ClickControl(As<TF_MessagesArchive>(f)->b_CheckNew);
         }},
        {[](TCustomForm& f) { return Shows(f, "Архив: новое 7"); },
         [&](TCustomForm& f) { ClickControl(As<TF_MessagesArchive>(f)->BitBtn1); }},
        {[](TCustomForm& f) { return As<TF_MessagesOptions>(f) != nullptr; },
         [&](TCustomForm& f) { ClickControl(As<TF_MessagesOptions>(f)->B_Close); }},
    };
    EXPECT_EQ(RunReadySteps(steps, [&] { messages.ShowMessagesOptions(); }), steps.size());
    EXPECT_EQ(messages.Catalog.HighestId(), 7);
    // The archive's settings are kept.
    TMessagesOptions stored;
    stored.Load();
    EXPECT_FALSE(stored.ShowBasic);
    TMessagesOptions{}.Save();
}

TEST_F(MessagesModule, TheOptionsBrowseTheMessagesCatalog)
{
    // The catalog windows as the start-up registers them.
    const TCatWindowFactory saved = GetCatWindowFactory();
    RegisterCatWindows();
    TDM_CatMessages messages(false);
    const std::string day = FormatDateTime("yyyymmdd", Now());
    ReadNewMessages(MessagesXml(MessageXml(3, 0, "basic", day, "20991231") + MessageXml(4, 2, "side", day, "20991231")),
                    messages.Catalog);
    const auto before = messages.Catalog.Items;
    std::vector<std::string> listed;
    std::string caption;
    const std::vector<TReadyStep> steps = {
        {[](TCustomForm& f) { return As<TF_MessagesOptions>(f) != nullptr; },
         [](TCustomForm& f) {
             // Posted: the click opens a modal window of its own.
             TButton* button = As<TF_MessagesOptions>(f)->Button1;
             const TPoint p{button->GetWidth() / 2, button->GetHeight() / 2};
             PostMouseEvent(button, WM_LBUTTONDOWN, p, ssLeft);
             PostMouseEvent(button, WM_LBUTTONUP, p);
         }},
        {[](TCustomForm& f) { return As<TF_Cat>(f) != nullptr; },
         [&](TCustomForm& f) {
             auto* window = As<TF_Cat>(f);
             caption = window->GetCaption();
             for (int i = 0; i < window->LB_Items->Count(); ++i) listed.push_back(Trim(window->LB_Items->Items->Get(i)));
             Shot(f, "messages-catalog.png");
             ClickControl(window->Btn_Cancel);
         }},
        {[](TCustomForm& f) { return As<TF_MessagesOptions>(f) != nullptr; },
         [&](TCustomForm& f) { ClickControl(As<TF_MessagesOptions>(f)->B_Close); }},
    };
    EXPECT_EQ(RunReadySteps(steps, [&] { messages.ShowMessagesOptions(); }), steps.size());
    SetCatWindowFactory(saved);
    EXPECT_EQ(caption, "Komunikaty");
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].substr(0, 1), "3");
    EXPECT_EQ(listed[1].substr(0, 1), "4");
    // Browsing changes nothing.
    ASSERT_EQ(messages.Catalog.Items.size(), before.size());
    EXPECT_EQ(messages.Catalog.Items[1].MsgTitle, "side");
    EXPECT_FALSE(messages.Catalog.Items[1].Displayed);
}

}  // namespace

// The window system the program runs on: which plug-in it asks Qt for, and how a scaled
// desktop shows (the screen's resolution as pixels per inch, drawn one to one, not enlarged).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/TestUtil.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

TEST(WindowSystem, PluginChoice)
{
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* qpa;
        const char* display;
        std::string chosen;
    };
    const std::vector<Case> cases = {
        {"an X display, nothing set", {}, nullptr, ":0", "xcb"},
        {"Wayland with its X server", {"/S"}, "", ":1", "xcb"},
        {"the user's variable", {}, "wayland", ":0", ""},
        {"the user's variable with options", {}, "offscreen:configfile=a.json", nullptr, ""},
        {"the command line", {"-platform", "wayland"}, nullptr, ":0", "wayland"},
        {"the command line over the variable", {"--platform", "vnc"}, "xcb", ":0", "vnc"},
        {"a dangling -platform", {"-platform"}, nullptr, ":0", "xcb"},
        {"no X display: Qt's own choice", {}, nullptr, nullptr, ""},
        {"an empty X display", {}, nullptr, "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseWindowSystem(c.args, c.qpa, c.display), c.chosen) << c.what;
}

namespace {

// Runs this test program again for one test, with the environment changed; answers its exit code.
int RunChild(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& env)
{
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool replaced = false;
        for (const auto& [name, value] : env) replaced = replaced || v.rfind(name + "=", 0) == 0;
        // The child runs its one test whatever shard of the suite this process is.
        const bool shard = v.rfind("GTEST_TOTAL_SHARDS=", 0) == 0 || v.rfind("GTEST_SHARD_INDEX=", 0) == 0;
        if (!replaced && !shard) vars.push_back(v);
    }
    for (const auto& [name, value] : env) vars.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", arg = "--gtest_filter=" + filter;
    char* argv[] = {self.data(), arg.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct TShot {
    int PixelsPerInch = 0;
    int ClientWidth = 0;
    TBitmap Picture;
};

// A small form on a screen of the given resolution (a 200 % desktop reports 192 dots per inch).
void ShootForm(int dpi, const std::string& png, TShot& shot)
{
    const std::string config = TempPath("screen-" + std::to_string(dpi) + ".json");
    std::ofstream(config) << R"({"screens":[{"name":"s","x":0,"y":0,"width":1280,"height":800,"logicalDpi":)"
                          << dpi << R"(,"logicalBaseDpi":96}]})";
    const std::string facts = TempPath("facts-" + std::to_string(dpi) + ".txt");
    EXPECT_EQ(RunChild("WindowSystem.SmallFormShownInChild",
                       {{"QT_QPA_PLATFORM", "offscreen:configfile=" + config}, {"HV_SHOT", png}, {"HV_FACTS", facts}}),
              0);
    std::ifstream(facts) >> shot.PixelsPerInch >> shot.ClientWidth;
    shot.Picture.LoadFromFile(png);
}

} // namespace

// Run by ShootForm in a process of its own.
TEST(WindowSystem, SmallFormShownInChild)
{
    const char* png = std::getenv("HV_SHOT");
    const char* facts = std::getenv("HV_FACTS");
    if (!png || !facts) GTEST_SKIP() << "runs in a child process of ScaledDesktopDrawsOneToOne";
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 260, 70);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetBounds(8, 6, 240, 28);
    label->SetCaption("Heat output 1200 W");
    auto* frame = new TShape(&form);
    frame->SetParent(&form);
    frame->SetBounds(8, 36, 120, 26);
    frame->Brush->SetStyle(bsClear);
    form.Show();
    Application->ProcessMessages();
    TBitmap shot;
    form.GetFormImage(shot);
    shot.SaveToFile(png);
    std::ofstream(facts) << Screen->PixelsPerInch << ' ' << form.ClientWidth() << '\n';
}

TEST(WindowSystem, ScaledDesktopDrawsOneToOne)
{
    for (const int dpi : {96, 192}) {
        TShot shot;
        ShootForm(dpi, ScreenshotPath("form-at-" + std::to_string(dpi * 100 / 96) + "-percent.png"), shot);
        EXPECT_EQ(shot.PixelsPerInch, dpi);
        ASSERT_EQ(shot.ClientWidth, 260) << dpi;
        // One form pixel is one screen pixel: the picture is not enlarged, and the frame's
        // one-pixel edge stays one pixel wide.
        EXPECT_EQ(shot.Picture.GetWidth(), shot.ClientWidth) << dpi;
        EXPECT_EQ(shot.Picture.GetPixel(8, 50), clBlack) << dpi;
        EXPECT_NE(shot.Picture.GetPixel(9, 50), clBlack) << dpi;
    }
}

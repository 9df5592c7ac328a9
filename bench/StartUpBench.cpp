// Start-up of the program to a usable main window beside the start of a bare application, both in
// fresh processes of the same run. The time counts from starting the process (loading included)
// to the child's word that it is ready:
// - the bare application: the toolkit up and one empty window painted;
// - the program: its first paint done, the data drawings window shown and painted, and no
//   window waiting for a click. The program runs silent ("/S:" with a log), so a start-up message
//   becomes a line of the log instead of a dialog; their number is reported, as each would be a
//   dialog pending.
// The children share a temporary home: the first program start finds it empty, the later ones
// find what the first left there. Run it under the display to measure, e.g.
//     xvfb-run -a -s '-screen 0 1600x1000x24' build/release/bin/bench_startup [starts]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Fmain.h"
#include "app/StartProgram.h"
#include "platform/gui/Forms.h"

namespace {

using BenchClock = std::chrono::steady_clock;

double MillisecondsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

// Messages are handled until the condition holds or twenty seconds went by.
bool HandleUntil(const auto& done)
{
    const auto start = BenchClock::now();
    while (!done()) {
        if (MillisecondsSince(start) > 20000) return false;
        Application->ProcessMessages();
    }
    return true;
}

// The child tells the driver through the pipe it was given.
void SayReady()
{
    const char* fd = std::getenv("HV_BENCH_READY_FD");
    if (!fd) return;
    const char ready = 'r';
    if (write(std::atoi(fd), &ready, 1) != 1) std::perror("bench_startup");
}

class TPaintedForm : public TForm {
public:
    using TForm::TForm;
    bool Painted = false;

protected:
    void PaintWindow(TCanvas& Canvas) override
    {
        TForm::PaintWindow(Canvas);
        Painted = true;
    }
};

int RunBare()
{
    InitPlatformGui();
    auto* form = new TPaintedForm(nullptr);
    form->SetBounds(100, 100, 400, 300);
    form->Show();
    const bool painted = HandleUntil([&] { return form->Painted; });
    if (painted) SayReady();
    delete form;
    DonePlatformGui();
    return painted ? 0 : 1;
}

bool ModalFormUp()
{
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->GetVisible() && (Screen->Forms(i)->FormState() & fsModal)) return true;
    return false;
}

int RunProgram()
{
    TF_MainForm* mainForm = StartProgram();
    if (!mainForm) return 1;
    const bool usable = HandleUntil([&] {
        TCustomForm* drawings = mainForm->FindChild(1001);
        return mainForm->StartUpRuns > 0 && drawings && drawings->GetVisible() && !ModalFormUp();
    });
    // The paints the start-up asked for.
    Application->ProcessMessages();
    if (usable) SayReady();
    FinishProgram(mainForm);
    return usable ? 0 : 1;
}

// Starts this program in the role, with the arguments; answers the milliseconds from the start to
// its word that it is ready (negative when it never said so).
double TimeStart(const char* self, const char* role, const std::vector<std::string>& args)
{
    int ready[2];
    if (pipe(ready) != 0) return -1;
    std::vector<char*> argv{const_cast<char*>(self)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = BenchClock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        setenv("HV_BENCH_ROLE", role, 1);
        setenv("HV_BENCH_READY_FD", std::to_string(ready[1]).c_str(), 1);
        execv(self, argv.data());
        _exit(127);
    }
    close(ready[1]);
    char word = 0;
    const bool said = child > 0 && read(ready[0], &word, 1) == 1;
    const double ms = MillisecondsSince(start);
    close(ready[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    return said ? ms : -1;
}

struct TSeries {
    std::vector<double> Times;
    int Failed = 0;
    void Add(double ms)
    {
        if (ms < 0) ++Failed;
        else Times.push_back(ms);
    }
    void Print(const char* what) const
    {
        if (Times.empty()) {
            std::printf("%s: no start got ready (%d failed)\n", what, Failed);
            return;
        }
        std::vector<double> t = Times;
        std::sort(t.begin(), t.end());
        std::printf("%-52s median %7.1f ms  (min %.1f, max %.1f; %zu starts%s)\n", what, t[t.size() / 2], t.front(),
                    t.back(), t.size(), Failed ? ", some failed" : "");
    }
};

size_t LineCount(const std::string& file)
{
    std::ifstream in(file);
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += !line.empty();
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    if (const char* role = std::getenv("HV_BENCH_ROLE")) {
        if (std::string_view(role) == "bare") return RunBare();
        return RunProgram();
    }
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("hv-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) unsetenv(v);
    const std::string log = (home / "startup.log").string();
    const std::vector<std::string> programArgs{"/S:" + log};

    const char* self = "/proc/self/exe";
    char path[4096];
    const ssize_t n = readlink(self, path, sizeof path - 1);
    if (n <= 0) return 1;
    path[n] = 0;

    // The first program start finds an empty home.
    const double first = TimeStart(path, "program", programArgs);
    const size_t firstMessages = LineCount(log);
    TSeries bare, program;
    for (int i = 0; i < starts; ++i) {
        bare.Add(TimeStart(path, "bare", {}));
        program.Add(TimeStart(path, "program", programArgs));
    }
    bare.Print("bare application (toolkit and an empty window)");
    program.Print("program to a usable main window");
    std::printf("%-52s %7.1f ms\n", "program's first start in an empty home", first);
    std::printf("start-up messages (each a dialog pending without /S): first start %zu, later starts %zu\n",
                firstMessages, (LineCount(log) - firstMessages) / static_cast<size_t>(starts));
    std::filesystem::remove_all(home);
    return program.Times.empty() || bare.Times.empty() ? 1 : 0;
}

// From the program's start to the end of the main window's first paint, with whatever catalogs
// the data folders hold, beside showing an empty form in the same process afterwards. Run it
// with "/S" so that start-up messages go to the log instead of waiting for a click; with "--empty"
// the process only shows an empty form, the yardstick that includes the toolkit's own start.
#include <chrono>
#include <cstdio>
#include <string_view>

#include "app/Fmain.h"
#include "app/StartProgram.h"
#include "platform/gui/Forms.h"

namespace {

using BenchClock = std::chrono::steady_clock;

double MillisecondsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

// Messages are handled until the condition holds or ten seconds went by.
bool HandleUntil(const auto& done)
{
    const auto start = BenchClock::now();
    while (!done()) {
        if (MillisecondsSince(start) > 10000) return false;
        Application->ProcessMessages();
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const auto start = BenchClock::now();
    if (argc > 1 && std::string_view(argv[1]) == "--empty") {
        InitPlatformGui();
        auto* form = new TForm(nullptr);
        form->SetBounds(0, 0, 400, 300);
        form->Show();
        Application->ProcessMessages();
        std::printf("an empty form shown in a fresh process: %.1f ms\n", MillisecondsSince(start));
        delete form;
        return 0;
    }
    TF_MainForm* mainForm = StartProgram();
    if (!mainForm) return 1;
    const bool painted = HandleUntil([&] { return mainForm->StartUpRuns > 0; });
    const double startUp = MillisecondsSince(start);

    // The yardstick: an empty form shown and its messages handled once.
    const auto formStart = BenchClock::now();
    auto* empty = new TForm(nullptr);
    empty->SetBounds(0, 0, 400, 300);
    empty->Show();
    Application->ProcessMessages();
    const double emptyForm = MillisecondsSince(formStart);

    std::printf("start to the end of the first paint: %.1f ms%s\nan empty form shown: %.1f ms\n", startUp,
                painted ? "" : " (no first paint within 10 s)", emptyForm);
    delete empty;
    FinishProgram(mainForm);
    return painted ? 0 : 1;
}

// What reaches the message loop: an exception no handler caught is shown through the program's
// message routine (so the silent-mode log gets it) unless OnException takes it; a modal form
// freed inside its own loop is left alone afterwards; the Qt application belongs to the main
// thread.
#include <cstdlib>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "controls/EditTestUtil.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Scrolling.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Runs the message loop until the timer has ticked once, throwing from its handler.
void TickThrowing(const std::function<void()>& raise)
{
    bool ticked = false;
    TTimer timer(nullptr);
    timer.SetInterval(1);
    timer.OnTimer = [&](TObject*) {
        timer.SetEnabled(false);
        ticked = true;
        raise();
    };
    for (int i = 0; i < 500 && !ticked; ++i) HandleMessageWithin(10);
    ASSERT_TRUE(ticked);
}

} // namespace

TEST(MessageLoop, AnUncaughtExceptionIsShownThroughTheMessageRoutine)
{
    {
        TLogWatch log;
        TickThrowing([] { throw EInOutError("Файл не найден"); });
        EXPECT_EQ(log.Count("Файл не найден"), 1) << log.Text();
    }
    {
        TLogWatch log;
        TickThrowing([] { throw EAbort("Прервано"); });
        EXPECT_EQ(log.Text(), "") << "an abort is silent";
    }
    {
        TLogWatch log;
        std::string taken;
        Application->OnException = [&](TObject*, const std::exception& e) { taken = e.what(); };
        TickThrowing([] { throw EConvertError("Не число"); });
        Application->OnException = nullptr;
        EXPECT_EQ(taken, "Не число");
        EXPECT_EQ(log.Text(), "") << "OnException replaces the message";
    }
}

TEST(MessageLoop, AModalFormFreedInsideItsLoopIsNotTouchedAfterwards)
{
    for (bool release : {true, false}) {
        SCOPED_TRACE(release);
        auto* form = new TForm(nullptr);
        TTimer timer(nullptr);
        timer.SetInterval(5);
        timer.OnTimer = [&](TObject*) {
            timer.SetEnabled(false);
            if (release) form->Release();
            else delete form;
        };
        EXPECT_EQ(form->ShowModal(), mrCancel);
    }
}

TEST(MessageLoopDeathTest, TheQtApplicationIsMadeOnTheMainThreadOnly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process that skips the program's start-up, so nothing has made the application yet.
    ::setenv("HV_TEST_NO_STARTUP", "1", 1);
    EXPECT_EXIT(
        {
            bool refused = false;
            std::thread worker([&] {
                try {
                    TCanvas canvas;
                    canvas.TextWidth("x");
                } catch (const EInvalidOperation&) {
                    refused = true;
                }
            });
            worker.join();
            TCanvas canvas;
            const bool mainWorks = canvas.TextWidth("x") > 0;
            std::_Exit(refused && mainWorks ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    ::unsetenv("HV_TEST_NO_STARTUP");
}

#pragma once
// Records the boxes of the older generation instead of showing them (the test run's silent
// mode is off meanwhile).
#include <string>
#include <vector>

#include "foundation/MsgBox.h"
#include "foundation/MsgBox16.h"
#include "platform/gui/Dialogs.h"

struct TShownBox16 {
    std::string Text;
    std::string Caption;
    int Flags;  // without the task-modal bit every box carries
};

class TBoxRecorder16 {
public:
    TBoxRecorder16() : FSilent(SilentMode)
    {
        SilentMode = false;
        Shown().clear();
        SetSystemMessageBoxHandler([](const std::string& text, const std::string& caption, uint32_t flags) {
            EXPECT_TRUE(flags & MB_TASKMODAL);
            Shown().push_back({text, caption, static_cast<int>(flags & ~uint32_t(MB_TASKMODAL))});
            return Answer();
        });
    }
    ~TBoxRecorder16()
    {
        SetSystemMessageBoxHandler(nullptr);
        SilentMode = FSilent;
    }

    static std::vector<TShownBox16>& Shown()
    {
        static std::vector<TShownBox16> shown;
        return shown;
    }
    // What the recorded boxes answer.
    static int& Answer()
    {
        static int answer = 1;
        return answer;
    }

private:
    bool FSilent;
};

#pragma once
// Records the boxes of the older generation instead of showing them.
#include <string>
#include <vector>

#include "foundation/MsgBox16.h"

struct TShownBox16 {
    std::string Text;
    std::string Caption;
    int Flags;
};

class TBoxRecorder16 {
public:
    TBoxRecorder16()
    {
        Shown().clear();
        FSaved = MessageBoxProc16;
        MessageBoxProc16 = [](const std::string& text, const std::string& caption, int flags) {
            Shown().push_back({text, caption, flags});
            return Answer();
        };
    }
    ~TBoxRecorder16() { MessageBoxProc16 = FSaved; }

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
    TMessageBoxProc16 FSaved;
};

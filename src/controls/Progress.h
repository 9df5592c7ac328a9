#pragma once
// The program-wide progress window of long operations other than the calculation: a caption, an
// optional message line, a gauge and an optional cancel button. At most one is open; it is made
// on demand and freed when closed. It can also run a work routine modally: the routine starts
// 100 ms after the window shows and the window closes when it ends. Every call but the two
// showing ones does nothing while no window is open.
#include <cstdint>
#include <functional>
#include <string>

#include "controls/dxBarForm.h"

class TButton;
class TGauge;
class TLabel;
class TShape;
class TTimer;

using TProgressWork = std::function<void()>;

class TF_Progress : public TdxBar_Form {
public:
    explicit TF_Progress(TComponent* AOwner);

    TLabel* lblProgressInfo;
    TLabel* L_Msg;
    TGauge* Gauge;
    TShape* GaugeFrame;
    TButton* btnCancel;
    TTimer* Timer1;

    bool Cancelled = false;
    TProgressWork Work;

private:
    void TimerTick();
};

// Shows the window (made when none is open; the gauge starts at 0). Without a work routine it
// shows modelessly and returns; with one it runs the routine modally and then frees the window.
void ShowProgress(const std::string& Caption, bool ShowCancel, bool ShowMessage, TProgressWork Work = nullptr);
void ShowProgressById(int32_t CaptionId, bool ShowCancel, bool ShowMessage, TProgressWork Work = nullptr);
// The open window, or nullptr.
TF_Progress* ProgressWindow();
// Shows the text of the string as the window's message line.
void SetProgressMessage(int32_t stringId);
// Sets the gauge to the nearest whole percent and the percentage text with one decimal.
void SetProgress(double percent);
// Closes and frees the window.
void CloseProgress();
// The cancel button of the open window was pressed.
bool ProgressCancelled();

#include "controls/ApplProgress.h"

#include <algorithm>

#include "controls/Progress.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gauges.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"

TApplProgress* ApplProgress = nullptr;
TApplPosLine* ApplPosLine = nullptr;
TGaugePanel16* GaugePanel16 = nullptr;

namespace {

// Nothing is shown or changed while the application shuts down.
bool Terminating()
{
    return Application && Application->GetTerminated();
}

// Every change is painted at once: the operation keeps the main thread busy.
void ShowCaption(TControl* c, const std::string& text)
{
    if (!c) return;
    c->SetCaption(text);
    c->Repaint();
}

void ShowVisible(TControl* c, bool visible)
{
    if (!c) return;
    c->SetVisible(visible);
    c->Repaint();
}

void MoveBar(TProgressBar* bar, int position)
{
    if (!bar) return;
    bar->SetPosition(position);
    bar->Repaint();
}

std::string PercentText(double v)
{
    return RealToText(5, 1, v) + "%";
}

int RoundPercent(double v)
{
    return static_cast<int>(Round(v));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TApplProgress

void TApplProgress::SetControls(TControl* container, TControl* textLabel, TControl* percentLabel,
                                TProgressBar* progressBar, TControl* progressPanel, TControl* statusPanel)
{
    FContainer = container;
    FTextLabel = textLabel;
    FPercentLabel = percentLabel;
    FProgressBar = progressBar;
    FProgressPanel = progressPanel;
    FStatusPanel = statusPanel;
}

void TApplProgress::Start(const std::string& text)
{
    FCurrentPercent = 0;
    TotalCount = 0;
    FCurrentCount = 0;
    if (Terminating()) return;
    SetPhase(0, 100, EmptyInt);
    ShowVisible(FProgressPanel, true);
    FStatusWasVisible = FStatusPanel && FStatusPanel->GetVisible();
    ShowVisible(FStatusPanel, false);
    std::string shown;
    try {
        shown = Format(text, TFormatArgs{});
    } catch (const std::exception&) {
        shown = text;  // a lone "%" is not a format
    }
    ShowCaption(FTextLabel, " " + shown);
    if (FProgressBar) {
        FProgressBar->SetRange(0, 100);
        ShowVisible(FProgressBar, true);
    }
    ShowPercent();
    FRunning = true;
}

void TApplProgress::StartById(int32_t stringId)
{
    Start(LoadStr(static_cast<uint32_t>(stringId)));
}

void TApplProgress::SetPhase(uint8_t low, uint8_t high, int32_t captionId)
{
    FOuterLow = low;
    FOuterHigh = high;
    FInnerLow = 0;
    FInnerHigh = 100;
    SetPhaseCaption(captionId);
}

void TApplProgress::SetPhaseCaption(int32_t captionId)
{
    if (captionId == EmptyInt) return;
    SetProgressMessage(captionId);
    ShowCaption(PhaseCaption, LoadStr(static_cast<uint32_t>(captionId)));
}

void TApplProgress::ShowPercent()
{
    const double p = FCurrentPercent;
    const double v = std::clamp(((p / 100 * (FInnerHigh - FInnerLow) + FInnerLow) / 100) * (FOuterHigh - FOuterLow) + FOuterLow,
                                0.0, 100.0);
    ShowCaption(FPercentLabel, PercentText(v));
    MoveBar(FProgressBar, RoundPercent(v));
    SetProgress(v);
    const double total = GetTotalPercent();
    if (Gauge) {
        Gauge->SetProgress(RoundPercent(total));
        Gauge->Repaint();
    }
    if (ProgressBar2) {
        MoveBar(ProgressBar2, RoundPercent(total));
        ShowCaption(PercentLabel2, PercentText(total));
    }
}

void TApplProgress::SetPercent(int32_t percent)
{
    if (percent == FCurrentPercent) return;
    FCurrentPercent = percent;
    if (Terminating()) return;
    ShowPercent();
}

double TApplProgress::GetTotalPercent() const
{
    const double p = FCurrentPercent;
    const double t = ((p / 100 * (FOuterHigh - FOuterLow) + FOuterLow) / 100) * (OverallHigh - OverallLow) + OverallLow;
    return std::clamp(t, 0.0, 100.0);
}

int32_t TApplProgress::GetPercent() const
{
    if (!FProgressBar || Terminating() || FOuterLow >= FOuterHigh) return -1;
    return RoundPercent(static_cast<double>(FProgressBar->GetPosition() - FOuterLow) / (FOuterHigh - FOuterLow) * 100);
}

void TApplProgress::SetPosition(int32_t count)
{
    FCurrentCount = count;
    if (TotalCount > 0)
        SetPercent(RoundPercent(std::min(static_cast<double>(count) / TotalCount * 100, 100.0)));
}

void TApplProgress::StepBy(int32_t n)
{
    if (TotalCount > 0) SetPosition(FCurrentCount + n);
}

void TApplProgress::SetText(const std::string& text)
{
    if (!FTextLabel || Terminating()) return;
    ShowCaption(FTextLabel, text);
    if (OnText) OnText(this, text);
}

void TApplProgress::SetTextFmt(const std::string& format, const TFormatArgs& args)
{
    SetText(Format(format, args));
}

void TApplProgress::SetTextFmtById(int32_t stringId, const TFormatArgs& args)
{
    SetText(FmtLoadStr(static_cast<uint32_t>(stringId), args));
}

void TApplProgress::Finish()
{
    if (Terminating()) return;
    ShowVisible(FProgressPanel, false);
    ShowCaption(FTextLabel, "");
    ShowVisible(FProgressBar, false);
    if (FStatusWasVisible) ShowVisible(FStatusPanel, true);
    TotalCount = 0;
    FCurrentCount = 0;
    FRunning = false;
    CloseProgress();
}

// ---------------------------------------------------------------------------------------------
// TApplPosLine

void TApplPosLine::SetText(const std::string& text)
{
    FText = text;
    if (!FControl || Terminating()) return;
    FControl->SetCaption(text);
    FControl->SetVisible(!text.empty());
    FControl->Repaint();
}

void TApplPosLine::SetTextFmt(const std::string& format, const TFormatArgs& args)
{
    SetText(Format(format, args));
}

// ---------------------------------------------------------------------------------------------
// TGaugePanel16

void TGaugePanel16::Start(const std::string& caption)
{
    ShowVisible(StatusPanel, true);
    ShowCaption(CaptionPanel, " " + caption);
    if (Gauge) {
        Gauge->SetProgress(0);
        Gauge->Repaint();
    }
    FRunning = true;
}

void TGaugePanel16::Stop()
{
    ShowVisible(StatusPanel, false);
    FRunning = false;
}

void TGaugePanel16::SetProgress(int32_t percent)
{
    if (!Gauge) return;
    Gauge->SetProgress(percent);
    Gauge->Repaint();
}

int32_t TGaugePanel16::GetProgress() const
{
    return Gauge ? Gauge->GetProgress() : -1;
}

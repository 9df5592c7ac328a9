#pragma once
// Progress of long operations: one program-wide object drives the progress controls of the main
// window's status area, the program's progress window and a gauge, mapping the percent of the
// running phase into the whole operation; short position texts in the status bar; and the older
// gauge panel.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/Format.h"
#include "platform/rtl/System.h"

class TControl;
class TProgressBar;
class TGauge;

class TApplProgress : public TObject {
public:
    using TTextEvent = std::function<void(TApplProgress* Sender, const std::string& Text)>;

    // Optional displays attached by the application shell.
    TControl* PhaseCaption = nullptr;
    TGauge* Gauge = nullptr;
    TProgressBar* ProgressBar2 = nullptr;
    TControl* PercentLabel2 = nullptr;
    // The part of the whole operation (percent) that the gauge and the second bar show.
    uint8_t OverallLow = 0;
    uint8_t OverallHigh = 0;
    // The number of items counted by SetPosition and StepBy; set before counting.
    int32_t TotalCount = 0;
    TTextEvent OnText;

    void SetControls(TControl* container, TControl* textLabel, TControl* percentLabel, TProgressBar* progressBar,
                     TControl* progressPanel, TControl* statusPanel);
    void Start(const std::string& text);
    void StartById(int32_t stringId);
    // The next phase covers low..high percent of the run.
    void SetPhase(uint8_t low, uint8_t high, int32_t captionId);
    void SetPhaseCaption(int32_t captionId);
    // Percent of the current phase.
    void SetPercent(int32_t percent);
    // The bar's position as a percent of the phase; -1 without a bar.
    int32_t GetPercent() const;
    void SetPosition(int32_t count);
    void StepBy(int32_t n);
    void SetText(const std::string& text);
    void SetTextFmt(const std::string& format, const TFormatArgs& args);
    void SetTextFmtById(int32_t stringId, const TFormatArgs& args);
    void Finish();
    double GetTotalPercent() const;

    bool Running() const { return FRunning; }
    // The panel holding the display; nullptr until the shell hands one over.
    TControl* Container() const { return FContainer; }
    int32_t CurrentCount() const { return FCurrentCount; }

private:
    void ShowPercent();
    TControl* FContainer = nullptr;
    TControl* FTextLabel = nullptr;
    TControl* FPercentLabel = nullptr;
    TProgressBar* FProgressBar = nullptr;
    TControl* FProgressPanel = nullptr;
    TControl* FStatusPanel = nullptr;
    bool FRunning = false;
    int32_t FCurrentCount = 0;
    uint8_t FOuterLow = 0, FOuterHigh = 100;
    uint8_t FInnerLow = 0, FInnerHigh = 100;
    bool FStatusWasVisible = false;
    int32_t FCurrentPercent = 0;
};

// Short position texts (cursor coordinates, the current object) in a status-bar control.
class TApplPosLine : public TObject {
public:
    void SetControl(TControl* control) { FControl = control; }
    // The control shows the text and is visible only while the text is not empty.
    void SetText(const std::string& text);
    void SetTextFmt(const std::string& format, const TFormatArgs& args);
    const std::string& Text() const { return FText; }

private:
    std::string FText;
    TControl* FControl = nullptr;
};

// The older generation's panel with a gauge and a caption.
class TGaugePanel16 : public TObject {
public:
    TControl* StatusPanel = nullptr;
    TGauge* Gauge = nullptr;
    TControl* CaptionPanel = nullptr;

    void Start(const std::string& caption);
    void Stop();
    void SetProgress(int32_t percent);
    // -1 without a gauge.
    int32_t GetProgress() const;
    bool Running() const { return FRunning; }

private:
    bool FRunning = false;
};

extern TApplProgress* ApplProgress;
extern TApplPosLine* ApplPosLine;
extern TGaugePanel16* GaugePanel16;

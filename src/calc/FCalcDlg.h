#pragma once
// The progress dialog of a calculation: the run starts at its timer's first tick and reports its
// stage texts and progress here; the abort button stops it at the next abort test.
#include <exception>
#include <string>

#include "calc/CalcRun.h"
#include "controls/Basic16.h"

class TButton;
class TGauge;
class TGroupBox;
class TMemo;
class TPanel;
class TTimer;

class TFCalcDlg : public TNoHelpForm, public TCalcReporter {
public:
    explicit TFCalcDlg(TComponent* owner);

    void FormActivate(TObject* Sender);
    void Btn_AbortCalcClick(TObject* Sender);
    // Runs the calculation object once; an exception it lets pass closes the dialog and is kept in
    // RunException for the caller.
    void Timer1Timer(TObject* Sender);

    // The stage text and the progress repaint their control at once.
    void StageText(const std::string& text) override;
    void SetProgress(int percent) override;
    // Lets pending messages run first, so that the abort button works during the run.
    bool AbortRequested() override;
    // Shows the dialog modally; its timer's first tick runs the calculation object. An exception
    // of the run passes on after the dialog closed.
    void Run(TCalcObject& calc) override;

    TButton* Btn_AbortCalc;
    TPanel* Panel1;
    TGroupBox* GroupBox1;
    TGauge* Gauge;
    TMemo* Mem_CalcInfo;
    TTimer* Timer1;
    bool AbortFlag = false;
    TCalcObject* Calc = nullptr;
    std::exception_ptr RunException;
};

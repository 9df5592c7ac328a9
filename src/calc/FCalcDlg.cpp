#include "calc/FCalcDlg.h"

#include <memory>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gauges.h"
#include "platform/gui/Edits.h"
#include "platform/gui/StdCtrls.h"


TFCalcDlg::TFCalcDlg(TComponent* owner) : TNoHelpForm(owner)
{
    SetName("FCalcDlg");
    SetCaption("Расчеты");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(420, 232);

    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetBounds(8, 8, 404, 32);
    Panel1->SetCaption("Ожидайте результаты расчетов");

    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetParent(this);
    GroupBox1->SetBounds(8, 48, 404, 136);
    GroupBox1->SetCaption("Этап расчетов");

    Mem_CalcInfo = new TMemo(GroupBox1);
    Mem_CalcInfo->SetParent(GroupBox1);
    Mem_CalcInfo->SetBounds(8, 20, 388, 72);
    Mem_CalcInfo->SetReadOnly(true);
    Mem_CalcInfo->SetTabStop(false);
    Mem_CalcInfo->Hint = "|Информация о ходе выполнения этапа расчетов.";

    Gauge = new TGauge(GroupBox1);
    Gauge->SetParent(GroupBox1);
    Gauge->SetBounds(8, 100, 388, 24);
    Gauge->Hint = "|Процент выполнения расчетов.";

    Btn_AbortCalc = new TButton(this);
    Btn_AbortCalc->SetParent(this);
    Btn_AbortCalc->SetBounds(110, 196, 200, 25);
    Btn_AbortCalc->SetCaption("Прерывание расчетов");
    Btn_AbortCalc->Hint = "|Прерывание выполнения расчетов.";
    Btn_AbortCalc->OnClick = [this](TObject* s) { Btn_AbortCalcClick(s); };
    OnShow = [this](TObject*) { SetActiveControl(Btn_AbortCalc); };

    Timer1 = new TTimer(this);
    Timer1->SetInterval(100);
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
}

void TFCalcDlg::FormActivate(TObject*) { AbortFlag = false; }

void TFCalcDlg::Btn_AbortCalcClick(TObject*)
{
    AbortFlag = true;
    SetModalResult(mrCancel);
}

void TFCalcDlg::Timer1Timer(TObject*)
{
    Timer1->SetEnabled(false);
    if (!Calc) return;
    try {
        // A run that ended before it began (its message shown) closes the dialog too.
        SetModalResult(Calc->Tick() ? mrOk : mrCancel);
    } catch (...) {
        RunException = std::current_exception();
        SetModalResult(mrAbort);
    }
}

void TFCalcDlg::StageText(const std::string& text)
{
    Mem_CalcInfo->SetText(text);
    Mem_CalcInfo->Repaint();
}

void TFCalcDlg::SetProgress(int percent)
{
    Gauge->SetProgress(percent);
    Gauge->Repaint();
}

bool TFCalcDlg::AbortRequested()
{
    Application->ProcessMessages();
    return AbortFlag;
}

void TFCalcDlg::Run(TCalcObject& calc)
{
    Calc = &calc;
    RunException = nullptr;
    CurrentCalcObject = &calc;
    // The first tick starts the run, also when the dialog waited before it was shown.
    Timer1->SetEnabled(true);
    ShowModal();
    const std::exception_ptr failure = RunException;
    CurrentCalcObject = nullptr;
    Calc = nullptr;
    if (failure) std::rethrow_exception(failure);
}

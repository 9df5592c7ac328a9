#include "controls/Progress.h"

#include <cmath>
#include <cstdio>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gauges.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"

namespace {

TF_Progress* gProgress = nullptr;

} // namespace

TF_Progress::TF_Progress(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetBorderStyle(bsToolWindow);
    SetBorderIcons(0);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetClientSize(312, 111);

    Gauge = new TGauge(this);
    Gauge->SetBounds(9, 9, 294, 20);
    Gauge->ForeColor = clLime;
    Gauge->SetParent(this);
    GaugeFrame = new TShape(this);
    GaugeFrame->SetBounds(8, 8, 296, 22);
    GaugeFrame->Brush->SetStyle(bsClear);
    GaugeFrame->SetParent(this);

    lblProgressInfo = new TLabel(this);
    lblProgressInfo->SetAutoSize(false);
    lblProgressInfo->SetAlignment(taCenter);
    lblProgressInfo->SetBounds(8, 12, 296, 14);
    lblProgressInfo->SetVisible(false);
    lblProgressInfo->SetParent(this);

    L_Msg = new TLabel(this);
    L_Msg->SetAutoSize(false);
    L_Msg->SetWordWrap(true);
    L_Msg->SetBounds(8, 36, 296, 28);
    L_Msg->SetParent(this);

    btnCancel = new TButton(this);
    btnCancel->SetCaption("Przerwij");
    btnCancel->SetBounds(312 - 8 - 75, 111 - 8 - 25, 75, 25);
    btnCancel->SetAnchors(akRight | akBottom);
    btnCancel->OnClick = [this](TObject*) { Cancelled = true; };
    btnCancel->SetParent(this);

    Timer1 = new TTimer(this);
    Timer1->SetEnabled(false);
    Timer1->SetInterval(100);
    Timer1->OnTimer = [this](TObject*) { TimerTick(); };
    OnShow = [this](TObject*) {
        if (Work) Timer1->SetEnabled(true);
    };
}

void TF_Progress::TimerTick()
{
    Timer1->SetEnabled(false);
    if (Work) Work();
    SetModalResult(mrOk);
}

void ShowProgress(const std::string& Caption, bool ShowCancel, bool ShowMessage, TProgressWork Work)
{
    if (!gProgress) gProgress = new TF_Progress(nullptr);
    TF_Progress* f = gProgress;
    f->Gauge->SetProgress(0);
    f->SetCaption(Caption);
    // The window keeps the layout it was made with; a reused one is shaped again.
    f->SetClientSize(312, 111);
    f->L_Msg->SetVisible(ShowMessage);
    f->btnCancel->SetVisible(ShowCancel);
    if (!ShowMessage) f->SetClientSize(f->ClientWidth(), f->ClientHeight() - (f->L_Msg->GetHeight() + 6));
    if (!ShowCancel) f->SetClientSize(f->ClientWidth(), f->btnCancel->GetTop() - 1);
    f->Work = std::move(Work);
    if (!f->Work) {
        f->Show();
        f->Update();
        return;
    }
    f->ShowModal();
    if (gProgress == f) gProgress = nullptr;
    delete f;
}

void ShowProgressById(int32_t CaptionId, bool ShowCancel, bool ShowMessage, TProgressWork Work)
{
    ShowProgress(LoadStr(static_cast<uint32_t>(CaptionId)), ShowCancel, ShowMessage, std::move(Work));
}

TF_Progress* ProgressWindow() { return gProgress; }

void SetProgressMessage(int32_t stringId)
{
    if (!gProgress) return;
    gProgress->L_Msg->SetCaption(LoadStr(static_cast<uint32_t>(stringId)));
    gProgress->L_Msg->Repaint();
}

void SetProgress(double percent)
{
    if (!gProgress) return;
    gProgress->Gauge->SetProgress(static_cast<int>(std::nearbyint(percent)));
    gProgress->Gauge->Repaint();
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %%", percent);
    gProgress->lblProgressInfo->SetCaption(text);
    if (gProgress->btnCancel->GetVisible()) Application->ProcessMessages();
}

void CloseProgress()
{
    TF_Progress* f = gProgress;
    if (!f) return;
    // A modal run frees its window itself when the routine is over.
    if (f->FormState() & fsModal) {
        f->SetModalResult(mrCancel);
        return;
    }
    gProgress = nullptr;
    f->Close();
    delete f;
}

bool ProgressCancelled() { return gProgress && gProgress->Cancelled; }

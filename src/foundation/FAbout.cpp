/*
 * Builds the program's about dialog from labels on a panel and an OK button, and can turn the same
 * form into a start-up splash. The constructor lays out the controls and works out the date to
 * show; ShowAsSplash then only hides, restyles and shows. ShowAboutBox runs the dialog modally,
 * while the splash appears without waiting for the user.
 */
#include "foundation/FAbout.h"

#include "foundation/MsgTitles.h"
#include "foundation/Internet.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"

TFAboutBox* SplashWindow = nullptr;

namespace {

// The parent is also the owner, so the label is freed with it.
TLabel* AboutLabel(TWinControl* parent, int top, const std::string& text)
{
    auto* label = new TLabel(parent);
    label->SetParent(parent);
    label->SetBounds(16, top, 360, 18);
    label->SetCaption(text);
    return label;
}

}  // namespace

TFAboutBox::TFAboutBox(TComponent* AOwner) : TForm(AOwner)
{
    SetName("AboutBox");
    SetCaption("О программе");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(400, 200);
    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetCaption("");
    Panel1->SetBounds(8, 8, 384, 150);
    L_ProgramTitle = AboutLabel(Panel1, 12, GetProgramTitle());
    L_Notice = AboutLabel(Panel1, 36, LoadStr(1001));
    L_Address = AboutLabel(Panel1, 60, LoadStr(700));
    L_VersionCaption = AboutLabel(Panel1, 110, "Версия от:");
    // Narrowed from 360 so that it ends at 16 + 80 = 96, before the date label that starts at 100
    // in the same row.
    L_VersionCaption->SetWidth(80);
    // The installed setup's date; a program without setup information shows the day it was built
    // (its executable's date), and one whose setup information cannot be read shows no date.
    std::string date;
    bool readable = true;
    try {
        VersionMarkerDate(19, 36, 2, date);
    } catch (const Exception&) {
        // Keeps a failed read apart from an empty date: only the empty date falls back to the
        // executable's.
        readable = false;
    }
    double built = 0;
    if (readable && date.empty() && FileAge(ExecutablePath(), built)) date = FormatDateTime("dd.mm.yyyy", built);
    L_ProgramVersionDate = AboutLabel(Panel1, 110, date);
    L_ProgramVersionDate->SetVisible(readable);
    L_ProgramVersionDate->SetLeft(100);
    L_ProgramVersionDate->SetWidth(200);
    Btn_OK = new TButton(this);
    Btn_OK->SetParent(this);
    Btn_OK->SetCaption("OK");
    Btn_OK->SetBounds(162, 166, 75, 25);
    Btn_OK->ModalResult = mrOk;
    Btn_OK->SetDefault(true);
    Btn_OK->Cancel = true;
}

void TFAboutBox::ShowAsSplash()
{
    Btn_OK->SetVisible(false);
    SetBorderIcons(0);
    SetBorderStyle(bsNone);
    Show();
    // Paints now instead of waiting for the message loop to deliver a paint message.
    Repaint();
}

void ShowAboutBox(TComponent* owner)
{
    TFAboutBox box(owner);
    box.ShowModal();
}

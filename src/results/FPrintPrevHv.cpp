#include "results/FPrintPrevHv.h"

#include "controls/DMPopupMenus.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "printing/PrintData.h"
#include "printing/PrintPrev.h"
#include "results/DMHv16_32Server.h"

namespace {
TLabel* NewMsgLabel(TPanel* panel, const char* name, const char* text, int top)
{
    auto* l = new TLabel(panel);
    l->SetName(name);
    l->SetParent(panel);
    l->SetAutoSize(false);
    l->SetAlignment(taCenter);
    l->SetCaption(text);
    l->SetBounds(0, top, panel->ClientWidth(), 20);
    l->SetAnchors(akLeft | akTop | akRight);
    return l;
}
}  // namespace

TF_PrintPrevHv::TF_PrintPrevHv(TComponent* AOwner) : TForm(AOwner)
{
    SetName("F_PrintPrevHv");
    SetCaption("Предварительный просмотр печати");
    Tag = 1015;
    HelpContext = 50100;
    SetClientSize(640, 480);
    if (Application && Application->MainForm && AOwner == Application->MainForm) SetFormStyle(fsMDIChild);
    SetWindowState(wsMaximized);

    PrintPrev = new TPrintPrev(this);
    PrintPrev->SetName("PrintPrev");
    PrintPrev->SetParent(this);
    PrintPrev->SetAlign(alClient);
    if (DM_dxBarPopUpMenus) PrintPrev->SetPopupMenu(DM_dxBarPopUpMenus->PMC_PrnPrev);
    PrintPrev->SetColor(clBtnFace);

    P_Msg = new TPanel(this);
    P_Msg->SetName("P_Msg");
    P_Msg->SetParent(this);
    P_Msg->SetCaption({});
    P_Msg->SetBounds(0, 0, 420, 64);
    Label1 = NewMsgLabel(P_Msg, "Label1", "Нет элементов, предназначенных для печати.", 12);
    Label2 = NewMsgLabel(P_Msg, "Label2", "Выполните расчеты снова или измениете формат печати.", 34);
    P_Msg->SetVisible(false);
    UpdateMsgPanel();
}

TF_PrintPrevHv::~TF_PrintPrevHv() { DM_Hv16_32Server().PrintPreviewClosed(this); }

void TF_PrintPrevHv::UpdateMsgPanel()
{
    if (FInLayout || !P_Msg || !PrintPrev) return;
    FInLayout = true;
    const TPrintData* data = PrintPrev->GetPrintData();
    if (!data || !PrintPrev->HasData()) {
        P_Msg->SetBounds((ClientWidth() - P_Msg->GetWidth()) / 2, (ClientHeight() - P_Msg->GetHeight()) / 2,
                         P_Msg->GetWidth(), P_Msg->GetHeight());
        P_Msg->SetVisible(true);
        P_Msg->BringToFront();
    } else {
        P_Msg->SetVisible(false);
    }
    FInLayout = false;
}

void TF_PrintPrevHv::Resize()
{
    TForm::Resize();
    UpdateMsgPanel();
}

void TF_PrintPrevHv::Activate()
{
    TForm::Activate();
    if (PrintPrev->CanFocus()) PrintPrev->SetFocus();
}

void TF_PrintPrevHv::RefreshPreview()
{
    TDM_Hv16_32Server& server = DM_Hv16_32Server();
    server.BuildGroupPrint();
    TPrintData* data = PrintPrev->GetPrintData();
    PrintPrev->SetPrintData(nullptr);
    PrintPrev->SetPrintData(data);
    UpdateMsgPanel();
}

void TF_PrintPrevHv::DoClose(TCloseAction& Action)
{
    TForm::DoClose(Action);
    Action = caFree;
}

#pragma once
// The print preview of the result print: the group print's pages, or a notice when nothing is
// chosen or there are no results.
#include "platform/gui/Forms.h"

class TLabel;
class TPanel;
class TPrintPrev;

class TF_PrintPrevHv : public TForm {
public:
    // An MDI child of the main window when there is one.
    explicit TF_PrintPrevHv(TComponent* AOwner);
    ~TF_PrintPrevHv() override;

    TPrintPrev* PrintPrev = nullptr;
    TPanel* P_Msg = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;

    // The server rebuilds the group print; the pages are laid out anew.
    void RefreshPreview();
    // Centres and shows the notice while there is nothing to print, else hides it.
    void UpdateMsgPanel();

protected:
    void Activate() override;
    void DoClose(TCloseAction& Action) override;
    void Resize() override;

private:
    bool FInLayout = false;
};

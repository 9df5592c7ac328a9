#pragma once
// The about box; at start-up it also serves as the splash window.
#include "platform/gui/Forms.h"

class TButton;
class TLabel;
class TPanel;

class TFAboutBox : public TForm {
public:
    explicit TFAboutBox(TComponent* AOwner);
    // Without border, border icons and OK button, shown and painted at once.
    void ShowAsSplash();

    TPanel* Panel1 = nullptr;
    TLabel* L_ProgramTitle = nullptr;
    TLabel* L_Notice = nullptr;
    TLabel* L_Address = nullptr;
    TLabel* L_VersionCaption = nullptr;
    // The installed setup's date, the build's without the setup-information file; hidden when
    // that file cannot be read.
    TLabel* L_ProgramVersionDate = nullptr;
    TButton* Btn_OK = nullptr;
};

// The splash window between its showing and the main window's creation.
extern TFAboutBox* SplashWindow;
// The about box, modal, owned by the owner and freed when closed.
void ShowAboutBox(TComponent* owner);

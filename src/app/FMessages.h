#pragma once
// The windows of the messages from the maker: the two pop-up windows that show one message's
// page, the archive of past messages with its settings, and the messages options.
#include "platform/gui/Forms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TLabel;
class TPanel;
class TWebBrowser;
struct TMessagesOptions;

// A form that is one browser.
class TF_WebBrowser : public TForm {
public:
    explicit TF_WebBrowser(TComponent* AOwner);
    TWebBrowser* WebBrowser = nullptr;
};

// The central pop-up: the page above a closing panel.
class TF_ImportantMsg : public TF_WebBrowser {
public:
    explicit TF_ImportantMsg(TComponent* AOwner);
    TPanel* ClosePanel = nullptr;
    TButton* BtnClose = nullptr;
};

// The side pop-up that slides in at the lower right corner.
class TF_NormalMsg : public TF_WebBrowser {
public:
    explicit TF_NormalMsg(TComponent* AOwner);
    TPanel* ClosePanel = nullptr;
    TButton* BtnClose = nullptr;
};

// The archive: its page beside the settings that choose the messages it lists.
class TF_MessagesArchive : public TForm {
public:
    // The settings show the options and change them as the user changes them; OnSettingsChange
    // follows each change.
    TF_MessagesArchive(TComponent* AOwner, TMessagesOptions& Options);
    TWebBrowser* WebBrowser = nullptr;
    TPanel* SettingsPanel = nullptr;
    TCheckBox* CB_ShowUrgent = nullptr;
    TCheckBox* CB_ShowCentral = nullptr;
    TCheckBox* CB_ShowSide = nullptr;
    TCheckBox* CB_ShowBasic = nullptr;
    TCheckBox* CB_ShowClosed = nullptr;
    TComboBox* LUpCB_ArchiveRange = nullptr;
    TComboBox* LUpCB_SortMsg = nullptr;
    TComboBox* LUpCB_Msg4Page = nullptr;
    TButton* BitBtn1 = nullptr;
    TButton* b_CheckNew = nullptr;
    TNotifyEvent OnSettingsChange;

private:
    TMessagesOptions& FOptions;
};

class TF_MessagesOptions : public TForm {
public:
    TF_MessagesOptions(TComponent* AOwner, TMessagesOptions& Options, bool DisplayLocked);
    TCheckBox* CB_DisplMsg = nullptr;
    TButton* B_HistMsg = nullptr;
    TButton* B_Close = nullptr;
    // Browses the messages catalog.
    TButton* Button1 = nullptr;
};

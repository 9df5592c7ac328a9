#pragma once
// The questions and notices of the update check: an update exists (with its options), no update
// exists, the update was downloaded.
#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TLabel;

// The modal result of "Опции...": the options are shown, then the question again.
constexpr TModalResult mrUpdateOptions = 100;

// A fixed text above a row of buttons, captioned "Автоматическое обновление".
class TF_UpdateMsg : public TForm {
public:
    TF_UpdateMsg(TComponent* AOwner, const std::string& Name, const std::string& Text);
    TLabel* L_Text = nullptr;

protected:
    // A button of the row, left to right; the first is the default one.
    TButton* AddButton(const std::string& Name, const std::string& Caption, TModalResult Result);

private:
    int FButtons = 0;
};

class TF_UpdateExistsMsg : public TF_UpdateMsg {
public:
    explicit TF_UpdateExistsMsg(TComponent* AOwner);
    TButton* Btn_yes = nullptr;
    TButton* Btn_no = nullptr;
    TButton* Btn_Options = nullptr;
};

class TF_UpdateNotExistsMsg : public TF_UpdateMsg {
public:
    explicit TF_UpdateNotExistsMsg(TComponent* AOwner);
    TButton* Btn_Ok = nullptr;
};

class TF_UpdateDownloadedMsg : public TF_UpdateMsg {
public:
    explicit TF_UpdateDownloadedMsg(TComponent* AOwner);
    TButton* Btn_Yes = nullptr;
    TButton* Btn_No = nullptr;
};

// Shows the window modally and answers its result; in silent mode nothing is shown and the
// answer is mrNone, as a silent question's.
TModalResult RunUpdateMsg(TF_UpdateMsg& Form);

#pragma once
// The message routine: every failure, warning, question and help text of the program reaches
// the user through ShowMessageBoxExt and its wrappers, or, in silent mode, the silent-mode log.
// The routine never raises to its caller.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Format.h"

// Flags: bits 0..3 the button set (0..12; 13..15 no buttons), bits 4..7 the icon kind.
constexpr int mbsOk = 0, mbsOkClose = 1, mbsAbortRetryIgnore = 2, mbsYesNoClose = 3, mbsYesNo = 4,
              mbsRetryClose = 5, mbsYesNoSkipClose = 6, mbsYesNoSkipSkipAllClose = 7,
              mbsYesNoIgnoreIgnoreAllClose = 8, mbsYesYesAllNoNoAllClose = 9, mbsYesYesAllNoNoAllSkipClose = 10,
              mbsYesYesAllNoNoAllSkipSkipAllClose = 11, mbsYesYesAllNoNoAllIgnoreIgnoreAllClose = 12;
constexpr int mbiError = 16, mbiQuestion = 32, mbiWarning = 48, mbiInformation = 64, mbiUser = 128;

// Answers: the code of the pressed button; 2 also for Escape, 0 when the box closed otherwise.
constexpr int mbrOk = 1, mbrClose = 2, mbrAbort = 3, mbrRetry = 4, mbrIgnore = 5, mbrYes = 6, mbrNo = 7,
              mbrSkip = 10, mbrSkipAll = 11, mbrIgnoreAll = 12, mbrNoToAll = 13, mbrYesToAll = 14;

// When false every wrapper answers 1 at once; nothing is shown or logged.
extern bool MessagesEnabled;
// Set by the start-up for the switch "/S": messages go to the log instead of the screen.
extern bool SilentMode;
extern bool SilentLogEnabled;
extern std::string SilentLogFileName;

// The six titles of the message boxes, set by the start-up before any message is shown.
enum TMessageTitle { mtPlain, mtWarning, mtSeriousWarning, mtError, mtHelp, mtConfirmation };
extern std::string MessageTitles[6];

// The result codes of button set 0..15, left to right (empty for 13..15).
const std::vector<int>& ButtonSetCodes(int set);

int ShowMessageBoxExt(const std::string& text, const std::string& caption, int flags);
// What the message boxes ask of the layers above: the window that shows a message and answers
// the code of the button pressed. The message windows live above this layer; the shell installs
// theirs first thing at start-up. Until one is installed a message gets the answer of its
// default button, as in silent mode.
class TMessageServices {
public:
    virtual ~TMessageServices() = default;
    virtual int ShowMessageBox(const std::string& text, const std::string& caption, int flags);
};
TMessageServices* SetMessageServices(TMessageServices* services);
TMessageServices& MessageServices();
// The text of a message code (low 16 bits: the string number) with the arguments formatted in;
// every "|" becomes a line break.
int ShowMessageById(const std::string& caption, uint32_t messageCode, int flags, const TFormatArgs& args = {});
int ShowMessageText(const std::string& caption, const std::string& text, int flags, const TFormatArgs& args = {});

int ShowInfoFmtById(uint32_t messageCode, const TFormatArgs& args);
int ShowInfoById(uint32_t messageCode);
int ShowInfo(const std::string& text);
int ShowHelpText(const std::string& text);
int ShowErrorFmtById(uint32_t messageCode, const TFormatArgs& args);
int ShowErrorById(uint32_t messageCode);
int ShowErrorFmt(const std::string& text, const TFormatArgs& args);
int ShowError(const std::string& text);
int ShowWarningFmtById(uint32_t messageCode, const TFormatArgs& args);
int ShowWarningById(uint32_t messageCode);
int ShowWarning(const std::string& text);
int ShowSeriousWarning(const std::string& text);
int ConfirmFmtById(uint32_t messageCode, const TFormatArgs& args);
int ConfirmById(uint32_t messageCode);
int ConfirmCancelFmtById(uint32_t messageCode, const TFormatArgs& args);

// Start-up and shut-down: exceptions that reach the message loop are shown through ShowError.
void InitMsgBoxUnit();
void DoneMsgBoxUnit();

// The line the silent-mode log receives for a message.
std::string SilentLogLine(const std::string& caption, const std::string& text);

class TControl;
class TComponent;
class TMonitor;
struct TRect;

// F1 (112) shows the long part of the control's hint as help (Key becomes 0); any other key
// answers 1 at once.
int ShowHintAsHelp(TControl* Control, uint16_t& Key);
// A windowed control: ShowHintAsHelp with F1; another control shows its whole hint.
int ShowControlHintHelp(TControl* Control);
// Turns the next message sent to a window procedure into nothing when it is WM_HELP.
void SuppressNextHelpMessage();
// The control's rectangle on the screen (empty for a component that is no control).
TRect ControlScreenRect(TComponent* Component);
// The monitor whose area holds the top-left corner of ControlScreenRect strictly inside its
// left and top edges; the first monitor when none does.
TMonitor* ControlMonitor(TComponent* Component);

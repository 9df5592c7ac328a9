#include "foundation/MsgBox.h"

#include <fstream>

#include "foundation/FileRoutines.h"
#include "foundation/Services.h"
#include "foundation/SharedUtils.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Dialogs.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StrTables.h"
#include "foundation/Imprint.h"

bool MessagesEnabled = true;
bool SilentMode = false;
bool SilentLogEnabled = false;
std::string SilentLogFileName;
std::string MessageTitles[6];
std::string ImprintTexts[2];
std::string AppFirmText;
std::string AppTitleText;

namespace {

// Where nobody can answer, a question gets the answer of its first (default) button.
int DefaultAnswer(int flags)
{
    const auto& codes = ButtonSetCodes(flags);
    return codes.empty() ? 0 : codes.front();
}

} // namespace

int TMessageServices::ShowMessageBox(const std::string&, const std::string&, int flags) { return DefaultAnswer(flags); }

TMessageServices* SetMessageServices(TMessageServices* services) { return ServiceSlot<TMessageServices>().Set(services); }
TMessageServices& MessageServices() { return ServiceSlot<TMessageServices>().Get(); }

std::string ImprintLine()
{
    std::string line;
    for (const std::string& part : {ImprintTexts[0], ImprintTexts[1], LoadStr(1002)}) {
        if (part.empty()) continue;
        if (!line.empty()) line += ' ';
        line += part;
    }
    return line;
}

namespace {

std::string ReplaceBars(std::string s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '|') out += "\r\n";
        else out += c;
    }
    return out;
}

// Appends one line to the log, creating the file when it is missing; a failure to write is
// dropped, since the routine never raises to its caller.
void AppendSilentLog(const std::string& line)
{
    std::ofstream f(SilentLogFileName, std::ios::out | std::ios::app | std::ios::binary);
    if (!f) return;
    const std::string bytes = Utf8ToAnsi(line) + "\r\n";
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Shows the program's box over the active window's monitor and answers its result.
int ShowInWindow(const std::string& text, const std::string& caption, int flags)
{
    if (!ServiceSlot<TMessageServices>().Installed()) return DefaultAnswer(flags);
    TCustomForm* active = Screen ? Screen->ActiveForm() : nullptr;
    const uint64_t activeSerial = active ? active->Serial() : 0;
    const TRect appRect = Application->GetWindowRect();
    bool moved = false;
    if (active && Screen) {
        TMonitor* mine = Screen->MonitorFromWindow(active);
        TMonitor* app = Screen->MonitorFromRect(appRect);
        if (mine != app) {
            // The box opens on the monitor of the application window: move that one over.
            const TRect m = mine->BoundsRect;
            Application->SetWindowPos(m.Left + m.Width() / 2, m.Top + m.Height() / 2);
            moved = true;
        }
    }
    // Put back whatever happens inside the box.
    struct TRestore {
        bool Moved;
        TRect Rect;
        uint64_t Active;
        ~TRestore()
        {
            if (Moved) Application->SetWindowPos(Rect.Left, Rect.Top);
            if (auto* f = dynamic_cast<TCustomForm*>(FindControlBySerial(Active)); f && f->GetVisible()) {
                try {
                    f->SetFocus();
                } catch (const std::exception&) {
                }
            }
        }
    } restore{moved, appRect, activeSerial};
    return MessageServices().ShowMessageBox(text, caption, flags);
}

} // namespace

const std::vector<int>& ButtonSetCodes(int set)
{
    static const std::vector<int> sets[16] = {
        {mbrOk},
        {mbrOk, mbrClose},
        {mbrAbort, mbrRetry, mbrIgnore},
        {mbrYes, mbrNo, mbrClose},
        {mbrYes, mbrNo},
        {mbrRetry, mbrClose},
        {mbrYes, mbrNo, mbrSkip, mbrClose},
        {mbrYes, mbrNo, mbrSkip, mbrSkipAll, mbrClose},
        {mbrYes, mbrNo, mbrIgnore, mbrIgnoreAll, mbrClose},
        {mbrYes, mbrYesToAll, mbrNo, mbrNoToAll, mbrClose},
        {mbrYes, mbrYesToAll, mbrNo, mbrNoToAll, mbrSkip, mbrClose},
        {mbrYes, mbrYesToAll, mbrNo, mbrNoToAll, mbrSkip, mbrSkipAll, mbrClose},
        {mbrYes, mbrYesToAll, mbrNo, mbrNoToAll, mbrIgnore, mbrIgnoreAll, mbrClose},
        {}, {}, {}};
    return sets[set & 0xF];
}

void InitMsgBoxUnit()
{
    SetShowExceptionHandler([](const std::string& message) { ShowError(message); });
}

void DoneMsgBoxUnit()
{
    SetShowExceptionHandler(nullptr);
    SetMessageServices(nullptr);
}

std::string SilentLogLine(const std::string& caption, const std::string& text)
{
    // Caption and text are stripped each on its own: stripped as one line, a "¤" of the text
    // would pair with the one before the caption and cut both away.
    return "   V6311463!! " + StripTextMarkup(caption) + ": " + StripTextMarkup(text);
}

int ShowMessageBoxExt(const std::string& text, const std::string& caption, int flags)
{
    try {
        if (SilentMode) {
            if (SilentLogEnabled) AppendSilentLog(SilentLogLine(caption, text));
            return DefaultAnswer(flags);
        }
        if (IsAppDataCommandLine(false)) return 0;
        return ShowInWindow(text, caption, flags);
    } catch (const std::exception&) {
        return 0;
    }
}

namespace {

// The focused control before a message, given the focus back afterwards when it still can.
class TFocusKeeper {
public:
    TFocusKeeper()
    {
        if (Screen && Screen->ActiveControl()) FSerial = Screen->ActiveControl()->Serial();
    }
    ~TFocusKeeper()
    {
        if (!FSerial) return;
        auto* c = dynamic_cast<TWinControl*>(FindControlBySerial(FSerial));
        try {
            if (c && c->CanFocus() && !c->Focused()) c->SetFocus();
        } catch (const std::exception&) {
        }
    }

private:
    uint64_t FSerial = 0;
};

} // namespace

int ShowMessageById(const std::string& caption, uint32_t messageCode, int flags, const TFormatArgs& args)
{
    if (!MessagesEnabled) return 1;
    TFocusKeeper focus;
    std::string text;
    try {
        text = args.empty() ? LoadStr(messageCode) : FmtLoadStr(messageCode, args);
    } catch (const std::exception&) {
        // Arguments that do not fit the text: the text is shown without them.
        text = LoadStr(messageCode);
    }
    return ShowMessageBoxExt(ReplaceBars(std::move(text)), caption, flags);
}

int ShowMessageText(const std::string& caption, const std::string& text, int flags, const TFormatArgs& args)
{
    if (!MessagesEnabled) return 1;
    TFocusKeeper focus;
    std::string shown = ReplaceBars(text);
    if (!args.empty()) {
        try {
            shown = Format(shown, args);
        } catch (const std::exception&) {
        }
    }
    return ShowMessageBoxExt(shown, caption, flags);
}

int ShowInfoFmtById(uint32_t code, const TFormatArgs& args) { return ShowMessageById(MessageTitles[mtPlain], code, 64, args); }
int ShowInfoById(uint32_t code) { return ShowMessageById(MessageTitles[mtPlain], code, 64); }
int ShowInfo(const std::string& text) { return ShowMessageText(MessageTitles[mtPlain], text, 64); }
int ShowHelpText(const std::string& text) { return ShowMessageText(MessageTitles[mtHelp], text, 64); }
int ShowErrorFmtById(uint32_t code, const TFormatArgs& args) { return ShowMessageById(MessageTitles[mtError], code, 16, args); }
int ShowErrorById(uint32_t code) { return ShowMessageById(MessageTitles[mtError], code, 16); }
int ShowErrorFmt(const std::string& text, const TFormatArgs& args) { return ShowMessageText(MessageTitles[mtError], text, 16, args); }
int ShowError(const std::string& text) { return ShowMessageText(MessageTitles[mtError], text, 16); }
int ShowWarningFmtById(uint32_t code, const TFormatArgs& args) { return ShowMessageById(MessageTitles[mtWarning], code, 49, args); }
int ShowWarningById(uint32_t code) { return ShowMessageById(MessageTitles[mtWarning], code, 49); }
int ShowWarning(const std::string& text) { return ShowMessageText(MessageTitles[mtWarning], text, 49); }
int ShowSeriousWarning(const std::string& text) { return ShowMessageText(MessageTitles[mtSeriousWarning], text, 129); }
int ConfirmFmtById(uint32_t code, const TFormatArgs& args) { return ShowMessageById(MessageTitles[mtConfirmation], code, 52, args); }
int ConfirmById(uint32_t code) { return ShowMessageById(MessageTitles[mtConfirmation], code, 52); }
int ConfirmCancelFmtById(uint32_t code, const TFormatArgs& args) { return ShowMessageById(MessageTitles[mtConfirmation], code, 35, args); }

// ---------------------------------------------------------------- help from hints

int ShowHintAsHelp(TControl* Control, uint16_t& Key)
{
    if (Key != VK_F1 || !Control) return 1;
    std::string hint;
    TextServices().ResolveText(Control->Hint, hint);
    const std::string help = GetLongHint(hint);
    TControl* holder = Control;
    while (holder->HelpContext == 0 && holder->GetParent()) holder = holder->GetParent();
    if (help.empty()) return 1;
    // No other help may start for this key while the hint is shown.
    const int saved = holder->HelpContext;
    holder->HelpContext = -1;
    const uint64_t serial = holder->Serial();
    Key = 0;
    const int result = ShowHelpText(help);
    if (FindControlBySerial(serial) == holder) holder->HelpContext = saved;
    return result;
}

int ShowControlHintHelp(TControl* Control)
{
    if (!Control) return 1;
    if (dynamic_cast<TWinControl*>(Control)) {
        uint16_t key = VK_F1;
        return ShowHintAsHelp(Control, key);
    }
    std::string hint;
    TextServices().ResolveText(Control->Hint, hint);
    return ShowHelpText(hint);
}

void SuppressNextHelpMessage()
{
    if (CallWndProcHookInstalled()) return;
    SetCallWndProcHook([](TMessage& m) {
        if (m.Msg != WM_HELP) return false;
        m.Msg = 0;
        return true;
    });
}

TRect ControlScreenRect(TComponent* Component)
{
    if (auto* w = dynamic_cast<TWinControl*>(Component)) {
        if (auto* f = dynamic_cast<TCustomForm*>(w); f && !f->GetParent()) return f->BoundsRect();
        const TPoint o = w->GetParent() ? w->GetParent()->ClientToScreen({w->GetLeft(), w->GetTop()}) : w->ClientOrigin();
        return Bounds(o.X, o.Y, w->GetWidth(), w->GetHeight());
    }
    if (auto* c = dynamic_cast<TControl*>(Component)) {
        const TPoint o = c->ClientOrigin();
        return Bounds(o.X, o.Y, c->GetWidth(), c->GetHeight());
    }
    return {};
}

TMonitor* ControlMonitor(TComponent* Component)
{
    if (!Screen) return nullptr;
    const TPoint p = ControlScreenRect(Component).TopLeft();
    for (int i = 0; i < Screen->MonitorCount(); ++i) {
        const TRect& r = Screen->Monitors(i)->BoundsRect;
        if (p.X > r.Left && p.X < r.Right && p.Y > r.Top && p.Y < r.Bottom) return Screen->Monitors(i);
    }
    return Screen->Monitors(0);
}

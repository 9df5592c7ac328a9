#include "foundation/MsgBox16.h"

#include "foundation/HvFileStream.h"
#include "foundation/MsgBox.h"
#include "foundation/Utils16.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

bool MessagesOn16 = true;

namespace {

constexpr int CaptionProgram = 50000;
constexpr int CaptionError = 50001;
constexpr int CaptionInfo = 50003;
constexpr int CaptionConfirm = 50004;

constexpr int MbIconStop = 16;
constexpr int MbIconInformation = 64;
constexpr int MbYesNoCancelQuestion = 35;
constexpr int MbYesNoQuestion = 36;
constexpr int MbYesNoStop = 20;

std::string FormatText(const std::string& text, const TFormatArgs& args)
{
    if (args.empty()) return text;
    try {
        return Format(text, args);
    } catch (const EConvertError&) {
        return text;
    }
}

// Remembers the focused control across a box and gives the focus back; forgets it when the
// control is freed meanwhile.
class TFocusKeeper16 : public TComponent {
public:
    TFocusKeeper16() : TComponent(nullptr), FControl(Screen ? Screen->ActiveControl() : nullptr)
    {
        if (FControl) FControl->FreeNotification(this);
    }
    ~TFocusKeeper16() override
    {
        if (FControl) FControl->RemoveFreeNotification(this);
    }
    void Restore()
    {
        if (FControl && Screen && Screen->ActiveControl() != FControl) SetFocusSafe(FControl);
    }

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        if (operation == opRemove && component == FControl) FControl = nullptr;
        TComponent::Notification(component, operation);
    }

private:
    TWinControl* FControl;
};

}  // namespace

std::string LoadResStr16(int id)
{
    // A text of no more bytes than the limit has no more characters either: kept whole without
    // counting them (many layers and dialogs ask for their texts over and over).
    std::string text = LoadStr(static_cast<uint32_t>(id));
    return text.size() <= 1023 ? text : Utf8Left(text, 1023);
}

const char* LoadResText(int id)
{
    TextBuffer16 = LoadResStr16(id);
    return TextBuffer16.c_str();
}

std::string FormatMessage16(int id, const TFormatArgs& args)
{
    return FormatText(LoadResStr16(id), args);
}

int MessageBox16(int captionId, const std::string& text, int flags)
{
    if (!MessagesOn16) return 0;
    const std::string caption = LoadResStr16(captionId == 0 ? CaptionProgram : captionId);
    // The newer routine writes the silent-mode log and answers the default button.
    if (SilentMode) return ShowMessageBoxExt(text, caption, flags);
    TFocusKeeper16 focus;
    const int result = MessageBox(text, caption, static_cast<uint32_t>(flags) | MB_TASKMODAL);
    focus.Restore();
    return result;
}

int MessageBoxFmtId16(int captionId, int textId, int flags, const TFormatArgs& args)
{
    return MessageBox16(captionId, FormatMessage16(textId, args), flags);
}

int ShowErrorFmtId(int textId, const TFormatArgs& args)
{
    return MessageBoxFmtId16(CaptionError, textId, MbIconStop, args);
}

int ShowInfoId16(int textId, const TFormatArgs& args)
{
    return MessageBoxFmtId16(CaptionInfo, textId, MbIconInformation, args);
}

int ShowNoteId16(int textId, const TFormatArgs& args)
{
    return MessageBoxFmtId16(CaptionConfirm, textId, MbIconInformation, args);
}

int ShowErrorFmt16(const std::string& format, const TFormatArgs& args)
{
    return MessageBox16(CaptionError, FormatText(format, args), MbIconStop);
}

int ShowInfoFmt16(const std::string& format, const TFormatArgs& args)
{
    return MessageBox16(CaptionInfo, FormatText(format, args), MbIconInformation);
}

int ShowErrorCaption(int captionId, const std::string& text)
{
    return MessageBox16(captionId == 0 ? CaptionError : captionId, text, MbIconStop);
}

int AskYesNoCancelId(int textId, const TFormatArgs& args)
{
    return MessageBoxFmtId16(CaptionConfirm, textId, MbYesNoCancelQuestion, args);
}

int AskYesNoId(int textId, const TFormatArgs& args)
{
    return MessageBoxFmtId16(CaptionConfirm, textId, MbYesNoQuestion, args);
}

int AskYesNoErrorId16(int textId, const TFormatArgs& args)
{
    return MessageBoxFmtId16(CaptionError, textId, MbYesNoStop, args);
}

std::string HintSecondPart(const std::string& hint)
{
    const size_t bar = hint.find('|');
    return bar == std::string::npos ? std::string() : Utf8Left(std::string_view(hint).substr(bar + 1), 255);
}

void ShowControlHintOnF1(TControl* control, uint16_t& key)
{
    constexpr uint16_t VkF1 = 112;
    if (key != VkF1 || !control) return;
    const std::string help = HintSecondPart(control->Hint);
    if (Trim(help).empty()) return;
    ShowInfoFmt16(help);
    key = 0;
}

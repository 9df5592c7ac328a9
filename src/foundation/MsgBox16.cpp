#include "foundation/MsgBox16.h"

#include "foundation/HvFileStream.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Dialogs.h"
#include "platform/rtl/StrTables.h"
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

}  // namespace

std::string LoadResStr16(int id)
{
    return Utf8Left(LoadStr(static_cast<uint32_t>(id)), 1023);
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
    return MessageBox(text, caption, static_cast<uint32_t>(flags) | MB_TASKMODAL);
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

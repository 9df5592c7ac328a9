#pragma once
// Message texts and message boxes of the older generation: the system's task-modal box.
// Every box answers the button pressed, or 0 without being shown while MessagesOn16 is off;
// in silent mode the message goes to the silent-mode log as the newer routine's do.
#include <string>

#include "platform/rtl/Format.h"

class TControl;

// Off while a control reads its text silently.
extern bool MessagesOn16;

// String id's text, cut to 1023 characters.
std::string LoadResStr16(int id);
// The same text kept in TextBuffer16.
const char* LoadResText(int id);
// String id's text formatted with the arguments; a text that does not take them is
// answered unformatted.
std::string FormatMessage16(int id, const TFormatArgs& args);

int MessageBox16(int captionId, const std::string& text, int flags);
int MessageBoxFmtId16(int captionId, int textId, int flags, const TFormatArgs& args);
int ShowErrorFmtId(int textId, const TFormatArgs& args = {});
int ShowInfoId16(int textId, const TFormatArgs& args = {});
int ShowNoteId16(int textId, const TFormatArgs& args = {});
int ShowErrorFmt16(const std::string& format, const TFormatArgs& args = {});
int ShowInfoFmt16(const std::string& format, const TFormatArgs& args = {});
int ShowErrorCaption(int captionId, const std::string& text);
int AskYesNoCancelId(int textId, const TFormatArgs& args = {});
int AskYesNoId(int textId, const TFormatArgs& args = {});
int AskYesNoErrorId16(int textId, const TFormatArgs& args = {});

// The part of a hint after its first "|" (empty without one), at most 255 characters.
std::string HintSecondPart(const std::string& hint);
// On F1 (key 112) shows the second part of the control's hint, when it is not blank, as
// information and sets the key to 0.
void ShowControlHintOnF1(TControl* control, uint16_t& key);

/*
 * Provides the one styles object, built on first use, and an in-place text editor that always
 * declines.
 */
#include "app/DMStyles.h"

// A text colour of 255 gives "!C255¤"; the two escaped bytes are the UTF-8 form of "¤".
std::string TDM_Styles::DefaultValuePrefix() const { return "!C" + std::to_string(St_DefaultValue.TextColor) + "\xC2\xA4"; }

TDM_Styles* DM_Styles()
{
    static TDM_Styles styles;
    return &styles;
}

bool EditTextInEditor(TControl*, bool, bool, const TSetTextEvent&, const std::string&, int, int) { return false; }

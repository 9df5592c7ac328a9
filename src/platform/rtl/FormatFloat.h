#pragma once
// Numbers formatted by a picture, as the class library's FormatFloat: "0" a digit that is always
// shown, "#" a digit shown when significant, the first "." the decimal separator, "," anywhere
// among the integer digits groups thousands, "E+00" / "E-0" an exponent, texts in quotes and
// other characters literal; up to three sections for positive, negative and zero values
// separated by ";". The separators are the locale's (FormatSettings).
#include <string>
#include <string_view>

#include "platform/rtl/SysUtils.h"

std::string FormatFloat(std::string_view Picture, double Value);
std::string FormatFloat(std::string_view Picture, double Value, const TFormatSettings& Settings);

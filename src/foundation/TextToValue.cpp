#include "foundation/TextToValue.h"

#include "foundation/EmptyValues.h"
#include "platform/rtl/SysUtils.h"

bool StrToFloatPlain(const std::string& text, double& value)
{
    std::string s = text;
    for (char& c : s)
        if (c == ',') c = '.';
    if (!TryStrToFloat(s, value, ".")) {
        value = EmptyReal;
        return false;
    }
    return true;
}

bool StrToInt64Plain(const std::string& text, int64_t& value)
{
    if (!TryStrToInt64(text, value)) {
        value = static_cast<int64_t>(0x8000000000000001ULL);
        return false;
    }
    return true;
}

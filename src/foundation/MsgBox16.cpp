#include "foundation/MsgBox16.h"

std::string LoadResStr16(int id)
{
    return {};
}

std::string FormatMessage16(int id, const std::vector<std::string>& args)
{
    return LoadResStr16(id);
}

#pragma once
// Message texts and message boxes of the older generation.
#include <string>
#include <vector>

// String id's text, cut to 1023 characters.
std::string LoadResStr16(int id);
// String id's text formatted with text arguments.
std::string FormatMessage16(int id, const std::vector<std::string>& args);

#pragma once
// File and path routines. Paths are UTF-8 with "/" as the delimiter.
#include <string>
#include <string_view>

constexpr char PathDelim = '/';

// The running program's file and its folder.
std::string ExecutablePath();
std::string ExecutableFolder();

std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);

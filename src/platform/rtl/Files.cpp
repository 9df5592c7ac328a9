#include "platform/rtl/Files.h"

#include <climits>
#include <unistd.h>

std::string ExecutablePath()
{
    std::string buf(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0) return {};
    buf.resize(static_cast<size_t>(n));
    return buf;
}

std::string ExecutableFolder()
{
    const std::string exe = ExecutablePath();
    const size_t slash = exe.rfind(PathDelim);
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

std::string IncludeTrailingPathDelimiter(std::string_view path)
{
    std::string r(path);
    if (r.empty() || r.back() != PathDelim) r += PathDelim;
    return r;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path)
{
    std::string r(path);
    if (r.size() > 1 && r.back() == PathDelim) r.pop_back();
    return r;
}

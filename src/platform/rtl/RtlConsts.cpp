#include "platform/rtl/RtlConsts.h"

#include <cerrno>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrTables.h"

namespace {

// The general text, "%d" the number.
constexpr uint32_t SSystemError = 50750;

// The error numbers a file, folder or process operation of the program can meet.
constexpr struct {
    int Code;
    uint32_t Text;
} SysErrorTexts[] = {
    {ENOENT, 50751},      {EACCES, 50752},  {EPERM, 50753},  {EISDIR, 50754},  {ENOTDIR, 50755},
    {EROFS, 50756},       {ENOSPC, 50757},  {EDQUOT, 50758}, {EEXIST, 50759},  {EIO, 50760},
    {EMFILE, 50761},      {ENFILE, 50762},  {ENAMETOOLONG, 50763},             {ELOOP, 50764},
    {EBUSY, 50765},       {ETXTBSY, 50766}, {EXDEV, 50767},  {EINVAL, 50768},  {EFBIG, 50769},
    {ENOMEM, 50770},      {ENOTEMPTY, 50771},                {EAGAIN, 50772},  {EINTR, 50773},
    {ENOEXEC, 50774},     {ENXIO, 50775},   {ENODEV, 50776}, {ESTALE, 50777},
};

}  // namespace

std::string SysErrorMessage(int code)
{
    for (const auto& e : SysErrorTexts)
        if (e.Code == code) return LoadStr(e.Text);
    return FmtLoadStr(SSystemError, {code});
}

std::string FileErrorText(uint32_t id, const std::string& name, int code)
{
    return FmtLoadStr(id, {name, SysErrorMessage(code)});
}

std::string FileFailureReason(const std::string& fileName, bool writing, uint32_t otherwise)
{
    // A file to be written that is not there yet needs a writable folder.
    std::string path = fileName;
    if (writing && ::access(fileName.c_str(), F_OK) != 0) {
        const size_t slash = fileName.rfind('/');
        path = slash == std::string::npos ? "." : slash == 0 ? "/" : fileName.substr(0, slash);
    }
    if (::access(path.c_str(), writing ? W_OK : R_OK) != 0) return SysErrorMessage(errno);
    return LoadStr(otherwise);
}

std::string FileMessage(const std::string& fileName, const std::string& message)
{
    if (fileName.empty() || message.find(fileName) != std::string::npos) return message;
    return FmtLoadStr(SFileMessage, {fileName, message});
}

void RaiseInOutError(uint32_t id, const std::string& name, int code) { throw EInOutError(FileErrorText(id, name, code), code); }

#include "platform/rtl/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

TAtomicFile::TAtomicFile(std::string target, TAtomicFileOptions options)
    : FTarget(std::move(target)), FOptions(std::move(options))
{
    if (FOptions.TempName.empty()) FOptions.TempName = FTarget + ".tmp";
}

TAtomicFile::~TAtomicFile()
{
    if (!FDone) std::remove(FOptions.TempName.c_str());
}

int TAtomicFile::Commit()
{
    FDone = true;
    std::error_code error;
    if (!FOptions.BackupName.empty() && std::filesystem::exists(FTarget, error))
        std::filesystem::copy_file(FTarget, FOptions.BackupName, std::filesystem::copy_options::overwrite_existing,
                                   error);
    if (!error) std::filesystem::rename(FOptions.TempName, FTarget, error);
    if (!error) return 0;
    if (!FOptions.KeepTempOnFailure) std::remove(FOptions.TempName.c_str());
    return error.value() ? error.value() : EIO;
}

int TryWriteFileAtomic(const std::string& target, std::string_view bytes, TAtomicFileOptions options)
{
    TAtomicFile file(target, std::move(options));
    {
        std::ofstream out(file.TempName(), std::ios::binary | std::ios::trunc);
        if (!out) return errno ? errno : EIO;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) return errno ? errno : EIO;
    }
    return file.Commit();
}

// Runs a downloaded setup once the program that asked for it has ended.
// Usage: CheckRun PROGRAM SETUP MODE EDITION PROGRAM-FOLDER
// The caller starts it and ends; this waits until the caller (its parent) is gone, then replaces
// itself with the setup. Nothing goes through a shell.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "Usage: CheckRun PROGRAM SETUP [MODE EDITION PROGRAM-FOLDER]\n");
        return 2;
    }
    const pid_t caller = ::getppid();
    // The caller is gone once this process has another parent; give up waiting after 5 minutes.
    const timespec pause{0, 100 * 1000 * 1000};
    for (int i = 0; i < 3000 && ::getppid() == caller && caller != 1; ++i) ::nanosleep(&pause, nullptr);
    if (::getppid() == caller && caller != 1) {
        std::fprintf(stderr, "CheckRun: %s did not end\n", argv[1]);
        return 1;
    }
    const char* setup = argv[2];
    struct stat sb {};
    // Only a setup file of this user that no one else may change is run.
    if (::stat(setup, &sb) != 0 || !S_ISREG(sb.st_mode) || sb.st_uid != ::getuid() || (sb.st_mode & 022) != 0) {
        std::fprintf(stderr, "CheckRun: refusing to run %s\n", setup);
        return 1;
    }
    char* const setupArgv[] = {const_cast<char*>(setup), nullptr};
    ::execv(setup, setupArgv);
    std::perror("CheckRun");
    return 1;
}

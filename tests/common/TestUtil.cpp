#include "common/TestUtil.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "datafw/SystemButtons.h"
#include "controls/JwControls.h"
#include "graph/CustomMessage.h"
#include "foundation/MsgBox.h"
#include "graph/MsgBoxExt.h"
#include "platform/gui/Bars.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/CodePages.h"

namespace fs = std::filesystem;

const std::string& TestTempDir()
{
    static const std::string dir = [] {
        const char* home = std::getenv("HOME");
        std::string base = home ? std::string(home) + "/tmp" : fs::temp_directory_path().string();
        fs::create_directories(base);
        return base;
    }();
    return dir;
}

std::string ReadAll(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The log is written in the ANSI code page.
std::string SilentLogText() { return AnsiToUtf8(ReadAll(SilentLogFileName)); }

int CountColor(const TBitmap& b, const TRect& r, int32_t c)
{
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (b.GetPixel(x, y) == c) ++n;
    return n;
}

std::string TempPath(const std::string& name) { return TestTempDir() + "/" + name; }

std::string TestDataPath(const std::string& name) { return std::string(HV_TEST_DATA_DIR) + "/" + name; }
std::string BuiltTestDataPath(const std::string& name) { return std::string(HV_BUILD_DIR) + "/testdata/" + name; }

std::string ScreenshotPath(const std::string& name)
{
    const std::string dir = std::string(HV_BUILD_DIR) + "/screenshots";
    fs::create_directories(dir);
    return dir + "/" + name;
}

std::string HexBytes(const void* data, size_t size)
{
    std::string s;
    const auto* p = static_cast<const uint8_t*>(data);
    char buf[4];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(buf, sizeof buf, "%02X", p[i]);
        if (i) s += ' ';
        s += buf;
    }
    return s;
}

std::string HexBytes(const std::vector<uint8_t>& bytes) { return HexBytes(bytes.data(), bytes.size()); }

bool WaitFor(const std::function<bool()>& done, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Application->ProcessMessages();
    }
    return true;
}

void Pause(int ms)
{
    WaitFor([] { return false; }, ms);
}

std::vector<std::string> AnswerMessageBoxes(int Code, const std::function<void()>& Act)
{
    return AnswerMessageBoxesInTurn({Code}, Act);
}

std::vector<std::string> AnswerMessageBoxesInTurn(const std::vector<int>& Codes, const std::function<void()>& Act)
{
    const bool silent = SilentMode;
    SilentMode = false;
    std::vector<std::string> asked;
    // By serial: the next box may be made at the address of the last one.
    uint64_t answered = 0;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        auto* box = dynamic_cast<TF_MessageBoxExt*>(Screen->ActiveForm());
        if (!box || box->Serial() == answered) return;
        answered = box->Serial();
        asked.push_back(box->Panel->L_Help->GetCaption());
        const int code = Codes.empty() ? 0 : Codes[std::min(asked.size(), Codes.size()) - 1];
        for (TButton* b : box->Buttons().Buttons())
            if (b->Tag == code) b->Click();
    };
    try {
        Act();
    } catch (...) {
        SilentMode = silent;
        throw;
    }
    SilentMode = silent;
    return asked;
}

bool ClickBarItem(TdxBarItem* Item)
{
    for (TdxBarItemLink* link : Item->Links()) {
        TdxBarControl* bar = nullptr;
        for (int i = 0; !bar && i < Item->GetBarManager()->BarCount(); ++i) {
            TdxBar* b = Item->GetBarManager()->Bars(i);
            if (b->ItemLinks() == link->Owner()) bar = b->GetControl();
        }
        if (!bar || link->ItemRect.Width() <= 0) continue;
        const TPoint at{(link->ItemRect.Left + link->ItemRect.Right) / 2, (link->ItemRect.Top + link->ItemRect.Bottom) / 2};
        SendMouseEvent(bar, WM_MOUSEMOVE, at);
        SendMouseEvent(bar, WM_LBUTTONDOWN, at, ssLeft);
        SendMouseEvent(bar, WM_LBUTTONUP, at);
        Application->ProcessMessages();
        return true;
    }
    return false;
}

namespace {

// Runs body in a forked child after setUp (false: SkipStatus) and answers its exit status.
int RunInChild(const std::function<bool()>& setUp, const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return SkipStatus;
    if (pid == 0) {
        int rc = SkipStatus;
        try {
            if (setUp()) rc = body();
        } catch (...) {
            rc = 99;
        }
        // No destructors or exit handlers of the parent's objects in the child.
        ::_exit(rc);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// In RunWithSmallDisk's child of a process that is not the superuser: that process's user, whom
// the child's user namespace made its superuser so that it could mount.
uid_t gMountingUid = 0;
gid_t gMountingGid = 0;

bool WriteProcFile(const char* name, const std::string& text)
{
    const int fd = ::open(name, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

}  // namespace

bool BecomeOrdinaryUser()
{
    if (::geteuid() != 0) return true;
    if (gMountingUid == 0)
        return ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
               ::setresuid(65534, 65534, 65534) == 0;
    // Back to that user in a further user namespace, without the privileges of the first.
    if (::unshare(CLONE_NEWUSER) != 0) return false;
    WriteProcFile("/proc/self/setgroups", "deny");
    if (!WriteProcFile("/proc/self/uid_map", std::to_string(gMountingUid) + " 0 1") ||
        !WriteProcFile("/proc/self/gid_map", std::to_string(gMountingGid) + " 0 1"))
        return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capset, &header, none) == 0 && ::geteuid() == gMountingUid;
}

int RunAsOrdinaryUser(const std::function<int()>& Body) { return RunInChild(BecomeOrdinaryUser, Body); }

int RunWithSmallDisk(const std::string& Folder, int SizeKb, const std::function<int()>& Body)
{
    return RunInChild(
        [&] {
            const uid_t uid = ::geteuid();
            const gid_t gid = ::getegid();
            if (uid == 0) {
                if (::unshare(CLONE_NEWNS) != 0) return false;
            } else {
                // An ordinary user mounts inside a user namespace of its own.
                if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
                gMountingUid = uid;
                gMountingGid = gid;
                WriteProcFile("/proc/self/setgroups", "deny");
                if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                    !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                    return false;
            }
            if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
            const std::string options = "size=" + std::to_string(SizeKb) + "k,mode=0777";
            return ::mount("tmpfs", Folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
        },
        Body);
}

bool RemountReadOnly(const std::string& Folder)
{
    return ::mount(nullptr, Folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void FillDisk(const std::string& Folder)
{
    const std::string name = Folder + "/filler";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The last bytes of a block.
    while (::write(fd, "f", 1) > 0) {
    }
    ::close(fd);
}

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include "app/MultInst.h"
#include "common/TestUtil.h"
#include "platform/gui/Forms.h"
#include "platform/net/InstanceGuard.h"

namespace {

// Another copy of the program: a process that takes the guard's lock and holds it until it is
// killed; -1 when it could not take it.
pid_t StartHolder()
{
    const std::string path = InstanceRuntimeFolder() + "/" + InstanceGuardName + ".lock";
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
        const char ok = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(ready[1]);
    char ok = 0;
    const bool held = read(ready[0], &ok, 1) == 1 && ok == '1';
    close(ready[0]);
    if (held) return pid;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST(InstanceGuard, FirstAndLaterCopies)
{
    // The test process took the guard at start-up; it gives it up to play the later copy.
    ASSERT_TRUE(FirstInstance());
    DoneMultInst();
    EXPECT_FALSE(FirstInstance());

    const pid_t first = StartHolder();
    ASSERT_GT(first, 0);
    InitMultInst();
    EXPECT_FALSE(FirstInstance()) << "a copy started while another runs is not the first";
    // A later copy cannot ask itself to come to the front: nobody of ours listens.
    EXPECT_FALSE(SendInstanceRestore(InstanceGuardName, 500));

    // The first copy dies without any clean-up: it leaves no guard behind.
    kill(first, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    InitMultInst();
    EXPECT_TRUE(FirstInstance());

    // Now first, this copy keeps the guard against the next one.
    const pid_t later = StartHolder();
    EXPECT_EQ(later, -1) << "the next copy could take the guard";
}

TEST(InstanceGuard, RestoreRequestBringsBackTheMinimisedMainWindow)
{
    ASSERT_TRUE(FirstInstance());
    TForm main(nullptr);
    main.SetCaption("main");
    main.SetBounds(10, 10, 400, 300);
    main.Show();
    TCustomForm* const saved = Application->MainForm;
    Application->MainForm = &main;
    main.SetWindowState(wsMinimized);
    Pause(20);
    ASSERT_EQ(main.GetWindowState(), wsMinimized);

    ASSERT_TRUE(SendInstanceRestore(InstanceGuardName));
    EXPECT_TRUE(WaitFor([&] { return main.GetWindowState() == wsNormal; }, 3000));
    Application->MainForm = saved;
}

}  // namespace

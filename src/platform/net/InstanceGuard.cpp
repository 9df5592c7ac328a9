#include "platform/net/InstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <cstdlib>
#include <memory>

#include "platform/gui/GuiInternal.h"

namespace {

int GuardLockFd = -1;
std::unique_ptr<QLocalServer> GuardServer;
std::function<void()> GuardRestoreHandler;

std::string GuardSocketPath(const std::string& name) { return InstanceRuntimeFolder() + "/" + name + ".sock"; }

void ServeGuardConnection(QLocalSocket* socket)
{
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        while (socket->canReadLine()) {
            if (socket->readLine().trimmed() == "restore" && GuardRestoreHandler) GuardRestoreHandler();
        }
    });
}

}  // namespace

std::string InstanceRuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        mkdir(runtime, 0700);
        return runtime;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/hv-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    return folder;
}

bool AcquireInstanceGuard(const std::string& name)
{
    if (GuardLockFd >= 0) return true;
    const std::string path = InstanceRuntimeFolder() + "/" + name + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    GuardLockFd = fd;
    EnsureQtApplication();
    // Holding the lock, a socket file left by a copy that crashed is ours to replace.
    QLocalServer::removeServer(QString::fromStdString(GuardSocketPath(name)));
    GuardServer = std::make_unique<QLocalServer>();
    GuardServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (GuardServer->listen(QString::fromStdString(GuardSocketPath(name)))) {
        QObject::connect(GuardServer.get(), &QLocalServer::newConnection, GuardServer.get(), [] {
            while (QLocalSocket* s = GuardServer->nextPendingConnection()) ServeGuardConnection(s);
        });
    } else {
        // The copy still counts as the first; restore requests then have no effect.
        GuardServer.reset();
    }
    return true;
}

bool IsFirstInstance() { return GuardLockFd >= 0; }

void SetInstanceRestoreHandler(std::function<void()> handler) { GuardRestoreHandler = std::move(handler); }

bool SendInstanceRestore(const std::string& name, int timeoutMs)
{
    EnsureQtApplication();
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(GuardSocketPath(name)));
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write("restore\n");
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

void ReleaseInstanceGuard()
{
    GuardServer.reset();
    GuardRestoreHandler = nullptr;
    if (GuardLockFd >= 0) close(GuardLockFd);
    GuardLockFd = -1;
}

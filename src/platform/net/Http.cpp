#include "platform/net/Http.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "platform/gui/GuiInternal.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SettingsFiles.h"
#include "platform/rtl/StrTables.h"

namespace {

// Qt's network classes need the application object; the GUI layer makes the one the program has.
void EnsureApplication()
{
    EnsureQtApplication();
}

void UseSystemProxy()
{
    // Downloads may also run on worker threads.
    static std::once_flag once;
    std::call_once(once, [] { QNetworkProxyFactory::setUseSystemConfiguration(true); });
}

// The temporary file of a download, put in place through the one way files are replaced.
class TPartFile {
public:
    explicit TPartFile(const std::string& target) : FTarget(target) {}
    ~TPartFile()
    {
        if (FFd >= 0) ::close(FFd);
    }
    TPartFile(const TPartFile&) = delete;
    TPartFile& operator=(const TPartFile&) = delete;

    // False with errno set when the file cannot be created or written.
    bool Write(const char* data, size_t size)
    {
        if (FFd < 0 && !Create()) return false;
        size_t done = 0;
        while (done < size) {
            const ssize_t w = ::write(FFd, data + done, size - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += static_cast<size_t>(w);
        }
        return true;
    }

    bool Commit()
    {
        if (FFd < 0 && !Create()) return false;
        const int closed = ::close(FFd);
        FFd = -1;
        if (closed != 0) return false;
        try {
            FFile->Commit();
        } catch (const EFileReplaceError& e) {
            errno = e.ErrorCode;
            return false;
        }
        return true;
    }

private:
    bool Create()
    {
        try {
            FFile = std::make_unique<TFileReplacement>(FTarget);
        } catch (const EFileReplaceError& e) {
            errno = e.ErrorCode;
            return false;
        }
        FFd = ::open(FFile->TempName().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return FFd >= 0;
    }

    std::string FTarget;
    std::unique_ptr<TFileReplacement> FFile;
    int FFd = -1;
};

// Plain sockets, no Qt objects: the reachability tests run on worker threads, and a Qt object
// made first on a worker would make Qt take that thread for the main one.
bool Connect(const QString& host, quint16 port, int timeoutMs)
{
    if (host.isEmpty()) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string name = host.toStdString();
    if (::getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    bool ok = false;
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            for (;;) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
                if (left <= 0) break;
                pollfd p{fd, POLLOUT, 0};
                const int r = ::poll(&p, 1, static_cast<int>(left));
                if (r < 0 && errno == EINTR) continue;
                if (r > 0) {
                    int err = 0;
                    socklen_t len = sizeof err;
                    ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
                }
                break;
            }
        }
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return ok;
}

}  // namespace

bool HttpDownloadToFile(const std::string& url, const std::string& fileName, const std::string& agent, int idleTimeoutMs)
{
    EnsureApplication();
    UseSystemProxy();
    const QUrl qurl(QString::fromStdString(url), QUrl::StrictMode);
    if (!qurl.isValid() || (qurl.scheme() != "http" && qurl.scheme() != "https")) return false;

    QNetworkAccessManager manager;
    QNetworkRequest request(qurl);
    request.setRawHeader("User-Agent", QByteArray::fromStdString(agent));
    request.setTransferTimeout(idleTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    TPartFile part(fileName);
    int fileError = 0;
    qint64 received = 0;
    auto failed = [&] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return status.isValid() && (status.toInt() < 200 || status.toInt() > 299);
    };
    auto drain = [&] {
        if (fileError || failed()) return;
        const QByteArray data = reply->readAll();
        received += data.size();
        if (!data.isEmpty() && !part.Write(data.constData(), static_cast<size_t>(data.size()))) {
            fileError = errno ? errno : EIO;
            reply->abort();
        }
    };
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, drain);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    drain();
    if (fileError) RaiseInOutError(SFWriteErrorEx, fileName, fileError);
    if (reply->error() != QNetworkReply::NoError || failed()) return false;
    // A connection cut short is not always reported as an error (the transfer may be retried and
    // its bytes delivered again): the body must have exactly the length the server announced.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (length.isValid() && (encoding.isEmpty() || encoding == "identity") && length.toLongLong() != received)
        return false;
    if (!part.Commit()) RaiseInOutError(SFWriteErrorEx, fileName, errno ? errno : EIO);
    return true;
}

bool HttpGet(const std::string& url, const std::string& agent, std::string& body, std::string& error,
             const THttpProgress& progress, const THttpProxy* proxy, int idleTimeoutMs)
{
    body.clear();
    error.clear();
    EnsureApplication();
    UseSystemProxy();
    const QUrl qurl(QString::fromStdString(url), QUrl::StrictMode);
    if (!qurl.isValid() || (qurl.scheme() != "http" && qurl.scheme() != "https") || qurl.host().isEmpty()) {
        error = "Invalid address: " + url;
        return false;
    }
    QNetworkAccessManager manager;
    if (proxy && !proxy->Server.empty())
        manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QString::fromStdString(proxy->Server),
                                       static_cast<quint16>(proxy->Port), QString::fromStdString(proxy->UserName),
                                       QString::fromStdString(proxy->Password)));
    QNetworkRequest request(qurl);
    request.setRawHeader("User-Agent", QByteArray::fromStdString(agent));
    request.setRawHeader("Accept", "text/html, */*");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(idleTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    bool cancelled = false;
    QByteArray data;
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] { data += reply->readAll(); });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        if (!cancelled && progress && !progress(received, total)) {
            cancelled = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    if (cancelled) return false;
    data += reply->readAll();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        error = "HTTP " + std::to_string(status.toInt());
        return false;
    }
    if (reply->error() != QNetworkReply::NoError) {
        error = reply->errorString().toStdString();
        return false;
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (length.isValid() && (encoding.isEmpty() || encoding == "identity") && length.toLongLong() != data.size()) {
        error = LoadStr(STransferCut);
        return false;
    }
    body.assign(data.constData(), static_cast<size_t>(data.size()));
    return true;
}

// The reachability tests use blocking sockets only, so they also run on worker threads.
bool NetPing(const std::string& host, int timeoutMs)
{
    QString name = QString::fromStdString(host).trimmed();
    quint16 port = 80;
    // "host:port", but not a bare IPv6 address.
    const qsizetype colon = name.lastIndexOf(':');
    if (colon > 0 && name.indexOf(':') == colon) {
        bool ok = false;
        const uint p = name.mid(colon + 1).toUInt(&ok);
        if (!ok || p == 0 || p > 65535) return false;
        port = static_cast<quint16>(p);
        name = name.left(colon);
    }
    return Connect(name, port, timeoutMs);
}

bool NetConnectedState()
{
    EnsureApplication();
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if ((flags & QNetworkInterface::IsUp) && (flags & QNetworkInterface::IsRunning) &&
            !(flags & QNetworkInterface::IsLoopBack) && !i.addressEntries().isEmpty())
            return true;
    }
    return false;
}

bool NetCheckConnection(const std::string& url, int timeoutMs)
{
    const QUrl qurl(QString::fromStdString(url), QUrl::StrictMode);
    if (!qurl.isValid() || qurl.host().isEmpty()) return false;
    const int port = qurl.port(qurl.scheme() == "https" ? 443 : 80);
    return Connect(qurl.host(), static_cast<quint16>(port), timeoutMs);
}

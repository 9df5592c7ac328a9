#include "common/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void SendAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

int BoundLoopbackSocket(uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

TLocalHttpServer::TLocalHttpServer()
{
    FListen = BoundLoopbackSocket(FPort);
    ::listen(FListen, 16);
    FThread = std::thread([this] { Run(); });
}

TLocalHttpServer::~TLocalHttpServer()
{
    FStop = true;
    FThread.join();
    ::close(FListen);
}

std::string TLocalHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(FPort) + path;
}

void TLocalHttpServer::Run()
{
    while (!FStop) {
        pollfd p{FListen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(FListen, nullptr, nullptr);
        if (fd < 0) continue;
        ++FConnections;
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd q{fd, POLLIN, 0};
            if (::poll(&q, 1, 10000) <= 0) break;  // generous: loaded test machines are slow
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        if (request.empty()) {  // a bare connection, as the reachability tests make
            ::close(fd);
            continue;
        }
        const size_t a = request.find(' ');
        const size_t b = request.find(' ', a + 1);
        const std::string path = a == std::string::npos ? "" : request.substr(a + 1, b - a - 1);
        const auto it = FResponses.find(path);
        const TResponse r = it != FResponses.end() ? it->second
                                                   : TResponse{"HTTP/1.1 404 Not Found\r\nContent-Length: 9", "not found"};
        std::string head = r.Head;
        if (head.find("Connection:") == std::string::npos) head += "\r\nConnection: close";
        SendAll(fd, head + "\r\n\r\n");
        SendAll(fd, r.CloseEarly ? r.Body.substr(0, r.Body.size() / 2) : r.Body);
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

uint16_t ClosedLoopbackPort()
{
    uint16_t port = 0;
    const int fd = BoundLoopbackSocket(port);
    ::close(fd);  // bound, never listening: the port refuses connections
    return port;
}

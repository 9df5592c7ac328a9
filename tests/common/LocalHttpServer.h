#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: each path answers with a canned response.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>

class TLocalHttpServer {
public:
    struct TResponse {
        std::string Head;  // status line and headers, without the blank line
        std::string Body;
        bool CloseEarly = false;  // send the head and half the body, then close
    };

    TLocalHttpServer();
    ~TLocalHttpServer();
    TLocalHttpServer(const TLocalHttpServer&) = delete;
    TLocalHttpServer& operator=(const TLocalHttpServer&) = delete;

    // Answers 404 for paths without a response. Set the responses before requesting them.
    void Serve(const std::string& path, TResponse response) { FResponses[path] = std::move(response); }
    uint16_t Port() const { return FPort; }
    std::string Url(const std::string& path) const;
    // Connections accepted so far.
    int Connections() const { return FConnections; }

private:
    void Run();
    int FListen = -1;
    uint16_t FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<int> FConnections{0};
    std::map<std::string, TResponse> FResponses;
    std::thread FThread;
};

// A loopback port on which nothing listens.
uint16_t ClosedLoopbackPort();

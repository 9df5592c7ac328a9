#pragma once
// The network services of the platform: downloads over HTTP(S) and reachability tests.
#include <cstdint>
#include <functional>
#include <string>

// Downloads the URL into the file. The data go to a temporary file beside it, which replaces
// the file only when the whole resource arrived; anything else leaves the file as it was.
// False for a bad URL, a connection failure, an HTTP error status, a broken or stalled transfer
// (no data for idleTimeoutMs). A file that cannot be created or written raises EInOutError.
// The system's proxy settings are used; agent is the User-Agent text.
bool HttpDownloadToFile(const std::string& url, const std::string& fileName, const std::string& agent,
                        int idleTimeoutMs = 60000);

// Whether the host answers within the time-out: a TCP connection to "host" (port 80) or
// "host:port" is accepted.
bool NetPing(const std::string& host, int timeoutMs);

// The system has a network connection (an active interface other than the loopback).
bool NetConnectedState();

// A connection to the URL's host and port (80 for http, 443 for https) can be made.
bool NetCheckConnection(const std::string& url, int timeoutMs);

// A proxy for HttpGet; an empty server means the system's settings.
struct THttpProxy {
    std::string Server;
    int Port = 0;
    std::string UserName;
    std::string Password;
};

// Told the bytes received so far and the announced total (-1 when unknown); false cancels.
using THttpProgress = std::function<bool(int64_t received, int64_t total)>;

// GETs the URL into body (Accept "text/html, */*"; redirects to a less safe scheme are not
// followed; https certificates are always checked). The calling thread's message loop runs
// meanwhile. False, with the reason in error, for a bad URL, a connection or TLS failure, an
// HTTP error status, a transfer cut short or stalled (idleTimeoutMs) and a cancel (error empty).
bool HttpGet(const std::string& url, const std::string& agent, std::string& body, std::string& error,
             const THttpProgress& progress = {}, const THttpProxy* proxy = nullptr, int idleTimeoutMs = 60000);

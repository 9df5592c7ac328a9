#pragma once
// The network services of the platform: downloads over HTTP(S) and reachability tests.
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

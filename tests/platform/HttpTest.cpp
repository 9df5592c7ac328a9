// Downloads and reachability against a server on the loopback address started by the test.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "common/LocalHttpServer.h"
#include "common/TestUtil.h"
#include "platform/net/Http.h"
#include "platform/rtl/Exceptions.h"

namespace fs = std::filesystem;

namespace {

TEST(Http, DownloadReplacesTheFileOnlyWithACompleteResource)
{
    TLocalHttpServer server;
    const std::string body(100000, 'x');
    server.Serve("/ok", {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()), body});
    server.Serve("/empty", {"HTTP/1.1 200 OK\r\nContent-Length: 0", ""});
    server.Serve("/broken", {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()), body, true});
    server.Serve("/error", {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5", "oops!"});
    server.Serve("/moved", {"HTTP/1.1 302 Found\r\nLocation: /ok\r\nContent-Length: 0", ""});

    struct Case {
        std::string Url;
        bool Result;
        std::string Contents;  // of the file afterwards
    };
    const Case cases[] = {
        {server.Url("/ok"), true, body},
        {server.Url("/empty"), true, ""},
        {server.Url("/moved"), true, body},
        {server.Url("/broken"), false, "old"},
        {server.Url("/error"), false, "old"},
        {server.Url("/missing"), false, "old"},
        {"http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/x", false, "old"},
        {"not a url", false, "old"},
        {"ftp://127.0.0.1/x", false, "old"},
    };
    const std::string folder = TempPath("downloads");
    fs::create_directories(folder);
    const std::string target = folder + "/file.bin";
    for (const auto& c : cases) {
        std::ofstream(target, std::ios::binary) << "old";
        EXPECT_EQ(HttpDownloadToFile(c.Url, target, "hv"), c.Result) << c.Url;
        EXPECT_EQ(ReadAll(target), c.Contents) << c.Url;
        // No temporary file is left behind, whatever happened.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << c.Url;
    }
}

TEST(Http, DownloadIntoAFolderThatIsMissingRaises)
{
    TLocalHttpServer server;
    server.Serve("/ok", {"HTTP/1.1 200 OK\r\nContent-Length: 2", "hi"});
    EXPECT_THROW(HttpDownloadToFile(server.Url("/ok"), TempPath("no-such-folder/file.bin"), "hv"), EInOutError);
}

TEST(Http, PingAndConnectionChecksOnLoopback)
{
    TLocalHttpServer server;
    const std::string open = "127.0.0.1:" + std::to_string(server.Port());
    const std::string closed = "127.0.0.1:" + std::to_string(ClosedLoopbackPort());
    EXPECT_TRUE(NetPing(open, 1000));
    EXPECT_FALSE(NetPing(closed, 1000));
    EXPECT_FALSE(NetPing("", 1000));
    EXPECT_FALSE(NetPing("127.0.0.1:99999", 1000));
    EXPECT_TRUE(NetCheckConnection(server.Url("/"), 1000));
    EXPECT_FALSE(NetCheckConnection("http://" + closed + "/", 1000));
    EXPECT_FALSE(NetCheckConnection("nonsense", 1000));
}

}  // namespace

// The administrator's internet settings, the connectivity test (loopback hosts only),
// downloads and the version marker date.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "common/LocalHttpServer.h"
#include "common/TestUtil.h"
#include "foundation/Internet.h"
#include "platform/rtl/Exceptions.h"

namespace fs = std::filesystem;

namespace {

void WriteAll(const std::string& name, const std::string& bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}


// A program folder of its own for each test.
class Internet : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        FFolder = TempPath(std::string("program-") + info->name());
        fs::remove_all(FFolder);
        fs::create_directories(FFolder);
        ProgramFolder = FFolder;
    }
    void TearDown() override { ProgramFolder.clear(); }
    void Config(const std::string& text) { WriteAll(FFolder + "/config.ini", text); }
    std::string FFolder;
};

TEST_F(Internet, BlockSwitchIsExactlyLowerCaseTrue)
{
    EXPECT_FALSE(IsInternetBlocked());  // no config.ini
    const std::pair<const char*, bool> cases[] = {
        {"[internet]\nBlockInternet=true\n", true},
        {"[Internet]\nblockinternet = true\n", true},
        {"[internet]\nBlockInternet=True\n", false},
        {"[internet]\nBlockInternet=1\n", false},
        {"[internet]\n", false},
        {"[proxy]\nBlockInternet=true\n", false},
    };
    for (const auto& [text, blocked] : cases) {
        Config(text);
        EXPECT_EQ(IsInternetBlocked(), blocked) << text;
    }
    // A file named in other letter case is still the configuration.
    fs::remove(FFolder + "/config.ini");
    WriteAll(FFolder + "/Config.INI", "[internet]\nBlockInternet=true\n");
    EXPECT_TRUE(IsInternetBlocked());
}

TEST_F(Internet, ProxySettingsComeFromConfigElseProxyIni)
{
    bool basic = false;
    std::string password = "p", server = "s", user = "u";
    int32_t port = -1;
    EXPECT_FALSE(ReadProxySettings(basic, password, server, user, port));
    EXPECT_EQ(server, "s");  // neither file: outputs untouched

    WriteAll(FFolder + "/proxy.ini",
             "[proxy]\nServer=proxy.local\nPort=3128\nUsername=ann\nPassword=secret\nBasicAuthentication=false\n");
    EXPECT_TRUE(ReadProxySettings(basic, password, server, user, port));
    EXPECT_EQ(server, "proxy.local");
    EXPECT_EQ(port, 3128);
    EXPECT_EQ(user, "ann");
    EXPECT_EQ(password, "secret");
    EXPECT_FALSE(basic);

    // A config.ini without a proxy section hides proxy.ini.
    Config("[internet]\nBlockInternet=false\n");
    EXPECT_FALSE(ReadProxySettings(basic, password, server, user, port));
    EXPECT_EQ(server, "@@");
    EXPECT_EQ(port, 0);
    EXPECT_TRUE(basic);

    Config("[proxy]\nServer=h\nUsername=u\n");
    EXPECT_FALSE(ReadProxySettings(basic, password, server, user, port));
    EXPECT_EQ(password, "@@");
    EXPECT_EQ(server, "h");
}

TEST_F(Internet, ConnectivityTestContactsOnlyConfiguredHosts)
{
    TLocalHttpServer server;
    const std::string open = "127.0.0.1:" + std::to_string(server.Port());
    const std::string closed = "127.0.0.1:" + std::to_string(ClosedLoopbackPort());

    // Blocked: false at once, and nothing is contacted.
    Config("[internet]\nBlockInternet=true\nPublicHost=" + open + "\nMakerHost=" + open + "\n");
    EXPECT_FALSE(IsInternetAvailable(true));
    EXPECT_EQ(server.Connections(), 0);
    // Not honouring the switch: both hosts answer.
    EXPECT_TRUE(IsInternetAvailable(false));
    // The server's thread counts a connection when it accepts it, which may come a moment later.
    for (int i = 0; i < 200 && server.Connections() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server.Connections(), 2);

    // The maker's host does not answer and neither does the maker's site: not available.
    Config("[internet]\nPublicHost=" + open + "\nMakerHost=" + closed + "\nMakerUrl=http://" + closed + "/\n");
    EXPECT_FALSE(IsInternetAvailable(true));
    EXPECT_FALSE(CheckWinInetConnection());
}

TEST_F(Internet, DownloadUrlToFile)
{
    TLocalHttpServer server;
    server.Serve("/doc.pdf", {"HTTP/1.1 200 OK\r\nContent-Length: 4", "%PDF"});
    server.Serve("/empty", {"HTTP/1.1 200 OK\r\nContent-Length: 0", ""});
    server.Serve("/broken", {"HTTP/1.1 200 OK\r\nContent-Length: 10", "0123456789", true});
    server.Serve("/gone", {"HTTP/1.1 410 Gone\r\nContent-Length: 4", "gone"});
    const std::string file = FFolder + "/doc.pdf";
    EXPECT_TRUE(DownloadUrlToFile(server.Url("/doc.pdf"), file));
    EXPECT_EQ(ReadAll(file), "%PDF");
    EXPECT_FALSE(DownloadUrlToFile(server.Url("/broken"), file));
    EXPECT_FALSE(DownloadUrlToFile(server.Url("/gone"), file));
    EXPECT_EQ(ReadAll(file), "%PDF");
    EXPECT_TRUE(DownloadUrlToFile(server.Url("/empty"), FFolder + "/empty.bin"));
    EXPECT_TRUE(fs::exists(FFolder + "/empty.bin"));
    EXPECT_EQ(fs::file_size(FFolder + "/empty.bin"), 0u);
}

TEST_F(Internet, MarkerDatesAndPaddedNumbers)
{
    const std::pair<int32_t, const char*> pads[] = {{7, "0007"}, {19, "0019"}, {1234, "1234"}, {12345, ""}, {-5, "00-5"}};
    for (const auto& [n, text] : pads) {
        std::string s;
        PadNumber4(n, s);
        EXPECT_EQ(s, text) << n;
    }
    const std::pair<const char*, const char*> markers[] = {
        {"Build of 20110926\r\nsecond line", "26.09.2011"},
        {"  20231231  ", "31.12.2023"},
        {"", ""},
        {"\nsecond line 20110926", ""},
    };
    const std::string name = FFolder + "/0019_0036_0002.txt";
    for (const auto& [text, date] : markers) {
        WriteAll(name, text);
        std::string s = "x";
        ReadMarkerDateFile(name, s);
        EXPECT_EQ(s, date) << text;
    }
    std::string s;
    EXPECT_THROW(ReadMarkerDateFile(FFolder + "/missing.txt", s), EInOutError);
    // The marker lies beside the program file; there is none beside the test program.
    s = "x";
    VersionMarkerDate(9999, 9998, 9997, s);
    EXPECT_EQ(s, "");
}

}  // namespace

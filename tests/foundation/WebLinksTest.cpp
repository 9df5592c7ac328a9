#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/WebLinks.h"
#include "platform/gui/Shell.h"

TEST(WebLinks, EncodeSearchText)
{
    struct Case { const char* text; bool quoted; const char* expected; };
    const Case cases[] = {
        {"zawór kulowy DN-15/20", false, "zawór+kulowy+DN+15+20"},
        {"zawór kulowy DN-15/20", true, "%22zawór kulowy DN-15/20%22"},
        {"  a  ", false, "++a++"},
        {"", true, "%22%22"},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeSearchText(c.text, c.quoted), c.expected) << c.text;
}

TEST(WebLinks, EncodeMapTextUsesIso8859_2PercentCodes)
{
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"  Łódź ", "%B3%F3d%BC"},
        {"ąćęłńóśźż", "%B1%E6%EA%B3%F1%F3%B6%BC%BF"},
        {"ĄĆĘŁŃÓŚŹŻ", "%B1%E6%EA%B3%F1%F3%B6%BC%BF"},
        {"Bielsko-Biała", "bielsko+bia%B3a"},
        {"Al. Jana Pawła II 12/4", "al.+jana+paw%B3a+ii+12+4"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeMapText(c.text), c.expected) << c.text;
}

class OpenedLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUrlOpener([this](const std::string& url) {
            urls.push_back(url);
            return true;
        });
    }
    void TearDown() override { SetUrlOpener(nullptr); }

    std::vector<std::string> urls;
};

TEST_F(OpenedLinks, EachCommandOpensOneLink)
{
    OpenWebSearch("grzejnik 600/1000", false);
    OpenWebSearch("grzejnik 600/1000", true);
    OpenCityMap("Kraków", "Świętej Anny");
    OpenMap("Kraków", "ul. Długa 5");
    CallBySkype("+48123456789");
    ASSERT_EQ(urls.size(), 5u);
    EXPECT_EQ(urls[0], "https://www.google.com/search?hl=pl&inlang=pl&q=grzejnik+600+1000");
    EXPECT_EQ(urls[1], "https://www.google.com/search?hl=pl&inlang=pl&q=%22grzejnik 600/1000%22");
    EXPECT_EQ(urls[2], "https://www.zumi.pl/namapie.html?qt=&loc=krak%F3w%2C+%B6wi%EAtej+anny"
                       "&Submit=Szukaj&cId=&sId=&x=0&y=0");
    EXPECT_EQ(urls[3], "https://www.google.com/maps?q=Kraków+ul.+Długa+5");
    EXPECT_EQ(urls[4], "skype:+48123456789?call");
}

TEST_F(OpenedLinks, ShellCharactersStayInsideTheLink)
{
    // A text that would start a second command in a shell only ever lands in the query.
    OpenWebSearch("x\"; rm -rf ~ #", true);
    CallBySkype("1 & calc");
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], "https://www.google.com/search?hl=pl&inlang=pl&q=%22x\"; rm -rf ~ #%22");
    EXPECT_EQ(urls[1], "skype:1 & calc?call");
}

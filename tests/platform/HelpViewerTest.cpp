// The help window shows the program's own pages, follows their links between them and hands
// other addresses to the desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "platform/gui/HelpViewer.h"
#include "platform/gui/Shell.h"
#include "platform/rtl/Files.h"

TEST(HelpViewer, ShowsThePagesAndFollowsTheirLinks)
{
    SetHelpPageShower(nullptr);
    const std::string folder = TempPath("help pages");
    ForceDirectories(folder);
    WriteFileAtomic(folder + "/index.html",
                    "<html><body><h1>Первый проект</h1><p><a href=\"pipes.html#drag\">Трубопроводы</a> "
                    "<a href=\"https://example.org/hv\">сайт</a></p></body></html>");
    WriteFileAtomic(folder + "/pipes.html", "<html><body><p><a name=\"drag\"></a>Нажать, протянуть, отпустить.</p></body></html>");
    std::vector<std::string> outside;
    SetUrlOpener([&](const std::string& url) {
        outside.push_back(url);
        return true;
    });

    EXPECT_FALSE(ShowHelpPage(folder + "/none.html"));
    EXPECT_EQ(ShownHelpPage(), "");
    ASSERT_TRUE(ShowHelpPage(folder + "/index.html"));
    EXPECT_EQ(ShownHelpPage(), folder + "/index.html");
    EXPECT_NE(ShownHelpText().find("Первый проект"), std::string::npos) << ShownHelpText();
    FollowHelpLink("pipes.html#drag");
    EXPECT_EQ(ShownHelpPage(), folder + "/pipes.html");
    EXPECT_NE(ShownHelpText().find("Нажать, протянуть, отпустить."), std::string::npos) << ShownHelpText();
    // An address outside the pages goes to the desktop; the page stays.
    FollowHelpLink("https://example.org/hv");
    EXPECT_EQ(outside, std::vector<std::string>{"https://example.org/hv"});
    EXPECT_EQ(ShownHelpPage(), folder + "/pipes.html");
    // Asked again, the one window shows the page asked for.
    ASSERT_TRUE(ShowHelpPage(folder + "/index.html"));
    EXPECT_EQ(ShownHelpPage(), folder + "/index.html");

    CloseHelpWindow();
    EXPECT_EQ(ShownHelpPage(), "");
    SetUrlOpener(nullptr);
}

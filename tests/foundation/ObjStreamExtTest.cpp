// The object stream that carries a language: its own language, else the inherited one, by index
// and by name, and the code page its strings take.
#include <gtest/gtest.h>

#include <string>

#include "foundation/EmptyValues.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjStreamExt.h"

TEST(ObjStreamExtTest, OwnLanguageElseTheInheritedOne)
{
    TObjectStreamExt inherited(EmptyInt);
    EXPECT_EQ(inherited.GetLanguageIndex(), DefaultStreamLanguageIndex);
    EXPECT_EQ(inherited.LanguageName(), VersionInfoLanguage);

    struct {
        const char* Name;
        int32_t Index;
        std::string Expected;
        TCodePage Page;
    } const cases[] = {
        {"polish", 0, "POLISH", TCodePage::Cp1250},
        {" Russian ", 2, "RUSSIAN", TCodePage::Cp1251},
        {"ENGLISH", 1, "ENGLISH", TCodePage::Cp1252},
        // A name no language has gives the empty integer: the stream inherits again.
        {"KLINGON", EmptyInt, VersionInfoLanguage, TCodePage::Cp1251},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TObjectStreamExt s(EmptyInt);
        s.SetLanguageByName(c.Name);
        EXPECT_EQ(s.OwnLanguage(), c.Index);
        EXPECT_EQ(s.LanguageName(), c.Expected);
        EXPECT_EQ(LanguageCodePage(s.OwnLanguage()), c.Page);
        if (c.Index != EmptyInt) { EXPECT_EQ(s.GetLanguageIndex(), c.Index); }
    }
    TObjectStreamExt byIndex(EmptyInt);
    byIndex.SetLanguageIndex(3);
    EXPECT_EQ(byIndex.LanguageName(), "CZECH");
}

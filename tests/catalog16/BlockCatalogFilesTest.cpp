// The block-catalog file commands of the resource form.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalog16/KatalogDlg16.h"
#include "common/TestUtil.h"
#include "foundation/HvFileStream.h"
#include "platform/gui/FileDialogs.h"
#include "tables/Kat0.h"

namespace {
struct BlockDialogRunner {
    explicit BlockDialogRunner(std::string answer, bool choose)
    {
        SetFileDialogRunner([this, answer, choose](TOpenDialog& d) {
            titles += d.Title + ";";
            helps += std::to_string(d.HelpContext) + ";";
            if (choose) d.FileName = answer;
            return choose;
        });
    }
    ~BlockDialogRunner() { SetFileDialogRunner(nullptr); }
    std::string titles, helps;
};
}  // namespace

TEST(BlockCatalogFiles, ACancelledOpenKeepsTheCatalogAndSavingWritesTheNewestSignature)
{
    const std::string name = TempPath("blocks.blo");
    auto held = std::make_unique<TKat0>(5, 0, nullptr);
    TKat0* const before = held.get();
    {
        BlockDialogRunner runner("", false);
        OpenBlockCatalog(nullptr, held);
        EXPECT_EQ(runner.titles, "Открыть блоки;");
        EXPECT_EQ(runner.helps, "60013;");
    }
    EXPECT_EQ(held.get(), before) << "the caller's catalog stays";

    BlockCatalogTable16.VersionIndex = 2;  // as after reading an older file
    {
        BlockDialogRunner runner(name, true);
        SaveBlockCatalog(nullptr, *held);
        EXPECT_EQ(runner.titles, "Сохранить блоки;");
        EXPECT_EQ(runner.helps, "60014;");
    }
    EXPECT_EQ(LastBlockFileName(), name);
    EXPECT_EQ(ReadAll(name).substr(0, 12), "VORBLOKI3.80");

    {
        BlockDialogRunner runner(name, true);
        OpenBlockCatalog(nullptr, held);
    }
    EXPECT_NE(held.get(), before) << "a chosen file gives a new catalog";
    EXPECT_EQ(held->GetCount(), 0);
}

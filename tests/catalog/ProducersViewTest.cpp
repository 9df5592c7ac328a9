// The producers module's view for the older code, the start folder of its catalogs' file
// dialogs, and the item forms of its pictures catalog.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "datafw/CatDlg.h"
#include "datafw/CatItems.h"
#include "catalog/CatProducers.h"
#include "catalog/DMCustomDatCat.h"
#include "catalog/DMCatProducers.h"
#include "graph/FCatBlockItem.h"
#include "catalog16/DaneKat.h"
#include "foundation/Settings.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Files.h"

namespace {

// A view dialog that logs its calls instead of opening a window, and fails when asked.
class TProducersViewDlg : public TCatDlg {
public:
    using TCatDlg::TCatDlg;
    void ShowSimple(const std::string& Symbol, std::string& Result) override { Show(Symbol, Result); }
    void ShowExtended(const std::string& Symbol, bool, std::string& Result, TCustomCat*, TObject*, TControl*,
                      int32_t) override
    {
        Show(Symbol, Result);
    }
    std::vector<std::string>* Log = nullptr;
    bool Fail = false;

private:
    void Show(const std::string& Symbol, std::string& Result)
    {
        Log->push_back("view " + Symbol);
        if (Fail) throw std::runtime_error("view failed");
        Result = Symbol + "!";
    }
};

}  // namespace

TEST(ProducersView, TheCatalogAnnouncesNoItemAfterTheViewAlsoWhenItFails)
{
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        TDM_CatProducers module;
        auto* acme = new TCatProdItem;
        acme->SetSymbol("ACME");
        module.Cat->AddItem(acme, true);
        std::vector<std::string> log;
        TProducersViewDlg dlg(nullptr);
        dlg.Log = &log;
        dlg.Fail = fail;
        module.Cat->SetViewCatDlg(&dlg);
        module.Cat->OnItemSelChange = [&log](TObject*, TCatItem* Item, bool Take) {
            log.push_back(std::string(Item ? Item->GetProdSymbol() : "none") + (Take ? " taken" : " shown"));
        };
        std::string result = "old";
        if (fail)
            EXPECT_THROW(module.ViewProducer("ACME", nullptr, result), std::runtime_error);
        else
            module.ViewProducer("ACME", nullptr, result);
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log.front(), "view ACME");
        EXPECT_EQ(log.back(), "none shown");
        EXPECT_EQ(result, fail ? "ACME" : "ACME!") << "the dialog starts from the symbol";
        module.Cat->SetViewCatDlg(nullptr);
    }
}

TEST(ProducersView, CatalogsStartTheirFileDialogsInTheStoredFolder)
{
    const std::string userFolder = UserCatalogDataFolder();
    EXPECT_EQ(userFolder.rfind(IncludeTrailingPathDelimiter(UserDataFolder()), 0), 0u) << userFolder;
    EXPECT_EQ(userFolder, IncludeTrailingPathDelimiter(UserDataFolder()) +
                              ExtractFileName(ExcludeTrailingPathDelimiter(ExecutableFolder())) +
                              "/Dane katalogowe Hv/");
    {
        TDM_CatProducers module;
        EXPECT_EQ(module.Cat->InitialDir, userFolder);
        EXPECT_EQ(module.IndCat->InitialDir, userFolder);
    }
    SettingsWriteString("/data/cat", "Cat\\DM_CatProducers", "InitialDir", 1);
    SettingsWriteString("/data/index", "IndCat\\DM_CatProducers", "InitialDir", 1);
    TDM_CatProducers module;
    EXPECT_EQ(module.Cat->InitialDir, "/data/cat");
    EXPECT_EQ(module.IndCat->InitialDir, "/data/index");
    SettingsWriteString(userFolder, "Cat\\DM_CatProducers", "InitialDir", 1);
    SettingsWriteString(userFolder, "IndCat\\DM_CatProducers", "InitialDir", 1);
}

TEST(ProducersView, PictureItemsGetABlockItemForm)
{
    TDM_CatProducers module;
    TForm host(nullptr);
    TCatProdItem picture;
    picture.SetSymbol("LOGO");
    for (TCustomCat* cat : {static_cast<TCustomCat*>(module.CatPictures),
                            static_cast<TCustomCat*>(module.IndCatPictures)}) {
        ASSERT_TRUE(cat->OnGetFormEx);
        TCustomCatItemForm0* form = nullptr;
        cat->OnGetFormEx(&host, cdmEditItems, &picture, form);
        auto* block = dynamic_cast<TF_CatBlockItem*>(form);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->Owner(), &host);
        EXPECT_EQ(block->GetCaption(), "Charakterystyka bloku");
        EXPECT_EQ(block->GetDisplayMode(), cdmEditItems);
        TCustomCatItemForm0* kept = form;
        cat->OnGetFormEx(&host, cdmViewItems, &picture, form);
        EXPECT_EQ(form, kept) << "a form that exists stays";
        EXPECT_EQ(form->GetDisplayMode(), cdmEditItems);
        delete form;
        form = nullptr;
        cat->OnGetFormEx(&host, cdmViewItems, nullptr, form);
        EXPECT_EQ(form, nullptr) << "no item, no form";
    }
}

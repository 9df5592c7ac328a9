// The producers catalog: the producers file, finding and showing producers, the producer
// record in the display modes, and the producer form with its links.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "catalog/CatExtraItems.h"
#include "datafw/CatItemKinds.h"
#include "catalog/CatProducers.h"
#include "catalog/CatStartup.h"
#include "catalog/DMCatProducers.h"
#include "catalog/DocItemsPane.h"
#include "graph/FCatBlockItem.h"
#include "catalog/FCatProducerItem.h"
#include "common/TestUtil.h"
#include "datafw/JwDB.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBString.h"
#include "foundation/FileVerInfo.h"
#include "foundation/Settings.h"
#include "datafw/JwDBPictureWnd.h"
#include "datafw/LookUp.h"
#include "graph/DMGraph.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/Shell.h"
#include "platform/gui/StdCtrls.h"

namespace fs = std::filesystem;

namespace {

TCatProdItem* ProducersItem(const std::string& Symbol, const std::string& Description)
{
    auto* p = new TCatProdItem;
    p->SetSymbol(Symbol);
    p->SetDescription(Description);
    return p;
}

// A folder with "Produc.pro" written in the older form with the signature.
std::string ProducersFolder(const std::string& Name, TFileVerInfo* Signatures)
{
    const std::string folder = TempPath(Name);
    fs::create_directories(folder);
    TCat cat(nullptr);
    cat.Form16 = true;
    TCatProdItem* acme = ProducersItem("ACME", "Acme pumps");
    acme->SetD_Phone("22 111");
    acme->SetD_WWW("www.acme.pl");
    acme->SetNotUpdated(true);
    cat.AddItem(acme, true);
    TCatProdItem* best = ProducersItem("BEST", "Best valves");
    best->SetTyp(3);
    cat.AddItem(best, true);
    EXPECT_TRUE(cat.SaveToFile(folder + "/Produc.pro", Signatures));
    return folder;
}

struct ProducersCatalog : testing::Test {
    TDM_CatProducers Module;
    TGlobalOverride<TDM_CatProducers> Current{DM_CatProducers, &Module};
};

TEST_F(ProducersCatalog, TheProducersFileFillsTheIndexWithProducers)
{
    Module.DataFolder = ProducersFolder("producers-ok", OldProducersSignatures.get());
    const size_t before = SilentLogText().size();
    Module.LoadCatalog();
    EXPECT_EQ(SilentLogText().substr(before), "");
    ASSERT_EQ(Module.IndCat->GetCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Module.IndCat->GetItem(i)->GetTyp(), 1);
    TCatItem* found = nullptr;
    ASSERT_TRUE(Module.FindProducer(" acme ", found));
    auto* acme = dynamic_cast<TCatProdItem*>(found);
    ASSERT_NE(acme, nullptr) << "the full item is read and taken over";
    EXPECT_EQ(acme->GetWWW(), "www.acme.pl");
    EXPECT_TRUE(acme->GetNotUpdated());
    EXPECT_EQ(acme->GetTyp(), 1);
    EXPECT_TRUE(Module.FindByDisplaySymbol("BEST", found));
    EXPECT_FALSE(Module.FindProducer("NOBODY", found));
    EXPECT_EQ(found, nullptr);
}

TEST_F(ProducersCatalog, AForeignOrMissingFileGivesAnEmptyCatalogAndAMessage)
{
    TFileVerInfo foreign(false, "FOREIGN01.00");
    for (const std::string& folder : {ProducersFolder("producers-foreign", &foreign), TempPath("producers-none")}) {
        SCOPED_TRACE(folder);
        Module.DataFolder = folder;
        const size_t before = SilentLogText().size();
        Module.LoadCatalog();
        EXPECT_EQ(Module.IndCat->GetCount(), 0);
        TCatItem* found = nullptr;
        EXPECT_FALSE(Module.FindProducer("ACME", found));
        EXPECT_NE(SilentLogText().substr(before).find("Загрузка каталожных данных из файла"), std::string::npos);
    }
}

TEST_F(ProducersCatalog, AnUnknownProducerIsReportedByItsTrimmedName)
{
    Module.Cat->AddItem(ProducersItem("ACME", "Acme pumps"), true);
    const size_t before = SilentLogText().size();
    EXPECT_FALSE(Module.ShowProducer(nullptr, "  NOBODY  "));
    EXPECT_NE(SilentLogText().substr(before).find("Нет информации о производителе 'NOBODY'."), std::string::npos);
}

TEST_F(ProducersCatalog, ItemsNameTheirProducerByTheProducersDisplaySymbol)
{
    TCatProdItem* acme = ProducersItem("ACME", "Acme pumps");
    acme->SetSecondSymbol("Acme Ltd");
    Module.Cat->AddItem(acme, true);
    TSDPCatItem pump;
    pump.SetProducer("acme");
    EXPECT_EQ(pump.GetProducerCatItem(), acme);
    EXPECT_EQ(pump.GetDisplayProducer(), "Acme Ltd");
    pump.SetProducer("Zed");
    EXPECT_EQ(pump.GetProducerCatItem(), nullptr);
    EXPECT_EQ(pump.GetDisplayProducer(), "Zed") << "an unknown producer shows as written";
    const size_t before = SilentLogText().size();
    pump.ShowProducerInfo(nullptr);
    EXPECT_NE(SilentLogText().substr(before).find("Нет информации о производителе 'Zed'."), std::string::npos);
}

TEST_F(ProducersCatalog, NotUpdatedProducersShowTheRedFlagAndTheNotice)
{
    TCatProdItem* old = ProducersItem("OLD", "Old producer");
    old->SetNotUpdated(true);
    TCatProdItem* fresh = ProducersItem("NEW", "New producer");
    Module.Cat->AddItem(old, true);
    Module.Cat->AddItem(fresh, true);
    const std::string notice = TDM_CatProducers::GetNotUpdatedNotice();
    EXPECT_EQ(notice.rfind("Производитель не обновляет технические данных своей продукции.\r\n", 0), 0u) << notice;
    EXPECT_EQ(Module.PFL_NotUpdatedText->GetCaption(), notice);
    Module.R_CatItem->LinkObjectAndUpdate(old);
    EXPECT_TRUE(Module.PF_NotUpdated->GetVisible());
    EXPECT_EQ(Module.PF_NotUpdated->GetOwnBackGroundColor(), clRed);
    EXPECT_TRUE(Module.PFL_NotUpdatedText->GetVisible());
    Module.R_CatItem->LinkObjectAndUpdate(fresh);
    EXPECT_FALSE(Module.PF_NotUpdated->GetVisible());
    EXPECT_EQ(Module.PF_NotUpdated->GetOwnBackGroundColor(), clBtnFace);
    EXPECT_FALSE(Module.PFL_NotUpdatedText->GetVisible());
    Module.R_CatItem->LinkObjectQuiet(nullptr);
}

TEST_F(ProducersCatalog, FieldsAreWritableOnlyInTheEditMode)
{
    TCatProdItem* acme = ProducersItem("ACME", "Acme pumps");
    Module.Cat->AddItem(acme, true);
    TForm host(nullptr);
    for (TCatDisplayMode mode : {cdmSelectItem, cdmViewItems, cdmEditItems, cdmEditandSelectItems}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TCustomCatItemForm0* form = nullptr;
        Module.CatGetFormEx(&host, mode, acme, form);
        ASSERT_NE(dynamic_cast<TF_CatProducerItem*>(form), nullptr);
        EXPECT_EQ(form->GetDisplayMode(), mode);
        for (int i = 0; i < Module.R_CatItem->GetFieldCount(); ++i) {
            TCustomJwField* f = Module.R_CatItem->GetField(i);
            EXPECT_EQ(f->GetReadOnly(), mode != cdmEditItems) << f->GetName();
        }
        delete form;
    }
    TCustomCatItemForm0* none = reinterpret_cast<TCustomCatItemForm0*>(&host);
    Module.CatGetFormEx(&host, cdmViewItems, nullptr, none);
    EXPECT_EQ(none, nullptr);
}

TEST_F(ProducersCatalog, TheFormOpensTheStoredPage)
{
    struct Case {
        int Stored, Page;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {7, 1}};
    TForm host(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stored);
        SettingsWriteInteger(c.Stored, "F_CatProducerItem", "TabIndex", 1);
        auto form = std::make_unique<TF_CatProducerItem>(&host, &Module);
        EXPECT_EQ(form->Notebook->GetPageIndex(), c.Page);
        EXPECT_EQ(form->DescriptionTab, 1);
        EXPECT_FALSE(form->JwTabSet->GetVisible());
    }
    EXPECT_EQ(SettingsReadInteger("F_CatProducerItem", "TabIndex", 1, -1), 1) << "the page shown is stored";
}

TEST_F(ProducersCatalog, LinksOfTheFormAreWhole)
{
    TForm host(nullptr);
    TF_CatProducerItem form(&host, &Module);
    std::vector<std::string> opened;
    SetUrlOpener([&opened](const std::string& Url) {
        opened.push_back(Url);
        return true;
    });
    struct Case {
        const char* Text;
        bool Enabled;
        const char* Url;
    } www[] = {
        {"   ", false, nullptr},
        {" www.acme.pl ", true, "http://www.acme.pl"},
        {"https://acme.pl/x?a=1", true, "https://acme.pl/x?a=1"},
    };
    for (const Case& c : www) {
        SCOPED_TRACE(c.Text);
        opened.clear();
        form.ED_WWW->SetText(c.Text);
        EXPECT_EQ(form.Btn_WWW->GetEnabled(), c.Enabled);
        if (c.Enabled) form.Btn_WWW->Click();
        EXPECT_EQ(opened, c.Url ? std::vector<std::string>{c.Url} : std::vector<std::string>{});
    }
    form.ED_Email->SetText("  ");
    EXPECT_FALSE(form.Btn_Email->GetEnabled());
    form.ED_Email->SetText(" sales&service@acme.pl ");
    ASSERT_TRUE(form.Btn_Email->GetEnabled());
    opened.clear();
    form.Btn_Email->Click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("mailto:sales%26service@acme.pl?subject=", 0), 0u) << opened[0];
    EXPECT_EQ(opened[0].find(' '), std::string::npos) << opened[0];
    EXPECT_NE(opened[0].find("&body=%20"), std::string::npos) << opened[0];
    SetUrlOpener(nullptr);
}

TEST_F(ProducersCatalog, ProducerFormShowsTheGeneralPage)
{
    SettingsWriteInteger(0, "F_CatProducerItem", "TabIndex", 1);
    TCatProdItem* acme = ProducersItem("ACME", "Acme Pumps Sp. z o.o.");
    acme->SetD_Address("Polna 1");
    acme->SetD_PostCode("00-950");
    acme->SetD_Locality("Warszawa");
    acme->SetD_Country(1);
    acme->SetD_Phone("+48 22 111 22 33");
    acme->SetD_Fax("+48 22 111 22 34");
    acme->SetD_WWW("www.acme.pl");
    acme->SetD_Email("biuro@acme.pl");
    acme->SetNotUpdated(true);
    Module.Cat->AddItem(acme, true);
    Module.Cat->ViewEx = true;
    TForm host(nullptr);
    TCustomCatItemForm0* form = nullptr;
    Module.CatGetFormEx(&host, cdmViewItems, acme, form);
    ASSERT_NE(form, nullptr);
    form->SetBounds(0, 0, 420, 470);
    Module.CatItemSelChange(Module.Cat, acme, false);
    auto* producer = static_cast<TF_CatProducerItem*>(form);
    EXPECT_EQ(producer->ED_Symbol->GetText(), "ACME");
    EXPECT_EQ(producer->ED_Address->GetText(), "Polna 1");
    EXPECT_TRUE(producer->Btn_WWW->GetEnabled());
    form->Show();
    TBitmap shot;
    form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("producer_form_general.png"));
    EXPECT_GT(shot.GetWidth(), 0);
    Module.R_CatItem->LinkObjectQuiet(nullptr);
}

TEST_F(ProducersCatalog, TheDocumentsPageShowsTheProducersDocuments)
{
    SettingsWriteInteger(1, "F_CatProducerItem", "TabIndex", 1);
    TCatProdItem* acme = ProducersItem("ACME", "Acme pumps");
    TCatProdItem* best = ProducersItem("BEST", "Best valves");
    Module.Cat->AddItem(acme, true);
    Module.Cat->AddItem(best, true);
    auto* docs = new TCatDocViewerItem;
    docs->SetSymbol("ACME");
    Module.TempCatDoc->AddItem(docs, true);
    Module.Cat->ViewEx = true;
    TForm host(nullptr);
    TCustomCatItemForm0* made = nullptr;
    Module.CatGetFormEx(&host, cdmViewItems, acme, made);
    std::unique_ptr<TCustomCatItemForm0> owned(made);
    auto* form = dynamic_cast<TF_CatProducerItem*>(made);
    ASSERT_NE(form, nullptr);
    form->SetBounds(0, 0, 420, 400);
    ASSERT_NE(form->DocItems, nullptr) << "the stored documents page makes its pane";
    // The catalog window links the item, then has the form show it.
    const auto show = [&](TCatProdItem* Item) {
        Module.CatItemSelChange(Module.Cat, Item, false);
        form->OnItemSelChange(&Module, Item, false);
    };
    show(acme);
    EXPECT_EQ(form->DocItems->GetDocItems(), docs->GetDocItems());
    EXPECT_EQ(form->DocItems->GetParent(), form->Notebook->Pages(1));
    EXPECT_TRUE(form->DocItems->GetVisible());
    EXPECT_EQ(form->DocItems->BoundsRect(),
              Bounds(4, 2, form->Notebook->GetWidth() - 6, form->Notebook->GetHeight() - 6));
    show(best);
    EXPECT_EQ(form->DocItems->GetDocItems(), nullptr) << "a producer without documents shows none";

    form->JwTabSetChange(0);
    EXPECT_FALSE(form->DocItems->GetVisible()) << "the general page hides the pane";
    show(acme);
    EXPECT_EQ(form->DocItems->GetDocItems(), nullptr) << "a hidden pane waits for its page";
    form->JwTabSetChange(1);
    EXPECT_EQ(form->DocItems->GetDocItems(), docs->GetDocItems());
    Module.R_CatItem->LinkObjectQuiet(nullptr);
}

TEST_F(ProducersCatalog, ThePictureWindowShowsThePictureFieldWhenItIsShown)
{
    TForm host(nullptr);
    TF_CatProducerItem form(&host, &Module);
    TCustomJwField* picture = Module.R_CatItem->FieldByName("PF_PictureSymbol");
    ASSERT_NE(form.Pic_CatItem, nullptr);
    EXPECT_EQ(form.Pic_CatItem->GetJwField(), picture);
    EXPECT_FALSE(form.Pic_CatItem->GetVisible()) << "the field is hidden from the start";
}

TEST_F(ProducersCatalog, PicturesAreBlockRowsShownThroughTheBlockRecord)
{
    TDM_Graph graph(nullptr);
    TGlobalOverride<TDM_Graph> current(DM_Graph, &graph);
    TCat* pictures = Module.CatPictures;
    int32_t height = 0;
    pictures->OnMeasureCatItem(pictures, nullptr, nullptr, height);
    EXPECT_EQ(height, SystemBlockRowHeight);
    EXPECT_TRUE(pictures->OnDrawCatItem != nullptr) << "rows are drawn as block cells";
    TCatProdItem logo;
    logo.SetSymbol("LOGO");
    TCatItem* made = &logo;
    pictures->OnGetNewItem(pictures, made);
    EXPECT_EQ(made, nullptr) << "no pictures are made here";
    bool ownExport = true;
    pictures->OnBeginSQLExport(pictures, ownExport);
    EXPECT_FALSE(ownExport);

    // The chosen picture is shown in the block record and told to the catalog's first form.
    TForm host(nullptr);
    TCustomCatItemForm0* form = nullptr;
    pictures->OnGetFormEx(&host, cdmViewItems, &logo, form);
    std::unique_ptr<TCustomCatItemForm0> owned(form);
    ASSERT_NE(dynamic_cast<TF_CatBlockItem*>(form), nullptr);
    EXPECT_TRUE(graph.PF_Symbol->GetReadOnly()) << "a viewed picture is read-only";
    pictures->ViewEx = true;
    std::vector<TObject*> told;
    TCustomCatItemForm0 shown(&host, cdmViewItems, pictures);
    shown.OnItemSelChange = [&told](TObject* Sender, TCatItem*, bool) { told.push_back(Sender); };
    pictures->OnItemSelChange(pictures, &logo, false);
    EXPECT_EQ(graph.R_Block->GetLinkedObject(), &logo);
    EXPECT_EQ(told, std::vector<TObject*>{&Module});
    pictures->OnItemSelChange(pictures, nullptr, false);
    EXPECT_EQ(graph.R_Block->GetLinkedObject(), nullptr);

    // A new form for an edited picture makes the block record writable; a kept form changes nothing.
    pictures->OnItemSelChange(pictures, &logo, false);
    owned.reset();
    TCustomCatItemForm0* edited = nullptr;
    for (TCatDisplayMode mode : {cdmEditItems, cdmEditandSelectItems}) {
        pictures->OnGetFormEx(&host, mode, &logo, edited);
        EXPECT_EQ(graph.R_Block->GetLinkedObject(), nullptr) << "the record lets go first";
        EXPECT_FALSE(graph.PF_Symbol->GetReadOnly()) << int(mode);
        delete edited;
        edited = nullptr;
    }
}

}  // namespace

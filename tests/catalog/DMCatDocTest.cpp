// The documentation catalog's module and item form: the catalogs it makes, finding an item,
// the item form it gives and the documents pane the form shows.
#include <gtest/gtest.h>

#include <memory>

#include "catalog/CatExtraItems.h"
#include "datafw/CatDlg.h"
#include "datafw/CatLookUp.h"
#include "catalog/DMCatDoc.h"
#include "catalog/DocItemsPane.h"
#include "catalog/FCatDocItem.h"
#include "common/TestUtil.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "foundation/ObjCollection.h"
#include "foundation/Settings.h"
#include "platform/gui/Forms.h"

namespace {
TCatDocItem* CatDocTestItem(TDM_CatDoc& M, const std::string& Symbol)
{
    auto* item = new TCatDocItem;
    item->SetSymbol(Symbol);
    M.Cat->AddItem(item, true);
    return item;
}
} // namespace

TEST(DMCatDocTest, TheModuleMakesTheDocumentationCatalog)
{
    SettingsWriteBool(false, "Cat\\DM_CatDoc", "SelectEx", 1);
    TDM_CatDoc m;
    EXPECT_EQ(DM_CatDoc, &m);
    EXPECT_EQ(GetDocumentationCat(), m.Cat) << "the viewer follows references into this catalog";
    EXPECT_EQ(m.Cat->Caption, "Katalog dokumentacji");
    EXPECT_EQ(m.IndCat->Caption, "Katalog dokumentacji");
    EXPECT_EQ(m.Cat->DefaultExt, "cdoc");
    EXPECT_EQ(m.Cat->FilterIndex, 2);
    EXPECT_EQ(m.Cat->SQLTableName, "catdoc");
    EXPECT_EQ(m.Cat->GetTabImageIndex(), 3);
    EXPECT_EQ(m.Cat->GetEditCatDlg(), m.CatDlg);
    EXPECT_EQ(m.IndCat->GetSelectCatDlg(), m.IndCatDlg);
    EXPECT_EQ(m.CatDlg->GetListCaption(), "Symbole dokumentacji");
    EXPECT_FALSE(m.Cat->SelectEx) << "read from the settings";
    EXPECT_TRUE(m.Cat->ViewEx);
    EXPECT_TRUE(m.IndCat->SelectEx);
    SettingsWriteBool(true, "Cat\\DM_CatDoc", "SelectEx", 1);

    TCatItem* fresh = nullptr;
    m.Cat->OnGetNewItem(m.Cat, fresh);
    EXPECT_NE(dynamic_cast<TCatDocItem*>(fresh), nullptr);
    delete fresh;

    TCatDocItem* card = CatDocTestItem(m, "CARD");
    TCatItem* found = nullptr;
    EXPECT_TRUE(m.FindDocItem("CARD", found));
    EXPECT_EQ(found, card);
    EXPECT_FALSE(m.FindDocItem("NONE", found));
}

TEST(DMCatDocTest, TheItemFormShowsTheRecordAndTheItemsDocuments)
{
    TDM_CatDoc m;
    TCatDocItem* card = CatDocTestItem(m, "CARD");
    card->TreeLevel = 2;
    TObjectCollection docs;
    m.Cat->OnGetDocItems = [&docs](TObject*, TCatItem*, TObjectCollection*& Items) { Items = &docs; };
    TForm host(nullptr);
    TCustomCatItemForm0* form = nullptr;
    m.CatGetFormEx(&host, cdmViewItems, nullptr, form);
    EXPECT_EQ(form, nullptr) << "no item, no form";
    m.CatGetFormEx(&host, cdmViewItems, card, form);
    auto* docForm = dynamic_cast<TF_CatDocItem*>(form);
    ASSERT_NE(docForm, nullptr);
    EXPECT_EQ(docForm->Owner(), &host);
    EXPECT_EQ(docForm->GetCaption(), "Informacja o dokumentacji");
    EXPECT_TRUE(m.R_CatItem->FieldByName("PF_Symbol")->GetReadOnly()) << "read-only unless editing";
    TCustomCatItemForm0* again = form;
    m.CatGetFormEx(&host, cdmEditItems, card, again);
    EXPECT_EQ(again, form) << "the form of that kind stays";
    EXPECT_FALSE(m.R_CatItem->FieldByName("PF_Symbol")->GetReadOnly());

    docForm->SetBounds(0, 0, 480, 420);
    EXPECT_EQ(docForm->GetDocItemsPane(), nullptr) << "made on the first show";
    docForm->Show();
    TF_DocItems* pane = docForm->GetDocItemsPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetParent(), docForm);
    EXPECT_EQ(pane->GetTop(), docForm->CB_Typ->GetTop() + docForm->CB_Typ->GetHeight() + 4);
    EXPECT_EQ(pane->GetLeft(), 4);
    EXPECT_EQ(pane->GetWidth(), docForm->ClientWidth() - 8);

    m.Cat->ViewEx = true;
    m.CatItemSelChange(m.Cat, card, false);
    EXPECT_EQ(m.R_CatItem->GetLinkedObject(), card);
    EXPECT_EQ(docForm->ED_Symbol->GetText(), "CARD");
    EXPECT_EQ(docForm->ED_TreeLevel->GetText(), "2");
    EXPECT_EQ(pane->GetDocItems(), &docs) << "the first form shows the item's documents";
    docForm->ShowItem(nullptr);
    EXPECT_EQ(pane->GetDocItems(), nullptr);
    m.R_CatItem->LinkObjectQuiet(nullptr);
    delete docForm;
}

TEST(DMCatDocTest, TheEntryRecordReadsAndWritesADocumentEntry)
{
    TDM_CatDoc m;
    TDocItem entry;
    entry.SetCaption("<CARD>");
    entry.SetLevel(2);
    entry.SetPages("3-");
    entry.SetDestination("sec2");
    entry.SetHint("back page");
    entry.CaptionTyp = 1;
    m.R_DocItem->LinkObjectQuiet(&entry);
    TJwDBRecord* r = m.R_DocItem;
    EXPECT_EQ(r->FieldByName("PF_Caption")->GetAsString(), "<CARD>");
    EXPECT_EQ(r->FieldByName("PF_Level")->GetAsInteger(), 2);
    EXPECT_EQ(r->FieldByName("PF_CaptionTyp")->GetAsInteger(), 1);
    EXPECT_EQ(r->FieldByName("PF_Pages")->GetAsString(), "3-");
    EXPECT_EQ(r->FieldByName("PF_Destination")->GetAsString(), "sec2");
    EXPECT_EQ(r->FieldByName("PF_Hint")->GetAsString(), "back page");
    EXPECT_TRUE(r->FieldByName("PF_IsDocItem")->GetAsBoolean()) << "the caption names a catalog item";
    EXPECT_TRUE(r->FieldByName("PF_Visible2")->GetAsBoolean());
    EXPECT_FALSE(r->FieldByName("PF_FileState")->GetVisible());
    EXPECT_FALSE(r->FieldByName("PF_IsDocItem")->GetVisible());

    r->FieldByName("PF_Level")->SetAsInteger(4);
    r->FieldByName("PF_Visible2")->SetAsBoolean(false);
    r->FieldByName("PF_Pages")->SetAsString("1;5");
    EXPECT_EQ(entry.GetLevel(), 4);
    EXPECT_FALSE(entry.Visible);
    EXPECT_EQ(entry.GetPages(), "1;5");
    m.R_DocItem->LinkObjectQuiet(nullptr);

    // The catalog's look-up offers the catalog's items.
    CatDocTestItem(m, "CARD");
    EXPECT_EQ(m.LookUp->GetCat(), m.Cat);
    EXPECT_EQ(m.LookUp->Count(), 1);
}

TEST(DMCatDocTest, TheStartUpModuleServesAgainWhenALaterOneGoes)
{
    TDM_CatDoc* startUp = DM_CatDoc;
    ASSERT_NE(startUp, nullptr) << "made at start-up";
    EXPECT_EQ(GetDocumentationCat(), startUp->Cat);
    {
        TDM_CatDoc m;
        EXPECT_EQ(DM_CatDoc, &m);
    }
    EXPECT_EQ(DM_CatDoc, startUp);
    EXPECT_EQ(GetDocumentationCat(), startUp->Cat);
}

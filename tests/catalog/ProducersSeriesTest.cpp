// The producers module beyond single producers: the forms of material and series items, the
// member table of a series, the producers table, the producers' document items and the
// picture field's choice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datafw/CatDlg.h"
#include "catalog/CatExtraItems.h"
#include "catalog/CatProducers.h"
#include "catalog/CatSeriesItems.h"
#include "catalog/DMCatProducers.h"
#include "catalog/FCatMatItem.h"
#include "catalog/FCatProducerItem.h"
#include "catalog/DocItemsPane.h"
#include "catalog/FCatProducersSeriesItem.h"
#include "common/TestUtil.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBLabels.h"
#include "datafw/JwDBEdit.h"
#include "foundation/Settings.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Notebooks.h"
#include "tables/TabRecord.h"

namespace {

TCatProdItem* ProdSeriesProducer(const std::string& Symbol, const std::string& Description)
{
    auto* p = new TCatProdItem;
    p->SetSymbol(Symbol);
    p->SetDescription(Description);
    p->SetTyp(1);
    return p;
}

// A dialog that answers a fixed symbol instead of opening a window.
class TProdSeriesPickDlg : public TCatDlg {
public:
    using TCatDlg::TCatDlg;
    void ShowSimple(const std::string& Symbol, std::string& Result) override { Pick(Symbol, Result); }
    void ShowExtended(const std::string& Symbol, bool, std::string& Result, TCustomCat*, TObject*, TControl*,
                      int32_t) override
    {
        Pick(Symbol, Result);
    }
    std::string Answer;
    std::vector<std::string> Asked;

private:
    void Pick(const std::string& Symbol, std::string& Result)
    {
        Asked.push_back(Symbol);
        Result = Answer;
    }
};

struct ProducersSeries : testing::Test {
    void SetUp() override
    {
        Acme = ProdSeriesProducer("ACME", "Acme pumps");
        Best = ProdSeriesProducer("BEST", "Best valves");
        Module.Cat->AddItem(Acme, true);
        Module.Cat->AddItem(Best, true);
        Series = new TCatSeriesItem;
        Series->SetSymbol("PAIR");
        for (const char* symbol : {"ACME", "BEST"}) {
            Series->InsertMember(Series->GetSubItemCount(), new TSeriesItem);
            Series->GetMember(Series->GetSubItemCount() - 1)->SetSymbol(symbol);
        }
        Module.Cat->AddItem(Series, true);
        Module.Cat->ViewEx = true;
    }
    void TearDown() override
    {
        for (TJwDBRecord* r : {Module.R_CatItem, Module.R_Series, Module.R_SeriesCatItem}) r->LinkObjectQuiet(nullptr);
    }
    TDM_CatProducers Module;
    TGlobalOverride<TDM_CatProducers> Current{DM_CatProducers, &Module};
    TCatProdItem* Acme = nullptr;
    TCatProdItem* Best = nullptr;
    TCatSeriesItem* Series = nullptr;
};

TEST_F(ProducersSeries, EachItemKindGetsItsForm)
{
    auto* mat = new TCustomMatCatItem;
    mat->SetSymbol("CU");
    Module.Cat->AddItem(mat, true);
    TForm host(nullptr);
    struct Case {
        TCatItem* Item;
        const char* Form;
        TCatDisplayMode FormMode;
    } cases[] = {
        {mat, "TF_CatMatItem", cdmSelectItem},  // the material form is not given the mode
        {Series, "TF_CatProducersSeriesItem", cdmEditItems},
        {Acme, "TF_CatProducerItem", cdmEditItems},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Form);
        TCustomCatItemForm0* form = nullptr;
        Module.CatGetFormEx(&host, cdmEditItems, c.Item, form);
        ASSERT_NE(form, nullptr);
        EXPECT_NE(form->ClassName().find(c.Form), std::string::npos) << form->ClassName();
        EXPECT_EQ(form->GetDisplayMode(), c.FormMode);
        // A form of the right kind is kept.
        TCustomCatItemForm0* kept = form;
        Module.CatGetFormEx(&host, cdmViewItems, c.Item, kept);
        EXPECT_EQ(kept, form);
        for (TJwDBRecord* r : {Module.R_CatItem, Module.R_Series})
            EXPECT_TRUE(r->GetField(0)->GetReadOnly()) << r->GetName();
        delete form;
    }
}

TEST_F(ProducersSeries, TheMaterialFormShowsTheRecordsFields)
{
    TForm host(nullptr);
    TF_CatMatItem form(&host);
    BindMatItemFields(&form, Module.R_CatItem);
    struct Case {
        TJwField0* Shown;
        const char* Field;
    } cases[] = {{form.ED_Symbol->GetJwField(), "PF_Symbol"},
                 {form.L_Symbol->GetJwField(), "PF_Symbol"},
                 {form.MB_Description->GetJwField(), "PF_Description"},
                 {form.ED_Producer->GetJwField(), "PF_Producer"},
                 {form.CB_Typ->GetJwField(), "PF_Typ"},
                 {form.L_Typ->GetJwField(), "PF_Typ"}};
    for (const Case& c : cases) EXPECT_EQ(c.Shown, Module.R_CatItem->FieldByName(c.Field)) << c.Field;
    form.SetClientSize(500, 130);
    EXPECT_EQ(form.MB_Description->GetLeft() + form.MB_Description->GetWidth(), 496);
    EXPECT_EQ(form.CB_Typ->GetLeft() + form.CB_Typ->GetWidth(), 496);
}

TEST_F(ProducersSeries, TheMemberTableFollowsTheSeriesShown)
{
    Module.CatItemSelChange(Module.Cat, Series, false);
    EXPECT_EQ(Module.R_CatItem->GetLinkedObject(), Series);
    ASSERT_EQ(Module.TD_Series->GetCount(), 2);
    EXPECT_EQ(Module.R_SeriesCatItem->GetLinkedObject(), Acme) << "the first member's producer is shown";
    Module.TD_Series->EnterCell(1, 0);
    EXPECT_EQ(Module.R_SeriesCatItem->GetLinkedObject(), Best);
    EXPECT_EQ(Module.R_SeriesCatItem->FieldByName("PF_SeriesDescription")->GetText(), "Best valves");
    // Only the second-catalog switch of the member's producer may be changed here.
    for (int i = 0; i < Module.R_SeriesCatItem->GetFieldCount(); ++i) {
        TCustomJwField* f = Module.R_SeriesCatItem->GetField(i);
        EXPECT_EQ(f->GetReadOnly(), f->GetName() != "PF_SeriesIn16BitCat2") << f->GetName();
    }

    // A producer has no members: the table empties and no member's producer stays linked.
    Module.CatItemSelChange(Module.Cat, Acme, false);
    EXPECT_EQ(Module.TD_Series->GetCount(), 0);
    EXPECT_EQ(Module.R_SeriesCatItem->GetLinkedObject(), nullptr);
}

TEST_F(ProducersSeries, MembersChangeOnlyWhileTheSeriesIsEdited)
{
    struct Case {
        TCatDisplayMode Mode;
        bool Allowed;
    } cases[] = {{cdmSelectItem, false}, {cdmViewItems, false}, {cdmEditandSelectItems, false}, {cdmEditItems, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        Module.Cat->DisplayMode = c.Mode;
        Module.R_CatItem->LinkObjectQuiet(Series);
        EXPECT_EQ(Module.TD_Series->DoInsRow(1), c.Allowed);
        ASSERT_EQ(Series->GetSubItemCount(), c.Allowed ? 3 : 2);
        if (c.Allowed) {
            EXPECT_EQ(Series->GetMember(1)->Series, Series);
        }
        EXPECT_EQ(Module.TD_Series->DoDelRow(1), c.Allowed);
        ASSERT_EQ(Series->GetSubItemCount(), 2);
        EXPECT_EQ(Series->GetMember(1)->GetProdSymbol(), "BEST");
    }
    // A deleted row past the end, or a producer linked instead of a series, is refused.
    EXPECT_FALSE(Module.TD_Series->DoDelRow(5));
    Module.R_CatItem->LinkObjectQuiet(Acme);
    EXPECT_FALSE(Module.TD_Series->DoInsRow(0));
    EXPECT_EQ(Series->GetSubItemCount(), 2);
}

TEST_F(ProducersSeries, TheProducersTableListsTheCatalog)
{
    ASSERT_EQ(Module.TD_CatProdItems->GetCount(), 3);
    for (int32_t row = 0; row < 3; ++row) EXPECT_EQ(Module.TD_CatProdItems->GetRowObject(row), Module.Cat->GetItem(row));
    EXPECT_EQ(Module.TD_CatProdItems->GetRowObject(3), nullptr);
}

TEST_F(ProducersSeries, ProducersFindTheirDocumentsThroughTheDocumentItems)
{
    auto* docs = new TCatDocViewerItem;
    docs->SetSymbol("ACME");
    Module.TempCatDoc->AddItem(docs, true);
    ASSERT_NE(docs->GetDocItems(), nullptr);
    EXPECT_EQ(Acme->GetDocItems(), docs->GetDocItems());
    EXPECT_EQ(Best->GetDocItems(), nullptr);
    TCatItem* found = nullptr;
    EXPECT_TRUE(Module.FindDocumentItem("acme", found));
    EXPECT_EQ(found, docs);
    EXPECT_FALSE(Module.FindDocumentItem("NOBODY", found));
    EXPECT_EQ(found, nullptr);
}

TEST_F(ProducersSeries, ThePictureChoiceWritesOnlyANewSymbolBack)
{
    auto* dlg = new TProdSeriesPickDlg(&Module);
    Module.CatPictures->SetEditCatDlg(dlg);
    struct Case {
        const char* Answer;
        std::vector<std::string> Written;
    } cases[] = {{"LOGO2", {"LOGO2"}}, {"LOGO", {}}, {NothingChosen.c_str(), {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        dlg->Answer = c.Answer;
        std::vector<std::string> written;
        Module.PF_PictureSymbolPullDown(nullptr,
                                        [&written](TObject*, const std::string& Text, const std::string&) {
                                            written.push_back(Text);
                                        },
                                        "LOGO");
        EXPECT_EQ(written, c.Written);
    }
    EXPECT_EQ(dlg->Asked, (std::vector<std::string>{"LOGO", "LOGO", "LOGO"}));
}

TEST_F(ProducersSeries, TheSeriesFormOpensTheStoredPage)
{
    struct Case {
        int Stored, Page;
    } cases[] = {{0, 0}, {1, 1}, {4, 1}};
    TForm host(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stored);
        SettingsWriteInteger(c.Stored, "F_CatProducersSeriesItem", "TabIndex", 1);
        auto form = std::make_unique<TF_CatProducersSeriesItem>(&host, &Module);
        EXPECT_EQ(form->Notebook->GetPageIndex(), c.Page);
    }
    EXPECT_EQ(SettingsReadInteger("F_CatProducersSeriesItem", "TabIndex", 1, -1), 1);
}

TEST_F(ProducersSeries, SeriesFormShowsItsMembers)
{
    SettingsWriteInteger(0, "F_CatProducersSeriesItem", "TabIndex", 1);
    Series->SetDescription("Pumps and valves");
    TForm host(nullptr);
    TCustomCatItemForm0* form = nullptr;
    Module.CatGetFormEx(&host, cdmViewItems, Series, form);
    ASSERT_NE(form, nullptr);
    std::unique_ptr<TCustomCatItemForm0> owned(form);
    form->SetBounds(0, 0, 420, 360);
    Module.CatItemSelChange(Module.Cat, Series, false);
    auto* series = static_cast<TF_CatProducersSeriesItem*>(form);
    EXPECT_EQ(series->ED_Symbol->GetText(), "PAIR");
    EXPECT_EQ(series->ED_SeriesDescription->GetText(), "Acme pumps");
    // The member column is wide enough for whole symbols.
    for (int32_t row = 0; row < 2; ++row) {
        std::string line;
        Module.TD_Series->GetLine(row, line);
        EXPECT_NE(line.find(row == 0 ? "ACME" : "BEST"), std::string::npos) << line;
    }
    form->Show();
    TBitmap shot;
    form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("producers_series_form.png"));
    EXPECT_GT(shot.GetWidth(), 0);
}

TEST_F(ProducersSeries, TheSeriesDocumentsPageShowsTheSeriesDocuments)
{
    SettingsWriteInteger(0, "F_CatProducersSeriesItem", "TabIndex", 1);
    auto* docs = new TCatDocViewerItem;
    docs->SetSymbol("PAIR");
    Module.TempCatDoc->AddItem(docs, true);
    TForm host(nullptr);
    TCustomCatItemForm0* made = nullptr;
    Module.CatGetFormEx(&host, cdmViewItems, Series, made);
    std::unique_ptr<TCustomCatItemForm0> owned(made);
    auto* form = dynamic_cast<TF_CatProducersSeriesItem*>(made);
    ASSERT_NE(form, nullptr);
    Module.CatItemSelChange(Module.Cat, Series, false);
    form->OnItemSelChange(&Module, Series, false);
    EXPECT_EQ(form->DocItems, nullptr) << "no pane before its page is shown";
    form->JwTabSetChange(1);
    ASSERT_NE(form->DocItems, nullptr);
    EXPECT_EQ(form->DocItems->GetParent(), form->Notebook->Pages(1));
    EXPECT_EQ(form->DocItems->GetDocItems(), docs->GetDocItems());
    Module.CatItemSelChange(Module.Cat, Acme, false);
    form->OnItemSelChange(&Module, Acme, false);
    EXPECT_EQ(form->DocItems->GetDocItems(), nullptr) << "an item without documents shows none";
}

// The catalog window hands the form it shows back in: a form of another kind goes before its
// successor is made, so going from a producer to a series and back neither leaves the first
// form behind nor clashes with it.
TEST_F(ProducersSeries, SwitchingKindsFreesTheFormOfTheOtherKind)
{
    TForm host(nullptr);
    const int32_t before = host.ComponentCount();
    TCustomCatItemForm0* form = nullptr;
    for (TCatItem* item : {static_cast<TCatItem*>(Acme), static_cast<TCatItem*>(Series), static_cast<TCatItem*>(Acme)}) {
        ASSERT_NO_THROW(Module.CatGetFormEx(&host, cdmEditItems, item, form));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(host.ComponentCount(), before + 1) << "one form at a time";
    }
    EXPECT_NE(form->ClassName().find("TF_CatProducerItem"), std::string::npos) << form->ClassName();
    delete form;
}

}  // namespace

// The project's floor-heating constructions form, opened through the project document.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FDogol.h"
#include "app/Services.h"
#include "app/Fgrzpodl.h"
#include "app/FormSteps.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/DaneKat.h"
#include "catalog16/FGrzKons.h"
#include "catalog16/PipeFixtures.h"
#include "common/TestUtil.h"
#include "foundation/Boxes16.h"
#include "foundation/ErrorItem16.h"
#include "model/Dane.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Edit16.h"
#include "tables/Katalog.h"

namespace {

using TGrzPodlStep = TFormStep<TF_GrzPodl>;

// Runs act; a form still open after the last step is cancelled.
void GrzPodlSteps(const std::vector<TGrzPodlStep>& steps, const std::function<void()>& act)
{
    RunFormSteps<TF_GrzPodl>(steps, [](TF_GrzPodl& f) { f.SetModalResult(mrCancel); }, act);
}

void GrzPodlClick(TWinControl* control)
{
    const TPoint p{control->GetWidth() / 2, control->GetHeight() / 2};
    SendMouseEvent(control, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(control, WM_LBUTTONUP, p);
}

std::vector<std::string> Symbols(TKatalog& catalog)
{
    std::vector<std::string> symbols;
    for (int32_t i = 0; i < catalog.GetCount(); ++i) symbols.push_back(catalog.Item(i)->GetSymbol());
    return symbols;
}

class FloorConstructionsFormTest : public ::testing::Test {
protected:
    void SetUp() override { InstallServices(); }
    void Add(const std::string& symbol, int32_t number)
    {
        auto c = std::make_unique<TDKGrzPodl>();
        c->SetSymbol(symbol);
        c->Number = number;
        FProject.FloorConstructions->Insert(c.release());
    }
    TDane FProject;
};

TEST_F(FloorConstructionsFormTest, SelectModePicksTheCurrentLineOrNothing)
{
    std::optional<std::string> chosen;
    bool editVisible = true, selectVisible = false;
    GrzPodlSteps({[&](TF_GrzPodl& f) {
                     editVisible = f.Btn_Edit->GetVisible();
                     selectVisible = f.Btn_Select->GetVisible();
                     GrzPodlClick(f.Btn_Select);
                 }},
                 [&] { chosen = FProject.EditFloorConstructions(nullptr, false, nullptr, "X"); });
    EXPECT_FALSE(editVisible);
    EXPECT_TRUE(selectVisible);
    EXPECT_EQ(chosen, std::optional<std::string>("")) << "no lines: an empty symbol";

    Add("K1", 1);
    Add("K2", 2);
    Add("K3", 3);
    int shownLine = -1;
    GrzPodlSteps({[&](TF_GrzPodl& f) {
                     shownLine = f.LB_Grzejniki->GetItemIndex();
                     TBitmap shot(f.ClientWidth(), f.ClientHeight());
                     f.PaintTo(shot);
                     shot.SaveToFile(ScreenshotPath("app-floor-constructions.png"));
                     SendKeyEvent(f.LB_Grzejniki, VK_DOWN);
                     GrzPodlClick(f.Btn_Select);
                 }},
                 [&] { chosen = FProject.EditFloorConstructions(nullptr, false, nullptr, "K2"); });
    EXPECT_EQ(shownLine, 1) << "the given symbol's line comes first";
    EXPECT_EQ(chosen, std::optional<std::string>("K3"));
}

TEST_F(FloorConstructionsFormTest, AnEntryOfALostConstructionIsReportedAndTheFormOpens)
{
    Add("K1", 1);
    Add("K2", 2);
    TErrorItem16 error(46, 99, 0, 0, 0);
    bool opened = false;
    TBoxRecorder16 boxes;
    GrzPodlSteps({[&](TF_GrzPodl& f) {
                     opened = true;
                     EXPECT_TRUE(f.Btn_OK->GetVisible());
                     EXPECT_EQ(f.LB_Grzejniki->GetItemIndex(), 0);
                 }},
                 [&] { FProject.EditFloorConstructions(nullptr, true, &error, ""); });
    EXPECT_TRUE(opened);
    ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u);
    EXPECT_NE(TBoxRecorder16::Shown()[0].Text.find("Не найдена конструкция"), std::string::npos);
}

TEST_F(FloorConstructionsFormTest, DeletingRemovesEverySelectedConstruction)
{
    Add("K1", 1);
    Add("K2", 2);
    Add("K3", 3);
    TBoxRecorder16 boxes;
    TBoxRecorder16::Answer() = mrYes;
    int lineAfter = -1;
    GrzPodlSteps({[&](TF_GrzPodl& f) {
                     f.LB_Grzejniki->SetItemIndex(1);
                     f.LB_Grzejniki->SetSelected(0, false);
                     f.LB_Grzejniki->SetSelected(1, true);
                     f.LB_Grzejniki->SetSelected(2, true);
                     GrzPodlClick(f.Btn_Del);
                     lineAfter = f.LB_Grzejniki->GetItemIndex();
                 }},
                 [&] { FProject.EditFloorConstructions(nullptr, true, nullptr, ""); });
    TBoxRecorder16::Answer() = 1;
    ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u);
    EXPECT_NE(TBoxRecorder16::Shown()[0].Text.find("'K2'"), std::string::npos) << TBoxRecorder16::Shown()[0].Text;
    EXPECT_EQ(Symbols(*FProject.FloorConstructions), (std::vector<std::string>{"K1"}));
    EXPECT_TRUE(FProject.FloorConstructions->Modified);
    EXPECT_EQ(lineAfter, 0) << "the first deleted position is past the end";
}

// A construction the user may neither edit nor delete.
class TPredefinedGrzPodl : public TDKGrzPodl {
public:
    bool IsEditable() const override { return false; }
};

// A predefined construction disables the buttons on its line; the list's menu keys and a double
// click report it, and a deletion takes every other selected construction.
TEST_F(FloorConstructionsFormTest, PredefinedConstructionsAreNeitherEditedNorDeleted)
{
    Add("K1", 1);
    auto fixed = std::make_unique<TPredefinedGrzPodl>();
    fixed->SetSymbol("STD");
    fixed->Number = 2;
    FProject.FloorConstructions->Insert(fixed.release());
    Add("K3", 3);
    TBoxRecorder16 boxes;
    TBoxRecorder16::Answer() = mrYes;
    bool delOnUser = false, editOnUser = false, delOnFixed = true, editOnFixed = true;
    bool menuOnList = false;
    int lineAfter = -1;
    GrzPodlSteps({[&](TF_GrzPodl& f) {
                     menuOnList = f.LB_Grzejniki->GetPopupMenu() == f.PopupMenu1 && f.Usun->Enabled && !f.Usun2->Visible;
                     delOnUser = f.Btn_Del->GetEnabled();
                     editOnUser = f.Btn_Edit->GetEnabled();
                     f.LB_Grzejniki->SetFocus();
                     SendKeyEvent(f.LB_Grzejniki, VK_DOWN);
                     delOnFixed = f.Btn_Del->GetEnabled();
                     editOnFixed = f.Btn_Edit->GetEnabled();
                     SendKeyEvent(f.LB_Grzejniki, 'E', ssCtrl);
                     const TRect line = f.LB_Grzejniki->ItemRect(1);
                     const TPoint at{line.Left + 4, (line.Top + line.Bottom) / 2};
                     for (uint32_t msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
                         SendMouseEvent(f.LB_Grzejniki, msg, at, msg == WM_LBUTTONUP ? 0 : ssLeft);
                     for (int i = 0; i < 3; ++i) f.LB_Grzejniki->SetSelected(i, true);
                     f.LB_Grzejniki->SetItemIndex(1);
                     SendKeyEvent(f.LB_Grzejniki, VK_DELETE);
                     lineAfter = f.LB_Grzejniki->GetItemIndex();
                 }},
                 [&] { FProject.EditFloorConstructions(nullptr, true, nullptr, ""); });
    TBoxRecorder16::Answer() = 1;
    EXPECT_TRUE(menuOnList);
    EXPECT_TRUE(delOnUser);
    EXPECT_TRUE(editOnUser);
    EXPECT_FALSE(delOnFixed);
    EXPECT_FALSE(editOnFixed);
    std::vector<std::string> texts;
    for (const auto& box : TBoxRecorder16::Shown()) texts.push_back(box.Text);
    ASSERT_EQ(texts.size(), 4u) << testing::PrintToString(texts);
    EXPECT_NE(texts[0].find("'STD' не может быть исправлен"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("'STD' не может быть исправлен"), std::string::npos) << "the double click: " << texts[1];
    EXPECT_NE(texts[2].find("'STD'"), std::string::npos) << "the question names the current line: " << texts[2];
    EXPECT_NE(texts[3].find("'STD' не может быть удален"), std::string::npos) << texts[3];
    EXPECT_EQ(Symbols(*FProject.FloorConstructions), (std::vector<std::string>{"STD"}));
    EXPECT_TRUE(FProject.FloorConstructions->Modified);
    EXPECT_EQ(lineAfter, 0);
}

// In select mode the list's menu commands that change the project are off.
TEST_F(FloorConstructionsFormTest, SelectModeTurnsTheChangingMenuCommandsOff)
{
    Add("K1", 1);
    bool add = true, del = true, edit = true, fromFile = false;
    GrzPodlSteps({[&](TF_GrzPodl& f) {
                     add = f.Dodaj1->Enabled;
                     del = f.Usun->Enabled || f.Usun2->Enabled;
                     edit = f.Edytuj1->Enabled;
                     fromFile = f.FormFile->Enabled;
                 }},
                 [&] { FProject.EditFloorConstructions(nullptr, false, nullptr, ""); });
    EXPECT_FALSE(add);
    EXPECT_FALSE(del);
    EXPECT_FALSE(edit);
    EXPECT_TRUE(fromFile);
}

using TGrzKonsStep = TFormStep<TF_GrzKons>;

// The constructions' own dialog, driven from a step of the list form: the button opens it and
// its steps fill and close it.
void GrzKonsSteps(TButton* opener, const std::vector<TGrzKonsStep>& steps)
{
    RunFormSteps<TF_GrzKons>(steps, [](TF_GrzKons& f) { f.SetModalResult(mrCancel); },
                             [opener] { GrzPodlClick(opener); });
}

// A sound construction's values on the dialog, under the symbol.
void GrzKonsFill(TF_GrzKons& f, const std::string& symbol, const std::string& description)
{
    f.Ed_Symbol->SetText(symbol);
    f.ED_Opis->SetText(description);
    f.ED_SymbolRur->SetText("PEX");
    f.ED_DnMin->SetValue(16);
    f.ED_DnMax->SetValue(20);
    f.ED_LMax->SetValue(100);
    f.ED_Bmin->SetValue(0.1);
    f.ED_Bmax->SetValue(0.3);
    f.ED_BSkok->SetValue(0.05);
    f.CB_Lokalizacja->SetItemIndex(FloorBetweenStoreys);
}

// The project's constructions over a catalog folder with the PEX pipes their dialog asks for.
class FloorConstructionsEditing : public FloorConstructionsFormTest {
protected:
    void SetUp() override
    {
        FloorConstructionsFormTest::SetUp();
        static int folders = 0;
        const std::string folder = IncludeTrailingPathDelimiter(TempPath("grzpodl-" + std::to_string(++folders)));
        ForceDirectories(folder);
        FileSignatureTable16 table;
        table.Signatures[0] = "TDQDKRUR3.00";
        auto pex = MakePipeSeries("PEX", 2, {{16, 0.016, 0.012, 1.0}, {20, 0.02, 0.016, 1.0}});
        RegisterPipeTestFitting();
        for (const char* fitting : {"REDUKCJA", "ROZSZERZENIE"}) AddPipeTestFitting(*pex->FittingsCatalog, fitting);
        WriteCatalogFile(folder + "RURY.RUR", table, {PipeRecordOf(*pex)});
        FPipes = std::make_unique<TDaneKat>(folder);
        FPipes->OpenFiles();
        FSavedPipes = DaneKat;
        DaneKat = FPipes.get();
        FSavedDocument = ProjectDocument;
        ProjectDocument = &FProject;
        for (const char* symbol : {"K1", "K2", "K3"}) {
            auto c = std::make_unique<TDKGrzPodl>();
            c->SetSymbol(symbol);
            c->SetDescription(std::string("old ") + symbol);
            c->PipeSymbol = "PEX";
            c->DnMin = 16;
            c->DnMax = 20;
            c->LMax = 100;
            c->BMin = 0.1;
            c->BMax = 0.3;
            c->BStep = 0.05;
            c->Location = FloorBetweenStoreys;
            c->Number = FProject.FloorConstructions->GetCount() + 1;
            FProject.FloorConstructions->Insert(c.release());
        }
    }
    void TearDown() override
    {
        ProjectDocument = FSavedDocument;
        DaneKat = FSavedPipes;
    }
    std::string Description(const std::string& symbol)
    {
        TKatItem* item = FProject.FloorConstructions->FindBySymbol(symbol);
        return item ? item->GetDescription() : "(none)";
    }
    std::unique_ptr<TDaneKat> FPipes;
    TDaneKat* FSavedPipes = nullptr;
    TDane* FSavedDocument = nullptr;
};

// A new construction under a symbol in use takes the old one's place; one under a new symbol
// goes after the current line.
TEST_F(FloorConstructionsEditing, AddingUnderAUsedSymbolReplacesTheConstructionInPlace)
{
    TBoxRecorder16 boxes;
    TBoxRecorder16::Answer() = mrYes;
    std::string current;
    GrzPodlSteps({[&](TF_GrzPodl& f) {
                     GrzKonsSteps(f.Btn_Add, {[](TF_GrzKons& d) {
                                      GrzKonsFill(d, "K2", "new K2");
                                      GrzPodlClick(d.Btn_OK);
                                  }});
                     current = Trim(f.LB_Grzejniki->Items->Get(f.LB_Grzejniki->GetItemIndex()).substr(0, 15));
                     GrzKonsSteps(f.Btn_Add, {[](TF_GrzKons& d) {
                                      GrzKonsFill(d, "K0", "new K0");
                                      GrzPodlClick(d.Btn_OK);
                                  }});
                 }},
                 [&] { FProject.EditFloorConstructions(nullptr, true, nullptr, "K1"); });
    TBoxRecorder16::Answer() = 1;
    EXPECT_EQ(Symbols(*FProject.FloorConstructions), (std::vector<std::string>{"K1", "K2", "K0", "K3"}))
        << "K2 in its place; the new symbol after the current line, K2";
    EXPECT_EQ(Description("K2"), "new K2");
    EXPECT_EQ(current, "K2") << "the new line is current";
    EXPECT_TRUE(FProject.FloorConstructions->Modified);
}

// Editing under a new symbol adds the copy and keeps the construction it was made from; under
// another construction's symbol, the copy replaces that one.
TEST_F(FloorConstructionsEditing, EditingUnderANewSymbolKeepsTheOld)
{
    TBoxRecorder16 boxes;
    TBoxRecorder16::Answer() = mrYes;
    GrzPodlSteps({[&](TF_GrzPodl& f) {
                     GrzKonsSteps(f.Btn_Edit, {[](TF_GrzKons& d) {
                                      d.Ed_Symbol->SetText("K9");
                                      GrzPodlClick(d.Btn_OK);
                                  }});
                     f.LB_Grzejniki->SetItemIndex(0);
                     GrzKonsSteps(f.Btn_Edit, {[](TF_GrzKons& d) {
                                      d.Ed_Symbol->SetText("K3");
                                      d.ED_Opis->SetText("from K1");
                                      GrzPodlClick(d.Btn_OK);
                                  }});
                 }},
                 [&] { FProject.EditFloorConstructions(nullptr, true, nullptr, "K1"); });
    TBoxRecorder16::Answer() = 1;
    std::vector<std::string> symbols = Symbols(*FProject.FloorConstructions);
    std::sort(symbols.begin(), symbols.end());
    EXPECT_EQ(symbols, (std::vector<std::string>{"K1", "K2", "K3", "K9"}));
    EXPECT_EQ(Description("K1"), "old K1") << "the construction edited under another symbol stays";
    EXPECT_EQ(Description("K9"), "old K1");
    EXPECT_EQ(Description("K3"), "from K1") << "the copy took the place of the construction of its symbol";
    EXPECT_EQ(static_cast<TDKGrzPodl*>(FProject.FloorConstructions->FindBySymbol("K3"))->Number, 3)
        << "and its number";
}

}  // namespace

// The floor-heating construction dialog, driven by real input events.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datafw/CatDlg.h"
#include "datafw/CustomCat.h"
#include "catalog/CatListBoxes.h"
#include "catalog/FCat.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/DaneKat.h"
#include "tables/FPullList.h"
#include "catalog16/FGrzKons.h"
#include "catalog16/KatMat.h"
#include "tables/Katalog.h"
#include "catalog16/Warstwa.h"
#include "catalog/DMDatStandards.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/CatUFRadiators.h"
#include "catalogs/DMCatBCMat.h"
#include "catalogs/DMCatUFRadiators.h"
#include "catalogs/DatBCMatLayer.h"
#include "catalogs/FUFRadCalc.h"
#include "datafw/JwDB.h"
#include "foundation/ObjCollection.h"
#include "catalogs/DMCatPipes.h"
#include "common/TestUtil.h"
#include "tables/Edit16.h"
#include "tables/Flibres.h"
#include "foundation/Tools.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"
#include "foundation/FileRoutines.h"
#include "foundation/MsgBox.h"
#include "model/Dane.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "tables/Tab16.h"
#include "tables/TabEdit16.h"
#include "MaterialFixtures.h"
#include "PipeFixtures.h"

namespace {

using TGrzKonsStep = std::function<void(TF_GrzKons&)>;

void GrzKonsAddLayer(TLinesColl16& layers, const std::string& symbol, double thickness)
{
    auto* layer = new TWarstwa;
    layer->SetSymbol(symbol);
    layer->Thickness = thickness;
    layers.AtInsert(layers.GetCount(), layer);
}

void GrzKonsClick(TWinControl* control)
{
    const TPoint p{control->GetWidth() / 2, control->GetHeight() / 2};
    SendMouseEvent(control, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(control, WM_LBUTTONUP, p);
}

void GrzKonsType(TWinControl* control, const std::string& text)
{
    control->SetFocus();
    control->SetText("");
    for (char ch : text) SendKeyEvent(control, static_cast<uint16_t>(ch), (ch >= 'A' && ch <= 'Z') ? ssShift : 0);
}

class FloorConstructionDialog : public testing::Test {
protected:
    void SetUp() override
    {
        static int folders = 0;
        folder = IncludeTrailingPathDelimiter(TempPath("floor-dialog-" + std::to_string(++folders)));
        ForceDirectories(folder);
        FileSignatureTable16 pipeTable;
        pipeTable.Signatures[0] = "TDQDKRUR3.00";
        auto pex = MakePipeSeries("PEX", 2, {{16, 0.016, 0.012, 1.0}, {20, 0.02, 0.016, 1.0}});
        WriteCatalogFile(folder + "RURY.RUR", pipeTable, {PipeRecordOf(*pex)});
        TKatalog lam(0, 9, nullptr);
        lam.Insert(MakeLamMaterial("JASTR", 1.2, 1).release());
        lam.Insert(MakeLamMaterial("STYRO", 0.04, 1).release());
        FileSignatureTable16 lamTable;
        lamTable.Signatures[0] = "DKMATLAM3.50";
        ASSERT_TRUE(TKat0::SaveToFile(lam, folder + "MatLam.MLA", lamTable));
        TKatalog r(0, 10, nullptr);
        r.Insert(MakeResistanceMaterial("PLATE", 0.5, 0.04, 1).release());
        FileSignatureTable16 rTable;
        rTable.Signatures[0] = "DKMATR3.50  ";
        ASSERT_TRUE(TKat0::SaveToFile(r, folder + "MatR.MR", rTable));
        holder = std::make_unique<TDaneKat>(folder);
        holder->OpenFiles();
        saved = DaneKat;
        DaneKat = holder.get();
        savedDocument = ProjectDocument;
        ProjectDocument = &document;

        c.SetSymbol("PODL1");
        c.SetDescription("Screed over insulation");
        c.PipeSymbol = "PEX";
        c.DnMin = 16;
        c.DnMax = 20;
        c.LMax = 100;
        c.BMin = 0.1;
        c.BMax = 0.3;
        c.BStep = 0.05;
        c.Location = FloorBetweenStoreys;
        GrzKonsAddLayer(*c.LayersAbove, "JASTR", 0.065);
        GrzKonsAddLayer(*c.LayersBelow, "STYRO", 0.05);
        for (const char* symbol : {"PODL1", "PODL2"}) {
            auto stored = std::make_unique<TDKGrzPodl>();
            stored->SetSymbol(symbol);
            document.FloorConstructions->Insert(stored.release());
        }
    }
    void TearDown() override
    {
        ProjectDocument = savedDocument;
        DaneKat = saved;
    }

    // Runs the dialog on the construction, one step per timer tick while it is the active
    // window. Questions get the answer, other boxes their OK; their texts land in boxes.
    int Run(const std::vector<TGrzKonsStep>& steps, int answer = mrNo, TErrorItem16* error = nullptr)
    {
        size_t next = 0;
        boxes.clear();
        // Questions get the answer, other boxes their OK.
        SetSystemMessageBoxHandler([&](const std::string& text, const std::string&, uint32_t flags) {
            // The test pipe has no reducers: the holder's notes on that are not the dialog's.
            if (text.rfind("Ошибка в каталожных данных", 0) != 0) boxes.push_back(text);
            return (flags & 0xF) != 0 ? answer : mrOk;
        });
        TTimer timer(nullptr);
        timer.SetInterval(30);
        timer.OnTimer = [&](TObject*) {
            auto* form = dynamic_cast<TF_GrzKons*>(Screen->ActiveForm());
            if (!form || next >= steps.size()) return;
            steps[next++](*form);
        };
        const bool silent = SilentMode;
        SilentMode = false;
        const int result = c.Edit(nullptr, changed, error);
        SilentMode = silent;
        SetSystemMessageBoxHandler(nullptr);
        EXPECT_EQ(next, steps.size()) << "the dialog closed before its last step";
        return result;
    }

    std::string folder;
    std::unique_ptr<TDaneKat> holder;
    TDaneKat* saved = nullptr;
    TDane document;
    TDane* savedDocument = nullptr;
    TDKGrzPodl c;
    bool changed = false;
    std::vector<std::string> boxes;
};

TEST_F(FloorConstructionDialog, EscapeAfterAChangeAsksButTheCancelButtonDoesNot)
{
    const int result = Run({[](TF_GrzKons& f) {
                                TBitmap shot(f.ClientWidth(), f.ClientHeight());
                                f.PaintTo(shot);
                                shot.SaveToFile(ScreenshotPath("catalog16-floor-construction.png"));
                                GrzKonsType(f.ED_Opis, "X");
                                SendKeyEvent(f.ED_Opis, VK_ESCAPE);
                            },
                            [](TF_GrzKons& f) { GrzKonsClick(f.Btn_Cancel); }});
    EXPECT_EQ(result, mrCancel);
    ASSERT_EQ(boxes.size(), 1u) << "No to the question keeps the dialog open";
    EXPECT_NE(boxes[0].find("аннулировать"), std::string::npos) << boxes[0];
    EXPECT_EQ(c.GetDescription(), "Screed over insulation");
    EXPECT_FALSE(changed);
}

TEST_F(FloorConstructionDialog, ABlankSymbolKeepsItOpenAndAnUnchangedSymbolIsNotQuestioned)
{
    const int result = Run({[](TF_GrzKons& f) {
                                f.Ed_Symbol->SetText("  ");
                                GrzKonsClick(f.Btn_OK);
                            },
                            [](TF_GrzKons& f) {
                                f.Ed_Symbol->SetText("PODL1");
                                GrzKonsType(f.ED_Opis, "NEW");
                                GrzKonsClick(f.Btn_OK);
                            }});
    EXPECT_EQ(result, mrOk);
    ASSERT_EQ(boxes.size(), 1u) << "no 53011 for the symbol the dialog opened with " << testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find("Не задан символ конструкции"), std::string::npos) << boxes[0];
    EXPECT_EQ(c.GetDescription(), "NEW");
    EXPECT_TRUE(changed);

    // Another construction's symbol is questioned; No keeps the dialog open.
    const int renamed = Run({[](TF_GrzKons& f) {
                                 f.Ed_Symbol->SetText("PODL2");
                                 GrzKonsClick(f.Btn_OK);
                             },
                             [](TF_GrzKons& f) { GrzKonsClick(f.Btn_Cancel); }});
    EXPECT_EQ(renamed, mrCancel);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("'PODL2'"), std::string::npos) << boxes[0];
    EXPECT_EQ(c.GetSymbol(), "PODL1");
}

TEST_F(FloorConstructionDialog, ADnThePipeLacksPassesTheEditButIsRefused)
{
    bool dnMinFocused = false;
    const int result = Run({[](TF_GrzKons& f) {
                                GrzKonsType(f.ED_DnMin, "80");
                                GrzKonsClick(f.Btn_OK);
                            },
                            [&](TF_GrzKons& f) {
                                dnMinFocused = f.GetActiveControl() == f.ED_DnMin;
                                GrzKonsType(f.ED_DnMin, "2000");
                                GrzKonsClick(f.Btn_OK);
                            },
                            [](TF_GrzKons& f) { GrzKonsClick(f.Btn_Cancel); }});
    EXPECT_EQ(result, mrCancel);
    ASSERT_EQ(boxes.size(), 2u) << testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find("номинальный диаметр, которого нет для труб PEX"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("допустимый интервал 4 .. 1000"), std::string::npos) << boxes[1];
    EXPECT_EQ(c.DnMin, 16);
    EXPECT_TRUE(dnMinFocused) << "the refused DN keeps the focus";
}

TEST_F(FloorConstructionDialog, DnPullDownOffersTheSizesOfThePipe)
{
    std::vector<std::string> lines;
    std::string chosen;
    const int result = Run({[&](TF_GrzKons& f) {
        f.ED_DnMax->SetFocus();
        const TRect b = f.ED_DnMax->PullButtonRect();
        SendMouseEvent(f.ED_DnMax, WM_LBUTTONDOWN, {b.Left + 3, b.Top + 3}, ssLeft);
        TFPullDownlist* list = nullptr;
        for (int i = 0; i < f.ED_DnMax->ComponentCount(); ++i)
            if (auto* l = dynamic_cast<TFPullDownlist*>(f.ED_DnMax->Components(i))) list = l;
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->Lines().Count(); ++i) lines.push_back(list->Lines()[i]);
        TControl* second = nullptr;
        for (int i = 0; i < list->ComponentCount(); ++i)
            if (auto* b2 = dynamic_cast<TControl*>(list->Components(i)); b2 && b2->Tag == 1) second = b2;
        ASSERT_NE(second, nullptr);
        const TPoint p{second->GetLeft() + 5, second->GetTop() + 5};
        MouseInput(list, WM_LBUTTONDOWN, p, ssLeft);
        MouseInput(list, WM_LBUTTONUP, p, 0);
        chosen = f.ED_DnMax->GetText();
        GrzKonsClick(f.Btn_OK);
    }});
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(lines, (std::vector<std::string>{"  16|Задается диаметр dn   16 мм", "  20|Задается диаметр dn   20 мм"}));
    EXPECT_EQ(chosen, "20");
    EXPECT_EQ(c.DnMax, 20);
}

TEST_F(FloorConstructionDialog, LayerTablesUseTheProgramsTableFontAndMenu)
{
    Run({[](TF_GrzKons& f) {
        for (TTab16* tab : {f.Tab_WarstwyG, f.Tab_WarstwyD}) {
            EXPECT_EQ(tab->Font->GetName(), TableFont->GetName());
            EXPECT_TRUE(tab->Font->GetStyle() & fsBold);
            EXPECT_EQ(tab->GetPopupMenu(), F_LibRes->PopUpMenu_DatTab);
        }
        GrzKonsClick(f.Btn_Cancel);
    }});
}

TEST_F(FloorConstructionDialog, LayerCellsTakeMaterialsAndCheckThicknesses)
{
    const struct {
        const char* name;
        int col;
        const char* text;
        bool ok;
        std::string symbol;
        double thickness;
        const char* message;
    } cases[] = {
        {"resistance material fills the thickness", 0, "PLATE", true, "PLATE", 0.04, nullptr},
        {"unknown material", 0, "NOPE", false, "JASTR", 0.065, "несуществующий 'NOPE'"},
        {"thickness in range", 1, "0.08", true, "JASTR", 0.08, nullptr},
        {"thickness too small", 1, "0.0005", false, "JASTR", EmptyReal, "0.001 .. 9.999"},
    };
    for (const auto& k : cases) {
        bool ok = true;
        Run({[&](TF_GrzKons& f) {
            ok = f.TD_WarstwyG->CheckCell(0, f.TD_WarstwyG->ToViewCol(k.col), k.text, "");
            GrzKonsClick(f.Btn_OK);
        }});
        EXPECT_EQ(ok, k.ok) << k.name;
        EXPECT_EQ(c.LayersAbove->GetCount(), 1) << k.name;
        auto* layer = static_cast<TWarstwa*>(c.LayersAbove->At(0));
        EXPECT_EQ(layer->GetSymbol(), k.symbol) << k.name;
        EXPECT_NEAR(layer->Thickness, k.thickness, 1e-9) << k.name;
        if (!k.message) {
            EXPECT_TRUE(boxes.empty()) << k.name;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << k.name;
            EXPECT_NE(boxes[0].find(k.message), std::string::npos) << boxes[0];
        }
        c.LayersAbove->FreeAll();
        GrzKonsAddLayer(*c.LayersAbove, "JASTR", 0.065);
    }
}

TEST_F(FloorConstructionDialog, AnErrorEntryFocusesItsFieldOrTable)
{
    const struct {
        uint8_t place;
        int32_t row;
        const char* control;
    } cases[] = {{200, 201, "Ed_Symbol"}, {200, 205, "ED_DnMin"}, {200, 204, "CB_Lokalizacja"},
                 {46, 0, "Tab_WarstwyG"}, {47, 0, "Tab_WarstwyD"}};
    for (const auto& k : cases) {
        TErrorItem16 entry(k.place, c.Number, k.row, 0, 60025);
        std::string focused;
        Run({[&](TF_GrzKons& f) {
                 const std::pair<TWinControl*, const char*> controls[] = {
                     {f.Ed_Symbol, "Ed_Symbol"}, {f.ED_DnMin, "ED_DnMin"}, {f.CB_Lokalizacja, "CB_Lokalizacja"},
                     {f.Tab_WarstwyG, "Tab_WarstwyG"}, {f.Tab_WarstwyD, "Tab_WarstwyD"}};
                 for (const auto& [control, name] : controls)
                     if (control == f.GetActiveControl()) focused = name;
                 GrzKonsClick(f.Btn_Cancel);
             }},
            mrNo, &entry);
        EXPECT_EQ(focused, k.control) << int(k.place) << " " << k.row;
    }
}

// F1 in the pipe symbol and its pull-down button open the pipe catalog's choice at the typed
// symbol; a chosen series replaces the symbol, a cancelled choice leaves it.
TEST_F(FloorConstructionDialog, PipeSymbolChoiceComesFromThePipeCatalog)
{
    RegisterCatSimpleWindow();
    TDM_CatPipes pipes;
    pipes.Cat()->SelectEx = false;
    for (const char* symbol : {"CU", "PEX"}) {
        auto* series = new TCatPipeItem;
        series->SetProdSymbol(symbol);
        pipes.Cat()->AddItem(series, true);
    }
    struct Case {
        bool ByButton, Choose;
        const char* Expected;
    };
    const Case cases[] = {{false, true, "CU"}, {true, true, "CU"}, {false, false, "PEX"}, {true, false, "PEX"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.ByButton ? "button" : "F1") + (k.Choose ? " choose" : " cancel"));
        std::string openedOn, symbol;
        const int result = Run({[&](TF_GrzKons& f) {
                                    TTimer pick(nullptr);
                                    pick.SetInterval(20);
                                    pick.OnTimer = [&](TObject*) {
                                        auto* w = dynamic_cast<TF_Cat*>(Screen->ActiveForm());
                                        if (!w || !openedOn.empty()) return;
                                        const int at = w->LB_Items->GetItemIndex();
                                        openedOn = at >= 0 ? w->LB_Items->Items->Get(at) : "-";
                                        w->LB_Items->SetFocus();
                                        SendKeyEvent(w->LB_Items, VK_UP);
                                        GrzKonsClick(k.Choose ? static_cast<TWinControl*>(w->Btn_Select)
                                                              : static_cast<TWinControl*>(w->Btn_Cancel));
                                    };
                                    f.ED_SymbolRur->SetFocus();
                                    if (k.ByButton) {
                                        const TRect b = f.ED_SymbolRur->PullButtonRect();
                                        SendMouseEvent(f.ED_SymbolRur, WM_LBUTTONDOWN, {b.Left + 3, b.Top + 3}, ssLeft);
                                        SendMouseEvent(f.ED_SymbolRur, WM_LBUTTONUP, {b.Left + 3, b.Top + 3});
                                    } else {
                                        SendKeyEvent(f.ED_SymbolRur, VK_F1);
                                    }
                                    symbol = f.ED_SymbolRur->GetText();
                                },
                                [](TF_GrzKons& f) { GrzKonsClick(f.Btn_Cancel); }});
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(openedOn, "PEX") << "the choice opens at the typed symbol";
        EXPECT_EQ(symbol, k.Expected);
        EXPECT_FALSE(pipes.Cat()->InDialog);
    }
    SetCatWindowFactory(nullptr);
}

// The preliminary calculation takes the dialog as it stands: the construction and its layers'
// materials reach the calculation window; a material the current catalog lacks is there for
// the calculation only, one it has is the catalog's own. A dialog that fails its checks opens
// nothing.
TEST_F(FloorConstructionDialog, PreliminaryCalculationTakesTheDialogAndItsMaterials)
{
    TDM_DatStandards standards{nullptr};
    TDM_CatBCMatLam lam{nullptr};
    TDM_CatBCMatR r{nullptr};
    TDM_CatBCMat shared{nullptr};
    shared.SetStandards(&standards);
    TDM_CatPipes pipes;
    TDM_CatUFRadiators module{nullptr};
    // The materials catalogs on disk: a screed of λ 1.0 and no resistance materials.
    const std::string folder = TempPath("floor-precalc-materials");
    ForceDirectories(folder);
    lam.DataFolder = r.DataFolder = folder;
    {
        TCat file(nullptr);
        file.GetCollection();
        auto* screed = new TCatBCMatLamItem;
        screed->SetProdSymbol("JASTR");
        screed->LamSW = 1.0;
        file.AddItem(screed, true);
        ASSERT_TRUE(file.SaveToFile(folder + "/Materialy_Lambda.mla", BCMatLamFileVerInfo()));
        TCat empty(nullptr);
        empty.GetCollection();
        ASSERT_TRUE(empty.SaveToFile(folder + "/Materialy_R.mr", BCMatRFileVerInfo()));
    }
    shared.EnsureLoaded();
    TCatBCMatItem0* screed = shared.FindBySymbol("JASTR");
    ASSERT_NE(screed, nullptr);
    const int32_t catalogCount = lam.Cat->GetCount();

    struct Shown {
        int windows = 0;
        std::string caption, symbol, description, pipe;
        int32_t dnMin = 0, dnMax = 0;
        double lMax = 0, bMin = 0;
        int32_t top = 0, bottom = 0;
        double topThickness = 0;
        TCatBCMatItem0* topMaterial = nullptr;
        std::string bottomMaterial;
        double bottomLambda = 0;
    } shown;
    TTimer calc(nullptr);
    calc.SetInterval(20);
    calc.OnTimer = [&](TObject*) {
        auto* w = dynamic_cast<TF_UFRadCalc*>(Screen->ActiveForm());
        if (!w || w->GetModalResult() != mrNone) return;
        ++shown.windows;
        TCatUFRadiatorItem* item = w->GetItem();
        shown.caption = w->GetCaption();
        shown.symbol = item->GetSymbol();
        shown.description = item->GetDescription();
        shown.pipe = item->GetPipeSymbol();
        shown.dnMin = item->DnMin, shown.dnMax = item->DnMax;
        shown.lMax = item->Lmax, shown.bMin = item->Bmin;
        shown.top = item->TopLayers().Count();
        shown.bottom = item->BottomLayers().Count();
        if (shown.top > 0) {
            auto* layer = static_cast<TDatBCMatLayer*>(item->TopLayers().At(0));
            shown.topThickness = layer->GetD();
            shown.topMaterial = layer->GetMaterial();
        }
        if (shown.bottom > 0) {
            auto* material = dynamic_cast<TCatBCMatLamItem*>(
                static_cast<TDatBCMatLayer*>(item->BottomLayers().At(0))->GetMaterial());
            if (material) shown.bottomMaterial = material->GetSymbol(), shown.bottomLambda = material->LamSW;
        }
        TBitmap shot(w->ClientWidth(), w->ClientHeight());
        w->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("catalog16-floor-preliminary-calculation.png"));
        w->SetModalResult(mrOk);
    };
    const int result = Run({[](TF_GrzKons& f) {
                                GrzKonsType(f.ED_Opis, "ON SLAB");
                                GrzKonsType(f.ED_LMax, "80");
                                GrzKonsClick(f.BitBtn1);
                            },
                            [](TF_GrzKons& f) {
                                // Without a pipe the checks stop it before any window opens.
                                f.ED_SymbolRur->SetText("");
                                GrzKonsClick(f.BitBtn1);
                            },
                            [](TF_GrzKons& f) { GrzKonsClick(f.Btn_Cancel); }});
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(shown.windows, 1);
    EXPECT_EQ(shown.caption, "Предварительные расчеты подпольного отопительного прибора");
    EXPECT_EQ(shown.symbol, "PODL1");
    EXPECT_EQ(shown.description, "ON SLAB") << "the dialog's fields, not the construction's";
    EXPECT_EQ(shown.pipe, "PEX");
    EXPECT_EQ(shown.dnMin, 16);
    EXPECT_EQ(shown.dnMax, 20);
    EXPECT_DOUBLE_EQ(shown.lMax, 80);
    EXPECT_NEAR(shown.bMin, 0.1, 1e-9);
    ASSERT_EQ(shown.top, 1);
    ASSERT_EQ(shown.bottom, 1);
    EXPECT_NEAR(shown.topThickness, 0.065, 1e-9);
    EXPECT_EQ(shown.topMaterial, screed) << "the catalog's own material of the symbol";
    EXPECT_EQ(shown.bottomMaterial, "STYRO");
    EXPECT_NEAR(shown.bottomLambda, 0.04, 1e-9);
    ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find("не задан символ труб"), std::string::npos) << boxes[0];

    // Afterwards the catalog holds what it held, and the module's records show nothing.
    EXPECT_EQ(lam.Cat->GetCount(), catalogCount);
    EXPECT_EQ(shared.FindBySymbol("STYRO"), nullptr);
    EXPECT_EQ(module.R_CatItem->GetLinkedObject(), nullptr);
    EXPECT_EQ(module.R_CalcRes->GetLinkedObject(), nullptr);
    EXPECT_EQ(c.GetDescription(), "Screed over insulation");
}

}  // namespace

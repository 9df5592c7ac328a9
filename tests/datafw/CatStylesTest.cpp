// View-format styles: saving a format's settings under a new symbol in the style file named after
// its owners, applying a saved style, the built-in styles, the edit dialog's checks, and damaged
// style files that are reported and left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "datafw/CatStyles.h"
#include "datafw/FCatViewFormatStyleItemEdit.h"
#include "datafw/ViewFormat.h"
#include "foundation/ObjStream.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "foundation/TestSeam.h"

namespace {

// A table-like format tree owned by DM_Styles.TD_Pipes: its style file is DM_Styles_TD_Pipes.for.
struct StylesTree {
    StylesTree()
    {
        Module = std::make_unique<TComponent>(nullptr);
        Module->SetName("DM_Styles");
        auto* data = new TComponent(Module.get());
        data->SetName("TD_Pipes");
        Root = std::make_unique<TCustomItemViewVisibilityFormat>(data, 0, -1, -1);
        Root->OwnerComponent = data;
        for (int32_t i = 1; i <= 3; ++i) {
            Parts.push_back(std::make_unique<TCustomItemViewVisibilityFormat>(data, i, -1, -1));
            Parts.back()->SetParentFormat(Root.get());
        }
    }
    ~StylesTree()
    {
        Parts.clear();
        Root.reset();
    }
    std::unique_ptr<TComponent> Module;
    std::unique_ptr<TCustomItemViewVisibilityFormat> Root;
    std::vector<std::unique_ptr<TCustomItemViewVisibilityFormat>> Parts;
};

struct TCatStylesTest : testing::Test {
    void SetUp() override
    {
        File = IncludeTrailingPathDelimiter(FormatsFolder(false)) + "DM_Styles_TD_Pipes.for";
        DeleteFile(File);
    }
    void TearDown() override
    {
        TestSeam().CatDialog = nullptr;
        DeleteFile(File);
    }
    using TStep = std::function<void(TF_CatViewFormatStyleItemEdit&)>;
    // Runs the steps inside the modal loop of the edit dialog that the save opens, one a tick,
    // so that a button pressed in one step has been handled before the next.
    void WhenTheDialogOpens(std::vector<TStep> Steps)
    {
        Timer = std::make_unique<TTimer>(nullptr);
        Timer->SetInterval(5);
        Steps_ = std::move(Steps);
        Next = 0;
        Timer->OnTimer = [this](TObject*) {
            auto* form = dynamic_cast<TF_CatViewFormatStyleItemEdit*>(Screen->ActiveForm());
            if (!form) return;
            if (Next < Steps_.size()) Steps_[Next++](*form);
            else Timer->SetEnabled(false);
        };
    }
    void WhenTheDialogOpens(const TStep& Step) { WhenTheDialogOpens(std::vector<TStep>{Step}); }
    std::vector<TStep> Steps_;
    size_t Next = 0;
    std::vector<std::string> Symbols()
    {
        TCat cat(nullptr);
        std::vector<std::string> out;
        if (!cat.LoadFromFile(File, StyleFileSignature(), 1, false)) return out;
        for (int32_t i = 0; i < cat.GetCount(); ++i) out.push_back(cat.GetItem(i)->GetSymbol());
        return out;
    }
    std::string File;
    std::unique_ptr<TTimer> Timer;
};

constexpr uint8_t kStylesScreen = ivBit(iv_Screen), kStylesPrinter = ivBit(iv_Printer);

TEST_F(TCatStylesTest, SavedStylesGetUniqueSymbolsAndApplyBack)
{
    StylesTree tree;
    std::string path;
    ComponentPath(tree.Root->OwnerComponent, path);
    EXPECT_EQ(path, "DM_Styles_TD_Pipes");

    tree.Parts[1]->SetVisibility(kStylesScreen);
    WhenTheDialogOpens([](TF_CatViewFormatStyleItemEdit& f) {
        EXPECT_EQ(f.ED_Symbol->GetText(), "Формат");
        f.BitBtn1->Click();
    });
    SaveFormatStyle(tree.Root.get(), false);
    ASSERT_TRUE(FileExists(File)) << File;
    EXPECT_EQ(Symbols(), std::vector<std::string>{"Формат"});

    tree.Parts[1]->SetVisibility(kStylesPrinter);
    WhenTheDialogOpens([](TF_CatViewFormatStyleItemEdit& f) {
        EXPECT_EQ(f.ED_Symbol->GetText(), "Формат 1");
        f.BitBtn1->Click();
    });
    SaveFormatStyle(tree.Root.get(), false);
    WhenTheDialogOpens([](TF_CatViewFormatStyleItemEdit& f) { f.BitBtn2->Click(); });
    SaveFormatStyle(tree.Root.get(), false);
    EXPECT_EQ(Symbols(), (std::vector<std::string>{"Формат", "Формат 1"})) << "a cancelled style is not added";
    EXPECT_TRUE(DM_CatStyles->CatViewFormatStyle->NeedsLoading()) << "no style catalog stays loaded";

    std::string offered;
    TestSeam().CatDialog = [&](TCustomCat* Cat, TControl*, const std::string& Text) {
        offered = Cat->Caption;
        return std::string("Формат");
    };
    EXPECT_TRUE(ApplyFormatStyle(tree.Root.get(), {}));
    EXPECT_EQ(tree.Parts[1]->GetVisibility(), kStylesScreen);
    EXPECT_EQ(offered.rfind("Форматы - ", 0), 0u) << offered;
    TestSeam().CatDialog = [](TCustomCat*, TControl*, const std::string&) { return std::string(); };
    EXPECT_FALSE(ApplyFormatStyle(tree.Root.get(), {})) << "nothing chosen";
}

TEST_F(TCatStylesTest, TheEditDialogRefusesBlankAndTakenSymbols)
{
    StylesTree tree;
    WhenTheDialogOpens([](TF_CatViewFormatStyleItemEdit& f) { f.BitBtn1->Click(); });
    SaveFormatStyle(tree.Root.get(), false);

    const size_t before = SilentLogText().size();
    std::vector<bool> stayed;
    WhenTheDialogOpens(std::vector<TStep>{[&](TF_CatViewFormatStyleItemEdit& f) {
                                              f.ED_Symbol->SetText("   ");
                                              f.BitBtn1->Click();
                                          },
                                          [&](TF_CatViewFormatStyleItemEdit& f) {
                                              stayed.push_back(f.GetVisible());
                                              f.ED_Symbol->SetText("Формат");
                                              f.BitBtn1->Click();
                                          },
                                          [&](TF_CatViewFormatStyleItemEdit& f) {
        stayed.push_back(f.GetVisible());
        EXPECT_TRUE(f.ED_Symbol->Focused());
        f.ED_Symbol->SetText("Main columns");
        f.MB_Description->SetText("Pipes and their lengths");
        TBitmap shot;
        f.PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("format_style_edit.png"));
        f.BitBtn1->Click();
    }});
    SaveFormatStyle(tree.Root.get(), false);
    EXPECT_EQ(stayed, (std::vector<bool>{true, true}));
    const std::string log = SilentLogText().substr(before);
    EXPECT_NE(log.find("Не задан символ формата."), std::string::npos) << log;
    EXPECT_NE(log.find("уже есть элемент с символом"), std::string::npos) << log;
    EXPECT_EQ(Symbols(), (std::vector<std::string>{"Main columns", "Формат"}));
}

TEST_F(TCatStylesTest, BuiltInStylesAreShownTranslated)
{
    ForceDirectories(FormatsFolder(false));
    {
        TCat cat(nullptr);
        cat.LoadFromFile({}, StyleFileSignature(), 1, false);
        for (const char* symbol : {"Wszystkie kolumny", "Podstawowe kolumny"}) {
            auto* item = new TCatViewFormatStyleItem;
            item->SetSymbol(symbol);
            cat.AddItem(item, false);
        }
        ASSERT_TRUE(cat.SaveToFile(File, StyleFileSignature()));
    }
    TCat cat(nullptr);
    ASSERT_TRUE(cat.LoadFromFile(File, StyleFileSignature(), 1, false));
    std::vector<std::string> shown;
    for (int32_t i = 0; i < cat.GetCount(); ++i) {
        shown.push_back(cat.GetItem(i)->GetSymbol());
        EXPECT_EQ(cat.GetItem(i)->GetDescription(), cat.GetItem(i)->GetSymbol());
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Все столбцы", "Основные столбцы "}));
}

TEST_F(TCatStylesTest, DamagedStyleFilesAreReportedAndKept)
{
    StylesTree tree;
    WhenTheDialogOpens([](TF_CatViewFormatStyleItemEdit& f) { f.BitBtn1->Click(); });
    SaveFormatStyle(tree.Root.get(), false);
    const std::string good = ReadAll(File);
    ASSERT_GT(good.size(), 20u);

    struct Case {
        const char* What;
        std::string Bytes;
    };
    std::string longer = good;
    // The style length is the last 32-bit number before the style data: make it huge.
    const size_t lengthAt = good.size() - static_cast<size_t>(
                                              [&] {
                                                  TCat c(nullptr);
                                                  c.LoadFromFile(File, StyleFileSignature(), 1, false);
                                                  return dynamic_cast<TCustomCatStyleItem*>(c.GetItem(0))->StyleDataSize();
                                              }()) -
                            4;
    longer[lengthAt + 3] = '\x7f';
    std::string wrongSignature = good;
    wrongSignature[0] = 'X';
    const std::vector<Case> cases = {
        {"wrong signature", wrongSignature},
        {"truncated item", good.substr(0, good.size() - 7)},
        {"style length beyond the file", longer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        {
            std::ofstream out(File, std::ios::binary | std::ios::trunc);
            out << c.Bytes;
        }
        const size_t before = SilentLogText().size();
        TestSeam().CatDialog = [](TCustomCat*, TControl*, const std::string&) { return std::string("Формат"); };
        EXPECT_FALSE(ApplyFormatStyle(tree.Root.get(), {}));
        WhenTheDialogOpens([](TF_CatViewFormatStyleItemEdit& f) { f.BitBtn1->Click(); });
        SaveFormatStyle(tree.Root.get(), false);
        Timer.reset();
        EXPECT_EQ(ReadAll(File), c.Bytes) << "the file is left as it was";
        EXPECT_NE(SilentLogText().find("Загрузка каталожных данных", before), std::string::npos) << "the catalog's error";
    }
}

} // namespace

// The diagnostics lists: the entries of a diagnostics file, rows filtered by level and numbered,
// ticks passed to deeper entries, placeholders and the error-level field's colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calc/DiagLists.h"
#include "common/TestUtil.h"
#include "datafw/LookUp.h"
#include "foundation/ObjStream.h"
#include "printing/PrintData.h"
#include "printing/PrintForms.h"

namespace {
struct DiagEntry {
    int32_t Code;
    uint16_t Indent;
};

// A diagnostics file written by the calculation writer.
std::string DiagWriteFile(const std::string& folder, const std::vector<DiagEntry>& entries)
{
    const std::string dir = TempPath(folder);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string name = dir + "/p.gre";
    SetErrorsRunMode(1);
    TCalcErrorsWriter w;
    w.Open(name);
    for (const DiagEntry& e : entries) {
        w.IndentTag = e.Indent;
        w.AddCodeText(e.Code, "t");
    }
    w.Close(false);
    SetErrorsRunMode(0);
    return name;
}

constexpr int32_t DiagInfo = 0x10000 | 1;     // kind 1, level 0
constexpr int32_t DiagWarning = 0x50000 | 1;  // kind 6, level 1
constexpr int32_t DiagError = 0x30000 | 1;    // kind 4, level 3

std::vector<int32_t> DiagNumbers(const TErrListData& list)
{
    std::vector<int32_t> numbers;
    for (const TErrorItemLink& row : list.Rows) numbers.push_back(row.Number);
    return numbers;
}
} // namespace

TEST(DiagListsTest, HidingLevelsFiltersAndRenumbersTheRows)
{
    TErrFileData data;
    data.SetFilename(DiagWriteFile("diag-levels", {{DiagWarning, 0}, {DiagError, 0}, {DiagWarning, 0}, {DiagInfo, 0}}));
    TErrListData list(&data);
    ASSERT_EQ(list.RowCount(), 4);
    EXPECT_EQ(DiagNumbers(list), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(list.LevelsPresent, (1 << msglHelp) | (1 << msglWarning) | (1 << msglFatalError));

    list.SetHasViewFormat(true);
    list.ViewFormat()->ErrorLevelsVisiblity = AllMsgLevels & ~(1 << msglWarning);
    list.Rebuild();
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.Rows[0].Item->Code, DiagError);
    EXPECT_EQ(list.Rows[1].Item->Code, DiagInfo);
    EXPECT_EQ(DiagNumbers(list), (std::vector<int32_t>{1, 2})) << "numbered from 1 again";
    EXPECT_FALSE(list.AllHidden());

    list.ViewFormat()->ErrorLevelsVisiblity = 0;
    list.Rebuild();
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_TRUE(list.AllHidden()) << "message 3066 shows instead of the rows";
    EXPECT_FALSE(list.GetCanShowError());

    // A second file of the same data reaches the list through the data's refresh.
    list.ViewFormat()->ErrorLevelsVisiblity = AllMsgLevels;
    data.SetFilename(DiagWriteFile("diag-levels2", {{DiagError, 0}}));
    EXPECT_EQ(list.RowCount(), 1);
    EXPECT_TRUE(list.GetCanShowError());
}

TEST(DiagListsTest, PlaceholdersAreNoErrors)
{
    const std::string foreign = TempPath("diag-foreign.gre");
    {
        std::FILE* f = std::fopen(foreign.c_str(), "wb");
        std::fputs("NOT-A-DIAG-F and more", f);
        std::fclose(f);
    }
    struct {
        const char* Label;
        std::string Name;
        int32_t Code;
        int32_t Help;
    } cases[] = {
        {"blank name", " ", 0x10000 | 2777, 0},
        {"empty file", DiagWriteFile("diag-empty", {}), 0x10000 | 2777, 0},
        {"missing file", TempPath("diag-none/p.gre"), 0x40000 | 2776, 100},
        {"foreign signature", foreign, 0x40000 | 2776, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        TErrFileData data;
        data.SetFilename(c.Name);
        TErrListData list(&data);
        ASSERT_EQ(list.RowCount(), 1);
        EXPECT_EQ(list.Rows[0].Item->Code, c.Code);
        EXPECT_EQ(list.Rows[0].Item->HelpContext, c.Help);
        EXPECT_EQ(list.LevelsPresent, 0);
        EXPECT_FALSE(list.GetCanShowError()) << "\"Показать ошибку\" disabled";
    }
}

TEST(DiagListsTest, TickingPassesToDeeperEntriesAfterIt)
{
    TErrFileData data;
    data.SetFilename(DiagWriteFile("diag-ticks", {{DiagError, 0}, {DiagError, 1}, {DiagError, 2}, {DiagError, 1},
                                                  {DiagError, 0}, {DiagError, 1}}));
    TErrListData list(&data);
    ASSERT_EQ(list.RowCount(), 6);
    const auto ticked = [&] {
        std::vector<bool> t;
        for (const TErrorItemLink& row : list.Rows) t.push_back((row.Item->Flags & 2) != 0);
        return t;
    };
    list.ToggleTick(1);
    EXPECT_EQ(ticked(), (std::vector<bool>{false, true, true, false, false, false}));
    list.ToggleTick(0);
    EXPECT_EQ(ticked(), (std::vector<bool>{true, true, true, true, false, false}));
    list.ToggleTick(0);
    EXPECT_EQ(ticked(), (std::vector<bool>(6, false)));
}

TEST(DiagListsTest, ErrorLevelFieldColourIsTheKindsLightened)
{
    struct {
        uint8_t Kind;
        uint32_t Color;
    } cases[] = {{4, 0x9696FF}, {8, 0x9696FF}, {6, 0x96FFFF}, {3, 0xFFC5FF}, {7, 0xFFC5FF}, {1, 0xFFFFFF}};
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(ErrorLevelFieldColor(c.Kind)), c.Color) << int(c.Kind);
}

TEST(DiagListsTest, TheModuleOpensTheDocumentsDiagnosticsFile)
{
    const std::string gre = DiagWriteFile("diag-module", {{DiagWarning, 0}, {DiagError, 0}});
    const std::string document = gre.substr(0, gre.size() - 4) + ".hvd";
    DM_Errors().OpenDiagnosticsFile(document);
    EXPECT_EQ(DM_Errors().ErrFileData->GetFilename(), gre);
    EXPECT_EQ(DM_Errors().ErrListData->RowCount(), 2);
    // The same name reads the file again.
    DiagWriteFile("diag-module", {{DiagError, 0}});
    DM_Errors().OpenDiagnosticsFile(document);
    EXPECT_EQ(DM_Errors().ErrListData->RowCount(), 1);
}

TEST(DiagListsTest, RowsPrintThroughTheModulesPrintData)
{
    TErrData data;
    data.CheckItem(nullptr, true, [] {
        GetErrorsWriter()->AddCodeText((3 << 16) | 2923, std::string(30, 'a') + " " + std::string(30, 'b'));
    });
    TErrListData list(&data);
    ASSERT_EQ(list.RowCount(), 1);
    std::string line;
    list.GetLineText(0, line);
    EXPECT_EQ(line, "1) !B" + std::string(30, 'a') + " " + std::string(30, 'b') + "!b");
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetRowPrnLines(0, 0, 0, 0, 0), 1) << "80 characters a line without a width";
    EXPECT_EQ(list.GetRowPrnLines(0, 10, 0, 0, 400), 2) << "40 characters a line";
    EXPECT_EQ(DM_Errors().LPD_ErrList->LinesSource, DM_Errors().ErrListData.get());
    EXPECT_EQ(DM_Errors().LPD_ErrList->GetHeader(), "Список ошибок");
}

// The printout of a diagnostics list takes the list's own view format (the levels and parts it
// shows), as soon as the list has one.
TEST(DiagListsTest, TheListPrintsWithItsOwnViewFormat)
{
    TErrData data;
    TErrListData list(&data);
    TLinesPrintData print(nullptr);
    print.LinesSource = &list;
    EXPECT_EQ(print.GetViewFormat(), nullptr) << "a list without a format offers none";
    list.SetHasViewFormat(true);
    ASSERT_NE(list.ViewFormat(), nullptr);
    EXPECT_EQ(print.GetViewFormat(), list.ViewFormat());
}

TEST(DiagListsTest, TheViewFormatTakesItsCaptionAndHintFromTheData)
{
    struct {
        const char* Caption;
        const char* Hint;
        std::string ExpectedCaption, ExpectedHint;
    } const cases[] = {
        {"", "", "Формат списка диагностики", "Формат списка диагностики"},
        {"Own", "", "Own", "Own"},
        {"Own", "Own hint", "Own", "Own hint"},
    };
    for (const auto& c : cases) {
        TErrData data;
        data.Caption = c.Caption;
        data.Hint = c.Hint;
        TErrListData list(&data);
        EXPECT_EQ(list.ViewFormatCaption(), c.ExpectedCaption) << c.Caption << "/" << c.Hint;
        EXPECT_EQ(list.ViewFormatHint(), c.ExpectedHint) << c.Caption << "/" << c.Hint;
    }
    TErrListData none;
    EXPECT_EQ(none.ViewFormatCaption(), "Формат списка диагностики");
}

TEST(DiagListsTest, TheViewFormatHoldsItsPartsAndOneItemPerLevel)
{
    TErrData data;
    TErrListData list(&data);
    list.SetHasViewFormat(true);
    TErrListViewFormat* f = list.ViewFormat();
    EXPECT_EQ(f->GetCaption(), "Формат списка диагностики");
    EXPECT_EQ(f->GetHint(), "Формат списка диагностики") << "the caption, there being no hint of the data";
    ASSERT_EQ(f->Children->Count(), 3);
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"Номера", "Видимость номеров ошибок."},
        {"Категории ошибок", "Видимость уровней ошибок."},
        {"Условные обозначения", "Видимость легенды списка ошибок."}};
    for (int i = 0; i < 3; ++i) {
        TCustomItemViewFormat* part = f->GetChildFormat(i);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetCaption(), parts[static_cast<size_t>(i)].first);
        EXPECT_EQ(part->GetHint(), parts[static_cast<size_t>(i)].second);
    }
    ASSERT_EQ(f->LevelItemCount(), 4) << "the default message levels";
    EXPECT_EQ(f->LevelItem(0)->GetCaption(), "Pomoc");
    EXPECT_EQ(f->LevelItem(3)->GetCaption(), "Fatalny błąd");
    EXPECT_TRUE(f->LevelsViewFormat->IsVisibleInFormatControl(iv_Screen));

    TCustomLookUp none;
    f->SetLevelsLookUp(&none);
    EXPECT_EQ(f->LevelItemCount(), 0);
    EXPECT_FALSE(f->LevelsViewFormat->IsVisibleInFormatControl(iv_Screen)) << "no levels, no group to offer";
}

TEST(DiagListsTest, TheLevelsShownComeBackThroughAStream)
{
    TErrFileData data;
    data.SetFilename(DiagWriteFile("diag-format", {{DiagWarning, 0}, {DiagError, 0}, {DiagInfo, 0}}));
    TErrListData list(&data);
    list.SetLevelsVisible(AllMsgLevels & ~(1 << msglWarning) & ~(1 << msglHelp));
    TObjectStream s;
    list.StoreFormat(s);
    s.SetPosition(0);

    TErrListData other(&data);
    ASSERT_FALSE(other.GetHasViewFormat());
    ASSERT_EQ(other.RowCount(), 3);
    other.LoadFormat(s);
    EXPECT_TRUE(other.GetHasViewFormat()) << "loading makes the format";
    EXPECT_EQ(other.ViewFormat()->ErrorLevelsVisiblity, AllMsgLevels & ~(1 << msglWarning) & ~(1 << msglHelp));
    ASSERT_EQ(other.RowCount(), 1) << "the rows follow the loaded levels";
    EXPECT_EQ(other.Rows[0].Item->Code, DiagError);
    EXPECT_EQ(DiagNumbers(other), (std::vector<int32_t>{1}));
}

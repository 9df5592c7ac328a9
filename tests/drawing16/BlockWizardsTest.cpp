// The block keeper: reading and writing the eleven block catalogs, and new blocks made from a
// drawing's selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tables/Katalog.h"
#include "common/TestUtil.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/FSelGrp.h"
#include "drawing16/Layer16.h"
#include "model/PictureKatItems.h"
#include "model/Wizards.h"
#include "foundation/HvFileStream.h"
#include "foundation/MsgBox.h"
#include "model/HvVectPicture.h"
#include "model/Pom.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "DrawWndFixture16.h"

namespace {

std::unique_ptr<THvVectPictureKatItem> BlockWithRect(const std::string& symbol)
{
    auto item = std::make_unique<THvVectPictureKatItem>();
    item->SetSymbol(symbol);
    auto layer = std::make_unique<TLayer16>(nullptr);
    layer->NameStr = "L";
    layer->AddObject(new v16::TRectangleObject(0, 0, 100, 50));
    item->Picture->AddLayer(std::move(layer));
    return item;
}

// Writes a catalog file of the given items under the signature of that index.
void WriteBlockFile(const std::string& name, std::vector<std::string> symbols, uint8_t version)
{
    TKatalog catalog(10, 0, nullptr);
    for (const std::string& s : symbols) catalog.Insert(BlockWithRect(s).release());
    BlockCatalogTable16.VersionIndex = version;
    ASSERT_TRUE(TKat0::SaveToFile(catalog, name, BlockCatalogTable16));
}

// Message boxes answer OK and are collected; the block type dialog gets one step.
struct BlockBoxes {
    BlockBoxes()
    {
        SetSystemMessageBoxHandler([this](const std::string& text, const std::string&, uint32_t) {
            texts.push_back(text);
            return IDOK;
        });
    }
    ~BlockBoxes() { SetSystemMessageBoxHandler(nullptr); }
    std::vector<std::string> texts;
};

// Runs the step on the block type dialog once it is the active window.
struct TypeDialogStep {
    explicit TypeDialogStep(std::function<void(TFSelBlockType&)> step) : timer(nullptr)
    {
        timer.SetInterval(30);
        timer.OnTimer = [this, step](TObject*) {
            auto* form = dynamic_cast<TFSelBlockType*>(Screen->ActiveForm());
            if (!form || done) return;
            done = true;
            step(*form);
        };
    }
    TTimer timer;
    bool done = false;
};

class BlockWizards : public DrawWnd16Fixture {
protected:
    void SetUp() override
    {
        DrawWnd16Fixture::SetUp();
        saved = MessagesEnabled;
        MessagesEnabled = true;
        silent = SilentMode;
        SilentMode = false;
    }
    void TearDown() override
    {
        MessagesEnabled = saved;
        SilentMode = silent;
        DrawWnd16Fixture::TearDown();
    }
    v16::TRectangleObject* SelectedRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        auto* rect = new v16::TRectangleObject(x1, y1, x2, y2);
        Layer->AddObject(rect);
        Picture->Selection.push_back(rect);
        rect->DrawState = dsSelected16;
        return rect;
    }
    TVizards keeper;
    bool saved = true;
    bool silent = false;
};

TEST_F(BlockWizards, ABlockLandsCentredWithItsInsertionPointOnTheSourceGrid)
{
    SelectedRect(1000, 2000, 1100, 2050);
    Wnd->Snap = 30;
    Wnd->SnapOn = true;
    keeper.MakeBlock(Form.get(), *Picture, 3);
    TKat0& catalog = *keeper.Catalog(3);
    ASSERT_EQ(catalog.GetCount(), 1);
    EXPECT_TRUE(catalog.Modified);
    auto* item = dynamic_cast<THvVectPictureKatItem*>(catalog.Item(0));
    ASSERT_NE(item, nullptr);
    TLayer16* zero = item->Picture->FindLayer("0");
    ASSERT_NE(zero, nullptr);
    ASSERT_EQ(zero->Count(), 1);
    EXPECT_EQ(zero->At(0)->X, -50);
    EXPECT_EQ(zero->At(0)->Y, -25);
    // (1000, 2050) goes to the nearest grid point (990, 2040).
    EXPECT_EQ(item->InsertDX, -10);
    EXPECT_EQ(item->InsertDY, -10);
    EXPECT_TRUE(item->Picture->Selection.empty());
    EXPECT_EQ(Layer->At(0)->X, 1000) << "the source stays where it was";
}

TEST_F(BlockWizards, NothingSelectedNothingMadeAndATooWideBlockIsRefused)
{
    TypeDialogStep step([](TFSelBlockType& f) { f.SetModalResult(mrCancel); });
    keeper.MakeBlock(Form.get(), *Picture, -1);
    EXPECT_FALSE(step.done) << "no dialog without a selection";
    EXPECT_EQ(keeper.Catalog(3)->GetCount(), 0);

    BlockBoxes boxes;
    SelectedRect(-16000, 0, 16001, 100);
    keeper.MakeBlock(Form.get(), *Picture, 4);
    EXPECT_EQ(keeper.Catalog(4)->GetCount(), 0);
    EXPECT_FALSE(keeper.Catalog(4)->Modified);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("320x320"), std::string::npos) << boxes.texts[0];

    Picture->Selection.clear();
    SelectedRect(0, 0, 32000, 100);
    keeper.MakeBlock(Form.get(), *Picture, 4);
    EXPECT_EQ(keeper.Catalog(4)->GetCount(), 1) << "32000 units are allowed";
}

TEST_F(BlockWizards, TheTypeDialogChoosesTheCatalogOrCancelsTheBlock)
{
    SelectedRect(0, 0, 100, 100);
    {
        TypeDialogStep step([](TFSelBlockType& f) { SendKeyEvent(f.Btn_Cancel, VK_SPACE); });
        keeper.MakeBlock(Form.get(), *Picture, -1);
        EXPECT_TRUE(step.done);
    }
    for (int i = 0; i < TVizards::CatalogCount; ++i) EXPECT_EQ(keeper.Catalog(i)->GetCount(), 0) << i;
    {
        TypeDialogStep step([](TFSelBlockType& f) {
            TBitmap shot(f.ClientWidth(), f.ClientHeight());
            f.PaintTo(shot);
            shot.SaveToFile(ScreenshotPath("drawing16-block-type.png"));
            TRadioButton* third = f.RB[5];
            EXPECT_EQ(third->GetText(), "Блоки пользователя набор 3");
            const TPoint p{6, third->GetHeight() / 2};
            SendMouseEvent(third, WM_LBUTTONDOWN, p, ssLeft);
            SendMouseEvent(third, WM_LBUTTONUP, p);
            SendMouseEvent(third, WM_LBUTTONDBLCLK, p, ssLeft);
            SendMouseEvent(third, WM_LBUTTONUP, p);
        });
        keeper.MakeBlock(Form.get(), *Picture, -1);
        EXPECT_TRUE(step.done);
    }
    EXPECT_EQ(keeper.Catalog(5)->GetCount(), 1) << "set 3 of the user blocks is catalog 5";
}

TEST(BlockWizardRooms, TwoRectanglesOfOneRoomShareOneRoomInTheBlock)
{
    THvVectPicture source(nullptr);
    auto* room = new TPom();
    room->Symbol = "1.01";
    source.RoomList->AtInsert(0, room);
    TLayer16* rooms = source.TypedLayer(hvlayer::Rooms);
    for (int32_t x : {0, 500}) {
        auto* rect = new TPomObject(x, 0, x + 300, 200);
        rooms->AddObject(rect);
        room->AddRoomObject(rect);
        source.Selection.push_back(rect);
    }
    TVizards keeper;
    keeper.MakeBlock(nullptr, source, 6);
    ASSERT_EQ(keeper.Catalog(6)->GetCount(), 1);
    auto* item = static_cast<THvVectPictureKatItem*>(keeper.Catalog(6)->Item(0));
    THvVectPicture& block = *item->HvPicture();
    ASSERT_EQ(block.RoomList->GetCount(), 1);
    auto* copied = static_cast<TPom*>(block.RoomList->At(0));
    EXPECT_NE(copied, room);
    EXPECT_EQ(copied->Symbol, "1.01");
    EXPECT_EQ(copied->Rectangles.size(), 2u);
    EXPECT_EQ(room->Rectangles.size(), 2u) << "the source room keeps only its own rectangles";
    TLayer16* blockRooms = block.TypedLayer(hvlayer::Rooms);
    ASSERT_EQ(blockRooms->Count(), 2);
    for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(static_cast<TPomObject*>(blockRooms->At(i))->Room, copied);
}

TEST(BlockCatalogFilesOfTheRun, TheUsersCopiesAreReadFirstAndOnlyChangesAreWrittenThere)
{
    // The program's folder gives the defaults; the user's folder takes what is written.
    const std::string program = IncludeTrailingPathDelimiter(TempPath("block-catalogs/program"));
    const std::string user = IncludeTrailingPathDelimiter(TempPath("block-catalogs/user"));
    ForceDirectories(program);
    ForceDirectories(user);
    WriteBlockFile(program + "BLOKI0.BLO", {"default"}, 3);
    WriteBlockFile(user + "BLOKI0.BLO", {"A"}, 3);
    WriteBlockFile(user + "bloki1.blo", {"B"}, 3);
    WriteBlockFile(user + "BLOKI2.BLO", {}, 3);
    WriteFileAtomic(user + "BLOKI3.BLO", "not a block file at all");
    WriteBlockFile(program + "BLOKI4.BLO", {"D"}, 3);
    WriteBlockFile(program + "BLOKI5.BLO", {"E"}, 3);
    WriteBlockFile(program + "BLOKI10.BLO", {}, 3);
    const std::string garbage = ReadAll(user + "BLOKI3.BLO");
    const std::string programFive = ReadAll(program + "BLOKI5.BLO");

    BlockBoxes boxes;
    const bool savedEnabled = MessagesEnabled, savedSilent = SilentMode;
    MessagesEnabled = true;
    SilentMode = false;
    TVizards keeper;
    keeper.LoadAll(program, user);
    EXPECT_EQ(keeper.Catalog(0)->Item(0)->GetSymbol(), "A") << "the user's copy before the default";
    EXPECT_EQ(keeper.Catalog(1)->GetCount(), 1) << "file names are matched ignoring case";
    EXPECT_EQ(keeper.Catalog(3)->GetCount(), 0);
    EXPECT_EQ(keeper.Catalog(4)->Item(0)->GetSymbol(), "D") << "without a copy of the user's: the default";
    keeper.Catalog(1)->Modified = true;
    keeper.Catalog(5)->Modified = true;
    keeper.SaveAll();
    MessagesEnabled = savedEnabled;
    SilentMode = savedSilent;

    const auto signature = [&](const std::string& name) { return ReadAll(user + name).substr(0, 12); };
    EXPECT_EQ(signature("BLOKI0.BLO"), "VORBLOKI3.50") << "unchanged: not written";
    EXPECT_EQ(signature("bloki1.blo"), "VORBLOKI3.80") << "changed: written under the name it was read from";
    EXPECT_FALSE(FileExists(user + "BLOKI1.BLO")) << "no second file beside it";
    EXPECT_EQ(signature("BLOKI2.BLO"), "VORBLOKI3.80") << "empty and read from the user's file: written";
    EXPECT_EQ(ReadAll(user + "BLOKI3.BLO"), garbage) << "unreadable: the user's file stays";
    EXPECT_FALSE(FileExists(user + "BLOKI4.BLO")) << "a default unchanged is not copied";
    EXPECT_EQ(signature("BLOKI5.BLO"), "VORBLOKI3.80") << "a default changed goes to the user's folder";
    EXPECT_EQ(ReadAll(program + "BLOKI5.BLO"), programFive) << "the program's folder is never written";
    for (int i = 6; i <= 10; ++i) EXPECT_FALSE(FileExists(user + "BLOKI" + std::to_string(i) + ".BLO")) << i;
    EXPECT_FALSE(FileExists(program + "BLOKI6.BLO")) << "no empty catalog is written over nothing";
    EXPECT_FALSE(keeper.Catalog(1)->Modified);

    // A second run reads the files written back and changes nothing.
    TVizards next;
    next.LoadAll(program, user);
    ASSERT_EQ(next.Catalog(1)->GetCount(), 1);
    EXPECT_EQ(next.Catalog(1)->Item(0)->GetSymbol(), "B");
    ASSERT_EQ(next.Catalog(5)->GetCount(), 1);
    EXPECT_EQ(next.Catalog(5)->Item(0)->GetSymbol(), "E");
    EXPECT_NE(std::find_if(boxes.texts.begin(), boxes.texts.end(),
                           [](const std::string& t) { return t.find("BLOKI3") != std::string::npos; }),
              boxes.texts.end())
        << "the unreadable file is reported";

    // Without a folder of the user's nothing is written at all.
    TVizards nowhere;
    nowhere.LoadAll(program, "");
    nowhere.Catalog(4)->Modified = true;
    nowhere.SaveAll();
    EXPECT_EQ(ReadAll(program + "BLOKI4.BLO").substr(0, 12), "VORBLOKI3.50");
}

}  // namespace

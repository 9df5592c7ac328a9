// The project document's commands: the forms they open through the replaceable runner, the
// project's floor-heating constructions, numbering, and the layer synchronisation of pictures.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog16/DKGrzPodl.h"
#include "tables/Katalog.h"
#include "ProjectFixtures.h"
#include "common/TestUtil.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Layer16.h"
#include "foundation/MsgBox.h"
#include "foundation/HvFileStream.h"
#include "model/Dane.h"
#include "model/ShellServices.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileDialogs.h"
#include "platform/rtl/Files.h"

namespace {

// A runner that records what the commands asked for and answers as told.
class TCmdTestForms : public TShellServices {
public:
    bool EditRooms(TComponent*, TDane&, TErrorItem16* error) override
    {
        Calls.push_back(error ? "rooms with error" : "rooms");
        return RoomsChanged;
    }
    bool EditPictureList(TComponent*, TDane&) override
    {
        Calls.push_back("pictures");
        return PicturesChanged;
    }
    std::optional<std::string> EditFloorConstructions(TComponent*, TDane&, bool readOnly, TErrorItem16*,
                                                      const std::string& symbol) override
    {
        Calls.push_back("constructions " + symbol + (readOnly ? " read-only" : ""));
        return Chosen;
    }
    void ShowDataTables(TComponent*, TDane&) override { Calls.push_back("tables"); }
    void LayersChanged() override { Calls.push_back("layers"); }

    std::vector<std::string> Calls;
    bool RoomsChanged = false;
    bool PicturesChanged = false;
    std::optional<std::string> Chosen;
};

// Puts the test's runner in place for one test and the shell's back after it.
class DaneCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { FSaved = SetShellServices(&FForms); }
    void TearDown() override { SetShellServices(FSaved); }

    TCmdTestForms* Forms = &FForms;
    TDane Doc;

private:
    TCmdTestForms FForms;
    TShellServices* FSaved = nullptr;
};

TDKGrzPodl* CmdConstruction(const std::string& symbol, const std::string& pipe)
{
    auto* c = new TDKGrzPodl;
    c->SetSymbol(symbol);
    c->PipeSymbol = pipe;
    return c;
}

std::vector<std::string> CmdLayerNames(const TVectPicture16& p)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < p.LayerCount(); ++i) names.push_back(p.GetLayer(i)->NameStr);
    return names;
}

TEST_F(DaneCommandsTest, FormsOpenThroughTheRunnerAndMarkTheDocument)
{
    struct {
        const char* Label;
        bool RoomsChanged, PicturesChanged;
        bool Modified;
    } cases[] = {
        {"nothing changed", false, false, false},
        {"rooms changed", true, false, true},
        {"pictures changed", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        Doc.ClearModified();
        Forms->Calls.clear();
        Forms->RoomsChanged = c.RoomsChanged;
        Forms->PicturesChanged = c.PicturesChanged;
        Doc.EditRooms(nullptr, nullptr);
        Doc.EditPictureList(nullptr);
        EXPECT_EQ(Doc.IsModified(), c.Modified);
        EXPECT_EQ(Forms->Calls, (std::vector<std::string>{"rooms", "pictures"}));
    }
    Forms->Calls.clear();
    Doc.ShowDataTables(nullptr);
    EXPECT_EQ(Forms->Calls, (std::vector<std::string>{"tables"}));
}

TEST_F(DaneCommandsTest, FloorConstructionChoice)
{
    struct {
        std::optional<std::string> Chosen;
        bool ReadOnly;
        std::optional<std::string> Answer;
        std::string Picked;
    } cases[] = {
        {"FH2", false, "FH2", "FH2"},
        {std::nullopt, false, std::nullopt, "FH1"},
        // A read-only look never chooses.
        {"FH2", true, std::nullopt, "FH2"},
    };
    for (const auto& c : cases) {
        Forms->Chosen = c.Chosen;
        EXPECT_EQ(Doc.EditFloorConstructions(nullptr, c.ReadOnly, nullptr, "FH1"), c.Answer);
        if (!c.ReadOnly) {
            EXPECT_EQ(Doc.PickFloorConstruction(nullptr, "FH1"), c.Picked);
        }
    }
    EXPECT_EQ(Forms->Calls.front(), "constructions FH1");
    EXPECT_EQ(Forms->Calls[Forms->Calls.size() - 1], "constructions FH1 read-only");
}

TEST_F(DaneCommandsTest, AddedConstructionsReplaceOnlyWhenAskedTo)
{
    struct {
        int Answer;
        const char* PipeOfA;
    } cases[] = {{6, "IMPORTED"}, {7, "OWN"}, {2, "OWN"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer);
        Doc.FloorConstructions->FreeAll();
        Doc.FloorConstructions->Insert(CmdConstruction("A", "OWN"));
        Doc.ClearModified();
        TKatalog imported(10, 0, nullptr);
        imported.Insert(CmdConstruction("A", "IMPORTED"));
        imported.Insert(CmdConstruction("B", "IMPORTED"));
        // The question box of the older generation, answered as the case says.
        std::vector<std::string> asked;
        const bool silent = SilentMode;
        SilentMode = false;
        SetSystemMessageBoxHandler([&](const std::string& text, const std::string&, uint32_t) {
            asked.push_back(text);
            return c.Answer;
        });
        Doc.AddFloorConstructions(imported);
        SetSystemMessageBoxHandler(nullptr);
        SilentMode = silent;
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find("'A'"), std::string::npos) << asked[0];
        EXPECT_EQ(imported.GetCount(), 0) << "every construction left the collection";
        EXPECT_EQ(Doc.FloorConstructions->GetCount(), 2);
        ASSERT_NE(Doc.FindFloorConstruction("A"), nullptr);
        EXPECT_EQ(Doc.FindFloorConstruction("A")->PipeSymbol, c.PipeOfA);
        EXPECT_NE(Doc.FindFloorConstruction("B"), nullptr);
        EXPECT_EQ(Doc.FindFloorConstruction("C"), nullptr);
        EXPECT_TRUE(Doc.IsModified());
    }
}

TEST_F(DaneCommandsTest, NumberingRunsAcrossPictures)
{
    auto* room = new TPom;
    room->Symbol = "1";
    Doc.Picture(1)->RoomList->Insert(room);
    auto* first = new v16::TLineObject(0, 0, 10, 10);
    auto* second = new v16::TLineObject(0, 0, 20, 20);
    Doc.Picture(0)->GetLayer(0)->AddObject(first);
    Doc.Picture(1)->GetLayer(0)->AddObject(second);
    Doc.NumberObjects();
    // Picture 0: its line is 0; picture 1: its room is 1, its line 2.
    EXPECT_EQ(first->Id, 0);
    EXPECT_EQ(room->Id, 1);
    EXPECT_EQ(second->Id, 2);
}

TEST_F(DaneCommandsTest, LayerPropertiesOrderAndSetGoToTheOtherPictures)
{
    THvVectPicture* source = Doc.Picture(0);
    THvVectPicture* other = Doc.Picture(5);
    auto extra = std::make_unique<TLayer16>(nullptr);
    extra->NameStr = "Moja";
    source->AddLayer(std::move(extra));
    source->GetLayer(1)->SetPenColor(clFuchsia);

    Doc.CopyLayerProperties(source);
    EXPECT_EQ(other->GetLayer(1)->GetPenColor(), clFuchsia);
    EXPECT_EQ(other->FindLayer("Moja"), nullptr) << "properties create no layer";

    // The source's last layer goes first, its second to last.
    auto& layers = source->Layers;
    std::rotate(layers.begin(), layers.end() - 1, layers.end());
    std::swap(layers[1], layers.back());
    Doc.CopyLayerOrder(source);
    std::vector<std::string> expected = CmdLayerNames(*source);
    expected.erase(std::find(expected.begin(), expected.end(), "Moja"));
    EXPECT_EQ(CmdLayerNames(*other), expected);
    for (int32_t i = 0; i < other->LayerCount(); ++i) EXPECT_EQ(other->GetLayer(i)->Index, i);

    Forms->Calls.clear();
    Doc.PictureLayersChanged(source);
    EXPECT_NE(other->FindLayer("Moja"), nullptr);
    EXPECT_NE(Doc.Picture(14)->FindLayer("Moja"), nullptr);
    EXPECT_EQ(Forms->Calls, std::vector<std::string>{"layers"});
}

TEST_F(DaneCommandsTest, ImportedConstructionsComeFromAnotherProjectFile)
{
    const std::string withTwo = TempPath("import-two.grd"), without = TempPath("import-none.grd");
    const std::string older = TempPath("import-200.grd"), garbage = TempPath("import-bad.grd");
    for (const std::string& name : {withTwo, without}) {
        std::remove(name.c_str());
        TDane other;
        if (name == withTwo) {
            other.FloorConstructions->Insert(CmdConstruction("FH1", "CU"));
            other.FloorConstructions->Insert(CmdConstruction("FH2", "PEX"));
        }
        other.SetFileName(name);
        ASSERT_TRUE(other.SaveProject());
    }
    WriteProjectFixture(older, 8, TOgolFixture{}, 1);
    {
        TFileStream bad(garbage, fmCreate);
        bad.WriteBuffer("NOT A PROJECT FILE", 18);
    }
    struct {
        const char* Label;
        std::string File;  // empty: the dialog is cancelled
        bool SkipRead;
        int Count;  // -1: nothing answered
        const char* Message;
    } cases[] = {
        {"two constructions", withTwo, false, 2, ""},
        {"skipped", withTwo, true, -1, "не содержит соответствующих данных"},
        {"none in the file", without, false, -1, "не содержит соответствующих данных"},
        {"2.00 file", older, false, -1, "был создан более ранней версией программы"},
        {"no project file", garbage, false, -1, "не является файлом данных проекта"},
        {"cancelled", "", false, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        SetFileDialogRunner([&](TOpenDialog& d) {
            d.FileName = c.File;
            return !c.File.empty();
        });
        SetFileVersionIndex16(ProjectFileTable16, 3);
        const size_t logStart = SilentLogText().size();
        auto imported = Doc.ImportFloorConstructions(c.SkipRead);
        SetFileDialogRunner(nullptr);
        const std::string log = SilentLogText().substr(logStart);
        EXPECT_EQ(ProjectFileTable16.VersionIndex, 3) << "the open project's version stays";
        EXPECT_EQ(imported ? imported->GetCount() : -1, c.Count);
        if (*c.Message) {
            EXPECT_NE(log.find(c.Message), std::string::npos) << log;
            EXPECT_NE(log.find(c.File), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
}

}  // namespace

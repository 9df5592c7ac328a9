// What the progress panel shows while a project is saved and read, and how a read picture finds
// its typed layers under the spellings of older files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "controls/ApplProgress.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/HvFileStream.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gauges.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

namespace {

struct TProgressSeen {
    int Min, Max, Before, After;
    std::string Caption;
    bool Waiting;
    bool operator==(const TProgressSeen&) const = default;
};

// A picture that notes what the progress panel showed around its own store.
class TProgressPicture : public THvVectPicture {
public:
    TProgressPicture(std::vector<TProgressSeen>& seen, TLabel& caption, bool fail)
        : THvVectPicture(nullptr), FSeen(seen), FCaption(caption), FFail(fail)
    {
    }
    void Store(TObjectStream16& s) override
    {
        const int before = GaugePanel16->GetProgress();
        if (FFail) throw Exception("disk full");
        THvVectPicture::Store(s);
        FSeen.push_back({ProgressMin, ProgressMax, before, GaugePanel16->GetProgress(), FCaption.GetCaption(),
                         Screen->GetCursor() == crHourGlass});
    }

private:
    std::vector<TProgressSeen>& FSeen;
    TLabel& FCaption;
    bool FFail;
};

// The progress panel of the test: a gauge and a caption, given back after the test.
class PictureFileProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSavedGauge = GaugePanel16->Gauge;
        FSavedCaption = GaugePanel16->CaptionPanel;
        GaugePanel16->Gauge = &Gauge;
        GaugePanel16->CaptionPanel = &Caption;
    }
    void TearDown() override
    {
        GaugePanel16->Gauge = FSavedGauge;
        GaugePanel16->CaptionPanel = FSavedCaption;
    }
    TGauge Gauge{nullptr};
    TLabel Caption{nullptr};

private:
    TGauge* FSavedGauge = nullptr;
    TControl* FSavedCaption = nullptr;
};

std::vector<std::string> PfpLayerNames(const TVectPicture16& p)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < p.LayerCount(); ++i) names.push_back(p.GetLayer(i)->NameStr);
    return names;
}

int PfpIndexOf(const TVectPicture16& p, const std::string& name)
{
    for (int32_t i = 0; i < p.LayerCount(); ++i)
        if (p.GetLayer(i)->NameStr == name) return i;
    return -1;
}

// The picture written and read as a project file does it.
std::unique_ptr<THvVectPicture> PfpStoreAndLoad(THvVectPicture& picture)
{
    SetFileVersionIndex16(ProjectFileTable16, 0);
    TObjectStream16 s;
    NextObjectId = 0;
    picture.Store(s);
    s.SetPosition(0);
    return THvVectPicture::Load(nullptr, s);
}

TLayer16* PfpAddFixedLayer(THvVectPicture& p, const std::string& name)
{
    auto layer = std::make_unique<TLayer16>(nullptr);
    layer->NameStr = name;
    layer->CanRemove = false;
    TLayer16* added = layer.get();
    p.AddLayer(std::move(layer));
    return added;
}

TEST_F(PictureFileProgressTest, SavingGivesEachPictureItsShareAndReadingReportsToo)
{
    const std::string name = TempPath("progress.grd");
    std::filesystem::remove(name);
    std::vector<TProgressSeen> seen;
    {
        TDane doc;
        doc.CurrentPicture = nullptr;
        doc.Pictures.clear();
        for (int i = 0; i < 3; ++i) doc.Pictures.push_back(std::make_unique<TProgressPicture>(seen, Caption, false));
        doc.SetFileName(name);
        ASSERT_TRUE(doc.SaveProject());
    }
    const std::string caption = " " + LoadResStr16(50578);
    // Each picture starts at the low end of its share; its layers take it to the high end.
    const std::vector<TProgressSeen> expected = {
        {10, 37, 10, 37, caption, true}, {37, 63, 37, 63, caption, true}, {63, 90, 63, 90, caption, true}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Screen->GetCursor(), crDefault) << "the wait cursor goes with the panel";
    EXPECT_FALSE(GaugePanel16->Running());
    EXPECT_EQ(ProgressMin, 0);
    EXPECT_EQ(ProgressMax, 100);

    Gauge.SetProgress(0);
    TDane read(TDane::TLoadFromFile{}, name, true);
    EXPECT_EQ(read.PictureCount(), 3);
    EXPECT_EQ(Caption.GetCaption(), " " + LoadResStr16(50577));
    EXPECT_EQ(Gauge.GetProgress(), 90) << "the last picture's layers reached the end of its share";
    EXPECT_FALSE(GaugePanel16->Running());
    EXPECT_EQ(ProgressMin, 0);
    EXPECT_EQ(ProgressMax, 100);
}

TEST_F(PictureFileProgressTest, AFailedSaveOrLoadPutsThePanelAway)
{
    const std::string name = TempPath("progress-failed.grd");
    std::filesystem::remove(name);
    std::vector<TProgressSeen> seen;
    TDane doc;
    doc.CurrentPicture = nullptr;
    doc.Pictures.clear();
    doc.Pictures.push_back(std::make_unique<TProgressPicture>(seen, Caption, false));
    doc.Pictures.push_back(std::make_unique<TProgressPicture>(seen, Caption, true));
    doc.SetFileName(name);
    EXPECT_FALSE(doc.SaveProject());
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    EXPECT_FALSE(GaugePanel16->Running());
    EXPECT_EQ(ProgressMin, 0);
    EXPECT_EQ(ProgressMax, 100);

    TDane missing(TDane::TLoadFromFile{}, TempPath("no-such-project.grd"), false);
    EXPECT_FALSE(GaugePanel16->Running());
    EXPECT_EQ(ProgressMax, 100);
}

TEST(PictureLayersTest, OlderSpellingsAreMergedUnderTheProgramsNames)
{
    THvVectPicture picture(nullptr);
    // "Kształtki" as the oldest files spell it, plus a second layer under the wrong code page's
    // spelling, holding a connector that has no place there.
    TLayer16* plain = picture.FindLayer("Ksztaіtki");
    ASSERT_NE(plain, nullptr);
    plain->NameStr = "Ksztaltki";
    plain->AddObject(new v16::TLineObject(0, 0, 10, 10));
    TLayer16* garbled = PfpAddFixedLayer(picture, "Ksztaіtki");
    garbled->AddObject(new v16::TLineObject(0, 0, 20, 20));
    garbled->AddObject(new v16::TConnector(5, 5));
    picture.FindLayer("Џrуdіa ciepіa")->NameStr = "Zrodla ciepla";
    picture.FindLayer("Rzкdne")->NameStr = "Rzedne";
    // A layer named as the program shows it.
    picture.FindLayer("Armatura")->NameStr = LoadResStr16(56186);
    // A layer the user may remove keeps its name even when it looks like an older spelling.
    auto user = std::make_unique<TLayer16>(nullptr);
    user->NameStr = "Przewody powrot";
    picture.AddLayer(std::move(user));
    const int before = picture.LayerCount();

    auto read = PfpStoreAndLoad(picture);
    TLayer16* shaped = read->FindLayer("Ksztaіtki");
    ASSERT_NE(shaped, nullptr);
    EXPECT_EQ(shaped->Count(), 2) << "both lines, no connector";
    for (int32_t i = 0; i < shaped->Count(); ++i) EXPECT_NE(shaped->At(i)->ObjectKind, 66);
    EXPECT_EQ(read->FindLayer("Ksztaltki"), nullptr);
    EXPECT_NE(read->FindLayer("Џrуdіa ciepіa"), nullptr);
    EXPECT_EQ(read->FindLayer("Zrodla ciepla"), nullptr);
    EXPECT_NE(read->FindLayer("Rzкdne"), nullptr);
    EXPECT_NE(read->FindLayer("Armatura"), nullptr);
    EXPECT_NE(read->FindLayer("Przewody powrot"), nullptr);
    EXPECT_NE(read->TypedLayer(hvlayer::ReturnPipes), nullptr);
    EXPECT_EQ(read->LayerCount(), before - 1) << "only the merged layer went";
}

TEST(PictureLayersTest, EverySpellingAtOnceLeavesOneLayerPerName)
{
    // Typed layers under their spellings without diacritics, "Kształtki" under both spellings and
    // no "Grzejniki rzuty", all in one file.
    THvVectPicture picture(nullptr);
    const int fresh = picture.LayerCount();
    picture.TypedLayer(hvlayer::ReturnPipes)->NameStr = "Przewody powrot";
    TLayer16* labels = picture.FindLayer("Etykiety grzejnik\xD1\x83w");
    ASSERT_NE(labels, nullptr);
    labels->NameStr = "Etykiety grzejnikow";
    PfpAddFixedLayer(picture, "Ksztaltki");
    picture.RemoveLayer(picture.FindLayer("Grzejniki rzuty"));

    auto read = PfpStoreAndLoad(picture);
    std::vector<std::string> names = PfpLayerNames(*read);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << ::testing::PrintToString(names);
    EXPECT_EQ(read->LayerCount(), fresh);
    EXPECT_NE(read->TypedLayer(hvlayer::ReturnPipes), nullptr);
    EXPECT_NE(read->FindLayer("Etykiety grzejnik\xD1\x83w"), nullptr);
    for (const char* gone : {"Przewody powrot", "Etykiety grzejnikow", "Ksztaltki"})
        EXPECT_EQ(read->FindLayer(gone), nullptr) << gone;
    EXPECT_EQ(PfpIndexOf(*read, "Grzejniki rzuty"), PfpIndexOf(*read, "Przewody zasilanie") + 2);
}

TEST(PictureLayersTest, LayersOlderFilesLackArePutInTheirPlaces)
{
    struct {
        const char* Label;
        std::vector<std::string> Dropped;
    } cases[] = {
        {"all six", {"Przewody jednorurowe", "Instalacje jednorurowe", "Grzejniki rzuty", "Grzejniki podłogowe",
                     "Grzejniki podłogowe rzuty", "Układy mieszające"}},
        {"mixing systems without ceilings", {"Układy mieszające", "Stropy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        THvVectPicture picture(nullptr);
        for (const std::string& name : c.Dropped) picture.RemoveLayer(picture.FindLayer(name));
        auto read = PfpStoreAndLoad(picture);
        const int supply = PfpIndexOf(*read, "Przewody zasilanie");
        const int ceilings = PfpIndexOf(*read, "Stropy");
        if (c.Dropped.size() == 6) {
            EXPECT_EQ(PfpIndexOf(*read, "Przewody jednorurowe"), supply + 1);
            EXPECT_EQ(PfpIndexOf(*read, "Grzejniki rzuty"), supply + 2);
            EXPECT_EQ(PfpIndexOf(*read, "Grzejniki podłogowe"), supply + 3);
            EXPECT_EQ(PfpIndexOf(*read, "Grzejniki podłogowe rzuty"), supply + 4);
            EXPECT_EQ(PfpIndexOf(*read, "Instalacje jednorurowe"), PfpIndexOf(*read, "Inne odbiorniki") + 1);
            EXPECT_EQ(PfpIndexOf(*read, "Układy mieszające"), ceilings + 1);
        } else {
            // Without its neighbour the layer goes first; the neighbour comes back last.
            EXPECT_EQ(PfpIndexOf(*read, "Układy mieszające"), 0);
            EXPECT_EQ(ceilings, read->LayerCount() - 1);
        }
        EXPECT_EQ(read->LayerCount(), THvVectPicture(nullptr).LayerCount()) << ::testing::PrintToString(PfpLayerNames(*read));
    }
}

// The typed layers whose Polish names older files spell otherwise: the name's code page 1250
// bytes read as code page 1251, and the name without diacritics.
struct TPfpSpelling {
    const char* Name;
    const char* Misread;
    const char* Plain;
};
const TPfpSpelling PfpSpellings[] = {
    {"Kształtki", "Ksztaіtki", "Ksztaltki"},
    {"Źródła ciepła", "Џrуdіa ciepіa", "Zrodla ciepla"},
    {"Urządzenia i akces.", "Urz№dzenia i akces.", "Urzadzenia i akces."},
    {"Przewody powrót", "Przewody powrуt", "Przewody powrot"},
    {"Etykiety pomieszczeń", "Etykiety pomieszczeс", "Etykiety pomieszczen"},
    {"Etykiety przewodów", "Etykiety przewodуw", "Etykiety przewodow"},
    {"Etykiety grzejników", "Etykiety grzejnikуw", "Etykiety grzejnikow"},
    {"Rzędne", "Rzкdne", "Rzedne"},
    {"Połączenia odległych przewodów", "Poі№czenia odlegіych przewodуw", "Polaczenia odleglych przewodow"},
    {"Grzejniki podłogowe", "Grzejniki podіogowe", "Grzejniki podlogowe"},
    {"Grzejniki podłogowe rzuty", "Grzejniki podіogowe rzuty", "Grzejniki podlogowe rzuty"},
    {"Układy mieszające", "Ukіady mieszaj№ce", "Uklady mieszajace"},
};

// Every typed layer of the picture is found by its name, under that very name.
void PfpExpectTypedLayersByName(const THvVectPicture& picture)
{
    for (const std::string& name : PfpLayerNames(THvVectPicture(nullptr))) {
        const TLayer16* layer = picture.TypedLayer(name.c_str());
        ASSERT_NE(layer, nullptr) << name;
        EXPECT_EQ(layer->NameStr, name);
    }
}

TEST(PictureLayersTest, ANewPictureNamesItsTypedLayersInPolish)
{
    const std::vector<std::string> expected = {"0",
                                               "Źródła ciepła",
                                               "Grzejniki",
                                               "Grzejniki podłogowe",
                                               "Grzejniki podłogowe rzuty",
                                               "Pomieszczenia",
                                               "Stropy",
                                               "Układy mieszające",
                                               "Połączenia odległych przewodów",
                                               "Przewody powrót",
                                               "Przewody zasilanie",
                                               "Przewody jednorurowe",
                                               "Grzejniki rzuty",
                                               "Armatura",
                                               "Kształtki",
                                               "Inne odbiorniki",
                                               "Instalacje jednorurowe",
                                               "Urządzenia i akces.",
                                               "Etykiety pomieszczeń",
                                               "Etykiety przewodów",
                                               "Etykiety grzejników",
                                               "Etykiety armatury",
                                               "Etykiety",
                                               "Rzędne"};
    THvVectPicture picture(nullptr);
    EXPECT_EQ(PfpLayerNames(picture), expected);
    // Each is the picture's own and the only layer of its name under either spelling, and the
    // picture refuses another layer of that name.
    EXPECT_EQ(picture.CurLayer, picture.GetLayer(0));
    for (int32_t i = 0; i < picture.LayerCount(); ++i) {
        TLayer16* layer = picture.GetLayer(i);
        EXPECT_EQ(layer->Picture, &picture) << layer->NameStr;
        EXPECT_EQ(picture.FindLayer(layer->NameStr), layer) << layer->NameStr;
        auto twin = std::make_unique<TLayer16>(nullptr);
        twin->NameStr = layer->NameStr;
        EXPECT_THROW(picture.AddLayer(std::move(twin)), EGraphError) << layer->NameStr;
    }
    EXPECT_EQ(picture.LayerCount(), static_cast<int32_t>(expected.size()));
}

TEST(PictureLayersTest, EitherOlderSpellingIsRenamedWhenTheFileIsRead)
{
    const int fresh = THvVectPicture(nullptr).LayerCount();
    for (const TPfpSpelling& s : PfpSpellings)
        for (const char* spelling : {s.Misread, s.Plain}) {
            SCOPED_TRACE(spelling);
            THvVectPicture picture(nullptr);
            TLayer16* layer = picture.TypedLayer(s.Name);
            ASSERT_NE(layer, nullptr);
            layer->NameStr = spelling;
            layer->AddObject(new v16::TLineObject(0, 0, 10, 10));
            SetFileVersionIndex16(ProjectFileTable16, 0);
            TObjectStream16 file;
            NextObjectId = 0;
            picture.Store(file);
            if (spelling == s.Misread) {
                // The file holds the name as the older program wrote it: its code page 1250 bytes.
                std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
                file.SetPosition(0);
                file.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
                EXPECT_NE(bytes.find(Utf8ToCodePage(s.Name, TCodePage::Cp1250)), std::string::npos);
            }
            file.SetPosition(0);
            const auto read = THvVectPicture::Load(nullptr, file);
            PfpExpectTypedLayersByName(*read);
            EXPECT_EQ(read->TypedLayer(s.Name)->Count(), 1) << "the objects stay on the layer";
            EXPECT_EQ(PfpIndexOf(*read, spelling), -1);
            EXPECT_EQ(read->LayerCount(), fresh);
        }
}

TEST(PictureLayersTest, ALayerIsFoundUnderEitherCodePageSpellingOfItsName)
{
    // A picture keeping its names as read: one Polish name misread, one as the program writes it.
    TVectPicture16 picture(nullptr);
    for (const char* name : {"Џrуdіa ciepіa", "Kształtki", "Слой 1", "Stropy"}) {
        auto layer = std::make_unique<TLayer16>(nullptr);
        layer->NameStr = name;
        picture.AddLayer(std::move(layer));
    }
    struct {
        const char* Asked;
        const char* Found;  // nullptr: none
    } cases[] = {
        {"Źródła ciepła", "Џrуdіa ciepіa"},
        {"Џrуdіa ciepіa", "Џrуdіa ciepіa"},
        {"Ksztaіtki", "Kształtki"},
        {"Kształtki", "Kształtki"},
        {"Слой 1", "Слой 1"},
        {"Stropy", "Stropy"},
        // The spelling without diacritics is another name; only reading a file renames it.
        {"Zrodla ciepla", nullptr},
        {"Ksztaltki", nullptr},
        {"Źródła", nullptr},
        {"stropy", nullptr},
    };
    for (const auto& c : cases) {
        const TLayer16* found = picture.FindLayer(c.Asked);
        if (!c.Found) {
            EXPECT_EQ(found, nullptr) << c.Asked;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.Asked;
        EXPECT_EQ(found->NameStr, c.Found) << c.Asked;
    }
    // One layer under either spelling: the other cannot be added beside it.
    auto twin = std::make_unique<TLayer16>(nullptr);
    twin->NameStr = "Ksztaіtki";
    EXPECT_THROW(picture.AddLayer(std::move(twin)), EGraphError);
}

TEST(PictureLayersTest, AnOlderProjectKeepsItsLayersByNameWhenSavedAndOpenedAgain)
{
    // A project file of the older program: its layer names are code page 1250 bytes.
    const std::string older = TempPath("older-layers.grd");
    WriteFileAtomic(older, ReadAll(TestDataPath("project/start.grd")));
    ASSERT_NE(ReadAll(older).find(Utf8ToCodePage("Kształtki", TCodePage::Cp1250)), std::string::npos);
    const std::string again = TempPath("older-layers-saved.grd");
    std::filesystem::remove(again);
    {
        TDane project(TDane::TLoadFromFile{}, older, false);
        ASSERT_GT(project.PictureCount(), 0);
        for (int i = 0; i < project.PictureCount(); ++i) PfpExpectTypedLayersByName(*project.Picture(i));
        project.SetFileName(again);
        ASSERT_TRUE(project.SaveProject());
    }
    // Written as the file stream writes a letter its code page lacks: as its base letter.
    const std::string written = ReadAll(again);
    EXPECT_EQ(written.find(Utf8ToCodePage("Kształtki", TCodePage::Cp1250)), std::string::npos);
    EXPECT_NE(written.find("Ksztaltki"), std::string::npos);
    TDane reopened(TDane::TLoadFromFile{}, again, false);
    ASSERT_GT(reopened.PictureCount(), 0);
    for (int i = 0; i < reopened.PictureCount(); ++i) PfpExpectTypedLayersByName(*reopened.Picture(i));
}

}  // namespace

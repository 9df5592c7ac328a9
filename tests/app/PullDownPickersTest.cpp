// The pickers and value lists of the tool palettes: what each choice hands back, what the calling
// button takes, the error boxes of missing symbols, and one open at a time.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/FDRozwin.h"
#include "app/PanelClicks.h"
#include "model/PullDownPickers.h"
#include "model/PullDownSBtnRes.h"
#include "catalog16/DKGrz.h"
#include "catalog16/DKGrzPodl.h"
#include "tables/FPullKat.h"
#include "catalog16/DaneKat.h"
#include "catalog16/Dzt0.h"
#include "tables/FPullList.h"
#include "tables/Katalog.h"
#include "drawing16/GrobjPicture.h"
#include "drawing16/Layer16.h"
#include "graph/VIPImage.h"
#include "platform/gui/FileDialogs.h"
#include "platform/rtl/Streams.h"
#include "results/DMHv16_32Server.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Metafile.h"
#include "common/TestUtil.h"
#include "tables/Pulldbtn16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/StringList.h"
#include "foundation/TestSeam.h"

namespace {

class TPickerFitting : public TDKDzt {
public:
    uint16_t GetRegistrationCode() const override { return 0; }
};

class TPickerRadiator : public TDKGrz {
public:
    uint16_t GetRegistrationCode() const override { return 0; }
};

struct PickerTest : ::testing::Test {
    void SetUp() override
    {
        Host = std::make_unique<TForm>(nullptr);
        Host->SetBounds(100, 100, 300, 200);
        Anchor = new TPullDownSBtn16(Host.get());
        Anchor->SetBounds(10, 10, 24, 24);
        Anchor->SetParent(Host.get());
        Anchor->Hint = "Трубопровод подающий Тип A";
        Host->Show();
    }
    void TearDown() override
    {
        TPullDownSBtnRes::CloseOpenPicker();
        Settle();
        Host.reset();
    }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    }
    // The picker or list the anchor's form holds now (the newest).
    template <class T>
    T* Open() const
    {
        T* onHost = VisiblePanel<T>(Host.get());
        return onHost ? onHost : VisiblePanel<T>(Anchor);
    }
    static void Press(TWinControl* panel, TControl* button) { ClickPanelButton(panel, button); }
    TPullDownSBtnRes::TSelect Collect()
    {
        return [this](TObject*, const char* s) { Chosen.push_back(s ? s : "<nil>"); };
    }

    std::unique_ptr<TForm> Host;
    TPullDownSBtn16* Anchor = nullptr;
    TPullDownSBtnRes Palettes;
    std::vector<std::string> Chosen;
};

TEST_F(PickerTest, ChoicesHandBackTheirTexts)
{
    struct TCase {
        const char* what;
        std::function<void(PickerTest&)> open;
        intptr_t tag;
        const char* passed;
    };
    const TCase cases[] = {
        {"branch T", [](PickerTest& t) { t.Palettes.ShowBranchKinds(t.Anchor, t.Collect()); }, 4, "ROZG"},
        {"branch cross", [](PickerTest& t) { t.Palettes.ShowBranchKinds(t.Anchor, t.Collect()); }, 2, "CZWP"},
        {"branch tee keeps its blank", [](PickerTest& t) { t.Palettes.ShowBranchKinds(t.Anchor, t.Collect()); }, 0, "TRP "},
        {"bends", [](PickerTest& t) { t.Palettes.ShowBendKinds(t.Anchor, t.Collect()); }, 1, "ОТВ "},
        {"alignment trimmed", [](PickerTest& t) { t.Palettes.ShowAlignments(t.Anchor, t.Collect()); }, 1, "Центр"},
        {"pipe type for a cell", [](PickerTest& t) { t.Palettes.ShowPipeTypesFor(t.Anchor, t.Collect()); }, 15, "P"},
    };
    TDane project;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        Chosen.clear();
        c.open(*this);
        auto* picker = Open<TFPullDownChoice>();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->GetLeft(), Anchor->ClientToScreen({0, 0}).X) << "placed under the calling control";
        Press(picker, picker->ButtonOfTag(c.tag));
        Settle();
        EXPECT_EQ(Chosen, std::vector<std::string>{c.passed});
        EXPECT_EQ(Open<TFPullDownChoice>(), nullptr) << "a choice closes it";
    }
    // The branch picker as the user sees it.
    Palettes.ShowBranchKinds(Anchor, Collect());
    auto* branches = Open<TFPullDownChoice>();
    ASSERT_NE(branches, nullptr);
    TBitmap shot(branches->GetWidth(), branches->GetHeight());
    branches->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("app-picker-branches.png"));
}

TEST_F(PickerTest, PipeTypeFromAToolButtonSetsItsTagAndHintAndRunsTheToolOnce)
{
    TDane project;
    project.General->PipeTypes[2].Symbol = "STAL";
    int runs = 0;
    Palettes.ShowPipeTypes(Host.get(), Anchor, 1, [&] { ++runs; });
    auto* picker = Open<TFPullDownRury>();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->Buttons.size(), 16u);
    TMouseDownSBtn16* c = picker->ButtonOfTag(2);
    EXPECT_EQ(c->GetCaption(), "Tип C - STAL");
    EXPECT_EQ(c->Hint, "Трубопровод подающий Tип C - STAL");
    EXPECT_NE(picker->Buttons[5]->GetLeft(), picker->Buttons[12]->GetLeft()) << "two columns";
    const std::string hint = c->Hint;
    Press(picker, c);
    Settle();
    EXPECT_EQ(Anchor->Tag, 2);
    EXPECT_EQ(Anchor->Hint, hint);
    EXPECT_EQ(runs, 1);
    // Opened again, the hint's type part is replaced, not added to.
    Palettes.ShowPipeTypes(Host.get(), Anchor, 0, [&] { ++runs; });
    picker = Open<TFPullDownRury>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->ButtonOfTag(0)->Hint, "Трубопровод подающий Tип A - ");
    // Any key closes without a choice.
    SendMessage(picker, WM_KEYDOWN, 'X', 0);
    Settle();
    EXPECT_EQ(Open<TFPullDownRury>(), nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Anchor->Tag, 2);
}

TEST_F(PickerTest, PictureSourceOffersTheClipboardOnlyWhenItHoldsAPicture)
{
    Clipboard()->Clear();
    bool chosen = false;
    Palettes.ShowPictureSource(Host.get(), Anchor, [&] { chosen = true; });
    auto* picker = Open<TFPullDownSelPic>();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->ButtonOfTag(0)->GetVisible());
    EXPECT_TRUE(picker->ButtonOfTag(1)->GetEnabled());
    EXPECT_FALSE(picker->ButtonOfTag(2)->GetEnabled());
    EXPECT_FALSE(picker->ButtonOfTag(3)->GetEnabled());
    TBitmap shot(picker->GetWidth(), picker->GetHeight());
    picker->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("app-picker-picture-source.png"));
    // A disabled source chooses nothing.
    Press(picker, picker->ButtonOfTag(3));
    Settle();
    EXPECT_FALSE(chosen);
    EXPECT_FALSE(HasPendingPicture());

    // A bitmap on the clipboard becomes the picture the picture tool places, a copy each time.
    TBitmap bitmap(8, 6);
    bitmap.GetCanvas()->Brush->SetColor(clRed);
    bitmap.GetCanvas()->FillRect(Rect(0, 0, 8, 6));
    PutBitmapOnClipboard(bitmap);
    Palettes.ShowPictureSource(Host.get(), Anchor, [&] { chosen = true; });
    picker = Open<TFPullDownSelPic>();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->ButtonOfTag(2)->GetEnabled());
    ASSERT_TRUE(picker->ButtonOfTag(3)->GetEnabled());
    Press(picker, picker->ButtonOfTag(3));
    Settle();
    EXPECT_TRUE(chosen);
    ASSERT_TRUE(HasPendingPicture());
    EXPECT_EQ(PendingPicture()->GetKind(), v16::pkBitmap16);
    TDane project;
    TToolBarSelections sel;
    TLayer16* layer = nullptr;
    TGraphObject16* obj = nullptr;
    CreateNewDrawingObject(*project.Picture(1), 23, 500, 600, 2, sel, "", layer, obj);
    std::unique_ptr<TGraphObject16> placed(obj);
    auto* copy = dynamic_cast<v16::TWinPictureObject*>(obj);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, PendingPicture());
    EXPECT_EQ(copy->GetKind(), v16::pkBitmap16);
    EXPECT_EQ(copy->X, 500);
    EXPECT_EQ(copy->Y, 600);
    FreePendingPicture();
    Clipboard()->Clear();
}

// "Из файла" released over the picker, its file dialog cancelled, four times: the dialog runs the
// message loop, in which the picker puts itself away; it must not be freed under its own click.
TEST_F(PickerTest, PictureFromAFileCancelledFourTimesLeavesNothingPrepared)
{
    int dialogs = 0;
    SetFileDialogRunner([&](TOpenDialog&) {
        ++dialogs;
        for (int i = 0; i < 4; ++i) Application->ProcessMessages();
        return false;
    });
    int chosen = 0;
    for (int use = 1; use <= 4; ++use) {
        SCOPED_TRACE(use);
        Palettes.ShowPictureSource(Host.get(), Anchor, [&] { ++chosen; });
        auto* picker = Open<TFPullDownSelPic>();
        ASSERT_NE(picker, nullptr);
        // The press that opened the picker goes on over it and is released on the entry.
        const TControl* entry = picker->ButtonOfTag(1);
        const TPoint at{entry->GetLeft() + 4, entry->GetTop() + entry->GetHeight() / 2};
        SendMouseEvent(picker, WM_MOUSEMOVE, at, ssLeft);
        SendMouseEvent(picker, WM_LBUTTONUP, at);
        Settle();
        EXPECT_EQ(dialogs, use);
        EXPECT_EQ(chosen, use);
        EXPECT_FALSE(HasPendingPicture());
        EXPECT_EQ(Open<TFPullDownSelPic>(), nullptr) << "the picker is put away";
    }
    SetFileDialogRunner(nullptr);
}

TEST_F(PickerTest, DxfPlanFromAFileIsPlacedByThePictureToolAndKeptInTheProject)
{
    // A plan of 12 x 8 m drawn in metres, its walls on a layer of their own.
    const std::string plan = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nWalls\n70\n0\n62\n5\n"
                             "6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n"
                             "Walls\n90\n4\n70\n1\n10\n0\n20\n0\n10\n12\n20\n0\n10\n12\n20\n8\n10\n0\n20\n8\n"
                             "0\nENDSEC\n0\nEOF\n";
    const std::string file = TempPath("parter-plan.dxf");
    {
        TFileStream f(file, fmCreate);
        f.WriteBuffer(plan.data(), static_cast<int32_t>(plan.size()));
    }
    int asked = 0;
    TestSeam().VIPAskUnits = [&](uint8_t& units, double, double) {
        ++asked;
        units = 2;  // metres
        return true;
    };
    SetFileDialogRunner([&](TOpenDialog& d) {
        d.FileName = file;
        return true;
    });
    bool chosen = false;
    Palettes.ShowPictureSource(Host.get(), Anchor, [&] { chosen = true; });
    auto* picker = Open<TFPullDownSelPic>();
    ASSERT_NE(picker, nullptr);
    Press(picker, picker->ButtonOfTag(1));
    Settle();
    SetFileDialogRunner(nullptr);
    TestSeam().VIPAskUnits = nullptr;
    EXPECT_TRUE(chosen);
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(HasPendingPicture());
    ASSERT_EQ(PendingPicture()->GetKind(), v16::pkCad16);

    const std::string project = TempPath("dxf-plan-project.grd");
    std::remove(project.c_str());
    {
        TDane doc;
        TToolBarSelections sel;
        TLayer16* layer = nullptr;
        TGraphObject16* obj = nullptr;
        CreateNewDrawingObject(*doc.Picture(1), 23, 2000, 3000, 2, sel, "", layer, obj);
        auto* placed = dynamic_cast<v16::TWinPictureObject*>(obj);
        ASSERT_NE(placed, nullptr);
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(layer->AddObject(obj));
        EXPECT_EQ(placed->GetKind(), v16::pkCad16);
        EXPECT_EQ(placed->X, 2000);
        EXPECT_EQ(placed->Y, 3000);
        EXPECT_EQ(placed->DX, 1200);
        EXPECT_EQ(placed->DY, 800);
        ASSERT_NE(placed->Image.PictureObject, PendingPicture()->Image.PictureObject) << "a drawing of its own";
        doc.SetFileName(project);
        ASSERT_TRUE(doc.SaveProject());
    }
    FreePendingPicture();

    TDane read(TDane::TLoadFromFile{}, project, false);
    std::vector<v16::TWinPictureObject*> found;
    for (int i = 0; i < read.PictureCount(); ++i)
        for (int32_t l = 0; l < read.Picture(i)->LayerCount(); ++l) {
            TLayer16* layer = read.Picture(i)->GetLayer(l);
            for (int32_t k = 0; k < layer->Count(); ++k)
                if (auto* p = dynamic_cast<v16::TWinPictureObject*>(layer->At(k))) found.push_back(p);
        }
    ASSERT_EQ(found.size(), 1u);
    const v16::TWinPictureObject& p = *found[0];
    EXPECT_EQ(p.GetKind(), v16::pkCad16);
    EXPECT_EQ(p.X, 2000);
    EXPECT_EQ(p.Y, 3000);
    EXPECT_EQ(p.DX, 1200);
    EXPECT_EQ(p.DY, 800);
    EXPECT_EQ(p.Image.FileName, file);
    EXPECT_NE(p.Image.Metafile, nullptr);
    ASSERT_TRUE(DM_Hv16_32Server().HasPictureObject(p.Image.PictureObject));
    EXPECT_EQ(p.Image.PictureObject->DrawingFile, std::vector<uint8_t>(plan.begin(), plan.end()));
}

TEST_F(PickerTest, OpeningAnotherPickerFreesTheFirst)
{
    Palettes.ShowBendKinds(Anchor, Collect());
    auto* first = Open<TFPullDownChoice>();
    ASSERT_NE(first, nullptr);
    const uint64_t serial = first->Serial();
    TPullDownSBtnRes::ShowNumberList(Anchor, Collect());
    auto* list = Open<TFPullDownlist>();
    EXPECT_FALSE(first->GetVisible());
    Settle();
    EXPECT_EQ(FindControlBySerial(serial), nullptr);
    EXPECT_EQ(Open<TFPullDownlist>(), list) << "the new list stays open";
    ASSERT_NE(list, nullptr);
    std::vector<std::string> lines;
    for (int i = 0; i < list->Lines().Count(); ++i) lines.push_back(list->Lines()[i]);
    EXPECT_EQ(lines, (std::vector<std::string>{"  5 ", "  8 ", " 12 ", " 16 ", " 20 ", " 25 ", " 32 "}));
    // Freeing the palette closes what it opened.
    const uint64_t listSerial = list->Serial();
    {
        TPullDownSBtnRes other;
        other.ShowAlignments(Anchor, Collect());
        EXPECT_NE(Open<TFPullDownChoice>(), nullptr);
    }
    Settle();
    EXPECT_EQ(FindControlBySerial(listSerial), nullptr);
    EXPECT_EQ(Open<TFPullDownChoice>(), nullptr);
    EXPECT_TRUE(Chosen.empty()) << "closing chooses nothing";
}

TEST_F(PickerTest, SizeListsOfFittingsAndRadiators)
{
    TDaneKat holder("");
    TDaneKat* saved = DaneKat;
    DaneKat = &holder;
    auto* valve = new TPickerFitting();
    valve->TypeCode = 1;
    valve->SetSymbol("ZW");
    valve->SizeMask = (1u << 1) | (1u << 2);  // DN 15 and 20
    holder.FittingCache->Insert(valve);
    auto* manifold = new TPickerFitting();
    manifold->TypeCode = 33;
    manifold->SetSymbol("RR");
    manifold->SizeMask = 0xFF;
    holder.FittingCache->Insert(manifold);
    auto* panel = new TPickerRadiator();
    panel->SetSymbol("P22");
    panel->SizeKind = 1;
    panel->LengthBase = 0;
    panel->LengthPerElement = 0.1;
    panel->Rows = {TGrzSizeRow{4}, TGrzSizeRow{6}};
    holder.RadiatorCache->Insert(panel);
    auto* sections = new TPickerRadiator();
    sections->SetSymbol("T500");
    sections->SizeKind = 0;
    sections->Rows = {TGrzSizeRow{8}};
    holder.RadiatorCache->Insert(sections);

    const auto lines = [&]() {
        std::vector<std::string> out;
        if (auto* list = Open<TFPullDownlist>())
            for (int i = 0; i < list->Lines().Count(); ++i) out.push_back(list->Lines()[i]);
        TPullDownSBtnRes::CloseOpenPicker();
        Settle();
        return out;
    };
    TPullDownSBtnRes::ShowFittingSizeList(Anchor, false, Collect(), "ZW");
    EXPECT_EQ(lines(), (std::vector<std::string>{" 15|Задается диаметр dn  15 мм", " 20|Задается диаметр dn  20 мм"}));
    TPullDownSBtnRes::ShowFittingSizeList(Anchor, true, Collect(), "ZW");
    EXPECT_EQ(lines().front(), "   0 |Подбор диаметра");
    TPullDownSBtnRes::ShowFittingSizeList(Anchor, false, Collect(), "RR");
    EXPECT_EQ(lines(), std::vector<std::string>{"   0 |Подбор диаметра"}) << "the pipe manifold offers only the choice";
    TPullDownSBtnRes::ShowRadiatorSizeList(Anchor, "P22", Collect());
    EXPECT_EQ(lines(), (std::vector<std::string>{"     0 |Подбор величины отопительного прибора",
                                                 "  0.40|Задается величина отопительного прибора   0.40 м",
                                                 "  0.60|Задается величина отопительного прибора   0.60 м"}));
    TPullDownSBtnRes::ShowRadiatorSizeList(Anchor, "T500", Collect());
    EXPECT_EQ(lines().back(), "     8|Задается величина отопительного прибора      8 эл.");

    struct TBad {
        std::function<void()> open;
        const char* message;
    };
    const TBad bad[] = {
        {[&] { TPullDownSBtnRes::ShowFittingSizeList(Anchor, true, Collect(), " "); }, "Не задан символ арматуры."},
        {[&] { TPullDownSBtnRes::ShowFittingSizeList(Anchor, true, Collect(), "XX"); },
         "Арматура с символом XX не входит в каталог."},
        {[&] { TPullDownSBtnRes::ShowRadiatorSizeList(Anchor, "", Collect()); },
         "Еще не задан каталожный символ отопительного прибора"},
        {[&] { TPullDownSBtnRes::ShowRadiatorSizeList(Anchor, "YY", Collect()); },
         "В каталог отопительных приборов не входит отопительный прибор с символом 'YY'"},
    };
    for (const TBad& b : bad) {
        const size_t logStart = SilentLogText().size();
        b.open();
        Settle();
        EXPECT_EQ(Open<TFPullDownlist>(), nullptr) << b.message;
        EXPECT_NE(SilentLogText().substr(logStart).find(b.message), std::string::npos) << b.message;
    }
    DaneKat = saved;
}

TEST_F(PickerTest, RoomNamesAndYesNo)
{
    TPullDownSBtnRes::ShowRoomNames(Anchor, Collect());
    auto* rooms = Open<TFPullDownlist>();
    ASSERT_NE(rooms, nullptr);
    ASSERT_EQ(rooms->Lines().Count(), 16);
    EXPECT_EQ(rooms->Lines()[0], "Комната");
    EXPECT_EQ(rooms->Lines()[15], "Офис");
    TBitmap shot(rooms->GetWidth(), rooms->GetHeight());
    rooms->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("app-list-room-names.png"));
    TPullDownSBtnRes::ShowYesNo(Anchor, Collect());
    auto* yesNo = Open<TFPullDownlist>();
    ASSERT_NE(yesNo, nullptr);
    ASSERT_EQ(yesNo->Lines().Count(), 2);
    TMouseDownSBtn16* no = nullptr;
    for (int i = 0; i < yesNo->ComponentCount(); ++i)
        if (auto* b = dynamic_cast<TMouseDownSBtn16*>(yesNo->Components(i)); b && b->Tag == 1) no = b;
    ASSERT_NE(no, nullptr);
    Press(yesNo, no);
    Settle();
    EXPECT_EQ(Chosen, std::vector<std::string>{"Нет"});
}

// The constructions of two collections join the project's in one list under the control; a
// symbol both hold shows once.
TEST_F(PickerTest, FloorHeatingConstructionsOfTwoCollectionsAndTheProject)
{
    TDane* before = ProjectDocument;
    {
        TDane project;
        const auto construction = [](const char* symbol) {
            auto* c = new TDKGrzPodl;
            c->SetSymbol(symbol);
            return c;
        };
        project.FloorConstructions->FreeAll();
        project.FloorConstructions->Insert(construction("P1"));
        project.FloorConstructions->Insert(construction("SHARED"));
        TKatalog first(10, 0, nullptr), second(10, 0, nullptr);
        first.Insert(construction("A1"));
        second.Insert(construction("B1"));
        second.Insert(construction("SHARED"));
        Palettes.ShowFloorHeatingConstructionsOf(Anchor, &first, &second, Collect());
        TFPullDownKat* panel = CurrentPullDownKat();
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->List, nullptr);
        std::vector<std::string> listed;
        for (int32_t i = 0; i < panel->List->GetCount(); ++i) listed.push_back(panel->List->Item(i)->GetSymbol());
        EXPECT_EQ(listed, (std::vector<std::string>{"A1", "B1", "P1", "SHARED"}));
        TPullDownSBtnRes::CloseOpenPicker();
        FreePullDownKat();
        Settle();
    }
    ProjectDocument = before;
}

}  // namespace

// The picture command segments, the pictures gluer with its window and glue result, and the
// picture manager window.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "graph/DMGraph.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndConfig.h"
#include "graph/EngineDrawing.h"
#include "graph/FGlueResult.h"
#include "graph/FGraphPicturesGluer.h"
#include "graph/FPicMan.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GluerData.h"
#include "graph/GluerSheets.h"
#include "graph/GroupObject.h"
#include "graph/CommandObjects.h"
#include "graph/Selector.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/PicCommandObject.h"
#include "graph/PicManData.h"
#include "graph/PictureObject.h"
#include "graph/RIPImage.h"
#include "graph/VIPImage.h"
#include "graph/VectPicture.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "foundation/TestSeam.h"

namespace {

// A W x H raster file: red left half, blue right half, a black square in the top-left corner.
std::string SheetFile(const std::string& Name, int W, int H)
{
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(W, H);
    TCanvas& c = *b.GetCanvas();
    c.Brush->SetColor(clRed);
    c.FillRect(TRect{0, 0, W / 2, H});
    c.Brush->SetColor(clBlue);
    c.FillRect(TRect{W / 2, 0, W, H});
    c.Brush->SetColor(clBlack);
    c.FillRect(TRect{0, 0, W / 5, H / 5});
    const std::string path = TempPath(Name);
    b.SaveToFile(path);
    return path;
}

std::unique_ptr<TPictureObject> RasterPicture(int W, int H)
{
    TRIPImage image;
    image.LoadFromFile(SheetFile("picture.png", W, H));
    auto p = std::make_unique<TPictureObject>(0, 0, W, H);
    p->SetGraphic(&image);
    p->DX = W;
    p->DY = H;
    p->RecalcLine();
    return p;
}

// The marker blocks of the system blocks: each a short cross about its origin.
struct TMarkerBlocks {
    std::vector<TCatBlockItem*> Items;
    TMarkerBlocks()
    {
        for (const char* s : {"SCALEEND", "SCALE", "HALIGN", "VALIGN", "GLUE1", "GLUE2", "GLUEEND"}) {
            auto* item = new TCatBlockItem();
            item->SetProdSymbol(s);
            auto picture = std::make_unique<TVectPicture>();
            picture->EnsureDefaultLayer();
            picture->GetDefaultLayer()->Add(new TLineObject(-6, 0, 6, 0));
            picture->GetDefaultLayer()->Add(new TLineObject(0, -6, 0, 6));
            item->OwnPicture(std::move(picture));
            item->ComputeExtents();
            DM_Graph->Cat_SystemBlocks->AddItem(item, false);
            Items.push_back(item);
        }
    }
    ~TMarkerBlocks()
    {
        for (TCatBlockItem* i : Items) DM_Graph->Cat_SystemBlocks->FreeItem(i);
    }
};

struct GluerTest : ::testing::Test {
    TDM_GraphPicturesGluer* Gluer = DM_GraphPicturesGluer();
    void SetUp() override { Gluer->Reset(); }
    void TearDown() override
    {
        Gluer->CancelCommand();
        Gluer->Reset();
    }
    TCatPictureForGlueBlockItem* AddSheet(int W, int H)
    {
        const std::string n = std::to_string(Gluer->SheetCount() + 1);
        EXPECT_TRUE(Gluer->AddPictureFile(SheetFile("sheet" + n + ".png", W, H), n));
        return dynamic_cast<TCatPictureForGlueBlockItem*>(Gluer->CatPictures->FindBySymbol(n, false));
    }
    // A command segment drawn as the drawing window makes it.
    TPicManCommandObject* Draw(uint8_t Code, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
    {
        Gluer->StartCommand(Code);
        TLayer* layer = nullptr;
        TGraphObject* made = nullptr;
        bool extended = false;
        Gluer->GetNewGraphObject(Gluer->VectPicture, GlobalDrawConfig->SelMode, X1, Y1, layer, made, extended, 0);
        auto* seg = dynamic_cast<TPicManCommandObject*>(made);
        EXPECT_NE(seg, nullptr);
        if (!seg) return nullptr;
        seg->DX = X2 - X1;
        seg->DY = Y2 - Y1;
        seg->RecalcLine();
        layer->Add(seg);
        return seg;
    }
};

TEST(PictureManagerData, ResolutionAndSize)
{
    TDM_GraphPictureManager* pm = DM_GraphPictureManager();
    struct Row {
        const char* Label;
        int32_t OrigQuality, DestQuality, Orig, Dest, Cap, YRes;
    } rows[] = {
        {"good at 100 to 50", 1, 1, 100, 50, 0, 600},
        {"lowered to the source cap", 1, 1, 100, 50, 400, 400},
        {"laser originals stop at 600", 0, 0, 100, 50, 0, 600},
        {"poor at 50 to 50", 1, 3, 50, 50, 0, 75},
        {"no scale: the source cap", 1, 1, 0, 50, 250, 250},
    };
    for (const Row& r : rows) {
        pm->OriginalQuality = r.OrigQuality;
        pm->DestinationQuality = r.DestQuality;
        pm->OriginalScale = r.Orig;
        pm->DestinationScale = r.Dest;
        pm->SourceUnitsPerPixel = 0;
        pm->SourceResolutionCap = r.Cap;
        pm->ComputeResolution();
        EXPECT_EQ(pm->YRes, r.YRes) << r.Label;
    }
    // Sheets of 4 drawing units (mm) a pixel at 1:50 hold 25.4 * 50 / 4 = 317.5 dots per inch of
    // paper: the 600 asked come down to what they hold, and finer sheets do not limit it.
    pm->OriginalQuality = 1;
    pm->DestinationQuality = 1;
    pm->OriginalScale = 100;
    pm->DestinationScale = 50;
    pm->SourceUnitsPerPixel = 4;
    pm->ComputeResolution();
    EXPECT_EQ(pm->YRes, 318);
    pm->SourceUnitsPerPixel = 1;
    pm->ComputeResolution();
    EXPECT_EQ(pm->YRes, 600);
    pm->SourceUnitsPerPixel = 0;
    pm->PixelType = 2;
    EXPECT_NEAR(pm->EstimateMegabytes(6000, 9000), 154.5, 0.05);
    EXPECT_GT(pm->EstimateMegabytes(6000, 9000), TDM_GraphPictureManager::SizeLimitMB);
    pm->PixelType = 0;
    EXPECT_NEAR(pm->EstimateMegabytes(6000, 9000), 154.5 / 24, 0.01);
    pm->LoadPictureSettings();
}

TEST(PictureCommandSegment, MarkersByCode)
{
    TMarkerBlocks blocks;
    const auto symbols = [](uint8_t Code, int32_t DX, int32_t DY) {
        TPicManCommandObject seg(100, 100, 100 + DX, 100 + DY, Code);
        std::string out;
        for (const auto& m : seg.Markers()) out += std::string(m.Symbol) + " ";
        return out;
    };
    EXPECT_EQ(symbols(1, 200, 0), "SCALEEND SCALEEND SCALE ");
    EXPECT_EQ(symbols(2, 0, 200), "SCALEEND SCALEEND SCALE ");
    EXPECT_EQ(symbols(3, 200, 10), "HALIGN GLUEEND GLUEEND ");
    EXPECT_EQ(symbols(4, 10, 200), "VALIGN GLUEEND GLUEEND ");
    EXPECT_EQ(symbols(11, 50, 50), "GLUE1 GLUEEND GLUEEND ");
    EXPECT_EQ(symbols(12, 50, 50), "GLUE2 GLUEEND GLUEEND ");
    EXPECT_EQ(symbols(13, 50, 50), "GLUE1 GLUEEND GLUEEND ");
    // A segment drawn backwards swaps its end markers; the middle one sits at the midpoint.
    TPicManCommandObject back(300, 100, 100, 100, 1);
    const auto m = back.Markers();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].X, 100);
    EXPECT_EQ(m[1].X, 300);
    EXPECT_EQ(m[2].X, 200);

    TBitmap shot;
    shot.SetSize(560, 120);
    shot.GetCanvas()->Brush->SetColor(clWhite);
    shot.GetCanvas()->FillRect(TRect{0, 0, 560, 120});
    int32_t x = 10;
    for (uint8_t code : {1, 2, 3, 4, 11, 12}) {
        TPicManCommandObject seg(x, 20, x + (code == 2 ? 0 : 70), code == 2 || code == 4 ? 100 : 40, code);
        seg.PaintObject(*shot.GetCanvas(), 1);
        x += 90;
    }
    RestoreGDIObjects(*shot.GetCanvas());
    shot.SaveToFile(ScreenshotPath("picture-command-segments.png"));
    EXPECT_GT(CountColor(shot, TRect{360, 0, 540, 120}, clRed) + CountColor(shot, TRect{360, 0, 540, 120}, clBlue), 0);
}

TEST_F(GluerTest, NonRasterFileIsRefusedByName)
{
    const std::string name = TempPath("plan.dxf");
    const size_t log = SilentLogText().size();
    EXPECT_FALSE(Gluer->AddPictureFile(name, "1"));
    EXPECT_EQ(Gluer->SheetCount(), 0);
    EXPECT_NE(SilentLogText().find("plan.dxf nie jest rysunkiem rastrowym", log), std::string::npos);
}

TEST_F(GluerTest, PlacingAndGluingByOneOrTwoLines)
{
    TCatPictureForGlueBlockItem* a = AddSheet(400, 300);
    TCatPictureForGlueBlockItem* b = AddSheet(400, 300);
    Gluer->PlaceSheet(a);
    EXPECT_EQ(a->GlueState(), 2) << "the first sheet placed is the base";
    Gluer->PlaceSheet(b);
    EXPECT_EQ(b->GlueState(), 1);
    EXPECT_EQ(b->Placed->X, a->Placed->X + 400 + 500);
    EXPECT_TRUE(Gluer->CanDrawGlueLines());

    // One line drawn from the new sheet to the base: only a move, ends swapped.
    const TPoint onBase{a->Placed->X + 300, a->Placed->Y + 100};
    const TPoint onNew{b->Placed->X + 20, b->Placed->Y + 30};
    Draw(11, onNew.X, onNew.Y, onBase.X, onBase.Y);
    EXPECT_TRUE(Gluer->ExecuteCommand());
    EXPECT_EQ(b->GlueState(), 2);
    EXPECT_EQ(b->Placed->X - a->Placed->X, 280);
    EXPECT_EQ(b->Placed->Y - a->Placed->Y, 70);
    EXPECT_EQ(b->Placed->DX, 400);
    EXPECT_EQ(Gluer->CurrentCommand, 0);
    EXPECT_TRUE(Gluer->CommandSegments().empty());
}

TEST_F(GluerTest, TwoLinesTurnAndScaleTheSheet)
{
    TCatPictureForGlueBlockItem* a = AddSheet(400, 400);
    TCatPictureForGlueBlockItem* b = AddSheet(200, 200);
    Gluer->PlaceSheet(a);
    Gluer->PlaceSheet(b);
    TPictureForGlueObject* p = b->Placed;
    const TPoint S1{a->Placed->X + 100, a->Placed->Y + 100}, S2{a->Placed->X + 100, a->Placed->Y + 300};
    // On the new sheet the matching points lie one above the other but half as far apart and
    // turned: E1 to E2 runs left to right.
    const TPoint E1{p->X + 50, p->Y + 100}, E2{p->X + 150, p->Y + 100};
    Draw(11, S1.X, S1.Y, E1.X, E1.Y);
    Draw(12, E2.X, E2.Y, S2.X, S2.Y);
    ASSERT_EQ(Gluer->CommandSegments().size(), 2u) << "the other line's segment is kept";
    ASSERT_TRUE(Gluer->ExecuteCommand());
    EXPECT_EQ(b->GlueState(), 2);
    EXPECT_NEAR(std::fmod(b->Rotation + 360, 360), 90, 0.01);
    EXPECT_NEAR(b->ScaleX, 2, 1e-9);
    EXPECT_NEAR(b->ScaleY, 2, 1e-9);
    EXPECT_EQ(std::abs(p->DX), 400);
    EXPECT_EQ(std::abs(p->DY), 400);
}

TEST_F(GluerTest, UngluingLeavesTheOtherSheetAsBase)
{
    TCatPictureForGlueBlockItem* a = AddSheet(300, 200);
    TCatPictureForGlueBlockItem* b = AddSheet(300, 200);
    Gluer->PlaceSheet(a);
    Gluer->PlaceSheet(b);
    const auto boxes = AnswerMessageBoxes(mbrYes, [&] { Gluer->UnGlue(a); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Отклейка рисунка"), std::string::npos);
    EXPECT_EQ(a->Placed, nullptr);
    EXPECT_EQ(a->GlueState(), 0);
    EXPECT_EQ(b->GlueState(), 2);
    EXPECT_EQ(Gluer->PlacedSheets().size(), 1u);
}

TEST_F(GluerTest, ScalingSegmentsTooShortOrShort)
{
    TCatPictureForGlueBlockItem* a = AddSheet(1000, 500);
    Gluer->PlaceSheet(a);
    DM_GraphPictureManager()->HDim = 3;
    Draw(1, 10, 10, 11, 10);
    const size_t log = SilentLogText().size();
    EXPECT_FALSE(Gluer->ExecuteCommand());
    EXPECT_NE(SilentLogText().find("Слишком короткий отрезок для масштабирования по горизонтали.", log),
              std::string::npos);
    EXPECT_EQ(Gluer->CurrentCommand, 1) << "the command stays";

    Draw(1, 10, 10, 160, 10);
    auto boxes = AnswerMessageBoxes(mbrNo, [&] { EXPECT_FALSE(Gluer->ExecuteCommand()); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Краткий отрезок"), std::string::npos);
    EXPECT_EQ(a->Placed->DX, 1000);
    boxes = AnswerMessageBoxes(mbrYes, [&] { EXPECT_TRUE(Gluer->ExecuteCommand()); });
    // 3 m over 150 units: twice the width, proportional height.
    EXPECT_EQ(a->Placed->DX, 2000);
    EXPECT_EQ(a->Placed->DY, 1000);
}

TEST_F(GluerTest, ImmediateCommandsAndRepeatedTurns)
{
    TCatPictureForGlueBlockItem* a = AddSheet(120, 80);
    Gluer->PlaceSheet(a);
    TPictureForGlueObject* p = a->Placed;
    EXPECT_TRUE(Gluer->RunImmediate(9));
    EXPECT_EQ(p->DX, 80);
    EXPECT_EQ(p->DY, 120);
    EXPECT_TRUE(Gluer->RunImmediate(10));
    EXPECT_EQ(p->DX, 120);
    EXPECT_TRUE(Gluer->RunImmediate(7));
    EXPECT_EQ(p->DX, -120) << "mirrored";
    EXPECT_TRUE(Gluer->RunImmediate(6));
    EXPECT_EQ(p->DY, -80) << "flipped";
    EXPECT_TRUE(Gluer->RunImmediate(7));
    EXPECT_TRUE(Gluer->RunImmediate(6));
    for (int i = 0; i < 20; ++i) Gluer->RunImmediate(10);
    EXPECT_DOUBLE_EQ(a->Rotation, 1800);
    // The sheet is the source turned once by the sum, not twenty turns of turns.
    auto expected = std::unique_ptr<TPictureObject>(RasterPicture(120, 80));
    TGraphObject* copy = nullptr;
    a->GluePicture()->CopyTo(nullptr, nullptr, copy);
    std::unique_ptr<TGraphObject> owned(copy);
    auto* once = dynamic_cast<TPictureObject*>(copy);
    ASSERT_TRUE(once->RotateRaster(1800));
    auto got = dynamic_cast<TRIPImage*>(p->GetGraphic())->Decode();
    auto want = dynamic_cast<TRIPImage*>(once->GetGraphic())->Decode();
    ASSERT_TRUE(got && want);
    ASSERT_EQ(got->GetWidth(), want->GetWidth());
    ASSERT_EQ(got->GetHeight(), want->GetHeight());
    int differing = 0;
    for (int y = 0; y < got->GetHeight(); ++y)
        for (int x = 0; x < got->GetWidth(); ++x) differing += got->GetPixel(x, y) != want->GetPixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(GluerTest, RenderingTheGluedSheets)
{
    TCatPictureForGlueBlockItem* a = AddSheet(200, 100);
    TCatPictureForGlueBlockItem* b = AddSheet(200, 100);
    Gluer->PlaceSheet(a);
    Gluer->PlaceSheet(b);
    Draw(11, b->Placed->X + 10, b->Placed->Y + 10, a->Placed->X + 190, a->Placed->Y + 10);
    ASSERT_TRUE(Gluer->ExecuteCommand());
    TDM_GraphPictureManager* pm = DM_GraphPictureManager();
    Gluer->PrepareWorkingSet();
    pm->Busy = true;
    pm->GluedExtent = Gluer->GluedExtent();
    EXPECT_EQ(pm->GluedExtent.Width(), 380);
    pm->YRes = 254;
    pm->DestinationScale = 10;
    for (int32_t type : {0, 1, 2}) {
        pm->PixelType = type;
        pm->ThresholdLevel = EmptyInt;
        ASSERT_TRUE(pm->RenderGlueResult()) << type;
        TPictureObject* r = pm->ResultPicture();
        ASSERT_TRUE(r->IsRasterImage());
        EXPECT_EQ(r->X, 0);
        EXPECT_NEAR(r->DX, 380, 1) << "the result covers the glued extent";
        EXPECT_NEAR(r->DY, 100, 1);
        if (type == 0) { EXPECT_NE(pm->ThresholdLevel, EmptyInt) << "the mean brightness"; }
        auto pixels = dynamic_cast<TRIPImage*>(r->GetGraphic())->Decode();
        ASSERT_TRUE(pixels);
        EXPECT_EQ(pixels->GetWidth(), pm->PixelSize.cx);
    }
    // Cancelled: the previous result stays.
    const TGraphic* before = pm->ResultPicture()->GetGraphic();
    pm->OnProgress = [](int32_t) { return false; };
    EXPECT_FALSE(pm->RenderGlueResult());
    pm->OnProgress = nullptr;
    EXPECT_EQ(pm->ResultPicture()->GetGraphic(), before);
    pm->Busy = false;
    pm->ClearResult();
    pm->LoadPictureSettings();
}

TEST_F(GluerTest, GluerWindowActions)
{
    auto form = std::make_unique<TF_GraphPicturesGluer>(nullptr);
    const auto on = [&](const char* Name) { return form->Actions.at(Name)->GetEnabled(); };
    for (const char* n : {"act_Glue", "act_UnGlue", "act_DrawGlueCommand1", "act_DrawScaleHCommand",
                          "act_FlipCommand", "act_ExecuteCommand", "act_Ok", "act_Save", "act_Delete"})
        EXPECT_FALSE(on(n)) << n;
    for (const char* n : {"act_Open", "act_CancelCommand"}) EXPECT_TRUE(on(n)) << n;
    EXPECT_TRUE(form->Btn_Cancel->GetEnabled());

    AddSheet(300, 200);
    AddSheet(300, 200);
    form->RefreshList();
    form->LB_Items->SetItemIndex(0);
    form->LB_Items->OnDblClick(form->LB_Items);
    EXPECT_EQ(Gluer->Sheet(0)->GlueState(), 2);
    const TRect before = Gluer->VectPicture->GetExtent(false);
    form->LB_Items->OnDblClick(form->LB_Items);
    EXPECT_EQ(Gluer->PlacedSheets().size(), 1u) << "a glued sheet is not placed again";
    EXPECT_EQ(Gluer->VectPicture->GetExtent(false).Right, before.Right);
    form->LB_Items->SetItemIndex(1);
    form->LB_Items->OnDblClick(form->LB_Items);
    EXPECT_EQ(Gluer->Sheet(1)->GlueState(), 1);
    EXPECT_TRUE(on("act_DrawGlueCommand1"));
    EXPECT_TRUE(on("act_Ok"));

    // The value panel follows the command.
    form->Actions.at("act_DrawScaleHCommand")->Click();
    EXPECT_FALSE(form->P_Command->GetVisible()) << "no segment yet";
    form->Actions.at("act_RotateCommand")->Click();
    EXPECT_TRUE(form->P_Command->GetVisible());
    EXPECT_EQ(form->CL_Command->GetCaption(), "Повернуть");
    EXPECT_FALSE(form->CB_Command->GetVisible());
    form->ED_Command->SetCaption("90");
    EXPECT_DOUBLE_EQ(DM_GraphPictureManager()->Angle, 90);
    form->Actions.at("act_ExecuteCommand")->Click();
    EXPECT_EQ(Gluer->CurrentCommand, 0);
    EXPECT_DOUBLE_EQ(Gluer->Sheet(0)->Rotation, 90);
    DM_GraphPictureManager()->ResetCommandPar();

    TBitmap shot;
    Draw(11, Gluer->Sheet(1)->Placed->X + 10, Gluer->Sheet(1)->Placed->Y + 10, Gluer->Sheet(0)->Placed->X + 20,
         Gluer->Sheet(0)->Placed->Y + 20);
    Draw(12, Gluer->Sheet(1)->Placed->X + 100, Gluer->Sheet(1)->Placed->Y + 150, Gluer->Sheet(0)->Placed->X + 150,
         Gluer->Sheet(0)->Placed->Y + 150);
    form->Show();
    form->DrawWnd->RefreshView(0.02);
    Application->ProcessMessages();
    form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("picture-gluer.png"));

    // Closing asks first; a "no" keeps the window.
    auto boxes = AnswerMessageBoxes(mbrNo, [&] {
        bool can = true;
        form->SetModalResult(mrOk);
        form->OnCloseQuery(form.get(), can);
        EXPECT_FALSE(can);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Внимание!"), std::string::npos);
    boxes = AnswerMessageBoxes(mbrNo, [&] {
        bool can = true;
        form->SetModalResult(mrCancel);
        form->OnCloseQuery(form.get(), can);
        EXPECT_FALSE(can);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Закрыв окно"), std::string::npos);
    form->SetModalResult(mrNone);
    form->Hide();
}

TEST(PictureManagerWindow, TurnCropScaleAndConvert)
{
    auto picture = RasterPicture(300, 200);
    {
        TF_PicMan form(nullptr, picture.get());
        EXPECT_EQ(form.GetCaption(), "Выравнивание, масштабирование, обрезка рисунка PNG");
        form.CommandButtons[9]->Click();
        EXPECT_EQ(picture->DX, 200);
        EXPECT_EQ(picture->DY, 300);
        form.CommandButtons[10]->Click();
        EXPECT_EQ(picture->DX, 300);

        // A crop frame reaching past the picture's right and bottom edges.
        form.CommandButtons[5]->Click();
        TLayer* layer = nullptr;
        TGraphObject* made = nullptr;
        bool extended = false;
        form.VectPicture->OnGetNewGraphObject(form.VectPicture, GlobalDrawConfig->SelMode, 100, 50, layer, made,
                                              extended, 0);
        auto* crop = dynamic_cast<TCropObject*>(made);
        ASSERT_NE(crop, nullptr);
        crop->DX = 400;
        crop->DY = 400;
        layer->Add(crop);
        form.Show();
        form.DrawWnd->RefreshView(0.02);
        Application->ProcessMessages();
        TBitmap shot;
        form.PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("picture-manager-crop.png"));
        ASSERT_TRUE(form.SB_CommandExecute->GetEnabled());
        form.SB_CommandExecute->Click();
        EXPECT_EQ(picture->DX, 200) << "cut to the picture";
        EXPECT_EQ(picture->DY, 150);
        auto pixels = dynamic_cast<TRIPImage*>(picture->GetGraphic())->Decode();
        ASSERT_TRUE(pixels);
        EXPECT_EQ(pixels->GetWidth(), 200);
        EXPECT_EQ(pixels->GetHeight(), 150);

        // Scaling by a 1 m segment to 2 m doubles both sides.
        form.CommandButtons[1]->Click();
        made = nullptr;
        form.VectPicture->OnGetNewGraphObject(form.VectPicture, GlobalDrawConfig->SelMode, 10, 10, layer, made,
                                              extended, 0);
        auto* seg = dynamic_cast<TPicManCommandObject*>(made);
        ASSERT_NE(seg, nullptr);
        seg->DX = 100;
        seg->RecalcLine();
        layer->Add(seg);
        form.ED_CommandPar->SetCaption("2");
        Application->ProcessMessages();
        form.PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("picture-manager-scale.png"));
        form.SB_CommandExecute->Click();
        EXPECT_EQ(picture->DX, 400);
        EXPECT_EQ(picture->DY, 300);

        ASSERT_TRUE(form.Btn_ConvertToJPG->GetEnabled());
        form.Btn_ConvertToJPG->Click();
        EXPECT_EQ(picture->GetPicFormat(), 6);
        EXPECT_FALSE(form.Btn_ConvertToJPG->GetEnabled());
        form.Hide();
    }
    EXPECT_EQ(picture->GetLayer(), nullptr) << "the picture leaves the window's drawing";
}

TEST(PictureManagerWindow, MirroringAVectorPictureTwiceRestoresIt)
{
    TPictureObject picture(0, 0, 10, 10);
    picture.LoadUnits = 1;
    ASSERT_TRUE(picture.LoadFile(BuiltTestDataPath("dxf/plan_r12.dxf"), true, true));
    TF_PicMan form(nullptr, &picture);
    const int32_t x = picture.X, w = picture.DX, y = picture.Y, h = picture.DY;
    EXPECT_FALSE(form.CommandButtons[9]->GetEnabled()) << "turning is for raster pictures";
    EXPECT_TRUE(form.Btn_ScaleDXF->GetEnabled());
    form.CommandButtons[7]->Click();
    EXPECT_EQ(picture.DX, -w);
    EXPECT_EQ(picture.X, x + w);
    form.CommandButtons[7]->Click();
    EXPECT_EQ(picture.X, x);
    EXPECT_EQ(picture.DX, w);
    form.CommandButtons[6]->Click();
    form.CommandButtons[6]->Click();
    EXPECT_EQ(picture.Y, y);
    EXPECT_EQ(picture.DY, h);

    // The units question resizes the picture to the drawing at the units chosen.
    auto* vector = dynamic_cast<TVIPImage*>(picture.GetGraphic());
    ASSERT_NE(vector, nullptr);
    int asked = 0;
    const auto saved = TestSeam().VIPAskUnits;
    TestSeam().VIPAskUnits = [&](uint8_t& Units, double, double) {
        ++asked;
        Units = Units == 0 ? 1 : 0;
        return true;
    };
    form.Btn_ScaleDXF->Click();
    TestSeam().VIPAskUnits = saved;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(picture.DX, static_cast<int32_t>(std::lround(vector->GetWidth() * vector->Scale)));
    EXPECT_NE(picture.DX, w);
}

TEST(PictureProcessing, PictureManagerResultReplacesThePictureInPlace)
{
    ASSERT_NE(DM_Graph, nullptr);
    auto picture = RasterPicture(300, 200);
    picture->X = 5000;
    picture->Y = 7000;
    picture->RecalcLine();
    const bool orto = GlobalDrawConfig->Orto;
    GlobalDrawConfig->Orto = true;
    const auto run = [&](bool Ok) {
        TTimer timer(nullptr);
        timer.SetInterval(5);
        timer.OnTimer = [&](TObject*) {
            timer.SetEnabled(false);
            TF_PicMan* form = nullptr;
            for (int i = 0; i < Screen->FormCount() && !form; ++i) form = dynamic_cast<TF_PicMan*>(Screen->Forms(i));
            ASSERT_NE(form, nullptr);
            EXPECT_FALSE(GlobalDrawConfig->Orto) << "ortho is off while the window is open";
            EXPECT_EQ(form->GetPicture()->X, 0);
            form->CommandButtons[9]->Click();
            (Ok ? form->Btn_Ok : form->Btn_Cancel)->Click();
        };
        return DM_Graph->ProcessWithPictureManager(picture.get());
    };
    EXPECT_FALSE(run(false));
    EXPECT_EQ(picture->DX, 300) << "cancelled: unchanged";
    EXPECT_TRUE(run(true));
    EXPECT_TRUE(GlobalDrawConfig->Orto);
    EXPECT_EQ(picture->X, 5000);
    EXPECT_EQ(picture->Y, 7000);
    EXPECT_EQ(picture->DX, 200);
    EXPECT_EQ(picture->DY, 300);
    GlobalDrawConfig->Orto = orto;
}

TEST_F(GluerTest, TurnedSheetDrawsItsPixelsInsideItsCorners)
{
    TCatPictureForGlueBlockItem* a = AddSheet(40, 20);
    Gluer->PlaceSheet(a);
    TPictureForGlueObject* p = a->Placed;
    p->X = 10;
    p->Y = 10;
    p->RecalcLine();
    TBitmap shot;
    shot.SetSize(80, 80);
    const auto paint = [&] {
        shot.GetCanvas()->Brush->SetColor(clWhite);
        shot.GetCanvas()->FillRect(TRect{0, 0, 80, 80});
        p->PaintObject(*shot.GetCanvas(), 1);
        RestoreGDIObjects(*shot.GetCanvas());
    };
    paint();
    EXPECT_GT(CountColor(shot, TRect{10, 10, 50, 30}, clRed), 200);
    p->TurnAbout(30, 20, 30);
    ASSERT_TRUE(p->CornersSet());
    paint();
    shot.SaveToFile(ScreenshotPath("picture-gluer-turned-sheet.png"));
    // The white corners of the turned raster stay outside the clip: only the sheet shows.
    EXPECT_GT(CountColor(shot, TRect{0, 0, 80, 80}, clRed) + CountColor(shot, TRect{0, 0, 80, 80}, clBlue), 400);
}

TEST_F(GluerTest, SheetsShowTheirPixelsInTheWindow)
{
    TCatPictureForGlueBlockItem* a = AddSheet(400, 200);
    Gluer->PlaceSheet(a);
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    auto* wnd = new TDrawWnd(form.get());
    wnd->SetParent(form.get());
    wnd->SetBounds(0, 0, 400, 300);
    wnd->SetDrawConfig(Gluer->DrawWndConfig);
    wnd->SetPicture(Gluer->VectPicture);
    form->Show();
    const auto red = [&] {
        wnd->RefreshView(0.02);
        Application->ProcessMessages();
        TBitmap shot;
        form->PaintTo(shot);
        return CountColor(shot, TRect{0, 0, shot.GetWidth(), shot.GetHeight()}, clRed);
    };
    const int plain = red();
    EXPECT_GT(plain, 1000);
    Gluer->RunImmediate(10);
    EXPECT_GT(red(), 1000) << "turned, clipped to its corners";
    form->Hide();
}

// A raster picture fitted into windows of every size shows its pixels: at 1:1, zoomed far out, through
// the reduced copy of a large picture, and a small raster stretched over a huge extent.
TEST(RasterPictureInWindow, ShowsItsPixelsAtEveryZoom)
{
    struct Row {
        int PixW, PixH;     // raster pixels
        int32_t DX, DY;     // size on the drawing
        int WndW, WndH;     // window
    } rows[] = {{400, 200, 400, 200, 400, 300},
                {400, 200, 400, 200, 100, 75},
                {1200, 600, 1200, 600, 120, 90},
                {200, 100, 20000, 10000, 200, 150}};
    for (const Row& r : rows) {
        TVectPicture picture(nullptr);
        TDrawWndConfig config(nullptr);
        picture.EnsureDefaultLayer();
        std::unique_ptr<TPictureObject> object = RasterPicture(r.PixW, r.PixH);
        object->DX = r.DX;
        object->DY = r.DY;
        object->RecalcLine();
        picture.GetDefaultLayer()->Add(object.release());
        auto form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, r.WndW, r.WndH);
        auto* wnd = new TDrawWnd(form.get());
        wnd->SetParent(form.get());
        wnd->SetBounds(0, 0, r.WndW, r.WndH);
        wnd->SetDrawConfig(&config);
        wnd->SetPicture(&picture);
        form->Show();
        Application->ProcessMessages();
        wnd->RefreshView(0.02);
        Application->ProcessMessages();
        TBitmap shot;
        form->PaintTo(shot);
        const TRect all{0, 0, shot.GetWidth(), shot.GetHeight()};
        const int red = CountColor(shot, all, clRed), blue = CountColor(shot, all, clBlue);
        // Without the mapping to the device the picture showed no pixels at all zoomed out.
        // Each half of the picture shows in its colour over most of the place the picture takes in
        // the window (the black corner and the grid dots aside).
        const TPoint a = wnd->DrawingToClient({0, 0}), b = wnd->DrawingToClient({r.DX, r.DY});
        const int half = std::abs(b.X - a.X) * std::abs(b.Y - a.Y) / 2;
        EXPECT_GT(half, r.WndW * r.WndH / 10) << "the picture fills a good part of the window";
        EXPECT_GT(red, half / 2) << r.PixW << " px in " << r.WndW << " x " << r.WndH;
        EXPECT_GT(blue, half / 2) << r.PixW << " px in " << r.WndW << " x " << r.WndH;
        shot.SaveToFile(ScreenshotPath("raster-picture-in-window-" + std::to_string(r.DX) + "-" + std::to_string(r.WndW) + ".png"));
        form->Hide();
        wnd->SetPicture(nullptr);
    }
}

TEST(PictureManagerData, AlignAngleLevelsOrUprightsTheSegment)
{
    struct Row {
        bool Horizontal;
        double DX, DY;
    } rows[] = {{true, 100, 10}, {true, 100, -10}, {true, -80, 30}, {true, 5, 200},
                {false, 10, 100}, {false, -10, 100}, {false, 30, -80}, {false, 200, 5}};
    for (const Row& r : rows) {
        const double a = TDM_GraphPictureManager::AlignAngle(r.Horizontal, r.DX, r.DY) * std::acos(-1.0) / 180;
        // The segment turned as the pictures turn: x' = x cos a - y sin a, y' = x sin a + y cos a.
        const double x = r.DX * std::cos(a) - r.DY * std::sin(a), y = r.DX * std::sin(a) + r.DY * std::cos(a);
        EXPECT_NEAR(r.Horizontal ? y : x, 0, 1e-9) << r.DX << " " << r.DY;
        EXPECT_LE(std::fabs(a), std::acos(-1.0) / 2 + 1e-12) << "never more than a quarter turn";
    }
}

TEST_F(GluerTest, GluingFromAPictureReplacesItWithTheAcceptedResult)
{
    ASSERT_NE(DM_Graph, nullptr);
    auto picture = RasterPicture(300, 200);
    picture->X = 5000;
    picture->Y = 7000;
    picture->RecalcLine();
    const TGraphic* source = picture->GetGraphic();
    const auto run = [&](bool Accept) {
        int step = 0;
        TTimer timer(nullptr);
        timer.SetInterval(5);
        timer.OnTimer = [&](TObject*) {
            TF_GraphPicturesGluer* gluer = nullptr;
            TF_GlueResult* result = nullptr;
            for (int i = 0; i < Screen->FormCount(); ++i) {
                if (auto* f = dynamic_cast<TF_GraphPicturesGluer*>(Screen->Forms(i)); f && f->GetVisible()) gluer = f;
                if (auto* f = dynamic_cast<TF_GlueResult*>(Screen->Forms(i)); f && f->GetVisible()) result = f;
            }
            if (result) {
                timer.SetEnabled(false);
                if (Accept) {
                    TBitmap shot;
                    result->PaintTo(shot);
                    shot.SaveToFile(ScreenshotPath("glue-result.png"));
                }
                (Accept ? result->Btn_Ok : result->Btn_Cancel)->Click();
            } else if (gluer && step == 0) {
                step = 1;
                // The opened picture is the base sheet; a second one is glued beside it.
                ASSERT_EQ(Gluer->PlacedSheets().size(), 1u);
                TPictureForGlueObject* base = Gluer->Sheet(0)->Placed;
                ASSERT_NE(base, nullptr);
                TCatPictureForGlueBlockItem* b = AddSheet(300, 200);
                Gluer->PlaceSheet(b);
                Draw(11, b->Placed->X + 10, b->Placed->Y + 10, base->X + 290, base->Y + 10);
                ASSERT_TRUE(Gluer->ExecuteCommand());
                gluer->Btn_Ok->Click();
            }
        };
        bool done = false;
        const auto boxes = AnswerMessageBoxes(mbrYes, [&] { done = DM_Graph->ProcessWithGluer(picture.get()); });
        EXPECT_EQ(step, 1) << "the gluer window was shown";
        EXPECT_EQ(boxes.size(), 1u) << "only the finishing question";
        return done;
    };
    EXPECT_FALSE(run(false));
    EXPECT_EQ(picture->GetGraphic(), source) << "a declined result leaves the picture";
    EXPECT_EQ(picture->DX, 300);

    ASSERT_TRUE(run(true));
    EXPECT_TRUE(picture->IsRasterImage());
    EXPECT_EQ(picture->X, 5000) << "the result takes the picture's place";
    EXPECT_EQ(picture->Y, 7000);
    EXPECT_NEAR(picture->DX, 580, 2) << "both sheets, overlapping by ten units";
    EXPECT_NEAR(picture->DY, 200, 2);
    auto* image = dynamic_cast<TRIPImage*>(picture->GetGraphic());
    ASSERT_NE(image, nullptr);
    auto pixels = image->Decode();
    ASSERT_TRUE(pixels);
    EXPECT_GT(pixels->GetWidth(), pixels->GetHeight() * 2) << "the pixels hold the glued width too";
    EXPECT_EQ(DM_GraphPictureManager()->ResultPicture()->GetGraphic(), nullptr) << "the result was handed over";
}

// Sheets whose glued result would pass 150 MB even at the lowest settings the run steps down to:
// the colour depth goes down to black and white, the quality up to poor, and the render then
// falls back to 1:300 with 2271; the result made stays within the limit.
TEST_F(GluerTest, ResultPastTheSizeLimitStepsTheSettingsDown)
{
    TDM_GraphPictureManager* pm = DM_GraphPictureManager();
    pm->LoadPictureSettings();
    const int32_t kept[] = {pm->OriginalScale, pm->DestinationScale, pm->OriginalQuality, pm->DestinationQuality,
                            pm->PixelType, pm->ThresholdLevel};
    // Two sheets scaled together to 32000 x 32000 units each, and a small one of one unit a
    // pixel that sets the resolution the sources hold.
    TCatPictureForGlueBlockItem* a = AddSheet(200, 200);
    TCatPictureForGlueBlockItem* b = AddSheet(200, 200);
    Gluer->PlaceSheet(a);
    Gluer->PlaceSheet(b);
    pm->HDim = 320;
    Draw(1, 0, 10, 200, 10);
    ASSERT_TRUE(Gluer->ExecuteCommand());
    ASSERT_EQ(a->Placed->DX, 32000);
    ASSERT_EQ(b->Placed->DX, 32000);
    Gluer->PlaceSheet(AddSheet(200, 100));
    // Originals at 1:1000 printed at 1:10, very good quality, RGB.
    pm->OriginalScale = 1000;
    pm->DestinationScale = 10;
    pm->OriginalQuality = 1;
    pm->DestinationQuality = 0;
    pm->PixelType = 2;
    pm->SavePictureSettings();

    struct {
        bool Shown = false;
        int32_t PixelType = -1, Quality = -1, Scale = -1;
        double Megabytes = 0;
        TSize Pixels{};
        int32_t ResultWidth = -1;
    } seen;
    TTimer timer(nullptr);
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* f = dynamic_cast<TF_GlueResult*>(Screen->Forms(i)); f && f->GetVisible()) {
                timer.SetEnabled(false);
                seen.Shown = true;
                seen.PixelType = pm->PixelType;
                seen.Quality = pm->DestinationQuality;
                seen.Scale = pm->DestinationScale;
                seen.Megabytes = pm->ImageSize;
                seen.Pixels = pm->PixelSize;
                if (auto* image = dynamic_cast<TRIPImage*>(pm->ResultPicture()->GetGraphic()))
                    if (auto pixels = image->Decode()) seen.ResultWidth = pixels->GetWidth();
                f->Btn_Cancel->Click();
                return;
            }
    };
    const size_t log = SilentLogText().size();
    bool accepted = true;
    std::vector<std::string> boxes = AnswerMessageBoxes(mbrOk, [&] { accepted = pm->RunGlueResult(nullptr); });
    boxes.push_back(SilentLogText().substr(log));
    EXPECT_FALSE(accepted);
    ASSERT_TRUE(seen.Shown);
    EXPECT_EQ(seen.PixelType, 0) << "black and white";
    EXPECT_EQ(seen.Quality, 3) << "poor";
    EXPECT_EQ(seen.Scale, 300);
    EXPECT_LE(seen.Megabytes, TDM_GraphPictureManager::SizeLimitMB);
    EXPECT_GT(seen.Pixels.cx, 1000);
    EXPECT_EQ(seen.ResultWidth, seen.Pixels.cx) << "the picture made has the size the limit allows";
    int told = 0;
    for (const std::string& text : boxes)
        if (text.find("Установлены минимальные параметры") != std::string::npos && text.find("150 MB") != std::string::npos)
            ++told;
    EXPECT_EQ(told, 1);

    pm->OriginalScale = kept[0];
    pm->DestinationScale = kept[1];
    pm->OriginalQuality = kept[2];
    pm->DestinationQuality = kept[3];
    pm->PixelType = kept[4];
    pm->ThresholdLevel = kept[5];
    pm->SavePictureSettings();
}

// A crop frame drawn with the mouse is taken by its edges as well: it lights up while the pointer
// is near it, and a press on an edge away from the grips drags that edge alone.
TEST(PictureManagerWindow, ACropFrameIsDraggedByItsEdge)
{
    auto picture = RasterPicture(300, 200);
    TF_PicMan form(nullptr, picture.get());
    form.Show();
    form.DrawWnd->RefreshView(0.02);
    Application->ProcessMessages();
    TDrawWnd* w = form.DrawWnd;
    const auto send = [w](uint32_t msg, TPoint d, TShiftState s) { SendMouseEvent(w, msg, w->DrawingToClient(d), s); };
    const int32_t x0 = picture->X, y0 = picture->Y;
    form.CommandButtons[5]->Click();
    send(WM_MOUSEMOVE, {x0 + 50, y0 + 40}, 0);
    send(WM_LBUTTONDOWN, {x0 + 50, y0 + 40}, ssLeft);
    send(WM_MOUSEMOVE, {x0 + 100, y0 + 80}, ssLeft);
    send(WM_MOUSEMOVE, {x0 + 150, y0 + 120}, ssLeft);
    send(WM_LBUTTONUP, {x0 + 150, y0 + 120}, 0);
    ASSERT_EQ(form.CommandsLayer->Count(), 1);
    auto* crop = dynamic_cast<TCropObject*>(form.CommandsLayer->Object(0));
    ASSERT_NE(crop, nullptr);
    ASSERT_EQ(form.VectPicture->GetSingleSelected(), crop);
    ASSERT_GE(form.VectPicture->GetSelectorsLayer()->Count(), 8);
    const int32_t left = std::min(crop->X, crop->X + crop->DX), right = std::max(crop->X, crop->X + crop->DX);
    const int32_t top = std::min(crop->Y, crop->Y + crop->DY), bottom = std::max(crop->Y, crop->Y + crop->DY);
    ASSERT_GT(right - left, 60);
    ASSERT_GT(bottom - top, 60);

    // A quarter of the way down the right edge: no grip there, but the edge's.
    const TPoint onEdge{right, top + (bottom - top) / 4};
    send(WM_MOUSEMOVE, onEdge, 0);
    EXPECT_EQ(crop->GetDrawMode(), dmFoundSelected);
    ASSERT_NE(form.VectPicture->GetHotSelector(), nullptr);
    EXPECT_EQ(form.VectPicture->GetHotSelector(), form.VectPicture->GetSelector(8));
    // Well away from the frame it shows plainly selected again.
    send(WM_MOUSEMOVE, {left - 60, top - 60}, 0);
    EXPECT_EQ(crop->GetDrawMode(), dmSelected);
    EXPECT_EQ(form.VectPicture->GetHotSelector(), nullptr);

    send(WM_MOUSEMOVE, onEdge, 0);
    send(WM_LBUTTONDOWN, onEdge, ssLeft);
    send(WM_MOUSEMOVE, {right - 15, onEdge.Y}, ssLeft);
    send(WM_MOUSEMOVE, {right - 30, onEdge.Y}, ssLeft);
    send(WM_LBUTTONUP, {right - 30, onEdge.Y}, 0);
    const int32_t left2 = std::min(crop->X, crop->X + crop->DX), right2 = std::max(crop->X, crop->X + crop->DX);
    const int32_t top2 = std::min(crop->Y, crop->Y + crop->DY), bottom2 = std::max(crop->Y, crop->Y + crop->DY);
    EXPECT_EQ(left2, left) << "only the right edge moves";
    EXPECT_EQ(top2, top);
    EXPECT_EQ(bottom2, bottom);
    EXPECT_NEAR(right2, right - 30, 3);
    form.Hide();
}

}  // namespace

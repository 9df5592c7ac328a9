// The plot-format dialog as the user works it: its controls are bound to the drawing module's plot
// record, whose fields, checks and visibility rules decide what reaches the layout; the preview
// window keeps the layout through the same record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/FormSteps.h"
#include "common/TestUtil.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "foundation/Settings.h"
#include "graph/VectPicture.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Printers.h"
#include "platform/gui/StdCtrls.h"
#include "printing/FPlotPrev.h"
#include "printing/PlotForms.h"
#include "printing/PlotLayoutRecord.h"
#include "printing/PlotTestData.h"
#include "printing/VectPicturesPlotData.h"

namespace {

struct PlotFormatDialogTest : ::testing::Test {
    void SetUp() override
    {
        SetPrinterSystem(std::make_unique<PlotPrinters>(std::vector<std::string>{"Office", "Plotter"}));
        logStart = SilentLogText().size();
    }
    void TearDown() override { SetPrinterSystem(nullptr); }
    std::string Log() const { return SilentLogText().substr(logStart); }
    size_t logStart = 0;
};

// Chooses an entry of a combo box by keys, as the user does: Home, then Down to the entry.
void ChooseByKeys(TJwDBLookUpComboBox* Box, int Index)
{
    Box->SetFocus();
    SendKeyEvent(Box, VK_HOME);
    for (int i = 0; i < Index; ++i) SendKeyEvent(Box, VK_DOWN);
}

// A click on a picture: its parent hands the mouse to it.
void ClickOn(TImage* Image)
{
    const TPoint p{Image->GetLeft() + Image->GetWidth() / 2, Image->GetTop() + Image->GetHeight() / 2};
    SendMouseEvent(Image->GetParent(), WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(Image->GetParent(), WM_LBUTTONUP, p);
}

std::string Chosen(const TJwDBLookUpComboBox* Box)
{
    const int i = Box->GetItemIndex();
    return i < 0 ? std::string() : Box->Items->Get(i);
}

void RunFormat(TCustomPicturePlotData& Data, const TFormStep<TF_PlotFormat>& Step)
{
    RunFormSteps<TF_PlotFormat>({Step}, [](TF_PlotFormat& f) { ClickControl(f.Btn_Cancel); },
                                [&] { Data.PlotFormat(); });
}

// What the user chooses and types lands in the layout through the record, and only on OK.
TEST_F(PlotFormatDialogTest, ChoicesReachTheLayoutThroughThePlotRecordOnOk)
{
    TSheetDrawings data({Wide(1)});
    data.PlotingcurrentPicture = true;
    data.Layout.PrinterIndex = 1;
    data.Layout.PaperSize = 8;
    data.Layout.PaperSource = 2;
    int changed = 0;
    data.OnFormatChanged = [&](TObject*) { ++changed; };
    RunFormat(data, [&](TF_PlotFormat& f) {
        TJwDBRecord* record = PlotLayoutRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(f.Record(), record);
        EXPECT_NE(record->GetLinkedObject(), nullptr);
        EXPECT_NE(record->GetLinkedObject(), &data.Layout) << "a working copy, taken over on OK";
        EXPECT_EQ(f.CB_PrinterIndex->GetJwField(), record->FieldByName("PF_PrinterIndex"));
        EXPECT_EQ(f.L_PrinterIndex->GetLabelText(), "&Плоттер");
        EXPECT_EQ(Chosen(f.CB_PrinterIndex), "Plotter");
        EXPECT_EQ(Chosen(f.CB_PaperSize), "A3");
        EXPECT_EQ(Chosen(f.CB_PaperSource), "Lower");
        EXPECT_EQ(Chosen(f.CB_StandardScale), "1:100");
        EXPECT_FALSE(f.ED_PlotScale->GetVisible()) << "a standard scale hides the own one";
        EXPECT_TRUE(f.RB_PlotWindow->GetEnabled()) << "the current drawing may plot its visible fragment";
        // The modes offered: colour, the greys, black and white, both monochrome ones.
        ASSERT_EQ(f.JwDBLookUpComboBox1->Items->Count(), 6);
        EXPECT_EQ(f.JwDBLookUpComboBox1->Items->Get(5), "Монохромный все");

        ChooseByKeys(f.CB_PrinterIndex, 0);
        EXPECT_EQ(Chosen(f.CB_PaperSize), "A3") << "the new printer has the paper: it stays";
        ChooseByKeys(f.CB_StandardScale, 7);
        EXPECT_EQ(Chosen(f.CB_StandardScale), "Пользовательский масштаб");
        EXPECT_TRUE(f.ED_PlotScale->GetVisible());
        TypeOver(f.ED_PlotScale, "250");
        ChooseByKeys(f.JwDBLookUpComboBox1, 5);
        ClickControl(f.RB_Landscape);
        EXPECT_FALSE(f.RB_Portrait->GetChecked());
        std::string hint;
        ResolveFieldHint(f.RB_Landscape->Hint, hint);
        EXPECT_EQ(hint, "Альбомная") << "the hint window shows the caption as it reads";
        ClickControl(f.RB_PlotWindow);
        EXPECT_FALSE(f.RB_PlotAll->GetChecked());
        TypeOver(f.ED_MargL, "1.5");
        EXPECT_EQ(data.Layout.Orientation, 1) << "nothing reaches the layout before OK";
        f.SetVisible(true);
        TBitmap shot;
        f.PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("plot-format-dialog.png"));
        ClickControl(f.Btn_Ok);
    });
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(data.Layout.PrinterIndex, 0);
    EXPECT_EQ(data.Layout.PaperSize, 8);
    EXPECT_EQ(data.Layout.PaperSource, 2);
    EXPECT_EQ(data.Layout.StandardScale, -1);
    EXPECT_EQ(data.Layout.Scale, 250);
    EXPECT_EQ(data.Layout.GetColorMode(), 8) << "monochrome all is kept as chosen";
    EXPECT_EQ(data.Layout.Orientation, 2);
    EXPECT_DOUBLE_EQ(data.Layout.MargL, 1.5);
    EXPECT_TRUE(data.Layout.PlotWindow);
    EXPECT_FALSE(data.Layout.PlotAll);
    EXPECT_EQ(PlotLayoutRecord()->GetLinkedObject(), nullptr) << "the record is free once the dialog went";
    EXPECT_EQ(PlotLayoutRecord()->FieldByName("PF_PrinterIndex")->GetLookUp(), nullptr)
        << "the printer look-ups are taken away again";
    EXPECT_EQ(Log(), "");
}

// Cancel leaves the layout as it was, whatever was chosen; a plot data of several drawings plots
// them whole.
TEST_F(PlotFormatDialogTest, CancelLeavesTheLayoutAndSeveralDrawingsArePlottedWhole)
{
    TSheetDrawings data({Wide(1), Wide(2)});
    data.Layout.PrinterIndex = 1;
    data.Layout.PaperSize = 8;
    data.Layout.PaperSource = 2;
    data.Layout.PlotWindow = true;
    data.Layout.PlotAll = false;
    int changed = 0;
    data.OnFormatChanged = [&](TObject*) { ++changed; };
    RunFormat(data, [&](TF_PlotFormat& f) {
        EXPECT_FALSE(f.RB_PlotWindow->GetEnabled()) << "several drawings are plotted whole";
        EXPECT_FALSE(f.RB_PlotAll->GetEnabled());
        EXPECT_TRUE(f.RB_PlotAll->GetChecked());
        ChooseByKeys(f.CB_PrinterIndex, 0);
        ChooseByKeys(f.CB_PaperSize, 0);
        ChooseByKeys(f.CB_StandardScale, 8);
        ChooseByKeys(f.JwDBLookUpComboBox1, 3);
        ClickOn(f.Image2);
        EXPECT_TRUE(f.RB_Landscape->GetChecked()) << "the lying sheet chooses landscape";
        TypeOver(f.ED_MargT, "3");
        ClickControl(f.Btn_Cancel);
    });
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(data.Layout.PrinterIndex, 1);
    EXPECT_EQ(data.Layout.PaperSize, 8);
    EXPECT_EQ(data.Layout.PaperSource, 2);
    EXPECT_EQ(data.Layout.StandardScale, 100);
    EXPECT_EQ(data.Layout.GetColorMode(), 1);
    EXPECT_EQ(data.Layout.Orientation, 1);
    EXPECT_DOUBLE_EQ(data.Layout.MargT, 2);
    EXPECT_TRUE(data.Layout.PlotWindow);

    // OK: the whole drawing is what several drawings get.
    RunFormat(data, [](TF_PlotFormat& f) { ClickControl(f.Btn_Ok); });
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(data.Layout.PlotWindow);
    EXPECT_TRUE(data.Layout.PlotAll);
}

// The record's visibility rule for the own scale and its checks: a value out of range keeps the
// dialog open on it, and nothing reaches the layout.
TEST_F(PlotFormatDialogTest, TheOwnScaleShowsOnlyForTheUsersScaleAndChecksKeepTheDialogOpen)
{
    TSheetDrawings data({Wide(1)});
    data.PlotingcurrentPicture = true;
    RunFormat(data, [&](TF_PlotFormat& f) {
        const struct {
            int Entry;
            int32_t Standard;
            bool Shown;
        } scales[] = {{8, -2, false}, {7, -1, true}, {0, 10, false}, {7, -1, true}};
        TCustomJwField* standard = f.Record()->FieldByName("PF_StandardScale");
        for (const auto& s : scales) {
            ChooseByKeys(f.CB_StandardScale, s.Entry);
            EXPECT_EQ(standard->GetAsInteger(), s.Standard);
            EXPECT_EQ(f.Record()->FieldByName("PF_PlotScale")->GetVisible(), s.Shown) << s.Standard;
            EXPECT_EQ(f.ED_PlotScale->GetVisible(), s.Shown) << s.Standard;
        }
        const struct {
            TJwDBEdit* Edit;
            const char* Text;
        } refused[] = {{f.ED_PlotScale, "5"}, {f.ED_PlotScale, "1005"}, {f.ED_MargL, "101"}, {f.ED_MargB, "-1"}};
        for (const auto& r : refused) {
            SCOPED_TRACE(r.Text);
            TypeOver(r.Edit, r.Text);
            const size_t before = SilentLogText().size();
            f.SetModalResult(mrOk);
            EXPECT_FALSE(f.CloseQuery());
            EXPECT_NE(SilentLogText().size(), before) << "the field's message";
            TypeOver(r.Edit, r.Edit == f.ED_PlotScale ? "200" : "2");
        }
        f.SetModalResult(mrNone);
        ClickControl(f.Btn_Cancel);
    });
    EXPECT_EQ(data.Layout.Scale, 100);
    EXPECT_EQ(data.Layout.StandardScale, 100);
}

// Closing a preview window keeps the layout under "SysPlotLayout" through the record; the next
// window reads it back into the record's fields, and the format dialog shows them.
TEST_F(PlotFormatDialogTest, AStoredPlotLayoutComesBackIntoTheRecordsFields)
{
    TVectPicture picture;
    picture.SetNameStr("PPlan");
    TPictureLayOut& layout = *CurrentVectPicturePlotData().GetPictureLayOut();
    RunFormSteps<TF_PlotPrevcurrent>(
        {[&](TF_PlotPrevcurrent& f) {
            layout.StandardScale = -1;
            layout.Scale = 350;
            layout.SetColorMode(4);
            layout.Orientation = 2;
            layout.SetMargR(3.25);
            layout.PlotWindow = true;
            layout.PlotAll = false;
            layout.ShowPageNumbers = false;
            ClickControl(f.M_Close);
        }},
        [](TF_PlotPrevcurrent& f) { f.Close(); }, [&] { picture.Plot(); });

    layout.Reset();
    layout.PlotWindow = false;
    layout.PlotAll = layout.ShowPageNumbers = true;
    bool checked = false;
    RunFormSteps<TF_PlotPrevcurrent>(
        {[&](TF_PlotPrevcurrent& f) {
            EXPECT_EQ(PlotLayoutRecord()->GetLinkedObject(), nullptr) << "linked only while it reads";
            EXPECT_EQ(layout.Scale, 350);
            EXPECT_EQ(layout.StandardScale, -1);
            EXPECT_EQ(layout.GetColorMode(), 4);
            EXPECT_EQ(layout.Orientation, 2);
            EXPECT_DOUBLE_EQ(layout.MargR, 3.25);
            EXPECT_TRUE(layout.PlotWindow);
            EXPECT_FALSE(layout.PlotAll);
            EXPECT_FALSE(layout.ShowPageNumbers);
            checked = true;
            ClickControl(f.M_Close);
        }},
        [](TF_PlotPrevcurrent& f) { f.Close(); }, [&] { picture.Plot(); });
    // The format dialog of the current drawing's plot data shows them in its controls.
    RunFormat(CurrentVectPicturePlotData(), [](TF_PlotFormat& f) {
        EXPECT_EQ(Chosen(f.CB_StandardScale), "Пользовательский масштаб");
        EXPECT_TRUE(f.ED_PlotScale->GetVisible());
        EXPECT_EQ(f.ED_PlotScale->GetText(), "350");
        EXPECT_EQ(Chosen(f.JwDBLookUpComboBox1), "Черно-белый");
        EXPECT_TRUE(f.RB_Landscape->GetChecked());
        EXPECT_TRUE(f.RB_PlotWindow->GetChecked());
        EXPECT_EQ(f.ED_MargR->GetText(), "3.25");
        ClickControl(f.Btn_Cancel);
    });
    EXPECT_TRUE(checked);
    layout.Reset();
    PlotLayoutRecord()->SaveToRegistryFor(&layout, TF_CustomPlotPrev::LayOutSection, 1);
}

// What the record has no field for (font, page decorations, pen width, first page) and the plot
// file and flags survive a closed preview window as well.
TEST_F(PlotFormatDialogTest, APreviewKeepsTheFontDecorationsPlotFileAndFlags)
{
    TVectPicture picture;
    picture.SetNameStr("PPlan");
    TPictureLayOut& layout = *CurrentVectPicturePlotData().GetPictureLayOut();
    TJwDBRecord* record = PlotLayoutRecord();
    ASSERT_NE(record, nullptr);
    const std::string plotFile = TempPath("kept.plt");
    RunFormSteps<TF_PlotPrevcurrent>(
        {[&](TF_PlotPrevcurrent& f) {
            layout.Font->SetName("Courier New");
            layout.Font->SetSize(14);
            layout.PrintHeader = false;
            layout.PrintFooter = false;
            layout.PrintPageNumber = false;
            layout.PenWidth = 3;
            layout.StartPageNo = 7;
            TCustomPicturePlotData::PlotFileName() = plotFile;
            record->FieldByName("PF_PlotPipeInsul")->SetAsBoolean(true);
            record->FieldByName("PF_PlotCritItems")->SetAsBoolean(true);
            ClickControl(f.M_Close);
        }},
        [](TF_PlotPrevcurrent& f) { f.Close(); }, [&] { picture.Plot(); });

    layout.Reset();
    TCustomPicturePlotData::PlotFileName().clear();
    record->FieldByName("PF_PlotPipeInsul")->SetAsBoolean(false);
    record->FieldByName("PF_PlotCritItems")->SetAsBoolean(false);
    bool checked = false;
    RunFormSteps<TF_PlotPrevcurrent>(
        {[&](TF_PlotPrevcurrent& f) {
            EXPECT_EQ(layout.Font->GetName(), "Courier New");
            EXPECT_EQ(layout.Font->GetSize(), 14);
            EXPECT_FALSE(layout.PrintHeader);
            EXPECT_FALSE(layout.PrintFooter);
            EXPECT_FALSE(layout.PrintPageNumber);
            EXPECT_EQ(layout.PenWidth, 3);
            EXPECT_EQ(layout.StartPageNo, 7);
            EXPECT_EQ(TCustomPicturePlotData::PlotFileName(), plotFile);
            EXPECT_TRUE(record->FieldByName("PF_PlotPipeInsul")->GetAsBoolean());
            EXPECT_TRUE(record->FieldByName("PF_PlotCritItems")->GetAsBoolean());
            EXPECT_FALSE(record->FieldByName("PF_PlotPipeFlowDir")->GetAsBoolean());
            checked = true;
            ClickControl(f.M_Close);
        }},
        [](TF_PlotPrevcurrent& f) { f.Close(); }, [&] { picture.Plot(); });
    EXPECT_TRUE(checked);

    layout.Reset();
    TCustomPicturePlotData::PlotFileName().clear();
    for (const char* flag : {"PF_PlotPipeInsul", "PF_PlotCritItems"}) record->FieldByName(flag)->SetAsBoolean(false);
    layout.SavePlotSettings(TF_CustomPlotPrev::LayOutSection);
    record->SaveToRegistryFor(&layout, TF_CustomPlotPrev::LayOutSection, 1);
}

// A layout that an earlier version kept (the page layout's subsections and the plotting values
// beside them, no record fields) is read, not silently dropped.
TEST_F(PlotFormatDialogTest, ALayoutUnderTheFormerKeysIsRead)
{
    const std::string section = "FormerPlotLayout";
    SettingsWriteString("Arial", section + "\\Font", "Name", ssUserVersion);
    SettingsWriteInteger(12, section + "\\Font", "Size", ssUserVersion);
    SettingsWriteFloat(1.5, section + "\\PageLayOut", "MargL", ssUserVersion);
    SettingsWriteInteger(2, section + "\\PageLayOut", "Orientation", ssUserVersion);
    SettingsWriteBool(false, section + "\\PageLayOut", "PrintFooter", ssUserVersion);
    SettingsWriteInteger(5, section + "\\PageLayOut", "StartPageNo", ssUserVersion);
    SettingsWriteInteger(-1, section, "StandardScale", ssUserVersion);
    SettingsWriteInteger(250, section, "Scale", ssUserVersion);
    SettingsWriteBool(true, section, "PlotWindow", ssUserVersion);
    SettingsWriteBool(false, section, "ShowPagenation", ssUserVersion);
    SettingsWriteInteger(4, section, "ColorMode", ssUserVersion);

    TPictureLayOut layout;
    layout.LoadPlotSettings(section);
    EXPECT_EQ(layout.Font->GetName(), "Arial");
    EXPECT_EQ(layout.Font->GetSize(), 12);
    EXPECT_DOUBLE_EQ(layout.MargL, 1.5);
    EXPECT_DOUBLE_EQ(layout.MargR, 2) << "a value not stored keeps the one held";
    EXPECT_EQ(layout.Orientation, 2);
    EXPECT_FALSE(layout.PrintFooter);
    EXPECT_TRUE(layout.PrintHeader);
    EXPECT_EQ(layout.StartPageNo, 5);
    EXPECT_EQ(layout.StandardScale, -1);
    EXPECT_EQ(layout.Scale, 250);
    EXPECT_TRUE(layout.PlotWindow);
    EXPECT_FALSE(layout.PlotAll);
    EXPECT_FALSE(layout.ShowPagenation);
    EXPECT_TRUE(layout.ShowPageNumbers);
    EXPECT_EQ(layout.GetColorMode(), 4);

    // A standard scale or a scale no plot can use keeps the one held.
    SettingsWriteInteger(33, section, "StandardScale", ssUserVersion);
    SettingsWriteInteger(0, section, "Scale", ssUserVersion);
    TPictureLayOut fresh;
    fresh.LoadPlotSettings(section);
    EXPECT_EQ(fresh.StandardScale, 100);
    EXPECT_EQ(fresh.Scale, 100);
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpKinds.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Printers.h"
#include "printing/DMPrinting.h"
#include "printing/PrintData.h"

namespace {

// Printer 0 has three trays, printer 1 none, printer 2 two others.
class TrayPrinters : public TPrinterSystem {
public:
    std::vector<std::string> PrinterNames() override { return {"Trays", "Plain", "Other"}; }
    std::vector<TPrinterPaper> Papers(int) override { return {{"A4", 9}, {"A3", 8}}; }
    std::vector<TPrinterPaper> Bins(int Index) override
    {
        if (Index == 0) return {{"Upper", 1}, {"Lower", 2}, {"Manual", 4}};
        if (Index == 2) return {{"Cassette", 7}, {"Envelope", 5}};
        return {};
    }
};

struct PrintingModuleTest : ::testing::Test {
    void SetUp() override { SetPrinterSystem(std::make_unique<TrayPrinters>()); }
    void TearDown() override { SetPrinterSystem(nullptr); }
    TDM_Printing m;
};

TEST_F(PrintingModuleTest, ChoosingAPrinterTakesItsTraysOrHidesTheTrayField)
{
    TCustomJwField* source = m.Field("PF_PaperSource");
    m.Field("PF_PrinterIndex")->SetAsInteger(0);
    EXPECT_EQ(m.LUp_PaperSource->Count(), 3);
    EXPECT_TRUE(source->GetVisible());
    EXPECT_TRUE(source->GetRequired());
    source->SetAsInteger(4);
    EXPECT_EQ(m.PLO_Print->PaperSource, 4);
    EXPECT_EQ(m.PLO_Print->PaperSize, 9) << "the paper size stays when the printer has it";

    m.Field("PF_PrinterIndex")->SetAsInteger(2);
    EXPECT_EQ(m.PLO_Print->PaperSource, 7) << "a tray the printer lacks becomes its first";

    m.Field("PF_PrinterIndex")->SetAsInteger(1);
    EXPECT_EQ(m.LUp_PaperSource->Count(), 0);
    EXPECT_FALSE(source->GetVisible());
    EXPECT_FALSE(source->GetRequired());
    EXPECT_EQ(m.PLO_Print->PaperSource, 1);

    m.Field("PF_PrinterIndex")->SetAsInteger(0);
    EXPECT_TRUE(source->GetVisible());
    EXPECT_EQ(m.PLO_Print->PaperSource, 1) << "tray 1 is among the printer's";
}

// What a printer field posts names an installed printer or the default one (-1): an empty choice
// or a position past the list must not reach the layout, whose print would then find no printer.
TEST_F(PrintingModuleTest, APrinterChoiceThatNamesNoPrinterLeavesTheDefaultPrinter)
{
    const struct {
        int32_t Posted, Kept;
    } cases[] = {{2, 2}, {0, 0}, {-1, -1}, {3, -1}, {-7, -1}, {EmptyInt, -1},
                 {TPageLayOut::NoPrinterIndex, TPageLayOut::NoPrinterIndex}};
    for (const auto& k : cases) {
        m.PLO_Print->PrinterIndex = 1;
        m.Field("PF_PrinterIndex")->SetAsInteger(k.Posted);
        EXPECT_EQ(m.PLO_Print->PrinterIndex, k.Kept) << k.Posted;
    }
}

TEST_F(PrintingModuleTest, PortraitAndLandscapeSwitchesSetTheOrientation)
{
    struct { const char* field; bool value; int32_t orientation; } cases[] = {
        {"PF_Portrait", false, 2}, {"PF_Portrait", true, 1}, {"PF_Landscape", true, 2}, {"PF_Landscape", false, 1},
    };
    for (const auto& k : cases) {
        m.PLO_Print->Orientation = 3 - k.orientation;
        m.Field(k.field)->SetAsBoolean(k.value);
        EXPECT_EQ(m.PLO_Print->Orientation, k.orientation) << k.field << " " << k.value;
        EXPECT_EQ(m.Field("PF_Portrait")->GetAsBoolean(), k.orientation == 1);
        EXPECT_EQ(m.Field("PF_Landscape")->GetAsBoolean(), k.orientation == 2);
    }
}

TEST_F(PrintingModuleTest, FooterOffDisablesThePageNumberFieldsAndKeepsTheirValues)
{
    m.Field("PF_StartPageNo")->SetAsInteger(5);
    m.Field("PF_PrintFooter")->SetAsBoolean(false);
    EXPECT_FALSE(m.PLO_Print->PrintFooter);
    EXPECT_FALSE(m.Field("PF_PrintPageNumber")->GetEnabled());
    EXPECT_FALSE(m.Field("PF_StartPageNo")->GetEnabled());
    EXPECT_TRUE(m.Field("PF_PrintHeader")->GetEnabled());
    EXPECT_EQ(m.PLO_Print->StartPageNo, 5);
    EXPECT_TRUE(m.PLO_Print->PrintPageNumber);
    m.Field("PF_PrintFooter")->SetAsBoolean(true);
    EXPECT_TRUE(m.Field("PF_PrintPageNumber")->GetEnabled());
    EXPECT_TRUE(m.Field("PF_StartPageNo")->GetEnabled());
}

TEST_F(PrintingModuleTest, MarginsPenWidthAndThePrintFileNameGoThroughTheRecord)
{
    m.RefreshPrinters();
    ASSERT_EQ(m.LUp_Printer->Count(), 3);
    EXPECT_EQ(m.LUp_Printer->GetItem(2)->GetId(), 2);
    EXPECT_EQ(m.LUp_Printer->GetItem(1)->Caption, "Plain");

    struct {
        const char* Field;
        double TPageLayOut::*Member;
    } margins[] = {{"PF_MargL", &TPageLayOut::MargL}, {"PF_MargR", &TPageLayOut::MargR},
                   {"PF_MargT", &TPageLayOut::MargT}, {"PF_MargB", &TPageLayOut::MargB},
                   {"PF_Gutter", &TPageLayOut::Gutter}};
    for (const auto& margin : margins) {
        TCustomJwField* f = m.Field(margin.Field);
        ASSERT_NE(f, nullptr) << margin.Field;
        EXPECT_EQ(f->GetUnits(), "см") << margin.Field;
        f->SetAsFloat(1.25);
        EXPECT_DOUBLE_EQ(m.PLO_Print.get()->*margin.Member, 1.25) << margin.Field;
        EXPECT_DOUBLE_EQ(f->GetAsFloat(), 1.25) << margin.Field;
        f->SetAsFloat(EmptyReal);
        EXPECT_DOUBLE_EQ(m.PLO_Print.get()->*margin.Member, 1.25) << margin.Field << ": the empty real keeps the margin";
    }

    m.Field("PF_PenWidth")->SetAsInteger(3);
    EXPECT_EQ(m.PLO_Print->PenWidth, 3);

    const std::string saved = TPrintData::PrintFileName();
    TCustomJwField* file = m.Field("PF_PrintToFileName");
    file->SetAsString("/tmp/out.prn");
    EXPECT_EQ(TPrintData::PrintFileName(), "/tmp/out.prn") << "the print code offers this name";
    TPrintData::PrintFileName() = "/tmp/other.prn";
    EXPECT_EQ(file->GetAsString(), "/tmp/other.prn");
    TPrintData::PrintFileName() = saved;
}

TEST(PageLayOutTest, AResetSizesTheWatermarkFontAndKeepsItsFace)
{
    TPageLayOut layout;
    EXPECT_EQ(layout.WaterMarkFont->GetName(), "Tahoma");
    EXPECT_NE(layout.WaterMarkFont->GetStyle() & fsBold, 0);
    EXPECT_EQ(layout.WaterMarkFont->GetColor(), clSilver);
    layout.WaterMarkFont->SetName("Arial");
    layout.WaterMarkFont->SetColor(clRed);
    layout.Font->SetSize(10);
    layout.Reset();
    EXPECT_EQ(layout.WaterMarkFont->GetSize(), 4 * layout.Font->GetSize());
    EXPECT_EQ(layout.WaterMarkFont->GetName(), "Arial") << "only the size follows the font";
    EXPECT_EQ(layout.WaterMarkFont->GetColor(), clRed);
}

// The printer look-ups ask the printing module through the services the start-up installed once:
// the answer comes from the module while it lives, and there is none while it is gone.
TEST(PrintingServices, TheDefaultPapersComeFromTheModuleWhileItLives)
{
    ASSERT_NE(DM_Printing, nullptr);
    EXPECT_EQ(PaperSizeServices().DefaultPaperSizes(), DM_Printing->LUp_DefPaperSize);
    FreePrintingDataModule();
    EXPECT_EQ(PaperSizeServices().DefaultPaperSizes(), nullptr);
    CreatePrintingDataModule();
    ASSERT_NE(DM_Printing, nullptr);
    EXPECT_EQ(PaperSizeServices().DefaultPaperSizes(), DM_Printing->LUp_DefPaperSize);
}

}  // namespace

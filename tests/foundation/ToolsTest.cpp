// The foundation's start-up globals.
#include <gtest/gtest.h>

#include "foundation/CalcExpress.h"
#include "foundation/FileVerInfo.h"
#include "foundation/Formatting.h"
#include "foundation/Settings.h"
#include "foundation/TextToValue.h"
#include "foundation/Tools.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"

namespace {

TEST(Tools, GlobalsAfterStartUp)
{
    EXPECT_EQ(HintReadSpeed, 40);
    EXPECT_EQ(HintMinHidePause, 5000);
    EXPECT_EQ(PullDownDelay, 200);
    EXPECT_TRUE(LightSelectionStyle);
    ASSERT_NE(GlobalCalcExpress, nullptr);
    ASSERT_NE(CheckResult, nullptr);
    EXPECT_FALSE(CheckResult->Failed);

    ASSERT_NE(SystemBlockSignatures, nullptr);
    EXPECT_EQ(SystemBlockSignatures->Signatures[0], "DAZODEZI4.00");
    EXPECT_EQ(SystemBlockSignatures->Signatures[4], "W2QSYSBL1.00");

    ASSERT_NE(TableFont, nullptr);
    EXPECT_EQ(TableFont->GetName(), "Courier New");
    EXPECT_EQ(TableFont->GetSize(), 10);
    EXPECT_EQ(TableFont->GetStyle(), fsBold);
    for (TFont* copy : {WindowFont, PrintFont, ExportFont}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->Equals(*TableFont));
        EXPECT_NE(copy, TableFont);  // copies, not the same font
    }

    // Before the edition start-up the stores point at the bare key.
    for (uint8_t store : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
        auto* reg = dynamic_cast<TRegistryIniFile*>(SettingsStore(store));
        ASSERT_NE(reg, nullptr);
        EXPECT_EQ(reg->FileName(), "Software\\Vexlan\\");
    }
    EXPECT_EQ(SettingsStore(3), nullptr);
}

TEST(Tools, DecimalSeparatorComesFromTheLocale)
{
    // Tests run under the C locale.
    EXPECT_EQ(LocaleDecimalSeparator, ".");
    // Restarting the unit under a locale with a comma picks the comma for formatted reals.
    const std::string saved = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = ",";
    DoneTools();
    InitTools();
    EXPECT_EQ(LocaleDecimalSeparator, ",");
    EXPECT_EQ(RealToText(0, 1, 2.5), "2,5");
    FormatSettings.DecimalSeparator = "";
    DoneTools();
    InitTools();
    EXPECT_EQ(LocaleDecimalSeparator, ".");
    FormatSettings.DecimalSeparator = saved;
    DoneTools();
    InitTools();
    EXPECT_EQ(LocaleDecimalSeparator, ".");
}

TEST(Tools, OnlyTheFirstStartAndTheLastStopAct)
{
    TJwCalcExpress* const evaluator = GlobalCalcExpress;
    InitTools();
    EXPECT_EQ(GlobalCalcExpress, evaluator);
    DoneTools();
    EXPECT_EQ(GlobalCalcExpress, evaluator);
    ASSERT_NE(CheckResult, nullptr);
}

}  // namespace

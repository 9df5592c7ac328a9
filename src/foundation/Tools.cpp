/*
 * Creates and releases the process-wide objects that the rest of the program reaches through
 * global pointers. InitTools and DoneTools share a counter, so several users may call them in
 * pairs and only the outermost pair does the work. Between the two the pointers are owned here;
 * after the last DoneTools they are null again. Text conversion relies on the check result made
 * here.
 */
#include "foundation/Tools.h"

#include "foundation/CalcExpress.h"
#include "foundation/DrawRoutines.h"
#include "foundation/FileRoutines.h"
#include "foundation/FileVerInfo.h"
#include "foundation/Internet.h"
#include "foundation/Settings.h"
#include "foundation/TextToValue.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/SysUtils.h"

int32_t HintReadSpeed = 40;
std::string ExcelFileName;
int32_t HintMinHidePause = 5000;
TFileVerInfo* SystemBlockSignatures = nullptr;
std::string LocaleDecimalSeparator = ".";
TFont* TableFont = nullptr;
TFont* WindowFont = nullptr;
TFont* PrintFont = nullptr;
uint8_t ActivityMode = 0;
bool ApplyingFormat = false;
TFont* ExportFont = nullptr;
TImageList* SharedImageList = nullptr;
int32_t PullDownDelay = 200;
bool LightSelectionStyle = true;
TComponent* PopupComponent = nullptr;

namespace {
// Only the first initialisation and the last finalisation act.
int InitCount = 0;
}  // namespace

void AssignDefaultFont(TFont& Font)
{
    Font.SetName("Courier New");
    Font.SetSize(10);
    Font.SetStyle(fsBold);
    Font.SetCharset(DEFAULT_CHARSET);
}

void InitTools()
{
    // Later calls only raise the counter, and each needs its own DoneTools before anything is
    // released.
    if (InitCount++ > 0) return;
    HintReadSpeed = 40;
    HintMinHidePause = 5000;
    SystemBlockSignatures =
        new TFileVerInfo(false, "DAZODEZI4.00", "W2QSYSBL1.51", "W2QSYSBL1.50", "W2QSYSBL1.10", "W2QSYSBL1.00");
    ProgramFolder.clear();
    GlobalCalcExpress = new TJwCalcExpress(nullptr);
    WindowsVersionFlags();
    GrayLightening = 0;
    // The runtime's settings were read from the user's locale before the units started.
    LocaleDecimalSeparator = FormatSettings.DecimalSeparator.empty() ? "." : FormatSettings.DecimalSeparator;
    CheckResult = new TCheckResult();
    TableFont = new TFont();
    AssignDefaultFont(*TableFont);
    // Each font is a separate object that starts equal to TableFont, so changing one leaves the
    // others as they are.
    for (TFont** copy : {&WindowFont, &PrintFont, &ExportFont}) {
        *copy = new TFont();
        (*copy)->Assign(*TableFont);
    }
    SharedImageList = new TImageList(nullptr);
    PullDownDelay = 200;
    LightSelectionStyle = true;
    OpenSettingsStores();
}

void DoneTools()
{
    // The test for zero keeps a surplus call from driving the counter negative, which would make a
    // later InitTools miscount.
    if (InitCount == 0 || --InitCount > 0) return;
    // The stores were opened last and are closed first, while the other globals still exist.
    CloseSettingsStores();
    delete SharedImageList;
    SharedImageList = nullptr;
    for (TFont** font : {&TableFont, &WindowFont, &PrintFont, &ExportFont}) {
        delete *font;
        *font = nullptr;
    }
    delete CheckResult;
    CheckResult = nullptr;
    delete GlobalCalcExpress;
    GlobalCalcExpress = nullptr;
    delete SystemBlockSignatures;
    SystemBlockSignatures = nullptr;
    DoneDrawRoutines();
    ProgramFolder.clear();
}

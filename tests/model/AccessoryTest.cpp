// Accessories on pipes: their label and description, where a pump may stand, the handle that
// reverses a pump or turns a thermometer, their DXF blocks and their picture.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "catalog16/DztFixtures.h"
#include "common/TestUtil.h"
#include "drawing16/GraphCon.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "drawing16/Layer16.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"
#include "platform/gui/Graphics.h"
#include "drawing16/DXFCanvas.h"
#include "model/WPompa.h"
#include "DxfText.h"
#include "RiserFixture.h"

namespace {

// Builds small pipe layouts in a test picture, puts accessories on them and checks the texts,
// error reports, handles, DXF output and pixels they give. Pipes have to be laid before the
// accessories, because an accessory is connected once, right after it is added to the equipment
// layer, and that is when it gets the pipe that becomes its Owner. The style number selects the
// kind, and with it whether the accessory can be reversed, turns with the pipe or counts as a pump
// to report. Some tests switch a global for a moment and put it back before they check results.
class Accessories : public RiserDocument {
protected:
    TAkcesObject* AddAccessory(uint8_t style, int32_t x, int32_t y)
    {
        auto* a = new TAkcesObject(x, y);
        a->SetStyle(style);
        EXPECT_TRUE(picture->TypedLayer(hvlayer::Equipment)->AddObject(a));
        a->ConnectWithOthers();
        return a;
    }
    // The rotation written with the first insertion of the block.
    static double AkcTestRotation(const std::string& dxf, const std::string& block)
    {
        // The name must fill a whole line, so a block whose name merely contains this one is not
        // matched. -1000 stands for a missing block or rotation and equals no expected angle, even
        // after fabs.
        const size_t at = dxf.find("\r\n" + block + "\r\n");
        if (at == std::string::npos) return -1000;
        // Group code 50 carries the rotation in DXF. The search text is six characters long, so
        // code + 6 is the start of the value, and stod stops at the line end.
        const size_t code = dxf.find("\r\n50\r\n", at);
        return code == std::string::npos ? -1000 : std::stod(dxf.substr(code + 6, 30));
    }
};

TEST_F(Accessories, LabelAndDescriptionFromTextsAndPumpResult)
{
    struct TCase {
        const char* Name;
        uint8_t Style;
        const char* Symbol;
        const char* Size;
        bool Result;
        double Head, Flow;
        const char* Label;
    };
    const TCase cases[] = {
        {"nothing set: the kind's name", 2, "", "", false, 0, 0, "Автоматический воздуховыпускной клапан"},
        {"symbol and size", 0, "P25", "1\"", false, 0, 0, "P25 1\""},
        {"size only", 0, "", "1\"", false, 0, 0, "1\""},
        {"pump result after the base", 0, "P25", "", true, 2.5, 0.75, "P25 H=2.50м  V=0.75м3/ч"},
        {"pump result alone", 0, "", "", true, 1.234, 10, "H=1.23м  V=10.00м3/ч"},
        {"unknown head shows blanks", 0, "", "", true, -1e17, 0.3, "H=м  V=0.30м3/ч"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TAkcesObject a(0, 0);
        a.SetStyle(c.Style);
        a.SetSymbol(c.Symbol);
        a.SetSize(c.Size);
        std::unique_ptr<TWPompa> result;
        if (c.Result) {
            // Constructing the result on the accessory is what sets InResults. It has to outlive
            // GetLabelText below, and being declared after the accessory it is destroyed before
            // it.
            result = std::make_unique<TWPompa>(a);
            result->Head = c.Head;
            result->VolumeFlow = c.Flow;
            EXPECT_EQ(a.InResults, 1);
        }
        std::string label;
        a.GetLabelText(label);
        EXPECT_EQ(label, c.Label);
    }
    // A project file of an older version holds no texts: description and label are the kind's name.
    TAkcesObject gauge(0, 0);
    gauge.SetStyle(4);
    gauge.SetSymbol("M1");
    TObjectStream16 s;
    s.Put(gauge);
    s.SetPosition(0);
    const uint8_t savedVersion = ProjectFileTable16.VersionIndex;
    // The gauge was written under the current version and is read back as version 1, so the symbol
    // M1 is dropped. The index is global and is restored before the first assertion, which could
    // leave the test early.
    ProjectFileTable16.VersionIndex = 1;
    auto read = s.Get();
    ProjectFileTable16.VersionIndex = savedVersion;
    auto* older = dynamic_cast<TAkcesObject*>(read.get());
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->Symbol, "");
    EXPECT_EQ(older->Description(), "Манометр");
    std::string olderLabel;
    older->GetLabelText(olderLabel);
    EXPECT_EQ(olderLabel, "Манометр");

    TAkcesObject vessel(1250, -300);
    vessel.SetStyle(6);
    EXPECT_EQ(vessel.Description(), "Бак - аккумулятор с подключением сверху");
    vessel.SetDescription(" My vessel ");
    EXPECT_EQ(vessel.Description(), "My vessel");
    std::string text;
    vessel.GetDescription(text);
    // The long description keeps the kind's name even though a custom description is set, and adds
    // the position divided by 100: 1250 gives 12.50 and -300 gives -3.00.
    EXPECT_EQ(text, "Бак - аккумулятор с подключением сверху  X=12.50  Y=-3.00");
}

TEST_F(Accessories, OnlyPumpsOffTheMainPumpPipeAreReported)
{
    auto* mainPipe = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 0, 100, 400, 100);
    auto* branch = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 0, 300, 400, 300);
    TAkcesObject* onMain = AddAccessory(0, 100, 100);
    TAkcesObject* onBranch = AddAccessory(0, 100, 300);
    TAkcesObject* twin = AddAccessory(1, 200, 300);
    TAkcesObject* loose = AddAccessory(0, 100, 600);
    auto* mixing = new TZmieszObject(600, 600);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::MixingSystems)->AddObject(mixing));
    TAkcesObject inMixing(600, 600);
    inMixing.SetStyle(0);
    mixing->AttachObject(&inMixing);
    // Distinct numbers let the reports be told apart by ObjectNo.
    onBranch->ObjectNumber = 7;
    loose->ObjectNumber = 9;
    ASSERT_EQ(onMain->Owner, mainPipe);
    ASSERT_EQ(onBranch->Owner, branch);

    TKvTestErrors errors;
    // Set only around the checks, since the variable is global and points to a pipe of this test's
    // picture.
    MainPumpPipe = mainPipe;
    for (TAkcesObject* a : {onMain, onBranch, twin, loose, &inMixing}) a->CheckPumpPlacement();
    MainPumpPipe = nullptr;
    std::vector<int32_t> reported;
    for (auto& item : errors.Items()) {
        EXPECT_EQ(item->MessageId, 60116);
        reported.push_back(item->ObjectNo);
    }
    // Style 0 is reported on the branch and with no pipe at all, in the order of the loop. The one
    // on the main pipe, the style 1 accessory on the same branch and the one attached to the
    // mixing system stay silent.
    EXPECT_EQ(reported, (std::vector<int32_t>{onBranch->ObjectNumber, loose->ObjectNumber}));
    // The attached accessory is a local variable, so it must be detached before it goes out of
    // scope while the mixing object stays in the layer.
    mixing->DetachObject(&inMixing);
}

TEST_F(Accessories, HandleReversesAPumpAndTurnsAThermometer)
{
    AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 0, 100, 400, 100);
    TAkcesObject* pump = AddAccessory(0, 100, 100);
    TAkcesObject* thermometer = AddAccessory(3, 200, 100);
    pump->Select();
    TSelector16* handle = picture->CurrentHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->X, 110);
    EXPECT_EQ(handle->Y, 100);
    struct TDrag {
        int32_t X;
        uint8_t Reversed;
    };
    // The pump stands at x = 100 and the side of the drag decides: 85 and 99 reverse it, 104 and
    // 130 turn it back. The state carries over from one drag to the next.
    for (const TDrag& d : {TDrag{85, 1}, TDrag{99, 1}, TDrag{104, 0}, TDrag{130, 0}}) {
        pump->MoveHandle(1, d.X, 100, 0, 0);
        EXPECT_EQ(pump->Reversed, d.Reversed) << d.X;
    }

    thermometer->Select();
    handle = picture->CurrentHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->X, 200);
    // The handle lies 24 units across the pipe from the thermometer at y = 100.
    EXPECT_EQ(handle->Y, 76);
    thermometer->MoveHandle(1, 200, 130, 0, 0);
    EXPECT_DOUBLE_EQ(thermometer->Rotation, std::numbers::pi);
    // Only two positions result: a point one unit off the axis still gives exactly 0, not a
    // slightly tilted angle.
    thermometer->MoveHandle(1, 201, 80, 0, 0);
    EXPECT_DOUBLE_EQ(thermometer->Rotation, 0);
}

TEST_F(Accessories, DxfBlocksTurnWithThePipeByKind)
{
    // The pipe falls from (0, 400) to (400, 0), so it passes through (200, 200) at 45 degrees.
    AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 0, 400, 400, 0);
    struct TCase {
        uint8_t Style;
        const char* Block;
        double Rotation;
    };
    for (const TCase& c : {TCase{0, "PompaR", 45}, TCase{3, "Termom", 45}, TCase{2, "Odpow", 0}, TCase{5, "NWDol", 0}}) {
        SCOPED_TRACE(c.Block);
        TAkcesObject* a = AddAccessory(c.Style, 200, 200);
        ASSERT_NE(a->Owner, nullptr);
        TMemoryStream out;
        TDXFCanvas canvas(out);
        a->ExportDXF(canvas, nullptr);
        // The sign is dropped, so only the size of the turn is checked, not its direction.
        EXPECT_EQ(std::fabs(AkcTestRotation(DxfTextOf(out), c.Block)), c.Rotation);
    }
    // The bridges are drawn from their parts: a filled and an outlined circle among them.
    TAkcesObject bridge(0, 0);
    bridge.SetStyle(9);
    TMemoryStream out;
    TDXFCanvas canvas(out);
    bridge.ExportDXF(canvas, nullptr);
    const std::string text = DxfTextOf(out);
    EXPECT_EQ(DxfCount(text, "INSERT"), 0u);
    EXPECT_EQ(DxfCount(text, "CIRCLE"), 2u);
    EXPECT_GT(DxfCount(text, "SOLID"), 4u);
}

TEST_F(Accessories, KindsAtZeroAndFortyFiveDegreesPicture)
{
    TBitmap b(900, 300);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 900, 300});
    AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 10, 90, 890, 90);
    // This pipe runs at 45 degrees through (105, 185) and (150, 140), where the turned pump and
    // thermometer are placed.
    AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 10, 280, 200, 90);
    std::vector<TAkcesObject*> made;
    for (uint8_t style = 0; style <= 12; ++style) made.push_back(AddAccessory(style, 40 + 65 * style, 90));
    TAkcesObject* turnedPump = AddAccessory(0, 105, 185);
    TAkcesObject* turnedThermometer = AddAccessory(3, 150, 140);
    ASSERT_NE(turnedPump->Owner, nullptr);
    ASSERT_NE(turnedThermometer->Owner, nullptr);
    picture->Paint(dc, {-64000, -64000, 64000, 64000}, 1.0);
    b.SaveToFile(ScreenshotPath("model-accessories.png"));
    // Each kind leaves ink beyond the pipe's line around its point.
    for (size_t i = 0; i < made.size(); ++i) {
        const int32_t x = made[i]->X;
        // The two strips are 25 pixels wide and 68 and 67 high, and leave out rows 88 to 92 around
        // the horizontal pipe at y = 90. An entirely white pair would count 3375, so a single
        // coloured pixel is enough to pass.
        const int32_t white = CountColor(b, {x - 12, 20, x + 13, 88}, clWhite) + CountColor(b, {x - 12, 93, x + 13, 160}, clWhite);
        EXPECT_LT(white, 25 * 68 + 25 * 67) << int(i);
    }
}

} // namespace

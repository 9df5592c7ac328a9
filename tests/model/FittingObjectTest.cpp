// Objects on pipes and the fitting object on the riser picture of a project document: how they
// find and follow their pipe, their symbols on screen and in DXF drawings, their label texts,
// table lines and the placement checks before a calculation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "catalog16/DztFixtures.h"
#include "common/DxfText.h"
#include "common/TestUtil.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/Layer16.h"
#include "foundation/ObjStream16.h"
#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/Pipe1.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "platform/gui/Graphics.h"
#include "RiserFixture.h"

namespace {

constexpr double FitPi = std::numbers::pi;

// A catalog item whose symbol, preset text and kinds a test chooses.
class TFitTestItem : public TDKDzt0 {
public:
    TFitTestItem(std::string symbol, std::string preset, uint16_t kind) : FSymbol(std::move(symbol)), FPreset(std::move(preset))
    {
        TypeCode = kind;
    }
    uint16_t GetRegistrationCode() const override { return 9902; }
    std::string GetSymbol() const override { return FSymbol; }
    void DescriptionLine3(std::string& text) override { text = FPreset; }

private:
    std::string FSymbol, FPreset;
};

// The value of the first group of that code in a DXF text ("" when the code is not there).
std::string FitGroup(const std::string& dxf, const std::string& code)
{
    const std::string key = code + "\r\n";
    for (size_t at = dxf.find(key); at != std::string::npos; at = dxf.find(key, at + 1)) {
        if (at != 0 && dxf[at - 1] != '\n') continue;
        const size_t start = at + key.size(), end = dxf.find("\r\n", start);
        std::string v = dxf.substr(start, end - start);
        v.erase(0, v.find_first_not_of(' '));
        return v;
    }
    return {};
}

class FittingObject : public RiserDocument {
protected:
    void Fresh() override
    {
        RiserDocument::Fresh();
        supply = picture->TypedLayer(hvlayer::SupplyPipes);
        fittings = picture->TypedLayer(hvlayer::Fittings);
        ASSERT_NE(supply, nullptr);
        ASSERT_NE(fittings, nullptr);
    }
    TPrzewodZ* Pipe(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        auto* p = new TPrzewodZ(x1, y1, x2, y2);
        EXPECT_TRUE(supply->AddObject(p));
        return p;
    }
    TArmObject* Fitting(int32_t x, int32_t y, uint8_t kind = 1, const std::string& symbol = "ZV1", TLayer16* layer = nullptr)
    {
        auto* f = new TArmObject(x, y);
        f->SetStyle(kind);
        f->SetSymbol(symbol);
        EXPECT_TRUE((layer ? layer : fittings)->AddObject(f));
        return f;
    }
    TLayer16* supply = nullptr;
    TLayer16* fittings = nullptr;
};

TEST_F(FittingObject, FollowsTheDirectionOfItsPipe)
{
    struct TCase {
        const char* Name;
        int32_t X1, Y1, X2, Y2;
        double Angle;
    };
    const TCase cases[] = {
        {"drawn down", 0, 0, 0, 100, FitPi / 2},
        {"drawn up", 0, 100, 0, 0, 3 * FitPi / 2},
        {"left to right", 0, 50, 100, 0, std::atan(0.5)},
        {"right to left", 100, 0, 0, 50, std::atan(0.5)},
        {"horizontal", 0, 0, 100, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        TPrzewodZ* pipe = Pipe(c.X1 + 1000, c.Y1, c.X2 + 1000, c.Y2);
        TArmObject* f = Fitting((c.X1 + c.X2) / 2 + 1000, (c.Y1 + c.Y2) / 2);
        ASSERT_TRUE(f->ConnectWithOthers());
        ASSERT_EQ(f->Owner, pipe);
        EXPECT_NEAR(f->Angle, c.Angle, 1e-12);
        // The owner's later change turns the symbol with it.
        pipe->SetGeometry(pipe->X, pipe->Y, pipe->DY == 0 ? 0 : 100, pipe->DY == 0 ? 100 : 0);
        pipe->EndChange();
        EXPECT_NEAR(f->Angle, pipe->DX == 0 ? FitPi / 2 : 0.0, 1e-12);
    }
}

TEST_F(FittingObject, LocalPointsTurnWithThePipeAndTheUsersHalfTurn)
{
    TArmObject f(100, 100);
    struct TCase {
        double Angle, Rotation;
        int32_t X, Y;
    };
    const TCase cases[] = {{FitPi / 6, 0, 90, 83}, {0, 0, 100, 80}, {0, FitPi, 100, 120}, {FitPi / 2, 0, 80, 100}};
    for (const TCase& c : cases) {
        f.Angle = c.Angle;
        f.Rotation = c.Rotation;
        int32_t x = 0, y = 0;
        f.LocalToDrawing(0, -20, x, y);
        EXPECT_EQ(x, c.X) << c.Angle << " " << c.Rotation;
        EXPECT_EQ(y, c.Y) << c.Angle << " " << c.Rotation;
    }
}

TEST_F(FittingObject, FindsAPipeWithinSixUnitsAndSitsOnIt)
{
    TPrzewodZ* pipe = Pipe(0, 0, 200, 0);
    TArmObject* near = Fitting(100, 5);
    TArmObject* far = Fitting(150, 7);
    ASSERT_TRUE(near->ConnectWithOthers());
    ASSERT_TRUE(far->ConnectWithOthers());
    EXPECT_EQ(near->Owner, pipe);
    EXPECT_EQ(near->Y, 0);
    EXPECT_EQ(far->Owner, nullptr);
    EXPECT_EQ(far->Y, 7);
    // The owner's id of a record that names nothing leaves no owner.
    far->OwnerId = 999999;
    far->ResolveLinks();
    EXPECT_EQ(far->Owner, nullptr);
}

TEST_F(FittingObject, MirroringTurnsOnlyObliqueDirectionsAndLoadedObjectsKeepAWideHitBox)
{
    TArmObject f(10, 0);
    for (const auto& [before, after] : {std::pair{0.0, 0.0}, {FitPi, FitPi}, {FitPi / 2, 3 * FitPi / 2}}) {
        f.Angle = before;
        f.MirrorX(0);
        EXPECT_NEAR(f.Angle, after, 1e-12) << before;
    }
    EXPECT_EQ(f.X, -10);

    TObjectStream16 s;
    s.Put(f);
    s.SetPosition(0);
    auto read = s.Get();
    auto* back = dynamic_cast<TArmObject*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IntersectsRect({back->X + 24, back->Y + 24, back->X + 40, back->Y + 40}));
    EXPECT_FALSE(back->IntersectsRect({back->X + 26, back->Y, back->X + 40, back->Y + 40}));
}

TEST_F(FittingObject, LabelTextsFollowTheDataAndResultSwitches)
{
    TFitTestItem item("ITEM20", "Xp=3", 1);
    TFitTestItem orifice("KRYZA", "d=12.5", 105);
    TPrzewodZ* section = Pipe(0, 0, 100, 0);
    section->Flow = 0.12345;
    struct TCase {
        const char* Name;
        bool Results;
        int32_t Flags;
        uint8_t Kind;
        const char* Symbol;
        int16_t Dn;
        TDKDzt0* Item;
        const char* Upper;
        const char* Lower;
    };
    const TCase cases[] = {
        {"orifice symbol on a meter shows the washer", false, 1, 11, "KRYZA", 20, nullptr, "Шайба", ""},
        {"diameter alone moves up", false, 2, 1, "ZV1", 20, nullptr, "dn 20", ""},
        {"symbol above the diameter", false, 3, 1, "ZV1", 20, nullptr, "ZV1", "dn 20"},
        {"no DN leaves dn and a blank", false, 2, 1, "ZV1", -32768, nullptr, "dn ", ""},
        {"nothing switched on", false, 0, 1, "ZV1", 20, nullptr, "", ""},
        {"result without an item shows the symbol only", true, 15, 1, "ZV1", 20, nullptr, "ZV1", ""},
        {"result orifice shows its preset only", true, 15, 1, "ZV1", 20, &orifice, "d=12.5", ""},
        {"result with every switch", true, 15, 1, "ZV1", 20, &item, "ITEM20", "dn 20  Xp=3  G 0.123"},
        {"result without symbol", true, 6, 1, "ZV1", 20, &item, "dn 20", "  Xp=3"},
        {"valve in a manifold moves lower into upper", true, 15, 53, "ZV1", 20, &item, "dn 20  Xp=3  G 0.123", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc->LabelMasks[c.Results ? 9 : 3] = c.Flags;
        TArmObject f(50, 0);
        f.SetStyle(c.Kind);
        f.SetSymbol(c.Symbol);
        f.SetDn(c.Dn);
        f.InResults = c.Results ? 1 : 0;
        f.AssignedItem = c.Item;
        f.Section = section;
        std::string upper = "x", lower = "x";
        f.GetLabelTexts(nullptr, upper, lower);
        EXPECT_EQ(upper, c.Upper);
        EXPECT_EQ(lower, c.Lower);
    }
}

TEST_F(FittingObject, TableLinesAndDescription)
{
    TArmObject f(1250, 300);
    f.SetSymbol("ZV1");
    f.SetDn(20);
    std::string line;
    f.FormatTableLine(line);
    EXPECT_EQ(line, "ZV1         \xC2\xA6%P  20  ");
    f.SetLocked(true);
    f.SetDn(-32768);
    f.FormatTableLine(line);
    EXPECT_EQ(line, "%RZV1         \xC2\xA6%R      ");
    for (const auto& [kind, listed] : {std::pair<uint8_t, bool>{1, true}, {21, false}, {30, false}, {31, true},
                                       {33, false}, {39, false}, {54, false}, {55, false}, {105, false}, {106, true}}) {
        f.SetStyle(kind);
        EXPECT_EQ(f.ShowsInFittingsTable(), listed) << int(kind);
    }
    f.SetStyle(1);
    std::string text;
    f.GetDescription(text);
    EXPECT_NE(text.find("Tип ZV1  X=12.50  Y=3.00"), std::string::npos) << text;
}

TEST_F(FittingObject, ShowInfoWithoutACatalogItemReportsTheTrimmedSymbol)
{
    const auto saved = DztHolder.FindFitting;
    DztHolder.FindFitting = [](const std::string&) -> TDKDzt0* { return nullptr; };
    TArmObject f(0, 0);
    f.SetSymbol("  ZV9  ");
    const size_t before = SilentLogText().size();
    f.ShowInfo();
    DztHolder.FindFitting = saved;
    EXPECT_NE(SilentLogText().find("Отсутствует информация об арматуре 'ZV9'.", before), std::string::npos);
}

TEST_F(FittingObject, PlacementChecks)
{
    TKvTestErrors errors;
    const auto messages = [&] {
        std::vector<int> ids;
        for (auto& item : errors.Items()) ids.push_back(item->MessageId);
        return ids;
    };
    using TIds = std::vector<int>;

    Pipe(0, 0, 400, 0);
    TArmObject* a = Fitting(100, 0);
    TArmObject* b = Fitting(103, 0);
    TArmObject* c = Fitting(200, 0);
    TArmObject* d = Fitting(204, 0);
    for (TArmObject* f : {a, b, c, d}) ASSERT_TRUE(f->ConnectWithOthers());
    // Each fitting is compared with those after it: distance 3 is reported once, 4 not.
    for (int32_t i = 0; i < fittings->Count(); ++i) static_cast<TArmObject*>(fittings->At(i))->CheckPlacement(i + 1);
    EXPECT_EQ(messages(), TIds{59123});
    a->SetStyle(182);
    a->CheckPlacement(1);
    EXPECT_EQ(messages(), TIds{});

    // A loose fitting, a fitting on a valve set and a three-way valve off its bypass's
    // supply node.
    TArmObject* loose = Fitting(100, 300);
    loose->CheckPlacement(fittings->Count());
    EXPECT_EQ(messages(), TIds{59122});
    auto* valveSet = new TZawZespObject(300, 700);
    ASSERT_TRUE(fittings->AddObject(valveSet));
    TArmObject* onPlan = Fitting(302, 700);
    onPlan->CheckPlacement(fittings->Count());
    EXPECT_EQ(onPlan->Owner, valveSet);
    EXPECT_EQ(messages(), TIds{59125});
    auto* bypass = new TByPass1PipeV(600, 0, 600, 100);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::OnePipePipes)->AddObject(bypass));
    TArmObject* threeWay = Fitting(600, 50, 71);
    threeWay->CheckPlacement(fittings->Count());
    EXPECT_EQ(messages(), TIds{60210});
    EXPECT_EQ(bypass->OnePipeValve, threeWay);

    // Shaped parts are compared on their own layer.
    TLayer16* shaped = picture->TypedLayer(hvlayer::ShapedFittings);
    TArmObject* e1 = Fitting(50, 0, 21, "", shaped);
    Fitting(52, 2, 22, "", shaped);
    e1->ConnectWithOthers();
    e1->CheckPlacement(-1);
    EXPECT_EQ(messages(), TIds{55029});
}

TEST_F(FittingObject, RoomNameOnlyStrictlyInsideARoom)
{
    auto* room = new TPom;
    room->Symbol = "1.01";
    picture->RoomList->Insert(room);
    auto* rect = new TPomObject(0, -50, 200, 50);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Rooms)->AddObject(rect));
    room->AddRoomObject(rect);
    TArmObject* inside = Fitting(100, 0);
    TArmObject* border = Fitting(0, 0);
    inside->FindRoomName();
    border->FindRoomName();
    EXPECT_EQ(inside->RoomName, "1.01");
    EXPECT_EQ(border->RoomName, "");
}

TEST_F(FittingObject, DxfBlocksByKindDirectionTurnAndSize)
{
    TFitTestItem thermostatic("TV", "", 1);
    thermostatic.FullType = 10009;
    const auto savedFind = DztHolder.FindFitting;
    DztHolder.FindFitting = [&](const std::string& s) -> TDKDzt0* { return s == "TV" ? &thermostatic : nullptr; };
    struct TCase {
        const char* Name;
        uint8_t Kind;
        bool Reversed, Reduced;
        double Angle, Rotation;
        const char* Symbol;
        const char* Block;
        const char* Rotation50;
        const char* Scale;
    };
    const TCase cases[] = {
        {"check valve", 12, false, false, 0, 0, "ZV1", "ZaworZwrotnyGR", "0", "1"},
        {"check valve reversed", 12, true, false, 0, 0, "ZV1", "ZaworZwrotnyGL", "0", "1"},
        {"filter reversed", 19, true, false, 0, 0, "ZV1", "FiltrL", "0", "1"},
        {"shut-off valve turned", 1, false, false, FitPi / 6, FitPi, "ZV1", "ZaworOdcinG", "210", "1"},
        {"sludge separator unturned", 20, false, false, FitPi / 2, 0, "ZV1", "Odmulacz", "0", "1"},
        {"reduced ball valve", 5, false, true, 0, 0, "ZV1", "ZaworKulG", "0", "0.55"},
        {"thermostatic catalog item", 1, false, false, 0, 0, "TV", "ZaworTermost", "0", "1"},
        {"other kind 162", 162, false, false, 0, 0, "ZV1", "ZaworOdcinG", "0", "1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TArmObject f(100, 200);
        f.SetStyle(c.Kind);
        f.SetSymbol(c.Symbol);
        f.Reversed = c.Reversed;
        f.Angle = c.Angle;
        f.Rotation = c.Rotation;
        if (c.Reduced) f.Flags |= 0x1000;
        const std::string dxf = ObjectDxfText(f);
        EXPECT_EQ(FitGroup(dxf, "0"), "INSERT");
        EXPECT_EQ(FitGroup(dxf, "2"), c.Block);
        EXPECT_EQ(FitGroup(dxf, "8"), "0");
        EXPECT_DOUBLE_EQ(std::stod(FitGroup(dxf, "50")), std::stod(c.Rotation50));
        EXPECT_DOUBLE_EQ(std::stod(FitGroup(dxf, "41")), std::stod(c.Scale));
        EXPECT_DOUBLE_EQ(std::stod(FitGroup(dxf, "20")), -200);
        EXPECT_EQ(f.ObjectSubtype, c.Kind);
    }
    DztHolder.FindFitting = savedFind;

    // Shaped parts and the VK valve leave nothing; the manifolds and the copper connection
    // write shapes of their own.
    for (uint8_t kind = 21; kind <= 30; ++kind) {
        TArmObject f(0, 0);
        f.SetStyle(kind);
        EXPECT_EQ(ObjectDxfText(f), "") << int(kind);
    }
    TArmObject vk(0, 0);
    vk.SetStyle(43);
    EXPECT_EQ(ObjectDxfText(vk), "");
    TArmObject copper(0, 0);
    copper.SetStyle(82);
    const std::string copperDxf = ObjectDxfText(copper);
    EXPECT_EQ(CountOccurrences("\nPOLYLINE\r\n", copperDxf), 2);
    EXPECT_NE(copperDxf.find("SOLID"), std::string::npos);
    TArmObject gland(0, 0);
    gland.SetStyle(184);
    EXPECT_EQ(CountOccurrences("\nLINE\r\n", ObjectDxfText(gland)), 6);
}

// Every kind that has a symbol of its own, and 0 for the default symbol.
const uint8_t FitDrawnKinds[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 19, 20,
                                 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 39, 43, 53, 56, 57, 58, 59, 60, 61,
                                 62, 63, 64, 71, 74, 75, 76, 77, 80, 81, 82, 105, 106, 162, 184};

TEST_F(FittingObject, ScreenshotOfEveryKindOnHorizontalAndVerticalPipes)
{
    constexpr int32_t cell = 70, columns = 10;
    const int32_t kinds = static_cast<int32_t>(std::size(FitDrawnKinds));
    const int32_t rows = (kinds + 1 + columns - 1) / columns;
    const int32_t width = columns * cell, height = 2 * rows * cell + 2 * cell;
    // Cell n of the horizontal half (vertical: the lower half); the last cell holds a pipe alone.
    const auto origin = [&](int32_t n, bool vertical) {
        return TPoint{(n % columns) * cell, (n / columns + (vertical ? rows : 0)) * cell};
    };
    std::vector<TArmObject*> placed;
    for (const bool vertical : {false, true})
        for (int32_t n = 0; n <= kinds; ++n) {
            const TPoint o = origin(n, vertical);
            const int32_t cx = o.X + cell / 2, cy = o.Y + cell / 2;
            if (vertical)
                Pipe(cx, o.Y + 5, cx, o.Y + cell - 5);
            else
                Pipe(o.X + 5, cy, o.X + cell - 5, cy);
            if (n == kinds) continue;
            TArmObject* f = Fitting(cx + 1, cy + 1, FitDrawnKinds[n]);
            ASSERT_TRUE(f->ConnectWithOthers());
            placed.push_back(f);
        }
    // The last row: labels along and across the pipe, and a valve drawn small.
    doc->LabelMasks[3] = 3;
    TLayer16* labels = picture->TypedLayer("Etykiety armatury");
    ASSERT_NE(labels, nullptr);
    const int32_t y = 2 * rows * cell + cell;
    Pipe(10, y, 400, y);
    struct TLabelled {
        int32_t X;
        uint8_t Direction;
        int32_t EndX, EndY;
    };
    std::vector<v16::TLabelObject*> made;
    for (const TLabelled& l : {TLabelled{60, v16::ldRight16, 90, y - 40}, TLabelled{220, v16::ldUp16, 240, y - 20}}) {
        TArmObject* f = Fitting(l.X, y, 5, "ZK20");
        f->SetDn(20);
        ASSERT_TRUE(f->ConnectWithOthers());
        auto* label = new v16::TLabelObject(l.X, y, l.EndX, l.EndY);
        label->Direction = l.Direction;
        ASSERT_TRUE(labels->AddObject(label));
        f->AttachObject(label);
        made.push_back(label);
    }
    TArmObject* reduced = Fitting(340, y, 1);
    reduced->Flags |= 0x1000;
    ASSERT_TRUE(reduced->ConnectWithOthers());

    TBitmap b(width, height);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, width, height});
    picture->Paint(dc, {-64000, -64000, 64000, 64000}, 1.0);
    b.SaveToFile(ScreenshotPath("model-fittings.png"));

    const auto ink = [&](int32_t x, int32_t y0, int32_t w, int32_t h) { return w * h - CountColor(b, {x, y0, x + w, y0 + h}, clWhite); };
    // Pixels in which a cell differs from the cell of the pipe alone.
    const auto changed = [&](TPoint o, TPoint bare) {
        int n = 0;
        for (int32_t y0 = 0; y0 < cell; ++y0)
            for (int32_t x = 0; x < cell; ++x) n += b.GetPixel(o.X + x, o.Y + y0) != b.GetPixel(bare.X + x, bare.Y + y0);
        return n;
    };
    for (const bool vertical : {false, true}) {
        const TPoint bare = origin(kinds, vertical);
        EXPECT_GT(ink(bare.X, bare.Y, cell, cell), 40);
        for (int32_t n = 0; n < kinds; ++n)
            EXPECT_GT(changed(origin(n, vertical), bare), 12) << "kind " << int(FitDrawnKinds[n]) << (vertical ? " vertical" : "");
    }
    // Both labels show two lines in a box as wide as the longer line and two text lines high.
    for (v16::TLabelObject* label : made) {
        EXPECT_GT(label->Length, 0);
        EXPECT_GT(label->Thickness, 0);
        const TDrawRect16 r = label->TextBox();
        EXPECT_GT(ink(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), 20);
    }
    EXPECT_EQ(made[0]->TextBox().Bottom - made[0]->TextBox().Top, made[0]->Thickness);
    EXPECT_EQ(made[1]->TextBox().Right - made[1]->TextBox().Left, made[1]->Thickness);
    // The small valve's hit box follows its smaller symbol.
    EXPECT_EQ(reduced->HalfWidth, 10);
    EXPECT_EQ(placed[1]->HalfWidth, 15);
}

TEST_F(FittingObject, EveryStyleByteDrawsAndExportsAndFarZoomKeepsTheHitBox)
{
    TBitmap b(80, 80);
    TCanvas& dc = *b.GetCanvas();
    TArmObject f(40, 40);
    f.Reversed = 1;
    for (int kind = 0; kind < 256; ++kind) {
        f.SetStyle(static_cast<uint8_t>(kind));
        EXPECT_NO_THROW(f.Draw(dc, nullptr, 1.0)) << kind;
        EXPECT_NO_THROW(ObjectDxfText(f)) << kind;
        EXPECT_GE(f.HalfWidth, 0) << kind;
    }
    // Beyond scale 19 nothing is drawn and the hit box stays as last drawn.
    f.SetStyle(20);
    f.Draw(dc, nullptr, 1.0);
    f.SetStyle(1);
    f.Draw(dc, nullptr, 20.0);
    EXPECT_EQ(f.ExtentDown, 36);
    f.Draw(dc, nullptr, 1.0);
    EXPECT_EQ(f.ExtentDown, 15);
}

} // namespace

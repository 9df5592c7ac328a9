// Tables on a drawing: the table object drawing its table in its frame (or its rectangle), the
// table label beside the far end of its leader, and the sizes both keep.
#include <gtest/gtest.h>

#include <memory>

#include "common/TestUtil.h"
#include "foundation/DXFDWGCanvas.h"
#include "foundation/ObjStream.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/SheetTables.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/gui/Graphics.h"
#include "tables/TabRecordTestUtil.h"

namespace {

// A table object whose table is the fixture's (what a sheet's own table object supplies).
class TFixtureTabObject : public TTabObject {
public:
    TFixtureTabObject(int32_t AX, int32_t AY, TCustomDBTabData* AData) : TTabObject(AX, AY), Data(AData) {}
    TCustomDBTabData* GetTabData() override { return Data; }
    TCustomDBTabData* Data;
};

// The object written to a stream and read back by its registration code.
std::unique_ptr<TStreamableObject> ReadBack(TGraphObject& Object)
{
    TObjectStream st;
    st.Put(Object);
    st.SetPosition(0);
    return st.Get();
}

struct TSheet {
    TSheet()
    {
        B.GetCanvas()->Brush->SetColor(clWhite);
        B.GetCanvas()->FillRect(Rect(0, 0, 400, 300));
        B.GetCanvas()->Pen->SetColor(clBlack);
    }
    int Dark(const TRect& R) const { return R.Width() * R.Height() - CountColor(B, R, ColorToRGB(clWhite)); }
    TBitmap B{400, 300};
};

}  // namespace

TEST(SheetTables, TableObjectWithoutTableIsItsRectangle)
{
    TVectPicture picture(nullptr);
    picture.EnsureDefaultLayer();
    auto* t = new TTabObject(50, 60);
    picture.GetDefaultLayer()->Add(t);
    EXPECT_EQ(t->ObjClass, 26);
    EXPECT_EQ(t->DX, 10);
    EXPECT_EQ(t->DY, 10);
    TSheet s;
    t->Draw(*s.B.GetCanvas(), 1);
    EXPECT_EQ(s.B.GetPixel(55, 60), ColorToRGB(clBlack));
    EXPECT_EQ(s.B.GetPixel(60, 65), ColorToRGB(clBlack));
    EXPECT_EQ(s.Dark(TRect{52, 62, 59, 69}), 0);
    EXPECT_LE(t->DistanceTo(60, 64, false, false), 1);
    EXPECT_GE(t->DistanceTo(55, 90, false, false), 19);
    picture.SelectObject(t, false);
    picture.CreateSelectorsForSingle();
    EXPECT_EQ(picture.SelectorCount(), 0);
    TRecordingDXFDWGCanvas dxf;
    t->ExportToCanvas(dxf);
    ASSERT_FALSE(dxf.Entities.empty());
    EXPECT_EQ(dxf.Entities.front().Kind, "polyline");
    EXPECT_TRUE(dxf.Texts.empty());
    // Stored as its rectangle, read back as a table object.
    auto back = ReadBack(*t);
    auto* read = dynamic_cast<TTabObject*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->DX, 10);
    EXPECT_EQ(read->ObjClass, 26);
}

TEST(SheetTables, TableGrowsItsObjectAndKeepsTheSizeWhenTooSmallToRead)
{
    TabRecordFixture f(3);
    TVectPicture picture(nullptr);
    picture.EnsureDefaultLayer();
    auto* t = new TFixtureTabObject(20, 30, f.Data);
    picture.GetDefaultLayer()->Add(t);
    TSheet s;
    s.B.GetCanvas()->Font->SetSize(9);
    t->Draw(*s.B.GetCanvas(), 1);
    // Two header lines and three rows; 22 characters across.
    EXPECT_GT(t->DX, 100);
    EXPECT_GT(t->DY, 50);
    const int32_t w = t->DX, h = t->DY;
    EXPECT_GT(s.Dark(TRect{21, 31, 20 + w - 1, 30 + h - 1}), 50) << "the table's texts and lines";
    EXPECT_EQ(s.Dark(TRect{20 + w + 2, 0, 400, 300}), 0);
    // The redraw region covers the grown table.
    TUpdateRegion region(false);
    t->AddBounds(region);
    EXPECT_GE(region.MaxX, 20 + w);
    EXPECT_GE(region.MaxY, 30 + h);
    s.B.SaveToFile(ScreenshotPath("table-on-a-sheet.png"));

    // Zoomed far out: the rectangle of the last size, nothing inside.
    TSheet far;
    far.B.GetCanvas()->Font->SetSize(9);
    t->Draw(*far.B.GetCanvas(), 1000);
    EXPECT_EQ(t->DX, w);
    EXPECT_EQ(t->DY, h);
    EXPECT_EQ(far.Dark(TRect{22, 32, 20 + w - 2, 30 + h - 2}), 0);
    EXPECT_EQ(far.B.GetPixel(20 + w / 2, 30), ColorToRGB(clBlack));
    // Export writes the table's texts.
    TRecordingDXFDWGCanvas dxf;
    t->ExportToCanvas(dxf);
    EXPECT_FALSE(dxf.Texts.empty());
}

TEST(SheetTables, TableLabelFramesByPlacement)
{
    struct Case {
        uint8_t Placement;
        TRect Frame;
        int32_t FrameWidth;
    } cases[] = {
        {lpRight, {100, 80, 160, 120}, 75},
        {lpAbove, {70, 60, 130, 100}, 55},
        {lpBelow, {70, 100, 130, 140}, 55},
        {lpLeft, {40, 80, 100, 120}, 75},
        {lpCentred, {40, 80, 100, 120}, 75},
    };
    for (const Case& c : cases) {
        TTabLabelObject label(20, 20, 100, 100);
        label.Placement = c.Placement;
        label.TabWidth = 60;
        label.TabHeight = 40;
        EXPECT_EQ(label.CalcTableFrame(), c.Frame) << int(c.Placement);
        EXPECT_EQ(label.FrameWidth, c.FrameWidth) << int(c.Placement);
        // The label's own frame, which hits and redraws use, covers the table on the four sides.
        if (c.Placement == lpCentred) continue;
        TRect own{};
        label.CalcFrame(own);
        EXPECT_LE(own.Left, c.Frame.Left) << int(c.Placement);
        EXPECT_LE(own.Top, c.Frame.Top) << int(c.Placement);
        EXPECT_GE(own.Right, c.Frame.Right) << int(c.Placement);
        EXPECT_GE(own.Bottom, c.Frame.Bottom) << int(c.Placement);
    }
}

TEST(SheetTables, TableLabelWithoutTableIsAnOrdinaryLabel)
{
    TVectPicture picture(nullptr);
    picture.EnsureDefaultLayer();
    auto* owner = new TRectangleObject(10, 10, 60, 40);
    picture.GetDefaultLayer()->Add(owner);
    auto* table = new TTabLabelObject(60, 40, 120, 100);
    auto* plain = new TLabelObject(60, 40, 120, 100);
    picture.GetDefaultLayer()->Add(table);
    picture.GetDefaultLayer()->Add(plain);
    table->SetOwnerObject(owner);
    plain->SetOwnerObject(owner);
    EXPECT_EQ(table->GetTabData(), nullptr);
    EXPECT_EQ(table->ObjClass, 58);
    TSheet a, b;
    table->Draw(*a.B.GetCanvas(), 1);
    plain->Draw(*b.B.GetCanvas(), 1);
    EXPECT_GT(a.Dark(TRect{0, 0, 400, 300}), 0);
    int differing = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) differing += a.B.GetPixel(x, y) != b.B.GetPixel(x, y);
    EXPECT_EQ(differing, 0);

    // The table's size is stored and copied.
    table->TabWidth = 70;
    table->TabHeight = 33;
    auto back = ReadBack(*table);
    auto* read = dynamic_cast<TTabLabelObject*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->TabWidth, 70);
    EXPECT_EQ(read->TabHeight, 33);
    TGraphObject* target = nullptr;
    std::unique_ptr<TGraphObject> copy(table->CopyTo(nullptr, nullptr, target));
    auto* copied = dynamic_cast<TTabLabelObject*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->TabWidth, 70);
    EXPECT_EQ(copied->TabHeight, 33);
}

// Record-bound cells of look-up and picture fields painted by the table window: the look-up
// draws its item, and a catalog item's block picture is drawn instead of the value's text.
#include <gtest/gtest.h>

#include <map>

#include "common/TestUtil.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/LookUp.h"
#include "graph/VectPicture.h"
#include "platform/gui/Graphics.h"
#include "tables/TabRecordTestUtil.h"

namespace {

// A block picture that fills all of its place.
class TTabLookUpRedPicture : public TVectPicture {
public:
    void DrawInRect(TCanvas& Canvas, const TRect& Rect, int) const override
    {
        Canvas.Brush->SetColor(clRed);
        Canvas.FillRect(Rect);
    }
};

// The fixture's table with a fourth column: a look-up field whose item 1 (id 7) is a block
// catalog item with a picture; item 0 (id 3) has none.
struct TabLookUpDrawForm : TabRecordFixture {
    TabLookUpDrawForm() : TabRecordFixture(1)
    {
        Block.Picture = &Picture;
        LookUp = new TLookUp(Root.get());
        LookUp->Add("plain", "", 3);
        LookUp->Add("block", "", 7).Picture = &Block;
        Kind = new TEventLookUpField(Rec);
        Kind->SetName("Kind");
        Kind->SetRecord(Rec);
        Kind->SetTabCaption("Kind");
        Kind->SetTabDisplayLength(6);
        Kind->SetTabPictureWidth(2);
        Kind->SetDisplayStyle(dsPicture);
        Kind->SetLookUp(LookUp);
        Kind->OnGetValue = [this](TCustomJwField* f, int32_t& v) { v = Values[f->GetLinkedObject()]; };
        Data->SetJwDBRecord(nullptr);
        Data->SetJwDBRecord(Rec);
        ShowWindow();
        Pause(5);
    }
    // Red pixels in the body row.
    int RedInRow()
    {
        Window->Invalidate();
        Window->Repaint();
        TBitmap b(Window->GetWidth(), Window->GetHeight());
        Window->PaintTo(*b.GetCanvas(), 0, 0);
        const int top = Window->GetRowTop(0);
        return CountColor(b, TRect{0, top, b.GetWidth(), top + Window->LineHeight}, ColorToRGB(clRed));
    }

    TTabLookUpRedPicture Picture;
    TCatBlockItem Block;
    TLookUp* LookUp = nullptr;
    TEventLookUpField* Kind = nullptr;
    std::map<TObject*, int32_t> Values;
};

}  // namespace

TEST(TabRecordLookUpDraw, TheLookUpOrTheFieldDrawsTheItemsPicture)
{
    TabLookUpDrawForm f;
    struct Case {
        TValueMode Mode;
        int32_t Value;
        bool OwnText;  // a text handler of the field's own: the field draws, not its look-up
        bool Red;
    } cases[] = {
        {vmItemId, 7, false, true},   {vmItemId, 99, false, false}, {vmItemId, 3, false, false},
        {vmItemIndex, 1, false, true}, {vmItemIndex, 0, false, false}, {vmItemIndex, 7, false, false},
        {vmItemId, 7, true, true},    {vmItemId, 99, true, false},
    };
    for (const Case& c : cases) {
        f.Kind->SetValueMode(c.Mode);
        f.Kind->OnGetText = nullptr;
        if (c.OwnText)
            f.Kind->OnGetText = [](TCustomJwField*, std::string& t, bool, bool& useDefault) {
                useDefault = false;
                t = "own";
            };
        f.Values[f.Rows[0].get()] = c.Value;
        const int red = f.RedInRow();
        if (c.Red)
            EXPECT_GT(red, f.Window->LineHeight) << c.Mode << " " << c.Value << " " << c.OwnText;
        else
            EXPECT_EQ(red, 0) << c.Mode << " " << c.Value << " " << c.OwnText;
    }
    f.Values[f.Rows[0].get()] = 7;
    f.Kind->SetValueMode(vmItemId);
    f.RedInRow();
    TBitmap b(f.Window->GetWidth(), f.Window->GetHeight());
    f.Window->PaintTo(*b.GetCanvas(), 0, 0);
    b.SaveToFile(ScreenshotPath("record_bound_picture_cell.png"));
}

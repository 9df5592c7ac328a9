// The track bar bound to a numeric field: scaled positions, the range from the field, what a
// refresh shows without writing, tick styles and the refused range.
#include <gtest/gtest.h>

#include <memory>

#include "JwTestFields.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBTrackBar.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/Exceptions.h"

namespace {

class JwDBTrack : public testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 400, 200);
        Rec = new TJwDBRecord(Form.get());
        Bar = new TJwDBTrackBar(Form.get());
        Bar->SetParent(Form.get());
        Bar->SetBounds(10, 10, 200, 45);
    }
    template <class T> T* Field(const std::string& Name)
    {
        auto* f = new T(Form.get());
        f->SetName(Name);
        f->SetRecord(Rec);
        return f;
    }
    std::unique_ptr<TForm> Form;
    TJwDBRecord* Rec = nullptr;
    TJwDBTrackBar* Bar = nullptr;
};

TEST_F(JwDBTrack, FloatFieldIsShownTimesItsScale)
{
    auto* f = Field<TDataFloatField>("Length");
    f->SetMinValue(0);
    f->SetMaxValue(10);
    f->SetDisplayScale(10);
    f->SetAsFloat(2.5);
    EXPECT_FALSE(Bar->GetVisible()) << "invisible until bound";
    Bar->SetJwField(f);
    EXPECT_TRUE(Bar->GetVisible());
    EXPECT_EQ(Bar->GetMax(), 10) << "the field's range, unscaled";
    // Positions are clamped into the field's range.
    Bar->SetPosition(9);
    EXPECT_DOUBLE_EQ(f->GetAsFloat(), 0.9);
    f->SetMaxValue(100);
    f->UpdateControls(true, false, false);
    Bar->SetPosition(31);
    EXPECT_DOUBLE_EQ(f->GetAsFloat(), 3.1);
    f->SetAsFloat(2.5);
    EXPECT_EQ(Bar->GetPosition(), 25);
}

TEST_F(JwDBTrack, RefreshMovesTheThumbWithoutWriting)
{
    auto* f = Field<TDataIntegerField>("Count");
    f->SetMinValue(0);
    f->SetMaxValue(100);
    f->SetAsInteger(40);
    Bar->SetJwField(f);
    ASSERT_EQ(Bar->GetPosition(), 40);
    int changes = 0, writes = 0;
    Bar->OnChange = [&](TObject*) { ++changes; };
    f->OnChange = [&](TCustomJwField*) { ++writes; };
    f->SetAsInteger(150);
    EXPECT_EQ(Bar->GetPosition(), 100);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(writes, 1) << "only the value set above";
    EXPECT_EQ(f->GetAsInteger(), 150);
    // The user's move writes; leaving the control writes what it shows.
    Form->Show();
    Bar->HandleNeeded();
    SendKeyEvent(Bar, VK_LEFT);
    EXPECT_EQ(Bar->GetPosition(), 99);
    EXPECT_EQ(f->GetAsInteger(), 99);
    Bar->SetFieldDataOnChange = false;
    SendKeyEvent(Bar, VK_LEFT);
    EXPECT_EQ(f->GetAsInteger(), 99);
    Bar->Perform(CM_EXIT, 0, 0);
    EXPECT_EQ(f->GetAsInteger(), 98);
}

TEST_F(JwDBTrack, TheWindowTakesANewRangeWhenRecreated)
{
    auto* f = Field<TDataIntegerField>("Count");
    f->SetMinValue(0);
    f->SetMaxValue(50);
    Bar->SetJwField(f);
    Form->Show();
    Bar->HandleNeeded();
    EXPECT_EQ(Bar->WindowMax(), 50);
    f->SetMaxValue(20);
    f->UpdateControls(true, false, false);
    Bar->SetPosition(40);
    EXPECT_EQ(Bar->GetPosition(), 20);
    EXPECT_EQ(Bar->WindowMax(), 50);
    Bar->RecreateWnd();
    Bar->HandleNeeded();
    EXPECT_EQ(Bar->WindowMax(), 20);
    EXPECT_EQ(Bar->WindowPosition(), 20);

    // A field that asks its controls to recreate their windows: the focused bar gets a new
    // window with the new range and keeps the focus.
    f->SetMaxValue(30);
    f->UpdateControls(true, false, false);
    EXPECT_EQ(Bar->WindowMax(), 20);
    Bar->SetFocus();
    ASSERT_TRUE(Bar->Focused());
    f->UpdateControls(true, true, false);
    EXPECT_EQ(Bar->WindowMax(), 30);
    EXPECT_TRUE(Bar->Focused());
}

TEST_F(JwDBTrack, MaximumBelowMinimumIsRefusedAtTheNextPosition)
{
    auto* f = Field<TDataIntegerField>("Count");
    f->SetMinValue(10);
    f->SetMaxValue(5);
    f->SetAsInteger(7);
    try {
        Bar->SetJwField(f);
        ADD_FAILURE() << "no refusal";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message, "TJwDBTrackBar property out of range");
    }
}

TEST(TrackBarStyle, TickStylesAndMarks)
{
    TForm form(nullptr);
    auto* bar = new TTrackBar(&form);
    bar->SetParent(&form);
    EXPECT_EQ(bar->GetWidth(), 150);
    EXPECT_EQ(bar->GetHeight(), 45);
    EXPECT_EQ(bar->WindowStyle(), TBS_AUTOTICKS | TBS_FIXEDLENGTH | TBS_ENABLESELRANGE);
    struct Case {
        TTickStyle Style;
        TTickMark Marks;
        int Max;
        int Frequency;
        uint32_t Bits;
        int Interval;
    };
    const Case cases[] = {
        {tsAuto, tmBottomRight, 10, 1, TBS_AUTOTICKS, 1},
        {tsAuto, tmTopLeft, 20000, 1, TBS_TOP, 0},
        {tsAuto, tmBoth, 20000, 2, TBS_BOTH | TBS_AUTOTICKS, 2},
        {tsAuto, tmBottomRight, 20000, 0, 0, 0},
        {tsNone, tmBottomRight, 10, 1, TBS_NOTICKS, 0},
        {tsManual, tmBottomRight, 10, 1, 0, 0},
    };
    form.Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Max * 10 + c.Frequency);
        bar->SetTickStyle(c.Style);
        bar->SetTickMarks(c.Marks);
        bar->SetFrequency(c.Frequency);
        bar->SetMax(c.Max);
        bar->HandleNeeded();
        EXPECT_EQ(bar->WindowStyle() & (TBS_AUTOTICKS | TBS_NOTICKS | TBS_TOP | TBS_BOTH), c.Bits);
        EXPECT_EQ(bar->WindowTickInterval(), c.Interval);
    }
    bar->SetOrientation(trVertical);
    EXPECT_EQ(bar->GetWidth(), 45);
    EXPECT_TRUE(bar->WindowStyle() & TBS_VERT);
    bar->SetSliderVisible(false);
    bar->SetPositionToolTip(ptLeft);
    EXPECT_EQ(bar->WindowStyle() & (TBS_NOTHUMB | TBS_TOOLTIPS), TBS_NOTHUMB | TBS_TOOLTIPS);
}

} // namespace

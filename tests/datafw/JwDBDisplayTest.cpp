// Labels, image, containers, buttons, bevels, shapes, notebooks and the picture window bound to
// fields: what they show, when they are visible, how they size and paint.
#include <gtest/gtest.h>

#include <memory>

#include "common/ItemReferences.h"
#include "JwTestFields.h"
#include "datafw/CustomCat.h"
#include "datafw/JwHint.h"
#include "controls/dxBarForm.h"
#include "common/TestUtil.h"
#include "datafw/JwDBContainers.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBLabels.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/LookUp.h"
#include "datafw/JwDBPictureWnd.h"
#include "datafw/JwDBString.h"
#include "graph/VectPicture.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"

namespace {

// A picture that fills what it is given with one colour.
class TDisplayTestPicture : public TVectPicture {
public:
    TSize Extent() const override { return {200, 100}; }
    void DrawInRect(TCanvas& Canvas, const TRect& Rect, int) const override
    {
        Canvas.Brush->SetStyle(bsSolid);
        Canvas.Brush->SetColor(clRed);
        Canvas.FillRect(Rect);
    }
};

class TDisplayTestBlock : public TCatBlockItem {
public:
    std::string Symbol;
    std::string GetProdSymbol() override { return Symbol; }
};

class JwDBDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 520, 420);
        Rec = new TJwDBRecord(Form.get());
    }
    template <class T> T* Field(const std::string& Name)
    {
        auto* f = new T(Form.get());
        f->SetName(Name);
        f->SetCaption(Name);
        f->SetRecord(Rec);
        return f;
    }
    template <class T> T* Control(TRect R)
    {
        auto* c = new T(Form.get());
        c->SetParent(Form.get());
        c->SetBoundsRect(R);
        return c;
    }
    std::unique_ptr<TBitmap> Shot()
    {
        Form->Show();
        Application->ProcessMessages();
        auto shot = std::make_unique<TBitmap>();
        Form->PaintTo(*shot);
        return shot;
    }
    std::unique_ptr<TForm> Form;
    TJwDBRecord* Rec = nullptr;
};

TEST_F(JwDBDisplay, CaptionLabelsShowCaptionUnitsAndBoth)
{
    struct Case {
        const char* Caption;
        const char* Units;
        const char* Shown;
    };
    const Case cases[] = {
        {"Q", "kW", "Q!= kW"},
        {"Q", "", "Q"},
        {"", "kW", ""}, // units alone are not shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Caption) + "|" + c.Units);
        auto* f = Field<TDataStringField>(std::string("F") + std::to_string(&c - cases));
        f->SetCaption(c.Caption);
        f->SetUnits(c.Units);
        auto* both = Control<TJwDBCaptionUnitsLabel>(Rect(10, 10, 100, 30));
        EXPECT_FALSE(both->GetVisible()) << "hidden until bound";
        both->SetJwField(f);
        EXPECT_TRUE(both->GetVisible());
        EXPECT_EQ(both->GetLabelText(), c.Shown);
    }
    auto* f = Field<TDataStringField>("Power");
    f->SetUnits("kW");
    auto* caption = Control<TJwDBCaptionLabel>(Rect(10, 40, 100, 60));
    auto* units = Control<TJwDBUnitsLabel>(Rect(10, 70, 100, 90));
    auto* both = Control<TJwDBCaptionUnitsLabel>(Rect(10, 100, 100, 120));
    caption->SetJwField(f);
    units->SetJwField(f);
    both->SetJwField(f);
    both->SetUnitsSeparator(" / ");
    EXPECT_EQ(caption->GetLabelText(), "Power");
    EXPECT_EQ(units->GetLabelText(), "kW");
    EXPECT_EQ(both->GetLabelText(), "Power!= / kW");
    // A refresh follows the field: hidden with it, sized to the new caption.
    const int narrow = caption->GetWidth();
    f->SetCaption("Power of the boiler");
    f->UpdateControls(true, false, true);
    EXPECT_GT(caption->GetWidth(), narrow);
    f->SetVisible(false);
    EXPECT_FALSE(caption->GetVisible());
    EXPECT_FALSE(units->GetVisible());
}

TEST_F(JwDBDisplay, UnboundLabelsAreHiddenAtRunTimeAndMarkedWhileDesigned)
{
    auto* f = Field<TDataStringField>("Name");
    auto* label = Control<TJwDBCaptionLabel>(Rect(10, 10, 100, 30));
    auto* plain = Control<TJwDBLabel>(Rect(10, 40, 100, 60));
    plain->SetCaption("Own text");
    label->SetJwField(f);
    plain->SetJwField(f);
    EXPECT_TRUE(label->GetVisible() && plain->GetVisible());
    EXPECT_EQ(plain->GetCaption(), "Own text") << "the plain label keeps its caption";
    label->SetJwField(nullptr);
    plain->SetJwField(nullptr);
    EXPECT_FALSE(label->GetVisible());
    EXPECT_FALSE(plain->GetVisible());
    EXPECT_EQ(label->GetLabelText(), "");

    TForm designed(nullptr);
    designed.SetDesigning(true);
    auto* marked = new TJwDBCaptionLabel(&designed);
    marked->SetParent(&designed);
    marked->UpdateFromField(false);
    EXPECT_TRUE(marked->GetVisible());
    EXPECT_EQ(marked->GetLabelText(), "??");
    auto* blank = new TDataStringField(&designed);
    blank->SetCaption("  ");
    marked->SetJwField(blank);
    EXPECT_EQ(marked->GetLabelText(), "??") << "a blank caption is marked too";
}

TEST_F(JwDBDisplay, ImageFollowsItsFieldsVisibilityAndTheHintSwitch)
{
    auto* f = Field<TDataStringField>("Photo");
    auto* image = Control<TJwDBImage>(Rect(10, 10, 60, 60));
    image->Hint = "Own hint";
    image->SetShowHint(true);
    EXPECT_FALSE(image->GetVisible()) << "hidden until bound";
    image->SetJwField(f);
    EXPECT_TRUE(image->GetVisible());
    f->SetVisible(false);
    EXPECT_FALSE(image->GetVisible());
    const bool saved = GlobalShowHints;
    GlobalShowHints = false;
    EXPECT_EQ(image->Perform(CM_HINTSHOW, 0, 0), 1) << "refused while hints are off";
    GlobalShowHints = true;
    EXPECT_EQ(image->Perform(CM_HINTSHOW, 0, 0), 0);
    GlobalShowHints = saved;
}

TEST_F(JwDBDisplay, TextLabelSizesKeepingItsRightEdgeAndCentre)
{
    auto* f = Field<TDataStringField>("Name");
    f->SetAsString("ab");
    auto* label = Control<TJwDBTextLabel>(Rect(200, 50, 240, 80));
    label->SetFieldAlignment(false);
    label->SetAlignment(taRightJustify);
    label->SetJwField(f);
    EXPECT_EQ(label->GetLabelText(), "ab");
    const int right = label->GetLeft() + label->GetWidth();
    const int centre2 = 2 * label->GetTop() + label->GetHeight();
    EXPECT_EQ(right, 240);
    EXPECT_NEAR(centre2, 130, 1) << "the vertical centre stays";
    const int width = label->GetWidth();
    f->SetAsString("abcdefghijkl");
    EXPECT_GT(label->GetWidth(), width);
    EXPECT_EQ(label->GetLeft() + label->GetWidth(), right);
    // Centred: the middle stays.
    label->SetAlignment(taCenter);
    const int middle2 = 2 * label->GetLeft() + label->GetWidth();
    f->SetAsString("a");
    EXPECT_NEAR(2 * label->GetLeft() + label->GetWidth(), middle2, 1);
}

TEST_F(JwDBDisplay, TextLabelShowingIdsSizesToItsText)
{
    auto* look = new TLookUp(Form.get());
    look->Add("Wall", "", 4711, "");
    look->Add("Floor", "", 471147114, "");
    auto* byId = Field<TDataIntegerField>("Code");
    byId->SetLookUp(look);
    byId->SetDisplayStyle(dsId);
    byId->SetAsInteger(4711);
    auto* byCaption = Field<TDataStringField>("Number");
    byCaption->SetAsString("4711");
    auto* idLabel = Control<TJwDBTextLabel>(Rect(10, 10, 20, 30));
    auto* captionLabel = Control<TJwDBTextLabel>(Rect(10, 40, 20, 60));
    idLabel->SetJwField(byId);
    captionLabel->SetJwField(byCaption);
    ASSERT_EQ(idLabel->GetLabelText(), "4711");
    EXPECT_EQ(idLabel->GetWidth(), captionLabel->GetWidth()) << "measured as its text";
    EXPECT_EQ(idLabel->GetHeight(), captionLabel->GetHeight());
    const int width = idLabel->GetWidth();
    EXPECT_GT(width, 4);
    byId->SetAsInteger(471147114);
    EXPECT_GT(idLabel->GetWidth(), width);
}

TEST_F(JwDBDisplay, DisabledTextLabelPaintsGrey)
{
    auto* f = Field<TDataStringField>("Name");
    f->SetAsString("WWWWWW");
    auto* label = Control<TJwDBTextLabel>(Rect(10, 10, 200, 40));
    label->SetAutoSize(false);
    label->SetJwField(f);
    const TRect r = label->BoundsRect();
    const int32_t grey = ColorToRGB(clGrayText);
    const int32_t text = ColorToRGB(clWindowText);
    const auto enabled = Shot();
    EXPECT_GT(CountColor(*enabled, r, text), 20);
    EXPECT_EQ(CountColor(*enabled, r, grey), 0);
    f->SetEnabled(false);
    f->UpdateControls(true, false, true);
    const auto disabled = Shot();
    EXPECT_EQ(CountColor(*disabled, r, text), 0);
    EXPECT_GT(CountColor(*disabled, r, grey), 20);
}

TEST_F(JwDBDisplay, TextLabelOfASelfDrawingLookUpLeavesPaintingAndSizeToIt)
{
    auto* look = new TLookUp(Form.get());
    look->Add("Wall", "", 0, "");
    look->Add("Floor", "", 1, "");
    look->Add("Window", "", 2, "");
    look->SetDrawStyle(ldsLookUpDraw);
    std::vector<int> drawn;
    look->OnDrawItem = [&](TControl*, TCanvas&, TDisplayStyle, int Index, int, const TRect&, int, TOwnerDrawState,
                           int) { drawn.push_back(Index); };
    look->OnMeasureItem = [](TControl*, TCanvas&, TDisplayStyle, int, int& W, int& H, int&) {
        W = 77;
        H = 19;
    };
    auto* kind = Field<TDataLookUpField>("Kind");
    kind->SetLookUp(look);
    kind->SetAsInteger(2);
    auto* label = Control<TJwDBTextLabel>(Rect(10, 10, 60, 30));
    label->SetJwField(kind);
    EXPECT_EQ(label->GetWidth(), 77);
    EXPECT_EQ(label->GetHeight(), 19);
    Shot();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn, std::vector<int>(drawn.size(), 2));
    // No item: painted by display style, without the look-up.
    drawn.clear();
    kind->AcceptNotLookUpValues = true;
    kind->SetAsInteger(7);
    EXPECT_EQ(kind->GetLookUpIndex(), -1);
    Shot();
    EXPECT_EQ(drawn, std::vector<int>{});
}

TEST_F(JwDBDisplay, BevelShapesByPixels)
{
    const int32_t shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
    struct Case {
        TBevelShape Shape;
        TBevelStyle Style;
        TPoint First;  // a pixel of the first colour
        TPoint Second; // a pixel of the second colour
    };
    // The bevel is 40 x 30; the first colour is the shadow when lowered.
    const Case cases[] = {
        {bsBox, bsLowered, {0, 15}, {39, 15}},   {bsBox, bsLowered, {20, 0}, {20, 29}},
        {bsBox, bsRaised, {39, 15}, {0, 15}},    {bsFrame, bsLowered, {0, 15}, {1, 15}},
        {bsFrame, bsLowered, {38, 15}, {39, 15}}, {bsTopLine, bsLowered, {20, 0}, {20, 1}},
        {bsBottomLine, bsLowered, {20, 28}, {20, 29}}, {bsLeftLine, bsLowered, {0, 15}, {1, 15}},
        {bsRightLine, bsRaised, {39, 15}, {38, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Shape) + "/" + std::to_string(c.Style));
        auto* bevel = Control<TJwDBBevel>(Rect(100, 100, 140, 130));
        bevel->SetShape(c.Shape);
        bevel->SetStyle(c.Style);
        const auto b = Shot();
        EXPECT_EQ(b->GetPixel(100 + c.First.X, 100 + c.First.Y), shadow);
        EXPECT_EQ(b->GetPixel(100 + c.Second.X, 100 + c.Second.Y), light);
        delete bevel;
    }
    auto* spacer = Control<TJwDBBevel>(Rect(100, 100, 140, 130));
    spacer->SetShape(bsSpacer);
    const auto b = Shot();
    EXPECT_EQ(CountColor(*b, Rect(100, 100, 140, 130), ColorToRGB(Form->GetColor())), 40 * 30)
        << "a spacer draws nothing at run time";
}

TEST_F(JwDBDisplay, ContainersFollowTheirField)
{
    auto* f = Field<TDataStringField>("Heating");
    auto* group = Control<TJwDBGroupBox>(Rect(10, 10, 200, 100));
    auto* panel = Control<TJwDBPanel>(Rect(210, 10, 400, 100));
    auto* button = Control<TJwDBBitBtn>(Rect(10, 110, 100, 135));
    auto* speed = Control<TJwDBSpeedButton>(Rect(110, 110, 140, 135));
    auto* shape = Control<TJwDBShape>(Rect(150, 110, 180, 135));
    auto* book = Control<TJwDBNotebook>(Rect(210, 110, 400, 200));
    group->SetCaption("Own");
    group->SetFieldCaption(true);
    group->SetJwField(f);
    panel->SetJwField(f);
    button->SetJwField(f);
    speed->SetJwField(f);
    shape->SetJwField(f);
    book->SetJwField(f);
    EXPECT_EQ(group->GetCaption(), "Heating");
    EXPECT_EQ(button->GetCaption(), "") << "the caption is the field's only with FieldCaption";
    f->SetEnabled(false);
    f->UpdateControls(true, false, true);
    EXPECT_FALSE(group->GetEnabled() || panel->GetEnabled() || button->GetEnabled() || speed->GetEnabled());
    EXPECT_TRUE(shape->GetEnabled()) << "a shape follows the visibility only";
    f->SetVisible(false);
    for (TControl* c : std::vector<TControl*>{group, panel, button, speed, shape, book}) EXPECT_FALSE(c->GetVisible());
    f->SetVisible(true);
    // Hidden while empty with HideContrtolsIfEmpty.
    f->SetHideContrtolsIfEmpty(true);
    f->UpdateControls(true, false, true);
    EXPECT_FALSE(group->GetVisible());
    f->SetAsString("x");
    f->UpdateControls(true, false, true);
    EXPECT_TRUE(group->GetVisible());
    // Without VisibleAsField the panel stays as it is.
    panel->SetVisibleAsField(false);
    f->SetVisible(false);
    EXPECT_TRUE(panel->GetVisible());
    EXPECT_FALSE(group->GetVisible());
}

TEST_F(JwDBDisplay, PanelTakesTheFieldsColoursOnlyWhenSet)
{
    auto* f = Field<TDataStringField>("Zone");
    auto* panel = Control<TJwDBPanel>(Rect(10, 10, 200, 100));
    panel->SetColor(clBtnFace);
    panel->SetJwField(f);
    panel->SetFieldColor(true);
    EXPECT_EQ(panel->GetColor(), clBtnFace) << "the field sets no colour";
    f->SetBackGroundColor(clYellow);
    f->SetFontColor(clBlue);
    f->UpdateControls(true, false, true);
    EXPECT_EQ(panel->GetColor(), clYellow);
    EXPECT_EQ(panel->Font->GetColor(), clBlue);
    const auto b = Shot();
    EXPECT_GT(CountColor(*b, Rect(20, 20, 190, 90), ColorToRGB(clYellow)), 100);
}

TEST_F(JwDBDisplay, UnboundShapePaintsNothingAtRunTime)
{
    auto* shape = Control<TJwDBShape>(Rect(10, 10, 60, 60));
    shape->GetBrush()->SetColor(clRed);
    const auto unbound = Shot();
    EXPECT_EQ(CountColor(*unbound, Rect(10, 10, 60, 60), ColorToRGB(clRed)), 0);
    auto* f = Field<TDataStringField>("Any");
    shape->SetJwField(f);
    const auto bound = Shot();
    EXPECT_GT(CountColor(*bound, Rect(10, 10, 60, 60), ColorToRGB(clRed)), 1000);
}

TEST_F(JwDBDisplay, BitmapButtonKinds)
{
    auto* ok = Control<TBitBtn>(Rect(10, 10, 90, 35));
    auto* cancel = Control<TBitBtn>(Rect(100, 10, 180, 35));
    ok->SetKind(bkOK);
    cancel->SetKind(bkCancel);
    EXPECT_EQ(ok->GetCaption(), "OK");
    EXPECT_TRUE(ok->GetDefault());
    EXPECT_EQ(cancel->GetCaption(), "Отмена");
    EXPECT_TRUE(cancel->Cancel);
    Form->Show();
    cancel->Click();
    EXPECT_EQ(Form->GetModalResult(), mrCancel);
    ok->Click();
    EXPECT_EQ(Form->GetModalResult(), mrOk);
    // The kinds speak the program's language, whatever caption the button had before.
    const struct {
        TBitBtnKind Kind;
        const char* Caption;
    } kinds[] = {{bkHelp, "&Справка"}, {bkClose, "&Закрыть"}, {bkCancel, "Отмена"}, {bkOK, "OK"}};
    auto* other = Control<TBitBtn>(Rect(190, 10, 270, 35));
    other->SetCaption("Anuluj");
    for (const auto& k : kinds) {
        other->SetKind(k.Kind);
        EXPECT_EQ(other->GetCaption(), k.Caption) << k.Kind;
    }
}

TEST_F(JwDBDisplay, PictureWindowShowsTheBlockNamedByTheHint)
{
    TCat cat(nullptr);
    TDisplayTestPicture picture;
    auto* block = new TDisplayTestBlock;
    block->Symbol = "Valve.A";
    block->Picture = &picture;
    cat.AddItem(block, false);
    TCatalogReferences references(cat);
    auto* f = Field<TDataStringField>("Valve");
    f->SetHint("Valve¤Valve.A%S2");
    auto* wnd = Control<TJwDBPictureWnd>(Rect(10, 10, 130, 130));
    wnd->SetPictureSymbolSource(pss_Hint);
    wnd->SetBorderColor(clBlack);
    wnd->HideIfEmpty = true;
    wnd->SetJwField(f);
    EXPECT_TRUE(wnd->GetVisible());
    EXPECT_EQ(wnd->GetPicture(), &picture);
    // Fitted with a margin of 10 per cent, in the picture's proportions and centred: 200 units
    // on 119 pixels, 1.68 units a pixel, 1.85 with the margin.
    const TRect r = wnd->PictureRect();
    EXPECT_EQ(r.Width(), 109);
    EXPECT_EQ(r.Height(), 55);
    EXPECT_EQ(r.Left, 5);
    EXPECT_EQ(r.Top, 32);
    const auto b = Shot();
    EXPECT_EQ(CountColor(*b, Rect(10, 10, 130, 130), ColorToRGB(clRed)), 109 * 55);
    EXPECT_EQ(CountColor(*b, Rect(10, 10, 130, 130), ColorToRGB(clBlack)), 4 * 119) << "the border";
    // A zoom in per cent sets the size; a picture larger than the window is cut at its border.
    wnd->SetScale(25);
    EXPECT_EQ(wnd->PictureRect().Width(), 50);
    EXPECT_EQ(wnd->PictureRect().Height(), 25);
    wnd->SetScale(-200);
    EXPECT_EQ(wnd->GetScale(), 200);
    const auto big = Shot();
    EXPECT_EQ(CountColor(*big, Rect(10, 10, 130, 130), ColorToRGB(clRed)), 118 * 118);
    EXPECT_EQ(CountColor(*big, Rect(10, 10, 130, 130), ColorToRGB(clBlack)), 4 * 119);
    wnd->SetScale(0);
    wnd->SetGrayed(true);
    const auto grey = Shot();
    EXPECT_EQ(CountColor(*grey, Rect(10, 10, 130, 130), ColorToRGB(clRed)), 0);
    EXPECT_EQ(CountColor(*grey, Rect(10, 10, 130, 130), TColor(0xC8C8C8)), 109 * 55);
    // A name that finds nothing: no picture, and hidden with HideIfEmpty.
    f->SetHint("Valve¤Valve.B");
    f->UpdateControls(false, false, true);
    EXPECT_EQ(wnd->GetPicture(), nullptr);
    EXPECT_FALSE(wnd->GetVisible());
}

TEST_F(JwDBDisplay, FormOfBoundDisplayControls)
{
    TCat cat(nullptr);
    TDisplayTestPicture picture;
    auto* block = new TDisplayTestBlock;
    block->Symbol = "Pump.B";
    block->Picture = &picture;
    cat.AddItem(block, false);
    TCatalogReferences references(cat);
    auto* name = Field<TDataStringField>("Room");
    name->SetUnits("m2");
    name->SetAsString("Kitchen");
    name->SetHint("¤Pump.B");
    auto* off = Field<TDataStringField>("Disabled");
    off->SetAsString("Greyed text");
    off->SetEnabled(false);
    Control<TJwDBCaptionLabel>(Rect(10, 10, 100, 30))->SetJwField(name);
    Control<TJwDBUnitsLabel>(Rect(110, 10, 200, 30))->SetJwField(name);
    Control<TJwDBCaptionUnitsLabel>(Rect(210, 10, 300, 30))->SetJwField(name);
    auto* text = Control<TJwDBTextLabel>(Rect(310, 10, 400, 30));
    text->SetJwField(name);
    Control<TJwDBTextLabel>(Rect(410, 10, 500, 30))->SetJwField(off);
    auto* group = Control<TJwDBGroupBox>(Rect(10, 40, 200, 140));
    group->SetFieldCaption(true);
    group->SetJwField(name);
    auto* panel = Control<TJwDBPanel>(Rect(210, 40, 400, 140));
    name->SetBackGroundColor(clInfoBk);
    panel->SetFieldColor(true);
    panel->SetFieldCaption(true);
    panel->SetJwField(name);
    int y = 150;
    for (TBevelShape s : {bsBox, bsFrame, bsTopLine, bsBottomLine}) {
        auto* bevel = Control<TJwDBBevel>(Rect(10 + 50 * s, y, 50 + 50 * s, y + 40));
        bevel->SetShape(s);
        bevel->SetJwField(name);
    }
    auto* shape = Control<TJwDBShape>(Rect(220, 150, 260, 190));
    shape->GetBrush()->SetColor(clLime);
    shape->SetShape(stEllipse);
    shape->SetJwField(name);
    auto* ok = Control<TJwDBBitBtn>(Rect(10, 200, 100, 228));
    ok->SetKind(bkOK);
    ok->SetJwField(name);
    auto* speed = Control<TJwDBSpeedButton>(Rect(110, 200, 200, 228));
    speed->SetFieldCaption(true);
    speed->SetJwField(name);
    auto* wnd = Control<TJwDBPictureWnd>(Rect(280, 150, 400, 270));
    wnd->SetPictureSymbolSource(pss_Hint);
    wnd->SetJwField(name);
    EXPECT_EQ(wnd->GetPicture(), &picture);
    EXPECT_EQ(text->GetLabelText(), "Kitchen");
    EXPECT_EQ(text->GetColor(), clInfoBk) << "a system colour of the field stays that colour";
    const auto b = Shot();
    EXPECT_GT(CountColor(*b, Rect(280, 150, 400, 270), ColorToRGB(clRed)), 1000);
    // The sized text label holds its whole text: ink up to 2 pixels before its right edge.
    const TRect t = text->BoundsRect();
    const int32_t ink = ColorToRGB(clWindowText);
    EXPECT_GT(CountColor(*b, Rect(t.Right - 8, t.Top, t.Right - 2, t.Bottom), ink), 0);
    EXPECT_EQ(CountColor(*b, Rect(t.Right - 2, t.Top, t.Right, t.Bottom), ink), 0);
    b->SaveToFile(ScreenshotPath("bound-display-controls.png"));
}

} // namespace

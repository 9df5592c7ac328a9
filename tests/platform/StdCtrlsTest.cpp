// The standard controls paint, size and answer as the class library's do.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"

namespace {

template <class T>
T* Make(TWinControl* parent, TRect r)
{
    auto* c = new T(parent);
    c->SetBoundsRect(r);
    c->SetParent(parent);
    return c;
}

} // namespace

TEST(Label, AutoSizeFollowsTheTextAndKeepsTheRightEdgeOfRightJustifiedLabels)
{
    TForm form(nullptr);
    auto* l = Make<TLabel>(&form, Rect(100, 10, 200, 30));
    TCanvas probe;
    probe.Font->Assign(*l->Font);
    l->SetCaption("Some text");
    EXPECT_EQ(l->GetWidth(), probe.TextWidth("Some text"));
    EXPECT_EQ(l->GetHeight(), probe.TextHeight("Wy"));

    auto* r = Make<TLabel>(&form, Rect(100, 40, 200, 60));
    r->SetAlignment(taRightJustify);
    r->SetBoundsRect(Rect(100, 40, 200, 60));
    r->SetCaption("ab");
    EXPECT_EQ(r->BoundsRect().Right, 200);
    r->SetCaption("abcdef");
    EXPECT_EQ(r->BoundsRect().Right, 200);
    EXPECT_EQ(r->GetWidth(), probe.TextWidth("abcdef"));

    auto* e = Make<TLabel>(&form, Rect(0, 70, 50, 90));
    e->SetCaption("&");
    EXPECT_EQ(e->GetWidth(), probe.TextWidth(" ")) << "a lone prefix sign measures as a blank";
}

TEST(Label, PaintsItsTextOnTheParentAndADisabledLabelEmbossed)
{
    TForm form(nullptr);
    form.SetColor(clWhite);
    form.SetClientSize(100, 30);
    auto* l = Make<TLabel>(&form, Rect(10, 5, 80, 25));
    l->SetTransparent(true);
    l->Font->SetColor(clRed);
    l->SetCaption("HHH");
    TBitmap shot;
    form.PaintTo(shot);
    EXPECT_GT(CountColor(shot, l->BoundsRect(), clRed), 0);
    EXPECT_EQ(CountColor(shot, Rect(0, 0, 10, 30), clRed), 0);

    l->SetEnabled(false);
    form.PaintTo(shot);
    EXPECT_EQ(CountColor(shot, Rect(0, 0, 100, 30), clRed), 0);
    EXPECT_GT(CountColor(shot, Rect(0, 0, 100, 30), ColorToRGB(clBtnShadow)), 0);
}

TEST(Panel, BevelsFrameTheCaptionAndShrinkTheAlignArea)
{
    TForm form(nullptr);
    form.SetClientSize(120, 60);
    auto* p = Make<TPanel>(&form, Rect(0, 0, 120, 60));
    p->SetBevelWidth(2);
    p->SetBevelInner(bvLowered);
    p->SetCaption("Mid");
    p->Font->SetColor(clBlack);
    auto* inner = Make<TPanel>(p, Rect(0, 0, 10, 10));
    inner->SetAlign(alClient);
    EXPECT_EQ(inner->BoundsRect(), Rect(4, 4, 116, 56));
    inner->SetVisible(false);

    TBitmap shot;
    p->PaintTo(shot);
    const TColor hi = ColorToRGB(clBtnHighlight), sh = ColorToRGB(clBtnShadow);
    EXPECT_EQ(shot.GetPixel(0, 10), hi);    // raised outer bevel
    EXPECT_EQ(shot.GetPixel(119, 10), sh);
    EXPECT_EQ(shot.GetPixel(2, 10), sh);    // lowered inner bevel
    EXPECT_EQ(shot.GetPixel(117, 10), hi);
    const int black = CountColor(shot, Rect(0, 0, 120, 60), clBlack);
    EXPECT_GT(black, 0);
    EXPECT_EQ(CountColor(shot, Rect(0, 0, 40, 60), clBlack), 0) << "the caption is centred";
}

TEST(Button, ClickSetsTheModalResultAndDialogKeysPressTheDefaultAndCancelButtons)
{
    TForm form(nullptr);
    form.Show();
    auto* ok = Make<TButton>(&form, Rect(10, 10, 85, 35));
    auto* cancel = Make<TButton>(&form, Rect(90, 10, 165, 35));
    auto* other = Make<TButton>(&form, Rect(170, 10, 245, 35));
    ok->ModalResult = mrOk;
    ok->SetDefault(true);
    cancel->ModalResult = mrCancel;
    cancel->Cancel = true;
    std::vector<std::string> clicks;
    ok->OnClick = [&](TObject*) { clicks.push_back("ok"); };
    cancel->OnClick = [&](TObject*) { clicks.push_back("cancel"); };
    other->OnClick = [&](TObject*) { clicks.push_back("other"); };

    cancel->SetFocus();
    KeyboardKeyDown(cancel, VK_RETURN, 0);  // a focused button takes Return itself
    KeyboardKeyDown(cancel, VK_ESCAPE, 0);
    other->SetFocus();
    KeyboardKeyDown(other, VK_RETURN, 0);
    EXPECT_EQ(clicks, (std::vector<std::string>{"cancel", "cancel", "other"}));
    EXPECT_EQ(form.GetModalResult(), mrNone);  // the last click came from a button without result
    ok->Click();
    EXPECT_EQ(form.GetModalResult(), mrOk);
}

TEST(CheckBox, StateChangesFireOnClickAndTogglePassesGreyWhenAllowed)
{
    TForm form(nullptr);
    auto* c = Make<TCheckBox>(&form, Rect(0, 0, 100, 20));
    int clicks = 0;
    c->OnClick = [&](TObject*) { ++clicks; };
    c->SetChecked(true);
    c->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    c->AllowGrayed = true;
    std::vector<TCheckBoxState> seen;
    for (int i = 0; i < 3; ++i) {
        c->Toggle();
        seen.push_back(c->GetState());
    }
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbUnchecked, cbGrayed, cbChecked}));
}

TEST(ListBox, OwnerDrawnItemsArePaintedThroughDrawItem)
{
    TForm form(nullptr);
    form.SetClientSize(150, 100);
    auto* l = Make<TListBox>(&form, Rect(0, 0, 150, 100));
    l->SetStyle(lbOwnerDrawFixed);
    l->SetItemHeight(20);
    for (const char* s : {"one", "two", "three"}) l->Items->Add(s);
    std::vector<int> drawn;
    std::vector<TRect> rects;
    l->OnDrawItem = [&](TWinControl* c, int index, TRect r, TOwnerDrawState state) {
        drawn.push_back(index);
        rects.push_back(r);
        auto* lb = static_cast<TListBox*>(c);
        lb->GetCanvas()->Brush->SetColor((state & odSelected) ? clLime : clYellow);
        lb->GetCanvas()->FillRect(r);
    };
    l->SetItemIndex(1);
    EXPECT_EQ(l->GetItemIndex(), 1);
    TBitmap shot;
    form.PaintTo(shot);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(rects[0].Height(), 20);
    EXPECT_EQ(rects[1].Top, rects[0].Bottom);
    EXPECT_GT(CountColor(shot, Rect(0, 0, 150, 100), clLime), 0) << "the selected item";
    EXPECT_GT(CountColor(shot, Rect(0, 0, 150, 100), clYellow), 0);

    l->Items->Delete(2);
    EXPECT_EQ(l->Count(), 2);
    l->Items->Clear();
    EXPECT_EQ(l->GetItemIndex(), -1);
}

TEST(ComboBox, ChoosingAnItemSetsTheTextAndFiresSelect)
{
    TForm form(nullptr);
    auto* c = Make<TComboBox>(&form, Rect(0, 0, 120, 21));
    c->SetStyle(csDropDownList);
    for (const char* s : {"red", "green"}) c->Items->Add(s);
    int selects = 0, changes = 0;
    c->OnSelect = [&](TObject*) { ++selects; };
    c->OnChange = [&](TObject*) { ++changes; };
    c->SetItemIndex(1);
    EXPECT_EQ(c->GetText(), "green");
    EXPECT_EQ(selects + changes, 0) << "setting the index in code fires nothing";
    c->ItemChosen(0);
    EXPECT_EQ(c->GetText(), "red");
    EXPECT_EQ(selects, 1);
    c->OnSelect = nullptr;
    c->ItemChosen(1);
    EXPECT_EQ(changes, 1) << "without OnSelect a choice is a change";
    c->SetText("nothing");
    EXPECT_EQ(c->GetItemIndex(), -1);
    EXPECT_EQ(c->GetText(), "");
}

TEST(SpeedButton, GroupedButtonsReleaseEachOtherThroughTheParent)
{
    TForm form(nullptr);
    auto* panel = Make<TPanel>(&form, Rect(0, 0, 100, 30));
    auto* a = Make<TSpeedButton>(panel, Rect(0, 0, 23, 22));
    auto* b = Make<TSpeedButton>(panel, Rect(25, 0, 48, 22));
    auto* c = Make<TSpeedButton>(panel, Rect(50, 0, 73, 22));
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    c->SetGroupIndex(2);
    c->SetAllowAllUp(true);
    a->SetDown(true);
    b->SetDown(true);
    c->SetDown(true);
    EXPECT_FALSE(a->GetDown());
    EXPECT_TRUE(b->GetDown());
    EXPECT_TRUE(c->GetDown());

    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    MouseInput(panel, WM_LBUTTONDOWN, {30, 5}, ssLeft);
    MouseInput(panel, WM_LBUTTONUP, {30, 5}, 0);
    EXPECT_TRUE(b->GetDown()) << "without AllowAllUp the down button stays down";
    EXPECT_EQ(clicks, 1);
    MouseInput(panel, WM_LBUTTONDOWN, {55, 5}, ssLeft);
    MouseInput(panel, WM_LBUTTONUP, {55, 5}, 0);
    EXPECT_FALSE(c->GetDown());
}

TEST(SpeedButton, PaintsItsGlyphTransparentlyAndPressedOnePixelLower)
{
    TForm form(nullptr);
    form.SetColor(clWhite);
    form.SetClientSize(40, 40);
    auto* b = Make<TSpeedButton>(&form, Rect(0, 0, 40, 40));
    b->SetFlat(true);
    b->Transparent = false;
    TBitmap glyph(8, 8);
    glyph.GetCanvas()->Brush->SetColor(clFuchsia);
    glyph.GetCanvas()->FillRect(Rect(0, 0, 8, 8));
    glyph.GetCanvas()->Brush->SetColor(clRed);
    glyph.GetCanvas()->FillRect(Rect(2, 2, 6, 6));
    b->SetGlyph(glyph);
    TBitmap up;
    form.PaintTo(up);
    EXPECT_EQ(CountColor(up, Rect(0, 0, 40, 40), clFuchsia), 0);
    EXPECT_EQ(CountColor(up, Rect(0, 0, 40, 40), clRed), 16);
    EXPECT_EQ(up.GetPixel(18, 18), clRed);
    EXPECT_EQ(up.GetPixel(22, 22), ColorToRGB(clBtnFace));
    b->SetGroupIndex(1);
    b->SetDown(true);
    TBitmap down;
    form.PaintTo(down);
    EXPECT_EQ(down.GetPixel(22, 22), clRed);
}

TEST(Shape, CircleSitsInTheMiddleOfAWideShape)
{
    TForm form(nullptr);
    form.SetColor(clWhite);
    form.SetClientSize(60, 20);
    auto* s = Make<TShape>(&form, Rect(0, 0, 60, 20));
    s->SetShape(TShapeType::stCircle);
    s->Brush->SetColor(clRed);
    s->Pen->SetColor(clRed);
    TBitmap shot;
    form.PaintTo(shot);
    EXPECT_EQ(CountColor(shot, Rect(0, 0, 19, 20), clRed), 0);
    EXPECT_EQ(CountColor(shot, Rect(41, 0, 60, 20), clRed), 0);
    EXPECT_EQ(shot.GetPixel(30, 10), clRed);
}

TEST(Image, SizesItselfToItsPictureAndLeavesTransparentPixels)
{
    TForm form(nullptr);
    form.SetColor(clWhite);
    form.SetClientSize(50, 50);
    auto* img = Make<TImage>(&form, Rect(5, 5, 10, 10));
    img->SetAutoSize(true);
    img->SetTransparent(true);
    TBitmap pic(20, 10);
    pic.GetCanvas()->Brush->SetColor(clLime);
    pic.GetCanvas()->FillRect(Rect(0, 0, 20, 10));
    pic.GetCanvas()->Brush->SetColor(clBlue);
    pic.GetCanvas()->FillRect(Rect(5, 2, 15, 8));
    img->GetPicture()->SetGraphic(&pic);
    EXPECT_EQ(img->BoundsRect(), Rect(5, 5, 25, 15));
    TBitmap shot;
    form.PaintTo(shot);
    EXPECT_EQ(CountColor(shot, Rect(0, 0, 50, 50), clLime), 0);
    EXPECT_EQ(CountColor(shot, Rect(0, 0, 50, 50), clBlue), 60);
}

TEST(ImageList, StripsAreSplitMasksKeptAndDisabledImagesGreyed)
{
    TImageList list(nullptr, 4, 4);
    TBitmap strip(12, 4);
    strip.GetCanvas()->Brush->SetColor(clFuchsia);
    strip.GetCanvas()->FillRect(Rect(0, 0, 12, 4));
    for (int i = 0; i < 3; ++i) strip.SetPixel(i * 4 + 1, 1, i == 0 ? clRed : i == 1 ? clLime : clBlue);
    EXPECT_EQ(list.AddMasked(strip, clFuchsia), 0);
    EXPECT_EQ(list.Count(), 3);

    TBitmap b(4, 4);
    b.GetCanvas()->Brush->SetColor(clWhite);
    b.GetCanvas()->FillRect(Rect(0, 0, 4, 4));
    list.Draw(*b.GetCanvas(), 0, 0, 1);
    EXPECT_EQ(b.GetPixel(1, 1), clLime);
    EXPECT_EQ(b.GetPixel(0, 0), clWhite);
    list.Draw(*b.GetCanvas(), 0, 0, 2, false);
    const TColor grey = b.GetPixel(1, 1);
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));
    EXPECT_EQ(GetGValue(grey), GetBValue(grey));
    EXPECT_EQ(b.GetPixel(0, 0), clWhite);

    TBitmap out;
    list.BkColor = clYellow;
    list.GetBitmap(0, out);
    EXPECT_EQ(out.GetPixel(0, 0), clYellow);
    EXPECT_EQ(out.GetPixel(1, 1), clRed);
}

TEST(Timer, TicksWhileTheMessageLoopRunsAndStopsWhenDisabled)
{
    TTimer t(nullptr);
    t.SetInterval(5);
    int ticks = 0;
    t.OnTimer = [&](TObject* s) {
        if (++ticks == 2) static_cast<TTimer*>(s)->SetEnabled(false);
    };
    const auto start = std::chrono::steady_clock::now();
    while (ticks < 2 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) Application->HandleMessage();
    EXPECT_EQ(ticks, 2);
    for (int i = 0; i < 5; ++i) Application->ProcessMessages();
    EXPECT_EQ(ticks, 2);
}

TEST(Clipboard, HoldsTextAndRegisteredFormats)
{
    Clipboard()->SetAsText("Текст");
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard()->GetAsText(), "Текст");
    const uint32_t f = RegisterClipboardFormat("Items");
    EXPECT_EQ(RegisterClipboardFormat("Items"), f);
    Clipboard()->SetAsBytes(f, {1, 2, 3});
    EXPECT_TRUE(Clipboard()->HasFormat(f));
    EXPECT_EQ(Clipboard()->GetAsBytes(f), (std::vector<uint8_t>{1, 2, 3}));
}

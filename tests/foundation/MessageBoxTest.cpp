// The program's message box in a window: the panel's colours, icon and size, the button row,
// and the answers of the buttons, Escape and closing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "datafw/SystemButtons.h"
#include "common/TestUtil.h"
#include "controls/JwControls.h"
#include "graph/CustomMessage.h"
#include "foundation/MsgBox.h"
#include "graph/MsgBoxExt.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Scrolling.h"

namespace {

// Runs the message routine with windows and acts on the box once it is shown.
int AnswerBox(int flags, const std::function<void(TF_MessageBoxExt&)>& act)
{
    const bool silent = SilentMode;
    SilentMode = false;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        if (auto* box = dynamic_cast<TF_MessageBoxExt*>(Screen->ActiveForm())) {
            timer.SetEnabled(false);
            act(*box);
        }
    };
    const int result = ShowMessageBoxExt("Save the changes?", "Question", flags);
    SilentMode = silent;
    return result;
}

TButton* ButtonWithCode(TF_MessageBoxExt& box, int code)
{
    for (TButton* b : box.Buttons().Buttons())
        if (b->Tag == code) return b;
    return nullptr;
}

} // namespace

TEST(CustomMessage, TypeSetsTheColourAndTheIcon)
{
    TF_CustomMessage m(nullptr);
    struct { int type; TColor color; bool icon; } cases[] = {
        {16, RGB(255, 193, 193), true}, {32, clWindow, true}, {48, RGB(255, 255, 217), true},
        {64, clBtnFace, true}, {128, RGB(255, 206, 255), true}, {0, clBtnFace, false}, {80, clBtnFace, false}};
    for (const auto& k : cases) {
        m.SetMessageType(k.type);
        EXPECT_EQ(m.GetColor(), k.color) << k.type;
        EXPECT_EQ(m.Pic_MsgType->GetVisible(), k.icon) << k.type;
    }
    m.SetBounds(0, 0, 300, 100);
    m.ArrangeControls();
    EXPECT_EQ(m.L_Help->GetLeft(), 6) << "no icon: the text starts 6 pixels in";
    m.SetMessageType(16);
    m.ArrangeControls();
    EXPECT_EQ(m.Pic_MsgType->BoundsRect(), Rect(8, 8, 40, 40));
    EXPECT_EQ(m.L_Help->GetLeft(), 14 + 32 + 6);
    EXPECT_EQ(m.L_Help->GetWidth(), 300 - 46 - 14);
}

TEST(CustomMessage, TextKeepsItsMarkUpButLosesLinksAndHiddenParts)
{
    TF_CustomMessage m(nullptr);
    m.SetMessageText("!BFile!b not found, see !Lhelp.htm\u00A4the help!l \u00A4Block.a%S2\u00A4now");
    EXPECT_EQ(m.L_Help->GetCaption(), "!BFile!b not found, see the help now");
}

TEST(CustomMessage, ALongLineIsWrappedNarrowerUntilTheBoxIsLessFlat)
{
    TF_CustomMessage m(nullptr);
    m.SetBounds(0, 0, 100, 100);
    std::string longLine;
    for (int i = 0; i < 60; ++i) longLine += "word ";
    m.SetMessageText(longLine);
    int w = 0, h = 0;
    m.CalcSize(0, 800, 600, 6, w, h);
    EXPECT_LT(static_cast<double>(w) / h, 6) << w << "x" << h;
    EXPECT_LT(w, 800);

    m.SetMessageText(std::string(300, 'W'));
    int w1 = 0, h1 = 0;
    m.CalcSize(0, 800, 600, 6, w1, h1);
    TCanvas probe;
    probe.Font->Assign(*m.L_Help->Font);
    EXPECT_EQ(w1, 16 + probe.TextWidth(std::string(300, 'W'))) << "one long word cannot get narrower";

    m.SetMessageText("short");
    int w2 = 0, h2 = 0;
    m.CalcSize(250, 800, 600, 6, w2, h2);
    EXPECT_EQ(w2, 250) << "the minimum width holds";
}

TEST(MessageBox, ButtonsStandRightAlignedAtTheBottomWithTheirCaptionsWidths)
{
    TF_MessageBoxExt box("Delete the element?", "Confirmation", mbsYesNoClose | mbiQuestion);
    const auto& b = box.Buttons().Buttons();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0]->GetCaption(), "&Да");
    EXPECT_EQ(b[1]->GetCaption(), "&Нет");
    EXPECT_EQ(b[2]->GetCaption(), "&Закрыть");
    for (TButton* x : b) {
        EXPECT_GE(x->GetWidth(), 70);
        EXPECT_EQ(x->GetWidth() % 10, 0);
        EXPECT_EQ(x->GetTop() + x->GetHeight(), box.ClientHeight() - 8);
    }
    EXPECT_EQ(b[2]->GetLeft() + b[2]->GetWidth(), box.ClientWidth() - 8);
    EXPECT_EQ(b[1]->GetLeft() + b[1]->GetWidth() + 6, b[2]->GetLeft());
    EXPECT_EQ(box.Shape->GetTop(), box.Panel->GetHeight());

    TForm host(nullptr);
    host.SetClientSize(300, 100);
    TSystemButtonsCreator row(&host, &host);
    row.AddButtons({1, 2, 99}, false, nullptr);
    EXPECT_EQ(row.Buttons().size(), 2u) << "an id the look-up lacks adds nothing";
    int w = 0, h = 0;
    row.GetTotalSize(w, h);
    EXPECT_EQ(w, row.Buttons()[0]->GetWidth() + 6 + row.Buttons()[1]->GetWidth());
    struct { int align; int left; } cases[] = {{1, 8}, {2, (300 - w + 1) / 2}, {3, 300 - w - 8}, {7, 8}};
    for (const auto& k : cases) {
        row.SetHorzAlignment(k.align);
        row.Arrange();
        EXPECT_NEAR(row.Buttons()[0]->GetLeft(), k.left, 1) << k.align;
    }
}

TEST(MessageBox, AnswersAreTheCodesOfTheButtonsEscapeIsTwoAndClosingIsZero)
{
    EXPECT_EQ(AnswerBox(mbsOk | mbiInformation, [](TF_MessageBoxExt& b) { ButtonWithCode(b, 1)->Click(); }), 1);
    EXPECT_EQ(AnswerBox(mbsYesNo | mbiQuestion, [](TF_MessageBoxExt& b) { ButtonWithCode(b, 6)->Click(); }), 6);
    EXPECT_EQ(AnswerBox(mbsYesNo | mbiQuestion, [](TF_MessageBoxExt& b) { ButtonWithCode(b, 7)->Click(); }), 7);
    EXPECT_EQ(AnswerBox(mbsYesNoClose, [](TF_MessageBoxExt& b) { ButtonWithCode(b, 2)->Click(); }), 2);
    EXPECT_EQ(AnswerBox(mbsYesNo | mbiQuestion,
                        [](TF_MessageBoxExt& b) { KeyboardKeyDown(b.GetActiveControl() ? b.GetActiveControl() : &b, VK_ESCAPE, 0); }),
              2);
    EXPECT_EQ(AnswerBox(mbsOk, [](TF_MessageBoxExt& b) { SendMessage(&b, WM_CLOSE, 0, 0); }), 0);
}

// The message routines sit below the windows: before the shell installs its box (or after it is
// taken away) a question is answered by its default button instead of waiting for nobody.
TEST(MessageBox, WithoutAnInstalledWindowAMessageGetsItsDefaultButton)
{
    struct TPut {
        bool Silent = SilentMode;
        TMessageServices* Installed = SetMessageServices(nullptr);
        TPut() { SilentMode = false; }
        ~TPut() { SilentMode = Silent; SetMessageServices(Installed); }
    } put;
    EXPECT_EQ(ShowMessageBoxExt("Save the changes?", "Question", mbsYesNo | mbiQuestion), 6);
    EXPECT_EQ(ShowMessageBoxExt("Retry?", "Question", mbsRetryClose), 4);
    EXPECT_EQ(ShowMessageBoxExt("Done.", "Information", mbsOk), 1);
}

TEST(MessageBox, ALongTextNeverMakesTheBoxLargerThanTheScreenAndScrolls)
{
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "Очень длинное сообщение " + std::to_string(i) + " ";
    TF_MessageBoxExt box(text, "Error", mbsOk | mbiError);
    EXPECT_LE(box.GetWidth(), Screen->Width());
    EXPECT_LE(box.GetHeight(), Screen->Height());
    EXPECT_GE(box.ClientWidth(), 70 + 16);

    TF_CustomMessage& panel = *box.Panel;
    ASSERT_TRUE(ScrollBarVisible(&panel, SB_VERT));
    EXPECT_LE(panel.L_Help->GetLeft() + panel.L_Help->GetWidth(), panel.ClientWidth()) << "the text stays clear of the bar";
    const int top = panel.L_Help->GetTop();
    ScrollBarInput(&panel, SB_VERT, SB_PAGEDOWN, 0);
    EXPECT_LT(panel.L_Help->GetTop(), top);
    int32_t lo = 0, hi = 0;
    GetScrollRange(&panel, SB_VERT, lo, hi);
    ScrollBarInput(&panel, SB_VERT, SB_THUMBPOSITION, hi);
    EXPECT_EQ(panel.L_Help->GetTop() + panel.L_Help->GetHeight(), panel.ClientHeight() - 8) << "the end can be read";
    ScrollBarInput(&panel, SB_VERT, SB_THUMBPOSITION, 0);
    EXPECT_EQ(panel.L_Help->GetTop(), 8);
    SendMessage(&panel, WM_MOUSEWHEEL, MakeLParam(0, -120), 0);
    EXPECT_LT(panel.L_Help->GetTop(), 8) << "the wheel turned towards the user scrolls down";
    ScrollBarInput(&panel, SB_VERT, SB_THUMBPOSITION, 0);
    TBitmap shot;
    box.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("messagebox-long.png"));

    TF_MessageBoxExt shortBox("Файл не найден.", "Error", mbsOk | mbiError);
    EXPECT_FALSE(ScrollBarVisible(shortBox.Panel, SB_VERT));
    shortBox.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("messagebox-short.png"));
}

TEST(MessageBox, Screenshot)
{
    TF_MessageBoxExt box("Файл !B\"project.grd\"!b не найден.\r\nПроверьте путь и !Uповторите!u попытку.",
                         "Talden H.V. - Ошибка", mbsYesNoClose | mbiError);
    TBitmap shot;
    box.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("message-box.png"));
    int red = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            if (shot.GetPixel(x, y) == RGB(255, 193, 193)) ++red;
    EXPECT_GT(red, 100) << "the error panel's colour";
}

// A text window scrolled to the middle of its lines, with a ruler that follows it, saved as a
// picture to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/TestUtil.h"
#include "controls/Basic.h"
#include "controls/JwRuler.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Scrolling.h"

namespace {

class TTextWindow : public TFontWindow {
public:
    using TFontWindow::TFontWindow;

protected:
    void CreateWnd() override
    {
        TFontWindow::CreateWnd();
        if (Scroller) return;
        Scroller = std::make_unique<TScroller>(this, GetScrollBarStyle(), CharWidth, LineHeight, 0, 0);
        Scroller->SetRange(60, 200);
    }
    void PaintLines(TCanvas& canvas) override
    {
        const int32_t first = Scroller->YPos;
        const int rows = ClientHeight() / LineHeight + 2;
        for (int32_t i = first; i < first + rows && i < 200; ++i) {
            canvas.Brush->SetColor(i % 2 ? clWindow : clInfoBk);
            const int y = i * LineHeight;
            canvas.FillRect(Rect(0, y, 120 * CharWidth, y + LineHeight));
            canvas.Font->SetColor(clWindowText);
            canvas.TextOut(CharWidth, y + Leading, "Line " + std::to_string(i + 1) + "   Radiator " +
                                                       std::to_string(600 + i * 5) + " W   pipe DN" +
                                                       std::to_string(10 + i % 4 * 5));
        }
    }
};

} // namespace

TEST(Screenshot, ScrolledLineWindowWithRuler)
{
    TForm form(nullptr);
    form.SetClientSize(420, 260);
    form.SetColor(clBtnFace);
    form.Show();
    auto* ruler = new TJwRuler(&form);
    ruler->SetParent(&form);
    ruler->SetBounds(0, 0, 420, 22);
    ruler->Font->SetName("DejaVu Sans");
    ruler->Font->SetHeight(-10);
    auto* window = new TTextWindow(&form);
    window->SetScrollBars(3);
    window->SetDefaultFont(true);
    window->SetParent(&form);
    window->SetBounds(0, 22, 420, 238);
    window->HandleNeeded();
    ruler->SetDrawWindow(window);
    TScroller& sc = *window->Scroller;
    // Ten drawing units to the pixel: a number every 100 pixels.
    ruler->SetScale(0.1);
    ruler->SetRange(10 * 420);
    sc.HPosChanged = [&](TObject*, int32_t x) { ruler->SetPos(x * sc.XUnit); };
    Application->ProcessMessages();

    sc.ScrollTo(7, 40);
    ruler->SetCursorPos(ruler->GetPos() + 10 * 150);
    EXPECT_EQ(ruler->GetPos(), 70 * sc.XUnit) << "the ruler starts where the window does";

    TBitmap shot;
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("scrolled-lines-with-ruler.png"));
    EXPECT_EQ(shot.GetWidth(), 420);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 40);
    EXPECT_EQ(GetScrollPos(window, SB_HORZ), 7);
}

// Tab captions of the tab control.
#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/Notebooks.h"

namespace {

struct TabShot {
    TForm form{nullptr};
    TTabControl* tabs = nullptr;
    TBitmap shot;
    explicit TabShot(const char* caption)
    {
        form.SetColor(clWhite);
        form.SetClientSize(160, 60);
        tabs = new TTabControl(&form);
        tabs->SetParent(&form);
        tabs->SetBounds(0, 0, 160, 60);
        tabs->GetTabs()->Add(caption);
        tabs->GetTabs()->Add("Next");
        form.PaintTo(shot);
    }
};

}  // namespace

TEST(TabControl, AnAcceleratorMarkIsNotShownAndTakesNoRoom)
{
    TabShot marked("&Lines"), plain("Lines");
    EXPECT_EQ(marked.tabs->TabRect(0).Width(), plain.tabs->TabRect(0).Width());
    EXPECT_EQ(marked.tabs->TabRect(1).Left, plain.tabs->TabRect(1).Left);
    // The captions differ only by the underline under "L": a shown "&" would shift every letter.
    const TRect tab = plain.tabs->TabRect(0);
    int differing = 0;
    for (int y = tab.Top; y < tab.Bottom; ++y)
        for (int x = tab.Left; x < tab.Right; ++x)
            if (marked.shot.GetPixel(x, y) != plain.shot.GetPixel(x, y)) ++differing;
    EXPECT_GT(differing, 0) << "the marked letter is underlined";
    EXPECT_LT(differing, 2 * plain.shot.GetCanvas()->TextWidth("L") + 4);
}

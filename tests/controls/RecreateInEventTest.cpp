// Windows re-created or destroyed by a handler of their own event: the event goes on in the old
// widget, which must outlive it (the sanitizer build sees any use after it is freed), and the
// control carries on in its new window.
#include <gtest/gtest.h>

#include <type_traits>

#include "controls/Basic.h"
#include "controls/JwControls.h"
#include "datafw/Pulldbtn.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "tables/Pulldbtn16.h"

namespace {

struct TShownForm {
    TForm Form{nullptr};
    TShownForm()
    {
        Form.SetBounds(20, 20, 360, 240);
        Form.Show();
        Application->ProcessMessages();
    }
    template <class T>
    T* Add(TRect r)
    {
        auto* c = new T(&Form);
        c->SetParent(&Form);
        c->SetBoundsRect(r);
        if constexpr (std::is_base_of_v<TWinControl, T>) c->HandleNeeded();
        return c;
    }
};

// Draws one line so that a painted window shows it.
class TMarkWindow : public TFontWindow {
public:
    using TFontWindow::TFontWindow;

protected:
    void PaintLines(TCanvas& canvas) override
    {
        canvas.Pen->SetColor(clRed);
        canvas.MoveTo(0, 5);
        canvas.LineTo(ClientWidth(), 5);
    }
};

} // namespace

TEST(WindowInItsOwnEvent, FontWindowRecreatedByItsKeyHandler)
{
    TShownForm s;
    auto* w = s.Add<TMarkWindow>(Rect(8, 8, 208, 108));
    w->SetDefaultFont(false);
    const int size = w->Font->GetSize();
    int keys = 0;
    w->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) {
        ++keys;
        w->Font->SetSize(w->Font->GetSize() + 4);
    };
    SendKeyEvent(w, 'A');
    SendKeyEvent(w, 'B');
    Application->ProcessMessages();
    EXPECT_EQ(keys, 2);
    ASSERT_TRUE(w->HandleAllocated());
    EXPECT_EQ(w->Font->GetSize(), size + 8);
    TBitmap shot;
    w->PaintTo(shot);
    EXPECT_EQ(shot.GetPixel(100, 5), clRed) << "the new window paints";
}

TEST(WindowInItsOwnEvent, ComboBoxMadeReadOnlyWhileItsListChanges)
{
    TShownForm s;
    auto* c = s.Add<TJwComboBox>(Rect(8, 8, 158, 29));
    c->SetStyle(csDropDownList);
    for (const char* item : {"DN15", "DN20", "DN25"}) c->Items->Add(item);
    c->SetItemIndex(0);
    int changes = 0;
    c->OnChange = [&](TObject*) {
        ++changes;
        c->SetReadOnly(true);
    };
    // The arrow key moves the native list on to the next item; its change handler re-creates it.
    SendKeyEvent(c, VK_DOWN);
    Application->ProcessMessages();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(c->GetItemIndex(), 1);
    EXPECT_TRUE(c->GetReadOnly());
    EXPECT_FALSE(c->GetEnabled());
    EXPECT_TRUE(c->HandleAllocated());

    // The same from its key handler, while the key is still on its way.
    auto* d = s.Add<TJwComboBox>(Rect(8, 40, 158, 61));
    d->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { d->SetReadOnly(true); };
    SendKeyEvent(d, VK_F5);
    Application->ProcessMessages();
    EXPECT_TRUE(d->GetReadOnly());
    EXPECT_TRUE(d->HandleAllocated());
}

TEST(WindowInItsOwnEvent, ComboBoxBorderChangedByItsKeyHandler)
{
    TShownForm s;
    auto* c = s.Add<TJwComboBox>(Rect(8, 8, 158, 29));
    c->Items->Add("DN15");
    c->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) {
        c->SetBorderStyle(c->GetBorderStyle() == bsSingle ? bsNone : bsSingle);
    };
    SendKeyEvent(c, VK_F5);
    SendKeyEvent(c, VK_F5);
    SendKeyEvent(c, VK_F5);
    Application->ProcessMessages();
    EXPECT_EQ(c->GetBorderStyle(), bsNone);
    EXPECT_TRUE(c->HandleAllocated());
}

TEST(WindowInItsOwnEvent, OlderPullDownFormLosingTheFocus)
{
    TShownForm s;
    auto* button = s.Add<TPullDownSBtn>(Rect(200, 8, 225, 30));
    auto* f = new TPullDownForm16(&s.Form, button);
    bool gone = false;
    f->OnDestroy = [&](TObject*) { gone = true; };
    f->SetBounds(0, 0, 120, 80);
    f->Show();
    Application->ProcessMessages();
    // Losing the focus closes the form and destroys its window inside that very event.
    SendFocusEvent(f, false);
    EXPECT_FALSE(f->HandleAllocated());
    Application->ProcessMessages();
    EXPECT_TRUE(gone);
}

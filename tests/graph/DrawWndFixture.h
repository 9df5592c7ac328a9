#pragma once
// A drawing window of 500 by 400 pixels on a shown form, showing an empty picture in the select
// tool, with questions about the pixels it shows.
#include <gtest/gtest.h>

#include <memory>

#include "graph/DrawWnd.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/VectPicture.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Scrolling.h"

struct DrawWndTest : ::testing::Test {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TDrawWnd* Wnd = nullptr;
    std::unique_ptr<TVectPicture> Picture = std::make_unique<TVectPicture>(nullptr);
    uint8_t SavedMode = GlobalDrawConfig->SelMode;

    void SetUp() override
    {
        GlobalDrawConfig->SelMode = 42;
        Form->SetBounds(0, 0, 640, 520);
        Wnd = new TDrawWnd(Form.get());
        Wnd->SetParent(Form.get());
        Wnd->SetBounds(0, 0, 500, 400);
        Wnd->SetPicture(Picture.get());
        Form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override { GlobalDrawConfig->SelMode = SavedMode; }
    // Scale 1 with drawing point (0, 0) at client (250, 200).
    void ViewAroundOrigin() { Wnd->SetView(-250, -200, 250, 200); }
    std::unique_ptr<TBitmap> Pixels()
    {
        auto b = std::make_unique<TBitmap>();
        CopyClientPixels(Wnd, *b);
        return b;
    }
    static bool SamePixels(TBitmap& a, TBitmap& b)
    {
        if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
        return true;
    }
    static int CountNot(TBitmap& b, TColor c)
    {
        int n = 0;
        for (int y = 0; y < b.GetHeight(); ++y)
            for (int x = 0; x < b.GetWidth(); ++x) n += b.GetPixel(x, y) != c;
        return n;
    }
};

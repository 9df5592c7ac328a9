#pragma once
// A picture with one layer "0" shown in a 400 x 300 drawing window of a visible form, zoomed so
// that client pixel (x, y) is picture point (x, y); mouse input takes the platform's input path.
#include <gtest/gtest.h>

#include <memory>

#include "common/TestUtil.h"
#include "drawing16/DrawUndo.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"

class DrawWnd16Fixture : public testing::Test {
protected:
    void SetUp() override
    {
        SelMode = 1;
        SelCursor = 6;
        SelKinds.set(255);
        Picture = std::make_unique<TVectPicture16>(nullptr);
        OpenWindow(*Picture, Form, Wnd, Undo, Layer);
    }
    // Shows the picture, given a layer "0" and an undo list, in a window of a new form.
    static void OpenWindow(TVectPicture16& picture, std::unique_ptr<TForm>& form, TDrawWnd16*& wnd,
                           std::unique_ptr<draw16::TDrawUndo>& undo, TLayer16*& layer)
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 420, 320);
        wnd = new TDrawWnd16(form.get());
        wnd->SetParent(form.get());
        wnd->SetBounds(0, 0, 400, 300);
        auto zero = std::make_unique<TLayer16>(nullptr);
        zero->NameStr = "0";
        layer = zero.get();
        picture.AddLayer(std::move(zero));
        picture.CurLayer = layer;
        undo = std::make_unique<draw16::TDrawUndo>(&picture);
        picture.Undo = undo.get();
        wnd->SetPicture(&picture);
        form->Show();
        wnd->ZoomRect(0, 0, 400, 300);
    }
    void TearDown() override
    {
        Picture->Undo = nullptr;
        Undo.reset();
        Picture.reset();
        Form.reset();
        SelMode = 1;
    }
    void Press(int x, int y, TShiftState shift = 0)
    {
        MouseInput(Wnd, WM_LBUTTONDOWN, {x, y}, shift | ssLeft);
    }
    void MoveTo(int x, int y, TShiftState shift = ssLeft) { MouseInput(Wnd, WM_MOUSEMOVE, {x, y}, shift); }
    void Release(int x, int y, TShiftState shift = 0) { MouseInput(Wnd, WM_LBUTTONUP, {x, y}, shift); }
    // Lets the picture's press timer run out (its tick comes through the event loop).
    void WaitDragDelay()
    {
        TVectPicture16* p = Wnd->GetPicture();
        ASSERT_TRUE(WaitFor([p] { return !p || !p->TimerRunning(); }, 5000));
    }
    void Click(int x, int y, TShiftState shift = 0)
    {
        Press(x, y, shift);
        Release(x, y, shift);
    }
    // Press, wait for the drag delay, move in two steps and release.
    void Drag(int x1, int y1, int x2, int y2, TShiftState shift = 0)
    {
        Press(x1, y1, shift);
        WaitDragDelay();
        MoveTo((x1 + x2) / 2, (y1 + y2) / 2, shift | ssLeft);
        MoveTo(x2, y2, shift | ssLeft);
        Release(x2, y2, shift);
    }
    intptr_t Cmd(uint32_t cmd) { return Wnd->Perform(cmd); }

    std::unique_ptr<TForm> Form;
    TDrawWnd16* Wnd = nullptr;
    std::unique_ptr<TVectPicture16> Picture;
    std::unique_ptr<draw16::TDrawUndo> Undo;
    TLayer16* Layer = nullptr;
};
